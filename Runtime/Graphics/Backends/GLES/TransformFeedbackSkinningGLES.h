#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDeviceGLES;
struct TransformFeedbackSkinPoseBuffer;
class VertexBuffer;

// Channel flags of a skinning request: position, normal, tangent.
enum SkinChannelFlagsGLES : uint32_t
{
    kSkinChannelPosition = 1,
    kSkinChannelNormal = 2,
    kSkinChannelTangent = 0x80,
};

// The program-cache key of a skinning configuration.
uint64_t TransformFeedbackSkinKeyGLES(uint32_t bonesPerVertex, uint32_t channels, uint32_t boneCount, uint32_t kind);
// The generated skinning vertex shader.
std::string TransformFeedbackSkinVertexShaderGLES(bool es, uint32_t boneCount, uint32_t bonesPerVertex,
                                                  uint32_t channels, uint32_t kind);
// The per-vertex byte stride of the skin data stream.
uint32_t TransformFeedbackSkinStrideGLES(uint32_t bonesPerVertex);

// Finds or builds the program, queues a job and with runNow runs every
// queued job: the source stream is skinned into the destination by transform
// feedback with rasterisation off. Compile or link failures queue nothing.
void SkinOnGPUGLES(GfxDeviceGLES& device, const VertexStreamSource& source, GfxBuffer* skinData,
                   TransformFeedbackSkinPoseBuffer& pose, VertexBuffer* destination, uint32_t vertexCount,
                   uint32_t bonesPerVertex, uint32_t channels, bool runNow);
// The number of programs the cache holds.
size_t GetTransformFeedbackProgramCountGLES();
// Deletes the shared fragment shader and every cached program.
void ReleaseTransformFeedbackShaders(GfxDeviceGLES& device);
