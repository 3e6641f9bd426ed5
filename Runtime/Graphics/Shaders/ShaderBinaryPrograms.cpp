/*
 * Builds the programs of a shader pass from parsed records, taking a sub-program's content from
 * the binary shader data when its record names an entry there. CreateProgram goes through the
 * records and calls CreateSubProgram, which looks up and parses the entry and hands the chosen
 * record to CreateSubProgramFromRecord. A null sub-program means the device cannot run its type,
 * and the program goes on without it. The same property name list is passed down through all these
 * calls. Two separate checks decide whether a platform text suits a renderer and whether a vertex
 * channel may feed a target.
 */
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
// SHADOWS_NATIVE: skipped without native shadow-map comparison.
constexpr size_t kShadowsNativeKeyword = 11;

// Copies the bytes because the address need not be aligned for a 32-bit read. The caller makes
// sure that four bytes are there.
uint32_t ReadWord(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// The format must have exactly one %s, which takes the shader name; a null name is replaced
// because %s needs a real string.
void LogBinaryDataWarning(const char* format, const BinaryShaderData& binaryData)
{
    const EngineString message =
        FormatToEngineString(format, binaryData.shaderName != nullptr ? binaryData.shaderName : "<unknown shader>");
    LogMessage(message.c_str(), 0, "", 0, kLogModeWarning, binaryData.instanceID, 0, 0);
}

// The name's property index, -1 without the name table.
int32_t PropertyIndexOf(const EngineString& name)
{
    return FastPropertyName::InternName(name.c_str());
}

// The record names its parameter words after the writer: for value
// parameters `index` holds the base type and `count` the location.
void AddValueParameters(GpuProgramParamLayout& layout,
                        const GpuProgramRecord::List<GpuProgramRecord::VectorParameter>& vectors,
                        const GpuProgramRecord::List<GpuProgramRecord::MatrixParameter>& matrices,
                        const int32_t constantBuffer, SortedIntVector* const names)
{
    // The fields go in by meaning, not by name: a vector with index 0 and count 5 has base type 0
    // and location 5. A matrix always has 4 columns here, as WriteBlobConstants stores it.
    for (const GpuProgramRecord::VectorParameter& vector : vectors)
        layout.AddVectorParam(vector.count, vector.index, vector.columns, vector.name.c_str(), constantBuffer, names);
    for (const GpuProgramRecord::MatrixParameter& matrix : matrices)
        layout.AddMatrixParam(matrix.count, matrix.index, matrix.name.c_str(), matrix.rows, 4, constantBuffer, names);
}

// The type is checked before anything is created, so a null return leaves nothing to free.
// Otherwise the caller receives the new sub-program.
ShaderSubProgram* CreateSubProgramFromRecord(const GpuProgramRecord& record, SortedIntVector* const propertyNames)
{
    const ShaderGpuProgramType type = static_cast<ShaderGpuProgramType>(record.programType);
    if (!CheckGpuProgramTypeUsable(type))
        return nullptr;
    ShaderSubProgram* const subProgram = NewWithLabel<ShaderSubProgram>(MemoryLabel::Shader, type, record.code.data(),
                                                                        record.code.size(), propertyNames);
    ShaderKeywordSet keywords;
    for (size_t i = 0; i < record.keywords.size(); ++i)
        if (record.keywords.test(i))
            keywords.Enable(static_cast<int>(i));
    subProgram->SetKeywords(keywords);

    // Unbound targets are copied too, with their negative source, so each slot gets a value.
    VertexChannelBindings& bindings = subProgram->GetChannelBindings();
    for (int target = 0; target < GpuProgramRecord::kMaxVertexTargets; ++target)
        bindings.slotChannels[target] = record.channels.sourceForTarget[target];
    bindings.channelMask = record.channels.usedSources;
    bindings.inputSlotMask = record.channels.boundTargets;
    // A record that binds no target gets the pair 0, 0. This comes after the slots and masks are
    // copied, so the copies cannot overwrite it.
    if (record.channels.boundTargets == 0)
        bindings.Bind(0, 0);

    GpuProgramParamLayout& layout = subProgram->GetParamLayout();
    // The -1 marks parameters outside any constant buffer; those inside one get the buffer's
    // position in the list.
    AddValueParameters(layout, record.vectorParameters, record.matrixParameters, -1, propertyNames);
    if (!record.constantBuffers.empty())
    {
        // Parameters refer to a buffer by its position i, so each buffer must be added, in record
        // order and with none left out.
        layout.ClearConstantBuffers(record.constantBuffers.size());
        for (size_t i = 0; i < record.constantBuffers.size(); ++i)
        {
            const GpuProgramRecord::ConstantBuffer& buffer = record.constantBuffers[i];
            // Bindings are matched to buffers by name. A buffer without one keeps -1, and if a
            // name occurs twice the later binding counts, as the loop does not stop at the first.
            int32_t bindIndex = -1;
            for (const GpuProgramRecord::ConstantBufferBinding& binding : record.constantBufferBindings)
                if (binding.name == buffer.name)
                    bindIndex = binding.index;
            // Rounded up to 16 bytes in 64 bits: a size near the 32-bit limit
            // (text or binary data may say anything) saturates instead of wrapping.
            const int64_t rounded = (int64_t(buffer.size) + 15) & ~int64_t(15);
            // A size of 20 gives 35 & ~15 = 32. A size of 2147483640 rounds to 2147483648, which
            // is past INT32_MAX, and so becomes 2147483632, the largest multiple of 16 that fits.
            const int32_t size = rounded > int64_t(INT32_MAX) ? int32_t(INT32_MAX & ~15) : int32_t(rounded);
            const int32_t name = PropertyIndexOf(buffer.name);
            layout.AddConstantBuffer(name, size, bindIndex);
            // Registered with the device when there is one; without it (the
            // null renderer) the layout alone describes the buffer.
            if (GfxDevice* const device = PeekGfxDevice())
                device->RegisterConstantBuffer(name, size);
            AddValueParameters(layout, buffer.vectorParameters, buffer.matrixParameters, static_cast<int32_t>(i),
                               propertyNames);
        }
    }
    layout.MakeReady();
    for (const GpuProgramRecord::TextureParameter& texture : record.textureParameters)
        layout.AddTextureParam(texture.name.c_str(), texture.index, texture.samplerIndex, texture.dimension,
                               propertyNames);
    for (const GpuProgramRecord::BufferParameter& buffer : record.bufferParameters)
        layout.AddBufferParam(buffer.index, buffer.name.c_str(), propertyNames, -1, 0);
    return subProgram;
}
} // namespace

// The data is checked in the order it is read: the count word, the directory slot, then the range
// that the slot names. The outputs are set only on success and point into the caller's data, so
// they last no longer than it does.
bool FindBinaryShaderDataEntry(const BinaryShaderData& binaryData, const int32_t index, const uint8_t*& start,
                               const uint8_t*& end)
{
    if (binaryData.data == nullptr || binaryData.size < 4 || index < 0)
        return false;
    const uint64_t count = ReadWord(binaryData.data);
    if (uint64_t(index) >= count)
        return false;
    // The count is itself read from the data and does not prove that the directory is all there,
    // so the end of this slot is checked too: index 2 needs 4 + 8 * 3 = 28 bytes.
    const uint64_t directoryEnd = 4 + 8 * (uint64_t(index) + 1);
    if (directoryEnd > binaryData.size)
        return false;
    const uint64_t offset = ReadWord(binaryData.data + 4 + 8 * uint64_t(index));
    const uint64_t size = ReadWord(binaryData.data + 8 + 8 * uint64_t(index));
    // The offset is tested first, so the subtraction cannot wrap. In 100 bytes, an entry at 60 may
    // have 40 bytes but not 41. An empty entry passes with start equal to end.
    if (offset > binaryData.size || size > binaryData.size - offset)
        return false;
    start = binaryData.data + offset;
    end = start + size;
    return true;
}

bool CheckGpuProgramTypeUsable(const ShaderGpuProgramType type)
{
    // The device answers 0 for a type it can run.
    return ShouldSkipGpuProgramType(type) == 0;
}

// Without a platform text, or for a renderer that is not listed, nothing is skipped.
bool SkipSubProgramForRenderer(const GfxDeviceRenderer renderer, const char* const platformText)
{
    if (platformText == nullptr)
        return false;
    const char* required = nullptr;
    // Switching on an int lets plain numbers stand as labels beside the named renderers.
    switch (int(renderer))
    {
    case 0:
        required = "opengl";
        break;
    case 1:
        required = "d3d9";
        break;
    case 2:
        required = "d3d11";
        break;
    case 3:
        required = "ps3";
        break;
    case 6:
        required = "xbox360";
        break;
    // The OpenGL devices accept one name each; the trailing space keeps
    // "gles " from matching inside "gles3 ".
    case kGfxRendererOpenGLES20:
        required = "gles ";
        break;
    case kGfxRendererOpenGLES3x:
        required = "gles3 ";
        break;
    case kGfxRendererOpenGLCore:
        required = "glcore ";
        break;
    case 12:
        required = "psp2";
        break;
    case 13:
        required = "ps4";
        break;
    case 14:
        required = "xboxone";
        break;
    default:
        return false;
    }
    // A search, not a comparison, so one block can serve several renderers: "gles gles3 " is kept
    // for both. FindBakePlatform wants the exact text and leaves such a block unbaked.
    return std::strstr(platformText, required) == nullptr;
}

// Target -1 and targets 12 to 27 take any source. Apart from those, source 0 goes to target 0
// only, 1 to 2, 2 to 1, and sources 3 to 7 to targets 3 to 11. So 2 to 1 passes while 1 to 1 is
// refused. With a null list the answer is the same but no message is added.
bool ValidateChannelBinding(const int32_t source, const int32_t target, ShaderMessageList* const messages)
{
    const bool allowed = (source == 0 && target == 0) || target == -1 || (target >= 12 && target <= 27) ||
                         (source == 1 && target == 2) || (source == 2 && target == 1) ||
                         (source >= 3 && source <= 7 && target >= 3 && target <= 11);
    if (!allowed && messages != nullptr)
        messages->Add(FormatToEngineString("Invalid channel binding (%d to %d)", source, target).c_str(), 0, false);
    return allowed;
}

namespace ShaderLab
{
ShaderSubProgram* CreateSubProgram(const ParserSubProgram& record, SortedIntVector* const propertyNames,
                                   const BinaryShaderData& binaryData)
{
    // -1 means that the record names no entry. When an entry is missing or does not parse, a
    // warning is logged and the record itself is used instead.
    if (record.blobIndex != -1)
    {
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        if (!FindBinaryShaderDataEntry(binaryData, record.blobIndex, start, end))
            LogBinaryDataWarning("Failed to find expected binary shader data in '%s'.", binaryData);
        else
        {
            // The type is read ahead of the full parse, so an entry for another device is dropped
            // without a warning and without falling back to the record. A type of 0 decides
            // nothing here and leaves the verdict to the parse.
            const uint32_t type = GetGpuProgramTypeFromBlob(start, end);
            if (type != 0 && !CheckGpuProgramTypeUsable(static_cast<ShaderGpuProgramType>(type)))
                return nullptr;
            // The entry replaces the parsed record completely: code, keywords, channels and
            // parameters all come from the data.
            GpuProgramRecord read;
            if (ParseGpuProgramBlob(start, end, read))
                return CreateSubProgramFromRecord(read, propertyNames);
            LogBinaryDataWarning("Failed to load GpuProgram from binary shader data in '%s'.", binaryData);
        }
    }
    return CreateSubProgramFromRecord(record, propertyNames);
}

Program* CreateProgram(const ParserSubProgram* const* records, const size_t recordCount, const int slot,
                       const int32_t sourceIndex, SortedIntVector* const propertyNames,
                       const BinaryShaderData& binaryData)
{
    // Sized for all records, though some may be skipped below. The program is returned even if no
    // sub-program was added.
    Program* const program = NewWithLabel<Program>(MemoryLabel::Shader, static_cast<int>(recordCount), slot);
    program->SetSourceIndex(sourceIndex);
    const bool nativeShadows = GetGraphicsCaps().hasShadowCompare;
    for (size_t i = 0; i < recordCount; ++i)
    {
        const ParserSubProgram& record = *records[i];
        // Tests the keywords of the parsed record, so a skipped sub-program costs no lookup in the
        // binary data.
        if (!nativeShadows && record.keywords.test(kShadowsNativeKeyword))
            continue;
        ShaderSubProgram* const subProgram = CreateSubProgram(record, propertyNames, binaryData);
        if (subProgram == nullptr)
            continue;
        // Only the first record has its GPU program made here. The index counts records, not added
        // sub-programs, so if record 0 was skipped, no later one takes its place.
        if (i == 0)
            subProgram->EnsureGpuProgram();
        program->AddSubProgram(subProgram);
    }
    return program;
}
} // namespace ShaderLab
