/*
 * Holds the process-wide device pointers and creates and destroys the devices behind them. Layers
 * above first register their factories and hooks; CreateGfxDevice then asks the query for an API,
 * maps it to a renderer and goes through CreateClientGfxDevice, which ends either in a registered
 * backend factory or in the client factory. The state is a set of plain file-level variables
 * without locks, so registration, creation and teardown rely on their order. Teardown deletes the
 * main device before the backend and the texture map last.
 */
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Written on the main thread during start-up only; see the header.
GfxDevice* gMainDevice = nullptr;
GfxDevice* gBackendDevice = nullptr;
Thread::ThreadID gBackendOwner{};
int gThreadingMode = 0;

// Indexed by GfxBackendKind; a null slot makes creation for that kind return null.
GfxBackendDeviceFactory gBackendFactories[kGfxBackendKindCount] = {};
GfxClientDeviceFactory gClientFactory = nullptr;
SelectedRenderingAPIQuery gSelectedRenderingAPIQuery = nullptr;
GfxRenderTargetSetup gRenderTargetSetup = nullptr;

int GetSelectedRenderingAPI()
{
    return gSelectedRenderingAPIQuery != nullptr ? gSelectedRenderingAPIQuery() : kRenderingAPINone;
}

GfxDevice* CreateFromFactory(const GfxBackendKind kind, const GfxDeviceRenderer renderer)
{
    // The index is not checked here, so callers must pass one of the two real kinds, as
    // CreateBackendGfxDevice does.
    const GfxBackendDeviceFactory factory = gBackendFactories[kind];
    return factory != nullptr ? factory(renderer) : nullptr;
}
} // namespace

bool IsGfxDeviceAvailable()
{
    return gMainDevice != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *gMainDevice;
}

GfxDevice* PeekGfxDevice()
{
    return gMainDevice;
}

void SetGfxDevice(GfxDevice* const device)
{
    gMainDevice = device;
}

GfxDevice& GetBackendGfxDevice()
{
    // One of the two pointers must be set, since the fallback is dereferenced without a test.
    return gBackendDevice != nullptr ? *gBackendDevice : *gMainDevice;
}

bool OwnsBackendGfxDevice()
{
    // Thread identifiers are opaque pthread values, hence pthread_equal, which returns nonzero for
    // the same thread.
    return gBackendDevice == nullptr || pthread_equal(gBackendOwner, Thread::GetCurrentThreadID()) != 0;
}

void SetBackendGfxDevice(GfxDevice* const device)
{
    gBackendDevice = device;
    gBackendOwner = Thread::GetCurrentThreadID();
}

void ClaimBackendGfxDevice()
{
    // Moves ownership to the calling thread without touching the device; from here on the previous
    // owner gets false from OwnsBackendGfxDevice.
    gBackendOwner = Thread::GetCurrentThreadID();
}

void DestroyBackendGfxDevice()
{
    if (gBackendDevice == nullptr)
        return;
    // The pointer is cleared only after the delete, so code run by the device's destructor can
    // still reach it through GetBackendGfxDevice.
    DeleteWithLabel(gBackendDevice, MemoryLabel::GfxDevice);
    gBackendDevice = nullptr;
}

GfxDeviceRenderer GetRendererForRenderingAPI(const int renderingAPI)
{
    switch (renderingAPI)
    {
    case kRenderingAPIOpenGLES2:
        return kGfxRendererOpenGLES20;
    case kRenderingAPIOpenGLES3:
        return kGfxRendererOpenGLES3x;
    case kRenderingAPIMetal:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNull;
    }
}

GfxDevice* CreateGfxDevice(const uint32_t flags)
{
    EngineCallbackRegistry::Get().beforeGfxDeviceCreation.Invoke();

    // Nothing in this engine selects a device client.
    gThreadingMode = 0;
    const int processorCount = GetProcessorCount();
    const bool humanControlled = IsHumanControllingUs();

    uint32_t clientFlags = 0;
    // Mode 0 can still yield the threaded bit: with 4 processors and a human in control the flags
    // become 1 | 4 = 5. CreateClientGfxDevice tests the direct bit first, so the backend is
    // created and no client is involved.
    const bool threaded = gThreadingMode == 1 || (processorCount > 1 && humanControlled && gThreadingMode != 2);
    if (threaded)
        clientFlags |= kGfxCreateThreaded;
    if (gThreadingMode == 0)
        clientFlags |= kGfxCreateDirect;

    // Only Metal may run behind a client.
    const GfxDeviceRenderer renderer = GetRendererForRenderingAPI(GetSelectedRenderingAPI());
    if (renderer != kGfxRendererMetal)
        clientFlags |= kGfxCreateDirect;

    // Without a registered query the API is 0, which maps to the null renderer; the direct bit is
    // then set, CreateBackendGfxDevice returns null, and creation stops before any pointer is
    // stored.
    GfxDevice* const device = CreateClientGfxDevice(renderer, clientFlags | flags);
    if (device == nullptr)
        return nullptr;
    // Stored before the steps below, so that they can already reach the new device. With the flag
    // set, the caller alone holds the result.
    if ((flags & kGfxCreateDontSetMainDevice) == 0)
        SetGfxDevice(device);

    GetActiveColorSpace();
    GetGraphicsCaps().ComputeDerivedFlags();
    CreateDeviceTextureMap();
    if (gRenderTargetSetup != nullptr)
        gRenderTargetSetup();
    return device;
}

void DestroyGfxDevice()
{
    if (gMainDevice == nullptr && gBackendDevice == nullptr)
        return;
    // When both pointers name one device, dropping the main one leaves a single delete, done by
    // DestroyBackendGfxDevice.
    if (gMainDevice == gBackendDevice)
        gMainDevice = nullptr;
    // A client stops its render thread and destroys the backend behind it
    // itself, so it goes first.
    DeleteWithLabel(gMainDevice, MemoryLabel::GfxDevice);
    gMainDevice = nullptr;
    DestroyBackendGfxDevice();
    DestroyDeviceTextureMap();
}

GfxDevice* CreateBackendGfxDevice(const GfxDeviceRenderer renderer)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
    case kGfxRendererOpenGLES3x:
    case kGfxRendererOpenGLCore:
        return CreateFromFactory(kGfxBackendGL, renderer);
    case kGfxRendererMetal:
        return CreateFromFactory(kGfxBackendMetal, renderer);
    default:
        return nullptr;
    }
}

GfxDevice* CreateClientGfxDevice(const GfxDeviceRenderer renderer, const uint32_t flags)
{
    // Direct wins over every other bit, and the remaining flags are not passed on to the backend
    // factory.
    if ((flags & kGfxCreateDirect) != 0)
        return CreateBackendGfxDevice(renderer);

    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", (flags & kGfxCreateThreaded) != 0 ? 1 : 0);
    return gClientFactory != nullptr ? gClientFactory(renderer, flags) : nullptr;
}

int GetGfxThreadingMode()
{
    return gThreadingMode;
}

void RegisterGfxBackendFactory(const GfxBackendKind kind, const GfxBackendDeviceFactory factory)
{
    // A kind outside the table is ignored; registering again replaces the factory, and null
    // removes it.
    if (kind >= 0 && kind < kGfxBackendKindCount)
        gBackendFactories[kind] = factory;
}

bool HasGfxBackendFactory(const GfxBackendKind kind)
{
    return kind >= 0 && kind < kGfxBackendKindCount && gBackendFactories[kind] != nullptr;
}

void RegisterGfxClientDeviceFactory(const GfxClientDeviceFactory factory)
{
    gClientFactory = factory;
}

void SetSelectedRenderingAPIQuery(const SelectedRenderingAPIQuery query)
{
    gSelectedRenderingAPIQuery = query;
}

void SetGfxRenderTargetSetup(const GfxRenderTargetSetup setup)
{
    gRenderTargetSetup = setup;
}

void ResetGfxDeviceForTests()
{
    // Has no early return, unlike DestroyGfxDevice: the texture map, capabilities and counters are
    // reset even when no device was ever created.
    if (gMainDevice == gBackendDevice)
        gMainDevice = nullptr;
    // A client stops its render thread and destroys the backend behind it
    // itself, so it goes first.
    DeleteWithLabel(gMainDevice, MemoryLabel::GfxDevice);
    gMainDevice = nullptr;
    DestroyBackendGfxDevice();
    gBackendOwner = Thread::ThreadID{};
    gThreadingMode = 0;
    DestroyDeviceTextureMap();
    ResetGraphicsCapsForTests();
    ResetGfxDeviceIdentifierCounters();
}
