/*
 * Plays out an attractor, the launcher that spawns it and a damage aura in a small game scene,
 * with time advanced by Step and StepFor. The launcher copies a prefab, and the pool manager's
 * unique actor is how the tests find the running attractor. Contacts are made by calling
 * OnTriggerEnter2D directly with a collider, so no physics has to run. Damage is read from a
 * health script placed beside the touching class, and upgrades and resets are read from the shared
 * game state.
 */
#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/AttractorLauncher.h"
#include "Game/Gameplay/Swarm/DamageAura.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Object;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::gameplay::Attractor;
using game::gameplay::AttractorLauncher;
using game::gameplay::DamageAura;
using game::gameplay::TetherNode;

// Adds a game UI, a placed player and an attractor prefab to the swarm scene; m_Pools and m_Player
// come from the base fixture, so its SetUp has to run first.
class AttractorTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        SwarmSceneTest::SetUp();
        // Starts from no unique actor, since a launch is refused while an attractor is running.
        m_Pools->set_UniqueActor(nullptr);
        // A game UI whose overlay panel is hidden and whose shakes are busy.
        Deroz::GameObject* const ui = MakeGameObject("UI", {}, false);
        m_UI = AddGameScript<game::framework::GameUI>(*ui, "Framework", "GameUI");
        Deroz::GameObject* const menu = MakeGameObject("Menu", {::UI::CanvasGroup::kClassID}, false);
        m_UI->menuRoot = Wrap(menu)->GetComponent<DerozEngine::CanvasGroup>();
        m_UI->shakeBusy = true;
        game::framework::GameUI::Instance = m_UI;
        m_Player->Activate();
        // The height of 1.5 is what a launched attractor has to take over; the x of -3 is there to
        // show that it does not follow the player sideways.
        WrapperOf<DerozEngine::GameObject>(m_Player)->get_transform()->set_position(Vector3(-3.0f, 1.5f, 0.0f));

        Deroz::GameObject* const prefab = MakeGameObject("Attractor", {kColliderClassID}, false);
        AddGameScript<Attractor>(*prefab, "Gameplay", "Attractor");
        m_Prefab = Wrap(prefab);
    }

    // The static pointer is cleared before the base fixture tears the scene down, so it doesn't
    // outlive the UI it points to.
    void TearDown() override
    {
        game::framework::GameUI::Instance = nullptr;
        SwarmSceneTest::TearDown();
    }

    // The prefab and the bonus are set while the object is still inactive, so they are in place
    // when the launcher wakes. The bonus is added to the attractor's eight seconds.
    AttractorLauncher* MakeLauncher(const float bonus)
    {
        Deroz::GameObject* const object = MakeGameObject("Launcher", {}, false);
        AttractorLauncher* const launcher = AddGameScript<AttractorLauncher>(*object, "Gameplay", "AttractorLauncher");
        launcher->attractorPrefab = m_Prefab;
        launcher->bonusDuration = bonus;
        object->Activate();
        return launcher;
    }

    // The scene's prefab is inactive (else it would start itself): launched
    // copies are activated as a prefab asset's would be.
    Attractor* Launched()
    {
        // The search has to return inactive objects too, because the copies the loop looks for are
        // inactive.
        dynamic_array<::Object*> objects(MemoryLabel::TempAlloc);
        ::Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (::Object* const object : objects)
        {
            auto* const gameObject = static_cast<Deroz::GameObject*>(object);
            if (gameObject->GetName() == std::string("Attractor(Clone)") && !gameObject->IsActive())
                gameObject->Activate();
        }
        // Gives the activated copy a frame in which to start before the unique actor is read.
        Step();
        Object* const unique = m_Pools->get_UniqueActor();
        // The engine's conversion to bool is also false for a destroyed object, so this returns
        // null both when nothing was launched and when the attractor is gone. The cast is
        // unchecked and relies on the unique actor being an attractor.
        return Object::op_Implicit(unique) ? static_cast<Attractor*>(unique) : nullptr;
    }

    // A damageable with a million health on an object with a collider; the
    // object also carries a (disabled) script of the class.
    template <class T>
    std::pair<DerozEngine::Collider2D*, TetherNode*> MakeToucher(const char* const nameSpace,
                                                                 const char* const className)
    {
        Deroz::GameObject* const object = MakeGameObject("Toucher", {kColliderClassID});
        TetherNode* const health = AddGameScript<TetherNode>(*object, "Gameplay", "TetherNode");
        // Disabled, the script runs no updates of its own but can still be found on the object and
        // take damage.
        health->set_enabled(false);
        // Large enough to outlast a lethal hit, so the exact damage can be read afterwards; a
        // float still holds whole numbers exactly at this size.
        health->health = 1000000.0f;
        AddGameScript<T>(*object, nameSpace, className)->set_enabled(false);
        return {Wrap(object)->GetComponent<DerozEngine::Collider2D>(), health};
    }

    // Makes a shop entry with just the two fields the upgrade tests depend on.
    static game::gameplay::ShopEntry* Offer(const int32_t type, const float value)
    {
        auto* const offer = ManagedNew<game::gameplay::ShopEntry>();
        offer->upgradeType = type;
        offer->value = value;
        return offer;
    }

    game::framework::GameUI* m_UI = nullptr;
    DerozEngine::GameObject* m_Prefab = nullptr;
};

// The lifetime is 8 + 4 = 12 s. Leaving out the single steps, the waits add up to 10.88 s with the
// trigger on, 11.08 s with it off, 11.88 s still alive and 12.08 s gone, so the checks stand close
// on either side of the 11 s and 12 s marks.
TEST_F(AttractorTest, OneAttractorAtATimeLivingEightSecondsPlusTheBonusAndFadingForItsLast)
{
    AttractorLauncher* const launcher = MakeLauncher(4.0f);
    EXPECT_TRUE(launcher->Activate(Vector2(0.0f, 0.0f)));
    Step();
    Attractor* const attractor = Launched();
    ASSERT_NE(attractor, nullptr);
    EXPECT_FLOAT_EQ(attractor->get_transform()->get_position().y, 1.5f) << "at the player's height";
    EXPECT_FLOAT_EQ(attractor->get_transform()->get_position().x, 0.0f);

    // Refused because the first attractor is still the unique actor.
    EXPECT_FALSE(launcher->Launch());
    Step();
    EXPECT_EQ(CountNamed("Attractor(Clone)"), 1) << "a second launch spawns nothing";

    // Launched inactive here, its pulses start now: 0.01 stronger each 0.5 s.
    attractor->Pulse();
    StepFor(1.1);
    // Pulses at 0, 0.5 and 1.0 s fall within the 1.1 s, which makes 3 * 0.01 on top of the initial
    // 0.025.
    EXPECT_NEAR(attractor->shakeStrength, 0.025f + 0.03f, 1e-5f);

    DerozEngine::Collider2D* const trigger = attractor->GetComponent<DerozEngine::Collider2D>();
    StepFor(9.78);
    EXPECT_TRUE(trigger->get_enabled());
    StepFor(0.2);
    EXPECT_FALSE(trigger->get_enabled()) << "it stops a second before its end";
    // In its last second it pulses half as often as before, once per second instead of every 0.5
    // s.
    EXPECT_FLOAT_EQ(attractor->pulseInterval, 1.0f);
    StepFor(0.8);
    EXPECT_TRUE(Object::op_Implicit(attractor));
    StepFor(0.2);
    EXPECT_FALSE(Object::op_Implicit(attractor)) << "gone after 12 s";
    EXPECT_TRUE(launcher->Launch()) << "a gone attractor lets the next go";
}

// The boss is touched twice, 2 * 50 = 100, which shows that damage is dealt per contact; the other
// actor loses 100000 in one.
TEST_F(AttractorTest, BossesTakeFiftyAContactOtherActorsALethalHitAndShotsGoBack)
{
    MakeLauncher(0.0f)->Launch();
    Step();
    Attractor* const attractor = Launched();
    ASSERT_NE(attractor, nullptr);

    const auto boss = MakeToucher<game::BossBase>("Game", "BossBase");
    const auto actor = MakeToucher<game::Actor>("Game", "Actor");
    attractor->OnTriggerEnter2D(boss.first);
    attractor->OnTriggerEnter2D(boss.first);
    attractor->OnTriggerEnter2D(actor.first);
    EXPECT_FLOAT_EQ(boss.second->health, 1000000.0f - 100.0f);
    EXPECT_FLOAT_EQ(actor.second->health, 1000000.0f - 100000.0f);

    Deroz::GameObject* const shotObject = MakeGameObject("Shot", {kColliderClassID});
    game::Bullet* const shot = AddGameScript<game::Bullet>(*shotObject, "Game", "Bullet");
    shot->set_enabled(false);
    // No weapon fired this shot, so its flags are set by hand; the contact then has to clear both.
    shot->inPlay = true;
    shot->active = true;
    attractor->OnTriggerEnter2D(Wrap(shotObject)->GetComponent<DerozEngine::Collider2D>());
    EXPECT_FALSE(shot->inPlay);
    EXPECT_FALSE(shot->active);
    EXPECT_FLOAT_EQ(shot->damage, 0.0f);
}

// The attractor notices the panel during its own frame, so a step is needed after showing it. Its
// object is switched off rather than destroyed, which is why it can still be asked for its state.
TEST_F(AttractorTest, TheOverlayPanelSendsTheAttractorAway)
{
    MakeLauncher(0.0f)->Launch();
    Step();
    Attractor* const attractor = Launched();
    ASSERT_NE(attractor, nullptr);
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    Step();
    EXPECT_FALSE(attractor->get_gameObject()->get_activeSelf());
}

TEST_F(AttractorTest, TheAuraHurtsWhatItTouchesWhileOnButNeverProjectiles)
{
    Deroz::GameObject* const object = MakeGameObject("Aura", {}, false);
    DamageAura* const aura = AddGameScript<DamageAura>(*object, "Gameplay", "DamageAura");
    auto* const state = static_cast<game::framework::GameStateManager*>(game::ManagerBehaviour::Instance);
    // Set before the aura first runs, so that the 0 expected after the step shows a reset and not
    // just an untouched counter.
    state->set_PickupCount(4);
    object->Activate();
    Step();
    EXPECT_EQ(state->get_PickupCount(), 0);
    EXPECT_FLOAT_EQ(state->get_MagnetTime(), 1.5f);

    const auto target = MakeToucher<game::Actor>("Game", "Actor");
    const auto shot = MakeToucher<game::Bullet>("Game", "Bullet");
    aura->OnTriggerEnter2D(target.first);
    EXPECT_FLOAT_EQ(target.second->health, 1000000.0f) << "off, it hurts nothing";

    // The aura starts off, and the same contact that did nothing before now costs 5 health.
    EXPECT_TRUE(aura->Activate(Vector2(0.0f, 0.0f)));
    aura->OnTriggerEnter2D(target.first);
    aura->OnTriggerEnter2D(shot.first);
    EXPECT_FLOAT_EQ(target.second->health, 1000000.0f - 5.0f);
    // The bullet's object carries a health script as well, so it is spared for being a projectile
    // and not for lack of health to lose.
    EXPECT_FLOAT_EQ(shot.second->health, 1000000.0f) << "projectiles are passed over";

    aura->TurnOff();
    aura->OnTriggerEnter2D(target.first);
    // Still 5 below the start: the contact after TurnOff added nothing.
    EXPECT_FLOAT_EQ(target.second->health, 1000000.0f - 5.0f);
}

TEST_F(AttractorTest, TheAuraAndTheLauncherReachTheGameStateBesideWhicheverManagerIsTheInstance)
{
    // Fetched before the instance is replaced, because afterwards this cast would be applied to a
    // PlayerCharacter.
    auto* const state = static_cast<game::framework::GameStateManager*>(game::ManagerBehaviour::Instance);
    // In the game the instance is the player's first manager to wake, not
    // necessarily its game state.
    game::ManagerBehaviour::Instance =
        AddGameScript<game::framework::PlayerCharacter>(*m_Player, "Framework", "PlayerCharacter");
    state->set_PickupCount(4);
    state->CooldownBonus = 3.0f;
    Deroz::GameObject* const object = MakeGameObject("Aura", {}, false);
    DamageAura* const aura = AddGameScript<DamageAura>(*object, "Gameplay", "DamageAura");
    // Both scripts sit on one object, so one activation starts them together, and the step below
    // has to clear the pickup count and the cooldown bonus.
    AddGameScript<AttractorLauncher>(*object, "Gameplay", "AttractorLauncher");
    object->Activate();
    Step();
    EXPECT_EQ(state->get_PickupCount(), 0);
    EXPECT_FLOAT_EQ(state->CooldownBonus, 0.0f);
    auto* const offer = ManagedNew<game::gameplay::ShopEntry>();
    offer->upgradeType = 2;
    aura->ApplyUpgrade(offer);
    // An offer of type 2 adds two pickups to a count that was just reset to 0.
    EXPECT_EQ(state->get_PickupCount(), 2);
}

TEST_F(AttractorTest, UpgradesRaiseTheRunsCountersAndTheLaunchersDuration)
{
    auto* const state = static_cast<game::framework::GameStateManager*>(game::ManagerBehaviour::Instance);
    Deroz::GameObject* const object = MakeGameObject("Aura", {});
    DamageAura* const aura = AddGameScript<DamageAura>(*object, "Gameplay", "DamageAura");
    AttractorLauncher* const launcher = MakeLauncher(0.0f);
    // Set after the launcher has been activated and still cleared by the step, so the reset
    // belongs to the first frame and not to the activation.
    state->CooldownBonus = 3.0f;
    Step();
    EXPECT_FLOAT_EQ(state->CooldownBonus, 0.0f);

    aura->ApplyUpgrade(Offer(1, 0.0f));
    aura->ApplyUpgrade(Offer(2, 0.0f));
    aura->ApplyUpgrade(Offer(4, 0.0f));
    // Type 2 accounts for two of the three pickups, as the test above shows; types 1 and 4
    // together bring the third.
    EXPECT_EQ(state->get_PickupCount(), 3);
    aura->ApplyUpgrade(Offer(3, 0.0f));
    // Type 3 raises the magnet time from the 1.5 that the aura sets at its start.
    EXPECT_FLOAT_EQ(state->get_MagnetTime(), 8.0f);

    launcher->ApplyUpgrade(Offer(3, 2.0f));
    launcher->ApplyUpgrade(Offer(2, 1.0f));
    launcher->ApplyUpgrade(Offer(1, 0.5f));
    // The offers' values 2, 1 and 0.5 give a different sum for each combination, so the totals
    // show which offers counted: 3 = 2 + 1 for the duration, from types 3 and 2, and 2.5 = 2 + 0.5
    // for the cooldown bonus, from types 3 and 1.
    EXPECT_FLOAT_EQ(launcher->bonusDuration, 3.0f);
    EXPECT_FLOAT_EQ(state->CooldownBonus, 2.5f);
}
} // namespace
