/*
 * Stands in for a GL driver: looking up a function by name yields a fake that records its name and
 * arguments as 64-bit numbers in the active spy. GLSpyScope creates that spy, makes it active and
 * installs GLSpy::Resolve as the function resolver; when the scope ends, both are undone. Queries
 * answer from fields a test can set or with fixed defaults, generating calls hand out rising
 * names, and the remaining fakes do little but record. Tests then ask the spy through Count,
 * CallsNamed and Called. Everything goes through one global pointer, so only one scope may be
 * alive at a time.
 */
#include "Runtime/Graphics/Backends/GLES/GLSpy.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#include "Runtime/Graphics/Backends/GLES/GLFunctionResolverGLES.h"

namespace
{
// GL entry points are plain functions without a user argument, so the fakes find their spy here.
// It is null outside a GLSpyScope, which owns the object.
GLSpy* gActiveGLSpy = nullptr;

// Without an active spy the call is dropped. Fakes that also return data use the pointer unchecked
// and so need a live scope. The list takes 64-bit unsigned values and allows no narrowing, hence
// the casts on signed arguments: -1 is recorded as 0xFFFFFFFFFFFFFFFF, and a test must cast its
// expected value the same way.
void SpyRecord(const char* const name, const std::initializer_list<uint64_t> args)
{
    if (gActiveGLSpy != nullptr)
        gActiveGLSpy->Record(name, std::vector<uint64_t>(args));
}

// Keeps the address only. The memory behind it is not read, so a test can compare pointers but not
// contents.
uint64_t SpyPtr(const void* const pointer)
{
    return reinterpret_cast<uint64_t>(pointer);
}

// Records the bit pattern, since converting the number would cut 0.5 down to 0. 1.0 is recorded as
// 0x3F800000, and expected values must be turned into bits in the same way.
uint64_t SpyFloat(const float value)
{
    return std::bit_cast<uint32_t>(value);
}

// One counter serves every kind of object, so a texture and a buffer from the same spy do not
// share a name. With the counter at 5, a request for 3 names gives 5, 6 and 7 and leaves 8.
// Deleting does not give names back.
void SpyGenNames(const GLsizei count, GLuint* const names)
{
    for (GLsizei i = 0; i < count; ++i)
        names[i] = gActiveGLSpy->nextName++;
}

// --- Queries answered from the spy's settings

const GLubyte* GL_APIENTRY SpyGetString(const GLenum name)
{
    SpyRecord("glGetString", {name});
    GLSpy& spy = *gActiveGLSpy;
    switch (name)
    {
    case GL_VENDOR:
        return reinterpret_cast<const GLubyte*>(spy.vendor.c_str());
    case GL_RENDERER:
        return reinterpret_cast<const GLubyte*>(spy.renderer.c_str());
    case GL_VERSION:
        return reinterpret_cast<const GLubyte*>(spy.version.c_str());
    case GL_EXTENSIONS:
        // Lets a test act as a core profile context, where this query gives no string and
        // extensions are listed through glGetStringi.
        if (spy.extensionStringIsNull)
            return nullptr;
        // The string is rebuilt from the list on each query, so a later change to the list shows
        // up; a list of A and B gives "A B". With useExtensionString set, the test's own string is
        // returned untouched.
        if (!spy.useExtensionString)
        {
            spy.extensionString.clear();
            for (const std::string& extension : spy.extensions)
                spy.extensionString += (spy.extensionString.empty() ? "" : " ") + extension;
        }
        // The text lives in the spy, so the pointer outlasts this call, but the next rebuild may
        // invalidate it.
        return reinterpret_cast<const GLubyte*>(spy.extensionString.c_str());
    default:
        return nullptr;
    }
}

// Answers for GL_EXTENSIONS only. An index at or past the end of the list gives null, so with 2
// extensions only 0 and 1 return text.
const GLubyte* GL_APIENTRY SpyGetStringi(const GLenum name, const GLuint index)
{
    SpyRecord("glGetStringi", {name, index});
    const GLSpy& spy = *gActiveGLSpy;
    if (name != GL_EXTENSIONS || index >= spy.extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(spy.extensions[index].c_str());
}

void GL_APIENTRY SpyGetIntegerv(const GLenum name, GLint* const value)
{
    SpyRecord("glGetIntegerv", {name});
    const GLSpy& spy = *gActiveGLSpy;
    // Taken from the list itself so that the count agrees with what glGetStringi can return; an
    // entry for this name in the integers map has no effect.
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = static_cast<GLint>(spy.extensions.size());
        return;
    }
    // A name the test has not set reads as 0. One value is written whatever the name.
    const auto found = spy.integers.find(name);
    *value = found != spy.integers.end() ? found->second : 0;
}

// Gives the same range and precision for every shader stage and precision type; the two arguments
// are only recorded.
void GL_APIENTRY SpyGetShaderPrecisionFormat(const GLenum shader, const GLenum precisionType, GLint* const range,
                                             GLint* const precision)
{
    SpyRecord("glGetShaderPrecisionFormat", {shader, precisionType});
    range[0] = gActiveGLSpy->precisionRange[0];
    range[1] = gActiveGLSpy->precisionRange[1];
    *precision = gActiveGLSpy->precision;
}

// A test can set the status to make a framebuffer look incomplete; the attachments recorded
// earlier have no influence on it.
GLenum GL_APIENTRY SpyCheckFramebufferStatus(const GLenum target)
{
    SpyRecord("glCheckFramebufferStatus", {target});
    return gActiveGLSpy->framebufferStatus;
}

void GL_APIENTRY SpyGetFramebufferAttachmentParameteriv(const GLenum target, const GLenum attachment, const GLenum name,
                                                        GLint* const value)
{
    // Whatever is asked, the answer is 0.
    SpyRecord("glGetFramebufferAttachmentParameteriv", {target, attachment, name});
    *value = 0;
}

// --- Objects

void GL_APIENTRY SpyGenTextures(const GLsizei count, GLuint* const names)
{
    // Only the count goes into the record. The names handed out become visible when later calls
    // use them.
    SpyRecord("glGenTextures", {static_cast<uint64_t>(count)});
    SpyGenNames(count, names);
}
void GL_APIENTRY SpyGenFramebuffers(const GLsizei count, GLuint* const names)
{
    SpyRecord("glGenFramebuffers", {static_cast<uint64_t>(count)});
    SpyGenNames(count, names);
}
void GL_APIENTRY SpyGenSamplers(const GLsizei count, GLuint* const names)
{
    SpyRecord("glGenSamplers", {static_cast<uint64_t>(count)});
    SpyGenNames(count, names);
}
// Also enters the names in the spy's set of live vertex arrays, which glIsVertexArray answers
// from. A name counts as a vertex array at once, without being bound first.
void GL_APIENTRY SpyGenVertexArrays(const GLsizei count, GLuint* const names)
{
    SpyRecord("glGenVertexArrays", {static_cast<uint64_t>(count)});
    SpyGenNames(count, names);
    for (GLsizei i = 0; i < count; ++i)
        gActiveGLSpy->vertexArrays.insert(names[i]);
}
// Records the count and the first name only: deleting 7 and 8 is recorded as 2, 7. With a count of
// 0 the array is not touched, so it may be null. The other deleting fakes record in the same way.
void GL_APIENTRY SpyDeleteTextures(const GLsizei count, const GLuint* const names)
{
    SpyRecord("glDeleteTextures", {static_cast<uint64_t>(count), count > 0 ? names[0] : 0u});
}
void GL_APIENTRY SpyDeleteFramebuffers(const GLsizei count, const GLuint* const names)
{
    SpyRecord("glDeleteFramebuffers", {static_cast<uint64_t>(count), count > 0 ? names[0] : 0u});
}
void GL_APIENTRY SpyDeleteSamplers(const GLsizei count, const GLuint* const names)
{
    SpyRecord("glDeleteSamplers", {static_cast<uint64_t>(count), count > 0 ? names[0] : 0u});
}
// The record holds just the first name, but every name is taken out of the live set.
void GL_APIENTRY SpyDeleteVertexArrays(const GLsizei count, const GLuint* const names)
{
    SpyRecord("glDeleteVertexArrays", {static_cast<uint64_t>(count), count > 0 ? names[0] : 0u});
    for (GLsizei i = 0; i < count; ++i)
        gActiveGLSpy->vertexArrays.erase(names[i]);
}
// True from glGenVertexArrays until the name is deleted; this is one of the few answers that
// depend on earlier calls.
GLboolean GL_APIENTRY SpyIsVertexArray(const GLuint name)
{
    SpyRecord("glIsVertexArray", {name});
    return gActiveGLSpy->vertexArrays.count(name) != 0 ? GL_TRUE : GL_FALSE;
}

// --- State

void GL_APIENTRY SpyEnable(const GLenum capability)
{
    // State calls leave only a record. No GL state is modelled, so a later query does not reflect
    // them.
    SpyRecord("glEnable", {capability});
}
void GL_APIENTRY SpyDisable(const GLenum capability)
{
    SpyRecord("glDisable", {capability});
}
void GL_APIENTRY SpyUseProgram(const GLuint program)
{
    SpyRecord("glUseProgram", {program});
}
void GL_APIENTRY SpyBindFramebuffer(const GLenum target, const GLuint framebuffer)
{
    SpyRecord("glBindFramebuffer", {target, framebuffer});
}
void GL_APIENTRY SpyActiveTexture(const GLenum unit)
{
    SpyRecord("glActiveTexture", {unit});
}
void GL_APIENTRY SpyBindTexture(const GLenum target, const GLuint texture)
{
    SpyRecord("glBindTexture", {target, texture});
}
void GL_APIENTRY SpyBindSampler(const GLuint unit, const GLuint sampler)
{
    SpyRecord("glBindSampler", {unit, sampler});
}
void GL_APIENTRY SpySamplerParameteri(const GLuint sampler, const GLenum name, const GLint value)
{
    // The value is signed in GL, so a negative setting is recorded sign-extended to 64 bits.
    SpyRecord("glSamplerParameteri", {sampler, name, static_cast<uint64_t>(value)});
}
void GL_APIENTRY SpyBindBuffer(const GLenum target, const GLuint buffer)
{
    SpyRecord("glBindBuffer", {target, buffer});
}
void GL_APIENTRY SpyBindBufferBase(const GLenum target, const GLuint index, const GLuint buffer)
{
    SpyRecord("glBindBufferBase", {target, index, buffer});
}
// The whole bit mask is one argument, so a check against a single barrier bit matches only when no
// other bit was passed with it.
void GL_APIENTRY SpyMemoryBarrier(const GLbitfield barriers)
{
    SpyRecord("glMemoryBarrier", {barriers});
}
void GL_APIENTRY SpyBindImageTexture(const GLuint unit, const GLuint texture, const GLint level,
                                     const GLboolean layered, const GLint layer, const GLenum access,
                                     const GLenum format)
{
    // The arguments keep their GL order: the level is at index 2, the layered flag at 3 and the
    // access mode at 5.
    SpyRecord("glBindImageTexture",
              {unit, texture, static_cast<uint64_t>(level), layered, static_cast<uint64_t>(layer), access, format});
}
void GL_APIENTRY SpyBindVertexArray(const GLuint vertexArray)
{
    SpyRecord("glBindVertexArray", {vertexArray});
}
void GL_APIENTRY SpyEnableVertexAttribArray(const GLuint index)
{
    SpyRecord("glEnableVertexAttribArray", {index});
}
void GL_APIENTRY SpyDisableVertexAttribArray(const GLuint index)
{
    SpyRecord("glDisableVertexAttribArray", {index});
}
// With a vertex buffer bound, GL takes the pointer as a byte offset into it, so an offset of 12 is
// simply recorded as 12.
void GL_APIENTRY SpyVertexAttribPointer(const GLuint index, const GLint size, const GLenum type,
                                        const GLboolean normalized, const GLsizei stride, const void* const pointer)
{
    SpyRecord("glVertexAttribPointer",
              {index, static_cast<uint64_t>(size), type, normalized, static_cast<uint64_t>(stride), SpyPtr(pointer)});
}
// Has its own record name, as does the variant for doubles below, so a test can tell which kind of
// attribute setup was chosen. There is no normalized flag, so the stride is at index 3 here and
// not at 4.
void GL_APIENTRY SpyVertexAttribIPointer(const GLuint index, const GLint size, const GLenum type, const GLsizei stride,
                                         const void* const pointer)
{
    SpyRecord("glVertexAttribIPointer",
              {index, static_cast<uint64_t>(size), type, static_cast<uint64_t>(stride), SpyPtr(pointer)});
}
void GL_APIENTRY SpyVertexAttribLPointer(const GLuint index, const GLint size, const GLenum type, const GLsizei stride,
                                         const void* const pointer)
{
    SpyRecord("glVertexAttribLPointer",
              {index, static_cast<uint64_t>(size), type, static_cast<uint64_t>(stride), SpyPtr(pointer)});
}
void GL_APIENTRY SpyPatchParameteri(const GLenum name, const GLint value)
{
    SpyRecord("glPatchParameteri", {name, static_cast<uint64_t>(value)});
}
void GL_APIENTRY SpyStencilFuncSeparate(const GLenum face, const GLenum func, const GLint ref, const GLuint mask)
{
    // The reference value is signed and gets a cast; the mask is unsigned and widens by itself.
    SpyRecord("glStencilFuncSeparate", {face, func, static_cast<uint64_t>(ref), mask});
}
void GL_APIENTRY SpyStencilOpSeparate(const GLenum face, const GLenum fail, const GLenum zFail, const GLenum pass)
{
    SpyRecord("glStencilOpSeparate", {face, fail, zFail, pass});
}
void GL_APIENTRY SpyStencilMask(const GLuint mask)
{
    SpyRecord("glStencilMask", {mask});
}
void GL_APIENTRY SpyPolygonMode(const GLenum face, const GLenum mode)
{
    SpyRecord("glPolygonMode", {face, mode});
}
void GL_APIENTRY SpyCullFace(const GLenum face)
{
    SpyRecord("glCullFace", {face});
}
void GL_APIENTRY SpyFrontFace(const GLenum mode)
{
    SpyRecord("glFrontFace", {mode});
}
void GL_APIENTRY SpyDepthFunc(const GLenum func)
{
    SpyRecord("glDepthFunc", {func});
}
void GL_APIENTRY SpyDepthMask(const GLboolean flag)
{
    SpyRecord("glDepthMask", {flag});
}
// Each flag is its own argument, so a check can tell which channels are written.
void GL_APIENTRY SpyColorMask(const GLboolean r, const GLboolean g, const GLboolean b, const GLboolean a)
{
    SpyRecord("glColorMask", {r, g, b, a});
}
void GL_APIENTRY SpyBlendFuncSeparate(const GLenum src, const GLenum dst, const GLenum srcAlpha, const GLenum dstAlpha)
{
    SpyRecord("glBlendFuncSeparate", {src, dst, srcAlpha, dstAlpha});
}
void GL_APIENTRY SpyBlendEquationSeparate(const GLenum mode, const GLenum modeAlpha)
{
    SpyRecord("glBlendEquationSeparate", {mode, modeAlpha});
}
// Both values are recorded as float bits; a factor of -1 shows as 0xBF800000 and not as a
// sign-extended integer.
void GL_APIENTRY SpyPolygonOffset(const GLfloat factor, const GLfloat units)
{
    SpyRecord("glPolygonOffset", {SpyFloat(factor), SpyFloat(units)});
}
// Buffer names come from the same counter as textures, framebuffers and the rest, so the numbers
// of one kind may have gaps.
void GL_APIENTRY SpyGenBuffers(const GLsizei count, GLuint* const names)
{
    SpyRecord("glGenBuffers", {static_cast<uint64_t>(count)});
    SpyGenNames(count, names);
}
void GL_APIENTRY SpyDeleteBuffers(const GLsizei count, const GLuint* const names)
{
    SpyRecord("glDeleteBuffers", {static_cast<uint64_t>(count), count > 0 ? names[0] : 0u});
}
// A null data pointer, which in GL reserves storage without filling it, is recorded as 0, so a
// test can tell it from an upload.
void GL_APIENTRY SpyBufferData(const GLenum target, const GLsizeiptr size, const void* const data, const GLenum usage)
{
    SpyRecord("glBufferData", {target, static_cast<uint64_t>(size), SpyPtr(data), usage});
}
// The offset and size are in bytes. As with glBufferData, the uploaded bytes are not kept.
void GL_APIENTRY SpyBufferSubData(const GLenum target, const GLintptr offset, const GLsizeiptr size,
                                  const void* const data)
{
    SpyRecord("glBufferSubData", {target, static_cast<uint64_t>(offset), static_cast<uint64_t>(size), SpyPtr(data)});
}
void GL_APIENTRY SpyPixelStorei(const GLenum name, const GLint value)
{
    SpyRecord("glPixelStorei", {name, static_cast<uint64_t>(value)});
}

// --- Draws and clears

void GL_APIENTRY SpyDrawArrays(const GLenum mode, const GLint first, const GLsizei count)
{
    // Draws have no effect beyond the record, so state set up before them shows only through the
    // order of the recorded calls.
    SpyRecord("glDrawArrays", {mode, static_cast<uint64_t>(first), static_cast<uint64_t>(count)});
}
void GL_APIENTRY SpyDrawArraysInstanced(const GLenum mode, const GLint first, const GLsizei count,
                                        const GLsizei instances)
{
    SpyRecord("glDrawArraysInstanced",
              {mode, static_cast<uint64_t>(first), static_cast<uint64_t>(count), static_cast<uint64_t>(instances)});
}
// With an index buffer bound, the last argument is a byte offset into it, and a draw from the
// start of the buffer is recorded with 0.
void GL_APIENTRY SpyDrawElements(const GLenum mode, const GLsizei count, const GLenum type, const void* const indices)
{
    SpyRecord("glDrawElements", {mode, static_cast<uint64_t>(count), type, SpyPtr(indices)});
}
void GL_APIENTRY SpyDrawElementsInstanced(const GLenum mode, const GLsizei count, const GLenum type,
                                          const void* const indices, const GLsizei instances)
{
    SpyRecord("glDrawElementsInstanced",
              {mode, static_cast<uint64_t>(count), type, SpyPtr(indices), static_cast<uint64_t>(instances)});
}
// The base vertex may be negative: -4 is recorded as 0xFFFFFFFFFFFFFFFC.
void GL_APIENTRY SpyDrawElementsBaseVertex(const GLenum mode, const GLsizei count, const GLenum type,
                                           const void* const indices, const GLint baseVertex)
{
    SpyRecord("glDrawElementsBaseVertex",
              {mode, static_cast<uint64_t>(count), type, SpyPtr(indices), static_cast<uint64_t>(baseVertex)});
}
// The instance count comes before the base vertex, as in GL, so index 4 is the instance count here
// but the base vertex in glDrawElementsBaseVertex.
void GL_APIENTRY SpyDrawElementsInstancedBaseVertex(const GLenum mode, const GLsizei count, const GLenum type,
                                                    const void* const indices, const GLsizei instances,
                                                    const GLint baseVertex)
{
    SpyRecord("glDrawElementsInstancedBaseVertex",
              {mode, static_cast<uint64_t>(count), type, SpyPtr(indices), static_cast<uint64_t>(instances),
               static_cast<uint64_t>(baseVertex)});
}
// The draw parameters themselves are not read. With an indirect buffer bound, the pointer is an
// offset into it.
void GL_APIENTRY SpyDrawArraysIndirect(const GLenum mode, const void* const indirect)
{
    SpyRecord("glDrawArraysIndirect", {mode, SpyPtr(indirect)});
}
void GL_APIENTRY SpyBeginTransformFeedback(const GLenum mode)
{
    SpyRecord("glBeginTransformFeedback", {mode});
}
// There are no arguments to record, so a check passes an empty list.
void GL_APIENTRY SpyEndTransformFeedback()
{
    SpyRecord("glEndTransformFeedback", {});
}
void GL_APIENTRY SpyClearColor(const GLfloat r, const GLfloat g, const GLfloat b, const GLfloat a)
{
    SpyRecord("glClearColor", {SpyFloat(r), SpyFloat(g), SpyFloat(b), SpyFloat(a)});
}
void GL_APIENTRY SpyClearDepthf(const GLfloat depth)
{
    SpyRecord("glClearDepthf", {SpyFloat(depth)});
}
// The desktop variant takes a double, which is narrowed so that both depth clears record the same
// bits: 1.0 gives 0x3F800000 from either. The name still tells them apart.
void GL_APIENTRY SpyClearDepth(const double depth)
{
    SpyRecord("glClearDepth", {SpyFloat(static_cast<float>(depth))});
}
void GL_APIENTRY SpyClearStencil(const GLint stencil)
{
    SpyRecord("glClearStencil", {static_cast<uint64_t>(stencil)});
}
// Colour, depth and stencil bits arrive in one mask, so a check has to give the full combination.
void GL_APIENTRY SpyClear(const GLbitfield mask)
{
    SpyRecord("glClear", {mask});
}
void GL_APIENTRY SpyFlush()
{
    SpyRecord("glFlush", {});
}
void GL_APIENTRY SpyFinish()
{
    SpyRecord("glFinish", {});
}

// --- Textures and framebuffers (the render-texture probes)

void GL_APIENTRY SpyTexImage2D(const GLenum target, const GLint level, const GLint internalFormat, const GLsizei width,
                               const GLsizei height, const GLint border, const GLenum format, const GLenum type,
                               const void* const pixels)
{
    // The internal format is a signed parameter in this call, unlike in glTexStorage2D, hence its
    // cast. A null pixel pointer is recorded as 0 and marks an allocation without data.
    SpyRecord("glTexImage2D", {target, static_cast<uint64_t>(level), static_cast<uint64_t>(internalFormat),
                               static_cast<uint64_t>(width), static_cast<uint64_t>(height),
                               static_cast<uint64_t>(border), format, type, SpyPtr(pixels)});
}
// The second argument is the number of levels and not a level index, and width and height sit at 3
// and 4.
void GL_APIENTRY SpyTexStorage2D(const GLenum target, const GLsizei levels, const GLenum internalFormat,
                                 const GLsizei width, const GLsizei height)
{
    SpyRecord("glTexStorage2D", {target, static_cast<uint64_t>(levels), internalFormat, static_cast<uint64_t>(width),
                                 static_cast<uint64_t>(height)});
}
// The texture name at index 3 shows which texture was attached; 0 means a detach.
void GL_APIENTRY SpyFramebufferTexture2D(const GLenum target, const GLenum attachment, const GLenum textureTarget,
                                         const GLuint texture, const GLint level)
{
    SpyRecord("glFramebufferTexture2D", {target, attachment, textureTarget, texture, static_cast<uint64_t>(level)});
}
void GL_APIENTRY SpyFramebufferRenderbuffer(const GLenum target, const GLenum attachment,
                                            const GLenum renderbufferTarget, const GLuint renderbuffer)
{
    SpyRecord("glFramebufferRenderbuffer", {target, attachment, renderbufferTarget, renderbuffer});
}
// Keeps the address of the label, not its text.
void GL_APIENTRY SpyLabelObjectEXT(const GLenum type, const GLuint object, const GLsizei length,
                                   const GLchar* const label)
{
    SpyRecord("glLabelObjectEXT", {type, object, static_cast<uint64_t>(length), SpyPtr(label)});
}
// Reports an empty label. Either output may be null, and with a buffer size of 0 no terminator is
// written.
void GL_APIENTRY SpyGetObjectLabelEXT(const GLenum type, const GLuint object, const GLsizei bufferSize,
                                      GLsizei* const length, GLchar* const label)
{
    SpyRecord("glGetObjectLabelEXT", {type, object, static_cast<uint64_t>(bufferSize)});
    if (length != nullptr)
        *length = 0;
    if (label != nullptr && bufferSize > 0)
        label[0] = '\0';
}
// The arguments follow the GL order, with the size in bytes at index 7 and the data address at
// index 8.
void GL_APIENTRY SpyCompressedTexImage3D(const GLenum target, const GLint level, const GLenum internalFormat,
                                         const GLsizei width, const GLsizei height, const GLsizei depth,
                                         const GLint border, const GLsizei imageSize, const void* const data)
{
    SpyRecord("glCompressedTexImage3D",
              {target, static_cast<uint64_t>(level), internalFormat, static_cast<uint64_t>(width),
               static_cast<uint64_t>(height), static_cast<uint64_t>(depth), static_cast<uint64_t>(border),
               static_cast<uint64_t>(imageSize), SpyPtr(data)});
}

// --- Texture storage, parameters and renderbuffers

void GL_APIENTRY SpyGetTexParameteriv(const GLenum target, const GLenum name, GLint* const value)
{
    SpyRecord("glGetTexParameteriv", {target, name});
    // Looked up by parameter name alone: target and bound texture do not matter, and a name the
    // test has not set reads as 0.
    const auto found = gActiveGLSpy->textureParameters.find(name);
    *value = found != gActiveGLSpy->textureParameters.end() ? found->second : 0;
}
// Answers by the queried name only, so each target and format gets the same value. Only the first
// element is written, and with a count of 0 the array is left alone.
void GL_APIENTRY SpyGetInternalformativ(const GLenum target, const GLenum internalFormat, const GLenum name,
                                        const GLsizei count, GLint* const values)
{
    SpyRecord("glGetInternalformativ", {target, internalFormat, name, static_cast<uint64_t>(count)});
    const auto found = gActiveGLSpy->internalFormatValues.find(name);
    if (count > 0)
        values[0] = found != gActiveGLSpy->internalFormatValues.end() ? found->second : 0;
}
// Does not feed the map that glGetTexParameteriv answers from; a query returns what the test put
// there.
void GL_APIENTRY SpyTexParameteri(const GLenum target, const GLenum name, const GLint value)
{
    SpyRecord("glTexParameteri", {target, name, static_cast<uint64_t>(value)});
}
// The value is recorded as float bits, so checks on this call and on the integer variant need
// different expected numbers.
void GL_APIENTRY SpyTexParameterf(const GLenum target, const GLenum name, const GLfloat value)
{
    SpyRecord("glTexParameterf", {target, name, SpyFloat(value)});
}
// The depth follows width and height at index 5; for array textures GL takes it as the number of
// layers.
void GL_APIENTRY SpyTexStorage3D(const GLenum target, const GLsizei levels, const GLenum internalFormat,
                                 const GLsizei width, const GLsizei height, const GLsizei depth)
{
    SpyRecord("glTexStorage3D", {target, static_cast<uint64_t>(levels), internalFormat, static_cast<uint64_t>(width),
                                 static_cast<uint64_t>(height), static_cast<uint64_t>(depth)});
}
// The image size in bytes is at index 6 and the data address at 7.
void GL_APIENTRY SpyCompressedTexImage2D(const GLenum target, const GLint level, const GLenum internalFormat,
                                         const GLsizei width, const GLsizei height, const GLint border,
                                         const GLsizei imageSize, const void* const data)
{
    SpyRecord("glCompressedTexImage2D",
              {target, static_cast<uint64_t>(level), internalFormat, static_cast<uint64_t>(width),
               static_cast<uint64_t>(height), static_cast<uint64_t>(border), static_cast<uint64_t>(imageSize),
               SpyPtr(data)});
}
// The format is recorded last, after the data address, and not at its GL position: index 6 is the
// image size, 7 the address and 8 the format.
void GL_APIENTRY SpyCompressedTexSubImage2D(const GLenum target, const GLint level, const GLint x, const GLint y,
                                            const GLsizei width, const GLsizei height, const GLenum format,
                                            const GLsizei imageSize, const void* const data)
{
    SpyRecord("glCompressedTexSubImage2D",
              {target, static_cast<uint64_t>(level), static_cast<uint64_t>(x), static_cast<uint64_t>(y),
               static_cast<uint64_t>(width), static_cast<uint64_t>(height), static_cast<uint64_t>(imageSize),
               SpyPtr(data), format});
}
// Here the GL order is kept: format at index 6, type at 7 and the data address at 8.
void GL_APIENTRY SpyTexSubImage2D(const GLenum target, const GLint level, const GLint x, const GLint y,
                                  const GLsizei width, const GLsizei height, const GLenum format, const GLenum type,
                                  const void* const data)
{
    SpyRecord("glTexSubImage2D",
              {target, static_cast<uint64_t>(level), static_cast<uint64_t>(x), static_cast<uint64_t>(y),
               static_cast<uint64_t>(width), static_cast<uint64_t>(height), format, type, SpyPtr(data)});
}
void GL_APIENTRY SpyGenerateMipmap(const GLenum target)
{
    SpyRecord("glGenerateMipmap", {target});
}
// The offset takes indices 2 to 4 and the size 5 to 7. The flag at index 8 is 1 when pages are
// committed and 0 when they are released.
void GL_APIENTRY SpyTexPageCommitment(const GLenum target, const GLint level, const GLint x, const GLint y,
                                      const GLint z, const GLsizei width, const GLsizei height, const GLsizei depth,
                                      const GLboolean commit)
{
    SpyRecord("glTexPageCommitment", {target, static_cast<uint64_t>(level), static_cast<uint64_t>(x),
                                      static_cast<uint64_t>(y), static_cast<uint64_t>(z), static_cast<uint64_t>(width),
                                      static_cast<uint64_t>(height), static_cast<uint64_t>(depth), commit});
}
void GL_APIENTRY SpyGenRenderbuffers(const GLsizei count, GLuint* const names)
{
    SpyRecord("glGenRenderbuffers", {static_cast<uint64_t>(count)});
    SpyGenNames(count, names);
}
void GL_APIENTRY SpyBindRenderbuffer(const GLenum target, const GLuint renderbuffer)
{
    SpyRecord("glBindRenderbuffer", {target, renderbuffer});
}
// The format comes right after the target, so a 64x32 stencil buffer is recorded as target,
// format, 64, 32.
void GL_APIENTRY SpyRenderbufferStorage(const GLenum target, const GLenum internalFormat, const GLsizei width,
                                        const GLsizei height)
{
    SpyRecord("glRenderbufferStorage",
              {target, internalFormat, static_cast<uint64_t>(width), static_cast<uint64_t>(height)});
}
// The sample count sits between target and format, which moves the rest along by one: 4 samples at
// 64x32 give target, 4, format, 64, 32.
void GL_APIENTRY SpyRenderbufferStorageMultisample(const GLenum target, const GLsizei samples,
                                                   const GLenum internalFormat, const GLsizei width,
                                                   const GLsizei height)
{
    SpyRecord("glRenderbufferStorageMultisample", {target, static_cast<uint64_t>(samples), internalFormat,
                                                   static_cast<uint64_t>(width), static_cast<uint64_t>(height)});
}
void GL_APIENTRY SpyDeleteRenderbuffers(const GLsizei count, const GLuint* const names)
{
    SpyRecord("glDeleteRenderbuffers", {static_cast<uint64_t>(count), count > 0 ? names[0] : 0u});
}

// --- Viewports, draw buffers, blits and reads

void GL_APIENTRY SpyViewport(const GLint x, const GLint y, const GLsizei width, const GLsizei height)
{
    // The origin may be negative and is then recorded sign-extended.
    SpyRecord("glViewport", {static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(width),
                             static_cast<uint64_t>(height)});
}
void GL_APIENTRY SpyScissor(const GLint x, const GLint y, const GLsizei width, const GLsizei height)
{
    SpyRecord("glScissor", {static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(width),
                            static_cast<uint64_t>(height)});
}
// Keeps the count and the first buffer only. GL_NONE is 0 as well, so it takes the count to tell
// an empty list from one that starts with GL_NONE.
void GL_APIENTRY SpyDrawBuffers(const GLsizei count, const GLenum* const buffers)
{
    SpyRecord("glDrawBuffers", {static_cast<uint64_t>(count), count > 0 ? buffers[0] : 0u});
}
void GL_APIENTRY SpyReadBuffer(const GLenum buffer)
{
    SpyRecord("glReadBuffer", {buffer});
}
// Both rectangles are given as corners, not sizes: a 16 by 8 area at 4, 2 is recorded as 4, 2, 20,
// 10. The source is at indices 0 to 3, the destination at 4 to 7, then mask and filter.
void GL_APIENTRY SpyBlitFramebuffer(const GLint x0, const GLint y0, const GLint x1, const GLint y1, const GLint dx0,
                                    const GLint dy0, const GLint dx1, const GLint dy1, const GLbitfield mask,
                                    const GLenum filter)
{
    SpyRecord("glBlitFramebuffer", {static_cast<uint64_t>(x0), static_cast<uint64_t>(y0), static_cast<uint64_t>(x1),
                                    static_cast<uint64_t>(y1), static_cast<uint64_t>(dx0), static_cast<uint64_t>(dy0),
                                    static_cast<uint64_t>(dx1), static_cast<uint64_t>(dy1), mask, filter});
}
// Records every attachment, so the length varies: two attachments give four arguments. An
// initializer list cannot be filled in a loop, so the vector is built here and handed to the spy
// directly.
void GL_APIENTRY SpyInvalidateFramebuffer(const GLenum target, const GLsizei count, const GLenum* const attachments)
{
    std::vector<uint64_t> args = {target, static_cast<uint64_t>(count)};
    for (GLsizei i = 0; i < count; ++i)
        args.push_back(attachments[i]);
    // Going past SpyRecord means repeating its check for an active spy.
    if (gActiveGLSpy != nullptr)
        gActiveGLSpy->Record("glInvalidateFramebuffer", std::move(args));
}
// The destination offset is at indices 2 and 3, the source corner at 4 and 5 and the size at 6 and
// 7.
void GL_APIENTRY SpyCopyTexSubImage2D(const GLenum target, const GLint level, const GLint xOffset, const GLint yOffset,
                                      const GLint x, const GLint y, const GLsizei width, const GLsizei height)
{
    SpyRecord("glCopyTexSubImage2D",
              {target, static_cast<uint64_t>(level), static_cast<uint64_t>(xOffset), static_cast<uint64_t>(yOffset),
               static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(width),
               static_cast<uint64_t>(height)});
}
// Writes no pixels, so the caller's memory keeps what it held before. A test can check where a
// read was aimed, by the address at index 6, but not what it delivered.
void GL_APIENTRY SpyReadPixels(const GLint x, const GLint y, const GLsizei width, const GLsizei height,
                               const GLenum format, const GLenum type, void* const pixels)
{
    SpyRecord("glReadPixels", {static_cast<uint64_t>(x), static_cast<uint64_t>(y), static_cast<uint64_t>(width),
                               static_cast<uint64_t>(height), format, type, SpyPtr(pixels)});
}

// --- Programs and uniforms

void GL_APIENTRY SpyBindAttribLocation(const GLuint program, const GLuint index, const GLchar* const name)
{
    // The attribute name is text and does not fit among the numbers, so it goes into the text of
    // the call just recorded.
    SpyRecord("glBindAttribLocation", {program, index});
    // The last call is the one recorded on the line above, which holds only while a spy is active.
    gActiveGLSpy->calls.back().text = name;
}
// Records the first element only, whatever the count, so the array must hold at least one value.
void GL_APIENTRY SpyUniform1fv(const GLint location, const GLsizei count, const GLfloat* const value)
{
    SpyRecord("glUniform1fv", {static_cast<uint64_t>(location), static_cast<uint64_t>(count), SpyFloat(value[0])});
}
// Records the first vector of the array, as float bits; further vectors show only in the count.
void GL_APIENTRY SpyUniform4fv(const GLint location, const GLsizei count, const GLfloat* const value)
{
    SpyRecord("glUniform4fv", {static_cast<uint64_t>(location), static_cast<uint64_t>(count), SpyFloat(value[0]),
                               SpyFloat(value[1]), SpyFloat(value[2]), SpyFloat(value[3])});
}
// The values are integers and are recorded as numbers, not as float bits. Only the first pair is
// kept.
void GL_APIENTRY SpyUniform2iv(const GLint location, const GLsizei count, const GLint* const value)
{
    SpyRecord("glUniform2iv", {static_cast<uint64_t>(location), static_cast<uint64_t>(count),
                               static_cast<uint64_t>(value[0]), static_cast<uint64_t>(value[1])});
}

// The fakes have different signatures, so their addresses are kept untyped. Whoever resolves one
// casts it back to the type that belongs to the name.
struct SpyFunction
{
    const char* name;
    void* function;
};

// The GL name is used only as a string. An operand of # is not macro-expanded, so the text stays
// right even if a GL header defines that name as a macro.
#define DEROZ_SPY_FUNCTION(glName, fake)                                                                               \
    {                                                                                                                  \
#glName, reinterpret_cast < void*>(&fake)                                                                      \
    }

// The callable fakes, by GL name. Suffixed variants share the core fake.
const SpyFunction kSpyFunctions[] = {
    DEROZ_SPY_FUNCTION(glGetString, SpyGetString),
    DEROZ_SPY_FUNCTION(glGetStringi, SpyGetStringi),
    DEROZ_SPY_FUNCTION(glGetIntegerv, SpyGetIntegerv),
    DEROZ_SPY_FUNCTION(glGetShaderPrecisionFormat, SpyGetShaderPrecisionFormat),
    DEROZ_SPY_FUNCTION(glCheckFramebufferStatus, SpyCheckFramebufferStatus),
    DEROZ_SPY_FUNCTION(glGetFramebufferAttachmentParameteriv, SpyGetFramebufferAttachmentParameteriv),
    DEROZ_SPY_FUNCTION(glGenTextures, SpyGenTextures),
    DEROZ_SPY_FUNCTION(glGenFramebuffers, SpyGenFramebuffers),
    DEROZ_SPY_FUNCTION(glGenSamplers, SpyGenSamplers),
    DEROZ_SPY_FUNCTION(glPolygonOffset, SpyPolygonOffset),
    DEROZ_SPY_FUNCTION(glGenBuffers, SpyGenBuffers),
    DEROZ_SPY_FUNCTION(glDeleteBuffers, SpyDeleteBuffers),
    DEROZ_SPY_FUNCTION(glBufferData, SpyBufferData),
    DEROZ_SPY_FUNCTION(glBufferSubData, SpyBufferSubData),
    DEROZ_SPY_FUNCTION(glGenVertexArrays, SpyGenVertexArrays),
    DEROZ_SPY_FUNCTION(glDeleteTextures, SpyDeleteTextures),
    DEROZ_SPY_FUNCTION(glDeleteFramebuffers, SpyDeleteFramebuffers),
    DEROZ_SPY_FUNCTION(glDeleteSamplers, SpyDeleteSamplers),
    DEROZ_SPY_FUNCTION(glDeleteVertexArrays, SpyDeleteVertexArrays),
    DEROZ_SPY_FUNCTION(glIsVertexArray, SpyIsVertexArray),
    DEROZ_SPY_FUNCTION(glEnable, SpyEnable),
    DEROZ_SPY_FUNCTION(glDisable, SpyDisable),
    DEROZ_SPY_FUNCTION(glUseProgram, SpyUseProgram),
    DEROZ_SPY_FUNCTION(glBindFramebuffer, SpyBindFramebuffer),
    DEROZ_SPY_FUNCTION(glActiveTexture, SpyActiveTexture),
    DEROZ_SPY_FUNCTION(glBindTexture, SpyBindTexture),
    DEROZ_SPY_FUNCTION(glBindSampler, SpyBindSampler),
    DEROZ_SPY_FUNCTION(glSamplerParameteri, SpySamplerParameteri),
    DEROZ_SPY_FUNCTION(glBindBuffer, SpyBindBuffer),
    DEROZ_SPY_FUNCTION(glBindBufferBase, SpyBindBufferBase),
    DEROZ_SPY_FUNCTION(glMemoryBarrier, SpyMemoryBarrier),
    DEROZ_SPY_FUNCTION(glBindImageTexture, SpyBindImageTexture),
    DEROZ_SPY_FUNCTION(glBindVertexArray, SpyBindVertexArray),
    DEROZ_SPY_FUNCTION(glEnableVertexAttribArray, SpyEnableVertexAttribArray),
    DEROZ_SPY_FUNCTION(glDisableVertexAttribArray, SpyDisableVertexAttribArray),
    DEROZ_SPY_FUNCTION(glVertexAttribPointer, SpyVertexAttribPointer),
    DEROZ_SPY_FUNCTION(glVertexAttribIPointer, SpyVertexAttribIPointer),
    DEROZ_SPY_FUNCTION(glVertexAttribLPointer, SpyVertexAttribLPointer),
    DEROZ_SPY_FUNCTION(glPatchParameteri, SpyPatchParameteri),
    DEROZ_SPY_FUNCTION(glStencilFuncSeparate, SpyStencilFuncSeparate),
    DEROZ_SPY_FUNCTION(glStencilOpSeparate, SpyStencilOpSeparate),
    DEROZ_SPY_FUNCTION(glStencilMask, SpyStencilMask),
    DEROZ_SPY_FUNCTION(glPolygonMode, SpyPolygonMode),
    DEROZ_SPY_FUNCTION(glCullFace, SpyCullFace),
    DEROZ_SPY_FUNCTION(glFrontFace, SpyFrontFace),
    DEROZ_SPY_FUNCTION(glDepthFunc, SpyDepthFunc),
    DEROZ_SPY_FUNCTION(glDepthMask, SpyDepthMask),
    DEROZ_SPY_FUNCTION(glColorMask, SpyColorMask),
    DEROZ_SPY_FUNCTION(glBlendFuncSeparate, SpyBlendFuncSeparate),
    DEROZ_SPY_FUNCTION(glBlendEquationSeparate, SpyBlendEquationSeparate),
    DEROZ_SPY_FUNCTION(glPixelStorei, SpyPixelStorei),
    DEROZ_SPY_FUNCTION(glDrawArrays, SpyDrawArrays),
    DEROZ_SPY_FUNCTION(glDrawArraysInstanced, SpyDrawArraysInstanced),
    DEROZ_SPY_FUNCTION(glDrawElements, SpyDrawElements),
    DEROZ_SPY_FUNCTION(glDrawElementsInstanced, SpyDrawElementsInstanced),
    DEROZ_SPY_FUNCTION(glDrawElementsBaseVertex, SpyDrawElementsBaseVertex),
    DEROZ_SPY_FUNCTION(glDrawElementsInstancedBaseVertex, SpyDrawElementsInstancedBaseVertex),
    DEROZ_SPY_FUNCTION(glDrawArraysIndirect, SpyDrawArraysIndirect),
    DEROZ_SPY_FUNCTION(glBeginTransformFeedback, SpyBeginTransformFeedback),
    DEROZ_SPY_FUNCTION(glEndTransformFeedback, SpyEndTransformFeedback),
    DEROZ_SPY_FUNCTION(glClearColor, SpyClearColor),
    DEROZ_SPY_FUNCTION(glClearDepthf, SpyClearDepthf),
    DEROZ_SPY_FUNCTION(glClearDepth, SpyClearDepth),
    DEROZ_SPY_FUNCTION(glClearStencil, SpyClearStencil),
    DEROZ_SPY_FUNCTION(glClear, SpyClear),
    DEROZ_SPY_FUNCTION(glFlush, SpyFlush),
    DEROZ_SPY_FUNCTION(glFinish, SpyFinish),
    DEROZ_SPY_FUNCTION(glTexImage2D, SpyTexImage2D),
    DEROZ_SPY_FUNCTION(glTexStorage2D, SpyTexStorage2D),
    DEROZ_SPY_FUNCTION(glFramebufferTexture2D, SpyFramebufferTexture2D),
    DEROZ_SPY_FUNCTION(glFramebufferRenderbuffer, SpyFramebufferRenderbuffer),
    DEROZ_SPY_FUNCTION(glLabelObjectEXT, SpyLabelObjectEXT),
    DEROZ_SPY_FUNCTION(glGetObjectLabelEXT, SpyGetObjectLabelEXT),
    DEROZ_SPY_FUNCTION(glCompressedTexImage3D, SpyCompressedTexImage3D),
    DEROZ_SPY_FUNCTION(glBindAttribLocation, SpyBindAttribLocation),
    DEROZ_SPY_FUNCTION(glUniform1fv, SpyUniform1fv),
    DEROZ_SPY_FUNCTION(glUniform4fv, SpyUniform4fv),
    DEROZ_SPY_FUNCTION(glUniform2iv, SpyUniform2iv),
    DEROZ_SPY_FUNCTION(glGetTexParameteriv, SpyGetTexParameteriv),
    DEROZ_SPY_FUNCTION(glGetInternalformativ, SpyGetInternalformativ),
    DEROZ_SPY_FUNCTION(glTexParameteri, SpyTexParameteri),
    DEROZ_SPY_FUNCTION(glTexParameterf, SpyTexParameterf),
    DEROZ_SPY_FUNCTION(glTexStorage3D, SpyTexStorage3D),
    DEROZ_SPY_FUNCTION(glCompressedTexImage2D, SpyCompressedTexImage2D),
    DEROZ_SPY_FUNCTION(glGenerateMipmap, SpyGenerateMipmap),
    DEROZ_SPY_FUNCTION(glViewport, SpyViewport),
    DEROZ_SPY_FUNCTION(glScissor, SpyScissor),
    DEROZ_SPY_FUNCTION(glDrawBuffers, SpyDrawBuffers),
    DEROZ_SPY_FUNCTION(glReadBuffer, SpyReadBuffer),
    DEROZ_SPY_FUNCTION(glBlitFramebuffer, SpyBlitFramebuffer),
    DEROZ_SPY_FUNCTION(glInvalidateFramebuffer, SpyInvalidateFramebuffer),
    DEROZ_SPY_FUNCTION(glCopyTexSubImage2D, SpyCopyTexSubImage2D),
    DEROZ_SPY_FUNCTION(glReadPixels, SpyReadPixels),
    DEROZ_SPY_FUNCTION(glCompressedTexSubImage2D, SpyCompressedTexSubImage2D),
    DEROZ_SPY_FUNCTION(glTexSubImage2D, SpyTexSubImage2D),
    DEROZ_SPY_FUNCTION(glTexPageCommitment, SpyTexPageCommitment),
    DEROZ_SPY_FUNCTION(glGenRenderbuffers, SpyGenRenderbuffers),
    DEROZ_SPY_FUNCTION(glBindRenderbuffer, SpyBindRenderbuffer),
    DEROZ_SPY_FUNCTION(glRenderbufferStorage, SpyRenderbufferStorage),
    DEROZ_SPY_FUNCTION(glRenderbufferStorageMultisample, SpyRenderbufferStorageMultisample),
    DEROZ_SPY_FUNCTION(glDeleteRenderbuffers, SpyDeleteRenderbuffers),
};

#undef DEROZ_SPY_FUNCTION

// Names without a callable fake resolve to distinct addresses that must never
// be called: enough to see which name a slot holds.
char gSpyUncallableTargets[4096];

// Gives each new name the next index: the first name gets 0, the second 1, and a repeated name
// gets its old index back, because emplace leaves an existing entry alone.
void* SpyUncallableTarget(const char* const name)
{
    // Lives as long as the process, so a name keeps its address from one spy to the next.
    static std::map<std::string, size_t> indices;
    const auto found = indices.emplace(name, indices.size()).first;
    // Addresses are distinct for the first 4096 names; the next one, with index 4096, wraps around
    // to the address of the first.
    return &gSpyUncallableTargets[found->second % sizeof(gSpyUncallableTargets)];
}
} // namespace

// Counts only what was recorded since the calls were last cleared, and compares full names, so a
// suffixed name counts separately from the core one.
size_t GLSpy::Count(const std::string& name) const
{
    size_t count = 0;
    for (const GLSpyCall& call : calls)
        count += call.name == name ? 1 : 0;
    return count;
}

// Counts lookups, not calls. Names listed as missing count too, since Resolve notes the request
// before it refuses.
size_t GLSpy::CountResolved(const std::string& name) const
{
    size_t count = 0;
    for (const std::string& asked : resolved)
        count += asked == name ? 1 : 0;
    return count;
}

// Returns copies in the order of the calls, so the result stays usable after the spy is cleared or
// records more.
std::vector<GLSpyCall> GLSpy::CallsNamed(const std::string& name) const
{
    std::vector<GLSpyCall> named;
    for (const GLSpyCall& call : calls)
    {
        if (call.name == name)
            named.push_back(call);
    }
    return named;
}

// True if at least one call of that name starts with the given arguments. Arguments beyond them
// are ignored, and an empty list matches any call of that name. It does not tell how often or in
// what order.
bool GLSpy::Called(const std::string& name, const std::vector<uint64_t>& leadingArgs) const
{
    for (const GLSpyCall& call : calls)
    {
        // The size check must come first, because std::equal would otherwise read past the end of
        // a shorter call.
        if (call.name == name && call.args.size() >= leadingArgs.size() &&
            std::equal(leadingArgs.begin(), leadingArgs.end(), call.args.begin()))
            return true;
    }
    return false;
}

// Needs no active spy and ignores the missing list, so a test can use it to fill a function slot
// by hand. A name outside the table gets a placeholder address, not null.
void* GLSpy::FakeOf(const char* const name)
{
    for (const SpyFunction& function : kSpyFunctions)
    {
        if (std::strcmp(function.name, name) == 0)
            return function.function;
    }
    return SpyUncallableTarget(name);
}

// This is the resolver installed by GLSpyScope. Null means the function is not available, which is
// the answer without an active spy and for names the test has listed as missing.
void* GLSpy::Resolve(const char* const name)
{
    GLSpy* const spy = gActiveGLSpy;
    if (spy == nullptr)
        return nullptr;
    // Noted before the check for missing names, so that refused lookups can be counted as well.
    spy->resolved.emplace_back(name);
    if (spy->missing.count(name) != 0)
        return nullptr;
    return FakeOf(name);
}

// Null when no scope is alive.
GLSpy* GLSpy::Active()
{
    return gActiveGLSpy;
}

// The text starts out empty; only glBindAttribLocation fills it in afterwards.
void GLSpy::Record(const char* const name, std::vector<uint64_t> args)
{
    calls.push_back(GLSpyCall{name, std::move(args), {}});
}

// The scope owns the spy through a reference and deletes it in the destructor. The spy becomes
// active before the resolver is installed, since Resolve returns null for every name without one.
GLSpyScope::GLSpyScope() : spy(*new GLSpy())
{
    gActiveGLSpy = &spy;
    SetGLFunctionResolver(&GLSpy::Resolve);
}

// Tears down in reverse: no new lookups first, then no active spy, then the delete, so the global
// does not point at a dead object. Fakes still held in function slots then drop their records. The
// pointer goes to null and not to an earlier spy, so scopes must not be nested.
GLSpyScope::~GLSpyScope()
{
    SetGLFunctionResolver(nullptr);
    gActiveGLSpy = nullptr;
    delete &spy;
}
