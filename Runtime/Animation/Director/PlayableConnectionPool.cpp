/*
 * Hands out and takes back blocks holding a node's input and output ports, with one free list and
 * two counters for each size class. Acquire pops a pooled block, or builds one and sets the grown
 * flag; Release pushes it back; Grow moves a node's ports up a class. Refill, driven by that flag,
 * stocks the lists that ran empty. Destroy frees what lies on the lists, not what is in use.
 */
#include "Runtime/Animation/Director/PlayableConnectionPool.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{
AtomicNode* AsNode(PlayableConnections* const record)
{
    // The record's first word is the link, as the stack's nodes have it.
    return reinterpret_cast<AtomicNode*>(record);
}

size_t CapacityOf(const int32_t sizeClass)
{
    // Class 0 gives 4 entries and class 4, the largest, gives 64.
    return size_t{4} << sizeClass;
}
} // namespace

// The ports' storage starts on the record's second cache line at the latest.
constexpr size_t kRecordAlignment = 64;
// Rounds the record's size up to the port alignment: with an alignment of 8, a size of 100 would
// become 104.
constexpr size_t kStorageOffset =
    (sizeof(PlayableConnections) + alignof(PlayablePort) - 1) & ~(alignof(PlayablePort) - 1);

PlayableConnections::PlayableConnections(const int32_t recordClass, PlayablePort* const storage)
    : inputs(MemoryLabel::Director), outputs(MemoryLabel::Director), sizeClass(recordClass)
{
    const size_t capacity = CapacityOf(recordClass);
    inputs.assign_external(storage, storage + capacity);
    inputs.clear();
    outputs.assign_external(storage + capacity, storage + 2 * capacity);
    outputs.clear();
}

PlayableConnectionPool::PlayableConnectionPool()
{
    for (AtomicStack*& list : m_FreeLists)
    {
        list = CreateAtomicStack();
    }
}

PlayableConnectionPool::~PlayableConnectionPool()
{
    Destroy();
}

AtomicStack& PlayableConnectionPool::FreeList(const int32_t sizeClass)
{
    // Lists come back on first use after Destroy (main thread, at shutdown).
    if (m_FreeLists[sizeClass] == nullptr)
    {
        m_FreeLists[sizeClass] = CreateAtomicStack();
    }
    return *m_FreeLists[sizeClass];
}

PlayableConnections* PlayableConnectionPool::Create(const int32_t sizeClass)
{
    const size_t bytes = kStorageOffset + 2 * CapacityOf(sizeClass) * sizeof(PlayablePort);
    void* const memory = NewWithLabel(bytes, MemoryLabel::Director, kRecordAlignment, __FILE__, __LINE__);
    // A new record counts as in use, just as a popped one does.
    m_Created[sizeClass].fetch_add(1);
    m_InUse[sizeClass].fetch_add(1);
    PlayablePort* const storage = reinterpret_cast<PlayablePort*>(static_cast<uint8_t*>(memory) + kStorageOffset);
    return ::new (memory) PlayableConnections(sizeClass, storage);
}

PlayableConnections* PlayableConnectionPool::Acquire(const int32_t sizeClass)
{
    PlayableConnections* record = reinterpret_cast<PlayableConnections*>(FreeList(sizeClass).Pop());
    if (record != nullptr)
    {
        m_InUse[sizeClass].fetch_add(1);
    }
    else
    {
        record = Create(sizeClass);
        m_Grown.store(true);
    }
    // Release leaves the last owner's ports in place, so they are dropped here.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void PlayableConnectionPool::Release(PlayableConnections* const record)
{
    if (record == nullptr)
    {
        return;
    }
    m_InUse[record->sizeClass].fetch_sub(1);
    // Nothing here may read the record after the push, since another thread can pop it at once.
    FreeList(record->sizeClass).Push(AsNode(record));
}

PlayableConnections* PlayableConnectionPool::Grow(PlayableConnections* const record)
{
    if (record->sizeClass == kSizeClassCount - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    // Class 1 with 8 entries moves to class 2 with 16. The ports are copied before the release,
    // and the caller must drop its old pointer.
    PlayableConnections* const grown = Acquire(record->sizeClass + 1);
    grown->inputs.assign(record->inputs.begin(), record->inputs.end());
    grown->outputs.assign(record->outputs.begin(), record->outputs.end());
    Release(record);
    return grown;
}

void PlayableConnectionPool::Refill()
{
    if (!m_Grown.load())
    {
        return;
    }
    for (int32_t sizeClass = 0; sizeClass < kSizeClassCount; ++sizeClass)
    {
        const int32_t created = m_Created[sizeClass].load();
        if (created <= 0 || !FreeList(sizeClass).IsEmpty())
        {
            continue;
        }
        // With a factor of 1, 3 created and an empty list give 3 spares, and the created count
        // becomes 6.
        const int32_t spares = static_cast<int32_t>(static_cast<float>(created) * m_GrowthFactor);
        for (int32_t i = 0; i < spares; ++i)
        {
            // Create raises the in-use count and Release lowers it, so spares leave it unchanged.
            Release(Create(sizeClass));
        }
    }
    m_Grown.store(false);
}

void PlayableConnectionPool::Destroy()
{
    for (AtomicStack*& list : m_FreeLists)
    {
        // A null list makes a second call, such as the destructor's, do nothing for this class.
        if (list == nullptr)
        {
            continue;
        }
        while (AtomicNode* const node = list->Pop())
        {
            DeleteWithLabel(reinterpret_cast<PlayableConnections*>(node), MemoryLabel::Director);
        }
        DestroyAtomicStack(list);
        list = nullptr;
    }
}

PlayableConnectionPool& GetPlayableConnectionPool()
{
    static PlayableConnectionPool pool;
    return pool;
}
