/*
 * Turns a binary GPU program blob into a GpuProgramRecord. ParseGpuProgramBlob runs one BlobReader
 * through the header, keywords, code, channel bindings, constant buffers and resource bindings.
 * The sections carry no offsets, so each helper must consume its own section exactly and they must
 * run in this order. A false from any read or helper ends the parse at once, with what was already
 * added left in the record. Keyword names become bit indices through a hook shared by the whole
 * process.
 */
#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"

#include <cstring>
#include <string_view>

#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
// Null until SetShaderKeywordHook is called; ParseKeywords tests it for each name.
ShaderKeywordHook gShaderKeywordHook = nullptr;

// Little-endian words and length-prefixed strings, every item at a multiple of 4
// bytes from the blob start. Every read is checked against the blob end.
class BlobReader
{
public:
    // The range must not be reversed: a negative difference would become a huge size_t and defeat
    // the bounds checks. Both functions that create a reader test this first.
    BlobReader(const uint8_t* start, const uint8_t* end) : m_Start(start), m_Size(static_cast<size_t>(end - start)) {}

    bool ReadWord(uint32_t& value)
    {
        // The offset never passes the size, so this subtraction cannot wrap, whereas adding 4 to
        // the offset and comparing would need its own overflow check.
        if (m_Size - m_Offset < 4)
        {
            return false;
        }
        const uint8_t* bytes = m_Start + m_Offset;
        // Building the word from single bytes works on a host of either byte order and needs no
        // alignment of the blob in memory.
        value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        m_Offset += 4;
        return true;
    }

    // Unlike the unsigned overload, which leaves its argument alone on failure, this one sets
    // value to 0 when the word is missing.
    bool ReadWord(int32_t& value)
    {
        uint32_t word = 0;
        const bool read = ReadWord(word);
        value = static_cast<int32_t>(word);
        return read;
    }

    // Checks that length bytes remain and answers where they start; skips them and the padding.
    bool ReadBytes(const uint32_t length, const uint8_t*& bytes)
    {
        if (length > m_Size - m_Offset)
        {
            return false;
        }
        bytes = m_Start + m_Offset;
        m_Offset += length;
        // Rounds up to the next multiple of 4: 5 bytes read from offset 4 end at 9, and the next
        // item starts at 12. If the blob ends at 10, the offset stops at 10 instead, so missing
        // padding after the last item is no error and the offset stays within the size.
        const size_t padded = (m_Offset + 3) & ~static_cast<size_t>(3);
        m_Offset = padded < m_Size ? padded : m_Size;
        return true;
    }

    // The text stays in the blob; the view lives as long as the reader's bytes.
    bool ReadString(std::string_view& text)
    {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!ReadWord(length) || !ReadBytes(length, bytes))
        {
            return false;
        }
        text = std::string_view(reinterpret_cast<const char*>(bytes), length);
        return true;
    }

private:
    const uint8_t* m_Start;
    size_t m_Size;
    size_t m_Offset = 0;
};

// The names are read even when no hook is set, because the code length follows directly after the
// last one.
bool ParseKeywords(BlobReader& reader, GpuProgramRecord& record)
{
    uint32_t count = 0;
    if (!reader.ReadWord(count))
    {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string_view name;
        if (!reader.ReadString(name))
        {
            return false;
        }
        if (gShaderKeywordHook == nullptr)
        {
            continue;
        }
        // The name points into the blob and need not end in a zero byte, so its length goes with
        // it.
        const int index = gShaderKeywordHook(name.data(), name.size());
        // A negative index, or one of 128 and above, drops the keyword without failing the parse;
        // std::bitset::set would throw on an index outside the set.
        if (index >= 0 && index < GpuProgramRecord::kMaxShaderKeywords)
        {
            record.keywords.set(static_cast<size_t>(index));
        }
    }
    return true;
}

// Reads a flags word and a count, then one source and target pair per binding. The flags reach the
// record only after every pair has been accepted.
bool ParseChannelBindings(BlobReader& reader, GpuProgramRecord& record)
{
    uint32_t flags = 0;
    uint32_t count = 0;
    if (!reader.ReadWord(flags) || !reader.ReadWord(count))
    {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t source = 0;
        uint32_t target = 0;
        if (!reader.ReadWord(source) || !reader.ReadWord(target))
        {
            return false;
        }
        // The record has 28 target slots and a 32-bit mask of sources.
        if (target >= static_cast<uint32_t>(GpuProgramRecord::kMaxVertexTargets) || source >= 32)
        {
            return false;
        }
        record.BindChannel(static_cast<int32_t>(source), static_cast<int32_t>(target));
    }
    record.vertexInputFlags |= flags;
    return true;
}

// Each buffer is a name, a size and a constant count followed by its constants. The name and size
// of the first buffer are read only to move past them.
bool ParseConstantBuffers(BlobReader& reader, GpuProgramRecord& record)
{
    uint32_t bufferCount = 0;
    if (!reader.ReadWord(bufferCount))
    {
        return false;
    }
    for (uint32_t buffer = 0; buffer < bufferCount; ++buffer)
    {
        std::string_view bufferName;
        int32_t size = 0;
        uint32_t constantCount = 0;
        if (!reader.ReadString(bufferName) || !reader.ReadWord(size))
        {
            return false;
        }
        // The first buffer's constants are the global parameters.
        if (buffer != 0)
        {
            // Must come before the buffer's constants are read, since the record files each
            // parameter under the buffer added last.
            record.AddConstantBuffer(bufferName, size);
        }
        if (!reader.ReadWord(constantCount))
        {
            return false;
        }
        for (uint32_t constant = 0; constant < constantCount; ++constant)
        {
            std::string_view name;
            int32_t index = 0;
            int32_t rows = 0;
            int32_t columns = 0;
            uint32_t isMatrix = 0;
            uint32_t skipped = 0;
            int32_t count = 0;
            // All seven items are read for either kind, which keeps the reader in step. A matrix
            // then keeps its rows and a vector its columns.
            if (!reader.ReadString(name) || !reader.ReadWord(index) || !reader.ReadWord(rows) ||
                !reader.ReadWord(columns) || !reader.ReadWord(isMatrix) || !reader.ReadWord(skipped) ||
                !reader.ReadWord(count))
            {
                return false;
            }
            if (isMatrix != 0)
            {
                record.AddMatrixParameter(index, count, rows, name);
            }
            else
            {
                record.AddVectorParameter(index, count, columns, name);
            }
        }
    }
    return true;
}

// Every entry has the same layout, a name and three words, whatever its kind. An unknown kind can
// therefore be ignored without losing the position of the next entry.
bool ParseBindings(BlobReader& reader, GpuProgramRecord& record)
{
    uint32_t count = 0;
    if (!reader.ReadWord(count))
    {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string_view name;
        uint32_t kind = 0;
        int32_t index = 0;
        uint32_t extra = 0;
        if (!reader.ReadString(name) || !reader.ReadWord(kind) || !reader.ReadWord(index) || !reader.ReadWord(extra))
        {
            return false;
        }
        switch (kind)
        {
        case 0:
        {
            // The low byte is the dimension and the upper 24 bits are the sampler index, all ones
            // meaning none. So 0x00000302 gives dimension 2 and sampler 3, while 0xFFFFFF02 gives
            // dimension 2 and sampler -1.
            const int32_t sampler = extra >= 0xFFFFFF00u ? -1 : static_cast<int32_t>(extra >> 8);
            record.AddTextureParameter(index, name, static_cast<int32_t>(extra & 0xFF), sampler);
            break;
        }
        case 1:
            record.AddConstantBufferBinding(name, index);
            break;
        case 2:
            record.AddBufferParameter(name, index);
            break;
        default:
            break;
        }
    }
    return true;
}
} // namespace

uint32_t GetGpuProgramTypeFromBlob(const uint8_t* start, const uint8_t* end)
{
    // A reversed range gives a negative difference and is turned away here too. With 8 bytes
    // present, neither read below can fail, so their results are not tested.
    if (start == nullptr || end - start < 8)
    {
        return 0;
    }
    BlobReader reader(start, end);
    uint32_t magic = 0;
    uint32_t type = 0;
    reader.ReadWord(magic);
    reader.ReadWord(type);
    return magic == kGpuProgramBlobMagic ? type : 0;
}

bool ParseGpuProgramBlob(const uint8_t* start, const uint8_t* end, GpuProgramRecord& record)
{
    if (start == nullptr || end < start)
    {
        return false;
    }
    BlobReader reader(start, end);

    uint32_t magic = 0;
    uint32_t skipped = 0;
    // The header is five words, 20 bytes, the last three of which are passed over. Evaluation
    // stops at the first failure, so a blob with a foreign magic leaves programType untouched.
    if (!reader.ReadWord(magic) || magic != kGpuProgramBlobMagic || !reader.ReadWord(record.programType) ||
        !reader.ReadWord(skipped) || !reader.ReadWord(skipped) || !reader.ReadWord(skipped))
    {
        return false;
    }
    if (!ParseKeywords(reader, record))
    {
        return false;
    }

    uint32_t codeLength = 0;
    const uint8_t* code = nullptr;
    // A code length of 0 is accepted and assigns an empty range.
    if (!reader.ReadWord(codeLength) || !reader.ReadBytes(codeLength, code))
    {
        return false;
    }
    record.code.assign(code, code + codeLength);

    if (!ParseChannelBindings(reader, record) || !ParseConstantBuffers(reader, record) ||
        !ParseBindings(reader, record))
    {
        return false;
    }
    return true;
}

// Affects only keywords parsed afterwards; bits already set in a record stay as they are. Passing
// null turns keyword lookup off again.
void SetShaderKeywordHook(const ShaderKeywordHook hook)
{
    gShaderKeywordHook = hook;
}
