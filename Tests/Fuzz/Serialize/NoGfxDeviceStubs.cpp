// Sub-program creation without a graphics device: the null renderer, as
// before a device exists. Nothing here may ask for the device itself.
#include <cstdlib>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

bool IsGfxDeviceAvailable()
{
    return false;
}

GfxDevice* PeekGfxDevice()
{
    return nullptr;
}

GfxDevice& GetGfxDevice()
{
    std::abort();
}

GfxDevice& GetBackendGfxDevice()
{
    std::abort();
}

// Default capabilities: nothing was queried from a device.
GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}
