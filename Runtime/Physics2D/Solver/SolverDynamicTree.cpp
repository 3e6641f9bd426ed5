/*
 * Stores a binary bounding-box tree in one node array whose links are indices, so proxy ids
 * survive when the array grows and moves. Creating a proxy takes a node from the free list, pads
 * its box and descends to the cheapest sibling; a second node becomes the parent of the two.
 * Removal gives that parent back and lets the sibling take its place. Both changes then walk
 * towards the root, where rotations and refitting restore heights and boxes. Structure must
 * therefore be relinked before refitting, and node pointers must not be held across an allocation.
 */
#include "Runtime/Physics2D/Solver/SolverDynamicTree.h"

#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

namespace
{
constexpr int32_t kInitialNodeCapacity = 16;

int32_t MaxOf(const int32_t a, const int32_t b)
{
    return a > b ? a : b;
}

// Adds the margin on each side, so width and height both grow by twice the margin. NaN or infinite
// bounds pass through, and callers test the result.
SolverAABB Fatten(const SolverAABB& box)
{
    const SolverVec2 r(kSolverAABBMargin, kSolverAABBMargin);
    SolverAABB fat;
    fat.lowerBound = box.lowerBound - r;
    fat.upperBound = box.upperBound + r;
    return fat;
}

// Boxes on four lanes: lower x, lower y, upper x, upper y.
__m128 LoadBox(const SolverAABB& box)
{
    // Reads both corners as four consecutive floats, so lowerBound and upperBound must stay
    // adjacent and in this order. The load is unaligned because a SolverAABB on the stack need not
    // sit on 16 bytes.
    return _mm_loadu_ps(&box.lowerBound.x);
}

// The lane-wise form of SolverAABB::Combine(a, b).
__m128 CombineBoxes(const __m128 a, const __m128 b)
{
    // The shuffle takes lanes 0 and 1 from the minimum and lanes 2 and 3 from the maximum: the
    // smaller lower corner and the larger upper corner.
    return _mm_shuffle_ps(_mm_min_ps(a, b), _mm_max_ps(a, b), _MM_SHUFFLE(3, 2, 1, 0));
}

// SolverAABB::Combine on four lanes.
void CombineInto(SolverAABB* out, const SolverAABB& a, const SolverAABB& b)
{
    _mm_storeu_ps(&out->lowerBound.x, CombineBoxes(LoadBox(a), LoadBox(b)));
}

// The perimeters of four boxes, 2 * ((upper.x - lower.x) + (upper.y - lower.y))
// each, as SolverAABB::GetPerimeter computes them.
void PerimetersOf(float out[4], __m128 a, __m128 b, __m128 c, __m128 d)
{
    _MM_TRANSPOSE4_PS(a, b, c, d); // lower x, lower y, upper x, upper y of the four
    // After the transpose each register holds one coordinate of all four boxes, so c - a gives the
    // widths and d - b the heights.
    const __m128 sum = _mm_add_ps(_mm_sub_ps(c, a), _mm_sub_ps(d, b));
    _mm_storeu_ps(out, _mm_mul_ps(_mm_set1_ps(2.0f), sum));
}

SolverTreeNode* AllocateNodes(const int32_t count)
{
    // The memory is raw; the constructor and Grown fill it before a node is read.
    return static_cast<SolverTreeNode*>(
        SolverAllocAligned(sizeof(SolverTreeNode) * static_cast<size_t>(count), alignof(SolverTreeNode)));
}

// The old array's elements copied into the new one, the rest zeroed; the old
// array freed.
template <typename T>
T* Grown(T* const old, T* const grown, const int32_t oldCount, const int32_t newCount)
{
    // Elements are moved bytewise, so T must be trivially copyable, and newCount must not be below
    // oldCount.
    std::memcpy(static_cast<void*>(grown), old, sizeof(T) * static_cast<size_t>(oldCount));
    std::memset(static_cast<void*>(grown + oldCount), 0, sizeof(T) * static_cast<size_t>(newCount - oldCount));
    SolverFree(old);
    return grown;
}

// Links nodes [first, last) into a free list in index order.
void LinkFreeNodes(SolverTreeNode* nodes, const int32_t first, const int32_t last)
{
    // The range must hold at least one node, because the last one is written outside the loop as
    // the end of the list.
    for (int32_t i = first; i < last - 1; ++i)
    {
        nodes[i].parentOrNext = i + 1;
        nodes[i].height = -1;
    }
    nodes[last - 1].parentOrNext = kSolverNullNode;
    nodes[last - 1].height = -1;
}
} // namespace

SolverTreeWalkBuffer::~SolverTreeWalkBuffer()
{
    SolverFree(m_Items);
}

void SolverTreeWalkBuffer::Grow(const int32_t used, const int32_t count)
{
    // Capacity starts at 256 and doubles until it fits: a request for 600 goes 256, 512, 1024.
    int32_t capacity = m_Capacity > 0 ? m_Capacity : 256;
    while (capacity < count)
        capacity *= 2;
    SolverTreeWalkItem* const grown =
        static_cast<SolverTreeWalkItem*>(SolverAlloc(sizeof(SolverTreeWalkItem) * static_cast<size_t>(capacity)));
    // The first growth has no old items, and the check keeps a null source away from memcpy.
    if (used > 0)
        std::memcpy(static_cast<void*>(grown), m_Items, sizeof(SolverTreeWalkItem) * static_cast<size_t>(used));
    SolverFree(m_Items);
    m_Items = grown;
    m_Capacity = capacity;
}

SolverDynamicTree::SolverDynamicTree()
    : m_Root(kSolverNullNode), m_NodeCount(0), m_NodeCapacity(kInitialNodeCapacity), m_FreeList(0)
{
    m_Nodes = AllocateNodes(m_NodeCapacity);
    m_UserData = static_cast<void**>(SolverAlloc(sizeof(void*) * m_NodeCapacity));
    std::memset(static_cast<void*>(m_Nodes), 0, sizeof(SolverTreeNode) * m_NodeCapacity);
    std::memset(static_cast<void*>(m_UserData), 0, sizeof(void*) * m_NodeCapacity);
    LinkFreeNodes(m_Nodes, 0, m_NodeCapacity);
}

SolverDynamicTree::~SolverDynamicTree()
{
    SolverFree(m_Nodes);
    SolverFree(m_UserData);
}

int32_t SolverDynamicTree::AllocateNode()
{
    // An empty free list means that all nodes are in use. Growing from 16 to 32 keeps nodes 0 to
    // 15 at their indices, links 16 to 31 and makes 16 the new head. Pointers and references into
    // the old array dangle afterwards.
    if (m_FreeList == kSolverNullNode)
    {
        const int32_t oldCapacity = m_NodeCapacity;
        m_NodeCapacity *= 2;
        m_Nodes = Grown(m_Nodes, AllocateNodes(m_NodeCapacity), oldCapacity, m_NodeCapacity);
        m_UserData = Grown(m_UserData, static_cast<void**>(SolverAlloc(sizeof(void*) * m_NodeCapacity)), oldCapacity,
                           m_NodeCapacity);
        LinkFreeNodes(m_Nodes, oldCapacity, m_NodeCapacity);
        m_FreeList = oldCapacity;
    }

    const int32_t nodeId = m_FreeList;
    SolverTreeNode* const node = m_Nodes + nodeId;
    m_FreeList = node->parentOrNext;
    node->parentOrNext = kSolverNullNode;
    // Zeroed memory would name node 0 as a child, so the null links have to be set here for IsLeaf
    // to hold.
    node->child1 = kSolverNullNode;
    node->child2 = kSolverNullNode;
    node->height = 0;
    m_UserData[nodeId] = nullptr;
    // Counts inner nodes as well as leaves: three proxies take five nodes.
    ++m_NodeCount;
    return nodeId;
}

void SolverDynamicTree::FreeNode(const int32_t nodeId)
{
    // The link to the parent is overwritten by the free-list link, so callers read it before this
    // call. The freed node is the next one handed out.
    m_Nodes[nodeId].parentOrNext = m_FreeList;
    m_Nodes[nodeId].height = -1;
    m_FreeList = nodeId;
    --m_NodeCount;
}

int32_t SolverDynamicTree::CreateProxy(const SolverAABB& box, void* userData)
{
    const int32_t proxyId = AllocateNode();
    SolverAABB fat = Fatten(box);
    if (!fat.IsFinite())
    {
        // The proxy still needs a valid leaf, since its id is returned in any case.
        SolverAABB zero;
        zero.lowerBound.SetZero();
        zero.upperBound.SetZero();
        fat = Fatten(zero);
    }
    m_Nodes[proxyId].aabb = fat;
    m_UserData[proxyId] = userData;
    m_Nodes[proxyId].height = 0;
    InsertLeaf(proxyId);
    return proxyId;
}

void SolverDynamicTree::DestroyProxy(const int32_t proxyId)
{
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

bool SolverDynamicTree::MoveProxy(const int32_t proxyId, const SolverAABB& box, const SolverVec2& displacement)
{
    // Small motions inside the margin end here without touching the tree.
    if (m_Nodes[proxyId].aabb.Contains(box))
        return false;

    // Predict the motion: stretch the fat box along the displacement.
    SolverAABB fat = Fatten(box);
    SolverVec2 d = kSolverAABBMultiplier * displacement;
    if (!d.IsFinite())
        d.SetZero();
    // Only the side facing the motion moves. A scaled displacement of (-0.5, 0.25) lowers
    // lowerBound.x by 0.5 and raises upperBound.y by 0.25; the other two sides keep just the
    // margin.
    if (d.x < 0.0f)
        fat.lowerBound.x += d.x;
    else
        fat.upperBound.x += d.x;
    if (d.y < 0.0f)
        fat.lowerBound.y += d.y;
    else
        fat.upperBound.y += d.y;

    // A box that is not finite would overlap everything or nothing; the proxy
    // keeps its last box instead.
    if (!fat.IsFinite())
        return false;

    // The leaf keeps its index, so the proxy id stays valid. Unless the leaf is the root, removal
    // frees its parent node and insertion takes that same node again, so a move never grows the
    // array.
    RemoveLeaf(proxyId);
    m_Nodes[proxyId].aabb = fat;
    InsertLeaf(proxyId);
    return true;
}

void SolverDynamicTree::InsertLeaf(const int32_t leaf)
{
    // The first leaf becomes the root and needs no parent node.
    if (m_Root == kSolverNullNode)
    {
        m_Root = leaf;
        m_Nodes[m_Root].parentOrNext = kSolverNullNode;
        return;
    }

    // Find the best sibling by the perimeter cost. Boxes in the tree are
    // finite, and the four-lane forms give the scalar results bit for bit.
    const SolverTreeNode* const nodes = m_Nodes;
    const __m128 leafBox = LoadBox(nodes[leaf].aabb);
    int32_t index = m_Root;
    while (!nodes[index].IsLeaf())
    {
        const SolverTreeNode& node = nodes[index];
        const SolverTreeNode& node1 = nodes[node.child1];
        const SolverTreeNode& node2 = nodes[node.child2];
        const __m128 box = LoadBox(node.aabb);
        const __m128 box1 = LoadBox(node1.aabb);
        const __m128 box2 = LoadBox(node2.aabb);

        // Perimeters of the node, the node with the leaf and each child with
        // the leaf, four at a time; then of the two children.
        float perimeters[4];
        // Lane 0 is the node alone, lane 1 the node with the leaf, lanes 2 and 3 the children with
        // the leaf.
        PerimetersOf(perimeters, box, CombineBoxes(box, leafBox), CombineBoxes(leafBox, box1),
                     CombineBoxes(leafBox, box2));
        float childPerimeters[4];
        // Only two results are needed; the children are repeated to fill the four lanes.
        PerimetersOf(childPerimeters, box1, box2, box1, box2);
        const float area = perimeters[0];
        const float combinedArea = perimeters[1];

        // Cost of a new parent for this node and the leaf, and the cost the
        // leaf pushes down to the children.
        const float cost = 2.0f * combinedArea;
        const float inheritanceCost = 2.0f * (combinedArea - area);

        // A leaf child would get a new parent, so its whole combined perimeter counts; an inner
        // child counts only its growth. Say the node has perimeter 8, or 10 with the leaf: cost is
        // 20 and the inherited cost 4. A leaf child with combined perimeter 7 costs 11, an inner
        // child growing from 5 to 6 costs 5, so the walk goes into the inner child.
        const float cost1 =
            node1.IsLeaf() ? perimeters[2] + inheritanceCost : (perimeters[2] - childPerimeters[0]) + inheritanceCost;
        const float cost2 =
            node2.IsLeaf() ? perimeters[3] + inheritanceCost : (perimeters[3] - childPerimeters[1]) + inheritanceCost;

        // Stopping must be strictly cheaper than both children, so a tie descends; equal children
        // send the walk to child2.
        if (cost < cost1 && cost < cost2)
            break;
        index = cost1 < cost2 ? node.child1 : node.child2;
    }

    const int32_t sibling = index;
    const int32_t oldParent = m_Nodes[sibling].parentOrNext;
    // This may move the node array, so the local pointer and references used in the descent are
    // invalid from here on and the code goes back to m_Nodes.
    const int32_t newParent = AllocateNode();
    m_Nodes[newParent].parentOrNext = oldParent;
    m_Nodes[newParent].aabb.Combine(m_Nodes[leaf].aabb, m_Nodes[sibling].aabb);
    // Balance leaves nodes below height 2 alone, so this height must be set before refitting.
    // Beside a sibling of height 2 the new parent gets 3, and the refit can rotate at once.
    m_Nodes[newParent].height = m_Nodes[sibling].height + 1;
    m_Nodes[newParent].child1 = sibling;
    m_Nodes[newParent].child2 = leaf;
    m_Nodes[sibling].parentOrNext = newParent;
    m_Nodes[leaf].parentOrNext = newParent;

    // The old parent must point to the new node in the same slot the sibling had; without an old
    // parent the sibling was the root.
    if (oldParent != kSolverNullNode)
    {
        if (m_Nodes[oldParent].child1 == sibling)
            m_Nodes[oldParent].child1 = newParent;
        else
            m_Nodes[oldParent].child2 = newParent;
    }
    else
    {
        m_Root = newParent;
    }

    // Starts at the new parent, since each ancestor's box and height may have changed.
    RefitUpwards(m_Nodes[leaf].parentOrNext);
}

void SolverDynamicTree::RemoveLeaf(const int32_t leaf)
{
    // A leaf that is the root is the only node, so the tree becomes empty.
    if (leaf == m_Root)
    {
        m_Root = kSolverNullNode;
        return;
    }

    // All links are read first, because FreeNode reuses the parent's link field.
    const int32_t parent = m_Nodes[leaf].parentOrNext;
    const int32_t grandParent = m_Nodes[parent].parentOrNext;
    const int32_t sibling = m_Nodes[parent].child1 == leaf ? m_Nodes[parent].child2 : m_Nodes[parent].child1;

    if (grandParent != kSolverNullNode)
    {
        if (m_Nodes[grandParent].child1 == parent)
            m_Nodes[grandParent].child1 = sibling;
        else
            m_Nodes[grandParent].child2 = sibling;
        m_Nodes[sibling].parentOrNext = grandParent;
        FreeNode(parent);
        // The grandparent's subtree may have become smaller and shallower, so its boxes can shrink
        // and a rotation may be due.
        RefitUpwards(grandParent);
    }
    else
    {
        // The sibling's subtree is unchanged and has no ancestors left, so nothing needs
        // refitting.
        m_Root = sibling;
        m_Nodes[sibling].parentOrNext = kSolverNullNode;
        FreeNode(parent);
    }
}

// Rotates the taller child up when the children's heights differ by more
// than one; answers the node now in A's place.
__attribute__((always_inline)) inline int32_t SolverDynamicTree::Balance(const int32_t iA)
{
    // Nothing is allocated during a rotation, so these node pointers stay valid throughout.
    SolverTreeNode* const A = m_Nodes + iA;
    if (A->IsLeaf() || A->height < 2)
        return iA;

    const int32_t iB = A->child1;
    const int32_t iC = A->child2;
    SolverTreeNode* const B = m_Nodes + iB;
    SolverTreeNode* const C = m_Nodes + iC;
    const int32_t balance = C->height - B->height;

    if (balance > 1)
    {
        // A difference above 1 means C has at least height 2, so it is an inner node and both its
        // children exist.
        const int32_t iF = C->child1;
        const int32_t iG = C->child2;
        SolverTreeNode* const F = m_Nodes + iF;
        SolverTreeNode* const G = m_Nodes + iG;

        C->child1 = iA;
        // C must take over A's parent link before the next line overwrites it.
        C->parentOrNext = A->parentOrNext;
        A->parentOrNext = iC;
        if (C->parentOrNext != kSolverNullNode)
        {
            if (m_Nodes[C->parentOrNext].child1 == iA)
                m_Nodes[C->parentOrNext].child1 = iC;
            else
                m_Nodes[C->parentOrNext].child2 = iC;
        }
        else
        {
            m_Root = iC;
        }

        // The taller grandchild stays under C and the shorter one fills the slot C left in A. With
        // B at height 1, F at 2 and G at 1, A becomes 2 and C 3, where the subtree would have been
        // 4 high.
        if (F->height > G->height)
        {
            C->child2 = iF;
            A->child2 = iG;
            G->parentOrNext = iA;
            // A is now below C, so its box and height have to be computed first.
            CombineInto(&A->aabb, B->aabb, G->aabb);
            CombineInto(&C->aabb, A->aabb, F->aabb);
            A->height = 1 + MaxOf(B->height, G->height);
            C->height = 1 + MaxOf(A->height, F->height);
        }
        else
        {
            C->child2 = iG;
            A->child2 = iF;
            F->parentOrNext = iA;
            CombineInto(&A->aabb, B->aabb, F->aabb);
            CombineInto(&C->aabb, A->aabb, G->aabb);
            A->height = 1 + MaxOf(B->height, F->height);
            C->height = 1 + MaxOf(A->height, G->height);
        }
        return iC;
    }

    // The mirror case: B rises, and the grandchild it gives away goes into A's child1, the slot B
    // left.
    if (balance < -1)
    {
        const int32_t iD = B->child1;
        const int32_t iE = B->child2;
        SolverTreeNode* const D = m_Nodes + iD;
        SolverTreeNode* const E = m_Nodes + iE;

        B->child1 = iA;
        B->parentOrNext = A->parentOrNext;
        A->parentOrNext = iB;
        if (B->parentOrNext != kSolverNullNode)
        {
            if (m_Nodes[B->parentOrNext].child1 == iA)
                m_Nodes[B->parentOrNext].child1 = iB;
            else
                m_Nodes[B->parentOrNext].child2 = iB;
        }
        else
        {
            m_Root = iB;
        }

        if (D->height > E->height)
        {
            B->child2 = iD;
            A->child1 = iE;
            E->parentOrNext = iA;
            CombineInto(&A->aabb, C->aabb, E->aabb);
            CombineInto(&B->aabb, A->aabb, D->aabb);
            A->height = 1 + MaxOf(C->height, E->height);
            B->height = 1 + MaxOf(A->height, D->height);
        }
        else
        {
            B->child2 = iE;
            A->child1 = iD;
            D->parentOrNext = iA;
            CombineInto(&A->aabb, C->aabb, D->aabb);
            CombineInto(&B->aabb, A->aabb, E->aabb);
            A->height = 1 + MaxOf(C->height, D->height);
            B->height = 1 + MaxOf(A->height, E->height);
        }
        return iB;
    }

    return iA;
}

void SolverDynamicTree::RefitUpwards(int32_t index)
{
    while (index != kSolverNullNode)
    {
        // A rotation puts another node on top, and the walk must continue from that one. The
        // children were refitted earlier in the walk or never changed, so their heights can be
        // relied on.
        index = Balance(index);
        SolverTreeNode* const node = m_Nodes + index;
        const int32_t child1 = node->child1;
        const int32_t child2 = node->child2;
        // Also covers nodes that were not rotated, whose height and box are still the old ones.
        // The index must be an inner node, as both children are read without a check.
        node->height = 1 + MaxOf(m_Nodes[child1].height, m_Nodes[child2].height);
        CombineInto(&node->aabb, m_Nodes[child1].aabb, m_Nodes[child2].aabb);
        index = node->parentOrNext;
    }
}

bool SolverDynamicTree::ValidateStructure(const int32_t index) const
{
    if (index == kSolverNullNode)
        return true;
    // Range checks come before the node or its children are read, so a corrupt index gives false
    // and not a read outside the array.
    if (index < 0 || index >= m_NodeCapacity)
        return false;
    const SolverTreeNode* const node = m_Nodes + index;
    if (index == m_Root && node->parentOrNext != kSolverNullNode)
        return false;
    if (node->IsLeaf())
        return node->child2 == kSolverNullNode && node->height == 0;
    const int32_t child1 = node->child1;
    const int32_t child2 = node->child2;
    if (child1 < 0 || child1 >= m_NodeCapacity || child2 < 0 || child2 >= m_NodeCapacity)
        return false;
    // A node stores one parent, so a node linked under two different parents fails here.
    if (m_Nodes[child1].parentOrNext != index || m_Nodes[child2].parentOrNext != index)
        return false;
    return ValidateStructure(child1) && ValidateStructure(child2);
}

bool SolverDynamicTree::ValidateMetrics(const int32_t index) const
{
    if (index == kSolverNullNode)
        return true;
    const SolverTreeNode* const node = m_Nodes + index;
    if (node->IsLeaf())
        return true;
    const SolverTreeNode& c1 = m_Nodes[node->child1];
    const SolverTreeNode& c2 = m_Nodes[node->child2];
    // Child indices are used unchecked, which is why Validate runs the structure pass first.
    if (node->height != 1 + MaxOf(c1.height, c2.height))
        return false;
    SolverAABB box;
    box.Combine(c1.aabb, c2.aabb);
    // Exact comparison works because a union only selects coordinates of the children and rounds
    // nothing.
    if (box.lowerBound != node->aabb.lowerBound || box.upperBound != node->aabb.upperBound)
        return false;
    return ValidateMetrics(node->child1) && ValidateMetrics(node->child2);
}

bool SolverDynamicTree::Validate() const
{
    if (!ValidateStructure(m_Root) || !ValidateMetrics(m_Root))
        return false;
    int32_t freeCount = 0;
    for (int32_t index = m_FreeList; index != kSolverNullNode; index = m_Nodes[index].parentOrNext)
    {
        // The count limit ends the walk if the free list loops back on itself.
        if (index < 0 || index >= m_NodeCapacity || m_Nodes[index].height != -1 || freeCount > m_NodeCapacity)
            return false;
        ++freeCount;
    }
    // Each node must be either in use or free: three proxies use 5 of 16 nodes, so the list must
    // hold 11. A lost node breaks the sum.
    return m_NodeCount + freeCount == m_NodeCapacity;
}
