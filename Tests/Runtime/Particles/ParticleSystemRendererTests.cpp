/*
 * Checks particle rendering from settings to draw ranges, and emission from the surfaces of meshes
 * and mesh renderers. Most rendering tests fill particle buffers by hand, run the camera callback
 * or the section builder, and read back the chunks and ranges that the recording device stored.
 * The emission tests set a shape by instance ID, let PostLoadSetup resolve it, emit at once and
 * examine the resulting positions or colours. The fixtures share one order of work: the job system
 * starts after the base set-up, and at the end pending updates are waited for before anything is
 * taken down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Handles/HandleAllocator.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Particles/MeshParticles.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SteppedTimeClock.h"

// Particle systems and their renderers over the recording device, with real
// cameras, a time manager and quality settings.
class ParticleRendererTest : public RendererCameraTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the managers below are created by class ID, which needs the
        // classes to be registered already.
        RendererCameraTest::SetUp();
        InitializeJobSystem(m_Workers);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        m_Clock.Start(*m_Time);
        m_Quality = Create<QualitySettings>(QualitySettings::kClassID);
        m_Quality->Reset();
        ASSERT_TRUE(SetManagerInContext(kQualitySettings, m_Quality));
        // Without native quads each billboard takes four vertices and six indices, which the
        // expected index counts rely on.
        GetGraphicsCaps().hasNativeQuad = false;
    }

    void TearDown() override
    {
        // Update jobs may still be using the systems, so they finish before any object goes. The
        // managers leave the context before the base tears down, and the job system is cleaned up
        // last.
        ParticleSystem::WaitForUpdates(true);
        SetManagerInContext(kTimeManager, nullptr);
        SetManagerInContext(kQualitySettings, nullptr);
        RendererCameraTest::TearDown();
        CleanupJobSystem();
    }

    void RegisterTestClasses() override
    {
        // The time manager and quality settings are registered here too because SetUp creates both
        // by class ID.
        RendererCameraTest::RegisterTestClasses();
        RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
        RegisterClassCallbacks(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClassInfo,
                               &ParticleSystemRenderer::InitializeClass, nullptr,
                               &ParticleSystemRenderer::CleanupClass);
        RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(QualitySettings::kClassID, &QualitySettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // A system with count particles at z = -5 - i and its renderer.
    static ParticleSystemRenderer& MakeSystem(const char* name, const size_t count)
    {
        Deroz::GameObject* const gameObject =
            MakeGameObject(name, {ParticleSystem::kClassID, ParticleSystemRenderer::kClassID});
        ParticleSystem& system = ComponentOf<ParticleSystem>(*gameObject);
        ParticleBuffer& buffer = system.GetParticleBuffer();
        // The buffer is filled directly instead of by emitting, so the count, order and values are
        // exact and no simulation step is involved.
        buffer.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            buffer.position[i] = Vector3f(0, 0, -5.0f - float(i));
            buffer.velocity[i] = Vector3f(0, 0, 0);
            buffer.animatedVelocity[i] = Vector3f(0, 0, 0);
            buffer.rotation[i] = 0.0f;
            buffer.size[i] = 1.0f;
            buffer.color[i] = ColorRGBA32(255, 128, 64, 255);
            // Seeds start at 1. They matter beyond randomness, since a particle's seed also
            // chooses its mesh in mesh mode.
            buffer.randomSeed[i] = uint32_t(i + 1);
            buffer.agePercent[i] = 0.0f;
            buffer.invStartLifetime[i] = 1.0f;
        }
        return ComponentOf<ParticleSystemRenderer>(*gameObject);
    }

    // Builds a mesh whose vertices repeat the corners (0,0), (1,0), (0,1), (1,1) for as long as
    // vertexCount asks. Each sub-mesh gets the same one or two triangles, so a large vertexCount
    // raises the vertex load without adding indices. At least three vertices are needed.
    static Mesh& MakeMesh(const uint32_t vertexCount, const uint32_t subMeshCount = 1)
    {
        Mesh& mesh = *static_cast<Mesh*>(
            Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        mesh.Reset();
        std::vector<Vector3f> positions(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            positions[i] = Vector3f(float(i % 2), float(i / 2 % 2), 0.0f);
        mesh.SetVertices(positions.data(), vertexCount);
        mesh.SetSubMeshCount(subMeshCount, false);
        for (uint32_t subMesh = 0; subMesh < subMeshCount; ++subMesh)
        {
            const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
            // With fewer than four vertices index 3 would be out of range, so only the first
            // triangle is set.
            EXPECT_TRUE(mesh.SetTriangles(indices, vertexCount >= 4 ? 6 : 3, subMesh, kPrimitiveTriangles));
        }
        mesh.RecalculateBounds();
        return mesh;
    }

    // Zero workers for the ordinary tests. The test that compares worker counts restarts the job
    // system itself.
    int m_Workers = 0;
    TimeManager* m_Time = nullptr;
    SteppedTimeClock m_Clock;
    QualitySettings* m_Quality = nullptr;
};

TEST_F(ParticleRendererTest, ConsistencyClampsSizesAndNormalDirection)
{
    struct Case
    {
        float minSize, maxSize, normal;
        float expectedMin, expectedMax, expectedNormal;
    };
    // The minimum is raised to 0, the maximum is raised to the minimum, and the normal direction
    // is held to 0..1. In the second row the maximum 0.1 lies below the minimum 0.2 and becomes
    // 0.2.
    const Case cases[] = {
        {-0.1f, 0.05f, 1.5f, 0.0f, 0.05f, 1.0f},
        {0.2f, 0.1f, -0.5f, 0.2f, 0.2f, 0.0f},
        {0.1f, 0.3f, 0.25f, 0.1f, 0.3f, 0.25f},
    };
    ParticleSystemRenderer& renderer = MakeSystem("P", 0);
    for (const Case& c : cases)
    {
        renderer.SetMinParticleSize(c.minSize);
        renderer.SetMaxParticleSize(c.maxSize);
        renderer.SetNormalDirection(c.normal);
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetMinParticleSize(), c.expectedMin);
        EXPECT_EQ(renderer.GetMaxParticleSize(), c.expectedMax);
        EXPECT_EQ(renderer.GetNormalDirection(), c.expectedNormal);
    }
}

TEST_F(ParticleRendererTest, ResetOfASystemAddsARendererWhenThereIsNone)
{
    Deroz::GameObject* const gameObject = MakeGameObject("P", {ParticleSystem::kClassID});
    EXPECT_EQ(gameObject->QueryComponent<ParticleSystemRenderer>(), nullptr);
    ComponentOf<ParticleSystem>(*gameObject).ResetToDefaults();
    const ParticleSystemRenderer* const renderer = gameObject->QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaxParticleSize(), 0.5f);
    EXPECT_EQ(renderer->GetLengthScale(), 2.0f);
    ComponentOf<ParticleSystem>(*gameObject).ResetToDefaults();
    // The three are the transform, the system and the renderer added by the first reset; the
    // second reset finds that renderer and adds nothing.
    EXPECT_EQ(gameObject->GetComponentCount(), 3) << "no second renderer";
}

TEST_F(ParticleRendererTest, TransferRoundTripsTheSettingsAndMeshes)
{
    Mesh& mesh = MakeMesh(4);
    ParticleSystemRenderer& source = MakeSystem("Source", 0);
    source.SetRenderMode(kParticleRenderMesh);
    source.SetSortMode(kParticleSortOldestFirst);
    source.SetMinParticleSize(0.1f);
    source.SetMaxParticleSize(0.7f);
    source.SetCameraVelocityScale(0.5f);
    source.SetVelocityScale(0.25f);
    source.SetLengthScale(3.0f);
    source.SetSortingFudge(4.0f);
    source.SetNormalDirection(0.5f);
    source.SetRenderAlignment(2);
    source.SetPivot(Vector3f(1, 2, 3));
    // Slot 2 is filled while slot 0 stays null, so the read-back shows that references keep their
    // slot and are not packed when written.
    source.SetMesh(2, PPtr<Mesh>(&mesh));

    const std::vector<uint8_t> bytes = WriteObject(source);
    // The base renderer's part is written separately and subtracted, which leaves the size of the
    // particle renderer's own fields.
    const size_t rendererBytes = WriteBinary(static_cast<Renderer&>(source)).size();
    // Two bytes for each of the two modes, seven floats, four bytes of alignment setting, a
    // 12-byte pivot and four mesh references of 12 bytes: 96 in all. A field added to the transfer
    // changes this sum.
    EXPECT_EQ(bytes.size() - rendererBytes, 2u + 2 + 7 * 4 + 4 + 12 + 4 * 12);

    ParticleSystemRenderer& copy = MakeSystem("Copy", 0);
    ReadObject<BinaryReadTransfer>(bytes, copy);
    EXPECT_EQ(copy.GetRenderMode(), kParticleRenderMesh);
    EXPECT_EQ(copy.GetSortMode(), kParticleSortOldestFirst);
    EXPECT_EQ(copy.GetMinParticleSize(), 0.1f);
    EXPECT_EQ(copy.GetMaxParticleSize(), 0.7f);
    EXPECT_EQ(copy.GetCameraVelocityScale(), 0.5f);
    EXPECT_EQ(copy.GetVelocityScale(), 0.25f);
    EXPECT_EQ(copy.GetLengthScale(), 3.0f);
    EXPECT_EQ(copy.GetSortingFudge(), 4.0f);
    EXPECT_EQ(copy.GetNormalDirection(), 0.5f);
    EXPECT_EQ(copy.GetRenderAlignment(), 2);
    EXPECT_EQ(copy.GetPivot(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy.GetMesh(2).GetInstanceID(), mesh.GetInstanceID());
    EXPECT_EQ(copy.GetMesh(0).GetInstanceID(), 0);
}

TEST_F(ParticleRendererTest, UsableMeshesPackFirstAndLeaveWhenDeleted)
{
    Mesh& mesh = MakeMesh(4);
    Mesh& twoSubMeshes = MakeMesh(4, 2);
    ParticleSystemRenderer& renderer = MakeSystem("P", 0);
    // Slot 0 is null and slot 1 has two sub-meshes, so the mesh in slot 2 ends up as usable mesh
    // 0.
    renderer.SetMesh(1, PPtr<Mesh>(&twoSubMeshes));
    renderer.SetMesh(2, PPtr<Mesh>(&mesh));
    renderer.ResolveMeshes();
    EXPECT_EQ(renderer.GetUsableMesh(0), &mesh) << "null and multi-sub-mesh slots are skipped";
    EXPECT_EQ(renderer.GetUsableMesh(1), nullptr);
    EXPECT_EQ(renderer.GetMeshIndices(0).size(), 6u);
    // The extent is the length of the box's half-size vector, so it bounds the mesh under any
    // rotation about the box's centre.
    EXPECT_NEAR(renderer.GetMaxMeshExtent(), Magnitude(mesh.GetLocalAABB().m_Extent), 1e-6f);

    const int32_t meshID = mesh.GetInstanceID();
    DestroyObjectNow(&mesh);
    // Deleting the mesh clears the resolved pointer at once, with no second ResolveMeshes; a stale
    // pointer here would be read by the next draw.
    EXPECT_EQ(renderer.GetUsableMesh(0), nullptr);
    EXPECT_EQ(renderer.GetMesh(2).GetInstanceID(), meshID) << "the serialized reference stays";
}

TEST_F(ParticleRendererTest, BillboardBatchSharesOneChunkAndOneIndexJob)
{
    ParticleSystemRenderer& a = MakeSystem("A", 10);
    ParticleSystemRenderer& b = MakeSystem("B", 20);
    ParticleSystemRenderer& empty = MakeSystem("Empty", 0);
    BaseRenderer* renderers[] = {&a, &b, &empty};
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0), Quaternionf());

    ParticleSystem::RenderCameraCallback(renderers, 3, camera);
    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    EXPECT_EQ(a.geometry.vertexByteOffset, 0);
    // A's 10 particles take 40 vertices of 52 bytes, 2080 in all, and B starts right behind them.
    EXPECT_EQ(b.geometry.vertexByteOffset, 2080);
    // 30 particles x 4 vertices. The indices are not summed in the same way: B's 20 particles need
    // 20 x 6 = 120, and A draws with the first part of the same indices.
    EXPECT_EQ(device.DynamicChunks()[0]->vertexCount, 120u);
    EXPECT_EQ(device.DynamicChunks()[0]->indexCount, 120u) << "one index job for the largest renderer";
    EXPECT_EQ(empty.geometry.renderedParticleCount, 0u);
    const std::vector<uint16_t>& indices = device.DynamicChunks()[0]->indices;
    ASSERT_EQ(indices.size(), 120u);
    // The second quad starts at vertex 4 and the twentieth ends at vertex 79. Indices count from a
    // renderer's own first vertex, which is what lets A and B share them.
    EXPECT_EQ(indices[6], 4);
    EXPECT_EQ(indices[119], 79);

    ParticleSystem::RenderCameraCallback(renderers, 3, camera);
    EXPECT_EQ(device.DynamicChunks().size(), 1u) << "same camera state: reused";

    // From here on one camera property changes at a time, so each new chunk can be put down to
    // that one change.
    camera.SetCullingMask(1);
    ParticleSystem::RenderCameraCallback(renderers, 3, camera);
    EXPECT_EQ(device.DynamicChunks().size(), 2u) << "another culling mask rebuilds";

    TransformOf(*camera.GetGameObjectPtr()).SetPosition(Vector3f(0, 1, 0));
    ParticleSystem::RenderCameraCallback(renderers, 3, camera);
    EXPECT_EQ(device.DynamicChunks().size(), 3u) << "another camera matrix rebuilds";

    RenderNode nodes[3] = {};
    for (int i = 0; i < 3; ++i)
        nodes[i].renderer = renderers[i];
    VertexChannelBindings channels;
    channels.channelMask = kParticleVertexChannelMask;
    ParticleSystemRenderer::RenderMultiple(nodes, 3, channels);
    // Chunk 2 is the newest, built after the camera moved; the draw must use it and not the two
    // older ones.
    const auto& ranges = device.DynamicChunks()[2]->drawnRanges;
    // Three nodes give two ranges, because the empty system draws nothing.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].vertexCount, 40u);
    EXPECT_EQ(ranges[1].vertexOffset, 2080u);
    EXPECT_EQ(ranges[1].indexCount, 120u);
}

// A batch gives back the geometry fences it takes, the mesh one when only
// billboards drew and both when the caches drew: the next free fence stays
// the same batch after batch.
TEST_F(ParticleRendererTest, ABatchGivesBackEveryGeometryFenceItTakes)
{
    ParticleSystemRenderer& a = MakeSystem("A", 10);
    BaseRenderer* renderers[] = {&a};
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0), Quaternionf());
    // Taking a fence and ending it at once shows which index is free next and leaves the allocator
    // as it was. A fence that a batch failed to give back would shift this index.
    const auto nextFenceIndex = [this]
    {
        const GeometryJobFence fence = device.CreateGeometryJobFence();
        device.EndGeometryJob(fence);
        return HandleAllocator::GetIndex(fence);
    };
    ParticleSystem::RenderCameraCallback(renderers, 1, camera);
    // Measured after the first batch, so whatever that one sets up is already included in the
    // reference value.
    const uint32_t first = nextFenceIndex();
    ParticleSystem::RenderCameraCallback(renderers, 1, camera);
    EXPECT_EQ(first, nextFenceIndex()) << "drawn from the caches";
    // The changed mask makes the caches unusable, so this batch goes through the building path.
    camera.SetCullingMask(1);
    ParticleSystem::RenderCameraCallback(renderers, 1, camera);
    EXPECT_EQ(first, nextFenceIndex()) << "billboards rebuilt";
}

TEST_F(ParticleRendererTest, ManyBillboardsDrawInSectionsOf16384)
{
    ParticleGeometryCache cache;
    // 40000 = 16384 + 16384 + 7232. A section of 16384 quads has 65536 vertices, exactly as many
    // as a 16-bit index can address.
    cache.renderedParticleCount = 40000;
    cache.vertexByteOffset = 520;
    dynamic_array<ParticleDrawSection> sections(MemoryLabel::TempAlloc);
    ParticleSystemRenderer::AppendQuadSections(cache, sections);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].vertexCount, 4 * 16384);
    EXPECT_EQ(sections[1].vertexCount, 4 * 16384);
    EXPECT_EQ(sections[2].vertexCount, 4 * 7232);
    // One quad is 4 x 52 = 208 bytes, added to the cache's own start at 520.
    EXPECT_EQ(sections[1].vertexByteOffset, 520 + 208 * 16384);
    EXPECT_EQ(sections[2].indexCount, 6 * 7232);
    // Sections move the vertex offset and start again at the first index, so indices for one full
    // section serve them all.
    EXPECT_EQ(sections[2].indexByteOffset, 0);
}

TEST_F(ParticleRendererTest, MeshParticlesSplitIntoSectionsBelow32768Vertices)
{
    Mesh& mesh = MakeMesh(4);
    // 8192 particles x 4 vertices are 32768, one particle too many for a section that has to stay
    // below that. The first takes 8191 particles, or 32764 vertices, and the last particle opens a
    // second section.
    ParticleSystemRenderer& renderer = MakeSystem("P", 8192);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(0, PPtr<Mesh>(&mesh));
    renderer.ResolveMeshes();
    ParticleSystem& system = *renderer.GetParticleSystem();

    MeshParticleSections sections;
    PrepareMeshParticleSections(renderer, sections, system.GetParticleBuffer());
    ASSERT_EQ(sections.sectionCount, 2);
    EXPECT_EQ(sections.sections[0].endParticle, 8191);
    EXPECT_EQ(sections.sections[0].endVertex, 8191 * 4);
    // The end values run on across sections: the second one ends at particle 8192 although it
    // holds a single particle.
    EXPECT_EQ(sections.sections[1].endParticle, 8192);
    EXPECT_EQ(sections.sections[1].endIndex, 8192 * 6);
    EXPECT_EQ(sections.channelMask, 5u) << "positions and colours only";
    // 12 bytes of position and 4 of colour.
    EXPECT_EQ(sections.stride, 16);
    // Each prepare is paired with a release, here before the same sections object is filled again.
    ReleaseMeshParticleMeshes(sections);

    // Past eight sections: one warning, the rest dropped.
    system.GetParticleBuffer().Resize(9 * 8191);
    // The first 8192 entries keep their seeds; the added ones need a seed because it decides each
    // particle's mesh.
    for (size_t i = 8192; i < 9 * 8191; ++i)
        system.GetParticleBuffer().randomSeed[i] = uint32_t(i);
    // The capture has to exist before the call that logs the warning.
    LogCapture capture;
    PrepareMeshParticleSections(renderer, sections, system.GetParticleBuffer());
    EXPECT_EQ(sections.sectionCount, 8);
    EXPECT_EQ(sections.sections[7].endParticle, 8 * 8191);
    int warnings = 0;
    for (const LogCapture::Entry& entry : capture.Entries())
        warnings += entry.text.find("Mesh particle system has too many vertices - some particles will be ignored") !=
                    std::string::npos;
    EXPECT_EQ(warnings, 1);
    ReleaseMeshParticleMeshes(sections);
}

TEST_F(ParticleRendererTest, AMeshAtTheVertexLimitGetsASectionOfItsOwn)
{
    // A single particle of this mesh already exceeds 32768 vertices. It must still be accepted
    // into an empty section, or the split would produce empty sections without getting any
    // further.
    Mesh& mesh = MakeMesh(40000);
    ParticleSystemRenderer& renderer = MakeSystem("P", 3);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(0, PPtr<Mesh>(&mesh));
    renderer.ResolveMeshes();
    MeshParticleSections sections;
    PrepareMeshParticleSections(renderer, sections, renderer.GetParticleSystem()->GetParticleBuffer());
    ASSERT_EQ(sections.sectionCount, 3) << "never an empty section";
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(sections.sections[k].endVertex, 40000 * (k + 1));
    ReleaseMeshParticleMeshes(sections);

    BaseRenderer* renderers[] = {&renderer};
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0), Quaternionf());
    ParticleSystem::RenderCameraCallback(renderers, 1, camera);
    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    // Vertex count times stride is compared, so the check is on the bytes reserved: three copies
    // of the mesh at 16 bytes a vertex.
    EXPECT_EQ(device.DynamicChunks()[0]->vertexCount * device.DynamicChunks()[0]->stride, 3u * 40000 * 16);
    RenderNode node{};
    node.renderer = &renderer;
    VertexChannelBindings channels;
    channels.channelMask = 5;
    ParticleSystemRenderer::RenderMultiple(&node, 1, channels);
    const auto& ranges = device.DynamicChunks()[0]->drawnRanges;
    ASSERT_EQ(ranges.size(), 3u);
    // Each range starts at its section's first vertex, here 2 x 40000 x 16 bytes in, so indices
    // within it stay below 40000 and fit in 16 bits.
    EXPECT_EQ(ranges[2].vertexOffset, 2u * 40000 * 16);
    EXPECT_EQ(ranges[2].vertexCount, 40000u);
}

TEST_F(ParticleRendererTest, MeshParticlesKeepTheirMeshAndColour)
{
    Mesh& first = MakeMesh(4);
    Mesh& second = MakeMesh(3);
    EXPECT_EQ(ChooseParticleMesh(7, 2), ChooseParticleMesh(7, 2)) << "a pure function of the seed";
    // The limit of 50 in 200 is loose on purpose: both meshes must turn up often, but an exact
    // split is not required.
    int counts[2] = {0, 0};
    for (uint32_t seed = 1; seed <= 200; ++seed)
        ++counts[ChooseParticleMesh(seed, 2)];
    EXPECT_GT(counts[0], 50);
    EXPECT_GT(counts[1], 50);

    ParticleSystemRenderer& renderer = MakeSystem("P", 1);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(0, PPtr<Mesh>(&first));
    renderer.SetMesh(1, PPtr<Mesh>(&second));
    renderer.ResolveMeshes();
    BaseRenderer* renderers[] = {&renderer};
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0), Quaternionf());
    ParticleSystem::RenderCameraCallback(renderers, 1, camera);
    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    const auto& chunk = *device.DynamicChunks()[0];
    // The one particle has seed 1. The expected vertex count comes from the same choice function,
    // so the test does not depend on which mesh wins.
    const uint32_t expectedVertices = ChooseParticleMesh(1, 2) == 0 ? 4u : 3u;
    ASSERT_EQ(renderer.geometry.meshSections.sections[0].endVertex, int32_t(expectedVertices));
    // No mesh colours: exactly the particle colour.
    ColorRGBA32 color;
    // The colour follows the 12 bytes of position. It is copied out because the chunk stores plain
    // bytes.
    std::memcpy(&color, chunk.vertices.data() + 12, 4);
    EXPECT_EQ(color.GetUInt32(), ColorRGBA32(255, 128, 64, 255).GetUInt32());
}

TEST_F(ParticleRendererTest, ThreeComponentTexCoordsReceiveTheSheetBlend)
{
    Mesh& mesh = MakeMesh(4);
    // Four vertices of three components. The 9s mark the third component, which must be replaced
    // by the blend.
    const float uvw[12] = {0, 0, 9, 1, 0, 9, 0, 1, 9, 1, 1, 9};
    mesh.SetUV(0, uvw, 3, 4);
    ParticleSystemRenderer& renderer = MakeSystem("P", 1);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(0, PPtr<Mesh>(&mesh));
    renderer.ResolveMeshes();
    UVModule& sheet = renderer.GetParticleSystem()->GetDrawModules().uv;
    // The sheet is enabled before the sections are prepared, because the vertex layout with its
    // texture coordinates is settled there.
    sheet.enabled = true;
    sheet.tilesX = 4;
    sheet.tilesY = 2;

    MeshParticleSections sections;
    PrepareMeshParticleSections(renderer, sections, renderer.GetParticleSystem()->GetParticleBuffer());
    EXPECT_EQ(sections.texCoordChannelCount, 1);
    EXPECT_EQ(sections.layout.channels[kShaderChannelTexCoord0].dimension, 3);
    // Position 12, colour 4 and three texture coordinate floats 12: 28 bytes a vertex.
    EXPECT_EQ(sections.stride, 12 + 4 + 12);

    // WriteMeshParticles is called directly, so the parameters are filled by hand and have to
    // agree with one another: 4 x 2 tiles make 8 frames, and the inverses are 1/4 and 1/2.
    ParticleGeometryParams params{};
    params.sizeScale = Vector3f(1, 1, 1);
    params.tilesX = 4;
    params.tilesY = 2 | 0x8000;
    params.frameCount = 8;
    params.invTilesX = 0.25f;
    params.invTilesY = 0.5f;
    ColorRGBA32 color(255, 255, 255, 255);
    float size = 1.0f;
    // 0.6 x 8 frames = 4.8: frame 4 with a blend of 0.8 towards the next. In a sheet four tiles
    // wide, frame 4 is the first tile of the second row.
    float frame = 0.6f;
    // The scratch only points at the locals above; one value of each is enough for a single
    // particle.
    const ParticleRenderScratch scratch{&color, &size, &frame};
    std::vector<uint8_t> vertices(4 * sections.stride);
    std::vector<uint16_t> indices(6);
    WriteMeshParticles(sections, params, scratch, renderer.GetParticleSystem()->GetParticleBuffer(), true,
                       Vector3f(0, 0, 0), vertices.data(), indices.data());
    float uv[3];
    // Vertex 3 has (1, 1): the top-right of frame 4's cell, then the blend.
    std::memcpy(uv, vertices.data() + 3 * sections.stride + 16, sizeof(uv));
    // The tile spans 0 to 0.25 across and, as the lower of two rows, 0 to 0.5 upwards, so its
    // top-right corner is (0.25, 0.5).
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.5f);
    EXPECT_NEAR(uv[2], 0.8f, 1e-5f);
    EXPECT_EQ(indices[5], 3);
    ReleaseMeshParticleMeshes(sections);
}

TEST_F(ParticleRendererTest, SortedGeometryBytesDoNotDependOnTheWorkers)
{
    ParticleSystemRenderer& a = MakeSystem("A", 300);
    ParticleSystemRenderer& b = MakeSystem("B", 200);
    a.SetSortMode(kParticleSortOldestFirst);
    b.SetRenderMode(kParticleRenderStretched);
    const auto fill = [&]()
    {
        for (ParticleSystemRenderer* renderer : {&a, &b})
        {
            ParticleBuffer& buffer = renderer->GetParticleSystem()->GetParticleBuffer();
            for (size_t i = 0; i < buffer.Count(); ++i)
            {
                buffer.position[i] = Vector3f(float(i % 11), 0, -5.0f - float(i));
                // Only seven different ages over hundreds of particles: the sort meets many ties,
                // and those must fall the same way for any number of workers.
                buffer.agePercent[i] = float(i % 7);
                buffer.velocity[i] = Vector3f(float(i % 5), 1, 0);
            }
            // The camera does not change between the two renders, so clearing the chunk handle is
            // what forces the geometry to be built again.
            renderer->geometry.geometryChunk = DynamicVBOChunkHandle();
        }
    };
    fill();
    BaseRenderer* renderers[] = {&a, &b};
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 0), Quaternionf());
    ParticleSystem::RenderCameraCallback(renderers, 2, camera);
    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    // A copy of the bytes built without workers, kept as the reference.
    const std::vector<uint8_t> serial = device.DynamicChunks()[0]->vertices;

    // The same particles in the same order, built on three workers.
    fill();
    // The restarted job system is the one that TearDown later cleans up, so the calls stay
    // balanced.
    CleanupJobSystem();
    InitializeJobSystem(3);
    ParticleSystem::RenderCameraCallback(renderers, 2, camera);
    ASSERT_EQ(device.DynamicChunks().size(), 2u);
    EXPECT_EQ(device.DynamicChunks()[1]->vertices, serial);
}

namespace
{
// A mesh of the given triangles (three positions each, no shared vertices
// unless the indices share them).
Mesh& MakeShapeMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices)
{
    Mesh& mesh = *static_cast<Mesh*>(
        Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    mesh.Reset();
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetSubMeshCount(1, false);
    EXPECT_TRUE(mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles));
    mesh.RecalculateBounds();
    return mesh;
}

// count particles emitted at once on the mesh with the placement mode.
std::vector<Vector3f> EmitOnMesh(ParticleSystem& system, const int32_t meshID, const int32_t placement,
                                 const int32_t count)
{
    // Stopping and clearing first means the buffer afterwards holds this emission alone, so one
    // system can serve several calls.
    system.Stop();
    system.Clear(false, false);
    ShapeModule& shape = system.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kMeshShape;
    shape.placementMode = placement;
    // The mesh is given by ID and not by pointer, so a caller can also pass the ID of a deleted
    // mesh and see how resolving it fails.
    shape.m_Mesh.m_InstanceID = meshID;
    // Set up as after loading: the mesh is resolved again.
    system.PostLoadSetup(0);
    // The limit follows the request; a lower one would cut the emission short.
    system.GetInitialModule().maxNumParticles = count;
    system.Emit(count);
    const ParticleBuffer& buffer = system.GetParticleBuffer();
    // The positions are copied out, so the next call's clear does not affect results already
    // returned.
    return std::vector<Vector3f>(buffer.position.begin(), buffer.position.end());
}
} // namespace

TEST_F(ParticleRendererTest, MeshTrianglesAreChosenByAreaAndVerticesByHowOftenTheyAppear)
{
    ParticleSystem& system = ComponentOf<ParticleSystem>(MakeSystem("OnMesh", 0).GetGameObject());
    // The seed is set before Attach is handed the settings.
    system.GetSettings().randomSeed = 5;
    system.GetShapeModule().Attach(&system, system.GetSettings());

    // Areas 3 and 1, far apart.
    Mesh& areas = MakeShapeMesh({Vector3f(0, 0, 0), Vector3f(3, 0, 0), Vector3f(0, 2, 0), Vector3f(10, 0, 0),
                                 Vector3f(11, 0, 0), Vector3f(10, 2, 0)},
                                {0, 1, 2, 3, 4, 5});
    const std::vector<Vector3f> inTriangles = EmitOnMesh(system, areas.GetInstanceID(), ShapeModule::kTriangle, 20000);
    ASSERT_EQ(inTriangles.size(), 20000u);
    size_t onLarger = 0;
    // The larger triangle ends at x = 3 and the smaller begins at x = 10, so x = 5 tells them
    // apart with certainty.
    for (const Vector3f& p : inTriangles)
        onLarger += p.x < 5.0f ? 1 : 0;
    // Areas 3 and 1 give the larger a share of 3/4. For 20000 draws the standard deviation is
    // about 0.003, so 0.01 leaves more than three of them.
    EXPECT_NEAR(double(onLarger) / 20000.0, 0.75, 0.01);

    // A quad of two triangles: vertices 0 and 2 belong to both.
    Mesh& quad =
        MakeShapeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)}, {0, 1, 2, 0, 2, 3});
    const std::vector<Vector3f> onVertices = EmitOnMesh(system, quad.GetInstanceID(), ShapeModule::kVertex, 12000);
    size_t hits[4] = {};
    // Vertex emission returns the corner itself, so comparing with 0 exactly is enough to recover
    // which of the four it was.
    for (const Vector3f& p : onVertices)
        hits[p.x == 0.0f ? (p.y == 0.0f ? 0 : 3) : (p.y == 0.0f ? 1 : 2)] += 1;
    // Of the six index entries, vertices 0 and 2 fill two each and vertices 1 and 3 one each:
    // about 4000 hits against 2000 in 12000.
    EXPECT_NEAR(double(hits[0]) / double(hits[1]), 2.0, 0.15);
    EXPECT_NEAR(double(hits[2]) / double(hits[3]), 2.0, 0.15);

    // Edge points lie on the edges from vertex 2, never between vertices 0 and 1.
    Mesh& triangle = MakeShapeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {0, 1, 2});
    const std::vector<Vector3f> onEdges = EmitOnMesh(system, triangle.GetInstanceID(), ShapeModule::kEdge, 2000);
    for (const Vector3f& p : onEdges)
    {
        // Vertex 2 is (0, 1). Its edge to vertex 0 has x = 0, and its edge to vertex 1 has x + y =
        // 1.
        const bool fromVertex2 = p.x == 0.0f || std::fabs(p.x + p.y - 1.0f) < 1e-5f;
        EXPECT_TRUE(fromVertex2) << p.x << ", " << p.y;
        // The third edge runs along y = 0. Its end points also belong to the other two edges, so
        // only its inside is ruled out.
        EXPECT_FALSE(p.y == 0.0f && p.x > 1e-3f && p.x < 0.999f) << p.x;
    }
}

TEST_F(ParticleRendererTest, ADestroyedMeshTurnsMeshEmissionOff)
{
    ParticleSystem& system = ComponentOf<ParticleSystem>(MakeSystem("OnMesh", 0).GetGameObject());
    // The triangle lies well away from the origin, so particles on it cannot be confused with
    // particles left at the emitter.
    Mesh& mesh = MakeShapeMesh({Vector3f(5, 5, 0), Vector3f(6, 5, 0), Vector3f(5, 6, 0)}, {0, 1, 2});
    const int32_t meshID = mesh.GetInstanceID();
    const std::vector<Vector3f> before = EmitOnMesh(system, meshID, ShapeModule::kTriangle, 10);
    ASSERT_EQ(before.size(), 10u);
    EXPECT_GE(before[0].x, 5.0f);
    EXPECT_EQ(system.GetShapeModule().cachedMesh, &mesh);

    DestroyObjectNow(&mesh);
    // The shape drops its pointer when the mesh is destroyed, before anything is emitted or
    // resolved again.
    EXPECT_EQ(system.GetShapeModule().cachedMesh, nullptr);
    // The reference no longer resolves: particles stay at the emitter.
    const std::vector<Vector3f> after = EmitOnMesh(system, meshID, ShapeModule::kTriangle, 10);
    ASSERT_EQ(after.size(), 10u);
    for (const Vector3f& p : after)
        EXPECT_EQ(p, Vector3f(0, 0, 0));
}

namespace
{
// Particle systems beside mesh renderers with materials over the recording device.
class ParticleMeshColourTest : public RendererMaterialTest
{
protected:
    void SetUp() override
    {
        RendererMaterialTest::SetUp();
        InitializeJobSystem(0);
    }

    void TearDown() override
    {
        // As in the other fixture, jobs finish before the base destroys the objects they work on.
        ParticleSystem::WaitForUpdates(true);
        RendererMaterialTest::TearDown();
        CleanupJobSystem();
    }

    void RegisterTestClasses() override
    {
        RendererMaterialTest::RegisterTestClasses();
        // No particle renderer is registered: the test reads the colours straight from the
        // particle buffer.
        RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
    }
};
} // namespace

TEST_F(ParticleMeshColourTest, ATintColourWithoutAColourTintsParticlesOnAMeshRenderer)
{
    Mesh& mesh = MakeShapeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}, {0, 1, 2});
    // The material has a tint property and no plain colour, so the tint is the one colour it can
    // supply.
    Deroz::Material& material = MakeMaterial("_TintColor (\"Tint\", Color) = (1,1,1,1)");
    material.SetColor(FastPropertyName("_TintColor"), ColorRGBAf(0.5f, 1.0f, 0.0f, 1.0f));
    MeshRenderer& renderer = ComponentOf<MeshRenderer>(*MakeGameObject("Statue", {MeshRenderer::kClassID}));
    renderer.SetSharedMesh(PPtr<Mesh>(&mesh));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material.GetInstanceID(), 0);

    ParticleSystem& system = ComponentOf<ParticleSystem>(*MakeGameObject("Glow", {ParticleSystem::kClassID}));
    system.Stop();
    system.Clear(false, false);
    ShapeModule& shape = system.GetShapeModule();
    shape.enabled = true;
    shape.type = ShapeModule::kMeshRendererShape;
    shape.placementMode = ShapeModule::kTriangle;
    shape.m_MeshRenderer.m_InstanceID = renderer.GetInstanceID();
    // Asks for the surface's colours to be applied. The mesh has no vertex colours, so the result
    // comes from the material alone.
    shape.m_UseMeshColors = true;
    system.PostLoadSetup(0);
    system.Emit(4);
    const ParticleBuffer& particles = system.GetParticleBuffer();
    ASSERT_EQ(particles.Count(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(particles.color[i], ColorRGBA32(128, 255, 0, 255)) << i;
}

namespace
{
// A skinned renderer with nothing of its own to draw; class 303 stands for
// the component.
class ShapeSkinnedRenderer : public SkinnedMeshRenderer
{
public:
    static constexpr int32_t kClassID = 303;

    explicit ShapeSkinnedRenderer(const MemoryLabel label) : SkinnedMeshRenderer(kRendererTypeMesh, label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Nothing is drawn in these tests; the class is there for the posing inherited from
    // SkinnedMeshRenderer.
    void Render(int, const VertexChannelBindings&) override {}

    static void RegisterClassInfo()
    {
        // Registers the class with its own size and factory, so that MakeGameObject can create it
        // from ID 303.
        Object::RegisterClass(kClassID, Renderer::kClassID, "ShapeSkinnedRenderer", sizeof(ShapeSkinnedRenderer),
                              &ProduceObject<ShapeSkinnedRenderer>, false);
    }
};

class ParticleSkinnedShapeTest : public ParticleRendererTest
{
protected:
    void RegisterTestClasses() override
    {
        ParticleRendererTest::RegisterTestClasses();
        RegisterClassCallbacks(ShapeSkinnedRenderer::kClassID, &ShapeSkinnedRenderer::RegisterClassInfo, nullptr,
                               nullptr, nullptr);
    }

    // Emits count particles from the vertices of the renderer's posed mesh.
    static std::vector<Vector3f> EmitOnSkinnedVertices(ParticleSystem& system, const int32_t rendererID,
                                                       const int32_t count)
    {
        // The same steps as EmitOnMesh, but with the ID of a renderer; 0 stands for no renderer.
        system.Stop();
        system.Clear(false, false);
        ShapeModule& shape = system.GetShapeModule();
        shape.enabled = true;
        shape.type = ShapeModule::kSkinnedMeshRendererShape;
        shape.placementMode = ShapeModule::kVertex;
        shape.m_SkinnedMeshRenderer.m_InstanceID = rendererID;
        system.PostLoadSetup(0);
        system.GetInitialModule().maxNumParticles = count;
        system.Emit(count);
        const ParticleBuffer& buffer = system.GetParticleBuffer();
        return std::vector<Vector3f>(buffer.position.begin(), buffer.position.end());
    }
};
} // namespace

// A skinned quad emits from its vertices as the bones pose them, with one,
// two or four bones per vertex; without a renderer the shape is a zero box
// and nothing comes from it.
TEST_F(ParticleSkinnedShapeTest, SkinnedRendererShapeEmitsFromThePosedVertices)
{
    ParticleSystem& system = ComponentOf<ParticleSystem>(MakeSystem("OnSkin", 0).GetGameObject());
    system.GetShapeModule().Attach(&system, system.GetSettings());

    const std::vector<Vector3f> corners = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    Mesh& mesh = MakeShapeMesh(corners, {0, 1, 2, 0, 2, 3});
    const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
    mesh.SetNormals(normals, 4);
    Matrix4x4f poses[4];
    // With identity bind poses and bones that are only moved, a posed vertex is its corner plus
    // the weighted sum of the bone offsets, which can be worked out by hand below.
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    mesh.SetBindPoses(poses, 4);
    // Vertex v: 0.5 on bone v, 0.3 on bone v + 1, 0.2 on bone v + 2.
    BoneInfluence weights[4];
    for (int32_t v = 0; v < 4; ++v)
        weights[v] = BoneInfluence{{0.5f, 0.3f, 0.2f, 0.0f}, {v, (v + 1) % 4, (v + 2) % 4, 0}};
    mesh.SetBoneWeights(weights, 4);

    // Each bone moves by a different amount, three of them along different axes, so a wrong bone
    // or weight puts a vertex clearly out of place.
    const Vector3f offsets[4] = {Vector3f(10, 0, 0), Vector3f(0, 20, 0), Vector3f(0, 0, 30), Vector3f(-40, 0, 0)};
    Deroz::GameObject* const body = MakeGameObject("Body", {ShapeSkinnedRenderer::kClassID});
    ShapeSkinnedRenderer& renderer = ComponentOf<ShapeSkinnedRenderer>(*body);
    renderer.ResetToDefaults();
    renderer.SetMesh(PPtr<Mesh>(&mesh));
    dynamic_array<PPtr<Transform>> bones(MemoryLabel::TempAlloc);
    for (const Vector3f& offset : offsets)
    {
        Deroz::GameObject* const bone = MakeGameObject("Bone", {});
        TransformOf(*bone).SetPosition(offset);
        // The order of this list is what the bone numbers in the weights refer to.
        bones.push_back(PPtr<Transform>(&TransformOf(*bone)));
    }
    renderer.SetBones(bones);

    struct Case
    {
        int32_t quality;
        // The weights expected after the influences beyond the quality setting are cut and the
        // rest scaled back to a sum of 1.
        float weight[3];
    };
    // For two bones 0.5 and 0.3 are divided by 0.8, giving 0.625 and 0.375; for one bone the
    // largest becomes 1.
    for (const Case& test : {Case{1, {1.0f, 0.0f, 0.0f}}, Case{2, {0.625f, 0.375f, 0.0f}}, Case{4, {0.5f, 0.3f, 0.2f}}})
    {
        renderer.SetQuality(test.quality);
        std::vector<Vector3f> expected;
        for (int v = 0; v < 4; ++v)
        {
            Vector3f posed = corners[size_t(v)];
            // At quality 2, vertex 0 moves to (10, 0, 0) x 0.625 + (0, 20, 0) x 0.375 = (6.25,
            // 7.5, 0).
            for (int k = 0; k < 3; ++k)
                posed += offsets[(v + k) % 4] * test.weight[k];
            expected.push_back(posed);
        }
        const std::vector<Vector3f> emitted = EmitOnSkinnedVertices(system, renderer.GetInstanceID(), 200);
        ASSERT_EQ(emitted.size(), 200u);
        size_t hits[4] = {};
        for (const Vector3f& p : emitted)
        {
            // Stays at -1 when the particle matches no posed vertex, for instance one emitted from
            // the unposed mesh.
            int found = -1;
            for (int v = 0; v < 4; ++v)
                found = Magnitude(p - expected[size_t(v)]) < 1e-5f ? v : found;
            ASSERT_GE(found, 0) << "quality " << test.quality << ": " << p.x << ", " << p.y << ", " << p.z;
            hits[found] += 1;
        }
        // With 200 draws over four vertices, a vertex without a hit means it is not being chosen
        // at all.
        for (const size_t hit : hits)
            EXPECT_GT(hit, 0u) << "quality " << test.quality;
        EXPECT_EQ(system.GetShapeModule().skinningData, nullptr) << "held only during the emission";
    }

    // The system still has a mesh from the loop above, so this also shows that resolving ID 0
    // clears it.
    const std::vector<Vector3f> without = EmitOnSkinnedVertices(system, 0, 10);
    ASSERT_EQ(without.size(), 10u);
    for (const Vector3f& p : without)
        EXPECT_EQ(p, Vector3f(0, 0, 0));
    EXPECT_EQ(system.GetShapeModule().cachedMesh, nullptr);
    EXPECT_EQ(system.GetShapeModule().cachedBounds.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(system.GetShapeModule().cachedBounds.m_Center, Vector3f(0, 0, 0));
}
