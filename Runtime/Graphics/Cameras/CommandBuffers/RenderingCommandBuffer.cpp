/*
 * Replays byte streams of rendering commands on the graphics device and keeps such buffers in
 * lists, one list per camera or light event. SetStream copies the bytes and builds an index of
 * offsets and command numbers; Execute walks that index, makes clears and global values in a tight
 * loop and gives the other commands to a CommandExecution. Temporary textures a command acquires
 * stay listed in the buffer until a release command, ReleaseTemporaries or the destructor returns
 * them to the pool. The event lists hold a reference on each buffer and run them in the order they
 * were added.
 */
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"

#include <cstring>
#include <new>
#include <utility>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
// Each command starts with its 32-bit number.
constexpr size_t kNumberSize = 4;
// Marks a target that names no temporary texture. Any other value makes ResolveTarget search the
// buffer's list.
constexpr int32_t kNoTemporaryName = -1;
// Stands in the error text as the previous command when the bad command is the first of the
// stream.
constexpr int32_t kPreviousCommandAtStart = 16;
constexpr int kFilterModePoint = 0;
constexpr int kShadowSamplingCompare = 1;

// Works for powers of two only, since the mask is built from alignment - 1. With alignment 4, 13
// becomes 16 & ~3 = 16, and 16 becomes 19 & ~3 = 16.
size_t AlignUp(const size_t value, const size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Copies bytes instead of casting the pointer, so a value may lie at any address whatever the
// alignment of T. T has to be trivially copyable, and the caller has to know that the bytes are
// inside the stream.
template <class T>
T ReadValue(const uint8_t* const parameters, const size_t offset)
{
    T value;
    std::memcpy(&value, parameters + offset, sizeof(T));
    return value;
}

template <class T>
T* ResolveObject(const int32_t instanceID)
{
    PPtr<T> pointer;
    pointer.SetInstanceID(instanceID);
    return pointer;
}

// Looks among the loaded objects first and loads from storage only when that fails. An ID of some
// other kind of object gives null through the cast, as does an object that cannot be found.
BaseRenderer* ResolveRenderer(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = LoadPersistentObject(instanceID);
    return dynamic_cast<BaseRenderer*>(object);
}

void LogOnce(const EngineString& message, const int mode)
{
    LogMessageOnce(std::string_view(message.c_str(), message.size()), mode, 0);
}

// The bounds of one command in the stream: where its parameters start, where
// it ends and its property block (size 0 for none).
struct CommandExtent
{
    // This and the other two offsets count from the start of the stream, not from the command.
    size_t parameters;
    size_t end;
    size_t blockOffset;
    size_t blockSize;
};

// False when the command's number is unknown or it does not fit in the stream.
inline bool MeasureCommand(const uint8_t* const stream, const size_t size, const size_t offset, const int32_t number,
                           CommandExtent& out)
{
    // Has to come before any use of kCommandFixedSizes, which is indexed with this number straight
    // from the stream.
    if (number < 0 || number >= kCommandCount)
        return false;
    out.parameters = offset + kNumberSize;
    out.blockOffset = 0;
    out.blockSize = 0;
    // The common case: a fixed size without a property block.
    if (number >= kCommandSetRenderTarget && number != kCommandIssuePluginCallback)
    {
        // The table's sizes include the four bytes of the command number, as they are added to the
        // command's own offset.
        out.end = offset + kCommandFixedSizes[number];
        return out.end <= size;
    }
    if (number == kCommandIssuePluginCallback)
    {
        // Padding to the 8-byte boundary, an 8-byte address, the event number.
        const size_t boundary = AlignUp(offset + kNumberSize, 8);
        out.parameters = boundary;
        out.end = boundary + 16;
        return out.end <= size;
    }
    out.end = offset + kCommandFixedSizes[number];
    // Must precede the read of the block size below, which lies in the fixed part.
    if (out.end > size)
        return false;

    size_t blockSizeOffset = 0;
    if (number == kCommandDrawMesh)
        blockSizeOffset = 76;
    else if (number == kCommandDrawProcedural || number == kCommandDrawProceduralIndirect)
        blockSizeOffset = 84;
    else
        return true;
    const int32_t declared = ReadValue<int32_t>(stream + out.parameters, blockSizeOffset);
    // A size of zero or less means no block: blockSize stays 0 and the command ends with its fixed
    // part.
    if (declared < 1)
        return true;
    out.blockOffset = AlignUp(out.end, 4);
    out.blockSize = size_t(declared);
    // If the fixed part ends at 84 and the declared size is 10, the block starts at 84, takes 12
    // bytes with padding, and the command ends at 96. blockSize keeps the unpadded 10 for the
    // reader.
    const size_t padded = AlignUp(out.blockSize, 4);
    // The offset is tested first so that size - out.blockOffset cannot wrap around. Comparing
    // against the remainder also avoids a sum that could overflow.
    if (out.blockOffset > size || padded > size - out.blockOffset)
        return false;
    out.end = out.blockOffset + padded;
    return true;
}

// Answers null when the material has no shader, the shader no runtime form, or that form no
// sub-shader. ForEachChosenPass takes null as "do not draw this pass".
const VertexChannelBindings* SetMaterialPass(Deroz::Material& material, const int pass, ShaderPassContext& context)
{
    Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    return material.SetPass(pass, context, runtime->activeSubShader);
}

// Runs draw(bindings) for the chosen pass, or for every pass with -1; an
// index outside the material's passes logs the command's error once.
template <class Draw>
void ForEachChosenPass(Deroz::Material& material, const int pass, ShaderPassContext& context,
                       const char* const commandName, Draw&& draw)
{
    const int passCount = material.GetPassCount();
    if (pass != -1 && (pass < 0 || pass >= passCount))
    {
        LogOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, commandName), kLogModeError);
        return;
    }
    // With three passes, -1 gives the range 0 to 3 and so passes 0, 1 and 2; an index of 1 gives 1
    // to 2 and so pass 1 alone.
    const int first = pass == -1 ? 0 : pass;
    const int last = pass == -1 ? passCount : pass + 1;
    for (int i = first; i < last; ++i)
    {
        // The pass is set before draw runs, since the callbacks use the state and bindings it
        // leaves. A pass that cannot be set is skipped and the others still run.
        if (const VertexChannelBindings* const bindings = SetMaterialPass(material, i, context))
            draw(*bindings);
    }
}

// Depth bits of a temporary request as the pool's depth-buffer codes.
int DepthFormatOfBits(const int32_t bits)
{
    // So 0 and negative requests give 0, 1 to 16 bits give 1, and 24 or 32 bits give 2.
    if (bits <= 0)
        return 0;
    return bits <= 16 ? 1 : 2;
}

// The render targets active when a buffer starts, put back at its end.
struct RecordedTargets
{
    int colorCount = 0;
    RenderSurfaceHandle colors[kCommandBufferMaxColorTargets];
    RenderTexture* textures[kCommandBufferMaxColorTargets] = {};
    RenderSurfaceHandle depth;
    int cubeFace = -1;

    // Reads whatever is active at the moment of the call, so Execute calls it before the first
    // command runs. Surfaces and textures are kept side by side because SetRenderTargets needs
    // both.
    void Record(const GfxDevice& device)
    {
        colorCount = device.GetActiveRenderTargetCount();
        // The arrays have a fixed length, so a larger count from the device is cut down before the
        // loop writes to them.
        if (colorCount > kCommandBufferMaxColorTargets)
            colorCount = kCommandBufferMaxColorTargets;
        for (int i = 0; i < colorCount; ++i)
        {
            colors[i] = device.GetActiveRenderColorSurface(i);
            textures[i] = RenderTexture::GetActive(i);
        }
        depth = device.GetActiveRenderDepthSurface();
        cubeFace = RenderTexture::GetActiveCubemapFace();
    }
    void Restore() const { RenderTexture::SetRenderTargets(colorCount, colors, depth, textures, 0, cubeFace, 0); }
};

// A built-in texture of the current camera: 1 the active render texture, 2 the
// camera's current target, the others its render-loop texture slots.
RenderTexture* GetCommandBufferTarget(Camera* const camera, const int32_t type)
{
    // The active texture does not depend on a camera, so it is answered before the camera test.
    // All other types give null without a camera.
    if (type == kBuiltinTargetActive)
        return RenderTexture::GetActive(0);
    if (camera == nullptr)
        return nullptr;
    if (type == kBuiltinTargetCameraTarget)
        return camera->GetCurrentTarget();
    return camera->GetRenderLoop().GetTexture(type);
}

// The commands that only clear or set global state, made without calling out
// of the buffer (nothing they call can set its stream anew), from the stream's
// index; false for any other command.
inline bool RunStateCommand(const int32_t number, const uint8_t* const stream, const size_t offset, GfxDevice& device,
                            ShaderPropertySheet& globals)
{
    // Values are read from the stream's start with the offset added in; `at` skips the command
    // number.
    const size_t at = offset + kNumberSize;
    FastPropertyName name;
    switch (number)
    {
    case kCommandClearTarget:
    {
        const ColorRGBAf color = ReadValue<ColorRGBAf>(stream, at);
        const float rgba[4] = {color.r, color.g, color.b, color.a};
        // The colour takes the first 16 bytes, then come the flags, a float and an integer, four
        // bytes each. The mask keeps the lowest three flag bits, so a stored 9 is passed as 1.
        device.Clear(ReadValue<uint32_t>(stream, at + 16) & 7u, rgba, ReadValue<float>(stream, at + 20),
                     ReadValue<int32_t>(stream, at + 24));
        return true;
    }
    case kCommandSetGlobalFloat:
        name.index = ReadValue<int32_t>(stream, at);
        globals.SetFloat(name, false, ReadValue<float>(stream, at + 4));
        return true;
    case kCommandSetGlobalVector:
        name.index = ReadValue<int32_t>(stream, at);
        globals.SetVector(name, ReadValue<Vector4f>(stream, at + 4), false);
        return true;
    case kCommandSetGlobalMatrix:
        name.index = ReadValue<int32_t>(stream, at);
        globals.SetMatrix(name, ReadValue<Matrix4x4f>(stream, at + 4));
        return true;
    default:
        // Nothing has been changed at this point, so the same entry can go on to
        // CommandExecution::Run. The marker entry for an unmeasured command stops the walk here
        // too, which lets Execute report it.
        return false;
    }
}

// RunStateCommand on the entries from `entry` on, up to the first other
// command or `end`, which it returns. Out of line: the walk keeps its few
// values in registers.
template <class IndexedCommand>
[[gnu::noinline]] const IndexedCommand* RunStateCommands(const IndexedCommand* entry, const IndexedCommand* const end,
                                                         const uint8_t* const stream, GfxDevice& device,
                                                         ShaderPropertySheet& globals)
{
    // The bound is tested first, so `entry` is not read at `end`.
    while (entry < end && RunStateCommand(entry->number, stream, entry->offset, device, globals))
        ++entry;
    return entry;
}

// One execution of a buffer: the pass context and what has to be undone at the end.
class CommandExecution
{
public:
    CommandExecution(RenderingCommandBuffer& buffer, ShaderPassContext& context, GfxDevice& device)
        : m_Buffer(buffer), m_Context(context), m_Device(device), m_Scratch(MemoryLabel::TempAlloc)
    {
    }

    // A command the stream's index measured, at its offset, other than the
    // state commands RunStateCommand makes; false stops the buffer.
    // Out of line: the walk over the state commands keeps its registers.
    [[gnu::noinline]] bool Run(int32_t number, size_t offset);
    void Finish();
    bool TargetChanged() const { return m_TargetChanged; }

private:
    // The three ways a command can name a target. A built-in type in range wins, then a temporary
    // name other than -1, and only then the texture's instance ID.
    struct TargetRef
    {
        int32_t textureID;
        int32_t builtinType;
        int32_t temporaryName;
    };
    // Takes three separate offsets because the words are not adjacent in every command: Blit
    // stores its source at 0, 4 and 8, while SetRenderTargetMulti keeps one array for each kind of
    // word.
    static TargetRef ReadTarget(const uint8_t* const parameters, const size_t texture, const size_t builtin,
                                const size_t name)
    {
        return {ReadValue<int32_t>(parameters, texture), ReadValue<int32_t>(parameters, builtin),
                ReadValue<int32_t>(parameters, name)};
    }
    bool Resolve(const TargetRef& target, const char* label, Texture*& out);
    // As Resolve, for a target that has to be a render texture (null: the back buffer).
    bool ResolveRenderTarget(const TargetRef& target, const char* label, RenderTexture*& out);
    // The block read into the scratch sheet; false without one.
    bool ReadPropertyBlock(const CommandExtent& extent);
    CommandExtent MeasureIndexed(int32_t number, size_t offset) const;

    void DrawRenderer(const uint8_t* parameters);
    void DrawMesh(const uint8_t* parameters, const CommandExtent& extent);
    void DrawProcedural(int32_t number, const uint8_t* parameters, const CommandExtent& extent);
    void SetRenderTarget(const uint8_t* parameters);
    bool SetRenderTargetMulti(const uint8_t* parameters);
    void Blit(const uint8_t* parameters);
    bool GetTemporaryTexture(const uint8_t* parameters);
    void ReleaseTemporaryTexture(const uint8_t* parameters);
    void SetShadowSamplingMode(const uint8_t* parameters);
    bool IssuePluginCallback(const uint8_t* parameters);

    RenderingCommandBuffer& m_Buffer;
    ShaderPassContext& m_Context;
    GfxDevice& m_Device;
    // Shared by all draws of one execution and filled anew for each block. Since it views the
    // block in the stream, its contents hold only while that stream stays unchanged.
    ShaderPropertySheet m_Scratch;
    // Tells Execute whether the recorded targets have to be set again at the end.
    bool m_TargetChanged = false;
    RenderTexture* m_ShadowTexture = nullptr;
    int m_ShadowFilterMode = 0;
};

// Looks up the instance ID only when neither of the other two ways applies, so an unused ID does
// not cause an object lookup. In that case ResolveTarget leaves `out` alone and answers true,
// which means that true with null is a valid result.
bool CommandExecution::Resolve(const TargetRef& target, const char* const label, Texture*& out)
{
    out = nullptr;
    if (target.temporaryName == kNoTemporaryName &&
        (target.builtinType < kBuiltinTargetFirst || target.builtinType > kBuiltinTargetLast))
        out = ResolveObject<Texture>(target.textureID);
    FastPropertyName name;
    name.index = target.temporaryName;
    return m_Buffer.ResolveTarget(target.builtinType, name, label, out);
}

// Callers need two answers: false means skip the command, true with null means the back buffer.
bool CommandExecution::ResolveRenderTarget(const TargetRef& target, const char* const label, RenderTexture*& out)
{
    Texture* texture = nullptr;
    if (!Resolve(target, label, texture))
        return false;
    out = dynamic_cast<RenderTexture*>(texture);
    // The cast gives null both for a null texture and for one of another class. Testing the uncast
    // pointer separates the two, and only the second is an error.
    if (texture != nullptr && out == nullptr)
    {
        LogOnce(FormatString("CommandBuffer: %s is not a render texture while executing %s (%s)", texture->GetName(),
                             m_Buffer.GetName(), label),
                kLogModeWarning);
        return false;
    }
    return true;
}

CommandExtent CommandExecution::MeasureIndexed(const int32_t number, const size_t offset) const
{
    // The index measured this command already: it fits.
    CommandExtent extent;
    // The index keeps just offset and number, so the extent is worked out again here for the few
    // commands that need the block or the padded start.
    MeasureCommand(m_Buffer.GetStream(), m_Buffer.GetStreamSize(), offset, number, extent);
    return extent;
}

bool CommandExecution::ReadPropertyBlock(const CommandExtent& extent)
{
    if (extent.blockSize == 0)
        return false;
    // The stream is 16-aligned and the block 4-aligned: the sheet views it in place.
    uint8_t* const block = const_cast<uint8_t*>(m_Buffer.GetStream()) + extent.blockOffset;
    // A failed read drops only the block: the mesh or procedural draw goes on without the sheet.
    return m_Scratch.ReadFlat(block, extent.blockSize);
}

void CommandExecution::DrawRenderer(const uint8_t* const parameters)
{
    BaseRenderer* const renderer = ResolveRenderer(ReadValue<int32_t>(parameters, 0));
    Deroz::Material* const material = ResolveObject<Deroz::Material>(ReadValue<int32_t>(parameters, 4));
    // A missing object skips this draw only; the commands after it still run.
    if (renderer == nullptr || material == nullptr || material->GetShader() == nullptr)
        return;
    const int subMesh = ReadValue<int16_t>(parameters, 8);
    const int pass = ReadValue<int16_t>(parameters, 10);

    const TransformInfo& transform = renderer->GetTransformInfoRefreshed();
    m_Device.SetWorldMatrixAndType(transform.worldMatrix, TransformType(transform.transformType));
    // The renderer translates the sub-mesh number into its own subset index, once for all passes.
    const int subset = renderer->GetSubsetIndex(subMesh);
    ForEachChosenPass(*material, pass, m_Context, "DrawRenderer",
                      [&](const VertexChannelBindings& bindings) { renderer->Render(subset, bindings); });
}

void CommandExecution::DrawMesh(const uint8_t* const parameters, const CommandExtent& extent)
{
    const bool hasBlock = ReadPropertyBlock(extent);
    Mesh* const mesh = ResolveObject<Mesh>(ReadValue<int32_t>(parameters, 64));
    Deroz::Material* const material = ResolveObject<Deroz::Material>(ReadValue<int32_t>(parameters, 68));
    if (mesh == nullptr || material == nullptr)
        return;
    const Matrix4x4f matrix = ReadValue<Matrix4x4f>(parameters, 0);
    const int subMesh = ReadValue<int16_t>(parameters, 72);
    const int pass = ReadValue<int16_t>(parameters, 74);

    m_Device.SetWorldMatrixAndType(matrix, TransformType(1));
    ForEachChosenPass(*material, pass, m_Context, "DrawMesh",
                      [&](const VertexChannelBindings& bindings)
                      {
                          // Runs after SetPass, so the block's values go on top of what the pass
                          // has set. That is why the sheet is applied again for each pass.
                          if (hasBlock)
                              m_Device.ApplyPropertySheet(m_Scratch);
                          DrawMeshRaw(m_Device, bindings, *mesh, subMesh);
                      });
}

void CommandExecution::DrawProcedural(const int32_t number, const uint8_t* const parameters,
                                      const CommandExtent& extent)
{
    const bool hasBlock = ReadPropertyBlock(extent);
    Deroz::Material* const material = ResolveObject<Deroz::Material>(ReadValue<int32_t>(parameters, 64));
    if (material == nullptr)
        return;
    const Matrix4x4f matrix = ReadValue<Matrix4x4f>(parameters, 0);
    const int pass = ReadValue<int32_t>(parameters, 68);
    const GfxPrimitiveType topology = GfxPrimitiveType(ReadValue<int32_t>(parameters, 72));
    // The last two words have a double meaning: vertex and instance count for a direct draw,
    // compute buffer ID and offset into that buffer for an indirect one.
    const int32_t countOrBuffer = ReadValue<int32_t>(parameters, 76);
    const int32_t instancesOrOffset = ReadValue<int32_t>(parameters, 80);
    // The topology comes from the stream as a plain integer, so it is checked before the device
    // sees it. A value outside the range skips the draw without a message.
    if (topology < kPrimitiveTriangles || topology > kPrimitivePoints)
        return;

    m_Device.SetWorldMatrixAndType(matrix, TransformType(1));
    const bool indirect = number == kCommandDrawProceduralIndirect;
    ForEachChosenPass(*material, pass, m_Context, indirect ? "DrawProceduralIndirect" : "DrawProcedural",
                      [&](const VertexChannelBindings&)
                      {
                          if (hasBlock)
                              m_Device.ApplyPropertySheet(m_Scratch);
                          if (indirect)
                              ::DrawProceduralIndirect(m_Device, topology, ComputeBufferID(countOrBuffer),
                                                       uint32_t(instancesOrOffset));
                          else
                              ::DrawProcedural(m_Device, topology, countOrBuffer, instancesOrOffset);
                      });
}

void CommandExecution::SetRenderTarget(const uint8_t* const parameters)
{
    RenderTexture* texture = nullptr;
    // On failure the current target stays active and m_TargetChanged is not touched, so later
    // draws go to the target set before.
    if (!ResolveRenderTarget(ReadTarget(parameters, 0, 4, 8), "SetRenderTarget", texture))
        return;
    RenderTexture::SetActive(texture, ReadValue<int32_t>(parameters, 12), ReadValue<int32_t>(parameters, 16), 0);
    m_TargetChanged = true;
}

bool CommandExecution::SetRenderTargetMulti(const uint8_t* const parameters)
{
    const int32_t count = ReadValue<int32_t>(parameters, 0);
    // The count bounds the writes to the two arrays below, so it is checked first. This is the one
    // case that stops the whole buffer; a target that cannot be resolved only skips the command.
    if (count < 1 || count > kCommandBufferMaxColorTargets)
    {
        LogOnce(FormatString("RenderingCommandBuffer: invalid color target count %d in SetRenderTarget in %s", count,
                             m_Buffer.GetName()),
                kLogModeError);
        return false;
    }

    GfxDevice& device = m_Device;
    RenderSurfaceHandle colors[kCommandBufferMaxColorTargets];
    RenderTexture* textures[kCommandBufferMaxColorTargets] = {};
    bool resolved = true;
    for (int i = 0; i < count; ++i)
    {
        // Texture IDs start at 4, built-in types at 36 and temporary names at 68, with room for
        // eight words each. For i = 2, word is 8 and the reads are at 12, 44 and 76.
        const size_t word = size_t(i) * 4;
        RenderTexture* texture = nullptr;
        if (!ResolveRenderTarget(ReadTarget(parameters, 4 + word, 36 + word, 68 + word), "SetRenderTarget color buffer",
                                 texture))
        {
            // The loop goes on after a failure so that the remaining targets can log their own
            // warnings too.
            resolved = false;
            continue;
        }
        // The texture's surfaces have to exist before their handles are read below.
        if (texture != nullptr && !texture->IsCreated())
            texture->Create();
        textures[i] = texture;
        colors[i] = texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    }
    RenderTexture* depthTexture = nullptr;
    if (!ResolveRenderTarget(ReadTarget(parameters, 100, 104, 108), "SetRenderTarget depth buffer", depthTexture))
        resolved = false;
    // Targets are set all together or not at all: one bad target leaves the previous set active,
    // and the buffer goes on.
    if (!resolved)
        return true;
    if (depthTexture != nullptr && !depthTexture->IsCreated())
        depthTexture->Create();
    const RenderSurfaceHandle depth =
        depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();

    RenderTexture::SetRenderTargets(count, colors, depth, textures, ReadValue<int32_t>(parameters, 112),
                                    ReadValue<int32_t>(parameters, 116), 0);
    m_TargetChanged = true;
    return true;
}

void CommandExecution::Blit(const uint8_t* const parameters)
{
    Texture* source = nullptr;
    if (!Resolve(ReadTarget(parameters, 0, 4, 8), "Blit source", source))
        return;
    RenderTexture* destination = nullptr;
    if (!ResolveRenderTarget(ReadTarget(parameters, 12, 16, 20), "Blit destination", destination))
        return;
    const int32_t materialID = ReadValue<int32_t>(parameters, 24);
    const int pass = ReadValue<int16_t>(parameters, 28);
    // An ID of 0 asks for the plain copy. An ID that is not 0 but finds no material copies
    // nothing, rather than falling back to the plain copy.
    if (materialID != 0)
    {
        if (Deroz::Material* const material = ResolveObject<Deroz::Material>(materialID))
            BlitWithMaterial(source, destination, material, pass, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }
    else
    {
        BlitTexture(source, destination);
    }
    // Counts as a target change, so the recorded targets are set again even when a blit was the
    // only command to touch them.
    m_TargetChanged = true;
}

bool CommandExecution::GetTemporaryTexture(const uint8_t* const parameters)
{
    FastPropertyName name;
    name.index = ReadValue<int32_t>(parameters, 0);
    const int32_t format = ReadValue<int32_t>(parameters, 12);
    const int32_t filterMode = ReadValue<int32_t>(parameters, 20);
    const int32_t readWrite = ReadValue<int32_t>(parameters, 24);
    // These three values come from the stream as integers and are checked before they reach the
    // pool. A value out of range ends the buffer, unlike a texture that cannot be had.
    if (format < 0 || format >= kRTFormatCount || filterMode < 0 || filterMode > kTexFilterTrilinear || readWrite < 0 ||
        readWrite > kRTReadWriteSRGB)
    {
        LogOnce(FormatString("RenderingCommandBuffer: invalid temporary texture description in %s", m_Buffer.GetName()),
                kLogModeError);
        return false;
    }
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return true;
    RenderTexture* const texture = pool->Acquire(ReadValue<int32_t>(parameters, 4), ReadValue<int32_t>(parameters, 8),
                                                 DepthFormatOfBits(ReadValue<int32_t>(parameters, 16)), format, 0,
                                                 readWrite, ReadValue<int32_t>(parameters, 28));
    // The buffer goes on without the texture. As the name is not listed, a later command that
    // targets it gets the "not found" warning from ResolveTarget.
    if (texture == nullptr)
        return true;
    texture->SetFilterMode(filterMode);
    // The texture is made known twice under one name: as a global property for shaders, and in the
    // buffer's list for later commands and for its release.
    m_Context.properties.SetTexture(name, texture);
    m_Buffer.AddTemporary(name, texture);
    return true;
}

void CommandExecution::ReleaseTemporaryTexture(const uint8_t* const parameters)
{
    FastPropertyName name;
    name.index = ReadValue<int32_t>(parameters, 0);
    m_Buffer.ReleaseTemporary(name);
}

void CommandExecution::SetShadowSamplingMode(const uint8_t* const parameters)
{
    RenderTexture* texture = nullptr;
    if (!ResolveRenderTarget(ReadTarget(parameters, 0, 4, 8), "Shadowmap", texture))
        return;
    // The back buffer and textures of any other format have no depth comparison to switch, so the
    // command is passed over quietly.
    if (texture == nullptr || texture->GetColorFormat() != kRTFormatShadowMap)
        return;
    const int32_t mode = ReadValue<int32_t>(parameters, 12);
    if (mode != 0 && mode != kShadowSamplingCompare)
        return;
    m_ShadowFilterMode = texture->GetSettings().m_FilterMode;
    texture->SetDepthCompareMode(mode);
    if (mode == kShadowSamplingCompare)
        texture->SetFilterMode(kFilterModePoint);
    m_ShadowTexture = texture;
}

bool CommandExecution::IssuePluginCallback(const uint8_t* const parameters)
{
    const uint64_t address = ReadValue<uint64_t>(parameters, 0);
    const int32_t event = ReadValue<int32_t>(parameters, 8);
    // The address is looked up in the registry and not called as read. One that no plug-in has
    // registered ends the buffer with an error instead of a jump to an arbitrary place.
    const GfxPluginEventCallback callback = FindPluginRenderEventCallback(address);
    if (callback == nullptr)
    {
        LogOnce(FormatString("RenderingCommandBuffer: plug-in callback %#llx is not registered in %s",
                             static_cast<unsigned long long>(address), m_Buffer.GetName()),
                kLogModeError);
        return false;
    }
    m_Device.IssuePluginEventAndData(callback, event);
    return true;
}

// Only four things answer false: a bad colour target count, a bad temporary description, an
// unregistered plug-in callback and a number without a case. Skipped draws and unresolved targets
// answer true, and the walk goes on.
bool CommandExecution::Run(const int32_t number, const size_t offset)
{
    const uint8_t* const parameters = m_Buffer.GetStream() + offset + kNumberSize;
    switch (number)
    {
    case kCommandDrawRenderer:
        DrawRenderer(parameters);
        return true;
    case kCommandDrawMesh:
        DrawMesh(parameters, MeasureIndexed(number, offset));
        return true;
    case kCommandDrawProcedural:
    case kCommandDrawProceduralIndirect:
        DrawProcedural(number, parameters, MeasureIndexed(number, offset));
        return true;
    case kCommandSetRenderTarget:
        SetRenderTarget(parameters);
        return true;
    case kCommandSetRenderTargetMulti:
        return SetRenderTargetMulti(parameters);
    case kCommandBlit:
        Blit(parameters);
        return true;
    case kCommandGetTemporaryTexture:
        return GetTemporaryTexture(parameters);
    case kCommandReleaseTemporaryTexture:
        ReleaseTemporaryTexture(parameters);
        return true;
    case kCommandSetGlobalTexture:
    {
        FastPropertyName name;
        name.index = ReadValue<int32_t>(parameters, 0);
        Texture* texture = nullptr;
        if (Resolve(ReadTarget(parameters, 4, 8, 12), "SetGlobalTexture", texture))
            m_Context.properties.SetTexture(name, texture);
        return true;
    }
    case kCommandSetShadowSamplingMode:
        SetShadowSamplingMode(parameters);
        return true;
    case kCommandIssuePluginCallback:
        // Cannot use `parameters`, which points right behind the number: the address may come
        // after padding, and only the measured extent knows where.
        return IssuePluginCallback(m_Buffer.GetStream() + MeasureIndexed(number, offset).parameters);
    default:
        return false;
    }
}

void CommandExecution::Finish()
{
    if (m_ShadowTexture != nullptr)
    {
        m_ShadowTexture->SetDepthCompareMode(0);
        m_ShadowTexture->SetFilterMode(m_ShadowFilterMode);
    }
}
} // namespace

// --- RenderingCommandBuffer

RenderingCommandBuffer::RenderingCommandBuffer()
    : m_Stream(MemoryLabel::Renderer), m_Commands(MemoryLabel::Renderer), m_Temporaries(MemoryLabel::DynamicArray),
      m_Name("")
{
}

RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ReleaseTemporaries();
}

void RenderingCommandBuffer::SetStream(const void* const data, const size_t size)
{
    m_Stream.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(m_Stream.data(), data, size);
    // The index holds offsets into these bytes, so it has to be rebuilt at every change of the
    // stream. A size of 0 leaves both empty.
    IndexCommands();
}

// Every command Execute reaches, the first bad one included: walking the
// stream measures each command before the next can be found.
void RenderingCommandBuffer::IndexCommands()
{
    m_Commands.clear();
    const uint8_t* const stream = m_Stream.data();
    const size_t size = m_Stream.size();
    for (size_t offset = 0;;)
    {
        offset = AlignUp(offset, 4);
        // Aligning may step past the end: a command ending at 30 in a 30-byte stream moves the
        // offset to 32. Leaving here also keeps size - offset below from wrapping.
        if (offset >= size)
            return;
        CommandExtent extent;
        // A tail of fewer than four bytes cannot hold a number. With 30 bytes and a command ending
        // at 28, two are left, and they become an unmeasured entry.
        const int32_t number = size - offset >= kNumberSize ? ReadValue<int32_t>(stream, offset) : kUnmeasuredCommand;
        if (number == kUnmeasuredCommand || !MeasureCommand(stream, size, offset, number, extent))
        {
            // Without a length the next command cannot be found, so this marker is the last entry
            // of the index. It is kept so that the error appears when the buffer runs, after the
            // good commands before it.
            m_Commands.push_back(IndexedCommand{offset, kUnmeasuredCommand});
            return;
        }
        m_Commands.push_back(IndexedCommand{offset, number});
        offset = extent.end;
    }
}

void RenderingCommandBuffer::ReportBadCommand(const size_t offset, const int32_t previous) const
{
    const uint8_t* const stream = m_Stream.data();
    const size_t size = m_Stream.size();
    // The index stored only the marker, so the number is read again to choose the message. A tail
    // too short for one takes kCommandCount, which falls under "Unknown"; a valid number here
    // means that the command did not fit.
    const int32_t number = size - offset >= kNumberSize ? ReadValue<int32_t>(stream, offset) : int32_t(kCommandCount);
    if (number < 0 || number >= kCommandCount)
    {
        LogOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", number,
                             previous, GetName()),
                kLogModeError);
        return;
    }
    LogOnce(FormatString("Truncated RenderingCommandBuffer command: %d (previous command: %d) in %s", number, previous,
                         GetName()),
            kLogModeError);
}

void RenderingCommandBuffer::AddTemporary(const FastPropertyName name, RenderTexture* const texture)
{
    m_Temporaries.push_back(TemporaryTextureEntry{name, texture});
}

void RenderingCommandBuffer::ReleaseTemporary(const FastPropertyName name)
{
    for (size_t i = 0; i < m_Temporaries.size(); ++i)
    {
        if (!(m_Temporaries[i].name == name))
            continue;
        if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
            pool->Release(m_Temporaries[i].texture);
        // Fills the gap with the last entry instead of moving the rest, so the list does not keep
        // its order. One call removes one entry, and an unknown name does nothing.
        m_Temporaries[i] = m_Temporaries.back();
        m_Temporaries.pop_back();
        return;
    }
}

void RenderingCommandBuffer::ReleaseTemporaries()
{
    // Without a pool there is nowhere to return the textures, and the entries are just dropped.
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
    {
        for (const TemporaryTextureEntry& entry : m_Temporaries)
            pool->Release(entry.texture);
    }
    m_Temporaries.clear();
}

bool RenderingCommandBuffer::ResolveTarget(const int32_t builtinType, const FastPropertyName temporaryName,
                                           const char* const label, Texture*& texture)
{
    // Checked before the temporary name, so a command that carries both uses the built-in type.
    if (builtinType >= kBuiltinTargetFirst && builtinType <= kBuiltinTargetLast)
    {
        const RenderManager* const manager = GetRenderManagerPtr();
        texture = GetCommandBufferTarget(manager != nullptr ? manager->GetCurrentCamera() : nullptr, builtinType);
        // Null is a proper answer for these two types, as it stands for the back buffer. For any
        // other type it means that the camera has no such texture.
        if (texture != nullptr || builtinType == kBuiltinTargetActive || builtinType == kBuiltinTargetCameraTarget)
            return true;
        LogOnce(FormatString("CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                             builtinType, GetName(), label),
                kLogModeWarning);
        return false;
    }
    // Neither way applies, so `texture` keeps what the caller found by instance ID.
    if (temporaryName.index == kNoTemporaryName)
        return true;
    for (const TemporaryTextureEntry& entry : m_Temporaries)
    {
        if (entry.name == temporaryName)
        {
            texture = entry.texture;
            return texture != nullptr;
        }
    }
    texture = nullptr;
    LogOnce(FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                         temporaryName.GetName(), GetName(), label),
            kLogModeWarning);
    return false;
}

void RenderingCommandBuffer::Execute(ShaderPassContext& context)
{
    if (m_Stream.empty() || !IsGfxDeviceAvailable())
        return;
    // The buffer stays alive while it runs, whatever its commands release.
    Retain();
    GfxDevice& device = GetGfxDevice();
    {
        // The enclosing block ends before Release, so this object and the execution, which refers
        // to the buffer, are destroyed while the buffer is sure to exist.
        SavedDeviceMatrices savedMatrices(device);
        RecordedTargets recorded;
        recorded.Record(device);
        const bool savedStencil = context.applyStencilState;
        // Holds for the whole run; the caller's value is put back after the last command, on the
        // early exits from the loop too.
        context.applyStencilState = true;

        CommandExecution execution(*this, context, device);
        ShaderPropertySheet& globals = context.properties;
        // A command that calls out of the buffer may set its stream anew: the
        // index and the stream are read again after each. The command before
        // an entry is the entry before it, but for the first entry after a
        // read: that one follows the command that called out.
        const IndexedCommand* commands = m_Commands.data();
        const IndexedCommand* end = commands + m_Commands.size();
        const uint8_t* stream = m_Stream.data();
        const IndexedCommand* resumed = commands;
        int32_t beforeResumed = kPreviousCommandAtStart;
        const IndexedCommand* entry = commands;
        while (entry < end)
        {
            entry = RunStateCommands(entry, end, stream, device, globals);
            if (entry == end)
                break;
            const int32_t number = entry->number;
            const size_t offset = entry->offset;
            if (number == kUnmeasuredCommand)
            {
                // If the bad entry is the one the walk resumed at, the entry before it may belong
                // to a new stream, so the remembered number is used. Otherwise the entry before it
                // was run in this same stretch, and entry[-1] exists.
                ReportBadCommand(offset, entry == resumed ? beforeResumed : entry[-1].number);
                break;
            }
            // Kept as a position because Run may replace the index and leave `entry` pointing at
            // freed memory.
            const size_t next = size_t(entry - commands) + 1;
            if (!execution.Run(number, offset))
                break;
            const size_t count = m_Commands.size();
            // After a change of stream the walk goes on at the same position in the new index. If
            // the command at position 3 sets a stream with two entries, next is 4 and the run
            // ends.
            if (next >= count)
                break;
            commands = m_Commands.data();
            end = commands + count;
            stream = m_Stream.data();
            entry = commands + next;
            resumed = entry;
            beforeResumed = number;
        }

        execution.Finish();
        // Skipped when no command touched the targets, which spares the device a needless switch.
        if (execution.TargetChanged())
            recorded.Restore();
        context.applyStencilState = savedStencil;
    }
    // Gives back the reference taken at the start. It may be the last one, so nothing may use the
    // buffer after it.
    Release();
}

// --- CommandBufferEventLists

CommandBufferEventLists::CommandBufferEventLists(const int eventCount)
    : m_EventCount(eventCount > 0 ? eventCount : 0), m_Lists(nullptr)
{
    // A count of zero or less leaves m_Lists null. The range checks elsewhere compare with
    // m_EventCount, so they fail for every event and the null pointer is not used.
    if (m_EventCount == 0)
        return;
    using List = dynamic_array<RenderingCommandBuffer*>;
    // Raw memory is taken first because each list needs a label in its constructor, which a plain
    // array allocation could not pass.
    void* const memory =
        NewWithLabel(sizeof(List) * size_t(m_EventCount), MemoryLabel::DynamicArray, alignof(List), __FILE__, __LINE__);
    m_Lists = static_cast<List*>(memory);
    for (int event = 0; event < m_EventCount; ++event)
        ::new (&m_Lists[event]) List(MemoryLabel::DynamicArray);
}

CommandBufferEventLists::~CommandBufferEventLists()
{
    // The buffers are released while the lists still exist. The lists then need explicit
    // destructor calls, as they were built in place, before their memory goes back under the same
    // label.
    ReleaseAll();
    if (m_Lists == nullptr)
        return;
    for (int event = 0; event < m_EventCount; ++event)
        m_Lists[event].~dynamic_array();
    DeleteWithLabel(static_cast<void*>(m_Lists), MemoryLabel::DynamicArray);
}

const dynamic_array<RenderingCommandBuffer*>* CommandBufferEventLists::GetList(const int event) const
{
    return event >= 0 && event < m_EventCount ? &m_Lists[event] : nullptr;
}

void CommandBufferEventLists::Add(const int event, RenderingCommandBuffer* const buffer)
{
    if (event < 0 || event >= m_EventCount || buffer == nullptr)
        return;
    // Each entry holds its own reference, so a buffer added twice runs twice and is released twice
    // by ReleaseEvent.
    buffer->Retain();
    m_Lists[event].push_back(buffer);
}

void CommandBufferEventLists::ReleaseEvent(const int event)
{
    if (event < 0 || event >= m_EventCount)
        return;
    // Emptied before the releases: a deleted buffer may not be reached again.
    dynamic_array<RenderingCommandBuffer*> list(std::move(m_Lists[event]));
    // Leaves the member a valid empty list after the move, ready for a later Add.
    m_Lists[event].clear_dealloc();
    for (RenderingCommandBuffer* const buffer : list)
        buffer->Release();
}

void CommandBufferEventLists::ReleaseAll()
{
    for (int event = 0; event < m_EventCount; ++event)
        ReleaseEvent(event);
}

// Returns only the temporary textures; the buffers stay in their lists and can run again.
void CommandBufferEventLists::ReleaseTemporaries()
{
    for (int event = 0; event < m_EventCount; ++event)
    {
        for (RenderingCommandBuffer* const buffer : m_Lists[event])
            buffer->ReleaseTemporaries();
    }
}

CommandBufferEventLists* CreateCommandBufferEventLists(const int eventCount)
{
    return NewWithLabel<CommandBufferEventLists>(MemoryLabel::DynamicArray, eventCount);
}

void DestroyCommandBufferEventLists(CommandBufferEventLists* const lists)
{
    if (lists != nullptr)
        DeleteWithLabel(lists, MemoryLabel::DynamicArray);
}

void ExecuteCommandBuffers(const CommandBufferEventLists& lists, const int event, ShaderPassContext& context)
{
    const dynamic_array<RenderingCommandBuffer*>* const list = lists.GetList(event);
    if (list == nullptr)
        return;
    // Plug-in callbacks may change the list: its size is read again at every step.
    const size_t count = list->size();
    for (size_t i = 0; i < count && i < list->size(); ++i)
        (*list)[i]->Execute(context);
}

void FireCameraCommandBuffers(Camera& camera, const int32_t event)
{
    CommandBufferEventLists* const lists = camera.GetCommandBuffers();
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    // A camera without lists and a missing default pass context both make the event do nothing.
    if (lists != nullptr && context != nullptr)
        ExecuteCommandBuffers(*lists, event, *context);
}

void ReleaseCameraCommandBuffers(Camera& camera)
{
    if (CommandBufferEventLists* const lists = camera.GetCommandBuffers())
        lists->ReleaseAll();
}

void ReleaseCameraCommandBufferTemporaries(Camera& camera)
{
    if (CommandBufferEventLists* const lists = camera.GetCommandBuffers())
        lists->ReleaseTemporaries();
}

namespace
{
// While this is null, light events run nothing and the release of light temporaries returns at
// once.
LightCommandBufferLookup g_LightCommandBufferLookup = nullptr;
}

void SetLightCommandBufferLookup(const LightCommandBufferLookup lookup)
{
    g_LightCommandBufferLookup = lookup;
}

LightCommandBufferLookup GetLightCommandBufferLookup()
{
    return g_LightCommandBufferLookup;
}

void RunLightEvent(const SharedLightData& light, const int event, ShaderPassContext& context)
{
    // The event is checked against the number of light events before the lookup is called. The
    // lookup may still answer null for a light without buffers.
    if (g_LightCommandBufferLookup == nullptr || event < 0 || event >= kLightEventCount)
        return;
    if (const CommandBufferEventLists* const lists = g_LightCommandBufferLookup(light.instanceID))
        ExecuteCommandBuffers(*lists, event, context);
}

void ReleaseLightCommandBufferTemporaries(const CullResults& results)
{
    if (g_LightCommandBufferLookup == nullptr)
        return;
    for (const ActiveLight& active : results.activeLights)
    {
        // An entry may carry no light data, and then there is no instance ID to look up.
        if (active.lightData == nullptr)
            continue;
        if (CommandBufferEventLists* const lists = g_LightCommandBufferLookup(active.lightData->instanceID))
            lists->ReleaseTemporaries();
    }
}
