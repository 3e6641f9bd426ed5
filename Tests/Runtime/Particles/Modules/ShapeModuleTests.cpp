/*
 * Tests where the shape module puts new particles, which way it sends them, and how its settings
 * are clamped, copied and stored. EmitFromShape gives particles unit speed and lets the module
 * place them, so the velocity read afterwards is the direction itself. Statistical checks look at
 * large samples, while PlaceParticle and ExpandBounds are checked against exact cases. The module
 * carries its own random state, which advances with emission, so tests that reuse a module
 * continue its sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Support/ParticleTestBed.h"

namespace
{
constexpr float kShapeTestPi = 3.14159265f;

// count particles at the origin with speed 1 along +z, placed by the module
// with the identity emission matrix.
void EmitFromShape(ShapeModule& module, ParticleTestBed& bed, const size_t count)
{
    bed.AddParticles(count);
    for (size_t i = 0; i < count; ++i)
        bed.particles.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    module.Emit(bed.settings, bed.state, bed.particles, identity, 0, true);
}

// Changes the module it is given and returns the same one, so it can stand inside a call. The type
// stays set afterwards, which the random-direction test relies on.
ShapeModule& ShapeOfType(ShapeModule& module, const int32_t type)
{
    module.type = type;
    return module;
}

// Shifts an ID by 1000 and counts the calls. Because 0 becomes 1000, even an empty reference shows
// that it was visited.
class ShapeReferenceOffset final : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(const int32_t instanceID, uint32_t) override
    {
        ++visits;
        return instanceID + 1000;
    }
    int visits = 0;
};
} // namespace

TEST(ShapeModuleTests, SphereVolumeIsUniformInTheBall)
{
    ShapeModule module;
    module.radius = 2.0f;
    ParticleTestBed bed;
    EmitFromShape(ShapeOfType(module, ShapeModule::kSphereVolume), bed, 100000);

    double radiusSum = 0.0;
    for (size_t i = 0; i < bed.particles.Count(); ++i)
    {
        const Vector3f p = bed.particles.position[i];
        const float distance = Magnitude(p);
        // The slack of one part in a million covers rounding for points on the surface.
        ASSERT_LE(distance, 2.0f * 1.000001f);
        radiusSum += distance;
        // Outward, at the particle's speed.
        if (distance > 1e-3f)
        {
            ASSERT_NEAR(Dot(bed.particles.velocity[i], p / distance), 1.0f, 1e-4f);
        }
    }
    // A uniform ball has a mean radius of 3/4 of its radius, here 1.5, and the tolerance is 1
    // percent of that. Drawing the radius itself evenly would crowd points at the centre and give
    // a mean of 1.
    EXPECT_NEAR(radiusSum / 100000.0, 0.75 * 2.0, 0.01 * 0.75 * 2.0);
}

TEST(ShapeModuleTests, PlacementAndDirectionPerType)
{
    // Every particle of the type must satisfy the check.
    struct Case
    {
        int32_t type;
        float angle, arc;
        // The lambdas below capture nothing, so they convert to this plain function pointer and
        // the table can hold them directly.
        bool (*check)(const Vector3f& position, const Vector3f& direction);
    };
    const Case cases[] = {
        // Cone of angle 0: straight along +z from the base disc.
        {ShapeModule::kConeBase, 0.0f, 360.0f,
         [](const Vector3f& p, const Vector3f& d)
         { return d == Vector3f(0.0f, 0.0f, 1.0f) && p.z == 0.0f && Magnitude(p) <= 1.00001f; }},
        {ShapeModule::kConeVolume, 0.0f, 360.0f,
         [](const Vector3f& p, const Vector3f& d)
         { return d == Vector3f(0.0f, 0.0f, 1.0f) && p.z >= 0.0f && p.z <= 5.0f; }},
        {ShapeModule::kConeBaseEdge, 90.0f, 360.0f,
         [](const Vector3f& p, const Vector3f& d)
         { return std::fabs(Magnitude(p) - 1.0f) < 1e-5f && std::fabs(d.z) < 1e-6f && Dot(d, p) > 0.999f; }},
        {ShapeModule::kHemisphereSurface, 25.0f, 360.0f,
         [](const Vector3f& p, const Vector3f&) { return p.z >= 0.0f && std::fabs(Magnitude(p) - 1.0f) < 1e-5f; }},
        // Arc 180: angles in [0, pi] from +x toward +y, outward.
        {ShapeModule::kCircleArea, 25.0f, 180.0f,
         [](const Vector3f& p, const Vector3f& d)
         { return p.y >= -1e-6f && p.z == 0.0f && Magnitude(p) <= 1.00001f && Dot(d, p) >= 0.0f; }},
        {ShapeModule::kCircleArc, 25.0f, 180.0f,
         [](const Vector3f& p, const Vector3f&) { return p.y >= -1e-6f && std::fabs(Magnitude(p) - 1.0f) < 1e-5f; }},
        {ShapeModule::kBox, 25.0f, 360.0f,
         [](const Vector3f& p, const Vector3f& d)
         {
             // The box sides keep their default of 1, so the volume is centred and reaches 0.5
             // each way.
             return d == Vector3f(0.0f, 0.0f, 1.0f) && std::fabs(p.x) <= 0.5f && std::fabs(p.y) <= 0.5f &&
                    std::fabs(p.z) <= 0.5f;
         }},
    };
    for (const Case& c : cases)
    {
        // A new module per case keeps the other defaults, such as radius 1 and length 5, which the
        // checks have built in as numbers.
        ShapeModule module;
        module.angle = c.angle;
        module.arc = c.arc;
        ParticleTestBed bed;
        EmitFromShape(ShapeOfType(module, c.type), bed, 2000);
        for (size_t i = 0; i < bed.particles.Count(); ++i)
            ASSERT_TRUE(c.check(bed.particles.position[i], bed.particles.velocity[i])) << "type " << c.type;
    }

    // The arc is covered end to end.
    ShapeModule arcModule;
    arcModule.arc = 180.0f;
    ParticleTestBed arcBed;
    EmitFromShape(ShapeOfType(arcModule, ShapeModule::kCircleArc), arcBed, 5000);
    // Both starting values lie outside the range of atan2, so the first particle replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    for (const Vector3f& p : arcBed.particles.position)
    {
        const float azimuth = std::atan2(p.y, p.x);
        lowest = azimuth < lowest ? azimuth : lowest;
        highest = azimuth > highest ? azimuth : highest;
    }
    // 5000 points on an arc of pi are about 0.0006 apart on average, so a gap of 0.01 at either
    // end would mean that part of the arc is not reached.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, kShapeTestPi - 0.01f);
}

TEST(ShapeModuleTests, LineAndRandomDirection)
{
    ShapeModule module;
    module.radius = 2.0f;
    ParticleTestBed bed;
    EmitFromShape(ShapeOfType(module, ShapeModule::kLine), bed, 5000);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (size_t i = 0; i < bed.particles.Count(); ++i)
    {
        const Vector3f p = bed.particles.position[i];
        // radius is half the length of the line: 2 gives x from -2 to 2, with the direction fixed
        // at +y.
        ASSERT_TRUE(p.y == 0.0f && p.z == 0.0f && std::fabs(p.x) <= 2.0f);
        ASSERT_EQ(bed.particles.velocity[i], Vector3f(0.0f, 1.0f, 0.0f));
        lowest = p.x < lowest ? p.x : lowest;
        highest = p.x > highest ? p.x : highest;
    }
    EXPECT_LT(lowest, -1.99f);
    EXPECT_GT(highest, 1.99f);

    // With randomDirection the directions cover the sphere; two more draws each.
    module.randomDirection = true;
    // A copy of the state taken before emission, to be stepped by hand afterwards and compared.
    const Xorshift128 before = module.random;
    ParticleTestBed randomBed;
    // The type is still kLine from the call above; only the direction rule has changed.
    EmitFromShape(module, randomBed, 4000);
    Vector3f sum(0.0f, 0.0f, 0.0f);
    float lowestZ = 1.0f;
    for (const Vector3f& v : randomBed.particles.velocity)
    {
        ASSERT_NEAR(Magnitude(v), 1.0f, 1e-5f);
        sum += v;
        lowestZ = v.z < lowestZ ? v.z : lowestZ;
    }
    // The mean of 4000 independent unit vectors has a length of about 1 / sqrt(4000) = 0.016, so
    // 0.05 leaves about three times that.
    EXPECT_LT(Magnitude(sum / 4000.0f), 0.05f);
    // z is spread evenly over -1 to 1 for directions uniform on a sphere, so about 20 of 4000 fall
    // below -0.99.
    EXPECT_LT(lowestZ, -0.99f);
    Xorshift128 expected = before;
    // One draw for the place on the line and two for the direction make three per particle, 12000
    // in all. An extra or missing draw would shift the results of later emissions for the same
    // seed.
    for (int i = 0; i < 3 * 4000; ++i)
        expected.Next();
    EXPECT_EQ(module.random.w, expected.w);

    // Mesh types emit nothing yet: no draw, the particle keeps its place.
    ParticleTestBed meshBed;
    const Xorshift128 beforeMesh = module.random;
    // randomDirection is still on, so the unchanged state and velocity show that the two direction
    // draws are skipped as well.
    EmitFromShape(ShapeOfType(module, ShapeModule::kMeshShape), meshBed, 3);
    EXPECT_EQ(module.random.w, beforeMesh.w);
    EXPECT_EQ(meshBed.particles.velocity[2], Vector3f(0.0f, 0.0f, 1.0f));
}

TEST(ShapeModuleTests, PlaceParticleMovesByTheEmitterAndSetsTheAxis)
{
    ParticleTestBed bed;
    bed.AddParticles(1);
    // The axis array has to exist before PlaceParticle can write it and the checks can index it.
    bed.particles.EnableAxisOfRotation();
    ShapeModule module;

    Matrix4x4f turn;
    Matrix4x4f inverse;
    MakeQuarterTurnAboutZ(turn, inverse);
    // Set after the helper, which starts from the identity and would clear the translation.
    turn.Get(0, 3) = 10.0f;
    bed.particles.position[0] = Vector3f(10.0f, 0.0f, 0.0f);
    bed.particles.velocity[0] = Vector3f(0.0f, 3.0f, 4.0f);
    // Local offset (1, 0, 0) scaled by 2 and turned: (0, 2, 0) from the emitter.
    module.PlaceParticle(turn, Vector3f(2.0f, 1.0f, 1.0f), bed.particles, 0, Vector3f(1.0f, 0.0f, 0.0f),
                         Vector3f(0.0f, 2.0f, 0.0f), false, true);
    // The turned offset is added to the position the particle already has at the emitter. Applying
    // the matrix translation as well would give x = 20.
    EXPECT_EQ(bed.particles.position[0], Vector3f(10.0f, 2.0f, 0.0f));
    // The speed of (0, 3, 4) is 5. The direction is normalized, so its length of 2 does not count,
    // and the turn takes +y to -x.
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(-5.0f, 0.0f, 0.0f));
    // Equals +z crossed with the local direction, (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). With the
    // turned direction it would be (0, -1, 0).
    EXPECT_EQ(bed.particles.axisOfRotation[0], Vector3f(-1.0f, 0.0f, 0.0f));

    // A direction along +z takes the axis from the offset, and at the origin (0, 1, 0).
    struct Case
    {
        Vector3f position, direction, axis;
    };
    const Case cases[] = {
        {Vector3f(0.0f, 2.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Vector3f(-1.0f, 0.0f, 0.0f)},
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, 1.0f, 0.0f)},
        // A zero direction gives a particle at rest.
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)},
    };
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const Case& c : cases)
    {
        // Restores speed 1, because each call keeps the speed it finds. The expected velocity is
        // then the direction itself, and a zero direction leaves the particle with no speed for a
        // later call.
        bed.particles.velocity[0] = Vector3f(0.0f, 0.0f, 1.0f);
        module.PlaceParticle(identity, Vector3f(1.0f, 1.0f, 1.0f), bed.particles, 0, c.position, c.direction, false,
                             true);
        EXPECT_EQ(bed.particles.axisOfRotation[0], c.axis);
        EXPECT_EQ(bed.particles.velocity[0], c.direction);
    }
}

TEST(ShapeModuleTests, ValidateClamps)
{
    // NaN fails ordered comparisons, so a clamp written as two plain range tests would let it
    // through. Here it must end at the lower bound: 0.01 for radius, 0 for length and box.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int32_t type, placement;
        float angle, radius, length, box, arc;
        int32_t expectedType, expectedPlacement;
        float expectedAngle, expectedRadius, expectedLength, expectedBox, expectedArc;
    };
    // The first row lies under the lower bounds and the second over the upper ones: type 0 to 14,
    // placement 0 to 2, angle 0 to 90, arc 0 to 360. Length and box have no upper bound tested
    // here. The third row shows that valid values pass unchanged.
    const Case cases[] = {
        {-1, -3, -5.0f, 0.0f, -1.0f, -2.0f, -1.0f, 0, 0, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f},
        {20, 5, 120.0f, nan, 3.0f, 2.0f, 400.0f, 14, 2, 90.0f, 0.01f, 3.0f, 2.0f, 360.0f},
        {7, 1, 45.0f, 0.02f, nan, nan, 90.0f, 7, 1, 45.0f, 0.02f, 0.0f, 0.0f, 90.0f},
    };
    for (const Case& c : cases)
    {
        ShapeModule module;
        module.type = c.type;
        module.placementMode = c.placement;
        module.angle = c.angle;
        module.radius = c.radius;
        module.length = c.length;
        module.boxX = module.boxY = module.boxZ = c.box;
        module.arc = c.arc;
        module.Validate();
        EXPECT_EQ(module.type, c.expectedType);
        EXPECT_EQ(module.placementMode, c.expectedPlacement);
        EXPECT_EQ(module.angle, c.expectedAngle);
        EXPECT_EQ(module.radius, c.expectedRadius);
        EXPECT_EQ(module.length, c.expectedLength);
        EXPECT_EQ(module.boxZ, c.expectedBox);
        EXPECT_EQ(module.arc, c.expectedArc);
    }
}

TEST(ShapeModuleTests, ExpandBoundsCoversShapeAndTravel)
{
    struct Case
    {
        int32_t type;
        bool randomDirection;
        Vector3f scale;
        float minTravel, maxTravel;
        Vector3f expectedMin, expectedMax;
    };
    // Radius 1, angle 30 (sin 0.5), length 5, box 1.
    const Case cases[] = {
        // Cone base: the disc, widened by sinA sideways and 1 forward.
        {ShapeModule::kConeBase, false, Vector3f(1.0f, 1.0f, 1.0f), 1.0f, 2.0f, Vector3f(-2.0f, -2.0f, 0.0f),
         Vector3f(2.0f, 2.0f, 2.0f)},
        // Line: x along the line, travel along +y only; y's low bound follows x's (0).
        {ShapeModule::kLine, false, Vector3f(2.0f, 1.0f, 1.0f), 0.0f, 3.0f, Vector3f(-2.0f, -0.1f, -0.1f),
         Vector3f(2.0f, 3.1f, 0.1f)},
        // Random directions on a sphere: travel both ways, its sign ignored.
        {ShapeModule::kSphereVolume, true, Vector3f(1.0f, 1.0f, 1.0f), -1.0f, -2.0f, Vector3f(-3.0f, -3.0f, -3.0f),
         Vector3f(3.0f, 3.0f, 3.0f)},
        // A mirroring scale keeps the box the right way round.
        {ShapeModule::kBox, false, Vector3f(-2.0f, 1.0f, 1.0f), 0.0f, 0.0f, Vector3f(-1.0f, -0.5f, -0.5f),
         Vector3f(1.0f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        ShapeModule module;
        module.type = c.type;
        module.angle = 30.0f;
        module.randomDirection = c.randomDirection;
        // Starts far larger than the expected boxes, so the test fails if ExpandBounds merely
        // grows what it is given and does not replace it.
        MinMaxAABB bounds(Vector3f(-100.0f, -100.0f, -100.0f), Vector3f(100.0f, 100.0f, 100.0f));
        // For the cone base the sides reach 1 + 0.5 * 2 = 2 and z runs from the disc at 0 to the
        // travel of 2. For the sphere, a travel of -2 counts as 2 and gives 1 + 2 = 3. Scaling the
        // box by -2 swaps its x ends, which have to be put back in order.
        module.ExpandBounds(bounds, c.scale, c.minTravel, c.maxTravel);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.m_Min[axis], c.expectedMin[axis], 1e-5f) << "type " << c.type << " axis " << axis;
            EXPECT_NEAR(bounds.m_Max[axis], c.expectedMax[axis], 1e-5f) << "type " << c.type << " axis " << axis;
        }
    }
}

TEST(ShapeModuleTests, CopyKeepsHeldMeshDataWithItsOwner)
{
    ShapeModule source;
    source.type = ShapeModule::kMeshShape;
    source.radius = 3.0f;
    source.randomDirection = true;
    source.m_UseMeshColors = false;
    source.m_Mesh.m_InstanceID = 42;
    source.totalArea = 6.0f;
    // Made-up addresses that are only compared, as no object lies behind them. Nothing called
    // while they are set may follow them.
    source.cachedMesh = reinterpret_cast<Mesh*>(0x1000);
    source.sharedMeshData = reinterpret_cast<SharedMeshData*>(0x2000);
    source.skinningData = reinterpret_cast<SkinMeshInfo*>(0x3000);
    source.triangles.push_back(ShapeTriangle{ColorRGBA32(255, 0, 0, 255), 6.0f, 0, 1, 2});
    source.owner = reinterpret_cast<ParticleSystem*>(0x4000);
    // Set to the opposite of what the copy is expected to hold, so that a copied flag would be
    // noticed; the seed of 7 serves the same end for the random state.
    source.enabled = false;
    source.random.Seed(7);

    ShapeModule copy;
    copy = source;
    EXPECT_EQ(copy.type, ShapeModule::kMeshShape);
    EXPECT_EQ(copy.radius, 3.0f);
    EXPECT_TRUE(copy.randomDirection);
    EXPECT_FALSE(copy.m_UseMeshColors);
    EXPECT_EQ(copy.m_Mesh.m_InstanceID, 42);
    EXPECT_EQ(copy.totalArea, 6.0f);
    // The pointer to the source mesh is copied along with the triangle list and its total area.
    EXPECT_EQ(copy.cachedMesh, source.cachedMesh);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(copy.triangles.size(), 1u);
    EXPECT_EQ(copy.triangles[0].area, 6.0f);
    // The held data and the owner are not taken over, so two modules do not both end up holding
    // the same data. The copy needs its own before mesh emission can use it.
    EXPECT_EQ(copy.sharedMeshData, nullptr);
    EXPECT_EQ(copy.skinningData, nullptr);
    EXPECT_EQ(copy.owner, nullptr);
    // Assignment leaves out the enabled flag and the random state: the copy keeps the values it
    // was constructed with. Code that copies a module and wants these too has to set them itself.
    EXPECT_TRUE(copy.enabled);
    EXPECT_EQ(copy.random.w, kXorshift128SeedZero.w);
    // Cleared before source goes out of scope, so that its destructor does not meet the made-up
    // addresses.
    source.cachedMesh = nullptr;
    source.sharedMeshData = nullptr;
    source.skinningData = nullptr;
}

TEST(ShapeModuleTests, StoredFormAndOldData)
{
    ShapeModule module;
    int version = 0;
    const std::vector<std::string> expected = {
        "bool enabled",
        "int type",
        "float radius",
        "float angle",
        "float length",
        "float boxX",
        "float boxY",
        "float boxZ",
        "float arc",
        "int placementMode",
        "PPtr<Mesh> m_Mesh",
        "PPtr<MeshRenderer> m_MeshRenderer",
        "PPtr<SkinnedMeshRenderer> m_SkinnedMeshRenderer",
        "int m_MeshMaterialIndex",
        "float m_MeshNormalOffset",
        "bool m_UseMeshMaterialIndex",
        "bool m_UseMeshColors",
        "bool randomDirection",
    };
    // Order counts as well as names and types, because the binary form stores the fields one after
    // another.
    EXPECT_EQ(ModuleFieldNames(module, &version), expected);
    EXPECT_EQ(version, 2);

    module.type = ShapeModule::kBox;
    module.boxY = 7.5f;
    module.m_MeshRenderer.m_InstanceID = 12;
    module.m_MeshNormalOffset = 0.5f;
    module.randomDirection = true;
    ExpectModuleRoundTrip(module);

    // Remapping visits the three references.
    ShapeReferenceOffset offset;
    // This transfer rewrites IDs in place and touches no stored bytes, so the results can be read
    // from the module itself.
    PPtrRemapTransfer remap(kTransferOptionsNone, &offset, true);
    module.m_Mesh.m_InstanceID = 5;
    module.Transfer(remap);
    // The third visit is the skinned renderer, never set in this test: its ID of 0 is passed on
    // too and comes back as 1000.
    EXPECT_EQ(offset.visits, 3);
    EXPECT_EQ(module.m_Mesh.m_InstanceID, 1005);
    EXPECT_EQ(module.m_MeshRenderer.m_InstanceID, 1012);
    EXPECT_EQ(module.m_SkinnedMeshRenderer.m_InstanceID, 1000);

    // Version 1 aimed cone-base particles at random; version 2 keeps the stored flag.
    for (const int storedVersion : {1, 2})
    {
        for (const int32_t type : {int32_t(ShapeModule::kConeBase), int32_t(ShapeModule::kBox)})
        {
            ShapeModule stored;
            stored.type = type;
            TypeTree tree;
            BuildTypeTree(stored, tree);
            // Only the version in the root node is changed; the bytes come from the current
            // writer. Conversion depends on the tree given to the reader, so this is enough to
            // make the data count as version 1.
            tree.GetNodes()[0].m_Version = int16_t(storedVersion);
            ShapeModule read;
            ReadConverted(tree, WriteBinary(stored), read);
            // stored leaves randomDirection at false, so true can only come from the conversion.
            // Of the four combinations, just version 1 with the cone base gives it.
            EXPECT_EQ(read.randomDirection, storedVersion == 1 && type == ShapeModule::kConeBase)
                << "version " << storedVersion << " type " << type;
        }
    }
}
