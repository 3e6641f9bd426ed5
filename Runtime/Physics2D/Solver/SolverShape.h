#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverCollision.h"

class SolverBlockAllocator;

// Geometry attached to a fixture. Shapes are values: a collider builds one, the
// fixture clones it into the world's pool and owns the clone.
class SolverShape
{
public:
    enum Type : int32_t
    {
        kCircle = 0,
        kEdge = 1,
        kPolygon = 2,
        kChain = 3,
        kTypeCount = 4
    };

    virtual ~SolverShape() = default;

    // A copy in the allocator's pool (the caller destroys it and frees the
    // record with GetSizeOfType).
    virtual SolverShape* Clone(SolverBlockAllocator* allocator) const = 0;
    virtual int32_t GetChildCount() const = 0;
    virtual bool TestPoint(const SolverTransform& transform, const SolverVec2& point) const = 0;
    // World-space ray against one child under the transform.
    virtual bool RayCast(SolverRayCastOutput* output, const SolverRayCastInput& input, const SolverTransform& transform,
                         int32_t childIndex) const = 0;
    virtual void ComputeAABB(SolverAABB* box, const SolverTransform& transform, int32_t childIndex) const = 0;
    virtual void ComputeMass(SolverMassData* massData, float density) const = 0;

    Type GetType() const { return m_Type; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(const float radius) { m_Radius = radius; }

    // Size of the record of a shape of the type; 0 for an unknown type.
    static int32_t GetSizeOfType(Type type);

protected:
    SolverShape(const Type type, const float radius) : m_Type(type), m_Radius(radius) {}
    SolverShape(const SolverShape&) = default;
    SolverShape& operator=(const SolverShape&) = default;

    Type m_Type;
    float m_Radius;
};
