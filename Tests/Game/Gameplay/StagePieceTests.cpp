/*
 * Exercises the stage's hazard, armour, spread shot and item pickup scripts by calling their
 * handlers directly or letting stepped frames run them, then reading the state they leave. The
 * fixture puts a player character into the base scene and answers a body's position from its
 * object's transform. Where a script reads its set-up as it wakes, the object is made inactive,
 * given its children and fields, and activated last.
 */
#include <string>

#include "Game/Gameplay/Swarm/ArmourEquipment.h"
#include "Game/Gameplay/Swarm/ContactHazard.h"
#include "Game/Gameplay/Swarm/ItemPickup.h"
#include "Game/Gameplay/Swarm/SpreadShot.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Object;
using DerozEngine::Vector3;
using game::gameplay::ArmourEquipment;
using game::gameplay::ContactHazard;
using game::gameplay::ItemPickup;
using game::gameplay::SpreadShot;

class StagePieceTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        SwarmSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)", &BodyAtObject);
        m_Character = AddGameScript<game::framework::PlayerCharacter>(*m_Player, "Framework", "PlayerCharacter");
        m_PlayerCollider = Wrap(m_Player)->get_transform()->get_gameObject();
    }

    // A shot of the team, its behaviour off, with a collider.
    DerozEngine::Collider2D* MakeShot(const int32_t team)
    {
        Deroz::GameObject* const object = MakeGameObject("Shot", {kColliderClassID, TestRigidbody2D::kClassID});
        game::Bullet* const bullet = AddGameScript<game::Bullet>(*object, "Game", "Bullet");
        // A disabled bullet runs no frame code of its own, so a shot that goes inactive was put
        // away by what it touched.
        bullet->set_enabled(false);
        bullet->team = team;
        return Wrap(object)->GetComponent<DerozEngine::Collider2D>();
    }

    game::framework::PlayerCharacter* m_Character = nullptr;
    DerozEngine::GameObject* m_PlayerCollider = nullptr;
};

TEST_F(StagePieceTest, AHazardHurtsThePlayerOncePerOneAndAHalfSeconds)
{
    Deroz::GameObject* const hazardObject = MakeGameObject("Hazard", {});
    ContactHazard* const hazard = AddGameScript<ContactHazard>(*hazardObject, "Gameplay", "ContactHazard");
    // The handler takes a collider, so the player needs one before the GetComponent below has
    // anything to return.
    FakeAddComponent(*m_Player, kColliderClassID);
    // Out of play, the player's own damage steps are skipped.
    m_Character->Active = false;
    DerozEngine::Collider2D* const player = Wrap(m_Player)->GetComponent<DerozEngine::Collider2D>();

    hazard->OnTriggerEnter2D(player);
    EXPECT_TRUE(hazard->playerHitCooldown);
    StepFor(1.0);
    hazard->OnTriggerEnter2D(player) /* inside the cooldown: no hit, no new cooldown */;
    // This is 1.0 + 0.6 = 1.6 s after the first hit, just past the 1.5 s cooldown. Had the contact
    // at 1.0 s restarted the cooldown, it would last until 2.5 s and the flag would still be set
    // here.
    StepFor(0.6);
    EXPECT_FALSE(hazard->playerHitCooldown) << "cleared 1.5 s after the only hit";
    hazard->OnTriggerEnter2D(player);
    EXPECT_TRUE(hazard->playerHitCooldown) << "1.6 s after the first, a second hit";
}

TEST_F(StagePieceTest, AHazardAbsorbsPlayerShotsAndLetsOthersPass)
{
    ContactHazard* const hazard =
        AddGameScript<ContactHazard>(*MakeGameObject("Hazard", {}), "Gameplay", "ContactHazard");
    // Team 1 is the enemy's and team 0 the player's. The two shots are otherwise built alike, so
    // the team is all the hazard can tell them apart by.
    DerozEngine::Collider2D* const enemyShot = MakeShot(1);
    DerozEngine::Collider2D* const playerShot = MakeShot(0);
    hazard->OnTriggerEnter2D(enemyShot);
    hazard->OnTriggerEnter2D(playerShot);
    Step();
    EXPECT_TRUE(enemyShot->get_gameObject()->get_activeSelf()) << "an enemy shot passes";
    EXPECT_FALSE(playerShot->get_gameObject()->get_activeSelf()) << "a player shot goes back to its pool";
    EXPECT_FALSE(hazard->playerHitCooldown) << "shots never count as the player";
}

TEST_F(StagePieceTest, ArmourStartsAtItsBaseAndUpgradesClampAtOne)
{
    // The armour stays inactive until the upgrade child, found by the name the script defines,
    // hangs under it. Activating it sooner would wake the script without that child.
    Deroz::GameObject* const object = MakeGameObject("Armour", {}, false);
    ArmourEquipment* const armour = AddGameScript<ArmourEquipment>(*object, "Gameplay", "ArmourEquipment");
    Deroz::GameObject* const upgrade = MakeGameObject(ArmourEquipment::kUpgradeChildName, {}, false);
    TransformOf(*upgrade).SetParent(&TransformOf(*object), false);
    object->Activate();
    Step();
    EXPECT_FLOAT_EQ(m_Character->get_Armour(), 0.2f);

    struct Case
    {
        int32_t type;
        float armour;
    };
    // The cases share one armour and run in this order, so each figure is read with the earlier
    // upgrades already applied. Type 0 leaves the base of 0.2, and type 3 ends on exactly 1.0, the
    // ceiling.
    const Case cases[] = {{0, 0.2f}, {1, 0.24f}, {2, 0.315f}, {3, 1.0f}};
    for (const Case& c : cases)
    {
        auto* const offer = ManagedNew<game::gameplay::ShopEntry>();
        offer->upgradeType = c.type;
        armour->ApplyUpgrade(offer);
        EXPECT_NEAR(m_Character->get_Armour(), c.armour, 1e-5f) << c.type;
        // The child starts inactive: type 0 must leave it hidden, and it has to show from type 1
        // on.
        EXPECT_EQ(upgrade->IsActive(), c.type >= 1) << c.type;
    }
}

TEST_F(StagePieceTest, ASpreadShotFansOutHalfItsCountEachSideAndLeaves)
{
    struct Case
    {
        int32_t count;
        int32_t children;
    };
    // Each side gets half the count, rounded down: 4 gives 2 + 2, 3 gives 1 + 1, and 1 gives none
    // at all.
    for (const Case c : {Case{4, 4}, Case{3, 2}, Case{1, 0}})
    {
        // The count is part of the name so that clones from an earlier case, which may still
        // exist, are not counted again.
        const std::string name = "Child" + std::to_string(c.count);
        Deroz::GameObject* const child = MakeGameObject(name.c_str(), {TestRigidbody2D::kClassID}, false);
        AddGameScript<game::Bullet>(*child, "Game", "Bullet");
        Deroz::GameObject* const object = MakeGameObject("Spread", {TestRigidbody2D::kClassID});
        SpreadShot* const spread = AddGameScript<SpreadShot>(*object, "Gameplay", "SpreadShot");
        spread->set_enabled(false);
        spread->childCount = c.count;
        spread->childPrefab = Wrap(child);
        spread->Launch(0, 4.0f, 1.0f);
        // Counted before any frame runs, so the total is the work of Launch alone. The prefab is
        // inactive and only active objects count, so a clone that was never switched on would be
        // missed.
        EXPECT_EQ(CountNamed(name + "(Clone)", true), c.children) << c.count;
        Step();
        EXPECT_FALSE(spread->get_gameObject()->get_activeSelf()) << "it leaves at once";
    }
}

TEST_F(StagePieceTest, ACrateLeftOfTheViewLeavesOnItsFirstFrame)
{
    // The two positions lie on either side of the limit at x = -8: the first crate must go, the
    // second must stay.
    for (const float x : {-8.1f, -7.9f})
    {
        Deroz::GameObject* const object = MakeGameObject("Crate", {::SpriteRenderer::kClassID}, false);
        TransformOf(*MakeGameObject("Icon", {::SpriteRenderer::kClassID})).SetParent(&TransformOf(*object), false);
        ItemPickup* const crate = AddGameScript<ItemPickup>(*object, "Gameplay", "ItemPickup");
        crate->candidates = System::ArrayOf<game::ItemData*>::From(System::Array::New(game::ItemData::s_Class, 1));
        // The position has to be set before activation, because the very first frame already
        // decides whether the crate leaves.
        crate->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        object->Activate();
        Step();
        // The pointer stays non-null after the object is destroyed, so op_Implicit is what tells
        // whether it still lives.
        EXPECT_EQ(Object::op_Implicit(crate), x > -8.0f) << x;
        if (x > -8.0f)
        {
            // One frame of 0.02 s at 3 units per second moves the crate 0.06, from -7.9 to -7.96,
            // which is still inside the limit.
            EXPECT_NEAR(crate->get_transform()->get_position().x, x - 3.0f * 0.02f, 1e-4f) << "it drifts left";
        }
    }
}
} // namespace
