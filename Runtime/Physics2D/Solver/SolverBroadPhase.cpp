#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"

#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

namespace
{
constexpr int32_t kInitialBufferCapacity = 16;

// Doubles a solver-heap array: new array, copy, old array freed.
template <typename T>
T* GrowBuffer(T* old, const int32_t count, int32_t* capacity)
{
    *capacity *= 2;
    T* const grown = static_cast<T*>(SolverAlloc(sizeof(T) * static_cast<size_t>(*capacity)));
    std::memcpy(static_cast<void*>(grown), old, sizeof(T) * static_cast<size_t>(count));
    SolverFree(old);
    return grown;
}
} // namespace

SolverBroadPhase::SolverBroadPhase()
    : m_ProxyCount(0), m_MoveCapacity(kInitialBufferCapacity), m_MoveCount(0), m_PairCapacity(kInitialBufferCapacity),
      m_PairCount(0), m_MovedFlags(nullptr), m_MovedFlagsCapacity(0)
{
    m_PairBuffer = static_cast<uint64_t*>(SolverAlloc(sizeof(uint64_t) * m_PairCapacity));
    m_MoveBuffer = static_cast<int32_t*>(SolverAlloc(sizeof(int32_t) * m_MoveCapacity));
}

SolverBroadPhase::~SolverBroadPhase()
{
    SolverFree(m_MoveBuffer);
    SolverFree(m_PairBuffer);
    SolverFree(m_MovedFlags);
}

int32_t SolverBroadPhase::CreateProxy(const SolverAABB& box, void* userData)
{
    const int32_t proxyId = m_Tree.CreateProxy(box, userData);
    ++m_ProxyCount;
    BufferMove(proxyId);
    return proxyId;
}

void SolverBroadPhase::DestroyProxy(const int32_t proxyId)
{
    UnBufferMove(proxyId);
    --m_ProxyCount;
    m_Tree.DestroyProxy(proxyId);
}

void SolverBroadPhase::MoveProxy(const int32_t proxyId, const SolverAABB& box, const SolverVec2& displacement)
{
    if (m_Tree.MoveProxy(proxyId, box, displacement))
        BufferMove(proxyId);
}

void SolverBroadPhase::TouchProxy(const int32_t proxyId)
{
    BufferMove(proxyId);
}

void SolverBroadPhase::BufferMove(const int32_t proxyId)
{
    if (m_MoveCount == m_MoveCapacity)
        m_MoveBuffer = GrowBuffer(m_MoveBuffer, m_MoveCount, &m_MoveCapacity);
    m_MoveBuffer[m_MoveCount++] = proxyId;
}

void SolverBroadPhase::UnBufferMove(const int32_t proxyId)
{
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        if (m_MoveBuffer[i] == proxyId)
            m_MoveBuffer[i] = kSolverNullNode;
    }
}

void SolverBroadPhase::GrowPairBuffer()
{
    m_PairBuffer = GrowBuffer(m_PairBuffer, m_PairCount, &m_PairCapacity);
}

void SolverBroadPhase::MarkMoved(const uint8_t value)
{
    const int32_t capacity = m_Tree.GetNodeCapacity();
    if (m_MovedFlagsCapacity < capacity)
    {
        SolverFree(m_MovedFlags);
        m_MovedFlags = static_cast<uint8_t*>(SolverAlloc(static_cast<size_t>(capacity)));
        std::memset(m_MovedFlags, 0, static_cast<size_t>(capacity));
        m_MovedFlagsCapacity = capacity;
    }
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        if (m_MoveBuffer[i] != kSolverNullNode)
            m_MovedFlags[m_MoveBuffer[i]] = value;
    }
}
