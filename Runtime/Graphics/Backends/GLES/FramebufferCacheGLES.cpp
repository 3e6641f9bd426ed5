/*
 * Keeps GL framebuffers in a map keyed by the attached surfaces, mip level and cube face, and puts
 * off binding a new target until it is needed. SetRenderTargets stores a pending setup and finds
 * or creates its framebuffer; FlushPending binds it, applies viewport and scissor and uses up the
 * load actions. Clear flushes by itself, and the setup bound last is the current one. A surface
 * leaves through DestroySurface in the running context, or through QueueSurfaceDeletion, whose
 * names OnMadeCurrent works off once this cache's context is current. The default setup, built on
 * the back-buffer records, is the fallback target.
 */
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// The cast is unchecked, so the handles used here must hold GL surfaces. A null object stays null.
const RenderSurfaceGLES* SurfaceOf(const RenderSurfaceHandle& handle)
{
    return static_cast<const RenderSurfaceGLES*>(handle.object);
}

RenderSurfaceGLES* MutableSurfaceOf(const RenderSurfaceHandle& handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}

// Name 0 means no object, so an empty slot of a key never matches.
bool Contains(const dynamic_array<uint32_t>& names, const uint32_t name)
{
    return name != 0 && std::find(names.begin(), names.end(), name) != names.end();
}

// Keeps loops over the colour slots inside the array whatever count the caller stored.
int32_t SetupColorCount(const RenderTargetSetup& setup)
{
    return std::clamp(setup.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
}

bool KeyReferencesSurface(const FramebufferKeyGLES& key, const RenderSurfaceGLES& surface)
{
    return key.References(static_cast<uint32_t>(surface.textureID), surface.renderbuffer, surface.secondRenderbuffer);
}

// Drops the surface from the setup's colour and depth slots; true when it
// was there.
bool RemoveSurfaceFromSetup(RenderTargetSetup& setup, const RenderSurfaceBase* const surface)
{
    bool removed = false;
    // Walks the whole array and not just the first colorCount slots, so no stale pointer stays
    // behind. The count itself is unchanged, which can leave a null slot among the used ones.
    for (RenderSurfaceHandle& color : setup.color)
    {
        if (color.object == surface)
        {
            color.Reset();
            removed = true;
        }
    }
    if (setup.depth.object == surface)
    {
        setup.depth.Reset();
        removed = true;
    }
    return removed;
}

bool SetupHasSurface(const RenderTargetSetup& setup, const RenderSurfaceBase* const surface)
{
    // Without this test a null surface would match an empty depth slot.
    if (surface == nullptr)
        return false;
    for (int32_t i = 0; i < SetupColorCount(setup); ++i)
    {
        if (setup.color[i].object == surface)
            return true;
    }
    return setup.depth.object == surface;
}
} // namespace

// Builds a setup for mip 0 and no cube face. A null colour gives a count of 0, which makes a
// depth-only setup.
RenderTargetSetup MakeRenderTargetSetup(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    RenderTargetSetup setup = {};
    setup.color[0] = RenderSurfaceHandle(color);
    setup.depth = RenderSurfaceHandle(depth);
    setup.colorCount = color != nullptr ? 1 : 0;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    return setup;
}

// Reduces a setup to the names and numbers that tell one framebuffer from another. Surface
// addresses are left out, so two records with the same GL objects share an entry.
FramebufferKeyGLES FramebufferKeyGLES::FromSetup(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    const int32_t colorCount = std::clamp(setup.colorCount, 0, kMaxColors);
    key.colorCount = static_cast<uint32_t>(colorCount);
    // A lone colour surface without a buffer counts as no colour, so such a setup gets the same
    // key as a depth-only one. With two or more slots the count stays, and bufferless slots are
    // handled at creation.
    if (colorCount == 1 && !HasRenderSurfaceBuffer(setup.color[0].object))
        key.colorCount = 0;
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (const RenderSurfaceGLES* const surface = SurfaceOf(setup.color[i]))
        {
            key.colorTextureIDs[i] = static_cast<uint32_t>(surface->textureID);
            key.colorRenderbuffers[i] = surface->renderbuffer;
        }
    }
    if (const RenderSurfaceGLES* const depth = SurfaceOf(setup.depth))
    {
        key.depthTextureID = static_cast<uint32_t>(depth->textureID);
        key.depthRenderbuffer = depth->renderbuffer;
        key.depthSecondRenderbuffer = depth->secondRenderbuffer;
        // The depth names are copied even when this is 0; the comparison and References then
        // ignore them.
        key.hasDepth = HasRenderSurfaceBuffer(depth) ? 1 : 0;
    }
    key.mipLevel = static_cast<uint32_t>(setup.mipLevel);
    key.cubemapFace = setup.cubemapFace;
    return key;
}

// Orders keys for the map. Whatever CreateFramebuffer attaches differently has to take part here,
// or two different setups would be given one framebuffer.
bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& other) const
{
    // Counts are compared first, so the loop below runs over equally many slots in both keys. A
    // key with 1 colour sorts before one with 2, whatever names they hold.
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (colorTextureIDs[i] != other.colorTextureIDs[i])
            return colorTextureIDs[i] < other.colorTextureIDs[i];
        if (colorRenderbuffers[i] != other.colorRenderbuffers[i])
            return colorRenderbuffers[i] < other.colorRenderbuffers[i];
    }
    if (hasDepth != other.hasDepth)
        return hasDepth < other.hasDepth;
    // Both keys have the same hasDepth here. Without depth, leftover depth names must not split
    // equal setups into separate entries.
    if (hasDepth != 0)
    {
        if (depthRenderbuffer != other.depthRenderbuffer)
            return depthRenderbuffer < other.depthRenderbuffer;
        if (depthTextureID != other.depthTextureID)
            return depthTextureID < other.depthTextureID;
        if (depthSecondRenderbuffer != other.depthSecondRenderbuffer)
            return depthSecondRenderbuffer < other.depthSecondRenderbuffer;
    }
    if (mipLevel != other.mipLevel)
        return mipLevel < other.mipLevel;
    return cubemapFace < other.cubemapFace;
}

// True when the key uses one of the three names. Each name is compared with its own kind of slot,
// because GL numbers textures and renderbuffers separately.
bool FramebufferKeyGLES::References(const uint32_t textureID, const uint32_t renderbuffer,
                                    const uint32_t secondRenderbuffer) const
{
    // A held 0 never matches; otherwise two surfaces that both lack a renderbuffer would seem to
    // share one.
    const auto same = [](const uint32_t held, const uint32_t wanted) { return held != 0 && held == wanted; };
    if (hasDepth != 0 && (same(depthTextureID, textureID) || same(depthRenderbuffer, renderbuffer) ||
                          same(depthSecondRenderbuffer, secondRenderbuffer)))
        return true;
    for (uint32_t i = 0; i < colorCount; ++i)
    {
        if (same(colorTextureIDs[i], textureID) || same(colorRenderbuffers[i], renderbuffer))
            return true;
    }
    return false;
}

FramebufferCacheGLES::FramebufferCacheGLES(GLCallLayerGLES& callLayer, ContextDataGLES& owner)
    : m_CallLayer(callLayer), m_Owner(owner)
{
}

// Looks up without creating and answers kNone for an unknown setup, unlike GetFramebuffer.
uint32_t FramebufferCacheGLES::FindFramebuffer(const RenderTargetSetup& setup) const
{
    const auto found = m_Framebuffers.find(FramebufferKeyGLES::FromSetup(setup));
    return found != m_Framebuffers.end() ? found->second : GLCallLayerGLES::kNone;
}

// Replaces the map entry only and makes no GL call.
void FramebufferCacheGLES::SetFramebuffer(const RenderTargetSetup& setup, const uint32_t framebuffer)
{
    m_Framebuffers[FramebufferKeyGLES::FromSetup(setup)] = framebuffer;
}

// Makes no GL calls, so it can run while another context is current. The names are copied because
// DestroySurface clears the renderbuffer names of its surface afterwards.
void FramebufferCacheGLES::QueueSurfaceDeletion(const RenderSurfaceGLES& surface)
{
    // A setup that loses a surface is no longer usable as a target. The cleared flag makes
    // RestoreUsableTarget choose another one.
    if (RemoveSurfaceFromSetup(m_PendingSetup, &surface))
        m_PendingExists = false;
    if (RemoveSurfaceFromSetup(m_CurrentSetup, &surface))
        m_CurrentValid = false;
    // This is the texture ID as the keys store it, not the GL texture name. The queued names serve
    // to pick framebuffers; OnMadeCurrent deletes no textures or renderbuffers itself.
    if (surface.textureID != 0)
        m_PendingTextureDeletions.push_back(static_cast<uint32_t>(surface.textureID));
    if (surface.renderbuffer != 0)
        m_PendingRenderbufferDeletions.push_back(surface.renderbuffer);
    if (surface.secondRenderbuffer != 0)
        m_PendingRenderbufferDeletions.push_back(surface.secondRenderbuffer);
}

// Deletes each cached framebuffer that the predicate picks, then puts the earlier binding back.
// The context that owns the framebuffers has to be current.
template <typename Predicate>
void FramebufferCacheGLES::DeleteFramebuffersWhere(Predicate picks)
{
    const uint32_t target = GetGraphicsCaps().gles.resolveFramebufferTarget;
    const uint32_t bound = m_CallLayer.GetBoundFramebuffer(0);
    bool deletedBound = false;

    for (auto entry = m_Framebuffers.begin(); entry != m_Framebuffers.end();)
    {
        const FramebufferKeyGLES& key = entry->first;
        if (!picks(key, entry->second))
        {
            ++entry;
            continue;
        }
        uint32_t framebuffer = entry->second;
        // Remembered because a deleted framebuffer must not be bound again at the end.
        deletedBound = deletedBound || framebuffer == bound;
        // The attachment calls below act on the bound framebuffer, so each one is bound before its
        // images are detached.
        m_CallLayer.BindFramebuffer(0, framebuffer);
        for (uint32_t i = 0; i < key.colorCount; ++i)
            m_CallLayer.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (key.hasDepth != 0)
        {
            // Attaching renderbuffer 0 detaches whatever is at that point, a texture included.
            m_CallLayer.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_CallLayer.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        m_CallLayer.DeleteFramebuffer(framebuffer, m_DefaultFramebuffer);
        // The key is a reference into this entry, so it can't be used past this line. erase
        // returns the next entry, which keeps the walk valid.
        entry = m_Framebuffers.erase(entry);
    }
    if (!deletedBound && bound != GLCallLayerGLES::kNone)
        m_CallLayer.BindFramebuffer(0, bound);
}

void FramebufferCacheGLES::OnMadeCurrent()
{
    if (m_PendingTextureDeletions.empty() && m_PendingRenderbufferDeletions.empty())
        return;
    DeleteFramebuffersWhere(
        [this](const FramebufferKeyGLES& key, const uint32_t framebuffer)
        {
            // Framebuffer 0 belongs to the window system and kNone is no framebuffer, so neither
            // may be deleted.
            if (framebuffer == 0 || framebuffer == GLCallLayerGLES::kNone)
                return false;
            for (uint32_t i = 0; i < key.colorCount; ++i)
            {
                if (Contains(m_PendingTextureDeletions, key.colorTextureIDs[i]) ||
                    Contains(m_PendingRenderbufferDeletions, key.colorRenderbuffers[i]))
                    return true;
            }
            return Contains(m_PendingTextureDeletions, key.depthTextureID) ||
                   Contains(m_PendingRenderbufferDeletions, key.depthRenderbuffer) ||
                   Contains(m_PendingRenderbufferDeletions, key.depthSecondRenderbuffer);
        });
    // Cleared after the walk, since the predicate reads both lists. Names left here could later
    // match a new surface that was given the same number.
    m_PendingTextureDeletions.clear();
    m_PendingRenderbufferDeletions.clear();
}

void FramebufferCacheGLES::Forget()
{
    // Drops the names without deleting anything in GL, which suits framebuffers that are gone
    // already.
    m_Framebuffers.clear();
    m_Blit.Forget();
}

uint32_t FramebufferCacheGLES::GetFramebuffer(const RenderTargetSetup& setup)
{
    const auto found = m_Framebuffers.find(FramebufferKeyGLES::FromSetup(setup));
    if (found != m_Framebuffers.end())
        return found->second;
    // Creation stores the new framebuffer under the same key, so the next call with this setup
    // finds it.
    return CreateFramebuffer(setup);
}

// Always uses mip 0. For a cube surface the face of -1 is clamped to 0 at creation, which attaches
// the positive X face.
uint32_t FramebufferCacheGLES::GetFramebufferForColor(RenderSurfaceGLES* const surface)
{
    return GetFramebuffer(MakeRenderTargetSetup(surface, nullptr));
}

uint32_t FramebufferCacheGLES::GetFramebufferForDepth(RenderSurfaceGLES* const surface)
{
    return GetFramebuffer(MakeRenderTargetSetup(nullptr, surface));
}

// Generates a framebuffer, attaches the surfaces, sets its draw buffers and label, and stores it
// in the map. The framebuffer has to stay bound until the end because the GL calls between act on
// the bound one.
uint32_t FramebufferCacheGLES::CreateFramebuffer(const RenderTargetSetup& setup)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLFunctionsGLES& gl = m_CallLayer.gl;
    const FramebufferKeyGLES key = FramebufferKeyGLES::FromSetup(setup);
    const uint32_t framebuffer = m_CallLayer.GenFramebuffer();
    const uint32_t previous = m_CallLayer.GetBoundFramebuffer(0);
    m_CallLayer.BindFramebuffer(0, framebuffer);
    // Falls back to GL_FRAMEBUFFER when the caps name no separate target.
    const uint32_t target = caps.gles.resolveFramebufferTarget != 0 ? caps.gles.resolveFramebufferTarget
                                                                    : static_cast<uint32_t>(GL_FRAMEBUFFER);

    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* const surface = SurfaceOf(setup.color[i]);
        if (!HasRenderSurfaceBuffer(surface))
            continue;
        // The attachment point follows the slot number, not the number of surfaces attached so
        // far, so a skipped slot leaves a gap.
        const uint32_t attachment = GL_COLOR_ATTACHMENT0 + i;
        const uint32_t texture = GetGLTextureName(surface->textureID);
        // A surface without a GL texture, or with format index 0, is attached through its
        // renderbuffer.
        if (texture == 0 || surface->formatIndex == 0)
        {
            gl.glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, surface->renderbuffer);
            continue;
        }
        const GLint level = setup.mipLevel;
        // The cube test comes first because a face needs its own texture target: face 2 gives
        // positive X plus 2, which is positive Y. The multisample path needs at least 2 samples,
        // the capability and the loaded function; everything else is attached as a plain 2D
        // texture.
        if (surface->dimension == kTexDimCube)
            gl.glFramebufferTexture2D(target, attachment,
                                      GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(setup.cubemapFace, 0, 5), texture,
                                      level);
        else if (surface->samples >= 2 && caps.hasMultisampleAutoResolve && gl.glFramebufferTexture2DMultisample)
            gl.glFramebufferTexture2DMultisample(target, attachment, GL_TEXTURE_2D, texture, level, surface->samples);
        else
            gl.glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, texture, level);
    }

    if (key.hasDepth != 0)
    {
        // Not null here: hasDepth is set only for a setup that has a depth surface.
        const RenderSurfaceGLES* const depth = SurfaceOf(setup.depth);
        const bool depthStencil =
            caps.hasStencil && m_CallLayer.GetEnumTables().IsDepthStencilFormat(depth->formatIndex);
        const uint32_t texture = GetGLTextureName(depth->textureID);
        if (texture != 0)
        {
            gl.glFramebufferTexture2D(target, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            // Stencil comes from the separate renderbuffer when there is one, otherwise from the
            // same packed texture.
            if (depthStencil && caps.hasDepthStencilAttachment)
            {
                if (depth->secondRenderbuffer != 0)
                    gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                 depth->secondRenderbuffer);
                else
                    gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            }
            else
            {
                gl.glFramebufferTexture2D(target, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
            }
        }
        else
        {
            gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // With a stencil format, renderbuffer 5 and second renderbuffer 0, buffer 5 serves
            // both points; with a second renderbuffer 7, stencil takes 7. Without stencil the 0
            // detaches that point.
            const uint32_t stencil =
                depthStencil ? (depth->secondRenderbuffer != 0 ? depth->secondRenderbuffer : depth->renderbuffer) : 0;
            gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    if (key.colorCount > 0 && caps.gles.hasDrawBuffers)
    {
        uint32_t buffers[FramebufferKeyGLES::kMaxColors];
        // Slots without a buffer become GL_NONE so that later outputs keep their places: an empty
        // slot 0 before a used slot 1 gives GL_NONE, GL_COLOR_ATTACHMENT1. GL keeps this list per
        // framebuffer, so it is set once here.
        for (uint32_t i = 0; i < key.colorCount; ++i)
            buffers[i] = HasRenderSurfaceBuffer(SurfaceOf(setup.color[i])) ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        m_CallLayer.DrawBuffers(static_cast<int32_t>(key.colorCount), buffers);
    }
    else if (key.colorCount == 0 && caps.gles.useNoES2Compatibility)
    {
        // With no colour attached, the single draw buffer is switched off.
        const uint32_t none = GL_NONE;
        m_CallLayer.DrawBuffers(1, &none);
    }

    if (caps.gles.hasDebugLabel)
    {
        // The framebuffer takes its surfaces' label when they all agree.
        char label[128] = {};
        char other[128] = {};
        bool first = true;
        bool agree = true;
        const auto readLabel = [this](const RenderSurfaceGLES* const surface, char* const text)
        {
            text[0] = '\0';
            const uint32_t texture = GetGLTextureName(surface->textureID);
            int32_t length = 0;
            if (texture != 0)
                m_CallLayer.GetObjectLabel(kGLObjectTexture, texture, 128, &length, text);
            else if (surface->renderbuffer != 0)
                m_CallLayer.GetObjectLabel(kGLObjectRenderbuffer, surface->renderbuffer, 128, &length, text);
            // Ends the text even if a label fills the whole buffer.
            text[127] = '\0';
        };
        const auto consider = [&](const RenderSurfaceGLES* const surface)
        {
            // The first label is kept and each later one is compared with it, which is enough to
            // know that all are equal.
            readLabel(surface, first ? label : other);
            if (!first && std::strcmp(label, other) != 0)
                agree = false;
            first = false;
        };
        for (uint32_t i = 0; i < key.colorCount; ++i)
            if (HasRenderSurfaceBuffer(SurfaceOf(setup.color[i])))
                consider(SurfaceOf(setup.color[i]));
        if (key.hasDepth != 0)
            consider(SurfaceOf(setup.depth));
        // Surfaces that agree only in having no label give the framebuffer none.
        if (!first && agree && label[0] != '\0')
            m_CallLayer.SetObjectLabel(kGLObjectFramebuffer, framebuffer, 0, label);
    }

    // Creation must not change the target in use: m_BoundFramebuffer isn't updated here, so GL has
    // to return to the earlier binding.
    m_CallLayer.BindFramebuffer(0, previous);
    m_Framebuffers[key] = framebuffer;
    return framebuffer;
}

void FramebufferCacheGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Leaving the current setup: contents nobody needs after the pass are
    // invalidated while their framebuffer is still bound.
    if (m_CurrentValid)
    {
        uint32_t colorMask = 0;
        for (int32_t i = 0; i < SetupColorCount(m_CurrentSetup); ++i)
        {
            RenderSurfaceGLES* const surface = MutableSurfaceOf(m_CurrentSetup.color[i]);
            // DiscardContents leaves this value as its mark. It is reset at once so that one
            // discard invalidates one time.
            if (surface != nullptr && SurfaceStoreAction(*surface) == kStoreActionResolve)
            {
                SurfaceStoreAction(*surface) = 0;
                // Bit i stands for colour slot i; marks on slots 0 and 2 give 5.
                colorMask |= 1u << i;
            }
        }
        bool depth = false;
        if (RenderSurfaceGLES* const surface = MutableSurfaceOf(m_CurrentSetup.depth))
        {
            if (SurfaceStoreAction(*surface) == kStoreActionResolve)
            {
                SurfaceStoreAction(*surface) = 0;
                depth = true;
            }
        }
        if (colorMask != 0 || depth)
            InvalidateAttachments(colorMask, depth);
    }

    m_PendingSetup = setup;
    m_PendingExists = true;
    const auto empty = [](const RenderSurfaceBase* const surface)
    { return surface != nullptr && (surface->width == 0 || surface->height == 0); };
    // A colour surface of zero size, or a missing one where the caller counts colours, is replaced
    // by the back buffer. A null depth stays null; only a depth surface of zero size is replaced.
    if (empty(m_PendingSetup.color[0].object) || (m_PendingSetup.color[0].object == nullptr && setup.colorCount > 0))
        m_PendingSetup.color[0] = RenderSurfaceHandle(&m_BackBufferColor);
    if (empty(m_PendingSetup.depth.object))
        m_PendingSetup.depth = RenderSurfaceHandle(&m_BackBufferDepth);

    // Nothing is bound for drawing yet. Until the flush, viewport and scissor changes are only
    // stored.
    m_Deferred = true;
    const RenderSurfaceBase* const first = m_PendingSetup.color[0].object;
    const RectInt full(0, 0, first != nullptr ? first->width : 0, first != nullptr ? first->height : 0);
    // Rectangles requested before this call are lost, so callers set their own after it.
    m_RequestedViewport = full;
    m_RequestedScissor = full;
    // Looked up with the adjusted pending setup rather than the argument, because the key must
    // match the surfaces that will be bound.
    m_PendingFramebuffer = GetFramebuffer(m_PendingSetup);
}

void FramebufferCacheGLES::ActivateTarget(const Which which, const bool mark)
{
    RenderTargetSetup& setup =
        which == kDefaultSetup ? m_DefaultSetup : (which == kPendingSetup ? m_PendingSetup : m_CurrentSetup);
    // Marking declares the old contents unneeded; FlushPending reads the surfaces' load actions
    // and can then invalidate or clear instead of loading them.
    if (mark)
    {
        if (RenderSurfaceBase* const color = setup.color[0].object)
            color->loadAction = kLoadActionDontCare;
        if (RenderSurfaceBase* const depth = setup.depth.object)
            depth->loadAction = kLoadActionDontCare;
        std::fill(std::begin(setup.colorLoadAction), std::end(setup.colorLoadAction), kLoadActionDontCare);
        setup.depthLoadAction = kLoadActionDontCare;
    }
    // SetRenderTargets writes m_PendingSetup while still reading its argument, so it gets a copy
    // and not a reference to that member.
    const RenderTargetSetup copy = setup;
    SetRenderTargets(copy);
}

// Makes a setup current and binds its framebuffer at once. Any other value than default or pending
// binds the current one again. m_Deferred is left alone, so a waiting flush still handles the load
// actions.
void FramebufferCacheGLES::Bind(const Which which)
{
    if (which == kDefaultSetup)
    {
        m_CurrentSetup = m_DefaultSetup;
        m_BoundFramebuffer = m_DefaultFramebuffer;
    }
    else if (which == kPendingSetup)
    {
        m_CurrentSetup = m_PendingSetup;
        m_BoundFramebuffer = m_PendingFramebuffer;
    }
    m_CurrentValid = true;
    m_CallLayer.BindFramebuffer(0, m_BoundFramebuffer);
    ApplyViewportAndScissor();
}

// Sends only rectangles that differ from those last sent. The requested ones survive a target that
// isn't bound yet, and the applied ones mirror GL.
void FramebufferCacheGLES::ApplyViewportAndScissor()
{
    if (m_RequestedViewport != m_AppliedViewport)
    {
        m_AppliedViewport = m_RequestedViewport;
        m_CallLayer.gl.glViewport(m_AppliedViewport.x, m_AppliedViewport.y, m_AppliedViewport.width,
                                  m_AppliedViewport.height);
    }
    if (m_RequestedScissor != m_AppliedScissor)
    {
        m_AppliedScissor = m_RequestedScissor;
        m_CallLayer.gl.glScissor(m_AppliedScissor.x, m_AppliedScissor.y, m_AppliedScissor.width,
                                 m_AppliedScissor.height);
    }
}

void FramebufferCacheGLES::FlushPending()
{
    if (!m_Deferred)
        return;
    // Comes first because the invalidations and clears below act on the bound framebuffer, and the
    // loops read m_CurrentSetup.
    Bind(kPendingSetup);

    uint8_t depthLoad = 0;
    if (RenderSurfaceBase* const depth = m_CurrentSetup.depth.object)
    {
        // Load actions are read once and zeroed; left in place, the next flush would throw away
        // what has been drawn since.
        depthLoad = depth->loadAction;
        depth->loadAction = 0;
    }
    uint32_t colorMask = 0;
    for (int32_t i = 0; i < SetupColorCount(m_CurrentSetup); ++i)
    {
        RenderSurfaceGLES* const surface = MutableSurfaceOf(m_CurrentSetup.color[i]);
        if (surface == nullptr)
            continue;
        if (surface->loadAction == kLoadActionDontCare)
            colorMask |= 1u << i;
        surface->loadAction = 0;
        // Mip maps that are regenerated after rendering (flags 0x02 | 0x80).
        if ((surface->flags & 0x82) == 0x82 && m_Hooks.queueMipGeneration != nullptr)
            m_Hooks.queueMipGeneration(m_Hooks.userData, surface);
    }

    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // Both branches spare the GPU from loading old contents: one invalidates the attachments, the
    // other clears them. An empty mask without depth does nothing.
    if (gles.useAdrenoWorkarounds)
        InvalidateAttachments(colorMask, depthLoad == kLoadActionDontCare);
    if (gles.usePowerVRMaliWorkarounds)
    {
        // The bits are 1 colour, 2 depth and 4 stencil, so unneeded colour and depth give 7.
        const uint32_t flags = (colorMask != 0 ? 1u : 0u) | (depthLoad == kLoadActionDontCare ? 2u | 4u : 0u);
        if (flags != 0)
        {
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            // Calls ClearTargets and not Clear: m_Deferred is still set, so Clear would enter this
            // method again.
            ClearTargets(flags, black, 1.0f, 0);
        }
    }
    // From here on SetViewport and SetScissor reach GL directly.
    m_Deferred = false;
}

// Clears the parts named by flags on the pending target if one waits, otherwise on the current
// one.
void FramebufferCacheGLES::Clear(const uint32_t flags, const float color[4], const float depth, const int32_t stencil)
{
    if (GetGraphicsCaps().gles.usePowerVRMaliWorkarounds && m_Deferred)
    {
        // A clear of the whole target replaces the automatic one.
        RenderSurfaceBase* const first = m_PendingSetup.color[0].object;
        if (first != nullptr && m_RequestedViewport == RectInt(0, 0, first->width, first->height))
        {
            // FlushPending builds its automatic clear from these load actions, so they have to be
            // zero before it runs.
            first->loadAction = 0;
            if (RenderSurfaceBase* const depthSurface = m_PendingSetup.depth.object)
                depthSurface->loadAction = 0;
        }
    }
    FlushPending();

    const RenderSurfaceGLES* const first = SurfaceOf(m_CurrentSetup.color[0]);
    const RenderSurfaceGLES* const depthSurface = SurfaceOf(m_CurrentSetup.depth);
    // Keeps only the parts that the target has. Flags 7 on a target with colour and a depth format
    // without stencil become 3. Back-buffer depth is granted stencil without the format lookup.
    uint32_t granted = 0;
    if ((flags & 1) != 0 && HasRenderSurfaceBuffer(first))
        granted |= 1;
    if ((flags & 2) != 0 && HasRenderSurfaceBuffer(depthSurface))
        granted |= 2;
    if ((flags & 4) != 0 && HasRenderSurfaceBuffer(depthSurface) &&
        (depthSurface->backBuffer || m_CallLayer.GetEnumTables().IsDepthStencilFormat(depthSurface->formatIndex)))
        granted |= 4;
    ClearTargets(granted, color, depth, stencil);
}

void FramebufferCacheGLES::ClearTargets(const uint32_t flags, const float color[4], const float depth,
                                        const int32_t stencil)
{
    if (flags == 0)
        return;
    // An installed hook replaces the direct clear completely.
    if (m_Hooks.clear != nullptr)
    {
        m_Hooks.clear(m_Hooks.userData, flags, color, depth, stencil);
        return;
    }
    // The engine's bits differ from GL's and need translating: flags 5 become the colour and
    // stencil bits, 0x4000 and 0x400.
    const uint32_t mask = ((flags & 1) != 0 ? GL_COLOR_BUFFER_BIT : 0u) |
                          ((flags & 2) != 0 ? GL_DEPTH_BUFFER_BIT : 0u) |
                          ((flags & 4) != 0 ? GL_STENCIL_BUFFER_BIT : 0u);
    m_CallLayer.Clear(mask, color, depth, stencil);
}

void FramebufferCacheGLES::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    // While a target is pending, the old one is still bound, and the rectangle isn't meant for it.
    // Bind applies it later.
    if (!m_Deferred)
        ApplyViewportAndScissor();
}

void FramebufferCacheGLES::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    // Waits for Bind in the same way as the viewport.
    if (!m_Deferred)
        ApplyViewportAndScissor();
}

// For use when GL state may have changed behind the cache. The next flush binds the pending setup
// again, and the zeroed rectangles make any non-empty request differ and be sent anew.
void FramebufferCacheGLES::Invalidate()
{
    m_Deferred = true;
    m_BoundFramebuffer = m_CallLayer.GetBoundFramebuffer(0);
    m_AppliedViewport = RectInt(0, 0, 0, 0);
    m_AppliedScissor = RectInt(0, 0, 0, 0);
}

// Tells GL that the named attachments of the bound framebuffer may be dropped. Does nothing when
// the capability or the function is missing.
void FramebufferCacheGLES::InvalidateAttachments(const uint32_t colorMask, const bool depth)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.gles.hasInvalidateFramebuffer || m_CallLayer.gl.glInvalidateFramebuffer == nullptr)
        return;
    // GL names the parts of framebuffer 0 differently, GL_COLOR rather than GL_COLOR_ATTACHMENT0,
    // and so on.
    const bool defaultFramebuffer = m_BoundFramebuffer == 0;
    // Room for every colour slot plus depth and stencil. A mask of 5 with depth on a framebuffer
    // object fills 4 entries: colours 0 and 2, depth and stencil.
    GLenum attachments[FramebufferKeyGLES::kMaxColors + 2];
    GLsizei count = 0;
    for (uint32_t i = 0; i < FramebufferKeyGLES::kMaxColors; ++i)
    {
        if ((colorMask & (1u << i)) != 0)
            attachments[count++] = defaultFramebuffer ? GL_COLOR : GL_COLOR_ATTACHMENT0 + i;
    }
    if (depth)
    {
        // For framebuffer objects both points are listed without looking, as GL ignores
        // attachments that don't exist. For framebuffer 0 the depth surface's format decides.
        bool withDepth = true;
        if (defaultFramebuffer)
        {
            const RenderSurfaceGLES* const depthSurface = SurfaceOf(m_CurrentSetup.depth);
            withDepth =
                depthSurface != nullptr &&
                (m_CallLayer.GetEnumTables().GetFormatDesc(depthSurface->formatIndex).flags & kGLFormatDepth) != 0;
        }
        if (withDepth)
        {
            attachments[count++] = defaultFramebuffer ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
            attachments[count++] = defaultFramebuffer ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
        }
    }
    if (count > 0)
        m_CallLayer.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Only marks the surface. GL is told when SetRenderTargets leaves the current setup, or at the
// next flush that binds the surface.
void FramebufferCacheGLES::DiscardContents(RenderSurfaceGLES* const surface)
{
    if (surface == nullptr)
        return;
    bool active = false;
    if (surface->colorSurface)
    {
        for (int32_t i = 0; i < SetupColorCount(m_CurrentSetup); ++i)
            active = active || m_CurrentSetup.color[i].object == surface;
    }
    else
    {
        active = m_CurrentSetup.depth.object == surface;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The mark is set only while the surface is in the current setup, because the later
    // invalidation reaches just the attachments bound then. In other cases any earlier mark is
    // removed.
    SurfaceStoreAction(*surface) = active && caps.gles.hasInvalidateFramebuffer ? kStoreActionResolve : 0;
    surface->loadAction = caps.isTileBasedGPU ? kLoadActionDontCare : 0;
}

void FramebufferCacheGLES::DiscardBackBufferDepth()
{
    // Acts at once instead of leaving a mark, so the default framebuffer has to be the bound one.
    if (GetGraphicsCaps().gles.hasInvalidateFramebuffer && m_BoundFramebuffer == m_DefaultFramebuffer)
        InvalidateAttachments(0, true);
}

void FramebufferCacheGLES::InitBackBuffer(RenderSurfaceHandle* const outColor, RenderSurfaceHandle* const outDepth,
                                          uint32_t framebuffer)
{
    // The records are reset in place, so handles given out earlier still point at them. They have
    // no size or GL names until back-buffer surfaces are set.
    m_BackBufferColor = {};
    m_BackBufferDepth = {};
    for (RenderSurfaceGLES* const surface : {&m_BackBufferColor, &m_BackBufferDepth})
    {
        surface->dimension = kTexDim2D;
        surface->samples = 1;
        surface->backBuffer = true;
    }
    m_BackBufferColor.colorSurface = true;
    // The setup and the handles returned below point at members of this object, so it has to stay
    // at its address while they are in use.
    m_DefaultSetup = MakeRenderTargetSetup(&m_BackBufferColor, &m_BackBufferDepth);
    if (framebuffer == GLCallLayerGLES::kNone)
        framebuffer = m_CallLayer.GenFramebuffer();
    // Entered under the default setup's key so that GetFramebuffer returns this framebuffer
    // instead of creating one.
    m_Framebuffers[FramebufferKeyGLES::FromSetup(m_DefaultSetup)] = framebuffer;
    m_DefaultFramebuffer = framebuffer;
    if (outColor != nullptr)
        *outColor = RenderSurfaceHandle(&m_BackBufferColor);
    if (outDepth != nullptr)
        *outDepth = RenderSurfaceHandle(&m_BackBufferDepth);
}

void FramebufferCacheGLES::SetBackBufferSurfaces(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth,
                                                 const uint32_t framebuffer)
{
    // Copied into the members and not referenced, so existing back-buffer handles see the new data
    // and the caller keeps its own records.
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    m_DefaultSetup = MakeRenderTargetSetup(&m_BackBufferColor, &m_BackBufferDepth);
    // The new surface names can change the key, so the framebuffer is entered again after the
    // copy.
    m_Framebuffers[FramebufferKeyGLES::FromSetup(m_DefaultSetup)] = framebuffer;
    m_DefaultFramebuffer = framebuffer;
}

void FramebufferCacheGLES::SetBackBufferSurfacesCreate(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth)
{
    m_BackBufferColor = color;
    m_BackBufferDepth = depth;
    m_DefaultSetup = MakeRenderTargetSetup(&m_BackBufferColor, &m_BackBufferDepth);
    // Unlike SetBackBufferSurfaces, no framebuffer is given: one is found for these surfaces or
    // created from them.
    m_DefaultFramebuffer = GetFramebuffer(m_DefaultSetup);
}

// Removes a surface from this cache and deletes its GL objects; the record itself isn't freed.
// Framebuffers go first, then the setups let go of the pointer, a usable target is bound, and only
// then are the texture and renderbuffers deleted.
void FramebufferCacheGLES::DestroySurface(RenderSurfaceGLES* const surface, ContextTableGLES* const contextTable)
{
    if (surface == nullptr)
        return;
    // Has to run while the surface still holds its names, since they are copied into the other
    // contexts' queues.
    if (contextTable != nullptr)
        contextTable->QueueSurfaceDeletionInOtherContexts(*surface);
    if (m_Hooks.surfaceDestroyed != nullptr)
        m_Hooks.surfaceDestroyed(m_Hooks.userData, surface);

    DeleteFramebuffersWhere([surface](const FramebufferKeyGLES& key, uint32_t)
                            { return KeyReferencesSurface(key, *surface); });
    // Read back because the deletions may have changed the binding.
    m_BoundFramebuffer = m_CallLayer.GetBoundFramebuffer(0);

    // Tested by pointer and by name, since another record may use the same GL objects. Both tests
    // must come before the slots are emptied below.
    const bool pendingReferenced = SetupHasSurface(m_PendingSetup, surface) ||
                                   KeyReferencesSurface(FramebufferKeyGLES::FromSetup(m_PendingSetup), *surface);
    const bool currentReferenced = SetupHasSurface(m_CurrentSetup, surface) ||
                                   KeyReferencesSurface(FramebufferKeyGLES::FromSetup(m_CurrentSetup), *surface);
    m_PendingExists = m_PendingExists && !pendingReferenced;
    m_CurrentValid = m_CurrentValid && !currentReferenced;
    if (pendingReferenced)
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    // The stored setups must not keep the record that is going away.
    RemoveSurfaceFromSetup(m_PendingSetup, surface);
    RemoveSurfaceFromSetup(m_CurrentSetup, surface);

    // Relies on the two flags just updated, and runs before the GL objects go so that none of them
    // is still the target.
    RestoreUsableTarget();

    if (surface->textureID != 0)
    {
        // With a hook installed, deleting the texture is left to it, and the texture record isn't
        // touched here.
        if (m_Hooks.deleteTexture != nullptr)
        {
            m_Hooks.deleteTexture(m_Hooks.userData, surface->textureID);
        }
        else if (GLTextureRecord* const record = FindGLTextureRecord(surface->textureID))
        {
            uint32_t texture = record->texture;
            m_CallLayer.DeleteTexture(texture);
            EraseGLTextureRecord(surface->textureID);
        }
    }
    m_CallLayer.DeleteRenderbuffer(surface->renderbuffer);
    // The separate stencil renderbuffer goes with its depth surface.
    m_CallLayer.DeleteRenderbuffer(surface->secondRenderbuffer);
    // GL may hand these names out again, so the record must not go on naming buffers that could
    // belong to another surface.
    surface->renderbuffer = 0;
    surface->secondRenderbuffer = 0;
}

// Brings back a valid target after surfaces were lost. Without a current setup, the pending or
// else the default one is bound at once. With a current but no pending setup, the default becomes
// pending. With both there is nothing to do.
void FramebufferCacheGLES::RestoreUsableTarget()
{
    if (!m_CurrentValid)
    {
        Bind(m_PendingExists ? kPendingSetup : kDefaultSetup);
        return;
    }
    if (m_PendingExists)
        return;
    const RenderTargetSetup defaultSetup = m_DefaultSetup;
    SetRenderTargets(defaultSetup);
}

// Run when this cache's context becomes current. The default framebuffer keeps its name; one is
// generated only if it was kNone.
void FramebufferCacheGLES::OnMadeCurrent(RenderSurfaceHandle* const outColor, RenderSurfaceHandle* const outDepth)
{
    InitBackBuffer(outColor, outDepth, m_DefaultFramebuffer);
    // The binding is read back and the applied rectangles are forgotten, as in Invalidate, so that
    // they are sent again.
    m_Deferred = true;
    m_BoundFramebuffer = m_CallLayer.GetBoundFramebuffer(0);
    m_AppliedViewport = RectInt(0, 0, 0, 0);
    m_AppliedScissor = RectInt(0, 0, 0, 0);
    RestoreUsableTarget();
    // Comes after a usable target is bound, so the deletion walk can return to that binding when
    // it finishes.
    OnMadeCurrent();
}

// Exposes the cache's state as a flat list of integers. Each rectangle takes four indices in the
// order x, y, width, height, so index 8 is component 2 of the applied scissor, its width. An index
// outside 0 to 21 gives -1.
int32_t FramebufferCacheGLES::StateValue(const int index) const
{
    const auto rectValue = [](const RectInt& rect, const int component)
    {
        const int32_t values[4] = {rect.x, rect.y, rect.width, rect.height};
        return values[component];
    };
    if (index == 0)
        return int32_t(m_BoundFramebuffer);
    if (index == 1)
        return int32_t(m_DefaultFramebuffer);
    if (index >= 2 && index < 6)
        return rectValue(m_AppliedViewport, index - 2);
    if (index >= 6 && index < 10)
        return rectValue(m_AppliedScissor, index - 6);
    if (index == 10)
        return m_CurrentValid ? 1 : 0;
    if (index == 11)
        return int32_t(m_PendingFramebuffer);
    if (index >= 12 && index < 16)
        return rectValue(m_RequestedViewport, index - 12);
    if (index >= 16 && index < 20)
        return rectValue(m_RequestedScissor, index - 16);
    if (index == 20)
        return m_PendingExists ? 1 : 0;
    if (index == 21)
        return m_Deferred ? 1 : 0;
    return -1;
}
