// Raw buffer operations of the call layer.

#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

uint32_t GLCallLayerGLES::CreateBuffer(const GLBufferTarget target, const size_t size, const void* const data,
                                       const uint32_t usage)
{
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glBufferData(glTarget, static_cast<GLsizeiptr>(size), data, usage);
    return buffer;
}

void GLCallLayerGLES::BufferData(const uint32_t buffer, const GLBufferTarget target, const size_t size,
                                 const void* const data, const uint32_t usage)
{
    const uint32_t glTarget = BindBuffer(buffer, target);
    gl.glBufferData(glTarget, static_cast<GLsizeiptr>(size), data, usage);
}

void GLCallLayerGLES::DeleteBuffer(uint32_t& buffer)
{
    if (buffer == 0 || buffer == kNone)
        return;
    const GLuint name = buffer;
    const GraphicsCaps& caps = *m_Caps;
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

    gl.glDeleteBuffers(1, &name);
    buffer = kNone;
}
