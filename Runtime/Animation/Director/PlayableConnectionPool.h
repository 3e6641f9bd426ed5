#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class AtomicStack;
class Playable;

// One port of a playable: its weight (inputs; outputs hold 0) and the node it names.
struct PlayablePort
{
    float weight;
    Playable* node;
};

// The ports of one node, pooled by size class: both arrays hold 4 << class entries in
// storage that follows the record in its own block (inputs first), so a walk reads a
// node's ports next to their counts. Only the largest class grows past that, into
// buffers of its own. The first word links the record on its class's free list.
struct PlayableConnections
{
    PlayableConnections* link = nullptr;
    dynamic_array<PlayablePort> inputs;
    dynamic_array<PlayablePort> outputs;
    int32_t sizeClass = 0;

    // storage: room for both arrays' entries of the class.
    PlayableConnections(int32_t sizeClass, PlayablePort* storage);
};

// The process-wide pool of port records. Lock-free: acquire and release may run on
// several threads. After a frame in which a class ran dry, Refill gives every exhausted
// class as many spare records as were ever created in it, so steady frames allocate
// nothing.
class PlayableConnectionPool
{
public:
    static constexpr int kSizeClassCount = 5;

    PlayableConnectionPool();
    ~PlayableConnectionPool();
    PlayableConnectionPool(const PlayableConnectionPool&) = delete;
    PlayableConnectionPool& operator=(const PlayableConnectionPool&) = delete;

    // A record of the class with both port counts 0.
    PlayableConnections* Acquire(int32_t sizeClass);
    void Release(PlayableConnections* record);
    // A record with room for more inputs: the next class's with the ports copied (the
    // old one released), or for the largest class the same record with doubled arrays.
    PlayableConnections* Grow(PlayableConnections* record);
    void Refill();
    // Frees every pooled record.
    void Destroy();

    int32_t GetCreatedCount(int32_t sizeClass) const { return m_Created[sizeClass].load(); }
    int32_t GetInUseCount(int32_t sizeClass) const { return m_InUse[sizeClass].load(); }

private:
    PlayableConnections* Create(int32_t sizeClass);
    AtomicStack& FreeList(int32_t sizeClass);

    float m_GrowthFactor = 1.0f;
    std::atomic<bool> m_Grown{false};
    std::atomic<int32_t> m_Created[kSizeClassCount] = {};
    std::atomic<int32_t> m_InUse[kSizeClassCount] = {};
    AtomicStack* m_FreeLists[kSizeClassCount] = {};
};

PlayableConnectionPool& GetPlayableConnectionPool();
