#include <map>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"
#include "Runtime/Serialize/ScriptFields/DeferredScriptReferences.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldObjectTest.h"

namespace
{
using namespace ScriptFieldTests;

// A script component as the loader makes it: script-backed, its managed
// object bound only when its own fields are read.
class ScriptBackedFake : public FakeObject
{
public:
    using FakeObject::FakeObject;
    bool IsScriptBacked() const override { return true; }
};

constexpr int32_t kScriptBackedClassID = 199;

Object* ProduceScriptBackedFake(const MemoryLabel label, CreationMode)
{
    void* memory = DEROZ_MALLOC(label, sizeof(ScriptBackedFake));
    return new (memory) ScriptBackedFake(label, kScriptBackedClassID);
}

void RegisterScriptBackedFake()
{
    Object::RegisterClass(kScriptBackedClassID, 8, "ScriptBackedFake", sizeof(ScriptBackedFake),
                          &ProduceScriptBackedFake, false);
}

// Objects read or being read but not yet in the instance-ID map, as the
// persistent manager's queue holds them.
std::map<int32_t, Object*>& LoadingObjects()
{
    static std::map<int32_t, Object*> loading;
    return loading;
}

Object* FindLoading(const int32_t instanceID)
{
    const auto found = LoadingObjects().find(instanceID);
    return found != LoadingObjects().end() ? found->second : nullptr;
}

// Two script objects that point at each other (and at themselves through an
// array), read from one file in one batch: A first, then B.
class ScriptFieldDeferredReferenceTests : public ScriptFieldObjectTest
{
protected:
    static constexpr int32_t kA = 5002;
    static constexpr int32_t kB = 5004;
    static constexpr int32_t kNeverLoaded = 5006;

    void RegisterClasses() override
    {
        ScriptFieldObjectTest::RegisterClasses();
        RegisterClassCallbacks(kScriptBackedClassID, &RegisterScriptBackedFake, nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        ScriptFieldObjectTest::SetUp();
        ObjectPersistenceHooks hooks{};
        hooks.findObjectThreadSafe = &FindLoading;
        hooks.findLoadingObject = &FindLoading;
        SetObjectPersistenceHooks(hooks);
        SerializedScriptHooks scriptHooks{};
        scriptHooks.objectsRegistered = &ResolveDeferredScriptReferences;
        SetSerializedScriptHooks(scriptHooks);
    }

    void TearDown() override
    {
        ClearDeferredScriptReferences();
        SetSerializedScriptHooks(SerializedScriptHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        LoadingObjects().clear();
        ScriptFieldObjectTest::TearDown();
    }

    static Object* StartLoading(const int32_t instanceID)
    {
        Object* const object = Object::CreateByClassID(kScriptBackedClassID, instanceID, MemoryLabel::BaseObject,
                                                       CreationMode::RegisterLater);
        LoadingObjects()[instanceID] = object;
        return object;
    }

    // What the script component's read does before its fields.
    static PeerScript* BindInstance(Object* object)
    {
        PeerScript* const instance = New<PeerScript>();
        SetField(instance, kScriptingWrapperInstanceIDOffset, object->GetInstanceID());
        void* const pointer = object;
        SetField(instance, kScriptingWrapperCachedPtrOffset, pointer);
        object->SetCachedScriptingObject(instance);
        return instance;
    }

    // m_Peer, then m_Peers, by instance identifier (no file identifiers).
    static std::vector<uint8_t> PeerBytes(const int32_t peer, const std::vector<int32_t>& peers)
    {
        StreamBytes bytes;
        bytes.Value<int32_t>(peer).Value<int64_t>(0).Value<int32_t>(int32_t(peers.size()));
        for (const int32_t id : peers)
            bytes.Value<int32_t>(id).Value<int64_t>(0);
        return bytes.Bytes();
    }
};

TEST_F(ScriptFieldDeferredReferenceTests, ObjectsThatPointAtEachOtherAreFilledInOnceTheBatchIsRegistered)
{
    Object* const a = StartLoading(kA);
    Object* const b = StartLoading(kB);
    PeerScript* const instanceA = BindInstance(a);

    // A's target B has no managed object yet: its slots wait, A's own is written.
    Read<BinaryReadTransfer>(PeerBytes(kB, {kB, kA, kNeverLoaded}), instanceA, PeerScript::s_Class,
                             kTransferOptionThreadedObjectRead);
    EXPECT_EQ(instanceA->m_Peer, nullptr);
    ASSERT_EQ(instanceA->m_Peers->Length(), 3);
    EXPECT_EQ(instanceA->m_Peers->Data()[0], nullptr);
    EXPECT_EQ(instanceA->m_Peers->Data()[1], instanceA);
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 2u) << "an object that exists nowhere is no wait";

    PeerScript* const instanceB = BindInstance(b);
    Read<BinaryReadTransfer>(PeerBytes(kA, {}), instanceB, PeerScript::s_Class, kTransferOptionThreadedObjectRead);
    EXPECT_EQ(instanceB->m_Peer, instanceA);

    // Registering the batch fills the waiting slots before any after-load call.
    PostLoadQueue queue(MemoryLabel::TempAlloc);
    queue.Add(a);
    queue.Add(b);
    LoadingObjects().clear();
    queue.RegisterObjects();
    EXPECT_EQ(instanceA->m_Peer, instanceB);
    EXPECT_EQ(instanceA->m_Peers->Data()[0], instanceB);
    EXPECT_EQ(instanceA->m_Peers->Data()[2], nullptr);
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 0u);
}

TEST_F(ScriptFieldDeferredReferenceTests, AWaitKeepsItsTargetsBatchAndAnOverwrittenOrLostSlotStaysAsItIs)
{
    Object* const a = StartLoading(kA);
    Object* const b = StartLoading(kB);
    Object* const c = StartLoading(kNeverLoaded);
    PeerScript* const instanceA = BindInstance(a);
    Read<BinaryReadTransfer>(PeerBytes(kB, {kB, kNeverLoaded}), instanceA, PeerScript::s_Class,
                             kTransferOptionThreadedObjectRead);
    ASSERT_EQ(GetDeferredScriptReferenceCount(), 3u);

    // Another batch is registered first: B is still being loaded, so its waits stay.
    Object* const other =
        Object::CreateByClassID(kScriptBackedClassID, 5008, MemoryLabel::BaseObject, CreationMode::RegisterLater);
    PostLoadQueue first(MemoryLabel::TempAlloc);
    first.Add(other);
    first.RegisterObjects();
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 3u);

    // A script wrote m_Peer meanwhile (its own choice wins); the third object
    // went away before it was registered.
    PeerScript* const chosen = New<PeerScript>();
    instanceA->m_Peer = chosen;
    LoadingObjects().erase(kNeverLoaded);
    Object::DestructAndFree(c);
    PeerScript* const instanceB = BindInstance(b);
    PostLoadQueue second(MemoryLabel::TempAlloc);
    second.Add(a);
    second.Add(b);
    LoadingObjects().clear();
    second.RegisterObjects();
    EXPECT_EQ(instanceA->m_Peer, chosen);
    EXPECT_EQ(instanceA->m_Peers->Data()[0], instanceB);
    EXPECT_EQ(instanceA->m_Peers->Data()[1], nullptr);
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 0u);
}

// One object taken out of a load under way (a script asked for it) is no
// whole batch: the waits on objects its batch has not entered yet stay.
TEST_F(ScriptFieldDeferredReferenceTests, AnObjectTakenOutOfALoadUnderWayKeepsTheWaitsOnTheRestOfItsBatch)
{
    Object* const a = StartLoading(kA);
    Object* const b = StartLoading(kB);
    PeerScript* const instanceA = BindInstance(a);
    Read<BinaryReadTransfer>(PeerBytes(kB, {}), instanceA, PeerScript::s_Class, kTransferOptionThreadedObjectRead);
    ASSERT_EQ(GetDeferredScriptReferenceCount(), 1u);

    // B has left the loading queue for its batch and is not entered yet.
    LoadingObjects().clear();
    NotifySerializedObjectsRegistered(false);
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 1u);

    PeerScript* const instanceB = BindInstance(b);
    PostLoadQueue batch(MemoryLabel::TempAlloc);
    batch.Add(a);
    batch.Add(b);
    batch.RegisterObjects();
    EXPECT_EQ(instanceA->m_Peer, instanceB);
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 0u);
}

TEST_F(ScriptFieldDeferredReferenceTests, ReadsOutsideAFileLoadNeverWait)
{
    Object* const b = StartLoading(kB);
    PeerScript* const instance = New<PeerScript>();
    Read<BinaryReadTransfer>(PeerBytes(kB, {}), instance, PeerScript::s_Class);
    EXPECT_EQ(instance->m_Peer, nullptr);
    EXPECT_EQ(GetDeferredScriptReferenceCount(), 0u);
    LoadingObjects().clear();
    Object::DestructAndFree(b);
}
} // namespace
