/*
 * Tests managed iterators written as C++ coroutines, which callers step through MoveNext and
 * get_Current. The body runs up to its next co_yield on each MoveNext, so its locals live in a
 * suspended frame that the collector must scan while the enumerator is reachable. The tests cover
 * stepping and ending, survival across collections, exceptions leaving the body, and calls through
 * interface metadata.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Tests/Platform/ManagedRuntime/ManagedTestClasses.h"

using namespace RuntimeTests;

namespace
{
class ManagedIteratorTests : public ::testing::Test
{
protected:
    void SetUp() override { InitializeRuntimeForTests(); }
};

// Yields `count` nodes valued first, first+1, ...; the nodes live only in the frame.
ManagedIterator CountNodes(const int32_t first, const int32_t count)
{
    Node* previous = nullptr;
    for (int32_t index = 0; index < count; ++index)
    {
        Node* const node = ManagedNew<Node>();
        node->m_Value = first + index;
        // Links each node to the one before it, so the suspended frame's single local keeps the
        // whole chain reachable. With first 100 and count 3, node 102 leads to 101 and then to
        // 100.
        node->m_Next = previous;
        previous = node;
        co_yield node;
    }
}

ManagedIterator FailsOnSecondStep()
{
    // A null element is still a successful step: the first MoveNext returns true, and the second
    // one raises.
    co_yield nullptr;
    ThrowInvalidOperationException("step two");
}

// Passes back just the handle number, so the enumerator's address does not remain in the caller's
// frame.
__attribute__((noinline)) uint32_t StartIteratorHeldByHandle()
{
    return ManagedHandleNew(CountNodes(100, 3).GetObject());
}

// Zeroes the stack area of finished calls before collecting, so that leftover addresses there
// cannot keep the iterator alive and hide a missing root.
__attribute__((noinline)) void CollectWithClearStack()
{
    volatile char scratch[16384];
    std::memset(const_cast<char*>(scratch), 0, sizeof(scratch));
    ManagedCollect();
    ManagedCollect();
}

// Valid only after a MoveNext that returned true and yielded a node, because the current object is
// used without a null check.
int32_t CurrentValue(System::Collections::IEnumerator* enumerator)
{
    return static_cast<Node*>(enumerator->get_Current())->m_Value;
}
} // namespace

TEST_F(ManagedIteratorTests, IteratorYieldsThreeObjectsThroughMoveNextAndCurrent)
{
    System::Collections::IEnumerator* const enumerator = CountNodes(1, 3);
    EXPECT_EQ(enumerator->get_Current(), nullptr) << "nothing runs before the first MoveNext";
    int32_t values[3] = {};
    for (int32_t& value : values)
    {
        ASSERT_TRUE(enumerator->MoveNext());
        value = CurrentValue(enumerator);
    }
    EXPECT_FALSE(enumerator->MoveNext());
    // Asking again after the end must keep giving false and not resume the finished body.
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 3);
}

TEST_F(ManagedIteratorTests, IteratorSurvivesCollectionsWhileItsEnumeratorIsReachable)
{
    const uint32_t handle = StartIteratorHeldByHandle();
    auto* const enumerator = static_cast<ManagedIteratorEnumerator*>(ManagedHandleGetTarget(handle));
    // One step before the collection leaves node 100 and the loop state in the suspended frame.
    ASSERT_TRUE(enumerator->MoveNext());
    CollectWithClearStack();
    // Writes -1 over memory the collection may have freed by mistake. The two later steps must
    // still give 101 and 102, which depend on the frame's own counters.
    for (int index = 0; index < 2000; ++index)
        ManagedNew<Node>()->m_Value = -1;
    ASSERT_TRUE(enumerator->MoveNext());
    ASSERT_TRUE(enumerator->MoveNext());
    Node* const last = static_cast<Node*>(enumerator->get_Current());
    EXPECT_EQ(last->m_Value, 102);
    ASSERT_NE(last->m_Next, nullptr);
    EXPECT_EQ(last->m_Next->m_Value, 101) << "a frame local kept its object alive";
    ManagedHandleFree(handle);
}

TEST_F(ManagedIteratorTests, ExceptionInTheBodyLeavesThroughMoveNextAndEndsTheIterator)
{
    System::Collections::IEnumerator* const enumerator = FailsOnSecondStep();
    ASSERT_TRUE(enumerator->MoveNext());
    System::Object* exception = nullptr;
    try
    {
        enumerator->MoveNext();
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        exception = wrapper.GetException();
    }
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetManagedClass(), System::InvalidOperationException::s_Class);
    // A body that raised is finished, so the next step reports the end instead of raising again.
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_THROW(enumerator->Reset(), AotExceptionWrapper);
}

TEST_F(ManagedIteratorTests, EnumeratorMethodsAreFoundThroughTheInterface)
{
    ManagedIterator iterator = CountNodes(7, 1);
    System::Object* const object = iterator.GetObject();
    ManagedClass* const interfaceClass = System::Collections::IEnumerator::s_Class;
    EXPECT_TRUE(ManagedClassIsSubclassOf(object->GetManagedClass(), interfaceClass, true));
    // The interface's first method is expected to be MoveNext, and the name check guards the calls
    // below against a change of order.
    const ManagedMethod* const moveNext = interfaceClass->methods[0];
    ASSERT_EQ(moveNext->name, "MoveNext");

    System::Object* const viaInterface = ManagedMethodInvoke(moveNext, object, nullptr, nullptr);
    EXPECT_TRUE(*static_cast<bool*>(ManagedValueUnbox(viaInterface)));
    const ManagedMethod* const implementation = ManagedClassGetVirtualMethod(object->GetManagedClass(), moveNext);
    EXPECT_EQ(implementation->klass, object->GetManagedClass());
    // Both calls act on the same object. The interface call used up the single node, so this one
    // finds the end and returns false.
    System::Object* const viaClass = ManagedMethodInvoke(implementation, object, nullptr, nullptr);
    EXPECT_FALSE(*static_cast<bool*>(ManagedValueUnbox(viaClass)));
}
