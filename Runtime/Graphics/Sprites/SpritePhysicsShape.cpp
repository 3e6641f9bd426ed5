/*
 * Builds the physics outline of a sprite in one of two ways. A polygon sprite gives the boundary
 * edges of its mesh, chained into closed paths. Any other sprite has its texture rectangle cropped
 * and passed to the installed outline tracer, and the traced points are then shifted to the pivot
 * and divided by the pixels per unit. The tracer is a process-wide pointer that has to be
 * installed before a texture is traced.
 */
#include "Runtime/Graphics/Sprites/SpritePhysicsShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Sprites/OutlineTracer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
OutlineTracer* gOutlineTracer = nullptr;

struct MeshEdge
{
    // The -1 pair serves as the map's empty key; mesh indices are unsigned 16-bit values, so no
    // real edge can equal it.
    int32_t a = -1;
    int32_t b = -1;
};

// Buckets by the unordered vertex pair, so that both directions meet.
struct MeshEdgeHash
{
    size_t operator()(const MeshEdge& edge) const
    {
        // Edges 5-2 and 2-5 both give (2 << 16) | 5 = 131077. The shift loses nothing, because the
        // ends come from 16-bit indices.
        const uint32_t low = uint32_t(std::min(edge.a, edge.b));
        const uint32_t high = uint32_t(std::max(edge.a, edge.b));
        return size_t(uint32_t((low << 16) | high));
    }
};

struct MeshEdgeEqual
{
    bool operator()(const MeshEdge& left, const MeshEdge& right) const
    {
        return (left.a == right.a && left.b == right.b) || (left.a == right.b && left.b == right.a);
    }
};

using MeshEdgeCounts =
    google::dense_hash_map<MeshEdge, uint32_t, MeshEdgeHash, MeshEdgeEqual,
                           STLLabelAllocator<std::pair<const MeshEdge, uint32_t>, MemoryLabel::DynamicArray>>;
} // namespace

void SetOutlineTracer(OutlineTracer* const tracer)
{
    gOutlineTracer = tracer;
}

OutlineTracer* GetOutlineTracer()
{
    return gOutlineTracer;
}

bool RectToPixelBounds(const int32_t textureWidth, const int32_t textureHeight, const Rectf& rect,
                       SpritePixelBounds& bounds)
{
    // Rounds outwards: x = 1.5 with width 3 ends at 4.5 and covers pixels 1 up to, not including,
    // 5.
    bounds.x0 = int32_t(std::floor(rect.x));
    bounds.y0 = int32_t(std::floor(rect.y));
    bounds.x1 = int32_t(std::ceil(rect.x + rect.width));
    bounds.y1 = int32_t(std::ceil(rect.y + rect.height));
    if (bounds.x0 < 0 || bounds.y0 < 0 || bounds.y1 > textureHeight + 1 || bounds.x1 > textureWidth + 1)
        return true;
    bounds.x1 = std::min(bounds.x1, textureWidth);
    bounds.y1 = std::min(bounds.y1, textureHeight);
    return false;
}

void ExtractMeshOutline(const dynamic_array<uint16_t>& indices, const dynamic_array<SpriteVertex>& vertices,
                        SpritePathList& paths)
{
    MeshEdgeCounts counts;
    counts.set_empty_key(MeshEdge{-1, -1});
    // Drops an incomplete last triangle: 8 indices count as 6.
    const size_t triangleIndexCount = indices.size() / 3 * 3;
    for (size_t i = 0; i < triangleIndexCount; i += 3)
    {
        const MeshEdge edges[3] = {
            {indices[i], indices[i + 1]}, {indices[i + 1], indices[i + 2]}, {indices[i + 2], indices[i]}};
        // The map keeps the direction in which an edge was first seen, so an edge counted once
        // still runs the way its triangle winds.
        for (const MeshEdge& edge : edges)
            counts[edge] += 1;
    }

    dynamic_array<MeshEdge> boundary(MemoryLabel::TempAlloc);
    for (const auto& [edge, count] : counts)
    {
        if (count == 1)
            boundary.push_back(edge);
    }
    // Entries before i are already in order; the edge that starts where the last one ended is
    // swapped into place i. From 0-1, 2-0, 1-2 this makes 0-1, 1-2, 2-0. Without a match the edge
    // at i stays and begins a new chain.
    for (size_t i = 1; i < boundary.size(); ++i)
    {
        const int32_t end = boundary[i - 1].b;
        for (size_t j = i; j < boundary.size(); ++j)
        {
            if (boundary[j].a == end)
            {
                std::swap(boundary[i], boundary[j]);
                break;
            }
        }
    }

    // A chain breaks where an edge does not start at the previous one's end:
    // each closed boundary becomes its own path.
    SpritePath* path = nullptr;
    for (size_t i = 0; i < boundary.size(); ++i)
    {
        if (path == nullptr || boundary[i].a != boundary[i - 1].b)
        {
            paths.emplace_back(MemoryLabel::DynamicArray);
            path = &paths.back();
        }
        const Vector3f& position = vertices[size_t(boundary[i].a)].pos;
        path->push_back(Vector2f(position.x, position.y));
    }
}

void GenerateSpriteOutline(const Texture2D* const texture, const Rectf& rect, const Vector2f& pivotOffset,
                           const int alphaThreshold, const bool detectHoles, const int extrude, float,
                           const float detail, SpritePathList& paths)
{
    if (texture == nullptr)
        return;
    const int32_t textureWidth = texture->GetDataWidth();
    const int32_t textureHeight = texture->GetDataHeight();
    SpritePixelBounds bounds{};
    if (RectToPixelBounds(textureWidth, textureHeight, rect, bounds))
        return;
    const int32_t width = bounds.x1 - bounds.x0;
    const int32_t height = bounds.y1 - bounds.y0;
    if (width <= 0 || height <= 0)
        return;

    OutlineTracer* const tracer = GetOutlineTracer();
    ErrorAndReturnIf(tracer == nullptr, "Sprite outline generation failed - no outline tracer is installed.");

    dynamic_array<ColorRGBA32> pixels(MemoryLabel::TempAlloc);
    pixels.resize_uninitialized(size_t(textureWidth) * size_t(textureHeight));
    ErrorAndReturnIf(!texture->GetPixels32(0, pixels.data(), int64_t(pixels.size())),
                     "Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                     "the texture readable?");
    dynamic_array<ColorRGBA32> crop(MemoryLabel::TempAlloc);
    crop.resize_uninitialized(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&crop[size_t(y) * width], &pixels[size_t(bounds.y0 + y) * textureWidth + bounds.x0],
                    size_t(width) * sizeof(ColorRGBA32));
    pixels.clear_dealloc();

    // An extrude of 0 also grows by one pixel.
    const int grow = std::clamp(extrude, 1, 32);
    // The generator reduces the points towards (1 - tolerance) of their count, so detail 0.75 is
    // passed as 0.25 and aims at three quarters. A negative detail goes through unchanged and
    // leaves the choice to the generator.
    const float tolerance = detail >= 0.0f ? 1.0f - std::min(detail, 1.0f) : detail;
    tracer->Trace(crop.data(), width, height, alphaThreshold, detectHoles, grow, 1, tolerance, 1.0f);

    const int pathCount = tracer->GetPathCount();
    paths.resize(size_t(std::max(0, pathCount)), SpritePath(MemoryLabel::DynamicArray));
    // For a rectangle on whole pixels inside the texture, 32 wide and with no pivot offset, 16 is
    // subtracted, so its left edge lands at -16.
    const float shiftX = float(width) * 0.5f + pivotOffset.x - (rect.x - float(bounds.x0));
    const float shiftY = float(height) * 0.5f + pivotOffset.y - (rect.y - float(bounds.y0));
    for (int i = 0; i < pathCount; ++i)
    {
        SpritePath& path = paths[size_t(i)];
        tracer->GetPath(i, path);
        for (Vector2f& point : path)
            point = Vector2f(point.x - shiftX, point.y - shiftY);
    }
}

void Sprite::GeneratePhysicsShape(const int alphaThreshold, const bool detectHoles, int extrude, const float detail,
                                  SpritePathList& paths)
{
    if (m_IsPolygon)
    {
        // The reference keeps the mesh whole while another holder replaces it.
        SharedSpriteRenderData* const mesh = m_RD.GetSharedData();
        mesh->Retain();
        paths.clear();
        ExtractMeshOutline(mesh->indices, mesh->vertices, paths);
        // An empty mesh boundary still returns one path, with no points.
        if (paths.empty())
            paths.emplace_back(MemoryLabel::DynamicArray);
        mesh->Release(MemoryLabel::Sprites);
        return;
    }
    // A negative extrude selects the sprite's own value, capped while still unsigned so that the
    // cast cannot turn it negative.
    if (extrude < 0)
        extrude = int(std::min<uint32_t>(m_Extrude, 32));
    GenerateSpriteOutline(m_RD.GetTexture(), m_Rect, m_Offset, alphaThreshold, detectHoles, extrude, m_PixelsToUnits,
                          detail, paths);
    // Traced points are in pixels: at 100 pixels per unit, 50 becomes 0.5. The mesh paths returned
    // above are not scaled.
    for (SpritePath& path : paths)
    {
        for (Vector2f& point : path)
            point = Vector2f(point.x / m_PixelsToUnits, point.y / m_PixelsToUnits);
    }
}
