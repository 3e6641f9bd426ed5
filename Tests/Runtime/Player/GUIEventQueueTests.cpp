/*
 * Tests the queue that holds GUI events between their arrival and their handling: what it accepts,
 * the order in which events leave it, and how it finds, removes and clears them. The fixture
 * starts the engine runtime before fetching the queue and shuts it down afterwards, so each test
 * begins with a new queue.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Input/GUIEventManager.h"

namespace
{
// The x position serves as a tag that tells otherwise equal events apart after they have passed
// through the queue.
InputEvent MakeEvent(const int32_t type, const float x, const int32_t display = 0)
{
    InputEvent event(display);
    event.type = type;
    event.mousePosition = Vector2f(x, 0.0f);
    return event;
}

// The process-wide queue exists between the runtime's init and cleanup passes.
class GUIEventQueueTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeEngineRuntime();
        m_Queue = GetGUIEventManager();
        ASSERT_NE(m_Queue, nullptr);
    }

    void TearDown() override
    {
        // Shutting down removes the queue, so m_Queue must not be used after this call.
        ShutdownEngineRuntime();
        EXPECT_EQ(GetGUIEventManager(), nullptr);
    }

    GUIEventManager* m_Queue = nullptr;
};
} // namespace

TEST_F(GUIEventQueueTests, NoEventAndNeverQueuedTypesAreDropped)
{
    m_Queue->QueueEvent(InputEvent());
    m_Queue->QueueEvent(MakeEvent(InputEvent::kNeverQueued, 1));
    EXPECT_EQ(m_Queue->GetCount(), 0);
    m_Queue->QueueEvent(MakeEvent(InputEvent::kMouseDown, 1));
    EXPECT_EQ(m_Queue->GetCount(), 1);
}

TEST_F(GUIEventQueueTests, PopTakesTheOldestAndAnEmptyPopLeavesTheEventAlone)
{
    m_Queue->QueueEvent(MakeEvent(InputEvent::kMouseDown, 1));
    m_Queue->QueueEvent(MakeEvent(InputEvent::kMouseUp, 2));

    InputEvent event;
    ASSERT_TRUE(m_Queue->PopEvent(event));
    EXPECT_EQ(event.type, InputEvent::kMouseDown);
    ASSERT_TRUE(m_Queue->PopEvent(event));
    EXPECT_EQ(event.mousePosition.x, 2.0f);

    // Marks the event so that the failed pop can be seen to leave it alone: it keeps both this
    // name and the kMouseUp type from the second pop.
    event.SetCommandName("Copy");
    EXPECT_FALSE(m_Queue->PopEvent(event));
    EXPECT_EQ(event.type, InputEvent::kMouseUp);
    EXPECT_STREQ(event.GetCommandName(), "Copy");
}

TEST_F(GUIEventQueueTests, ACommandNameOutlivesTheQueuedCopy)
{
    InputEvent command = MakeEvent(InputEvent::kMouseDown, 1);
    command.SetCommandName("SelectAll");
    m_Queue->QueueEvent(command);
    // Clears the sender's name first and the queue afterwards, so the copy taken in between is
    // left as the one holder of the name.
    command.SetCommandName(nullptr);

    const InputEvent copy = *m_Queue->GetEventAt(0);
    m_Queue->Clear();
    ASSERT_NE(copy.GetCommandName(), nullptr);
    EXPECT_STREQ(copy.GetCommandName(), "SelectAll");
}

TEST_F(GUIEventQueueTests, RemovingTheMiddleEventKeepsTheOthersInOrder)
{
    for (int index = 0; index < 3; ++index)
        m_Queue->QueueEvent(MakeEvent(InputEvent::kMouseMove, static_cast<float>(index), index == 1 ? 1 : 0));
    // The displays are 0, 1, 0 for x = 0, 1, 2, so the last event for display 0 is x = 2 and the
    // one for display 1 is x = 1.
    EXPECT_EQ(m_Queue->FindLastForDisplay(0)->mousePosition.x, 2.0f);
    EXPECT_EQ(m_Queue->FindLastForDisplay(1)->mousePosition.x, 1.0f);
    EXPECT_EQ(m_Queue->FindLastForDisplay(7), nullptr);

    m_Queue->RemoveAt(1);
    // Out of range with two events left, so nothing is removed and the count stays at 2.
    m_Queue->RemoveAt(5);
    ASSERT_EQ(m_Queue->GetCount(), 2);
    EXPECT_EQ(m_Queue->GetEventAt(0)->mousePosition.x, 0.0f);
    EXPECT_EQ(m_Queue->GetEventAt(1)->mousePosition.x, 2.0f);
    EXPECT_EQ(m_Queue->GetEventAt(2), nullptr);
}

TEST_F(GUIEventQueueTests, TheEndOfFrameClearLeavesNothingQueued)
{
    for (int index = 0; index < 200; ++index)
        m_Queue->QueueEvent(MakeEvent(InputEvent::kMouseDrag, static_cast<float>(index)));
    m_Queue->Clear();
    EXPECT_EQ(m_Queue->GetCount(), 0);
    InputEvent event;
    EXPECT_FALSE(m_Queue->PopEvent(event));
}
