/*
 * Compiles one shader stage from Metal source and copies its parameter values into that stage's
 * constant block. ApplyGpuProgram fetches the block from the device, and WriteMetalConstantValues
 * walks the parameter buffer section by section: WalkSection looks up each entry in the layout,
 * then WriteVector or WriteMatrix converts its floats to the declared base type. The walk ends at
 * the texture section, which ApplyGpuProgram passes on to ApplyTextures. A null cursor means an
 * index outside the layout and stops both the walk and the texture step.
 */
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"

namespace
{
// Both tables are indexed by the float's 8-bit exponent field: the base holds the half's exponent
// bits, the shift says how far the mantissa moves down.
uint16_t gHalfBase[256];
uint8_t gHalfShift[256];
std::once_flag gHalfTablesBuilt;

void BuildHalfTables()
{
    for (int i = 0; i < 256; ++i)
    {
        const int exponent = i - 127;
        if (exponent < -24)
        {
            // A shift of 24 clears the whole 23-bit mantissa, so magnitudes below 2^-24 become
            // zero with their sign kept.
            gHalfBase[i] = 0;
            gHalfShift[i] = 24;
        }
        else if (exponent < -14)
        {
            // Denormal halves store the float's implied leading 1 as a real bit. For 2^-15 the
            // base is 0x0400 >> 1 = 0x0200 and the shift 14, so the mantissa lands just below that
            // bit.
            gHalfBase[i] = uint16_t(0x0400 >> (-exponent - 14));
            gHalfShift[i] = uint8_t(-exponent - 1);
        }
        else if (exponent <= 15)
        {
            // For 1.5 the exponent is 0 and the base 15 << 10 = 0x3C00; the mantissa 0x400000 >>
            // 13 adds 0x200, giving 0x3E00.
            gHalfBase[i] = uint16_t((exponent + 15) << 10);
            gHalfShift[i] = 13;
        }
        else if (exponent < 128)
        {
            // Magnitudes from 65536 up become infinity; a mantissa bit left over here would turn
            // them into NaN.
            gHalfBase[i] = 0x7C00;
            gHalfShift[i] = 24;
        }
        else
        {
            // Infinity and NaN keep their mantissa's top bits.
            gHalfBase[i] = 0x7C00;
            gHalfShift[i] = 13;
        }
    }
}

int32_t TruncateToInt32(const float value)
{
    if (std::isnan(value))
        return 0;
    // As a float the constant rounds up to 2^31, so every value too large for the cast is caught;
    // casting one would be undefined behaviour.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

uint32_t TruncateToUInt32(const float value)
{
    if (std::isnan(value) || value <= 0.0f)
        return 0;
    if (value >= 4294967295.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

int32_t ReadWord(const uint8_t*& cursor)
{
    // memcpy lets the word sit at any byte address; the caller's own cursor moves on by 4.
    int32_t word;
    std::memcpy(&word, cursor, sizeof(word));
    cursor += sizeof(word);
    return word;
}

size_t ValueBytes(const GpuProgramValueParam& param)
{
    // Size in the parameter buffer, where values are full floats: a vector takes 16 bytes even if
    // it uses fewer columns.
    return param.isMatrix != 0 ? 64 : 16;
}

void WriteVector(const GpuProgramValueParam& param, const float* const values, uint8_t* const out)
{
    // A column count outside 1 to 4 counts as 4. Components are packed, so three halves fill 6
    // bytes and the bytes after them stay untouched.
    const int count = param.columnCount >= 1 && param.columnCount <= 4 ? param.columnCount : 4;
    switch (param.baseType)
    {
    case kGpuProgramBaseHalf:
    {
        uint16_t halves[4];
        ConvertFloatsToHalves(values, halves, count);
        std::memcpy(out, halves, size_t(count) * 2);
        break;
    }
    case kGpuProgramBaseShort:
        for (int i = 0; i < count; ++i)
        {
            // Clamps to 32 bits, then keeps the low 16: 70000 becomes 4464.
            const int16_t value = static_cast<int16_t>(TruncateToInt32(values[i]));
            std::memcpy(out + i * 2, &value, 2);
        }
        break;
    case kGpuProgramBaseBool:
        for (int i = 0; i < count; ++i)
            out[i] = values[i] != 0.0f ? 1 : 0;
        break;
    case kGpuProgramBaseInt:
        for (int i = 0; i < count; ++i)
        {
            const int32_t value = TruncateToInt32(values[i]);
            std::memcpy(out + i * 4, &value, 4);
        }
        break;
    default:
        std::memcpy(out, values, size_t(count) * 4);
        break;
    }
}

void WriteMatrix(const GpuProgramValueParam& param, const float* const values, uint8_t* const out)
{
    // Writes 16 elements whatever the column count, with no padding between them: 32 bytes for
    // halves, 16 for bools.
    switch (param.baseType)
    {
    case kGpuProgramBaseHalf:
    {
        uint16_t halves[16];
        ConvertFloatsToHalves(values, halves, 16);
        std::memcpy(out, halves, sizeof(halves));
        break;
    }
    case kGpuProgramBaseShort:
        for (int i = 0; i < 16; ++i)
        {
            const uint16_t value = static_cast<uint16_t>(TruncateToUInt32(values[i]));
            std::memcpy(out + i * 2, &value, 2);
        }
        break;
    case kGpuProgramBaseBool:
        for (int i = 0; i < 16; ++i)
            out[i] = values[i] != 0.0f ? 1 : 0;
        break;
    case kGpuProgramBaseInt:
        for (int i = 0; i < 16; ++i)
        {
            const int32_t value = TruncateToInt32(values[i]);
            std::memcpy(out + i * 4, &value, 4);
        }
        break;
    default:
        std::memcpy(out, values, 64);
        break;
    }
}

// Walks one value section; with a block, writes each entry at its offset.
const uint8_t* WalkSection(const dynamic_array<GpuProgramValueParam>& params, const uint8_t* cursor,
                           uint8_t* const block, const size_t blockSize)
{
    for (int32_t index = ReadWord(cursor); index != GpuProgramParamLayout::kSectionEnd; index = ReadWord(cursor))
    {
        // Without a parameter the entry's length is unknown, so the rest of the buffer cannot be
        // walked.
        if (index < 0 || size_t(index) >= params.size())
            return nullptr;
        const GpuProgramValueParam& param = params[size_t(index)];
        float values[16];
        std::memcpy(values, cursor, ValueBytes(param));
        // Advances before the test below, so that a skipped entry still leaves the cursor on the
        // next index.
        cursor += ValueBytes(param);
        // Measured with the full 16 or 64 bytes, the most either writer stores, so no write runs
        // past blockSize.
        if (block == nullptr || param.location < 0 || size_t(param.location) + ValueBytes(param) > blockSize)
            continue;
        if (param.isMatrix != 0)
            WriteMatrix(param, values, block + param.location);
        else
            WriteVector(param, values, block + param.location);
    }
    return cursor;
}
} // namespace

void ConvertFloatsToHalves(const float* const source, uint16_t* const destination, const int count)
{
    // Threads may convert at the same time; none gets past this line before the tables are
    // complete.
    std::call_once(gHalfTablesBuilt, &BuildHalfTables);
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &source[i], sizeof(bits));
        const uint32_t exponent = (bits >> 23) & 0xFF;
        const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
        // For -2.0 (0xC0000000) the base is 0x4000, the sign 0x8000 and the mantissa 0, giving
        // 0xC000.
        destination[i] = uint16_t(gHalfBase[exponent] | sign | ((bits & 0x7FFFFF) >> gHalfShift[exponent]));
    }
}

const uint8_t* WriteMetalConstantValues(const GpuProgramParamLayout& layout, const uint8_t* const parameterBuffer,
                                        uint8_t* const block)
{
    layout.EnsureReady();
    // The first section belongs to no constant buffer; it is walked without a block just to find
    // where the next one starts.
    const uint8_t* cursor = WalkSection(layout.GetValueParams(), parameterBuffer, nullptr, 0);
    for (size_t i = 0; cursor != nullptr && i < layout.GetConstantBufferCount(); ++i)
    {
        const GpuProgramConstantBuffer& buffer = layout.GetConstantBuffer(i);
        // Only the first buffer's values are stored; later sections are still walked to reach the
        // textures.
        cursor = WalkSection(buffer.valueParams, cursor, i == 0 ? block : nullptr, size_t(buffer.size));
    }
    return cursor;
}

GpuProgramMetal::GpuProgramMetal(const ShaderGpuProgramType type, const char* const source, MTLDevice* const device)
    : m_Stage(type == kShaderGpuProgramMetalVS ? kShaderVertex : kShaderFragment)
{
    m_ProgramKind = kProgramKindMetal;
    m_BackendWord = m_Stage;
    NSError* error = nullptr;
    m_Library = device != nullptr ? device->newLibraryWithSource(source, &error) : nullptr;
    // Tested apart from the library: a reported error is logged, but only a missing library or
    // entry point makes the program unsupported.
    if (error != nullptr)
    {
        const char* const description = error->localizedDescription();
        const char* const reason = error->localizedFailureReason();
        ConsolePrintf("%s\n%s\n\n", description != nullptr ? description : "<unknown>",
                      reason != nullptr ? reason : "");
        ConsolePrintLongText(source != nullptr ? source : "", -1);
        MTLObject::Release(error);
    }
    if (m_Library != nullptr)
    {
        m_Function = m_Library->newFunctionWithName(kEntryPoint);
        if (m_Function == nullptr)
            ConsolePrintf("Metal: Failed to get shader entry point '%s'\n", kEntryPoint);
    }
    if (m_Library == nullptr || m_Function == nullptr)
        m_NotSupported = true;
}

GpuProgramMetal::~GpuProgramMetal()
{
    MTLObject::Release(m_Function);
    MTLObject::Release(m_Library);
}

void GpuProgramMetal::SetName(const char* const name)
{
    // Cuts the name to 127 characters; null clears it, and GetPipelineState then sets no label.
    std::snprintf(m_Name, sizeof(m_Name), "%s", name != nullptr ? name : "");
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParamLayout& layout, const uint8_t* const parameterBuffer)
{
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    if (device == nullptr || parameterBuffer == nullptr)
        return;
    uint8_t* const block = layout.GetConstantBufferCount() > 0 ? device->GetStageConstants(m_Stage) : nullptr;
    const uint8_t* const textures = WriteMetalConstantValues(layout, parameterBuffer, block);
    if (textures != nullptr)
        GpuProgramParamLayout::ApplyTextures(textures, *device, m_Stage);
}

GpuProgram* CreateGpuProgramMetalForFactory(const ShaderGpuProgramType type, const char* const source,
                                            CreateGpuProgramOutput&)
{
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    // With no device the program is still created, and its constructor marks it unsupported.
    return NewWithLabel<GpuProgramMetal>(MemoryLabel::GfxDevice, type, source,
                                         device != nullptr ? device->GetMetalDevice() : nullptr);
}
