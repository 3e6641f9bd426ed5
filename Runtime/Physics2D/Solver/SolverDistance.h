#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverMath.h"

class SolverShape;

// A convex vertex set with a radius, as GJK sees one shape child. Chain and
// edge children keep their two vertices in the proxy's own buffer.
struct SolverDistanceProxy
{
    SolverDistanceProxy() : m_Vertices(nullptr), m_Count(0), m_Radius(0.0f) {}
    SolverDistanceProxy(const SolverDistanceProxy& other) { *this = other; }
    SolverDistanceProxy& operator=(const SolverDistanceProxy& other);

    void Set(const SolverShape* shape, int32_t childIndex);

    // The index of the vertex farthest along the direction.
    int32_t GetSupport(const SolverVec2& direction) const
    {
        int32_t bestIndex = 0;
        float bestValue = SolverDot(m_Vertices[0], direction);
        for (int32_t i = 1; i < m_Count; ++i)
        {
            const float value = SolverDot(m_Vertices[i], direction);
            if (value > bestValue)
            {
                bestIndex = i;
                bestValue = value;
            }
        }
        return bestIndex;
    }
    const SolverVec2& GetVertex(const int32_t index) const { return m_Vertices[index]; }

    SolverVec2 m_Buffer[2];
    const SolverVec2* m_Vertices;
    int32_t m_Count;
    float m_Radius;
};

// The last simplex of a distance query, to start the next one from.
struct SolverSimplexCache
{
    float metric;
    uint16_t count;
    uint8_t indexA[3];
    uint8_t indexB[3];
};

struct SolverDistanceInput
{
    SolverDistanceProxy proxyA;
    SolverDistanceProxy proxyB;
    SolverTransform transformA;
    SolverTransform transformB;
    bool useRadii;
};

struct SolverDistanceOutput
{
    SolverVec2 pointA;
    SolverVec2 pointB;
    float distance;
    int32_t iterations;
};

// GJK distance between two proxies. The cache is read (count 0 for a fresh
// start) and written back.
void SolverComputeDistance(SolverDistanceOutput* output, SolverSimplexCache* cache, const SolverDistanceInput& input);

// Overlap of two shape children, radii included: distance below 10 epsilon.
bool SolverTestOverlap(const SolverShape* shapeA, int32_t indexA, const SolverShape* shapeB, int32_t indexB,
                       const SolverTransform& transformA, const SolverTransform& transformB);
