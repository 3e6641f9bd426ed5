#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"

namespace
{
// Zeroed before any start-up code runs: constant initialisation.
constinit GfxDeviceCallbacks gGfxDeviceCallbacks;
} // namespace

GfxDeviceCallbacks& GfxDeviceCallbacks::Get()
{
    return gGfxDeviceCallbacks;
}
