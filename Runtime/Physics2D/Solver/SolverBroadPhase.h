#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverDynamicTree.h"

// A pair of proxies as one key: the smaller id in the high half, so that keys
// order by the smaller id, then the larger (ids are never negative here).
inline uint64_t SolverPairKey(const int32_t proxyIdA, const int32_t proxyIdB)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(proxyIdA)) << 32) | static_cast<uint32_t>(proxyIdB);
}

// Keeps one fat box per fixture child in a dynamic tree and turns the boxes
// that moved since the last pair update into a sorted, duplicate-free list of
// overlapping pairs.
class SolverBroadPhase
{
public:
    SolverBroadPhase();
    ~SolverBroadPhase();
    SolverBroadPhase(const SolverBroadPhase&) = delete;
    SolverBroadPhase& operator=(const SolverBroadPhase&) = delete;

    int32_t CreateProxy(const SolverAABB& box, void* userData);
    void DestroyProxy(int32_t proxyId);
    void MoveProxy(int32_t proxyId, const SolverAABB& box, const SolverVec2& displacement);
    // Pairs the proxy again at the next pair update.
    void TouchProxy(int32_t proxyId);

    const SolverAABB& GetFatAABB(const int32_t proxyId) const { return m_Tree.GetFatAABB(proxyId); }
    void* GetUserData(const int32_t proxyId) const { return m_Tree.GetUserData(proxyId); }
    bool TestOverlap(const int32_t proxyIdA, const int32_t proxyIdB) const
    {
        return SolverTestOverlap(m_Tree.GetFatAABB(proxyIdA), m_Tree.GetFatAABB(proxyIdB));
    }
    int32_t GetProxyCount() const { return m_ProxyCount; }
    int32_t GetMoveCount() const { return m_MoveCount; }
    const int32_t* GetMoveBuffer() const { return m_MoveBuffer; }

    // Calls callback->AddPair(userDataA, userDataB) once for every pair of
    // overlapping fat boxes of which at least one moved, in ascending id order.
    template <typename T>
    void UpdatePairs(T* callback);

    template <typename T>
    void Query(T* callback, const SolverAABB& box) const
    {
        m_Tree.Query(callback, box);
    }
    template <typename T>
    void RayCast(T* callback, const SolverRayCastInput& input) const
    {
        m_Tree.RayCast(callback, input);
    }

    const SolverDynamicTree& GetTree() const { return m_Tree; }

    // Tree query callback of the pair update. A pair of two moved proxies is
    // found from both; only the query from the larger id keeps it. The pair
    // is written either way and kept by the count, without a branch.
    void OverlapCallback(const int32_t proxyId, const int32_t queryProxyId)
    {
        if (m_PairCount == m_PairCapacity)
            GrowPairBuffer();
        m_PairBuffer[m_PairCount] =
            proxyId < queryProxyId ? SolverPairKey(proxyId, queryProxyId) : SolverPairKey(queryProxyId, proxyId);
        m_PairCount += m_MovedFlags[proxyId] != 0 && proxyId > queryProxyId ? 0 : 1;
    }

private:
    void BufferMove(int32_t proxyId);
    void UnBufferMove(int32_t proxyId);
    void GrowPairBuffer();
    // Sorts the pair buffer ascending.
    void SortPairs();
    // Sets or clears the moved flag of every proxy in the move buffer.
    void MarkMoved(uint8_t value);

    SolverDynamicTree m_Tree;
    int32_t m_ProxyCount;
    int32_t* m_MoveBuffer;
    int32_t m_MoveCapacity;
    int32_t m_MoveCount;
    uint64_t* m_PairBuffer;
    int32_t m_PairCapacity;
    int32_t m_PairCount;
    // Second array of the pair sort's passes.
    uint64_t* m_SortScratch;
    int32_t m_SortScratchCapacity;
    // One flag per tree node during a pair update: the proxy is in the move
    // buffer.
    uint8_t* m_MovedFlags;
    int32_t m_MovedFlagsCapacity;
    SolverTreeWalkBuffer m_WalkBuffer;
};

template <typename T>
void SolverBroadPhase::UpdatePairs(T* callback)
{
    m_PairCount = 0;
    MarkMoved(1);
    // The same leaves as a query of the tree with each proxy's fat box.
    m_Tree.QueryOtherLeaves(this, m_MoveBuffer, m_MoveCount, &m_WalkBuffer);
    MarkMoved(0);
    m_MoveCount = 0;

    SortPairs();
    int32_t i = 0;
    while (i < m_PairCount)
    {
        const uint64_t key = m_PairBuffer[i];
        callback->AddPair(m_Tree.GetUserData(static_cast<int32_t>(key >> 32)),
                          m_Tree.GetUserData(static_cast<int32_t>(key & 0xffffffffu)));
        ++i;
        while (i < m_PairCount && m_PairBuffer[i] == key)
            ++i;
    }
}
