#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Backends/GLES/FullscreenBlitGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

class GLCallLayerGLES;
class ContextDataGLES;
class ContextTableGLES;

// What the cache asks of the GLES device, which sits above it. Unset hooks
// fall back to the call layer: clears go straight to GL, textures are
// deleted through their GL texture records.
struct FramebufferCacheHooksGLES
{
    void* userData = nullptr;
    // flags: bit 0 colour, 1 depth, 2 stencil; the current target is bound.
    void (*clear)(void* userData, uint32_t flags, const float color[4], float depth, int32_t stencil) = nullptr;
    // A colour surface whose mip levels are generated before the next draw.
    void (*queueMipGeneration)(void* userData, RenderSurfaceGLES* surface) = nullptr;
    void (*deleteTexture)(void* userData, TextureID texture) = nullptr;
    // The device's bookkeeping of a surface being destroyed.
    void (*surfaceDestroyed)(void* userData, RenderSurfaceGLES* surface) = nullptr;
};

// A setup for the platform layer: only the colour surface (count 1, or 0
// without one) and the depth surface, mip 0, no cube face.
RenderTargetSetup MakeRenderTargetSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth);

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
//
// Render-target changes are deferred: SetRenderTargets records the setup and
// its framebuffer, viewport and scissor requests are only recorded, and the
// next draw, clear or read binds everything at once (FlushPending), turning
// "contents not needed" load actions into clears on tile-based GPUs.
class FramebufferCacheGLES
{
public:
    // Which stored setup ActivateTarget and Bind mean.
    enum Which
    {
        kDefaultSetup = 0,
        kPendingSetup = 1,
        kCurrentSetup = 2,
    };

    FramebufferCacheGLES(GLCallLayerGLES& callLayer, ContextDataGLES& owner);
    FramebufferCacheGLES(const FramebufferCacheGLES&) = delete;
    FramebufferCacheGLES& operator=(const FramebufferCacheGLES&) = delete;

    void SetHooks(const FramebufferCacheHooksGLES& hooks) { m_Hooks = hooks; }

    // The framebuffer of the setup's key, created with its attachments on
    // first use.
    uint32_t GetFramebuffer(const RenderTargetSetup& setup);
    uint32_t GetFramebufferForColor(RenderSurfaceGLES* surface);
    uint32_t GetFramebufferForDepth(RenderSurfaceGLES* surface);
    // The framebuffer stored for the setup's key, or none (0xFFFFFFFF).
    uint32_t FindFramebuffer(const RenderTargetSetup& setup) const;
    void SetFramebuffer(const RenderTargetSetup& setup, uint32_t framebuffer);
    size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

    // --- Deferred target switching

    void SetRenderTargets(const RenderTargetSetup& setup);
    // Requests a stored setup; with mark, its first colour and depth surfaces
    // are marked "contents not needed" first.
    void ActivateTarget(Which which, bool mark);
    // Makes the setup current and binds it with the requested viewport and
    // scissor now.
    void Bind(Which which);
    void FlushPending();
    // flags: bit 0 colour, 1 depth, 2 stencil.
    void Clear(uint32_t flags, const float color[4], float depth, int32_t stencil);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    const RectInt& GetViewport() const { return m_RequestedViewport; }
    const RectInt& GetScissor() const { return m_RequestedScissor; }
    // Forgets what was applied (after outside GL calls).
    void Invalidate();
    void DiscardContents(RenderSurfaceGLES* surface);
    // At frame end: drops the back buffer's depth and stencil.
    void DiscardBackBufferDepth();

    const RenderTargetSetup& GetCurrentSetup() const { return m_CurrentSetup; }
    const RenderTargetSetup& GetPendingSetup() const { return m_PendingSetup; }
    bool IsDeferred() const { return m_Deferred; }
    uint32_t GetBoundFramebuffer() const { return m_BoundFramebuffer; }
    // One integer of the cache's state record, by index: 0 bound framebuffer,
    // 1 default framebuffer, 2-5 applied viewport and 6-9 applied scissor (x,
    // y, width, height), 10 current valid, 11 pending framebuffer, 12-15
    // requested viewport, 16-19 requested scissor, 20 pending exists, 21
    // deferred; -1 for any other index.
    int32_t StateValue(int index) const;

    // --- Back buffer

    // Resets both back-buffer surfaces and the default setup; framebuffer
    // none creates one for the default setup.
    void InitBackBuffer(RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth, uint32_t framebuffer);
    void SetBackBufferSurfaces(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, uint32_t framebuffer);
    void SetBackBufferSurfacesCreate(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth);
    RenderSurfaceGLES* GetBackBufferColor() { return &m_BackBufferColor; }
    RenderSurfaceGLES* GetBackBufferDepth() { return &m_BackBufferDepth; }

    // The framebuffer of the context's back buffer.
    uint32_t GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void SetDefaultFramebuffer(const uint32_t framebuffer) { m_DefaultFramebuffer = framebuffer; }

    // --- Surfaces going away

    // Deletes every framebuffer that uses the surface (keeping the bound one
    // when it is not among them), falls back to a usable target, deletes the
    // surface's texture and renderbuffer; with a table, the other contexts
    // queue the surface.
    void DestroySurface(RenderSurfaceGLES* surface, ContextTableGLES* contextTable);
    // For caches of contexts that are not current: drops the surface from the
    // stored setups and remembers its texture ID and renderbuffers for
    // deletion.
    void QueueSurfaceDeletion(const RenderSurfaceGLES& surface);
    // When the context became current: deletes the framebuffers that use a
    // queued surface and empties the queues.
    void OnMadeCurrent();
    // The same, after re-initialising the back buffer and restoring a usable
    // target; the handles receive the back-buffer surfaces.
    void OnMadeCurrent(RenderSurfaceHandle* outColor, RenderSurfaceHandle* outDepth);
    // After a lost context: forgets every framebuffer without deleting it.
    void Forget();

    FullscreenBlitGLES& GetBlit() { return m_Blit; }
    ContextDataGLES& GetOwner() const { return m_Owner; }

private:
    uint32_t CreateFramebuffer(const RenderTargetSetup& setup);
    void ApplyViewportAndScissor();
    void InvalidateAttachments(uint32_t colorMask, bool depth);
    void RestoreUsableTarget();
    void RunQueuedDeletions();
    void ClearTargets(uint32_t flags, const float color[4], float depth, int32_t stencil);

    // Detaches and deletes every framebuffer the predicate picks.
    template <typename Predicate>
    void DeleteFramebuffersWhere(Predicate picks);

    using FramebufferMap =
        std::map<FramebufferKeyGLES, uint32_t, std::less<FramebufferKeyGLES>,
                 STLLabelAllocator<std::pair<const FramebufferKeyGLES, uint32_t>, MemoryLabel::GfxDevice>>;

    GLCallLayerGLES& m_CallLayer;
    ContextDataGLES& m_Owner;
    FramebufferCacheHooksGLES m_Hooks;
    FramebufferMap m_Framebuffers;
    uint32_t m_DefaultFramebuffer = 0;

    RenderSurfaceGLES m_BackBufferColor = {};
    RenderSurfaceGLES m_BackBufferDepth = {};
    RenderTargetSetup m_DefaultSetup = {};
    RenderTargetSetup m_CurrentSetup = {};
    RenderTargetSetup m_PendingSetup = {};
    uint32_t m_BoundFramebuffer = 0;
    uint32_t m_PendingFramebuffer = 0;
    RectInt m_AppliedViewport{0, 0, 0, 0};
    RectInt m_AppliedScissor{0, 0, 0, 0};
    RectInt m_RequestedViewport{0, 0, 0, 0};
    RectInt m_RequestedScissor{0, 0, 0, 0};
    bool m_CurrentValid = false;
    bool m_PendingExists = false;
    bool m_Deferred = false;
    FullscreenBlitGLES m_Blit;
    dynamic_array<uint32_t> m_PendingTextureDeletions{MemoryLabel::GfxDevice};
    dynamic_array<uint32_t> m_PendingRenderbufferDeletions{MemoryLabel::GfxDevice};
};
