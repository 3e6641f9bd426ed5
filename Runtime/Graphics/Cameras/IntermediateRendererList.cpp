/*
 * Keeps one-frame renderers and their world bounds in two arrays that grow and shrink together, so
 * an index means the same renderer in both.
 */
#include "Runtime/Graphics/Cameras/IntermediateRendererList.h"

#include <cstring>

#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"

IntermediateRendererList::IntermediateRendererList()
    : m_Entries(MemoryLabel::DynamicArray), m_Bounds(MemoryLabel::DynamicArray)
{
}

IntermediateRendererList::~IntermediateRendererList()
{
    Clear(0);
}

void IntermediateRendererList::Add(BaseRenderer* const renderer)
{
    RendererSceneEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.renderer = renderer;
    entry.layer = renderer->GetLayer();
    entry.staticIndex = -1;
    AABB bounds;
    // The bounds are captured now; later changes to the renderer do not reach the list.
    renderer->GetTransformInfo(bounds);
    m_Entries.push_back(entry);
    m_Bounds.push_back(bounds);
}

void IntermediateRendererList::Clear(const int32_t start)
{
    // An empty list returns here too, since 0 >= 0.
    if (start < 0 || start >= GetCount())
        return;
    // With five entries and start 2, entries 2, 3 and 4 are deleted and two remain.
    for (size_t i = size_t(start); i < m_Entries.size(); ++i)
        delete m_Entries[i].renderer;
    m_Entries.resize_uninitialized(size_t(start));
    m_Bounds.resize_uninitialized(size_t(start));
}
