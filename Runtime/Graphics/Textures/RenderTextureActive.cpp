/*
 * Binds render targets and keeps the map that leads from device surfaces back to the render
 * textures owning them. SetActive picks the surfaces of a texture or of the back buffer and hands
 * them to SetRenderTargets, which fills a RenderTargetSetup for ActivateSetup; that one resolves
 * multisampled targets, binds the new ones, then sets viewport and projection flip. ActivateSetup
 * and GetActive find owners through the map, so it must be made and filled first. The map, the
 * camera hooks, the screen-size query and the last cube face are process-wide state.
 */
#include <algorithm>
#include <functional>
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"

namespace
{
struct RenderSurfaceKeyHash
{
    // The multiplier is odd, so with a 64-bit size_t two different keys cannot give the same hash
    // value.
    size_t operator()(const uintptr_t key) const { return size_t(uint64_t(key) * 0x106689D45497FDB5ull); }
};

using RenderSurfaceTable =
    google::dense_hash_map<uintptr_t, RenderTexture*, RenderSurfaceKeyHash, std::equal_to<uintptr_t>,
                           STLLabelAllocator<std::pair<const uintptr_t, RenderTexture*>, MemoryLabel::GfxDevice>>;

// Null until CreateRenderSurfaceMap runs and again after DestroyRenderSurfaceMap; in that state
// registering does nothing and lookups give null.
RenderSurfaceTable* gRenderSurfaceMap = nullptr;
RenderTextureCameraHooks gCameraHooks = {};
RenderTextureScreenSizeQuery gScreenSizeQuery = nullptr;
// Written by ActivateSetup after each bind; a refused setup leaves the old value.
int gActiveCubemapFace = -1;

// The key is the address of the surface object, so an entry is meaningful only while that object
// lives.
uintptr_t SurfaceKey(const RenderSurfaceHandle surface)
{
    return reinterpret_cast<uintptr_t>(surface.object);
}

// Takes a surface's pending load action (the store action always stores) and
// clears it.
void TakePendingActions(RenderSurfaceHandle surface, uint8_t& load, uint8_t& store)
{
    load = kLoadActionLoad;
    store = kStoreActionStore;
    // An invalid handle has no object to read, so the caller gets the plain load and store
    // defaults.
    if (!surface.IsValid())
        return;
    load = surface.object->loadAction;
    // A pending action counts for one bind: the next bind of the surface loads its contents again
    // unless a new action was set meanwhile.
    surface.object->loadAction = kLoadActionLoad;
}
} // namespace

void CreateRenderSurfaceMap()
{
    if (gRenderSurfaceMap != nullptr)
        return;
    gRenderSurfaceMap = NewWithLabel<RenderSurfaceTable>(MemoryLabel::GfxDevice);
    // dense_hash_map needs its empty key before the first insert and its deleted key before the
    // first erase. Both are reserved and may not be used as real keys; the two highest address
    // values cannot be the start of a surface object.
    gRenderSurfaceMap->set_empty_key(~uintptr_t(0));
    gRenderSurfaceMap->set_deleted_key(~uintptr_t(0) - 1);
}

void DestroyRenderSurfaceMap()
{
    DeleteWithLabel(gRenderSurfaceMap, MemoryLabel::GfxDevice);
    gRenderSurfaceMap = nullptr;
}

// Registering a surface again replaces its owner. Invalid handles are dropped, so null never
// becomes a key.
void RegisterRenderSurface(const RenderSurfaceHandle surface, RenderTexture* const texture)
{
    if (gRenderSurfaceMap == nullptr || !surface.IsValid())
        return;
    (*gRenderSurfaceMap)[SurfaceKey(surface)] = texture;
}

// Has to happen before the surface object is freed; otherwise a new surface at the same address
// would be traced to the old texture.
void UnregisterRenderSurface(const RenderSurfaceHandle surface)
{
    if (gRenderSurfaceMap == nullptr || !surface.IsValid())
        return;
    gRenderSurfaceMap->erase(SurfaceKey(surface));
}

// Null means that the surface is invalid or has no entry; callers treat both as having no owning
// render texture.
RenderTexture* FindRenderTextureForSurface(const RenderSurfaceHandle surface)
{
    if (gRenderSurfaceMap == nullptr || !surface.IsValid())
        return nullptr;
    const RenderSurfaceTable::const_iterator found = gRenderSurfaceMap->find(SurfaceKey(surface));
    return found != gRenderSurfaceMap->end() ? found->second : nullptr;
}

// Replaces the whole set of hooks; an entry left null in the new set is switched off, not kept
// from the old one.
void SetRenderTextureCameraHooks(const RenderTextureCameraHooks& hooks)
{
    gCameraHooks = hooks;
}

void SetRenderTextureScreenSizeQuery(const RenderTextureScreenSizeQuery query)
{
    gScreenSizeQuery = query;
}

const RenderTextureCameraHooks& GetRenderTextureCameraHooks()
{
    return gCameraHooks;
}

// Falls back to the back buffer when the device has no render textures or the surfaces cannot be
// made, so a true result does not prove that the requested texture was bound.
bool RenderTexture::SetActive(RenderTexture* texture, const int mipLevel, const int face, const uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    if (texture != nullptr)
    {
        if (GetGraphicsCaps().supportsRenderTextures)
        {
            if (!texture->IsCreated())
                texture->Create();
            // Create can fail, so the state is checked again before the handles are used.
            if (!texture->IsCreated())
                texture = nullptr;
        }
        else
        {
            texture = nullptr;
        }
    }
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    int level = 0;
    if (texture != nullptr)
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        // A texture without mips has just level 0, whatever level was asked for.
        level = texture->HasMipMap() ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
    }
    return SetRenderTargets(1, &color, depth, &texture, level, face, flags);
}

bool RenderTexture::SetRenderTargets(int count, const RenderSurfaceHandle* const colors, RenderSurfaceHandle depth,
                                     RenderTexture* const* const textures, const int mipLevel, const int face,
                                     const uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    const bool supported = GetGraphicsCaps().supportsRenderTextures;
    // At least one colour slot is filled, so setup.color[0] can be read below; a count of 0
    // becomes 1.
    count = std::clamp(count, 1, int(RenderTargetSetup::kMaxColorSurfaces));
    if (!supported)
        count = 1;

    RenderTargetSetup setup = {};
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        // Without render texture support the caller's array is not read; the invalid handle then
        // selects the back buffer.
        RenderSurfaceHandle color = supported ? colors[i] : RenderSurfaceHandle();
        if (!color.IsValid())
            color = device.GetBackBufferColorSurface();
        setup.color[i] = color;
        TakePendingActions(color, setup.colorLoadAction[i], setup.colorStoreAction[i]);
        // Comes after TakePendingActions, so the flag overrides the load action while the pending
        // one is still used up.
        if ((flags & kActivateDontCareColor) != 0)
            setup.colorLoadAction[i] = kLoadActionDontCare;
    }
    if (!supported || !depth.IsValid())
        depth = device.GetBackBufferDepthSurface();
    setup.depth = depth;
    TakePendingActions(depth, setup.depthLoadAction, setup.depthStoreAction);
    if ((flags & kActivateDontCareDepth) != 0)
        setup.depthLoadAction = kLoadActionDontCare;

    const RenderSurfaceBase* const first = setup.color[0].object;
    // The level is kept within the first surface's chain: with a level count of 9, a request for
    // 12 becomes 8. The back buffer is bound at level 0.
    if (first == nullptr || first->backBuffer || mipLevel < 0)
        setup.mipLevel = 0;
    else
        setup.mipLevel = std::min(mipLevel, MipLevelCount3D(first->width, first->height, 1) - 1);
    setup.cubemapFace = face;

    uint8_t setupFlags = 0;
    if ((flags & kActivateDontCareColor) != 0)
        setupFlags |= 1;
    if ((flags & kActivateDontCareDepth) != 0)
        setupFlags |= kRenderTargetResolveLeaving;
    if ((flags & kActivateResolveLeaving) != 0)
        setupFlags |= 8;
    if ((flags & kActivateForceSet) != 0)
        setupFlags |= kRenderTargetForceSet;
    setup.flags = setupFlags;

    // ActivateSetup reads textures[0] unconditionally, so it needs an array even when there is no
    // texture; the null entry makes it treat the target as the back buffer.
    RenderTexture* const noTextures[1] = {nullptr};
    return ActivateSetup(setup, supported && textures != nullptr ? textures : noTextures, flags);
}

bool RenderTexture::ActivateSetup(RenderTargetSetup& setup, RenderTexture* const* const textures, const uint32_t flags)
{
    RenderTexture* const first = textures[0];
    // The first texture alone is tested. Each such call fails before the device is touched, but
    // the error is logged once per process.
    if (first != nullptr && first->GetDimension() == kTexDim3D)
    {
        static bool s_Logged3DTarget = false;
        if (!s_Logged3DTarget)
            ErrorString("3D RenderTexture cannot be set as active render target");
        s_Logged3DTarget = true;
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    const bool resolveStaying = (setup.flags & kRenderTargetResolveLeaving) != 0;
    const int activeCount = device.GetActiveRenderTargetCount();
    // Runs before the device switches, since the loop asks the device for the targets that are
    // still active.
    for (int i = 0; i < activeCount; ++i)
    {
        const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(i);
        if (!active.IsValid())
            continue;
        bool staying = false;
        for (int j = 0; j < setup.colorCount; ++j)
            staying = staying || setup.color[j] == active;
        // A surface that is also in the new setup is not being left, so its resolve is skipped
        // unless the setup asks for it.
        if (staying && !resolveStaying)
            continue;
        RenderTexture* const owner = FindRenderTextureForSurface(active);
        if (owner != nullptr && owner->m_AntiAliasing >= 2)
            owner->ResolveAntiAliasedSurface();
    }

    device.SetRenderTargets(setup);
    gActiveCubemapFace = setup.cubemapFace;

    const bool backBuffer = first == nullptr;
    // With the keep flag the device retains its earlier viewport, and the caller answers for its
    // fit to the new target.
    if ((flags & kActivateKeepViewport) == 0)
    {
        RectInt viewport(0, 0, 0, 0);
        if (backBuffer)
        {
            // The sources are tried in order: the current camera's rectangle, the registered
            // screen size, then the size of the back-buffer surface itself.
            if (gCameraHooks.getCurrentCameraViewport == nullptr || !gCameraHooks.getCurrentCameraViewport(viewport))
            {
                int width = 0;
                int height = 0;
                if (gScreenSizeQuery == nullptr || !gScreenSizeQuery(width, height))
                {
                    const RenderSurfaceBase* const color = setup.color[0].object;
                    width = color != nullptr ? color->width : 0;
                    height = color != nullptr ? color->height : 0;
                }
                viewport = RectInt(0, 0, width, height);
            }
        }
        else
        {
            const RenderSurfaceBase* const color = setup.color[0].object;
            // Each mip level halves the size: a 1024x512 surface at level 2 gets a 256x128
            // viewport.
            viewport = RectInt(0, 0, color->width >> setup.mipLevel, color->height >> setup.mipLevel);
        }
        device.SetViewport(viewport);
    }

    // The back buffer is never drawn upside down.
    bool flip = false;
    // The same capability turns off FixTexelSizeSign, so projection flip and texel-size sign are
    // left alone together.
    if (!GetGraphicsCaps().keepsTexelSizeSign && !backBuffer)
        flip = first->m_FlipOption;
    device.SetInvertProjectionMatrix(flip);
    return true;
}

int RenderTexture::GetActiveCubemapFace()
{
    return gActiveCubemapFace;
}

RenderTexture* RenderTexture::GetActive(const int index)
{
    // Lets callers ask before a device exists; GetGfxDevice is not reached then.
    if (!IsGfxDeviceAvailable())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    if (RenderTexture* const owner = FindRenderTextureForSurface(device.GetActiveRenderColorSurface(index)))
        return owner;
    // Covers depth-only textures, whose colour slot leads to no owner.
    return FindRenderTextureForSurface(device.GetActiveRenderDepthSurface());
}

// Does nothing for a texture without a separate resolved surface, so callers need not check for
// one.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolvedColorHandle.IsValid())
        GetGfxDevice().ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::DiscardContents(RenderTexture* const texture, const bool color, const bool depth)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
        RenderSurfaceHandle backDepth = device.GetBackBufferDepthSurface();
        if (color)
            device.DiscardContents(backColor);
        if (depth)
            device.DiscardContents(backDepth);
        return;
    }
    if (color)
    {
        // Both colour surfaces go together, so no stale resolved image outlives the multisampled
        // one.
        device.DiscardContents(texture->m_ColorHandle);
        if (texture->m_ResolvedColorHandle.IsValid())
            device.DiscardContents(texture->m_ResolvedColorHandle);
    }
    if (depth)
        device.DiscardContents(texture->m_DepthHandle);
}

// An uncreated texture has no surfaces, and its handles would be invalid.
void RenderTexture::DiscardContentsIfCreated(const bool color, const bool depth)
{
    if (IsCreated())
        DiscardContents(this, color, depth);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    // A multisampled texture is filled through its resolved surface, the single-sample copy, when
    // it has one.
    const RenderSurfaceHandle color =
        m_AntiAliasing >= 2 && m_ResolvedColorHandle.IsValid() ? m_ResolvedColorHandle : m_ColorHandle;
    if (!color.IsValid())
        return;
    // Cutting off the part left of the origin shrinks the width by the same amount: x = -10 with
    // width 100 becomes x = 0 with width 90. The y axis works alike.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    // A rectangle clipped away entirely would reach the device as a negative size.
    if (width <= 0 || height <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(color, m_DepthHandle, x, y, width, height);
    device.GetFrameStats().counters.renderTargetSwitches += 1;
}

void RenderTexture::FixTexelSizeSign(const bool flip)
{
    if (GetGraphicsCaps().keepsTexelSizeSign)
        return;
    // Starting from the magnitude makes repeated calls harmless: 0.01 without flip becomes -0.01
    // and stays so, and a later call with flip brings back 0.01.
    const float magnitude = m_TexelSizeY < 0.0f ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = flip ? magnitude : -magnitude;
}
