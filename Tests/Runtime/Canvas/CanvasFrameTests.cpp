/*
 * Runs canvases through the manager's frame steps and checks what reaches the recording device or
 * the cameras. WillRender comes first and builds the batches; RenderOverlays then draws overlays
 * directly, while the Emit calls hand intermediate renderers to cameras. Draws are traced back to
 * canvases by comparing index buffers, which is how the tests see drawing order. The fixture's one
 * material is shared by the images, so differences in order come from the canvases and not from
 * their materials.
 */
#include <gtest/gtest.h>

#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Canvas/CanvasBatchTestSupport.h"

namespace
{
// A UI shader of one pass whose programs the test device accepts.
const char* const kUIShader = "Shader \"Test/UI\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                              "Program \"fp\" { SubProgram { \"f\" } } } } }";
} // namespace

// Canvases through the manager's frame hooks on the recording device: one
// image is one quad with a material of one pass.
class CanvasFrameTests : public CanvasBatchTest
{
protected:
    // The base fixture is set up first, since the shader and material are created on top of it.
    // The material is made last because it takes the finished shader.
    void SetUp() override
    {
        CanvasBatchTest::SetUp();
        // The default pass context lives from here to the end of the process.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        Shader* const shader = Create<Shader>(Shader::kClassID);
        shader->SetIsPersistent(true);
        shader->SetScript(kUIShader, std::strlen(kUIShader));
        material = Deroz::Material::CreateWithShader(shader, 0);
    }

    // Renderers emitted during a test are dropped before the base fixture takes down what they may
    // still refer to.
    void TearDown() override
    {
        GetRendererScene().ClearIntermediateRenderers();
        CanvasBatchTest::TearDown();
    }

    // An image under the parent: a quad over the rectangle in its own space.
    UI::CanvasRenderer& AddImage(const char* name, Deroz::GameObject& parent, const float minX, const float maxX)
    {
        Deroz::GameObject* const gameObject = MakeUI(name, {UI::CanvasRenderer::kClassID}, &parent);
        UI::CanvasRenderer& renderer = ComponentOf<UI::CanvasRenderer>(*gameObject);
        renderer.SetMesh(&MakeQuadMesh(TestQuad{name, minX, 0.0f, maxX, 10.0f}));
        // The count comes before the material, so that slot 0 exists when it is filled.
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        return renderer;
    }

    static void WillRender() { Manager().WillRenderCanvases(); }

    // The canvases whose index buffers the draws used, in draw order.
    std::vector<const UI::Canvas*> DrawnCanvases(const std::vector<const UI::Canvas*>& canvases) const
    {
        // Adds one entry per matching draw, so a canvas drawn in two separate runs appears twice,
        // as in root, nested, root. Draws with an index buffer of no listed canvas leave no entry.
        std::vector<const UI::Canvas*> drawn;
        for (const RecordingGfxDevice::DrawRecord& draw : device.Draws())
        {
            for (const UI::Canvas* canvas : canvases)
                if (const_cast<UI::Canvas*>(canvas)->GetBatchData().indexBuffer == draw.indexBuffer)
                    drawn.push_back(canvas);
        }
        return drawn;
    }

    // Returns -1 when the property is absent from the default pass context, which keeps a value
    // never set apart from the values the tests expect.
    static float GUIZTestMode()
    {
        FastPropertyName name;
        name.index = FastPropertyName::InternName("deroz_GUIZTestMode");
        const ShaderPropertySheet& properties = GetDefaultPassContext().properties;
        const int offset = properties.FindFloatOffset(name);
        return offset >= 0 ? *properties.GetFloatValue(offset) : -1.0f;
    }

    Deroz::Material* material = nullptr;
};

// The canvas with order 1 is created before the one with order 0, so the expected result cannot
// come from creation order. The third canvas is on display 1 and must be missing when display 0 is
// rendered.
TEST_F(CanvasFrameTests, OverlaysDrawInSortingOrderOnTheirOwnDisplay)
{
    UI::Canvas& one = MakeRootCanvas("one", UI::kCanvasScreenSpaceOverlay, 1);
    UI::Canvas& zero = MakeRootCanvas("zero", UI::kCanvasScreenSpaceOverlay, 0);
    UI::Canvas& second = MakeRootCanvas("second display", UI::kCanvasScreenSpaceOverlay, 0);
    second.SetOwnTargetDisplay(1);
    for (UI::Canvas* canvas : {&one, &zero, &second})
        AddImage("image", canvas->GetGameObject(), 0.0f, 10.0f);

    WillRender();
    // Forgets what the device recorded so far, so that the draws examined below come from
    // RenderOverlays alone.
    device.ClearCalls();
    Manager().RenderOverlays(0);

    EXPECT_EQ((std::vector<const UI::Canvas*>{&zero, &one}), DrawnCanvases({&zero, &one, &second}));
    EXPECT_EQ(8.0f, GUIZTestMode());
}

// The first and last images share a material and a canvas, yet they must not merge into one draw:
// the nested canvas stands between them, so the root draws, then the nested canvas, then the root
// again.
TEST_F(CanvasFrameTests, NestedCanvasesDrawAtTheirPlaceholder)
{
    UI::Canvas& root = MakeRootCanvas("root", UI::kCanvasScreenSpaceOverlay);
    AddImage("first", root.GetGameObject(), 0.0f, 10.0f);
    Deroz::GameObject* const nestedObject = MakeUI("nested", {UI::Canvas::kClassID}, &root.GetGameObject());
    UI::Canvas& nested = ComponentOf<UI::Canvas>(*nestedObject);
    AddImage("inner", *nestedObject, 20.0f, 30.0f);
    AddImage("last", root.GetGameObject(), 40.0f, 50.0f);

    WillRender();
    device.ClearCalls();
    Manager().RenderOverlays(0);

    EXPECT_EQ((std::vector<const UI::Canvas*>{&root, &nested, &root}), DrawnCanvases({&root, &nested}));
}

// The screen camera is created first but gets sort index 2, while the camera with a target texture
// gets 1. The same canvas therefore emits one renderer per camera, numbered in the order the
// cameras are served.
TEST_F(CanvasFrameTests, WorldCanvasesGoToEveryCameraTextureCamerasFirst)
{
    Camera& screenCamera = MakeCamera("screen");
    Camera& textureCamera = MakeCamera("texture");
    textureCamera.SetTargetTexture(&MakeTexture(64, 64));
    UI::Canvas& world = MakeRootCanvas("world", UI::kCanvasWorldSpace);
    AddImage("image", world.GetGameObject(), 0.0f, 10.0f);

    WillRender();
    Manager().EmitWorldCanvases();

    // The counts are asserted, not merely expected, because the lines below read entry 0.
    ASSERT_EQ(1, textureCamera.GetIntermediateRenderers().GetCount());
    ASSERT_EQ(1, screenCamera.GetIntermediateRenderers().GetCount());
    EXPECT_EQ(1, textureCamera.GetIntermediateRenderers().GetEntries()[0].renderer->GetSortIndex());
    EXPECT_EQ(2, screenCamera.GetIntermediateRenderers().GetEntries()[0].renderer->GetSortIndex());
    // Emitting world canvases leaves 4 here, where rendering overlays leaves 8.
    EXPECT_EQ(4.0f, GUIZTestMode());
}

TEST_F(CanvasFrameTests, ADisabledCamerasCanvasEmitsOnlyWhenRenderedOnDemand)
{
    Camera& camera = MakeCamera("camera");
    // Created inactive so that the render mode and camera are in place before the canvas is
    // activated.
    Deroz::GameObject* const canvasObject = MakeUI("canvas", {UI::Canvas::kClassID}, nullptr, false);
    UI::Canvas& canvas = ComponentOf<UI::Canvas>(*canvasObject);
    canvas.SetOwnRenderMode(UI::kCanvasScreenSpaceCamera);
    canvas.SetOwnCamera(&camera);
    canvasObject->Activate();
    AddImage("image", *canvasObject, 0.0f, 10.0f);
    camera.SetEnabled(false);

    WillRender();
    Manager().EmitCameraCanvases();
    EXPECT_EQ(0, camera.GetIntermediateRenderers().GetCount());

    // An on-demand render runs the per-camera callbacks with the camera.
    EngineCallbackRegistry::Get().standaloneCameraRender.Invoke(camera);
    // The count goes from 0 to 1 without the camera being enabled again, so the callback does not
    // apply the check that made EmitCameraCanvases pass it over.
    EXPECT_EQ(1, camera.GetIntermediateRenderers().GetCount());
}

TEST_F(CanvasFrameTests, AGroupAlphaOfZeroBuildsNoBatches)
{
    UI::Canvas& canvas = MakeRootCanvas("canvas", UI::kCanvasScreenSpaceOverlay);
    AddImage("image", canvas.GetGameObject(), 0.0f, 10.0f);
    WillRender();
    // Confirms that the image does build a batch, so the later 0 is due to the group's alpha and
    // not to an empty canvas.
    EXPECT_EQ(1, canvas.GetBatchData().GetBatchCount());

    FakeAddComponent(canvas.GetGameObject(), UI::CanvasGroup::kClassID);
    ComponentOf<UI::CanvasGroup>(canvas.GetGameObject()).SetAlpha(0.0f);
    // Asks for the batches again explicitly; the test does not depend on the alpha change doing
    // so.
    canvas.MarkForRebuild(UI::kCanvasRebuildBatches);
    WillRender();
    EXPECT_EQ(0, canvas.GetBatchData().GetBatchCount());
}

TEST_F(CanvasFrameTests, ACanvasWithoutBoundsMakesNoRenderer)
{
    // No image is added and WillRender is not called, so the canvas has no bounds when EmitBatch
    // is called directly. The batch names a real material, which leaves the bounds as the reason
    // for the missing renderer.
    UI::Canvas& canvas = MakeRootCanvas("world", UI::kCanvasWorldSpace);
    const UI::CanvasBatch batch = {0, material->GetInstanceID(), 0, 0};
    Matrix4x4f identity;
    identity.SetIdentity();
    canvas.EmitBatch(batch, identity, 0, nullptr, 1);
    EXPECT_EQ(0, GetRendererScene().GetIntermediateRenderers().GetCount());
}

TEST_F(CanvasFrameTests, TheSixtyFifthCameraCallbackIsRefusedWithAMessage)
{
    // The manager is taken down first, so that creating it again below has to register its
    // callback in an array that is already full.
    UI::CanvasManager::Destroy();
    CallbackArray<void (*)(Camera&)>& callbacks = EngineCallbackRegistry::Get().standaloneCameraRender;
    // One stored pointer is used for registering and unregistering, so both refer to the same
    // function.
    static void (*const filler)(Camera&) = [](Camera&) {};
    std::vector<void (*)(Camera&)> added;
    // Fills only the slots that are left, as other code may hold some already; the size of added
    // records how many were taken.
    while (callbacks.GetNumRegistered() < CallbackArray<void (*)(Camera&)>::kMaxCallback)
    {
        callbacks.Register(filler);
        added.push_back(filler);
    }
    // The capture must exist before Create, which is the call that logs the message.
    LogCapture log;
    UI::CanvasManager::Create();
    EXPECT_NE(std::string::npos, log.Text().find("Callback registration failed. Increase kMaxCallback."));
    // The registry outlives this test, so each filler registered is taken out again; otherwise
    // later tests would find it full.
    for (size_t i = 0; i < added.size(); ++i)
        callbacks.Unregister(filler);
}

// An emitted renderer can outlive its canvas. It stays in the camera's list after the canvas is
// destroyed and must then report no draw calls instead of using the canvas's data.
TEST_F(CanvasFrameTests, RenderersOfADestroyedCanvasDrawNothing)
{
    Camera& camera = MakeCamera("camera");
    UI::Canvas& world = MakeRootCanvas("world", UI::kCanvasWorldSpace);
    AddImage("image", world.GetGameObject(), 0.0f, 10.0f);
    WillRender();
    Manager().EmitWorldCanvases();
    ASSERT_EQ(1, camera.GetIntermediateRenderers().GetCount());
    // The pointer is borrowed from the camera's list, so it is good only until that list is
    // cleared at the end of the test.
    const CanvasBatchIntermediateRenderer* const renderer =
        static_cast<const CanvasBatchIntermediateRenderer*>(camera.GetIntermediateRenderers().GetEntries()[0].renderer);
    EXPECT_EQ(1, renderer->GetDrawCallCount());

    FakeDestroyObjectWithChecks(&world.GetGameObject(), 0);
    EXPECT_EQ(0, renderer->GetDrawCallCount());
    camera.ClearIntermediateRenderers(0);
}
