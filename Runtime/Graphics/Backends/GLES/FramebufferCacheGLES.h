#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

class GLCallLayerGLES;
class ContextDataGLES;
struct RenderSurfaceGLES;

// What tells two render-target setups apart for GL: setups with equal keys
// share one GL framebuffer.
struct FramebufferKeyGLES
{
    static constexpr int kMaxColors = RenderTargetSetup::kMaxColorSurfaces;

    // The setup's colour count, or 0 when its only colour surface has no buffer.
    uint32_t colorCount = 0;
    uint32_t colorTextureIDs[kMaxColors] = {};
    uint32_t colorRenderbuffers[kMaxColors] = {};
    uint32_t depthTextureID = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t depthSecondRenderbuffer = 0;
    uint32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    // A depth surface is present and has a buffer.
    uint32_t hasDepth = 0;

    // Setups hold RenderSurfaceGLES records.
    static FramebufferKeyGLES FromSetup(const RenderTargetSetup& setup);

    // The map's strict weak order: colour count, each colour's texture and
    // renderbuffer, depth presence, the depth objects (when both have depth),
    // mip level, then cube face (signed).
    bool operator<(const FramebufferKeyGLES& other) const;
    // Whether any attachment of the key is one of the surface's objects.
    bool References(uint32_t textureID, uint32_t renderbuffer, uint32_t secondRenderbuffer) const;
};

// The GL framebuffers of one GL context, one per distinct set of attached
// surfaces. Framebuffers are not shared between contexts, so a surface
// destroyed while another context is current is queued here and its
// framebuffers are deleted when this context becomes current again.
class FramebufferCacheGLES
{
public:
    FramebufferCacheGLES(GLCallLayerGLES& callLayer, ContextDataGLES& owner);
    FramebufferCacheGLES(const FramebufferCacheGLES&) = delete;
    FramebufferCacheGLES& operator=(const FramebufferCacheGLES&) = delete;

    // The framebuffer stored for the setup's key, or none (0xFFFFFFFF).
    uint32_t FindFramebuffer(const RenderTargetSetup& setup) const;
    void SetFramebuffer(const RenderTargetSetup& setup, uint32_t framebuffer);
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

    // The framebuffer of the context's back buffer.
    uint32_t GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void SetDefaultFramebuffer(const uint32_t framebuffer) { m_DefaultFramebuffer = framebuffer; }

    // For caches of contexts that are not current: remembers the surface's
    // texture ID and renderbuffers for deletion.
    void QueueSurfaceDeletion(const RenderSurfaceGLES& surface);
    // When the context became current: deletes the framebuffers that use a
    // queued surface and empties the queues.
    void OnMadeCurrent();
    // After a lost context: forgets every framebuffer without deleting it.
    void Forget();

    ContextDataGLES& GetOwner() const { return m_Owner; }

private:
    // Detaches and deletes every framebuffer the predicate picks.
    template <typename Predicate>
    void DeleteFramebuffersWhere(Predicate picks);

    using FramebufferMap =
        std::map<FramebufferKeyGLES, uint32_t, std::less<FramebufferKeyGLES>,
                 STLLabelAllocator<std::pair<const FramebufferKeyGLES, uint32_t>, MemoryLabel::GfxDevice>>;

    GLCallLayerGLES& m_CallLayer;
    ContextDataGLES& m_Owner;
    FramebufferMap m_Framebuffers;
    uint32_t m_DefaultFramebuffer = 0;
    dynamic_array<uint32_t> m_PendingTextureDeletions{MemoryLabel::GfxDevice};
    dynamic_array<uint32_t> m_PendingRenderbufferDeletions{MemoryLabel::GfxDevice};
};
