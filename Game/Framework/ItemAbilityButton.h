#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
class GameObject;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game
{
class InventoryItem;
class ItemData;
class SoundEffect;

namespace framework
{
// The HUD button of an equipped kind-1 or kind-2 item: a tap (or key E for
// kind 1, Q for kind 2 in keyboard mode) activates the item's model, then a
// cooldown counts down and sweeps the fill from red to green; the first
// time the use is ready again a glow pulses until the next use.
class ItemAbilityButton final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kKind1Mode = 0;
    static constexpr int32_t kKind2Mode = 1;
    static constexpr float kShortCooldown = 5.0f;
    static constexpr float kMinimumCooldown = 1.0f;
    static constexpr float kMaximumCooldown = 100.0f;

    // Managed constructor: enabled.
    void Construct() { IsEnabled = true; }
    // Engine wake: the sound effect on this object.
    void Awake();
    void Update();

    InventoryItem* get_Item() const { return Item; }
    // The item's icon on the button, the fill green, the button ready.
    void SetItem(InventoryItem* item);
    ItemData* GetItemData();
    void HideAll();
    bool get_IsEnabled() const { return IsEnabled; }
    void set_IsEnabled(bool value) { IsEnabled = value; }
    void ClearGlowShown() { GlowShown = false; }
    // The item's use clip at the stored sound volume, when it has one.
    void PlayUseSound();
    // Activates the mode's equipment model; a refused activation starts no
    // cooldown.
    void Use();
    void StartCooldown();
    // The run-start cooldown: 5 s whatever the item.
    void StartShortCooldown();
    void EndCooldown();
    // The cooldown's length: 5 s when short, else the item's value less the
    // run's cooldown bonus, within 1..100 s.
    float GetCooldownSeconds();

    // The glow's steps, chained as completion actions into a pulse that
    // lasts while the use is ready.
    void GlowFadeOut();
    void GlowOff();
    void GlowOffAgain();
    void GlowUp();
    void GlowDim();

    InventoryItem* Item;
    DerozEngine::GameObject* ReadyHint;
    bool CoolingDown;
    int32_t Mode;
    DerozEngine::UI::Image* FillImage;
    DerozEngine::CanvasGroup* ButtonGroup;
    DerozEngine::UI::Text* CountdownLabel;
    DerozEngine::CanvasGroup* GlowGroup;
    float CooldownStart;
    SoundEffect* Sound;
    bool IsEnabled;
    bool GlowShown;
    bool ShortCooldown;
};
} // namespace framework
} // namespace game
