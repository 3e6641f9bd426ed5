#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class RenderTexture;
namespace Deroz
{
class Component;
}

// One registered image filter: a behaviour whose invoke function draws the
// source image into the destination (a script's OnRenderImage).
struct ImageFilterRecord
{
    using InvokeFunction = void (*)(Deroz::Component* behaviour, RenderTexture* source, RenderTexture* destination);

    Deroz::Component* behaviour;
    InvokeFunction invoke;
    // The filter's output is low dynamic range: later filters get LDR temporaries.
    bool transformsToLDR;
    // Runs after the opaque geometry instead of at the end of the frame.
    bool opaque;
};

// A camera's image filters and the temporaries they ping-pong between. The
// opaque chain runs after opaque geometry, the final chain at the end of the
// camera's render into its real destination. Main thread.
class CameraImageFilters
{
public:
    CameraImageFilters();
    ~CameraImageFilters();
    CameraImageFilters(const CameraImageFilters&) = delete;
    CameraImageFilters& operator=(const CameraImageFilters&) = delete;

    // Filters run in the order of their components on the game object; equal
    // positions keep their registration order.
    void Add(const ImageFilterRecord& record);
    // Removes every record of the behaviour and invoke function from both lists.
    void Remove(const ImageFilterRecord& record);
    bool HasFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }
    bool HasOpaqueFilters() const { return !m_OpaqueFilters.empty(); }
    const dynamic_array<ImageFilterRecord>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const dynamic_array<ImageFilterRecord>& GetFinalFilters() const { return m_FinalFilters; }

    // Before the camera renders: the two temporaries, when there are filters
    // (or force is on) and the device can render into them.
    void Prepare(bool force, bool hdr, int antiAliasing);
    RenderTexture* GetFirstTemporary() const { return m_FirstTemporary; }
    RenderTexture* GetSecondTemporary() const { return m_SecondTemporary; }
    RenderTexture* GetSourceTexture(bool useTemporaries, bool wentToBackBuffer) const;
    RenderTexture* GetActiveTarget() const { return m_ActiveTarget; }

    // Runs the opaque or the final chain. After the final chain the
    // temporaries go back to the pool.
    void Render(RenderTexture* destination, bool useTemporaries, bool opaquePass, bool wentToBackBuffer, bool hdr);

private:
    RenderTexture* ReplaceWithLDR(RenderTexture* texture);
    void ReleaseTemporary(RenderTexture*& slot);
    void ReleaseUnlessHeld(RenderTexture* texture) const;

    dynamic_array<ImageFilterRecord> m_OpaqueFilters;
    dynamic_array<ImageFilterRecord> m_FinalFilters;
    RenderTexture* m_FirstTemporary;
    RenderTexture* m_SecondTemporary;
    RenderTexture* m_ActiveTarget;
};

// Whether render textures, non-power-of-two ones included, are available; the
// first refusal logs once per process.
bool ImageFiltersSupported(bool logRefusal);

// A temporary of the current camera's size (halved on request), named
// "ImageEffects Temp"; null when none can be made.
RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing, bool halfWidth = false,
                                       bool halfHeight = false);

// Lets scripts with OnRenderImage register as image filters of the camera on
// their game object.
void InstallScriptImageFilterHooks();
