#include "Tools/DataBuilder/GameTitleScene.h"

#include <cstdio>

#include "Game/Framework/TitleMenu.h"
#include "Game/Shared/MusicPlayer.h"
#include "Managed/Engine/AudioClip.h"
#include "Managed/Engine/AudioSource.h"
#include "Managed/Engine/CanvasGroup.h"
#include "Managed/Engine/PersistentListener.h"
#include "Managed/UI/Button.h"
#include "Managed/UI/Slider.h"
#include "Managed/UI/Text.h"
#include "Managed/UI/Toggle.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace GameTitleScene
{
const ScriptName kScripts[] = {
    {"Framework", "TitleMenu", false},       {"Framework", "TweenRunner", false},
    {"Game", "MusicPlayer", false},          {"Game", "SoundBank", false},
    {"DerozEngine.UI", "Slider", true},      {"DerozEngine.UI", "Toggle", true},
    {"DerozEngine.UI", "ToggleGroup", true}, {"DerozEngine.UI", "Button", true},
    {"DerozEngine.UI", "Text", true},
};
const int kScriptCount = int(sizeof(kScripts) / sizeof(kScripts[0]));

namespace
{
using DerozEngine::Events::ListenerArgumentMode;

struct Builder
{
    BuiltObjects& objects;
    SerializedFileWriter& writer;
    int64_t& localIdentifier;
    const std::function<MonoScript*(const char*)>& scriptOf;
    Deroz::GameObject* root;

    Transform& TransformOf(Deroz::GameObject& gameObject) const
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }

    // A UI object under the root.
    Deroz::GameObject& Rect(const char* const name) const
    {
        Deroz::GameObject* const gameObject = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        ::UI::RectTransform* const transform = objects.Create<::UI::RectTransform>(::UI::RectTransform::kClassID);
        gameObject->SetName(name);
        gameObject->AddComponentInternal(transform);
        writer.AddObject(*gameObject, localIdentifier++);
        writer.AddObject(*transform, localIdentifier++);
        transform->SetParent(&TransformOf(*root), kSetParentWithoutMessages);
        return *gameObject;
    }

    // A tappable object under the root at the point: a unit box collider.
    Deroz::GameObject& Tappable(const char* const name, const Vector3f& position) const
    {
        Deroz::GameObject* const gameObject = MakeGameObjectAt(objects, name, position, writer, localIdentifier);
        AddComponent<BoxCollider2D>(objects, *gameObject, writer, localIdentifier)->SetSize(Vector2f(1.0f, 1.0f));
        TransformOf(*gameObject).SetParent(&TransformOf(*root), kSetParentWithoutMessages);
        return *gameObject;
    }

    template <class T>
    T* Script(Deroz::GameObject& gameObject, const char* const className) const
    {
        MonoScript* const script = scriptOf(className);
        if (script == nullptr)
            return nullptr;
        MonoBehaviour* const behaviour = AddScriptComponent(objects, gameObject, *script, writer, localIdentifier);
        return static_cast<T*>(behaviour->GetInstance());
    }

    DerozEngine::CanvasGroup* Group(Deroz::GameObject& gameObject) const
    {
        ::UI::CanvasGroup* const group = AddComponent<::UI::CanvasGroup>(objects, gameObject, writer, localIdentifier);
        return static_cast<DerozEngine::CanvasGroup*>(GetOrCreateScriptingWrapper(group));
    }

    DerozEngine::UI::Text* Text(const char* const name) const
    {
        Deroz::GameObject& gameObject = Rect(name);
        AddComponent<::UI::CanvasRenderer>(objects, gameObject, writer, localIdentifier);
        return Script<DerozEngine::UI::Text>(gameObject, "Text");
    }
};

// The call the scene stores on the event: the menu's method, with the
// arguments the mode takes.
void Bind(DerozEngine::Events::ScriptEventBase* const event, game::framework::TitleMenu* const menu,
          const char* const method, const ListenerArgumentMode mode, const int32_t intArgument = 0,
          const bool boolArgument = false)
{
    DerozEngine::Events::PersistentListener* const listener = DerozEngine::Events::PersistentListener::New();
    listener->m_Instance = menu;
    listener->m_MethodName = System::String::NewUtf8(method);
    listener->m_Mode = mode;
    listener->m_Arguments->m_IntArgument = intArgument;
    listener->m_Arguments->m_BoolArgument = boolArgument;
    event->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
}

DerozEngine::UI::Slider* AddSlider(const Builder& builder, const char* const name, const float maxValue,
                                   const bool wholeNumbers)
{
    DerozEngine::UI::Slider* const slider = builder.Script<DerozEngine::UI::Slider>(builder.Rect(name), "Slider");
    if (slider != nullptr)
    {
        slider->m_MaxValue = maxValue;
        slider->m_WholeNumbers = wholeNumbers;
        slider->m_Value = 0.0f;
    }
    return slider;
}
} // namespace

Deroz::GameObject* Add(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                       const std::function<MonoScript*(const char*)>& scriptOf, const AudioClip& music)
{
    Deroz::GameObject* const root = MakeGameObject(objects, "TitleMenu", writer, localIdentifier);
    const Builder builder{objects, writer, localIdentifier, scriptOf, root};
    auto* const menu = builder.Script<game::framework::TitleMenu>(*root, "TitleMenu");
    if (menu == nullptr || builder.Script<System::Object>(*root, "TweenRunner") == nullptr)
        return root;

    // The music player restarts the tune on its source as the menu starts.
    Deroz::GameObject* const speaker = MakeGameObject(objects, "TitleMusic", writer, localIdentifier);
    builder.TransformOf(*speaker).SetParent(&builder.TransformOf(*root), kSetParentWithoutMessages);
    ::AudioSource* const source = AddComponent<::AudioSource>(objects, *speaker, writer, localIdentifier);
    source->m_AudioClip.SetInstanceID(music.GetInstanceID());
    source->m_PlayOnAwake = false;
    source->m_Loop = true;
    source->m_BypassReverbZones = true;
    auto* const player = builder.Script<game::MusicPlayer>(*speaker, "MusicPlayer");
    if (player != nullptr)
        player->track0 =
            static_cast<DerozEngine::AudioClip*>(GetOrCreateScriptingWrapper(const_cast<AudioClip*>(&music)));
    menu->MenuMusicSource = static_cast<DerozEngine::AudioSource*>(GetOrCreateScriptingWrapper(source));

    Deroz::GameObject* const bank = MakeGameObject(objects, "SoundBank", writer, localIdentifier);
    builder.TransformOf(*bank).SetParent(&builder.TransformOf(*root), kSetParentWithoutMessages);
    AddComponent<::AudioSource>(objects, *bank, writer, localIdentifier)->m_BypassReverbZones = true;
    builder.Script<System::Object>(*bank, "SoundBank");

    menu->PanelA = builder.Group(builder.Rect("PanelA"));
    menu->PanelB = builder.Group(builder.Rect("PanelB"));
    menu->PanelC = builder.Group(builder.Rect("NoticePanel"));
    Deroz::GameObject& prompt = builder.Rect("Prompt");
    menu->PromptGroup = builder.Group(prompt);
    menu->PromptButton = builder.Script<DerozEngine::UI::Button>(builder.Rect("PromptConfirm"), "Button");
    menu->PromptText = builder.Text("PromptText");
    menu->VersionText = builder.Text("VersionText");

    menu->MusicSlider = AddSlider(builder, "MusicVolume", 1.0f, false);
    menu->SoundSlider = AddSlider(builder, "SoundVolume", 1.0f, false);
    menu->QualitySlider = AddSlider(builder, "Quality", 2.0f, true);
    menu->BackgroundMotionToggle = builder.Script<DerozEngine::UI::Toggle>(builder.Rect("BackgroundMotion"), "Toggle");
    menu->OnOffOptionToggle = builder.Script<DerozEngine::UI::Toggle>(builder.Rect("WarningSounds"), "Toggle");
    menu->TouchOffsetToggle = builder.Script<DerozEngine::UI::Toggle>(
        builder.Tappable("TouchOffsetToggle", Vector3f(-2.0f, -2.0f, 0.0f)), "Toggle");
    Deroz::GameObject& twoWay = builder.Rect("TwoWayOption");
    auto* const group = builder.Script<DerozEngine::UI::ToggleGroup>(twoWay, "ToggleGroup");
    menu->TwoWayOptionOnToggle = builder.Script<DerozEngine::UI::Toggle>(
        builder.Tappable("TwoWayOnToggle", Vector3f(0.0f, -2.0f, 0.0f)), "Toggle");
    menu->TwoWayOptionOffToggle = builder.Script<DerozEngine::UI::Toggle>(
        builder.Tappable("TwoWayOffToggle", Vector3f(2.0f, -2.0f, 0.0f)), "Toggle");
    auto* const start =
        builder.Script<DerozEngine::UI::Button>(builder.Tappable("StartButton", Vector3f(0.0f, -0.5f, 0.0f)), "Button");

    if (menu->PromptButton == nullptr || menu->MusicSlider == nullptr || menu->SoundSlider == nullptr ||
        menu->QualitySlider == nullptr || menu->BackgroundMotionToggle == nullptr ||
        menu->OnOffOptionToggle == nullptr || menu->TouchOffsetToggle == nullptr || group == nullptr ||
        menu->TwoWayOptionOnToggle == nullptr || menu->TwoWayOptionOffToggle == nullptr || start == nullptr)
    {
        std::fprintf(stderr, "The title menu's controls lack a script\n");
        return root;
    }
    menu->TwoWayOptionOnToggle->m_Group = group;
    menu->TwoWayOptionOffToggle->m_Group = group;

    using Mode = ListenerArgumentMode;
    Bind(menu->MusicSlider->get_onValueChanged(), menu, "OnMusicSliderChanged", Mode::NoArguments);
    Bind(menu->SoundSlider->get_onValueChanged(), menu, "OnSoundSliderChanged", Mode::NoArguments);
    Bind(menu->QualitySlider->get_onValueChanged(), menu, "OnQualitySliderChanged", Mode::NoArguments);
    Bind(menu->BackgroundMotionToggle->onValueChanged, menu, "OnBackgroundMotionToggled", Mode::NoArguments);
    // The toggles' changes come from the player: the refresh sets them only
    // when their stored value differs.
    Bind(menu->TouchOffsetToggle->onValueChanged, menu, "OnTouchOffsetToggled", Mode::BoolArgument, 0, true);
    Bind(menu->OnOffOptionToggle->onValueChanged, menu, "OnOnOffOptionToggled", Mode::BoolArgument, 0, true);
    Bind(menu->TwoWayOptionOnToggle->onValueChanged, menu, "OnTwoWayOptionChosen", Mode::IntArgument, 1);
    Bind(menu->TwoWayOptionOffToggle->onValueChanged, menu, "OnTwoWayOptionChosen", Mode::IntArgument, 0);
    Bind(start->get_onClick(), menu, "StartGame", Mode::NoArguments);
    return root;
}
} // namespace GameTitleScene
