/*
 * Compares what the game's classes register with literal expectations: instance fields, virtual
 * slots, parents, and the names they are found under. Three helpers flatten a class's field and
 * method tables into plain lists, so one comparison covers names and order together. The tests
 * also build objects with ManagedNew followed by Construct, then read back starting values,
 * percent clamping and the passing of boss thresholds.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/DerozGameImage.h"
#include "Game/Framework/Orbiter.h"
#include "Game/Gameplay/Orbiter.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/EquipmentItem.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/PercentValue.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"

namespace
{
using Rows = std::vector<std::pair<std::string, std::string>>;

// The instance fields a class declares, with their types' full names.
Rows DeclaredFields(const ManagedClass* klass)
{
    // Rows follow the order of klass->fields, so comparing whole vectors fails on a moved field as
    // well as on a missing, renamed or retyped one.
    Rows rows;
    for (const ManagedField* const field : klass->fields)
    {
        // Static fields are no part of an instance, so they would only disturb the expected
        // layout.
        if ((field->flags & kFieldAttributeStatic) != 0)
            continue;
        const ManagedClass* const type = field->type->GetClass();
        // A type without a class gives "?", so it shows up as a readable mismatch instead of a
        // null dereference.
        rows.emplace_back(field->name, type != nullptr ? type->fullName : "?");
    }
    return rows;
}

// The virtual slots a class opens, in order.
std::vector<std::string> NewSlots(const ManagedClass* klass)
{
    std::vector<std::string> names;
    for (const ManagedMethod* const method : klass->methods)
    {
        // An override reuses the slot of its base and lacks this flag, so it is left out here and
        // picked up by Overrides.
        if ((method->flags & game::kGameNewSlotFlag) != 0)
            names.push_back(method->name);
    }
    return names;
}

// The virtual methods a class declares without opening a slot, which are those that replace a
// base's. The flag test is the opposite of the one in NewSlots, so a method can never appear in
// both lists.
std::vector<std::string> Overrides(const ManagedClass* klass)
{
    std::vector<std::string> names;
    for (const ManagedMethod* const method : klass->methods)
    {
        const bool isVirtual = (method->flags & kMethodAttributeVirtual) != 0;
        if (isVirtual && (method->flags & game::kGameNewSlotFlag) == 0)
            names.push_back(method->name);
    }
    return names;
}

// Adds nothing to NodeGraphTest; it only gives these tests a suite name of their own.
class GameDeclarationTest : public NodeGraphTest
{
};

TEST_F(GameDeclarationTest, StageStateHoldsOneRecordInItsDeclaredOrder)
{
    const Rows expected = {
        {"IsRunning", "System.Boolean"},
        {"Halted", "System.Boolean"},
        {"StepInterval", "System.Single"},
        {"EarnedAwards", "System.Collections.Generic.List`1[Gameplay.DisplayEntry]"},
        {"IntroShown", "System.Boolean"},
        {"IsVisible", "System.Boolean"},
        {"Completions", "System.Int32"},
        {"Stars", "System.Int32"},
        {"Level", "Gameplay.LevelDefinition"},
        {"Definition", "Framework.StageDefinition"},
        {"StepIndex", "System.Int32"},
        {"StartNode", "Gameplay.WaveNode"},
        {"CurrentNode", "Gameplay.WaveNode"},
        {"lastWaveTime", "System.Single"},
        {"pausedTime", "System.Single"},
        {"startTime", "System.Single"},
        {"elapsed", "System.Single"},
        {"started", "System.Boolean"},
        {"spawned", "DerozEngine.GameObject[]"},
        {"Graph", "GraphCanvas"},
        {"EscapedCount", "System.Int32"},
        {"EscapedSpecialCount", "System.Int32"},
        {"HasStarted", "System.Boolean"},
    };
    // Order counts as much as content: moving a field in the class needs the same move in the rows
    // above.
    EXPECT_EQ(DeclaredFields(game::StageState::s_Class), expected);

    // A new record: step interval 3, nothing counted, no flag set.
    game::StageState* const stage = ManagedNew<game::StageState>();
    stage->Construct(nullptr, nullptr);
    EXPECT_EQ(stage->StepInterval, 3.0f);
    EXPECT_EQ(stage->StepIndex, 0);
    EXPECT_FALSE(stage->IsRunning || stage->Halted || stage->IsVisible || stage->HasStarted || stage->started);
    EXPECT_EQ(stage->Completions, 0);
    EXPECT_EQ(stage->Stars, 0);
    // startTime is checked only after this call, so the expectation covers what ResetStartTime
    // writes and not what Construct leaves behind.
    stage->ResetStartTime();
    EXPECT_EQ(stage->startTime, -10000000000.0f);
}

TEST_F(GameDeclarationTest, ActorsOpenTheirSlotsInOrderAndOverrideTheBaseOnes)
{
    // The position in this list is the slot order, so a method inserted in the middle shifts every
    // later entry.
    const std::vector<std::string> actorSlots = {
        "Prepare",          "get_Health", "get_Definition", "Setup",         "Begin",        "Tick",
        "OnTriggerEnter2D", "Unregister", "Flip",           "Flash",         "Move",         "ApplyVariant",
        "PickTarget",       "Die",        "PlaceAtSelf",    "OnGroupSignal", "WouldSurvive", "TakeDamage",
    };
    EXPECT_EQ(NewSlots(game::Actor::s_Class), actorSlots);
    // The index counts from zero and the message from one: [13] is slot 14, and [15] below is slot
    // 16.
    EXPECT_EQ(NewSlots(game::Actor::s_Class)[13], "Die") << "slot 14";
    EXPECT_EQ(NewSlots(game::Actor::s_Class)[15], "OnGroupSignal") << "slot 16";

    // Only what the class itself opens is listed; the eighteen actor slots above are inherited and
    // do not appear again.
    EXPECT_EQ(NewSlots(game::ArmedActor::s_Class),
              (std::vector<std::string>{"ApplyModifiers", "FireAt", "OnArmedTick"}));
    EXPECT_EQ(Overrides(game::ArmedActor::s_Class), (std::vector<std::string>{"Setup", "Begin", "Tick", "Move"}));
    EXPECT_EQ(NewSlots(game::BossBase::s_Class), (std::vector<std::string>{"PlayBossMusic", "TickBoss", "FacePlayer",
                                                                           "CheckThresholds", "ShowChargeMarker"}));
    // Setup and Begin are overridden at both levels, by the armed actor and again by the boss.
    // Tick and Move are not overridden again here; OnTriggerEnter2D and TakeDamage replace the
    // actor's slots directly.
    EXPECT_EQ(Overrides(game::BossBase::s_Class),
              (std::vector<std::string>{"Setup", "Begin", "OnTriggerEnter2D", "TakeDamage"}));
    EXPECT_EQ(game::BossBase::s_Class->parent, game::ArmedActor::s_Class);

    // The owned item's three slots; the worn item overrides the model's.
    EXPECT_EQ(NewSlots(game::InventoryItem::s_Class),
              (std::vector<std::string>{"get_Data", "get_BoughtUpgrades", "SpawnModel"}));
    EXPECT_EQ(Overrides(game::gameplay::EquipmentItem::s_Class), std::vector<std::string>{"SpawnModel"});
    EXPECT_EQ(game::ArmedActor::s_Class->parent, game::Actor::s_Class);

    // The armed actor's timing values and the boss's flags, over the actor's.
    game::BossBase* const boss = ManagedNew<game::BossBase>();
    boss->Construct();
    EXPECT_EQ(boss->fireInterval, 5.0f);
    EXPECT_EQ(boss->burstCooldown, 1.0f);
    EXPECT_TRUE(boss->engaged);
    EXPECT_TRUE(boss->hoverAtTargetHeight);
    EXPECT_TRUE(boss->introRunning);
    // Construct has to leave a list that exists and is empty, since it is used here without a null
    // check.
    EXPECT_EQ(boss->healthThresholds->get_Count(), 0);
    EXPECT_TRUE(boss->get_IsAlive());
    EXPECT_TRUE(boss->get_ReactsToGroupSignal());
    EXPECT_EQ(boss->baseSpeed, 5.0f);
    EXPECT_EQ(boss->lastRetargetTime, -50.0f);
    EXPECT_EQ(boss->rewardValue, 4);
}

TEST_F(GameDeclarationTest, SameNamedClassesRegisterUnderTheirOwnNamespacesAndATakenNameIsRefused)
{
    ManagedClass* const framework = ManagedFindClass("Framework", "Orbiter");
    ManagedClass* const gameplay = ManagedFindClass("Gameplay", "Orbiter");
    // These two are asserted rather than expected because the lines below dereference both
    // classes.
    ASSERT_NE(framework, nullptr);
    ASSERT_NE(gameplay, nullptr);
    EXPECT_NE(framework, gameplay);
    EXPECT_EQ(framework, game::framework::Orbiter::s_Class);
    EXPECT_EQ(gameplay, game::gameplay::Orbiter::s_Class);
    EXPECT_EQ(framework->fullName, "Framework.Orbiter");
    // The first field tells the two classes apart by content, so a mix-up of the two registrations
    // would show here as well.
    EXPECT_EQ(DeclaredFields(framework).front().first, "Target");
    EXPECT_EQ(DeclaredFields(gameplay).front().first, "center");

    // Registering a name that is already taken returns null and appends the full name to the
    // refused list. The class bound first must stay in s_Class and in the lookup, which the lines
    // below check.
    EXPECT_EQ(game::CreateGameScriptClass<game::framework::Orbiter>(GetDerozGameImage(), "Framework", "Orbiter"),
              nullptr);
    // Asserted first because back() on an empty vector is undefined.
    ASSERT_FALSE(game::RefusedGameScripts().empty());
    EXPECT_EQ(game::RefusedGameScripts().back(), "Framework.Orbiter");
    EXPECT_EQ(game::framework::Orbiter::s_Class, framework) << "the refused script leaves the class bound";
    EXPECT_EQ(ManagedFindClass("Framework", "Orbiter"), framework);

    // The other classes of one name on both sides, each always qualified.
    for (const char* const name : {"HomingMissile", "BossEnemy"})
    {
        ManagedClass* const ours = ManagedFindClass("Framework", name);
        ManagedClass* const theirs = ManagedFindClass("Gameplay", name);
        ASSERT_NE(ours, nullptr) << name;
        ASSERT_NE(theirs, nullptr) << name;
        EXPECT_NE(ours, theirs) << name;
        EXPECT_EQ(ours->parent, theirs->parent) << name << ": one base, two classes";
    }
    // The loop expects both BossEnemy classes to share a parent, so checking one of them against
    // BossBase settles the other too.
    EXPECT_EQ(ManagedFindClass("Framework", "BossEnemy")->parent, game::BossBase::s_Class);

    // Each Orbiter's constructor values.
    game::framework::Orbiter* const circling = ManagedNew<game::framework::Orbiter>();
    circling->Construct();
    EXPECT_EQ(circling->Axis.y, 1.0f);
    EXPECT_EQ(circling->Radius, 2.0f);
    EXPECT_EQ(circling->DegreesPerSecond, 80.0f);
    game::gameplay::Orbiter* const ring = ManagedNew<game::gameplay::Orbiter>();
    ring->Construct();
    EXPECT_EQ(ring->axis.z, 1.0f);
    EXPECT_EQ(ring->followRate, 0.5f);
}

TEST_F(GameDeclarationTest, PercentValuesClampAndBossThresholdsPassOneAtATime)
{
    game::gameplay::PercentValue* const percent = ManagedNew<game::gameplay::PercentValue>();
    percent->Construct();
    EXPECT_EQ(percent->get_Value(), 100.0f);
    // Pairs of written and read value: -5 is raised to 0, 250 is lowered to 100, and 42.5 lies in
    // range and comes back unchanged.
    const std::pair<float, float> cases[] = {{-5.0f, 0.0f}, {250.0f, 100.0f}, {42.5f, 42.5f}};
    for (const auto& [written, read] : cases)
    {
        percent->set_Value(written);
        EXPECT_EQ(percent->get_Value(), read) << written;
    }

    game::BossBase* const boss = ManagedNew<game::BossBase>();
    boss->Construct();
    // The thresholds are added from the highest percent to the lowest, each with its passed flag
    // still false.
    for (const int32_t value : {75, 50, 25, 10})
    {
        game::BossBase::Threshold* const threshold = ManagedNew<game::BossBase::Threshold>();
        threshold->Construct(value, false);
        boss->healthThresholds->Add(threshold);
    }
    boss->maxHealth = 100.0f;
    boss->health = 40.0f;
    // Health 40 of 100 is 40 percent, below both 75 and 50, yet a call passes just one threshold.
    // The first call returns 75, the second 50, and the third -1 because 25 is not reached yet.
    EXPECT_EQ(boss->CheckThresholds(), 75);
    EXPECT_EQ(boss->CheckThresholds(), 50);
    EXPECT_EQ(boss->CheckThresholds(), -1);
    // Item 2 is the 25 percent threshold, which must stay unpassed while health is at 40 percent.
    EXPECT_FALSE(boss->healthThresholds->get_Item(2)->get_Second());
    EXPECT_EQ(boss->healthThresholds->get_Item(0)->get_First(), 75) << "passing keeps the percent";
    boss->health = 25.0f;
    // 25 of 100 equals the threshold, so the comparison has to include equality; the 10 percent
    // entry is still out of reach.
    EXPECT_EQ(boss->CheckThresholds(), 25) << "reached exactly";
}
} // namespace
