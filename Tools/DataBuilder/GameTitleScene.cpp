/*
 * Builds the title menu's tree of objects in memory and registers them with the scene's writer
 * under consecutive local identifiers. Add makes the root, then works through a Builder, whose
 * references let the helpers share one set of built objects, one writer and one identifier
 * counter. Scripts are attached by class name and come back as typed instances, whose fields are
 * then filled with the panels, sliders, toggles and sounds. The null check on the controls has to
 * come before the event bindings and the canvas captions, since both use the toggles without
 * testing them.
 */
#include "Tools/DataBuilder/GameTitleScene.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "Game/Framework/TitleMenu.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/Canvas.h"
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
#include "Tools/DataBuilder/GameText.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace GameTitleScene
{
// Each class name this file passes to Builder::Script has a row here, so a new Script call calls
// for a new row. The flag is true for the rows of the UI toolkit's namespace.
const ScriptName kScripts[] = {
    {"Framework", "TitleMenu", false},       {"Framework", "TweenRunner", false},
    {"Game", "MusicPlayer", false},          {"Game", "SoundBank", false},
    {"DerozEngine.UI", "Slider", true},      {"DerozEngine.UI", "Toggle", true},
    {"DerozEngine.UI", "ToggleGroup", true}, {"DerozEngine.UI", "Button", true},
    {"DerozEngine.UI", "Text", true},        {"DerozEngine.UI", "CanvasScaler", true},
};
const int kScriptCount = int(sizeof(kScripts) / sizeof(kScripts[0]));

namespace
{
using DerozEngine::Events::ListenerArgumentMode;

// Holds references, not copies, so a Builder must not outlive the call to Add that made it. Its
// methods are const yet still advance the caller's identifier and add to the caller's objects,
// because constness does not reach through references.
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
    Deroz::GameObject& Rect(const char* const name) const { return RectUnder(*root, name); }

    // A UI object under the parent.
    Deroz::GameObject& RectUnder(Deroz::GameObject& parent, const char* const name) const
    {
        Deroz::GameObject* const gameObject = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        ::UI::RectTransform* const transform = objects.Create<::UI::RectTransform>(::UI::RectTransform::kClassID);
        // The active state is left as Create gives it: a caller that needs the object shown sets
        // it, as AddCaption and AddTitleCanvas do.
        gameObject->SetName(name);
        gameObject->AddComponentInternal(transform);
        // The object takes the current identifier and its transform the next: with the counter at
        // 20 they get 20 and 21, and the caller's counter then stands at 22.
        writer.AddObject(*gameObject, localIdentifier++);
        writer.AddObject(*transform, localIdentifier++);
        transform->SetParent(&TransformOf(parent), kSetParentWithoutMessages);
        return *gameObject;
    }

    // A tappable object under the root at the point: a unit box collider.
    Deroz::GameObject& Tappable(const char* const name, const Vector3f& position) const
    {
        Deroz::GameObject* const gameObject = MakeGameObjectAt(objects, name, position, writer, localIdentifier);
        // The unit size is a starting value that toggleAt and the start button replace with their
        // own. They fetch the collider again and use it without a test, which relies on this line
        // adding it.
        AddComponent<BoxCollider2D>(objects, *gameObject, writer, localIdentifier)->SetSize(Vector2f(1.0f, 1.0f));
        TransformOf(*gameObject).SetParent(&TransformOf(*root), kSetParentWithoutMessages);
        return *gameObject;
    }

    // Attaches the script and answers its managed instance, or null with nothing attached when
    // there is no such script. The cast is unchecked, so T must be the named class or one of its
    // bases, as with System::Object for "TweenRunner".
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
    // The target method is stored as text, so a handler renamed in the menu must be renamed in the
    // Bind calls as well; the compiler does not compare the two.
    listener->m_MethodName = System::String::NewUtf8(method);
    listener->m_Mode = mode;
    // Both arguments are written whatever the mode, and the mode says which one counts:
    // Mode::IntArgument with 1 stores 1 and false.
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
// A caption of the title's canvas: its rect's corners as fractions of the
// screen, from the bottom left.
struct TitleCaption
{
    const char* name;
    const char* text;
    int32_t size;
    float left;
    float bottom;
    float right;
    float top;
    DerozEngine::Color colour;
};
// The camera shows 10 units of height: the start button at (0, -0.5) is at
// 0.45 of the screen's height.
// The sound bank slots the title menu plays (TitleMenu.cpp).
constexpr int kTitleTapSounds[] = {0, 1, 4, 5, 6};
constexpr DerozEngine::Color kTitleGold{1.0f, 0.82f, 0.3f, 1.0f};
constexpr DerozEngine::Color kCaptionWhite{0.95f, 0.97f, 1.0f, 1.0f};
constexpr DerozEngine::Color kCaptionGrey{0.7f, 0.75f, 0.85f, 1.0f};
constexpr TitleCaption kTitleCaptions[] = {
    {"GameName", "DEROZ", 40, 0.1f, 0.7f, 0.9f, 0.92f, kTitleGold},
    {"StartCaption", "Start", 16, 0.38f, 0.4f, 0.62f, 0.5f, kCaptionWhite},
};

// The settings, one to a row in world units: the touch offset's toggle
// above the two-way option's pair (left hand for 0, right hand for 1, as the
// pause panel's settings show it). Each toggle takes taps over its caption.
constexpr float kTouchOffsetRowY = -2.0f;
// With boxes 0.8 high, this row reaches up to -2.6 and the row at -2 reaches down to -2.4, so one
// tap cannot land in both rows.
constexpr float kTwoWayRowY = -3.0f;
constexpr float kTouchOffsetX = 0.0f;
// With boxes 2.4 wide, this one ends at -0.05 and the one at 1.25 begins at 0.05, a gap of 0.1. A
// wider toggle needs the two places moved apart, or the boxes overlap.
constexpr float kTwoWayOffX = -1.25f;
constexpr float kTwoWayOnX = 1.25f;
constexpr float kToggleWidth = 2.4f;
constexpr float kToggleHeight = 0.8f;
// The canvas keeps 180 units of height over the camera's 10 units: 18
// canvas units to a world unit.
constexpr float kCanvasUnitsPerWorldUnit = 18.0f;
constexpr int32_t kToggleCaptionSize = 8;

// A toggle's caption, centred on the toggle's place; it lights up in gold
// while the toggle is on (the toggle shows and hides a gold copy drawn over
// the grey caption).
struct ToggleCaption
{
    const char* name;
    const char* text;
    // The place is in world units, from the same constants that place the toggle's box;
    // AddTitleCanvas turns it into canvas units across and a fraction of the height.
    float x;
    float y;
    DerozEngine::UI::Toggle* toggle;
};

// A caption on the title's canvas: its rect between the anchors (fractions of
// the screen from the bottom left), moved and grown by canvas units.
DerozEngine::UI::Text* AddCaption(const Builder& builder, Deroz::GameObject& canvasObject,
                                  TextRenderingPrivate::Font& font, const char* const name, const char* const caption,
                                  const int32_t size, const DerozEngine::Color& colour, const Vector2f& anchorMin,
                                  const Vector2f& anchorMax, const Vector2f& position, const Vector2f& grown)
{
    Deroz::GameObject& gameObject = builder.RectUnder(canvasObject, name);
    gameObject.SetActive(true);
    auto* const rect = static_cast<::UI::RectTransform*>(gameObject.QueryTransform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetAnchoredPosition(position);
    // With the anchors apart and no growth, the rect is exactly the span between them. With both
    // anchors at one point the span is zero, so the growth alone is the rect's size.
    rect->SetSizeDelta(grown);
    AddComponent<::UI::CanvasRenderer>(builder.objects, gameObject, builder.writer, builder.localIdentifier);
    auto* const text = builder.Script<DerozEngine::UI::Text>(gameObject, "Text");
    if (text == nullptr)
        return nullptr;
    GameText::Style(*text, font, caption, size);
    text->m_Color = colour;
    text->set_raycastTarget(false);
    return text;
}

// The screen's canvas with the captions, under the root; nothing on it
// takes a tap.
void AddTitleCanvas(const Builder& builder, TextRenderingPrivate::Font& font,
                    std::initializer_list<ToggleCaption> toggles)
{
    Deroz::GameObject& canvasObject = builder.Rect("TitleCanvas");
    canvasObject.SetActive(true);
    ::UI::Canvas* const canvas =
        AddComponent<::UI::Canvas>(builder.objects, canvasObject, builder.writer, builder.localIdentifier);
    // An overlay canvas is drawn straight onto the screen and not through the camera, which is why
    // the toggles' world places have to be converted below.
    canvas->SetOwnRenderMode(::UI::kCanvasScreenSpaceOverlay);
    if (auto* const scaler = builder.Script<DerozEngine::UI::CanvasScaler>(canvasObject, "CanvasScaler"))
    {
        GameText::ScaleLikeReferenceScreen(*scaler);
        // Its height follows the camera's on every screen, so the captions
        // stay on the toggles they name.
        scaler->m_ScreenMatchMode = DerozEngine::UI::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
        // A value of 1 matches the height alone. Matching the width would make the 18 canvas units
        // to a world unit change with the screen's shape.
        scaler->m_MatchWidthOrHeight = 1.0f;
    }
    const Vector2f none(0.0f, 0.0f);
    for (const TitleCaption& caption : kTitleCaptions)
        AddCaption(builder, canvasObject, font, caption.name, caption.text, caption.size, caption.colour,
                   Vector2f(caption.left, caption.bottom), Vector2f(caption.right, caption.top), none, none);
    // A row's middle is 0.5 + y / 10 of the screen's height up.
    const Vector2f cell(kToggleWidth * kCanvasUnitsPerWorldUnit, 0.6f * kCanvasUnitsPerWorldUnit);
    // The cell is 43.2 by 10.8 canvas units: as wide as the toggle's box, and 0.6 world units high
    // within the box's 0.8.
    for (const ToggleCaption& toggle : toggles)
    {
        // The row at y -2 sits at 0.3 of the screen's height and the one at -3 at 0.2. The 10 has
        // to match the camera's height in units.
        const Vector2f row(0.5f, 0.5f + toggle.y / 10.0f);
        // An x of 1.25 becomes 22.5 canvas units to the right of the middle, since the row's
        // anchor is at half the width.
        const Vector2f place(toggle.x * kCanvasUnitsPerWorldUnit, 0.0f);
        AddCaption(builder, canvasObject, font, toggle.name, toggle.text, kToggleCaptionSize, kCaptionGrey, row, row,
                   place, cell);
        // The gold copy is made after the grey caption because later siblings are drawn over
        // earlier ones. For "TwoWayOnCaption" it is named "TwoWayOnCaptionOn".
        const std::string lit = std::string(toggle.name) + "On";
        toggle.toggle->graphic = AddCaption(builder, canvasObject, font, lit.c_str(), toggle.text, kToggleCaptionSize,
                                            kTitleGold, row, row, place, cell);
    }
}
} // namespace

// Answers the root in every case, complete or not. A missing script for the menu, the tween runner
// or a checked control ends the work early and leaves what was made so far under the root, so a
// result does not prove that the menu is whole.
Deroz::GameObject* Add(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                       const std::function<MonoScript*(const char*)>& scriptOf, const AudioClip& music,
                       const AudioClip& click, TextRenderingPrivate::Font& font)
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
    // The native source refers to the tune by instance ID, while the player's track0 below holds
    // the managed wrapper of the same clip.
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
    {
        // Played by its scripts, never on awake (it has no clip of its own).
        ::AudioSource* const source = AddComponent<::AudioSource>(objects, *bank, writer, localIdentifier);
        source->m_BypassReverbZones = true;
        source->m_PlayOnAwake = false;
    }
    // The menu's taps (start, prompt, close, on and off) click.
    if (auto* const sounds = static_cast<game::SoundBank*>(builder.Script<System::Object>(*bank, "SoundBank")))
    {
        auto* const clip =
            static_cast<DerozEngine::AudioClip*>(GetOrCreateScriptingWrapper(const_cast<AudioClip*>(&click)));
        // The highest slot is 6, so the bank needs room for at least seven clips. Slots 2 and 3
        // keep what the script's instance came with.
        for (const int slot : kTitleTapSounds)
            sounds->clips[slot] = clip;
    }

    menu->PanelA = builder.Group(builder.Rect("PanelA"));
    menu->PanelB = builder.Group(builder.Rect("PanelB"));
    // The field and the object differ in name here, as they do for OnOffOptionToggle on
    // "WarningSounds"; a search by name needs the object's.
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
    const auto toggleAt = [&builder](const char* const name, const float x, const float y)
    {
        Deroz::GameObject& gameObject = builder.Tappable(name, Vector3f(x, y, 0.0f));
        // The box found here is the one Tappable just added. It becomes 2.4 by 0.8, the size that
        // the places of the toggles and their captions are worked out for.
        gameObject.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(kToggleWidth, kToggleHeight));
        return builder.Script<DerozEngine::UI::Toggle>(gameObject, "Toggle");
    };
    menu->TouchOffsetToggle = toggleAt("TouchOffsetToggle", kTouchOffsetX, kTouchOffsetRowY);
    Deroz::GameObject& twoWay = builder.Rect("TwoWayOption");
    // The group sits on an object beside the two toggles, not above them: membership comes from
    // the m_Group fields set after the null check.
    auto* const group = builder.Script<DerozEngine::UI::ToggleGroup>(twoWay, "ToggleGroup");
    menu->TwoWayOptionOnToggle = toggleAt("TwoWayOnToggle", kTwoWayOnX, kTwoWayRowY);
    menu->TwoWayOptionOffToggle = toggleAt("TwoWayOffToggle", kTwoWayOffX, kTwoWayRowY);
    // The start button takes taps over its whole caption.
    Deroz::GameObject& startObject = builder.Tappable("StartButton", Vector3f(0.0f, -0.5f, 0.0f));
    // Centred on y -0.5 and 1 high, the box covers -1 to 0, which is 0.4 to 0.5 of the screen's
    // height: the same band as the start caption.
    startObject.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(4.0f, 1.0f));
    auto* const start = builder.Script<DerozEngine::UI::Button>(startObject, "Button");

    // The sliders, toggles, group and start button are used without a test below, so this check
    // must stay ahead of that code, and a control newly bound there belongs in it.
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
    // Bound without arguments, the slider handlers are not passed the new value and have to get it
    // for themselves.
    Bind(menu->MusicSlider->get_onValueChanged(), menu, "OnMusicSliderChanged", Mode::NoArguments);
    Bind(menu->SoundSlider->get_onValueChanged(), menu, "OnSoundSliderChanged", Mode::NoArguments);
    Bind(menu->QualitySlider->get_onValueChanged(), menu, "OnQualitySliderChanged", Mode::NoArguments);
    Bind(menu->BackgroundMotionToggle->onValueChanged, menu, "OnBackgroundMotionToggled", Mode::NoArguments);
    // The toggles' changes come from the player: the refresh sets them only
    // when their stored value differs.
    Bind(menu->TouchOffsetToggle->onValueChanged, menu, "OnTouchOffsetToggled", Mode::BoolArgument, 0, true);
    Bind(menu->OnOffOptionToggle->onValueChanged, menu, "OnOnOffOptionToggled", Mode::BoolArgument, 0, true);
    // One handler serves both toggles, and the stored number tells them apart: 1 for the
    // right-hand toggle, 0 for the left-hand one.
    Bind(menu->TwoWayOptionOnToggle->onValueChanged, menu, "OnTwoWayOptionChosen", Mode::IntArgument, 1);
    Bind(menu->TwoWayOptionOffToggle->onValueChanged, menu, "OnTwoWayOptionChosen", Mode::IntArgument, 0);
    Bind(start->get_onClick(), menu, "StartGame", Mode::NoArguments);
    AddTitleCanvas(builder, font,
                   {{"TouchOffsetCaption", "Touch offset", kTouchOffsetX, kTouchOffsetRowY, menu->TouchOffsetToggle},
                    {"TwoWayOffCaption", "Left hand", kTwoWayOffX, kTwoWayRowY, menu->TwoWayOptionOffToggle},
                    {"TwoWayOnCaption", "Right hand", kTwoWayOnX, kTwoWayRowY, menu->TwoWayOptionOnToggle}});
    return root;
}
} // namespace GameTitleScene
