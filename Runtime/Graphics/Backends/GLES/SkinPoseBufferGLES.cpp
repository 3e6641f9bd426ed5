/*
 * Passes bone matrices to a skinning shader as three rows of four floats per bone, through plain
 * uniforms, a uniform buffer or a float texture. UpdateSkinPoseBufferGLES picks one of these by
 * bone count and device limits, keeps it while it can hold the count, and fills it between Map and
 * Commit. Bind then makes the data current for a draw, and AfterDraw follows that draw.
 */
#include "Runtime/Graphics/Backends/GLES/SkinPoseBufferGLES.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
constexpr size_t kFloatsPerBone = 12;

// Bones that plain uniforms carry: the vertex uniform vectors less ten for
// the shader's own, three per bone.
uint32_t UniformBoneLimit()
{
    // With 1024 components this is (1024 / 4 - 10) / 3 = 82 bones. Small or unset limits would go
    // negative and are raised to 0.
    return static_cast<uint32_t>(std::max((GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3, 0));
}
} // namespace

float* UniformTFMethod::Map(const size_t floatCount)
{
    m_Data.resize_initialized(floatCount, 0.0f);
    return m_Data.data();
}

void UniformTFMethod::Bind(const int32_t location)
{
    if (m_CallLayer.gl.glUniform4fv != nullptr)
        m_CallLayer.gl.glUniform4fv(location, static_cast<GLsizei>(m_Data.size() / 4), m_Data.data());
}

bool UniformTFMethod::CanHold(const uint32_t boneCount) const
{
    // The test is strict, and the same as the one in UpdateSkinPoseBufferGLES, so a limit of 82
    // accepts 80 bones but not 88.
    return boneCount < UniformBoneLimit();
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

// Each call returns the former buffer to the pool and acquires another, so the pointer from an
// earlier Map must not be used again.
float* UniformBufferTFMethod::Map(const size_t floatCount)
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    m_Buffer = GetBufferPoolGLES().Acquire(floatCount * 4, kDataBufferUniforms, false);
    return static_cast<float*>(m_Buffer->Map(0, floatCount * 4, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void UniformBufferTFMethod::Commit()
{
    if (m_Buffer == nullptr)
        return;
    m_Buffer->Unmap();
    m_Buffer->MarkWritten();
}

void UniformBufferTFMethod::Bind(int32_t)
{
    m_CallLayer.BindUniformBuffer(0, m_Buffer != nullptr ? m_Buffer->GetGLBuffer() : 0);
}

void UniformBufferTFMethod::AfterDraw()
{
    if (m_Buffer != nullptr)
        m_Buffer->RecordUse();
}

bool UniformBufferTFMethod::CanHold(const uint32_t boneCount) const
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // A bone takes 12 floats, or 48 bytes: a block of 16384 bytes holds 341 bones.
    return gles.useUniformBuffers && static_cast<uint32_t>(std::max(gles.maxUniformBlockSize, 0)) / 48 >= boneCount;
}

TextureTFMethod::TextureTFMethod(GLCallLayerGLES& callLayer) : TFMethod(kTexture), m_CallLayer(callLayer)
{
    if (m_CallLayer.gl.glGenTextures != nullptr)
        m_CallLayer.gl.glGenTextures(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    if (m_CallLayer.gl.glDeleteTextures != nullptr)
        m_CallLayer.gl.glDeleteTextures(3, m_Textures);
}

float* TextureTFMethod::Map(const size_t floatCount)
{
    m_BoneCount = static_cast<uint32_t>(floatCount / kFloatsPerBone);
    // The CPU copy only grows, so Commit uploads by bone count and not by the size of the array.
    if (m_Data.size() < floatCount)
        m_Data.resize_initialized(floatCount, 0.0f);
    return m_Data.data();
}

void TextureTFMethod::Commit()
{
    const GLFunctionsGLES& gl = m_CallLayer.gl;
    uint32_t& texture = m_Textures[m_Current];
    m_CallLayer.ActiveTexture(0);
    // Storage from glTexStorage2D cannot be resized, so a texture with too few rows is deleted and
    // made anew. Each bone is one row of three RGBA texels.
    if (m_Heights[m_Current] < m_BoneCount)
    {
        gl.glDeleteTextures(1, &texture);
        gl.glGenTextures(1, &texture);
        m_CallLayer.BindTexture(0, texture, kTexDim2D);
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, 3, static_cast<GLsizei>(m_BoneCount));
        m_Heights[m_Current] = m_BoneCount;
    }
    else
    {
        m_CallLayer.BindTexture(0, texture, kTexDim2D);
    }
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, static_cast<GLsizei>(m_BoneCount), GL_RGBA, GL_FLOAT, m_Data.data());
}

void TextureTFMethod::Bind(int32_t)
{
    m_CallLayer.ActiveTexture(0);
    m_CallLayer.BindTexture(0, m_Textures[m_Current], kTexDim2D);
}

void TextureTFMethod::AfterDraw()
{
    m_CallLayer.BindTexture(m_CallLayer.GetActiveTextureUnit(), 0, kTexDim2D);
    // Moves on to the next of three textures, so the next Commit does not overwrite the one just
    // drawn with. Bind must therefore come before this call.
    m_Current = (m_Current + 1) % 3;
}

bool TextureTFMethod::CanHold(const uint32_t boneCount) const
{
    return static_cast<uint32_t>(std::max(GetGraphicsCaps().maxTextureSize, 0)) >= boneCount;
}

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    // The buffer owns its method, which is deleted here or when an update replaces it.
    DeleteWithLabel(method, MemoryLabel::GfxDevice);
}

void UpdateSkinPoseBufferGLES(GLCallLayerGLES& callLayer, TransformFeedbackSkinPoseBuffer& buffer,
                              const Matrix4x4f* const bones, const int boneCount)
{
    const uint32_t count = static_cast<uint32_t>(std::max(boneCount, 0));
    // Rounds up to a multiple of 8, so 17 bones become 24 and small changes in count keep the same
    // size.
    const uint32_t stored = (count + 7) / 8 * 8;
    // A method is replaced only when it cannot hold the new size; after the count shrinks, the
    // larger kind stays in use.
    if (stored != buffer.boneCount && buffer.method != nullptr && !buffer.method->CanHold(stored))
    {
        DeleteWithLabel(buffer.method, MemoryLabel::GfxDevice);
        buffer.method = nullptr;
    }
    buffer.boneCount = stored;
    if (buffer.method == nullptr)
    {
        const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        if (stored < UniformBoneLimit())
            buffer.method = NewWithLabel<UniformTFMethod>(MemoryLabel::GfxDevice, callLayer);
        else if (gles.useUniformBuffers && static_cast<uint32_t>(std::max(gles.maxUniformBlockSize, 0)) / 48 >= stored)
            buffer.method = NewWithLabel<UniformBufferTFMethod>(MemoryLabel::GfxDevice, callLayer);
        else
            buffer.method = NewWithLabel<TextureTFMethod>(MemoryLabel::GfxDevice, callLayer);
    }
    float* const out = buffer.method->Map(stored * kFloatsPerBone);
    if (out == nullptr)
        return;
    const uint32_t written = bones != nullptr ? std::min(stored, count) : 0;
    for (uint32_t bone = 0; bone < written; ++bone)
    {
        const float* const m = bones[bone].m_Data;
        float* const row = out + bone * kFloatsPerBone;
        for (int r = 0; r < 3; ++r)
        {
            // The matrix is stored by columns, so row 1 collects elements 1, 5, 9 and 13. The
            // fourth row is dropped.
            row[r * 4 + 0] = m[r];
            row[r * 4 + 1] = m[4 + r];
            row[r * 4 + 2] = m[8 + r];
            row[r * 4 + 3] = m[12 + r];
        }
    }
    buffer.method->Commit();
}
