#pragma once

#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

// The argument record of an asynchronous device command: reference counted,
// allocated with the TempJobAlloc label; the device drops its reference with
// GfxDevice::ReleaseAsyncCommandArg once the command ran.
class GfxDeviceAsyncCommand::Arg : public ThreadSharedObject
{
};
