/*
 * Covers the data side of the event system: pointer and axis records, raycast results and their
 * sort order, the choice of event receivers and the property setters that report changes. Scripted
 * raycasters stand in for real ones, and a fake depth call gives their cameras a depth taken from
 * the instance identifier. Most objects come from the fixture's helpers, which store them through
 * Keep() in one managed array and derive identifiers from the running count. The raycaster list is
 * static, so the test that fills it also empties it again.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"
#include "Tests/Managed/UI/UITestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::EventSystems;
using DerozEngine::UI::SetPropertyUtility;

// A raycaster whose camera, priorities, activity and hits the test sets.
class ScriptedRaycaster final : public BaseRaycaster
{
    DEROZ_MANAGED_CLASS()

public:
    // Appends copies of the prepared hits and never clears the list, so results of several
    // raycasters add up.
    void Raycast(PointerEventData*, System::Collections::Generic::List<RaycastResult>* results) override
    {
        for (int32_t index = 0; index < m_Hits->get_Count(); ++index)
        {
            RaycastResult hit = m_Hits->get_Item(index);
            hit.module = this;
            // The index is the position in the combined list, whatever the prepared hit contained.
            // If an earlier raycaster added one hit, this one's hits get 1, 2 and so on.
            hit.index = static_cast<float>(results->get_Count());
            results->Add(hit);
        }
    }
    Camera* get_eventCamera() override { return m_Camera; }
    int32_t get_sortOrderPriority() override { return m_SortOrder; }
    int32_t get_renderOrderPriority() override { return m_RenderOrder; }
    bool IsActive() override { return m_Active; }

    // None of these fields has an initialiser; Raycaster() assigns all of them. m_Hits must be set
    // before Raycast() or the test's Add() calls use it.
    Camera* m_Camera;
    System::Collections::Generic::List<RaycastResult>* m_Hits;
    int32_t m_SortOrder;
    int32_t m_RenderOrder;
    bool m_Active;
};

// A component that is no behaviour, with a click handler.
class PlainClickComponent final : public Component, public IPointerClickHandler
{
    DEROZ_MANAGED_CLASS()

public:
    // Does nothing because the test asks only whether the component would receive the click, not
    // what it does with it.
    void OnPointerClick(PointerEventData*) override {}
};

// Reverses the numbering used by Raycaster(): a camera made for depth 1 has identifier 1001, and
// 1001 - 1000 gives the depth back.
float FakeCameraDepth(Camera* camera)
{
    // The depth is stored in the stand-in's instance identifier.
    return static_cast<float>(camera->GetInstanceID() - 1000);
}

class UIEventDataTest : public UIManagedTest
{
protected:
    static void SetUpTestSuite()
    {
        UIManagedTest::SetUpTestSuite();
        StandInInternalCall("DerozEngine.Camera::get_depth", &FakeCameraDepth);
        // Class registration outlives a single suite, so the null check keeps a repeated set-up in
        // the same process from registering the class twice.
        if (ScriptedRaycaster::s_Class == nullptr)
            RegisterManagedClass<ScriptedRaycaster>(ManagedImageFind("UITestScripts"), "", "ScriptedRaycaster")
                .Parent(BaseRaycaster::s_Class);
        // The interface has to be registered as well as inherited, because the managed side knows
        // only the interfaces listed here.
        if (PlainClickComponent::s_Class == nullptr)
            RegisterManagedClass<PlainClickComponent>(ManagedImageFind("UITestScripts"), "", "PlainClickComponent")
                .Parent(Component::s_Class)
                .Interface(IPointerClickHandler::s_Class);
    }

    void SetUp() override
    {
        // Managed objects stored in this array stay reachable through it. It has 64 slots and
        // Keep() does not compare its count with that, so a test must keep no more objects than
        // this.
        m_Keep = System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 64));
        m_KeepCount = 0;
    }

    // Returns its argument with the type unchanged, so it can be wrapped around the expression
    // that creates the object.
    template <class T>
    T* Keep(T* object)
    {
        m_Keep->Data()[m_KeepCount++] = object;
        return object;
    }
    // The count grows with each kept object, so identifiers do not repeat: the first object of a
    // test gets 100, the next 101. With 64 slots they stay below the raycasters' range, which
    // starts at 200.
    GameObject* LiveObject() { return Keep(NewLiveTestWrapper<GameObject>(100 + m_KeepCount)); }
    // A camera of the given depth; -1 for none.
    ScriptedRaycaster* Raycaster(const int depth, const int32_t sortOrder = INT32_MIN,
                                 const int32_t renderOrder = INT32_MIN)
    {
        // Both priorities default to the lowest int32_t value, so a raycaster given an explicit
        // priority ranks above one that was not.
        ScriptedRaycaster* const raycaster = Keep(NewLiveTestWrapper<ScriptedRaycaster>(200 + m_KeepCount));
        raycaster->m_Camera = depth >= 0 ? Keep(NewLiveTestWrapper<Camera>(1000 + depth)) : nullptr;
        raycaster->m_Hits = Keep(ManagedNew<System::Collections::Generic::List<RaycastResult>>());
        // Allocation does not run the constructor in this code, so the list must be constructed
        // before hits are added.
        raycaster->m_Hits->Construct();
        raycaster->m_SortOrder = sortOrder;
        raycaster->m_RenderOrder = renderOrder;
        raycaster->m_Active = true;
        return raycaster;
    }
    static RaycastResult Hit(ScriptedRaycaster* module, const float distance, const float index = 0.0f)
    {
        // Zeroing the whole result makes two hits equal in all keys except those a test sets, so
        // one key at a time decides the comparison.
        RaycastResult hit{};
        hit.module = module;
        hit.distance = distance;
        hit.index = index;
        return hit;
    }
    // Reduces a comparison result to -1, 0 or 1, since a comparer's contract covers the sign and
    // not the size of the number.
    static int Sign(const int32_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

    System::ArrayOf<System::Object*>* m_Keep = nullptr;
    int32_t m_KeepCount = 0;
};

TEST_F(UIEventDataTest, NewPointerRecordHasItsDefaults)
{
    PointerEventData* const data = PointerEventData::New(nullptr);
    EXPECT_EQ(data->get_pointerId(), -1);
    EXPECT_EQ(data->get_button(), PointerEventData::InputButton::Left);
    EXPECT_TRUE(data->get_useDragThreshold());
    ASSERT_NE(data->hovered, nullptr);
    EXPECT_EQ(data->hovered->get_Count(), 0);
    EXPECT_FALSE(data->get_eligibleForClick());
    EXPECT_FALSE(data->get_used());
    data->Use();
    // Use() marks the event as consumed; Reset() must undo that so the same record can serve
    // another event.
    EXPECT_TRUE(data->get_used());
    data->Reset();
    EXPECT_FALSE(data->get_used());

    AxisEventData* const axis = AxisEventData::New(nullptr);
    EXPECT_EQ(axis->get_moveDir(), MoveDirection::None);
}

TEST_F(UIEventDataTest, PointerPressMovesTheOldPressIntoLastPress)
{
    PointerEventData* const data = PointerEventData::New(nullptr);
    GameObject* const first = LiveObject();
    GameObject* const second = LiveObject();
    data->set_pointerPress(first);
    EXPECT_EQ(data->get_lastPress(), nullptr);
    // Setting the same object again is no change. Otherwise the first object would be recorded as
    // its own last press.
    data->set_pointerPress(first);
    EXPECT_EQ(data->get_lastPress(), nullptr);
    data->set_pointerPress(second);
    EXPECT_EQ(data->get_lastPress(), first);
    // Releasing with null counts as a change too, so the object pressed until now becomes the last
    // press.
    data->set_pointerPress(nullptr);
    EXPECT_EQ(data->get_lastPress(), second);
    EXPECT_EQ(data->get_pointerPress(), nullptr);
}

TEST_F(UIEventDataTest, ClearedResultPointsUpAndAnInvalidResultHasNoText)
{
    RaycastResult result{};
    result.distance = 3.0f;
    // A normal other than up, so the check after Clear() can tell a reset to (0, 1, 0) from a
    // value left alone or zeroed.
    result.worldNormal = Vector3{0.0f, 0.0f, 1.0f};
    result.Clear();
    EXPECT_EQ(result.distance, 0.0f);
    EXPECT_EQ(result.worldNormal.x, 0.0f);
    EXPECT_EQ(result.worldNormal.y, 1.0f);
    EXPECT_EQ(result.worldNormal.z, 0.0f);
    EXPECT_FALSE(result.get_isValid());
    // The text of an invalid result is an empty string object, not null, so its length can be
    // read.
    EXPECT_EQ(result.ToString()->GetLength(), 0);

    // A hit whose raycaster is gone is invalid too.
    result.set_gameObject(LiveObject());
    ScriptedRaycaster* const destroyed = Raycaster(-1);
    // Rebinding to a null native object makes the wrapper count as destroyed while its pointer is
    // still non-null. The result now has a live game object and is invalid purely because of its
    // module.
    BindTestWrapper(destroyed, 5, nullptr);
    result.module = destroyed;
    EXPECT_FALSE(result.get_isValid());
    EXPECT_EQ(result.ToString()->GetLength(), 0);
}

TEST_F(UIEventDataTest, ComparerOrdersByCameraThenPrioritiesThenResultKeys)
{
    // The names refer to camera depth, not hit distance: "far" has the greater depth and is sorted
    // first even when its hit lies farther away.
    ScriptedRaycaster* const near = Raycaster(0);
    ScriptedRaycaster* const far = Raycaster(1);
    ScriptedRaycaster* const noCamera = Raycaster(-1, 5);
    ScriptedRaycaster* const lowPriority = Raycaster(-1, 1);
    ScriptedRaycaster* const sameSortHighRender = Raycaster(-1, 1, 9);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        RaycastResult lhs;
        RaycastResult rhs;
        int expected; // -1: lhs first
    };
    // Where a key other than distance should win, the winner mostly has the greater distance, so a
    // comparer that looked at distance first would fail. In the camera-against-none row the sort
    // priorities decide: 5 against the lowest int32_t value puts the right-hand side first.
    const Case cases[] = {
        {"depth 1 before depth 0 whatever the distance", Hit(far, 100.0f), Hit(near, 1.0f), -1},
        {"depth 0 after depth 1", Hit(near, 1.0f), Hit(far, 100.0f), 1},
        {"one raycaster: nearer first", Hit(near, 1.0f, 1.0f), Hit(near, 2.0f, 0.0f), -1},
        {"one raycaster, equal distance: smaller index first", Hit(near, 2.0f, 3.0f), Hit(near, 2.0f, 1.0f), 1},
        {"NaN distance before every number", Hit(near, nan), Hit(near, 0.0f), -1},
        {"no event camera: greater sort priority first", Hit(lowPriority, 1.0f), Hit(noCamera, 9.0f), 1},
        {"camera against none: the depth key is skipped", Hit(far, 1.0f), Hit(noCamera, 9.0f), 1},
        {"equal sort priority: greater render priority first", Hit(lowPriority, 1.0f), Hit(sameSortHighRender, 9.0f),
         1},
    };
    // Only the sign is compared, and the row's name is printed to identify a failing case.
    for (const Case& entry : cases)
        EXPECT_EQ(Sign(EventSystem::RaycastComparer(entry.lhs, entry.rhs)), entry.expected) << entry.name;

    // At distance 5 against 1 this hit would lose on distance, so a negative result shows that
    // graphic depth is compared earlier.
    RaycastResult deeper = Hit(near, 5.0f);
    deeper.depth = 2;
    EXPECT_EQ(Sign(EventSystem::RaycastComparer(deeper, Hit(near, 1.0f))), -1) << "greater graphic depth first";
    RaycastResult higherOrder = Hit(near, 5.0f);
    higherOrder.sortingOrder = 1;
    // The hit with the greater sorting order is on the right this time, hence the positive sign.
    EXPECT_EQ(Sign(EventSystem::RaycastComparer(Hit(near, 1.0f), higherOrder)), 1) << "greater sorting order first";
}

TEST_F(UIEventDataTest, RaycastAllSortsTheHitsOfActiveRaycastersOnly)
{
    ScriptedRaycaster* const near = Raycaster(0);
    ScriptedRaycaster* const far = Raycaster(1);
    ScriptedRaycaster* const inactive = Raycaster(5);
    // It has the greatest camera depth, 5, so if its hit were collected it would come first and
    // shift the whole list.
    inactive->m_Active = false;
    GameObject* const nearObject = LiveObject();
    GameObject* const farObject = LiveObject();
    RaycastResult nearHit = Hit(near, 1.0f);
    nearHit.m_GameObject = nearObject;
    near->m_Hits->Add(nearHit);
    RaycastResult farHit = Hit(far, 50.0f);
    farHit.m_GameObject = farObject;
    far->m_Hits->Add(farHit);
    // The same hit twice gives two results equal in distance, which leaves the index assigned
    // during Raycast() to settle their order.
    far->m_Hits->Add(farHit);
    inactive->m_Hits->Add(nearHit);
    RaycasterManager::AddRaycaster(near);
    // A second registration is ignored: four calls leave three raycasters. A duplicate entry would
    // also cast twice and add a further hit.
    RaycasterManager::AddRaycaster(near);
    RaycasterManager::AddRaycaster(inactive);
    RaycasterManager::AddRaycaster(far);
    EXPECT_EQ(RaycasterManager::GetRaycasters()->get_Count(), 3);

    EventSystem* const eventSystem = Keep(ManagedNew<EventSystem>());
    eventSystem->Construct();
    auto* const results = Keep(ManagedNew<System::Collections::Generic::List<RaycastResult>>());
    results->Construct();
    results->Add(nearHit); // cleared first
    eventSystem->RaycastAll(PointerEventData::New(eventSystem), results);
    // One hit from "near" and two from "far". The entry put in beforehand would make it four if it
    // were not cleared, and the inactive raycaster adds none.
    ASSERT_EQ(results->get_Count(), 3);
    EXPECT_EQ(results->get_Item(0).m_GameObject, farObject);
    // "near" was registered first and took index 0, so the hits of "far" got 1 and 2. Sorting then
    // moves them to the front by camera depth without changing those indices.
    EXPECT_EQ(results->get_Item(0).index, 1.0f);
    EXPECT_EQ(results->get_Item(1).m_GameObject, farObject);
    EXPECT_EQ(results->get_Item(1).index, 2.0f);
    EXPECT_EQ(results->get_Item(2).m_GameObject, nearObject);

    // The manager's list is shared by the whole process, so entries left here would show up in
    // later tests.
    RaycasterManager::RemoveRaycasters(near);
    RaycasterManager::RemoveRaycasters(inactive);
    RaycasterManager::RemoveRaycasters(far);
    EXPECT_EQ(RaycasterManager::GetRaycasters()->get_Count(), 0);
}

TEST_F(UIEventDataTest, AComponentThatIsNoBehaviourIsAlwaysServed)
{
    Component* const plain = Keep(NewLiveTestWrapper<PlainClickComponent>(300));
    // A plain component has no enabled state to check, so implementing the handler interface is
    // what decides: the click handler is served, the pointer-down handler is not.
    EXPECT_TRUE(ExecuteEvents::ShouldSendToComponent(plain, IPointerClickHandler::s_Class));
    EXPECT_FALSE(ExecuteEvents::ShouldSendToComponent(plain, IPointerDownHandler::s_Class));
}

TEST_F(UIEventDataTest, SetClassTellsNoneFromDestroyed)
{
    GameObject* const live = LiveObject();
    GameObject* const other = LiveObject();
    GameObject* const destroyed = LiveObject();
    // Leaves a non-null pointer whose native object is gone, the state that compares as none
    // without being a null pointer.
    BindTestWrapper(destroyed, 77, nullptr);
    struct Case
    {
        const char* name;
        GameObject* current;
        GameObject* value;
        bool changed;
    };
    // The comparison is not symmetric for destroyed objects. Replacing a destroyed object with
    // none is no change, but storing a destroyed object in an empty field is one.
    const Case cases[] = {
        {"none to none", nullptr, nullptr, false},       {"destroyed to none", destroyed, nullptr, false},
        {"none to destroyed", nullptr, destroyed, true}, {"live to the same", live, live, false},
        {"live to another", live, other, true},          {"live to none", live, nullptr, true},
    };
    for (const Case& entry : cases)
    {
        // SetClass writes through its first argument, so it gets a local copy and the table row
        // stays intact for the check that follows.
        GameObject* field = entry.current;
        EXPECT_EQ(SetPropertyUtility::SetClass(field, entry.value), entry.changed) << entry.name;
        // When no change is reported the field keeps its old pointer, so in the "destroyed to
        // none" row it still holds the destroyed object and is not set to null.
        EXPECT_EQ(field, entry.changed ? entry.value : entry.current) << entry.name;
    }
}

TEST_F(UIEventDataTest, SetStructAndSetColorCompareByValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float number = nan;
    // With the == operator NaN differs from itself, so a field holding NaN would report a change
    // on each assignment of the same value.
    EXPECT_FALSE(SetPropertyUtility::SetStruct(number, nan)) << "NaN equals NaN";
    EXPECT_TRUE(SetPropertyUtility::SetStruct(number, 1.0f));
    EXPECT_EQ(number, 1.0f);
    EXPECT_FALSE(SetPropertyUtility::SetStruct(number, 1.0f));

    int32_t count = 3;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(count, 3));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(count, 4));
    // The same template also has to accept enumeration types, not just numbers.
    MoveDirection direction = MoveDirection::Up;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(direction, MoveDirection::Up));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(direction, MoveDirection::Down));

    Vector2 point{1.0f, 2.0f};
    EXPECT_FALSE(SetPropertyUtility::SetStruct(point, Vector2{1.0f, 2.0f}));
    // Only y differs, so the comparison must look at more than the first component.
    EXPECT_TRUE(SetPropertyUtility::SetStruct(point, Vector2{1.0f, 3.0f}));
    EXPECT_EQ(point.y, 3.0f);

    Color color{1.0f, 0.5f, 0.25f, 1.0f};
    EXPECT_FALSE(SetPropertyUtility::SetColor(color, Color{1.0f, 0.5f, 0.25f, 1.0f}));
    // Red, green and blue are unchanged, so this fails if the comparison leaves alpha out.
    EXPECT_TRUE(SetPropertyUtility::SetColor(color, Color{1.0f, 0.5f, 0.25f, 0.999f})) << "alpha only";
    EXPECT_EQ(color.a, 0.999f);
}
} // namespace
