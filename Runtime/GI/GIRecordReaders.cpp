/*
 * Turns a byte stream into images and kit records. Each reader follows the same path: read the
 * fixed part, check it, confirm that the announced bytes exist, and only then allocate and read
 * them. Record readers build a record in kit memory and either hand it to the caller or free it
 * and return null, so no half-read record gets out. GIMemoryStream remembers any failed operation
 * in a flag that is not reset, which lets a reader check IsOk once at the end.
 */
#include "Runtime/GI/GIRecordReaders.h"

#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "GI files are read as little-endian memory");

// Probes for the last byte instead of asking for a size, which the stream interface is not used
// for here. At position 100 with length 20 it seeks to 119, reads one byte and seeks back to 100.
// The subtraction from INT64_MAX keeps the target position from overflowing.
bool GIBytesFollow(GIKit::IStream& stream, const uint64_t length)
{
    if (length == 0)
        return true;
    const int64_t at = stream.Tell();
    if (at < 0 || length > uint64_t(INT64_MAX - at))
        return false;
    uint8_t last = 0;
    const bool present = stream.Seek(at + int64_t(length) - 1) && stream.Read(&last, 1, 1) == 1;
    // The seek back comes first in the expression so that it runs even when the probe failed.
    return stream.Seek(at) && present;
}

namespace
{
bool ReadExactly(GIKit::IStream& stream, void* const destination, const size_t size)
{
    return size == 0 || stream.Read(destination, 1, size) == size;
}
} // namespace

// Copies whole elements only. With 10 bytes left, an elementSize of 4 and a count of 3, it copies
// 2 elements, advances 8 bytes, returns 2 and marks the stream as failed.
size_t GIMemoryStream::Read(void* const destination, const size_t elementSize, const size_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    const size_t available = (m_Size - m_Position) / elementSize;
    const size_t read = count < available ? count : available;
    if (read < count)
        m_Ok = false;
    if (read > 0)
        std::memcpy(destination, m_Data + m_Position, read * elementSize);
    m_Position += read * elementSize;
    return read;
}

// The position just past the last byte is allowed. The result is the stream's overall state, so
// after an earlier failure a valid seek still moves the position but returns false.
bool GIMemoryStream::Seek(const int64_t position)
{
    if (position < 0 || uint64_t(position) > m_Size)
        m_Ok = false;
    else
        m_Position = size_t(position);
    return m_Ok;
}

// --- The ecm image

GIImage* GIImage::Create(const int32_t width, const int32_t height)
{
    // Multiplied in 64 bits so the limit test sees the true product: 50000 x 50000 is 2500000000,
    // above INT32_MAX, and is refused. An image with a zero side is valid and has null data.
    const int64_t count = int64_t(width) * height;
    if (width < 0 || height < 0 || count > INT32_MAX)
        return nullptr;
    GIImage* const image = new (GIKit::Allocate(sizeof(GIImage))) GIImage();
    image->width = width;
    image->height = height;
    if (count > 0)
        image->data = static_cast<uint32_t*>(GIKit::Allocate(size_t(count) * sizeof(uint32_t)));
    return image;
}

void GIImage::Destroy(GIImage* const image)
{
    if (image == nullptr)
        return;
    GIKit::Free(image->data);
    // The object was built by placement new in kit memory, so it is destroyed by hand and its
    // memory freed separately, after the pixels it owns.
    image->~GIImage();
    GIKit::Free(image);
}

// The sizes are read straight into the fields before they are checked. After a false return they
// need not describe data, so the image should then only be destroyed.
bool GIImage::Read(GIKit::IStream& stream)
{
    if (stream.Read(&width, sizeof(int32_t), 1) != 1 || stream.Read(&height, sizeof(int32_t), 1) != 1)
        return false;
    const int64_t count = int64_t(width) * height;
    if (width < 0 || height < 0 || count > INT32_MAX)
        return false;
    // Releases earlier pixels, so one image can be read into repeatedly.
    GIKit::Free(data);
    data = nullptr;
    if (count == 0)
        return true;
    const size_t bytes = size_t(count) * sizeof(uint32_t);
    if (!GIBytesFollow(stream, bytes))
        return false;
    data = static_cast<uint32_t*>(GIKit::Allocate(bytes));
    return stream.Read(data, sizeof(uint32_t), size_t(count)) == size_t(count);
}

// --- Kit records

namespace
{
// How a reader treats one data block: skipped, kept, or kept when the
// caller's flags hold `flag`.
struct BlockRule
{
    bool keep;
    int32_t flag;
};
constexpr BlockRule kSkip{false, 0};
constexpr BlockRule kKeep{true, 0};
constexpr BlockRule KeepWith(const int32_t flag)
{
    return BlockRule{true, flag};
}

// Reads an 8-byte header, with type at offset 0, flags at 2 and length at 4, then keeps or skips
// the payload. A skipped block still records its type, flags and length, so a nonzero length alone
// does not mean that data was loaded.
bool ReadBlock(GIKit::IStream& stream, const BlockRule rule, const int32_t flags, GIKit::DataBlock& block)
{
    uint8_t header[8];
    if (!ReadExactly(stream, header, sizeof(header)))
        return false;
    std::memcpy(&block.type, header, 2);
    std::memcpy(&block.flags, header + 2, 2);
    std::memcpy(&block.length, header + 4, 4);
    if (!GIBytesFollow(stream, block.length))
        return false;
    if (!rule.keep || (rule.flag != 0 && (flags & rule.flag) == 0))
        return stream.Seek(stream.Tell() + int64_t(block.length));
    if (block.length == 0)
        return true;
    block.data = GIKit::Allocate(block.length);
    return ReadExactly(stream, block.data, block.length);
}

// Reads a record's fixed header and its blocks by the rules; the header fix-up
// runs after the header and the finishing call after the blocks, or the
// cluster albedo fix-up after them when `clusterAlbedo`.
template <class Record>
Record* ReadBlockRecord(GIKit::IStream& stream, const BlockRule (&rules)[Record::kBlockCount], const int32_t flags,
                        const bool clusterAlbedo = false)
{
    Record* const record = new (GIKit::Allocate(sizeof(Record))) Record();
    // Magic and version are checked before any block is read, since the number of blocks and their
    // rules hold only for this exact version.
    bool ok = ReadExactly(stream, record->header, Record::kHeaderSize) && record->GetMagic() == GIKit::kRecordMagic &&
              record->GetVersion() == Record::kVersion;
    if (ok && !clusterAlbedo)
        ok = GIKit::FixUpHeader(*record);
    // Blocks lie one after another, so even unwanted ones are visited in order to move the stream
    // to the next header.
    for (size_t i = 0; ok && i < Record::kBlockCount; ++i)
        ok = ReadBlock(stream, rules[i], flags, record->blocks[i]);
    ok = ok && stream.IsOk();
    if (ok)
    {
        if constexpr (std::is_same_v<Record, GIKit::ClusterAlbedoWorkspaceMaterialData>)
            ok = GIKit::FixUpClusterAlbedo(*record);
        else
            ok = GIKit::FinishRecord(*record);
    }
    if (!ok)
    {
        GIKit::FreeRecord(record);
        return nullptr;
    }
    return record;
}
} // namespace

// Block 0 is always kept and the others depend on flags: a value of 6 keeps blocks 0, 1 and 2 and
// skips 3 and 4.
GIKit::InputWorkspace* ReadInputWorkspace(GIKit::IStream& stream, const int32_t flags)
{
    static constexpr BlockRule kRules[] = {kKeep, KeepWith(2), KeepWith(4), KeepWith(8), KeepWith(16)};
    return ReadBlockRecord<GIKit::InputWorkspace>(stream, kRules, flags);
}

GIKit::RadSystemCore* ReadSystemCore(GIKit::IStream& stream, const int32_t flags)
{
    static constexpr BlockRule kRules[] = {kKeep, kSkip, KeepWith(4), KeepWith(1)};
    return ReadBlockRecord<GIKit::RadSystemCore>(stream, kRules, flags);
}

// Flag bits are particular to each record type. Bit 4 selects block 4 here, but block 2 in
// ReadSystemCore.
GIKit::RadProbeSetCore* ReadProbeSetCore(GIKit::IStream& stream, const int32_t flags)
{
    static constexpr BlockRule kRules[] = {KeepWith(1), kSkip, KeepWith(8), KeepWith(2), KeepWith(4), KeepWith(16)};
    return ReadBlockRecord<GIKit::RadProbeSetCore>(stream, kRules, flags);
}

GIKit::ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoMaterialData(GIKit::IStream& stream)
{
    static constexpr BlockRule kRules[] = {kSkip, kKeep, kKeep};
    return ReadBlockRecord<GIKit::ClusterAlbedoWorkspaceMaterialData>(stream, kRules, kGIReadAllBlocks, true);
}

// This record has no magic or version, just a length and its bytes, so CheckVisibilityData is what
// decides whether the content is accepted.
GIKit::PrecomputedVisibilityData* ReadVisibilityData(GIKit::IStream& stream)
{
    auto* const record =
        new (GIKit::Allocate(sizeof(GIKit::PrecomputedVisibilityData))) GIKit::PrecomputedVisibilityData();
    bool ok = ReadExactly(stream, &record->length, sizeof(record->length)) && GIBytesFollow(stream, record->length);
    if (ok && record->length != 0)
    {
        record->data = GIKit::Allocate(record->length);
        ok = ReadExactly(stream, record->data, record->length);
    }
    ok = ok && stream.IsOk() && GIKit::CheckVisibilityData(*record);
    if (!ok)
    {
        GIKit::FreeRecord(record);
        return nullptr;
    }
    return record;
}
