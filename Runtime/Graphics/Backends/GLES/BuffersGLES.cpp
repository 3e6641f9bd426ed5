// Raw buffer operations of the call layer.

#include <cstring>

#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// glGenBuffers only reserves a name; the first bind makes it a buffer object. Null data still
// allocates the storage, with undefined contents. The new buffer is left bound.
uint32_t GLCallLayerGLES::CreateBuffer(const GLBufferTarget target, const size_t size, const void* const data,
                                       const uint32_t usage)
{
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glBufferData(glTarget, static_cast<GLsizeiptr>(size), data, usage);
    return buffer;
}

// Replaces the whole storage, so old contents and size are gone while the buffer name stays the
// same. Use BufferSubData to change part of it.
void GLCallLayerGLES::BufferData(const uint32_t buffer, const GLBufferTarget target, const size_t size,
                                 const void* const data, const uint32_t usage)
{
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glBufferData(glTarget, static_cast<GLsizeiptr>(size), data, usage);
}

// Writes into existing storage and cannot grow it: a range past the end is a GL error that writes
// nothing.
void GLCallLayerGLES::BufferSubData(const uint32_t buffer, const GLBufferTarget target, const size_t offset,
                                    const size_t size, const void* const data)
{
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glBufferSubData(glTarget, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

// The pointer is null when GL refuses the mapping; otherwise it is good until UnmapBuffer.
void* GLCallLayerGLES::MapBufferRange(const uint32_t buffer, const GLBufferTarget target, const size_t offset,
                                      const size_t length, const uint32_t access)
{
    const uint32_t glTarget = BindBuffer(buffer, target);
    return gl.glMapBufferRange(glTarget, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), access);
}

void GLCallLayerGLES::UnmapBuffer(const uint32_t buffer, const GLBufferTarget target)
{
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glUnmapBuffer(glTarget);
}

// The offset counts from the start of the mapped range, not of the buffer: with a mapping that
// begins at byte 256, buffer byte 300 is offset 44. GL accepts this only for mappings made with
// GL_MAP_FLUSH_EXPLICIT_BIT.
void GLCallLayerGLES::FlushMappedBufferRange(const uint32_t buffer, const GLBufferTarget target, const size_t offset,
                                             const size_t length)
{
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glFlushMappedBufferRange(glTarget, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length));
}

// The copy names its two targets outright, so both buffers must be bound exactly there first.
// Source and destination may be the same buffer if the ranges do not overlap.
void GLCallLayerGLES::CopyBufferSubData(const uint32_t source, const uint32_t destination, const size_t sourceOffset,
                                        const size_t destinationOffset, const size_t size)
{
    BindBuffer(destination, kGLBufferCopyWrite);
    BindBufferTarget(kGLBufferCopyRead, source);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(sourceOffset),
                           static_cast<GLintptr>(destinationOffset), static_cast<GLsizeiptr>(size));
}

void GLCallLayerGLES::ClearBuffer(const uint32_t buffer, const GLBufferTarget target)
{
    // Where the entry point is absent the buffer keeps its contents.
    if (gl.glClearBufferData == nullptr)
        return;
    const uint32_t glTarget = BindBuffer(buffer, target);
    const uint32_t zero = 0;
    gl.glClearBufferData(glTarget, GL_R32UI, GL_RED, GL_UNSIGNED_INT, &zero);
}

void GLCallLayerGLES::ClearBufferSubData(const uint32_t buffer, const GLBufferTarget target, const size_t offset,
                                         const size_t size)
{
    const uint32_t zero = 0;
    if (m_CapsGLES->hasClearBufferObject && gl.glClearBufferSubData != nullptr)
    {
        // The range runs from offset up to size, so this test also keeps the unsigned subtraction
        // below from wrapping.
        if (size <= offset)
            return;
        // GL clears whole 32-bit words only (anything else is an error that
        // clears nothing): the words through the clear, a short tail by data.
        const uint32_t glTarget = BindBuffer(buffer, target);
        // For offset 0 and size 10 this gives 8: two words are cleared and the last 2 bytes are
        // written from zero, whose four bytes cover any tail, as that is at most 3.
        const size_t wordBytes = (size - offset) & ~size_t(3);
        if (wordBytes != 0)
            gl.glClearBufferSubData(glTarget, GL_R32UI, static_cast<GLintptr>(offset),
                                    static_cast<GLsizeiptr>(wordBytes), GL_RED, GL_UNSIGNED_INT, &zero);
        if (wordBytes != size - offset)
            gl.glBufferSubData(glTarget, static_cast<GLintptr>(offset + wordBytes),
                               static_cast<GLsizeiptr>(size - offset - wordBytes), &zero);
        return;
    }
    // With neither a clear nor a mapping to use, the buffer is left unchanged.
    if (!m_CapsGLES->hasMapBufferRange || size <= offset)
        return;
    // Callers pass offset 0. The mapping invalidates the whole buffer, so
    // every byte of the range is written, a tail shorter than a word too.
    const size_t length = size - offset;
    void* const mapped =
        MapBufferRange(buffer, target, offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (mapped == nullptr)
        return;
    std::memset(mapped, 0, length);
    UnmapBuffer(buffer, target);
}

// Clears each cached binding of the buffer before deleting it. GL may hand the freed name out
// again, and a stale cache entry would then pass for the new buffer. The caller's variable becomes
// kNone, so a second call returns at once.
void GLCallLayerGLES::DeleteBuffer(uint32_t& buffer)
{
    if (buffer == 0 || buffer == kNone)
        return;
    const GLuint name = buffer;
    const GraphicsCaps& caps = *m_Caps;
    // The present flag keeps targets the context does not support out of glBindBuffer, where they
    // would be an error.
    const auto unbind = [&](const GLBufferTarget target, const bool present)
    {
        if (!present || m_Buffers[target] != name)
            return;
        m_Buffers[target] = 0;
        gl.glBindBuffer(m_EnumTables->GetBufferTarget(target), 0);
        if (target == kGLBufferElementArray)
            if (DeviceStateGLES* const state = GetLiveDeviceStateGLES())
                state->matrixDirtyBits |= kMatrixDirtyAll;
    };
    unbind(kGLBufferArray, true);
    unbind(kGLBufferElementArray, true);
    unbind(kGLBufferQuery, caps.gles.hasQueryBufferObject);
    unbind(kGLBufferParameter, caps.gles.hasIndirectParameters);
    unbind(kGLBufferCopyRead, caps.gles.hasCopyBuffer);
    unbind(kGLBufferCopyWrite, caps.gles.hasCopyBuffer);
    unbind(kGLBufferDispatchIndirect, caps.hasComputeShaders);
    unbind(kGLBufferDrawIndirect, caps.gles.hasDrawIndirect);

    // Goes through the whole array because one buffer can sit at several indices: bound at 0 and
    // 3, it takes two unbinding calls.
    const auto unbindIndexed = [&](const uint32_t glTarget, uint32_t* const cache, const int count)
    {
        for (int i = 0; i < count; ++i)
        {
            if (cache[i] != name)
                continue;
            cache[i] = 0;
            gl.glBindBufferBase(glTarget, static_cast<GLuint>(i), 0);
        }
    };
    unbindIndexed(GL_UNIFORM_BUFFER, m_UniformBuffers, kMaxUniformBufferBindings);
    unbindIndexed(GL_TRANSFORM_FEEDBACK_BUFFER, m_TransformFeedbackBuffers, kMaxTransformFeedbackBindings);
    unbindIndexed(GL_SHADER_STORAGE_BUFFER, m_ShaderStorageBuffers, kMaxShaderStorageBindings);
    unbindIndexed(GL_ATOMIC_COUNTER_BUFFER, m_AtomicCounterBuffers, kMaxAtomicCounterBindings);

    // Deletes through the local copy, since the caller's variable is overwritten next.
    gl.glDeleteBuffers(1, &name);
    buffer = kNone;
}
