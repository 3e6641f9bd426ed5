/*
 * Stores GPU program records as binary entries and lays them out behind a directory. WriteBlobBody
 * turns a record into a run of 32-bit words and padded strings through a BlobWordWriter. AddEntry
 * writes each new entry straight onto the end of one shared buffer, then cuts it off again if it
 * failed or equals an earlier one. Write runs once the entries are collected and puts the count
 * and directory in front of that buffer.
 */
#include "Runtime/Graphics/Shaders/ShaderBinaryDataWriter.h"

#include <cstring>
#include <string_view>

#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
// Binding kinds of the entry's last list.
constexpr uint32_t kBlobBindingTexture = 0;
constexpr uint32_t kBlobBindingConstantBuffer = 1;
constexpr uint32_t kBlobBindingBuffer = 2;
// A texture binding's extra word: the dimension in the low byte, the sampler
// index above it; all ones above the byte stand for no sampler.
constexpr uint32_t kBlobNoSampler = 0xFFFFFF00u;
// 0xFFFFFF00 >> 8 is 16777215, the pattern for no sampler, so the largest real index is one less,
// 16777214.
constexpr int32_t kBlobLargestSampler = int32_t((kBlobNoSampler >> 8) - 1);

// Appends to an array it does not own. Create it before the entry's first byte is written, because
// the array's size at that moment is the origin for padding.
class BlobWordWriter
{
public:
    explicit BlobWordWriter(dynamic_array<uint8_t>& out) : m_Out(out), m_Start(out.size()) {}

    void Word(const uint32_t value)
    {
        // Shifting puts the lowest byte first whatever the byte order of the host.
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        m_Out.insert(m_Out.end(), bytes, bytes + 4);
    }
    // Negative values keep their bit pattern: -1 is stored as four 0xFF bytes.
    void Word(const int32_t value) { Word(uint32_t(value)); }

    // Length, bytes, zeros to the next multiple of 4.
    bool Bytes(const void* const data, const size_t length)
    {
        // Checked before anything is written, since the length has to fit its one word.
        if (length > 0xFFFFFFFFu)
            return false;
        Word(uint32_t(length));
        const uint8_t* const bytes = static_cast<const uint8_t*>(data);
        m_Out.insert(m_Out.end(), bytes, bytes + length);
        // A 5-byte string takes 4 + 5 = 9 bytes and gets three zeros to reach 12; an empty one is
        // just its length word.
        while ((m_Out.size() - m_Start) % 4 != 0)
            m_Out.push_back(0);
        return true;
    }
    bool String(const char* const text, const size_t length) { return Bytes(text, length); }
    template <class Text>
    bool String(const Text& text)
    {
        return Bytes(text.data(), text.size());
    }

private:
    dynamic_array<uint8_t>& m_Out;
    // Items are aligned from the blob's first byte.
    size_t m_Start;
};

// Vectors and matrices share one layout and are told apart by the fourth word after the name. A
// vector is stored as 1 row, a matrix with 4 columns. The caller writes the sum of both list sizes
// beforehand, so both lists must be written in full.
template <class Vectors, class Matrices>
bool WriteBlobConstants(BlobWordWriter& writer, const Vectors& vectors, const Matrices& matrices)
{
    // name, index, rows, columns, is-matrix, an unused word, count.
    for (const GpuProgramRecord::VectorParameter& vector : vectors)
    {
        if (!writer.String(vector.name))
            return false;
        writer.Word(vector.index);
        writer.Word(int32_t(1));
        writer.Word(vector.columns);
        writer.Word(uint32_t(0));
        writer.Word(uint32_t(0));
        writer.Word(vector.count);
    }
    for (const GpuProgramRecord::MatrixParameter& matrix : matrices)
    {
        if (!writer.String(matrix.name))
            return false;
        writer.Word(matrix.index);
        writer.Word(matrix.rows);
        writer.Word(int32_t(4));
        writer.Word(uint32_t(1));
        writer.Word(uint32_t(0));
        writer.Word(matrix.count);
    }
    return true;
}

// The order of the sections is the format, so a change here needs the same change in the reader. A
// false return may leave part of an entry behind, which WriteGpuProgramBlob removes.
bool WriteBlobBody(const GpuProgramRecord& record, BlobWordWriter& writer)
{
    writer.Word(kGpuProgramBlobMagic);
    writer.Word(record.programType);
    writer.Word(uint32_t(0));
    writer.Word(uint32_t(0));
    writer.Word(uint32_t(0));

    // The count precedes the list, so the set is walked twice, once to count and once to write the
    // names.
    uint32_t keywordCount = 0;
    for (size_t i = 0; i < record.keywords.size(); ++i)
        keywordCount += record.keywords.test(i) ? 1 : 0;
    writer.Word(keywordCount);
    for (size_t i = 0; i < record.keywords.size(); ++i)
    {
        if (!record.keywords.test(i))
            continue;
        const char* const name = ShaderKeywordRegistry::GetName(int(i));
        if (!writer.String(name, std::strlen(name)))
            return false;
    }

    if (!writer.Bytes(record.code.data(), record.code.size()))
        return false;

    // A negative source means that the target is unbound, and only bound targets are stored.
    // Source 0 on target 0 and source 4 on target 3 give the count 2 and then the words 0, 0, 4,
    // 3.
    uint32_t bindingCount = 0;
    for (int target = 0; target < GpuProgramRecord::kMaxVertexTargets; ++target)
        bindingCount += record.channels.sourceForTarget[target] >= 0 ? 1 : 0;
    writer.Word(record.vertexInputFlags);
    writer.Word(bindingCount);
    for (int target = 0; target < GpuProgramRecord::kMaxVertexTargets; ++target)
    {
        const int32_t source = record.channels.sourceForTarget[target];
        if (source < 0)
            continue;
        writer.Word(source);
        writer.Word(int32_t(target));
    }

    // The first buffer holds the global parameters.
    writer.Word(uint32_t(record.constantBuffers.size() + 1));
    // The result needs no test, because Bytes fails only for lengths past 32 bits. The zero that
    // follows stands where the other buffers have their size.
    writer.String(std::string_view("$Globals"));
    writer.Word(int32_t(0));
    writer.Word(uint32_t(record.vectorParameters.size() + record.matrixParameters.size()));
    if (!WriteBlobConstants(writer, record.vectorParameters, record.matrixParameters))
        return false;
    for (const GpuProgramRecord::ConstantBuffer& buffer : record.constantBuffers)
    {
        if (!writer.String(buffer.name))
            return false;
        writer.Word(buffer.size);
        writer.Word(uint32_t(buffer.vectorParameters.size() + buffer.matrixParameters.size()));
        if (!WriteBlobConstants(writer, buffer.vectorParameters, buffer.matrixParameters))
            return false;
    }

    // One count covers three lists. Each item has the same shape, a name, a kind, an index and an
    // extra word, so the kind alone tells a reader which list it belongs to.
    writer.Word(uint32_t(record.textureParameters.size() + record.constantBufferBindings.size() +
                         record.bufferParameters.size()));
    for (const GpuProgramRecord::TextureParameter& texture : record.textureParameters)
    {
        // Both values share one word, so a dimension past 8 bits would run into the sampler index,
        // and a larger index would read as no sampler.
        if (texture.dimension < 0 || texture.dimension > 0xFF || texture.samplerIndex < -1 ||
            texture.samplerIndex > kBlobLargestSampler)
            return false;
        // Sampler 2 with dimension 4 gives 0x204; sampler -1 with dimension 4 gives 0xFFFFFF04.
        const uint32_t sampler = texture.samplerIndex < 0 ? kBlobNoSampler : uint32_t(texture.samplerIndex) << 8;
        if (!writer.String(texture.name))
            return false;
        writer.Word(kBlobBindingTexture);
        writer.Word(texture.index);
        writer.Word(sampler | uint32_t(texture.dimension));
    }
    for (const GpuProgramRecord::ConstantBufferBinding& binding : record.constantBufferBindings)
    {
        if (!writer.String(binding.name))
            return false;
        writer.Word(kBlobBindingConstantBuffer);
        writer.Word(binding.index);
        writer.Word(uint32_t(0));
    }
    for (const GpuProgramRecord::BufferParameter& buffer : record.bufferParameters)
    {
        if (!writer.String(buffer.name))
            return false;
        writer.Word(kBlobBindingBuffer);
        writer.Word(buffer.index);
        writer.Word(uint32_t(0));
    }
    return true;
}
} // namespace

// Appends, so `out` may already hold other entries. The old size is kept to cut a half-written
// entry off again.
bool WriteGpuProgramBlob(const GpuProgramRecord& record, dynamic_array<uint8_t>& out)
{
    const size_t start = out.size();
    BlobWordWriter writer(out);
    if (WriteBlobBody(record, writer))
        return true;
    out.resize_uninitialized(start);
    return false;
}

BinaryShaderDataWriter::BinaryShaderDataWriter()
    : m_Entries(MemoryLabel::Shader), m_Offsets(MemoryLabel::Shader), m_Sizes(MemoryLabel::Shader)
{
}

int32_t BinaryShaderDataWriter::AddEntry(const GpuProgramRecord& record)
{
    const size_t start = m_Entries.size();
    if (!WriteGpuProgramBlob(record, m_Entries))
        return -1;
    const size_t size = m_Entries.size() - start;
    // Compares with every earlier entry, sizes first. The new entry is last in the buffer, so
    // cutting back to `start` leaves the others in place. With entries of 40 and 60 bytes, a third
    // equal to the first is written at 100, removed, and answered with index 0.
    for (size_t i = 0; i < m_Offsets.size(); ++i)
    {
        if (m_Sizes[i] == size && std::memcmp(m_Entries.data() + m_Offsets[i], m_Entries.data() + start, size) == 0)
        {
            m_Entries.resize_uninitialized(start);
            return int32_t(i);
        }
    }
    // The index must fit int32_t, whose negative values are kept for failure.
    if (m_Offsets.size() >= size_t(INT32_MAX))
    {
        m_Entries.resize_uninitialized(start);
        return -1;
    }
    // Offsets count from the start of m_Entries, and m_Sizes runs parallel to m_Offsets, so the
    // two must grow together.
    m_Offsets.push_back(start);
    m_Sizes.push_back(size);
    return int32_t(m_Offsets.size() - 1);
}

bool BinaryShaderDataWriter::Write(dynamic_array<uint8_t>& out) const
{
    // Two entries of 40 bytes give a directory of 4 + 16 = 20 bytes, so they land at offsets 20
    // and 60. The sum is taken in 64 bits; once it fits 32 bits, each offset and size does too,
    // which makes the casts below lossless.
    const uint64_t directorySize = 4 + 8 * uint64_t(m_Offsets.size());
    if (directorySize + m_Entries.size() > 0xFFFFFFFFu)
        return false;
    // Replaces what `out` held, unlike WriteGpuProgramBlob, which appends. When the size check
    // fails, `out` is not touched.
    out.clear();
    out.reserve(size_t(directorySize) + m_Entries.size());
    BlobWordWriter writer(out);
    writer.Word(uint32_t(m_Offsets.size()));
    for (size_t i = 0; i < m_Offsets.size(); ++i)
    {
        writer.Word(uint32_t(directorySize + m_Offsets[i]));
        writer.Word(uint32_t(m_Sizes[i]));
    }
    out.insert(out.end(), m_Entries.data(), m_Entries.data() + m_Entries.size());
    return true;
}
