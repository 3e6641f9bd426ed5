#pragma once

#include <cstdint>
#include <xmmintrin.h>

#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverGrowableStack.h"

constexpr int32_t kSolverNullNode = -1;

// A node still to search for leaves that overlap a query leaf's fat box.
struct SolverTreeWalkItem
{
    int32_t node;
    int32_t queryLeaf;
};

// Scratch items of the batched leaf queries. Its owner keeps it between
// walks, so a walk allocates only when it needs more items than any before.
class SolverTreeWalkBuffer
{
public:
    SolverTreeWalkBuffer() = default;
    ~SolverTreeWalkBuffer();
    SolverTreeWalkBuffer(const SolverTreeWalkBuffer&) = delete;
    SolverTreeWalkBuffer& operator=(const SolverTreeWalkBuffer&) = delete;

    // Room for at least `count` items, the first `used` of them kept.
    SolverTreeWalkItem* Reserve(const int32_t used, const int32_t count)
    {
        if (count > m_Capacity)
            Grow(used, count);
        return m_Items;
    }
    int32_t GetCapacity() const { return m_Capacity; }

private:
    void Grow(int32_t used, int32_t count);

    SolverTreeWalkItem* m_Items = nullptr;
    int32_t m_Capacity = 0;
};

// A node of the tree: a leaf holds one proxy's fat box, an inner node the
// union of its children's. 32 bytes on 32-byte boundaries, so that a node
// never straddles two cache lines; the proxies' user data lie apart.
struct alignas(32) SolverTreeNode
{
    bool IsLeaf() const { return child1 == kSolverNullNode; }

    SolverAABB aabb;
    // Parent while in the tree, next free node while free.
    int32_t parentOrNext;
    int32_t child1;
    int32_t child2;
    // 0 for a leaf, -1 for a free node.
    int32_t height;
};

// Dynamic bounding-volume tree of fattened boxes: leaves are inserted by a
// perimeter heuristic and the tree is kept balanced by height rotations. A
// proxy id is the index of its leaf. Boxes that are not finite never enter
// the tree: a new proxy gets a zero box at the origin and a moved proxy keeps
// its last box.
class SolverDynamicTree
{
public:
    SolverDynamicTree();
    ~SolverDynamicTree();
    SolverDynamicTree(const SolverDynamicTree&) = delete;
    SolverDynamicTree& operator=(const SolverDynamicTree&) = delete;

    int32_t CreateProxy(const SolverAABB& box, void* userData);
    void DestroyProxy(int32_t proxyId);
    // False when the fat box still contains the box; otherwise re-inserts the
    // leaf with a new fat box stretched along the displacement.
    bool MoveProxy(int32_t proxyId, const SolverAABB& box, const SolverVec2& displacement);

    void* GetUserData(const int32_t proxyId) const { return m_UserData[proxyId]; }
    const SolverAABB& GetFatAABB(const int32_t proxyId) const { return m_Nodes[proxyId].aabb; }

    // Calls callback->QueryCallback(proxyId) for every leaf whose fat box
    // overlaps the box; a false answer ends the query.
    template <typename T>
    void Query(T* callback, const SolverAABB& box) const;

    // Calls callback->OverlapCallback(proxyId, leaf) for every leaf of the
    // list (kSolverNullNode entries skipped) and every other leaf whose fat
    // box overlaps the leaf's: the leaves a query with the leaf's box finds,
    // in another order. Walks up from each leaf and searches the sibling
    // subtrees, so the path from the root is not tested again.
    template <typename T>
    void QueryOtherLeaves(T* callback, const int32_t* leaves, int32_t leafCount, SolverTreeWalkBuffer* buffer) const;

    // Calls callback->RayCastCallback(input, proxyId) for every leaf whose box
    // the segment may cross: 0 ends the cast, a positive answer clips the
    // segment, a negative one changes nothing.
    template <typename T>
    void RayCast(T* callback, const SolverRayCastInput& input) const;

    int32_t GetRoot() const { return m_Root; }
    int32_t GetHeight() const { return m_Root == kSolverNullNode ? 0 : m_Nodes[m_Root].height; }
    int32_t GetNodeCount() const { return m_NodeCount; }
    int32_t GetNodeCapacity() const { return m_NodeCapacity; }
    const SolverTreeNode* GetNodes() const { return m_Nodes; }

    // Checks parents, heights, boxes and the free list; for tests.
    bool Validate() const;

private:
    int32_t AllocateNode();
    void FreeNode(int32_t node);
    void InsertLeaf(int32_t leaf);
    void RemoveLeaf(int32_t leaf);
    int32_t Balance(int32_t index);
    // Refits heights and boxes from the node up to the root, balancing each.
    void RefitUpwards(int32_t index);

    bool ValidateStructure(int32_t index) const;
    bool ValidateMetrics(int32_t index) const;

    int32_t m_Root;
    SolverTreeNode* m_Nodes;
    // One per node, set for leaves.
    void** m_UserData;
    int32_t m_NodeCount;
    int32_t m_NodeCapacity;
    int32_t m_FreeList;
};

// The box test of the tree walks on four lanes at once: a box at the node
// overlaps the query box unless some lower bound exceeds the other's upper
// bound (the same answer as SolverTestOverlap, NaN included).
struct SolverTreeOverlapTest
{
    explicit SolverTreeOverlapTest(const SolverAABB& box)
        : m_Bounds(_mm_set_ps(-box.lowerBound.y, -box.lowerBound.x, box.upperBound.y, box.upperBound.x))
    {
    }
    bool Overlaps(const SolverAABB& nodeBox) const
    {
        // (lower.x, lower.y, -upper.x, -upper.y) > (upper.x, upper.y, -lower.x, -lower.y) on any lane is a gap.
        const __m128 node = _mm_xor_ps(_mm_loadu_ps(&nodeBox.lowerBound.x), _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f));
        return _mm_movemask_ps(_mm_cmpgt_ps(node, m_Bounds)) == 0;
    }

    __m128 m_Bounds;
};

template <typename T>
void SolverDynamicTree::Query(T* callback, const SolverAABB& box) const
{
    // Children are tested before they are pushed; the leaves reported and
    // their order are those of a walk that tests each popped node.
    const SolverTreeNode* const nodes = m_Nodes;
    const SolverTreeOverlapTest test(box);
    if (m_Root == kSolverNullNode || !test.Overlaps(nodes[m_Root].aabb))
        return;
    SolverGrowableStack::InlineEntries stackEntries;
    SolverGrowableStack stack(stackEntries);
    stack.Push(m_Root);
    while (stack.GetCount() > 0)
    {
        const int32_t nodeId = stack.Pop();
        const SolverTreeNode* const node = nodes + nodeId;
        if (node->IsLeaf())
        {
            if (!callback->QueryCallback(nodeId))
                return;
            continue;
        }
        const int32_t child1 = node->child1;
        const int32_t child2 = node->child2;
        if (test.Overlaps(nodes[child1].aabb))
            stack.Push(child1);
        if (test.Overlaps(nodes[child2].aabb))
            stack.Push(child2);
    }
}

template <typename T>
void SolverDynamicTree::QueryOtherLeaves(T* callback, const int32_t* leaves, const int32_t leafCount,
                                         SolverTreeWalkBuffer* buffer) const
{
    // The walks of a batch of leaves share one first-in first-out list: the
    // node taken next was found long before, so its loads need not wait for
    // the test just made, and the walks overlap instead of each waiting on
    // its own chain of loads. Nodes are kept by adding 0 or 1 to the tail,
    // without a branch on the test.
    constexpr int32_t kBatchSize = 64;
    if (m_Root == kSolverNullNode)
        return;
    const SolverTreeNode* const nodes = m_Nodes;
    const int32_t maxDepth = nodes[m_Root].height;
    for (int32_t first = 0; first < leafCount; first += kBatchSize)
    {
        const int32_t last = leafCount - first < kBatchSize ? leafCount : first + kBatchSize;
        SolverTreeWalkItem* items = buffer->Reserve(0, 2 * kBatchSize);
        int32_t tail = 0;
        for (int32_t i = first; i < last; ++i)
        {
            const int32_t leaf = leaves[i];
            if (leaf == kSolverNullNode)
                continue;
            items = buffer->Reserve(tail, tail + maxDepth);
            const SolverTreeOverlapTest test(nodes[leaf].aabb);
            int32_t child = leaf;
            for (int32_t parent = nodes[leaf].parentOrNext; parent != kSolverNullNode;
                 parent = nodes[parent].parentOrNext)
            {
                const int32_t sibling = nodes[parent].child1 == child ? nodes[parent].child2 : nodes[parent].child1;
                child = parent;
                items[tail] = {sibling, leaf};
                tail += test.Overlaps(nodes[sibling].aabb) ? 1 : 0;
            }
        }

        for (int32_t head = 0; head < tail; ++head)
        {
            if (tail + 2 > buffer->GetCapacity())
                items = buffer->Reserve(tail, tail + 2);
            const SolverTreeWalkItem item = items[head];
            const SolverTreeNode* const node = nodes + item.node;
            if (node->IsLeaf())
            {
                callback->OverlapCallback(item.node, item.queryLeaf);
                continue;
            }
            const SolverTreeOverlapTest test(nodes[item.queryLeaf].aabb);
            const int32_t child1 = node->child1;
            const int32_t child2 = node->child2;
            items[tail] = {child1, item.queryLeaf};
            tail += test.Overlaps(nodes[child1].aabb) ? 1 : 0;
            items[tail] = {child2, item.queryLeaf};
            tail += test.Overlaps(nodes[child2].aabb) ? 1 : 0;
        }
    }
}

template <typename T>
void SolverDynamicTree::RayCast(T* callback, const SolverRayCastInput& input) const
{
    const SolverVec2 p1 = input.p1;
    const SolverVec2 p2 = input.p2;
    SolverVec2 r = p2 - p1;
    r.Normalize();

    // The segment's line misses a box when the box's extents along v do not
    // reach it.
    const SolverVec2 v = SolverCross(1.0f, r);
    const SolverVec2 absV = SolverAbs(v);

    float maxFraction = input.maxFraction;
    SolverAABB segmentBox;
    {
        const SolverVec2 t = p1 + maxFraction * (p2 - p1);
        segmentBox.lowerBound = SolverMin(p1, t);
        segmentBox.upperBound = SolverMax(p1, t);
    }

    SolverGrowableStack::InlineEntries stackEntries;
    SolverGrowableStack stack(stackEntries);
    stack.Push(m_Root);
    while (stack.GetCount() > 0)
    {
        const int32_t nodeId = stack.Pop();
        if (nodeId == kSolverNullNode)
            continue;
        const SolverTreeNode* const node = m_Nodes + nodeId;
        if (!SolverTestOverlap(node->aabb, segmentBox))
            continue;

        const SolverVec2 c = node->aabb.GetCenter();
        const SolverVec2 h = node->aabb.GetExtents();
        const float separation = std::fabs(SolverDot(v, p1 - c)) - SolverDot(absV, h);
        if (separation > 0.0f)
            continue;

        if (node->IsLeaf())
        {
            SolverRayCastInput subInput;
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            subInput.maxFraction = maxFraction;

            const float value = callback->RayCastCallback(subInput, nodeId);
            if (value == 0.0f)
                return;
            if (value > 0.0f)
            {
                maxFraction = value;
                const SolverVec2 t = p1 + maxFraction * (p2 - p1);
                segmentBox.lowerBound = SolverMin(p1, t);
                segmentBox.upperBound = SolverMax(p1, t);
            }
        }
        else
        {
            stack.Push(node->child1);
            stack.Push(node->child2);
        }
    }
}
