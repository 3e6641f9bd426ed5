/*
 * Encodes render commands into a StreamBuffer for the render thread to decode. An encoder writes
 * the command id and fixed fields with WriteHeader, then a variable tail, then calls Finish, which
 * publishes if the command table asks for it. The tail goes through WriteArray, WriteField,
 * WriteText or one of the two block helpers, and its length comes either from the fixed part or
 * from a count written just before it. The reader has no other marker to find the end of a tail,
 * so the order, types and counts here are a contract with the decoding side. The methods are
 * static and keep no state between calls.
 */
#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"

#include <algorithm>
#include <cstring>

using namespace GfxCommandStream;

// Picks one of three transports for a data block. The reader has to make the same choice from the
// size and flag it has already read, so a change to the conditions or their order here must be
// matched on the reading side.
void GfxCommandWriter::WriteBufferData(StreamBuffer& stream, const void* const data, const size_t size,
                                       const bool byAddress)
{
    // By address, just the pointer enters the stream and the bytes stay where they are. The memory
    // must therefore outlive this call, until the render thread has used it.
    if (byAddress)
    {
        WriteField<const void*>(stream, data);
        stream.WriteSubmitData();
        return;
    }
    // The test comes after the by-address case, so a large block sent by address is still a single
    // pointer. A streamed block needs no publish of its own here, unlike the other two paths.
    if (IsStreamedBlock(stream, size))
    {
        stream.WriteStreamingData(data, static_cast<uint32_t>(size), 4, kStreamingChunkSize);
        return;
    }
    // The reader releases what it read before it takes the block, so the
    // block can use the whole free part of the ring.
    stream.WriteSubmitData();
    WriteBytes(stream, data, static_cast<uint32_t>(size));
    // This publish makes the block itself visible to the reader. Without it the bytes would wait
    // for a later command to publish them, while the reader already has the header that announces
    // them.
    stream.WriteSubmitData();
}

// Skips the size test of WriteBufferData. Commands that use this helper have a fixed transport, so
// their reader can take the streamed path without checking the size or a flag.
void GfxCommandWriter::WriteStreamedData(StreamBuffer& stream, const void* const data, const size_t size)
{
    stream.WriteStreamingData(data, static_cast<uint32_t>(size), 4, kStreamingChunkSize);
}

void GfxCommandWriter::WriteText(StreamBuffer& stream, const char* const text)
{
    // Null and empty text stay distinct. Null gives length 0 and no bytes, an empty string gives
    // length 1 and its zero byte, and "abc" gives length 4 followed by four bytes.
    const uint32_t length = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) + 1 : 0;
    WriteField<uint32_t>(stream, length);
    WriteBytes(stream, text, length);
}

void GfxCommandWriter::SetTextures(StreamBuffer& stream, const ShaderType stage, const int count,
                                   const GfxTextureBinding* const bindings)
{
    // A negative count becomes 0, because the cast to uint32_t further down would turn -1 into
    // 4294967295 elements. The clamped value goes into the header as well, so header and array
    // agree.
    const int32_t sent = std::max(count, 0);
    WriteHeader<kGfxCommandSetTextures>(stream, stage, sent);
    WriteArray(stream, bindings, static_cast<uint32_t>(sent));
    Finish<kGfxCommandSetTextures>(stream);
}

// The sheet arrives already serialised, and its byte count is sent as 64 bits in the fixed part.
// The bytes are written into the stream, so the caller can reuse its buffer for the next sheet.
void GfxCommandWriter::ApplyPropertySheet(StreamBuffer& stream, const void* const serializedSheet, const size_t size)
{
    WriteHeader<kGfxCommandApplyPropertySheet>(stream, uint64_t(size));
    WriteBytes(stream, serializedSheet, static_cast<uint32_t>(size));
    Finish<kGfxCommandApplyPropertySheet>(stream);
}

// After the program record comes one size word and one run of bytes for each stage that has a
// program. With programs in stages 0 and 3, exactly two such pairs follow, and the reader matches
// them to stages by walking the same record. GfxDeviceClient::SetShadersMainThread writes the same
// layout by hand while recording, so the two must change together.
void GfxCommandWriter::SetShadersThreadable(StreamBuffer& stream, const GfxShaderProgramsRecord& programs,
                                            const uint8_t* const parameterBuffers[kShaderTypeCount],
                                            const uint32_t parameterSizes[kShaderTypeCount])
{
    WriteHeader<kGfxCommandSetShadersThreadable>(stream, programs);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        // A stage without a program writes nothing, not even a zero size. Writing one would shift
        // the pairs of the later stages.
        if (programs.programs[stage] == nullptr)
            continue;
        WriteField<uint32_t>(stream, parameterSizes[stage]);
        WriteBytes(stream, parameterBuffers[stage], parameterSizes[stage]);
    }
    Finish<kGfxCommandSetShadersThreadable>(stream);
}

void GfxCommandWriter::ScheduleGeometryJobs(StreamBuffer& stream, JobFunc* const jobFunction,
                                            const GeometryJobData* const jobs, const int count)
{
    const int32_t sent = std::max(count, 0);
    WriteHeader<kGfxCommandScheduleGeometryJobs>(stream, jobFunction, sent);
    WriteArray(stream, jobs, static_cast<uint32_t>(sent));
    Finish<kGfxCommandScheduleGeometryJobs>(stream);
}

// Topology and chunk handle follow the job array instead of sitting in the fixed part. A reader
// reaches them after stepping over the number of jobs given in the header.
void GfxCommandWriter::ScheduleDynamicVBOGeometryJobs(StreamBuffer& stream, JobFunc* const jobFunction,
                                                      const DynamicVBOGeometryJobData* const jobs, const int count,
                                                      const GfxPrimitiveType topology,
                                                      const DynamicVBOChunkHandle& chunk)
{
    const int32_t sent = std::max(count, 0);
    WriteHeader<kGfxCommandScheduleDynamicVBOGeometryJobs>(stream, jobFunction, sent);
    WriteArray(stream, jobs, static_cast<uint32_t>(sent));
    WriteField(stream, topology);
    WriteField(stream, chunk);
    Finish<kGfxCommandScheduleDynamicVBOGeometryJobs>(stream);
}

void GfxCommandWriter::UpdateSkinPoseBuffer(StreamBuffer& stream, ThreadedGPUSkinPoseBuffer* const poseBuffer,
                                            const Matrix4x4f* const bones, const int boneCount)
{
    const int32_t sent = std::max(boneCount, 0);
    WriteHeader<kGfxCommandUpdateSkinPoseBuffer>(stream, poseBuffer, sent);
    // The byte size is not sent separately, since the reader can derive it from the bone count in
    // the header. The product is formed in size_t, and the block does not go by address, so the
    // matrices themselves enter the stream.
    WriteBufferData(stream, bones, sizeof(Matrix4x4f) * size_t(sent), false);
    Finish<kGfxCommandUpdateSkinPoseBuffer>(stream);
}

// Bit 0 of uploadFlags selects the by-address transport. The flags also travel in the fixed part,
// which is how the reader learns whether a pointer or the pixels follow.
void GfxCommandWriter::UploadTexture2D(StreamBuffer& stream, const TextureID texture, const TextureDimension dimension,
                                       const uint8_t* const data, const size_t dataSize, const int width,
                                       const int height, const TextureFormat format, const int mipCount,
                                       const uint32_t uploadFlags, const TextureColorSpace colorSpace,
                                       const int encoding)
{
    WriteHeader<kGfxCommandUploadTexture2D>(stream, texture, dimension, uint32_t(dataSize), width, height, format,
                                            mipCount, uploadFlags, colorSpace, encoding);
    WriteBufferData(stream, data, dataSize, (uploadFlags & 1u) != 0);
    Finish<kGfxCommandUploadTexture2D>(stream);
}

// There is no flags argument here, so the pixels go through the stream whatever their size, either
// in chunks or in-line.
void GfxCommandWriter::UploadTextureSubData2D(StreamBuffer& stream, const TextureID texture, const uint8_t* const data,
                                              const size_t dataSize, const int mipLevel, const int x, const int y,
                                              const int width, const int height, const TextureFormat format,
                                              const TextureColorSpace colorSpace)
{
    WriteHeader<kGfxCommandUploadTextureSubData2D>(stream, texture, uint32_t(dataSize), mipLevel, x, y, width, height,
                                                   format, colorSpace);
    WriteBufferData(stream, data, dataSize, false);
    Finish<kGfxCommandUploadTextureSubData2D>(stream);
}

// Both the total size and the size of one face are sent. The block is written as one run of
// dataSize bytes, and the face size is there for the consumer to step through it.
void GfxCommandWriter::UploadTextureCube(StreamBuffer& stream, const TextureID texture, const uint8_t* const data,
                                         const size_t dataSize, const size_t faceDataSize, const int size,
                                         const TextureFormat format, const int mipCount, const uint32_t uploadFlags,
                                         const TextureColorSpace colorSpace)
{
    WriteHeader<kGfxCommandUploadTextureCube>(stream, texture, uint32_t(dataSize), uint32_t(faceDataSize), size, format,
                                              mipCount, uploadFlags, colorSpace);
    WriteBufferData(stream, data, dataSize, (uploadFlags & 1u) != 0);
    Finish<kGfxCommandUploadTextureCube>(stream);
}

void GfxCommandWriter::UploadTexture3D(StreamBuffer& stream, const TextureID texture, const uint8_t* const data,
                                       const size_t dataSize, const int width, const int height, const int depth,
                                       const TextureFormat format, const int mipCount, const uint32_t uploadFlags)
{
    WriteHeader<kGfxCommandUploadTexture3D>(stream, texture, uint32_t(dataSize), width, height, depth, format, mipCount,
                                            uploadFlags);
    WriteBufferData(stream, data, dataSize, (uploadFlags & 1u) != 0);
    Finish<kGfxCommandUploadTexture3D>(stream);
}

void GfxCommandWriter::UploadSparseTextureTile(StreamBuffer& stream, const TextureID texture, const int tileX,
                                               const int tileY, const int mip, const uint8_t* const data,
                                               const size_t dataSize, const int rowPitch)
{
    // Null data forces the size to 0 even if the caller passed a non-zero dataSize. The header
    // then carries that 0, and the reader knows that no block follows.
    const uint32_t sent = data != nullptr ? static_cast<uint32_t>(dataSize) : 0;
    WriteHeader<kGfxCommandUploadSparseTextureTile>(stream, texture, tileX, tileY, mip, sent, rowPitch);
    if (sent != 0)
        WriteBufferData(stream, data, sent, false);
    Finish<kGfxCommandUploadSparseTextureTile>(stream);
}

// The fixed part is one small header whose hasParameters field tells the reader whether a
// parameter record comes next. The signal field asks the render thread to report this present, and
// the client sets it for the first present after a frame began.
void GfxCommandWriter::PresentFrame(StreamBuffer& stream, const bool signal, const uint32_t presentSequence,
                                    const GfxPresentParams* const parameters)
{
    GfxPresentHeader header{};
    header.signal = signal ? 1 : 0;
    header.hasParameters = parameters != nullptr ? 1 : 0;
    header.presentSequence = presentSequence;
    WriteHeader<kGfxCommandPresentFrame>(stream, header);
    if (parameters != nullptr)
    {
        GfxPresentParamsRecord record;
        // The parameters are copied as raw bytes into a record owned by this call, so the caller's
        // structure need not live until the render thread presents.
        std::memcpy(record.bytes, parameters, sizeof(record.bytes));
        WriteField(stream, record);
    }
    Finish<kGfxCommandPresentFrame>(stream);
}

void GfxCommandWriter::ImmediateBegin(StreamBuffer& stream, const GfxPrimitiveType type,
                                      const VertexChannelBindings* const bindings)
{
    // The boolean in the fixed part stands for the presence of the bindings. They are written by
    // value after it, so a null pointer is never dereferenced here.
    WriteHeader<kGfxCommandImmediateBegin>(stream, type, bindings != nullptr);
    if (bindings != nullptr)
        WriteField(stream, *bindings);
    Finish<kGfxCommandImmediateBegin>(stream);
}

void GfxCommandWriter::UpdateBuffer(StreamBuffer& stream, GfxBuffer* const buffer, const GfxBufferMode mode,
                                    const GfxBufferLabel label, const size_t size, const void* const data,
                                    const uint32_t flags)
{
    // The size field keeps the requested size even when there is no data. A 4096-byte buffer
    // updated with null data sends size 4096 and hasData 0, so the reader can tell a resize
    // without contents from an upload.
    const uint32_t hasData = data != nullptr ? 1 : 0;
    WriteHeader<kGfxCommandUpdateBuffer>(stream, buffer, mode, label, uint64_t(size), flags, hasData);
    // Publishes: a command with data is a flush point.
    if (hasData != 0)
        WriteBufferData(stream, data, size, (flags & 1u) != 0);
    Finish<kGfxCommandUpdateBuffer>(stream);
}

// Offset and size go out as 64-bit fields. The block is not sent by address, which lets
// GfxDeviceClient::EndBufferWrite free its staging memory straight after this call.
void GfxCommandWriter::EndBufferWrite(StreamBuffer& stream, GfxBuffer* const buffer, const size_t offset,
                                      const size_t size, const void* const data)
{
    WriteHeader<kGfxCommandEndBufferWrite>(stream, buffer, uint64_t(offset), uint64_t(size));
    WriteBufferData(stream, data, size, false);
    Finish<kGfxCommandEndBufferWrite>(stream);
}

// The tail is two arrays whose counts are both in the fixed part, first the stream sources and
// then the ranges. The sources need conversion to the stream's own record type, so they are built
// directly in stream memory instead of through WriteArray.
void GfxCommandWriter::DrawBuffers(StreamBuffer& stream, GfxBuffer* const indexBuffer,
                                   const VertexStreamSource* const vertexStreams, const int streamCount,
                                   const DrawBuffersRange* const ranges, const int rangeCount,
                                   VertexDeclaration* const declaration, const VertexChannelBindings& bindings)
{
    const int32_t streamsSent = std::max(streamCount, 0);
    const int32_t rangesSent = std::max(rangeCount, 0);
    WriteHeader<kGfxCommandDrawBuffers>(stream, indexBuffer, streamsSent, rangesSent, declaration, bindings);
    if (streamsSent > 0)
    {
        // Space for the whole array is reserved in one piece with the record's alignment. Nothing
        // is filled in if no pointer comes back. The third member of a record is set to 0 so that
        // it does not carry leftover stream bytes.
        void* const destination = stream.GetWritePointer(sizeof(GfxStreamSourceRecord) * uint32_t(streamsSent),
                                                         FieldAlignment<GfxStreamSourceRecord>());
        if (destination != nullptr)
        {
            GfxStreamSourceRecord* const records = static_cast<GfxStreamSourceRecord*>(destination);
            for (int32_t i = 0; i < streamsSent; ++i)
                records[i] = GfxStreamSourceRecord{vertexStreams[i].buffer, vertexStreams[i].stride, 0};
        }
    }
    WriteArray(stream, ranges, static_cast<uint32_t>(rangesSent));
    Finish<kGfxCommandDrawBuffers>(stream);
}

// Sizes are derived from the record instead of being sent again. A stride of 32 with 100 vertices
// streams 3200 bytes, and 150 indices of two bytes add 300.
void GfxCommandWriter::DynamicVBOChunk(StreamBuffer& stream, const GfxDynamicVBOChunkRecord& chunk,
                                       const void* const vertices, const uint16_t* const indices)
{
    WriteHeader<kGfxCommandDynamicVBOChunk>(stream, chunk);
    WriteStreamedData(stream, vertices, size_t(chunk.stride) * chunk.vertexCount);
    // A chunk without indices has no second block, and the reader learns that from indexCount in
    // the record it has already read.
    if (chunk.indexCount != 0)
        WriteStreamedData(stream, indices, size_t(2) * chunk.indexCount);
    Finish<kGfxCommandDynamicVBOChunk>(stream);
}

void GfxCommandWriter::DynamicVBODrawChunk(StreamBuffer& stream, const GfxDynamicVBODrawRecord& draw,
                                           const ChunkDrawRange* const ranges)
{
    WriteHeader<kGfxCommandDynamicVBODrawChunk>(stream, draw);
    // The count comes from the draw record itself, so the array length and the value the reader
    // sees cannot differ.
    WriteArray(stream, ranges, draw.rangeCount);
    Finish<kGfxCommandDynamicVBODrawChunk>(stream);
}

void GfxCommandWriter::SetComputeBufferData(StreamBuffer& stream, const ComputeBufferID buffer, const void* const data,
                                            const size_t size)
{
    WriteHeader<kGfxCommandSetComputeBufferData>(stream, buffer, uint64_t(size));
    WriteStreamedData(stream, data, size);
    Finish<kGfxCommandSetComputeBufferData>(stream);
}

void GfxCommandWriter::CreateComputeProgram(StreamBuffer& stream, ComputeProgramBox* const program,
                                            const uint8_t* const code, const size_t size)
{
    WriteHeader<kGfxCommandCreateComputeProgram>(stream, program, uint64_t(size));
    WriteStreamedData(stream, code, size);
    Finish<kGfxCommandCreateComputeProgram>(stream);
}

void GfxCommandWriter::CreateComputeConstantBuffers(StreamBuffer& stream, const int count,
                                                    ConstantBufferBox* const* const boxes)
{
    // The clamp keeps the count between 0 and 16, so 20 becomes 16 and -1 becomes 0. The client's
    // own box arrays have the same fixed length of 16.
    const int32_t sent = std::clamp(count, 0, kMaxComputeConstantBuffers);
    WriteHeader<kGfxCommandCreateComputeConstantBuffers>(stream, sent);
    WriteArray(stream, boxes, static_cast<uint32_t>(sent));
    Finish<kGfxCommandCreateComputeConstantBuffers>(stream);
}

void GfxCommandWriter::DestroyComputeConstantBuffers(StreamBuffer& stream, const int count,
                                                     ConstantBufferBox* const* const boxes)
{
    const int32_t sent = std::clamp(count, 0, kMaxComputeConstantBuffers);
    WriteHeader<kGfxCommandDestroyComputeConstantBuffers>(stream, sent);
    WriteArray(stream, boxes, static_cast<uint32_t>(sent));
    Finish<kGfxCommandDestroyComputeConstantBuffers>(stream);
}

// The tail has three parts in order: the entries, a 64-bit data size and the streamed data. The
// data size is not in the fixed part, so it has to be read after the entries.
void GfxCommandWriter::UpdateComputeConstantBuffers(StreamBuffer& stream, const int count,
                                                    const GfxConstantBufferEntry* const entries,
                                                    const uint32_t dirtyMask, const uint8_t* const data,
                                                    const size_t dataSize)
{
    const int32_t sent = std::clamp(count, 0, kMaxComputeConstantBuffers);
    WriteHeader<kGfxCommandUpdateComputeConstantBuffers>(stream, sent, dirtyMask);
    WriteArray(stream, entries, static_cast<uint32_t>(sent));
    WriteField<uint64_t>(stream, dataSize);
    WriteStreamedData(stream, data, dataSize);
    Finish<kGfxCommandUpdateComputeConstantBuffers>(stream);
}

// Sends three lists, each preceded by its count. The texture count is the command's fixed part,
// while the counts for read buffers and written resources sit in the tail after the list before
// them. Negative counts are sent as 0. The source holds parallel arrays, and one entry gathers the
// values found at the same index.
void GfxCommandWriter::UpdateComputeResources(StreamBuffer& stream, const ComputeResourceBindings& resources)
{
    const uint32_t textureCount = static_cast<uint32_t>(std::max(resources.textureCount, 0));
    WriteHeader<kGfxCommandUpdateComputeResources>(stream, textureCount);
    for (uint32_t i = 0; i < textureCount; ++i)
        WriteField(stream, GfxComputeTextureEntry{resources.textures[i], resources.textureDimensions[i],
                                                  resources.textureUnits[i], resources.samplerWords[i]});

    const uint32_t readCount = static_cast<uint32_t>(std::max(resources.readBufferCount, 0));
    WriteField(stream, readCount);
    for (uint32_t i = 0; i < readCount; ++i)
        WriteField(stream, GfxComputeReadBufferEntry{resources.readBuffers[i], resources.readBufferBindings[i],
                                                     resources.readBufferCounterLocations[i]});

    const uint32_t writtenCount = static_cast<uint32_t>(std::max(resources.writtenCount, 0));
    WriteField(stream, writtenCount);
    for (uint32_t i = 0; i < writtenCount; ++i)
        WriteField(stream, GfxComputeWrittenEntry{resources.writtenBuffers[i], resources.writtenTextures[i],
                                                  resources.writtenBindings[i], resources.writtenCounterLocations[i]});
    Finish<kGfxCommandUpdateComputeResources>(stream);
}

void GfxCommandWriter::SetTextureName(StreamBuffer& stream, const TextureID texture, const char* const name)
{
    WriteHeader<kGfxCommandSetTextureName>(stream, texture);
    WriteText(stream, name);
    Finish<kGfxCommandSetTextureName>(stream);
}

// Shared by the surface, buffer and program names. Unlike SetTextureName, which uses WriteText,
// the length is a fixed field here and the characters follow the header directly. A null name
// sends length 0 and no characters. The object's type is taken from the command table, so callers
// name the command explicitly.
template <GfxCommand command>
void GfxCommandWriter::WriteName(
    StreamBuffer& stream, const typename std::tuple_element_t<0, typename GfxCommandTraits<command>::Payload> object,
    const char* const name)
{
    const uint32_t length = name != nullptr ? static_cast<uint32_t>(std::strlen(name)) + 1 : 0;
    WriteHeader<command>(stream, object, length, uint32_t(0));
    WriteBytes(stream, name, length);
    Finish<command>(stream);
}

void GfxCommandWriter::SetRenderSurfaceName(StreamBuffer& stream, RenderSurfaceBase* const surface,
                                            const char* const name)
{
    WriteName<kGfxCommandSetRenderSurfaceName>(stream, surface, name);
}

void GfxCommandWriter::SetBufferName(StreamBuffer& stream, GfxBuffer* const buffer, const char* const name)
{
    WriteName<kGfxCommandSetBufferName>(stream, buffer, name);
}

void GfxCommandWriter::SetGpuProgramName(StreamBuffer& stream, GpuProgram* const program, const char* const name)
{
    WriteName<kGfxCommandSetGpuProgramName>(stream, program, name);
}
