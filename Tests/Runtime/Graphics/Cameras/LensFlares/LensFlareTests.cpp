/*
 * Drives the lens flare manager through a camera that has a flare layer and reads the outcome as
 * per-camera visibility values, recorded device calls and raw sprite vertices. SetUp installs the
 * shader lookup, the asset resolver and the render step as plain functions, so shader and assets
 * reach the manager through globals. Adding the layer gives the camera its visibility list, which
 * UpdateVisibility then moves one step per call. Occlusion plays a part only after a test installs
 * a raycast. The last test calls the vertex writer directly, without the manager.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/LensFlares/FlareLayer.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareJobs.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Cameras/EffectCameraTestSupport.h"

namespace
{
#define FLARE_TEST_PASS "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } "

Shader* gFlareShader = nullptr;
Shader* FlareTestShader()
{
    return gFlareShader;
}

// Assets by instance identifier 1 and 2: one element each, on textures A and B.
FlareAssetElement gElement = {0, 0.0f, 1.0f, ColorRGBAf(1, 1, 1, 1), false, false, false, false};
// Filled in by SetUp, once textures can be made. Both assets share gElement, so flares of asset 1
// and 2 differ in texture alone.
FlareAsset gAssets[2] = {};
// Identifiers start at 1, so 2 gives gAssets[1]; 0 and other values give null and never index the
// array.
const FlareAsset* ResolveTestAsset(const int32_t instanceID)
{
    return instanceID == 1 || instanceID == 2 ? &gAssets[instanceID - 1] : nullptr;
}

// Every collider blocks the rays; the rays are kept as segments.
class BlockingRaycast : public IRaycast
{
public:
    size_t BatchIntersect(const ParticleRayQuery*, size_t, ParticleRayHit*, size_t, uint32_t, bool, int32_t, int32_t,
                          bool) const override
    {
        return 0;
    }
    // Leaves the hit record untouched. With a unit direction, the stored segment is as long as the
    // distance asked for.
    bool Raycast(const Ray& ray, const uint32_t layerMask, int32_t, RaycastHit&, const float maxDistance) const override
    {
        // One lock covers both lists, so rays[i] and masks[i] belong to the same call even when
        // rays come from several threads.
        const std::lock_guard<std::mutex> lock(mutex);
        rays.push_back(ParticleRayQuery{0, ray.origin, ray.origin + ray.direction * maxDistance, 0.0f});
        masks.push_back(layerMask);
        return true;
    }
    void RaycastAll(const Ray&, uint32_t, int32_t, dynamic_array<RaycastHit>&, float) const override {}
    Deroz::GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }
    mutable std::mutex mutex;
    mutable std::vector<ParticleRayQuery> rays;
    mutable std::vector<uint32_t> masks;
};

class LensFlareTest : public EffectCameraTest
{
protected:
    void SetUp() override
    {
        EffectCameraTest::SetUp();
        gFlareShader = MakeTextShader("Shader \"Hidden/Internal-Flare\" { SubShader { " FLARE_TEST_PASS "} }");
        SetLensFlareShaderLookup(&FlareTestShader);
        gAssets[0] = FlareAsset{&MakeTexture(16, 16), 0, &gElement, 1, false};
        gAssets[1] = FlareAsset{&MakeTexture(16, 16), 0, &gElement, 1, false};
        SetFlareAssetResolver(&ResolveTestAsset);
        GetCameraStepStandIns().renderLensFlares = &RenderCameraLensFlares;

        m_Camera = &MakeCamera("camera");
        GetRenderManager().SetCurrentCamera(m_Camera);
        // Flare layers are added with the camera's game object active.
        FakeAddComponent(m_Camera->GetGameObject(), FlareLayer::kClassID);
    }
    void TearDown() override
    {
        // A test may have installed a raycast that was a local of its own body, so that pointer
        // goes first. The manager is destroyed while the resolver and the shader lookup are still
        // installed.
        SetIRaycast(nullptr);
        DestroyLensFlareManager();
        SetFlareAssetResolver(nullptr);
        SetLensFlareShaderLookup(nullptr);
        gFlareShader = nullptr;
        EffectCameraTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        EffectCameraTest::RegisterTestClasses();
        RegisterClassCallbacks(FlareLayer::kClassID, &FlareLayer::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // A point flare in front of the camera (which looks down the world's +z).
    static int AddFlare(const int32_t asset, const Vector3f& position, const float fadeSpeed = 3.0f)
    {
        LensFlareManager& manager = GetLensFlareManager();
        const int handle = manager.AddFlare();
        // The 0 after the brightness is the mask of layers the occlusion ray ignores. The default
        // fade speed of 3 takes a flare from 0 to its limit of 1 in a single update.
        manager.UpdateFlare(handle, asset, position, false, ColorRGBAf(1, 1, 1, 1), 1, 0, 1.0f, fadeSpeed);
        return handle;
    }
    float Visibility(const int handle) const
    {
        // The handle is the index into the camera's list. The list is dereferenced unchecked, so a
        // test must know that the camera has one.
        return (*GetLensFlareManager().GetVisibility(m_Camera))[size_t(handle)];
    }

    Camera* m_Camera = nullptr;
};
} // namespace

// Each phase starts from the value the last one left: 0 + 2 x 0.25 = 0.5, then 0.5 - 0.125 =
// 0.375, then 0.375 + 0.25 = 0.625, and 0.625 - 0.125 = 0.5 once the ray is blocked.
TEST_F(LensFlareTest, VisibilityFadesInAtItsSpeedAndOutAtHalfOfIt)
{
    LensFlareManager& manager = GetLensFlareManager();
    ASSERT_NE(manager.GetVisibility(m_Camera), nullptr);
    const int flare = AddFlare(1, Vector3f(0.0f, 0.0f, 10.0f), 0.25f);
    manager.UpdateVisibility();
    manager.UpdateVisibility();
    EXPECT_FLOAT_EQ(Visibility(flare), 0.5f);

    // Beyond the far clip distance: fades out at half the speed.
    manager.UpdateFlare(flare, 1, Vector3f(0.0f, 0.0f, m_Camera->GetFar() + 10.0f), false, ColorRGBAf(1, 1, 1, 1), 1, 0,
                        1.0f, 0.25f);
    manager.UpdateVisibility();
    EXPECT_FLOAT_EQ(Visibility(flare), 0.375f);

    // A directional flare ignores the far clip distance; its occlusion ray is 10000 long.
    BlockingRaycast raycast;
    m_Camera->SetFar(0.5f);
    manager.UpdateFlare(flare, 1, Vector3f(0.0f, 0.0f, 1.0f), true, ColorRGBAf(1, 1, 1, 1), 1, 6, 1.0f, 0.25f);
    manager.UpdateVisibility();
    EXPECT_FLOAT_EQ(Visibility(flare), 0.625f);
    SetIRaycast(&raycast);
    manager.UpdateVisibility();
    EXPECT_FLOAT_EQ(Visibility(flare), 0.5f);
    ASSERT_EQ(raycast.rays.size(), 1u);
    EXPECT_FLOAT_EQ(Magnitude(raycast.rays[0].to - raycast.rays[0].from), 10000.0f);
    // The ray runs against the vector given to the directional flare: (0, 0, 1) ends at z =
    // -10000.
    EXPECT_FLOAT_EQ(raycast.rays[0].to.z, -10000.0f);
    // Ignored layers arrive inverted: 6 stands for layers 1 and 2, so the ray tests the others.
    EXPECT_EQ(raycast.masks[0], ~6u);
}

TEST_F(LensFlareTest, AReusedIndexStartsInvisibleForEveryCamera)
{
    LensFlareManager& manager = GetLensFlareManager();
    const int first = AddFlare(1, Vector3f(0.0f, 0.0f, 10.0f));
    const int second = AddFlare(1, Vector3f(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    manager.UpdateVisibility();
    EXPECT_FLOAT_EQ(Visibility(first), 1.0f);

    manager.DeleteFlare(first);
    // A freed handle is given out again before the list grows: 0 comes back first, then 2 is new.
    // The slot must be reset, or the new flare would start at the old one's 1.0.
    EXPECT_EQ(manager.AddFlare(), 0);
    EXPECT_FLOAT_EQ(Visibility(0), 0.0f);
    EXPECT_FLOAT_EQ(Visibility(1), 1.0f);
    EXPECT_EQ(manager.AddFlare(), 2);

    // Disabling the flare layer drops the camera's list; enabling resets it.
    Deroz::Component* const layer = m_Camera->GetGameObject().QueryComponent(FlareLayer::kClassID);
    static_cast<FlareLayer*>(layer)->SetEnabled(false);
    EXPECT_EQ(manager.GetVisibility(m_Camera), nullptr);
    static_cast<FlareLayer*>(layer)->SetEnabled(true);
    ASSERT_NE(manager.GetVisibility(m_Camera), nullptr);
    EXPECT_EQ(manager.GetVisibility(m_Camera)->size(), 3u);
    EXPECT_FLOAT_EQ(Visibility(1), 0.0f);
}

TEST_F(LensFlareTest, ConsecutiveFlaresSharingATextureDrawTogether)
{
    struct Case
    {
        std::vector<int32_t> assets;
        size_t draws;
    };
    // Draws follow runs of equal textures, not the number of textures: {1, 2, 1} takes three draws
    // for two textures, since merging across the 2 would change the drawing order.
    const Case cases[] = {{{1, 1}, 1}, {{1, 2, 1}, 3}, {{1, 2, 2}, 2}};
    for (const Case& test : cases)
    {
        // A new manager keeps the last case's flares out of the count. It does not know the camera
        // the flare layer had added, so the camera is added by hand.
        DestroyLensFlareManager();
        LensFlareManager& manager = GetLensFlareManager();
        manager.AddCamera(m_Camera);
        for (const int32_t asset : test.assets)
            AddFlare(asset, Vector3f(0.0f, 0.0f, 10.0f));
        device.ClearCalls();
        manager.Render();
        EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), test.draws) << test.assets.size();
        EXPECT_EQ(device.CallsNamed("ScheduleDynamicVBOGeometryJobs").size(), 1u);
    }
}

TEST_F(LensFlareTest, ImageRectanglesAndColoursOfTheSprites)
{
    const auto vertices = [](const int layout, const ColorRGBAf& color, const bool linear)
    {
        // A copy, because gElement is shared by both assets.
        FlareAssetElement element = gElement;
        element.color = color;
        std::vector<EffectTestVertex> out(4);
        WriteLensFlareVertices(element, 1.0f, ColorRGBAf(1, 1, 1, 1), layout, Vector3f(2.0f, 0.0f, -10.0f), 0.01f,
                               0.02f, linear, reinterpret_cast<uint8_t*>(out.data()));
        return out;
    };
    // Vertex 1 carries (x0, 1 - y0): layout 1, image 0 starts at the texture's edge.
    const std::vector<EffectTestVertex> edge = vertices(1, ColorRGBAf(1, 1, 1, 1), false);
    EXPECT_FLOAT_EQ(edge[1].u, 0.0f);
    EXPECT_FLOAT_EQ(edge[1].v, 1.0f);
    // Layout 0 pulls the image in by the 0.01 and 0.02 passed in: u runs from 0.01 to 0.99, and v
    // is 1 - 0.02 = 0.98.
    const std::vector<EffectTestVertex> inset = vertices(0, ColorRGBAf(1, 1, 1, 1), false);
    EXPECT_FLOAT_EQ(inset[1].u, 0.01f);
    EXPECT_FLOAT_EQ(inset[1].v, 0.98f);
    EXPECT_FLOAT_EQ(inset[0].u, 0.99f);
    // Half size: size x depth x 0.01 around the flare's own position.
    EXPECT_FLOAT_EQ(inset[0].position.x, 2.0f + 0.1f);
    // Size 1 at depth 10 gives 1 x 10 x 0.01 = 0.1. Growing with depth cancels the perspective
    // division, so the sprite keeps its size on screen.
    EXPECT_FLOAT_EQ(inset[0].position.z, -10.0f);

    // 0.5 grey: 128 in gamma space, its linear value after 8-bit rounding.
    EXPECT_EQ(vertices(0, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), false)[0].color, ColorRGBA32(128, 128, 128, 255));
    // 128 / 255 is about 0.502, which is about 0.216 in linear space, and 0.216 x 255 rounds to
    // 55.
    EXPECT_EQ(vertices(0, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), true)[0].color, ColorRGBA32(55, 55, 55, 255));
}
