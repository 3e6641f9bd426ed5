/*
 * Tests the object model from class registration through creation and lookup to destruction. Each
 * test starts from the fixture's fake scene classes on top of the engine's own, and most make
 * objects through Create, which passes on to Object::CreateByClassID. Scripting and persistence
 * are replaced by hooks made of captureless lambdas, so what they observe goes into statics or
 * through the global gRecord. Calls that register an instance under the ID-map lock are bracketed
 * by LockObjectIDMap and UnlockObjectIDMap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseObject/ClassInfo.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Support/LogCapture.h"

namespace
{

class ObjectTests : public ObjectModelTest
{
protected:
    void RegisterClasses() override
    {
        // The fake scene classes register first (slot 0 runs first), so the
        // engine's own registrations of the same IDs are skipped.
        RegisterAllClasses();
        RegisterClassCallbacks(0, &RegisterFakeSceneClasses, nullptr, nullptr, nullptr);
    }

    // Instance ID 0 asks for the next runtime ID. The result is null when the class can't be
    // created or the ID is taken.
    static Object* Create(const int32_t classID, const int32_t instanceID = 0,
                          const CreationMode mode = CreationMode::RegisterNow)
    {
        return Object::CreateByClassID(classID, instanceID, MemoryLabel::BaseObject, mode);
    }
};

TEST_F(ObjectTests, RuntimeIDsCountDownInStepsOfTwoAndRestartBelowMinusTenThousand)
{
    Object* first = Create(2);
    Object* second = Create(2);
    EXPECT_EQ(first->GetInstanceID(), -12);
    EXPECT_EQ(second->GetInstanceID(), -14);
    // Taking an ID without creating an object uses it up as well.
    EXPECT_EQ(Object::TakeRuntimeInstanceID(), -16);

    // The counter stood at -16 and drops to -10000, so the next ID is -10002. The second call
    // finds it already lower and leaves it there, which gives -10004.
    LowerRuntimeInstanceIDCounter();
    EXPECT_EQ(Create(2)->GetInstanceID(), -10002);
    LowerRuntimeInstanceIDCounter();
    EXPECT_EQ(Create(2)->GetInstanceID(), -10004);
}

TEST_F(ObjectTests, RegisteredObjectCarriesClassIDAndLabelInItsFlagWord)
{
    Object* object = Create(58);
    EXPECT_EQ(object->GetClassID(), 58);
    EXPECT_EQ(object->GetMemoryLabel(), MemoryLabel::BaseObject);
    EXPECT_STREQ(object->GetClassName(), "CircleCollider2D");

    // Only the low six bits are kept. The reads that follow show that neither the hide flags nor
    // the persistent bit spill into the class ID or label.
    object->SetHideFlags(0xFFFF);
    EXPECT_EQ(object->GetHideFlags(), 0x3F);
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetClassID(), 58);
    EXPECT_EQ(object->GetMemoryLabel(), MemoryLabel::BaseObject);
    EXPECT_EQ(object->GetHideFlags(), 0x3F);
}

TEST_F(ObjectTests, DerivationMatrixAgreesWithWalksUpTheBaseClasses)
{
    std::vector<int32_t> classes;
    // Class IDs have gaps, so the registered ones are collected by asking for each possible ID.
    for (int32_t classID = 0; classID < kClassIDCount; ++classID)
    {
        if (Object::FindClassInfo(classID) != nullptr)
            classes.push_back(classID);
    }
    ASSERT_EQ(classes.size(), 94u);

    for (const int32_t derived : classes)
    {
        // The range goes one past each end: no class has ID -1 or kClassIDCount, so both must come
        // out as not derived.
        for (int32_t base = -1; base <= kClassIDCount; ++base)
        {
            bool reached = false;
            // The walk starts at the class itself, so a class counts as derived from itself.
            for (const ClassInfo* info = Object::FindClassInfo(derived); info != nullptr; info = info->base)
                reached |= info->classID == base;
            EXPECT_EQ(Object::IsDerivedFrom(derived, base), reached) << derived << " from " << base;
        }
    }
    EXPECT_FALSE(Object::IsDerivedFrom(18, 1));
    EXPECT_TRUE(Object::IsDerivedFrom(1, 18));
    EXPECT_FALSE(Object::IsDerivedFrom(kClassIDCount, 0));
    EXPECT_FALSE(Object::IsDerivedFrom(-1, 0));
}

TEST_F(ObjectTests, RegistryLookupsByIDAndName)
{
    EXPECT_STREQ(Object::ClassIDToString(224), "RectTransform");
    // An unregistered ID gives an empty string, not null, while FindClassInfo gives null for the
    // same ID.
    EXPECT_STREQ(Object::ClassIDToString(17), "");
    EXPECT_EQ(Object::StringToClassID("GlobalGameManager"), 6);
    EXPECT_EQ(Object::StringToClassID("EditorExtension"), 18);
    EXPECT_EQ(Object::StringToClassID("NoSuchClass"), -1);
    EXPECT_EQ(Object::GetSuperClassID(224), 4);
    // The root class has no base, and its own ID comes back.
    EXPECT_EQ(Object::GetSuperClassID(0), 0);
    EXPECT_EQ(Object::FindClassInfo(17), nullptr);
}

TEST_F(ObjectTests, ACachedLookupAnswersOnlyWhileNoObjectLeftTheMap)
{
    Object* const first = Create(2);
    Object* const second = Create(2);
    const int32_t secondID = second->GetInstanceID();
    Object::IDLookupCache cache;
    EXPECT_EQ(Object::IDToPointer(first->GetInstanceID(), cache), first);
    EXPECT_EQ(Object::IDToPointer(secondID, cache), second);
    // The repeated lookup is the one the cache can answer by itself.
    EXPECT_EQ(Object::IDToPointer(secondID, cache), second);

    DestroyObjectNow(second);
    // The cache last held this ID, so a removal from the map has to invalidate it; otherwise a
    // pointer to a destroyed object would come back.
    EXPECT_EQ(Object::IDToPointer(secondID, cache), nullptr);

    // An ID not found is not remembered: registered afterwards, it is found.
    constexpr int32_t kLaterID = 4242;
    EXPECT_EQ(Object::IDToPointer(kLaterID, cache), nullptr);
    Object* const later = Create(2, kLaterID);
    EXPECT_EQ(Object::IDToPointer(kLaterID, cache), later);
    // ID 0 stands for no object, with or without a cache.
    EXPECT_EQ(Object::IDToPointer(0, cache), nullptr);
}

TEST_F(ObjectTests, SecondRegistrationOfAClassIDKeepsTheFirst)
{
    // Base, name and size all differ from the first registration, so anything overwritten would
    // show below.
    Object::RegisterClass(224, 2, "Impostor", 1, nullptr, true);
    const ClassInfo* info = Object::FindClassInfo(224);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->className, "RectTransform");
    EXPECT_EQ(info->size, static_cast<int32_t>(sizeof(FakeObject)));
    EXPECT_EQ(Object::StringToClassID("Impostor"), -1);
}

TEST_F(ObjectTests, ClassIDsOutsideTheDerivationMatrixAreReportedAndNotRegistered)
{
    LogCapture capture;
    // kClassIDCount is 327, so valid IDs run from 0 to 326 and this is the first one too high.
    Object::RegisterClass(kClassIDCount, 0, "TooHigh", 8, nullptr, true);
    Object::RegisterClass(-3, 0, "Negative", 8, nullptr, true);
    // Callback registration checks the range as well, not only RegisterClass.
    RegisterClassCallbacks(400, &RegisterFakeSceneClasses, nullptr, nullptr, nullptr);

    EXPECT_EQ(Object::FindClassInfo(kClassIDCount), nullptr);
    EXPECT_EQ(Object::StringToClassID("TooHigh"), -1);
    EXPECT_EQ(Object::StringToClassID("Negative"), -1);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("ClassID: 327 is out of range"), std::string::npos);
    EXPECT_NE(text.find("ClassID: -3 is out of range"), std::string::npos);
    EXPECT_NE(text.find("ClassID: 400 is out of range"), std::string::npos);
}

TEST_F(ObjectTests, DuplicateClassCallbacksAreReportedAndReplaced)
{
    // Static, because lambdas passed as plain function pointers can't capture. It is reset below
    // so that a repeated run in the same process starts from 0.
    static int calls = 0;
    calls = 0;
    LogCapture capture;
    RegisterClassCallbacks(
        250, nullptr, [] { calls += 1; }, nullptr, nullptr);
    RegisterClassCallbacks(
        250, nullptr, [] { calls += 10; }, nullptr, nullptr);
    EXPECT_NE(capture.Text().find("ClassID: 250 is already registered. ClassID's have to be unique"),
              std::string::npos);

    Object::CallInitializeClassCallbacks();
    // 10 means that only the second callback ran; 1 would mean the first was kept, and 11 that
    // both ran. Unlike RegisterClass, the later registration wins here.
    EXPECT_EQ(calls, 10);
}

TEST_F(ObjectTests, FindAllDerivedClassesListsAscendingAndCanSkipAbstract)
{
    dynamic_array<int32_t> colliders(MemoryLabel::TempAlloc);
    // Collider2D itself, 53, is abstract and so is missing from the list.
    Object::FindAllDerivedClasses(53, colliders, true);
    EXPECT_EQ(std::vector<int32_t>(colliders.begin(), colliders.end()), (std::vector<int32_t>{58, 60, 61, 68}));

    dynamic_array<int32_t> managers(MemoryLabel::TempAlloc);
    // The starting class belongs to its own result: 9 is listed here. Skipping abstract classes
    // below drops 3, 6 and 9.
    Object::FindAllDerivedClasses(GameManager::kClassID, managers, false);
    EXPECT_EQ(std::vector<int32_t>(managers.begin(), managers.end()),
              (std::vector<int32_t>{3,   5,   6,   9,   11,  13,  19,  30,  47,  55,  78,  94, 98,
                                    104, 116, 129, 141, 147, 149, 155, 157, 300, 301, 303, 310}));
    managers.clear();
    Object::FindAllDerivedClasses(GameManager::kClassID, managers, true);
    EXPECT_EQ(std::vector<int32_t>(managers.begin(), managers.end()),
              (std::vector<int32_t>{5,   11,  13,  19,  30,  47,  55,  78,  94,  98,  104,
                                    116, 129, 141, 147, 149, 155, 157, 300, 301, 303, 310}));
}

TEST_F(ObjectTests, CreationByClassIDFollowsTheMode)
{
    struct Case
    {
        int32_t classID;
        bool created;
    };
    // 3, 6 and 9 are abstract and 17 isn't registered, so creating them gives null instead of an
    // object.
    for (const Case& c : {Case{3, false}, Case{6, false}, Case{9, false}, Case{8, false}, Case{17, false},
                          Case{18, true}, Case{61, true}})
        EXPECT_EQ(Create(c.classID) != nullptr, c.created) << c.classID;

    Object* now = Create(61, 5000, CreationMode::RegisterNow);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetInstanceID(), 5000);
    EXPECT_EQ(Object::IDToPointer(5000), now);

    // The object already knows its class, but lookups miss it until RegisterLoadedInstance adds it
    // to the map under the lock.
    Object* later = Create(61, 5002, CreationMode::RegisterLater);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetClassID(), 61);
    EXPECT_EQ(Object::IDToPointer(5002), nullptr);
    LockObjectIDMap();
    EXPECT_TRUE(Object::RegisterLoadedInstance(later));
    UnlockObjectIDMap();
    EXPECT_EQ(Object::IDToPointer(5002), later);

    LockObjectIDMap();
    // This mode is for a caller that already holds the ID-map lock. ID 0 still draws a negative
    // runtime ID.
    Object* locked = Create(61, 0, CreationMode::RegisterNowLocked);
    UnlockObjectIDMap();
    EXPECT_LT(locked->GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(locked->GetInstanceID()), locked);
}

TEST_F(ObjectTests, RegisteringATakenInstanceIDIsReportedAndKeepsTheFirstObject)
{
    Object* first = Create(61, 7000);
    LogCapture capture;
    // With RegisterNow the clash shows up during creation, so the caller gets null.
    EXPECT_EQ(Create(58, 7000), nullptr);
    EXPECT_NE(capture.Text().find("Instance ID 7000 is already registered"), std::string::npos);
    EXPECT_EQ(Object::IDToPointer(7000), first);

    // With RegisterLater creation succeeds despite the clash and the refusal comes only at
    // registration. The caller then still has an object to delete.
    Object* loaded = Create(58, 7000, CreationMode::RegisterLater);
    LockObjectIDMap();
    EXPECT_FALSE(Object::RegisterLoadedInstance(loaded));
    UnlockObjectIDMap();
    // Deleting the rejected object must not take the first one's entry with it.
    Object::DeleteLocked(loaded);
    EXPECT_EQ(Object::IDToPointer(7000), first);
}

TEST_F(ObjectTests, FindObjectsOfTypeUsesDerivationAndSortsByInstanceID)
{
    Object* box = Create(61);
    Object* circle = Create(58);
    Create(1);
    Object* persistent = Create(68, 40);

    dynamic_array<Object*> colliders(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(53, colliders, true);
    // Runtime IDs count down, so the circle, created after the box, sorts before it: -14 before
    // -12. The explicit 40 comes last.
    EXPECT_EQ(std::vector<Object*>(colliders.begin(), colliders.end()),
              (std::vector<Object*>{circle, box, persistent}));

    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    // Asking for class 2 gives the same three objects, since the class 1 object doesn't derive
    // from it.
    Object::FindAllDerivedObjectIDs(2, ids, true);
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()),
              (std::vector<int32_t>{circle->GetInstanceID(), box->GetInstanceID(), 40}));
}

struct DestructionRecord
{
    std::vector<std::string> journal;
    std::vector<int> wrapperInstanceIDs;
    std::vector<uint32_t> freedHandles;
    Object* cachedPointerCleared = nullptr;
};
// Points to the running test's local record, for the callbacks that can't capture it. It must be
// set before they run.
DestructionRecord* gRecord = nullptr;

// The "mapped" part tells whether the ID still leads to this object at the moment of the event.
void JournalEvent(void* userData, Object* object, const int type)
{
    gRecord->journal.push_back(std::string(static_cast<const char*>(userData)) + " type " + std::to_string(type) +
                               " id " + std::to_string(object->GetInstanceID()) + " mapped " +
                               std::to_string(Object::IDToPointer(object->GetInstanceID()) == object));
}

TEST_F(ObjectTests, DestructionFiresEventsBeforePrepareForDeleteThenReleasesTheWrapper)
{
    DestructionRecord record;
    gRecord = &record;
    // FakeObject writes to the same journal as the listeners, so the order of events and
    // PrepareForDelete can be read from one list.
    FakeObject::journal = &record.journal;
    SetObjectScriptingHooks(ObjectScriptingHooks{
        [](void*) -> uint32_t { return 77; },
        [](const uint32_t handle) { gRecord->freedHandles.push_back(handle); },
        [](void*, const int32_t id) { gRecord->wrapperInstanceIDs.push_back(id); },
        [](void*, Object* object) { gRecord->cachedPointerCleared = object; },
    });

    Object* object = Create(61);
    const int32_t id = object->GetInstanceID();
    int wrapper = 0;
    object->SetCachedScriptingObject(&wrapper);
    EXPECT_EQ(object->GetGCHandle(), 77u);
    object->AddEvent(&JournalEvent, const_cast<char*>("first"));
    object->AddEvent(&JournalEvent, const_cast<char*>("second"));
    // Counted after both listeners are added, so destruction has to bring it down by two.
    const size_t entriesInUse = GetEventManager()->GetAllocatedCount();

    DestroyObjectNow(object);

    const std::string idText = std::to_string(id);
    // Listeners run newest first and find the object still mapped; PrepareForDelete follows only
    // when both are done.
    EXPECT_EQ(record.journal,
              (std::vector<std::string>{"second type 2 id " + idText + " mapped 1",
                                        "first type 2 id " + idText + " mapped 1", "PrepareForDelete " + idText}));
    EXPECT_EQ(GetEventManager()->GetAllocatedCount(), entriesInUse - 2);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The only ID written to the wrapper is 0, so it no longer names the destroyed object.
    EXPECT_EQ(record.wrapperInstanceIDs, (std::vector<int>{0}));
    EXPECT_EQ(record.freedHandles, (std::vector<uint32_t>{77}));
    EXPECT_EQ(record.cachedPointerCleared, nullptr);
    // The record is a local about to go out of scope, so the global mustn't keep its address.
    gRecord = nullptr;
}

TEST_F(ObjectTests, DestroyingPersistentObjectsDetachesThemFromTheirFiles)
{
    static std::vector<std::pair<int32_t, UnpersistMode>> calls;
    calls.clear();
    ObjectPersistenceHooks hooks{};
    hooks.makeObjectUnpersistent = [](const int32_t id, const UnpersistMode mode) { calls.emplace_back(id, mode); };
    SetObjectPersistenceHooks(hooks);

    // A null object is accepted and doesn't reach the persistence hook.
    DestroyObjectNow(nullptr);
    EXPECT_TRUE(calls.empty());

    Object* persistent = Create(61, 300);
    persistent->SetIsPersistent(true);
    // Destroying by pointer asks for the file entry to go too, whereas destroying by instance ID
    // keeps it.
    DestroyObjectNow(persistent);
    // This object was never marked persistent, and 304 has no object at all, yet the hook is told
    // about both IDs.
    Create(61, 302);
    DestroyObjectByInstanceID(302);
    DestroyObjectByInstanceID(304);

    using Call = std::pair<int32_t, UnpersistMode>;
    EXPECT_EQ(calls, (std::vector<Call>{{300, UnpersistMode::DestroyFromFile},
                                        {302, UnpersistMode::KeepFileEntry},
                                        {304, UnpersistMode::KeepFileEntry}}));
    EXPECT_EQ(Object::IDToPointer(300), nullptr);
    EXPECT_EQ(Object::IDToPointer(302), nullptr);
}

TEST_F(ObjectTests, AvailabilityAndLoadingGoThroughThePersistentManager)
{
    ObjectPersistenceHooks hooks{};
    // File entries: 100 a BoxCollider2D, 102 an abstract Collider2D, 104 an unknown class.
    hooks.fileEntryClassID = [](const int32_t id) { return id == 100 ? 61 : id == 102 ? 53 : id == 104 ? 17 : -1; };
    // This hook would create an object for any free ID, so a null result for such an ID means that
    // it wasn't reached.
    hooks.loadObject = [](const int32_t id)
    { return Object::CreateByClassID(61, id, MemoryLabel::BaseObject, CreationMode::RegisterNow); };
    SetObjectPersistenceHooks(hooks);

    Object* live = Create(58);
    EXPECT_TRUE(Object::IsObjectAvailable(live->GetInstanceID()));
    // 100 counts as available before it is loaded, because its file entry names a class that can
    // be created. 102 and 104 have entries too, but their classes can't be.
    EXPECT_TRUE(Object::IsObjectAvailable(100));
    EXPECT_FALSE(Object::IsObjectAvailable(102));
    EXPECT_FALSE(Object::IsObjectAvailable(104));
    EXPECT_FALSE(Object::IsObjectAvailable(0));

    EXPECT_EQ(LoadPersistentObject(-12), nullptr);
    EXPECT_EQ(LoadPersistentObject(0), nullptr);
    EXPECT_EQ(ResolveInstanceID(0, false), nullptr);
    EXPECT_EQ(ResolveInstanceID(live->GetInstanceID(), false), live);
    // 100 isn't in the map yet, so resolving it goes on to the load hook.
    Object* loaded = ResolveInstanceID(100, false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 100);
    EXPECT_EQ(FindObjectIncludingLoading(106, 1), nullptr);

    int32_t ids[] = {100, 106, live->GetInstanceID(), 0};
    LockObjectIDMap();
    // IDs with a live object are set to 0 in place and the rest are kept: 100 was loaded above and
    // is cleared, while 106 has no object and stays.
    ClearLoadedInstanceIDs(ids, 4);
    UnlockObjectIDMap();
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 106);
    EXPECT_EQ(ids[2], 0);
}

TEST_F(ObjectTests, ClassCallbacksRunInClassIDOrder)
{
    // Each callback pushes its class ID in a form that names its phase: unchanged for initialize,
    // negated for post-initialize, plus 1000 for cleanup.
    static std::vector<int> order;
    order.clear();
    // 200 is registered before 150, so running in order of registration would give a different
    // list.
    RegisterClassCallbacks(
        200, nullptr, [] { order.push_back(200); }, [] { order.push_back(-200); }, [] { order.push_back(1200); });
    RegisterClassCallbacks(
        150, nullptr, [] { order.push_back(150); }, [] { order.push_back(-150); }, [] { order.push_back(1150); });

    Object::CallInitializeClassCallbacks();
    Object::CallPostInitializeClassCallbacks();
    Object::CleanupAllClasses();
    // Each phase covers both classes before the next begins, and cleanup also goes upwards, not in
    // reverse.
    EXPECT_EQ(order, (std::vector<int>{150, 200, -150, -200, 1150, 1200}));
}

} // namespace
