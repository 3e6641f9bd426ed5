/*
 * Hands out counted, 16-byte aligned memory and implements the routines that load, finish, size
 * and free GI data on top of it. A caller asks a Calc function for a size, passes memory of at
 * least that size to the matching Create function, then gives the resulting buffer to the material
 * routines, which record calls in its counters and do no lighting work. Block lengths in the input
 * records decide how many clusters or points exist, so sizing, construction and point queries must
 * divide them the same way. The live allocation count is the only global state.
 */
#include "Platform/GIKit/GIKit.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace GIKit
{
namespace
{
// Relaxed atomics are enough here because the number is a statistic and orders no other memory.
std::atomic<int64_t> g_LiveAllocations{0};

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment. The value
// is read in the host's byte order.
int32_t ReadHeaderInt(const uint8_t* header, const size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, header + at, sizeof(value));
    return value;
}
} // namespace

void* Allocate(const size_t size)
{
    return Allocate(size, 16, "GIKit");
}

// Smaller alignments are raised to 16, so a request for 4 gets 16 while 64 stays 64. The
// description is ignored. A failed allocation returns null and is not counted, which matches Free
// ignoring null.
void* Allocate(const size_t size, const size_t alignment, const char*)
{
    void* const memory = DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, size, alignment < 16 ? 16 : alignment);
    if (memory != nullptr)
        g_LiveAllocations.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void Free(void* const memory)
{
    Free(memory, "GIKit");
}

void Free(void* const memory, const char*)
{
    if (memory == nullptr)
        return;
    // Must run once per counted block, so the null test comes first; otherwise freeing null would
    // push the count below the real number of blocks.
    g_LiveAllocations.fetch_sub(1, std::memory_order_relaxed);
    DEROZ_FREE(MemoryLabel::GI, memory);
}

int64_t GetLiveAllocationCount()
{
    return g_LiveAllocations.load(std::memory_order_relaxed);
}

bool FixUpClusterAlbedo(ClusterAlbedoWorkspaceMaterialData& record)
{
    record.finished = true;
    return true;
}

bool CheckVisibilityData(PrecomputedVisibilityData& record)
{
    record.checked = true;
    return true;
}

// Overload for the one record that has a single data pointer and no block array; being a
// non-template, it is preferred over the generic FreeRecord. The data goes first, while the record
// holding its pointer is still alive.
void FreeRecord(PrecomputedVisibilityData* const record)
{
    if (record == nullptr)
        return;
    Free(record->data);
    record->~PrecomputedVisibilityData();
    Free(record);
}

// --- RGBX textures

RGBXTexture* RGBXTexture::Create()
{
    return new (Allocate(sizeof(RGBXTexture), 16, "GeoRGBXTexture")) RGBXTexture();
}

// Ends the object's life by hand because Create built it with placement new in kit memory. The
// texels must go before the destructor, and the pointer is dead after this call.
void RGBXTexture::Release()
{
    Free(m_Texels, "GeoRGBXTexture texels");
    this->~RGBXTexture();
    Free(this, "GeoRGBXTexture");
}

// Empties the texture before reading, so every failure leaves it at 0 x 0 with null texels, and
// loading again into the same object does not leak the old texels. The flags are ignored.
bool RGBXTexture::Load(IStream& stream, int32_t)
{
    Free(m_Texels, "GeoRGBXTexture texels");
    m_Texels = nullptr;
    m_Width = m_Height = 0;
    uint32_t size[2] = {};
    if (stream.Read(size, sizeof(uint32_t), 2) != 2 || size[0] > kMaxSize || size[1] > kMaxSize)
        return false;
    // With both sides limited to 8192, the product is at most 67,108,864 texels, or 268,435,456
    // bytes.
    const size_t count = size_t(size[0]) * size[1];
    // One zero side is enough: a stored 5 x 0 succeeds on a healthy stream, but the texture
    // reports 0 x 0.
    if (count == 0)
        return stream.IsOk();
    // Touch the last texel before allocating for all of them.
    const int64_t at = stream.Tell();
    // For 2 x 3 texels the count is 6 and the last texel starts 20 bytes after the current
    // position. A stream too short for its claimed size fails here, before a large allocation. The
    // second seek returns to the first texel for the real read.
    uint32_t last = 0;
    if (!stream.Seek(at + int64_t(count - 1) * 4) || stream.Read(&last, 4, 1) != 1 || !stream.Seek(at))
        return false;
    m_Texels = static_cast<uint32_t*>(Allocate(count * 4, 16, "GeoRGBXTexture texels"));
    if (stream.Read(m_Texels, 4, count) != count || !stream.IsOk())
    {
        Free(m_Texels, "GeoRGBXTexture texels");
        m_Texels = nullptr;
        return false;
    }
    // The size is set only once the texels are complete, so a nonzero size implies valid texels.
    m_Width = size[0];
    m_Height = size[1];
    return true;
}

// --- Material buffers: one 16-byte record per cluster or point after a header

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& materialData)
{
    // The leading 16 bytes hold the workspace's four 32-bit fields. A block length of 40 gives 10
    // clusters and 16 + 160 = 176 bytes.
    return 16 + size_t(materialData.blocks[1].length / 4) * 16;
}

// The memory stays the caller's and must hold the calculated size, since the clear covers the
// records behind the header too. Null memory yields null.
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(void* const memory,
                                                         const ClusterAlbedoWorkspaceMaterialData& materialData)
{
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, CalcDynamicMaterialWorkspaceSize(materialData));
    auto* const workspace = new (memory) DynamicMaterialWorkspace();
    workspace->clusterCount = materialData.blocks[1].length / 4;
    return workspace;
}

size_t CalcAlbedoBufferSize(const InputWorkspace& inputWorkspace)
{
    // Whole points only: a length of 100 gives 6 points and 112 bytes, the last 4 bytes being
    // ignored.
    return 16 + size_t(inputWorkspace.blocks[0].length / 16) * 16;
}

AlbedoBuffer* CreateAlbedoBuffer(void* const memory, const InputWorkspace& inputWorkspace)
{
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, CalcAlbedoBufferSize(inputWorkspace));
    auto* const buffer = new (memory) AlbedoBuffer();
    buffer->pointCount = inputWorkspace.blocks[0].length / 16;
    return buffer;
}

size_t CalcEmissiveBufferSize(const InputWorkspace& inputWorkspace)
{
    return CalcAlbedoBufferSize(inputWorkspace);
}

EmissiveBuffer* CreateEmissiveBuffer(void* const memory, const InputWorkspace& inputWorkspace)
{
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, CalcEmissiveBufferSize(inputWorkspace));
    auto* const buffer = new (memory) EmissiveBuffer();
    buffer->pointCount = inputWorkspace.blocks[0].length / 16;
    return buffer;
}

// The core's header holds the output width and height (32-bit) at 16 and 20.
bool GetTextureSize(const RadSystemCore* const core, const int32_t scale, int32_t& width, int32_t& height)
{
    width = height = 0;
    // Keeps the shift below the width of a 32-bit integer. Both outputs are already zero, so a
    // failed call never leaves old sizes behind.
    if (core == nullptr || scale < 0 || scale > 30)
        return false;
    const int32_t storedWidth = ReadHeaderInt(core->header, 16);
    const int32_t storedHeight = ReadHeaderInt(core->header, 20);
    if (storedWidth < 0 || storedHeight < 0 || storedWidth > int32_t(RGBXTexture::kMaxSize) ||
        storedHeight > int32_t(RGBXTexture::kMaxSize))
        return false;
    // The shift rounds down and may reach zero: 100 at scale 3 gives 12, while 4 at scale 3 gives
    // 0 and still succeeds.
    width = storedWidth >> scale;
    height = storedHeight >> scale;
    return true;
}

// --- Material routines

namespace
{
// Adds the bytes of the visible texels, skipping any row padding past width * 4. The unsigned sum
// wraps on large images, so it serves as a fingerprint and not as an exact total.
uint32_t SumTexels(const ImageDescriptor& image)
{
    uint32_t sum = 0;
    if (image.texels == nullptr)
        return sum;
    for (int32_t y = 0; y < image.height; ++y)
    {
        // Widened before multiplying so that the row offset does not overflow 32 bits on 64-bit
        // targets.
        const uint8_t* const row = image.texels + ptrdiff_t(y) * image.pitch;
        for (int32_t x = 0; x < image.width * 4; ++x)
            sum += row[x];
    }
    return sum;
}
} // namespace

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* const workspace,
                                       const ClusterAlbedoWorkspaceMaterialData* const materialData,
                                       const ImageDescriptor& image, int32_t, AlbedoBuffer* const buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || image.texels == nullptr)
        return false;
    ++buffer->initialisations;
    // Replaces the previous sum, while the counter above accumulates over calls.
    buffer->texelSum = SumTexels(image);
    return true;
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* const workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* const materialData,
                                         const ImageDescriptor& image, int32_t, EmissiveBuffer* const buffer, float)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || image.texels == nullptr)
        return false;
    ++buffer->initialisations;
    buffer->texelSum = SumTexels(image);
    return true;
}

bool UpdateAlbedoBuffer(DynamicMaterialWorkspace* const workspace,
                        const ClusterAlbedoWorkspaceMaterialData* const materialData, AlbedoBuffer* const buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr)
        return false;
    ++buffer->updates;
    return true;
}

bool UpdateEmissiveBuffer(DynamicMaterialWorkspace* const workspace,
                          const ClusterAlbedoWorkspaceMaterialData* const materialData, EmissiveBuffer* const buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr)
        return false;
    ++buffer->updates;
    return true;
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* const materialData)
{
    // Without material data the size is 0, not the 16-byte minimum.
    return materialData != nullptr ? 16 + size_t(materialData->blocks[1].length) : 0;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* const workspace,
                                         const ClusterAlbedoWorkspaceMaterialData* const materialData,
                                         const Hash128Words&, const Hash128Words&, const Hash128Words&,
                                         void* const lookupWorkspace)
{
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr)
        return false;
    ++workspace->dynamicEmissiveCount;
    return true;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* const workspace,
                               const ClusterAlbedoWorkspaceMaterialData* const materialData, const Hash128Words&,
                               const Hash128Words&, const Hash128Words&, const float colour[4],
                               void* const lookupWorkspace)
{
    if (workspace == nullptr || materialData == nullptr || lookupWorkspace == nullptr)
        return false;
    ++workspace->emissiveColourCount;
    // Keeps just the red component of the latest call; the other three are not stored.
    workspace->lastEmissiveRed = colour[0];
    return true;
}

// --- Input points

uint32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* const inputWorkspace)
{
    // A null workspace counts as having no points, so the index tests in the two debug queries
    // also reject null.
    return inputWorkspace != nullptr ? inputWorkspace->blocks[0].length / 16 : 0;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace* const inputWorkspace, InputWorkspaceDebugPoint& point,
                                 const uint32_t index)
{
    if (index >= GetNumberOfPointsInInputWorkspace(inputWorkspace))
        return false;
    point = InputWorkspaceDebugPoint();
    // The position is synthetic: point 7 lies at (7, 0, 0) with its normal along +Z. A rejected
    // index leaves the caller's point untouched.
    point.position[0] = float(index);
    point.normal[2] = 1.0f;
    return true;
}

bool GetInputWorkspaceLitDebugPoint(const InputWorkspace* const inputWorkspace, InputWorkspaceLitDebugPoint& point,
                                    const void* const inputLighting, const uint32_t index)
{
    if (inputLighting == nullptr || index >= GetNumberOfPointsInInputWorkspace(inputWorkspace))
        return false;
    point = InputWorkspaceLitDebugPoint();
    point.position[0] = float(index);
    // Lighting holds four floats per point, of which the first three are copied: point 2 reads
    // floats 8 to 10. The buffer's length is not known here, so the caller must supply an entry
    // for every point in the workspace.
    std::memcpy(point.colour, static_cast<const float*>(inputLighting) + size_t(index) * 4, sizeof(point.colour));
    return true;
}
} // namespace GIKit
