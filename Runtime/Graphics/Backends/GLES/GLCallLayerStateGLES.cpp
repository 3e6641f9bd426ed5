// The GL state cache and the draw wrappers of GLCallLayerGLES.

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through this predefined macro; Clang answers through
// __has_feature instead, so both branches lead to the same define.
#define DEROZ_DRIVER_LEAKS_IGNORED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own nested #if because a preprocessor without __has_feature could
// not parse the call if it shared a line with the defined() check.
#define DEROZ_DRIVER_LEAKS_IGNORED 1
#endif
#endif
#if defined(DEROZ_DRIVER_LEAKS_IGNORED)
#include <sanitizer/lsan_interface.h>
#endif

// Derives the filter records from the cache, so it has to run after each change to m_CacheValid,
// m_EnabledCapabilities or m_ActiveTextureUnit. A capability whose bit is in neither mask is
// unknown. With a valid cache and enabled bits 0b101, the known-enabled mask is 0b101 and the
// known-disabled mask holds every other bit; with an invalid cache both masks are 0, the unit is
// kNone and the buffer target count is 0.
void GLCallLayerGLES::UpdateFilterRecords()
{
    m_KnownEnabledCapabilities = m_CacheValid ? m_EnabledCapabilities : 0;
    m_KnownDisabledCapabilities = m_CacheValid ? ~m_EnabledCapabilities : 0;
    m_FilterTextureUnit = m_CacheValid ? m_ActiveTextureUnit : kNone;
    m_FilterBufferTargetCount = m_CacheValid ? kGLCachedBufferTargetCount : 0;
}

void GLCallLayerGLES::SendEnable(const GLCapability capability)
{
    // The one is widened to 64 bits before the shift, since shifting a plain int would break for
    // capabilities from bit 31 up. The mask has room for capability values 0 to 63.
    m_EnabledCapabilities |= uint64_t(1) << capability;
    UpdateFilterRecords();
    gl.glEnable(GetGLCapability(capability));
}

void GLCallLayerGLES::SendDisable(const GLCapability capability)
{
    // While the cache is invalid this still edits m_EnabledCapabilities, though the published
    // masks stay 0. That is how ResetState builds up the set it publishes at its end.
    m_EnabledCapabilities &= ~(uint64_t(1) << capability);
    UpdateFilterRecords();
    gl.glDisable(GetGLCapability(capability));
}

void GLCallLayerGLES::SendUseProgram(const uint32_t program, const bool usesTessellation)
{
    m_Program = program;
    // DrawArrays and DrawElements read this flag to replace the requested topology with
    // GL_PATCHES, so it must change together with the program.
    m_ProgramUsesTessellation = usesTessellation ? 1 : 0;
    gl.glUseProgram(program);
}

// Compares without looking at m_CacheValid, unlike most binds here. A caller that needs the bind
// to reach GL has to set the entry to kNone first, as ResetState does.
void GLCallLayerGLES::BindFramebuffer(const int which, const uint32_t framebuffer)
{
    if (m_Framebuffers[which] == framebuffer)
        return;
    const uint32_t target = m_EnumTables->GetFramebufferTarget(which);
    if (target == GL_FRAMEBUFFER)
    {
        // Binding GL_FRAMEBUFFER sets the draw and the read framebuffer at once, so both entries
        // must follow. If only one were written, a later bind through the other index would be
        // compared with a framebuffer that is no longer bound.
        m_Framebuffers[0] = framebuffer;
        m_Framebuffers[1] = framebuffer;
    }
    else
        m_Framebuffers[which] = framebuffer;
    gl.glBindFramebuffer(target, framebuffer);
}

void GLCallLayerGLES::SendActiveTexture(const uint32_t unit)
{
    // The unit is a plain index here and gets its GL enum only in the call: unit 3 is sent as
    // GL_TEXTURE3. The record has to be set before UpdateFilterRecords, which copies it.
    m_ActiveTextureUnit = unit;
    UpdateFilterRecords();
    gl.glActiveTexture(GL_TEXTURE0 + unit);
}

void GLCallLayerGLES::SendBindTexture(const uint32_t texture, const TextureDimension dimension)
{
    // Mid-reset the active unit is unknown: bind without a record.
    const uint32_t unit = m_ActiveTextureUnit;
    if (unit < kMaxTextureUnits)
        m_TextureBindings[unit] = TextureBindingKey(texture, dimension);
    gl.glBindTexture(m_EnumTables->GetTextureTarget(dimension), texture);
}

void GLCallLayerGLES::BindTexture(const uint32_t unit, const uint32_t texture, const TextureDimension dimension)
{
    // glBindTexture acts on the active unit, so the unit has to be selected first.
    ActiveTexture(unit);
    BindTextureOnActiveUnit(texture, dimension);
}

void GLCallLayerGLES::BindSampler(const uint32_t unit, const uint32_t sampler)
{
    // Checked before the cache is read, since the unit indexes m_Samplers. A unit out of range is
    // ignored without a message.
    if (unit >= kMaxTextureUnits)
        return;
    if (m_CacheValid && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    gl.glBindSampler(unit, sampler);
}

void GLCallLayerGLES::SendBindBuffer(const GLBufferTarget target, const uint32_t buffer)
{
    // Targets at or above the cached count have no entry; their binds go to GL unrecorded.
    if (target < kGLCachedBufferTargetCount)
        m_Buffers[target] = buffer;
    gl.glBindBuffer(m_EnumTables->GetBufferTarget(target), buffer);
}

void GLCallLayerGLES::UnbindBuffer(GLBufferTarget target)
{
    // Without the Mali workarounds the requested target is replaced by the one in copyBufferMode.
    // The replacement comes before both the record and the GL call, so the entry cleared belongs
    // to the target that is really unbound.
    if (!m_Caps->gles.useMaliWorkarounds)
        target = static_cast<GLBufferTarget>(m_Caps->gles.copyBufferMode);
    if (target < kGLCachedBufferTargetCount)
        m_Buffers[target] = 0;
    gl.glBindBuffer(m_EnumTables->GetBufferTarget(target), 0);
}

void GLCallLayerGLES::BindElementArrayBuffer(const uint32_t buffer)
{
    if (m_CacheValid && m_Buffers[kGLBufferElementArray] == buffer)
        return;
    m_Buffers[kGLBufferElementArray] = buffer;
    // Only a bind that changes the buffer, or one made with an invalid cache, gets this far and
    // marks the matrices dirty. The device state may be absent, in which case the bind still goes
    // ahead.
    if (DeviceStateGLES* const state = GetLiveDeviceStateGLES())
        state->matrixDirtyBits |= kMatrixDirtyAll;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// DrawArraysIndirect takes its arguments from the buffer bound here, so this bind has to come
// before that draw.
void GLCallLayerGLES::BindDrawIndirectBuffer(const uint32_t buffer)
{
    if (m_CacheValid && m_Buffers[kGLBufferDrawIndirect] == buffer)
        return;
    m_Buffers[kGLBufferDrawIndirect] = buffer;
    gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
}

// Shared by the four indexed targets, each with its own cache array. The index is not checked
// here: the callers compare it with the size of the array they pass, and a new caller must do the
// same.
void GLCallLayerGLES::BindIndexedBuffer(const uint32_t glTarget, uint32_t* const cache, const uint32_t index,
                                        const uint32_t buffer)
{
    if (m_CacheValid && cache[index] == buffer)
        return;
    cache[index] = buffer;
    gl.glBindBufferBase(glTarget, index, buffer);
}

void GLCallLayerGLES::BindUniformBuffer(const uint32_t index, const uint32_t buffer)
{
    if (index < kMaxUniformBufferBindings)
        BindIndexedBuffer(GL_UNIFORM_BUFFER, m_UniformBuffers, index, buffer);
}

void GLCallLayerGLES::BindTransformFeedbackBuffer(const uint32_t index, const uint32_t buffer)
{
    if (index < kMaxTransformFeedbackBindings)
        BindIndexedBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, m_TransformFeedbackBuffers, index, buffer);
}

void GLCallLayerGLES::BindShaderStorageBuffer(const uint32_t index, const uint32_t buffer)
{
    if (index < kMaxShaderStorageBindings)
        BindIndexedBuffer(GL_SHADER_STORAGE_BUFFER, m_ShaderStorageBuffers, index, buffer);
}

void GLCallLayerGLES::BindAtomicCounterBuffer(const uint32_t index, const uint32_t buffer)
{
    if (index < kMaxAtomicCounterBindings)
        BindIndexedBuffer(GL_ATOMIC_COUNTER_BUFFER, m_AtomicCounterBuffers, index, buffer);
}

uint32_t GLCallLayerGLES::GenVertexArray() const
{
    // Stays 0, the name of no generated vertex array, if GL does not write a name.
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    return name;
}

void GLCallLayerGLES::DeleteVertexArray(uint32_t& name) const
{
    // GL takes a pointer to const names, so a copy is passed; the caller's variable is then
    // zeroed, which keeps it from holding a deleted name. GL ignores a delete of name 0.
    const GLuint vertexArray = name;
    gl.glDeleteVertexArrays(1, &vertexArray);
    name = 0;
}

void GLCallLayerGLES::SendBindVertexArray(const uint32_t vertexArray)
{
    m_VertexArray = vertexArray;
    gl.glBindVertexArray(vertexArray);
}

// GL creates the object at the first bind, so a name fresh from GenVertexArray gives false until
// it has been bound once.
bool GLCallLayerGLES::IsVertexArray(const uint32_t name) const
{
    return gl.glIsVertexArray(name) == GL_TRUE;
}

void GLCallLayerGLES::SetVertexAttrib(const uint32_t index, const uint32_t buffer, const uint32_t kind,
                                      const uint32_t componentCount, const uint32_t componentType,
                                      const uint32_t stride, const void* const pointer)
{
    // Runs before any state changes, so a rejected call leaves the attribute as it was. The index
    // bound protects both the shift that makes the bit and the access to m_Attribs.
    if (index >= kMaxVertexAttribs || kind > kGLAttribDouble || componentCount < 1 || componentCount > 4 ||
        componentType >= kGLVertexComponentTypeCount)
    {
        ErrorString(FormatString("OpenGL ES: vertex attribute %u with kind %u, %u components of type %u is invalid",
                                 index, kind, componentCount, componentType));
        return;
    }
    // Only the 64-bit path needs glVertexAttribLPointer, which may be null; the check keeps the
    // switch below from calling it in that case.
    ErrorAndReturnIf(
        kind == kGLAttribDouble && gl.glVertexAttribLPointer == nullptr,
        FormatString("OpenGL ES: vertex attribute %u has 64-bit components, which this GL level lacks", index));

    const uint32_t bit = 1u << index;
    // The enable is handled apart from the record, because disabling an attribute leaves its
    // record in place. An attribute that is disabled and then set again with the same values is
    // enabled here and returns at the comparison below, with no new pointer call.
    if (!m_CacheValid || (m_EnabledAttribs & bit) == 0)
    {
        gl.glEnableVertexAttribArray(index);
        m_EnabledAttribs |= bit;
    }

    // The pointer is a byte offset when a buffer is bound. Kind, component count and type are
    // folded into one key, so four comparisons cover the whole format.
    const VertexAttribRecord record{reinterpret_cast<uint64_t>(pointer), stride, buffer,
                                    GetGLVertexAttribKey(kind, componentCount, componentType)};
    VertexAttribRecord& cached = m_Attribs[index];
    if (m_CacheValid && cached.pointer == record.pointer && cached.stride == record.stride &&
        cached.buffer == record.buffer && cached.key == record.key)
        return;
    cached = record;

    // The array-buffer entry itself, without the copy-buffer substitution.
    BindBufferTarget(kGLBufferArray, buffer);

    const GLenum type = m_EnumTables->GetVertexComponentType(componentType);
    const GLint count = static_cast<GLint>(componentCount);
    const GLsizei glStride = static_cast<GLsizei>(stride);
    switch (kind)
    {
    case kGLAttribFloat:
    case kGLAttribNormalized:
        gl.glVertexAttribPointer(index, count, type, kind == kGLAttribNormalized ? GL_TRUE : GL_FALSE, glStride,
                                 pointer);
        break;
    case kGLAttribInteger:
        // The integer form hands the values to the shader as integers, with no conversion to
        // float, so it has no normalized argument.
        gl.glVertexAttribIPointer(index, count, type, glStride, pointer);
        break;
    case kGLAttribDouble:
        // GL_DOUBLE is the only type this call accepts, so the looked-up type is not used here.
        gl.glVertexAttribLPointer(index, count, GL_DOUBLE, glStride, pointer);
        break;
    default:
        break;
    }
}

void GLCallLayerGLES::DisableVertexAttrib(const uint32_t index)
{
    // The enabled mask has 32 bits, and shifting by 32 or more would be undefined.
    if (index >= 32)
        return;
    const uint32_t bit = 1u << index;
    if (m_CacheValid && (m_EnabledAttribs & bit) == 0)
        return;
    m_EnabledAttribs &= ~bit;
    gl.glDisableVertexAttribArray(index);
}

void GLCallLayerGLES::DisableVertexAttribs(uint32_t mask)
{
    // With a valid cache only the attributes enabled need a call.
    if (m_CacheValid)
        mask &= m_EnabledAttribs;
    // Must come before the loop, which uses up the mask.
    m_EnabledAttribs &= ~mask;
    // Each round clears the lowest set bit. With a valid cache, mask 0b1110 and enabled bits
    // 0b0110, the mask becomes 0b0110 and the loop disables attributes 1 and 2. The loop condition
    // also keeps 0 away from __builtin_ctz, whose result is undefined for it.
    for (; mask != 0; mask &= mask - 1)
        gl.glDisableVertexAttribArray(static_cast<GLuint>(__builtin_ctz(mask)));
}

void GLCallLayerGLES::SetPatchVertices(const uint32_t count)
{
    if (m_CacheValid && m_PatchVertices == count)
        return;
    // Returns before the count is recorded, so the cache does not claim a value that GL never
    // received.
    if (gl.glPatchParameteri == nullptr)
        return;
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, static_cast<GLint>(count));
}

void GLCallLayerGLES::SetStencilState(const DeviceStencilStateGLES* const state, const uint32_t reference)
{
    // The state is compared by address, not by content: an object changed in place and passed
    // again with the same reference would not be sent. ResetState sets m_StencilState to null,
    // which makes the next non-null state go through.
    if (state == nullptr || (state == m_StencilState && reference == m_StencilReference))
        return;
    m_StencilState = state;
    m_StencilReference = reference;

    const GfxStencilState& description = state->sourceState;
    if (description.stencilEnable != 0)
        Enable(kGLCapStencilTest);
    else
        Disable(kGLCapStencilTest);
    const GLint ref = static_cast<GLint>(reference);
    // The functions, operations and masks are sent even when the test is disabled, so GL matches
    // the recorded state in full. Both faces share one reference and one read mask, and
    // glStencilMask writes the mask of both.
    gl.glStencilFuncSeparate(GL_FRONT, state->funcFront, ref, description.readMask);
    gl.glStencilOpSeparate(GL_FRONT, state->failFront, state->zFailFront, state->passFront);
    gl.glStencilFuncSeparate(GL_BACK, state->funcBack, ref, description.readMask);
    gl.glStencilOpSeparate(GL_BACK, state->failBack, state->zFailBack, state->passBack);
    gl.glStencilMask(description.writeMask);
}

void GLCallLayerGLES::SetPolygonMode(const bool wireframe)
{
    // glPolygonMode is a desktop GL call, so other levels leave here before the cache is touched.
    if (!IsDesktopGLLevel(GetLevel()))
        return;
    const uint32_t value = wireframe ? 1 : 0;
    if (m_CacheValid && m_Wireframe == value)
        return;
    m_Wireframe = value;
    if (wireframe)
    {
        // GL has separate polygon offset switches for lines and fills. The line switch follows the
        // mode so that depth offset can also act on wireframe polygons.
        Enable(kGLCapPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(kGLCapPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void GLCallLayerGLES::SetCullMode(const uint32_t mode)
{
    if (m_CacheValid && m_CullMode == mode)
        return;
    m_CullMode = mode;
    // With culling off the face selection in GL stays as it was. Both culling modes therefore send
    // their face each time, and do so before the enable.
    switch (mode)
    {
    case kCullOff:
        Disable(kGLCapCullFace);
        break;
    case kCullFront:
        gl.glCullFace(GL_FRONT);
        Enable(kGLCapCullFace);
        break;
    case kCullBack:
        gl.glCullFace(GL_BACK);
        Enable(kGLCapCullFace);
        break;
    default:
        break;
    }
}

// Brings GL and the cache to one known baseline. The context must be current, because the calls go
// straight to GL. The cache stays invalid until the last step, so helpers that test m_CacheValid
// send their calls instead of trusting old entries.
void GLCallLayerGLES::ResetState(ContextTableGLES* const contextTable)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& gles = caps.gles;
    const uint32_t level = GetLevel();
    const bool desktop = IsDesktopGLLevel(level);

    // 1. Nothing cached is trusted from here on.
    RecordOwner();
    m_CacheValid = false;
    m_EnabledCapabilities = 0;
    // Empties both known masks before the first Disable, so no capability counts as known from the
    // earlier state.
    UpdateFilterRecords();

    // 2. Enables.
    Disable(kGLCapDepthTest);
    Disable(kGLCapBlend);
    Disable(kGLCapStencilTest);
    Disable(kGLCapPolygonOffsetFill);
    Disable(kGLCapScissorTest);
    if (gles.hasSRGBWriteControl)
        Disable(kGLCapFramebufferSRGB);
    Enable(kGLCapDither);
    if (desktop && caps.hasMultisampleRenderbuffers)
        Enable(kGLCapMultisample);
    if (gles.useDesktopContext)
        Enable(kGLCapTextureCubeMapSeamless);

    // 3. Depth, colour, blend and stencil state.
    gl.glDepthFunc(GL_NEVER);
    gl.glDepthMask(GL_FALSE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (const GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(0xFF);
    m_StencilState = nullptr;
    m_StencilReference = 0;

    // 4. Rasterizer.
    SetCullMode(kCullBack);
    gl.glFrontFace(GL_CW);
    if (desktop)
        SetPolygonMode(false);

    // 5. Samplers.
    const uint32_t textureUnits = static_cast<uint32_t>(std::clamp(caps.maxTextureUnits, 0, kMaxTextureUnits));
    for (uint32_t& sampler : m_Samplers)
        sampler = kNone;
    if (gles.hasSamplerObjects)
    {
        for (uint32_t unit = 0; unit < textureUnits; ++unit)
        {
            // Unlike the buffer entries, this one records the real binding, so a later bind of
            // sampler 0 to the unit is skipped. Units past the reported count keep kNone.
            m_Samplers[unit] = 0;
            gl.glBindSampler(unit, 0);
        }
    }

    // 6. Buffers: the entries stay none, so the next bind always reaches GL.
    for (uint32_t& buffer : m_Buffers)
        buffer = kNone;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasQueryBufferObject)
        gl.glBindBuffer(GL_QUERY_BUFFER, 0);
    if (gles.hasIndirectParameters)
        gl.glBindBuffer(GL_PARAMETER_BUFFER_ARB, 0);
    if (gles.hasDrawIndirect)
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }

    // 7. Indexed buffer bindings.
    const auto resetIndexed =
        [this](const GLenum target, uint32_t* const cache, const int32_t count, const int32_t capacity)
    {
        // Limits the loop both to what the device reports and to the size of the cache array. A
        // reported 90 with a capacity of 24 resets entries 0 to 23; a negative count resets none.
        const int32_t bindings = std::clamp(count, 0, capacity);
        for (int32_t i = 0; i < bindings; ++i)
        {
            // Stays kNone although GL has 0 bound, so the next bind is sent even if it asks for
            // buffer 0.
            cache[i] = kNone;
            gl.glBindBufferBase(target, static_cast<GLuint>(i), 0);
        }
    };
    if (gles.hasUniformBuffers)
        resetIndexed(GL_UNIFORM_BUFFER, m_UniformBuffers, caps.maxUniformBufferBindings, kMaxUniformBufferBindings);
    m_PatchVertices = kNone;
    if (caps.hasTransformFeedback)
        resetIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, m_TransformFeedbackBuffers, caps.maxTransformFeedbackBuffers,
                     kMaxTransformFeedbackBindings);
    if (caps.hasComputeShaders)
    {
        resetIndexed(GL_SHADER_STORAGE_BUFFER, m_ShaderStorageBuffers, caps.maxShaderStorageBufferBindings,
                     kMaxShaderStorageBindings);
        resetIndexed(GL_ATOMIC_COUNTER_BUFFER, m_AtomicCounterBuffers, caps.maxAtomicCounterBufferBindings,
                     kMaxAtomicCounterBindings);
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // 8. Program.
    m_Program = 0;
    m_ProgramUsesTessellation = 0;
    gl.glUseProgram(0);

    // 9. Textures, highest unit first, so that unit 0 ends active.
    m_ActiveTextureUnit = kNone;
    // The decrement sits in the condition, so the unsigned counter never wraps inside the body.
    // Two units are visited as 1, then 0; with no units the loop is skipped and the active unit
    // stays kNone.
    for (uint32_t unit = textureUnits; unit-- > 0;)
    {
        m_TextureBindings[unit] = TextureBindingKey(0, GetBoundTextureDimension(unit));
        BindTexture(unit, 0, kTexDim2D);
    }

    // 10. Pixel transfer.
    if (level != kGLESLevelES2)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are taken as tightly packed. A row of three RGB pixels with 8-bit channels occupies 9
    // bytes, where GL's default alignment of 4 would pad it to 12.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // 11. Framebuffers. Where draw and read share GL_FRAMEBUFFER the second
    // bind leaves 0 bound; the framebuffer cache binds its own before use.
    const uint32_t defaultFramebuffer = contextTable != nullptr ? contextTable->GetDefaultFramebuffer() : 0;
    // Needed because BindFramebuffer does not test m_CacheValid: an old entry equal to the new
    // name would suppress the bind.
    m_Framebuffers[0] = kNone;
    BindFramebuffer(0, defaultFramebuffer);
    m_Framebuffers[1] = kNone;
    BindFramebuffer(1, 0);

    // 12. Vertex arrays.
    m_DefaultVertexArray = contextTable != nullptr ? contextTable->GetDefaultVertexArray() : 0;
    if (gles.isES31OrDesktop)
    {
        m_VertexArray = kNone;
        // Comes before step 13, since the attribute enables belong to the bound vertex array and
        // would otherwise be cleared on whichever one was bound before.
        BindVertexArray(m_DefaultVertexArray);
    }

    // 13. Vertex attributes.
    const int32_t attributes = std::clamp(caps.maxVertexAttribs, 0, kMaxVertexAttribs);
    for (int32_t i = 0; i < attributes; ++i)
    {
        m_EnabledAttribs &= ~(1u << i);
        gl.glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    m_EnabledAttribs = 0;
    std::memset(m_Attribs, 0, sizeof(m_Attribs));

    // 14.
    m_CacheValid = true;
    UpdateFilterRecords();
}

namespace
{
// Mesa's draw path keeps a small allocation of a context's first draw that
// it never frees. By the leak check the driver is unloaded, so no
// suppression can name its frames: leak-checking builds ignore what the
// driver allocates inside a draw call.
struct ScopedDriverDrawAllocations
{
#if defined(DEROZ_DRIVER_LEAKS_IGNORED)
    ScopedDriverDrawAllocations()
    {
        // Disable and enable must balance on the same thread. The scope object ensures this on
        // every return path of a draw, including the early one in DrawElements.
        __lsan_disable();
    }
    ~ScopedDriverDrawAllocations()
    {
        __lsan_enable();
    }
#else
    ScopedDriverDrawAllocations()
    {
    }
#endif
    // A copy would call __lsan_enable a second time for a single disable.
    ScopedDriverDrawAllocations(const ScopedDriverDrawAllocations&) = delete;
    ScopedDriverDrawAllocations& operator=(const ScopedDriverDrawAllocations&) = delete;
};
} // namespace

void GLCallLayerGLES::DrawArrays(const GfxPrimitiveType topology, const uint32_t firstVertex,
                                 const uint32_t vertexCount, const uint32_t instanceCount)
{
    // A program with tessellation stages accepts only patches, so the requested topology is
    // overridden. This relies on the program having been bound through SendUseProgram, which sets
    // the flag.
    const GLenum mode = m_ProgramUsesTessellation != 0 ? GL_PATCHES : GetGLTopology(topology);
    const ScopedDriverDrawAllocations driverAllocations;
    // Counts of 0 and 1, and devices without instancing, take the plain call, which draws the
    // vertices once.
    if (instanceCount > 1 && m_Caps->hasInstancing)
        gl.glDrawArraysInstanced(mode, static_cast<GLint>(firstVertex), static_cast<GLsizei>(vertexCount),
                                 static_cast<GLsizei>(instanceCount));
    else
        gl.glDrawArrays(mode, static_cast<GLint>(firstVertex), static_cast<GLsizei>(vertexCount));
}

// Draws with 16-bit indices from the bound element array buffer. The offset is in bytes, so a draw
// starting at index 100 passes 200. Returns false only when the draw was skipped for lack of
// base-vertex support.
bool GLCallLayerGLES::DrawElements(const GfxPrimitiveType topology, const size_t indexOffset, const uint32_t indexCount,
                                   const int32_t baseVertex, const uint32_t instanceCount)
{
    const GLenum mode = m_ProgramUsesTessellation != 0 ? GL_PATCHES : GetGLTopology(topology);
    const GLsizei count = static_cast<GLsizei>(indexCount);
    const void* const indices = reinterpret_cast<const void*>(indexOffset);
    const bool instanced = instanceCount > 1 && m_Caps->hasInstancing;
    const GLsizei instances = static_cast<GLsizei>(instanceCount);
    const ScopedDriverDrawAllocations driverAllocations;

    // A base vertex of 0 takes the plain calls below, so such draws work on devices without
    // base-vertex support.
    if (baseVertex != 0)
    {
        // Tests the entry point that this very draw would use, since the instanced and the plain
        // form are separate functions and either may be null.
        const bool hasEntryPoint =
            instanced ? gl.glDrawElementsInstancedBaseVertex != nullptr : gl.glDrawElementsBaseVertex != nullptr;
        const bool supported = m_Caps->gles.hasDrawBaseVertex && hasEntryPoint;
        if (!supported)
        {
            ErrorString(FormatString("OpenGL ES: a draw with base vertex %d needs base-vertex support; it was skipped",
                                     baseVertex));
            return false;
        }
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, indices, baseVertex);
        return true;
    }

    if (instanced)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, indices, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
    return true;
}

void GLCallLayerGLES::DrawArraysIndirect(const GfxPrimitiveType topology, const size_t indirectOffset)
{
    // The offset is a byte position inside the buffer bound to GL_DRAW_INDIRECT_BUFFER, passed as
    // a pointer because the GL signature asks for one.
    gl.glDrawArraysIndirect(GetGLTopology(topology), reinterpret_cast<const void*>(indirectOffset));
}

void GLCallLayerGLES::DrawTransformFeedbackCapture(const GfxPrimitiveType topology, const uint32_t vertexCount)
{
    // GL accepts only points, lines or triangles here, so the topology must map to one of these.
    // The capture buffers have to be bound beforehand, for example through
    // BindTransformFeedbackBuffer.
    gl.glBeginTransformFeedback(GetGLTopology(topology));
    DrawArrays(topology, 0, vertexCount, 1);
    gl.glEndTransformFeedback();
}

void GLCallLayerGLES::Clear(const uint32_t mask, const float color[4], const float depth, const int32_t stencil)
{
    if (mask == 0)
        return;
    // The clear values are sent only for the buffers named in the mask, so color is not read
    // unless the colour bit is set. The values are not cached and are sent on each clear.
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // The float form comes from OpenGL ES and reaches desktop GL through ES2 compatibility;
        // without that, the double form is used.
        if (m_Caps->gles.hasES2Compatibility)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(static_cast<double>(depth));
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
        gl.glClearStencil(stencil);
    // GL applies the scissor test and the write masks to a clear, so the caller has to set them
    // first. After ResetState the depth mask is off, and a depth clear would change nothing.
    gl.glClear(mask);
}
