#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"

class GLCallLayerGLES;
struct RenderSurfaceGLES;

// What one GL context keeps of its own: framebuffers and vertex arrays are
// not shared between contexts (textures, renderbuffers and buffers are).
class ContextDataGLES
{
public:
    // Creates the default vertex array with ES 3.1 or desktop GL; the native
    // context must be current.
    explicit ContextDataGLES(GLCallLayerGLES& callLayer);
    ContextDataGLES(const ContextDataGLES&) = delete;
    ContextDataGLES& operator=(const ContextDataGLES&) = delete;

    FramebufferCacheGLES framebufferCache;
    uint32_t defaultVertexArray = 0;
};

// Maps each native GL context (the platform's opaque context pointer) to its
// ContextDataGLES. Switching the current context resets the GL state cache.
// Only the thread that owns the GL context switches; nothing locks.
class ContextTableGLES
{
public:
    // Selects the main context (the first one entered) when the table is not
    // empty.
    static inline void* const kMainContext = reinterpret_cast<void*>(1);

    ContextTableGLES() = default;
    // Deletes the default vertex array of the context current on the calling
    // thread; the others go with their GL contexts.
    ~ContextTableGLES();
    ContextTableGLES(const ContextTableGLES&) = delete;
    ContextTableGLES& operator=(const ContextTableGLES&) = delete;

    // Makes the entry of the context current, creating it on first use,
    // resets the call layer's GL state cache, also when it already was current,
    // and runs the framebuffer deletions queued for the context.
    ContextDataGLES* SetCurrent(GLCallLayerGLES& callLayer, void* nativeContext);

    ContextDataGLES* GetCurrent() const { return m_Current; }
    void* GetCurrentKey() const { return m_CurrentKey; }
    ContextDataGLES* GetMain() const { return m_Main; }
    size_t GetContextCount() const { return m_Entries.size(); }

    FramebufferCacheGLES* GetCurrentFramebufferCache() const;
    // The current context's default vertex array, made again when GL no
    // longer knows it; 0 without a current context.
    uint32_t GetDefaultVertexArray();
    uint32_t GetDefaultFramebuffer() const;
    // Queues the surface's deletion in every context but the current one.
    void QueueSurfaceDeletionInOtherContexts(const RenderSurfaceGLES& surface);
    // After a lost context: every cache forgets its framebuffers, and no
    // context is current until the next SetCurrent.
    void ForgetAll();
    // Drops the entry of a native context that is being destroyed, so that a
    // context made later at the same address starts with no stale names. The
    // entry's blitter objects are shared with the other contexts and deleted
    // when some context is current; its framebuffers and vertex array die
    // with the native context. The main entry is kept; dropping the current
    // entry makes the main one current in the table. False when nothing was
    // dropped.
    bool Remove(void* nativeContext);

private:
    using EntryMap = std::map<void*, ContextDataGLES*, std::less<void*>,
                              STLLabelAllocator<std::pair<void* const, ContextDataGLES*>, MemoryLabel::GfxDevice>>;

    EntryMap m_Entries;
    GLCallLayerGLES* m_CallLayer = nullptr;
    void* m_CurrentKey = nullptr;
    ContextDataGLES* m_Current = nullptr;
    void* m_MainKey = nullptr;
    ContextDataGLES* m_Main = nullptr;
};
