#pragma once

#include <cstdint>

#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
// The device's facts as the engine reports them.
class SystemInfo final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static System::String* get_operatingSystem();
    static System::String* get_processorType();
    // Megabytes.
    static int32_t get_systemMemorySize();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    // A format above the last one raises ArgumentException.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    static System::String* get_deviceModel();
};

// The epoch clock of the analytics client.
class SystemClock final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The time converted to UTC, minus the epoch, in whole milliseconds
    // (halves to even).
    static int64_t ToUnixTimeMilliseconds(System::DateTime date);

    // 1970-01-01 00:00:00 UTC.
    static System::DateTime s_Epoch;
    static void StaticConstructor();
};
} // namespace DerozEngine
