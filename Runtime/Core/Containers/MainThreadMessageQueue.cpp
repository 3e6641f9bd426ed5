#include "Runtime/Core/Containers/MainThreadMessageQueue.h"

#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
constexpr int kInitialNodeCount = 8;

StaticObjectHolder s_MessageQueueHolder;

AtomicNode* NewNode()
{
    return NewWithLabel<AtomicNode>(MemoryLabel::MessageLoop);
}

void DestroyMessage(MainThreadMessage* message)
{
    DeleteWithLabel(message, MemoryLabel::MessageLoop);
}
} // namespace

MainThreadMessageQueue::MainThreadMessageQueue() : m_Queue(CreateAtomicQueue()), m_NodePool(CreateAtomicStack())
{
    for (int i = 0; i < kInitialNodeCount && m_NodePool != nullptr; ++i)
    {
        if (AtomicNode* const node = NewNode())
            m_NodePool->Push(node);
    }
}

MainThreadMessageQueue::~MainThreadMessageQueue()
{
    // Messages never run are destroyed unrun.
    if (m_Queue != nullptr)
    {
        while (AtomicNode* const node = m_Queue->Dequeue())
        {
            DestroyMessage(static_cast<MainThreadMessage*>(node->GetData(0)));
            FreeWithLabel(node, MemoryLabel::MessageLoop);
        }
        DestroyAtomicQueue(m_Queue);
    }
    if (m_NodePool != nullptr)
    {
        while (AtomicNode* const node = m_NodePool->Pop())
            FreeWithLabel(node, MemoryLabel::MessageLoop);
        DestroyAtomicStack(m_NodePool);
    }
}

void MainThreadMessageQueue::Post(MainThreadMessage* message)
{
    if (message == nullptr)
        return;
    AtomicNode* node = m_NodePool->Pop();
    if (node == nullptr)
        node = NewNode();
    if (node == nullptr)
    {
        DestroyMessage(message);
        return;
    }
    node->SetData(0, message);
    m_Queue->Enqueue(node);
}

void MainThreadMessageQueue::ProcessMessages()
{
    while (AtomicNode* const node = m_Queue->Dequeue())
    {
        MainThreadMessage* const message = static_cast<MainThreadMessage*>(node->GetData(0));
        message->Perform();
        DestroyMessage(message);
        m_NodePool->Push(node);
    }
}

MainThreadMessageQueue* GetMainThreadMessageQueue()
{
    return static_cast<MainThreadMessageQueue*>(s_MessageQueueHolder.object);
}

void RegisterMainThreadMessageQueueInitCleanup()
{
    SetupStaticObjectHolder<MainThreadMessageQueue>(s_MessageQueueHolder, nullptr, nullptr, kStaticObjectCreateOnInit,
                                                    0, MemoryLabel::MessageLoop);
}
