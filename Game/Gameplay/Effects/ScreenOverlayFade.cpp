/*
 * Fades an overlay in and out by tweening a colour and a float of its material, and keeps one
 * layer out of the main camera's view meanwhile. Setup stores the material's starting values,
 * which Show tweens toward, so it must run before Show. Show switches the effect and overlay on at
 * once. Hide only starts its tweens; FinishHide, reached through a ScreenOverlayHidden object,
 * later switches both off and brings the layer back.
 */
#include "Game/Gameplay/Effects/ScreenOverlayFade.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Objects/Behaviour.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
using DerozEngine::Color;

ScreenOverlayFade* ScreenOverlayFade::Instance = nullptr;

namespace
{
System::String* Text(const char* const text)
{
    return System::String::NewUtf8(text);
}

int32_t HiddenLayerBit()
{
    // A culling mask holds one bit for each layer, so the index becomes a shift: layer 9 gives
    // 512. The layer name must exist in the project, since NameToLayer returns -1 for an unknown
    // one.
    return 1 << DerozEngine::LayerMask::NameToLayer(Text(literals::OverlayHiddenLayerName));
}

DerozEngine::Camera* MainCamera()
{
    return NullCheck(DerozEngine::Camera::get_main());
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

void ScreenOverlayFade::Setup()
{
    // The check is also false for a destroyed object, so a new overlay can take over once the old
    // one is gone. While one lives, later ones leave Instance alone but still fill their own
    // fields.
    if (!DerozEngine::Object::op_Implicit(Instance))
        Instance = this;
    overlay = GetComponent<DerozEngine::Renderer>();
    material = NullCheck(overlay)->get_material();
    // Read once, before any fade, because Show and Hide overwrite both properties and the starting
    // look could not be read back afterwards.
    shownValue = NullCheck(material)->GetFloat(Text(literals::OverlayAmountProperty));
    shownColor = material->GetColor(Text(literals::OverlayColourProperty));
}

void ScreenOverlayFade::Show(System::Action<>* const onDone)
{
    NullCheck(effect)->set_enabled(true);
    NullCheck(overlay)->set_enabled(true);
    DerozEngine::Camera* const camera = MainCamera();
    // Clears only this layer's bit and leaves the other layers as they were: mask 1011 without bit
    // 0010 is 1001.
    camera->set_cullingMask(camera->get_cullingMask() & ~HiddenLayerBit());

    System::String* const colourProperty = Text(literals::OverlayColourProperty);
    System::String* const amountProperty = Text(literals::OverlayAmountProperty);
    // Resets both properties so that the fade starts from 0 and white, whatever an earlier fade
    // left in the material.
    NullCheck(material)->SetFloat(amountProperty, 0.0f);
    material->SetColor(colourProperty, kWhite);
    framework::TweenRunner* const runner = NullCheck(framework::TweenRunner::Instance);
    // Kind 0 tweens the colour and kind 1 the float; the last two arguments hold one target for
    // each kind, and the one that does not apply is a filler.
    runner->TweenMaterial(material, 0, colourProperty, nullptr, nullptr, false, 1.0f, shownColor, 0.0f);
    runner->TweenMaterial(material, 1, amountProperty, nullptr, nullptr, false, 1.0f, kWhite, shownValue);
    // Runs before Show returns, as soon as the tweens are started, whereas Hide keeps its callback
    // for FinishHide.
    if (onDone != nullptr)
        onDone->Invoke();
}

void ScreenOverlayFade::Hide(System::Action<>* const onDone)
{
    framework::TweenRunner* const runner = NullCheck(framework::TweenRunner::Instance);
    // The tween's end action carries no arguments of its own, so this small managed object holds
    // the overlay and the callback until Run passes them on.
    ScreenOverlayHidden* const end = ManagedNew<ScreenOverlayHidden>();
    end->fade = this;
    end->onDone = onDone;
    runner->TweenMaterial(material, 0, Text(literals::OverlayColourProperty), nullptr, nullptr, false, 2.0f, kWhite,
                          0.0f);
    // The end action sits on this tween alone, so that one Hide leads to one FinishHide rather
    // than two.
    runner->TweenMaterial(material, 1, Text(literals::OverlayAmountProperty), nullptr,
                          MethodAction(end, ScreenOverlayHidden::s_Class, "Run"), false, 2.0f, kWhite, 0.0f);
}

void ScreenOverlayFade::Set(const bool show, System::Action<>* const onDone)
{
    if (show)
        Show(onDone);
    else
        Hide(onDone);
}

void ScreenOverlayFade::FinishHide(System::Action<>* const onDone)
{
    NullCheck(effect)->set_enabled(false);
    NullCheck(overlay)->set_enabled(false);
    DerozEngine::Camera* const camera = MainCamera();
    // Undoes the mask change in Show. The camera is fetched anew, so the layer returns to
    // whichever camera is the main one at this moment.
    camera->set_cullingMask(camera->get_cullingMask() | HiddenLayerBit());
    if (onDone != nullptr)
        onDone->Invoke();
}

void ScreenOverlayHidden::Run()
{
    NullCheck(fade)->FinishHide(onDone);
}

void ScreenOverlayFade::RegisterMembers()
{
    ManagedClassBuilder members(ScreenOverlayFade::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.StaticField("Instance", &ScreenOverlayFade::Instance, TypeOf<ScreenOverlayFade*>(),
                        kFieldAttributePublic | kFieldAttributeStatic);
    members.Field(DEROZ_FIELD(ScreenOverlayFade, effect));
    DEROZ_FIELDS_FLAGGED(members, ScreenOverlayFade, kGameRunTime, material, overlay, shownColor, shownValue);
    members.Method<&ScreenOverlayFade::Setup>("Awake");
    DEROZ_METHODS(members, ScreenOverlayFade, Show, Hide, Set, FinishHide);
}

void ScreenOverlayHidden::RegisterMembers()
{
    ManagedClassBuilder members(ScreenOverlayHidden::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, ScreenOverlayHidden, fade, onDone);
    // Hide looks this method up by the same string, so the two must change together.
    members.Method<&ScreenOverlayHidden::Run>("Run");
}
} // namespace game::gameplay
