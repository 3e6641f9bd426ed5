/*
 * Checks particle quads, sheet cells, sort order and quad indices against values worked out by
 * hand. A quad test fills a QuadFixture, adjusts its settings, params or particle arrays, and
 * calls Build, which finalises the params and writes four vertices per particle. Vertices 4i to
 * 4i+3 therefore belong to particle i, and flags such as uniformRotation can be read from the
 * params once Build has returned. The sort and index tests call their functions directly, without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Particles/ParticleGeometry.h"
#include "Tests/Support/ParticleTestBed.h"

namespace
{
// The tolerance is absolute and applies to each component on its own. The default of 1e-5 absorbs
// the float rounding left by quarter turns, where a cosine comes out as a tiny number instead of
// zero.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The tests' expected numbers depend on these values: lengthScale 2 with a particle of size 1
// gives the tail of 2 in the stretched test, and normalDirection 1 gives the viewer-facing normal.
ParticleRenderSettings DefaultSettings(const uint16_t renderMode)
{
    ParticleRenderSettings settings{};
    settings.renderMode = renderMode;
    settings.maxParticleSize = 0.5f;
    settings.lengthScale = 2.0f;
    settings.normalDirection = 1.0f;
    return settings;
}

// The particles of a test bed drawn by a camera at the origin looking down
// -z (world-to-camera identity), system in world space, no size limits.
struct QuadFixture
{
    ParticleTestBed bed;
    ParticleRenderSettings settings = DefaultSettings(kParticleRenderBillboard);
    ParticleGeometryParams params{};
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    // Sheet positions from 0 to 1 that a test wants, one per particle. While it is empty and the
    // params have no frames, Build hands on a null frame pointer.
    std::vector<float> frames;

    QuadFixture()
    {
        params.worldToCamera.SetIdentity();
        params.systemToWorld.SetIdentity();
        params.systemRotation.SetIdentity();
        params.sizeScale = Vector3f(1, 1, 1);
        params.tilesX = 1;
        params.tilesY = 1;
        // Far above the sizes used here, so the upper limit has no effect until a test replaces
        // it.
        params.maxSizeConstant = 1e6f;
        params.cameraVelocity = Vector3f(0, 0, 0);
    }

    // Appends one particle and returns its index. Only position and size are set here; a test
    // writes rotation or velocity into the bed afterwards and before Build.
    size_t Add(const Vector3f& position, const float size = 1.0f)
    {
        bed.AddParticles(1);
        const size_t i = bed.particles.Count() - 1;
        bed.particles.position[i] = position;
        bed.particles.size[i] = size;
        return i;
    }

    // Can be called again after the particles change, since the scratch arrays are resized and the
    // params finalised on each call. The arrays are resized before their data pointers are taken,
    // because a resize may move the storage.
    std::vector<ParticleVertex> Build()
    {
        const size_t count = bed.particles.Count();
        colors.resize(count);
        sizes.resize(count);
        if (params.HasFrames() || !frames.empty())
            frames.resize(count);
        ParticleRenderScratch scratch{colors.data(), sizes.data(), frames.empty() ? nullptr : frames.data()};
        // Copied before the params are finalised, because the scratch points into frames itself
        // and its values may be overwritten there. Without requested or required frames the copy
        // is empty and the loop below does nothing.
        const std::vector<float> wantedFrames = frames;
        FinalizeParticleGeometryParams(nullptr, nullptr, scratch, bed.particles, params, settings);
        // No texture sheet module: restore the frames the test asked for.
        for (size_t i = 0; i < wantedFrames.size(); ++i)
            frames[i] = wantedFrames[i];
        // The generator receives a bare pointer, so the room for four vertices per particle has to
        // be provided here.
        std::vector<ParticleVertex> vertices(4 * count);
        GenerateParticleQuads(params, settings, bed.particles, scratch, vertices.data());
        return vertices;
    }
};
} // namespace

TEST(ParticleQuadTests, UnitBillboardSpansTheCameraAxesTopLeftFirst)
{
    QuadFixture quads;
    // Size 1 means half an extent of 0.5 on each side: x runs from 0.5 to 1.5 and y from 1.5 to
    // 2.5. The corners go top left, top right, bottom right, bottom left.
    quads.Add(Vector3f(1, 2, -5));
    const std::vector<ParticleVertex> v = quads.Build();
    ExpectNear(v[0].position, Vector3f(0.5f, 2.5f, -5));
    ExpectNear(v[1].position, Vector3f(1.5f, 2.5f, -5));
    ExpectNear(v[2].position, Vector3f(1.5f, 1.5f, -5));
    ExpectNear(v[3].position, Vector3f(0.5f, 1.5f, -5));
    // V grows upwards, so the two top corners have v = 1.
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(v[k].uv[0], uvs[k][0]);
        EXPECT_EQ(v[k].uv[1], uvs[k][1]);
        EXPECT_EQ(v[k].tangent[2], 0.0f) << "no blend without frames";
        EXPECT_EQ(v[k].color.GetUInt32(), 0xFFFFFFFFu);
    }
    // Normal direction 1: every normal faces the viewer.
    ExpectNear(v[0].normal, Vector3f(0, 0, 1));
}

TEST(ParticleQuadTests, RotationTurnsTheQuadBackwardsInItsPlane)
{
    QuadFixture quads;
    quads.Add(Vector3f(0, 0, -5));
    // A quarter turn. The top-left corner moves to where the top-right one was, and that one to
    // the bottom right, which is clockwise for the viewer.
    quads.bed.particles.rotation[0] = 1.5707964f;
    const std::vector<ParticleVertex> v = quads.Build();
    ExpectNear(v[0].position, Vector3f(0.5f, 0.5f, -5));
    ExpectNear(v[1].position, Vector3f(0.5f, -0.5f, -5));
}

TEST(ParticleQuadTests, HorizontalBillboardLiesInTheWorldXZPlane)
{
    QuadFixture quads;
    quads.settings.renderMode = kParticleRenderHorizontalBillboard;
    const Vector3f centre(0, -3, -5);
    quads.Add(centre);
    const std::vector<ParticleVertex> v = quads.Build();
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(v[k].position.y, centre.y, 1e-5f);
        // Corners 0.5 from the centre give a diagonal of 1 and a side of about 0.707. The
        // camera-facing quad of the same size has its corners 0.707 away.
        EXPECT_NEAR(Magnitude(v[k].position - centre), 0.5f, 1e-5f);
    }
}

TEST(ParticleQuadTests, MaxSizeLimitsToAFractionOfTheViewWidth)
{
    // A perspective view 10 wide at its far plane 100 away: at depth 50 the
    // view is 5 wide, and m_MaxParticleSize 0.5 allows 2.5 of it.
    QuadFixture quads;
    // With no constant part the limit comes from slope times view-space z: -0.05 * -50 = 2.5. The
    // slope is negative because z is negative in front of the camera.
    quads.params.maxSizeConstant = 0.0f;
    quads.params.maxSizeSlope = -0.5f * 10.0f / 100.0f;
    // Size 10 is well over the limit of 2.5, so the width measured below is the limit itself.
    quads.Add(Vector3f(0, 0, -50), 10.0f);
    const std::vector<ParticleVertex> v = quads.Build();
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 2.5f, 1e-4f);

    // Behind the camera the minimum size is negative: the quad collapses.
    QuadFixture behind;
    // At z = +5 this slope gives -0.01 * 5 = -0.05.
    behind.params.minSizeSlope = -0.1f * 10.0f / 100.0f;
    behind.Add(Vector3f(0, 0, 5));
    const std::vector<ParticleVertex> b = behind.Build();
    for (int k = 0; k < 4; ++k)
        ExpectNear(b[k].position, Vector3f(0, 0, 5));
}

TEST(ParticleQuadTests, StretchedParticlesTrailBehindTheirVelocity)
{
    QuadFixture quads;
    quads.settings.renderMode = kParticleRenderStretched;
    quads.Add(Vector3f(0, 0, -5));
    quads.bed.particles.velocity[0] = Vector3f(2, 0, 0);
    quads.Add(Vector3f(3, 0, -5));
    // Small but not zero, so the test covers a speed threshold and not just a check for zero
    // velocity.
    quads.bed.particles.velocity[1] = Vector3f(0.001f, 0, 0);
    const std::vector<ParticleVertex> v = quads.Build();
    // Head at the particle, tail 2 behind: speed 2, length scale 2, size 1.
    ExpectNear((v[0].position + v[3].position) * 0.5f, Vector3f(0, 0, -5));
    // Vertices 0 and 3 form the head edge, 1 and 2 the tail edge. The midpoint of each pair is an
    // end of the streak, and the distance from 0 to 3 is its width.
    ExpectNear((v[1].position + v[2].position) * 0.5f, Vector3f(-2, 0, -5));
    EXPECT_NEAR(Magnitude(v[0].position - v[3].position), 1.0f, 1e-5f);
    // Too slow to stretch: every vertex at the head.
    for (int k = 4; k < 8; ++k)
        ExpectNear(v[size_t(k)].position, Vector3f(3, 0, -5));
}

TEST(ParticleQuadTests, SheetFrameAndItsSuccessorLandOnTheTwoChannels)
{
    QuadFixture quads;
    quads.params.tilesX = 4;
    quads.params.tilesY = 2;
    quads.frames = {0.6f};
    quads.Add(Vector3f(0, 0, -5));
    const std::vector<ParticleVertex> v = quads.Build();
    ASSERT_TRUE(quads.params.HasFrames());

    // 0.6 of the 4 * 2 = 8 cells is 4.8: frame 4 with a blend of 0.8 towards frame 5. Rows count
    // from the top, so row 1 is the lower half, v from 0 to 0.5.
    const ParticleSheetCell cell = ComputeSheetCell(quads.params, 0.6f);
    EXPECT_EQ(cell.frame, 4u) << "column 0, row 1";
    EXPECT_FLOAT_EQ(cell.uMin, 0.0f);
    EXPECT_FLOAT_EQ(cell.uMax, 0.25f);
    EXPECT_FLOAT_EQ(cell.vMin, 0.0f);
    EXPECT_FLOAT_EQ(cell.vMax, 0.5f);
    EXPECT_NEAR(cell.blend, 0.8f, 1e-5f);

    // Top-left of frame 4, then of frame 5 (column 1, row 1) with the blend.
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.0f);
    EXPECT_FLOAT_EQ(v[0].uv[1], 0.5f);
    EXPECT_FLOAT_EQ(v[0].tangent[0], 0.25f);
    EXPECT_FLOAT_EQ(v[0].tangent[1], 0.5f);
    EXPECT_NEAR(v[0].tangent[2], 0.8f, 1e-5f);
    // The bottom-right corner of frame 5 lies at the end of column 1, u = 2/4.
    EXPECT_FLOAT_EQ(v[2].tangent[0], 0.5f);
}

TEST(ParticleSortTests, DepthPutsTheFarthestFirstAndAgeModesOrderByAge)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    ParticleTestBed bed;
    bed.AddParticles(3);
    const float depths[3] = {-1, -10, -5};
    for (size_t i = 0; i < 3; ++i)
        bed.particles.position[i] = Vector3f(0, 0, depths[i]);
    SortParticles(identity, identity, bed.particles, kParticleSortByDepth);
    EXPECT_EQ(bed.particles.position[0].z, -10);
    EXPECT_EQ(bed.particles.position[1].z, -5);
    EXPECT_EQ(bed.particles.position[2].z, -1);

    // Ages go to the slots as the depth sort left them, so 50 belongs to the particle at z = -5.
    // The position check after the next sort relies on this.
    const float ages[3] = {10, 50, 30};
    for (size_t i = 0; i < 3; ++i)
        bed.particles.agePercent[i] = ages[i];
    SortParticles(identity, identity, bed.particles, kParticleSortOldestFirst);
    EXPECT_EQ(bed.particles.agePercent[0], 50);
    EXPECT_EQ(bed.particles.agePercent[1], 30);
    EXPECT_EQ(bed.particles.agePercent[2], 10);
    EXPECT_EQ(bed.particles.position[0].z, -5) << "the whole particle moves";

    SortParticles(identity, identity, bed.particles, kParticleSortYoungestFirst);
    EXPECT_EQ(bed.particles.agePercent[0], 10);
}

TEST(ParticleSortTests, EqualKeysKeepTheirOrder)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    ParticleTestBed bed;
    // All 64 particles get the same age, while their seeds count up from 1 and reveal the original
    // order. An unstable sort could swap overlapping particles from one frame to the next.
    bed.AddParticles(64, 1.0f, 25.0f);
    SortParticles(identity, identity, bed.particles, kParticleSortOldestFirst);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(bed.particles.randomSeed[i], uint32_t(i + 1));
}

TEST(ParticleQuadIndexTests, QuadsShareTheSixIndexPattern)
{
    uint16_t indices[12];
    // Both triangles of a quad share the diagonal from corner 0 to 2, and each further quad adds
    // 4. Sixteen-bit indices can address at most 65536 / 4 = 16384 quads.
    WriteParticleQuadIndices(indices, 2);
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[i], expected[i]);
}

TEST(ParticleQuadTests, EachParticleKeepsItsOwnRotationUnlessAllAgree)
{
    // Different rotations: not uniform, each quad turns by its own angle.
    QuadFixture quads;
    quads.Add(Vector3f(0, 0, -5));
    quads.Add(Vector3f(0, 0, -5));
    quads.bed.particles.rotation[0] = 0.0f;
    quads.bed.particles.rotation[1] = 1.5707964f;
    std::vector<ParticleVertex> v = quads.Build();
    EXPECT_FALSE(quads.params.uniformRotation);
    ExpectNear(v[0].position, Vector3f(-0.5f, 0.5f, -5));
    ExpectNear(v[4].position, Vector3f(0.5f, 0.5f, -5));

    // The same rotation everywhere: folded once, same corners.
    quads.bed.particles.rotation[0] = 1.5707964f;
    // The second Build reuses the same params, so the flag has to be worked out afresh, and the
    // shared rotation must be applied once, not once for all and again per particle.
    v = quads.Build();
    EXPECT_TRUE(quads.params.uniformRotation);
    ExpectNear(v[0].position, Vector3f(0.5f, 0.5f, -5));
    ExpectNear(v[4].position, Vector3f(0.5f, 0.5f, -5));
}

TEST(ParticleQuadTests, ThreeDimensionalRotationTurnsTheQuadOutOfThePlane)
{
    QuadFixture quads;
    quads.Add(Vector3f(0, 0, -5));
    quads.bed.particles.Enable3DRotation();
    // With the right axis along +z, top left is -5 - 0.5 = -5.5 and top right -5 + 0.5 = -4.5 in
    // z. Both have x = 0, as the camera now sees the quad edge on.
    quads.bed.particles.rotationY[0] = 1.5707964f;
    const std::vector<ParticleVertex> v = quads.Build();
    // A quarter turn about y (negated): the right axis becomes +z.
    ExpectNear(v[0].position, Vector3f(0, 0.5f, -5.5f));
    ExpectNear(v[1].position, Vector3f(0, 0.5f, -4.5f));
}
