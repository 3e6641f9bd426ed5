/*
 * Checks the order, removal and lifetime of the listeners attached to an object. The callbacks
 * append their label and the event type to the shared gCalls, which SetUp empties. Pool counts are
 * compared with a baseline taken once the object exists, so that only the listeners' entries show
 * up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/ObjectModelFixture.h"

namespace
{

std::vector<std::string> gCalls;

void Record(void* userData, Object*, const int type)
{
    gCalls.push_back(std::string(static_cast<const char*>(userData)) + std::to_string(type));
}

void RemoveSelf(void* userData, Object* object, const int type)
{
    // The call is recorded first; the removal then takes out the very entry being dispatched.
    Record(userData, object, type);
    object->RemoveEvent(&RemoveSelf, userData);
}

// Writable arrays rather than literals, because AddEvent is given user data as a pointer to
// non-const.
char kA[] = "A";
char kB[] = "B";
char kC[] = "C";

class ObjectEventTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        gCalls.clear();
        object = Object::CreateByClassID(2, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        baseline = GetEventManager()->GetAllocatedCount();
    }

    Object* object = nullptr;
    size_t baseline = 0;
};

TEST_F(ObjectEventTests, ListenersAreCalledNewestFirst)
{
    object->AddEvent(&Record, kA);
    object->AddEvent(&Record, kB);
    object->InvokeEvent(0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"B0", "A0"}));
}

TEST_F(ObjectEventTests, RemovingAPairAddedTwiceRemovesTheNewest)
{
    object->AddEvent(&Record, kA);
    object->AddEvent(&Record, kB);
    object->AddEvent(&Record, kA);
    // Newest first the list is A, B, A. Dropping the newest leaves B, A; dropping the oldest would
    // have given "A1", "B1".
    object->RemoveEvent(&Record, kA);
    EXPECT_TRUE(object->HasEvent(&Record, kA));
    object->InvokeEvent(1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"B1", "A1"}));

    object->RemoveEvent(&Record, kA);
    // This pair was never added, and removing it changes nothing.
    object->RemoveEvent(&Record, kC);
    EXPECT_FALSE(object->HasEvent(&Record, kA));
    EXPECT_FALSE(object->HasEvent(&Record, kC));
    EXPECT_TRUE(object->HasEvent(&Record, kB));
    EXPECT_EQ(GetEventManager()->GetAllocatedCount(), baseline + 1);
}

TEST_F(ObjectEventTests, ListenerRemovingItselfDuringDispatchDoesNotStopTheWalk)
{
    object->AddEvent(&Record, kA);
    object->AddEvent(&RemoveSelf, kB);
    object->AddEvent(&Record, kC);
    object->InvokeEvent(3);
    object->InvokeEvent(4);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"C3", "B3", "A3", "C4", "A4"}));
}

TEST_F(ObjectEventTests, DestructionCallsEachListenerOnceAndReturnsEveryEntry)
{
    // More listeners than one 4096-byte bubble holds, so the pool grows past empty.
    std::vector<std::string> names(400);
    for (size_t i = 0; i < names.size(); ++i)
    {
        // The vector keeps its size from here on, so the data() pointers handed to the listeners
        // stay valid.
        names[i] = "L" + std::to_string(i) + ":";
        // Both 0 and 399 are multiples of 7, so the first and last listeners called remove
        // themselves too.
        object->AddEvent(i % 7 == 0 ? &RemoveSelf : &Record, names[i].data());
    }
    EXPECT_EQ(GetEventManager()->GetAllocatedCount(), baseline + 400);
    EXPECT_GE(GetEventManager()->GetBubbleCount(), 3u);

    DestroyObjectNow(object);
    ASSERT_EQ(gCalls.size(), 400u);
    EXPECT_EQ(gCalls.front(), "L399:2");
    EXPECT_EQ(gCalls.back(), "L0:2");
    EXPECT_EQ(GetEventManager()->GetAllocatedCount(), baseline);
}

} // namespace
