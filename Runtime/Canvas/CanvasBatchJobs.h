#pragma once

#include <cstdint>

#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

namespace UI
{

struct CanvasBatchData;
struct GeometryDraw;
class SortScratch;

// One visible element sub-mesh as the sort and the merge see it.
struct DrawRecord
{
    int32_t material;
    TextureID texture;
    float textureParameters[4]; // texel size x, texel size y, width, height
    SharedMeshData* meshData;   // one reference taken while visible, unless borrowed
    CanvasSubMesh subMesh;
    int32_t sequence;
    Matrix4x4f matrix;
    // (minX, minY, -maxX, -maxY) and (maxX, maxY, -minX, -minY) of the canvas bounds.
    Vector4f rectVectors[2];
    MinMaxAABB canvasBounds;
    ColorRGBAf color;
    float inheritedAlpha;
    Rectf clipRect;
    bool alphaTexture;
    bool clipEnabled;
    bool nestedPlaceholder;
    bool flat;
    bool cull;
    bool visible;
};

struct DrawSortKey
{
    int32_t sequence;
    int32_t depth;
    int32_t material;
    uint32_t texture;
    float textureParameters[4];
};

// What the jobs of one build share; label TempJobAlloc, freed by the
// geometry job, the last of the chain.
struct BatchJobData
{
    int32_t vertexCount;
    int32_t indexCount;
    int32_t recordCount;
    DrawRecord* records;
    DrawRecord* sortedRecords;
    GeometryDraw* draws;
    MinMaxAABB bounds;
    // Whether the records and draws borrow the elements' mesh references
    // instead of taking their own (false: each drawn one holds a reference).
    bool meshesBorrowed;
};

// The last material a run of records looked up and whether it was loaded,
// so a run of one material takes the object table's lock once.
struct LoadedMaterialCache
{
    int32_t material = 0;
    bool loaded = false;
};

// References to one mesh taken by a run of records, taken with one atomic
// step when the run ends (Flush) instead of one per record; none when the
// records borrow the elements' references.
struct MeshReferenceRun
{
    SharedMeshData* meshData = nullptr;
    int32_t count = 0;
    bool borrowed = false;

    void Add(SharedMeshData* mesh);
    void Flush();
};

// Fills rec from sub-mesh k of the element and decides whether it is drawn;
// a drawn record holds a reference to the mesh data (counted into the run
// when one is given: held once the run is flushed, unless it borrows).
void MakeDrawRecord(DrawRecord& rec, const CanvasElement& element, int32_t k, bool notWorld,
                    LoadedMaterialCache* materials = nullptr, MeshReferenceRun* references = nullptr);
// Whether b must draw after a, when it overlaps it.
bool DrawRecordsDiffer(const DrawRecord& a, const DrawRecord& b);
// Whether every record is placeable and of one draw state (material, texture,
// clipping, alpha texture): then no record draws above another of a different
// state and the sorted order is the records' own.
bool DrawRecordsShareOneState(const DrawRecord* records, int32_t n);
// Orders n records by overlap depth, material, texture and sequence into out.
// The records' sequences must be 0 .. n - 1. The scratch (the overlap grid
// and the keys) is kept from sort to sort; one sort uses it at a time.
void SortDrawRecords(const DrawRecord* records, int32_t n, DrawRecord* out, float cellSize, SortScratch& scratch);
SortScratch* NewSortScratch();
void DeleteSortScratch(SortScratch* scratch);
// Merges sorted records into the data's batches and sub-batches and writes
// one geometry draw per record. tint is the canvas alpha tint in 0..1.
void BuildBatches(CanvasBatchData& data, const DrawRecord* records, GeometryDraw* draws, int32_t n,
                  const ColorRGBAf& tint, bool linearColorSpace);

} // namespace UI
