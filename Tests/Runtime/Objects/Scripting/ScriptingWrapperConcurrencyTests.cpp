/*
 * Races two threads for the wrapper of one object and checks that both get the same one. The hooks
 * take wrappers from a fixed pool and hand out counted handles, using atomic counters because both
 * threads may call them at once. Each round makes an object, starts the race, joins the loader and
 * deletes the object, so rounds share nothing but the pool and its counters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// Wrappers without the managed runtime (whose collector stays out of
// ThreadSanitizer builds): zeroed blocks of a fixed pool, handles counted.
struct FakeWrapperAllocator
{
    static constexpr int kPoolSize = 1024;
    static constexpr size_t kWrapperSize = 32;

    alignas(16) static inline uint8_t pool[kPoolSize][kWrapperSize];
    static inline std::atomic<int> used{0};
    static inline std::atomic<int> handles{0};

    static ScriptingObject Create(int32_t)
    {
        // fetch_add gives racing callers different blocks. Past the end of the pool the result is
        // null, though the counter keeps rising.
        const int index = used.fetch_add(1);
        if (index >= kPoolSize)
            return nullptr;
        std::memset(pool[index], 0, kWrapperSize);
        return reinterpret_cast<ScriptingObject>(pool[index]);
    }
    // Adding 1 makes the first handle 1, so a live handle can be told from 0.
    static uint32_t NewHandle(void*) { return static_cast<uint32_t>(handles.fetch_add(1) + 1); }
    static void FreeHandle(uint32_t) {}
    static void SetInstanceID(void* wrapper, const int32_t instanceID)
    {
        SetInstanceIDOfScriptingWrapper(static_cast<ScriptingObject>(wrapper), instanceID);
    }
    static void SetCachedPointer(void* wrapper, Object* object)
    {
        SetCachedPtrOfScriptingWrapper(static_cast<ScriptingObject>(wrapper), object);
    }
};

class ScriptingWrapperConcurrencyTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // The blocks are handed out from the start again; Create zeroes each one before reuse.
        FakeWrapperAllocator::used = 0;
        SetObjectScriptingHooks(
            ObjectScriptingHooks{&FakeWrapperAllocator::NewHandle, &FakeWrapperAllocator::FreeHandle,
                                 &FakeWrapperAllocator::SetInstanceID, &FakeWrapperAllocator::SetCachedPointer});
        SetScriptingWrapperHooks(ScriptingWrapperHooks{&FakeWrapperAllocator::Create});
    }

    void TearDown() override
    {
        ObjectModelTest::TearDown();
        SetScriptingWrapperHooks(ScriptingWrapperHooks{});
    }
};

// The loading thread and the main thread ask for one object's wrapper at once:
// both get the one that ends up bound, which names the object.
TEST_F(ScriptingWrapperConcurrencyTests, TwoThreadsAskingForOneWrapperShareTheFirstBound)
{
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round)
    {
        Object* const object = Object::CreateByClassID(61, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        std::atomic<bool> go{false};
        ScriptingObject loaded = nullptr;
        std::thread loader(
            [&]
            {
                // Spinning on the flag brings the two calls close together. Without it the main
                // thread could be done before the new thread has even started.
                while (!go.load(std::memory_order_acquire))
                {
                }
                loaded = GetOrCreateScriptingWrapper(object);
            });
        go.store(true, std::memory_order_release);
        ScriptingObject const own = GetOrCreateScriptingWrapper(object);
        // The loader writes the plain variable loaded, so it may be read only after the join.
        loader.join();

        ASSERT_NE(own, nullptr);
        EXPECT_EQ(loaded, own);
        EXPECT_EQ(object->GetCachedScriptingObject(), own);
        EXPECT_EQ(GetCachedPtrFromScriptingWrapper(own), object);
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(own), object->GetInstanceID());
        Object::DeleteLocked(object);
        // The deleted object must have cleared the ID in its wrapper, which is still readable
        // because the pool is static.
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(own), 0);
        // A round can take two blocks, one per thread. With 1022 used, indices 1022 and 1023 are
        // still free; above that the pool starts over, which works because the loader has been
        // joined and the object deleted.
        if (FakeWrapperAllocator::used.load() > FakeWrapperAllocator::kPoolSize - 2)
            FakeWrapperAllocator::used = 0;
    }
}
} // namespace
