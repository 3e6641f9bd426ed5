/*
 * Holds the one device that the UIDevice and UIScreen calls describe. Its profile starts from
 * built-in defaults; a JSON text can be laid over a caller's profile, which takes effect only once
 * SetDeviceProfile copies it into the shared state. The version comparison stands apart from that
 * state and works on any two strings.
 */
#include "Platform/UIKit/Device.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/BoundedFileRead.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// A profile is a few dozen keys.
constexpr size_t kMaxDeviceProfileBytes = 1024 * 1024;
// The pixel sizes a device's screen has, either side.
constexpr int kMinScreenPixels = 16;
constexpr int kMaxScreenPixels = 8192;

DeviceProfile MakeDefaultDeviceProfile()
{
    // The braces value-initialise the profile, so members without a line below start at zero or at
    // their declared default.
    DeviceProfile profile{};
    std::snprintf(profile.systemVersion, sizeof(profile.systemVersion), "%s", "9.3.5");
    std::snprintf(profile.model, sizeof(profile.model), "%s", "iPhone8,1");
    // The size is in points: at scale 2 this screen is 750 by 1334 pixels.
    profile.screenWidth = 375.0;
    profile.screenHeight = 667.0;
    profile.screenScale = 2.0;
    profile.dpi = 326.0f;
    profile.processorCount = 2;
    profile.languageCount = 1;
    std::snprintf(profile.languages[0], sizeof(profile.languages[0]), "%s", "en");
    std::snprintf(profile.vendorIdentifier, sizeof(profile.vendorIdentifier), "%s",
                  "00000000-0000-4000-8000-000000000001");
    std::snprintf(profile.advertisingIdentifier, sizeof(profile.advertisingIdentifier), "%s",
                  "00000000-0000-4000-8000-000000000002");
    profile.advertisingTrackingEnabled = true;
    return profile;
}

struct DeviceState
{
    DeviceProfile profile = MakeDefaultDeviceProfile();
    bool generatingOrientationNotifications = false;
};

// The state is built on the first call, so it is complete even for a caller that runs during
// static initialisation.
DeviceState& GetDeviceState()
{
    static DeviceState state;
    return state;
}

// The result is always false, so a reader can log the reason and fail in one return statement.
bool ReportBadDeviceProfile(const char* path, const char* member, const char* expected)
{
    ErrorString(FormatString("Device profile '%s': \"%s\" must be %s", path, member, expected));
    return false;
}

// Copies a string member into a fixed field; false when it is not a string
// or does not fit.
bool ReadProfileString(const nlohmann::json& object, const char* path, const char* member, char* field,
                       const size_t fieldSize)
{
    const auto found = object.find(member);
    // An absent member counts as success and leaves the field alone, which lets a profile name
    // only the keys it changes.
    if (found == object.end())
        return true;
    // The size leaves out the terminating zero, so ">=" keeps room for it: a 16-byte field takes
    // 15 bytes and refuses 16.
    if (!found->is_string() || found->get_ref<const std::string&>().size() >= fieldSize)
        return ReportBadDeviceProfile(path, member, FormatString("a string shorter than %zu bytes", fieldSize).c_str());
    std::snprintf(field, fieldSize, "%s", found->get_ref<const std::string&>().c_str());
    return true;
}

// Both limits are allowed values, and integers and fractions are both accepted. value is written
// only after the check, so a refused number leaves it unchanged.
bool ReadProfileNumber(const nlohmann::json& object, const char* path, const char* member, const double minimum,
                       const double maximum, double& value)
{
    const auto found = object.find(member);
    if (found == object.end())
        return true;
    if (!found->is_number() || found->get<double>() < minimum || found->get<double>() > maximum)
        return ReportBadDeviceProfile(path, member, FormatString("a number from %g to %g", minimum, maximum).c_str());
    value = found->get<double>();
    return true;
}

// Takes JSON Booleans only: 1 or "true" in quotes is refused.
bool ReadProfileBool(const nlohmann::json& object, const char* path, const char* member, bool& value)
{
    const auto found = object.find(member);
    if (found == object.end())
        return true;
    if (!found->is_boolean())
        return ReportBadDeviceProfile(path, member, "true or false");
    value = found->get<bool>();
    return true;
}

// Unlike isdigit(), this does not depend on the locale and is well defined for negative char
// values.
bool IsVersionDigit(const char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

DeviceProfile GetDefaultDeviceProfile()
{
    return MakeDefaultDeviceProfile();
}

void SetDeviceProfile(const DeviceProfile& profile)
{
    // This is a copy, so later edits to the caller's profile have no effect here. Pointers handed
    // out earlier by systemVersion() and model() refer to this storage and show the new text from
    // now on.
    GetDeviceState().profile = profile;
}

const DeviceProfile& GetDeviceProfile()
{
    return GetDeviceState().profile;
}

bool LoadDeviceProfile(const char* const path, DeviceProfile& profile)
{
    std::string text;
    const BoundedFileRead fileRead = ReadBoundedFile(path, kMaxDeviceProfileBytes, text);
    if (fileRead != BoundedFileRead::kRead)
    {
        ErrorString(FormatString("Device profile '%s' cannot be read: it %s%s", path, DescribeBoundedFileRead(fileRead),
                                 fileRead == BoundedFileRead::kTooLarge ? " (more than 1 MiB)" : ""));
        return false;
    }
    return ParseDeviceProfile(text, path, profile);
}

// Members present in the text replace the profile's values, the others stay, and unknown members
// are ignored. The work is done on a copy that is assigned only at the end, so a failure at any
// member leaves the caller's profile as it was. path serves only to name the source in messages.
bool ParseDeviceProfile(const std::string_view text, const char* const path, DeviceProfile& profile)
{
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        ErrorString(FormatString("Device profile '%s' is not a JSON object", path));
        return false;
    }

    DeviceProfile read = profile;
    if (!ReadProfileString(document, path, "systemVersion", read.systemVersion, sizeof(read.systemVersion)) ||
        !ReadProfileString(document, path, "model", read.model, sizeof(read.model)) ||
        !ReadProfileString(document, path, "identifierForVendor", read.vendorIdentifier,
                           sizeof(read.vendorIdentifier)) ||
        !ReadProfileString(document, path, "advertisingIdentifier", read.advertisingIdentifier,
                           sizeof(read.advertisingIdentifier)))
        return false;

    if (!ReadProfileBool(document, path, "forceTouch", read.forceTouchCapable) ||
        !ReadProfileBool(document, path, "advertisingTrackingEnabled", read.advertisingTrackingEnabled))
        return false;

    // The number reader works on doubles, so the count passes through one. The range check comes
    // before the cast, which then fits the integer and drops a fraction: 2.5 becomes 2.
    double cores = read.processorCount;
    if (!ReadProfileNumber(document, path, "processorCount", 1.0, 1024.0, cores))
        return false;
    read.processorCount = static_cast<int32_t>(cores);

    const auto screen = document.find("screen");
    if (screen != document.end())
    {
        if (!screen->is_object())
            return ReportBadDeviceProfile(path, "screen", "an object");
        // Starting from the current value lets an absent "dpi" come back unchanged when it is
        // narrowed to float below.
        double dpi = read.dpi;
        if (!ReadProfileNumber(*screen, path, "width", 1.0, 16384.0, read.screenWidth) ||
            !ReadProfileNumber(*screen, path, "height", 1.0, 16384.0, read.screenHeight) ||
            !ReadProfileNumber(*screen, path, "scale", 0.5, 8.0, read.screenScale) ||
            !ReadProfileNumber(*screen, path, "dpi", 1.0, 4096.0, dpi))
            return false;
        // In pixels the screen is what a device's display can be.
        const double pixelWidth = std::round(read.screenWidth * read.screenScale);
        const double pixelHeight = std::round(read.screenHeight * read.screenScale);
        // The separate limits on size and scale do not bound their product: 16384 points at scale
        // 8 would be 131072 pixels. A width of 375 at scale 2 gives 750 and passes; 10 at scale 1
        // gives 10 and is refused. Absent members keep their values, so a profile that changes
        // only the scale is checked against the existing size.
        if (pixelWidth < kMinScreenPixels || pixelHeight < kMinScreenPixels || pixelWidth > kMaxScreenPixels ||
            pixelHeight > kMaxScreenPixels)
            return ReportBadDeviceProfile(
                path, "screen",
                FormatString("a width and height that give %d to %d pixels at its scale (not %g x %g)",
                             kMinScreenPixels, kMaxScreenPixels, pixelWidth, pixelHeight)
                    .c_str());
        read.dpi = static_cast<float>(dpi);
    }

    const auto languages = document.find("languages");
    if (languages != document.end())
    {
        if (!languages->is_array() || languages->size() > DeviceProfile::kMaxLanguages)
            return ReportBadDeviceProfile(
                path, "languages",
                FormatString("an array of at most %d strings", DeviceProfile::kMaxLanguages).c_str());
        // A given list replaces the old one, so [] leaves no languages. Slots past the new count
        // can still hold old text; languageCount tells which ones are valid.
        read.languageCount = 0;
        for (const nlohmann::json& language : *languages)
        {
            if (!language.is_string() || language.get_ref<const std::string&>().size() >= sizeof(read.languages[0]))
                return ReportBadDeviceProfile(path, "languages", "short language codes");
            std::snprintf(read.languages[read.languageCount], sizeof(read.languages[0]), "%s",
                          language.get_ref<const std::string&>().c_str());
            ++read.languageCount;
        }
    }
    const auto externalScreens = document.find("externalScreens");
    if (externalScreens != document.end())
    {
        // The limit is written out in this text, so a change of kMaxExternalScreens has to be made
        // here by hand too.
        const char* const expected = "an array of at most 7 objects with a \"width\" and \"height\" of 1 to 16384";
        if (!externalScreens->is_array() || externalScreens->size() > DeviceProfile::kMaxExternalScreens)
            return ReportBadDeviceProfile(path, "externalScreens", expected);
        read.externalScreenCount = 0;
        for (const nlohmann::json& external : *externalScreens)
        {
            double width = 0.0;
            double height = 0.0;
            // The contains() tests are needed because ReadProfileNumber accepts an absent member:
            // without them {"width": 800} would pass with a height of 0. A number out of range
            // logs two messages, one for the member and one for the list.
            if (!external.is_object() || !external.contains("width") || !external.contains("height") ||
                !ReadProfileNumber(external, path, "width", 1.0, 16384.0, width) ||
                !ReadProfileNumber(external, path, "height", 1.0, 16384.0, height))
                return ReportBadDeviceProfile(path, "externalScreens", expected);
            DeviceProfile::ExternalScreen& screen = read.externalScreens[read.externalScreenCount++];
            // The casts drop fractions: 1280.9 is stored as 1280.
            screen.width = static_cast<int32_t>(width);
            screen.height = static_cast<int32_t>(height);
        }
    }
    profile = read;
    return true;
}

// Answers -1, 0 or 1. Both strings are walked together, with runs of digits compared as whole
// numbers and other characters by byte value. For "10.0" against "9.3.5" the first runs have two
// digits and one, so the left is larger, where a plain strcmp would call it smaller.
int CompareVersionStrings(const char* left, const char* right)
{
    while (*left != '\0' && *right != '\0')
    {
        if (IsVersionDigit(*left) && IsVersionDigit(*right))
        {
            // Leading zeros do not count; then the longer run is the larger.
            while (*left == '0' && IsVersionDigit(left[1]))
                ++left;
            // The look at the next character keeps the last zero of a run, so "00" shrinks to "0"
            // and not to nothing.
            while (*right == '0' && IsVersionDigit(right[1]))
                ++right;
            size_t leftDigits = 0;
            size_t rightDigits = 0;
            while (IsVersionDigit(left[leftDigits]))
                ++leftDigits;
            while (IsVersionDigit(right[rightDigits]))
                ++rightDigits;
            // Without leading zeros the run with more digits is the larger number, and runs of
            // equal length order correctly as text. Nothing is converted to an integer, so a long
            // run cannot overflow. "9.03" and "9.3" compare equal.
            if (leftDigits != rightDigits)
                return leftDigits < rightDigits ? -1 : 1;
            const int order = std::strncmp(left, right, leftDigits);
            if (order != 0)
                return order < 0 ? -1 : 1;
            left += leftDigits;
            right += rightDigits;
            continue;
        }
        // The casts make bytes above 127 sort after ASCII whether or not plain char is signed on
        // the platform.
        if (*left != *right)
            return static_cast<unsigned char>(*left) < static_cast<unsigned char>(*right) ? -1 : 1;
        ++left;
        ++right;
    }
    if (*left == '\0' && *right == '\0')
        return 0;
    // The string that ends first is the smaller, so "9.3" sorts before "9.3.5" and "9" before
    // "9.0".
    return *left == '\0' ? -1 : 1;
}

namespace UIDevice
{
const char* systemName()
{
    return "iOS";
}

const char* systemVersion()
{
    return GetDeviceState().profile.systemVersion;
}

const char* model()
{
    return GetDeviceState().profile.model;
}

bool isGeneratingDeviceOrientationNotifications()
{
    return GetDeviceState().generatingOrientationNotifications;
}

// This sets a flag and keeps no count, so a single end call undoes any number of begin calls.
void beginGeneratingDeviceOrientationNotifications()
{
    GetDeviceState().generatingOrientationNotifications = true;
}

void endGeneratingDeviceOrientationNotifications()
{
    GetDeviceState().generatingOrientationNotifications = false;
}
} // namespace UIDevice

namespace UIScreen
{
// The size is in points; multiplied by scale() it gives pixels. The profile is read at each call,
// so a newly set one shows at once.
CGRect bounds()
{
    const DeviceProfile& profile = GetDeviceState().profile;
    return CGRect{{0.0, 0.0}, {profile.screenWidth, profile.screenHeight}};
}

double scale()
{
    return GetDeviceState().profile.screenScale;
}
} // namespace UIScreen
