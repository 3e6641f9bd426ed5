// The camera's forward loop through the Metal device on the stand-in, with
// materials of a test shader whose sub-programs are Metal records of its
// shader data: once on the device directly, once behind the device client
// with its render thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryDataWriter.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"
#include "Tests/Runtime/Graphics/Backends/Metal/MetalBackSurface.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// The hooks installed in SetUp are lambdas without captures, so they reach the device and its
// queue through these globals. SetUp fills both before it installs the hooks, and TearDown
// releases them and sets them back to null.
MTLDevice* gSceneDevice = nullptr;
MTLCommandQueue* gSceneQueue = nullptr;

// A stage without a sub-program yields a null program here, so the query can be asked about an
// empty stage.
GpuProgram* SceneGpuProgram(ShaderSubProgram* const subProgram)
{
    return subProgram != nullptr ? subProgram->GetGpuProgram() : nullptr;
}
// Handed over by address in SetUp and withdrawn in TearDown, so it lives at namespace scope and
// not on SetUp's stack.
const GfxSubProgramQuery kSceneSubProgramQuery{&SceneGpuProgram, nullptr};

// Property sheets travel to the render thread as their flat copy, as the
// graphics module wires them for the player.
const GfxPropertySheetHooks kSceneSheetHooks{
    [](const uint8_t* const bytes, const size_t size) -> ShaderPropertySheet*
    {
        // The label appears twice: once for the allocation and once as the constructor's argument.
        // The hook that deletes a sheet must name the same label as this allocation.
        ShaderPropertySheet* const sheet =
            NewWithLabel<ShaderPropertySheet>(MemoryLabel::GfxThread, MemoryLabel::GfxThread);
        // ReadFlat takes a non-const pointer, hence the cast. When it returns true the caller owns
        // the sheet; when it fails the sheet is deleted here and the caller gets null.
        if (sheet->ReadFlat(const_cast<uint8_t*>(bytes), size))
            return sheet;
        DeleteWithLabel(sheet, MemoryLabel::GfxThread);
        return nullptr;
    },
    [](ShaderPropertySheet* const sheet) { DeleteWithLabel(sheet, MemoryLabel::GfxThread); },
    nullptr,
    [](const ShaderPropertySheet& sheet) { return sheet.GetFlatSize(); },
    [](const ShaderPropertySheet& sheet, void* const bytes) { sheet.WriteFlat(bytes); },
};

// The test shader: a tint of the vertex colour, opaque and blended.
const char* const kSceneShaderText = R"(Shader "Test/MetalScene%d" {
Properties { _Color ("Color", Color) = (1, 0.5, 0.25, 1) }
SubShader {
    Tags { "Queue" = "%s" }
    Pass {
        %s
        Program "vp" { SubProgram "metal " { GpuProgramIndex 0 } }
        Program "fp" { SubProgram "metal " { GpuProgramIndex 1 } }
    }
}
})";

// The shader data of the two Metal stages: source, vertex bindings, and the
// constant buffers with the per-draw matrix and the colour.
dynamic_array<uint8_t> SceneShaderData()
{
    GpuProgramRecord vertex;
    vertex.programType = kShaderGpuProgramMetalVS;
    const std::string vertexSource = "vertex float4 xlatMtlMain() { return mvp * position; }";
    vertex.code.assign(reinterpret_cast<const uint8_t*>(vertexSource.data()),
                       reinterpret_cast<const uint8_t*>(vertexSource.data()) + vertexSource.size());
    vertex.BindChannel(kShaderChannelVertex, 12);
    vertex.BindChannel(kShaderChannelColor, 13);
    // The block is 80 bytes: a 4x4 float matrix takes bytes 0 to 63, and four floats of colour
    // follow at offset 64, since 64 + 16 = 80. Adding a parameter means growing this size too.
    vertex.AddConstantBuffer("VGlobals", 80);
    vertex.AddMatrixParameter(kGpuProgramBaseFloat, 0, 4, "glstate_matrix_mvp");
    vertex.AddVectorParameter(kGpuProgramBaseFloat, 64, 4, "_Color");
    vertex.AddConstantBufferBinding("VGlobals", 0);

    GpuProgramRecord fragment;
    fragment.programType = kShaderGpuProgramMetalFS;
    const std::string fragmentSource = "fragment half4 xlatMtlMain() { return _Color; }";
    fragment.code.assign(reinterpret_cast<const uint8_t*>(fragmentSource.data()),
                         reinterpret_cast<const uint8_t*>(fragmentSource.data()) + fragmentSource.size());
    // Four halves of two bytes make the 8 bytes of this block, against 16 for the same colour in
    // the vertex block.
    fragment.AddConstantBuffer("FGlobals", 8);
    fragment.AddVectorParameter(kGpuProgramBaseHalf, 0, 4, "_Color");
    fragment.AddConstantBufferBinding("FGlobals", 0);

    BinaryShaderDataWriter writer;
    // The order of the entries matters: the shader text names GpuProgramIndex 0 in its vertex
    // program and 1 in its fragment program, so the vertex record has to be entry 0.
    EXPECT_EQ(writer.AddEntry(vertex), 0);
    EXPECT_EQ(writer.AddEntry(fragment), 1);
    dynamic_array<uint8_t> data(MemoryLabel::Shader);
    EXPECT_TRUE(writer.Write(data));
    return data;
}

// The frame's device buffers: an indexed quad of position and colour.
struct SceneMesh
{
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
};
// Shared by all quads. RenderScene fills it before the loop runs and clears it once the buffers
// are deleted, so a Render call outside that span would draw with null buffers.
SceneMesh gSceneMesh;

// A renderer drawing the quad at its place with its material.
class QuadRenderer : public BaseRenderer
{
public:
    QuadRenderer(const int32_t material, const float x, const float z) : BaseRenderer(1), m_Material(material)
    {
        m_Place = Vector3f(x, 0.0f, z);
    }
    void Render(int, const VertexChannelBindings& channels) override
    {
        // The stride of 16 is twelve bytes of position and four of colour, and must agree with the
        // channel layout that RenderScene describes.
        const VertexStreamSource stream{gSceneMesh.vertices, 16};
        // The 6 and the 4 match the six indices and four vertices that RenderScene uploads.
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 6, 0, 0, 4, 1};
        // The draw goes to whichever device is current, so the same renderer records straight into
        // the Metal device in one run and through the client in the other.
        GetGfxDevice().DrawBuffers(gSceneMesh.indices, &stream, 1, &range, 1, gSceneMesh.declaration, channels);
    }
    int GetLayer() const override { return 0; }
    // Bit 0, the mask that belongs to layer 0 above.
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    void UpdateTransformInfo() override
    {
        // The transform is a pure translation, so the world box is the local box moved to the
        // quad's place. A quad at (1, 0, -4) spans 0.5 to 1.5 in x and -4.5 to -3.5 in z.
        m_TransformInfo.worldMatrix.SetTranslate(m_Place);
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(m_Place, Vector3f(0.5f, 0.5f, 0.5f));
    }

private:
    // The instance ID of the material, not a pointer: the renderer doesn't own it, and RenderScene
    // destroys the materials itself.
    int32_t m_Material;
    Vector3f m_Place;
};

void RegisterSceneMaterialClass()
{
    Deroz::Material::RegisterClassInfo();
}

// Keeps one Metal device, queue and pair of back surfaces for the whole test, while each call of
// RenderScene sets up and drops its own graphics device. That way the direct and the threaded
// frame differ in the path to Metal and not in what they draw to.
class MetalForwardSceneTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // Taken before this SetUp creates its device and queue, so TearDown can expect exactly
        // this count once everything is released.
        m_LiveBefore = GetLiveMetalObjectCount();
        // The context is set up just when there is none yet, so the initialize callbacks don't run
        // again if one already exists.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
        CameraJournal::UseTheRealRenderLoop();
        gSceneDevice = NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice);
        gSceneQueue = gSceneDevice->newCommandQueue();
        MetalPlatformHooks hooks = {};
        hooks.getMetalDevice = [] { return gSceneDevice; };
        hooks.getMainDisplayCommandQueue = [] { return gSceneQueue; };
        SetMetalPlatformHooks(hooks);
        RegisterGfxDeviceMetal();
        SetGfxSubProgramQuery(&kSceneSubProgramQuery);
        SetGfxPropertySheetHooks(&kSceneSheetHooks);
    }

    // The order matters: the surfaces, the queue and the device are released first, then the hooks
    // and factories are withdrawn, and the count of live Metal objects is compared after that. A
    // release moved below the comparison would be reported as a leak.
    void TearDown() override
    {
        // Iterating by reference lets the loop null the slots themselves. They are still null when
        // no frame got as far as making its surfaces.
        for (RenderSurfaceMetal*& surface : m_BackBuffer)
        {
            if (surface == nullptr)
                continue;
            MTLObject::Release(surface->texture);
            MTLObject::Release(surface->secondTexture);
            DeleteWithLabel(surface, MemoryLabel::GfxDevice);
            surface = nullptr;
        }
        MTLObject::Release(gSceneQueue);
        MTLObject::Release(gSceneDevice);
        gSceneQueue = nullptr;
        gSceneDevice = nullptr;
        SetGfxSubProgramQuery(nullptr);
        SetGfxPropertySheetHooks(nullptr);
        RegisterGfxBackendFactory(kGfxBackendMetal, nullptr);
        RegisterGpuProgramFactory(kGfxBackendMetal, nullptr);
        SetMetalPlatformHooks(MetalPlatformHooks{});
        EXPECT_EQ(GetLiveMetalObjectCount(), m_LiveBefore) << "a stand-in object outlived the frames";
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        CameraTest::TearDown();
        CleanupShaders();
    }

    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        // Only the registering callback is given, which is why TearDown calls CleanupClass for the
        // material itself.
        RegisterClassCallbacks(Deroz::Material::kClassID, &RegisterSceneMaterialClass, nullptr, nullptr, nullptr);
    }

    RenderSurfaceMetal* MakeBackSurface(const bool color)
    {
        return NewMetalBackSurface(*gSceneDevice, 1000, 500, color);
    }

    // The number in the shader's name is the count of shaders made so far: the first call gives
    // "Test/MetalScene0", the second "Test/MetalScene1". RenderScene empties the list at its end,
    // so the next frame starts again from 0. The fixture keeps both objects in its lists until
    // RenderScene destroys them.
    Deroz::Material* NewMaterial(const char* const queue, const char* const states)
    {
        // Each frame names its shaders alike: the pipelines carry the names.
        const std::string text = FormatString(kSceneShaderText, int(m_Shaders.size()), queue, states).c_str();
        Shader* const shader = static_cast<Shader*>(
            Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
        shader->SetIsPersistent(true);
        const dynamic_array<uint8_t> data = SceneShaderData();
        // The program indices in the script refer to entries of this data, so the data is set
        // before the script.
        EXPECT_TRUE(shader->SetSubProgramData(data.data(), data.size()));
        EXPECT_TRUE(shader->SetScript(text.data(), text.size()));
        m_Shaders.push_back(shader);
        Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
        m_Materials.push_back(material);
        return material;
    }

    // One frame of the forward loop over five quads of two materials; the
    // encoders' messages come back. Shaders and materials are made for the
    // frame's device and go with it.
    std::vector<std::string> RenderScene(const bool throughClient)
    {
        CreateDeviceTextureMap();
        GfxDevice* const metal = throughClient ? CreateGfxDeviceClient(kGfxRendererMetal, kGfxCreateThreaded)
                                               : CreateBackendGfxDevice(kGfxRendererMetal);
        EXPECT_NE(metal, nullptr);
        if (metal == nullptr)
            return {};
        SetGfxDevice(metal);
        // Set by hand for both runs, so that the loop sees the same values for these two caps with
        // either device.
        GetGraphicsCaps().hasPartialClear = true;
        GetGraphicsCaps().supportsRenderTextures = true;
        // Made in the first frame and reused in the second; TearDown frees them, not this method.
        if (m_BackBuffer[0] == nullptr)
        {
            m_BackBuffer[0] = MakeBackSurface(true);
            m_BackBuffer[1] = MakeBackSurface(false);
        }
        // StartMetalFrame is a free function that works on the Metal frame from this thread, not a
        // call through the device. Ownership is therefore taken around it, because in the threaded
        // run the render thread may hold the device.
        metal->AcquireThreadOwnership();
        StartMetalFrame(m_BackBuffer[0], m_BackBuffer[1]);
        metal->ReleaseThreadOwnership();

        gSceneMesh.vertices = metal->CreateVertexBuffer();
        gSceneMesh.indices = metal->CreateIndexBuffer();
        // The bytes are filler for four vertices of 16 bytes. The test compares encoder messages,
        // not pixels, so their values carry no meaning.
        const std::vector<uint8_t> vertexBytes(16 * 4, 7);
        // Two triangles, 0-1-2 and 2-3-0, which share the edge between vertices 0 and 2.
        const uint16_t indexData[6] = {0, 1, 2, 2, 3, 0};
        metal->UpdateBuffer(gSceneMesh.vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, vertexBytes.size(),
                            vertexBytes.data(), 0);
        metal->UpdateBuffer(gSceneMesh.indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indexData),
                            indexData, 0);
        ChannelLayout channels = {};
        // Three floats of position fill bytes 0 to 11 and the packed colour starts at 12, giving
        // the stride of 16 used in QuadRenderer::Render.
        channels.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        channels.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
        gSceneMesh.declaration = metal->GetVertexDeclaration(channels);

        Deroz::Material* const opaque = NewMaterial("Geometry", "");
        Deroz::Material* const blended = NewMaterial("Transparent", "Blend SrcAlpha OneMinusSrcAlpha ZWrite Off");
        std::vector<std::unique_ptr<QuadRenderer>> quads;
        // The opaque quads stand at z = -3, -4 and -5 and the blended ones below at -2 and -3, so
        // distances differ within each material and the drawing order is well defined.
        for (int i = 0; i < 3; ++i)
            quads.push_back(std::make_unique<QuadRenderer>(opaque->GetInstanceID(), float(i), -3.0f - float(i)));
        for (int i = 0; i < 2; ++i)
            quads.push_back(std::make_unique<QuadRenderer>(blended->GetInstanceID(), float(i), -2.0f - float(i)));

        Camera& camera = MakeCamera("Main");
        camera.SetRenderingPath(1);
        metal->BeginFrame();
        const float clear[4] = {0.2f, 0.3f, 0.4f, 1.0f};
        metal->Clear(kGfxClearAll, clear, 1.0f, 0);
        CullResults results;
        // The nodes are filled by hand instead of by culling, so all five quads reach the loop
        // wherever the camera looks. They hold raw pointers, so the quads have to outlive the
        // loop.
        for (const std::unique_ptr<QuadRenderer>& quad : quads)
        {
            VisibleNode node = {};
            node.transform = quad->GetTransformInfoRefreshed();
            node.renderer = quad.get();
            results.visibleNodes.push_back(node);
        }
        DoRenderLoop(camera.GetRenderLoop(), 1, &results, nullptr, 0, GetDefaultPassContext());
        metal->EndFrame();
        metal->PresentFrame();
        // The frame must be complete before its command buffer is taken below: in the threaded run
        // the commands are carried out on the render thread.
        metal->FinishRendering();

        std::vector<std::string> lines;
        metal->AcquireThreadOwnership();
        // With no command buffer the result stays empty, which the test's count of draws would
        // catch. Otherwise the buffer belongs to this block, which commits and releases it to keep
        // the live count balanced.
        if (MTLCommandBuffer* const buffer = TakeMetalCommandBufferForCommit())
        {
            // The messages are listed encoder by encoder in recorded order, so comparing two lists
            // also compares the order of calls.
            for (int e = 0; e < buffer->encoderCount(); ++e)
                for (const std::string& line : buffer->encoder(e)->describeCalls())
                    lines.push_back(line);
            buffer->commit();
            MTLObject::Release(buffer);
        }
        metal->ReleaseThreadOwnership();

        quads.clear();
        FakeDestroyObjectWithChecks(camera.GetGameObjectPtr(), 0);
        // Materials refer to their shaders, so they are destroyed first. Both go while the frame's
        // device is still current.
        for (Deroz::Material* const material : m_Materials)
            DestroyObjectNow(material);
        for (Shader* const shader : m_Shaders)
            DestroyObjectNow(shader);
        m_Materials.clear();
        m_Shaders.clear();
        metal->DeleteBuffer(gSceneMesh.vertices);
        metal->DeleteBuffer(gSceneMesh.indices);
        gSceneMesh = SceneMesh{};
        // The deletions above may still be queued for the render thread, so they are finished
        // before the device goes away.
        metal->FinishRendering();
        ResetGfxDeviceForTests();
        // Puts the fixture's own device back, so that nothing after this frame reaches the Metal
        // device just dropped.
        SetGfxDevice(&device);
        return lines;
    }

    // Slot 0 is the colour surface and slot 1 the depth surface, in the order StartMetalFrame is
    // given them.
    RenderSurfaceMetal* m_BackBuffer[2] = {};
    std::vector<Shader*> m_Shaders;
    std::vector<Deroz::Material*> m_Materials;
    int m_LiveBefore = 0;
};

// Compares just the first characters of a line, so arguments after the message name don't matter.
// A line shorter than the prefix doesn't match.
size_t CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& line : lines)
        count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    return count;
}
} // namespace

// The direct run is the reference. Three opaque and two blended quads give five draws, and two
// materials need at least two pipeline changes, though the loop may make more. These counts also
// keep the final comparison honest, since two empty lists would be equal.
TEST_F(MetalForwardSceneTest, TheForwardLoopRecordsTheSameEncoderMessagesDirectAndBehindTheRenderThread)
{
    const std::vector<std::string> direct = RenderScene(false);
    const std::vector<std::string> threaded = RenderScene(true);
    EXPECT_EQ(CountPrefix(direct, "drawIndexedPrimitives:"), 5u);
    EXPECT_GE(CountPrefix(direct, "setRenderPipelineState:"), 2u) << "opaque and blended pipelines";
    EXPECT_EQ(threaded, direct);
}
