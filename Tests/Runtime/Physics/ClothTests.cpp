/*
 * Tests the cloth component from its setters to a simulated frame. The fixture adds a recording
 * graphics device and the physics module to the physics scene and builds a small quad mesh whose
 * awkward parts exercise the set-up code. The usual path is to create renderer and cloth, call the
 * cloth's set-up, hand over a skinned vertex stream through the physics interface, change or
 * simulate the particles, and write them back into that same stream. Constraint changes take
 * effect through another call of the set-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsBodyFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
// Gives the abstract skinned renderer the overrides it needs to be created. It draws nothing; the
// tests need it only to hold the mesh and the link to the cloth.
class ClothRenderer : public SkinnedMeshRenderer
{
public:
    static constexpr int32_t kClassID = 301;

    explicit ClothRenderer(const MemoryLabel label) : SkinnedMeshRenderer(kRendererTypeMesh, label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    void Render(int, const VertexChannelBindings&) override {}
};

void RegisterClothClasses()
{
    // The renderer base goes first because the class below is registered as its child.
    Renderer::RegisterClassInfo();
    TagManager::RegisterClassInfo();
    Object::RegisterClass(ClothRenderer::kClassID, Renderer::kClassID, "ClothRenderer", sizeof(ClothRenderer),
                          &ProduceObject<ClothRenderer>, false);
    Object::RegisterClass(Cloth::kClassID, Deroz::Component::kClassID, "Cloth", sizeof(Cloth), &ProduceObject<Cloth>,
                          false);
}

class ClothTests : public PhysicsBodyTest
{
protected:
    void SetUp() override
    {
        PhysicsBodyTest::SetUp();
        SetGfxDevice(&m_Device);
        // The tests hand skinned vertices over through the physics interface, so the module has to
        // exist before they run.
        CreatePhysicsModule();
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: module, device, then the base fixture.
        DestroyPhysicsModule();
        SetGfxDevice(nullptr);
        PhysicsBodyTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        PhysicsBodyTest::RegisterTestClasses();
        // One callback registers several classes, the cloth among them, and is listed under the
        // renderer's ID.
        RegisterClassCallbacks(ClothRenderer::kClassID, &RegisterClothClasses, &Renderer::InitializeClass, nullptr,
                               &Renderer::CleanupClass);
    }

    // A unit quad in the XY plane (vertices 0-3), a degenerate triangle and
    // a vertex on no triangle (4).
    Mesh& MakeQuad()
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0),
                                      Vector3f(3, 3, 3)};
        mesh.SetVertices(positions, 5);
        // The middle triangle uses vertex 0 twice and so has no area. The other two make up the
        // quad.
        const uint32_t indices[] = {0, 1, 2, 0, 0, 3, 0, 2, 3};
        // An EXPECT rather than an ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(mesh.SetTriangles(indices, 9, 0, kPrimitiveTriangles));
        return mesh;
    }

    // The mesh is assigned before the cloth is added. The tests then call the cloth's set-up
    // themselves and can edit its inputs first.
    Cloth& MakeCloth(Mesh& mesh)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Flag", {ClothRenderer::kClassID});
        ComponentOf<ClothRenderer>(*gameObject).SetMesh(PPtr<Mesh>(&mesh));
        return *static_cast<Cloth*>(FakeAddComponent(*gameObject, Cloth::kClassID));
    }

    RecordingGfxDevice m_Device;
};

TEST_F(ClothTests, SettersReportTheirRangeAndClamp)
{
    // This object has no renderer. The setters work without one, and the end of the test relies on
    // its absence.
    Cloth& cloth = *static_cast<Cloth*>(FakeAddComponent(*MakeGameObject("Loose", {}), Cloth::kClassID));
    // One row: the value passed in, the value expected back, and the error expected, where null
    // means that the value is accepted silently.
    struct Case
    {
        std::function<void(float)> set;
        std::function<float()> get;
        float value;
        float kept;
        const char* message;
    };
    const auto bending = [&](float v) { cloth.SetBendingStiffness(v); };
    const auto stretching = [&](float v) { cloth.SetStretchingStiffness(v); };
    const auto damping = [&](float v) { cloth.SetDamping(v); };
    const auto friction = [&](float v) { cloth.SetFriction(v); };
    const auto massScale = [&](float v) { cloth.SetCollisionMassScale(v); };
    const auto sleep = [&](float v) { cloth.SetSleepThreshold(v); };
    // The frequency is an integer; the cast lets it share the table's float signature. Negative
    // values must not be put in its rows, as converting them to unsigned is undefined.
    const auto frequency = [&](float v) { cloth.SetSolverFrequency(static_cast<uint32_t>(v)); };
    // The rows run in order on the same cloth, each overwriting what the one before left. Bending
    // covers both ends and an accepted value: -0.5 becomes 0, 1.5 becomes 1 and 0.25 stays. The
    // collision mass scale accepts 7, so it is not limited to 1 like the stiffness values.
    const Case cases[] = {
        {bending, [&] { return cloth.GetBendingStiffness(); }, -0.5f, 0.0f, "value must be greater than or equal to 0"},
        {bending, [&] { return cloth.GetBendingStiffness(); }, 1.5f, 1.0f, "value must be smaller than or equal to 1"},
        {bending, [&] { return cloth.GetBendingStiffness(); }, 0.25f, 0.25f, nullptr},
        {stretching, [&] { return cloth.GetStretchingStiffness(); }, 0.0f, 0.0f, "value must be greater than 0"},
        {stretching, [&] { return cloth.GetStretchingStiffness(); }, 2.0f, 1.0f,
         "value must be smaller than or equal to 1"},
        {damping, [&] { return cloth.GetDamping(); }, -1.0f, 0.0f, "value must be greater than or equal to 0"},
        {friction, [&] { return cloth.GetFriction(); }, 3.0f, 1.0f, "value must be smaller than or equal to 1"},
        {massScale, [&] { return cloth.GetCollisionMassScale(); }, -2.0f, 0.0f,
         "value must be greater than or equal to 0"},
        {massScale, [&] { return cloth.GetCollisionMassScale(); }, 7.0f, 7.0f, nullptr},
        {sleep, [&] { return cloth.GetSleepThreshold(); }, -0.1f, 0.0f, "value must be greater than or equal to 0"},
        {frequency, [&] { return static_cast<float>(cloth.GetSolverFrequency()); }, 0.0f, 1.0f,
         "value must be greater than or equal to 1"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per row, so the count covers this one setter call.
        ErrorLogCapture log;
        c.set(c.value);
        EXPECT_FLOAT_EQ(c.get(), c.kept) << c.value;
        if (c.message != nullptr)
            EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        else
            EXPECT_TRUE(log.Messages().empty());
    }

    ErrorLogCapture log;
    // Without a renderer the set-up logs one error and leaves the cloth without a kit object.
    cloth.SetUp();
    EXPECT_EQ(log.Count("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"), 1u);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
}

TEST_F(ClothTests, SetUpDropsDegenerateTrianglesAndGivesFlatNormals)
{
    Mesh& mesh = MakeQuad();
    Cloth& cloth = MakeCloth(mesh);
    cloth.SetUp();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    // Nine indices went in; dropping the degenerate triangle's three leaves six.
    EXPECT_EQ(cloth.GetTriangles().size(), 6u);
    // The set-up also registers the cloth with the renderer on the same object.
    EXPECT_EQ(ComponentOf<ClothRenderer>(cloth.GetGameObject()).GetCloth(), &cloth);
    const dynamic_array<Vector3f>& normals = cloth.GetParticleNormals();
    ASSERT_EQ(normals.size(), 5u);
    for (size_t particle = 0; particle < 4; ++particle)
    {
        // The quad lies in the XY plane, so its normals run along z. The absolute value keeps the
        // test independent of which side they point to.
        EXPECT_FLOAT_EQ(std::fabs(normals[particle].z), 1.0f) << particle;
        EXPECT_FLOAT_EQ(normals[particle].x, 0.0f);
        EXPECT_FLOAT_EQ(normals[particle].y, 0.0f);
    }
    // Vertex 4 belongs to no triangle, so no face contributes to its normal, which has to stay
    // zero instead of becoming NaN through normalizing.
    EXPECT_TRUE(normals[4] == Vector3f(0.0f, 0.0f, 0.0f));

    // Every particle pinned: no kit cloth.
    for (ClothConstraint& coefficient : cloth.GetCoefficients())
        coefficient.maxDistance = 0.0f;
    // The capture starts after the first, successful set-up and sees only the second one.
    ErrorLogCapture log;
    cloth.SetUp();
    EXPECT_EQ(log.Count("All cloth particles are fixed so the Cloth component is not initialized"), 1u);
    // The kit cloth built by the first set-up must be gone too, not just left unreplaced.
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);
}

TEST_F(ClothTests, SpherePairsGiveDistinctSpheresAndACapsuleForEachDifferingPair)
{
    Mesh& mesh = MakeQuad();
    Cloth& cloth = MakeCloth(mesh);
    std::vector<SphereShape*> spheres;
    for (const float x : {0.0f, 2.0f, 4.0f})
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Ball", {});
        TransformOf(*gameObject).SetPosition(Vector3f(x, 0.0f, 5.0f));
        spheres.push_back(static_cast<SphereShape*>(FakeAddComponent(*gameObject, SphereShape::kClassID)));
    }
    Deroz::GameObject* const pill = MakeGameObject("Pill", {});
    CapsuleShape& capsule = *static_cast<CapsuleShape*>(FakeAddComponent(*pill, CapsuleShape::kClassID));
    const int32_t a = spheres[0]->GetInstanceID();
    const int32_t b = spheres[1]->GetInstanceID();
    const int32_t c = spheres[2]->GetInstanceID();
    // The pairs share and repeat spheres on purpose. In order of first use a, b and c get indices
    // 0, 1 and 2. The first two pairs give the capsules 0-1 and 1-2, while a pair of one sphere
    // with itself and a pair whose second ID is 0 add no capsule.
    cloth.GetSphereColliders().push_back(ClothSphereColliderPair{a, b});
    cloth.GetSphereColliders().push_back(ClothSphereColliderPair{b, c});
    cloth.GetSphereColliders().push_back(ClothSphereColliderPair{a, a});
    cloth.GetSphereColliders().push_back(ClothSphereColliderPair{c, 0});
    cloth.GetCapsuleColliders().push_back(capsule.GetInstanceID());
    cloth.SetUp();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);

    // Three spheres, then the capsule collider's two ends.
    ASSERT_EQ(cloth.GetCollisionSpheres().size(), 5u);
    EXPECT_FLOAT_EQ(cloth.GetCollisionSpheres()[1].pos.x, 2.0f);
    // The capsule collider sits at the origin, so its two ends mirror each other in y.
    EXPECT_FLOAT_EQ(cloth.GetCollisionSpheres()[3].pos.y, -cloth.GetCollisionSpheres()[4].pos.y);
    const std::vector<uint32_t> capsules(cloth.GetCollisionCapsules().begin(), cloth.GetCollisionCapsules().end());
    // Two indices per capsule: the pairs a-b and b-c, then the capsule collider's ends at 3 and 4.
    // That makes the three capsules counted in the kit cloth below.
    EXPECT_EQ(capsules, (std::vector<uint32_t>{0, 1, 1, 2, 3, 4}));
    EXPECT_EQ(cloth.GetKitCloth()->GetNbCollisionSpheres(), 5u);
    EXPECT_EQ(cloth.GetKitCloth()->GetNbCollisionCapsules(), 3u);
}

TEST_F(ClothTests, ASkinnedFrameReachesTheClothAndTheWriteBackBlends)
{
    Mesh& mesh = MakeQuad();
    Cloth& cloth = MakeCloth(mesh);
    cloth.SetUp();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);

    // Position and normal per vertex, interleaved.
    struct Vertex
    {
        Vector3f position;
        Vector3f normal;
    };
    // The cloth keeps pointers into this vector and writes back through them, so it must not be
    // resized while the cloth uses it.
    std::vector<Vertex> stream = {{Vector3f(0, 0, 0), Vector3f(0, 0, 1)},
                                  {Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
                                  {Vector3f(1, 1, 0), Vector3f(0, 0, 1)},
                                  {Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
                                  {Vector3f(3, 3, 3), Vector3f(0, 0, 1)}};
    // Requested before the hand-over so that the particles start at the skinned positions, as the
    // check on particle 2 shows.
    cloth.SetResetParticles();
    // The stride is the whole vertex, which lets the position and normal pointers step over each
    // other's data.
    GetIPhysics()->SkinCloth(&cloth, &stream[0].position, &stream[0].normal, nullptr, sizeof(Vertex), false);
    EXPECT_EQ(cloth.GetOutputPositions(), &stream[0].position);
    EXPECT_FLOAT_EQ(cloth.GetKitCloth()->GetCurrentParticles()[2].pos.x, 1.0f);

    // The simulation moved every particle up by 4.
    std::vector<PhysicsKit::ClothParticle> moved(cloth.GetKitCloth()->GetCurrentParticles(),
                                                 cloth.GetKitCloth()->GetCurrentParticles() +
                                                     cloth.GetKitCloth()->GetNbParticles());
    for (PhysicsKit::ClothParticle& particle : moved)
        particle.pos.y += 4.0f;
    cloth.GetKitCloth()->SetParticles(moved.data(), nullptr);
    cloth.SetBlend(0.25f);
    cloth.WriteBack();
    // A blend of 0.25 takes a quarter of the way from the skinned to the simulated position: 1 +
    // 0.25 * 4 = 2. The vertex on no triangle is blended likewise, from 3 to 4.
    EXPECT_FLOAT_EQ(stream[2].position.y, 1.0f + 0.25f * 4.0f);
    EXPECT_FLOAT_EQ(stream[2].position.x, 1.0f);
    EXPECT_FLOAT_EQ(stream[4].position.y, 3.0f + 1.0f);

    // With the update flag set, the module's hand-off writes back at once.
    cloth.SetBlend(1.0f);
    // No reset is requested this time, so the particles keep their moved positions. At a blend of
    // 1 the output equals the simulation, whatever the stream held before.
    GetIPhysics()->SkinCloth(&cloth, &stream[0].position, &stream[0].normal, nullptr, sizeof(Vertex), true);
    EXPECT_FLOAT_EQ(stream[0].position.y, moved[0].pos.y);
    AABB bounds;
    EXPECT_TRUE(GetIPhysics()->GetClothWorldBounds(&cloth, bounds));
}
} // namespace

namespace
{
TEST_F(ClothTests, FreeParticlesFallWhilePinnedOnesStayAndBoundedOnesKeepNear)
{
    Mesh& mesh = MakeQuad();
    Cloth& cloth = MakeCloth(mesh);
    // The first set-up provides one coefficient per particle; the edits below reach the kit cloth
    // only through the second.
    cloth.SetUp();
    dynamic_array<ClothConstraint>& coefficients = cloth.GetCoefficients();
    ASSERT_EQ(coefficients.size(), 5u);
    // A distance of 0 pins vertices 2 and 3, the quad's upper edge. Vertex 1 may stray by 0.1, and
    // 0 and 4 keep their defaults.
    coefficients[2].maxDistance = 0.0f;
    coefficients[3].maxDistance = 0.0f;
    coefficients[1].maxDistance = 0.1f;
    cloth.SetUp();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth.HasFixedParticles());

    std::vector<Vector3f> stream = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0),
                                    Vector3f(3, 3, 3)};
    cloth.SetResetParticles();
    // Positions only this time: the stride is a bare vector and no normals are passed.
    GetIPhysics()->SkinCloth(&cloth, stream.data(), nullptr, nullptr, sizeof(Vector3f), false);
    // Runs the cloth scene directly for half a second, without a full physics step.
    PhysicsKit::SimulateCloths(*GetClothScene(), 0.5f);
    cloth.WriteBack();

    // Exact comparison is intended: a pinned particle has to stay precisely on its skinned
    // position.
    EXPECT_TRUE(stream[2] == Vector3f(1, 1, 0));
    EXPECT_TRUE(stream[3] == Vector3f(0, 1, 0));
    // It starts at y 3 and has no edges to hold it, so it must lose more than half a unit.
    EXPECT_LT(stream[4].y, 2.5f) << "the lone particle falls freely";
    EXPECT_LE(Magnitude(stream[1] - Vector3f(1, 0, 0)), 0.1f + 1e-4f) << "held by its motion sphere";
    // Hanging straight below its pinned neighbour, where it started.
    EXPECT_NEAR(stream[0].y, 0.0f, 0.05f);
    // Vertex 3 is pinned one unit above vertex 0, so the edge between them carries vertex 0 and
    // may stretch by 0.05 at most.
    EXPECT_NEAR(Magnitude(stream[0] - stream[3]), 1.0f, 0.05f) << "the edge keeps its length";
}
} // namespace
