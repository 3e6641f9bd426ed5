#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"

class DataBufferGLES;
class GLCallLayerGLES;

// How bone matrices reach the transform-feedback skinning shader: 12 floats
// per bone, the first three rows of its matrix.
class TFMethod
{
public:
    enum Kind : int32_t
    {
        kUniforms = 0,
        kUniformBuffer = 1,
        kTexture = 2,
    };

    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Where floatCount floats of bone data are written.
    virtual float* Map(size_t floatCount) = 0;
    // Makes the written data available to the GPU.
    virtual void Commit() = 0;
    // Before the skinning draw: the bones' uniform location or block index.
    virtual void Bind(int32_t location) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHold(uint32_t boneCount) const = 0;

    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

// Plain vec4 uniforms.
class UniformTFMethod final : public TFMethod
{
public:
    explicit UniformTFMethod(GLCallLayerGLES& callLayer) : TFMethod(kUniforms), m_CallLayer(callLayer) {}
    float* Map(size_t floatCount) override;
    void Commit() override {}
    void Bind(int32_t location) override;
    void AfterDraw() override {}
    bool CanHold(uint32_t boneCount) const override;

private:
    GLCallLayerGLES& m_CallLayer;
    dynamic_array<float> m_Data{MemoryLabel::GfxDevice};
};

// A pooled uniform buffer, a new one for every update.
class UniformBufferTFMethod final : public TFMethod
{
public:
    explicit UniformBufferTFMethod(GLCallLayerGLES& callLayer) : TFMethod(kUniformBuffer), m_CallLayer(callLayer) {}
    ~UniformBufferTFMethod() override;
    float* Map(size_t floatCount) override;
    void Commit() override;
    void Bind(int32_t location) override;
    void AfterDraw() override;
    bool CanHold(uint32_t boneCount) const override;

private:
    GLCallLayerGLES& m_CallLayer;
    DataBufferGLES* m_Buffer = nullptr;
};

// Three RGBA float textures, 3 texels wide and one row per bone, used in
// turn so that a texture the GPU may still read is not rewritten.
class TextureTFMethod final : public TFMethod
{
public:
    explicit TextureTFMethod(GLCallLayerGLES& callLayer);
    ~TextureTFMethod() override;
    float* Map(size_t floatCount) override;
    void Commit() override;
    void Bind(int32_t location) override;
    void AfterDraw() override;
    bool CanHold(uint32_t boneCount) const override;

private:
    GLCallLayerGLES& m_CallLayer;
    uint32_t m_Textures[3] = {};
    uint32_t m_Heights[3] = {};
    uint32_t m_Current = 0;
    uint32_t m_BoneCount = 0;
    dynamic_array<float> m_Data{MemoryLabel::GfxDevice};
};

// The GL device's pose buffer: the stored bone count (the last upload's,
// raised to a multiple of 8) and the method carrying the bones.
struct TransformFeedbackSkinPoseBuffer final : GPUSkinPoseBuffer
{
    uint32_t GetBoneCount() const override { return boneCount; }
    ~TransformFeedbackSkinPoseBuffer() override;

    uint32_t boneCount = 0;
    TFMethod* method = nullptr;
};

// Chooses or keeps the buffer's method, writes the bone data, commits.
void UpdateSkinPoseBufferGLES(GLCallLayerGLES& callLayer, TransformFeedbackSkinPoseBuffer& buffer,
                              const Matrix4x4f* bones, int boneCount);
