/*
 * Holds an owned copy of a vertex line and presents each pair of neighbouring vertices as a child
 * edge. GetChildEdge also passes on the vertices next to the edge, taken from the chain or, at its
 * two ends, from SetPrevVertex and SetNextVertex. Those two must be called after CreateChain,
 * which clears them.
 */
#include "Runtime/Physics2D/Solver/SolverChainShape.h"

#include <cstring>
#include <new>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverMemory.h"

SolverChainShape::SolverChainShape()
    : SolverShape(kChain, GetSolverTuning().shapeSkinRadius), m_Vertices(nullptr), m_Count(0), m_PrevVertex(0.0f, 0.0f),
      m_NextVertex(0.0f, 0.0f), m_HasPrevVertex(false), m_HasNextVertex(false)
{
}

SolverChainShape::~SolverChainShape()
{
    SolverFree(m_Vertices);
    m_Vertices = nullptr;
    m_Count = 0;
}

void SolverChainShape::CreateChain(const SolverVec2* vertices, const int32_t count)
{
    // The old array is freed before the copy, so the input must not point into this chain's own
    // vertices. A null pointer or a count of 0 or less leaves the chain empty.
    SolverFree(m_Vertices);
    m_Vertices = nullptr;
    m_Count = 0;
    if (vertices != nullptr && count > 0)
    {
        m_Vertices = static_cast<SolverVec2*>(SolverAlloc(sizeof(SolverVec2) * static_cast<size_t>(count)));
        std::memcpy(static_cast<void*>(m_Vertices), vertices, sizeof(SolverVec2) * static_cast<size_t>(count));
        m_Count = count;
    }
    m_PrevVertex.SetZero();
    m_NextVertex.SetZero();
    m_HasPrevVertex = false;
    m_HasNextVertex = false;
}

void SolverChainShape::SetPrevVertex(const SolverVec2& vertex)
{
    // The flag marks the neighbour as present, because (0, 0) is a valid position and cannot mean
    // none.
    m_PrevVertex = vertex;
    m_HasPrevVertex = true;
}

void SolverChainShape::SetNextVertex(const SolverVec2& vertex)
{
    m_NextVertex = vertex;
    m_HasNextVertex = true;
}

void SolverChainShape::GetChildEdge(SolverEdgeShape* edge, const int32_t index) const
{
    // The index must lie in 0 to m_Count - 2, as the vertex after it is read without a check.
    edge->SetRadius(m_Radius);
    edge->m_Vertex1 = m_Vertices[index];
    edge->m_Vertex2 = m_Vertices[index + 1];

    if (index > 0)
    {
        edge->m_Vertex0 = m_Vertices[index - 1];
        edge->m_HasVertex0 = true;
    }
    else
    {
        edge->m_Vertex0 = m_PrevVertex;
        edge->m_HasVertex0 = m_HasPrevVertex;
    }

    // With 4 vertices, edge 1 runs from vertex 1 to 2 and gets vertex 3 as its neighbour, while
    // edge 2 is the last and takes m_NextVertex.
    if (index < m_Count - 2)
    {
        edge->m_Vertex3 = m_Vertices[index + 2];
        edge->m_HasVertex3 = true;
    }
    else
    {
        edge->m_Vertex3 = m_NextVertex;
        edge->m_HasVertex3 = m_HasNextVertex;
    }
}

SolverShape* SolverChainShape::Clone(SolverBlockAllocator* allocator) const
{
    void* const memory = allocator->Allocate(sizeof(SolverChainShape));
    SolverChainShape* const clone = new (memory) SolverChainShape();
    // The clone gets its own vertex array outside the block allocator, so its destructor must run
    // before the block is given back. The radius and end neighbours follow because the constructor
    // and CreateChain reset them.
    clone->CreateChain(m_Vertices, m_Count);
    clone->m_Radius = m_Radius;
    clone->m_PrevVertex = m_PrevVertex;
    clone->m_NextVertex = m_NextVertex;
    clone->m_HasPrevVertex = m_HasPrevVertex;
    clone->m_HasNextVertex = m_HasNextVertex;
    return clone;
}

bool SolverChainShape::TestPoint(const SolverTransform&, const SolverVec2&) const
{
    // A chain is a line without an interior, so no point lies inside it.
    return false;
}

bool SolverChainShape::RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input,
                               const SolverTransform& transform, const int32_t childIndex) const
{
    // The last vertex wraps to the first; the temporary edge takes the skin
    // radius in force now.
    SolverEdgeShape edge;
    const int32_t i1 = childIndex;
    const int32_t i2 = childIndex + 1 < m_Count ? childIndex + 1 : 0;
    edge.m_Vertex1 = m_Vertices[i1];
    edge.m_Vertex2 = m_Vertices[i2];
    return edge.RayCast(output, input, transform, 0);
}

void SolverChainShape::ComputeAABB(SolverAABB* box, const SolverTransform& transform, const int32_t childIndex) const
{
    // Uses the same wrap as RayCast. The box spans just the two transformed vertices and does not
    // include m_Radius.
    const int32_t i1 = childIndex;
    const int32_t i2 = childIndex + 1 < m_Count ? childIndex + 1 : 0;
    const SolverVec2 v1 = SolverMul(transform, m_Vertices[i1]);
    const SolverVec2 v2 = SolverMul(transform, m_Vertices[i2]);
    box->lowerBound = SolverMin(v1, v2);
    box->upperBound = SolverMax(v1, v2);
}

void SolverChainShape::ComputeMass(SolverMassData* massData, float) const
{
    // Chains add nothing to a body's sums in ResetMassData, whatever their density.
    massData->mass = 0.0f;
    massData->center.SetZero();
    massData->I = 0.0f;
    massData->area = 0.0f;
}
