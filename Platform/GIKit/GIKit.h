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
    // Writes count elements of elementSize bytes; answers the number written.
    virtual size_t Write(const void* source, size_t elementSize, size_t count) = 0;
};

// A 128-bit key as the kit's material routines take it.
struct Hash128Words
{
    uint64_t first = 0;
    uint64_t second = 0;
};

// The kit's memory: 16-byte aligned unless an alignment is given; the
// descriptions name the allocation as the kit's memory statistics show it.
void* Allocate(size_t size);
void* Allocate(size_t size, size_t alignment, const char* description);
void Free(void* memory);
void Free(void* memory, const char* description);
// Blocks handed out and not freed yet.
int64_t GetLiveAllocationCount();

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

// An object the kit releases through its own operation.
class IReleasable
{
public:
    virtual void Release() = 0;

protected:
    virtual ~IReleasable() = default;
};

// Where and how the kit writes the texels of one system output.
class IGpuTextureUpdater : public IReleasable
{
public:
    // The first texel of the output; the sub-image index is the kit's.
    virtual void* GetWriteAddress(int32_t subImage) = 0;
    // Bytes from one texel row to the next.
    virtual int32_t GetPitch() = 0;
    virtual void* GetStagingResource() = 0;
    virtual bool IsWritable() = 0;
    // Sent after the kit wrote the output, and around its writes.
    virtual void OnOutputWritten() = 0;
    virtual void OnBeginWrite() = 0;
    virtual void OnEndWrite() = 0;
    virtual void OnDiscard() = 0;
    virtual bool IsTextureType(int32_t textureType) = 0;
};

// Texture types the kit asks of an output's updater.
constexpr int32_t kTextureTypeRGBA8 = 3;
// The update manager's output format of 8-bit RGBA outputs.
constexpr int32_t kOutputFormatRGBA8 = 6;

// An output texture of a CPU system: the run time's texture handle.
class IOutputTexture
{
public:
    virtual ~IOutputTexture() = default;
    virtual void Release() = 0;
    virtual IGpuTextureUpdater* GetUpdater() { return nullptr; }
};

// Answers the kit's own texture requests (for systems without their own
// output textures, and the dynamic cube maps and volumes it makes).
class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IOutputTexture* CreateAuxiliaryTexture() = 0;
    virtual IOutputTexture* CreateTexture(int32_t width, int32_t height, int32_t format) = 0;
    virtual IOutputTexture* CreateDynamicCubemap(int32_t faceSize, int32_t format, int32_t mipCount) = 0;
    virtual IOutputTexture* CreateVolumeTexture(int32_t width, int32_t height, int32_t depth, int32_t format) = 0;
};

// A texture of 32-bit RGBX texels as the kit stores it: a width and a height
// (unsigned 32-bit, little-endian), then width x height texels.
class RGBXTexture
{
public:
    static constexpr uint32_t kMaxSize = 8192;

    static RGBXTexture* Create();
    void Release();
    // False on short data or sizes past kMaxSize; the texture is then empty.
    bool Load(IStream& stream, int32_t flags);

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    const uint32_t* GetTexels() const { return m_Texels; }

private:
    RGBXTexture() = default;
    ~RGBXTexture() = default;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t* m_Texels = nullptr;
};

// The material buffers of a system: the sizes the kit needs for them and
// their construction in memory the caller gives.
struct DynamicMaterialWorkspace
{
    uint32_t clusterCount;
    // Materials whose emission was made dynamic, and colours set on them.
    uint32_t dynamicEmissiveCount;
    uint32_t emissiveColourCount;
    float lastEmissiveRed;
};
struct AlbedoBuffer
{
    uint32_t pointCount;
    // Initialisations from a texture, updates from the workspace, and the
    // byte sum of the last texture.
    uint32_t initialisations;
    uint32_t updates;
    uint32_t texelSum;
};
struct EmissiveBuffer
{
    uint32_t pointCount;
    uint32_t initialisations;
    uint32_t updates;
    uint32_t texelSum;
};
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& materialData);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(void* memory,
                                                         const ClusterAlbedoWorkspaceMaterialData& materialData);
size_t CalcAlbedoBufferSize(const InputWorkspace& inputWorkspace);
AlbedoBuffer* CreateAlbedoBuffer(void* memory, const InputWorkspace& inputWorkspace);
size_t CalcEmissiveBufferSize(const InputWorkspace& inputWorkspace);
EmissiveBuffer* CreateEmissiveBuffer(void* memory, const InputWorkspace& inputWorkspace);
// The output size of a system core at a scale: the stored size shifted right
// by the scale; false without a core.
bool GetTextureSize(const RadSystemCore* core, int32_t scale, int32_t& width, int32_t& height);

// An image the kit reads: 4 bytes a texel, rows `pitch` bytes apart.
struct ImageDescriptor
{
    const uint8_t* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

// The material routines of a system's buffers. The stand-in counts the calls
// in the buffers and sums the texture's bytes; false on a missing buffer,
// workspace or material data.
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                       const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const ImageDescriptor& image, int32_t flags, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const ImageDescriptor& image, int32_t flags, EmissiveBuffer* buffer,
                                         float scale);
bool UpdateAlbedoBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                        AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                          EmissiveBuffer* buffer);
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const Hash128Words& material, const Hash128Words& instanceMask,
                                         const Hash128Words& meshMask, void* lookupWorkspace);
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace,
                               const ClusterAlbedoWorkspaceMaterialData* materialData, const Hash128Words& material,
                               const Hash128Words& instanceMask, const Hash128Words& meshMask, const float colour[4],
                               void* lookupWorkspace);

// The input points of a workspace (one 16-byte record each in its first
// block) and their debug records: a point's place and, with a buffer the
// copy-input-lighting command made, its lit colour.
uint32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* inputWorkspace);
struct InputWorkspaceDebugPoint
{
    float position[3] = {};
    float normal[3] = {};
};
struct InputWorkspaceLitDebugPoint
{
    float position[3] = {};
    float colour[3] = {};
};
bool GetInputWorkspaceDebugPoint(const InputWorkspace* inputWorkspace, InputWorkspaceDebugPoint& point, uint32_t index);
bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* inputWorkspace, InputWorkspaceLitDebugPoint& point,
                                    const void* inputLighting, uint32_t index);

// The atlas a system writes into; its reference count is shared between
// the systems of the atlas.
struct AtlasRecord
{
    std::atomic<int32_t> referenceCount{0};
};
} // namespace GIKit
