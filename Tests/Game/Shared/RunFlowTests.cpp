/*
 * Tests what happens around a run: stat bonuses, orbiting objects, the player's return to the
 * start, weapon mounts and models, the end of a run, spawn formations and pickup bursts. The tests
 * call the scripts directly and use Step or StepFor to let starts, tweens and timed waits happen,
 * so a check placed before a Step covers the immediate effect and one after it the delayed effect.
 * A frame here lasts 0.02 s, which the expected distances and times rely on. Expected positions
 * are worked out from the radius, view size or count given in the test.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Game/Framework/Orbiter.h"
#include "Game/Framework/RunEffects.h"
#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerTiltRig.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "RunFlowSceneTest.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Transform;
using DerozEngine::Vector3;
using game::framework::Orbiter;
using game::framework::StatBonus;

// Takes the engine's base object, so game objects and transforms both work. The text is copied
// into the returned string before the local buffer goes away.
std::string NameOf(DerozEngine::Object* const object)
{
    char buffer[128];
    ManagedStringToUtf8(object->get_name(), buffer, sizeof(buffer));
    return buffer;
}

class RunFlowTest : public RunFlowSceneTest
{
protected:
    // The kind and amount are filled in before the script has started, so a bonus has no effect
    // until the caller runs a Step.
    StatBonus* AddBonus(const int32_t kind, const float amount)
    {
        StatBonus* const bonus = AddGameScript<StatBonus>(*MakeGameObject("Bonus", {}), "Framework", "StatBonus");
        bonus->Kind = kind;
        bonus->Amount = amount;
        return bonus;
    }

    // The tilt rig under the managers with its three mounts: the kind-1
    // root with AnchorB, the kind-2 root with AnchorA, B and C, the body.
    void BuildRig()
    {
        GameObject* const rigObject = MakeChild("Rig");
        // The cached pointer is untyped, so it is cast to the native base Object first and then
        // down to GameObject, which is the form AddGameScript takes.
        game::gameplay::PlayerTiltRig* const rig = AddGameScript<game::gameplay::PlayerTiltRig>(
            *static_cast<Deroz::GameObject*>(static_cast<Object*>(rigObject->GetCachedPtr())), "Gameplay",
            "PlayerTiltRig");
        m_Kind1Root = MakeChild("Kind1Root", rigObject->get_transform())->get_transform();
        // The weapon looks anchors up by name below a mount, so these children must carry the
        // shared literal names, while the names of the roots are free.
        m_Kind1B = MakeChild(game::literals::AnchorNameB, m_Kind1Root)->get_transform();
        m_Kind2Root = MakeChild("Kind2Root", rigObject->get_transform())->get_transform();
        m_Kind2A = MakeChild(game::literals::AnchorNameA, m_Kind2Root)->get_transform();
        m_Kind2B = MakeChild(game::literals::AnchorNameB, m_Kind2Root)->get_transform();
        m_Kind2C = MakeChild(game::literals::AnchorNameC, m_Kind2Root)->get_transform();
        m_Body = MakeChild("Body", rigObject->get_transform())->get_transform();
        rig->mountA = m_Kind1Root;
        rig->mountB = m_Kind2Root->get_gameObject(); // a game object serves as its transform
        rig->mountC = m_Body;
    }

    // Null until BuildRig runs; tests that use the mounts must call it first.
    Transform* m_Kind1Root = nullptr;
    Transform* m_Kind1B = nullptr;
    Transform* m_Kind2Root = nullptr;
    Transform* m_Kind2A = nullptr;
    Transform* m_Kind2B = nullptr;
    Transform* m_Kind2C = nullptr;
    Transform* m_Body = nullptr;
};

TEST_F(RunFlowTest, StatBonusesTakeOffWhatTheyAddedFromTheValueTheyFindAtTheEnd)
{
    // 0.9 + 0.3 would be 1.2 and is held at 1.0. Ending the bonus subtracts the full 0.3 from
    // that, giving 0.7 and not the original 0.9.
    m_Character->SetArmour(0.9f);
    StatBonus* const armour = AddBonus(StatBonus::kArmour, 0.3f);
    Step();
    EXPECT_EQ(m_Character->get_Armour(), 1.0f) << "clamped";
    armour->set_enabled(false);
    EXPECT_FLOAT_EQ(m_Character->get_Armour(), 0.7f) << "the clamp is not reversed";
    // A second undo without a new apply would subtract 0.3 again and leave 0.4.
    armour->set_enabled(true);
    armour->set_enabled(false);
    EXPECT_FLOAT_EQ(m_Character->get_Armour(), 0.7f) << "one undo per apply";

    const float start = m_Levels->get_SpeedFactor();
    StatBonus* const first = AddBonus(StatBonus::kSpeed, 0.5f);
    StatBonus* const second = AddBonus(StatBonus::kSpeed, 0.5f);
    Step();
    EXPECT_FLOAT_EQ(m_Levels->get_SpeedFactor(), start + 1.0f);
    // Ended in the order they were added. If a bonus restored the value it had found instead of
    // subtracting its amount, the second would put back start + 0.5.
    first->set_enabled(false);
    second->set_enabled(false);
    EXPECT_FLOAT_EQ(m_Levels->get_SpeedFactor(), start);

    // A kind that changes neither stat records no undo, so ending it must leave both values alone.
    StatBonus* const other = AddBonus(5, 0.5f);
    Step();
    other->set_enabled(false);
    StatBonus* const early = AddBonus(StatBonus::kArmour, 0.5f);
    early->set_enabled(false); // ended before it started
    EXPECT_EQ(other->Undo, nullptr);
    EXPECT_FLOAT_EQ(m_Levels->get_SpeedFactor(), start);
    EXPECT_FLOAT_EQ(m_Character->get_Armour(), 0.7f);
}

TEST_F(RunFlowTest, AnOrbiterSnapsToItsRadiusCirclesAndDriftsBackWhenPushedOff)
{
    GameObject* const target = MakeChild("Target");
    target->get_transform()->set_position(Vector3(1.0f, 0.0f, 0.0f));
    Deroz::GameObject* const orbiting = MakeGameObject("Orbiting", {});
    Orbiter* const orbiter = AddGameScript<Orbiter>(*orbiting, "Framework", "Orbiter");
    orbiter->Target = target->get_transform();
    Transform* const transform = orbiter->get_transform();
    // Four units from the target, twice the radius of 2, so the snap at the start is visible.
    transform->set_position(Vector3(5.0f, 0.0f, 0.0f));
    Step();
    // The start snapped it to (3, 0, 0); the first frame turned it 1.6 degrees about y.
    EXPECT_NEAR(Vector3::Distance(transform->get_position(), Vector3(1.0f, 0.0f, 0.0f)), 2.0f, 1e-4f);
    // After 1.6 degrees x is 1 + 2 cos 1.6° = 2.999 and z is -2 sin 1.6° = -0.056, so the turn
    // shows in z while x hardly changes.
    EXPECT_GT(transform->get_position().x, 2.99f);
    EXPECT_LT(transform->get_position().z, -0.01f);

    // Now 3 units from the target. Once started, the orbiter no longer snaps but closes in by 0.5
    // * 0.02 = 0.01 a frame, hence 2.99 below.
    transform->set_position(Vector3(4.0f, 0.0f, 0.0f));
    Step();
    EXPECT_NEAR(Vector3::Distance(transform->get_position(), Vector3(1.0f, 0.0f, 0.0f)), 2.99f, 1e-4f)
        << "0.5 units a second back to the radius";

    Orbiter* const idle = AddGameScript<Orbiter>(*MakeGameObject("Idle", {}), "Framework", "Orbiter");
    idle->get_transform()->set_position(Vector3(7.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(idle->get_transform()->get_position().x, 7.0f) << "no target: nothing";
}

TEST_F(RunFlowTest, MovingToTheStartSetsPassiveWhenTheTweenCompletesNotAtTheCall)
{
    Deroz::GameObject* const managers = m_Managers;
    game::PlayerMovement* const movement = m_Movement;
    movement->startPosition = Vector3(-5.0f, 1.0f, 0.0f);
    // Starts out true so that the change to false can be seen, and seen to come with the frame and
    // not with the call.
    m_Character->set_Passive(true);
    movement->MoveToStart(true, false);
    EXPECT_TRUE(m_Character->get_Passive());
    Step();
    EXPECT_FALSE(m_Character->get_Passive());
    EXPECT_EQ(ManagersTransform()->get_position().x, -5.0f);

    // Moves the player away and enables movement so that the reset has something to undo. No Step
    // follows, so everything checked below must happen within the call.
    ManagersTransform()->set_position(Vector3(2.0f, 2.0f, 0.0f));
    movement->set_MovementEnabled(true);
    movement->ResetToStart();
    EXPECT_EQ(ManagersTransform()->get_position().y, 1.0f);
    // The remembered position has to move along with the transform, or it would still describe the
    // place the player was taken from.
    EXPECT_EQ(movement->lastPosition.x, -5.0f);
    EXPECT_FALSE(movement->get_MovementEnabled());
    EXPECT_FALSE(WrapperOf<GameObject>(managers)->get_activeSelf()) << "the managers' object is put away";
}

TEST_F(RunFlowTest, AnchorsAreTheRigsNamedChildrenOrTheRootForOtherMountNumbers)
{
    BuildRig();
    EXPECT_EQ(m_Weapon->GetBodyAnchor(), m_Body);
    // Mount 0 is the sole numbered anchor of this kind; numbers above and below it fall back to
    // the root instead of failing.
    EXPECT_EQ(m_Weapon->GetKind1Anchor(0), m_Kind1B);
    EXPECT_EQ(m_Weapon->GetKind1Anchor(7), m_Kind1Root);
    EXPECT_EQ(m_Weapon->GetKind1Anchor(-1), m_Kind1Root);
    // The numbers run against the letters: 0 is C, 1 is B and 2 is A. The two calls after them
    // probe just outside that range on both sides.
    EXPECT_EQ(m_Weapon->GetKind2Anchor(0), m_Kind2C);
    EXPECT_EQ(m_Weapon->GetKind2Anchor(1), m_Kind2B);
    EXPECT_EQ(m_Weapon->GetKind2Anchor(2), m_Kind2A);
    EXPECT_EQ(m_Weapon->GetKind2Anchor(3), m_Kind2Root);
    EXPECT_EQ(m_Weapon->GetKind2Anchor(-1), m_Kind2Root);
}

TEST_F(RunFlowTest, ResetForMenuRemovesEveryMountedModelAndKeepsTheAnchors)
{
    BuildRig();
    // One model under three of the four anchors, covering both roots.
    MakeChild("Model1", m_Kind1B);
    MakeChild("Model2", m_Kind2C);
    MakeChild("Model3", m_Kind2A);
    m_Input->targetLocked = true;
    m_Weapon->ResetForMenu();
    // The frame lets removals that wait for its end take effect before the children are counted.
    Step();
    EXPECT_FALSE(m_Input->get_TargetLocked());
    EXPECT_EQ(m_Kind1B->get_childCount(), 0);
    EXPECT_EQ(m_Kind2C->get_childCount(), 0);
    EXPECT_EQ(m_Kind2A->get_childCount(), 0);
    // The roots keep their anchors, one and three, so clearing must stop at the models; without
    // the anchors later mounts would fall back to the root.
    EXPECT_EQ(m_Kind1Root->get_childCount(), 1);
    EXPECT_EQ(m_Kind2Root->get_childCount(), 3);
}

TEST_F(RunFlowTest, HitEffectsNeverPickTheLastOfSeveral)
{
    EXPECT_EQ(m_Weapon->SpawnHitEffect(), m_Weapon) << "no effects: the weapon itself";

    System::ArrayOf<GameObject*>* const three =
        System::ArrayOf<GameObject*>::From(System::Array::New(GameObject::s_Class, 3));
    for (int32_t index = 0; index < 3; ++index)
        (*three)[index] = MakeChild(("Effect" + std::to_string(index)).c_str());
    // With several effects the draw leaves out the last index, so of these three only 0 and 1 can
    // appear.
    m_Weapon->effectPrefabs = three;
    bool seen[3] = {false, false, false};
    // Enough draws to make the result dependable: if the first two are equally likely, the chance
    // of missing one of them is 2 in 2^40, and a third effect drawn one time in three would stay
    // unseen about once in ten million runs.
    for (int draw = 0; draw < 40; ++draw)
    {
        // Matching just the start of the name allows for anything added to the name of a spawned
        // copy.
        const std::string name = NameOf(m_Weapon->SpawnHitEffect());
        for (int32_t index = 0; index < 3; ++index)
            seen[index] = seen[index] || name.rfind("Effect" + std::to_string(index), 0) == 0;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
    EXPECT_FALSE(seen[2]);

    System::ArrayOf<GameObject*>* const one =
        System::ArrayOf<GameObject*>::From(System::Array::New(GameObject::s_Class, 1));
    (*one)[0] = (*three)[2];
    // This is the very effect that was never drawn above. It is picked now, so the exclusion goes
    // by position and applies only when there is a choice.
    m_Weapon->effectPrefabs = one;
    EXPECT_EQ(NameOf(m_Weapon->SpawnHitEffect()).rfind("Effect2", 0), 0u) << "a single effect is used";
}

TEST_F(RunFlowTest, EquippingTheWeaponItemTwiceInAFrameLeavesOneModel)
{
    // The weapon finds its holder by this name under the managers' object.
    GameObject* const holder = MakeChild(game::literals::WeaponHolderName);
    Deroz::GameObject* const blade = MakeGameObject("Blade", {});
    GameObject* const prefab = WrapperOf<GameObject>(blade);
    // An unusual scale, to show below that the worn copy keeps the prefab's size while sitting at
    // the holder's origin.
    prefab->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    AddGameScript<game::gameplay::PaletteColourizer>(*blade, "Gameplay", "PaletteColourizer");
    auto* const data = static_cast<game::gameplay::ItemDataKind3*>(DerozEngine::ScriptableObject::CreateInstance(
        ManagedClassGetSystemType(game::gameplay::ItemDataKind3::s_Class)));
    data->prefab = prefab;
    game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
    item->Construct(data);

    // Both calls come before any Step. If the first model were left for removal at the end of the
    // frame, the holder would have two children here.
    m_Weapon->EquipWeaponItem(item);
    m_Weapon->EquipWeaponItem(item);
    Transform* const holding = holder->get_transform();
    // Stops the test on a wrong count, since the lines below read child 0.
    ASSERT_EQ(holding->get_childCount(), 1) << "the first model went at once";
    Transform* const worn = holding->GetChild(0);
    EXPECT_EQ(NameOf(worn), game::literals::WeaponModelName);
    EXPECT_EQ(worn->get_localScale().x, 2.0f);
    EXPECT_EQ(worn->get_localPosition().x, 0.0f);

    // The old model is again removed within the call, with no frame in between.
    m_Weapon->EquipWeaponItem(nullptr);
    EXPECT_EQ(holding->get_childCount(), 0) << "null wears nothing";
}

TEST_F(RunFlowTest, FinishingARunIsIgnoredInTheMenuAndStartsOneEndingAtATime)
{
    m_Scene->state = game::GameSceneController::kMenuState;
    m_Scene->FinishRun(false);
    EXPECT_FALSE(m_Scene->runEnding);
    EXPECT_TRUE(m_Levels->Active) << "nothing in the menu";

    m_Scene->state = game::GameSceneController::kPlayingState;
    // Set to true so that the lost run visibly changes it to false; the second request, a win,
    // would turn it back to true if it were accepted.
    m_Scene->lastRunWon = true;
    m_Scene->FinishRun(false);
    m_Scene->FinishRun(true);
    EXPECT_TRUE(m_Scene->runEnding);
    EXPECT_FALSE(m_Scene->lastRunWon) << "the second request started nothing";
    EXPECT_FALSE(m_Levels->Active);
    // The conversion is the engine's own check that an object exists, and it has to hold before
    // the instance is used below.
    ASSERT_TRUE(DerozEngine::Object::op_Implicit(m_Weapon->sinkInstance)) << "the lost player stops and sinks";
    EXPECT_EQ(m_Weapon->sinkInstance->get_transform()->get_parent(), ManagersTransform());
    EXPECT_TRUE(m_Weapon->sinkInstance->get_activeSelf());
    EXPECT_FALSE(m_Movement->get_MovementEnabled());

    // Time stands still for 200 frames. If the ending waited in real time, these 4 s would already
    // have exceeded its 3 s and the first check below would fail.
    DerozEngine::Time::set_timeScale(0.0f);
    for (int frame = 0; frame < 200; ++frame)
        Step(); // 4 s of real time, none of game time
    DerozEngine::Time::set_timeScale(1.0f);
    // 2.9 s is just short of the wait and a further 0.12 s makes 3.02 s, so the two checks bracket
    // the 3 s limit.
    StepFor(2.9);
    EXPECT_TRUE(m_Scene->runEnding) << "3 s of scaled time";
    StepFor(0.12);
    EXPECT_FALSE(m_Scene->runEnding) << "booked (no stage: nothing to book), a later run can end";
}

TEST_F(RunFlowTest, CirclePointsStartUpAndTurnRight)
{
    // Angles are in degrees, clockwise from straight up: the results fit x + r sin a and y + r cos
    // a, so 90 gives (2, 0) and 0 gives (0, 2).
    const DerozEngine::Vector2 right = game::GameSceneController::PointOnCircle(0.0f, 0.0f, 2.0f, 90.0f);
    EXPECT_NEAR(right.x, 2.0f, 1e-6f);
    EXPECT_NEAR(right.y, 0.0f, 1e-6f);
    const DerozEngine::Vector2 up = game::GameSceneController::PointOnCircle(0.0f, 0.0f, 2.0f, 0.0f);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 2.0f, 1e-6f);
    // A negative angle asks for a random direction, so only the distance from the centre (1, 1)
    // can be checked.
    const DerozEngine::Vector2 random = game::GameSceneController::PointOnCircle(1.0f, 1.0f, 0.5f, -1.0f);
    EXPECT_NEAR(DerozEngine::Vector2::Distance(random, DerozEngine::Vector2(1.0f, 1.0f)), 0.5f, 1e-5f);
}

TEST_F(RunFlowTest, FormationsLieBeyondTheRightEdge)
{
    // Half the view's size in world units. With 8 the right edge is at x = 8, and 1.2 times that
    // gives the 9.6 where several formations begin.
    m_Scene->viewHalfWidth = 8.0f;
    m_Scene->viewHalfHeight = 5.0f;
    const float w = 8.0f;
    struct Case
    {
        int kind;
        int count;
        std::vector<std::pair<float, float>> points; // NaN y: compared to the first point's y
    };
    // Marks a height that is drawn at random. NaN is not equal even to itself, so the loop has to
    // recognise it with isnan.
    const float any = std::numeric_limits<float>::quiet_NaN();
    // Kinds 1 and 7 put their points at (9, 0), one unit past the edge. Kind 4 is a column with
    // steps of 2, kind 3 a row with steps of 0.5. Kind 0 is a wedge around y = -1 whose arms reach
    // count / 2 up and down: 2.5 for five points, 2 for four. An odd count adds the tip at x =
    // 9.6, stored between the lower and the upper arm.
    const Case cases[] = {
        {1, 3, {{w + 1.0f, 0.0f}, {w + 1.0f, 0.0f}, {w + 1.0f, 0.0f}}},
        {7, 1, {{w + 1.0f, 0.0f}}},
        {4, 4, {{1.2f * w, 2.75f}, {1.2f * w, 0.75f}, {1.2f * w, -1.25f}, {1.2f * w, -3.25f}}},
        {3, 4, {{1.2f * w, any}, {1.2f * w + 0.5f, any}, {1.2f * w + 1.0f, any}, {1.2f * w + 1.5f, any}}},
        {0, 5, {{1.325f * w, -2.25f}, {1.45f * w, -3.5f}, {1.2f * w, -1.0f}, {1.45f * w, 1.5f}, {1.325f * w, 0.25f}}},
        {0, 4, {{1.325f * w, -2.0f}, {1.45f * w, -3.0f}, {1.45f * w, 1.0f}, {1.325f * w, 0.0f}}},
        {2, 0, {}},
    };
    for (const Case& row : cases)
    {
        System::ArrayOf<DerozEngine::Vector2>* const points = m_Scene->GetFormation(row.kind, row.count);
        // Fatal on a mismatch, because the loop indexes the expected points by the returned
        // length. An empty formation is an array of length 0, not null.
        ASSERT_EQ(points->Length(), static_cast<int32_t>(row.points.size())) << row.kind;
        for (int32_t index = 0; index < points->Length(); ++index)
        {
            const DerozEngine::Vector2 point = (*points)[index];
            EXPECT_NEAR(point.x, row.points[index].first, 1e-4f) << row.kind << " " << index;
            if (std::isnan(row.points[index].second))
            {
                EXPECT_EQ(point.y, (*points)[0].y) << "one row height";
                // For a half-height of 5 the random row lies between -4 and 3.
                EXPECT_GE(point.y, -0.6f * 5.0f - 1.0f);
                EXPECT_LE(point.y, 5.0f - 2.0f);
            }
            else
                EXPECT_NEAR(point.y, row.points[index].second, 1e-4f) << row.kind << " " << index;
        }
    }
    // Kind 5 places its points at random, so just the range of x is checked: from 9.6 to 12.6 for
    // this view.
    System::ArrayOf<DerozEngine::Vector2>* const scatter = m_Scene->GetFormation(5, 20);
    for (int32_t index = 0; index < scatter->Length(); ++index)
    {
        EXPECT_GE((*scatter)[index].x, 1.2f * w);
        EXPECT_LE((*scatter)[index].x, 1.2f * w + 3.0f);
    }
}

TEST_F(RunFlowTest, APickupBurstAddsTheRunsBonusPickupsMarkedLast)
{
    Deroz::GameObject* const pools = MakeGameObject("Pools", {});
    // Woken, then kept from culling the pickups outside the (absent) view.
    AddGameScript<game::framework::PoolManager>(*pools, "Framework", "PoolManager")->set_enabled(false);
    // The template stays inactive, so it does not act as a coin in the scene itself.
    Deroz::GameObject* const prefab = MakeGameObject("Coin", {}, false);
    // Off: the coins stay where the burst puts them instead of drifting.
    AddGameScript<game::gameplay::CoinPickup>(*prefab, "Gameplay", "CoinPickup")->set_enabled(false);
    m_Scene->pickupPrefab = WrapperOf<GameObject>(prefab);
    // The burst adds this count to the number asked for: 3 + 2 = 5 coins, with the bonus ones at
    // indices 3 and 4.
    m_State->set_PickupCount(2);

    m_Scene->SpawnPickupBurst(3, false, 1.0f, 2.0f);
    // The pool manager's own list, kept so that the second burst can be measured against the same
    // count of 5.
    System::Collections::Generic::List<GameObject*>* const registered =
        game::framework::PoolManager::Instance->RegisteredObjects;
    ASSERT_EQ(registered->get_Count(), 5) << "all at once, registered";
    for (int32_t index = 0; index < 5; ++index)
    {
        game::gameplay::CoinPickup* const coin =
            registered->get_Item(index)->GetComponent<game::gameplay::CoinPickup>();
        EXPECT_EQ(coin->bonus, index >= 3) << index;
        EXPECT_FALSE(coin->alwaysAttracted);
    }
    // Gives the coins time to travel from the burst's centre (1, 2) to a circle of radius 0.5; the
    // direction is left open.
    StepFor(0.8);
    const Vector3 moved = registered->get_Item(0)->get_transform()->get_position();
    EXPECT_NEAR(Vector3::Distance(moved, Vector3(1.0f, 2.0f, 0.0f)), 0.5f, 1e-3f) << "out to the circle";

    // With no bonus pickups a registered burst would bring the count to 8. The check follows the
    // call directly, before a frame has passed.
    m_State->set_PickupCount(0);
    m_Scene->SpawnPickupBurst(3, true, 0.0f, 0.0f);
    EXPECT_EQ(registered->get_Count(), 5) << "staggered ones are not registered";
}

} // namespace
