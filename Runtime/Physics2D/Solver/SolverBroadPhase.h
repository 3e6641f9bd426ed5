#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverDynamicTree.h"

struct SolverPair
{
    int32_t proxyIdA; // proxyIdA <= proxyIdB
    int32_t proxyIdB;
};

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

    // Tree query callback of the pair update.
    bool QueryCallback(int32_t proxyId);

private:
    void BufferMove(int32_t proxyId);
    void UnBufferMove(int32_t proxyId);

    SolverDynamicTree m_Tree;
    int32_t m_ProxyCount;
    int32_t* m_MoveBuffer;
    int32_t m_MoveCapacity;
    int32_t m_MoveCount;
    SolverPair* m_PairBuffer;
    int32_t m_PairCapacity;
    int32_t m_PairCount;
    int32_t m_QueryProxyId;
};

template <typename T>
void SolverBroadPhase::UpdatePairs(T* callback)
{
    m_PairCount = 0;
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        m_QueryProxyId = m_MoveBuffer[i];
        if (m_QueryProxyId == kSolverNullNode)
            continue;
        m_Tree.Query(this, m_Tree.GetFatAABB(m_QueryProxyId));
    }
    m_MoveCount = 0;

    std::sort(m_PairBuffer, m_PairBuffer + m_PairCount,
              [](const SolverPair& a, const SolverPair& b)
              { return a.proxyIdA < b.proxyIdA || (a.proxyIdA == b.proxyIdA && a.proxyIdB < b.proxyIdB); });

    int32_t i = 0;
    while (i < m_PairCount)
    {
        const SolverPair primary = m_PairBuffer[i];
        callback->AddPair(m_Tree.GetUserData(primary.proxyIdA), m_Tree.GetUserData(primary.proxyIdB));
        ++i;
        while (i < m_PairCount && m_PairBuffer[i].proxyIdA == primary.proxyIdA &&
               m_PairBuffer[i].proxyIdB == primary.proxyIdB)
            ++i;
    }
}
