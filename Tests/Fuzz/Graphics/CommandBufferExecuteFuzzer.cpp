// Runs arbitrary bytes as a command stream on the recording device: every
// command, property block and colour count is bounded by the stream, and a
// short or unknown command stops the buffer. Three render textures exist (the
// third a shadow map) so that target commands can name them.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Executes each fuzz input as a rendering command buffer against an engine that is set up once per
// process. The first call runs SetUpEngine, which fills the name table and capabilities, installs
// the device, registers and initializes the texture classes, and finally creates the render
// textures. That engine and the pass context are shared by all later inputs, so the entry point
// ends by clearing the active target and releasing pooled temporaries.
void RegisterFuzzClasses()
{
    RenderTexture::RegisterClassInfo();
}

void InitializeFuzzClasses()
{
    Texture::InitializeClass();
    RenderTexture::InitializeClass();
}

RenderTexture* MakeTexture(const int size, const int format)
{
    RenderTexture* const texture = static_cast<RenderTexture*>(
        Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
    texture->Reset();
    texture->SetWidth(size);
    texture->SetHeight(size);
    texture->SetColorFormat(format);
    return texture;
}

RecordingGfxDevice* SetUpEngine()
{
    FastPropertyName::InitializeNameTable();
    BuiltinShaderParamNames::Init();
    FastPropertyName::InternName("_FuzzTemp");

    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderTextures = true;
    caps.maxRenderTextureSize = 256;
    caps.npotRenderTextureSupport = 2;
    for (uint8_t& supported : caps.supportsRenderTextureFormat)
        supported = 1;

    RecordingGfxDevice* const device = new RecordingGfxDevice();
    // One device serves every input, so a call log would keep growing over a run.
    device->knobs.recordsCalls = false;
    SetGfxDevice(device);
    // Static because the device is handed their addresses and stays installed after this function
    // returns.
    static RecordingGfxDevice::Surface color = {};
    static RecordingGfxDevice::Surface depth = {};
    color.width = depth.width = 64;
    color.height = depth.height = 64;
    color.colorSurface = true;
    color.backBuffer = depth.backBuffer = true;
    device->SetBackBufferColorDepthSurface(&color, &depth);

    Object::StaticInitialize(nullptr);
    // The callbacks have to be registered before the two calls below that run class
    // initialization, and MakeTexture in turn needs the class ready for CreateByClassID.
    RegisterClassCallbacks(RenderTexture::kClassID, &RegisterFuzzClasses, &InitializeFuzzClasses, nullptr, nullptr);
    Object::InitializeAllClasses();
    Object::CallInitializeClassCallbacks();
    CreateRenderSurfaceMap();
    CreateTempRenderTexturePool();
    MakeTexture(16, kRTFormatARGB32);
    MakeTexture(32, kRTFormatARGB32);
    MakeTexture(16, kRTFormatShadowMap);
    return device;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    static RecordingGfxDevice* const device = SetUpEngine();
    static ShaderPassContext context;
    (void)device;

    RenderingCommandBuffer* const buffer = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
    buffer->SetName("Fuzz");
    buffer->SetStream(input, size);
    buffer->Execute(context);
    buffer->Release();
    // Commands may have left a render texture active, and the next input must not start from that
    // state.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    GetTempRenderTexturePool()->ReleaseStale(0);
    return 0;
}
