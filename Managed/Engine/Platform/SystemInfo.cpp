/*
 * Reads device facts from the engine and converts dates to Unix milliseconds. The SystemInfo
 * getters keep no results, so each call asks the engine again. SystemClock works in managed code
 * against a shared epoch, which its class constructor sets before the first conversion uses it.
 */
#include "Managed/Engine/Platform/SystemInfo.h"

#include <cmath>

#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
System::String* SystemInfo::get_operatingSystem()
{
    return DEROZ_EXTERN(System::String * (*)(), "DerozEngine.SystemInfo::get_operatingSystem()")();
}

System::String* SystemInfo::get_processorType()
{
    return DEROZ_EXTERN(System::String * (*)(), "DerozEngine.SystemInfo::get_processorType()")();
}

int32_t SystemInfo::get_systemMemorySize()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.SystemInfo::get_systemMemorySize()")();
}

bool SystemInfo::get_supportsRenderTextures()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.SystemInfo::get_supportsRenderTextures()")();
}

bool SystemInfo::get_supportsImageEffects()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.SystemInfo::get_supportsImageEffects()")();
}

// The format crosses as the enum value itself, and no range check is made on this side.
bool SystemInfo::SupportsRenderTextureFormat(const RenderTextureFormat format)
{
    return DEROZ_EXTERN(bool (*)(RenderTextureFormat),
                        "DerozEngine.SystemInfo::SupportsRenderTextureFormat(DerozEngine.RenderTextureFormat)")(format);
}

System::String* SystemInfo::get_deviceModel()
{
    return DEROZ_EXTERN(System::String * (*)(), "DerozEngine.SystemInfo::get_deviceModel()")();
}

System::DateTime SystemClock::s_Epoch{};

namespace
{
// Ties the epoch's setup to the first use of the class instead of program start.
ManagedClassConstructor s_SystemClockClassConstructor(&SystemClock::StaticConstructor);
} // namespace

void SystemClock::StaticConstructor()
{
    s_Epoch = System::DateTime::New(1970, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
}

// Dates before 1970 give negative results. A date 1500.5 ms after the epoch gives 1500, and one
// 1501.5 ms after it gives 1502.
int64_t SystemClock::ToUnixTimeMilliseconds(const System::DateTime date)
{
    // Has to come before s_Epoch is read, which otherwise could still hold its default value and
    // shift every result.
    s_SystemClockClassConstructor.EnsureRun();
    const double milliseconds = date.ToUniversalTime().SubtractTotalMilliseconds(s_Epoch);
    // The class library's conversion: to nearest, halves to even (the
    // default rounding mode). Every date lies within about 3.2e14 ms of the
    // epoch, so the 64-bit range is never left.
    return static_cast<int64_t>(std::nearbyint(milliseconds));
}
} // namespace DerozEngine
