/*
 * Defines the command set of the render command stream as one macro table and derives from it the
 * enum of ids, a traits type per command and the result type of a lookup by id. Each expansion
 * uses other columns: the enum takes id and name, the traits take name, flags and payload types.
 * The records ahead of the table bundle payload parts and are copied byte for byte, so they hold
 * plain values and addresses, never owning objects. Writer and reader go through the fields in the
 * same order, so editing a table line or a record changes both ends together.
 */
#pragma once

#include <cstdint>
#include <tuple>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedResources.h"

// Only its address travels, in SwitchToSecondaryStream, so the name is enough here and users of
// the table need not pull in the buffer's own header.
class StreamBuffer;
// CallDisplayList carries the address of the list and not its contents, so the list has to exist
// until the render thread has run the call.
class ThreadedDisplayList;

// The commands of the render command stream: one line per command, in the
// order of the device interface, with its id, its flags and the fixed part of
// its payload in stream order. The writer (GfxCommandWriter.h), the render
// thread's dispatch (GfxDeviceWorker) and the tests all expand this one table.
// What follows the fixed part (arrays, data blocks, texts) is written and read
// by the command's own encoder and handler.
//
// Flags: F the writer publishes after the command; R the render thread gives
// the consumed space back after it; S the writer waits until the render
// thread signals that it ran it; T written only by a threaded client (a
// client without render thread calls the backend); X spoils a display-list
// recording; A written whenever the client is threaded, also while recording;
// M the client keeps the value and answers its getter itself.

// Records of the fixed parts that are not types of the device interface.
struct GfxClearColor
{
    // Wrapped in a struct because ReadField returns its value, and a function cannot return a bare
    // array. The four floats are 16 bytes with 4-byte alignment, so the record follows the
    // uint32_t of Clear without a gap.
    float rgba[4];
};

// Packs the two small values and the sequence into 8 bytes. As separate stream fields two booleans
// and a uint32_t would take three 4-byte slots, 12 bytes.
struct GfxPresentHeader
{
    uint8_t signal;
    // PresentFrame lists only this header as its fixed payload, so the table says nothing of the
    // present parameters. Whatever follows the header is an agreement between the encoder and the
    // handler, and both must change together.
    uint8_t hasParameters;
    // Names the two bytes the compiler would otherwise insert to bring presentSequence to offset
    // 4. The whole record is copied, these bytes included, and a named member gets a known value
    // when the record is value-initialised.
    uint8_t fill[2];
    uint32_t presentSequence;
};
static_assert(sizeof(GfxPresentHeader) == 8, "the present header is a pair of words");

// The present parameters travel as their bytes.
struct GfxPresentParamsRecord
{
    // 36 is already a multiple of 4, so the stream adds no padding. A byte array has alignment 1
    // and its field starts at a multiple of 4 only, so copy the bytes out into the real parameter
    // type rather than casting the address.
    uint8_t bytes[36];
};

// CreateGpuProgram: the render thread creates the program from a copy of the
// source and stores it into the reply slot.
struct GfxGpuProgramRequest
{
    // Takes bytes 0 to 3; the compiler leaves 4 to 7 empty because the address after it needs a
    // multiple of 8.
    int32_t type;
    // Only the address is in the stream, not the text. The text must stay readable until the
    // render thread has run the command, which the S flag of CreateGpuProgram ensures by holding
    // the writer until then.
    const char* source;
    int32_t sourceLength;
    // Points into memory of the waiting side. What the render thread leaves there may be read only
    // after the wait has ended.
    CreateGpuProgramOutput* output;
    // A pointer to a pointer, since the result is itself an address: the render thread stores the
    // new program's address through it, and the writer picks it up after the wait.
    GpuProgram** reply;
};
// With 8-byte addresses the members lie at 0, 8, 16, 24 and 32, which makes 40 with the gaps after
// type and sourceLength. With 4-byte addresses the sum would be 20, so this check also ties the
// header to 64-bit builds.
static_assert(sizeof(GfxGpuProgramRequest) == 40, "the program request is a 40-byte record");

// SetShadersThreadable: per stage its program and parameter layout; each stage
// with a program is followed by its prepared parameter values.
struct GfxShaderProgramsRecord
{
    // Indexed by shader stage. A stage without a program adds no values after the record, so the
    // reader must visit the stages in the writer's order and skip the same ones; otherwise it
    // takes one stage's values for another's.
    GpuProgram* programs[kShaderTypeCount];
    // Runs parallel to programs: the same index means the same stage. The layouts are passed by
    // address and not copied, so they have to outlive the command.
    const GpuProgramParamLayout* layouts[kShaderTypeCount];
};
// Two arrays of 8-byte addresses give 96 bytes when there are six stages (2 * 6 * 8). A seventh
// stage would make 112 and stop the build here, a prompt to go through the code that depends on
// this record.
static_assert(sizeof(GfxShaderProgramsRecord) == 96, "the shader programs record is 96 bytes");

// One vertex stream of DrawBuffers; the buffer is a buffer proxy.
struct GfxStreamSourceRecord
{
    GfxBuffer* buffer;
    uint32_t stride;
    // Fills the record to 16 bytes. The 8-byte alignment of the address would force the same size
    // without it, but the last four bytes would then be unnamed padding with no defined value.
    uint32_t fill;
};
// The size is also the distance between elements when several records are written as an array:
// three streams take 48 bytes. SkinOnGPU uses the same record as a single fixed field.
static_assert(sizeof(GfxStreamSourceRecord) == 16, "stream records are 16 bytes");

// Keeps a request and its ticket number together as one 16-byte field with 8-byte alignment. In
// SyncAsyncTextureUpload it follows an address, so counted from that address it lies at 8 and the
// closing int32_t at 24.
struct GfxAsyncUploadTicket
{
    AsyncUploadRequest* request;
    uint32_t ticket;
    // Same role as in the stream source record: it gives the tail of the record a name, so that no
    // undefined bytes are copied with it.
    uint32_t fill;
};

// One buffer of UpdateComputeConstantBuffers.
struct GfxConstantBufferEntry
{
    // The address comes first because it has the strictest alignment; placed after a single
    // int32_t it would open a gap in the middle of the entry.
    ConstantBufferBox* box;
    int32_t binding;
    int32_t size;
    // The members end at byte 20, and the alignment of the address raises the entry to 24, so
    // three entries take 72 bytes. The last four bytes of an entry are padding without a defined
    // value, so do not compare entries with memcmp.
    int32_t offset;
};

// The dynamic-VBO chunk whose vertices (and indices) follow as streamed data.
struct GfxDynamicVBOChunkRecord
{
    // The stride and the two counts travel ahead of the data because the reader must know how much
    // follows before it can read it. They describe the streamed part and have to match what the
    // encoder really writes.
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t indexCount;
    GfxPrimitiveType renderMode;
    // Held by value, so the handle type is part of the stream layout. A draw names its chunk
    // through a handle of the same type in GfxDynamicVBODrawRecord.
    DynamicVBOChunkHandle chunk;
};
// The size depends on types from other headers, the chunk handle and the primitive type. When one
// of them grows the build stops here instead of the layout shifting unnoticed.
static_assert(sizeof(GfxDynamicVBOChunkRecord) == 40, "the chunk record is 40 bytes");

// A draw from the dynamic VBO; rangeCount ChunkDrawRange records follow.
struct GfxDynamicVBODrawRecord
{
    // The bindings are copied into the record, so the caller may change or drop its own copy as
    // soon as the command is written.
    VertexChannelBindings bindings;
    uint32_t channelMask;
    // Unlike the bindings this is an address: the declaration must still exist when the render
    // thread runs the draw.
    VertexDeclaration* declaration;
    DynamicVBOChunkHandle chunk;
    // Must be read before the ranges, as nothing else in the record gives their number. With
    // WriteArray and ReadArray a count of 0 takes no stream space and comes back as a null
    // pointer, so test the count before touching the ranges.
    uint32_t rangeCount;
};
// Covers the embedded bindings and handle as well, so a change to either type shows up here even
// if this struct was not edited.
static_assert(sizeof(GfxDynamicVBODrawRecord) == 80, "the chunk draw record is 80 bytes");

// Entries of the three binding groups of UpdateComputeResources.
struct GfxComputeTextureEntry
{
    // The fixed payload of UpdateComputeResources is a single uint32_t. These entries lie behind
    // it, so their order and number are settled by the encoder and the handler and not by the
    // table.
    TextureID texture;
    int32_t dimension;
    int32_t unit;
    uint32_t samplerWord;
};
// A separate type from the written entry, so a buffer that is only read does not carry an unused
// texture id through the stream.
struct GfxComputeReadBufferEntry
{
    ComputeBufferID buffer;
    int32_t binding;
    int32_t counterLocation;
};
// Holds a buffer id and a texture id side by side, so one array with a fixed element size can
// describe both kinds of written resource. Unlike the larger records it has no size check; both
// ends agree because they use this same definition.
struct GfxComputeWrittenEntry
{
    ComputeBufferID buffer;
    TextureID texture;
    int32_t binding;
    int32_t counterLocation;
};

// COMMAND(id, name, flags, fixed payload fields...)
#define DEROZ_GFX_COMMANDS(COMMAND)                                                                                    \
    /* Frame, state and fixed-function state */                                                                        \
    COMMAND(10001, InvalidateState, 0)                                                                                 \
    COMMAND(10003, SetDeviceSetting, 0, int32_t)                                                                       \
    COMMAND(10004, Clear, F | R, uint32_t, GfxClearColor, float, int32_t)                                              \
    COMMAND(10005, SetUserBackfaceMode, 0, bool)                                                                       \
    COMMAND(10006, SetForceCullMode, 0, int32_t)                                                                       \
    COMMAND(10007, SetInvertProjectionMatrix, 0, bool)                                                                 \
    COMMAND(10008, BlendBarrier, 0)                                                                                    \
    COMMAND(10009, CreateBlendState, F | R, ThreadedBlendState*)                                                       \
    COMMAND(10010, CreateDepthState, F | R, ThreadedDepthState*)                                                       \
    COMMAND(10011, CreateStencilState, F | R, ThreadedStencilState*)                                                   \
    COMMAND(10012, CreateRasterState, F | R, ThreadedRasterState*)                                                     \
    COMMAND(10013, SetBlendState, 0, const ThreadedBlendState*)                                                        \
    COMMAND(10014, SetDepthState, 0, const ThreadedDepthState*)                                                        \
    COMMAND(10015, SetStencilState, 0, const ThreadedStencilState*, int32_t)                                           \
    COMMAND(10016, SetRasterState, 0, const ThreadedRasterState*)                                                      \
    COMMAND(10017, SetSRGBWrite, M, bool)                                                                              \
    COMMAND(10018, SetWorldMatrix, M, Matrix4x4f)                                                                      \
    COMMAND(10019, SetViewMatrix, M, Matrix4x4f)                                                                       \
    COMMAND(10020, SetProjectionMatrix, M, Matrix4x4f)                                                                 \
    COMMAND(10021, SetLODFade, 0, float)                                                                               \
    COMMAND(10022, SetNegativeScaleWinding, 0, bool)                                                                   \
    COMMAND(10023, SetViewport, M, RectInt)                                                                            \
    COMMAND(10024, SetScissorRect, M, RectInt)                                                                         \
    COMMAND(10025, DisableScissor, M)                                                                                  \
    /* Textures, properties and GPU programs */                                                                        \
    COMMAND(10026, SetTextures, 0, ShaderType, int32_t)                                                                \
    COMMAND(10027, SetTextureParams, F | R | A, TextureID, TextureDimension, TextureFilterMode, TextureWrapMode,       \
            int32_t, float, bool, TextureColorSpace, TextureShadowSamplingMode)                                        \
    COMMAND(10028, ApplyPropertySheet, 0, uint64_t)                                                                    \
    COMMAND(10029, ApplySharedPropertySheet, 0, const ShaderPropertySheet*)                                            \
    COMMAND(10030, CreateGpuProgram, F | R | S | T, GfxGpuProgramRequest)                                              \
    COMMAND(10031, SetShadersThreadable, 0, GfxShaderProgramsRecord)                                                   \
    COMMAND(10032, DestroySubProgram, X, ShaderSubProgram*)                                                            \
    COMMAND(10033, RegisterConstantBuffer, 0, int32_t, int32_t)                                                        \
    /* Geometry jobs and batching */                                                                                   \
    COMMAND(10034, EndAllGeometryJobs, F | R | T)                                                                      \
    COMMAND(10035, EndGeometryJob, T, uint32_t)                                                                        \
    COMMAND(10036, ScheduleGeometryJobs, F | R | T, JobFunc*, int32_t)                                                 \
    COMMAND(10037, ScheduleDynamicVBOGeometryJobs, F | R | T, JobFunc*, int32_t)                                       \
    COMMAND(10038, BeginDynamicBatching, T, VertexChannelBindings, uint32_t, uint32_t, VertexDeclaration*, uint64_t,   \
            uint64_t, GfxPrimitiveType)                                                                                \
    COMMAND(10039, AddBatchingStats, R | T, int32_t, int32_t, int32_t)                                                 \
    COMMAND(10040, DynamicBatchMesh, F | R | T, Matrix4x4f, VertexBufferData, uint32_t, uint32_t, const uint16_t*,     \
            uint32_t, int32_t)                                                                                         \
    COMMAND(10041, EndDynamicBatching, F | R | T, TransformType)                                                       \
    COMMAND(10042, AddDrawCallStats, R | T, int32_t, int32_t, int32_t)                                                 \
    COMMAND(10043, AddSetPassCall, T)                                                                                  \
    COMMAND(10044, ReleaseSharedMeshData, T, ThreadSharedObject*)                                                      \
    COMMAND(10045, ReleaseSharedTextureData, T, SharedTextureData*)                                                    \
    COMMAND(10046, ReleaseAsyncCommandArg, T, GfxDeviceAsyncCommand::Arg*)                                             \
    /* GPU skinning */                                                                                                 \
    COMMAND(10047, CreateGPUSkinPoseBuffer, F | T, ThreadedGPUSkinPoseBuffer*)                                         \
    COMMAND(10048, DeleteGPUSkinPoseBuffer, F | T, ThreadedGPUSkinPoseBuffer*)                                         \
    COMMAND(10049, UpdateSkinPoseBuffer, F | T, ThreadedGPUSkinPoseBuffer*, int32_t)                                   \
    COMMAND(10050, SkinOnGPU, F | R | T, GfxStreamSourceRecord, GfxBuffer*, ThreadedGPUSkinPoseBuffer*, GfxBuffer*,    \
            int32_t, int32_t, ChannelLayout, uint8_t)                                                                  \
    /* Render targets and surfaces */                                                                                  \
    COMMAND(10051, CreateColorSurfacePlatform, R, RenderSurfaceBase*, RenderTextureFormat)                             \
    COMMAND(10052, CreateDepthSurfacePlatform, R, RenderSurfaceBase*, DepthBufferFormat)                               \
    COMMAND(10053, DestroyRenderSurfacePlatform, R, RenderSurfaceBase*)                                                \
    COMMAND(10054, DiscardContents, R, RenderSurfaceBase*)                                                             \
    COMMAND(10055, SetRenderTargets, F | R, RenderTargetSetup)                                                         \
    COMMAND(10056, ResolveColorSurface, R, RenderSurfaceBase*, RenderSurfaceBase*)                                     \
    COMMAND(10057, ResolveDepthIntoTexture, R, RenderSurfaceBase*, RenderSurfaceBase*)                                 \
    COMMAND(10058, EndRenderingToSurface, R, RenderSurfaceBase*, int32_t, int32_t)                                     \
    /* Texture data */                                                                                                 \
    COMMAND(10059, RegisterNativeTexture, F, TextureID, void*, TextureDimension)                                       \
    COMMAND(10060, UnregisterNativeTexture, F, TextureID)                                                              \
    COMMAND(10061, UploadTexture2D, F | R | A | X, TextureID, TextureDimension, uint32_t, int32_t, int32_t,            \
            TextureFormat, int32_t, uint32_t, TextureColorSpace, int32_t)                                              \
    COMMAND(10062, UploadTextureSubData2D, F | R | A | X, TextureID, uint32_t, int32_t, int32_t, int32_t, int32_t,     \
            int32_t, TextureFormat, TextureColorSpace)                                                                 \
    COMMAND(10063, UploadTextureCube, F | R | A | X, TextureID, uint32_t, uint32_t, int32_t, TextureFormat, int32_t,   \
            uint32_t, TextureColorSpace)                                                                               \
    COMMAND(10064, UploadTexture3D, F | R | A | X, TextureID, uint32_t, int32_t, int32_t, int32_t, TextureFormat,      \
            int32_t, uint32_t)                                                                                         \
    COMMAND(10065, DeleteTexture, R, TextureID)                                                                        \
    COMMAND(10066, CreateSparseTexture, F | R | S | X, TextureID, int32_t, int32_t, TextureFormat, int32_t,            \
            TextureColorSpace, SparseTextureInfo*)                                                                     \
    COMMAND(10067, UploadSparseTextureTile, F | R | X, TextureID, int32_t, int32_t, int32_t, uint32_t, int32_t)        \
    /* Frames, presentation and CPU fences */                                                                          \
    COMMAND(10068, BeginFrame, 0)                                                                                      \
    COMMAND(10069, EndFrame, 0)                                                                                        \
    COMMAND(10070, PresentFrame, F | R, GfxPresentHeader)                                                              \
    COMMAND(10071, HandleInvalidState, S, bool*)                                                                       \
    COMMAND(10072, FinishRendering, F | S)                                                                             \
    COMMAND(10073, InsertCPUFence, F | R | T)                                                                          \
    /* Immediate mode */                                                                                               \
    COMMAND(10074, ImmediateVertex, F | R, float, float, float)                                                        \
    COMMAND(10075, ImmediateNormal, R, float, float, float)                                                            \
    COMMAND(10076, ImmediateColor, R, float, float, float, float)                                                      \
    COMMAND(10077, ImmediateTexCoordAll, R, float, float, float)                                                       \
    COMMAND(10078, ImmediateTexCoord, R, int32_t, float, float, float)                                                 \
    COMMAND(10079, ImmediateBegin, F, GfxPrimitiveType, bool)                                                          \
    COMMAND(10080, ImmediateEnd, F | R)                                                                                \
    /* Read-backs, grabs and synchronous queries */                                                                    \
    COMMAND(10081, CaptureScreenshot, F | R | S, int32_t, int32_t, int32_t, int32_t, uint8_t*, bool*)                  \
    COMMAND(10082, ReadbackImage, F | S, ImageView*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool*)      \
    COMMAND(10083, GrabIntoRenderTexture, F | R, RenderSurfaceBase*, RenderSurfaceBase*, int32_t, int32_t, int32_t,    \
            int32_t)                                                                                                   \
    COMMAND(10084, SetActiveContext, F | S, void*)                                                                     \
    /* Statistics */                                                                                                   \
    COMMAND(10085, ResetFrameStats, 0)                                                                                 \
    COMMAND(10086, BeginFrameStats, 0)                                                                                 \
    COMMAND(10087, EndFrameStats, 0)                                                                                   \
    COMMAND(10088, SaveStats, 0)                                                                                       \
    COMMAND(10089, RestoreStats, 0)                                                                                    \
    COMMAND(10090, SynchronizeStats, T)                                                                                \
    COMMAND(10091, SetGlobalDepthBias, 0, float, float)                                                                \
    COMMAND(10093, SetWireframe, M, bool)                                                                              \
    COMMAND(10094, Quit, F | S)                                                                                        \
    /* Buffers, vertex declarations and draws */                                                                       \
    COMMAND(10095, CreateIndexBuffer, F, GfxBuffer*)                                                                   \
    COMMAND(10096, CreateVertexBuffer, F, GfxBuffer*)                                                                  \
    COMMAND(10097, DeleteBuffer, F, GfxBuffer*)                                                                        \
    COMMAND(10098, UpdateBuffer, 0, GfxBuffer*, GfxBufferMode, GfxBufferLabel, uint64_t, uint32_t, uint32_t)           \
    COMMAND(10099, EndBufferWrite, F, GfxBuffer*, uint64_t, uint64_t)                                                  \
    COMMAND(10100, GetVertexDeclaration, F | T, ThreadedVertexDeclaration*, ChannelLayout)                             \
    COMMAND(10101, DrawBuffers, F | R | T, GfxBuffer*, int32_t, int32_t, VertexDeclaration*, VertexChannelBindings)    \
    /* Commands of the stream itself */                                                                                \
    COMMAND(10102, DynamicVBOChunk, F | R, GfxDynamicVBOChunkRecord)                                                   \
    COMMAND(10103, DynamicVBODrawChunk, F | R, GfxDynamicVBODrawRecord)                                                \
    COMMAND(10104, SetDynamicVBOFrameIndex, F | R | T, int32_t)                                                        \
    /* Display lists: the list, then the size of its patch values, then the values */                                  \
    COMMAND(10105, CallDisplayList, F | R, ThreadedDisplayList*, uint32_t)                                             \
    COMMAND(10106, EndDisplayList, 0)                                                                                  \
    /* Render surfaces */                                                                                              \
    COMMAND(10113, AllocRenderSurface, R, ThreadedRenderSurface*, bool)                                                \
    COMMAND(10114, CopyRenderSurfaceDesc, R, RenderSurfaceBase*, RenderSurfaceBase*)                                   \
    COMMAND(10115, DeallocRenderSurface, R, RenderSurfaceBase*)                                                        \
    COMMAND(10116, AcquireThreadOwnership, F | S)                                                                      \
    COMMAND(10117, ReleaseThreadOwnership, F | S)                                                                      \
    /* Plug-ins */                                                                                                     \
    COMMAND(10127, IssuePluginEvent, 0, int32_t)                                                                       \
    COMMAND(10128, IssuePluginEventAndData, 0, GfxPluginEventCallback, int32_t)                                        \
    /* Compute */                                                                                                      \
    COMMAND(10129, SetComputeBufferData, F | X, ComputeBufferID, uint64_t)                                             \
    COMMAND(10130, GetComputeBufferData, F | R | S, ComputeBufferID, uint64_t, void*)                                  \
    COMMAND(10131, CopyComputeBufferCount, 0, ComputeBufferID, ComputeBufferID, uint32_t)                              \
    COMMAND(10132, SetRandomWriteTargetTexture, 0, int32_t, TextureID)                                                 \
    COMMAND(10133, SetRandomWriteTargetBuffer, 0, int32_t, ComputeBufferID)                                            \
    COMMAND(10134, ClearRandomWriteTargets, 0)                                                                         \
    COMMAND(10135, CreateComputeProgram, F | X, ComputeProgramBox*, uint64_t)                                          \
    COMMAND(10136, DestroyComputeProgram, 0, ComputeProgramBox*)                                                       \
    COMMAND(10137, ResolveComputeProgramResources, F | S, ComputeProgramBox*, ComputeShaderKernel*,                    \
            ComputeConstantBufferList*, ComputeShaderResources*, bool)                                                 \
    COMMAND(10138, CreateComputeConstantBuffers, R, int32_t)                                                           \
    COMMAND(10139, DestroyComputeConstantBuffers, R, int32_t)                                                          \
    COMMAND(10140, CreateComputeBuffer, 0, ComputeBufferID, uint64_t, uint64_t, uint32_t)                              \
    COMMAND(10141, DestroyComputeBuffer, 0, ComputeBufferID)                                                           \
    COMMAND(10142, UpdateComputeConstantBuffers, F | R, int32_t, uint32_t)                                             \
    COMMAND(10143, ResetComputeProgram, 0, ComputeProgramBox*)                                                         \
    COMMAND(10144, UpdateComputeResources, R, uint32_t)                                                                \
    COMMAND(10145, DispatchComputeProgram, 0, ComputeProgramBox*, int32_t, int32_t, int32_t)                           \
    COMMAND(10146, DrawNullGeometry, 0, GfxPrimitiveType, int32_t, int32_t)                                            \
    COMMAND(10147, DrawNullGeometryIndirect, 0, GfxPrimitiveType, ComputeBufferID, uint32_t)                           \
    COMMAND(10149, DestroyGpuProgram, T, GpuProgram*)                                                                  \
    /* Stereo and displays */                                                                                          \
    COMMAND(10150, SetStereoTarget, 0, int32_t)                                                                        \
    COMMAND(10151, StereoHookA, 0, int32_t)                                                                            \
    COMMAND(10152, StereoHookB, 0, int32_t)                                                                            \
    COMMAND(10153, StereoHookC, 0, int32_t)                                                                            \
    COMMAND(10154, SwitchToSecondaryStream, 0, StreamBuffer*)                                                          \
    COMMAND(10155, EndSecondaryStream, 0, void*)                                                                       \
    /* Debug labels */                                                                                                 \
    COMMAND(10156, SetTextureName, X, TextureID)                                                                       \
    COMMAND(10157, SetRenderSurfaceName, X, RenderSurfaceBase*, uint32_t, uint32_t)                                    \
    COMMAND(10158, SetBufferName, X, GfxBuffer*, uint32_t, uint32_t)                                                   \
    COMMAND(10159, SetGpuProgramName, X, GpuProgram*, uint32_t, uint32_t)                                              \
    COMMAND(10160, SetDisplayTarget, F, int32_t)                                                                       \
    COMMAND(10161, ProcessAsyncTextureUploads, F, int32_t, int32_t)                                                    \
    COMMAND(10162, SyncAsyncTextureUpload, F | S, void*, GfxAsyncUploadTicket, int32_t)                                \
    COMMAND(10163, SetBackBufferColorDepthSurface, F, RenderSurfaceBase*, RenderSurfaceBase*)

// The values are the ids found in the stream. The enum is unscoped, so its names share the global
// scope with the constants and flags below: a command called First, Count, Flush or Sync would
// clash with them and fail to compile.
enum GfxCommand : int32_t
{
// Flags and payload types vanish into the variadic part. That is why the table can be expanded
// here, before the single-letter flag constants it mentions have been declared.
#define DEROZ_GFX_COMMAND_ENUM(id, name, ...) kGfxCommand##name = id,
    // The line of Clear, for example, becomes kGfxCommandClear = 10004. The order of the lines
    // does not affect the values, since each line states its own id.
    DEROZ_GFX_COMMANDS(DEROZ_GFX_COMMAND_ENUM)
#undef DEROZ_GFX_COMMAND_ENUM
};

constexpr int32_t kGfxCommandFirst = 10001;
// Written by hand, not derived from the table. A new command with a higher id needs this raised as
// well, or range checks and arrays built on these constants leave it out.
constexpr int32_t kGfxCommandLast = 10163;
// Counts ids, not commands: 10163 - 10001 + 1 = 163, of which 145 are in the table. The other 18
// are gaps: 10002, 10092, 10107 to 10112, 10118 to 10126 and 10148. An array of this size is
// indexed by id minus kGfxCommandFirst, so Clear is at 3 and the last id at 162.
constexpr int32_t kGfxCommandCount = kGfxCommandLast - kGfxCommandFirst + 1;

// Each flag is a bit of its own, so a table line combines them with a bitwise or. F | R | A | X of
// UploadTexture2D gives 1 + 2 + 32 + 16 = 51, and a plain 0 means no special handling.
enum GfxCommandFlags : uint32_t
{
    // A command without it may stay unseen by the render thread until a later one is published.
    // SetWorldMatrix has no such flag and can travel with the DrawBuffers after it, which does.
    kGfxCommandFlush = 1,
    // In-line arrays and bytes are read as pointers into the stream and stay valid only until this
    // release, so a handler must be done with them, or have copied them, before it. Commands
    // without the flag leave their space taken until a later release.
    kGfxCommandRelease = 2,
    // Lets a payload carry addresses of the writer's own variables, such as the bool* of
    // ReadbackImage. Without the wait the writer could move on and the render thread would write
    // through an address that is no longer valid.
    kGfxCommandSync = 4,
    kGfxCommandThreadedOnly = 8,
    // Independent of the flag below: CreateComputeProgram has this one alone, SetTextureParams
    // only the other, and UploadTexture2D both, so it spoils the recording and is still written.
    kGfxCommandSpoilsRecording = 16,
    kGfxCommandAlwaysWhenThreaded = 32,
    // The command is written all the same; the flag concerns only the getter. The kept value can
    // be ahead of the render thread, which may not have reached the command yet.
    kGfxCommandMirror = 64,
};

namespace GfxCommandFlagLetters
{
// Short names so that a table line stays readable. They sit in a namespace of their own, as single
// letters in the global scope would collide with other names, template parameters in particular.
constexpr uint32_t F = kGfxCommandFlush;
constexpr uint32_t R = kGfxCommandRelease;
constexpr uint32_t S = kGfxCommandSync;
constexpr uint32_t T = kGfxCommandThreadedOnly;
constexpr uint32_t X = kGfxCommandSpoilsRecording;
constexpr uint32_t A = kGfxCommandAlwaysWhenThreaded;
constexpr uint32_t M = kGfxCommandMirror;
} // namespace GfxCommandFlagLetters

// The fixed payload of a command: its field types in stream order.
template <GfxCommand command>
struct GfxCommandTraits;

// Makes one full specialization per command. The general template has no body, so using the traits
// of an id without a command does not compile. Two lines with the same id do not compile either:
// the enum would accept them, but both would specialize the same value. The lambda is there
// because a using directive is not allowed directly in a class; it keeps the flag letters inside
// one function body.
#define DEROZ_GFX_COMMAND_TRAITS(id, name, flagLetters, ...)                                                           \
    template <>                                                                                                        \
    struct GfxCommandTraits<kGfxCommand##name>                                                                         \
    {                                                                                                                  \
        using Payload = std::tuple<__VA_ARGS__>;                                                                       \
        static constexpr const char* kName = #name;                                                                    \
        static constexpr uint32_t kFlags = []                                                                          \
        {                                                                                                              \
            using namespace GfxCommandFlagLetters;                                                                     \
            return static_cast<uint32_t>(flagLetters);                                                                 \
        }();                                                                                                           \
    };
// For Clear this yields the name "Clear", the flags 1 + 2 = 3 and a payload of 4 + 16 + 4 + 4 = 28
// stream bytes. A line without payload types, such as InvalidateState, gets an empty tuple. The
// tuple serves as a list of types: the stream positions come from the field rules and not from the
// tuple's own memory layout.
DEROZ_GFX_COMMANDS(DEROZ_GFX_COMMAND_TRAITS)
#undef DEROZ_GFX_COMMAND_TRAITS

// What the table says of one id.
struct GfxCommandInfo
{
    const char* name; // null for an id without a command
    // A combination of GfxCommandFlags bits. Zero is also the value of real commands such as
    // InvalidateState, so it cannot be used to recognise a gap; test the name for that.
    uint32_t flags;
};

// The entry of an id; an id outside the table or in one of its gaps has no name.
GfxCommandInfo GetGfxCommandInfo(int32_t command);
