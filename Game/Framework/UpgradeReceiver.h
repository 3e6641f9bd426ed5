#pragma once

#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Animator;
} // namespace DerozEngine

namespace game
{
class Actor;
} // namespace game

namespace game::framework
{
// The target-strike item model: its upgrades shorten the item cooldowns or
// make the strike stronger; its use strikes every enemy on screen 2 s later.
class UpgradeReceiver final : public DerozEngine::MonoBehaviour, public IUpgradeTarget, public IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kStrikeTrigger = "Strike";
    static constexpr float kStrikeDelay = 2.0f;
    static constexpr float kSecondKindBonus = 6.0f;
    static constexpr float kFirstKindBonus = 3.0f;

    // Engine wake: its animator; no cooldown bonus yet.
    void Awake();
    // Kind 3: the stronger strike; kind 2: 6 s off every cooldown; kind 1: 3 s.
    void ReceiveUpgrade(gameplay::ShopEntry* upgrade);
    void ApplyUpgrade(gameplay::ShopEntry* upgrade) override { ReceiveUpgrade(upgrade); }
    // The strike trigger, then the strike on every targetable enemy 2 s
    // later; false (nothing scheduled) without one. The point is not used.
    bool Activate(DerozEngine::Vector2 point) override;
    // Each enemy still there that reacts to the signal gets the strike.
    void StrikeTargets();

    DerozEngine::Animator* Animator;
    bool ThirdKindReceived;
    System::ArrayOf<Actor*>* strikeTargets;
};
} // namespace game::framework
