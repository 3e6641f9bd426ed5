/*
 * Runs a camera's image filters in two chains, one for opaque filters and one for final filters.
 * Prepare takes two temporary textures, the opaque pass reads the first and may write the second,
 * and the final pass reads whichever holds the image and then releases both. Within a chain, each
 * filter's output becomes the next one's input, with intermediate textures reused where their
 * format allows. The shared chain state tells the target and depth helpers which source and
 * destination are in use, and is restored when a pass ends. Scripts join and leave through
 * installed hooks.
 */
#include "Runtime/Graphics/Cameras/ImageFilters/CameraImageFilters.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
constexpr int kDepthBufferFormatWithDepth = 2;

// The filter's position among its game object's components, -1 without one.
int GetComponentIndex(const Deroz::Component* const behaviour)
{
    if (behaviour == nullptr)
        return -1;
    const Deroz::GameObject* const gameObject = behaviour->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetComponentIndex(behaviour) : -1;
}

bool SameRecord(const ImageFilterRecord& a, const ImageFilterRecord& b)
{
    // The two flags are not compared, which lets the script removal below pass false for both.
    return a.behaviour == b.behaviour && a.invoke == b.invoke;
}

void RemoveMatching(dynamic_array<ImageFilterRecord>& list, const ImageFilterRecord& record)
{
    // Compacts the list in place: kept records move down in their old order, and every duplicate
    // of the removed one goes.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (!SameRecord(list[i], record))
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

void ReleaseToPool(RenderTexture* const texture)
{
    if (texture == nullptr)
        return;
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
        pool->Release(texture);
}

// The filter's target: nothing to keep of its colour; its depth is kept when it
// is the running chain's source depth or the back buffer's.
void MarkTargetContents(const RenderSurfaceHandle color, const RenderSurfaceHandle depth)
{
    GfxDevice& device = GetGfxDevice();
    // The back buffer's colour is left alone even though the filter is about to draw over it.
    if (color.IsValid() && !color.object->backBuffer)
    {
        RenderSurfaceHandle discarded = color;
        device.DiscardContents(discarded);
    }
    const RenderTexture* const source = GetImageFilterChainState().source;
    const bool keepDepth =
        source != nullptr && depth.IsValid() && (depth == source->GetDepthSurfaceHandle() || depth.object->backBuffer);
    if (depth.IsValid() && !keepDepth)
    {
        RenderSurfaceHandle discarded = depth;
        device.DiscardContents(discarded);
    }
}

// When the filters drew into a destination of the source's size, the source's
// depth buffer goes on with the destination's colour.
void RebindSourceDepth()
{
    const ImageFilterChainState& chain = GetImageFilterChainState();
    RenderTexture* const source = chain.source;
    RenderTexture* const destination = chain.destination;
    if (source == nullptr || destination == nullptr || !source->GetDepthSurfaceHandle().IsValid())
        return;
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle active = device.GetActiveRenderDepthSurface();
    const RenderSurfaceHandle sourceDepth = source->GetDepthSurfaceHandle();
    // Without a valid active surface the size counts as 0 by 0, which fails the comparison with a
    // real depth surface. Size and sample count must all match, because the depth is about to be
    // bound together with the current colour.
    const int width = active.IsValid() ? active.object->width : 0;
    const int height = active.IsValid() ? active.object->height : 0;
    const int samples = active.IsValid() ? active.object->samples : 1;
    if (active == sourceDepth || samples != sourceDepth.object->samples || width != sourceDepth.object->width ||
        height != sourceDepth.object->height)
        return;
    const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
    RenderTexture* const textures[1] = {destination};
    RenderTexture::SetRenderTargets(1, &color, sourceDepth, textures, 0, -1, 0);
}
void InvokeScriptImageFilter(Deroz::Component* behaviour, RenderTexture* source, RenderTexture* destination)
{
    // The downcast holds because AddScriptImageFilter pairs this function with a MonoBehaviour.
    // Its address is also part of the record's identity, so removal must name the same function.
    static_cast<MonoBehaviour*>(behaviour)->RenderImageFilter(source, destination);
}

void AddScriptImageFilter(Deroz::Component& camera, MonoBehaviour& behaviour, const bool transformsToLDR,
                          const bool opaque)
{
    static_cast<Camera&>(camera).AddImageFilter({&behaviour, &InvokeScriptImageFilter, transformsToLDR, opaque});
}

void RemoveScriptImageFilter(Deroz::Component& camera, MonoBehaviour& behaviour)
{
    static_cast<Camera&>(camera).RemoveImageFilter({&behaviour, &InvokeScriptImageFilter, false, false});
}
} // namespace

void InstallScriptImageFilterHooks()
{
    SetScriptImageFilterHooks(ScriptImageFilterHooks{&AddScriptImageFilter, &RemoveScriptImageFilter});
}

bool ImageFiltersSupported(const bool logRefusal)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.supportsRenderTextures && caps.npotRenderTextureSupport > 0)
        return true;
    static bool s_Logged = false;
    // Warns once per process. A call that does not ask for logging leaves the warning available
    // for one that does.
    if (logRefusal && !s_Logged)
    {
        s_Logged = true;
        WarningString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
    }
    return false;
}

RenderTexture* GetImageFilterTemporary(const bool depth, const bool hdr, const int antiAliasing, const bool halfWidth,
                                       const bool halfHeight)
{
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (pool == nullptr || !IsGfxDeviceAvailable())
        return nullptr;
    const GfxDevice& device = GetGfxDevice();
    const int format = hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    // Each axis is chosen separately: -1 asks for the full size and -2 for half.
    RenderTexture* const texture = pool->Acquire(halfWidth ? -2 : -1, halfHeight ? -2 : -1,
                                                 depth ? kDepthBufferFormatWithDepth : 0, format, 0, 0, antiAliasing);
    if (texture == nullptr)
        return nullptr;
    texture->FixTexelSizeSign(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

CameraImageFilters::CameraImageFilters()
    : m_OpaqueFilters(MemoryLabel::Renderer), m_FinalFilters(MemoryLabel::Renderer), m_FirstTemporary(nullptr),
      m_SecondTemporary(nullptr), m_ActiveTarget(nullptr)
{
}

CameraImageFilters::~CameraImageFilters()
{
    ReleaseTemporary(m_FirstTemporary);
    ReleaseTemporary(m_SecondTemporary);
}

void CameraImageFilters::Add(const ImageFilterRecord& record)
{
    // The list is kept in component order. The search runs from the back for the last filter whose
    // index is not above the new one, so equal indices keep their order of arrival: adding index 3
    // to 1, 3, 5 gives position 2. If none qualifies, the filter goes first.
    dynamic_array<ImageFilterRecord>& list = record.opaque ? m_OpaqueFilters : m_FinalFilters;
    const int key = GetComponentIndex(record.behaviour);
    size_t insertAt = 0;
    for (size_t i = list.size(); i > 0; --i)
    {
        if (GetComponentIndex(list[i - 1].behaviour) <= key)
        {
            insertAt = i;
            break;
        }
    }
    // Grows the list by one slot; the loop then shifts the later filters up, starting at the end
    // so that none is overwritten before it is copied.
    list.push_back(record);
    for (size_t i = list.size() - 1; i > insertAt; --i)
        list[i] = list[i - 1];
    list[insertAt] = record;
}

void CameraImageFilters::Remove(const ImageFilterRecord& record)
{
    // Both lists are searched, because the record's opaque flag need not match the one it was
    // added with.
    RemoveMatching(m_OpaqueFilters, record);
    RemoveMatching(m_FinalFilters, record);
}

void CameraImageFilters::Prepare(const bool force, const bool hdr, const int antiAliasing)
{
    if (!HasFilters() && !force)
        return;
    if (!ImageFiltersSupported(true))
    {
        m_FirstTemporary = nullptr;
        m_SecondTemporary = nullptr;
        return;
    }
    // The first temporary has a depth buffer; the second, which receives the opaque chain's
    // result, is made without one.
    m_FirstTemporary = GetImageFilterTemporary(true, hdr, antiAliasing);
    bool secondHDR = hdr;
    // One opaque filter that outputs LDR is enough to make the second temporary LDR, as the
    // chain's result no longer needs the HDR format.
    for (const ImageFilterRecord& record : m_OpaqueFilters)
        secondHDR = secondHDR && !record.transformsToLDR;
    m_SecondTemporary = GetImageFilterTemporary(false, secondHDR, antiAliasing);
}

RenderTexture* CameraImageFilters::GetSourceTexture(const bool useTemporaries, const bool wentToBackBuffer) const
{
    // The exact opposite of the condition under which Render's opaque pass writes to the second
    // temporary, plus the case of no opaque filters. The two must change together, or the final
    // filters would read a texture that the opaque pass did not fill.
    if (m_OpaqueFilters.empty() || (m_FinalFilters.empty() && !useTemporaries) || (!useTemporaries && wentToBackBuffer))
        return m_FirstTemporary;
    return m_SecondTemporary;
}

RenderTexture* CameraImageFilters::ReplaceWithLDR(RenderTexture* const texture)
{
    if (texture == nullptr)
        return nullptr;
    RenderTexture* const replacement = GetImageFilterTemporary(false, false, 1);
    ReleaseToPool(texture);
    // If the released texture was one of the held temporaries, its slot takes the replacement, so
    // the final pass does not release the old texture again.
    if (texture == m_FirstTemporary)
        m_FirstTemporary = replacement;
    else if (texture == m_SecondTemporary)
        m_SecondTemporary = replacement;
    return replacement;
}

void CameraImageFilters::ReleaseTemporary(RenderTexture*& slot)
{
    if (slot == nullptr)
        return;
    ReleaseToPool(slot);
    // The slot may be one of the members or a local pointer to the same texture. Clearing
    // whichever member matches, as well as the slot, prevents a second release.
    if (slot == m_FirstTemporary)
        m_FirstTemporary = nullptr;
    if (slot == m_SecondTemporary)
        m_SecondTemporary = nullptr;
    slot = nullptr;
}

void CameraImageFilters::ReleaseUnlessHeld(RenderTexture* const texture) const
{
    // Held temporaries outlive the opaque pass; the final pass releases them itself.
    if (texture != m_FirstTemporary && texture != m_SecondTemporary)
        ReleaseToPool(texture);
}

void CameraImageFilters::Render(RenderTexture* const destination, const bool useTemporaries, const bool opaquePass,
                                const bool wentToBackBuffer, bool hdr)
{
    if (!ImageFiltersSupported(false) || !IsGfxDeviceAvailable())
        return;
    m_ActiveTarget = RenderTexture::GetActive(0);

    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = destination;
    if (opaquePass)
    {
        source = m_FirstTemporary;
        // The opaque result goes to the second temporary when the final pass will read it from
        // there; otherwise it goes straight to the caller's destination.
        if (useTemporaries || (!m_FinalFilters.empty() && !wentToBackBuffer))
            finalDestination = m_SecondTemporary;
    }
    else
    {
        source = GetSourceTexture(useTemporaries, wentToBackBuffer);
    }

    ImageFilterChainState& chain = GetImageFilterChainState();
    // Copied by value, so a render started from inside a filter can change the shared state and
    // put it back on leaving.
    const ImageFilterChainState saved = chain;
    chain.insideFilter = false;
    chain.source = source;
    chain.destination = finalDestination;

    // Filters may add or remove filters while they run: the chain runs over a copy.
    const dynamic_array<ImageFilterRecord> filters(opaquePass ? m_OpaqueFilters : m_FinalFilters);
    const bool hdrAtStart = hdr;
    RenderTexture* spare = nullptr;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilterRecord& record = filters[i];
        const bool last = i + 1 == filters.size();
        RenderTexture* target = finalDestination;
        if (!last)
        {
            // From this filter on, the intermediates are LDR. An HDR spare is exchanged first; a
            // null spare stays null and is allocated below in the new format.
            if (record.transformsToLDR && hdr)
            {
                spare = ReplaceWithLDR(spare);
                hdr = false;
            }
            // Allocated only when no earlier texture is free. With three filters and no format
            // change, the first writes to a new texture, the second back into the original source,
            // and the third into the destination.
            if (spare == nullptr)
                spare = GetImageFilterTemporary(false, hdr, 1);
            target = spare;
        }

        chain.insideFilter = true;
        RenderSurfaceHandle color;
        RenderSurfaceHandle depth;
        const bool created = SetupFilterTarget(target, color, depth);
        if (created)
        {
            // Comes after the target is set up, which supplies the two surfaces, and before the
            // filter draws into them.
            MarkTargetContents(color, depth);
            record.invoke(record.behaviour, source, target);
        }
        chain.insideFilter = false;
        if (!created)
        {
            // The last good image stands for the rest of the chain.
            if (source != nullptr)
                BlitTexture(source, finalDestination);
            break;
        }

        // The old source must not become the spare after a switch to LDR. Releasing it also sets
        // source to null, so the swap below leaves no spare and the next filter that needs one
        // gets an LDR texture.
        if (record.transformsToLDR && hdrAtStart && source != nullptr && !hdr)
            ReleaseTemporary(source);
        if (source != nullptr)
            source->FixTexelSizeSign(true);
        if (!last)
        {
            // The texture just read becomes the spare, and the one just written becomes the next
            // input.
            spare = source;
            source = target;
        }
    }

    bool copied = false;
    // With no final filter to move it, the image would remain in the temporary, so it is copied to
    // the destination.
    if (!opaquePass && useTemporaries && filters.empty())
    {
        BlitTexture(source, finalDestination);
        copied = true;
    }
    // Reads the chain's source and destination, so it must run before the saved state is restored.
    RebindSourceDepth();
    if (!filters.empty() || copied)
        m_ActiveTarget = finalDestination;

    // A source that is also the destination holds the result and must survive.
    if (source != finalDestination)
        ReleaseUnlessHeld(source);
    // Spare and source can be the same texture, which must go back to the pool only once.
    if (spare != source && spare != finalDestination)
        ReleaseUnlessHeld(spare);
    if (!opaquePass)
    {
        // The second temporary is about to be released, so it must not stay recorded as the active
        // target.
        if (m_ActiveTarget == m_SecondTemporary)
            m_ActiveTarget = nullptr;
        // The final pass is the last reader of both temporaries; the slots are cleared as well, so
        // the destructor finds nothing left to release.
        ReleaseToPool(m_FirstTemporary);
        ReleaseToPool(m_SecondTemporary);
        m_FirstTemporary = nullptr;
        m_SecondTemporary = nullptr;
    }
    chain = saved;
}
