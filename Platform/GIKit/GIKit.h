#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The GI kit's side of precomputed GI data: a stream the engine supplies,
// 16-byte aligned memory, the records read from GI files and the routines
// that take them over once read.
namespace GIKit
{
// A readable stream over precomputed data (the engine supplies one over an
// open file).
class IStream
{
public:
    virtual ~IStream() = default;
    // Reads up to count elements of elementSize bytes; answers the number of
    // whole elements read.
    virtual size_t Read(void* destination, size_t elementSize, size_t count) = 0;
    virtual int64_t Tell() = 0;
    // To an absolute position; false when the position cannot be reached.
    virtual bool Seek(int64_t position) = 0;
    // False once a read came short or a seek failed.
    virtual bool IsOk() const = 0;
};

void* Allocate(size_t size);
void Free(void* memory);

constexpr uint32_t kRecordMagic = 0xAD105174u;

// A data block of a record: its type, flags and bytes (null for length 0 or
// for a block that was skipped).
struct DataBlock
{
    uint16_t type = 0;
    uint16_t flags = 0;
    uint32_t length = 0;
    void* data = nullptr;
};

// A record of a fixed header (magic, version, the 16-bit platform index,
// then the kit's fields) and its data blocks.
template <size_t HeaderSize, size_t BlockCount>
struct BlockRecord
{
    static constexpr size_t kHeaderSize = HeaderSize;
    static constexpr size_t kBlockCount = BlockCount;
    static_assert(HeaderSize >= 16, "every record header holds magic, version and platform");

    alignas(16) uint8_t header[HeaderSize] = {};
    DataBlock blocks[BlockCount];
    // Set by the kit's header fix-up and finishing call.
    bool headerFixedUp = false;
    bool finished = false;

    uint32_t GetMagic() const { return ReadWord(0); }
    uint32_t GetVersion() const { return ReadWord(4); }
    uint16_t GetPlatform() const { return uint16_t(header[8] | (header[9] << 8)); }

private:
    uint32_t ReadWord(const size_t at) const
    {
        return uint32_t(header[at]) | (uint32_t(header[at + 1]) << 8) | (uint32_t(header[at + 2]) << 16) |
               (uint32_t(header[at + 3]) << 24);
    }
};

struct InputWorkspace : BlockRecord<16, 5>
{
    static constexpr uint32_t kVersion = 16;
};
struct RadSystemCore : BlockRecord<48, 4>
{
    static constexpr uint32_t kVersion = 36;
};
struct RadProbeSetCore : BlockRecord<128, 6>
{
    static constexpr uint32_t kVersion = 29;
};
struct ClusterAlbedoWorkspaceMaterialData : BlockRecord<16, 3>
{
    static constexpr uint32_t kVersion = 11;
};
struct PrecomputedVisibilityData
{
    uint32_t length = 0;
    void* data = nullptr;
    bool checked = false;
};

// Routines the readers hand records to; this stand-in accepts every record.
template <class Record>
bool FixUpHeader(Record& record)
{
    record.headerFixedUp = true;
    return true;
}
template <class Record>
bool FinishRecord(Record& record)
{
    record.finished = true;
    return true;
}
bool FixUpClusterAlbedo(ClusterAlbedoWorkspaceMaterialData& record);
bool CheckVisibilityData(PrecomputedVisibilityData& record);

// Frees a record with its blocks.
template <class Record>
void FreeRecord(Record* record)
{
    if (record == nullptr)
        return;
    for (DataBlock& block : record->blocks)
        Free(block.data);
    record->~Record();
    Free(record);
}
void FreeRecord(PrecomputedVisibilityData* record);

// An output texture of a CPU system: the run time's texture handle.
class IOutputTexture
{
public:
    virtual ~IOutputTexture() = default;
    virtual void Release() = 0;
};

// The atlas a system writes into; its reference count is shared between
// the systems of the atlas.
struct AtlasRecord
{
    std::atomic<int32_t> referenceCount{0};
};

// The base of the run time's GI systems computed on the CPU: five output
// slots, each an output texture and a flag telling it was updated.
class CpuSystem
{
public:
    static constexpr int kOutputCount = 5;

    CpuSystem() = default;
    virtual ~CpuSystem() = default;
    CpuSystem(const CpuSystem&) = delete;
    CpuSystem& operator=(const CpuSystem&) = delete;

    IOutputTexture* outputs[kOutputCount] = {};
    bool outputUpdated[kOutputCount] = {};
};
} // namespace GIKit
