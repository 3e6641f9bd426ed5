/*
 * Resolves the GL entry points at run time, brings up a call layer for one context, and wraps GL's
 * queries, debug labels, framebuffer checks and sampler objects. Init drives the set-up in a fixed
 * order: the level goes into the shared capabilities, the function table is filled from core names
 * and then extension names, and capabilities, enum tables and render-texture formats follow from
 * that. The wrappers then call through the table, so they need Init to have run. A file-wide
 * pointer records the current layer for the free helpers. Framebuffer work goes through
 * BindFramebuffer so that the cached bindings keep matching GL.
 */
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"

#include <algorithm>
#include <cstring>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/GLFunctionResolverGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Touched only on the GL thread.
GLCallLayerGLES* gCurrentGLCallLayer = nullptr;

// Stores the named function into the slot while the slot is still empty.
template <typename Slot>
void LoadIfEmpty(Slot& slot, const char* const name)
{
    // The first name that resolves wins, so the order of calls for one slot is its order of
    // preference. For glPatchParameteri that is the core name, then OES, then EXT.
    if (slot != nullptr)
        return;
    // An unresolved name leaves the slot null, so the next candidate can still fill it and callers
    // can test the slot for support.
    if (void* const function = ResolveGLFunction(name))
        slot = reinterpret_cast<Slot>(function);
}

// Stores the named function whenever the driver has it, replacing the slot.
template <typename Slot>
void LoadReplacing(Slot& slot, const char* const name)
{
    // When the name does not resolve, the function loaded earlier stays in the slot.
    if (void* const function = ResolveGLFunction(name))
        slot = reinterpret_cast<Slot>(function);
}

// The object type of a framebuffer attachment, for the completeness report.
const char* AttachmentTypeName(const GLint type)
{
    switch (type)
    {
    case GL_RENDERBUFFER:
        return "GL_RENDERBUFFER";
    case GL_TEXTURE:
        return "GL_TEXTURE";
    // Takes every other type as well as GL_NONE, including the type GL reports for attachments of
    // a default framebuffer.
    default:
        return "GL_NONE";
    }
}

const char* FramebufferStatusText(const GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
        return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS:
        return "INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    // Also covers status 0, which glCheckFramebufferStatus returns when the check itself raised an
    // error.
    default:
        return "unknown error";
    }
}
} // namespace

// Null until a layer has been set, and null again once the current layer is destroyed, so callers
// have to test the result.
GLCallLayerGLES* GetCurrentGLCallLayer()
{
    return gCurrentGLCallLayer;
}

// Stores the pointer without taking ownership. The caller keeps the layer alive, and a layer that
// was current before is neither changed nor freed.
void SetCurrentGLCallLayer(GLCallLayerGLES* const callLayer)
{
    gCurrentGLCallLayer = callLayer;
}

GLESLevel GetGLESLevelForRenderer(const GfxDeviceRenderer renderer, const int selectedRenderingAPI)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
        return kGLESLevelES2;
    case kGfxRendererOpenGLES3x:
        // The cast relies on level values running one behind the API values: API 2 gives level 1
        // (ES 2.0) and API 5 gives level 4. An API outside 2 to 5, such as 0, falls through to the
        // extended ES 3.1 level.
        if (selectedRenderingAPI >= 2 && selectedRenderingAPI <= 5)
            return static_cast<GLESLevel>(selectedRenderingAPI - 1);
        return kGLESLevelES31AEP;
    case kGfxRendererOpenGLCore:
        return kGLESLevelGLCore45;
    default:
        return kGLESLevelNone;
    }
}

// Leaves the layer constructed but not usable for GL: the enum tables are allocated but not built,
// and no entry point is loaded until Init.
GLCallLayerGLES::GLCallLayerGLES()
{
    m_EnumTables = NewWithLabel<GLEnumTablesGLES>(MemoryLabel::GfxDevice);
    m_Caps = &GetGraphicsCaps();
    m_CapsGLES = &m_Caps->gles;
    // A unit's word holds the dimension in its high half, so the entries are written as texture 0
    // on the 2D target instead of relying on zeroed memory to mean that.
    for (uint64_t& binding : m_TextureBindings)
        binding = TextureBindingKey(0, kTexDim2D);
    // Records the constructing thread as owner. Init refreshes the context but not the thread, so
    // the layer should be constructed on the thread that will use it.
    RecordOwner();
}

// Makes no GL call, so it does not need a current context. GL objects created through the layer
// are not deleted here.
GLCallLayerGLES::~GLCallLayerGLES()
{
    DeleteWithLabel(m_EnumTables, MemoryLabel::GfxDevice);
    m_EnumTables = nullptr;
    // The free helpers must not reach a destroyed layer.
    if (gCurrentGLCallLayer == this)
        gCurrentGLCallLayer = nullptr;
}

void GLCallLayerGLES::RecordOwner()
{
    m_NativeContext = GetCurrentEAGLContext();
    m_OwnerThread = Thread::GetCurrentThreadID();
}

// Read from the capabilities instead of a private copy, so HasExtension sees the level Init stores
// there just before loading the entry points.
uint32_t GLCallLayerGLES::GetLevel() const
{
    return m_Caps->gles.level;
}

// The steps depend on each other and cannot be reordered: extension checks need the level, the
// capability probe needs the function table, and the enum tables need the finished capabilities.
void GLCallLayerGLES::Init(GLESLevel& level)
{
    m_NativeContext = GetCurrentEAGLContext();
    SetCurrentGLCallLayer(this);

    GraphicsCaps& caps = GetGraphicsCaps();
    m_Caps = &caps;
    m_CapsGLES = &caps.gles;
    // Must precede LoadEntryPoints, because HasExtension uses this level to choose between the
    // single extension string and the indexed query.
    caps.gles.level = level;

    LoadEntryPoints(level);
    InitGraphicsCapsGLES(*this, caps, level);
    // Runs after the capability probe because that may have lowered the level, and the tables must
    // be built for the final one.
    m_EnumTables->Init(caps, level);
    InitRenderTextureFormatCapsGLES(*this, caps);
}

void GLCallLayerGLES::LoadEntryPoints(const GLESLevel level)
{
    // Empties every slot first. Otherwise a second load, for another context or level, would find
    // old pointers and LoadIfEmpty would keep them.
    gl = GLFunctionsGLES();

// The list entry's name serves both as the slot and, through #name, as the string to look up, so
// the two cannot drift apart. This is a plain assignment, so a name that does not resolve leaves
// its slot null.
#define DEROZ_GL_LOAD_SLOT(name, type) gl.name = reinterpret_cast<type>(ResolveGLFunction(#name));
    DEROZ_GL_CORE_FUNCTIONS(DEROZ_GL_LOAD_SLOT)
#undef DEROZ_GL_LOAD_SLOT

    // The slots the loader lists leave empty: the compressed 3D upload exists
    // from ES 3.0 (OES variant below); 64-bit attributes only on desktop GL,
    // where the driver's stub for a missing name could otherwise be called.
    LoadIfEmpty(gl.glCompressedTexImage3D, "glCompressedTexImage3D");
    if (IsDesktopGLLevel(level))
        LoadIfEmpty(gl.glVertexAttribLPointer, "glVertexAttribLPointer");

    // Has to follow the core pass: the fallbacks fill only what that pass left empty, and
    // HasExtension calls GL through slots it has loaded.
    LoadFallbackEntryPoints(level);
}

// Fills remaining gaps with extension variants of the same functions, so callers use one slot
// whatever name the driver exports. Reordering calls that target the same slot changes which
// variant is chosen.
void GLCallLayerGLES::LoadFallbackEntryPoints(const GLESLevel level)
{
    LoadIfEmpty(gl.glPatchParameteri, "glPatchParameteriOES");
    LoadIfEmpty(gl.glPatchParameteri, "glPatchParameteriEXT");
    LoadIfEmpty(gl.glPatchParameterfv, "glPatchParameterfvOES");
    LoadIfEmpty(gl.glPatchParameterfv, "glPatchParameterfvEXT");
    LoadIfEmpty(gl.glBufferStorage, "glBufferStorage");
    LoadIfEmpty(gl.glBufferStorage, "glBufferStorageEXT");

    // The multisample storage of the render-to-texture extension replaces the
    // core one: it must match the attach function below.
    LoadReplacing(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    LoadIfEmpty(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    // The vendor variants matter only when neither the core nor the EXT name resolved, since the
    // slot is otherwise already taken.
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    LoadIfEmpty(gl.glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    // The APPLE variant resolves with an explicit call instead of a multisampled texture
    // attachment, hence a slot of its own.
    LoadIfEmpty(gl.glResolveMultisampleFramebuffer, "glResolveMultisampleFramebufferAPPLE");
    LoadIfEmpty(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");

    // The debug extension exports its functions with a KHR suffix on ES and without a suffix on
    // desktop GL, so each family looks up its own spelling. The older ARB names below are the last
    // resort for both.
    if (IsESLevel(level))
    {
        LoadIfEmpty(gl.glDebugMessageControl, "glDebugMessageControlKHR");
        LoadIfEmpty(gl.glDebugMessageCallback, "glDebugMessageCallbackKHR");
        LoadIfEmpty(gl.glDebugMessageInsert, "glDebugMessageInsertKHR");
        LoadIfEmpty(gl.glObjectLabel, "glObjectLabelKHR");
        LoadIfEmpty(gl.glGetObjectLabel, "glGetObjectLabelKHR");
        LoadIfEmpty(gl.glPushDebugGroup, "glPushDebugGroupKHR");
        LoadIfEmpty(gl.glPopDebugGroup, "glPopDebugGroupKHR");
    }
    if (IsDesktopGLLevel(level))
    {
        LoadIfEmpty(gl.glDebugMessageControl, "glDebugMessageControl");
        LoadIfEmpty(gl.glDebugMessageCallback, "glDebugMessageCallback");
        LoadIfEmpty(gl.glDebugMessageInsert, "glDebugMessageInsert");
        LoadIfEmpty(gl.glObjectLabel, "glObjectLabel");
        LoadIfEmpty(gl.glGetObjectLabel, "glGetObjectLabel");
        LoadIfEmpty(gl.glPushDebugGroup, "glPushDebugGroup");
        LoadIfEmpty(gl.glPopDebugGroup, "glPopDebugGroup");
    }
    LoadIfEmpty(gl.glDebugMessageControl, "glDebugMessageControlARB");
    LoadIfEmpty(gl.glDebugMessageCallback, "glDebugMessageCallbackARB");
    LoadIfEmpty(gl.glDebugMessageInsert, "glDebugMessageInsertARB");

    LoadIfEmpty(gl.glPushGroupMarker, "glPushGroupMarkerEXT");
    LoadIfEmpty(gl.glPopGroupMarker, "glPopGroupMarkerEXT");
    LoadIfEmpty(gl.glLabelObject, "glLabelObjectEXT");
    LoadIfEmpty(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT");

    // The timer-query extension provides timestamps and 64-bit results that core ES lacks. Slots
    // the core pass filled, such as plain query creation, keep their core function.
    LoadIfEmpty(gl.glGenQueries, "glGenQueriesEXT");
    LoadIfEmpty(gl.glDeleteQueries, "glDeleteQueriesEXT");
    LoadIfEmpty(gl.glBeginQuery, "glBeginQueryEXT");
    LoadIfEmpty(gl.glEndQuery, "glEndQueryEXT");
    LoadIfEmpty(gl.glQueryCounter, "glQueryCounterEXT");
    LoadIfEmpty(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    LoadIfEmpty(gl.glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    LoadIfEmpty(gl.glGenQueries, "glGenQueriesEXT");
    LoadIfEmpty(gl.glDeleteQueries, "glDeleteQueriesEXT");
    LoadIfEmpty(gl.glQueryCounter, "glQueryCounterNV");
    LoadIfEmpty(gl.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    // From here on a name is looked up only when the driver lists its extension, because a
    // non-null pointer alone does not prove that the function is supported.
    if (HasExtension("GL_OES_texture_3D"))
    {
        LoadIfEmpty(gl.glTexImage3D, "glTexImage3DOES");
        LoadIfEmpty(gl.glTexSubImage3D, "glTexSubImage3DOES");
        LoadIfEmpty(gl.glCompressedTexImage3D, "glCompressedTexImage3DOES");
    }
    if (HasExtension("GL_OES_vertex_array_object"))
    {
        LoadIfEmpty(gl.glBindVertexArray, "glBindVertexArrayOES");
        LoadIfEmpty(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        LoadIfEmpty(gl.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (HasExtension("GL_EXT_disjoint_timer_query"))
        LoadIfEmpty(gl.glGenQueries, "glGenQueriesEXT");
    // The NV name is considered only when the EXT extension is not listed, not when the EXT lookup
    // fails.
    if (HasExtension("GL_EXT_draw_buffers"))
        LoadIfEmpty(gl.glDrawBuffers, "glDrawBuffersEXT");
    else if (HasExtension("GL_NV_draw_buffers"))
        LoadIfEmpty(gl.glDrawBuffers, "glDrawBuffersNV");
    if (HasExtension("GL_NV_read_buffer"))
        LoadIfEmpty(gl.glReadBuffer, "glReadBufferNV");
    if (HasExtension("GL_NV_framebuffer_blit"))
        LoadIfEmpty(gl.glBlitFramebuffer, "glBlitFramebufferNV");
    // The EXT discard function takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so it can stand in that slot directly.
    if (HasExtension("GL_EXT_discard_framebuffer"))
        LoadIfEmpty(gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (HasExtension("GL_EXT_map_buffer_range"))
    {
        LoadIfEmpty(gl.glMapBufferRange, "glMapBufferRangeEXT");
        LoadIfEmpty(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        LoadIfEmpty(gl.glUnmapBuffer, "glUnmapBufferOES");
        LoadIfEmpty(gl.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (HasExtension("GL_OES_map_buffer"))
    {
        LoadIfEmpty(gl.glMapBuffer, "glMapBufferOES");
        LoadIfEmpty(gl.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (HasExtension("GL_OES_get_program_binary"))
    {
        LoadIfEmpty(gl.glGetProgramBinary, "glGetProgramBinaryOES");
        LoadIfEmpty(gl.glProgramBinary, "glProgramBinaryOES");
    }
    // Both base-vertex slots are filled from the same extension, with OES preferred over EXT.
    if (HasExtension("GL_OES_draw_elements_base_vertex"))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (HasExtension("GL_EXT_draw_elements_base_vertex"))
    {
        LoadIfEmpty(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        LoadIfEmpty(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (HasExtension("GL_ARB_sparse_texture"))
        LoadIfEmpty(gl.glTexPageCommitment, "glTexPageCommitmentARB");
    else if (HasExtension("GL_EXT_sparse_texture"))
        LoadIfEmpty(gl.glTexPageCommitment, "glTexPageCommitmentEXT");
    if (HasExtension("GL_EXT_texture_storage"))
    {
        LoadIfEmpty(gl.glTexStorage2D, "glTexStorage2DEXT");
        LoadIfEmpty(gl.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (HasExtension("GL_KHR_blend_equation_advanced"))
        LoadIfEmpty(gl.glBlendBarrier, "glBlendBarrierKHR");
    else if (HasExtension("GL_NV_blend_equation_advanced"))
        LoadIfEmpty(gl.glBlendBarrier, "glBlendBarrierNV");
}

bool GLCallLayerGLES::HasExtension(const char* const name) const
{
    // Tested before any GL query, so the extension-guarded slots of LoadFallbackEntryPoints stay
    // empty too. Fallbacks looked up there without a guard are still loaded.
    if (HasCommandLineArgument("no-extensions"))
        return false;

    // ES 2.0 has only one space-separated string with all names. Later levels list them by index,
    // and core desktop profiles no longer accept the single-string query.
    if (GetLevel() == kGLESLevelES2)
    {
        if (gl.glGetString == nullptr)
            return false;
        const char* const extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (extensions == nullptr)
            return false;
        // A name only counts when a space or the end follows it, so that a
        // name never matches the start of a longer one.
        const size_t length = std::strlen(name);
        // A rejected hit must not end the search. Looking for GL_EXT_draw_buffers in
        // "GL_EXT_draw_buffers_indexed GL_EXT_draw_buffers", the first hit is followed by '_' and
        // skipped, and the second by the terminator and accepted.
        for (const char* found = std::strstr(extensions, name); found != nullptr; found = std::strstr(found + 1, name))
        {
            // Stays inside the string: strstr matched length characters, so this reads the
            // terminator at the furthest.
            const char next = found[length];
            if (next == ' ' || next == '\0')
                return true;
        }
        return false;
    }

    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return false;
    // Starts at 0 so that a failed query, which leaves the variable untouched, makes the loop run
    // zero times.
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* const extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Uses the same split by level as HasExtension but ignores the command-line switch, so it reports
// what the driver lists even when HasExtension denies it. The result is empty when the needed
// entry points or the text are missing.
EngineString GLCallLayerGLES::GetExtensionsString() const
{
    EngineString extensions;
    if (GetLevel() == kGLESLevelES2)
    {
        if (const char* const text = GetString(3))
            extensions = text;
        return extensions;
    }

    if (gl.glGetIntegerv == nullptr || gl.glGetStringi == nullptr)
        return extensions;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        // Added before the null test, so a null entry still leaves its space.
        extensions += ' ';
        if (const char* const extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, i)))
            extensions += extension;
    }
    return extensions;
}

const char* GLCallLayerGLES::GetString(const int index) const
{
    if (gl.glGetString == nullptr)
        return nullptr;
    // Relies on GL numbering these four names consecutively from GL_VENDOR, so index 3 is
    // GL_EXTENSIONS. The index is not checked, and the returned text belongs to GL and must not be
    // freed.
    return reinterpret_cast<const char*>(gl.glGetString(GL_VENDOR + index));
}

// A flush only hands the queued commands to the driver and returns, whereas a finish blocks until
// the GPU has completed them.
void GLCallLayerGLES::Submit(const int kind) const
{
    if (kind == 0)
        gl.glFlush();
    else if (kind == 1)
        gl.glFinish();
}

void GLCallLayerGLES::SetObjectLabel(const GLObjectKind kind, const uint32_t name, const int32_t length,
                                     const char* const text) const
{
    // Both tests are needed: the capability says whether labels are to be used, the slot whether
    // the function was found.
    if (!m_Caps->gles.hasDebugLabel || gl.glLabelObject == nullptr)
        return;
    gl.glLabelObject(m_EnumTables->GetObjectLabelKind(kind), name, length, text);
}

void GLCallLayerGLES::GetObjectLabel(const GLObjectKind kind, const uint32_t name, const int32_t bufferSize,
                                     int32_t* const length, char* const buffer) const
{
    // On this early return neither length nor buffer is written, so callers should initialise both
    // before the call.
    if (!m_Caps->gles.hasDebugLabel || gl.glGetObjectLabelEXT == nullptr)
        return;
    gl.glGetObjectLabelEXT(m_EnumTables->GetObjectLabelKind(kind), name, bufferSize, length, buffer);
}

// Gives 0 when the entry point is missing or GL rejects the parameter. Use it only for parameters
// with a single value: GL_VIEWPORT, for example, would write four integers into this one.
int32_t GLCallLayerGLES::GetInteger(const uint32_t parameter) const
{
    GLint value = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(parameter, &value);
    return value;
}

// Only reserves a name. Nothing is bound, so the cached bindings are unaffected.
uint32_t GLCallLayerGLES::GenFramebuffer() const
{
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    return framebuffer;
}

bool GLCallLayerGLES::CheckFramebuffer(const uint32_t framebuffer, const bool report)
{
    const uint32_t previous = m_Framebuffers[0];
    // Binding through the cached wrapper keeps the record in step with GL. Entry 0 is the draw
    // binding, which is also the one GL_FRAMEBUFFER refers to in the check and in the attachment
    // queries.
    BindFramebuffer(0, framebuffer);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const bool complete = status == GL_FRAMEBUFFER_COMPLETE;

    if (!complete && report)
    {
        EngineString text(
            FormatString("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", FramebufferStatusText(status)));
        // Queries whatever framebuffer is bound, so the report has to be built before the previous
        // binding is restored.
        const auto describe = [&](const GLenum attachment, const char* const attachmentName)
        {
            GLint type = GL_NONE;
            GLint name = 0;
            gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                                     &type);
            // The object name is requested only when something is attached, since GL may reject
            // that query for an empty attachment point. Name stays 0 then and the report skips the
            // attachment.
            if (type != GL_NONE)
                gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                         GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            if (name != 0)
                text += FormatString("%s Type:%s Value:%d\n", attachmentName, AttachmentTypeName(type), name);
        };
        // Colour attachment enums are consecutive, so i = 2 addresses GL_COLOR_ATTACHMENT2. The
        // bound is the device's render target limit, as higher attachments may not exist.
        for (int i = 0; i < m_Caps->maxMRTs; ++i)
            describe(GL_COLOR_ATTACHMENT0 + i, FormatString("GL_COLOR_ATTACHMENT%d", i).c_str());
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT");
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT");
        ErrorString(text.c_str());
    }

    // None marks an unknown binding, not a framebuffer name, so there is nothing to restore and
    // the checked framebuffer stays bound.
    if (previous != kNone)
        BindFramebuffer(0, previous);
    return complete;
}

void GLCallLayerGLES::DeleteFramebuffer(uint32_t& framebuffer, const uint32_t defaultFramebuffer)
{
    if (framebuffer == 0 || framebuffer == kNone)
        return;
    // With default framebuffer 5, deleting 7 falls back to 5, while deleting 5 itself falls back
    // to 0, so the name being deleted is never bound again.
    const uint32_t fallback = framebuffer == defaultFramebuffer ? 0 : defaultFramebuffer;
    for (int which = 0; which < 2; ++which)
    {
        // Rebinding before the delete keeps the cache from holding a dead name. GL may hand that
        // name out again, and BindFramebuffer would then skip the bind as redundant.
        if (m_Framebuffers[which] == framebuffer)
            BindFramebuffer(which, fallback);
    }
    const GLuint name = framebuffer;
    gl.glDeleteFramebuffers(1, &name);
    // Makes a second call with the same variable a no-op.
    framebuffer = kNone;
}

// Sets parameters on the sampler object by name without binding it to a unit, so the cached
// sampler bindings are not touched. The caller owns the returned name and releases it with
// DeleteSampler.
uint32_t GLCallLayerGLES::CreateSampler(const TextureFilterMode filter, const TextureWrapMode wrap,
                                        const int32_t anisotropy) const
{
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    const GLint glWrap = static_cast<GLint>(GetGLWrapMode(wrap));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glWrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glWrap);
    // The third wrap axis is set only where 3D textures exist, because GL has no such parameter
    // without them.
    if (m_Caps->has3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glWrap);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GetGLMagFilter(filter)));
    // The false selects a minification filter without mips, so textures read through this sampler
    // use their base level only.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(GetGLMinFilter(filter, false)));
    // Requests are capped at the device limit: 16 on a device with a maximum of 8 sets 8. Zero or
    // a negative value leaves GL's default in place.
    if (anisotropy > 0 && m_Caps->hasAnisotropicFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, m_Caps->maxAnisotropy));
    return sampler;
}

void GLCallLayerGLES::DeleteSampler(uint32_t& sampler) const
{
    if (sampler == 0 || sampler == kNone)
        return;
    const GLuint name = sampler;
    gl.glDeleteSamplers(1, &name);
    sampler = kNone;
}

bool GLCallLayerGLES::CompressedTexImage3D(const uint32_t target, const int32_t level, const uint32_t internalFormat,
                                           const int32_t width, const int32_t height, const int32_t depth,
                                           const int32_t imageSize, const void* const data) const
{
    // The slot may hold the core function or the OES one, and it is null when neither was found.
    // The macro then logs the message and returns false before the call.
    ErrorAndReturnValueIf(gl.glCompressedTexImage3D == nullptr,
                          "OpenGL ES: compressed 3D textures are not supported by this driver", false);
    // The literal 0 is the border argument, the only value ES accepts. The true returned below
    // means that the call was issued, not that GL accepted the data.
    gl.glCompressedTexImage3D(target, level, internalFormat, width, height, depth, 0, imageSize, data);
    return true;
}
