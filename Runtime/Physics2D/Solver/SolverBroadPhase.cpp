/*
 * Records which proxies were created, moved or touched, and sorts the candidate pairs they
 * produce. Their ids gather in m_MoveBuffer until UpdatePairs, which brackets its tree query with
 * MarkMoved(1) and MarkMoved(0), empties the buffer and calls SortPairs so that equal keys lie
 * side by side. The buffer may hold an id twice, or kSolverNullNode where a proxy was destroyed.
 */
#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

namespace
{
// Must stay above 0, because GrowBuffer doubles the capacity and 0 would never grow.
constexpr int32_t kInitialBufferCapacity = 16;

// Doubles a solver-heap array: new array, copy, old array freed.
template <typename T>
T* GrowBuffer(T* old, const int32_t count, int32_t* capacity)
{
    *capacity *= 2;
    T* const grown = static_cast<T*>(SolverAlloc(sizeof(T) * static_cast<size_t>(*capacity)));
    // Copies raw bytes, so T must be trivially copyable. Pointers into the old array are stale
    // once this returns.
    std::memcpy(static_cast<void*>(grown), old, sizeof(T) * static_cast<size_t>(count));
    SolverFree(old);
    return grown;
}
} // namespace

SolverBroadPhase::SolverBroadPhase()
    : m_ProxyCount(0), m_MoveCapacity(kInitialBufferCapacity), m_MoveCount(0), m_PairCapacity(kInitialBufferCapacity),
      m_PairCount(0), m_SortScratch(nullptr), m_SortScratchCapacity(0), m_MovedFlags(nullptr), m_MovedFlagsCapacity(0)
{
    m_PairBuffer = static_cast<uint64_t*>(SolverAlloc(sizeof(uint64_t) * m_PairCapacity));
    m_MoveBuffer = static_cast<int32_t*>(SolverAlloc(sizeof(int32_t) * m_MoveCapacity));
}

SolverBroadPhase::~SolverBroadPhase()
{
    SolverFree(m_MoveBuffer);
    SolverFree(m_PairBuffer);
    SolverFree(m_SortScratch);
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
    // Must precede the tree's release of the node, or the next pair update would query a dead id
    // or one reused by another proxy.
    UnBufferMove(proxyId);
    --m_ProxyCount;
    m_Tree.DestroyProxy(proxyId);
}

void SolverBroadPhase::MoveProxy(const int32_t proxyId, const SolverAABB& box, const SolverVec2& displacement)
{
    // Only a move that the tree reports as a change is buffered, so small motion inside the fat
    // box costs no new pair search.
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
    // No early exit, since the id may have been buffered more than once. Entries are blanked
    // rather than removed, so m_MoveCount still counts them.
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

void SolverBroadPhase::SortPairs()
{
    // Below this many pairs a comparison sort is as fast.
    constexpr int32_t kRadixMinimum = 64;
    const int32_t count = m_PairCount;
    if (count < kRadixMinimum)
    {
        std::sort(m_PairBuffer, m_PairBuffer + count);
        return;
    }

    // Both ids of a key are below the node capacity, so the keys order as
    // the smaller id over idBits bits above the larger: a least significant
    // digit first radix sort of 8 bits a pass, each pass stable. A pass in
    // which every key has the same digit is skipped.
    int32_t idBits = 1;
    // With a node capacity of 16, idBits is 4, the pair (3, 9) compacts to 3 * 16 + 9 = 57 and one
    // pass is enough. A capacity of 1024 gives 10 bits and three passes.
    while ((1 << idBits) < m_Tree.GetNodeCapacity())
        ++idBits;
    const uint64_t idMask = (uint64_t(1) << idBits) - 1;
    const auto compact = [idBits, idMask](const uint64_t key) { return ((key >> 32) << idBits) | (key & idMask); };
    const int32_t passCount = (2 * idBits + 7) / 8;
    constexpr int32_t kMaxPasses = 8;
    uint32_t counts[kMaxPasses][256];
    std::memset(counts, 0, sizeof(counts[0]) * static_cast<size_t>(passCount));
    // One sweep fills the histograms of all passes, which stay valid because a pass only reorders
    // the keys.
    for (int32_t i = 0; i < count; ++i)
    {
        const uint64_t digits = compact(m_PairBuffer[i]);
        for (int32_t pass = 0; pass < passCount; ++pass)
            ++counts[pass][(digits >> (8 * pass)) & 0xff];
    }

    // Old scratch contents are not needed, so the array is replaced without a copy.
    if (m_SortScratchCapacity < m_PairCapacity)
    {
        SolverFree(m_SortScratch);
        m_SortScratch = static_cast<uint64_t*>(SolverAlloc(sizeof(uint64_t) * static_cast<size_t>(m_PairCapacity)));
        m_SortScratchCapacity = m_PairCapacity;
    }
    for (int32_t pass = 0; pass < passCount; ++pass)
    {
        const int32_t shift = 8 * pass;
        uint32_t* const offsets = counts[pass];
        if (offsets[(compact(m_PairBuffer[0]) >> shift) & 0xff] == static_cast<uint32_t>(count))
            continue;
        // Turns counts into the first output slot of each digit: counts 2, 0, 3 become offsets 0,
        // 2, 2.
        uint32_t offset = 0;
        for (int32_t digit = 0; digit < 256; ++digit)
        {
            const uint32_t digitCount = offsets[digit];
            offsets[digit] = offset;
            offset += digitCount;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const uint64_t key = m_PairBuffer[i];
            m_SortScratch[offsets[(compact(key) >> shift) & 0xff]++] = key;
        }
        // The sorted output becomes the pair buffer. The capacities swap too, so that each stays
        // with its own array.
        std::swap(m_PairBuffer, m_SortScratch);
        std::swap(m_PairCapacity, m_SortScratchCapacity);
    }
}

void SolverBroadPhase::MarkMoved(const uint8_t value)
{
    const int32_t capacity = m_Tree.GetNodeCapacity();
    // Outside a pair update all flags are 0, so a larger zeroed array can replace the old one
    // without copying.
    if (m_MovedFlagsCapacity < capacity)
    {
        SolverFree(m_MovedFlags);
        m_MovedFlags = static_cast<uint8_t*>(SolverAlloc(static_cast<size_t>(capacity)));
        std::memset(m_MovedFlags, 0, static_cast<size_t>(capacity));
        m_MovedFlagsCapacity = capacity;
    }
    // Clearing walks the same ids as setting, so the move buffer must not change between the two
    // calls.
    for (int32_t i = 0; i < m_MoveCount; ++i)
    {
        if (m_MoveBuffer[i] != kSolverNullNode)
            m_MovedFlags[m_MoveBuffer[i]] = value;
    }
}
