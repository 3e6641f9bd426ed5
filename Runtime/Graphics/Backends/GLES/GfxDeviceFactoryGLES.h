#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxDevice;

// The GL backend's device factory: a started device for renderer 8, 11 or
// 17; null (nothing kept) when the platform has no GL context.
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer);
// Registers the GL backend's device and program factories with the device
// layer; called once at start-up.
void RegisterGfxDeviceGLES();
// The present hand-over: the frame's statistics to the platform's present
// notification.
void NotifyPlatformFramePresented(GfxDevice& device);
