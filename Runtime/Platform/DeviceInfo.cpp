/*
 * Answers questions about the device, the system and the application's folders, mostly by reading
 * a value once and keeping it in gDeviceInfoCaches. Text goes through fixed-size slots, and
 * callers receive pointers into those slots. The model string feeds a chain: it is mapped to a
 * generation number, which in turn selects the screen density and the iPad Pro answer. Folder
 * paths are built from environment variables and the bundle identifier. The shared caches have no
 * lock; the install mode stands apart, guarded by its own once flag.
 */
#include "Runtime/Platform/DeviceInfo.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/PropertyList.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Platform/PlatformAccessors.h"

namespace
{
// The attribute the backup service honours; "user." is the namespace an
// unprivileged process may write.
constexpr const char* kExcludeFromBackupAttribute = "user.com.apple.MobileBackup";

// The list is handed out as a bare pointer without a count, so the closing nullptr must stay last.
constexpr const char* kFallbackFontNames[] = {
    "Hiragino Kaku Gothic ProN",
    "Heiti TC",
    "Heiti SC",
    "AppleSDGothic Neo",
    "Apple SD Gothic Neo",
    ".Sukhumvit Set UI",
    "AppleGothic",
    "Noto Sans Yi",
    "Helvetica",
    "Helvetica Neue",
    "Arial Hebrew",
    "Kohinoor Devanagari",
    "Kohinoor Bangla",
    "Kohinoor Telugu",
    "Lao Sangam MN",
    ".LastResort",
    nullptr,
};

// One slot per kept string; an empty slot has not been answered yet.
template <size_t kSize>
struct CachedText
{
    char text[kSize] = {};
    bool Has() const { return text[0] != '\0'; }
    // Stores a copy and returns it, or returns null and leaves the slot as it was. Text that does
    // not fit with its terminator is refused, not cut: a slot of 40 takes at most 39 characters,
    // enough for a 36-character UUID.
    const char* Keep(const char* value)
    {
        if (value == nullptr || value[0] == '\0' || std::strlen(value) >= kSize)
            return nullptr;
        std::memcpy(text, value, std::strlen(value) + 1);
        return text;
    }
};

struct DeviceInfoCaches
{
    CachedText<40> advertisingIdentifier;
    CachedText<40> vendorIdentifier;
    CachedText<40> firstVendorIdentifier;
    CachedText<32> systemName;
    CachedText<32> systemVersion;
    CachedText<64> model;
    CachedText<16> preferredLanguage;
    CachedText<4096> bundlePath;
    CachedText<4096> documentsPath;
    CachedText<4096> libraryPath;
    CachedText<4096> cachesPath;
    // The starting values of these three mean "not answered yet". The density starts at -1 because
    // 0 is a real answer there, for an unknown screen.
    int generation = 0;
    float dpi = -1.0f;
    int cpuCount = 0;
};

DeviceInfoCaches gDeviceInfoCaches;

template <size_t kSize>
const char* CachedOrRead(CachedText<kSize>& slot, const char* (*read)())
{
    // A failed read leaves the slot empty, so the next call reads again.
    return slot.Has() ? slot.text : slot.Keep(read());
}

// On a match, number receives the digits that follow the prefix: "iPhone5,3" with "iPhone5," gives
// 3. Without digits it becomes 0, and without a match it is left untouched.
bool HasModelPrefix(const char* model, const char* prefix, int& number)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(model, prefix, length) != 0)
        return false;
    number = std::atoi(model + length);
    return true;
}

const char* ReadBundleIdentifier()
{
    const char* identifier = nullptr;
    return NSBundle::InfoString("CFBundleIdentifier", &identifier) ? identifier : nullptr;
}

EngineString HomeFolder(const char* variable, const char* fallbackBelowHome)
{
    const char* const value = std::getenv(variable);
    // An unset, empty or relative value is passed over in favour of the fallback below HOME.
    if (value != nullptr && value[0] == '/')
        return value;
    const char* const home = std::getenv("HOME");
    EngineString folder = home != nullptr ? home : "";
    folder += fallbackBelowHome;
    return folder;
}

const char* KeepApplicationFolder(CachedText<4096>& slot, const ApplicationFolderHome home, const char* below)
{
    if (slot.Has())
        return slot.text;
    const char* const identifier = ReadBundleIdentifier();
    EngineString folder = GetApplicationFolder(home, identifier != nullptr ? identifier : "");
    folder += below;
    // Null when the path needs 4096 bytes or more with its terminator; the slot then stays empty
    // and the path is rebuilt at the next call.
    return slot.Keep(folder.c_str());
}
} // namespace

const char* GetAdvertisingIdentifier()
{
    const char* const identifier = GetDeviceProfile().advertisingIdentifier;
    if (identifier[0] == '\0')
        return nullptr;
    CachedText<40>& slot = gDeviceInfoCaches.advertisingIdentifier;
    // The slot is rewritten in place when the identifier changes, so a pointer returned earlier
    // then shows the new text.
    if (std::strcmp(slot.text, identifier) != 0)
        slot.Keep(identifier);
    return slot.Has() ? slot.text : nullptr;
}

bool IsAdvertisingTrackingEnabled()
{
    const DeviceProfile& profile = GetDeviceProfile();
    return profile.advertisingIdentifier[0] != '\0' && profile.advertisingTrackingEnabled;
}

const char* GetVendorIdentifier()
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // CachedOrRead takes.
    return CachedOrRead(gDeviceInfoCaches.vendorIdentifier, [] { return GetDeviceProfile().vendorIdentifier; });
}

const char* GetVendorIdentifierCached()
{
    // Has a slot of its own, filled from GetVendorIdentifier by the first call that gets an
    // answer. ResetDeviceInfoCaches empties both slots.
    return CachedOrRead(gDeviceInfoCaches.firstVendorIdentifier, &GetVendorIdentifier);
}

const char* GetSystemName()
{
    return CachedOrRead(gDeviceInfoCaches.systemName, &UIDevice::systemName);
}

const char* GetSystemVersion()
{
    return CachedOrRead(gDeviceInfoCaches.systemVersion, &UIDevice::systemVersion);
}

const char* GetDeviceModel()
{
    return CachedOrRead(gDeviceInfoCaches.model, [] { return GetDeviceProfile().model; });
}

// Tests run from particular models to whole families, and the first match that returns wins. A new
// model has to be placed above the family tests near the end, or they would claim it.
int DeviceGenerationForModel(const char* const model)
{
    if (model == nullptr)
        return 0;
    int n = 0;
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    if (HasModelPrefix(model, "iPhone3,", n))
        return 8;
    if (HasModelPrefix(model, "iPhone4,", n))
        return 11;
    // The number after the comma splits the family: "iPhone5,2" gives 13 and "iPhone5,3" gives 17.
    if (HasModelPrefix(model, "iPhone5,", n))
        return n > 2 ? 17 : 13;
    if (HasModelPrefix(model, "iPhone6,", n))
        return 18;
    const struct
    {
        const char* prefix;
        int generation;
    } exactPhones[] = {{"iPhone7,2", 21}, {"iPhone7,1", 22}, {"iPhone8,1", 25}, {"iPhone8,2", 26}, {"iPhone8,4", 29}};
    for (const auto& phone : exactPhones)
    {
        if (HasModelPrefix(model, phone.prefix, n))
            return phone.generation;
    }
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (HasModelPrefix(model, "iPod5,", n))
        return 14;
    if (HasModelPrefix(model, "iPad2,", n))
        return n > 4 ? 15 : 10;
    if (HasModelPrefix(model, "iPad3,", n))
        return n > 3 ? 16 : 12;
    // Three ranges: "iPad4,3" gives 19, "iPad4,4" to "iPad4,6" give 20, and from "iPad4,7" on it
    // is 23.
    if (HasModelPrefix(model, "iPad4,", n))
        return n >= 7 ? 23 : (n >= 4 ? 20 : 19);
    if (HasModelPrefix(model, "iPad5,", n))
    {
        if (n == 1 || n == 2)
            return 28;
        if (n >= 3)
            return 24;
    }
    else if (HasModelPrefix(model, "iPad6,", n))
    {
        // Other numbers of this family return nothing here and go on to the general iPad test:
        // "iPad6,11" ends as 10002.
        if (n == 7 || n == 8)
            return 27;
        if (n == 3 || n == 4)
            return 30;
    }
    // Catches models not listed above, such as "iPhone10,3", so that they still get a family-wide
    // number and a density.
    if (HasModelPrefix(model, "iPhone", n))
        return 10001;
    if (HasModelPrefix(model, "iPad", n))
        return 10002;
    if (HasModelPrefix(model, "iPod", n))
        return 10003;
    return 0;
}

// Each non-zero number DeviceGenerationForModel can return has a case here. A number added there
// needs one too, or its density is 0.
float ScreenDPIForGeneration(const int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 10:
        return 132.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case 30:
    case 10002:
        return 264.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
    case 28:
    case 29:
    case 10001:
    case 10003:
        return 326.0f;
    case 22:
    case 26:
        return 401.0f;
    default:
        return 0.0f;
    }
}

int GetDeviceGeneration()
{
    // Zero doubles as "unknown", so an unrecognized or unreadable model is looked up again at each
    // call.
    if (gDeviceInfoCaches.generation == 0)
        gDeviceInfoCaches.generation = DeviceGenerationForModel(GetDeviceModel());
    return gDeviceInfoCaches.generation;
}

bool IsDeviceIPadPro()
{
    const int generation = GetDeviceGeneration();
    // These are the numbers given to "iPad6,7" and "iPad6,8" (27) and to "iPad6,3" and "iPad6,4"
    // (30); models that get the general 10002 answer false.
    return generation == 27 || generation == 30;
}

float GetScreenDPI()
{
    // An unknown generation yields 0, which is not negative and so is kept like any other density.
    if (gDeviceInfoCaches.dpi < 0.0f)
        gDeviceInfoCaches.dpi = ScreenDPIForGeneration(GetDeviceGeneration());
    return gDeviceInfoCaches.dpi;
}

int GetCPUCount()
{
    if (gDeviceInfoCaches.cpuCount <= 0)
        gDeviceInfoCaches.cpuCount = GetDeviceProfile().processorCount;
    return gDeviceInfoCaches.cpuCount;
}

const char* GetPreferredLanguage()
{
    // The slot holds 15 characters; a longer language tag comes back as null.
    return CachedOrRead(gDeviceInfoCaches.preferredLanguage,
                        []
                        {
                            const DeviceProfile& profile = GetDeviceProfile();
                            return profile.languageCount > 0 ? profile.languages[0] : static_cast<const char*>(nullptr);
                        });
}

const char* GetBundlePath()
{
    return CachedOrRead(gDeviceInfoCaches.bundlePath, &NSBundle::bundlePath);
}

const char* GetDocumentsPath()
{
    return KeepApplicationFolder(gDeviceInfoCaches.documentsPath, ApplicationFolderHome::Data, "/Documents");
}

const char* GetLibraryPath()
{
    return KeepApplicationFolder(gDeviceInfoCaches.libraryPath, ApplicationFolderHome::Data, "/Library");
}

const char* GetCachesPath()
{
    return KeepApplicationFolder(gDeviceInfoCaches.cachesPath, ApplicationFolderHome::Cache, "");
}

EngineString GetApplicationFolder(const ApplicationFolderHome home, const std::string_view bundleIdentifier)
{
    EngineString folder = home == ApplicationFolderHome::Data ? HomeFolder("XDG_DATA_HOME", "/.local/share")
                                                              : HomeFolder("XDG_CACHE_HOME", "/.cache");
    // Keeps the result exactly one folder below the home: a slash or ".." would lead elsewhere,
    // and an embedded zero would cut the path short once it is used as a C string.
    const bool plain = !bundleIdentifier.empty() && bundleIdentifier != "." && bundleIdentifier != ".." &&
                       bundleIdentifier.find('/') == std::string_view::npos &&
                       bundleIdentifier.find('\0') == std::string_view::npos;
    const std::string_view name = plain ? bundleIdentifier : std::string_view("Deroz");
    folder += "/";
    // Appended by length because a string view need not be zero-terminated.
    folder.append(name.data(), name.size());
    return folder;
}

bool SetExcludeFromBackup(const char* const path, const bool exclude)
{
    if (path == nullptr)
        return false;
    if (exclude)
    {
        const char value = 1;
        // Flags of 0 let the call create or replace the attribute, so marking a path twice
        // succeeds.
        if (setxattr(path, kExcludeFromBackupAttribute, &value, 1, 0) == 0)
            return true;
    }
    else if (removexattr(path, kExcludeFromBackupAttribute) == 0 || errno == ENODATA)
        return true;
    // Reached only when the attribute call failed. Its errno supplies the message, so no call that
    // could change errno belongs in between.
    ErrorString(FormatString("Could not %s the backup exclusion of '%s': %s", exclude ? "set" : "clear", path,
                             std::strerror(errno)));
    return false;
}

bool IsExcludedFromBackup(const char* const path)
{
    char value = 0;
    // Only a one-byte value of 1, as SetExcludeFromBackup writes it, counts. A longer value does
    // not fit the buffer, so getxattr fails and the answer is false.
    return path != nullptr && getxattr(path, kExcludeFromBackupAttribute, &value, 1) == 1 && value == 1;
}

const char* const* GetFallbackFontNameList()
{
    return kFallbackFontNames;
}

EngineString GetBundleIdentifierCached(EngineString& cache)
{
    if (cache.empty())
    {
        // An identifier that cannot be read leaves the caller's string empty, so the next call
        // tries again.
        const char* const identifier = ReadBundleIdentifier();
        if (identifier != nullptr)
            cache = identifier;
    }
    return cache;
}

EngineString GetApplicationVersionCached(EngineString& cache)
{
    if (cache.empty())
    {
        const char* version = nullptr;
        // The second key is read only when the first gives no answer.
        if (NSBundle::InfoString("CFBundleVersion", &version) ||
            NSBundle::InfoString("CFBundleShortVersionString", &version))
            cache = version;
    }
    return cache;
}

int GetInstallMode()
{
    static std::once_flag once;
    static int mode = 0;
    // Callers arriving during the first computation wait for it to finish. The profile lives only
    // inside the lambda; just the resulting number is kept.
    std::call_once(once,
                   []
                   {
                       PropertyList profile;
                       mode = InstallModeForProvisioningProfile(GetProvisioningProfile(profile) ? &profile : nullptr);
                   });
    return mode;
}

void ResetDeviceInfoCaches()
{
    // Pointers handed out earlier still point into the slots, but read as empty text until the
    // slots are filled again.
    gDeviceInfoCaches = DeviceInfoCaches();
}
