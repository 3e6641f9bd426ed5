/*
 * Steps a turret through simulated frames and checks when it fires, how many bullets appear, and
 * which way and how hard they go. The fixture builds an inactive bullet prefab, turrets that use
 * it and registered targets, and the tests read results back from the shared object pools and from
 * the native line renderer. A test sets a turret's fields, registers a target and then steps once,
 * so that the turret has started and updated before its state is checked or its methods are called
 * directly.
 */
#include <algorithm>
#include <vector>

#include "ActorSceneTest.h"
#include "Game/Gameplay/Actors/AutoTurret.h"
#include "Game/Gameplay/Actors/UpgradeableShooter.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::gameplay::AutoTurret;

class AutoTurretTest : public ActorSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the inherited player object is dereferenced
        // just below.
        ActorSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)", &FakeBodyPosition);
        m_Character = AddGameScript<game::framework::PlayerCharacter>(*m_Player, "Framework", "PlayerCharacter");
        // A passive player makes turrets on the player's side hold fire, so the tests start with
        // passivity off.
        m_Character->set_Passive(false);

        // Bullets stay where they were launched: their behaviour is off.
        Deroz::GameObject* const bullet = MakeGameObject("Bullet", {TestRigidbody2D::kClassID}, false);
        AddGameScript<game::Bullet>(*bullet, "Game", "Bullet")->set_enabled(false);
        m_Bullet = Wrap(bullet);
        m_Flash = Wrap(MakeGameObject("Flash", {}, false));
    }

    // A turret at the origin aiming a line from itself; started and updated
    // by the engine from the next frame.
    template <class T = AutoTurret>
    T* MakeTurret(const char* className = "AutoTurret")
    {
        // The object stays inactive until its references are set, so the script's first frame
        // already finds its prefabs, muzzle and line origin.
        Deroz::GameObject* const object = MakeGameObject("Turret", {::LineRenderer::kClassID}, false);
        T* const turret = AddGameScript<T>(*object, "Gameplay", className);
        turret->projectilePrefab = m_Bullet;
        turret->muzzleFlashPrefab = m_Flash;
        turret->barrel = Wrap(MakeGameObject("Barrel", {}));
        // Muzzle and line origin are the turret's own transform, so a shot's direction is the
        // aimed point minus the turret's position, and moving the turret moves both.
        turret->muzzle = turret->get_transform();
        turret->lineOrigin = turret->get_transform();
        turret->turnRate = 1.0f;
        // Without jitter the directions can be compared with exact vectors.
        turret->aimJitter = 0.0f;
        object->Activate();
        return turret;
    }

    // A registered actor of the team at the point, its behaviour off.
    GameObject* MakeTarget(const int32_t team, const float x, const float y)
    {
        Deroz::GameObject* const object = MakeGameObject("Target", {});
        game::Actor* const actor = AddGameScript<game::Actor>(*object, "Game", "Actor");
        // With its behaviour off the actor only supplies a team and a position, so it neither
        // moves nor acts during long runs of frames.
        actor->set_enabled(false);
        actor->team = team;
        GameObject* const target = Wrap(object);
        target->get_transform()->set_position(Vector3(x, y, 0.0f));
        m_Pools->Register(target);
        return target;
    }

    // The bullets in use: the active instances of the bullet's pool.
    std::vector<game::Bullet*> Bullets()
    {
        std::vector<game::Bullet*> bullets;
        auto* const registered = m_Pools->RegisteredObjects;
        for (int32_t index = 0; index < registered->get_Count(); ++index)
        {
            game::Bullet* const bullet = registered->get_Item(index)->GetComponent<game::Bullet>();
            // The pool's list can hold objects that are not bullets, such as the targets, and
            // those lack the component.
            if (bullet != nullptr)
                bullets.push_back(bullet);
        }
        return bullets;
    }

    // Reads the width from the native renderer behind the managed wrapper. A hidden aim line shows
    // up here as a width of 0.
    static float LineWidth(AutoTurret* const turret)
    {
        return static_cast<::LineRenderer*>(turret->aimLine->GetCachedPtr())->GetParameters().startWidth;
    }

    game::framework::PlayerCharacter* m_Character = nullptr;
    GameObject* m_Bullet = nullptr;
    GameObject* m_Flash = nullptr;
};

TEST_F(AutoTurretTest, ATripleBurstFiresAtATenthOfASecondApartOnceEachInterval)
{
    AutoTurret* const turret = MakeTurret();
    turret->tripleBurst = 1;
    turret->fireInterval = 0.5f;
    MakeTarget(1, 4.0f, 0.0f);
    Step();
    // The flag becomes a shot count of 3 during the first frame, so it must be set before that
    // step.
    ASSERT_EQ(turret->burstCount, 3);
    ASSERT_NE(turret->target, nullptr);
    EXPECT_GT(LineWidth(turret), 0.0f) << "the aim line shows";

    std::vector<size_t> counts;
    for (int frame = 0; frame < 45; ++frame)
    {
        Step();
        // counts[i] is the number of bullets after loop frame i. Bullets stay in use once fired,
        // so the count only rises, and the first entry of 1 marks the start of the burst.
        counts.push_back(Bullets().size());
    }
    // The burst starts on the frame the timer reaches 0.5 s (frame 24 with
    // the first update's frame), then one shot each 0.1 s.
    const auto first = std::find(counts.begin(), counts.end(), 1u) - counts.begin();
    EXPECT_NEAR(first, 23, 1);
    // At 0.02 s a frame, 0.1 s is five frames: four frames after the first shot there is still one
    // bullet, and the fifth brings the second.
    EXPECT_EQ(counts[first + 4], 1u) << "0.08 s later";
    EXPECT_EQ(counts[first + 5], 2u) << "0.1 s later";
    EXPECT_EQ(counts[first + 10], 3u) << "0.2 s later";
    // The last entry is index 44. With the first shot near 23 and the third near 33, another 25
    // frames of aiming would end near 58.
    EXPECT_EQ(counts.back(), 3u) << "the next burst is 0.5 s of aiming away";
    for (game::Bullet* const bullet : Bullets())
    {
        EXPECT_EQ(bullet->get_Team(), 0);
        EXPECT_NEAR(bullet->direction.x, 1.0f, 1e-5f);
        // With a bonus of 1 the speed doubles: a prefab speed of 5 gives 5 + 5 * 1 = 10.
        EXPECT_EQ(bullet->get_Speed(), 10.0f) << "raised by its speed times the bonus of 1";
    }
}

TEST_F(AutoTurretTest, SpreadFiresThreeBulletsOffsetByAFifthAtAThirdOfTheDamage)
{
    AutoTurret* const turret = MakeTurret();
    turret->spread = true;
    turret->damageBonus = 1.0f;
    turret->get_transform()->set_position(Vector3(0.0f, -4.0f, 0.0f));
    MakeTarget(1, 0.0f, 4.0f);
    Step();
    // Called directly, so the bullets counted next come from one shot and not from the turret's
    // timer.
    turret->FireShot(Vector3(0.0f, 4.0f, 0.0f));
    const std::vector<game::Bullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u);
    for (size_t index = 0; index < 3; ++index)
    {
        // The offsets are -0.2, 0 and 0.2, added to both x and y of the aimed point. For index 0
        // the point (0, 4) becomes (-0.2, 3.8), which seen from (0, -4) is the direction of (-0.2,
        // 7.8).
        const float offset = 0.2f * (static_cast<float>(index) - 1.0f);
        const DerozEngine::Vector2 aimed(offset, 4.0f + offset);
        const DerozEngine::Vector2 expected = (aimed - DerozEngine::Vector2(0.0f, -4.0f)).get_normalized();
        EXPECT_NEAR(bullets[index]->direction.x, expected.x, 1e-5f) << index;
        EXPECT_NEAR(bullets[index]->direction.y, expected.y, 1e-5f) << index;
        // The prefab's damage 1, doubled by the bonus, then a third of it.
        EXPECT_NEAR(bullets[index]->get_Damage(), 2.0f * 0.33f, 1e-5f) << index;
    }
}

TEST_F(AutoTurretTest, APlayerSideTargetOrHeldFireIdlesTheTurretAndHidesTheLine)
{
    AutoTurret* const turret = MakeTurret();
    turret->turnRate = 0.5f;
    GameObject* const hostile = MakeTarget(1, 0.0f, 4.0f);
    Step();
    Step();
    EXPECT_GT(LineWidth(turret), 0.0f);
    EXPECT_GT(turret->burstTimer, 0.0f);

    // The target turns to the player's side: no longer aimed at or fired on.
    hostile->GetComponent<game::Actor>()->team = 0;
    // The actor stays registered and in place, so only its changed team can make the turret drop
    // it. Sixty frames are 1.2 s, which leaves the barrel time to ease back at the turn rate of
    // 0.5.
    for (int frame = 0; frame < 60; ++frame)
        Step();
    EXPECT_EQ(LineWidth(turret), 0.0f);
    EXPECT_TRUE(Bullets().empty());
    const DerozEngine::Quaternion rest = turret->barrel->get_transform()->get_rotation();
    // A w of 1 is the identity quaternion, so no angle is left beyond the tolerance.
    EXPECT_NEAR(rest.w, 1.0f, 1e-4f) << "eased back to no rotation";

    hostile->GetComponent<game::Actor>()->team = 1;
    m_Character->set_Passive(true);
    for (int frame = 0; frame < 60; ++frame)
        Step();
    EXPECT_EQ(LineWidth(turret), 0.0f) << "a player-side turret holds fire with the player";
    EXPECT_TRUE(Bullets().empty());
    // The character is still passive here. Only the turret's own team changes, which ties the held
    // fire to being on the player's side.
    turret->team = 2;
    for (int frame = 0; frame < 60; ++frame)
        Step();
    EXPECT_FALSE(Bullets().empty()) << "a hostile turret does not";
}

TEST_F(AutoTurretTest, ADestroyedTurretFiresNoRemainingShot)
{
    AutoTurret* const turret = MakeTurret();
    turret->tripleBurst = 1;
    turret->fireInterval = 0.1f;
    MakeTarget(1, 4.0f, 0.0f);
    Step();
    // Stops on the frame of the first shot, with two shots of the burst still due at 0.1 s and 0.2
    // s.
    while (Bullets().empty())
        Step();
    ASSERT_EQ(Bullets().size(), 1u);
    DerozEngine::Object::Destroy(turret->get_gameObject());
    // Half a second is well past both remaining shots, so a burst that outlived its turret would
    // raise the count.
    StepFor(0.5);
    EXPECT_EQ(Bullets().size(), 1u);
}

TEST_F(AutoTurretTest, TheShooterAimsOneUnitLeftAndTakesItsUpgrades)
{
    auto* const shooter = MakeTurret<game::gameplay::UpgradeableShooter>("UpgradeableShooter");
    // Starts as false so that the check after the first step proves set-up turned it on.
    shooter->targetingEnabled = false;
    GameObject* const better = Wrap(MakeGameObject("Better", {}, false));
    shooter->upgradedProjectilePrefab = better;
    shooter->fireInterval = 0.8f;
    MakeTarget(1, 4.0f, 3.0f);
    Step();
    EXPECT_TRUE(shooter->targetingEnabled) << "switched on at set-up";
    EXPECT_TRUE(shooter->TryBurst(0.0f, Vector3(4.0f, 3.0f, 0.0f)));
    Step();
    ASSERT_EQ(Bullets().size(), 1u);
    // The target at (4, 3) moved one unit left is (3, 3), so from the origin both components are
    // about 0.707.
    const DerozEngine::Vector2 toward = DerozEngine::Vector2(3.0f, 3.0f).get_normalized();
    EXPECT_NEAR(Bullets()[0]->direction.x, toward.x, 1e-5f);
    EXPECT_NEAR(Bullets()[0]->direction.y, toward.y, 1e-5f);

    const auto upgrade = [](const int32_t type)
    {
        game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
        entry->upgradeType = type;
        return entry;
    };
    shooter->ApplyUpgrade(upgrade(2));
    // Going from 0.8 to 0.6 fits both a cut of 0.2 and a factor of 0.75, so this value alone does
    // not tell the two apart.
    EXPECT_FLOAT_EQ(shooter->fireInterval, 0.6f);
    shooter->ApplyUpgrade(upgrade(3));
    EXPECT_TRUE(shooter->spread);
    // Type 7 is tried before type 1 because the prefab must still be the first one to show that
    // this upgrade leaves it alone.
    shooter->ApplyUpgrade(upgrade(7));
    EXPECT_EQ(shooter->projectilePrefab, m_Bullet);
    shooter->ApplyUpgrade(upgrade(1));
    EXPECT_EQ(shooter->projectilePrefab, better);
}
} // namespace
