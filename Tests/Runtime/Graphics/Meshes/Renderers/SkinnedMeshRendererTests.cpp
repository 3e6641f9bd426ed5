/*
 * Checks how SkinnedMeshRenderer turns a mesh, its bones and its blend weights into skinned
 * vertices, using a recording graphics device and fake animation and physics modules. The fixture
 * builds a small mesh and a renderer below an animator. A test then either prepares a skinning
 * record and inspects it, or links renderers into the shared active list and runs the update pass
 * over them. A prepared record belongs to the test, which frees it unless it has gone to
 * SubmitSkinning. Renderers linked by hand are unlinked by hand at the end of the test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Meshes/SkinMeshInfo.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
// A skinned renderer with nothing of its own to draw; class 301 stands for
// the component.
class TestSkinnedRenderer : public SkinnedMeshRenderer
{
public:
    static constexpr int32_t kClassID = 301;

    explicit TestSkinnedRenderer(const MemoryLabel label) : SkinnedMeshRenderer(kRendererTypeMesh, label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    void Render(int, const VertexChannelBindings&) override {}

    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "TestSkinnedRenderer", sizeof(TestSkinnedRenderer),
                              &ProduceObject<TestSkinnedRenderer>, false);
    }
};

// The animation module's stand-in: bones by name hash, the hashes it was
// asked for, one pose fence and a pose writing bone index i as a translation
// of (i, 0, 0).
class RecordingSkinAnimation : public IAnimation
{
public:
    void RegisterAnimationBinding(int32_t, int32_t, IAnimationBinding*) override {}

    // The request is recorded before the lookup, so a failed mapping shows up in mapped too. The
    // first unknown hash ends the call with false, and indices written before it stay in
    // outIndices. With bones {11: 5, 22: 7}, the hashes 11, 22 give the indices 5, 7.
    bool MapBoneHashes(Object*, const uint32_t* const hashes, const int count, uint16_t* const outIndices) override
    {
        mapped.emplace_back(hashes, hashes + count);
        for (int i = 0; i < count; ++i)
        {
            const auto found = bones.find(hashes[i]);
            if (found == bones.end())
                return false;
            outIndices[i] = found->second;
        }
        return true;
    }
    // One fence serves whatever object asks. It is handed out by pointer so that the renderer can
    // join its own pose job to it, which the first test checks through HasGroup.
    JobFence* GetPoseFence(Object*) override { return &poseFence; }
    SkinPoseFunction GetSkinPoseFunction() const override { return &WritePose; }

    // Static because the module hands it out as a plain function pointer. It touches nothing but
    // the job data, so it can run on a worker; output must have room for boneCount matrices. Bone
    // index 5 becomes a translation of (5, 0, 0), which lets a test read the mapped index back
    // from the matrix.
    static void WritePose(SkinPoseJobData* const data)
    {
        for (int i = 0; i < data->boneCount; ++i)
        {
            data->output[i].SetTranslate(Vector3f(float(data->boneIndices[i]), 0, 0));
        }
    }

    // Filled by the test before the renderer binds. While it is empty, a request for one or more
    // hashes fails.
    std::map<uint32_t, uint16_t> bones;
    // One entry per MapBoneHashes call, in call order, so a test can tell the root request from
    // the bone request.
    std::vector<std::vector<uint32_t>> mapped;
    JobFence poseFence;
};

// The physics module's stand-in: the cloth vertices it was handed.
class RecordingClothPhysics : public IPhysics
{
public:
    // Copies the first position and keeps no pointer to the vertex arrays, so the caller may reuse
    // them after the call. There must be at least one vertex, because positions[0] is read
    // unconditionally.
    void SkinCloth(void* const cloth, const Vector3f* const positions, const Vector3f* const normals, const Vector4f*,
                   const int stride, bool) override
    {
        clothCalls.push_back(Call{cloth, positions[0], normals != nullptr, stride});
    }
    // Reports the same bounds for whatever cloth is asked about, and always succeeds.
    bool GetClothWorldBounds(void*, AABB& out) const override
    {
        out = clothBounds;
        return true;
    }

    struct Call
    {
        void* cloth;
        Vector3f firstPosition;
        bool withNormals;
        int stride;
    };
    std::vector<Call> clothCalls;
    // World-space bounds centred on (0, 0, 3). The cloth test puts its root at (2, 0, 0) and so
    // expects the centre (-2, 0, 3) in root space.
    AABB clothBounds{Vector3f(0, 0, 3), Vector3f(1, 1, 1)};
};

// Run with 0 and 3 job workers: pose and deformation jobs give the same
// results either way.
class SkinnedMeshRendererTest : public RendererDeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The job system starts before the device fixture and stops after it in TearDown, so
        // workers exist for the whole life of the device and its objects.
        InitializeJobSystem(GetParam());
        RendererDeviceTest::SetUp();
        SetIAnimation(&animation);
        SetIPhysics(&physics);
    }

    void TearDown() override
    {
        // Both manager slots are cleared even if the test never filled them, so a setting made in
        // one test cannot reach the next.
        SetManagerInContext(kPlayerSettings, nullptr);
        SetManagerInContext(kQualitySettings, nullptr);
        // The registry holds plain pointers to members of this fixture. Without the reset they
        // would dangle once the fixture is destroyed.
        SetIPhysics(nullptr);
        SetIAnimation(nullptr);
        RendererDeviceTest::TearDown();
        CleanupJobSystem();
    }

    void RegisterTestClasses() override
    {
        RendererDeviceTest::RegisterTestClasses();
        RegisterClassCallbacks(TestSkinnedRenderer::kClassID, &TestSkinnedRenderer::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(PlayerSettings::kClassID, &PlayerSettings::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        // A bare TestComponent under the animator's class ID is enough, since these tests need the
        // animator only as a component to find, send events from and destroy. It has to be
        // registered before MakeGameObject can create one by that ID.
        Object::RegisterClass(SkinnedMeshRenderer::kAnimatorClassID, Deroz::Component::kClassID, "Animator",
                              sizeof(TestComponent<SkinnedMeshRenderer::kAnimatorClassID>),
                              &ProduceObject<TestComponent<SkinnedMeshRenderer::kAnimatorClassID>>, false);
    }

    // Three vertices at (i, 2i, 0) with normals, one triangle, two bind poses
    // (identity) and every vertex fully on bone 1.
    static Mesh& MakeSkinnedMesh()
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.Reset();
        const std::vector<Vector3f> positions = MeshTestPositions(3);
        mesh.SetVertices(positions.data(), 3);
        const Vector3f normals[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        mesh.SetNormals(normals, 3);
        const uint32_t indices[] = {0, 1, 2};
        EXPECT_TRUE(mesh.SetTriangles(indices, 3, 0, kPrimitiveTriangles));
        // Identity bind poses drop out of the matrix product, so the expected skin matrices come
        // from the bones and the root alone.
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        mesh.SetBindPoses(poses, 2);
        // The first braces hold the weights and the second the bone indices: weight 1 on bone 1,
        // with the other three slots at weight 0.
        const BoneInfluence weight{{1, 0, 0, 0}, {1, 0, 0, 0}};
        const BoneInfluence weights[3] = {weight, weight, weight};
        mesh.SetBoneWeights(weights, 3);
        // One hash per bind pose, in bone order. A different count makes binding to the animator
        // fail, which MismatchedBonesLogOncePerBindingAttempt relies on.
        const uint32_t hashes[2] = {11, 22};
        mesh.SetBoneNameHashes(hashes, 2);
        return mesh;
    }

    // The renderer on a child "Body" of an animator's game object "Rig".
    TestSkinnedRenderer& MakeAnimatedRenderer(Mesh& mesh)
    {
        Deroz::GameObject* const rig = MakeGameObject("Rig", {SkinnedMeshRenderer::kAnimatorClassID});
        Deroz::GameObject* const body = MakeGameObject("Body", {TestSkinnedRenderer::kClassID});
        // The parent link is what lets the renderer find the animator, which sits on Rig and not
        // on the renderer's own object.
        TransformOf(*body).SetParent(&TransformOf(*rig), kSetParentWithoutMessages);
        // Each call builds a new rig, and this member keeps only the latest animator. A test that
        // makes several renderers can reach just the last one through it.
        animator = rig->QueryComponentExactClass(SkinnedMeshRenderer::kAnimatorClassID);
        TestSkinnedRenderer& renderer = ComponentOf<TestSkinnedRenderer>(*body);
        renderer.ResetToDefaults();
        renderer.SetMesh(PPtr<Mesh>(&mesh));
        return renderer;
    }

    // Bone transforms at the given positions.
    static dynamic_array<PPtr<Transform>> MakeBones(const std::vector<Vector3f>& positions)
    {
        dynamic_array<PPtr<Transform>> bones(MemoryLabel::TempAlloc);
        for (const Vector3f& position : positions)
        {
            Deroz::GameObject* const bone = MakeGameObject("Bone", {});
            TransformOf(*bone).SetPosition(position);
            bones.push_back(PPtr<Transform>(&TransformOf(*bone)));
        }
        return bones;
    }

    // Reads three floats at a byte offset; memcpy avoids assuming that the bytes are aligned for a
    // Vector3f. With the 24-byte stride of these tests, offset 24 is the position of vertex 1 and
    // offset 48 that of vertex 2. The offset is not checked, so twelve bytes must follow it.
    static Vector3f FloatsAt(const std::vector<uint8_t>& bytes, const size_t offset)
    {
        Vector3f value;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }

    RecordingSkinAnimation animation;
    RecordingClothPhysics physics;
    Deroz::Component* animator = nullptr;
};
} // namespace

// Without bone transforms the renderer binds to the animator above it: the
// root through the mesh's root hash, then every bone hash; the pose job
// writes the matrices; the animator's event 3 drops the binding and the
// next preparation binds again.
TEST_P(SkinnedMeshRendererTest, RendererWithoutBonesIsSkinnedByTheAnimatorsPose)
{
    Mesh& mesh = MakeSkinnedMesh();
    mesh.SetRootBoneNameHash(99);
    // The animator's indices differ from the mesh's own 0 and 1 on purpose of the check: a matrix
    // at x = 5 or 7 can only come from the mapped index.
    animation.bones = {{99, 0}, {11, 5}, {22, 7}};
    TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);

    SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareKeepVertexBuffer, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(renderer.IsBoundToAnimator());
    EXPECT_EQ(renderer.GetBoundAnimator(), animator);
    // Two requests in a fixed order: the root hash alone, then the bone hashes together.
    ASSERT_EQ(animation.mapped.size(), 2u);
    EXPECT_EQ(animation.mapped[0], std::vector<uint32_t>{99});
    EXPECT_EQ(animation.mapped[1], (std::vector<uint32_t>{11, 22}));
    EXPECT_EQ(renderer.GetBoneIndexMap().size(), 2u);

    EXPECT_EQ(info->boneCount, 2);
    EXPECT_FALSE(info->deviceSkinning);
    EXPECT_TRUE(info->hasNormals);
    // The pose job writes skinMatrices, possibly on a worker, so they may be read only after this
    // wait. Hash 11 maps to index 5 and ends up as the translation (5, 0, 0) in slot 0; hash 22
    // gives (7, 0, 0) in slot 1.
    SyncJobFence(info->skinPoseFence);
    EXPECT_EQ(info->skinMatrices[0].GetPosition(), Vector3f(5, 0, 0));
    EXPECT_EQ(info->skinMatrices[1].GetPosition(), Vector3f(7, 0, 0));
    EXPECT_TRUE(animation.poseFence.HasGroup()) << "later readers of the pose wait for this job";
    SkinMeshInfo::Free(info);

    animator->InvokeEvent(SkinnedMeshRenderer::kAnimatorEventDestroyed);
    EXPECT_FALSE(renderer.IsBoundToAnimator());
    EXPECT_TRUE(renderer.GetBoneIndexMap().empty());
    SkinMeshInfo* const again = renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareKeepVertexBuffer, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(renderer.IsBoundToAnimator());
    SkinMeshInfo::Free(again);

    // An animator destroyed without its own event leaves no binding behind.
    SyncJobFence(animation.poseFence);
    // The pose fence has been waited for first, so no pose job joined to it is still running when
    // the animator goes away.
    DestroyObjectNow(animator);
    EXPECT_FALSE(renderer.IsBoundToAnimator());
}

// Each binding attempt of a mesh whose bone hashes do not match its bind
// poses logs once; the renderer is then drawn unskinned.
TEST_P(SkinnedMeshRendererTest, MismatchedBonesLogOncePerBindingAttempt)
{
    Mesh& mesh = MakeSkinnedMesh();
    const uint32_t oneHash[1] = {11};
    mesh.SetBoneNameHashes(oneHash, 1);
    TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);

    // Capturing starts after the setup, so the count covers the two explicit attempts below.
    LogCapture log;
    EXPECT_FALSE(renderer.BindToAnimator());
    EXPECT_FALSE(renderer.BindToAnimator());
    // Counted before the preparation further down, which may try to bind again and log once more.
    int messages = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        messages += entry.text.find("Bones do not match bindpose.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(messages, 2);

    SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareKeepVertexBuffer, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 0) << "unbound: unskinned";
    SkinMeshInfo::Free(info);
}

// Blend weights count up to the last one above 1e-4, within the channels
// the renderer recorded; an influence past the bind poses drops the record.
TEST_P(SkinnedMeshRendererTest, BlendWeightsAndInfluencesAreChecked)
{
    Mesh& mesh = MakeSkinnedMesh();
    // With no bind poses, bones play no part in the first half of the test, and the record is made
    // for the blend shapes alone.
    mesh.SetBindPoses(nullptr, 0);
    mesh.GetBlendShapeData().channels.resize(2);
    TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);
    dynamic_array<float> weights(MemoryLabel::TempAlloc);
    weights.push_back(0.5f);
    // 0.00005 lies below the 1e-4 threshold, so the last weight that counts is the one at index 0
    // and blendShapeCount becomes 1.
    weights.push_back(0.00005f);
    renderer.SetBlendShapeWeights(weights);
    // The recorded channel count covers both weights, so it is the threshold and not this limit
    // that cuts the count to 1.
    renderer.SetBlendShapeChannelCount(2);

    SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareKeepVertexBuffer, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->blendShapeCount, 1);
    EXPECT_EQ(info->blendWeights[0], 0.5f);
    EXPECT_EQ(info->blendShapes, &mesh.GetBlendShapeData());
    SkinMeshInfo::Free(info);

    Mesh& broken = MakeSkinnedMesh();
    // Bone index 2 is one past the end, as the mesh has two bind poses and valid indices are 0 and
    // 1. No record comes back in this case, so there is nothing to free.
    const BoneInfluence past{{1, 0, 0, 0}, {2, 0, 0, 0}};
    const BoneInfluence influences[3] = {past, past, past};
    broken.SetBoneWeights(influences, 3);
    renderer.SetMesh(PPtr<Mesh>(&broken));
    LogCapture log;
    EXPECT_EQ(renderer.PrepareSkinMeshInfo(0, nullptr), nullptr);
    EXPECT_NE(log.Text().find("Bone influences do not match bones."), std::string::npos);
}

// With bone transforms the skin matrices are root world-to-local x bone
// world x bind pose; the skinned vertex buffer is sized stride x vertices.
TEST_P(SkinnedMeshRendererTest, BoneTransformsGiveTheSkinMatricesAndTheVertexBuffer)
{
    Mesh& mesh = MakeSkinnedMesh();
    TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);
    // No root bone is set, so the renderer's own transform acts as the root. Its world-to-local
    // matrix subtracts (0, 10, 0): bone A at (1, 0, 0) gives (1, -10, 0) and bone B at (0, 0, 3)
    // gives (0, -10, 3).
    TransformOf(*renderer.GetGameObjectPtr()).SetPosition(Vector3f(0, 10, 0));
    Deroz::GameObject* const boneA = MakeGameObject("A", {});
    Deroz::GameObject* const boneB = MakeGameObject("B", {});
    TransformOf(*boneA).SetPosition(Vector3f(1, 0, 0));
    TransformOf(*boneB).SetPosition(Vector3f(0, 0, 3));
    dynamic_array<PPtr<Transform>> bones(MemoryLabel::TempAlloc);
    bones.push_back(PPtr<Transform>(&TransformOf(*boneA)));
    bones.push_back(PPtr<Transform>(&TransformOf(*boneB)));
    renderer.SetBones(bones);

    // Without kPrepareKeepVertexBuffer the preparation also creates and sizes the skinned vertex
    // buffer, which is checked below.
    SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareAllowDeviceSkinning, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(renderer.IsBoundToAnimator()) << "bone transforms need no animator";
    EXPECT_FALSE(info->deviceSkinning) << "no device skin-pose buffer";
    EXPECT_EQ(info->skinMatrices[0].GetPosition(), Vector3f(1, -10, 0));
    EXPECT_EQ(info->skinMatrices[1].GetPosition(), Vector3f(0, -10, 3));
    ASSERT_NE(renderer.GetSkinnedVertexBuffer(), nullptr);
    EXPECT_EQ(device.CountCalls("CreateVertexBuffer"), 1u);
    SkinMeshInfo::Free(info);

    // The same size and usage next frame: the buffer is not re-specified.
    const size_t updates = device.CountCalls("UpdateBuffer");
    SkinMeshInfo* const next = renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareAllowDeviceSkinning, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(device.CountCalls("UpdateBuffer"), updates);
    SkinMeshInfo::Free(next);
}

// The cloth pass deforms only renderers that feed a cloth and hands their
// skinned positions and normals to the physics module; after the
// simulation the vertices go into the skinned vertex buffer and the bounds
// come from the cloth, in the root's space.
TEST_P(SkinnedMeshRendererTest, TheClothPassHandsSkinnedVerticesToTheCloth)
{
    Mesh& mesh = MakeSkinnedMesh();
    TestSkinnedRenderer& withCloth = MakeAnimatedRenderer(mesh);
    const dynamic_array<PPtr<Transform>> bones = MakeBones({Vector3f(0, 0, 5), Vector3f(0, 0, 5)});
    withCloth.SetBones(bones);
    const dynamic_array<PPtr<Transform>> root = MakeBones({Vector3f(2, 0, 0)});
    withCloth.SetRootBone(root[0]);
    // Only the address matters: it is an opaque handle that must reach the physics module
    // unchanged.
    int cloth = 0;
    withCloth.SetCloth(&cloth);
    TestSkinnedRenderer& withoutCloth = MakeAnimatedRenderer(mesh);
    withoutCloth.SetBones(bones);
    // Linked by hand, because these renderers have not been through the pending-update pass that
    // normally lists them. Both are listed, so the pass itself has to leave out the one without a
    // cloth.
    SkinnedMeshRenderer::GetActiveList().push_back(withCloth.GetActiveListNode());
    SkinnedMeshRenderer::GetActiveList().push_back(withoutCloth.GetActiveListNode());

    dynamic_array<SkinnedMeshRenderer*> processed(MemoryLabel::TempAlloc);
    // False selects the cloth pass, and processed receives the renderers it deformed.
    // UploadSkinnedClothMeshes needs that same list afterwards.
    UpdateAllSkinnedMeshes(false, &processed);
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0], &withCloth);
    ASSERT_EQ(physics.clothCalls.size(), 1u);
    EXPECT_EQ(physics.clothCalls[0].cloth, &cloth);
    // Vertex 0 lies at the origin: the bone moves it to (0, 0, 5), and the root at (2, 0, 0) takes
    // off 2 along x.
    EXPECT_EQ(physics.clothCalls[0].firstPosition, Vector3f(-2, 0, 5)) << "vertex 0 by the bone, in root space";
    EXPECT_TRUE(physics.clothCalls[0].withNormals);
    // A position and a normal of three floats each: 12 + 12 bytes.
    EXPECT_EQ(physics.clothCalls[0].stride, 24);
    EXPECT_EQ(withCloth.GetProcessorVertices().size(), 3u * 24u);

    EXPECT_TRUE(withCloth.IsSkinnedLocalAABBDirty());
    // The second half of the cloth path: it fills the vertex buffer and clears the dirty flag on
    // the bounds. Vertex 1 starts at (1, 2, 0), so bone and root bring it to (-1, 2, 5).
    UploadSkinnedClothMeshes(processed);
    ASSERT_NE(withCloth.GetSkinnedVertexBuffer(), nullptr);
    EXPECT_EQ(FloatsAt(device.BufferBytes(withCloth.GetSkinnedVertexBuffer()), 24), Vector3f(-1, 2, 5));
    EXPECT_FALSE(withCloth.IsSkinnedLocalAABBDirty());
    EXPECT_EQ(withCloth.GetSkinnedLocalAABB().m_Center, Vector3f(-2, 0, 3));
    withCloth.GetActiveListNode().RemoveFromList();
    withoutCloth.GetActiveListNode().RemoveFromList();
}

// The render pass skins on the processor through a geometry job that writes
// into the renderer's vertex buffer.
TEST_P(SkinnedMeshRendererTest, TheRenderPassSkinsIntoTheRenderersVertexBuffer)
{
    Mesh& mesh = MakeSkinnedMesh();
    TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);
    // The two bones differ in position so that a wrong bone index would show. Each vertex hangs on
    // bone 1 and therefore moves by 5 along z: vertex 2 goes from (2, 4, 0) to (2, 4, 5).
    renderer.SetBones(MakeBones({Vector3f(0, 0, 0), Vector3f(0, 0, 5)}));
    SkinnedMeshRenderer::GetActiveList().push_back(renderer.GetActiveListNode());

    UpdateAllSkinnedMeshes(true, nullptr);
    EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs"), 1u);
    EXPECT_NE(renderer.GetGeometryJob(), 0u);
    // The geometry job writes the buffer, so the bytes are read only after it has been finished;
    // finishing also resets the renderer's job handle to 0.
    renderer.FinishGeometryJob(device);
    EXPECT_EQ(renderer.GetGeometryJob(), 0u);
    const std::vector<uint8_t>& bytes = device.BufferBytes(renderer.GetSkinnedVertexBuffer());
    ASSERT_EQ(bytes.size(), 3u * 24u);
    EXPECT_EQ(FloatsAt(bytes, 0), Vector3f(0, 0, 5));
    EXPECT_EQ(FloatsAt(bytes, 48), Vector3f(2, 4, 5));
    renderer.GetActiveListNode().RemoveFromList();

    // A record without a vertex buffer large enough has nowhere to go: it is
    // dropped rather than written past the buffer.
    TestSkinnedRenderer& unprepared = MakeAnimatedRenderer(mesh);
    unprepared.SetBones(MakeBones({Vector3f(0, 0, 0), Vector3f(0, 0, 5)}));
    // kPrepareKeepVertexBuffer leaves the buffer untouched, and this new renderer has never had
    // one, so the record has no target.
    SkinMeshInfo* const info = unprepared.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareKeepVertexBuffer, nullptr);
    ASSERT_NE(info, nullptr);
    dynamic_array<GeometryJobData> jobs(MemoryLabel::TempAlloc);
    unprepared.SubmitSkinning(info, false, device, jobs);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(unprepared.GetGeometryJob(), 0u);
}

// Device skinning needs the player setting, the capability and a pose
// buffer, and no blend shapes; quality 0 reads the quality level's bones
// per vertex.
TEST_P(SkinnedMeshRendererTest, DeviceSkinningIsChosenOnlyWithoutBlendShapes)
{
    PlayerSettings& player = *Create<PlayerSettings>(PlayerSettings::kClassID);
    player.gpuSkinning = true;
    ASSERT_TRUE(SetManagerInContext(kPlayerSettings, &player));
    QualitySettings& quality = *Create<QualitySettings>(QualitySettings::kClassID);
    QualitySettings::QualitySettingList levels(1);
    // The renderer's own quality is not set in this test, so the bonesPerVertex of 2 expected
    // below comes from this level.
    levels[0].blendWeights = 2;
    quality.SetLevels(levels, 0, 0);
    ASSERT_TRUE(SetManagerInContext(kQualitySettings, &quality));
    GetGraphicsCaps().hasGPUSkinning = true;

    Mesh& mesh = MakeSkinnedMesh();
    // A channel on the mesh does not rule out device skinning by itself. Only the weight set on
    // the renderer at the end of the test makes the blend shape count and moves the work to the
    // processor.
    mesh.GetBlendShapeData().channels.resize(1);
    TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);
    renderer.SetBones(MakeBones({Vector3f(0, 0, 0), Vector3f(0, 0, 5)}));
    int poseBuffer = 0;
    // The integer's address stands in for a device buffer. It is not a real GPUSkinPoseBuffer, so
    // nothing may read through it.
    renderer.SetSkinPoseBuffer(reinterpret_cast<GPUSkinPoseBuffer*>(&poseBuffer));
    EXPECT_TRUE(renderer.CanSkinOnDevice());

    const uint32_t flags =
        SkinnedMeshRenderer::kPrepareAllowDeviceSkinning | SkinnedMeshRenderer::kPrepareKeepVertexBuffer;
    SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(flags, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->deviceSkinning);
    EXPECT_EQ(info->bonesPerVertex, 2);
    EXPECT_EQ(info->influences, mesh.GetSkinData(2)) << "the two-bone form";
    SkinMeshInfo::Free(info);

    // Submitted, a device record uploads its matrices and skins on the device
    // into the renderer's vertex buffer; no processor job.
    SkinMeshInfo* const onDevice =
        renderer.PrepareSkinMeshInfo(SkinnedMeshRenderer::kPrepareAllowDeviceSkinning, nullptr);
    ASSERT_NE(onDevice, nullptr);
    ASSERT_TRUE(onDevice->deviceSkinning);
    dynamic_array<GeometryJobData> jobs(MemoryLabel::TempAlloc);
    // This record was prepared without kPrepareKeepVertexBuffer, because skinning on the device
    // needs the renderer's vertex buffer to write into.
    renderer.SubmitSkinning(onDevice, true, device, jobs);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(device.CountCalls("SkinOnGPU"), 1u);
    EXPECT_EQ(renderer.GetGeometryJob(), 0u);

    dynamic_array<float> weights(MemoryLabel::TempAlloc);
    weights.push_back(1.0f);
    renderer.SetBlendShapeWeights(weights);
    renderer.SetBlendShapeChannelCount(1);
    SkinMeshInfo* const blended = renderer.PrepareSkinMeshInfo(flags, nullptr);
    ASSERT_NE(blended, nullptr);
    EXPECT_EQ(blended->blendShapeCount, 1);
    EXPECT_FALSE(blended->deviceSkinning) << "blend shapes apply";
    SkinMeshInfo::Free(blended);
}

// The render pass marks only the frame's last device-skinned renderer and
// counts each device-skinned mesh as one draw of its vertices.
TEST_P(SkinnedMeshRendererTest, DeviceSkinningMarksTheLastRendererAndCountsADrawPerMesh)
{
    PlayerSettings& player = *Create<PlayerSettings>(PlayerSettings::kClassID);
    player.gpuSkinning = true;
    ASSERT_TRUE(SetManagerInContext(kPlayerSettings, &player));
    GetGraphicsCaps().hasGPUSkinning = true;
    Mesh& mesh = MakeSkinnedMesh();
    int poseBuffers[3] = {};
    std::vector<TestSkinnedRenderer*> renderers;
    for (int& poseBuffer : poseBuffers)
    {
        TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);
        // An explicit quality is used because 0 would read the quality level, and this test
        // installs no QualitySettings.
        renderer.SetQuality(1);
        renderer.SetBones(MakeBones({Vector3f(0, 0, 0), Vector3f(0, 0, 5)}));
        renderer.SetSkinPoseBuffer(reinterpret_cast<GPUSkinPoseBuffer*>(&poseBuffer));
        SkinnedMeshRenderer::GetActiveList().push_back(renderer.GetActiveListNode());
        renderers.push_back(&renderer);
    }
    // A copy, not a reference, because the counters go on changing; through a reference the
    // differences below would always be 0.
    const GfxDeviceCounters before = device.GetFrameStats().counters;

    UpdateAllSkinnedMeshes(true, nullptr);
    const std::vector<std::string> calls = device.CallsNamed("SkinOnGPU");
    ASSERT_EQ(calls.size(), 3u);
    // The last argument of each recorded call is the marker. Cutting the text at the final comma
    // leaves ", true)" for the third call and ", false)" for the first two.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].substr(calls[i].rfind(", ")), i == 2 ? ", true)" : ", false)") << calls[i];
    const GfxDeviceCounters& after = device.GetFrameStats().counters;
    EXPECT_EQ(after.batches - before.batches, 3);
    EXPECT_EQ(after.drawCalls - before.drawCalls, 3);
    // Three meshes of three vertices each.
    EXPECT_EQ(after.vertices - before.vertices, 9);
    for (TestSkinnedRenderer* const renderer : renderers)
        renderer->GetActiveListNode().RemoveFromList();
}

// A processor-skinned vertex buffer takes the dynamic usage, or the
// stream-out usage where the device asks for it; device skinning the
// circular one.
TEST_P(SkinnedMeshRendererTest, SkinnedVertexBufferUsageFollowsTheCapabilities)
{
    Mesh& mesh = MakeSkinnedMesh();
    struct Case
    {
        bool streams;
        GfxBufferMode usage;
    };
    for (const Case& test : {Case{false, kGfxBufferModeDynamic}, Case{true, kGfxBufferModeStreamOut}})
    {
        GetGraphicsCaps().streamsProcessorSkinnedVertices = test.streams;
        // A new renderer for each case has no vertex buffer yet, so its usage must be specified
        // afresh. Clearing the calls afterwards leaves only the updates made by the preparation.
        TestSkinnedRenderer& renderer = MakeAnimatedRenderer(mesh);
        renderer.SetBones(MakeBones({Vector3f(0, 0, 0), Vector3f(0, 0, 5)}));
        device.ClearCalls();
        SkinMeshInfo* const info = renderer.PrepareSkinMeshInfo(0, nullptr);
        ASSERT_NE(info, nullptr);
        SkinMeshInfo::Free(info);
        const std::vector<std::string> updates = device.CallsNamed("UpdateBuffer");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_NE(updates[0].find(", " + std::to_string(int(test.usage)) + ", "), std::string::npos) << updates[0];
    }
    GetGraphicsCaps().streamsProcessorSkinnedVertices = false;
}

// The values are the worker counts passed to InitializeJobSystem. The suite's TEST_P further down
// is covered as well, because gtest expands parameterized tests at initialization and not at this
// point.
INSTANTIATE_TEST_SUITE_P(Workers, SkinnedMeshRendererTest, ::testing::Values(0, 3));

namespace
{
// Walks the whole list instead of stopping at the first match, so a renderer linked twice fails
// the check instead of passing as listed.
bool IsListedActive(SkinnedMeshRenderer& renderer)
{
    size_t count = 0;
    List<SkinnedMeshRenderer>& active = SkinnedMeshRenderer::GetActiveList();
    for (ListNode<SkinnedMeshRenderer>* node = active.first(); node != nullptr && node != active.end();
         node = node->GetNext())
        count += node->GetOwner() == &renderer ? 1 : 0;
    EXPECT_LE(count, 1u);
    return count == 1;
}
} // namespace

// Uses the real component class, not the test subclass, so listing and transfer go through the
// registered SkinnedMeshRenderer. The first half follows the active list through enabling and
// activation; the second writes the fields to bytes and reads them into another component.
TEST_P(SkinnedMeshRendererTest, TheComponentIsListedWhileInTheSceneAndTransfersItsFields)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Skin", {SkinnedMeshRenderer::kClassID});
    SkinnedMeshRenderer& renderer = ComponentOf<SkinnedMeshRenderer>(*gameObject);
    EXPECT_EQ(renderer.GetClassIDVirtual(), SkinnedMeshRenderer::kClassID);
    EXPECT_FALSE(IsListedActive(renderer)) << "listing waits for the pending pass";
    Renderer::ProcessPendingRendererUpdates(true);
    EXPECT_TRUE(IsListedActive(renderer));
    // Disabling unlinks the renderer at once, without a pending pass, and so does deactivating the
    // game object below. Coming back is checked only after the pass has run.
    renderer.SetEnabled(false);
    EXPECT_FALSE(IsListedActive(renderer));
    renderer.SetEnabled(true);
    Renderer::ProcessPendingRendererUpdates(true);
    EXPECT_TRUE(IsListedActive(renderer));
    gameObject->Deactivate(0);
    EXPECT_FALSE(IsListedActive(renderer));
    gameObject->Activate();
    Renderer::ProcessPendingRendererUpdates(true);
    // A second pass must not link the renderer again; IsListedActive would find two entries and
    // fail.
    Renderer::ProcessPendingRendererUpdates(true);
    EXPECT_TRUE(IsListedActive(renderer));

    Mesh& mesh = MakeSkinnedMesh();
    const dynamic_array<PPtr<Transform>> bones = MakeBones({Vector3f(1, 0, 0), Vector3f(2, 0, 0)});
    dynamic_array<float> weights(MemoryLabel::TempAlloc);
    weights.push_back(0.5f);
    weights.push_back(0.25f);
    renderer.SetMesh(PPtr<Mesh>(&mesh));
    renderer.SetBones(bones);
    renderer.SetRootBone(bones[1]);
    renderer.SetQuality(2);
    renderer.SetBlendShapeWeights(weights);
    const std::vector<uint8_t> bytes = WriteObject(renderer);

    Deroz::GameObject* const other = MakeGameObject("Copy", {SkinnedMeshRenderer::kClassID});
    SkinnedMeshRenderer& copy = ComponentOf<SkinnedMeshRenderer>(*other);
    // Reading must use up exactly the bytes written; a field present on one side only would leave
    // the sizes different.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, copy), bytes.size());
    EXPECT_EQ(copy.GetMesh(), &mesh);
    ASSERT_EQ(copy.GetBones().size(), 2u);
    EXPECT_EQ(copy.GetBones()[0], bones[0]);
    EXPECT_EQ(copy.GetBones()[1], bones[1]);
    // The root was set to the second bone, so the restored reference must lead to that same
    // Transform and not to the copy's own.
    EXPECT_EQ(copy.GetRootTransform(), static_cast<Transform*>(bones[1]));
    EXPECT_EQ(copy.GetQuality(), 2);
    EXPECT_EQ(std::vector<float>(copy.GetBlendShapeWeights().begin(), copy.GetBlendShapeWeights().end()),
              (std::vector<float>{0.5f, 0.25f}));
}
