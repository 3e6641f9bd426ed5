/*
 * Runs batched object destruction against a second thread, using CircleCollider2D objects whose
 * destructor adds to a shared atomic counter. Each test starts the thread, commits batches from
 * the test's own thread, stops the thread, and only then compares the counter with the number
 * committed. Stopping is the point where the two sides meet: before it, the counter may lag behind
 * the commits. The fixture clears the counter in SetUp and stops the thread in TearDown, so a test
 * that fails early leaves no thread running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Player/GarbageCollector/BatchDelete.h"
#include "Support/ScopeExit.h"

namespace
{

// Counts its destructions and writes its own memory while being destroyed,
// as an engine object's destructor frees what it owns.
class DyingObject : public FakeObject
{
public:
    DyingObject(const MemoryLabel label, const int32_t classID) : FakeObject(label, classID)
    {
        // A non-empty vector gives the object a heap block of its own, so its destruction frees
        // memory on whichever thread runs it.
        m_Payload.assign(8, GetInstanceID());
    }
    ~DyingObject() override
    {
        m_Payload.clear();
        // Relaxed order is enough for a plain count, as the tests read it after
        // StopBatchDeleteThread has waited for the work.
        s_Destroyed.fetch_add(1, std::memory_order_relaxed);
    }

    static inline std::atomic<int32_t> s_Destroyed{0};

private:
    std::vector<int32_t> m_Payload;
};

Object* ProduceDyingObject(const MemoryLabel label, CreationMode)
{
    void* memory = DEROZ_MALLOC(label, sizeof(DyingObject));
    return new (memory) DyingObject(label, 58);
}

void RegisterDyingClasses()
{
    EditorExtension::RegisterClassInfo();
    // Each class names its parent by ID, and parents come first: 2, then 8, 53 and 58. The two in
    // the middle pass no factory function.
    Object::RegisterClass(2, 18, "Component", sizeof(FakeObject), &ProduceFakeObject<2>, false);
    Object::RegisterClass(8, 2, "Behaviour", sizeof(FakeObject), nullptr, true);
    Object::RegisterClass(53, 8, "Collider2D", sizeof(FakeObject), nullptr, true);
    Object::RegisterClass(58, 53, "CircleCollider2D", sizeof(DyingObject), &ProduceDyingObject, false);
}

class BatchDeleteThreadTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        DyingObject::s_Destroyed.store(0);
    }
    void TearDown() override
    {
        // Comes before the base tear-down, because the thread may still be destroying objects of
        // that model. Tests that have already stopped it get here too.
        StopBatchDeleteThread();
        ObjectModelTest::TearDown();
    }
    void RegisterClasses() override { RegisterClassCallbacks(1, &RegisterDyingClasses, nullptr, nullptr, nullptr); }

    static int32_t CreateOne()
    {
        return Object::CreateByClassID(58, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow)->GetInstanceID();
    }
};

// The main thread keeps creating, looking up and committing batches (more
// than the thread's stream holds at once) while the thread destroys them;
// stopping waits for every batch, and no destroyed ID finds an object.
TEST_F(BatchDeleteThreadTests, ObjectsDieOnTheThreadWhileTheMainThreadCreatesAndLooksUp)
{
    ASSERT_TRUE(StartBatchDeleteThread());
    std::mt19937 random(7);
    std::vector<int32_t> alive;
    std::vector<int32_t> destroyed;
    int32_t committed = 0;
    for (int round = 0; round < 400; ++round)
    {
        const int created = 100 + static_cast<int>(random() % 400);
        for (int i = 0; i < created; ++i)
            alive.push_back(CreateOne());
        std::shuffle(alive.begin(), alive.end(), random);
        // Half the list, rounded down, plus 0 or 1: 101 objects give 50 or 51. At least 100 are
        // alive here, so the count cannot exceed the list.
        const int32_t count = static_cast<int32_t>(alive.size() / 2 + random() % 2);
        // The call reads the IDs straight from alive, so the list is changed only after it
        // returns.
        DestroyObjectsInBatches(alive.data(), count);
        committed += count;
        destroyed.insert(destroyed.end(), alive.begin(), alive.begin() + count);
        alive.erase(alive.begin(), alive.begin() + count);

        for (int probe = 0; probe < 50 && !alive.empty(); ++probe)
        {
            const int32_t id = alive[random() % alive.size()];
            Object* const object = Object::IDToPointer(id);
            ASSERT_NE(object, nullptr);
            ASSERT_EQ(object->GetInstanceID(), id);
        }
        if (!destroyed.empty())
        {
            // The thread may not have run the destructor yet, but the ID must already find
            // nothing. This also relies on new objects not taking over a destroyed object's ID.
            ASSERT_EQ(Object::IDToPointer(destroyed[random() % destroyed.size()]), nullptr);
        }
    }
    StopBatchDeleteThread();
    EXPECT_EQ(DyingObject::s_Destroyed.load(), committed);
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
}

// Batches with unused slots, empty batches and restarts of the thread between
// batches: every committed object is destroyed exactly once.
TEST_F(BatchDeleteThreadTests, PartialBatchesAndRestartsDestroyEachObjectOnce)
{
    // The counter is not cleared between restarts, so this total runs on through all 30 of them.
    int32_t committed = 0;
    for (int restart = 0; restart < 30; ++restart)
    {
        ASSERT_TRUE(StartBatchDeleteThread());
        for (int batchIndex = 0; batchIndex < 40; ++batchIndex)
        {
            // Requests run from 1 to 274 slots. The fill count comes from reservedCount, not from
            // the request, and a single slot gives 1 / 2 = 0 objects.
            BatchDelete batch = BatchDelete::Reserve(static_cast<uint32_t>(1 + batchIndex * 7));
            const uint32_t used = batch.reservedCount / 2;
            for (uint32_t i = 0; i < used; ++i)
                batch.Add(Object::IDToPointer(CreateOne()));
            committed += static_cast<int32_t>(used);
            BatchDelete::Commit(batch);
            BatchDelete empty = BatchDelete::Reserve(0);
            BatchDelete::Commit(empty);
        }
        StopBatchDeleteThread();
        ASSERT_EQ(DyingObject::s_Destroyed.load(), committed);
    }
}

} // namespace
