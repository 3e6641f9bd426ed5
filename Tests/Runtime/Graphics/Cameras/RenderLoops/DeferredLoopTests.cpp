/*
 * Runs a camera's real deferred loop (path 3) and pre-pass loop (path 2) over a recording graphics
 * device, then checks the recorded calls, the state sets, the journals and the textures left in
 * the loop's slots. The fixture's hooks read file-level globals for light masks, probes, the
 * volume mesh and the error shader, so a test fills these before it renders. Renderers go straight
 * into a CullResults in place of a cull and log their draws to gDrawJournal. Lighting shaders are
 * found through the graphics settings by instance identifier, which lets a test swap one between
 * renders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
#define DEFERRED_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "
// The mode is pasted between string literals at compile time, so it must be a literal itself and
// not a variable.
#define DEFERRED_TEST_PASS(mode) "Pass { Tags { \"LightMode\" = \"" mode "\" } " DEFERRED_TEST_PROGRAMS "} "
#define DEFERRED_PLAIN_PASS "Pass { " DEFERRED_TEST_PROGRAMS "} "

Shader* gDeferredErrorShader = nullptr;

Shader* DeferredBuiltinShaders(const char* name)
{
    // Any other name gives null, so the remaining built-in shaders count as absent in these tests.
    return std::string(name) == "Internal-ErrorShader.shader" ? gDeferredErrorShader : nullptr;
}

std::vector<std::string> gDrawJournal;

// A one-material renderer that writes its draws to the journal under its name. It refers to the
// material by instance identifier, so the material has to exist for as long as the renderer is
// drawn.
class DeferredTestRenderer : public BaseRenderer
{
public:
    DeferredTestRenderer(std::string name, const int32_t material, const float z, const int layer = 0)
        : BaseRenderer(1), m_Name(std::move(name)), m_Material(material), m_Z(z), m_Layer(layer)
    {
    }
    void Render(int, const VertexChannelBindings&) override { gDrawJournal.push_back("draw " + m_Name); }
    // A batch logs only its size: objects drawn this way leave no "draw" entry with their name.
    bool RenderBatch(const PendingDrawBatch& batch, const VertexChannelBindings&) override
    {
        gDrawJournal.push_back("batch " + std::to_string(batch.count));
        return true;
    }
    int GetLayer() const override { return m_Layer; }
    uint32_t GetLayerMask() const override { return 1u << m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    // The box reaches 0.5 to each side, so a renderer at z = -5 spans -5.5 to -4.5. The matrix and
    // the world box must use the same m_Z; the shadow receiver test counts on these numbers.
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, m_Z));
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, m_Z), Vector3f(0.5f, 0.5f, 0.5f));
    }

private:
    std::string m_Name;
    int32_t m_Material;
    float m_Z;
    int m_Layer;
};

void RegisterDeferredTestClasses()
{
    Deroz::Material::RegisterClassInfo();
}

// The light-volume and probe meshes: one small triangle for every name.
Mesh* gVolumeMesh = nullptr;
Mesh* VolumeMeshSource(const char*)
{
    // Built on first use and then shared by every mesh name. SetUp sets the pointer back to null,
    // so each test builds its own mesh.
    if (gVolumeMesh == nullptr)
    {
        gVolumeMesh = static_cast<Mesh*>(
            Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        gVolumeMesh->Reset();
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const uint32_t indices[3] = {0, 1, 2};
        gVolumeMesh->SetVertices(positions, 3);
        gVolumeMesh->SetTriangles(indices, 3, 0, kPrimitiveTriangles);
        gVolumeMesh->RecalculateBounds();
    }
    return gVolumeMesh;
}

// The scene hooks are lambdas without captures, so their data has to come from globals. They are
// read when the loop asks for them, which means a test must fill them before it renders.
std::vector<uint32_t> gSceneLightMasks;
std::vector<DeferredReflectionProbe> gProbes;

// The real camera and render loop over the recording device, with the
// graphics settings' lighting shaders.
class DeferredLoopTests : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The default pass context can still be there from an earlier test. The callbacks are
        // registered and run only when it is missing, so it is not set up twice.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
        // The device keeps deferred passes, as the tests' shaders need.
        GetGraphicsCaps().hasDeferredShading = true;
        GetGraphicsCaps().hasDepthTextures = true;
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        // With each format marked as supported, a texture that is missing after a render points to
        // a decision of the loop and not to the device.
        for (uint8_t& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = 1;
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth] = 1;
        gDeferredErrorShader = NewShader("Shader \"Hidden/Error\" { SubShader { " DEFERRED_PLAIN_PASS "} }");
        SetBuiltinShaderSource(&DeferredBuiltinShaders);
        // These globals outlive a test, so what the last one drew, masked or placed must be
        // dropped here.
        gDrawJournal.clear();
        gSceneLightMasks.clear();
        gProbes.clear();
        CameraJournal::UseTheRealRenderLoop();
        gVolumeMesh = nullptr;
        SetDeferredMeshSource(&VolumeMeshSource);

        settings = static_cast<GraphicsSettings*>(
            Object::CreateByClassID(GraphicsSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        settings->Reset();
        SetManagerInContext(kGraphicsSettings, settings);
        // Needs the settings object made above, as the shader's identifier is written into it. Two
        // passes are the least the loop accepts for the deferred shader.
        SetLightingShader(kBuiltinShaderDeferred, 2);
        SetLightingShader(kBuiltinShaderLegacyDeferred, 2);

        DeferredSceneHooks& hooks = GetDeferredSceneHooks();
        hooks.collectSceneLightMasks = [](dynamic_array<uint32_t>& out)
        {
            for (const uint32_t mask : gSceneLightMasks)
                out.push_back(mask);
        };
        hooks.collectReflectionProbes = [](dynamic_array<DeferredReflectionProbe>& out)
        {
            for (const DeferredReflectionProbe& probe : gProbes)
                out.push_back(probe);
        };
    }
    void TearDown() override
    {
        // The hooks are global, so they go back to their empty defaults. That includes the shadow
        // hooks, which single tests install and do not remove themselves.
        GetDeferredSceneHooks() = DeferredSceneHooks{};
        SetDeferredMeshSource(nullptr);
        GetForwardShadowHooks() = ForwardShadowHooks{};
        SetManagerInContext(kGraphicsSettings, nullptr);
        SetBuiltinShaderSource(nullptr);
        gDeferredErrorShader = nullptr;
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        CameraTest::TearDown();
        CleanupShaders();
    }
    // CreateByClassID can make the fixture's meshes and settings only if their classes are
    // registered, in addition to those of the base fixture.
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Deroz::Material::kClassID, &RegisterDeferredTestClasses, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                               &Mesh::CleanupClass);
        RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    static Shader* NewShader(const std::string& text)
    {
        Shader* const shader = static_cast<Shader*>(
            Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
        shader->SetIsPersistent(true);
        shader->SetScript(text.data(), text.size());
        return shader;
    }
    // Puts a new shader with the given number of passes in place for one kind of lighting. The
    // counter gives each shader a name of its own, and the settings keep only the identifier, so a
    // second call for the same kind replaces the first. Asking for one pass makes a shader that
    // the deferred loop refuses.
    Shader* SetLightingShader(const int kind, const int passes)
    {
        static int counter = 0;
        std::string text = "Shader \"Hidden/TestLighting" + std::to_string(counter++) + "\" { SubShader { ";
        for (int i = 0; i < passes; ++i)
            text += DEFERRED_PLAIN_PASS;
        Shader* const shader = NewShader(text + "} }");
        settings->GetBuiltinShaderSettings(kind).shader.instanceID = shader->GetInstanceID();
        return shader;
    }
    // Each call makes its own shader, so two materials from here never share one. The pass tags in
    // the text decide which path draws the object.
    static Deroz::Material* NewMaterial(const std::string& passes)
    {
        static int counter = 0;
        Shader* const shader =
            NewShader("Shader \"Test/Object" + std::to_string(counter++) + "\" { SubShader { " + passes + "} }");
        return Deroz::Material::CreateWithShader(shader, 0);
    }
    static Deroz::Material* DeferredMaterial() { return NewMaterial(DEFERRED_TEST_PASS("Deferred")); }
    static Deroz::Material* PrePassMaterial()
    {
        // The pre-pass path draws an object twice, in the base pass and again in the final pass,
        // and each draw needs its own tag.
        return NewMaterial(DEFERRED_TEST_PASS("PrePassBase") DEFERRED_TEST_PASS("PrePassFinal"));
    }
    // Has neither a deferred nor a pre-pass tag, so both paths leave its objects over for forward
    // drawing.
    static Deroz::Material* ForwardMaterial() { return NewMaterial(DEFERRED_TEST_PASS("ForwardBase")); }

    void AddRenderers(CullResults& results, const std::vector<DeferredTestRenderer*>& renderers)
    {
        for (DeferredTestRenderer* renderer : renderers)
        {
            // The node keeps a plain pointer to the renderer, so the renderers must outlive the
            // results. The transform is refreshed first, because the bounds are filled in only by
            // UpdateTransformInfo.
            VisibleNode node = {};
            node.transform = renderer->GetTransformInfoRefreshed();
            node.renderer = renderer;
            results.visibleNodes.push_back(node);
        }
    }
    void Render(Camera& camera, const int path, CullResults& results)
    {
        // Calls the loop directly, not through the camera. State that the camera settles in
        // SetupRender, such as HDR, has to be set up by the test beforehand.
        DoRenderLoop(camera.GetRenderLoop(), path, &results, nullptr, 0, GetDefaultPassContext());
    }
    void Render(Camera& camera, const int path, const std::vector<DeferredTestRenderer*>& renderers = {})
    {
        // The results live only for this call, which suits tests without lights; a test with
        // lights builds its own and uses the other overload.
        CullResults results;
        AddRenderers(results, renderers);
        Render(camera, path, results);
    }
    // The deferred events in the order they fired.
    static std::vector<int> DeferredEvents()
    {
        std::vector<int> events;
        for (const std::string& entry : CameraJournal::Matching("event "))
        {
            // Entries read like "Main event 10", so the number follows the last space and a camera
            // name with spaces does no harm. The filter keeps 4 to 9 and the reflection events 21
            // and 22; forward events such as 10 are dropped.
            const int event = std::stoi(entry.substr(entry.rfind(' ') + 1));
            if ((event >= 4 && event <= 9) || event == 21 || event == 22)
                events.push_back(event);
        }
        return events;
    }
    size_t CountCallsStarting(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. It serves calls whose later arguments do not matter to the test.
        return size_t(std::count_if(device.Calls().begin(), device.Calls().end(),
                                    [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }
    size_t CountStates(const std::string& text) const
    {
        // Unlike the prefix count, the whole text must match, so each value in an expected state
        // counts.
        return size_t(std::count(device.StateSets().begin(), device.StateSets().end(), text));
    }

    GraphicsSettings* settings = nullptr;
};

// A light record of the cull over its data (kept alive by the test).
ActiveLight MakeLight(SharedLightData& data, const int type)
{
    data.type = type;
    data.range = 5.0f;
    data.localToWorld.SetIdentity();
    data.worldToLocal.SetIdentity();
    // Takes a reference for the light record. Tests that clear their lights give it back with
    // Release while the data is still in scope.
    data.Retain();
    ActiveLight light = {};
    light.lightData = &data;
    light.isRelevantDeferred = 1;
    // All bits set means the light leaves out no layer, so it needs no layer bits in its stencil
    // test.
    light.cullingMask = 0xFFFFFFFFu;
    light.type = type;
    light.screenRect[2] = 0.5f;
    light.screenRect[3] = 0.5f;
    return light;
}
} // namespace

TEST_F(DeferredLoopTests, AnEmptyOpaqueListStillClearsTheGBufferAndRunsTheLightsAndTheFinalPass)
{
    Camera& camera = MakeCamera("Main");
    Render(camera, 3);
    EXPECT_EQ(DeferredEvents(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // The first number tells what is cleared. 7 takes in depth as well, while the test on clear
    // flags expects 1, the colours alone.
    EXPECT_NE(std::find(device.Calls().begin(), device.Calls().end(), "Clear(7, 0, 0, 0, 0, 1, 0)"),
              device.Calls().end());
    CameraRenderLoop& loop = camera.GetRenderLoop();
    // The G-buffer slots follow one another, so they can be walked by number. Their textures are
    // still in the slots after the render, which is what lets the tests look at them.
    for (int slot = kSlotGBuffer0; slot < kSlotGBuffer0 + kGBufferCount; ++slot)
    {
        ASSERT_NE(loop.GetTexture(slot), nullptr) << slot;
        EXPECT_EQ(std::string(loop.GetTexture(slot)->GetName()), "Deferred GBuffer");
    }
    // The G-buffer colours are not preserved; depth is cleared with them.
    EXPECT_GE(CountCallsStarting("SetRenderTargets(4"), 1u);
}

TEST_F(DeferredLoopTests, ClearFlagsNothingClearOnlyTheGBufferColours)
{
    Camera& camera = MakeCamera("Main");
    // Flag 4 asks for no clear, so depth from earlier drawing must survive. The G-buffer colours
    // come from a pool and may hold old contents, so they are cleared all the same.
    camera.SetClearFlags(4);
    Render(camera, 3);
    EXPECT_EQ(std::count(device.Calls().begin(), device.Calls().end(), "Clear(7, 0, 0, 0, 0, 1, 0)"), 0);
    EXPECT_GE(std::count(device.Calls().begin(), device.Calls().end(), "Clear(1, 0, 0, 0, 0, 1, 0)"), 1);
}

TEST_F(DeferredLoopTests, HDRMakesTheCameraTargetTheLightBufferWithoutAFinalPass)
{
    Camera& camera = MakeCamera("Main");
    camera.SetHDR(true);
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] = 1;
    GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = 1;
    camera.SetRenderingPath(3);
    // HDR is settled here, so the HDR flag, the supported formats and the path must be set before
    // this call.
    camera.SetupRender(GetDefaultPassContext(), camera.GetCameraMatrices(), 0);
    ASSERT_TRUE(camera.IsUsingHDR());

    SharedLightData data;
    CullResults results;
    results.activeLights.push_back(MakeLight(data, kLightDirectional));
    // Drops what the set-up recorded, so that the counts below belong to the render alone.
    device.ClearCalls();
    device.ClearStateSets();
    Render(camera, 3, results);

    // Three G-buffer textures of the pool; the fourth is the camera's target.
    EXPECT_EQ(camera.GetRenderLoop().GetTexture(kSlotGBuffer0 + 3), nullptr);
    EXPECT_NE(camera.GetRenderLoop().GetTexture(kSlotGBuffer0 + 2), nullptr);
    EXPECT_GE(CountCallsStarting("SetRenderTargets(3"), 1u);
    EXPECT_EQ(DeferredEvents(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
    // The light adds into the buffer; no final blit.
    Deroz::Material* const deferred = GetDeferredBuiltinMaterial(kBuiltinShaderDeferred, 2);
    ASSERT_NE(deferred, nullptr);
    // Factors of 1 and 1 give source plus destination: the light is added to what the target
    // already holds.
    EXPECT_EQ(deferred->GetFloat(FastPropertyName("_SrcBlend")), 1.0f);
    EXPECT_EQ(deferred->GetFloat(FastPropertyName("_DstBlend")), 1.0f);
    // The one quad is the directional light's; a final pass would have drawn another.
    EXPECT_EQ(device.CountCalls("ImmediateBegin"), 1u);
}

TEST_F(DeferredLoopTests, ObjectsWithoutADeferredPassAreDrawnForwardAndStillCountAsShadowReceivers)
{
    Camera& camera = MakeCamera("Main");
    Deroz::Material* const deferred = DeferredMaterial();
    Deroz::Material* const forward = ForwardMaterial();
    DeferredTestRenderer a("deferred", deferred->GetInstanceID(), -5.0f);
    DeferredTestRenderer b("forward", forward->GetInstanceID(), -6.0f);
    // Shadows are switched on in the live quality level, with a distance that takes in both
    // objects at z = -5 and -6.
    const_cast<QualitySetting&>(quality->GetCurrent()).shadows = 2;
    const_cast<QualitySetting&>(quality->GetCurrent()).shadowDistance = 100.0f;

    // Static, so that the lambda below can write to them without a capture. The counter is set to
    // 0 by hand because a static keeps its value when the test is repeated in the same process.
    static Vector3f receiverMin;
    static Vector3f receiverMax;
    static int jobs = 0;
    jobs = 0;
    GetForwardShadowHooks().createShadowMapJob = [](const CullResults&, const ActiveLight&, const Vector3f& low,
                                                    const Vector3f& high) -> void*
    {
        receiverMin = low;
        receiverMax = high;
        ++jobs;
        return nullptr;
    };
    SharedLightData data;
    data.shadowType = 1;
    CullResults results;
    AddRenderers(results, {&a, &b});
    ActiveLight light = MakeLight(data, kLightPoint);
    // Serves only as a non-null caster entry. There is no ShadowCasterCullEntry at that address,
    // and the hook above ignores it.
    ShadowCasterCullEntry* const caster = reinterpret_cast<ShadowCasterCullEntry*>(&light);
    light.shadowCasterEntry = caster;
    results.activeLights.push_back(light);
    Render(camera, 3, results);

    EXPECT_NE(std::find(gDrawJournal.begin(), gDrawJournal.end(), "draw deferred"), gDrawJournal.end());
    EXPECT_NE(std::find(gDrawJournal.begin(), gDrawJournal.end(), "draw forward"), gDrawJournal.end());
    // The leftovers draw in the forward events, after the deferred ones.
    const std::vector<std::string> events = CameraJournal::Matching("event");
    EXPECT_NE(std::find(events.begin(), events.end(), "Main event 10"), events.end());
    ASSERT_EQ(jobs, 1);
    // Both objects' bounds, grown by 0.01.
    EXPECT_NEAR(receiverMin.z, -6.51f, 1e-4f);
    EXPECT_NEAR(receiverMax.z, -4.49f, 1e-4f);
    // The record points at data, so it is dropped before its reference is given back.
    results.activeLights.clear();
    data.Release();
}

TEST_F(DeferredLoopTests, DeferredReflectionsFireTheirEventsBetweenTheGBufferAndTheLights)
{
    Camera& camera = MakeCamera("Main");
    // SetUp assigns no reflections shader, so events 21 and 22 can appear only in a test that
    // makes this call.
    SetLightingShader(kBuiltinShaderDeferredReflections, 2);
    Render(camera, 3);
    EXPECT_EQ(DeferredEvents(), (std::vector<int>{4, 5, 21, 22, 6, 7, 8, 9}));
    ASSERT_NE(camera.GetRenderLoop().GetTexture(kSlotReflections), nullptr);
    EXPECT_EQ(std::string(camera.GetRenderLoop().GetTexture(kSlotReflections)->GetName()), "Deferred Reflections");

    // Switched off by its mode, the buffer is not made.
    CameraJournal::entries.clear();
    // The shader stays assigned, so the mode alone has to switch the step off.
    settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).mode = 0;
    Render(camera, 3);
    EXPECT_EQ(DeferredEvents(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
}

TEST_F(DeferredLoopTests, ADeferredShaderWithOnePassIsRefusedAndNothingIsDrawn)
{
    Camera& camera = MakeCamera("Main");
    SetLightingShader(kBuiltinShaderDeferred, 1);
    Deroz::Material* const material = DeferredMaterial();
    DeferredTestRenderer a("deferred", material->GetInstanceID(), -5.0f);
    LogCapture log;
    Render(camera, 3, {&a});
    EXPECT_NE(log.Text().find("This custom render path shader needs to have at least 2 passes."), std::string::npos)
        << log.Text();
    EXPECT_TRUE(gDrawJournal.empty());
    // The pass count is checked ahead of the G-buffer stage, so no deferred event fires and no
    // frame is left half done.
    EXPECT_TRUE(DeferredEvents().empty());
}

TEST_F(DeferredLoopTests, LightLayerStencilBitsGoToTheFourLowestExcludedLayers)
{
    int32_t table[kLayerStencilTableSize];
    BuildLayerStencilBits(table, (1u << 2) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 30));
    // Bits are handed out from 3 downwards in layer order: layers 2, 5, 8 and 9 take 3, 2, 1 and
    // 0. Layer 30 comes fifth and gets -1, yet it is still part of the count of 5. A layer's entry
    // sits at 1 + layer.
    EXPECT_EQ(table[kLayerStencilCountIndex], 5);
    EXPECT_EQ(table[1 + 2], 3);
    EXPECT_EQ(table[1 + 5], 2);
    EXPECT_EQ(table[1 + 8], 1);
    EXPECT_EQ(table[1 + 9], 0);
    EXPECT_EQ(table[1 + 30], -1);
    EXPECT_EQ(table[1 + 0], -1);
    // A light leaving out layers 5 and 30 tests only layer 5's bit.
    EXPECT_EQ(GetLightStencilExcludeMask(~((1u << 5) | (1u << 30)), table), 1 << 2);
    EXPECT_EQ(GetLightStencilExcludeMask(0xFFFFFFFFu, table), 0);

    // Lights with masks -1 and 0 exclude no layer.
    gSceneLightMasks = {0xFFFFFFFFu, 0u};
    // Taken literally, a mask of 0 would exclude all 32 layers and use up the four bits for
    // nothing, so such a light is passed over.
    EXPECT_EQ(GetLightExcludedLayers(), 0u);
    gSceneLightMasks = {0xFFFFFFFFu, ~(1u << 3)};
    // The second light reaches each layer but 3, so layer 3 is the single one to mark.
    EXPECT_EQ(GetLightExcludedLayers(), 1u << 3);
}

TEST_F(DeferredLoopTests, APointLightExactlyAQuarterHighUsesTheIcosahedron)
{
    // The limit itself belongs to the icosahedron. Only a check at exactly 0.25 tells "at most"
    // from "less than".
    EXPECT_STREQ(PointLightMeshName(0.25f), "icosahedron.fbx");
    EXPECT_STREQ(PointLightMeshName(0.2501f), "icosphere.fbx");
    EXPECT_STREQ(PointLightMeshName(0.0f), "icosahedron.fbx");
}

TEST_F(DeferredLoopTests, LightStatesFollowTheLightsPlanesAndBakedMode)
{
    Camera& camera = MakeCamera("Main");
    struct Case
    {
        const char* name;
        int type;
        uint8_t nearPlane;
        uint8_t farPlane;
        uint8_t baked;
        int bakeMode;
        // Each text must be recorded exactly once during the case's render.
        std::vector<std::string> states;
    };
    // The stencil values build on one another: 0x80 for a plain light, 0xC0 with the baked mark
    // 0x40 added, and 0x90 with the mark 0x10 added. That last mark is the only bit the volume's
    // two draws may write, so the object bits stay as they were.
    const Case cases[] = {
        // A spot crossing only the near plane: front faces, compare greater, no marking.
        {"near spot",
         kLightSpot,
         1,
         0,
         0,
         0,
         {"stencil on=1 func=3 read=0x80 write=0xFF pass=0 fail=0 zfail=0 ref=0x80", "raster cull=1",
          "depth write=0 func=5"}},
        // A baked mode-1 light reaches only pixels marked 0x40.
        {"baked point",
         kLightPoint,
         1,
         1,
         1,
         1,
         {"stencil on=1 func=3 read=0xC0 write=0xFF pass=0 fail=0 zfail=0 ref=0xC0"}},
        // A volume inside both planes is marked first, then lit where marked.
        {"inner point",
         kLightPoint,
         0,
         0,
         0,
         0,
         {"stencil on=1 func=8 read=0xFF write=0x10 pass=0 fail=0 zfail=5 ref=0xC0",
          "stencil on=1 func=3 read=0x90 write=0x10 pass=1 fail=1 zfail=1 ref=0x90"}},
    };
    for (const Case& c : cases)
    {
        SharedLightData data;
        data.isBaked = c.baked;
        data.bakeMode = c.bakeMode;
        CullResults results;
        ActiveLight light = MakeLight(data, c.type);
        // These flags choose between one draw and two: the case with both at 0 is the one that
        // expects a marking draw.
        light.intersectsNear = c.nearPlane;
        light.intersectsFar = c.farPlane;
        results.activeLights.push_back(light);
        // The counts must be exactly 1, so states set by the case before may not remain.
        device.ClearStateSets();
        Render(camera, 3, results);
        for (const std::string& state : c.states)
            EXPECT_EQ(CountStates(state), 1u) << c.name << ": " << state;
        if (std::string(c.name) == "near spot")
        {
            // The marking draw writes stencil and no colour, so a blend state with write=0 gives
            // it away.
            EXPECT_EQ(CountStates("blend write=0 src=1 dst=0"), 0u) << "no marking";
        }
        results.activeLights.clear();
        data.Release();
    }
}

TEST_F(DeferredLoopTests, AShadowJobWithoutATextureLeavesTheLightUnshadowed)
{
    Camera& camera = MakeCamera("Main");
    const_cast<QualitySetting&>(quality->GetCurrent()).shadows = 2;
    DeferredTestRenderer a("deferred", DeferredMaterial()->GetInstanceID(), -5.0f);
    static int rendered = 0;
    rendered = 0;
    // Its address stands in for the job handle and the caster entry, as both need only be non-null
    // here.
    static int token = 0;
    GetForwardShadowHooks().createShadowMapJob = [](const CullResults&, const ActiveLight&, const Vector3f&,
                                                    const Vector3f&) -> void* { return &token; };
    GetForwardShadowHooks().renderShadowMap = [](void*, ShaderPassContext&, CachedShadowMap&)
    {
        ++rendered;
        // Reports that the job produced no texture, which is the situation under test.
        return false;
    };
    SharedLightData data;
    data.shadowType = 2;
    CullResults results;
    AddRenderers(results, {&a});
    ActiveLight light = MakeLight(data, kLightSpot);
    light.shadowCasterEntry = reinterpret_cast<ShadowCasterCullEntry*>(&token);
    results.activeLights.push_back(light);
    Render(camera, 3, results);
    // One attempt and no second: the light goes on without its shadow map.
    EXPECT_EQ(rendered, 1);
    Deroz::Material* const deferred = GetDeferredBuiltinMaterial(kBuiltinShaderDeferred, 2);
    ASSERT_NE(deferred, nullptr);
    // Texture and keyword have to agree. If the keyword still asked for shadows, the shader would
    // sample a map that is not there.
    EXPECT_EQ(deferred->GetTexture(FastPropertyName("_ShadowMapTexture")), nullptr);
    EXPECT_TRUE(GetDefaultPassContext().keywords.IsEnabled(ShaderKeywordRegistry::GetOrCreate("SHADOWS_OFF")));
    results.activeLights.clear();
    data.Release();
}

TEST_F(DeferredLoopTests, ReflectionProbesDrawInImportanceThenSizeOrderAfterTheSky)
{
    DeferredReflectionProbe small = {};
    small.importance = 1;
    small.extents = Vector3f(1.0f, 1.0f, 1.0f);
    // Copies of small that change one field each, so every comparison below turns on that field.
    DeferredReflectionProbe large = small;
    large.extents = Vector3f(2.0f, 2.0f, 2.0f);
    DeferredReflectionProbe important = small;
    important.importance = 2;
    // True means that the first argument is drawn first: lower importance comes before higher, and
    // at equal importance the larger box before the smaller. Small and important probes therefore
    // end up on top.
    EXPECT_TRUE(CompareReflectionProbes(&large, &small));
    EXPECT_FALSE(CompareReflectionProbes(&small, &large));
    EXPECT_TRUE(CompareReflectionProbes(&large, &important));
    // A missing probe counts as importance 1 with no size.
    EXPECT_TRUE(CompareReflectionProbes(&small, nullptr));

    Camera& camera = MakeCamera("Main");
    SetLightingShader(kBuiltinShaderDeferredReflections, 2);
    // Without probes: one quad, the sky, with the depth test off.
    device.ClearStateSets();
    Render(camera, 3);
    EXPECT_GE(CountStates("depth write=0 func=8"), 1u);
    // A baseline of the quads drawn without probes, so that the probe's own quad shows as a
    // difference of one.
    const size_t skyQuads = device.CountCalls("ImmediateBegin");

    // A box around the camera past the far plane is a quad too; its blend
    // distance 0 becomes 0.001.
    DeferredReflectionProbe around = {};
    around.importance = 1;
    around.extents = Vector3f(5000.0f, 5000.0f, 5000.0f);
    gProbes = {around};
    device.ClearCalls();
    Render(camera, 3);
    EXPECT_EQ(device.CountCalls("ImmediateBegin"), skyQuads + 1);
    // The w of the probe's position vector carries its blend distance, which was left at 0 above.
    EXPECT_FLOAT_EQ(GetGfxDevice().GetBuiltinParamValues().GetVector(kShaderVecSpecCube1ProbePosition).w, 0.001f);
}

TEST_F(DeferredLoopTests, TexturesThePoolCannotMakeAreSkippedAndTheReflectionsBufferIsReported)
{
    Camera& camera = MakeCamera("Main");
    SetLightingShader(kBuiltinShaderDeferredReflections, 2);
    // A camera less than a pixel wide: every temporary of its size is refused.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0001f, 1.0f));
    LogCapture log;
    Render(camera, 3);
    EXPECT_NE(log.Text().find("Failed to create RenderTexture with format"), std::string::npos) << log.Text();
    // Missing textures leave their slots null, so code that reads a slot has to allow for that.
    EXPECT_EQ(camera.GetRenderLoop().GetTexture(kSlotGBuffer0), nullptr);
    EXPECT_EQ(camera.GetRenderLoop().GetTexture(kSlotReflections), nullptr);
    // The reflections shader is set, yet 21 and 22 are absent: without its buffer that step drops
    // out, while the other stages still fire their events.
    EXPECT_EQ(DeferredEvents(), (std::vector<int>{4, 5, 6, 7, 8, 9}));
}

TEST_F(DeferredLoopTests, TheDepthCopyIsMadeOnOpenGLES3AndNotOnOpenGLES2)
{
    Camera& camera = MakeCamera("Main");
    Render(camera, 3);
    ASSERT_NE(camera.GetRenderLoop().GetTexture(kSlotDeferredDepth), nullptr);
    EXPECT_EQ(std::string(camera.GetRenderLoop().GetTexture(kSlotDeferredDepth)->GetName()), "Deferred Depth");
    EXPECT_EQ(device.CountCalls("ResolveDepthIntoTexture"), 1u);

    // The renderer changes between two renders of one camera. The loop has to decide anew each
    // time, and the first render's depth copy must not stay in its slot.
    device.SetRendererForTests(kGfxRendererOpenGLES20);
    device.ClearCalls();
    Render(camera, 3);
    EXPECT_EQ(camera.GetRenderLoop().GetTexture(kSlotDeferredDepth), nullptr);
    EXPECT_EQ(device.CountCalls("ResolveDepthIntoTexture"), 0u);
    // Only EXPECT checks stand between the switch and this line, so a failed one does not keep the
    // renderer from being put back.
    device.SetRendererForTests(kGfxRendererOpenGLES3x);
}

TEST_F(DeferredLoopTests, ForwardObjectsDepthWithoutReceiversChangesNoTarget)
{
    Camera& camera = MakeCamera("Main");
    CameraRenderLoop& loop = camera.GetRenderLoop();
    // The depth step is called on its own here, so the loop is prepared and its object list built
    // by hand.
    loop.Prepare();
    Deroz::Material* const forward = ForwardMaterial();
    DeferredTestRenderer a("forward", forward->GetInstanceID(), -5.0f);
    // Such an object needs its depth drawn only if the camera asks for a depth texture, which is
    // the last argument of the calls below.
    a.SetReceiveShadows(false);
    CullResults results;
    AddRenderers(results, {&a});
    BuildRenderObjects(loop, results, nullptr, 0);
    ASSERT_EQ(loop.opaqueObjects.size(), 1u);
    device.ClearCalls();
    RenderForwardObjectsDepth(loop, loop.opaqueObjects, RenderSurfaceHandle(), RenderSurfaceHandle(), false);
    EXPECT_EQ(device.CountCalls("SetRenderTargets"), 0u);
    // With nothing in the list no target may be bound, even though the camera asks for depth.
    dynamic_array<RenderObjectEntry> none(MemoryLabel::TempAlloc);
    RenderForwardObjectsDepth(loop, none, RenderSurfaceHandle(), RenderSurfaceHandle(), true);
    EXPECT_EQ(device.CountCalls("SetRenderTargets"), 0u);
    // The camera asking for depth draws every leftover.
    RenderForwardObjectsDepth(loop, loop.opaqueObjects, RenderSurfaceHandle(), RenderSurfaceHandle(), true);
    // The calls were not cleared since the first check and stood at 0, so this one belongs to the
    // last call.
    EXPECT_EQ(device.CountCalls("SetRenderTargets"), 1u);
}

TEST_F(DeferredLoopTests, WithoutTheCombineShaderThereIsNoDepthNormalsTextureAndNoMessage)
{
    Camera& camera = MakeCamera("Main");
    // Mode 2 asks for the depth-normals texture. The fixture has no shader to make it, and that
    // must pass quietly, with an empty slot and no log entry.
    camera.SetDepthTextureMode(2);
    LogCapture log;
    Render(camera, 3);
    EXPECT_EQ(camera.GetRenderLoop().GetTexture(kSlotDepthNormals), nullptr);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

TEST_F(DeferredLoopTests, APrePassWithoutLightsMakesTheFakeLightBuffer)
{
    for (const bool hdr : {false, true})
    {
        Camera& camera = MakeCamera(hdr ? "HDR" : "LDR");
        if (hdr)
        {
            camera.SetHDR(true);
            GetGraphicsCaps().supportsRenderTextureFormat[GetGfxDevice().GetDefaultHDRRTFormat()] = 1;
            camera.SetRenderingPath(2);
            // The caps have to offer the pre-pass path before SetupRender settles what the camera
            // uses.
            GetGraphicsCaps().hasPrePassRenderLoop = true;
            camera.SetupRender(GetDefaultPassContext(), camera.GetCameraMatrices(), 0);
            ASSERT_TRUE(camera.IsUsingHDR());
        }
        device.ClearCalls();
        Render(camera, 2);
        RenderTexture* const buffer = camera.GetRenderLoop().GetTexture(kSlotLightBuffer);
        ASSERT_NE(buffer, nullptr) << hdr;
        EXPECT_EQ(std::string(buffer->GetName()), "Fake Light Buffer");
        // One constant colour needs no detail, so the size is fixed and does not follow the
        // camera.
        EXPECT_EQ(buffer->GetWidth(), 16);
        EXPECT_EQ(buffer->GetHeight(), 16);
        // Both clears mean "no light", which is 0 in HDR but 1 in LDR. Swapped, they would light
        // unlit objects in one mode and darken them in the other.
        const std::string clear = hdr ? "Clear(1, 0, 0, 0, 0, 1, 0)" : "Clear(1, 1, 1, 1, 1, 1, 0)";
        EXPECT_NE(std::find(device.Calls().begin(), device.Calls().end(), clear), device.Calls().end()) << hdr;
        ASSERT_NE(camera.GetRenderLoop().GetTexture(kSlotNormalsSpec), nullptr);
        // Hands this camera's textures back before the next pass of the loop sets up another
        // camera.
        camera.GetRenderLoop().ReleaseTemporaries();
    }
}

TEST_F(DeferredLoopTests, PrePassObjectsCarryTheirLayersStencilBitAndOthersDrawForward)
{
    Camera& camera = MakeCamera("Main");
    // The light reaches each layer but 3, so layer 3 is the first excluded layer and takes bit 3,
    // whose value is 8.
    gSceneLightMasks = {~(1u << 3)};
    Deroz::Material* const prePass = PrePassMaterial();
    Deroz::Material* const forward = ForwardMaterial();
    DeferredTestRenderer excluded("excluded", prePass->GetInstanceID(), -5.0f, 3);
    DeferredTestRenderer plain("plain", prePass->GetInstanceID(), -6.0f, 0);
    DeferredTestRenderer other("forward", forward->GetInstanceID(), -7.0f, 0);
    device.ClearStateSets();
    Render(camera, 2, {&excluded, &plain, &other});

    // Base pass: the excluded layer's object gets bit 3 (the first excluded layer).
    const std::string base = "stencil on=1 func=8 read=0xFF write=0xEF pass=2 fail=0 zfail=0 ref=";
    // 0xC8 is 0xC0 plus the layer's 8, while the object on layer 0 keeps the plain 0xC0. The write
    // mask 0xEF leaves out 0x10, the bit that light volumes use for marking.
    EXPECT_EQ(CountStates(base + "0xC8"), 1u);
    EXPECT_EQ(CountStates(base + "0xC0"), 1u);
    // Base and final passes draw both pre-pass objects; the other goes forward.
    EXPECT_EQ(std::count(gDrawJournal.begin(), gDrawJournal.end(), "draw excluded"), 2);
    EXPECT_EQ(std::count(gDrawJournal.begin(), gDrawJournal.end(), "draw forward"), 1);
}

TEST_F(DeferredLoopTests, AVolumeLightWithoutItsMeshIsLitAsAScreenQuad)
{
    Camera& camera = MakeCamera("Main");
    // Replaces the source from SetUp, so that each volume mesh is missing from here on.
    SetDeferredMeshSource([](const char*) -> Mesh* { return nullptr; });
    Render(camera, 3);
    // Measured with the mesh already missing and no light, so the difference below is the light's
    // quad alone.
    const size_t quadsWithoutLights = device.CountCalls("ImmediateBegin");

    SharedLightData data;
    CullResults results;
    results.activeLights.push_back(MakeLight(data, kLightPoint));
    device.ClearCalls();
    device.ClearStateSets();
    Render(camera, 3, results);
    // No marking draw and one more quad, with the plain light stencil.
    EXPECT_EQ(CountStates("blend write=0 src=1 dst=0"), 0u);
    EXPECT_EQ(device.CountCalls("ImmediateBegin"), quadsWithoutLights + 1);
    // The light crosses neither clip plane, so with a mesh it would be marked first and then
    // tested with 0x90. A screen quad has no volume to mark and must fall back to the plain 0x80
    // test.
    EXPECT_EQ(CountStates("stencil on=1 func=3 read=0x80 write=0xFF pass=0 fail=0 zfail=0 ref=0x80"), 1u);
    EXPECT_EQ(CountStates("depth write=0 func=4"), 1u);
    results.activeLights.clear();
    data.Release();
}
