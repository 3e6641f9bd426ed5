/*
 * Collects the parameters a GPU program reads and serialises their current values into a byte
 * buffer. The Add methods fill the lists; MakeReady then sorts the value parameters and builds the
 * key table that FindValueParam searches. Both prepare methods write the same sequence: a value
 * section for the globals, one per constant buffer, a counted texture block and a buffer section.
 * Value and buffer records name their parameter by list index, so a buffer is only meaningful with
 * the layout that wrote it, unchanged since.
 */
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"

namespace
{
// All callbacks start null. The writers test each one before calling it, so preparing values also
// works before a lookup is set.
ShaderPropertyLookup gShaderPropertyLookup = {};

// Stands in for a missing vector or matrix. Its 16 floats are the largest value written.
const float kZeroValue[16] = {};

// Returns the property index and, if a list is given, records it there once. Index -1 is tested
// first, so it is recorded without asking IsBuiltin.
int32_t InternLayoutName(const char* const name, SortedIntVector* const names)
{
    // Reflection passes names from temporary buffers: nothing may be queued.
    FastPropertyName property;
    property.index = FastPropertyName::InternName(name);
    // Built-ins are the device's own values: the shader need not know them.
    if (names != nullptr && (property.index == -1 || !property.IsBuiltin()))
        names->InsertUnique(property.index);
    return property.index;
}

bool IsOpenGLRenderer(const GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Packs the name into the low 32 bits, the constant buffer into the next 16 and the list index
// into the top 16: name 5 in buffer 2 at index 3 gives 0x0003000200000005. Names go through
// uint32_t first, because sign extension of a negative one would overwrite the upper fields.
uint64_t MakeLookupKey(const int32_t name, const int32_t constantBuffer, const size_t index)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(name)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(constantBuffer) & 0xFFFF) << 32) |
           (static_cast<uint64_t>(index & 0xFFFF) << 48);
}

// Keys compare by their property index, signed: built-in indices carry the
// top tag bits and sort below the user names.
int32_t LookupKeyName(const uint64_t key)
{
    return static_cast<int32_t>(static_cast<uint32_t>(key));
}

// Stable, so parameters with the same name keep the order in which they were added.
void SortValueParams(dynamic_array<GpuProgramValueParam>& params)
{
    std::stable_sort(params.begin(), params.end(),
                     [](const GpuProgramValueParam& a, const GpuProgramValueParam& b) { return a.name < b.name; });
}

// Appends bytes with geometric growth.
uint8_t* AppendParamBytes(dynamic_array<uint8_t>& buffer, const size_t count)
{
    // With size 96 and capacity 100, appending 16 bytes reserves max(112, 200) = 200. The returned
    // bytes are uninitialised and the pointer lasts only until the next append, so callers fill
    // them at once.
    const size_t offset = buffer.size();
    if (offset + count > buffer.capacity())
        buffer.reserve(std::max(offset + count, 2 * buffer.capacity()));
    buffer.resize_uninitialized(offset + count);
    return buffer.data() + offset;
}

void AppendParamWord(dynamic_array<uint8_t>& buffer, const int32_t word)
{
    std::memcpy(AppendParamBytes(buffer, sizeof(word)), &word, sizeof(word));
}

// A float parameter holds its value and three zeros.
void AppendParamFloat(dynamic_array<uint8_t>& buffer, const float* const value)
{
    // Takes the same 16 bytes as a vector. A null value writes four zeros.
    float words[4] = {value != nullptr ? *value : 0.0f, 0.0f, 0.0f, 0.0f};
    std::memcpy(AppendParamBytes(buffer, sizeof(words)), words, sizeof(words));
}

// When value is null, count must not exceed the 16 floats of kZeroValue.
void AppendParamFloats(dynamic_array<uint8_t>& buffer, const float* const value, const size_t count)
{
    std::memcpy(AppendParamBytes(buffer, count * sizeof(float)), value != nullptr ? value : kZeroValue,
                count * sizeof(float));
}

enum ValueShape
{
    kValueShapeFloat,
    kValueShapeVector,
    kValueShapeMatrix,
};

// Decides both which lookup is asked and how many bytes are written. An array counts as a matrix
// whatever its column count, so it takes 16 floats; a non-array with two or three columns is
// written as a full vector of four.
ValueShape GetValueShape(const GpuProgramValueParam& param)
{
    if (param.isMatrix != 0 || param.arraySize > 1)
        return kValueShapeMatrix;
    return param.columnCount == 1 ? kValueShapeFloat : kValueShapeVector;
}

// Remembers where a value lies in the buffer so that it can be replaced later. Only values from
// the global sheet, built-ins and values not found are recorded; others keep the bytes just
// written.
void RecordPatch(ParamPatchLists* const patches, const ParamPatchLists::Kind kind, const ShaderPropertySource& source,
                 const int32_t name, const uint32_t offset, const int32_t dimension = 0)
{
    if (patches == nullptr)
        return;
    if (source.kind != kPropertyFromGlobalSheet && source.kind != kPropertyFromBuiltin &&
        source.kind != kPropertyNotFound)
        return;
    // A value that was not found has no slot, so -1 is stored whatever the lookup left in
    // source.slot.
    const int32_t slot = source.kind == kPropertyNotFound ? -1 : source.slot;
    patches->lists[kind].push_back(ParamPatchRecord{slot, name, offset, dimension});
}
} // namespace

void SetShaderPropertyLookup(const ShaderPropertyLookup& lookup)
{
    // The struct is copied, so the caller's may go away. The writers hold a reference to this
    // global while they run, so it must not be replaced during a prepare.
    gShaderPropertyLookup = lookup;
}

const ShaderPropertyLookup& GetShaderPropertyLookup()
{
    return gShaderPropertyLookup;
}

GpuProgramParamLayout::GpuProgramParamLayout()
    : m_ValueParams(MemoryLabel::GfxDevice), m_Keys(MemoryLabel::GfxDevice), m_BufferParams(MemoryLabel::GfxDevice),
      m_TextureParams(MemoryLabel::GfxDevice), m_ImageParams(MemoryLabel::GfxDevice),
      m_CounterBindings(MemoryLabel::GfxDevice)
{
    for (PerDrawMatrixBinding& binding : m_PerDrawMatrices)
        binding = PerDrawMatrixBinding{-1, 0, 0, 0};
}

// A negative index means the globals. The pointer is for immediate use: adding a constant buffer
// may move the lists.
dynamic_array<GpuProgramValueParam>* GpuProgramParamLayout::ValueList(const int32_t constantBuffer)
{
    if (constantBuffer < 0)
        return &m_ValueParams;
    ErrorAndReturnValueIf(static_cast<size_t>(constantBuffer) >= m_ConstantBuffers.size(),
                          FormatTempString("GPU program parameter refers to constant buffer %d of %d", constantBuffer,
                                           static_cast<int>(m_ConstantBuffers.size())),
                          nullptr);
    return &m_ConstantBuffers[constantBuffer].valueParams;
}

void GpuProgramParamLayout::AddVectorParam(const int32_t location, const int32_t baseType, const int32_t columnCount,
                                           const char* const name, const int32_t constantBuffer,
                                           SortedIntVector* const names)
{
    // The name is interned and recorded before the buffer index is checked, so it stays in names
    // even if the parameter is then rejected.
    const int32_t property = InternLayoutName(name, names);
    dynamic_array<GpuProgramValueParam>* const list = ValueList(constantBuffer);
    if (list == nullptr)
        return;
    list->push_back(GpuProgramValueParam{property, location, 1, baseType, 1, static_cast<uint8_t>(columnCount), 0});
    MarkChanged();
}

void GpuProgramParamLayout::AddMatrixParam(const int32_t location, const int32_t baseType, const char* const name,
                                           const int32_t rowCount, const int32_t columnCount,
                                           const int32_t constantBuffer, SortedIntVector* const names)
{
    // The per-draw matrices are computed by the device before each draw: the
    // binding says where they go. Inside a constant buffer the word names the
    // buffer (property index, low 16 bits) and its bind index (high 16 bits).
    uint32_t bufferWord = 0;
    // A buffer with name index 0x12345 and bind index 3 gives the word 0x00032345. A matrix
    // outside any constant buffer keeps 0.
    if (constantBuffer >= 0 && static_cast<size_t>(constantBuffer) < m_ConstantBuffers.size())
    {
        const GpuProgramConstantBuffer& buffer = m_ConstantBuffers[constantBuffer];
        bufferWord = (static_cast<uint32_t>(buffer.name) & 0xFFFF) | (static_cast<uint32_t>(buffer.bindIndex) << 16);
    }
    // A matrix accepted here gets no value parameter and its name is not added to names, so the
    // prepare methods never write it.
    if (SetPerDrawMatrixBinding(m_PerDrawMatrices, name, location, static_cast<uint16_t>(rowCount),
                                static_cast<uint16_t>(columnCount), bufferWord))
        return;

    const int32_t property = InternLayoutName(name, names);
    dynamic_array<GpuProgramValueParam>* const list = ValueList(constantBuffer);
    if (list == nullptr)
        return;
    list->push_back(GpuProgramValueParam{property, location, 1, baseType, static_cast<uint8_t>(rowCount),
                                         static_cast<uint8_t>(columnCount), 1});
    MarkChanged();
}

// Textures are neither sorted nor given keys: they are written in the order they were added, and
// each record carries its own units.
void GpuProgramParamLayout::AddTextureParam(const char* const name, const int32_t textureUnit,
                                            const int32_t samplerUnit, const int32_t dimension,
                                            SortedIntVector* const names)
{
    const int32_t property = InternLayoutName(name, names);
    m_TextureParams.push_back(GpuProgramTextureParam{property, textureUnit, samplerUnit, dimension});
    MarkChanged();
}

void GpuProgramParamLayout::AddBufferParam(const int32_t bindPoint, const char* const name,
                                           SortedIntVector* const names, const int32_t counterBinding,
                                           const int32_t counterOffset)
{
    const int32_t property = InternLayoutName(name, names);
    const GpuProgramBufferParam param{property, bindPoint, counterBinding, counterOffset};
    const GfxDeviceRenderer renderer = IsGfxDeviceAvailable() ? GetBackendGfxDevice().GetRenderer() : kGfxRendererNull;
    // Off OpenGL the list is in the order of adding. On OpenGL a buffer is stored at the position
    // of its bind point, so the index written into a record is also the bind point.
    if (!IsOpenGLRenderer(renderer) || bindPoint < 0)
    {
        m_BufferParams.push_back(param);
        return;
    }
    // The limit itself is allowed. The check comes before the resize, so a bind point beyond it
    // cannot grow the list.
    ErrorAndReturnIf(bindPoint > kMaxBufferBindPoint,
                     FormatTempString("GPU program buffer '%s' has bind point %d, above the limit %d", name, bindPoint,
                                      kMaxBufferBindPoint));
    const size_t index = static_cast<size_t>(bindPoint);
    // A first buffer at bind point 3 makes four entries, of which 0 to 2 are holes with name -1
    // that the prepare methods pass over. A second buffer at the same bind point replaces the
    // first.
    if (m_BufferParams.size() <= index)
        m_BufferParams.resize_initialized(index + 1, GpuProgramBufferParam{-1, -1, -1, -1});
    m_BufferParams[index] = param;
}

// Also drops the value parameters held by the buffers, and numbering starts at 0 again. The global
// parameters stay.
void GpuProgramParamLayout::ClearConstantBuffers(const size_t reserve)
{
    m_ConstantBuffers.clear();
    m_ConstantBuffers.reserve(reserve);
    MarkChanged();
}

void GpuProgramParamLayout::AddConstantBuffer(const int32_t name, const int32_t size, const int32_t bindIndex)
{
    // The position in this list is the constantBuffer argument of the other Add methods: the third
    // buffer added is 2. A buffer must therefore be added before its parameters.
    m_ConstantBuffers.emplace_back(name, size, bindIndex);
    MarkChanged();
}

// Sorts and rebuilds inside a const method, so the first reading call after a change writes to the
// lists.
void GpuProgramParamLayout::MakeReady() const
{
    if (m_State != kStateChanged)
        return;
    m_Keys.clear();
    // Each list must be sorted before its keys are made, because a key stores the parameter's
    // index in the sorted list.
    SortValueParams(m_ValueParams);
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_Keys.push_back(MakeLookupKey(m_ValueParams[i].name, kGlobalConstantBuffer, i));
    for (size_t buffer = 0; buffer < m_ConstantBuffers.size(); ++buffer)
    {
        dynamic_array<GpuProgramValueParam>& params = m_ConstantBuffers[buffer].valueParams;
        SortValueParams(params);
        for (size_t i = 0; i < params.size(); ++i)
            m_Keys.push_back(MakeLookupKey(params[i].name, static_cast<int32_t>(buffer), i));
    }
    // Keys were pushed with the globals first and then buffer by buffer. The stable sort keeps
    // that order among equal names, so a name present in the globals and in buffer 1 is found in
    // the globals.
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const uint64_t a, const uint64_t b) { return LookupKeyName(a) < LookupKeyName(b); });
    m_State = kStateReady;
}

// Returns the index in the sorted list and sets constantBuffer to the buffer, or to -1 for a
// global. If the name is unknown both are -1, so the return value must be checked first. The index
// holds until the layout changes.
int32_t GpuProgramParamLayout::FindValueParam(const int32_t name, int32_t& constantBuffer) const
{
    EnsureReady();
    const uint64_t* const found =
        std::lower_bound(m_Keys.begin(), m_Keys.end(), name,
                         [](const uint64_t key, const int32_t value) { return LookupKeyName(key) < value; });
    if (found == m_Keys.end() || LookupKeyName(*found) != name)
    {
        constantBuffer = -1;
        return -1;
    }
    // Reverses MakeLookupKey: 0x0003000200000005 gives buffer 2 and index 3.
    const int32_t buffer = static_cast<int32_t>((*found >> 32) & 0xFFFF);
    constantBuffer = buffer == kGlobalConstantBuffer ? -1 : buffer;
    return static_cast<int32_t>(*found >> 48);
}

// Writes a record for each parameter, found or not, as an index word followed by the value: 20
// bytes for a float or vector, 68 for a matrix.
void GpuProgramParamLayout::WriteValueSection(const dynamic_array<GpuProgramValueParam>& params,
                                              const ShaderPropertySheet* const sheet,
                                              const ShaderPropertySheet* const globalSheet,
                                              dynamic_array<uint8_t>& buffer, const uint32_t baseOffset,
                                              ParamPatchLists* const patches) const
{
    const ShaderPropertyLookup& lookup = gShaderPropertyLookup;
    for (size_t i = 0; i < params.size(); ++i)
    {
        const GpuProgramValueParam& param = params[i];
        AppendParamWord(buffer, static_cast<int32_t>(i));
        // Taken after the index word, so a patch points at the value itself. With baseOffset 64
        // and 20 bytes already in the buffer, the index word fills bytes 20 to 23 and the offset
        // is 64 + 24 = 88.
        const uint32_t offset = baseOffset + static_cast<uint32_t>(buffer.size());
        // Preset to not found, so a missing callback yields zeros and a patch record with slot -1.
        ShaderPropertySource source{-1, kPropertyNotFound};
        switch (GetValueShape(param))
        {
        case kValueShapeFloat:
            AppendParamFloat(buffer, lookup.findFloat != nullptr
                                         ? lookup.findFloat(sheet, globalSheet, param.name, source)
                                         : nullptr);
            RecordPatch(patches, ParamPatchLists::kFloats, source, param.name, offset);
            break;
        case kValueShapeVector:
            AppendParamFloats(
                buffer,
                lookup.findVector != nullptr ? lookup.findVector(sheet, globalSheet, param.name, source) : nullptr, 4);
            RecordPatch(patches, ParamPatchLists::kVectors, source, param.name, offset);
            break;
        case kValueShapeMatrix:
            AppendParamFloats(
                buffer,
                lookup.findMatrix != nullptr ? lookup.findMatrix(sheet, globalSheet, param.name, source) : nullptr, 16);
            RecordPatch(patches, ParamPatchLists::kMatrices, source, param.name, offset);
            break;
        }
    }
    // Written for an empty list too, so a reader always finds one section per constant buffer and
    // stays in step.
    AppendParamWord(buffer, kSectionEnd);
}

// Appends to whatever the buffer already holds; baseOffset is added to each patch offset for a
// buffer that will sit inside a larger one. Patches may be null.
void GpuProgramParamLayout::PrepareValues(const ShaderPropertySheet* const sheet,
                                          const ShaderPropertySheet* const globalSheet, dynamic_array<uint8_t>& buffer,
                                          const uint32_t baseOffset, ParamPatchLists* const patches,
                                          bool& needsTextureResolve) const
{
    EnsureReady();
    const ShaderPropertyLookup& lookup = gShaderPropertyLookup;

    WriteValueSection(m_ValueParams, sheet, globalSheet, buffer, baseOffset, patches);
    for (const GpuProgramConstantBuffer& constantBuffer : m_ConstantBuffers)
        WriteValueSection(constantBuffer.valueParams, sheet, globalSheet, buffer, baseOffset, patches);

    // The count is known once the textures are looked up.
    const size_t countAt = buffer.size();
    AppendParamWord(buffer, 0);
    int32_t textureCount = 0;
    if (lookup.findTexture != nullptr)
    {
        for (const GpuProgramTextureParam& param : m_TextureParams)
        {
            ShaderPropertySource source{-1, kPropertyNotFound};
            const ShaderTextureValue value =
                lookup.findTexture(sheet, globalSheet, param.name, param.dimension, source);
            // Textures have no index word, so the offset is the start of the whole binding, units
            // included.
            const uint32_t offset = baseOffset + static_cast<uint32_t>(buffer.size());
            const GfxTextureBinding binding{param.textureUnit, param.samplerUnit, value.texture};
            std::memcpy(AppendParamBytes(buffer, sizeof(binding)), &binding, sizeof(binding));
            ++textureCount;
            // A texture that was not found is still written and counted, and its record allows it
            // to be filled in later.
            if (patches != nullptr && (source.kind == kPropertyFromGlobalSheet || source.kind == kPropertyFromBuiltin ||
                                       source.kind == kPropertyNotFound))
            {
                // The tag goes into the patch record only, to mark the name as a built-in texture;
                // the layout's own name is unchanged.
                const int32_t name =
                    source.kind == kPropertyFromBuiltin
                        ? static_cast<int32_t>(static_cast<uint32_t>(param.name) | FastPropertyName::kBuiltinTextureTag)
                        : param.name;
                RecordPatch(patches, ParamPatchLists::kTextures, source, name, offset, param.dimension);
            }
            // Only ever set to true here, so the caller must initialise it and can gather the
            // answer over several layouts.
            if (source.kind == kPropertyNotFound)
                needsTextureResolve = true;
        }
    }
    std::memcpy(buffer.data() + countAt, &textureCount, sizeof(textureCount));

    for (size_t i = 0; i < m_BufferParams.size(); ++i)
    {
        const GpuProgramBufferParam& param = m_BufferParams[i];
        // Skips the holes between bind points. The index word still counts them, so it stays equal
        // to the position in the list.
        if (param.name == -1)
            continue;
        AppendParamWord(buffer, static_cast<int32_t>(i));
        const uint32_t offset = baseOffset + static_cast<uint32_t>(buffer.size());
        ShaderPropertySource source{-1, kPropertyNotFound};
        // Without a callback the handle is 0 and the source stays not found, which records a patch
        // with slot -1.
        const uint32_t handle =
            lookup.findBuffer != nullptr ? lookup.findBuffer(sheet, globalSheet, param.name, source) : 0;
        AppendParamWord(buffer, static_cast<int32_t>(handle));
        RecordPatch(patches, ParamPatchLists::kBuffers, source, param.name, offset);
    }
    AppendParamWord(buffer, kSectionEnd);
}

// Unlike WriteValueSection, leaves out parameters the sheet doesn't set. If only the third of four
// is set, the section is the index 2, its value and the end word.
void GpuProgramParamLayout::WriteSheetValueSection(const dynamic_array<GpuProgramValueParam>& params,
                                                   const ShaderPropertySheet& sheet,
                                                   dynamic_array<uint8_t>& buffer) const
{
    const ShaderPropertyLookup& lookup = gShaderPropertyLookup;
    for (size_t i = 0; i < params.size(); ++i)
    {
        const GpuProgramValueParam& param = params[i];
        const ValueShape shape = GetValueShape(param);
        const float* value = nullptr;
        // If the callback for the shape is missing, value stays null and the parameter is left
        // out.
        if (shape == kValueShapeFloat && lookup.sheetFloat != nullptr)
            value = lookup.sheetFloat(sheet, param.name);
        else if (shape == kValueShapeVector && lookup.sheetVector != nullptr)
            value = lookup.sheetVector(sheet, param.name);
        else if (shape == kValueShapeMatrix && lookup.sheetMatrix != nullptr)
            value = lookup.sheetMatrix(sheet, param.name);
        if (value == nullptr)
            continue;
        AppendParamWord(buffer, static_cast<int32_t>(i));
        if (shape == kValueShapeFloat)
            AppendParamFloat(buffer, value);
        else
            AppendParamFloats(buffer, value, shape == kValueShapeMatrix ? 16 : 4);
    }
    AppendParamWord(buffer, kSectionEnd);
}

// Uses the same section order as PrepareValues but only one sheet: there is no global fallback and
// nothing is recorded for patching.
void GpuProgramParamLayout::PrepareSheetValues(const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer) const
{
    EnsureReady();
    const ShaderPropertyLookup& lookup = gShaderPropertyLookup;

    WriteSheetValueSection(m_ValueParams, sheet, buffer);
    for (const GpuProgramConstantBuffer& constantBuffer : m_ConstantBuffers)
        WriteSheetValueSection(constantBuffer.valueParams, sheet, buffer);

    const size_t countAt = buffer.size();
    AppendParamWord(buffer, 0);
    int32_t textureCount = 0;
    if (lookup.sheetTexture != nullptr)
    {
        for (const GpuProgramTextureParam& param : m_TextureParams)
        {
            ShaderTextureValue value{0, 0};
            // Texture 0 is treated like an unset one and left out, so no empty binding is written.
            if (!lookup.sheetTexture(sheet, param.name, value) || value.texture == 0)
                continue;
            // A texture of another dimension than the program declares is left out, unless the
            // parameter takes kTexDimAny.
            if (value.dimension != param.dimension && param.dimension != kTexDimAny)
                continue;
            const GfxTextureBinding binding{param.textureUnit, param.samplerUnit, value.texture};
            std::memcpy(AppendParamBytes(buffer, sizeof(binding)), &binding, sizeof(binding));
            ++textureCount;
        }
    }
    // Counts the bindings written, which can be fewer than the texture parameters.
    std::memcpy(buffer.data() + countAt, &textureCount, sizeof(textureCount));

    if (lookup.sheetBuffer != nullptr)
    {
        for (size_t i = 0; i < m_BufferParams.size(); ++i)
        {
            uint32_t handle = 0;
            // The hole test comes first, so the sheet is never asked for name -1.
            if (m_BufferParams[i].name == -1 || !lookup.sheetBuffer(sheet, m_BufferParams[i].name, handle))
                continue;
            AppendParamWord(buffer, static_cast<int32_t>(i));
            AppendParamWord(buffer, static_cast<int32_t>(handle));
        }
    }
    // Needed even when no buffer was written or no callback is set, as the reader stops only at
    // this word.
    AppendParamWord(buffer, kSectionEnd);
}

// Expects section to point at the count word and returns the first byte after the bindings, where
// the buffer section starts. For two textures that is section + 4 + 2 * sizeof(GfxTextureBinding).
const uint8_t* GpuProgramParamLayout::ApplyTextures(const uint8_t* const section, GfxDevice& device,
                                                    const ShaderType stage)
{
    int32_t count = 0;
    std::memcpy(&count, section, sizeof(count));
    const uint8_t* const records = section + sizeof(count);
    // The records are passed in place as an array, which works because the prepare methods copy
    // whole GfxTextureBinding structs back to back. With no textures the device is not called.
    if (count > 0)
        device.SetTextures(stage, count, reinterpret_cast<const GfxTextureBinding*>(records));
    return records + static_cast<size_t>(count > 0 ? count : 0) * sizeof(GfxTextureBinding);
}
