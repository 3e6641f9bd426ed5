// A skinned quad on the GL device (Mesa): the renderer skins it on the
// processor, and with the player's GPU skinning on through transform
// feedback; the frames drawn from its vertex buffer agree within 1.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Backends/GLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Support/GoldenImage.h"

namespace
{
// Display, viewport and captured image all use this size, so the capture covers the whole frame.
constexpr int kSide = 32;

// A skinned renderer whose vertex buffer the test draws; class 301 stands
// for the component.
class FrameSkinnedRenderer : public SkinnedMeshRenderer
{
public:
    static constexpr int32_t kClassID = 301;

    explicit FrameSkinnedRenderer(const MemoryLabel label) : SkinnedMeshRenderer(kRendererTypeMesh, label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Draws nothing, because DrawFrame issues the draw from the skinned vertex buffer itself.
    void Render(int, const VertexChannelBindings&) override {}

    static void RegisterClassInfo()
    {
        // The parent is Renderer, whose class RendererTest already registers, so this fixture
        // needs no registration for SkinnedMeshRenderer.
        Object::RegisterClass(kClassID, Renderer::kClassID, "FrameSkinnedRenderer", sizeof(FrameSkinnedRenderer),
                              &ProduceObject<FrameSkinnedRenderer>, false);
    }
};

// Colour from the skinned normal and position.
constexpr char kSkinnedColourProgramText[] = "#version 300 es\n"
                                             "#ifdef VERTEX\n"
                                             "in vec4 _glesVertex;\n"
                                             "in vec3 _glesNormal;\n"
                                             "out vec3 normal;\n"
                                             "out vec2 position;\n"
                                             "void main() {\n"
                                             "  normal = _glesNormal;\n"
                                             "  position = _glesVertex.xy;\n"
                                             "  gl_Position = vec4(_glesVertex.xyz, 1.0);\n"
                                             "}\n"
                                             "#endif\n"
                                             "#ifdef FRAGMENT\n"
                                             "precision mediump float;\n"
                                             "in vec3 normal;\n"
                                             "in vec2 position;\n"
                                             "out vec4 fragColor;\n"
                                             "void main() {\n"
                                             "  fragColor = vec4(normal.xy * 0.5 + 0.5, position.x * 0.5 + 0.5, 1.0);\n"
                                             "}\n"
                                             "#endif\n";

// A plain function because the device set-up takes the query as a function pointer.
int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}
} // namespace

// Runs the renderer on a real GL device. SetUp brings up the job system, scene, device and player
// settings; the test fills in program, output and pose; DrawFrame uses them all. TearDown must
// also cope with a SetUp or test that stopped half way, so these pointers start out null.
class SkinnedMeshRendererGLESTest : public RendererTest
{
protected:
    void SetUp() override
    {
        InitializeJobSystem(2);
        RendererTest::SetUp();
        // The caps are global. Clearing them before the device is created makes the GPU skinning
        // check below speak for this device and not for an earlier test's.
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(kSide, kSide);
        RegisterGfxDeviceGLES();
        // Has to be in place before CreateGfxDevice, which asks it for the API to create.
        SetSelectedRenderingAPIQuery(&SelectOpenGLES3);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        ASSERT_NE(device, nullptr);
        // Without this capability both frames could come from the processor, and their agreement
        // would prove nothing.
        ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
        player = Create<PlayerSettings>(PlayerSettings::kClassID);
        // DrawFrame switches GPU skinning through this object, so it must be the one registered as
        // the player settings.
        ASSERT_TRUE(SetManagerInContext(kPlayerSettings, player));
    }

    void TearDown() override
    {
        SetManagerInContext(kPlayerSettings, nullptr);
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no device
        // yet, or no program.
        if (device != nullptr)
        {
            if (program != nullptr)
                device->DestroyGpuProgram(program);
            device->DeleteGPUSkinPoseBuffer(pose);
        }
        // The scene objects go while the device still exists, since the renderer's skinned vertex
        // buffer belongs to it.
        RendererTest::TearDown();
        ResetGfxDeviceForTests();
        ShutdownPlatformGLContext();
        SetSelectedRenderingAPIQuery(nullptr);
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        // Last, mirroring SetUp, where the job system comes first.
        CleanupJobSystem();
    }

    void RegisterTestClasses() override
    {
        RendererTest::RegisterTestClasses();
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                               &Mesh::CleanupClass);
        RegisterClassCallbacks(FrameSkinnedRenderer::kClassID, &FrameSkinnedRenderer::RegisterClassInfo, nullptr,
                               nullptr, nullptr);
        RegisterClassCallbacks(PlayerSettings::kClassID, &PlayerSettings::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // A quad facing the viewer over most of the display, two identity bind
    // poses; the lower corners follow bone 0, the upper ones blend in bone 1.
    static Mesh& MakeQuad()
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.Reset();
        const Vector3f positions[4] = {Vector3f(-0.6f, -0.6f, 0), Vector3f(0.6f, -0.6f, 0), Vector3f(-0.6f, 0.6f, 0),
                                       Vector3f(0.6f, 0.6f, 0)};
        mesh.SetVertices(positions, 4);
        const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        mesh.SetNormals(normals, 4);
        // The same two triangles that a strip over vertices 0 to 3 gives, which is how DrawFrame
        // draws them without an index buffer.
        const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
        EXPECT_TRUE(mesh.SetTriangles(indices, 6, 0, kPrimitiveTriangles));
        Matrix4x4f poses[2];
        // With identity bind poses and the body left at its default place, each bone's own
        // transform is what moves the vertices.
        poses[0].SetIdentity();
        poses[1].SetIdentity();
        mesh.SetBindPoses(poses, 2);
        // Weights come first, then the bone indices they belong to, and each corner's weights add
        // up to 1. The last corner names its bones in reverse, so its 0.1 goes to bone 1 and its
        // 0.9 to bone 0; code that ignored the indices would place it elsewhere.
        const BoneInfluence weights[4] = {
            BoneInfluence{{1, 0, 0, 0}, {0, 1, 0, 0}}, BoneInfluence{{0.8f, 0.2f, 0, 0}, {0, 1, 0, 0}},
            BoneInfluence{{0.3f, 0.7f, 0, 0}, {0, 1, 0, 0}}, BoneInfluence{{0.1f, 0.9f, 0, 0}, {1, 0, 0, 0}}};
        mesh.SetBoneWeights(weights, 4);
        return mesh;
    }

    // The renderer skins, then its vertex buffer is drawn as a strip.
    GoldenImage DrawFrame(FrameSkinnedRenderer& renderer, const bool gpuSkinning)
    {
        // Set before the update, which chooses between processor and device skinning.
        player->gpuSkinning = gpuSkinning;
        UpdateAllSkinnedMeshes(true, nullptr);
        // The vertex buffer may be drawn only after the skinning work has been finished on the
        // device.
        renderer.FinishGeometryJob(*device);

        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, kSide, kSide));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        GfxDepthState depth;
        depth.depthWrite = 0;
        // Depth is neither tested nor written, and culling is off below, so the quad shows however
        // the bones tilt it.
        depth.depthFunc = kFuncDisabled;
        device->SetDepthState(device->CreateDepthState(depth));
        GfxRasterState raster;
        raster.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(raster));
        // The program declares no uniforms, so there are no values to pass. Static storage keeps
        // the bytes valid after this function returns.
        static const int32_t kNoParameters[] = {-1, 0, -1};
        GpuProgram* programsByStage[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* parameterBuffers[kShaderTypeCount] = {};
        // One program text holds both stages, told apart by VERTEX and FRAGMENT, so it is set in
        // the vertex slot and the other slots stay null.
        programsByStage[kShaderVertex] = program;
        layouts[kShaderVertex] = output.paramLayout;
        parameterBuffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(kNoParameters);
        device->SetShadersThreadable(programsByStage, layouts, parameterBuffers);
        ChannelLayout layout = {};
        // The skinned vertices are tightly packed: three position floats at byte 0 and three
        // normal floats at byte 12, hence the stride of 24 below.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        const VertexStreamSource stream{renderer.GetSkinnedVertexBuffer(), 24};
        const DrawBuffersRange range{kPrimitiveTriangleStrip, 0, 0, 0, 0, 4, 1};
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            *output.channelBindings);
        device->EndFrame();

        GoldenImage image(kSide, kSide);
        // A failed capture is reported but does not stop the function, so an image is returned
        // either way.
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kSide, kSide, image.rgba.data()));
        return image;
    }

    GfxDeviceGLES* device = nullptr;
    PlayerSettings* player = nullptr;
    // Created by the test and deleted in TearDown, while the device is still there.
    GPUSkinPoseBuffer* pose = nullptr;
    // Filled by CreateGpuProgram; DrawFrame reads its parameter layout and channel bindings, so
    // the program must be created first.
    CreateGpuProgramOutput output;
    GpuProgram* program = nullptr;
};

// Draws the same pose twice, skinned first on the processor and then on the device. The program
// counts prove that the two frames took different paths, which the image comparison alone could
// not show.
TEST_F(SkinnedMeshRendererGLESTest, GPUSkinningDrawsTheFrameOfProcessorSkinning)
{
    program = device->CreateGpuProgram(kShaderGpuProgramGLES3, kSkinnedColourProgramText, output);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());

    Deroz::GameObject* const body = MakeGameObject("Body", {FrameSkinnedRenderer::kClassID});
    FrameSkinnedRenderer& renderer = ComponentOf<FrameSkinnedRenderer>(*body);
    renderer.ResetToDefaults();
    renderer.SetMesh(PPtr<Mesh>(&MakeQuad()));
    Deroz::GameObject* const boneA = MakeGameObject("A", {});
    Deroz::GameObject* const boneB = MakeGameObject("B", {});
    TransformOf(*boneA).SetPosition(Vector3f(0.1f, -0.05f, 0));
    // Bone B also turns about a slanted axis, which tilts the normal towards x and y. As the
    // shader colours by the normal, wrong normal skinning changes the picture too; bone A just
    // shifts its vertices.
    TransformOf(*boneB).SetPositionAndRotation(Vector3f(-0.1f, 0.15f, 0),
                                               AxisAngleToQuaternion(Normalize(Vector3f(0, 1, 1)), 0.45f));
    dynamic_array<PPtr<Transform>> bones(MemoryLabel::TempAlloc);
    bones.push_back(PPtr<Transform>(&TransformOf(*boneA)));
    bones.push_back(PPtr<Transform>(&TransformOf(*boneB)));
    renderer.SetBones(bones);
    pose = device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    renderer.SetSkinPoseBuffer(pose);
    // Put on the active list by hand, because UpdateAllSkinnedMeshes works from that list.
    SkinnedMeshRenderer::GetActiveList().push_back(renderer.GetActiveListNode());

    const GoldenImage processor = DrawFrame(renderer, false);
    // The processor path must not have built a transform feedback program; otherwise the count of
    // 1 below would say nothing about the second frame.
    EXPECT_EQ(GetTransformFeedbackProgramCountGLES(), 0u);
    const GoldenImage transformFeedback = DrawFrame(renderer, true);
    EXPECT_EQ(GetTransformFeedbackProgramCountGLES(), 1u) << "skinned on the device";
    // The list is static and outlives the renderer, so the node is taken out before teardown
    // destroys it.
    renderer.GetActiveListNode().RemoveFromList();

    int covered = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
            covered += processor.Pixel(x, y)[0] != 0 ? 1 : 0;
    }
    // Guards against two equally empty frames agreeing. Before skinning the quad spans 0.6 x 32 =
    // 19.2 pixels each way, about 368 in all, well above the limit of 256.
    EXPECT_GT(covered, kSide * kSide / 4) << "the quad covers the frame";
    // A difference of 1 allows for rounding between the processor's and the device's arithmetic.
    EXPECT_TRUE(ImagesAgree(processor, transformFeedback, 1));
}
