/*
 * Implements the Metal device's vertex and index buffers, its ring of constant buffers, and the
 * shader, matrix and draw calls that hand them to the encoder. A dynamic buffer has four copies
 * that rotate as new frames write to it, while shader constants are packed in blocks inside a
 * larger ring buffer. Setting shaders lays out a block; a draw then writes the built-in matrices
 * into it, binds it and copies it forward, so later writes don't disturb bound data. Both rings
 * compare a last-use frame with the last completed one before they reuse memory. The cached
 * pipeline, vertex bindings and dirty flags must match the current encoder.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Empties the slots from the given index up: the destructor passes 0 to drop every copy, while
// UpdateBuffer passes 1 so that copy 0 of an immutable buffer survives. Resetting the slot after
// the release leaves no stale pointer behind for a later update to compare or release.
template <typename Buffer>
void ReleaseCopies(Buffer& buffer, const int from)
{
    for (int i = from; i < Buffer::kCopyCount; ++i)
    {
        MTLObject::Release(buffer.copies[i].buffer);
        buffer.copies[i] = typename Buffer::Copy{nullptr, -1, -1, 0};
    }
}

// Picks the concrete class from the buffer's target and passes it to a generic lambda, which is
// compiled once for each of the two classes. A target other than index is taken as a vertex
// buffer. Both returns must deduce the same type, so a lambda with mixed return expressions has to
// spell out its own, as BeginBufferWrite does with void*.
template <typename Function>
decltype(auto) WithMetalBuffer(GfxBuffer* const buffer, Function&& function)
{
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        return function(*static_cast<IndexBufferMetal*>(buffer));
    return function(*static_cast<VertexBufferMetal*>(buffer));
}

MTLPrimitiveType ToMetalPrimitive(const GfxPrimitiveType topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines:
        return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip:
        return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints:
        return MTLPrimitiveTypePoint;
    // Quads land here too, but DrawBuffers turns them into a triangle list itself and doesn't use
    // this result for them.
    default:
        return MTLPrimitiveTypeTriangle;
    }
}

// Must stay a power of two, because the rounding below works by masking off the low bits.
constexpr size_t kConstantAlignment = 256;

// Rounds up to a multiple of 256: 0 stays 0, 1 gives 256, 256 stays 256, and 300 gives 512 (300 +
// 255 = 555, with the low eight bits cleared).
size_t AlignConstants(const size_t size)
{
    return (size + kConstantAlignment - 1) & ~(kConstantAlignment - 1);
}
} // namespace

template <typename Base>
BufferMetalImpl<Base>::~BufferMetalImpl()
{
    ReleaseCopies(*this, 0);
}

// Swaps the current copy for a new allocation of the same size, so the caller can refill it
// without touching memory that draws already encoded may read. The other copies keep their
// contents. Without a device there is nothing to allocate from, and the call does nothing.
template <typename Base>
void BufferMetalImpl<Base>::DiscardContents()
{
    if (device == nullptr)
        return;
    MTLObject::Release(copies[current].buffer);
    copies[current].buffer = device->newBufferWithLength(size, 0);
}

// The template's members are defined in this .cpp, so both versions have to be instantiated here
// for other translation units to link against them.
template class BufferMetalImpl<IndexBuffer>;
template class BufferMetalImpl<VertexBuffer>;

// --- Buffers

IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    IndexBufferMetal* const buffer = NewWithLabel<IndexBufferMetal>(MemoryLabel::GfxDevice, 1);
    // DiscardContents allocates through this pointer and does nothing while it is null, so it is
    // set before the buffer is handed out.
    buffer->device = m_Device;
    RegisterGfxBuffer(*this, *buffer);
    return buffer;
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    VertexBufferMetal* const buffer = NewWithLabel<VertexBufferMetal>(MemoryLabel::GfxDevice, 0);
    buffer->device = m_Device;
    RegisterGfxBuffer(*this, *buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* const buffer, const GfxBufferMode mode, const GfxBufferLabel label,
                                  const size_t size, const void* const data, uint32_t)
{
    if (buffer == nullptr)
        return;
    WithMetalBuffer(buffer,
                    [&](auto& metal)
                    {
                        const bool dynamic = mode != kGfxBufferModeImmutable;
                        // A dynamic buffer gets all four copies filled at once, so whichever one a
                        // later rotation selects already holds data of the right size. An
                        // immutable buffer lives in copy 0 alone.
                        const int fillCount = dynamic ? 4 : 1;
                        if (!dynamic)
                        {
                            // A buffer that was dynamic before may have its current index on any
                            // of the four copies. The extra ones go, and the index returns to 0,
                            // the only copy the loop below fills.
                            ReleaseCopies(metal, 1);
                            metal.current = 0;
                        }
                        // Existing allocations are reused only for dynamic and stream-out buffers
                        // whose mode doesn't change with this call. In the other cases each filled
                        // copy is allocated anew, even when the size is the same.
                        const bool keepable =
                            (mode == kGfxBufferModeDynamic || mode == kGfxBufferModeStreamOut) && mode == metal.mode;
                        for (int i = 0; i < fillCount; ++i)
                        {
                            auto& copy = metal.copies[i];
                            // A reused copy must also match the requested size exactly. A
                            // 1024-byte copy asked to hold 512 bytes is replaced, not partly
                            // filled. When a copy is kept and no data is given, its old contents
                            // stay as they are.
                            if (copy.buffer == nullptr || copy.buffer->length() != size || !keepable)
                            {
                                MTLObject::Release(copy.buffer);
                                copy.buffer = data != nullptr ? m_Device->newBufferWithBytes(data, size, 0)
                                                              : m_Device->newBufferWithLength(size, 0);
                            }
                            else if (data != nullptr)
                                std::memcpy(copy.buffer->contents(), data, size);
                        }
                        metal.dynamic = dynamic;
                        metal.mode = mode;
                        metal.label = label;
                        // Set only after the loop, so the size reflects what was really allocated:
                        // a failed allocation of copy 0 gives 0.
                        metal.size = metal.copies[0].buffer != nullptr ? metal.copies[0].buffer->length() : 0;
                        if (data != nullptr)
                        {
                            GfxDeviceCounters& counters = GetFrameStats().counters;
                            // Kind 1 is an index buffer. The upload counts once with its own size,
                            // although a dynamic buffer stores the data four times, and an update
                            // without data isn't counted.
                            if (metal.kind == 1)
                            {
                                ++counters.indexBufferUploads;
                                counters.indexBufferUploadBytes += int32_t(size);
                            }
                            else
                            {
                                ++counters.vertexBufferUploads;
                                counters.vertexBufferUploadBytes += int32_t(size);
                            }
                        }
                    });
}

void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* const buffer, const size_t offset, const size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    return WithMetalBuffer(buffer,
                           [&](auto& metal) -> void*
                           {
                               const uint32_t frame = GetFrameNumber();
                               // Rotation happens on the first write of a frame only. Later writes
                               // in the same frame go to the same copy, so several partial writes
                               // add up in one buffer. An immutable buffer skips this and is
                               // written in place.
                               if (metal.dynamic && metal.lastRotationFrame != frame)
                               {
                                   metal.lastRotationFrame = frame;
                                   metal.current = (metal.current + 1) % 4;
                                   auto& copy = metal.copies[metal.current];
                                   // With frame 8 as the last completed, a copy last used in frame
                                   // 9 is replaced, while one last used in frame 7 is written in
                                   // place. Carrying the contents over matters because the caller
                                   // may write just a part of the buffer.
                                   if (copy.buffer != nullptr && copy.lastUseFrame > GetLastCompletedFrame())
                                   {
                                       // The GPU may still read it: a new buffer with the old contents.
                                       MTLBuffer* const fresh = m_Device->newBufferWithBytes(copy.buffer->contents(),
                                                                                             copy.buffer->length(), 0);
                                       MTLObject::Release(copy.buffer);
                                       copy.buffer = fresh;
                                   }
                                   copy.lastUseFrame = frame;
                               }
                               auto& copy = metal.copies[metal.current];
                               // The range must lie within the copy: with a length of 1024, offset
                               // 1000 and size 24 pass, while size 25 returns null. An empty copy
                               // returns null as well, so callers have to test the pointer before
                               // writing.
                               if (copy.buffer == nullptr || offset + size > copy.buffer->length())
                                   return nullptr;
                               // Records the open range on the current copy; EndBufferWrite sets
                               // both values back to -1. As rotation happens only at the first
                               // write of a frame, a write that begins and ends within one frame
                               // finds the same copy again.
                               copy.mappedOffset = int64_t(offset);
                               copy.mappedSize = int64_t(size);
                               GfxDeviceCounters& counters = GetFrameStats().counters;
                               if (metal.kind == 1)
                               {
                                   ++counters.indexBufferUploads;
                                   counters.indexBufferUploadBytes += int32_t(metal.size);
                               }
                               else
                               {
                                   ++counters.vertexBufferUploads;
                                   counters.vertexBufferUploadBytes += int32_t(metal.size);
                               }
                               return static_cast<uint8_t*>(copy.buffer->contents()) + offset;
                           });
}

void GfxDeviceMetal::EndBufferWrite(GfxBuffer* const buffer, size_t)
{
    if (buffer == nullptr)
        return;
    WithMetalBuffer(buffer,
                    [](auto& metal)
                    {
                        metal.copies[metal.current].mappedOffset = -1;
                        metal.copies[metal.current].mappedSize = -1;
                    });
}

void GfxDeviceMetal::DeleteBuffer(GfxBuffer* const buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the device's bookkeeping while it is still a complete object; its memory
    // is freed last.
    UnregisterGfxBuffer(*this, *buffer);
    // DrawBuffers skips a bind when pointer and offset equal the cached ones. Without this reset,
    // a new buffer that got the same address could be taken for the deleted one and not be bound.
    for (int i = 0; i < 4; ++i)
    {
        WithMetalBuffer(buffer,
                        [&](auto& metal)
                        {
                            if (m_CurrentVertexBuffers[i] != nullptr &&
                                m_CurrentVertexBuffers[i] == metal.copies[metal.current].buffer)
                            {
                                m_CurrentVertexBuffers[i] = nullptr;
                                m_CurrentVertexOffsets[i] = -1;
                            }
                        });
    }
    DeleteWithLabel(buffer, MemoryLabel::GfxDevice);
}

// Only the copy that is current now gets the label; the other copies of a dynamic buffer keep
// theirs, and an empty one is passed over.
void GfxDeviceMetal::SetBufferName(GfxBuffer* const buffer, const char* const name)
{
    if (buffer == nullptr)
        return;
    WithMetalBuffer(buffer,
                    [name](auto& metal)
                    {
                        if (MTLBuffer* const current = metal.GetCurrent())
                            current->setLabel(name);
                    });
}

// There is nothing to register: SetShadersThreadable reserves constant space from the sizes in
// each program's layout.
void GfxDeviceMetal::RegisterConstantBuffer(int, int)
{
}

// --- Constant ring

void GfxDeviceMetal::TakeFreshConstantBuffer()
{
    // Replaces the buffer of the current slot without moving along the ring. Draws already encoded
    // keep the old buffer alive through the references Metal holds, so dropping the ring's own
    // reference is enough.
    RingSlot& slot = m_ConstantRing[m_ConstantIndex];
    MTLObject::Release(slot.buffer);
    slot.buffer = m_Device->newBufferWithLength(kConstantBufferSize, 0);
    // Large enough for any frame number: 12 characters of text, up to 11 for the integer and the
    // terminator make 24.
    char label[32];
    std::snprintf(label, sizeof(label), "ConstBuffer_%i", int(GetFrameNumber()));
    slot.buffer->setLabel(label);
    slot.lastUseFrame = GetFrameNumber();
}

// Moves to the next slot at the start of a frame. StartFrame calls it after raising the frame
// number, so the slot is stamped with the new frame. The block position goes back to 0, and
// offsets handed out before no longer apply.
void GfxDeviceMetal::AdvanceConstantRing()
{
    m_ConstantIndex = (m_ConstantIndex + 1) % kConstantRingSize;
    RingSlot& slot = m_ConstantRing[m_ConstantIndex];
    // An unused slot has no buffer yet, and one that the GPU may still read must not be
    // overwritten. Both cases get a new allocation, so the CPU doesn't wait for the GPU here.
    if (slot.buffer == nullptr || slot.lastUseFrame > GetLastCompletedFrame())
        TakeFreshConstantBuffer();
    slot.lastUseFrame = GetFrameNumber();
    m_BlockOffset = 0;
    m_BlockSize = 0;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
}

// Opens an empty block directly behind the previous one. The order is StartConstantBlock, then
// ReserveConstants for the stages, then CloseConstantBlock, and only then writes to the block. As
// closed blocks are multiples of 256 bytes long, the new start is aligned too.
void GfxDeviceMetal::StartConstantBlock()
{
    m_BlockOffset += m_BlockSize;
    m_BlockSize = 0;
    std::fill(std::begin(m_StageOffsets), std::end(m_StageOffsets), 0);
}

// Gives the stage the next aligned place in the block. Reserving 100 bytes for the vertex stage
// puts it at offset 0 and grows the block to 256; 300 bytes for the fragment stage then start at
// 256 and grow it to 768.
void GfxDeviceMetal::ReserveConstants(const int stage, const size_t size)
{
    m_StageOffsets[stage] = m_BlockSize;
    m_BlockSize = (m_BlockSize + size + kConstantAlignment - 1) & ~(kConstantAlignment - 1);
}

// Moves the whole block to a fresh buffer when it would run past the end. Stage offsets count from
// the block's start, so they stay valid. Nothing is copied, which is why this has to run before
// any constants are written.
void GfxDeviceMetal::CloseConstantBlock()
{
    m_BlockSize = AlignConstants(m_BlockSize);
    if (m_BlockOffset + m_BlockSize > kConstantBufferSize)
    {
        TakeFreshConstantBuffer();
        m_BlockOffset = 0;
    }
}

// Constants use buffer index 0 in both stages; DrawBuffers therefore binds vertex stream n at
// index n + 1.
void GfxDeviceMetal::BindConstants(const int stage)
{
    if (m_Encoder == nullptr)
        return;
    MTLBuffer* const buffer = GetConstantBuffer();
    const size_t offset = m_BlockOffset + m_StageOffsets[stage];
    if (stage == kShaderVertex)
        m_Encoder->setVertexBuffer(buffer, offset, 0);
    else
        m_Encoder->setFragmentBuffer(buffer, offset, 0);
}

// Runs after a draw's constants are bound. The GPU reads them later, so changing them in place
// would alter that draw. The copy becomes the current block, which gives the next draw the same
// values to start from and lets it overwrite single ones, such as the matrices.
void GfxDeviceMetal::CopyConstantsForward()
{
    if (m_BlockSize == 0)
        return;
    const uint8_t* const source = static_cast<const uint8_t*>(GetConstantBuffer()->contents()) + m_BlockOffset;
    // The test covers the present block and its copy. A 768-byte block at offset 512 needs 512 + 2
    // × 768 = 2048 bytes, so a smaller buffer would send it down this path.
    if (m_BlockOffset + 2 * m_BlockSize > kConstantBufferSize)
    {
        // The block moves to the start of a fresh buffer; the old one stays
        // alive while the encoder holds it.
        MTLBuffer* const old = GetConstantBuffer();
        // TakeFreshConstantBuffer drops the ring's reference, while source still points into the
        // old buffer; the extra reference keeps that memory valid until the memcpy is done.
        MTLObject::Retain(old);
        TakeFreshConstantBuffer();
        std::memcpy(GetConstantBuffer()->contents(), source, m_BlockSize);
        MTLObject::Release(old);
        m_BlockOffset = 0;
        return;
    }
    uint8_t* const contents = static_cast<uint8_t*>(GetConstantBuffer()->contents());
    std::memcpy(contents + m_BlockOffset + m_BlockSize, source, m_BlockSize);
    m_BlockOffset += m_BlockSize;
}

// The pointer is good only until the block moves, which happens when shaders are set, after each
// draw's constants are bound and at the start of a frame. Callers should fetch it anew for each
// use. An invalid stage gives null.
uint8_t* GfxDeviceMetal::GetStageConstants(const int stage)
{
    if (stage <= kShaderNone || stage >= kShaderTypeCount)
        return nullptr;
    return static_cast<uint8_t*>(GetConstantBuffer()->contents()) + m_BlockOffset + m_StageOffsets[stage];
}

// --- Programs

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                          const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                                          const uint8_t* const parameterBuffers[kShaderTypeCount])
{
    EnsurePass();
    StartConstantBlock();
    // The first loop only fixes programs, layouts and sizes. The space for all stages has to be
    // known before the block is closed, and the block has to be closed before parameters go in,
    // hence the second loop.
    for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
    {
        GpuProgram* const program = programs[stage];
        // A program of another kind becomes null, which the draw code treats as an empty stage;
        // the cast is valid only after this check.
        m_Programs[stage] = program != nullptr && program->GetProgramKind() == GpuProgramMetal::kProgramKindMetal
                                ? static_cast<GpuProgramMetal*>(program)
                                : nullptr;
        m_Layouts[stage] = layouts[stage];
        if (m_Programs[stage] != nullptr && m_Layouts[stage] != nullptr &&
            m_Layouts[stage]->GetConstantBufferCount() > 0)
            ReserveConstants(stage, size_t(std::max(m_Layouts[stage]->GetConstantBuffer(0).size, 0)));
    }
    CloseConstantBlock();
    for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
    {
        if (m_Programs[stage] != nullptr && m_Layouts[stage] != nullptr && parameterBuffers[stage] != nullptr)
            m_Programs[stage]->ApplyGpuProgram(*m_Layouts[stage], parameterBuffers[stage]);
    }
}

void GfxDeviceMetal::SetShadersMainThread(ShaderSubProgram* const[kShaderTypeCount],
                                          const GpuProgramParamLayout* const[kShaderTypeCount],
                                          const ShaderPropertySheet*)
{
    // A threadable device takes its programs through SetShadersThreadable.
}

void GfxDeviceMetal::ApplyPropertySheet(const ShaderPropertySheet& sheet)
{
    for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Layouts[stage] == nullptr)
            continue;
        // The scratch array is shared by the stages and refilled for each one, since every layout
        // orders its values in its own way.
        m_ScratchParams.clear();
        m_Layouts[stage]->PrepareSheetValues(sheet, m_ScratchParams);
        m_Programs[stage]->ApplyGpuProgram(*m_Layouts[stage], m_ScratchParams.data());
    }
}

bool GfxDeviceMetal::IsShaderActive(const ShaderType stage) const
{
    return stage > kShaderNone && stage < kShaderTypeCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(ShaderSubProgram* const subProgram)
{
    DeleteShaderSubProgram(subProgram);
}

// Clears the stages that use the program before it is destroyed, so that BeforeDrawCall and
// DrawBuffers don't follow a dangling pointer. The layout goes with it, as the two are used as a
// pair.
void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* const program)
{
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Layouts[stage] = nullptr;
        }
    }
    GfxDevice::DestroyGpuProgram(program);
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* const program, const char* const name)
{
    if (program != nullptr && program->GetProgramKind() == GpuProgramMetal::kProgramKindMetal)
        static_cast<GpuProgramMetal*>(program)->SetName(name);
}

// --- Matrices

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldViewDirty = true;
}

// Also resets the world matrix to identity, so callers set the view first and the world matrix
// after it. The view-projection product is formed here from the current device projection; a
// projection set later reaches it with the next call.
void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    values.GetMatrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(m_DeviceProjection, matrix, values.GetMatrix(kShaderMatViewProj));
    m_World.SetIdentity();
    m_WorldViewDirty = true;
}

// Keeps the caller's matrix apart from the converted one. GetProjectionMatrix returns the
// original, and SetInvertProjectionMatrix passes it in again to build the device version afresh,
// so conversions don't pile up.
void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, GetGraphicsCaps().usesOpenGLClipSpace,
                                    GetInvertProjectionMatrix());
    GetBuiltinParamValues().GetMatrix(kShaderMatProj) = m_DeviceProjection;
}

// Computed on demand, so several world or view changes between two draws cost one multiplication.
// The order is view times world.
const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::GetWorldMatrix() const
{
    return m_World;
}

const Matrix4x4f& GfxDeviceMetal::GetViewMatrix() const
{
    return m_View;
}

const Matrix4x4f& GfxDeviceMetal::GetProjectionMatrix() const
{
    return m_Projection;
}

const Matrix4x4f& GfxDeviceMetal::GetDeviceProjectionMatrix() const
{
    return m_DeviceProjection;
}

// --- Draws

void GfxDeviceMetal::WriteBuiltinMatrices(const int stage)
{
    const GpuProgramParamLayout* const layout = m_Layouts[stage];
    if (layout == nullptr || layout->GetConstantBufferCount() == 0)
        return;
    const PerDrawMatrixBinding* const bindings = layout->GetPerDrawMatrixBindings();
    const size_t blockSize = size_t(std::max(layout->GetConstantBuffer(0).size, 0));
    uint8_t* const block = GetStageConstants(stage);
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    Matrix4x4f matrices[kBuiltinPerDrawMatrixCount];
    bool computed = false;
    for (int i = 0; i < kBuiltinPerDrawMatrixCount; ++i)
    {
        const int32_t location = bindings[i].location;
        // A negative location means the program doesn't use that matrix. The second test keeps the
        // 64-byte write inside the block: in a block of 100 bytes, location 48 is skipped because
        // 48 + 64 = 112.
        if (location < 0 || size_t(location) + sizeof(Matrix4x4f) > blockSize)
            continue;
        // The six matrices are worked out once per call, and only if the program uses at least one
        // of them, which spares the two inversions for shaders without built-in matrices.
        if (!computed)
        {
            // MVP, model-view, object-to-world, world-to-object, transposed
            // and inverse-transposed model-view (the per-draw name order).
            MultiplyMatrices4x4(m_DeviceProjection, worldView, matrices[0]);
            matrices[1] = worldView;
            matrices[2] = m_World;
            InvertMatrix4x4_General3D(m_World.m_Data, matrices[3].m_Data);
            matrices[4] = worldView;
            matrices[4].Transpose();
            InvertMatrix4x4_General3D(worldView.m_Data, matrices[5].m_Data);
            matrices[5].Transpose();
            computed = true;
        }
        std::memcpy(block + location, matrices[i].m_Data, sizeof(Matrix4x4f));
    }
}

// The order matters: the pass must be open for BindConstants to reach an encoder, the matrices
// must be written before the block is copied forward, and the copy comes last, once both stages
// are bound to the old block.
void GfxDeviceMetal::BeforeDrawCall()
{
    GetWorldViewMatrix();
    EnsurePass();
    for (int stage = kShaderVertex; stage < kShaderTypeCount; ++stage)
    {
        if (m_Programs[stage] == nullptr)
            continue;
        WriteBuiltinMatrices(stage);
        BindConstants(stage);
    }
    CopyConstantsForward();
}

void GfxDeviceMetal::DrawBuffers(GfxBuffer* const indexBuffer, const VertexStreamSource* const vertexStreams,
                                 const int streamCount, const DrawBuffersRange* const ranges, const int rangeCount,
                                 VertexDeclaration* const declaration, const VertexChannelBindings& bindings)
{
    if (declaration == nullptr)
        return;

    // A depth surface flagged as having no objects counts as absent, so both formats are 0 and the
    // pipeline is built without depth or stencil.
    RenderSurfaceMetal* const depthSurface = static_cast<RenderSurfaceMetal*>(m_ActiveSetup.depth.object);
    const bool depthObjects = depthSurface != nullptr && (depthSurface->flags & kSurfaceMetalNoObjects) == 0;
    const uint32_t depthFormat =
        depthObjects && depthSurface->texture != nullptr ? uint32_t(depthSurface->texture->pixelFormat()) : 0u;
    const uint32_t stencilFormat = depthObjects && depthSurface->secondTexture != nullptr
                                       ? uint32_t(depthSurface->secondTexture->pixelFormat())
                                       : 0u;

    MetalPipelineKey key;
    // Zeroing the whole object clears its padding too, so two keys with the same fields also have
    // the same bytes.
    std::memset(static_cast<void*>(&key), 0, sizeof(key));
    key.vertexProgram = m_Programs[kShaderVertex];
    key.fragmentProgram = m_Programs[kShaderFragment];
    key.declaration = declaration;
    key.blendState = m_BlendState;
    key.bindings = bindings;
    // The key has room for four strides of eight bits each, so a stride must not exceed 255 to be
    // told apart.
    for (int i = 0; i < streamCount && i < 4; ++i)
        key.strides[i] = uint8_t(vertexStreams[i].stride);
    const int colorCount = std::min(m_ActiveSetup.colorCount, int(RenderTargetSetup::kMaxColorSurfaces));
    for (int i = 0; i < colorCount; ++i)
    {
        const RenderSurfaceMetal* const color = static_cast<const RenderSurfaceMetal*>(m_ActiveSetup.color[i].object);
        key.colorFormats[i] =
            color != nullptr && color->texture != nullptr ? uint64_t(color->texture->pixelFormat()) : 0u;
    }
    key.depthFormat = depthFormat;
    key.stencilFormat = stencilFormat;
    const RenderSurfaceBase* const color0 = m_ActiveSetup.color[0].object;
    key.sampleCount = uint32_t(color0 != nullptr ? std::max(color0->samples, 1) : 1);
    key.depthWrite = depthFormat != 0 && m_DepthState != nullptr ? m_DepthState->sourceState.depthWrite : 0;
    key.hasStencil = stencilFormat != 0 ? 1 : 0;
    const ChannelLayout& layout = declaration->GetLayout();
    // Flags the case where the shader reads a slot in this range but the mesh has no such channel.
    // The ranges below then bind the device's default attribute buffer.
    for (int target = 12; target <= 27; ++target)
    {
        if ((bindings.inputSlotMask & (1u << target)) == 0)
            continue;
        const int source = bindings.slotChannels[target];
        if (source < 0 || source >= kShaderChannelCount || layout.channels[source].dimension == 0)
            key.missingAttribute = 1;
    }

    MTLRenderPipelineState* const pipeline = GetPipelineState(key);
    // Runs before the test that follows, because it is what opens the pass and creates the
    // encoder. When no pipeline exists, the draw stops here with its constants already moved
    // forward.
    BeforeDrawCall();
    if (pipeline == nullptr || m_Encoder == nullptr)
        return;
    if (pipeline != m_CurrentPipeline)
    {
        m_Encoder->setRenderPipelineState(pipeline);
        m_CurrentPipeline = pipeline;
    }

    if (m_DepthStencilDirty)
    {
        MetalDepthStencilKey depthKey;
        std::memset(static_cast<void*>(&depthKey), 0, sizeof(depthKey));
        depthKey.depth = m_DepthState;
        depthKey.stencil = m_StencilState;
        depthKey.invertedProjection = GetInvertProjectionMatrix() ? 1 : 0;
        depthKey.hasDepthAttachment = depthFormat != 0 ? 1 : 0;
        depthKey.hasStencilAttachment = stencilFormat != 0 ? 1 : 0;
        MTLDepthStencilState* const state = GetDepthStencilState(depthKey);
        if (depthFormat != 0)
            m_Encoder->setDepthStencilState(state);
        // InvalidateState leaves the reference at -1, meaning not set; it goes to the unsigned
        // parameter as 0.
        m_Encoder->setStencilReferenceValue(uint32_t(std::max(m_StencilRef, 0)));
        m_DepthStencilDirty = false;
    }
    if (m_RasterDirty)
        ApplyRasterState();
    if (m_TexturesDirty)
        RebindTextures();

    IndexBufferMetal* const indices = static_cast<IndexBufferMetal*>(indexBuffer);
    int64_t previousBaseVertex = -1;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // The base vertex is applied as a byte offset of the streams: base vertex 100 with a
        // stride of 32 binds at byte 3200. Ranges that share a base vertex need no new binding.
        if (int64_t(range.baseVertex) != previousBaseVertex)
        {
            previousBaseVertex = range.baseVertex;
            for (int stream = 0; stream < streamCount && stream < 4; ++stream)
            {
                const VertexBufferMetal* const vertices =
                    static_cast<const VertexBufferMetal*>(vertexStreams[stream].buffer);
                MTLBuffer* const buffer = vertices != nullptr ? vertices->GetCurrent() : nullptr;
                const int64_t offset = int64_t(range.baseVertex) * vertexStreams[stream].stride;
                // Skips empty streams and bindings the encoder already has. The cache holds only
                // while the encoder stays the same, which is why InvalidateState clears it.
                if (buffer == nullptr ||
                    (buffer == m_CurrentVertexBuffers[stream] && offset == m_CurrentVertexOffsets[stream]))
                    continue;
                m_Encoder->setVertexBuffer(buffer, size_t(offset), uint32_t(stream + 1));
                m_CurrentVertexBuffers[stream] = buffer;
                m_CurrentVertexOffsets[stream] = offset;
            }
        }
        if (key.missingAttribute != 0)
            m_Encoder->setVertexBuffer(m_DefaultAttributes, 0, kDefaultAttributeIndex);
        const uint32_t instances = std::max(range.instanceCount, 1u);
        const MTLPrimitiveType primitive = ToMetalPrimitive(range.topology);
        if (range.topology == kPrimitiveQuads)
        {
            // Each quad a, b, c, d becomes the triangles a b c and c d a.
            const uint32_t count = indices != nullptr ? range.indexCount : range.vertexCount;
            // Leftover vertices are dropped: 10 indices give 2 quads.
            const uint32_t quads = count / 4;
            if (quads == 0)
                continue;
            const uint16_t* source = nullptr;
            if (indices != nullptr && indices->GetCurrent() != nullptr)
            {
                // A quad takes four 16-bit indices, or 8 bytes. A range that reaches past the end
                // of the index buffer is skipped whole, since the CPU reads it here.
                if (size_t(range.firstIndexByte) + size_t(quads) * 8 > indices->GetCurrent()->length())
                    continue;
                source = reinterpret_cast<const uint16_t*>(
                    static_cast<const uint8_t*>(indices->GetCurrent()->contents()) + range.firstIndexByte);
            }
            MTLBuffer* const triangles = m_Device->newBufferWithLength(size_t(quads) * 6 * sizeof(uint16_t), 0);
            uint16_t* const out = static_cast<uint16_t*>(triangles->contents());
            for (uint32_t q = 0; q < quads; ++q)
            {
                uint16_t corner[4];
                // Without an index buffer the corners are numbered from the first vertex. With
                // firstVertex 4, the second quad has corners 8 to 11 and becomes 8 9 10 and 10 11
                // 8.
                for (int c = 0; c < 4; ++c)
                    corner[c] = source != nullptr ? source[q * 4 + c] : uint16_t(range.firstVertex + q * 4 + c);
                const uint16_t order[6] = {corner[0], corner[1], corner[2], corner[2], corner[3], corner[0]};
                std::memcpy(out + q * 6, order, sizeof(order));
            }
            m_Encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, quads * 6, MTLIndexTypeUInt16, triangles, 0,
                                             instances);
            // The encoded draw holds its own reference, so the temporary buffer lives until the
            // GPU has read it.
            MTLObject::Release(triangles);
        }
        else if (indices != nullptr)
            m_Encoder->drawIndexedPrimitives(primitive, range.indexCount, MTLIndexTypeUInt16, indices->GetCurrent(),
                                             range.firstIndexByte, instances);
        else
            m_Encoder->drawPrimitives(primitive, range.firstVertex, range.vertexCount, instances);
    }
    GetFrameStats().AddDrawBuffersCall(ranges, rangeCount, indices != nullptr);
}
