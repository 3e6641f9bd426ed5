#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLFunctionsGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCapsGLES.h"

class ContextTableGLES;
struct DeviceStencilStateGLES;
struct GraphicsCaps;

// Every GL call of the GL backend goes through one GLCallLayerGLES: its
// function table (resolved by name at run time), the GL enum tables of its
// level and capabilities, and the GL state cache.
//
// The cache remembers the last value each bind, enable and state wrapper sent
// and skips the GL call when a request equals it, so redundant state changes
// never reach the driver. Until the first ResetState (and from the start of
// each reset) the cache is not valid and every wrapper reaches GL, except the
// framebuffer and stencil wrappers, which compare anyway. "None" (all bits
// set) in a cached name means the next request always reaches GL.
//
// Only the thread that owns the GL context uses a call layer; nothing locks.
class GLCallLayerGLES
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr int kMaxTextureUnits = 32;
    static constexpr int kMaxVertexAttribs = 11;
    static constexpr int kMaxUniformBufferBindings = 64;
    static constexpr int kMaxTransformFeedbackBindings = 4;
    static constexpr int kMaxShaderStorageBindings = 24;
    static constexpr int kMaxAtomicCounterBindings = 8;

    GLCallLayerGLES();
    ~GLCallLayerGLES();
    GLCallLayerGLES(const GLCallLayerGLES&) = delete;
    GLCallLayerGLES& operator=(const GLCallLayerGLES&) = delete;

    // --- Set-up

    // Makes this the current call layer, loads the entry points for the level,
    // fills the capabilities (which may lower the level; the final level is
    // written back), builds the enum tables and probes the render-texture
    // formats. Needs the GL context current.
    void Init(GLESLevel& level);
    void LoadEntryPoints(GLESLevel level);

    // False for every name when the process runs with "-no-extensions".
    bool HasExtension(const char* name) const;
    // All extension names; at levels above ES 2.0 each one preceded by a space.
    EngineString GetExtensionsString() const;
    // 0 vendor, 1 renderer, 2 version, 3 extensions; null when GL has none.
    const char* GetString(int index) const;
    // 0 glFlush, 1 glFinish, other kinds nothing.
    void Submit(int kind) const;
    // Only with the debug-label extension; otherwise nothing happens. Length 0
    // reads the text as null-terminated.
    void SetObjectLabel(GLObjectKind kind, uint32_t name, int32_t length, const char* text) const;
    void GetObjectLabel(GLObjectKind kind, uint32_t name, int32_t bufferSize, int32_t* length, char* buffer) const;

    const GLEnumTablesGLES& GetEnumTables() const { return *m_EnumTables; }
    void* GetNativeContext() const { return m_NativeContext; }
    Thread::ThreadID GetOwnerThread() const { return m_OwnerThread; }
    bool IsCacheValid() const { return m_CacheValid; }

    // --- State cache

    // The filters of the frequent wrappers are inline (below the class); only
    // a request that reaches GL leaves the header.
    void Enable(GLCapability capability);
    void Disable(GLCapability capability);
    bool IsEnabled(GLCapability capability) const { return (m_EnabledCapabilities >> capability) & 1; }

    // Only the program is compared; the tessellation flag is stored with it.
    void UseProgram(uint32_t program, bool usesTessellation);
    uint32_t GetCurrentProgram() const { return m_Program; }
    bool CurrentProgramUsesTessellation() const { return m_ProgramUsesTessellation != 0; }

    // 0 draw, 1 read. Compared even while the cache is not valid; where draw
    // and read share GL_FRAMEBUFFER both entries take the framebuffer.
    void BindFramebuffer(int which, uint32_t framebuffer);
    uint32_t GetBoundFramebuffer(const int which) const { return m_Framebuffers[which]; }

    void ActiveTexture(uint32_t unit);
    uint32_t GetActiveTextureUnit() const { return m_ActiveTextureUnit; }
    // Compares the name and the dimension bound on the active unit.
    void BindTextureOnActiveUnit(uint32_t texture, TextureDimension dimension);
    void BindTexture(uint32_t unit, uint32_t texture, TextureDimension dimension);
    uint32_t GetBoundTexture(const uint32_t unit) const { return uint32_t(m_TextureBindings[unit]); }
    TextureDimension GetBoundTextureDimension(const uint32_t unit) const
    {
        return TextureDimension(int32_t(uint32_t(m_TextureBindings[unit] >> 32)));
    }
    void BindSampler(uint32_t unit, uint32_t sampler);

    // Binds for a data operation. Without the Mali workarounds every buffer
    // goes to the target of copyBufferMode (2 copy-write, 1 array) instead of
    // the requested one. Returns the GL target used.
    uint32_t BindBuffer(uint32_t buffer, GLBufferTarget target);
    // Always reaches GL (same target substitution) and stores 0.
    void UnbindBuffer(GLBufferTarget target);
    // Sets all three matrix-dirty bits of the live device state when it binds.
    void BindElementArrayBuffer(uint32_t buffer);
    void BindDrawIndirectBuffer(uint32_t buffer);
    void BindUniformBuffer(uint32_t index, uint32_t buffer);
    void BindTransformFeedbackBuffer(uint32_t index, uint32_t buffer);
    void BindShaderStorageBuffer(uint32_t index, uint32_t buffer);
    void BindAtomicCounterBuffer(uint32_t index, uint32_t buffer);
    uint32_t GetBoundBuffer(const GLBufferTarget target) const { return m_Buffers[target]; }

    uint32_t GenVertexArray() const;
    // name := 0; the bound-vertex-array entry is left alone.
    void DeleteVertexArray(uint32_t& name) const;
    void BindVertexArray(uint32_t vertexArray);
    bool IsVertexArray(uint32_t name) const;
    uint32_t GetBoundVertexArray() const { return m_VertexArray; }
    uint32_t GetDefaultVertexArray() const { return m_DefaultVertexArray; }

    // kind: GLVertexAttribKind; type: GLVertexComponentType; pointer: an
    // offset into the buffer, or a client pointer with buffer 0. The 64-bit
    // kind needs the desktop entry point: without it the attribute is refused
    // with a log.
    void SetVertexAttrib(uint32_t index, uint32_t buffer, uint32_t kind, uint32_t componentCount,
                         uint32_t componentType, uint32_t stride, const void* pointer);
    void DisableVertexAttrib(uint32_t index);
    // DisableVertexAttrib for each attribute of the mask, lowest first.
    void DisableVertexAttribs(uint32_t mask);
    uint32_t GetEnabledVertexAttribMask() const { return m_EnabledAttribs; }

    void SetPatchVertices(uint32_t count);
    // Compared even while the cache is not valid (object and reference).
    void SetStencilState(const DeviceStencilStateGLES* state, uint32_t reference);
    // Desktop levels only; elsewhere nothing.
    void SetPolygonMode(bool wireframe);
    // 0 off, 1 front, 2 back; other values are stored and nothing is sent.
    void SetCullMode(uint32_t mode);
    uint32_t GetCullMode() const { return m_CullMode; }
    int32_t GetInteger(uint32_t parameter) const;

    // Makes the cache agree with GL again: the context's defaults for every
    // cached binding and enable, written to GL; the cache is valid afterwards.
    // The table gives the current context's default framebuffer and vertex
    // array (none: 0).
    void ResetState(ContextTableGLES* contextTable);

    // --- Draws and clears (not cached)

    // Patches when the current program uses tessellation. Instancing above one
    // instance needs hasInstancing, else one instance is drawn.
    void DrawArrays(GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount, uint32_t instanceCount);
    // 16-bit indices at indexOffset of the bound element buffer. A nonzero
    // base vertex needs base-vertex support: without it the draw is refused
    // with a log (it would read the wrong vertices). False when refused.
    bool DrawElements(GfxPrimitiveType topology, size_t indexOffset, uint32_t indexCount, int32_t baseVertex,
                      uint32_t instanceCount);
    void DrawArraysIndirect(GfxPrimitiveType topology, size_t indirectOffset);
    void DrawTransformFeedbackCapture(GfxPrimitiveType topology, uint32_t vertexCount);
    // mask: GL clear bits; write masks are the caller's business.
    void Clear(uint32_t mask, const float color[4], float depth, int32_t stencil);

    // --- Objects other GL layers share

    uint32_t GenFramebuffer() const;
    // Binds it as draw framebuffer, checks completeness, binds the previous
    // one again. With report, an incomplete framebuffer is logged with its
    // attachments.
    bool CheckFramebuffer(uint32_t framebuffer, bool report);
    // Nothing for 0 or none. A binding of the deleted framebuffer falls back
    // to the default framebuffer (0 when it is the one deleted); name := none.
    void DeleteFramebuffer(uint32_t& framebuffer, uint32_t defaultFramebuffer);
    // glDrawBuffers for several buffers or at ES levels, else glDrawBuffer.
    void DrawBuffers(int32_t count, const uint32_t* attachments) const;
    // Copies the source rectangle of one framebuffer into the destination
    // rectangle of another; kind 0 colour, 1 depth, 2 stencil, 3 colour and
    // depth. readBufferIndex (GetGLReadBuffer) 1 leaves the read buffer
    // alone. A scaled multisampled source without scaled-resolve support
    // resolves into the temporary framebuffer first. Bindings are restored.
    void BlitFramebuffer(uint32_t source, uint32_t readBufferIndex, uint32_t destination, uint32_t temporary,
                         const RectInt& sourceRect, const RectInt& destinationRect, uint32_t kind);
    // Only with framebuffer blits: the (0, 0, width, height) rectangle.
    void BlitFramebufferSameSize(uint32_t source, uint32_t readBufferIndex, uint32_t destination, int32_t width,
                                 int32_t height, uint32_t kind);
    // A sampler object with the filter (no mips), wrap and anisotropy.
    uint32_t CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int32_t anisotropy) const;
    void DeleteSampler(uint32_t& sampler) const;
    // glCompressedTexImage3D (or its ES 2.0 variant); false, with a log, when
    // the driver has neither.
    bool CompressedTexImage3D(uint32_t target, int32_t level, uint32_t internalFormat, int32_t width, int32_t height,
                              int32_t depth, int32_t imageSize, const void* data) const;

    // --- Textures and renderbuffers (TexturesGLES.cpp). Operations that bind
    // a texture bind it on the active unit and bind the unit's previous
    // texture again before they return. Format: a row of the GL format table.

    uint32_t GenTexture() const;
    uint32_t CreateTexture(TextureDimension dimension, GLFormatIndex format, int32_t mipCount, int32_t width,
                           int32_t height, int32_t depth);
    // Storage of the texture; returns the mip count allocated, which is the
    // request trimmed so that no level is smaller than the format's smallest
    // mip edge. A texture that already has immutable storage is left alone.
    int32_t AllocateTexture(uint32_t texture, TextureDimension dimension, GLFormatIndex format, int32_t mipCount,
                            int32_t width, int32_t height, int32_t depth);
    // One whole mip level (face -1 for no cube face). imageSize is what the
    // caller's data holds: a compressed level stored shorter than whole
    // blocks (6 x 6 ETC2: 18 bytes) is uploaded from a zero-padded copy; an
    // uncompressed level shorter than its size is refused with a log.
    bool UploadTextureImage(uint32_t texture, TextureDimension dimension, int32_t face, GLFormatIndex format,
                            int32_t level, int32_t width, int32_t height, int32_t depth, size_t imageSize,
                            const void* data);
    // A rectangle (a box for 3D) of one level, bounded like UploadTextureImage;
    // a region outside the level is refused with a log.
    bool UploadTextureSubImage(uint32_t texture, TextureDimension dimension, GLFormatIndex format, int32_t level,
                               int32_t x, int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth,
                               size_t imageSize, const void* data);
    void GenerateMipmap(uint32_t texture, TextureDimension dimension);
    // Binds texture 0 on every unit that holds it (keeping the active unit),
    // deletes it; name := none. Nothing for 0 or none.
    void DeleteTexture(uint32_t& texture);
    // Parameters of the texture bound on the active unit. compareMode: 0 on,
    // 1 off, other values leave it; sRGBDecode: 0 decode, 1 skip, others leave.
    void SetTextureParams(TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
                          int32_t anisotropy, bool hasMips, int32_t compareMode, float mipBias,
                          int32_t sRGBDecode) const;
    void SetTextureSwizzle(TextureDimension dimension, uint32_t swizzleKind) const;
    // The texture must be bound by the caller. False, with a log, when the
    // size is not a whole number of pages; nothing is allocated then.
    bool CreateSparseTexture(TextureDimension dimension, GLFormatIndex format, int32_t mipCount, int32_t width,
                             int32_t height, int32_t& pageWidth, int32_t& pageHeight, int32_t& sparseLevels) const;
    void CommitSparsePages(TextureDimension dimension, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width,
                           int32_t height, int32_t depth, bool commit) const;
    uint32_t CreateRenderbuffer(int32_t samples, GLFormatIndex format, int32_t width, int32_t height) const;
    void DeleteRenderbuffer(uint32_t& renderbuffer) const;
    // Red, green, blue, alpha, depth, stencil bits, samples, sample buffers,
    // coverage samples, coverage buffers of the bound framebuffer; what the
    // capabilities do not offer stays 0.
    void GetFramebufferBits(int32_t bits[10]) const;

    // --- Shaders and programs (GlslGLES.cpp). Names 0 and none mean no
    // object; the delete operations set the caller's name to none.

    // Compiles the text for the stage (GetGLShaderStage); the status is read
    // by CheckShader.
    uint32_t CreateShader(uint32_t stage, const char* source) const;
    // True when compiled; otherwise reports the failure (the source is
    // printed with the stage, the compiler's log is logged), deletes the
    // shader and returns false.
    bool CheckShader(uint32_t& shader) const;
    void DeleteShader(uint32_t& shader) const;
    uint32_t CreateProgram() const;
    // Attaches the nonzero shaders in stage order; the program is not linked.
    uint32_t CreateGraphicsProgram(uint32_t vertex, uint32_t tessControl, uint32_t tessEvaluation, uint32_t geometry,
                                   uint32_t fragment) const;
    // Attached and linked; the status is read by CheckProgram.
    uint32_t CreateComputeProgram(uint32_t compute) const;
    void LinkProgram(uint32_t program) const;
    // True when linked; otherwise logs the link log, deletes the program and
    // returns false.
    bool CheckProgram(uint32_t& program);
    // Deleting the current program leaves the cache with program 0.
    void DeleteProgram(uint32_t& program);

    // --- Buffers (BuffersGLES.cpp); each binds through BindBuffer.

    uint32_t CreateBuffer(GLBufferTarget target, size_t size, const void* data, uint32_t usage);
    void BufferData(uint32_t buffer, GLBufferTarget target, size_t size, const void* data, uint32_t usage);
    void BufferSubData(uint32_t buffer, GLBufferTarget target, size_t offset, size_t size, const void* data);
    void* MapBufferRange(uint32_t buffer, GLBufferTarget target, size_t offset, size_t length, uint32_t access);
    void UnmapBuffer(uint32_t buffer, GLBufferTarget target);
    void FlushMappedBufferRange(uint32_t buffer, GLBufferTarget target, size_t offset, size_t length);
    // The destination binds as copy-write, the source to the copy-read entry.
    void CopyBufferSubData(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset,
                           size_t size);
    // Zeroes the whole buffer (needs the clear-buffer entry point).
    void ClearBuffer(uint32_t buffer, GLBufferTarget target);
    // Zeroes [offset, size): with clear-buffer support directly, else through
    // a mapping of whole 32-bit words; without either nothing happens.
    void ClearBufferSubData(uint32_t buffer, GLBufferTarget target, size_t offset, size_t size);
    // Unbinds the buffer wherever the cache holds it (pixel pack and unpack
    // aside), deletes it; name := none. Nothing for 0 or none.
    void DeleteBuffer(uint32_t& buffer);

    // The GL entry points; a slot may be null (see GLFunctionsGLES).
    GLFunctionsGLES gl;

private:
    struct VertexAttribRecord
    {
        uint64_t pointer;
        uint32_t stride;
        uint32_t buffer;
        uint8_t key;
    };

    void LoadFallbackEntryPoints(GLESLevel level);
    void SendEnable(GLCapability capability);
    void SendDisable(GLCapability capability);
    void SendUseProgram(uint32_t program, bool usesTessellation);
    void SendActiveTexture(uint32_t unit);
    void SendBindTexture(uint32_t texture, TextureDimension dimension);
    void SendBindBuffer(GLBufferTarget target, uint32_t buffer);
    void SendBindVertexArray(uint32_t vertexArray);
    uint32_t GetLevel() const;
    void RecordOwner();
    void BindBufferTarget(GLBufferTarget target, uint32_t buffer);
    void BindIndexedBuffer(uint32_t glTarget, uint32_t* cache, uint32_t index, uint32_t buffer);
    // The records the inline filters read in place of m_CacheValid, kept with
    // it, m_EnabledCapabilities and m_ActiveTextureUnit: while the cache is
    // not valid they filter nothing.
    void UpdateFilterRecords();
    // A unit's binding as one word: the name in the low half, the dimension
    // in the high half, so the filter compares both at once.
    static uint64_t TextureBindingKey(const uint32_t texture, const TextureDimension dimension)
    {
        return uint64_t(texture) | uint64_t(uint32_t(dimension)) << 32;
    }

    GLEnumTablesGLES* m_EnumTables = nullptr;
    const GraphicsCaps* m_Caps = nullptr;
    // The GL section of *m_Caps, for the inline wrappers.
    const GraphicsCapsGLES* m_CapsGLES = nullptr;

    void* m_NativeContext = nullptr;
    Thread::ThreadID m_OwnerThread{};
    bool m_CacheValid = false;

    uint32_t m_Program = 0;
    uint32_t m_ProgramUsesTessellation = 0;
    uint32_t m_Framebuffers[2] = {};
    uint32_t m_Buffers[kGLCachedBufferTargetCount] = {};
    // The buffer targets whose records filter: all cached ones while the
    // cache is valid, otherwise none.
    uint32_t m_FilterBufferTargetCount = 0;
    uint32_t m_UniformBuffers[kMaxUniformBufferBindings] = {};
    uint32_t m_TransformFeedbackBuffers[kMaxTransformFeedbackBindings] = {};
    uint32_t m_ShaderStorageBuffers[kMaxShaderStorageBindings] = {};
    uint32_t m_AtomicCounterBuffers[kMaxAtomicCounterBindings] = {};
    uint32_t m_VertexArray = 0;
    uint32_t m_DefaultVertexArray = 0;
    VertexAttribRecord m_Attribs[kMaxVertexAttribs] = {};
    uint32_t m_EnabledAttribs = 0;
    uint32_t m_CullMode = 0;
    uint32_t m_PatchVertices = 0;
    const DeviceStencilStateGLES* m_StencilState = nullptr;
    uint32_t m_StencilReference = 0;
    uint64_t m_EnabledCapabilities = 0;
    // The capabilities known enabled and known disabled: an Enable or Disable
    // of a set bit is redundant.
    uint64_t m_KnownEnabledCapabilities = 0;
    uint64_t m_KnownDisabledCapabilities = 0;
    uint32_t m_Wireframe = 0;
    uint32_t m_ActiveTextureUnit = 0;
    // The active unit while the cache is valid, otherwise none.
    uint32_t m_FilterTextureUnit = kNone;
    uint64_t m_TextureBindings[kMaxTextureUnits] = {};
    uint32_t m_Samplers[kMaxTextureUnits] = {};
};

inline void GLCallLayerGLES::Enable(const GLCapability capability)
{
    if (((m_KnownEnabledCapabilities >> capability) & 1) == 0)
        SendEnable(capability);
}

inline void GLCallLayerGLES::Disable(const GLCapability capability)
{
    if (((m_KnownDisabledCapabilities >> capability) & 1) == 0)
        SendDisable(capability);
}

inline void GLCallLayerGLES::UseProgram(const uint32_t program, const bool usesTessellation)
{
    if (!m_CacheValid || m_Program != program)
        SendUseProgram(program, usesTessellation);
}

inline void GLCallLayerGLES::ActiveTexture(const uint32_t unit)
{
    if (!m_CacheValid || m_ActiveTextureUnit != unit)
        SendActiveTexture(unit);
}

inline void GLCallLayerGLES::BindTextureOnActiveUnit(const uint32_t texture, const TextureDimension dimension)
{
    // The name alone is not enough: texture 0 on another target is another
    // binding. The filter's unit is none while the cache is not valid, and
    // mid-reset, where the active unit is unknown.
    const uint32_t unit = m_FilterTextureUnit;
    if (unit >= kMaxTextureUnits || m_TextureBindings[unit] != TextureBindingKey(texture, dimension))
        SendBindTexture(texture, dimension);
}

inline void GLCallLayerGLES::BindBufferTarget(const GLBufferTarget target, const uint32_t buffer)
{
    if (uint32_t(target) >= m_FilterBufferTargetCount || m_Buffers[target] != buffer)
        SendBindBuffer(target, buffer);
}

inline uint32_t GLCallLayerGLES::BindBuffer(const uint32_t buffer, GLBufferTarget target)
{
    if (!m_CapsGLES->useMaliWorkarounds) [[likely]]
        target = static_cast<GLBufferTarget>(m_CapsGLES->copyBufferMode);
    BindBufferTarget(target, buffer);
    return m_EnumTables->GetBufferTarget(target);
}

inline void GLCallLayerGLES::BindVertexArray(const uint32_t vertexArray)
{
    if (!m_CacheValid || m_VertexArray != vertexArray)
        SendBindVertexArray(vertexArray);
}

// The call layer the free GL helpers use: the one last initialised, or null.
GLCallLayerGLES* GetCurrentGLCallLayer();
void SetCurrentGLCallLayer(GLCallLayerGLES* callLayer);

// The level renderer type 8 (ES 2.0), 11 (ES 3.x, by the rendering API the
// platform prepared: API 2-5 give API - 1, others ES 3.1 extended) or 17
// (desktop GL 4.5) runs at; 0 for other renderers.
GLESLevel GetGLESLevelForRenderer(GfxDeviceRenderer renderer, int selectedRenderingAPI);
