// Reads arbitrary bytes as a device profile over the default one: a refused
// profile changes nothing, an accepted one holds values a device can have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Platform/UIKit/Device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DeviceProfile defaults = GetDefaultDeviceProfile();
    DeviceProfile profile = defaults;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ParseDeviceProfile(text, "fuzz.json", profile))
    {
        if (std::memcmp(&profile, &defaults, sizeof(profile)) != 0)
            std::abort();
        return 0;
    }
    const double pixelWidth = profile.screenWidth * profile.screenScale;
    if (pixelWidth < 15.5 || pixelWidth > 8192.5 || profile.processorCount < 1 ||
        profile.languageCount > DeviceProfile::kMaxLanguages ||
        profile.externalScreenCount > DeviceProfile::kMaxExternalScreens ||
        std::memchr(profile.model, '\0', sizeof(profile.model)) == nullptr)
        std::abort();
    SetDeviceProfile(profile);
    SetDeviceProfile(defaults);
    return 0;
}
