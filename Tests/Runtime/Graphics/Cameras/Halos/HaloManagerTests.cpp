/*
 * Tests the halo manager from its list of records through to the vertices it draws. Halos are
 * added and updated by handle; Render then works out view positions, drops those that cannot be
 * seen, and has geometry jobs write the rest into one dynamic vertex chunk. The fixture creates
 * the global manager for each test over a recording device, with a text shader supplied through a
 * lookup. The fade and the strip layout are checked by calling the vertex writer directly on a
 * hand-made record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/Halos/HaloManager.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Cameras/EffectCameraTestSupport.h"

namespace
{
#define HALO_TEST_PASS "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } "

Shader* gHaloShader = nullptr;

Shader* HaloTestShader()
{
    return gHaloShader;
}

// The real camera over the recording device, with the halo shader given directly.
class HaloManagerTest : public EffectCameraTest
{
protected:
    void SetUp() override
    {
        EffectCameraTest::SetUp();
        gHaloShader = MakeTextShader("Shader \"Hidden/Internal-Halo\" { SubShader { " HALO_TEST_PASS "} }");
        SetHaloShaderLookup(&HaloTestShader);
        // Created after the lookup is in place, so the manager can find its shader from the start.
        CreateHaloManager();
    }
    void TearDown() override
    {
        // The manager goes before the lookup, the shader and the device that it draws with.
        DestroyHaloManager();
        SetHaloShaderLookup(nullptr);
        gHaloShader = nullptr;
        EffectCameraTest::TearDown();
    }

    // A halo in front of the camera (which looks down the world's +z).
    static int32_t AddHalo(HaloManager& manager, const Vector3f& position, const uint32_t layerMask = 1)
    {
        const int32_t handle = manager.AddHalo();
        manager.UpdateHalo(handle, position, ColorRGBA32(255, 255, 255, 255), layerMask, 1.0f);
        return handle;
    }

    static std::vector<EffectTestVertex> VerticesOf(const HaloRecord& halo, const bool linear)
    {
        std::vector<EffectTestVertex> vertices(HaloManager::kVerticesPerHalo);
        // The writer fills raw bytes, so EffectTestVertex must match the halo vertex format field
        // for field, and the buffer must hold kVerticesPerHalo of them.
        WriteHaloVertices(halo, linear, reinterpret_cast<uint8_t*>(vertices.data()));
        return vertices;
    }
};
} // namespace

TEST_F(HaloManagerTest, HandlesCountOnFromTheLastHaloAndDeletionKeepsTheOrder)
{
    HaloManager& manager = *GetHaloManager();
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    // Handles are the last halo's handle plus one. With 3 deleted the last is 2, so 3 is given out
    // again.
    manager.DeleteHalo(3);
    EXPECT_EQ(manager.AddHalo(), 3);

    manager.UpdateHalo(3, Vector3f(1.0f, 2.0f, 3.0f), ColorRGBA32(1, 2, 3, 4), 8, 2.5f);
    // No halo has handle 7; updating it, like deleting it below, changes nothing.
    manager.UpdateHalo(7, Vector3f(9.0f, 9.0f, 9.0f), ColorRGBA32(9, 9, 9, 9), 9, 9.0f);
    manager.DeleteHalo(2);
    manager.DeleteHalo(7);
    ASSERT_EQ(manager.GetHalos().size(), 2u);
    EXPECT_EQ(manager.GetHalos()[0].handle, 1);
    // Halo 1 was not updated, so it shows the values AddHalo starts with: opaque black, size 1 and
    // layer mask 1.
    EXPECT_EQ(manager.GetHalos()[0].color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(manager.GetHalos()[0].size, 1.0f);
    EXPECT_EQ(manager.GetHalos()[0].layerMask, 1u);
    EXPECT_EQ(manager.GetHalos()[1].handle, 3);
    EXPECT_EQ(manager.GetHalos()[1].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(manager.GetHalos()[1].size, 2.5f);
    EXPECT_EQ(manager.GetHalos()[1].layerMask, 8u);
}

TEST_F(HaloManagerTest, VisibleHalosFillGeometryJobsOfSixtyFourAndDrawOnce)
{
    Camera& camera = MakeCamera("camera");
    camera.SetCullingMask(1u);
    GetRenderManager().SetCurrentCamera(&camera);
    HaloManager& manager = *GetHaloManager();
    // One more than a job holds, which forces a second job with a single halo.
    for (int i = 0; i < 65; ++i)
        AddHalo(manager, Vector3f(float(i), 0.0f, 10.0f));
    AddHalo(manager, Vector3f(0.0f, 0.0f, -10.0f)); // behind the camera
    AddHalo(manager, Vector3f(0.0f, 0.0f, 0.5f));   // within its size
    // Layer mask 2 shares no bit with the camera's culling mask of 1.
    AddHalo(manager, Vector3f(0.0f, 0.0f, 10.0f), 2u);
    device.ClearCalls();

    manager.Render(nullptr, GetDefaultPassContext());
    // 65 visible halos at 64 to a job make two jobs; the three culled ones are not counted.
    EXPECT_EQ(device.CallsNamed("ScheduleDynamicVBOGeometryJobs"),
              std::vector<std::string>{"ScheduleDynamicVBOGeometryJobs(2, 1)"});
    ASSERT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 1u);
    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks().back();
    ASSERT_EQ(chunk.drawnRanges.size(), 1u);
    // 65 halos * 21 vertices = 1365, drawn as one strip.
    EXPECT_EQ(chunk.drawnRanges[0].vertexCount, 1365u);
    EXPECT_EQ(chunk.drawnRanges[0].stride, 24u);
    EXPECT_EQ(chunk.topology, kPrimitiveTriangleStrip);
    // View space looks down -z, so a halo at world z = 10 has view z = -10.
    EXPECT_FLOAT_EQ(manager.GetHalos()[0].viewPosition.z, -10.0f);

    // A render with a replacement shader draws none.
    device.ClearCalls();
    manager.Render(gHaloShader, GetDefaultPassContext());
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(HaloManagerTest, HalosFadeInBetweenOneAndTwoSizesInFrontOfTheCamera)
{
    HaloRecord halo = {};
    halo.color = ColorRGBA32(255, 255, 255, 255);
    halo.size = 2.0f;
    struct Case
    {
        float viewZ;
        uint8_t channel;
    };
    // At 1.5 sizes about half the colour and alpha.
    const Case cases[] = {{-4.0f, 255}, {-6.0f, 255}, {-3.0f, 128}, {-2.0f, 0}};
    for (const Case& test : cases)
    {
        halo.viewPosition = Vector3f(1.0f, 2.0f, test.viewZ);
        const std::vector<EffectTestVertex> vertices = VerticesOf(halo, false);
        EXPECT_EQ(vertices[0].color, ColorRGBA32(test.channel, test.channel, test.channel, test.channel)) << test.viewZ;
    }

    // The strip: doubled centres, the rim at the halo's depth, the centre pulled forward.
    halo.viewPosition = Vector3f(1.0f, 2.0f, -10.0f);
    const std::vector<EffectTestVertex> vertices = VerticesOf(halo, false);
    // The doubled first vertex makes triangles without area, which lets one strip run from halo to
    // halo with nothing visible between them.
    EXPECT_EQ(std::memcmp(&vertices[0], &vertices[1], sizeof(EffectTestVertex)), 0);
    // The centre moves towards the camera by a third of the size: -10 + 0.666 = -9.334.
    EXPECT_FLOAT_EQ(vertices[0].position.z, -10.0f + 0.333f * 2.0f);
    EXPECT_FLOAT_EQ(vertices[0].u, 0.5f);
    // The first rim vertex is the left one: x = 1 - 2 = -1 at the centre's height.
    EXPECT_FLOAT_EQ(vertices[2].position.x, -1.0f);
    EXPECT_FLOAT_EQ(vertices[2].position.y, 2.0f);
    EXPECT_FLOAT_EQ(vertices[2].position.z, -10.0f);
    EXPECT_FLOAT_EQ(vertices[2].u, 0.0f);
    EXPECT_FLOAT_EQ(vertices[2].v, 0.5f);
    // Both coordinates are a full size away from the centre (1 + 2 and 2 + 2), so this rim vertex
    // is a corner of a square and not a point on a circle.
    EXPECT_FLOAT_EQ(vertices[12].position.x, 3.0f);
    EXPECT_FLOAT_EQ(vertices[12].position.y, 4.0f);
    // The strip returns to its first rim vertex, which closes the ring.
    EXPECT_EQ(std::memcmp(&vertices[18], &vertices[2], sizeof(EffectTestVertex)), 0);

    // Linear colour space: colour channels to linear, alpha kept.
    halo.color = ColorRGBA32(128, 128, 128, 128);
    // At distance 10 and size 2 the fade is 1, so the conversion alone shows: 128 / 255 = 0.502 in
    // sRGB is about 0.216 linear, and 0.216 * 255 rounds to 55.
    EXPECT_EQ(VerticesOf(halo, true)[0].color, ColorRGBA32(55, 55, 55, 128));
}
