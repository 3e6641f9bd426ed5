/*
 * Tracks which native GL context is current and gives each one its own framebuffer cache and
 * default vertex array. SetCurrent is the entry point: it finds or creates the entry, then resets
 * the cached GL state and runs the deletions that QueueSurfaceDeletionInOtherContexts left for
 * that context. The getters answer for m_Current and give null or 0 without one. The table owns
 * its entries, and the main one stays until the table is destroyed.
 */
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// Members are initialised in declaration order, so the cache receives this object before
// defaultVertexArray has its value and must not read it while being constructed.
ContextDataGLES::ContextDataGLES(GLCallLayerGLES& callLayer) : framebufferCache(callLayer, *this)
{
    if (!GetGraphicsCaps().gles.isES31OrDesktop)
        return;
    defaultVertexArray = callLayer.GenVertexArray();
    // A generated name becomes a vertex array only when first bound; until
    // then GL would not recognise it as this context's default.
    callLayer.BindVertexArray(defaultVertexArray);
}

ContextTableGLES::~ContextTableGLES()
{
    // Vertex array names are per context: deleting another context's name here
    // would delete an unrelated object of the current context.
    void* const currentNative = GetCurrentEAGLContext();
    for (auto& [key, data] : m_Entries)
    {
        // If kMainContext was the first value ever passed to SetCurrent, the entry is stored under
        // that marker, which matches no native pointer; being m_Current then stands in for the
        // comparison.
        if (m_CallLayer != nullptr && data->defaultVertexArray != 0 && GetGraphicsCaps().gles.isES31OrDesktop &&
            (key == currentNative || (key == kMainContext && data == m_Current)))
            m_CallLayer->DeleteVertexArray(data->defaultVertexArray);
        DeleteWithLabel(data, MemoryLabel::GfxDevice);
    }
    m_Entries.clear();
}

ContextDataGLES* ContextTableGLES::SetCurrent(GLCallLayerGLES& callLayer, void* const nativeContext)
{
    m_CallLayer = &callLayer;
    if (nativeContext == kMainContext && !m_Entries.empty())
    {
        m_CurrentKey = m_MainKey;
        m_Current = m_Main;
    }
    else if (nativeContext != m_CurrentKey || m_Current == nullptr)
    {
        // The null test on m_Current matters in a new table and after ForgetAll: m_CurrentKey is
        // null then, and a null nativeContext would otherwise pass for already current.
        const auto found = m_Entries.find(nativeContext);
        if (found != m_Entries.end())
        {
            m_CurrentKey = nativeContext;
            m_Current = found->second;
        }
        else
        {
            // Has to be read before the insertion below, which makes the table non-empty.
            const bool first = m_Entries.empty();
            ContextDataGLES* const data = NewWithLabel<ContextDataGLES>(MemoryLabel::GfxDevice, callLayer);
            m_Entries[nativeContext] = data;
            m_CurrentKey = nativeContext;
            m_Current = data;
            if (first)
            {
                m_MainKey = nativeContext;
                m_Main = data;
            }
        }
    }

    // Comes after the switch, so that the table handed over already answers for the new context.
    callLayer.ResetState(this);
    // Surfaces destroyed while another context was current leave framebuffers
    // here that only this context can delete.
    m_Current->framebufferCache.OnMadeCurrent();
    return m_Current;
}

FramebufferCacheGLES* ContextTableGLES::GetCurrentFramebufferCache() const
{
    return m_Current != nullptr ? &m_Current->framebufferCache : nullptr;
}

uint32_t ContextTableGLES::GetDefaultVertexArray()
{
    if (m_Current == nullptr)
        return 0;
    GLCallLayerGLES* const callLayer = m_CallLayer != nullptr ? m_CallLayer : GetCurrentGLCallLayer();
    // The caller is expected to bind the returned name: GL does not count a generated name as a
    // vertex array before its first binding, so asking again without binding generates another.
    if (GetGraphicsCaps().gles.isES31OrDesktop && callLayer != nullptr &&
        !callLayer->IsVertexArray(m_Current->defaultVertexArray))
        m_Current->defaultVertexArray = callLayer->GenVertexArray();
    return m_Current->defaultVertexArray;
}

uint32_t ContextTableGLES::GetDefaultFramebuffer() const
{
    return m_Current != nullptr ? m_Current->framebufferCache.GetDefaultFramebuffer() : 0;
}

void ContextTableGLES::QueueSurfaceDeletionInOtherContexts(const RenderSurfaceGLES& surface)
{
    for (auto& [key, data] : m_Entries)
    {
        if (data != m_Current)
            data->framebufferCache.QueueSurfaceDeletion(surface);
    }
}

void ContextTableGLES::ForgetAll()
{
    for (auto& [key, data] : m_Entries)
    {
        data->framebufferCache.Forget();
        if (m_CallLayer != nullptr)
            m_CallLayer->BindVertexArray(data->defaultVertexArray);
    }
    // m_Main and m_MainKey are kept, so kMainContext still selects its entry afterwards.
    m_CurrentKey = nullptr;
    m_Current = nullptr;
}

bool ContextTableGLES::Remove(void* const nativeContext)
{
    const auto found = m_Entries.find(nativeContext);
    if (found == m_Entries.end() || found->second == m_Main)
        return false;
    ContextDataGLES* const data = found->second;
    if (m_CallLayer != nullptr && GetCurrentEAGLContext() != nullptr)
        data->framebufferCache.GetBlit().Release(*m_CallLayer);
    m_Entries.erase(found);
    if (m_Current == data)
    {
        // Repointed before the delete so that m_Current does not dangle. Only the table changes;
        // the state reset and queued deletions come with the next SetCurrent.
        m_Current = m_Main;
        m_CurrentKey = m_MainKey;
    }
    DeleteWithLabel(data, MemoryLabel::GfxDevice);
    return true;
}
