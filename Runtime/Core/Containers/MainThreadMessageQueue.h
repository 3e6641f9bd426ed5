#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"

class AtomicQueue;
class AtomicStack;

// A message run once on the main thread. Allocated with label MessageLoop;
// the queue destroys and frees it after it has run.
class MainThreadMessage
{
public:
    virtual ~MainThreadMessage() = default;
    virtual void Perform() = 0;
};

// Lock-free queue of messages that any thread may post and that the player
// loop runs on the main thread once per frame.
class MainThreadMessageQueue
{
public:
    MainThreadMessageQueue();
    ~MainThreadMessageQueue();
    MainThreadMessageQueue(const MainThreadMessageQueue&) = delete;
    MainThreadMessageQueue& operator=(const MainThreadMessageQueue&) = delete;

    // Takes ownership of a message allocated with label MessageLoop.
    void Post(MainThreadMessage* message);
    // Runs every posted message, those posted meanwhile included.
    void ProcessMessages();

private:
    AtomicQueue* m_Queue;
    AtomicStack* m_NodePool;
};

// The process-wide queue; null before the init pass has run.
MainThreadMessageQueue* GetMainThreadMessageQueue();
// Registers the queue's creation and destruction with the init/cleanup table.
void RegisterMainThreadMessageQueueInitCleanup();

// Builds a message of type T with label MessageLoop and posts it.
template <class T, class... Arguments>
void PostMainThreadMessage(MainThreadMessageQueue& queue, Arguments&&... arguments)
{
    queue.Post(NewWithLabel<T>(MemoryLabel::MessageLoop, static_cast<Arguments&&>(arguments)...));
}
