/*
 * Wraps the outline generator behind the tracer interface and ties one instance of it to the init
 * and cleanup passes. A trace stores its outlines in the generator member, and the path count and
 * path getters read them from there until the next trace.
 */
#include "Runtime/Graphics/Sprites/SpriteOutlineTracer.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
void CreateSpriteOutlineTracer(void*)
{
    SetOutlineTracer(NewWithLabel<SpriteOutlineTracer>(MemoryLabel::Sprites));
}

void DestroySpriteOutlineTracer(void*)
{
    // The global is cleared before the delete, so nobody can fetch a pointer to the freed tracer.
    OutlineTracer* const tracer = GetOutlineTracer();
    SetOutlineTracer(nullptr);
    DeleteWithLabel(tracer, MemoryLabel::Sprites);
}
} // namespace

void SpriteOutlineTracer::Trace(const ColorRGBA32* const pixels, const int width, const int height,
                                const int alphaThreshold, const bool detectHoles, const int extrude,
                                const int simplificationMode, const float tolerance, const float offset)
{
    m_Generator.Generate(pixels, width, height, alphaThreshold, detectHoles, extrude, simplificationMode, tolerance,
                         offset);
}

int SpriteOutlineTracer::GetPathCount() const
{
    return int(m_Generator.GetOutlineCount());
}

void SpriteOutlineTracer::GetPath(const int index, SpritePath& path) const
{
    // Emptied before the range check, so that a bad index yields an empty path, not old points.
    path.clear();
    if (index < 0 || size_t(index) >= m_Generator.GetOutlineCount())
        return;
    const SpriteOutline outline = m_Generator.GetOutlineCopy(size_t(index));
    path.reserve(outline.GetPoints().size());
    for (const OutlineVertex& point : outline.GetPoints())
        path.push_back(Vector2f(point.x, point.y));
}

void RegisterSpriteOutlineTracerInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateSpriteOutlineTracer, &DestroySpriteOutlineTracer, 0, nullptr);
}
