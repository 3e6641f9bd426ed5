#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"

#include <algorithm>

#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
const RenderSurfaceGLES* SurfaceOf(const RenderSurfaceHandle& handle)
{
    return static_cast<const RenderSurfaceGLES*>(handle.object);
}

bool Contains(const dynamic_array<uint32_t>& names, const uint32_t name)
{
    return name != 0 && std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

FramebufferKeyGLES FramebufferKeyGLES::FromSetup(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    const int32_t colorCount = std::clamp(setup.colorCount, 0, kMaxColors);
    key.colorCount = static_cast<uint32_t>(colorCount);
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
        key.hasDepth = HasRenderSurfaceBuffer(depth) ? 1 : 0;
    }
    key.mipLevel = static_cast<uint32_t>(setup.mipLevel);
    key.cubemapFace = setup.cubemapFace;
    return key;
}

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& other) const
{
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

bool FramebufferKeyGLES::References(const uint32_t textureID, const uint32_t renderbuffer,
                                    const uint32_t secondRenderbuffer) const
{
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

uint32_t FramebufferCacheGLES::FindFramebuffer(const RenderTargetSetup& setup) const
{
    const auto found = m_Framebuffers.find(FramebufferKeyGLES::FromSetup(setup));
    return found != m_Framebuffers.end() ? found->second : GLCallLayerGLES::kNone;
}

void FramebufferCacheGLES::SetFramebuffer(const RenderTargetSetup& setup, const uint32_t framebuffer)
{
    m_Framebuffers[FramebufferKeyGLES::FromSetup(setup)] = framebuffer;
}

void FramebufferCacheGLES::QueueSurfaceDeletion(const RenderSurfaceGLES& surface)
{
    if (surface.textureID != 0)
        m_PendingTextureDeletions.push_back(static_cast<uint32_t>(surface.textureID));
    if (surface.renderbuffer != 0)
        m_PendingRenderbufferDeletions.push_back(surface.renderbuffer);
    if (surface.secondRenderbuffer != 0)
        m_PendingRenderbufferDeletions.push_back(surface.secondRenderbuffer);
}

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
        deletedBound = deletedBound || framebuffer == bound;
        m_CallLayer.BindFramebuffer(0, framebuffer);
        for (uint32_t i = 0; i < key.colorCount; ++i)
            m_CallLayer.gl.glFramebufferTexture2D(target, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (key.hasDepth != 0)
        {
            m_CallLayer.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_CallLayer.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        m_CallLayer.DeleteFramebuffer(framebuffer, m_DefaultFramebuffer);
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
    m_PendingTextureDeletions.clear();
    m_PendingRenderbufferDeletions.clear();
}

void FramebufferCacheGLES::Forget()
{
    m_Framebuffers.clear();
}
