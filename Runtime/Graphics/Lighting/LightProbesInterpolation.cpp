/*
 * Finds the cell that holds a position and blends the lighting of its probes. InterpolateAt lets
 * WalkToCell step from the hinted cell to neighbours, computing weights in each, and passes the
 * final cell and weights to AccumulateCellProbes. Inner cells get their weights straight from the
 * matrix, while outer cells first solve a polynomial for how far the hull triangle is extruded.
 * The hash lookup at the end is separate: RebuildProbeSetLookup must run before FindProbeSetOffset
 * can find a set.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Lighting/TriangleBarycentric.h"

namespace
{
bool IsProbeIndex(const int32_t index, const size_t count)
{
    return index >= 0 && static_cast<size_t>(index) < count;
}

// Stored cells may name probes past the lists; such a cell cannot be evaluated.
bool CellVerticesExist(const Tetrahedron& cell, const LightProbeData& data)
{
    const size_t positions = data.m_Positions.size();
    // An outer cell has no fourth probe to check, but each of its three probes also needs a hull
    // ray, because OuterCellWeights indexes the rays by probe.
    const bool outer = cell.indices[3] < 0;
    const size_t rays = data.m_Tetrahedralization.m_HullRays.size();
    for (int k = 0; k < 3; ++k)
    {
        if (!IsProbeIndex(cell.indices[k], positions) || (outer && !IsProbeIndex(cell.indices[k], rays)))
            return false;
    }
    return outer || IsProbeIndex(cell.indices[3], positions);
}

// The root of t^3 + a t^2 + b t + c in double precision: Cardano's form
// with one real root, the trigonometric form with three.
double CubicRoot(const float a, const float b, const float c)
{
    const double k = 0.3333333333333333;
    // Substituting t = s - A removes the square term and leaves s^3 + 3Bs + 2D = 0; the sign of
    // B^3 + D^2 then tells the two forms apart. For t^3 - 8, A and B are 0, D is -4, r is 8 and
    // the root is 2.
    const double A = a * k;
    const double B = b * k - A * A;
    const double D = A * A * A - A * b / 2.0 + c / 2.0;
    const double disc = B * B * B + D * D;
    if (disc >= 0.0)
    {
        const double r = std::sqrt(disc) - D;
        // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken
        // out first.
        const double w = r > 0.0 ? std::pow(r, k) : -std::pow(-r, k);
        return w - B / w - A;
    }
    // A negative disc implies B < 0 and |D| < C, which keeps the square root and acos in their
    // domains. theta / 3 is at most 60 degrees, so this is the largest of the three roots: t^3 -
    // 3t has B = -1, D = 0, and gives 2 cos 30 = 1.732.
    const double C = std::sqrt(-B * B * B);
    const double theta = std::acos(-D / C);
    const double R = std::pow(C, k);
    return (R - B / R) * std::cos(theta * k) - A;
}

// The root of a t^2 + b t + c in single precision, 0 when there is none.
float QuadraticRoot(const float a, const float b, const float c)
{
    const float threshold = 1e-5f;
    // A tiny a would blow up the division below, so the equation is solved as linear: a = 0, b =
    // 2, c = -6 gives 3.
    if (std::fabs(a) < threshold)
        return std::fabs(b) > threshold ? -c / b : 0.0f;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0.0f;
    // The root with the plus sign, which is the larger one when a is positive: 1, -3, 2 gives 2,
    // not 1.
    return (0.5f / a) * (std::sqrt(disc) - b);
}
} // namespace

void LightProbes::InterpolateAt(const Vector3f& position, int32_t& hint, Vector4f& weights, float& outerParameter,
                                SphericalHarmonicsL2& result, const float runtimeWeight) const
{
    // Cleared up front because AccumulateCellProbes only adds, and the paths that find no cell
    // must leave zero.
    result.SetZero();
    const size_t cellCount = m_Data.m_Tetrahedralization.m_Tetrahedra.size();
    if (cellCount == 0 || GetProbeCount() == 0)
    {
        hint = -1;
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    int32_t steps = 0;
    WalkToCell(m_Data, position, hint, weights, outerParameter, steps);
    if (hint >= 0 && static_cast<size_t>(hint) < cellCount)
        AccumulateCellProbes(static_cast<uint32_t>(hint), weights, result, runtimeWeight);
}

void LightProbes::WalkToCell(const LightProbeData& data, const Vector3f& position, int32_t& hint, Vector4f& weights,
                             float& outerParameter, int32_t& steps)
{
    const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    const int64_t cellCount = static_cast<int64_t>(cells.size());
    if (hint < 0 || hint >= cellCount)
        hint = 0;
    steps = 0;
    if (cellCount < 1)
        return;

    // -1 matches no valid cell, so the test for going back cannot fire before two steps are taken.
    int32_t previous = -1;
    int32_t beforePrevious = -1;
    for (;;)
    {
        // A neighbour or vertex index past the lists: the cells are not
        // closed, nothing is found.
        if (hint < 0 || hint >= cellCount || !CellVerticesExist(cells[hint], data))
        {
            hint = -1;
            weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        const Tetrahedron& cell = cells[hint];
        const Vector3f& v0 = data.m_Positions[cell.indices[0]];
        const Vector3f& v1 = data.m_Positions[cell.indices[1]];
        const Vector3f& v2 = data.m_Positions[cell.indices[2]];
        if (cell.indices[3] >= 0)
        {
            // The matrix works on the offset from the fourth probe, so its last column is not read
            // here. The fourth weight follows from the sum being 1: at that probe the offset is
            // zero and the weights are (0, 0, 0, 1).
            const Vector3f d = position - data.m_Positions[cell.indices[3]];
            const Matrix3x4f& m = cell.matrix;
            weights.x = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
            weights.y = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
            weights.z = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
            weights.w = 1.0f - weights.x - weights.y - weights.z;
        }
        else
        {
            OuterCellWeights(v0, v1, v2, data.m_Tetrahedralization.m_HullRays, position, cell, weights, outerParameter);
        }

        // NaN weights never count as inside.
        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            return;
        // Back at the cell of two steps ago: the position lies between two cells.
        if (hint == beforePrevious)
            return;

        // Across the face opposite the smallest weight; ties go to the higher vertex.
        int face = 3;
        // The later tests can leave out the weights already ruled out. An outer cell's (0, 0, 0,
        // -1) falls through to face 3, whose neighbour is the inner cell behind the triangle.
        if (weights.x < weights.y && weights.x < weights.z && weights.x < weights.w)
            face = 0;
        else if (weights.y < weights.z && weights.y < weights.w)
            face = 1;
        else if (weights.z < weights.w)
            face = 2;

        // Going 5, 9, 5 makes beforePrevious 5 on the second visit, so the walk ends there with
        // that cell's weights, one of them possibly still negative.
        beforePrevious = previous;
        previous = hint;
        hint = cell.neighbors[face];
        ++steps;
        // At the step cap the hint names the cell the weights belong to, not
        // the neighbour not yet evaluated.
        if (steps >= cellCount)
        {
            hint = previous;
            return;
        }
    }
}

void LightProbes::OuterCellWeights(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                                   const dynamic_array<Vector3f>& hullRays, const Vector3f& position,
                                   const Tetrahedron& cell, Vector4f& weights, float& outerParameter)
{
    // The sign depends on the triangle's winding: with (0,0,0), (1,0,0), (0,1,0) the cross product
    // is (0,0,-1), so a position at z = 1 is on the inner side and one at z = -2 is outside.
    const float side = Dot(position - v0, Cross(v2 - v0, v1 - v0));
    // On the inner side this signed value, not an extrusion parameter, is what the caller gets.
    outerParameter = side;
    if (side < 0.0f)
    {
        // Inside the hull: on to the inner cell behind the triangle.
        weights = Vector4f(0.0f, 0.0f, 0.0f, -1.0f);
        return;
    }

    const Matrix3x4f& m = cell.matrix;
    const float a = m.Get(0, 0) * position.x + m.Get(0, 1) * position.y + m.Get(0, 2) * position.z + m.Get(0, 3);
    const float b = m.Get(1, 0) * position.x + m.Get(1, 1) * position.y + m.Get(1, 2) * position.z + m.Get(1, 3);
    const float c = m.Get(2, 0) * position.x + m.Get(2, 1) * position.y + m.Get(2, 2) * position.z + m.Get(2, 3);
    // -1 selects the cubic; -2 or any lower value selects the quadratic.
    const float t = cell.indices[3] == -1 ? static_cast<float>(CubicRoot(a, b, c)) : QuadraticRoot(a, b, c);
    outerParameter = t;

    // Each vertex moves along its own ray, so the triangle can change shape as t grows; t = 0
    // gives the hull triangle itself.
    const Vector3f q0 = v0 + hullRays[cell.indices[0]] * t;
    const Vector3f q1 = v1 + hullRays[cell.indices[1]] * t;
    const Vector3f q2 = v2 + hullRays[cell.indices[2]] * t;
    const BarycentricWeights triangle = TriangleBarycentric(q0, q1, q2, position);
    weights = Vector4f(triangle.a, triangle.b, triangle.c, 0.0f);
}

void LightProbes::AccumulateCellProbes(const uint32_t cellIndex, const Vector4f& weights, SphericalHarmonicsL2& result,
                                       const float runtimeWeight) const
{
    const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[cellIndex];
    // The negative index of an outer cell must not reach the unsigned cast below. If the walk
    // stopped on such a cell with (0, 0, 0, -1), nothing is added.
    const int vertexCount = cell.indices[3] < 0 ? 3 : 4;
    for (int k = 0; k < vertexCount; ++k)
    {
        SphericalHarmonicsL2 probe;
        GetProbeCoefficients(static_cast<uint32_t>(cell.indices[k]), probe, runtimeWeight);
        // The cell weight scales both parts: with a weight of 0.25 and runtimeWeight 0.5, the
        // run-time coefficients count 0.125.
        result.AddWeighted(probe, weights[k]);
    }
}

bool LightProbes::GetProbeCoefficients(const uint32_t probeIndex, SphericalHarmonicsL2& result,
                                       const float runtimeWeight) const
{
    if (probeIndex < m_BakedCoefficients.size())
        result = m_BakedCoefficients[probeIndex];
    else
        result.SetZero();
    if (runtimeCoefficients != nullptr && probeIndex < runtimeCoefficients->size())
        result.AddWeighted((*runtimeCoefficients)[probeIndex], runtimeWeight);
    return true;
}

void LightProbes::SetRuntimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* const coefficients)
{
    // Only the pointer is kept, so the list must outlive its attachment. Its size is compared here
    // once; GetProbeCoefficients checks the index again on each read.
    if (coefficients == nullptr)
        runtimeCoefficients = nullptr;
    else if (coefficients->size() == GetProbeCount())
        runtimeCoefficients = coefficients;
}

void LightProbes::RebuildProbeSetLookup()
{
    probeSetLookup.clear();
    for (const ProbeSetIndex& set : m_Data.m_ProbeSets)
        probeSetLookup.push_back(SerializedPair<Hash128, ProbeSetIndex>{set.m_Hash, set});
    // FindProbeSetOffset's binary search relies on this order. std::sort is not stable, so which
    // of several sets with equal hashes comes first is unspecified.
    std::sort(probeSetLookup.begin(), probeSetLookup.end(),
              [](const SerializedPair<Hash128, ProbeSetIndex>& x, const SerializedPair<Hash128, ProbeSetIndex>& y)
              { return x.first < y.first; });
}

int32_t LightProbes::FindProbeSetOffset(const Hash128& hash) const
{
    const auto found = std::lower_bound(probeSetLookup.begin(), probeSetLookup.end(), hash,
                                        [](const SerializedPair<Hash128, ProbeSetIndex>& entry, const Hash128& key)
                                        { return entry.first < key; });
    // lower_bound yields the first entry not below the hash, which may be a larger one; the second
    // comparison rules that out.
    if (found != probeSetLookup.end() && !(hash < found->first))
        return found->second.m_Offset;
    return -1;
}
