#include "Runtime/Canvas/CanvasBatchJobs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Canvas/CanvasGeometryJob.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/BaseObject/Object.h"

namespace UI
{

static_assert(std::is_trivially_copyable_v<DrawRecord>, "records are moved as bytes");
static_assert(offsetof(CanvasSubMesh, firstByte) == 0 && offsetof(CanvasSubMesh, indexCount) == 4 &&
                  offsetof(CanvasSubMesh, firstVertex) == 8 && offsetof(CanvasSubMesh, vertexCount) == 12,
              "a sub-mesh's ranges are four words in a row");
static_assert(offsetof(GeometryDraw, vertexCount) == offsetof(GeometryDraw, firstVertex) + 4 &&
                  offsetof(GeometryDraw, firstByte) == offsetof(GeometryDraw, firstVertex) + 8 &&
                  offsetof(GeometryDraw, indexCount) == offsetof(GeometryDraw, firstVertex) + 12,
              "a draw's ranges are four words in a row");

namespace
{
// Draw records reserved per element: one per sub-mesh.
constexpr int32_t kRecordsPerElement = kMaxCanvasElementSubMeshes;
// Fewest elements a parallel fill block takes (some 35 us of work): a split
// wakes workers and adds a combine and a hop to the chain, which cost more
// than the block's share at fewer.
constexpr int32_t kMinElementsPerFillJob = 2048;
// A sub-batch's vertices must stay addressable by 16-bit indices.
constexpr int32_t kMaxSubBatchVertices = 65536;
constexpr float kClipRectTolerance = 1e-6f;

struct FillBlock
{
    int32_t visibleCount;
    int32_t vertexCount;
    int32_t indexCount;
    MinMaxAABB bounds;
};

struct FillJobData
{
    BlockRange ranges[kMaxBlockRanges];
    FillBlock blocks[kMaxBlockRanges];
    int32_t blockCount;
    int32_t elementCount;
    bool notWorld;
    const CanvasElement* elements;
    BatchJobData* jobData;
};

struct SortJobData
{
    BatchJobData* jobData;
    SortScratch* scratch;
    float bucketSize;
    int32_t pixelBucket;
};

struct MergeJobData
{
    ColorRGBA32 tint;
    bool linearColorSpace;
    BatchJobData* jobData;
    CanvasBatchData* batchData;
};

// The chain after the fill jobs, run as one job; with a fill, the fill and
// combine run in it first (a single block, or no job system).
struct ChainJobData
{
    FillJobData* fill;
    SortJobData* sort;
    MergeJobData* merge;
    // When not null, the chain writes the geometry itself once merged: it
    // starts only after the device mapped the buffers into the head.
    CanvasGeometryFillData* geometry;
};

void* AllocateJobMemory(const size_t bytes)
{
    return DEROZ_MALLOC_ALIGNED(MemoryLabel::TempJobAlloc, bytes, 16);
}

void FreeJobMemory(void* const pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, MemoryLabel::TempJobAlloc);
}

// Interned on every build: the name table is thread-safe, and a name
// object of static lifetime would go stale when the table is rebuilt.
FastPropertyName InternedName(const char* const text)
{
    FastPropertyName name;
    name.index = FastPropertyName::InternName(text);
    return name;
}

bool SameClipRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= kClipRectTolerance && std::fabs(a.y - b.y) <= kClipRectTolerance &&
           std::fabs(a.width - b.width) <= kClipRectTolerance && std::fabs(a.height - b.height) <= kClipRectTolerance;
}

// The same draw state as the sub-batch's first record.
bool SameSubBatchState(const DrawRecord& first, const DrawRecord& next)
{
    if (next.nestedPlaceholder || next.material != first.material || next.clipEnabled != first.clipEnabled ||
        next.texture != first.texture || next.alphaTexture != first.alphaTexture)
        return false;
    return !first.clipEnabled || SameClipRect(first.clipRect, next.clipRect);
}

// A cell coordinate of the overlap grid; coordinates beyond int range (or
// NaN) are clamped, so a stray bound never makes an unbounded cell walk.
int32_t CellCoordinate(const double value)
{
    if (!(value > double(INT_MIN)))
        return INT_MIN;
    if (!(value < double(INT_MAX)))
        return INT_MAX;
    return static_cast<int32_t>(value);
}

bool KeyLess(const DrawSortKey& a, const DrawSortKey& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.texture != b.texture)
        return a.texture < b.texture;
    return a.sequence < b.sequence;
}

DrawSortKey MakeKey(const DrawRecord& record, const int32_t depth)
{
    DrawSortKey key;
    key.sequence = record.sequence;
    key.depth = depth;
    key.material = record.material;
    key.texture = static_cast<uint32_t>(record.texture);
    std::memcpy(key.textureParameters, record.textureParameters, sizeof(key.textureParameters));
    return key;
}

} // namespace

// Records placed so far, bucketed by the cells their rectangles cover: one
// flat array of placements linked per cell and an open-addressed table of
// cells, both kept from build to build, so a build allocates nothing once
// they have grown. A barrier empties the table by moving to a new stamp.
class SortScratch
{
public:
    // Depth of r: above every overlapping record of different state.
    int32_t PlaceRecord(const DrawRecord& r, const DrawRecord* records, const float cellSize)
    {
        const int32_t x0 = CellCoordinate(std::floor(double(r.rectVectors[0].x) / cellSize));
        const int32_t y0 = CellCoordinate(std::floor(double(r.rectVectors[0].y) / cellSize));
        const int32_t x1 = CellCoordinate(-std::floor(double(r.rectVectors[0].z) / cellSize));
        const int32_t y1 = CellCoordinate(-std::floor(double(r.rectVectors[0].w) / cellSize));
        if (x0 >= x1 || y0 >= y1)
            return m_DepthBase;

        // Room for every cell of the walk first: slots must not move under it.
        const uint64_t columns = uint64_t(int64_t(x1) - x0);
        const uint64_t rows = uint64_t(int64_t(y1) - y0);
        ReserveCells(columns > UINT64_MAX / rows ? UINT64_MAX : columns * rows);
        m_Touched.clear();
        int32_t depth = 0;
        for (int64_t x = x0; x < x1; ++x)
        {
            for (int64_t y = y0; y < y1; ++y)
            {
                const uint32_t slot = FindOrAddCell(int32_t(x), int32_t(y));
                depth = std::max(depth, DepthInCell(m_Slots[slot].head, r, records));
                m_Touched.push_back(slot);
            }
        }
        for (const uint32_t slot : m_Touched)
        {
            Node& node = m_Nodes.push_back();
            node.rect = r.rectVectors[0];
            node.depth = depth;
            node.sequence = r.sequence;
            node.next = m_Slots[slot].head;
            m_Slots[slot].head = int32_t(m_Nodes.size() - 1);
        }
        return depth + m_DepthBase;
    }

    // Empties the grid; depths placed from now on start at depthBase.
    void Reset(const int32_t depthBase)
    {
        m_Nodes.clear();
        m_CellCount = 0;
        m_DepthBase = depthBase;
        if (++m_Stamp == 0)
        {
            // The stamp wrapped: forget every slot for real.
            for (Slot& slot : m_Slots)
                slot.stamp = 0;
            m_Stamp = 1;
        }
    }

    dynamic_array<DrawSortKey> keys{MemoryLabel::DynamicArray};

private:
    struct Node
    {
        Vector4f rect;
        int32_t depth;
        int32_t sequence;
        int32_t next;
    };
    struct Slot
    {
        int32_t x;
        int32_t y;
        int32_t head;
        uint32_t stamp; // live while it equals the grid's stamp
    };

    static bool Overlaps(const Vector4f& high, const Vector4f& low)
    {
        return high.x > low.x && high.y > low.y && high.z > low.z && high.w > low.w;
    }

    static uint32_t HashCell(const int32_t x, const int32_t y)
    {
        uint64_t h = (uint64_t(uint32_t(x)) << 32 | uint32_t(y)) * 0x9E3779B97F4A7C15ull;
        return uint32_t(h >> 32);
    }

    // Deepest overlapping depth in the cell, one more when any record there
    // at that depth differs from r; 0 when nothing overlaps.
    static int32_t DepthInCellOf(const Node* const nodes, int32_t head, const DrawRecord& r,
                                 const DrawRecord* const records)
    {
        int32_t best = -1;
        bool differs = false;
        for (; head >= 0; head = nodes[head].next)
        {
            const Node& node = nodes[head];
            if (!Overlaps(r.rectVectors[1], node.rect) || node.depth < best)
                continue;
            if (node.depth > best)
            {
                best = node.depth;
                differs = false;
            }
            if (!differs)
                differs = DrawRecordsDiffer(records[node.sequence], r);
        }
        if (best < 0)
            return 0;
        return differs ? best + 1 : best;
    }

    int32_t DepthInCell(const int32_t head, const DrawRecord& r, const DrawRecord* const records) const
    {
        return DepthInCellOf(m_Nodes.data(), head, r, records);
    }

    uint32_t FindOrAddCell(const int32_t x, const int32_t y)
    {
        const uint32_t mask = uint32_t(m_Slots.size() - 1);
        for (uint32_t i = HashCell(x, y) & mask;; i = (i + 1) & mask)
        {
            Slot& slot = m_Slots[i];
            if (slot.stamp != m_Stamp)
            {
                slot = Slot{x, y, -1, m_Stamp};
                ++m_CellCount;
                return i;
            }
            if (slot.x == x && slot.y == y)
                return i;
        }
    }

    // Keeps the table at most half full with extra more cells in it.
    void ReserveCells(const uint64_t extra)
    {
        const uint64_t limit = uint64_t(1) << 31;
        const uint64_t wanted = extra >= limit ? limit : (uint64_t(m_CellCount) + extra) * 2;
        if (wanted <= m_Slots.size())
            return;
        uint64_t capacity = std::max<uint64_t>(m_Slots.size(), 256);
        while (capacity < wanted && capacity < limit)
            capacity *= 2;
        dynamic_array<Slot> old(MemoryLabel::DynamicArray);
        old.swap(m_Slots);
        m_Slots.resize_initialized(size_t(capacity), Slot{0, 0, -1, 0});
        m_CellCount = 0;
        const uint32_t stamp = m_Stamp;
        for (const Slot& slot : old)
        {
            if (slot.stamp == stamp)
                m_Slots[FindOrAddCell(slot.x, slot.y)].head = slot.head;
        }
    }

    dynamic_array<Node> m_Nodes{MemoryLabel::DynamicArray};
    dynamic_array<Slot> m_Slots{MemoryLabel::DynamicArray};
    dynamic_array<uint32_t> m_Touched{MemoryLabel::DynamicArray};
    uint32_t m_CellCount = 0;
    uint32_t m_Stamp = 1;
    int32_t m_DepthBase = 0;
};

SortScratch* NewSortScratch()
{
    return NewWithLabel<SortScratch>(MemoryLabel::DynamicArray);
}

void DeleteSortScratch(SortScratch* const scratch)
{
    DeleteWithLabel(scratch, MemoryLabel::DynamicArray);
}

namespace
{
bool IsPlaceable(const DrawRecord& record)
{
    return record.flat && !record.nestedPlaceholder;
}

// Whether the record is placeable and of the first record's draw state.
bool SharesFirstRecordsState(const DrawRecord& first, const DrawRecord& record)
{
    if (!IsPlaceable(record) || record.material != first.material || record.texture != first.texture ||
        record.clipEnabled != first.clipEnabled || record.alphaTexture != first.alphaTexture)
        return false;
    // Exact equality: the clip tolerance does not chain from record to record.
    return !first.clipEnabled || std::memcmp(&record.clipRect, &first.clipRect, sizeof(Rectf)) == 0;
}

inline ColorRGBAf DrawColor(const ColorRGBAf& tint, const ColorRGBAf& color, const float inheritedAlpha,
                            const bool linear)
{
    ColorRGBAf t = tint;
    ColorRGBAf e = color;
    if (linear)
    {
        t = ColorRGBAf(GammaToLinearSpace(t.r), GammaToLinearSpace(t.g), GammaToLinearSpace(t.b), t.a);
        e = ColorRGBAf(GammaToLinearSpace(e.r), GammaToLinearSpace(e.g), GammaToLinearSpace(e.b), e.a);
    }
    return ColorRGBAf(t.r * e.r, t.g * e.g, t.b * e.b, t.a * e.a * inheritedAlpha);
}

void FillDrawRecordsJob(void* const userData, const uint32_t blockIndex)
{
    FillJobData& fill = *static_cast<FillJobData*>(userData);
    const BlockRange& range = fill.ranges[blockIndex];
    FillBlock& block = fill.blocks[blockIndex];
    DrawRecord* const slots = fill.jobData->records + range.startIndex * kRecordsPerElement;

    LoadedMaterialCache materials;
    MeshReferenceRun references;
    references.borrowed = fill.jobData->meshesBorrowed;
    int32_t j = 0;
    for (uint64_t e = range.startIndex; e < range.startIndex + range.rangeSize; ++e)
    {
        const CanvasElement& element = fill.elements[e];
        const int32_t recordCount = std::max(element.subMeshCount, 1);
        for (int32_t k = 0; k < recordCount; ++k)
        {
            DrawRecord& record = slots[j];
            MakeDrawRecord(record, element, k, fill.notWorld, &materials, &references);
            record.sequence = j;
            if (!record.visible)
                continue;
            ++j;
            block.vertexCount += static_cast<int32_t>(record.subMesh.vertexCount);
            block.indexCount += static_cast<int32_t>(record.subMesh.indexCount);
            block.bounds = UniteMinMaxAABB(block.bounds, record.canvasBounds);
        }
    }
    references.Flush();
    block.visibleCount = j;
}

void CombineDrawRecordsJob(void* const userData)
{
    FillJobData* const fill = static_cast<FillJobData*>(userData);
    BatchJobData& jobData = *fill->jobData;

    int32_t count = 0;
    for (int32_t b = 0; b < fill->blockCount; ++b)
    {
        const FillBlock& block = fill->blocks[b];
        const DrawRecord* const source = jobData.records + fill->ranges[b].startIndex * kRecordsPerElement;
        if (source != jobData.records + count && block.visibleCount > 0)
            std::memmove(static_cast<void*>(jobData.records + count), source, sizeof(DrawRecord) * block.visibleCount);
        count += block.visibleCount;
        jobData.vertexCount += block.vertexCount;
        jobData.indexCount += block.indexCount;
        jobData.bounds = UniteMinMaxAABB(jobData.bounds, block.bounds);
    }
    jobData.recordCount = count;
    for (int32_t i = 0; i < count; ++i)
        jobData.records[i].sequence = i;

    FreeJobMemory(fill);
}

void SortDrawRecordsJob(void* const userData)
{
    SortJobData* const sort = static_cast<SortJobData*>(userData);
    BatchJobData& jobData = *sort->jobData;

    const float width = jobData.bounds.m_Max.x - jobData.bounds.m_Min.x;
    const float height = jobData.bounds.m_Max.y - jobData.bounds.m_Min.y;
    const float scaled = std::trunc(sort->bucketSize * std::max(width, height));
    const float cellSize = std::max(static_cast<float>(sort->pixelBucket), scaled);

    if (DrawRecordsShareOneState(jobData.records, jobData.recordCount))
    {
        // The order stays as it is: the records are the sorted ones.
        jobData.sortedRecords = jobData.records;
        jobData.records = nullptr;
    }
    else
    {
        jobData.sortedRecords =
            static_cast<DrawRecord*>(AllocateJobMemory(sizeof(DrawRecord) * size_t(jobData.recordCount)));
        SortDrawRecords(jobData.records, jobData.recordCount, jobData.sortedRecords, cellSize, *sort->scratch);
        FreeJobMemory(jobData.records);
        jobData.records = nullptr;
    }
    FreeJobMemory(sort);
}

ColorRGBAf MergeTint(const ColorRGBA32& tint)
{
    return ColorRGBAf(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f);
}

void MergeBatchesJob(void* const userData)
{
    MergeJobData* const merge = static_cast<MergeJobData*>(userData);
    BatchJobData& jobData = *merge->jobData;

    if (jobData.recordCount > 0)
    {
        jobData.draws =
            static_cast<GeometryDraw*>(AllocateJobMemory(sizeof(GeometryDraw) * size_t(jobData.recordCount)));
        BuildBatches(*merge->batchData, jobData.sortedRecords, jobData.draws, jobData.recordCount,
                     MergeTint(merge->tint), merge->linearColorSpace);
    }
    FreeJobMemory(jobData.sortedRecords);
    jobData.sortedRecords = nullptr;
    FreeJobMemory(merge);
}

} // namespace

void MeshReferenceRun::Add(SharedMeshData* const mesh)
{
    if (mesh != meshData)
    {
        Flush();
        meshData = mesh;
    }
    ++count;
}

void MeshReferenceRun::Flush()
{
    if (!borrowed && meshData != nullptr && count > 0)
        meshData->Retain(count);
    meshData = nullptr;
    count = 0;
}

void MakeDrawRecord(DrawRecord& rec, const CanvasElement& element, const int32_t k, const bool notWorld,
                    LoadedMaterialCache* const materials, MeshReferenceRun* const references)
{
    const bool hasSubMesh = k < element.subMeshCount;
    rec.nestedPlaceholder = element.nestedPlaceholder;
    rec.material = hasSubMesh ? element.materials[k] : 0;
    if (hasSubMesh)
        rec.subMesh = element.subMeshes[k];
    else
        std::memset(static_cast<void*>(&rec.subMesh), 0, sizeof(rec.subMesh));
    rec.texture = element.texture;
    std::memcpy(rec.textureParameters, element.textureParameters, sizeof(rec.textureParameters));
    rec.meshData = element.meshData;
    rec.matrix = element.matrix;
    const Vector3f& low = element.canvasBounds.m_Min;
    const Vector3f& high = element.canvasBounds.m_Max;
    rec.rectVectors[0] = Vector4f(low.x, low.y, -high.x, -high.y);
    rec.rectVectors[1] = Vector4f(high.x, high.y, -low.x, -low.y);
    rec.canvasBounds = element.canvasBounds;
    rec.color = element.color;
    rec.inheritedAlpha = element.inheritedAlpha;
    rec.clipRect = element.clipRect;
    rec.alphaTexture = element.alphaTexture;
    rec.clipEnabled = element.clipEnabled;
    rec.flat = IsFlatCanvasBounds(element.canvasBounds);
    rec.cull = element.cull;

    rec.visible = true;
    if (rec.nestedPlaceholder)
        return;

    // Screen-space rectangles must have an area (rect vectors: min, then -max).
    if (notWorld && !(rec.rectVectors[0].x < -rec.rectVectors[0].z && rec.rectVectors[0].y < -rec.rectVectors[0].w))
        rec.visible = false;
    if (rec.meshData == nullptr || rec.subMesh.vertexCount == 0 || rec.subMesh.indexCount == 0 || rec.cull ||
        !(rec.color.a > 0.0f) || !(rec.inheritedAlpha > 0.0f))
        rec.visible = false;
    // Only a loaded material draws; the lookup never loads.
    if (rec.visible)
    {
        if (materials == nullptr)
            rec.visible = Object::IDToPointer(rec.material) != nullptr;
        else
        {
            if (materials->material != rec.material)
            {
                materials->material = rec.material;
                materials->loaded = Object::IDToPointer(rec.material) != nullptr;
            }
            rec.visible = materials->loaded;
        }
    }
    if (!rec.visible)
        return;
    if (references == nullptr)
        rec.meshData->Retain();
    else if (!references->borrowed)
        references->Add(rec.meshData);
}

bool DrawRecordsDiffer(const DrawRecord& a, const DrawRecord& b)
{
    if (&a == &b)
        return false;
    if (!b.flat || b.nestedPlaceholder || a.material != b.material || a.clipEnabled != b.clipEnabled ||
        a.texture != b.texture || a.alphaTexture != b.alphaTexture)
        return true;
    return a.clipEnabled && !SameClipRect(a.clipRect, b.clipRect);
}

bool DrawRecordsShareOneState(const DrawRecord* const records, const int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        if (!SharesFirstRecordsState(records[0], records[i]))
            return false;
    }
    return true;
}

void SortDrawRecords(const DrawRecord* const records, const int32_t n, DrawRecord* const out, const float cellSize,
                     SortScratch& grid)
{
    if (DrawRecordsShareOneState(records, n))
    {
        if (n > 0)
            std::memcpy(static_cast<void*>(out), records, sizeof(DrawRecord) * size_t(n));
        return;
    }
    dynamic_array<DrawSortKey>& keys = grid.keys;
    keys.resize_uninitialized(size_t(n));
    grid.Reset(0);
    int32_t maxDepth = 0;

    int32_t i = 0;
    while (i < n)
    {
        if (IsPlaceable(records[i]))
        {
            const int32_t depth = grid.PlaceRecord(records[i], records, cellSize);
            maxDepth = std::max(maxDepth, depth);
            keys[size_t(i)] = MakeKey(records[i], depth);
            ++i;
            continue;
        }

        // A barrier: everything before draws before it, everything after
        // draws after it, each barrier record at a depth of its own.
        int32_t depth = maxDepth + 1;
        for (; i < n && !IsPlaceable(records[i]); ++i)
        {
            DrawSortKey& key = keys[size_t(i)];
            std::memset(&key, 0, sizeof(key));
            key.sequence = records[i].sequence;
            key.depth = depth;
            ++depth;
            maxDepth = depth;
        }
        grid.Reset(depth);
    }

    std::sort(keys.begin(), keys.end(), KeyLess);
    for (int32_t j = 0; j < n; ++j)
        out[j] = records[keys[size_t(j)].sequence];
}

namespace
{
// The property names of a sub-batch's sheet.
struct SubBatchNames
{
    FastPropertyName mainTex = InternedName("_MainTex");
    FastPropertyName textureSampleAdd = InternedName("_TextureSampleAdd");
    FastPropertyName useClipRect = InternedName("_UseClipRect");
    FastPropertyName clipRect = InternedName("_ClipRect");
};

// The tint as its 8-bit form gives it.
ColorRGBAf EightBitTint(const ColorRGBAf& tint)
{
    const ColorRGBA32 tintBytes(tint);
    return ColorRGBAf(tintBytes.r / 255.0f, tintBytes.g / 255.0f, tintBytes.b / 255.0f, tintBytes.a / 255.0f);
}

// The next sub-batch, its sheet set from its first record and its ranges
// starting at the running counts.
CanvasSubBatch& BeginSubBatch(CanvasBatchData& data, const DrawRecord& first, const SubBatchNames& names,
                              const int32_t indexRunning, const int32_t vertexRunning)
{
    const float inf = std::numeric_limits<float>::infinity();
    CanvasSubBatch& subBatch = data.AddSubBatch();
    ShaderPropertySheet& sheet = *subBatch.properties;
    sheet.Clear(true);
    sheet.ReserveProperties(4);
    sheet.SetTextureIDWithSize(names.mainTex, first.texture, int(first.textureParameters[2]),
                               int(first.textureParameters[3]), first.textureParameters[0], first.textureParameters[1]);
    sheet.SetVector(names.textureSampleAdd,
                    first.alphaTexture ? Vector4f(1.0f, 1.0f, 1.0f, 0.0f) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
    sheet.SetFloat(names.useClipRect, false, first.clipEnabled ? 1.0f : 0.0f);
    const Rectf& clip = first.clipRect;
    sheet.SetVector(names.clipRect,
                    first.clipEnabled ? Vector4f(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height)
                                      : Vector4f(-inf, -inf, inf, inf),
                    false);

    std::memset(&subBatch.range, 0, sizeof(subBatch.range));
    subBatch.range.firstIndexByte = uint32_t(2 * indexRunning);
    subBatch.range.baseVertex = uint32_t(vertexRunning);
    return subBatch;
}

void EndSubBatch(CanvasSubBatch& subBatch, const int32_t indexRunning, const int32_t vertexRunning)
{
    subBatch.range.indexCount = uint32_t(indexRunning) - subBatch.range.firstIndexByte / 2;
    subBatch.range.vertexCount = uint32_t(vertexRunning) - subBatch.range.baseVertex;
}

// Whether a record of vertexCount vertices must start a new sub-batch; a
// sub-batch always takes its first record, however many vertices it has.
bool SubBatchIsFull(const int32_t recordsInSubBatch, const int32_t verticesInSubBatch, const int32_t vertexCount)
{
    return recordsInSubBatch > 0 && verticesInSubBatch + vertexCount >= kMaxSubBatchVertices;
}

void WriteGeometryDraw(GeometryDraw& draw, const DrawRecord& record, const ColorRGBAf& tint8, const bool linear,
                       const int32_t baseVertex)
{
    draw.meshData = record.meshData;
    draw.firstVertex = int32_t(record.subMesh.firstVertex);
    draw.vertexCount = int32_t(record.subMesh.vertexCount);
    draw.firstByte = int32_t(record.subMesh.firstByte);
    draw.indexCount = int32_t(record.subMesh.indexCount);
    draw.matrix = record.matrix;
    draw.color = DrawColor(tint8, record.color, record.inheritedAlpha, linear);
    draw.baseVertex = baseVertex;
    draw.valid = true;
}
} // namespace

void BuildBatches(CanvasBatchData& data, const DrawRecord* const records, GeometryDraw* const draws, const int32_t n,
                  const ColorRGBAf& tint, const bool linearColorSpace)
{
    const SubBatchNames names;
    const ColorRGBAf tint8 = EightBitTint(tint);

    MinMaxAABB bounds = EmptyMinMaxAABB();
    int32_t vertexRunning = 0;
    int32_t indexRunning = 0;
    int32_t drawIndex = 0;
    int32_t k = 0;
    while (k < n)
    {
        // The batch reference may move as sub-batches are added; keep its index.
        const int32_t batchIndex = data.GetBatchCount();
        data.AddBatch();
        if (records[k].nestedPlaceholder)
        {
            data.batches[size_t(batchIndex)].nested = 1;
            std::memset(static_cast<void*>(&draws[drawIndex]), 0, sizeof(GeometryDraw));
            ++drawIndex;
            ++k;
            continue;
        }

        const int32_t start = k;
        data.batches[size_t(batchIndex)].material = records[k].material;
        data.batches[size_t(batchIndex)].firstSubBatch = data.subBatchesInUse;
        int32_t subBatchCount = 0;
        do
        {
            const DrawRecord& first = records[k];
            CanvasSubBatch& subBatch = BeginSubBatch(data, first, names, indexRunning, vertexRunning);
            const int32_t baseVertex = int32_t(subBatch.range.baseVertex);

            int32_t j = k;
            for (; j < n; ++j)
            {
                const DrawRecord& record = records[j];
                if (j > k && !SameSubBatchState(first, record))
                    break;
                const int32_t vertexCount = int32_t(record.subMesh.vertexCount);
                if (SubBatchIsFull(j - k, vertexRunning - baseVertex, vertexCount))
                    break;
                WriteGeometryDraw(draws[drawIndex], record, tint8, linearColorSpace, baseVertex);
                vertexRunning += vertexCount;
                indexRunning += int32_t(record.subMesh.indexCount);
                bounds = UniteMinMaxAABB(bounds, record.canvasBounds);
                ++drawIndex;
            }
            EndSubBatch(subBatch, indexRunning, vertexRunning);
            k = j;
            ++subBatchCount;
        } while (k < n && !records[k].nestedPlaceholder && records[k].material == records[start].material);
        data.batches[size_t(batchIndex)].subBatchCount = subBatchCount;
    }
    data.bounds = bounds;
}

namespace
{
static_assert(sizeof(MinMaxAABB) == 6 * sizeof(float), "the bounds' corners are six floats in a row");

// The running union UniteMinMaxAABB folds, kept in two registers: minps(b, a)
// and maxps(b, a) choose as std::min(a, b) and std::max(a, b) do.
struct BoundsUnion
{
#if defined(__SSE__)
    __m128 low = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 high = _mm_set1_ps(-std::numeric_limits<float>::infinity());

    void Add(const MinMaxAABB& bounds)
    {
        const float* const corners = &bounds.m_Min.x;
        const __m128 minimum = _mm_loadu_ps(corners);  // min x, y, z, max x
        const __m128 tail = _mm_loadu_ps(corners + 2); // min z, max x, y, z
        const __m128 maximum = _mm_shuffle_ps(tail, tail, _MM_SHUFFLE(3, 3, 2, 1));
        low = _mm_min_ps(minimum, low);
        high = _mm_max_ps(maximum, high);
    }

    MinMaxAABB Get() const
    {
        float l[4];
        float h[4];
        _mm_storeu_ps(l, low);
        _mm_storeu_ps(h, high);
        return MinMaxAABB(Vector3f(l[0], l[1], l[2]), Vector3f(h[0], h[1], h[2]));
    }
#else
    MinMaxAABB united = EmptyMinMaxAABB();

    void Add(const MinMaxAABB& bounds)
    {
        united = UniteMinMaxAABB(united, bounds);
    }
    MinMaxAABB Get() const
    {
        return united;
    }
#endif
};

// Where one sub-batch of a one-state build starts: the draw state of its
// first record (the fields a sub-batch's sheet reads) and its ranges.
struct SubBatchStart
{
    DrawRecord first;
    int32_t firstIndex;
    int32_t baseVertex;
};

// The draw state of sub-mesh k of a drawn, placeable element as its record
// carries it.
void SetSubBatchState(DrawRecord& state, const CanvasElement& element, const int32_t material)
{
    state.material = material;
    state.texture = element.texture;
    std::memcpy(state.textureParameters, element.textureParameters, sizeof(state.textureParameters));
    state.alphaTexture = element.alphaTexture;
    state.clipEnabled = element.clipEnabled;
    state.clipRect = element.clipRect;
    state.flat = true;
}

// The whole chain in one pass over the elements of a single fill block
// whose drawn records share one state (most canvases of one atlas): their
// order is the sorted one and they merge into one batch, so each drawn
// sub-mesh goes straight from its element into its geometry draw, with the
// record's tests (MakeDrawRecord) and no record array. At the first drawn
// record of another state, or one that is not placeable, it gives back what
// it took and returns false; the build then runs the chain's steps.
bool FillOneStateBatch(const FillJobData& fill, const MergeJobData& merge)
{
    BatchJobData& jobData = *fill.jobData;
    CanvasBatchData& data = *merge.batchData;
    const BlockRange& range = fill.ranges[0];
    GeometryDraw* const draws =
        static_cast<GeometryDraw*>(AllocateJobMemory(sizeof(GeometryDraw) * range.rangeSize * kRecordsPerElement));
    dynamic_array<SubBatchStart> starts(MemoryLabel::TempJobAlloc);
    const ColorRGBAf tint8 = EightBitTint(MergeTint(merge.tint));
    const bool linear = merge.linearColorSpace;
    const bool notWorld = fill.notWorld;
    const CanvasElement* const elements = fill.elements;
    // The last draw colour and what it was made of: elements of one colour
    // work it out once.
    ColorRGBAf lastColor(0.0f, 0.0f, 0.0f, 0.0f);
    float lastAlpha = 0.0f;
    ColorRGBAf drawColor = DrawColor(tint8, lastColor, lastAlpha, linear);

    LoadedMaterialCache materials;
    MeshReferenceRun references;
    references.borrowed = jobData.meshesBorrowed;
    DrawRecord state = {};
    BoundsUnion bounds;
    GeometryDraw* nextDraw = draws;
    int32_t count = 0;
    int32_t vertexRunning = 0;
    int32_t indexRunning = 0;
    int32_t baseVertex = 0;
    const auto giveBack = [&]()
    {
        references.Flush();
        if (!jobData.meshesBorrowed)
            ReleaseDrawReferences(draws, 0, uint64_t(count));
        FreeJobMemory(draws);
        return false;
    };
    const CanvasElement* const end = elements + range.startIndex + range.rangeSize;
    for (const CanvasElement* next = elements + range.startIndex; next != end; ++next)
    {
        const CanvasElement& element = *next;
        // A placeholder always draws and is never placeable.
        if (element.nestedPlaceholder)
            return giveBack();
        const Vector3f& low = element.canvasBounds.m_Min;
        const Vector3f& high = element.canvasBounds.m_Max;
        // Screen-space rectangles must have an area.
        if ((notWorld && !(low.x < high.x && low.y < high.y)) || element.meshData == nullptr || element.cull ||
            !(element.color.a > 0.0f) || !(element.inheritedAlpha > 0.0f))
            continue;
        const bool flat = IsFlatCanvasBounds(element.canvasBounds);

        // A record past the element's sub-meshes has no vertices: not drawn.
        for (int32_t k = 0; k < element.subMeshCount; ++k)
        {
            const CanvasSubMesh& subMesh = element.subMeshes[k];
            const int32_t material = element.materials[k];
            if (subMesh.vertexCount == 0 || subMesh.indexCount == 0)
                continue;
            // Only a loaded material draws; the lookup never loads.
            if (materials.material != material)
            {
                materials.material = material;
                materials.loaded = Object::IDToPointer(material) != nullptr;
            }
            if (!materials.loaded)
                continue;

            // The first drawn sub-mesh sets the state; every later one is drawn
            // or ends the pass.
            if (count == 0)
                SetSubBatchState(state, element, material);
            if (!flat || material != state.material || element.texture != state.texture ||
                element.clipEnabled != state.clipEnabled || element.alphaTexture != state.alphaTexture ||
                (state.clipEnabled && std::memcmp(&element.clipRect, &state.clipRect, sizeof(Rectf)) != 0))
                return giveBack();
            if (!references.borrowed)
                references.Add(element.meshData);

            const int32_t vertexCount = int32_t(subMesh.vertexCount);
            // Every sub-batch holds a record from its start on, so only the
            // vertex limit ends one.
            if (count == 0 || vertexRunning - baseVertex + vertexCount >= kMaxSubBatchVertices)
            {
                SubBatchStart& start = starts.push_back();
                start.first = state;
                // Records of one state differ in their texture parameters alone.
                std::memcpy(start.first.textureParameters, element.textureParameters,
                            sizeof(start.first.textureParameters));
                start.firstIndex = indexRunning;
                start.baseVertex = vertexRunning;
                baseVertex = vertexRunning;
            }
            GeometryDraw& draw = *nextDraw++;
            draw.meshData = element.meshData;
#if defined(__SSE2__)
            // The sub-mesh's four ranges in the draw's order, as one shuffle.
            const __m128i ranges = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&subMesh));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&draw.firstVertex),
                             _mm_shuffle_epi32(ranges, _MM_SHUFFLE(1, 0, 3, 2)));
#else
            draw.firstVertex = int32_t(subMesh.firstVertex);
            draw.vertexCount = vertexCount;
            draw.firstByte = int32_t(subMesh.firstByte);
            draw.indexCount = int32_t(subMesh.indexCount);
#endif
            draw.matrix = element.matrix;
            if (std::memcmp(&lastColor, &element.color, sizeof(lastColor)) != 0 ||
                std::memcmp(&lastAlpha, &element.inheritedAlpha, sizeof(lastAlpha)) != 0)
            {
                lastColor = element.color;
                lastAlpha = element.inheritedAlpha;
                drawColor = DrawColor(tint8, lastColor, lastAlpha, linear);
            }
            std::memcpy(&draw.color, &drawColor, sizeof(drawColor));
            draw.baseVertex = baseVertex;
            draw.valid = true;
            vertexRunning += vertexCount;
            indexRunning += int32_t(subMesh.indexCount);
            bounds.Add(element.canvasBounds);
            ++count;
        }
    }
    references.Flush();

    jobData.recordCount = count;
    jobData.vertexCount = vertexRunning;
    jobData.indexCount = indexRunning;
    jobData.bounds = bounds.Get();
    if (count == 0)
    {
        FreeJobMemory(draws);
        return true;
    }
    jobData.draws = draws;

    const SubBatchNames names;
    const int32_t batchIndex = data.GetBatchCount();
    data.AddBatch();
    data.batches[size_t(batchIndex)].material = state.material;
    data.batches[size_t(batchIndex)].firstSubBatch = data.subBatchesInUse;
    data.batches[size_t(batchIndex)].subBatchCount = int32_t(starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const SubBatchStart& start = starts[i];
        CanvasSubBatch& subBatch = BeginSubBatch(data, start.first, names, start.firstIndex, start.baseVertex);
        const bool last = i + 1 == starts.size();
        EndSubBatch(subBatch, last ? indexRunning : starts[i + 1].firstIndex,
                    last ? vertexRunning : starts[i + 1].baseVertex);
    }
    data.bounds = jobData.bounds;
    return true;
}

// Fills, sorts and merges; the fill only when the chain's fill is its own
// (a single block, or no job system). Frees the chain's data.
void RunChainJob(void* const userData)
{
    ChainJobData* const chain = static_cast<ChainJobData*>(userData);
    if (chain->fill != nullptr && chain->fill->blockCount == 1 && FillOneStateBatch(*chain->fill, *chain->merge))
    {
        FreeJobMemory(chain->fill);
        FreeJobMemory(chain->sort);
        FreeJobMemory(chain->merge);
        if (chain->geometry != nullptr)
            FillCanvasGeometry(chain->geometry);
        FreeJobMemory(chain);
        return;
    }
    if (chain->fill != nullptr)
    {
        BatchJobData& jobData = *chain->fill->jobData;
        if (jobData.records == nullptr)
            jobData.records = static_cast<DrawRecord*>(
                AllocateJobMemory(sizeof(DrawRecord) * size_t(chain->fill->elementCount) * size_t(kRecordsPerElement)));
        for (int32_t b = 0; b < chain->fill->blockCount; ++b)
            FillDrawRecordsJob(chain->fill, uint32_t(b));
        CombineDrawRecordsJob(chain->fill);
    }
    SortDrawRecordsJob(chain->sort);
    MergeBatchesJob(chain->merge);
    if (chain->geometry != nullptr)
        FillCanvasGeometry(chain->geometry);
    FreeJobMemory(chain);
}

// The chain as the device's geometry job, whose data is the chain's geometry.
void RunChainAsGeometryJob(void* const head)
{
    RunChainJob(static_cast<CanvasGeometryFillData*>(head)->chain);
}
} // namespace

void CanvasBatchData::ScheduleBatchJobs(const int32_t elementCount, const CanvasElement* const elements,
                                        const int32_t vertexTotal, const int32_t indexTotal,
                                        const CanvasBatchSettings& settings, const float alpha)
{
    // The previous chain writes these until it ends: its merge job appends
    // batches, its geometry job fills the buffers.
    WaitForJobs();
    batches.clear();
    subBatchesInUse = 0;
    bounds = EmptyMinMaxAABB();
    // Without a device (headless tools) there are no buffers to fill.
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();

    EnsureBuffers(vertexTotal, indexTotal);
    if (elementCount <= 0 || vertexTotal <= 0 || indexTotal <= 0)
        return;

    const ColorRGBA32 tint(255, 255, 255, uint8_t(std::floor(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f)));
    const bool linear = GetActiveColorSpace() == 1;

    BatchJobData* const jobData = static_cast<BatchJobData*>(AllocateJobMemory(sizeof(BatchJobData)));
    std::memset(static_cast<void*>(jobData), 0, sizeof(BatchJobData));
    jobData->bounds = EmptyMinMaxAABB();
    // The elements hold their meshes until the batch fence is done: every
    // change of an element's mesh waits for it, so the chain takes no references.
    jobData->meshesBorrowed = true;

    FillJobData* const fill = static_cast<FillJobData*>(AllocateJobMemory(sizeof(FillJobData)));
    std::memset(static_cast<void*>(fill), 0, sizeof(FillJobData));
    fill->blockCount = ConfigureBlockRangesWithMinIndices(fill->ranges, elementCount, kMinElementsPerFillJob);
    fill->elementCount = elementCount;
    // A single block's chain allocates the records only when it needs them.
    if (fill->blockCount > 1)
        jobData->records = static_cast<DrawRecord*>(
            AllocateJobMemory(sizeof(DrawRecord) * size_t(elementCount) * size_t(kRecordsPerElement)));
    for (FillBlock& block : fill->blocks)
        block.bounds = EmptyMinMaxAABB();
    fill->notWorld = settings.notWorld;
    fill->elements = elements;
    fill->jobData = jobData;

    if (sortScratch == nullptr)
        sortScratch = NewSortScratch();
    SortJobData* const sort = static_cast<SortJobData*>(AllocateJobMemory(sizeof(SortJobData)));
    *sort = SortJobData{jobData, sortScratch, settings.bucketSize, settings.pixelBucket};
    MergeJobData* const merge = static_cast<MergeJobData*>(AllocateJobMemory(sizeof(MergeJobData)));
    *merge = MergeJobData{tint, linear, jobData, this};

    CanvasGeometryFillData* const geometry =
        static_cast<CanvasGeometryFillData*>(AllocateJobMemory(sizeof(CanvasGeometryFillData)));
    std::memset(static_cast<void*>(geometry), 0, sizeof(CanvasGeometryFillData));
    geometry->jobData = jobData;
    geometry->linearColorSpace = linear;

    // The device maps the buffers into the head and schedules the job.
    const auto scheduleGeometryJob = [&](JobFunc* const function, const JobFence dependency)
    {
        geometryJobHandle = device.CreateGeometryJobFence();
        GeometryJobData job = {};
        job.fence = geometryJobHandle;
        job.jobData = &geometry->head;
        job.dependency = dependency;
        job.vertexBuffer = vertexBuffer;
        job.vertexOffset = 0;
        job.vertexSize = uint32_t(vertexTotal) * kCanvasVertexStride;
        job.indexBuffer = indexBuffer;
        job.indexOffset = 0;
        job.indexSize = uint32_t(indexTotal) * 2;
        device.ScheduleGeometryJobs(function, &job, 1);
    };

    ChainJobData* const chain = static_cast<ChainJobData*>(AllocateJobMemory(sizeof(ChainJobData)));
    *chain = ChainJobData{fill, sort, merge, nullptr};
    if (!JobQueueExists())
    {
        // The chain runs now, before the buffers are mapped: the geometry job writes.
        RunChainJob(chain);
        scheduleGeometryJob(FillCanvasGeometry, JobFence());
        return;
    }

    // With workers the chain is the geometry job: it starts once the device
    // has mapped the buffers into the head and writes the geometry as its
    // last step, and the batch fence is the geometry job's.
    chain->geometry = geometry;
    geometry->chain = chain;
    JobFence filled;
    if (fill->blockCount > 1)
    {
        // Several fill blocks run in parallel; the rest is one job after them.
        chain->fill = nullptr;
        ScheduleJobForEach(filled, FillDrawRecordsJob, fill, uint32_t(fill->blockCount), CombineDrawRecordsJob);
    }
    scheduleGeometryJob(RunChainAsGeometryJob, filled);
    batchJobFence = device.GetGeometryJobFence(geometryJobHandle);
}

} // namespace UI
