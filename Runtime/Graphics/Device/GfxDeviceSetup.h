#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDevice;

// Access to the process-wide graphics device and its creation at start-up.
//
// The main device is the one all engine code talks to. When a device client
// stands in front of a backend (threading modes 1 and 2), the backend device
// is kept as a second pointer together with the thread that owns it. Both
// pointers are plain words written on the main thread during start-up, before
// any render thread runs. In this engine creation always resets the threading
// mode to direct (0), so the main device is the backend device itself.

bool IsGfxDeviceAvailable();
// Callers assume a device exists.
GfxDevice& GetGfxDevice();
// The main device or null, where it may be absent (destructors, uploads).
GfxDevice* PeekGfxDevice();
void SetGfxDevice(GfxDevice* device);

// The backend device when one is set, else the main device.
GfxDevice& GetBackendGfxDevice();
// True while no backend device is set, or on the thread that owns it. A
// record of a thread, not a lock: code that may run on either thread asks it
// and otherwise hands its work to the command stream.
bool OwnsBackendGfxDevice();
// Stores the backend device and makes the calling thread its owner.
void SetBackendGfxDevice(GfxDevice* device);
void ClaimBackendGfxDevice();
// Destroys and frees (GfxDevice label) the backend device when one is set.
void DestroyBackendGfxDevice();

// Bits of the creation flags.
enum GfxDeviceCreationFlags : uint32_t
{
    // The client starts a render thread.
    kGfxCreateThreaded = 1,
    // Passed on to the backend creation; ignored by both backends.
    kGfxCreateBackendHint = 2,
    // Create the backend device itself, no client.
    kGfxCreateDirect = 4,
    // A client that only records (no worker, no backend).
    kGfxCreateClientWithoutWorker = 8,
    // With kGfxCreateThreaded: the client records but its worker starts no thread.
    kGfxCreateWorkerWithoutThread = 0x10,
    // Do not store the result as the main device.
    kGfxCreateDontSetMainDevice = 0x20,
};

// 2 gives OpenGL ES 2.0, 3 OpenGL ES 3.x, 4 Metal, anything else the null
// renderer (creation fails).
GfxDeviceRenderer GetRendererForRenderingAPI(int renderingAPI);

// Start-up creation for the rendering API the platform layer prepared: runs
// the before-creation callbacks, creates the device (direct: no client),
// stores it as the main device unless kGfxCreateDontSetMainDevice, then
// computes the derived capabilities, creates the device texture map and lets
// the render-target layer make the back buffer current. Null, with nothing
// stored, when no device could be made; the caller treats that as fatal.
GfxDevice* CreateGfxDevice(uint32_t flags);
// At shutdown: destroys the main device (and a backend device behind it),
// then the device texture map. Nothing happens without a device.
void DestroyGfxDevice();
// OpenGL renderers (8, 11, 17) and Metal (16) through their registered
// factories; null for any other renderer or an absent factory.
GfxDevice* CreateBackendGfxDevice(GfxDeviceRenderer renderer);
// With kGfxCreateDirect the backend device; otherwise a device client.
GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, uint32_t flags);
// The threading mode of the last creation: 0 direct, 1 client with render
// thread, 2 client without render thread.
int GetGfxThreadingMode();

// --- Registration by the layers above, at start-up.

// The backends create their devices through these; no backend header is
// included by the device layer.
enum GfxBackendKind : int32_t
{
    kGfxBackendGL = 0, // OpenGL ES and desktop core OpenGL
    kGfxBackendMetal = 1,
    kGfxBackendKindCount = 2,
};
using GfxBackendDeviceFactory = GfxDevice* (*)(GfxDeviceRenderer renderer);
void RegisterGfxBackendFactory(GfxBackendKind kind, GfxBackendDeviceFactory factory);
// Whether a build registered a backend of the kind.
bool HasGfxBackendFactory(GfxBackendKind kind);

// The threaded device client, built in front of a backend.
using GfxClientDeviceFactory = GfxDevice* (*)(GfxDeviceRenderer renderer, uint32_t flags);
void RegisterGfxClientDeviceFactory(GfxClientDeviceFactory factory);

// The platform layer answers which rendering API it prepared (RenderingAPI);
// without a query the answer is none.
using SelectedRenderingAPIQuery = int (*)();
void SetSelectedRenderingAPIQuery(SelectedRenderingAPIQuery query);

// The render-texture layer's last step of creation: create its surface
// registry and make the back buffer the current target.
using GfxRenderTargetSetup = void (*)();
void SetGfxRenderTargetSetup(GfxRenderTargetSetup setup);

// --- Test support

// Destroys the main and the backend device, the device texture map, resets
// the capabilities, the threading mode and the identifier counters, so that
// the next CreateGfxDevice starts as at process start. Registrations stay.
void ResetGfxDeviceForTests();
