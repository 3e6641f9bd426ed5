#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandTable.h"

// The writing side of the render command stream: one encoder per command.
// A command whose payload is only its fixed part is written with Write; the
// others have an encoder below that writes the fixed part, then what follows
// it, then publishes when the table says so. The caller chooses the stream
// (the ring or a recording) and owns every address it sends until the render
// thread has used it.
class GfxCommandWriter
{
public:
    // The id and the fixed fields, in the table's order and types.
    template <GfxCommand command, class... Arguments>
    static void WriteHeader(StreamBuffer& stream, const Arguments&... arguments)
    {
        using Payload = typename GfxCommandTraits<command>::Payload;
        static_assert(sizeof...(Arguments) == std::tuple_size_v<Payload>, "the fixed fields of the command");
        GfxCommandStream::WriteField<int32_t>(stream, command);
        WriteFields<Payload>(stream, std::index_sequence_for<Arguments...>{}, arguments...);
    }

    // Publishes when the table marks the command so; a synchronous command
    // is always published, since its writer is about to wait for it.
    template <GfxCommand command>
    static void Finish(StreamBuffer& stream)
    {
        if constexpr ((GfxCommandTraits<command>::kFlags & (kGfxCommandFlush | kGfxCommandSync)) != 0)
            stream.WriteSubmitData();
    }

    template <GfxCommand command, class... Arguments>
    static void Write(StreamBuffer& stream, const Arguments&... arguments)
    {
        WriteHeader<command>(stream, arguments...);
        Finish<command>(stream);
    }

    // A data block whose size (and by-address flag) the command's fixed part
    // already carries: by address, streamed in chunks, or in-line between
    // two publishes.
    static void WriteBufferData(StreamBuffer& stream, const void* data, size_t size, bool byAddress);
    // Streamed in chunks whatever its size.
    static void WriteStreamedData(StreamBuffer& stream, const void* data, size_t size);
    // A length that counts the terminating zero, then the characters and the zero.
    static void WriteText(StreamBuffer& stream, const char* text);

    // --- Commands with more than a fixed part

    static void SetTextures(StreamBuffer& stream, ShaderType stage, int count, const GfxTextureBinding* bindings);
    static void ApplyPropertySheet(StreamBuffer& stream, const void* serializedSheet, size_t size);
    // parameterBuffers[stage] holds parameterSizes[stage] bytes for each stage with a program.
    static void SetShadersThreadable(StreamBuffer& stream, const GfxShaderProgramsRecord& programs,
                                     const uint8_t* const parameterBuffers[kShaderTypeCount],
                                     const uint32_t parameterSizes[kShaderTypeCount]);
    static void ScheduleGeometryJobs(StreamBuffer& stream, JobFunc* jobFunction, const GeometryJobData* jobs,
                                     int count);
    static void ScheduleDynamicVBOGeometryJobs(StreamBuffer& stream, JobFunc* jobFunction,
                                               const DynamicVBOGeometryJobData* jobs, int count,
                                               GfxPrimitiveType topology, const DynamicVBOChunkHandle& chunk);
    static void UpdateSkinPoseBuffer(StreamBuffer& stream, ThreadedGPUSkinPoseBuffer* poseBuffer,
                                     const Matrix4x4f* bones, int boneCount);
    static void UploadTexture2D(StreamBuffer& stream, TextureID texture, TextureDimension dimension,
                                const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format,
                                int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace, int encoding);
    static void UploadTextureSubData2D(StreamBuffer& stream, TextureID texture, const uint8_t* data, size_t dataSize,
                                       int mipLevel, int x, int y, int width, int height, TextureFormat format,
                                       TextureColorSpace colorSpace);
    static void UploadTextureCube(StreamBuffer& stream, TextureID texture, const uint8_t* data, size_t dataSize,
                                  size_t faceDataSize, int size, TextureFormat format, int mipCount,
                                  uint32_t uploadFlags, TextureColorSpace colorSpace);
    static void UploadTexture3D(StreamBuffer& stream, TextureID texture, const uint8_t* data, size_t dataSize,
                                int width, int height, int depth, TextureFormat format, int mipCount,
                                uint32_t uploadFlags);
    // A tile without data is sent with size 0 and no block.
    static void UploadSparseTextureTile(StreamBuffer& stream, TextureID texture, int tileX, int tileY, int mip,
                                        const uint8_t* data, size_t dataSize, int rowPitch);
    // parameters null: PresentFrame; else PresentFrameWithParams with its 36 bytes.
    static void PresentFrame(StreamBuffer& stream, bool signal, uint32_t presentSequence,
                             const GfxPresentParams* parameters);
    static void ImmediateBegin(StreamBuffer& stream, GfxPrimitiveType type, const VertexChannelBindings* bindings);
    // Without data only the fixed record travels.
    static void UpdateBuffer(StreamBuffer& stream, GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label,
                             size_t size, const void* data, uint32_t flags);
    static void EndBufferWrite(StreamBuffer& stream, GfxBuffer* buffer, size_t offset, size_t size, const void* data);
    // The buffers and the declaration are proxies.
    static void DrawBuffers(StreamBuffer& stream, GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                            int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                            VertexDeclaration* declaration, const VertexChannelBindings& bindings);
    static void DynamicVBOChunk(StreamBuffer& stream, const GfxDynamicVBOChunkRecord& chunk, const void* vertices,
                                const uint16_t* indices);
    static void DynamicVBODrawChunk(StreamBuffer& stream, const GfxDynamicVBODrawRecord& draw,
                                    const ChunkDrawRange* ranges);
    static void SetComputeBufferData(StreamBuffer& stream, ComputeBufferID buffer, const void* data, size_t size);
    static void CreateComputeProgram(StreamBuffer& stream, ComputeProgramBox* program, const uint8_t* code,
                                     size_t size);
    // At most 16 boxes.
    static void CreateComputeConstantBuffers(StreamBuffer& stream, int count, ConstantBufferBox* const* boxes);
    static void DestroyComputeConstantBuffers(StreamBuffer& stream, int count, ConstantBufferBox* const* boxes);
    static void UpdateComputeConstantBuffers(StreamBuffer& stream, int count, const GfxConstantBufferEntry* entries,
                                             uint32_t dirtyMask, const uint8_t* data, size_t dataSize);
    static void UpdateComputeResources(StreamBuffer& stream, const ComputeResourceBindings& resources);
    static void SetTextureName(StreamBuffer& stream, TextureID texture, const char* name);
    static void SetRenderSurfaceName(StreamBuffer& stream, RenderSurfaceBase* surface, const char* name);
    static void SetBufferName(StreamBuffer& stream, GfxBuffer* buffer, const char* name);
    static void SetGpuProgramName(StreamBuffer& stream, GpuProgram* program, const char* name);

    static constexpr int kMaxComputeConstantBuffers = 16;

private:
    template <class Payload, size_t... index, class... Arguments>
    static void WriteFields(StreamBuffer& stream, std::index_sequence<index...>, const Arguments&... arguments)
    {
        (GfxCommandStream::WriteField<std::tuple_element_t<index, Payload>>(stream, arguments), ...);
    }

    template <GfxCommand command>
    static void WriteName(StreamBuffer& stream,
                          typename std::tuple_element_t<0, typename GfxCommandTraits<command>::Payload> object,
                          const char* name);
};
