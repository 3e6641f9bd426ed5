/*
 * Drives one on-screen ability button: it reads the key, activates the item's model and shows the
 * cooldown. Use starts a cooldown after a successful activation, Update counts it down, and
 * EndCooldown makes the button ready again. The first finished cooldown also starts a glow that
 * pulses by GlowUp and GlowDim scheduling each other through the tween runner. CoolingDown is the
 * shared switch: it blocks use and ends the pulse.
 */
#include "Game/Framework/ItemAbilityButton.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include <string>

namespace game::framework
{
using DerozEngine::Color;

namespace
{
constexpr float kCoolingAlpha = 0.25f;
constexpr float kReadyAlpha = 1.0f;
constexpr float kGlowFade = 0.25f;
constexpr float kGlowDimAlpha = 0.3f;
constexpr float kGlowDelayAfterShown = 1.0f;
// A start time far in the past. Update reads CooldownStart just while CoolingDown is set, and
// StartCooldown stores the real time by then.
constexpr float kNeverUsed = -9999.0f;

ManagerBehaviour* AbilityManagers()
{
    // Throws instead of returning null, so callers can chain on the result without a test.
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return ManagerBehaviour::Instance;
}

TweenRunner* AbilityRunner()
{
    return RequireAlive(TweenRunner::Instance);
}

// The model's component behind the activation interface, or null: looked up
// by type, the interface reached through the component.
IActivationTarget* ActivationOf(DerozEngine::GameObject* const model)
{
    DerozEngine::Component* const component = model->GetComponent(DerozEngine::SystemTypeOf<IActivationTarget>());
    // A component that is not a MonoBehaviour ends up as null and counts as no activation target.
    DerozEngine::MonoBehaviour* const behaviour = DerozEngine::SoftCast<DerozEngine::MonoBehaviour>(component);
    return behaviour == nullptr ? nullptr : dynamic_cast<IActivationTarget*>(behaviour);
}
} // namespace

void ItemAbilityButton::Awake()
{
    Sound = GetComponent<SoundEffect>();
}

void ItemAbilityButton::SetItem(InventoryItem* const item)
{
    Item = item;
    // Clearing the item stops here: the picture, colours and cooldown state stay as they were.
    if (item == nullptr)
        return;
    // An override sprite, so the image's own sprite is left in place beneath it.
    NullCheck(GetComponent<DerozEngine::UI::Image>())->set_overrideSprite(NullCheck(GetItemData())->get_AssetRef1());
    NullCheck(FillImage)->set_color(Color::get_green());
    NullCheck(ButtonGroup)->set_alpha(kReadyAlpha);
    CoolingDown = false;
    CooldownStart = kNeverUsed;
}

ItemData* ItemAbilityButton::GetItemData()
{
    // Throws when there is no item, which is why Update, PlayUseSound and Use test Item before
    // calling it.
    return NullCheck(Item)->get_Data();
}

void ItemAbilityButton::HideAll()
{
    NullCheck(ReadyHint)->SetActive(false);
    NullCheck(GlowGroup)->set_alpha(0.0f);
    NullCheck(CountdownLabel)->get_gameObject()->SetActive(false);
}

// Needs an item unless ShortCooldown is set, since the length comes from the item's data.
float ItemAbilityButton::GetCooldownSeconds()
{
    if (ShortCooldown)
        return kShortCooldown;
    const float bonus = RequireAlive(AbilityManagers()->get_GameState())->CooldownBonus;
    // The bonus is in seconds and is subtracted: 10 with a bonus of 3 gives 7, then held between
    // the two limits, so a large bonus cannot push it below the minimum.
    return DerozEngine::Mathf::Clamp(NullCheck(GetItemData())->get_FloatValue() - bonus, kMinimumCooldown,
                                     kMaximumCooldown);
}

void ItemAbilityButton::Update()
{
    // A blocking tutorial stops the key and the display, but game time is not held back here, so
    // the next update counts whatever has passed.
    if (DerozEngine::Object::op_Implicit(TutorialController::Instance) && TutorialController::Instance->get_Blocking())
        return;
    if (!IsEnabled)
        return;
    if (CoolingDown)
    {
        // Worked out afresh each frame, so a bonus gained during a cooldown shortens the one that
        // is running.
        const float duration = GetCooldownSeconds();
        // A fraction of the cooldown, not seconds: 2 s into 8 s is 0.25, which leaves 8 - 8 * 0.25
        // = 6 on the label. The same fraction blends the fill from red to green.
        const float elapsed = (DerozEngine::Time::get_time() - CooldownStart) / duration;
        const int32_t seconds = DerozEngine::Mathf::RoundToInt(duration - duration * elapsed);
        NullCheck(CountdownLabel)->set_text(System::String::NewUtf8(std::to_string(seconds).c_str()));
        NullCheck(FillImage)->set_color(Color::Lerp(Color::get_red(), Color::get_green(), elapsed));
        // EndCooldown clears CoolingDown, so the key test below already applies in this same
        // frame.
        if (elapsed > 1.0f)
            EndCooldown();
    }
    if (Item == nullptr || CoolingDown)
        return;
    PlayerInput* const input = RequireAlive(AbilityManagers()->get_PlayerInput());
    const int32_t kind = NullCheck(GetItemData())->get_Kind();
    // Kind 1 listens to E and kind 2 to Q; an item of another kind has no key here.
    if ((kind == 1 && input->GetKeyE()) || (kind == 2 && input->GetKeyQ()))
        Use();
}

void ItemAbilityButton::PlayUseSound()
{
    // Sound is optional: without a SoundEffect, an item, its data or a clip, the use stays silent
    // and does not fail.
    if (!DerozEngine::Object::op_Implicit(Sound) || Item == nullptr)
        return;
    ItemData* const data = GetItemData();
    if (!DerozEngine::Object::op_Implicit(data) || !DerozEngine::Object::op_Implicit(data->get_AssetRef4()))
        return;
    DerozEngine::AudioSource* const source = NullCheck(Sound->get_Source());
    source->set_clip(data->get_AssetRef4());
    // Applied before Play, so the clip starts at the right volume.
    Sound->ApplyVolume();
    source->Play();
}

void ItemAbilityButton::Use()
{
    if (Item == nullptr || CoolingDown || (Mode != kKind1Mode && Mode != kKind2Mode))
        return;
    // An item whose IntValue is 0 does nothing when used and starts no cooldown.
    if (NullCheck(GetItemData())->get_IntValue() == 0)
        return;
    NullCheck(ReadyHint)->SetActive(false);

    PlayerCharacter* const character = RequireAlive(AbilityManagers()->get_PlayerCharacter());
    DerozEngine::GameObject* const model =
        Mode == kKind1Mode ? character->get_Kind1Model() : character->get_Kind2Model();
    if (!DerozEngine::Object::op_Implicit(model))
        return;
    IActivationTarget* const target = ActivationOf(model);
    // A refused activation costs nothing: the cooldown and the sound follow only when Activate
    // returns true. The hint above is hidden either way.
    if (target == nullptr || !target->Activate(DerozEngine::Vector2(0.0f, 0.0f)))
        return;
    StartCooldown();
    PlayUseSound();
}

void ItemAbilityButton::StartCooldown()
{
    NullCheck(CountdownLabel)->get_gameObject()->SetActive(true);
    NullCheck(FillImage)->set_color(Color::get_red());
    CoolingDown = true;
    NullCheck(ButtonGroup)->set_alpha(kCoolingAlpha);
    CooldownStart = DerozEngine::Time::get_time();
    // If the glow has been shown, the pulse gets 1 s to end by itself: a running 0.25 s fade
    // finishes, its callback sees CoolingDown and fades out in another 0.25 s. GlowOff then makes
    // sure. Otherwise the glow is cleared without delay.
    AbilityRunner()->DelayedCall(MethodAction(this, "GlowOff"), this, GlowShown ? kGlowDelayAfterShown : 0.0f);
}

void ItemAbilityButton::StartShortCooldown()
{
    StartCooldown();
    // Makes GetCooldownSeconds return the fixed short length from the next update on; EndCooldown
    // clears it, so it holds for one cooldown.
    ShortCooldown = true;
}

void ItemAbilityButton::EndCooldown()
{
    NullCheck(CountdownLabel)->get_gameObject()->SetActive(false);
    ShortCooldown = false;
    NullCheck(ButtonGroup)->set_alpha(kReadyAlpha);
    CoolingDown = false;
    // The pulse starts once; later cooldowns end without it for as long as GlowShown stays set.
    if (GlowShown)
        return;
    GlowShown = true;
    AbilityRunner()->FadeCanvasGroup(NullCheck(GlowGroup), true, MethodAction(this, "GlowDim"), kGlowFade, 1.0f);
}

void ItemAbilityButton::GlowFadeOut()
{
    // No follow-up is passed, so the chain of fades ends here.
    AbilityRunner()->FadeCanvasGroup(NullCheck(GlowGroup), true, nullptr, kGlowFade, 0.0f);
}

void ItemAbilityButton::GlowOff()
{
    // A pulse still running stops first, or it would light the glow again.
    AbilityRunner()->EndTween(NullCheck(GlowGroup), nullptr);
    GlowGroup->set_alpha(0.0f);
}

void ItemAbilityButton::GlowOffAgain()
{
    GlowOff();
}

void ItemAbilityButton::GlowUp()
{
    // Tested at each turn of the pulse, because a cooldown may have begun while the last fade was
    // running.
    if (CoolingDown)
    {
        GlowFadeOut();
        return;
    }
    AbilityRunner()->FadeCanvasGroup(NullCheck(GlowGroup), true, MethodAction(this, "GlowDim"), kGlowFade, 1.0f);
}

void ItemAbilityButton::GlowDim()
{
    if (CoolingDown)
    {
        GlowFadeOut();
        return;
    }
    // Dims to 0.3 and not to 0, then hands over to GlowUp, so the glow swings between 0.3 and 1
    // every 0.5 s.
    AbilityRunner()->FadeCanvasGroup(NullCheck(GlowGroup), true, MethodAction(this, "GlowUp"), kGlowFade,
                                     kGlowDimAlpha);
}

void ItemAbilityButton::RegisterMembers()
{
    ManagedClassBuilder members(ItemAbilityButton::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(ItemAbilityButton, Item), kGameRunTime);
    members.Field(DEROZ_FIELD(ItemAbilityButton, ReadyHint));
    members.Field(DEROZ_FIELD(ItemAbilityButton, CoolingDown), kGameRunTime);
    DEROZ_FIELDS(members, ItemAbilityButton, Mode, FillImage, ButtonGroup, CountdownLabel, GlowGroup);
    DEROZ_FIELDS_FLAGGED(members, ItemAbilityButton, kGameRunTime, CooldownStart, Sound, IsEnabled, GlowShown,
                         ShortCooldown);
    members.Method<&ItemAbilityButton::Construct>(".ctor");
    // GlowOff, GlowUp and GlowDim are passed to MethodAction by name, so they must stay in this
    // list under the same spelling.
    DEROZ_METHODS(members, ItemAbilityButton, Awake, Update, get_Item, SetItem, GetItemData, HideAll, get_IsEnabled,
                  set_IsEnabled, ClearGlowShown, PlayUseSound, Use, StartCooldown, StartShortCooldown, EndCooldown,
                  GlowFadeOut, GlowOff, GlowOffAgain, GlowUp, GlowDim);
}
} // namespace game::framework
