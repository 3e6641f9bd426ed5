/*
 * Tests object layout, reachability, handles, finalizers, thread stacks, byte counting and the
 * liveness walk against the running Boehm collector. Because stacks are scanned conservatively,
 * objects meant to die are built and read in separate noinline frames that pass back a handle
 * number, and the stack is cleared before collecting. Collections and finalization are separate
 * steps: a collection finds dead objects, and ManagedRunPendingFinalizers then runs their
 * finalizers. Checks that need a collector not yet started, or that end the domain, run in a child
 * process and report through its exit code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sched.h>
#include <thread>
#include <vector>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedLiveness.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedThreads.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"
#include "Tests/Support/ManagedCollectorWatch.h"

using namespace RuntimeTests;

namespace
{
class ManagedHeapTests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeRuntimeForTests(); }
};

// Copies the bytes out instead of casting the address, so a field can be read as T whatever the
// declared type of the object is, without breaking aliasing or alignment rules.
template <class T>
T ReadAt(const void* object, const size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(object) + offset, sizeof(T));
    return value;
}

// Allocation in a frame of its own so that no stale stack slot of the caller
// keeps the object reachable.
__attribute__((noinline)) uint32_t NewFinalizableHeldByHandle(const int32_t value)
{
    Finalizable* const object = ManagedNew<Finalizable>();
    object->m_Value = value;
    return ManagedHandleNew(object);
}

// Kept out of line so the target's address stays in this frame and cannot keep the object alive in
// the caller. The result -1 stands for a handle without a target, so tests store other values in
// m_Value.
__attribute__((noinline)) int32_t ReadValueThroughHandle(const uint32_t handle)
{
    const Finalizable* const object = static_cast<Finalizable*>(ManagedHandleGetTarget(handle));
    return object != nullptr ? object->m_Value : -1;
}

// Zeroes 16 KiB of stack below the caller, where finished calls may have left object addresses
// that a conservative scan would take for references. Inlining it would put the buffer in the
// caller's own frame and leave those old frames untouched.
__attribute__((noinline)) void ClearStack()
{
    volatile char scratch[16384];
    std::memset(const_cast<char*>(scratch), 0, sizeof(scratch));
}

// The stack has to be cleared before the first collection, since one stale word is enough to keep
// an object. Finalizers are left queued; the caller drains them.
void CollectTwice()
{
    ClearStack();
    ManagedCollect();
    ManagedCollect();
}
} // namespace

namespace
{
// Objects that only interior pointers reach: an array and a boxed value (their
// address is 16 bytes into the allocation) and an object seen through an
// interface (16 bytes into the object), all below a handle-held root.
__attribute__((noinline)) uint32_t BuildInteriorOnlyGraph()
{
    // From here to the return the addresses exist in this frame alone; afterwards the handle is
    // the one intended root, and the other three objects hang off the node's fields.
    Node* const root = ManagedNew<Node>();
    root->m_Children = System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 1));
    const int32_t value = 77;
    root->m_Children->Data()[0] = ManagedValueBox(ManagedClassOf<int32_t>(), &value);
    root->m_Enumerator = ManagedNew<ManagedIteratorEnumerator>();
    return ManagedHandleNew(root);
}

// Filled in by WatchGraph rather than by the checking function, so that the raw object addresses
// do not stay in the frame that is live during the collection.
struct InteriorWatches
{
    std::unique_ptr<ManagedCollectorWatch> array;
    std::unique_ptr<ManagedCollectorWatch> box;
    std::unique_ptr<ManagedCollectorWatch> enumerator;
};

__attribute__((noinline)) void WatchGraph(const uint32_t handle, InteriorWatches& watches)
{
    Node* const root = static_cast<Node*>(ManagedHandleGetTarget(handle));
    watches.array = std::make_unique<ManagedCollectorWatch>(root->m_Children);
    watches.box = std::make_unique<ManagedCollectorWatch>(root->m_Children->Data()[0]);
    watches.enumerator = std::make_unique<ManagedCollectorWatch>(root->m_Enumerator);
}

// Runs in a fresh process: a collector built to ignore interior pointers must
// still keep them once the runtime has started it.
[[noreturn]] void CheckInteriorPointersFromAFreshProcess()
{
    // The setting below has to come before the collector starts. Exit code 64 reports that it was
    // already running, which lies outside the result bits 0 to 7.
    if (GC_is_init_called())
        std::_Exit(64);
    GC_set_all_interior_pointers(0);
    InitializeRuntimeForTests();
    InteriorWatches watches;
    WatchGraph(BuildInteriorOnlyGraph(), watches);
    ManagedCollectWithClearStack();
    // One bit per lost object: 1 for the array, 2 for the box, 4 for the enumerator. Exit code 5,
    // for example, means the array and the enumerator were collected while the box survived.
    std::_Exit((watches.array->WasCollected() ? 1 : 0) | (watches.box->WasCollected() ? 2 : 0) |
               (watches.enumerator->WasCollected() ? 4 : 0));
}
} // namespace

// A plain TEST, because the fixture's SetUp would start the runtime before the child reaches its
// check. The threadsafe style runs the test binary again for the child instead of continuing a
// forked copy of this process.
TEST(ManagedInteriorPointerDeathTest, ObjectsReachedOnlyThroughInteriorPointersSurviveAFullCollection)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckInteriorPointersFromAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

namespace
{
// Runs in a fresh process held to one processor: the collector marks on the
// collecting thread alone (exit code: its count of extra marker threads).
[[noreturn]] void CountMarkersOnOneProcessorFromAFreshProcess()
{
    if (GC_is_init_called())
        std::_Exit(64);
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        std::_Exit(65);
    int first = 0;
    // Processor 0 may be outside the allowed set. With processors 2 and 3 allowed, the loop stops
    // at 2, which the process can then be bound to.
    while (!CPU_ISSET(first, &allowed))
        ++first;
    CPU_ZERO(&allowed);
    CPU_SET(first, &allowed);
    if (sched_setaffinity(0, sizeof(allowed), &allowed) != 0)
        std::_Exit(66);
    // Both variables override what the collector works out from the processor count, so a value
    // inherited from the environment would hide the effect of the affinity set above. They must go
    // before the runtime starts.
    unsetenv("GC_MARKERS");
    unsetenv("GC_NPROCS");
    InitializeRuntimeForTests();
    GC_start_mark_threads();
    // Capped at 63 so that a large marker count cannot be mistaken for the setup failures 64, 65
    // and 66.
    std::_Exit(std::min(GC_get_parallel(), 63));
}
} // namespace

TEST(ManagedMarkerDeathTest, AProcessHeldToOneProcessorStartsNoMarkerThreads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CountMarkersOnOneProcessorFromAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ManagedHeapTests, StringsAndArraysUseTheFixedOffsets)
{
    System::String* const text = System::String::NewUtf8("abc");
    // The length is at 16 and the UTF-16 units start at 20, two bytes each, so the third one is at
    // 20 + 2 * 2 = 24.
    EXPECT_EQ(ReadAt<int32_t>(text, 16), 3);
    EXPECT_EQ(ReadAt<char16_t>(text, 20), u'a');
    EXPECT_EQ(ReadAt<char16_t>(text, 24), u'c');
    EXPECT_EQ(text->GetManagedClass(), System::String::s_Class);

    System::Array* const array = System::Array::New(ManagedClassOf<int32_t>(), 5);
    System::ArrayOf<int32_t>::From(array)->Data()[1] = 77;
    // A one-dimensional array has a null pointer at 16, its length at 24 and its elements from 32,
    // which puts Int32 element 1 at 32 + 4.
    EXPECT_EQ(ReadAt<void*>(array, 16), nullptr);
    EXPECT_EQ(ReadAt<uintptr_t>(array, 24), 5u);
    EXPECT_EQ(ReadAt<int32_t>(array, 32 + 4), 77);
    EXPECT_EQ(array->GetManagedClass(), ManagedArrayClassOf(ManagedClassOf<int32_t>(), 1));
    EXPECT_EQ(array->GetManagedClass()->name, "Int32[]");

    Node* const node = ManagedNew<Node>();
    EXPECT_EQ(ReadAt<uintptr_t>(node, 8), 0u) << "monitor word";
    node->m_Value = 9;
    // Index 1 is m_Value, as the 9 read back below shows. Its offset 24 is the 16 header bytes
    // plus the 8 bytes of the field before it.
    const ManagedField* const valueField = Node::s_Class->fields[1];
    EXPECT_EQ(valueField->offset, 24u) << "fields follow the header in declaration order";
    EXPECT_EQ(ReadAt<int32_t>(node, valueField->offset), 9);
}

TEST_F(ManagedHeapTests, ObjectHeldOnlyByHandleSurvivesAndIsFinalizedOnceAtTheDrainPoint)
{
    Finalizable::s_FinalizeCount = 0;
    const uint32_t handle = NewFinalizableHeldByHandle(1234);

    // While the handle holds the object, neither a collection nor a drain may finalize it.
    CollectTwice();
    ManagedRunPendingFinalizers();
    EXPECT_EQ(ReadValueThroughHandle(handle), 1234);
    EXPECT_EQ(Finalizable::s_FinalizeCount, 0);

    ManagedHandleFree(handle);
    EXPECT_EQ(ReadValueThroughHandle(handle), -1);
    CollectTwice();
    EXPECT_EQ(Finalizable::s_FinalizeCount, 0) << "finalizers wait for the drain point";

    ManagedRunPendingFinalizers();
    EXPECT_EQ(Finalizable::s_FinalizeCount, 1);
    EXPECT_TRUE(Finalizable::s_FinalizedOnMainThread);

    // A second round shows that a finalized object is not queued again.
    CollectTwice();
    ManagedRunPendingFinalizers();
    EXPECT_EQ(Finalizable::s_FinalizeCount, 1);
}

// Short-lived finalizable objects (a coroutine each) come by the thousand;
// the collector runs a full collection each time its finalizer table has to
// grow past 4,096 entries, and the runtime sizes that table at start-up, so
// such a burst forces none.
TEST_F(ManagedHeapTests, ABurstOfFinalizableObjectsForcesNoCollection)
{
    // Clears out objects of earlier tests first. The collection number must be read after this,
    // because these collections raise it themselves.
    CollectTwice();
    ManagedRunPendingFinalizers();
    const GC_word collections = GC_get_gc_no();
    for (int index = 0; index < 12000; ++index)
        ManagedNew<Finalizable>();
    EXPECT_EQ(GC_get_gc_no(), collections);
    // Drains the 12,000 objects here so their finalizers do not add to a count that a later test
    // takes.
    CollectTwice();
    ManagedRunPendingFinalizers();
}

// The domain's end finalizes what is still held, once, and nothing
// suppressed. In a child process: it finalizes every object of the process,
// so the objects earlier tests left behind are finalized before counting.
TEST_F(ManagedHeapTests, AtTheDomainsEndEveryFinalizerRunsOnceEvenForHeldObjects)
{
    // The held object accounts for the single finalization after the first full run, and the
    // suppressed one adds nothing. The second full run, and then freeing the handle, collecting
    // and draining, must leave the count at 1, otherwise the child exits with 1.
    EXPECT_EXIT(
        {
            ManagedRunAllFinalizers();
            Finalizable::s_FinalizeCount = 0;
            const uint32_t held = NewFinalizableHeldByHandle(1);
            const uint32_t suppressed = NewFinalizableHeldByHandle(2);
            ManagedSuppressFinalize(ManagedHandleGetTarget(suppressed));
            ManagedRunAllFinalizers();
            const int afterFirst = Finalizable::s_FinalizeCount;
            ManagedRunAllFinalizers();
            ManagedHandleFree(held);
            CollectTwice();
            ManagedRunPendingFinalizers();
            std::exit(afterFirst == 1 && Finalizable::s_FinalizeCount == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ManagedHeapTests, HandlesAreReusedAfterFree)
{
    std::vector<uint32_t> handles;
    for (int index = 0; index < 3000; ++index)
        handles.push_back(ManagedHandleNew(System::String::NewUtf8("x")));
    for (const uint32_t handle : handles)
        ManagedHandleFree(handle);
    // A null target still takes up a slot, so the new handle is one of the 3,000 just freed.
    const uint32_t reused = ManagedHandleNew(nullptr);
    EXPECT_NE(std::find(handles.begin(), handles.end(), reused), handles.end()) << "a freed slot is taken again";
    // Handle 0 and a number far above those given out both read as null, so looking up a bad
    // handle does not fail.
    EXPECT_EQ(ManagedHandleGetTarget(0), nullptr);
    EXPECT_EQ(ManagedHandleGetTarget(1u << 30), nullptr);
    ManagedHandleFree(reused);
}

TEST_F(ManagedHeapTests, ObjectsOnAnAttachedThreadStackSurviveCollectionsOfOtherThreads)
{
    // Stage 1 means the worker's nodes exist, and stage 2 means the main thread has finished
    // collecting. Neither side may go on earlier, or the collection would not fall while the nodes
    // are in use.
    std::atomic<int> stage{0};
    std::atomic<int32_t> seen{0};
    std::thread worker(
        [&]
        {
            ManagedThread* const thread = ManagedThreadAttach();
            ASSERT_NE(thread, nullptr);
            EXPECT_EQ(ManagedThreadAttach(), thread);
            // The pointer itself is volatile, so it is kept in stack memory for the collector to
            // find. The second node is reached through the first one's m_Next, which also tests
            // tracing from that stack.
            Node* volatile node = ManagedNew<Node>();
            node->m_Next = ManagedNew<Node>();
            node->m_Next->m_Value = 42;
            stage = 1;
            while (stage != 2)
                std::this_thread::yield();
            // Churn to reuse any memory the collection wrongly freed.
            for (int index = 0; index < 1000; ++index)
                ManagedNew<Node>()->m_Value = -1;
            seen = node->m_Next->m_Value;
            ManagedThreadDetach(thread);
            EXPECT_EQ(ManagedThreadCurrent(), nullptr);
        });
    while (stage != 1)
        std::this_thread::yield();
    CollectTwice();
    stage = 2;
    worker.join();
    EXPECT_EQ(seen, 42);
}

TEST_F(ManagedHeapTests, AllocatedBytesCountEveryThreadsRequestsWhileItRunsAndAfterItEnds)
{
    // The counter covers the whole process, so the test compares differences from this value.
    const uint64_t before = ManagedHeapAllocatedBytes();
    std::atomic<int> stage{0};
    std::vector<std::thread> workers;
    for (int index = 0; index < 3; ++index)
    {
        workers.emplace_back(
            [&, index]
            {
                ManagedThread* const thread = ManagedThreadAttach();
                ASSERT_NE(thread, nullptr);
                // The sizes 100, 101 and 102 differ per worker, so a missing or doubled thread
                // shows up in the total.
                ManagedAllocateAtomic(100 + index);
                ManagedAllocate(1000);
                ++stage;
                // The first worker ends at once; the others wait to be read while alive.
                while (index != 0 && stage < 4)
                    std::this_thread::yield();
                ManagedThreadDetach(thread);
            });
    }
    while (stage < 3)
        std::this_thread::yield();
    // Worker 0 has ended while the other two still spin until stage 4, so the next reading covers
    // ended and living threads together: 3000 + 303 + 7 = 3310 bytes.
    workers[0].join();
    ManagedAllocateAtomicUncleared(7);
    EXPECT_EQ(ManagedHeapAllocatedBytes() - before, 3u * 1000u + 100u + 101u + 102u + 7u);
    stage = 4;
    for (size_t index = 1; index < workers.size(); ++index)
        workers[index].join();
    EXPECT_EQ(ManagedHeapAllocatedBytes() - before, 3u * 1000u + 100u + 101u + 102u + 7u)
        << "the bytes of ended threads stay counted";
}

namespace
{
struct Reported
{
    std::vector<void*> objects;
    int batches = 0;
};

// Appends each batch, so the vector keeps the order of discovery while the batch count shows how
// the capacity split it up.
void Report(void** objects, const int count, void* userData)
{
    Reported* const reported = static_cast<Reported*>(userData);
    reported->objects.insert(reported->objects.end(), objects, objects + count);
    ++reported->batches;
}

// The world callbacks are passed as captureless lambdas, which can reach statics but no locals of
// the test.
int s_WorldStops = 0;
int s_WorldRestarts = 0;
Node* s_StaticRoot = nullptr; // a static reference field of the test image
} // namespace

TEST_F(ManagedHeapTests, LivenessWalkReportsReachableObjectsOfTheFilterClass)
{
    // Registration changes the shared class, so it must happen once per process even if the test
    // is repeated.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        ManagedClassBuilder(Node::s_Class).StaticField("s_Root", &s_StaticRoot, TypeOf<Node*>());
        s_Registered = true;
    }

    Finalizable* const inArray = ManagedNew<Finalizable>();
    Finalizable* const viaStatic = ManagedNew<Finalizable>();
    Finalizable* const unreachable = ManagedNew<Finalizable>();
    Node* const root = ManagedNew<Node>();
    root->m_Next = ManagedNew<Node>();
    // The walk has to remember visited objects, or this cycle would keep it from ending.
    root->m_Next->m_Next = root; // a cycle
    root->m_Next->m_Children = System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 3));
    root->m_Next->m_Children->Data()[2] = inArray;
    s_StaticRoot = ManagedNew<Node>();
    s_StaticRoot->m_Children = System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 1));
    s_StaticRoot->m_Children->Data()[0] = viaStatic;

    Reported reported;
    s_WorldStops = s_WorldRestarts = 0;
    ManagedLivenessState* const state = ManagedLivenessBegin(
        Finalizable::s_Class, 1, &Report, &reported, [] { ++s_WorldStops; }, [] { ++s_WorldRestarts; });
    EXPECT_EQ(s_WorldStops, 1);
    ManagedLivenessFromRoot(root, state);
    // After the root walk viaStatic is still missing; the statics walk that follows adds it.
    EXPECT_EQ(reported.objects, std::vector<void*>{inArray});
    ManagedLivenessFromStatics(state);
    ManagedLivenessFinish(state);
    EXPECT_EQ(s_WorldRestarts, 1);

    EXPECT_EQ(reported.objects, (std::vector<void*>{inArray, viaStatic}));
    EXPECT_EQ(reported.batches, 2) << "capacity 1 reports each object on its own";
    (void)unreachable;
    // The field stays registered on Node, so a value left here would keep the graph reachable
    // through the statics.
    s_StaticRoot = nullptr;
}
