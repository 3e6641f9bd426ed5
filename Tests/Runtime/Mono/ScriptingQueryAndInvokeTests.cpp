/*
 * Exercises component queries and delayed method calls on game objects that carry fake engine
 * components and script components. A variable behind the game time hooks stands for the clock, so
 * a delayed call comes due only when a test moves that clock and runs an update. Query tests
 * describe a search in a ComponentQuery and read the result from the list they passed, or from the
 * returned array when they passed none. The fixture resets the clock, the hooks and the static
 * call counters before each test, so tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingDelayedInvoke.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

namespace
{
using ComponentList = System::Collections::Generic::List<GlueTests::Engine::Component*>;
using GlueTests::Scripts::Player;

// Kept at namespace scope so that the capture-free lambdas in SetUp can read it; a fixture member
// would need a capture.
double gInvokeClock = 0.0;

class ScriptingQueryAndInvokeTests : public ScriptingGlueTest
{
protected:
    void SetUp() override
    {
        ScriptingGlueTest::SetUp();
        gInvokeClock = 0.0;
        // All three hooks report the same value, so a test does not depend on which clock the
        // delayed calls are measured against.
        GameTimeHooks clocks{};
        clocks.getCurrentTime = [] { return gInvokeClock; };
        clocks.getFixedTime = [] { return gInvokeClock; };
        clocks.getFrameTime = [] { return gInvokeClock; };
        SetGameTimeHooks(clocks);
        // The counters are static and outlive a fixture; without the reset, calls counted by one
        // test would show up in the next.
        Player::s_CallsOfA = 0;
        Player::s_CallsOfAB = 0;
    }

    // Takes an absolute time, not a step: 0.5 followed by 1.0 moves the clock on by half a second.
    void RunDelayedCallsAt(const double time)
    {
        // The clock has to move before the update, or calls due at this time would still look
        // early.
        gInvokeClock = time;
        m_DelayedCalls->Update(kRunDynamicFrameRate);
    }

    static ScriptingSystemType TypeOfClass(const char* nameSpace, const char* name)
    {
        return ScriptingClassGetSystemType(ScriptingFindClass("", nameSpace, name));
    }

    // The fourth value is false here and true in the hierarchy test, which is what limits this
    // query to the object's own components. With a list the results go into it and the query
    // returns null; with a null list they come back as an array.
    static ComponentQuery PluralQuery(Deroz::GameObject& gameObject, ScriptingSystemType type, ScriptingObject list)
    {
        return ComponentQuery{&gameObject, type, list, false, false, false, kComponentQueryChildren, true};
    }
};

TEST_F(ScriptingQueryAndInvokeTests, ARepeatRateMustBeZeroOrAboveTheMinimum)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Invoker", {});
    Object* const behaviour = AddScriptComponent(*gameObject, *MakeScript("Player"));
    // One rate is positive but below the 0.00001 limit, the other is negative; both must raise.
    for (const float rate : {0.000001f, -1.0f})
    {
        System::Exception* const raised =
            RaisedManagedException([&] { ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("A"), 0.0f, rate); });
        ASSERT_NE(raised, nullptr) << rate;
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(raised)), "DerozException");
        EXPECT_EQ(ManagedExceptionMessage(raised), "Invoke repeat rate has to be larger than 0.00001F)");
    }
    // A refused rate raises before anything is queued, so two failed attempts leave the queue
    // empty.
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);

    // A is due once at 1.0. AB is first due at 0.5 and then every 0.5, so the update at 0.5 may
    // run AB alone.
    ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("A"), 1.0f, 0.0f);
    ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("AB"), 0.5f, 0.5f);
    RunDelayedCallsAt(0.5);
    EXPECT_EQ(Player::s_CallsOfA, 0);
    EXPECT_EQ(Player::s_CallsOfAB, 1);
    RunDelayedCallsAt(1.0);
    RunDelayedCallsAt(2.0);
    EXPECT_EQ(Player::s_CallsOfA, 1);
    // A call without a repeat rate leaves the queue once it has run, while a repeating one stays.
    EXPECT_FALSE(ScriptingIsInvoking(*behaviour, ScriptingStringNew("A")));
    EXPECT_TRUE(ScriptingIsInvoking(*behaviour, ScriptingStringNew("AB")));
    // Three updates ran with AB due in each, and its due times up to 2.0 are 0.5, 1.0, 1.5 and
    // 2.0. The lower bound leaves open whether the last update also makes up for 1.5.
    EXPECT_GE(Player::s_CallsOfAB, 3);
}

TEST_F(ScriptingQueryAndInvokeTests, CancelInvokeMatchesTheWholeName)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Invoker", {});
    Object* const behaviour = AddScriptComponent(*gameObject, *MakeScript("Player"));
    ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("A"), 1.0f, 0.0f);
    ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("AB"), 1.0f, 0.0f);

    // A is a prefix of AB, so a comparison that stopped at the end of the shorter name would
    // cancel both calls.
    ScriptingCancelInvoke(*behaviour, ScriptingStringNew("A"));
    EXPECT_FALSE(ScriptingIsInvoking(*behaviour, ScriptingStringNew("A")));
    EXPECT_TRUE(ScriptingIsInvoking(*behaviour, ScriptingStringNew("AB")));
    EXPECT_TRUE(ScriptingIsInvokingAll(*behaviour));

    // A is queued again so that cancelling everything has two different names to remove.
    ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("A"), 1.0f, 0.0f);
    ScriptingCancelInvokeAll(*behaviour);
    EXPECT_FALSE(ScriptingIsInvokingAll(*behaviour));
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);

    // A behaviour whose managed instance has gone does nothing when a call comes due.
    ScriptingInvokeDelayed(*behaviour, ScriptingStringNew("A"), 1.0f, 0.0f);
    // The instance is dropped only after the call was queued, so the update really meets a due
    // call with no managed object behind it.
    behaviour->SetCachedScriptingObject(nullptr);
    RunDelayedCallsAt(1.0);
    EXPECT_EQ(Player::s_CallsOfA, 0);
}

TEST_F(ScriptingQueryAndInvokeTests, FillingAListReusesItsArrayWhenLongEnough)
{
    ComponentList* const list = ManagedNew<ComponentList>();
    // Eight additions followed by Clear leave a list with count 0 whose array still has room for
    // eight.
    for (int i = 0; i < 8; ++i)
        list->Add(nullptr);
    list->Clear();
    // Remembered so that the checks below can tell a reused array from a new one of the same size.
    System::ArrayOf<GlueTests::Engine::Component*>* const backing = list->GetItems();
    ASSERT_EQ(list->get_Capacity(), 8);

    // Three components: the transform and two mesh filters.
    Deroz::GameObject* const three = MakeGameObject("Three", {33, 33});
    ScriptingSystemType const componentType = TypeOfClass("DerozEngine", "Component");
    const int32_t version = list->_version;
    EXPECT_EQ(FindComponentsOfManagedType(PluralQuery(*three, componentType, list)), nullptr);
    EXPECT_EQ(list->GetItems(), backing);
    EXPECT_EQ(list->get_Count(), 3);
    // Filling the list counts as one modification, however many elements were written.
    EXPECT_EQ(list->_version, version + 1);
    for (int index = 0; index < 8; ++index)
    {
        Object* const expected = index < 3 ? &three->GetComponentAtIndex(index) : nullptr;
        EXPECT_EQ(GetCachedPtrFromScriptingWrapper(list->GetItems()->Data()[index]), expected) << index;
        // A wrapper whose native object is gone also yields a null pointer, so the check above
        // cannot tell it from an empty slot. Slots 3 to 7 must hold no reference at all.
        if (index >= 3)
        {
            EXPECT_EQ(list->GetItems()->Data()[index], nullptr);
        }
    }

    // Nineteen mesh filters and the transform make 20 components. That exceeds the capacity of 8,
    // so the list gets a new array of exactly 20 slots, not a doubled one.
    std::vector<int32_t> nineteen(19, 33);
    Deroz::GameObject* const twenty = MakeGameObject("Twenty", nineteen);
    FindComponentsOfManagedType(PluralQuery(*twenty, componentType, list));
    EXPECT_NE(list->GetItems(), backing);
    EXPECT_EQ(list->get_Capacity(), 20);
    EXPECT_EQ(list->get_Count(), 20);

    ScriptingArray const array =
        reinterpret_cast<ScriptingArray>(FindComponentsOfManagedType(PluralQuery(*twenty, componentType, nullptr)));
    EXPECT_EQ(ScriptingArrayLength(array), 20);

    EXPECT_STREQ(
        ManagedExceptionMessage(
            RaisedManagedException([&] { FindComponentsOfManagedType(PluralQuery(*three, nullptr, nullptr)); }))
            .c_str(),
        "Type cannot be null.");
}

TEST_F(ScriptingQueryAndInvokeTests, InterfacesMatchEngineAndScriptComponents)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Mixed", {33, 50});
    Object* const player = AddScriptComponent(*gameObject, *MakeScript("Player"));
    AddScriptComponent(*gameObject, *MakeScript("CoroutineStart"));
    FakeAddComponent(*gameObject, kMonoBehaviourClassID); // a script component without a script

    ScriptingArray const matches = reinterpret_cast<ScriptingArray>(
        FindComponentsOfManagedType(PluralQuery(*gameObject, TypeOfClass("DerozEngine", "IDamageable"), nullptr)));
    // Only the component with class ID 50 and the Player script implement the interface. The
    // transform, the mesh filter, CoroutineStart and the component without a script must be passed
    // over, and the two matches keep their component order.
    ASSERT_EQ(ScriptingArrayLength(matches), 2);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(ScriptingArrayGetRef(matches, 0)), gameObject->QueryComponent(50));
    EXPECT_EQ(ScriptingArrayGetRef(matches, 1), player->GetCachedScriptingObject());

    // Script classes match script components of that class or a subclass only.
    EXPECT_EQ(GetComponentOfManagedTypeFast(*gameObject, TypeOfClass("", "Player")),
              player->GetCachedScriptingObject());
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(
                  GetComponentOfManagedTypeFast(*gameObject, TypeOfClass("DerozEngine", "Transform"))),
              gameObject->QueryTransform());
    // No component on this object uses the Malformed script, so the lookup ends in null and raises
    // nothing.
    EXPECT_EQ(GetComponentOfManagedTypeFast(*gameObject, TypeOfClass("", "Malformed")), nullptr);
}

TEST_F(ScriptingQueryAndInvokeTests, HierarchyWalksFollowTheActiveRules)
{
    // Each object holds a transform and a mesh filter, so every object a walk accepts adds two to
    // the result.
    Deroz::GameObject* const root = MakeGameObject("Root", {33}, false);
    Deroz::GameObject* const child = MakeGameObject("Child", {33}, false);
    Deroz::GameObject* const leaf = MakeGameObject("Leaf", {33}, false);
    TransformOf(*child).SetParent(&TransformOf(*root), kSetParentWorldPositionStays);
    TransformOf(*leaf).SetParent(&TransformOf(*child), kSetParentWorldPositionStays);
    leaf->Activate(); // active itself, inactive in the hierarchy
    // The type is the common Component class, so transforms are counted along with the mesh
    // filters.
    ScriptingSystemType const meshFilters = TypeOfClass("DerozEngine", "Component");

    ComponentQuery children{root, meshFilters, nullptr, true, false, false, kComponentQueryChildren, true};
    // The start object whatever its state; an inactive child is not entered.
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArray>(FindComponentsOfManagedType(children))), 2);
    // With inactive objects included the walk reaches all three levels: 3 objects times 2
    // components is 6.
    children.includeInactive = true;
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArray>(FindComponentsOfManagedType(children))), 6);

    // Upwards, objects inactive in the hierarchy are skipped but the walk goes on.
    ComponentQuery parents{leaf, meshFilters, nullptr, true, false, false, kComponentQueryParents, true};
    // Leaf is active itself but its ancestors are not. Unlike the downward walk, this one makes no
    // exception for the start object, so the result is 0.
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArray>(FindComponentsOfManagedType(parents))), 0);
    parents.includeInactive = true;
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArray>(FindComponentsOfManagedType(parents))), 6);
}
} // namespace
