/*
 * Runs lens flare visibility and geometry work on four worker threads and compares it with values
 * worked out inline. Visibility jobs reach the scene through the globally registered raycast
 * service, which here casts into a small physics scene with one wall; they move each flare's
 * visibility towards shown or hidden through a pointer into a shared vector. Geometry jobs write
 * quads into one chunk of a recording device. The job system has to be started before either kind
 * of job, and the raycast service registered before the visibility jobs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareJobs.h"
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
// A shape is hit when its query word0 shares a bit with the ray's layer mask.
class LayerFilter final : public PhysicsKit::QueryFilterCallback
{
public:
    // Decides before the exact hit test: none makes the ray ignore the shape, block lets the shape
    // stop it.
    PhysicsKit::QueryHitType PreFilter(const PhysicsKit::FilterData& query, const PhysicsKit::Shape& shape,
                                       const PhysicsKit::RigidActor&) override
    {
        return (shape.GetQueryFilterData().word0 & query.word0) != 0 ? PhysicsKit::kQueryHitBlock
                                                                     : PhysicsKit::kQueryHitNone;
    }
    PhysicsKit::QueryHitType PostFilter(const PhysicsKit::FilterData&, const PhysicsKit::RaycastHit&) override
    {
        return PhysicsKit::kQueryHitBlock;
    }
};

// The raycast service over one kit scene, cast from whichever thread asks.
class KitRaycast final : public IRaycast
{
public:
    explicit KitRaycast(const PhysicsKit::Scene& scene) : m_Scene(scene) {}
    size_t BatchIntersect(const ParticleRayQuery*, size_t, ParticleRayHit*, size_t, uint32_t, bool, int32_t, int32_t,
                          bool) const override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, const uint32_t layerMask, int32_t, RaycastHit& hit,
                 const float maxDistance) const override
    {
        // Several workers call this const method at once, so the counter is mutable and atomic.
        // Relaxed order is enough, as the total is read only after the jobs have run.
        rays.fetch_add(1, std::memory_order_relaxed);
        struct Nearest final : PhysicsKit::RaycastHitCallback
        {
            // There is no buffer for touching hits: only the nearest blocking hit is kept, and a
            // ray needs no more than that.
            Nearest() : RaycastHitCallback(nullptr, 0) {}
            bool ProcessTouches(const PhysicsKit::RaycastHit*, uint32_t) override { return true; }
        } nearest;
        PhysicsKit::QueryFilterData filterData;
        // The mask travels in word0, where LayerFilter tests it against the shape's own bits; the
        // flag set next asks the kit to call PreFilter.
        filterData.data.word0 = layerMask;
        filterData.flags |= PhysicsKit::kQueryPrefilter;
        LayerFilter filter;
        m_Scene.Raycast(PhysicsKit::Vec3{ray.origin.x, ray.origin.y, ray.origin.z},
                        PhysicsKit::Vec3{ray.direction.x, ray.direction.y, ray.direction.z}, maxDistance, nearest,
                        filterData, &filter);
        hit = RaycastHit{};
        hit.distance = nearest.block.distance;
        return nearest.hasBlock;
    }
    void RaycastAll(const Ray&, uint32_t, int32_t, dynamic_array<RaycastHit>&, float) const override {}
    Deroz::GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }

    mutable std::atomic<int> rays{0};

private:
    const PhysicsKit::Scene& m_Scene;
};

// A kit scene holding one static wall on layer 0: x from -2.5 to 0, y from
// -5 to 5, z from 4.9 to 5.1, between the camera at the origin and flares at
// z = 10 left of x = 0.
class FlareWallScene
{
public:
    FlareWallScene()
    {
        m_Foundation =
            PhysicsKit::CreateFoundation(PhysicsKit::kVersion, GetPhysicsAllocator(), GetPhysicsErrorStream());
        m_Physics =
            PhysicsKit::CreatePhysics(PhysicsKit::kVersion, *m_Foundation, PhysicsKit::TolerancesScale(), false);
        m_Material = m_Physics->CreateMaterial(0.6f, 0.6f, 0.0f);
        PhysicsKit::SceneDesc desc(m_Physics->GetTolerancesScale());
        desc.cpuDispatcher = &GetPhysicsJobDispatcher();
        m_Scene = m_Physics->CreateScene(desc);
        PhysicsKit::Transform pose;
        // The box is placed by its centre and half extents: x is -1.25 plus or minus 1.25, z is 5
        // plus or minus 0.1.
        pose.p.x = -1.25f;
        pose.p.z = 5.0f;
        m_Wall = m_Physics->CreateRigidStatic(pose);
        PhysicsKit::Shape* const shape =
            m_Wall->CreateShape(PhysicsKit::BoxGeometry(PhysicsKit::Vec3{1.25f, 5.0f, 0.1f}), *m_Material,
                                PhysicsKit::kShapeSimulation | PhysicsKit::kShapeSceneQuery);
        PhysicsKit::FilterData layer;
        // Layer 0 is bit 0, the same bit that a flare's ignoreLayers of 1 takes out of its ray
        // mask.
        layer.word0 = 1u;
        shape->SetQueryFilterData(layer);
        m_Scene->AddActor(*m_Wall);
    }
    ~FlareWallScene()
    {
        m_Wall->Release();
        m_Scene->Release();
        m_Physics->Release();
        m_Foundation->Release();
    }
    const PhysicsKit::Scene& Scene() const { return *m_Scene; }

private:
    PhysicsKit::Foundation* m_Foundation = nullptr;
    PhysicsKit::Physics* m_Physics = nullptr;
    PhysicsKit::Material* m_Material = nullptr;
    PhysicsKit::Scene* m_Scene = nullptr;
    PhysicsKit::RigidStatic* m_Wall = nullptr;
};

class LensFlareJobThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeJobSystem(4); }
    void TearDown() override
    {
        // The registered raycaster is a local of the test body and is gone by now, so the global
        // pointer is cleared before other code can use it.
        SetIRaycast(nullptr);
        CleanupJobSystem();
    }
};
} // namespace

// 200 flares in 20 visibility jobs on four workers, each casting its rays
// through one kit scene at once: every flare left of the wall is occluded
// unless it ignores the wall's layer, every tenth lies off screen and casts
// none, and each fades at its own rate over three frames.
TEST_F(LensFlareJobThreadTest, VisibilityJobsCastTheirRaysThroughOneSceneAtOnce)
{
    FlareWallScene scene;
    KitRaycast raycast(scene.Scene());
    SetIRaycast(&raycast);

    constexpr int kFlares = 200;
    constexpr int kPerJob = LensFlareManager::kFlaresPerVisibilityJob;
    std::vector<float> visibility(kFlares, 0.5f);
    std::vector<float> expected(kFlares);
    // The division must leave no remainder, so that each record is full; with a flare count that
    // is not a multiple of kPerJob the last flares would index past this vector.
    std::vector<FlareVisibilityJobRecord> records(kFlares / kPerJob);
    int rays = 0;
    for (int i = 0; i < kFlares; ++i)
    {
        FlareVisibilityJobRecord& record = records[size_t(i / kPerJob)];
        record.farClip = 100.0f;
        record.cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
        record.rate = 0.25f;
        record.count = kPerJob;
        LensFlareEntry entry = {};
        // The half step keeps flares off x = 0: flare 99 lies at -0.02 and flare 100 at 0.02, so
        // exactly the first hundred are behind the wall.
        entry.position = Vector3f(-4.0f + 8.0f * (float(i) + 0.5f) / float(kFlares), 0.0f, 10.0f);
        entry.ignoreLayers = i % 3 == 0 ? 1u : 0u;
        entry.fadeSpeed = 1.0f + float(i % 2);
        entry.used = true;
        const bool onScreen = i % 10 != 0;
        // Each item points at its own element of visibility, so no two jobs write the same float,
        // and the vector must not grow while the records hold these pointers. A viewport x of 1.5
        // lies off screen.
        record.items[i % kPerJob] =
            FlareVisibilityItem{entry, &visibility[size_t(i)], Vector3f(onScreen ? 0.5f : 1.5f, 0.5f, 10.0f)};

        const bool seen = onScreen && (entry.position.x > 0.0f || entry.ignoreLayers != 0);
        // Three frames at rate 0.25. Fading in uses the full step, fading out half of it. With
        // fadeSpeed 1 the step is 0.75, so a seen flare goes from 0.5 to the limit of 1 and a
        // hidden one to 0.125; with fadeSpeed 2 a hidden one reaches 0.
        const float step = 0.25f * entry.fadeSpeed * 3.0f;
        expected[size_t(i)] = seen ? std::min(0.5f + step, 1.0f) : std::max(0.5f - step * 0.5f, 0.0f);
        // One ray per frame for each flare on screen: 180 flares times 3 frames is 540.
        rays += onScreen ? 3 : 0;
    }

    for (int frame = 0; frame < 3; ++frame)
        RunLensFlareVisibilityJobs(records.data(), uint32_t(records.size()));

    EXPECT_EQ(raycast.rays.load(), rays);
    for (int i = 0; i < kFlares; ++i)
        EXPECT_FLOAT_EQ(visibility[size_t(i)], expected[size_t(i)]) << "flare " << i;
}

// Three geometry jobs (64, 64 and 5 elements) write their quads into one
// dynamic chunk on the workers; the chunk holds, in record order, what each
// element's vertices are written inline.
TEST_F(LensFlareJobThreadTest, GeometryJobsWriteEachRecordsQuadsIntoItsSliceOfOneChunk)
{
    const int counts[3] = {64, 64, 5};
    std::vector<FlareGeometryJobRecord*> records;
    std::vector<uint8_t> expected;
    for (int r = 0; r < 3; ++r)
    {
        FlareGeometryJobRecord* const record = new FlareGeometryJobRecord;
        // Only the middle record asks for linear colour, so a job that used another record's
        // setting would change the bytes.
        record->linearColorSpace = r == 1;
        record->count = counts[r];
        for (int e = 0; e < record->count; ++e)
        {
            FlareAssetElement element = {
                uint32_t(e % 5), 0.1f * float(e % 10), 1.0f + float(r), ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f),
                e % 2 == 0,      e % 3 == 0,           e % 4 == 0,      e % 5 == 0};
            record->items[e] = FlareElementItem{element,
                                                0.75f,
                                                ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f),
                                                r,
                                                Vector3f(float(e) * 0.1f, -1.0f, -10.0f - float(r)),
                                                0.01f,
                                                0.02f};
            uint8_t quad[4 * kLensFlareVertexStride];
            const FlareElementItem& item = record->items[e];
            WriteLensFlareVertices(item.element, item.strength, item.entryColor, item.textureLayout, item.viewPosition,
                                   item.halfTexelX, item.halfTexelY, record->linearColorSpace, quad);
            // Appended record by record, which makes this the layout that the chunk must have: 133
            // quads of four vertices each.
            expected.insert(expected.end(), quad, quad + sizeof(quad));
        }
        records.push_back(record);
    }

    RecordingGfxDevice device;
    DynamicVBOChunkHandle chunk;
    WriteLensFlareGeometry(device, records.data(), records.size(), chunk);
    for (FlareGeometryJobRecord* const record : records)
        delete record;

    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    const RecordingGfxDevice::DynamicChunk& written = *device.DynamicChunks()[0];
    EXPECT_EQ(written.topology, kPrimitiveQuads);
    ASSERT_EQ(written.vertices.size(), expected.size());
    EXPECT_EQ(std::memcmp(written.vertices.data(), expected.data(), expected.size()), 0);
}
