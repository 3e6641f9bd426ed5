/*
 * Builds GL programs from compute shader source, finds out by reflection which resources a program
 * uses and where they bind, and supplies constant buffers, uniforms, textures and buffers for a
 * dispatch. A program passes between calls as a handle whose object pointer is its record.
 * Constant buffer handles work the same way, but their records are also checked against a map of
 * registered ones. Binding resources marks barriers as pending and the dispatch issues them, so
 * UpdateComputeResources has to run before DispatchComputeProgram.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslPatchingGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslReflectionGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/ComputeShaderTypes.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
constexpr uint32_t kComputeStage = 5;

ComputeProgramParam ToComputeParam(const GpuProgramValueParam& param)
{
    return ComputeProgramParam{param.name,      param.baseType, param.location,
                               param.arraySize, param.rowCount, param.columnCount};
}

// The cast is unchecked, so the handle must come from CreateComputeProgram. A null object gives a
// null record, which callers take as nothing to do.
ComputeProgramGLES* ProgramOf(const ComputeProgramHandle handle)
{
    return static_cast<ComputeProgramGLES*>(handle.object);
}

ComputeResourceEntry* FirstNamed(dynamic_array<ComputeResourceEntry>& entries, const int32_t name)
{
    for (ComputeResourceEntry& entry : entries)
    {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}
} // namespace

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* const code, const size_t size)
{
    ComputeProgramHandle handle;
    if (!GetGraphicsCaps().hasComputeShaders || code == nullptr || size == 0)
        return handle;
    // The code comes as bytes with a length and need not end in a zero; the string adds the
    // terminator that c_str() provides.
    const std::string text(reinterpret_cast<const char*>(code), size);
    uint32_t shader = m_CallLayer.CreateShader(kComputeStage, text.c_str());
    if (!m_CallLayer.CheckShader(shader))
        return handle;
    uint32_t program = m_CallLayer.CreateComputeProgram(shader);
    // The program has been created from the shader by now, so the shader object is no longer
    // needed, whether or not the link check below succeeds.
    m_CallLayer.DeleteShader(shader);
    ErrorAndReturnValueIf(!m_CallLayer.CheckProgram(program), "ERROR: Unable to link compute shader!", handle);
    ComputeProgramGLES* const record = NewWithLabel<ComputeProgramGLES>(MemoryLabel::GfxDevice);
    record->program = program;
    handle.object = record;
    return handle;
}

// The handle is taken by reference so that it can be nulled, which makes a second call with it do
// nothing. Copies of the handle keep the old pointer and must not be used afterwards.
void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    ComputeProgramGLES* const record = ProgramOf(handle);
    if (record == nullptr)
        return;
    m_CallLayer.DeleteProgram(record->program);
    DeleteWithLabel(record, MemoryLabel::GfxDevice);
    handle.object = nullptr;
}

// Brings the kernel's resource lists in line with the linked program. Without preResolved they are
// rebuilt from reflection. With it the caller's entries stay and get their binding data updated,
// except that buffers the program doesn't have are removed. Constant buffers are listed afresh in
// both cases.
void GfxDeviceGLES::ResolveComputeProgramResources(const ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                                   ComputeConstantBufferList& constantBuffers,
                                                   ComputeShaderResources& resources, const bool preResolved)
{
    const ComputeProgramGLES* const record = ProgramOf(handle);
    if (record == nullptr)
        return;
    if (!preResolved)
    {
        kernel.buffers.clear();
        kernel.bufferWords.clear();
        kernel.textures.clear();
        kernel.images.clear();
    }
    kernel.constantBuffers.clear();

    m_State.SetProgram(m_CallLayer, record->program, false, 0);
    GpuProgramParamLayout* const layout = NewWithLabel<GpuProgramParamLayout>(MemoryLabel::GfxDevice);
    ReflectGLSLProgram(record->program, *layout, nullptr);

    for (const GpuProgramValueParam& param : layout->GetValueParams())
        resources.values.push_back(ToComputeParam(param));

    for (size_t i = 0; i < layout->GetConstantBufferCount(); ++i)
    {
        const GpuProgramConstantBuffer& buffer = layout->GetConstantBuffer(i);
        // The list may already hold this name from an earlier call, and then its description is
        // shared and keeps the size it has.
        auto found = std::find_if(constantBuffers.buffers.begin(), constantBuffers.buffers.end(),
                                  [&](const ComputeConstantBufferDesc& desc) { return desc.name == buffer.name; });
        if (found == constantBuffers.buffers.end())
        {
            ComputeConstantBufferDesc desc;
            desc.name = buffer.name;
            desc.size = buffer.size;
            constantBuffers.buffers.push_back(desc);
            // push_back may move the elements and leave the old iterator dangling, so the position
            // is taken again from the end.
            found = constantBuffers.buffers.end() - 1;
        }
        if (found->members.empty())
        {
            for (const GpuProgramValueParam& param : buffer.valueParams)
                found->members.push_back(ToComputeParam(param));
        }
        kernel.constantBuffers.push_back(ComputeResourceEntry{buffer.name, -1, buffer.bindIndex, -1, -1});
    }

    for (const GpuProgramTextureParam& texture : layout->GetTextureParams())
    {
        if (!preResolved)
        {
            kernel.textures.push_back(
                ComputeResourceEntry{texture.name, -1, texture.textureUnit, texture.samplerUnit, texture.dimension});
            continue;
        }
        // The name may be in either list, and textures wins if it is in both. A name found in
        // neither is skipped, not added.
        ComputeResourceEntry* entry = FirstNamed(kernel.textures, texture.name);
        if (entry == nullptr)
            entry = FirstNamed(kernel.images, texture.name);
        if (entry == nullptr)
            continue;
        entry->bindPoint = texture.textureUnit;
        const bool sampled = texture.samplerUnit >= 0;
        entry->samplerBindPoint = sampled ? texture.samplerUnit : -1;
        entry->dimension = sampled ? texture.dimension : -1;
    }

    const dynamic_array<GpuProgramBufferParam>& layoutBuffers = layout->GetBufferParams();
    if (!preResolved)
    {
        for (const GpuProgramBufferParam& buffer : layoutBuffers)
        {
            if (buffer.name == -1)
                continue;
            kernel.buffers.push_back(ComputeResourceEntry{buffer.name, -1, buffer.bindPoint, -1, -1});
            // Each buffer has two words, at 2 * i and 2 * i + 1, and the erase further down relies
            // on this pairing.
            kernel.bufferWords.push_back(4);
            kernel.bufferWords.push_back(0);
        }
    }
    else
    {
        // Going from the back lets an entry be erased without shifting those still to visit. The
        // decrement inside the test keeps the unsigned i from wrapping in the loop body when the
        // list is empty.
        for (size_t i = kernel.buffers.size(); i-- > 0;)
        {
            ComputeResourceEntry& entry = kernel.buffers[i];
            // The match uses secondName, not name. The test for -1 keeps an entry whose secondName
            // is -1 from matching an unnamed buffer.
            const auto named = std::find_if(layoutBuffers.begin(), layoutBuffers.end(),
                                            [&](const GpuProgramBufferParam& buffer)
                                            { return buffer.name != -1 && buffer.name == entry.secondName; });
            if (named != layoutBuffers.end())
            {
                const uint32_t bindPoint = static_cast<uint32_t>(named->bindPoint) & 0xFFFFu;
                // The bind point replaces the low 16 bits and the high half is kept: 0x00030001
                // with bind point 5 becomes 0x00030005.
                entry.bindPoint =
                    static_cast<int32_t>((static_cast<uint32_t>(entry.bindPoint) & 0xFFFF0000u) | bindPoint);
                if (2 * i + 1 < kernel.bufferWords.size())
                    kernel.bufferWords[2 * i + 1] = static_cast<uint32_t>(named->bindPoint);
                continue;
            }
            kernel.buffers.erase(kernel.buffers.begin() + i);
            // The pair of words goes with its buffer so that later pairs stay aligned; for i = 1,
            // words 2 and 3 are removed. The test keeps the erase inside a word list that is
            // shorter than the buffer list needs.
            if (2 * i + 1 < kernel.bufferWords.size())
                kernel.bufferWords.erase(kernel.bufferWords.begin() + 2 * i, kernel.bufferWords.begin() + 2 * i + 2);
        }
    }

    for (const GpuProgramImageParam& image : layout->GetImageParams())
    {
        if (!preResolved)
        {
            kernel.images.push_back(ComputeResourceEntry{image.name, -1, image.unit, -1, -1});
            continue;
        }
        if (ComputeResourceEntry* const entry = FirstNamed(kernel.images, image.name))
            entry->bindPoint = image.unit;
    }
    // layoutBuffers refers into the layout, so the layout can be deleted only after the last use
    // of the reflected lists.
    DeleteWithLabel(layout, MemoryLabel::GfxDevice);
}

void GfxDeviceGLES::CreateComputeConstantBuffers(const int count, const uint32_t* const sizes,
                                                 ConstantBufferHandle* const outBuffers)
{
    const bool supported = GetGraphicsCaps().hasComputeShaders;
    for (int i = 0; i < count; ++i)
    {
        // The output is set before the support test, so without compute shaders the caller gets
        // null objects, which the update and destroy calls skip.
        outBuffers[i].object = nullptr;
        if (!supported)
            continue;
        ComputeConstantBufferGLES* const record = NewWithLabel<ComputeConstantBufferGLES>(MemoryLabel::GfxDevice);
        record->id = CreateComputeBufferID();
        record->size = sizes[i];
        record->buffer = GetBufferPoolGLES().Acquire(sizes[i], kDataBufferUniforms, false);
        m_ComputeConstantBuffers.emplace(record->id, record);
        outBuffers[i].object = record;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(const int count, ConstantBufferHandle* const buffers)
{
    for (int i = 0; i < count; ++i)
    {
        auto* const record = static_cast<ComputeConstantBufferGLES*>(buffers[i].object);
        if (record == nullptr)
            continue;
        // Destruction needs the map to hold this very record under its id; otherwise the handle is
        // left as it is.
        const auto found = m_ComputeConstantBuffers.find(record->id);
        if (found == m_ComputeConstantBuffers.end() || found->second != record)
            continue;
        record->buffer->Release();
        // The id is read from the record, so this and the erase come before the record is deleted.
        FreeComputeBufferID(record->id);
        m_ComputeConstantBuffers.erase(found);
        DeleteWithLabel(record, MemoryLabel::GfxDevice);
        buffers[i].object = nullptr;
    }
}

void GfxDeviceGLES::ReleaseComputeConstantBuffers()
{
    // From the first delete until clear() the map holds pointers to deleted records, so nothing
    // called in between may look one up.
    for (auto& entry : m_ComputeConstantBuffers)
    {
        entry.second->buffer->Release();
        DeleteWithLabel(entry.second, MemoryLabel::GfxDevice);
    }
    m_ComputeConstantBuffers.clear();
}

// Uploads the changed buffers and binds the usable ones. Buffer i takes sizes[i] bytes from data +
// offsets[i], and a negative binding skips the upload as well as the bind.
void GfxDeviceGLES::UpdateComputeConstantBuffers(const int count, ConstantBufferHandle* const buffers,
                                                 const uint32_t dirtyMask, size_t, const uint8_t* const data,
                                                 const uint32_t* const sizes, const uint32_t* const offsets,
                                                 const int32_t* const bindings)
{
    for (int i = 0; i < count; ++i)
    {
        auto* const record = static_cast<ComputeConstantBufferGLES*>(buffers[i].object);
        if (bindings[i] < 0 || record == nullptr || m_ComputeConstantBuffers.count(record->id) == 0)
            continue;
        // The mask has 32 bits, so indices wrap and buffers 1 and 33 both follow bit 1. Without
        // the wrap, a shift by 32 or more would be undefined.
        if ((dirtyMask & (1u << (static_cast<uint32_t>(i) % 32))) != 0)
        {
            // Storage in flight is exchanged so that submitted work still reads its own values.
            // The replacement has the full record->size, not just sizes[i].
            if (record->buffer->IsInFlight())
            {
                record->buffer->Release();
                record->buffer = GetBufferPoolGLES().Acquire(record->size, kDataBufferUniforms, false);
            }
            record->buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        // Unchanged buffers are bound too. The bind follows the upload because the exchange above
        // may have brought in a different GL buffer.
        m_CallLayer.BindUniformBuffer(static_cast<uint32_t>(bindings[i]), record->buffer->GetGLBuffer());
    }
}

void GfxDeviceGLES::SetComputeUniform(const ComputeProgramHandle handle, const ComputeProgramParam& parameter,
                                      const size_t byteCount, const void* const data)
{
    const ComputeProgramGLES* const record = ProgramOf(handle);
    if (record == nullptr || data == nullptr)
        return;
    const int32_t rows = parameter.rows;
    const int32_t columns = parameter.columns;
    const int32_t count = parameter.arraySize;
    // The clamp keeps a negative product from becoming a huge size_t. One 4x4 float matrix expects
    // 16 elements: 64 bytes match, 48 bytes give 12 and end in an error, and 80 bytes give 20,
    // which logs a warning and still sets the first 16.
    const size_t expected = static_cast<size_t>(std::max(rows * columns * count, 0));
    const size_t given = byteCount / 4;
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were "
                                   "expected. The excess data is being discarded.",
                                   static_cast<int>(given), static_cast<int>(expected)));
    else if (given < expected)
    {
        ErrorString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                                 "Could not set uniform.",
                                 static_cast<int>(given), static_cast<int>(expected)));
        return;
    }
    // The setter tables below are indexed by these numbers less one or two, so values outside 1 to
    // 4 would read past them.
    if (rows < 1 || rows > 4 || columns < 1 || columns > 4)
        return;
    const GLFunctionsGLES& gl = m_CallLayer.gl;
    const uint32_t program = record->program;
    const int32_t location = parameter.location;
    // Vectors come as one column of rows or, as reflection gives them, one row
    // of columns: either way their component count.
    const int32_t components = std::max(rows, columns);
    const bool vector = rows == 1 || columns == 1;
    const auto* const floats = static_cast<const float*>(data);
    const auto* const ints = static_cast<const int32_t*>(data);
    const auto* const uints = static_cast<const uint32_t*>(data);
    if (parameter.baseType == 0)
    {
        if (vector)
        {
            using Setter = PFNGLPROGRAMUNIFORM1FVPROC;
            // A 3x1 and a 1x3 parameter both have 3 components and so use the third setter. A
            // setter that is null is skipped without a message.
            const Setter setters[] = {gl.glProgramUniform1fv, gl.glProgramUniform2fv, gl.glProgramUniform3fv,
                                      gl.glProgramUniform4fv};
            if (setters[components - 1] != nullptr)
                setters[components - 1](program, location, count, floats);
            return;
        }
        using MatrixSetter = PFNGLPROGRAMUNIFORMMATRIX2FVPROC;
        const MatrixSetter matrices[3][3] = {
            {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
            {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
            {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv}};
        // GL names matrix setters by columns, then rows, and both are at least 2 here. Four
        // columns and three rows give matrices[2][1], the 4x3 setter. GL_FALSE means the data is
        // read column by column.
        const MatrixSetter setter = matrices[columns - 2][rows - 2];
        if (setter != nullptr)
            setter(program, location, count, GL_FALSE, floats);
        return;
    }
    const int32_t size = vector ? components : rows;
    // Type 1 takes the signed setters, and whatever is neither 0 nor 1 falls through to the
    // unsigned ones.
    if (parameter.baseType == 1)
    {
        using Setter = PFNGLPROGRAMUNIFORM1IVPROC;
        const Setter setters[] = {gl.glProgramUniform1iv, gl.glProgramUniform2iv, gl.glProgramUniform3iv,
                                  gl.glProgramUniform4iv};
        if (setters[size - 1] != nullptr)
            setters[size - 1](program, location, count, ints);
        return;
    }
    using Setter = PFNGLPROGRAMUNIFORM1UIVPROC;
    const Setter setters[] = {gl.glProgramUniform1uiv, gl.glProgramUniform2uiv, gl.glProgramUniform3uiv,
                              gl.glProgramUniform4uiv};
    if (setters[size - 1] != nullptr)
        setters[size - 1](program, location, count, uints);
}

// Resources that are read go before those that are written. If one is in both groups, its read
// must mark a barrier for the earlier write, before the written loop stamps the coming one.
void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceBindings& resources)
{
    for (int32_t i = 0; i < resources.textureCount; ++i)
    {
        const TextureID texture = resources.textures[i];
        if (texture == 0)
            continue;
        const GLTextureRecord* const record = FindGLTextureRecord(texture);
        if (record != nullptr)
            m_State.MarkBarrierPending(kBarrierTextureFetch, record->lastComputeWrite);
        // The sampler sits in the high 16 bits, so 0x00020007 gives 2, and values above
        // kSamplerNone are cut to it.
        const uint32_t sampler = std::min<uint32_t>(resources.samplerWords[i] >> 16, kSamplerNone);
        m_State.SetTexture(m_CallLayer, record != nullptr ? record->texture : 0,
                           static_cast<TextureDimension>(resources.textureDimensions[i]),
                           static_cast<uint32_t>(resources.textureUnits[i]), sampler);
    }
    // Counter locations come in pairs: for buffer 2, element 4 is the counter binding and element
    // 5 the counter offset.
    for (int32_t i = 0; i < resources.readBufferCount; ++i)
        BindComputeBuffer(resources.readBuffers[i], resources.readBufferBindings[i],
                          resources.readBufferCounterLocations[2 * i], resources.readBufferCounterLocations[2 * i + 1],
                          false, true, false);
    for (int32_t i = 0; i < resources.writtenCount; ++i)
    {
        const int32_t binding = resources.writtenBindings[i];
        // The sign bit tells an image from a buffer, and the other 31 bits are the image unit:
        // 0x80000003 means unit 3. The same index i then reads writtenTextures instead of
        // writtenBuffers.
        if (binding < 0)
        {
            BindRandomWriteImage(resources.writtenTextures[i], static_cast<uint32_t>(binding) & 0x7FFFFFFFu);
            continue;
        }
        // With reset false, a counter carries on from its last value, unlike that of a random
        // write target bound for a draw.
        BindComputeBuffer(resources.writtenBuffers[i], binding, resources.writtenCounterLocations[2 * i],
                          resources.writtenCounterLocations[2 * i + 1], false, false, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(const ComputeProgramHandle handle, const int threadGroupsX,
                                           const int threadGroupsY, const int threadGroupsZ)
{
    const ComputeProgramGLES* const record = ProgramOf(handle);
    if (record == nullptr)
        return;
    m_State.SetProgram(m_CallLayer, record->program, false, 0);
    // The allowed set must be in place before the pending barriers are issued, and they must go
    // out before the dispatch so that it sees earlier shader writes.
    m_State.allowedBarriers = kBarriersAllowedDispatch;
    m_State.IssuePendingBarriers(m_CallLayer);
    if (m_CallLayer.gl.glDispatchCompute != nullptr)
        m_CallLayer.gl.glDispatchCompute(static_cast<GLuint>(threadGroupsX), static_cast<GLuint>(threadGroupsY),
                                         static_cast<GLuint>(threadGroupsZ));
}
