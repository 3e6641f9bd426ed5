#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Tests/Runtime/Graphics/Lighting/LightProbeTestSupport.h"

namespace
{
using LightProbeTestSupport::BuildCornerProbes;

float WeightSum(const Vector4f& weights)
{
    return weights.x + weights.y + weights.z + weights.w;
}

// The corner probes' coefficients blended by the cell's weights.
float ExpectedCoefficient(const LightProbes& probes, const int32_t cellIndex, const Vector4f& weights, const int i)
{
    const Tetrahedron& cell = probes.GetData().m_Tetrahedralization.m_Tetrahedra[cellIndex];
    float sum = 0.0f;
    for (int k = 0; k < (cell.indices[3] < 0 ? 3 : 4); ++k)
        sum += weights[k] * float(100 * cell.indices[k] + i);
    return sum;
}

// A cell over probe 3 at the origin whose weights are (d.x, d.y, d.z, 1 -
// sum): the position's own coordinates.
Tetrahedron IdentityCell(const int32_t n0, const int32_t n1, const int32_t n2, const int32_t n3)
{
    Tetrahedron cell{};
    cell.indices[0] = 0;
    cell.indices[1] = 1;
    cell.indices[2] = 2;
    cell.indices[3] = 3;
    cell.neighbors[0] = n0;
    cell.neighbors[1] = n1;
    cell.neighbors[2] = n2;
    cell.neighbors[3] = n3;
    cell.matrix.Get(0, 0) = 1.0f;
    cell.matrix.Get(1, 1) = 1.0f;
    cell.matrix.Get(2, 2) = 1.0f;
    return cell;
}

// A cell that holds every position: weights (0, 0, 0, 1).
Tetrahedron EverywhereCell()
{
    Tetrahedron cell = IdentityCell(0, 0, 0, 0);
    cell.matrix = Matrix3x4f{};
    return cell;
}

// Probes 0..2 anywhere, probe 3 at the origin, and the given cells.
LightProbeData CellsOverOrigin(const std::vector<Tetrahedron>& cells)
{
    LightProbeData data;
    const Vector3f positions[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    data.m_Positions.assign(positions, positions + 4);
    data.m_Tetrahedralization.m_Tetrahedra.assign(cells.data(), cells.data() + cells.size());
    return data;
}

struct WalkResult
{
    int32_t hint;
    int32_t steps;
    Vector4f weights;
};

WalkResult Walk(const LightProbeData& data, const Vector3f& position, const int32_t hint)
{
    WalkResult result{hint, -1, Vector4f(9, 9, 9, 9)};
    float outer = 0.0f;
    LightProbes::WalkToCell(data, position, result.hint, result.weights, outer, result.steps);
    return result;
}
} // namespace

TEST(LightProbesInterpolationTests, APositionInsideTheHintedCellIsFoundWithoutAStep)
{
    LightProbes probes(MemoryLabel::Default);
    BuildCornerProbes(probes);
    struct Case
    {
        Vector3f position;
        int32_t hint;
        Vector4f weights;
    };
    const Case cases[] = {
        {{0.1f, 0.2f, 0.3f}, 0, {0.4f, 0.1f, 0.2f, 0.3f}},
        // Hints before or past the cells start at cell 0.
        {{0.1f, 0.2f, 0.3f}, -1, {0.4f, 0.1f, 0.2f, 0.3f}},
        {{0.1f, 0.2f, 0.3f}, 99, {0.4f, 0.1f, 0.2f, 0.3f}},
        // On the face shared with outer cell 4: a zero weight is inside.
        {{0.5f, 0.25f, 0.0f}, 0, {0.25f, 0.5f, 0.25f, 0.0f}},
    };
    for (const Case& test : cases)
    {
        const WalkResult walk = Walk(probes.GetData(), test.position, test.hint);
        EXPECT_EQ(walk.hint, 0);
        EXPECT_EQ(walk.steps, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(walk.weights[k], test.weights[k], 1e-6f) << k;

        int32_t hint = test.hint;
        Vector4f weights;
        float outer = 0.0f;
        SphericalHarmonicsL2 result;
        probes.InterpolateAt(test.position, hint, weights, outer, result, 1.0f);
        EXPECT_EQ(hint, 0);
        EXPECT_NEAR(WeightSum(weights), 1.0f, 1e-6f);
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_NEAR(result.sh[i], ExpectedCoefficient(probes, 0, weights, i), 1e-3f) << i;
    }
}

// Outside the hull the walk ends in the outer cell whose extruded triangle
// passes through the position: its three probes blend to the position.
TEST(LightProbesInterpolationTests, OutsideTheHullTheOuterCellsExtrudeTheHull)
{
    LightProbes probes(MemoryLabel::Default);
    BuildCornerProbes(probes);
    const LightProbeData& data = probes.GetData();
    const Vector3f positions[] = {{0.3f, 0.3f, -2.0f}, {2.0f, 2.0f, 2.0f},  {-1.0f, 0.2f, 0.3f},
                                  {0.2f, -0.5f, 0.1f}, {5.0f, -0.1f, 0.2f}, {-3.0f, -3.0f, -3.0f}};
    for (const Vector3f& position : positions)
    {
        int32_t hint = 0;
        Vector4f weights;
        float t = 0.0f;
        SphericalHarmonicsL2 result;
        probes.InterpolateAt(position, hint, weights, t, result, 1.0f);
        ASSERT_GE(hint, 1) << position.x << " " << position.y << " " << position.z;
        const Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[hint];
        ASSERT_EQ(cell.indices[3], -1);
        EXPECT_EQ(weights.w, 0.0f);
        EXPECT_NEAR(WeightSum(weights), 1.0f, 1e-5f);

        // The same walk, to read the extrusion parameter.
        int32_t again = 0, steps = 0;
        Vector4f walked;
        LightProbes::WalkToCell(data, position, again, walked, t, steps);
        EXPECT_EQ(again, hint);
        EXPECT_GT(t, 0.0f);
        Vector3f rebuilt(0, 0, 0);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_GE(walked[k], -1e-6f) << k;
            const int32_t probe = cell.indices[k];
            rebuilt += (data.m_Positions[probe] + data.m_Tetrahedralization.m_HullRays[probe] * t) * walked[k];
        }
        EXPECT_NEAR(rebuilt.x, position.x, 1e-3f);
        EXPECT_NEAR(rebuilt.y, position.y, 1e-3f);
        EXPECT_NEAR(rebuilt.z, position.z, 1e-3f);
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; i += 13)
            EXPECT_NEAR(result.sh[i], ExpectedCoefficient(probes, hint, weights, i), 1e-2f) << i;
    }

    // Just inside the hull, from an outer cell: weights (0, 0, 0, -1) move to the inner cell.
    Vector4f weights;
    float side = 0.0f;
    const Tetrahedron& outer = data.m_Tetrahedralization.m_Tetrahedra[4];
    const Vector3f inside(0.3f, 0.3f, 0.01f);
    LightProbes::OuterCellWeights(data.m_Positions[outer.indices[0]], data.m_Positions[outer.indices[1]],
                                  data.m_Positions[outer.indices[2]], data.m_Tetrahedralization.m_HullRays, inside,
                                  outer, weights, side);
    EXPECT_LT(side, 0.0f);
    EXPECT_EQ(weights, Vector4f(0, 0, 0, -1));
    const WalkResult walk = Walk(data, inside, 4);
    EXPECT_EQ(walk.hint, 0);
    EXPECT_EQ(walk.steps, 1);
}

// Over the hull triangle (0,0,0) (1,0,0) (0,1,0) with straight-down rays the
// triangle at parameter t lies at z = -t, so the weights of (0.25, 0.25, z)
// stay (0.5, 0.25, 0.25) while the polynomial alone sets t.
TEST(LightProbesInterpolationTests, OuterCellRootsFollowTheirPolynomial)
{
    struct Case
    {
        int32_t kind;
        float a, b, c;
        float t;
    };
    const Case cases[] = {
        {-1, -6.0f, 11.0f, -6.0f, 3.0f},                               // three real roots: the largest
        {-1, 0.0f, 1.0f, -2.0f, 1.0f},                                 // one real root
        {-2, 0.0f, -1.0f, 3.0f, 3.0f},                                 // linear
        {-2, 1e-6f, 1e-6f, 3.0f, 0.0f},                                // nothing left: 0
        {-2, 1.0f, 0.0f, -4.0f, 2.0f},   {-7, 1.0f, 0.0f, 4.0f, 0.0f}, // no real root: 0
    };
    const Vector3f v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
    dynamic_array<Vector3f> rays(MemoryLabel::TempAlloc);
    rays.resize_initialized(3, Vector3f(0, 0, -1));
    for (const Case& test : cases)
    {
        Tetrahedron cell{};
        cell.indices[0] = 0;
        cell.indices[1] = 1;
        cell.indices[2] = 2;
        cell.indices[3] = test.kind;
        cell.matrix.Get(0, 3) = test.a;
        cell.matrix.Get(1, 3) = test.b;
        cell.matrix.Get(2, 3) = test.c;
        Vector4f weights;
        float t = -1.0f;
        LightProbes::OuterCellWeights(v0, v1, v2, rays, Vector3f(0.25f, 0.25f, -1.0f), cell, weights, t);
        EXPECT_NEAR(t, test.t, 1e-5f) << test.a << " " << test.b << " " << test.c;
        EXPECT_NEAR(weights.x, 0.5f, 1e-6f);
        EXPECT_NEAR(weights.y, 0.25f, 1e-6f);
        EXPECT_NEAR(weights.z, 0.25f, 1e-6f);
        EXPECT_EQ(weights.w, 0.0f);
    }
}

TEST(LightProbesInterpolationTests, TheWalkLeavesAcrossTheSmallestWeightTiesToTheHigherVertex)
{
    // Cell 0 sends the walk to cells 1..4, each of which holds everything.
    const LightProbeData data = CellsOverOrigin(
        {IdentityCell(1, 2, 3, 4), EverywhereCell(), EverywhereCell(), EverywhereCell(), EverywhereCell()});
    struct Case
    {
        Vector3f position; // = (w0, w1, w2), w3 = 1 - their sum
        int32_t neighbour;
    };
    const Case cases[] = {
        {{-2.0f, -1.0f, 0.5f}, 1}, // w0 smallest
        {{-1.0f, -1.0f, 0.5f}, 2}, // w0 = w1 smallest: the higher vertex
        {{0.5f, -1.0f, -1.0f}, 3}, // w1 = w2
        {{0.5f, 0.5f, 1.0f}, 4},   // w3 = -1 smallest
        {{0.5f, 0.5f, -1.0f}, 3},  // w2 smallest
        {{1.0f, 0.5f, -0.25f}, 4}, // w2 = w3 = -0.25: the higher vertex
    };
    for (const Case& test : cases)
    {
        const WalkResult walk = Walk(data, test.position, 0);
        EXPECT_EQ(walk.hint, test.neighbour) << test.position.x << " " << test.position.y << " " << test.position.z;
        EXPECT_EQ(walk.steps, 1);
        EXPECT_EQ(walk.weights, Vector4f(0, 0, 0, 1));
    }
}

TEST(LightProbesInterpolationTests, TheWalkStopsOnOscillationAndAfterOneStepPerCell)
{
    const Vector3f outside(-1.0f, 0.1f, 0.1f); // w0 smallest in every identity cell

    // 0 -> 1 -> 0: back at the cell of two steps ago.
    const WalkResult between =
        Walk(CellsOverOrigin({IdentityCell(1, 0, 0, 0), IdentityCell(0, 1, 1, 1), EverywhereCell()}), outside, 0);
    EXPECT_EQ(between.hint, 0);
    EXPECT_EQ(between.steps, 2);
    EXPECT_NEAR(between.weights.x, -1.0f, 1e-6f);

    // 0 -> 1 -> 2 -> 0: three steps over three cells end at the step cap with
    // the last evaluated cell and its weights, not the neighbour moved to.
    LightProbeData cycle =
        CellsOverOrigin({IdentityCell(1, 0, 0, 0), IdentityCell(2, 1, 1, 1), IdentityCell(0, 2, 2, 2)});
    cycle.m_Tetrahedralization.m_Tetrahedra[2].matrix.Get(0, 0) = 2.0f;
    const WalkResult around = Walk(cycle, outside, 0);
    EXPECT_EQ(around.hint, 2);
    EXPECT_EQ(around.steps, 3);
    EXPECT_NEAR(around.weights.x, -2.0f, 1e-6f);

    // Degenerate cells (NaN weights, never inside) end the same way.
    Tetrahedron degenerate = IdentityCell(1, 1, 1, 1);
    degenerate.matrix.Get(0, 0) = std::numeric_limits<float>::quiet_NaN();
    Tetrahedron flat = IdentityCell(0, 0, 0, 0);
    flat.matrix.Get(1, 1) = std::numeric_limits<float>::infinity();
    const WalkResult nan = Walk(CellsOverOrigin({degenerate, flat}), Vector3f(0.1f, 0.1f, 0.1f), 0);
    EXPECT_LE(nan.steps, 2);
    EXPECT_FALSE(nan.weights.x >= 0.0f && nan.weights.y >= 0.0f && nan.weights.z >= 0.0f && nan.weights.w >= 0.0f);
}

TEST(LightProbesInterpolationTests, NoProbesOrNoCellsGiveZeroAndNoCell)
{
    LightProbes empty(MemoryLabel::Default);
    LightProbes cellsOnly(MemoryLabel::Default);
    BuildCornerProbes(cellsOnly);
    cellsOnly.GetData().m_Positions.clear();
    LightProbes probesOnly(MemoryLabel::Default);
    BuildCornerProbes(probesOnly);
    probesOnly.GetData().m_Tetrahedralization.m_Tetrahedra.clear();
    for (const LightProbes* probes : {&empty, &cellsOnly, &probesOnly})
    {
        int32_t hint = 3;
        Vector4f weights(1, 1, 1, 1);
        float outer = 0.0f;
        SphericalHarmonicsL2 result;
        result.sh[4] = 8.0f;
        probes->InterpolateAt(Vector3f(0.1f, 0.1f, 0.1f), hint, weights, outer, result, 1.0f);
        EXPECT_EQ(hint, -1);
        EXPECT_EQ(weights, Vector4f(0, 0, 0, 0));
        for (const float coefficient : result.sh)
            EXPECT_EQ(coefficient, 0.0f);
    }
}

// Stored cells may name cells or probes that are not there: the walk stops
// with no cell instead of reading past the lists.
TEST(LightProbesInterpolationTests, CellsNamingMissingCellsOrProbesFindNothing)
{
    LightProbes probes(MemoryLabel::Default);
    struct Case
    {
        int32_t cell;
        int field; // 0 neighbour, 1 vertex, 2 hull ray (the rays shortened)
        int32_t value;
    };
    const Case cases[] = {{0, 0, 5}, {0, 0, -1}, {0, 1, 4}, {0, 1, 1 << 30}, {4, 1, 7}, {4, 2, 0}};
    for (const Case& test : cases)
    {
        BuildCornerProbes(probes);
        LightProbeData& data = probes.GetData();
        Tetrahedron& cell = data.m_Tetrahedralization.m_Tetrahedra[test.cell];
        if (test.field == 0)
            cell.neighbors[3] = cell.neighbors[0] = cell.neighbors[1] = cell.neighbors[2] = test.value;
        else if (test.field == 1)
            cell.indices[2] = test.value;
        else
            data.m_Tetrahedralization.m_HullRays.resize_initialized(2);

        int32_t hint = test.cell;
        Vector4f weights;
        float outer = 0.0f;
        SphericalHarmonicsL2 result;
        probes.InterpolateAt(Vector3f(0.3f, 0.3f, -2.0f), hint, weights, outer, result, 1.0f);
        EXPECT_EQ(hint, -1) << test.cell << " " << test.field << " " << test.value;
        EXPECT_EQ(weights, Vector4f(0, 0, 0, 0));
        EXPECT_EQ(result.sh[3], 0.0f);
    }
}

TEST(LightProbesInterpolationTests, ProbeCoefficientsAddTheWeightedRuntimePart)
{
    LightProbes probes(MemoryLabel::Default);
    BuildCornerProbes(probes);
    probes.GetBakedCoefficients().resize_uninitialized(3); // probe 3 has no baked record

    dynamic_array<SphericalHarmonicsL2> runtime(MemoryLabel::TempAlloc);
    runtime.resize_initialized(4);
    for (SphericalHarmonicsL2& record : runtime)
        record.sh[1] = 2.0f;
    dynamic_array<SphericalHarmonicsL2> wrongCount(MemoryLabel::TempAlloc);
    wrongCount.resize_initialized(3);

    SphericalHarmonicsL2 result;
    EXPECT_TRUE(probes.GetProbeCoefficients(3, result, 0.5f));
    EXPECT_EQ(result.sh[1], 0.0f) << "neither baked nor runtime";
    probes.SetRuntimeCoefficients(&runtime);
    probes.SetRuntimeCoefficients(&wrongCount);
    EXPECT_EQ(probes.GetRuntimeCoefficients(), &runtime) << "a count other than the probes' changes nothing";

    probes.GetProbeCoefficients(1, result, 0.5f);
    EXPECT_EQ(result.sh[1], 101.0f + 1.0f);
    EXPECT_EQ(result.sh[2], 102.0f);
    probes.GetProbeCoefficients(3, result, 0.5f);
    EXPECT_EQ(result.sh[1], 1.0f) << "the runtime part alone";
    EXPECT_EQ(result.sh[2], 0.0f);
    probes.GetProbeCoefficients(4, result, 0.5f);
    EXPECT_EQ(result.sh[1], 0.0f) << "past both";

    // Interpolation blends the runtime part too.
    int32_t hint = 0;
    Vector4f weights;
    float outer = 0.0f;
    probes.InterpolateAt(Vector3f(0.1f, 0.2f, 0.3f), hint, weights, outer, result, 0.5f);
    EXPECT_NEAR(result.sh[1], 0.4f * 1 + 0.1f * 101 + 0.2f * 201 + 0.3f * 0 + 1.0f, 1e-4f);

    probes.SetRuntimeCoefficients(nullptr);
    EXPECT_EQ(probes.GetRuntimeCoefficients(), nullptr);
}

TEST(LightProbesInterpolationTests, ProbeSetsAreFoundByHashInLittleEndianHalves)
{
    const auto hash = [](const int byte, const uint8_t value)
    {
        Hash128 result;
        result.hashData.bytes[byte] = value;
        return result;
    };
    // Byte 7 outweighs byte 0; the first half outweighs the second.
    EXPECT_LT(hash(0, 0xFF), hash(7, 0x01));
    EXPECT_LT(hash(15, 0xFF), hash(0, 0x01));
    EXPECT_FALSE(hash(3, 1) < hash(3, 1));

    LightProbes probes(MemoryLabel::Default);
    EXPECT_EQ(probes.FindProbeSetOffset(hash(0, 1)), -1) << "empty lookup";
    probes.GetData().m_ProbeSets.push_back(ProbeSetIndex{hash(7, 1), 10, 2});
    probes.GetData().m_ProbeSets.push_back(ProbeSetIndex{hash(0, 9), 20, 2});
    probes.GetData().m_ProbeSets.push_back(ProbeSetIndex{hash(8, 1), 30, 2});
    EXPECT_EQ(probes.FindProbeSetOffset(hash(0, 9)), -1) << "not rebuilt yet";
    probes.RebuildProbeSetLookup();
    EXPECT_EQ(probes.FindProbeSetOffset(hash(7, 1)), 10);
    EXPECT_EQ(probes.FindProbeSetOffset(hash(0, 9)), 20);
    EXPECT_EQ(probes.FindProbeSetOffset(hash(8, 1)), 30);
    EXPECT_EQ(probes.FindProbeSetOffset(hash(0, 8)), -1);
    EXPECT_EQ(probes.FindProbeSetOffset(Hash128()), -1);
}
