/*
 * Two form-encoded posts are built and sent from here: a full hardware report that a stored
 * preference limits to one attempt, and a smaller update tied to resuming. Start registers the
 * pause callback and may send the report; OnPauseChanged and the arrival of an advertising id lead
 * to SendUpdate. Both posts gather a fresh profile, turn it into a body and keep the request in
 * the reporter until it is replaced or released. The settings, clock, current reporter and next
 * update time are shared globals, so the settings have to be in place before Start.
 */
#include "Runtime/Platform/HardwareInfoReporter.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "Platform/UIKit/Device.h"
#include "Runtime/Core/System/Preferences.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
constexpr const char* kStatsDoneKey = "StatsDone";
constexpr const char* kEngineVersion = "5.3.5p7";
constexpr int kRuntimePlatform = 8;
// In seconds: 1800 is 30 minutes.
constexpr int64_t kUpdateInterval = 1800;

HardwareSurveySettings gSettings;
// Not owned. It is null before Start and after the current reporter stops or is destroyed, so the
// pause callback has to test it.
HardwareInfoReporter* gCurrentReporter = nullptr;
// No update is sent before this time (seconds since the epoch).
int64_t gNextUpdateTime = 0;

int64_t SystemNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Never null, since SetHardwareSurveyClock puts SystemNow in place of a null clock; callers use it
// without a check.
int64_t (*gNow)() = SystemNow;

// Missing player settings count as a refusal, so nothing is sent before they are loaded.
bool SubmitAnalyticsOn()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetSubmitAnalytics();
}

std::string MD5Hex(const std::string& text)
{
    // The 16 digest bytes become 32 characters, high half first: 0xAF gives "af".
    uint8_t digest[16];
    ComputeMD5(text.data(), text.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : digest)
    {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// The service is reached over HTTPS only: the report names the device.
bool IsServiceEndpoint(const std::string& url)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is case-sensitive, and an empty address fails it.
    return url.rfind("https://", 0) == 0;
}

WWW* Post(const std::string& url, const std::string& body)
{
    WWWHeaderMap headers;
    headers[EngineString("Content-Type")] = EngineString("application/x-www-form-urlencoded");
    return WWW::Create(url.c_str(), body.data(), body.size(), headers, false, 0, 0, 0);
}

// Takes the pointer by reference so the owner's field becomes null too; releasing the same field
// twice then does nothing the second time.
void Release(WWW*& request)
{
    if (request != nullptr)
        request->Release();
    request = nullptr;
}
} // namespace

void SetHardwareSurveySettings(const HardwareSurveySettings& settings)
{
    gSettings = settings;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. "a&b c" turns into
// "a%26b+c".
std::string UrlEncodeFormValue(const std::string& value)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string encoded;
    for (const char c : value)
    {
        // Where char is signed, a byte above 0x7F would be negative and the digit lookup below
        // would index before the table.
        const unsigned char byte = static_cast<unsigned char>(c);
        // A space takes the "+" form, which is why a literal "+" has to be escaped, as "%2b".
        if (byte == ' ')
            encoded += '+';
        else if (byte < 0x20 || byte > 0x7E || std::strchr("@&;:<>=?\"'/\\!#%+", byte) != nullptr)
        {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 15];
        }
        else
            encoded += c;
    }
    return encoded;
}

// With version "ES 3.0 drv-7" and driver "drv-7" the driver is found at 7, six characters are
// erased from 6, and "ES 3.0" remains.
std::string VersionWithoutDriver(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t position = version.find(driver);
    // The erase also takes the one character before the driver, whatever it is. At position 0
    // there is none and the subtraction would wrap; at position 1 no text would be left in front.
    if (position == std::string::npos || position < 2)
        return version;
    std::string trimmed = version;
    trimmed.erase(position - 1, driver.size() + 1);
    return trimmed;
}

HardwareSurveyProfile GatherHardwareSurveyProfile(const HardwareSurveyGraphics& graphics)
{
    HardwareSurveyProfile profile;
    profile.os = GetOperatingSystemName();
    profile.cpu = GetProcessorTypeName();
    profile.graphics = graphics;
    // Only the profile's copy is shortened; the caller's graphics keep the full text, and the
    // driver is still reported in its own field.
    profile.graphics.version = VersionWithoutDriver(graphics.version, graphics.driver);
    profile.cpuCount = GetProcessorCount();
    profile.ramMB = GetPhysicalMemoryMB();
    // Settings and managers may be missing. Their fields then keep the defaults, 0 or empty, and
    // the profile is still usable.
    if (const ScreenManager* const screen = GetScreenManagerPtr())
    {
        profile.screenWidth = static_cast<unsigned>(screen->GetWidth());
        profile.screenHeight = static_cast<unsigned>(screen->GetHeight());
        profile.dpi = static_cast<int>(screen->GetDPI());
    }
    profile.uuid = GetVendorIdentifierForEngine();
    profile.model = GetDeviceModelName();
    if (const BuildSettings* const build = GetBuildSettingsPtr())
        profile.build = build->m_Version.c_str();
    if (const PlayerSettings* const settings = GetPlayerSettingsPtr())
    {
        profile.appId = settings->bundleIdentifier.c_str();
        profile.projectId = settings->cloudProjectId.c_str();
    }
    const DeviceProfile& device = GetDeviceProfile();
    // At most two characters are taken, so "en-US" gives "en", and a shorter code is not read past
    // its end.
    if (device.languageCount > 0)
        profile.language.assign(device.languages[0], strnlen(device.languages[0], 2));
    return profile;
}

std::string HardwareSurveyReportBody(const HardwareSurveyProfile& profile, const std::string& hashText)
{
    const HardwareSurveyGraphics& graphics = profile.graphics;
    // Four bits are always set, which alone gives 3221227584; the two render-texture capabilities
    // add bits 24 and 25. The type must stay unsigned for bit 31 to print as a positive number.
    uint32_t flags = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31);
    if (graphics.depthRenderTextures)
        flags |= 1u << 24;
    if (graphics.shadowMapRenderTextures)
        flags |= 1u << 25;
    // The hash covers the raw values, before encoding, joined without separators. Their order is
    // therefore part of the result, as is the version with the driver already removed.
    const std::string hash = MD5Hex(hashText + profile.uuid + profile.os + profile.cpu + graphics.renderer +
                                    graphics.vendor + graphics.version);

    // Every value is encoded: identifiers and versions holding "&" or "=" must not add fields.
    std::string body = "os=" + UrlEncodeFormValue(profile.os);
    body += "&cpu=" + UrlEncodeFormValue(profile.cpu);
    body += "&gfxname=" + UrlEncodeFormValue(graphics.renderer);
    body += "&gfxvendor=" + UrlEncodeFormValue(graphics.vendor);
    body += "&gfxversion=" + UrlEncodeFormValue(graphics.version);
    body += "&gfxdriver=" + UrlEncodeFormValue(graphics.driver);
    body += "&gfxshader=" + std::to_string(graphics.shaderLevel);
    body += "&gfxapi=" + std::to_string(graphics.rendererType);
    body += "&gfxtex=" + std::to_string(graphics.textureFormats);
    body += "&gfxrt=" + std::to_string(graphics.renderTextureFormats);
    body += "&gfxflags=" + std::to_string(graphics.featureFlags);
    body += "&cpucount=" + std::to_string(profile.cpuCount);
    body += "&cpufreq=0";
    body += "&ram=" + std::to_string(profile.ramMB);
    body += "&vram=" + std::to_string(graphics.videoMemoryMB);
    // Two ten-digit numbers, " x " and the terminator need 24 bytes, so 32 always hold the text.
    // Encoded, "750 x 1334" is sent as "750+x+1334".
    char screen[32];
    std::snprintf(screen, sizeof(screen), "%u x %u", profile.screenWidth, profile.screenHeight);
    body += "&screen=" + UrlEncodeFormValue(screen);
    body += "&dpi=" + std::to_string(profile.dpi);
    body += "&platform=" + std::to_string(kRuntimePlatform);
    body += "&flags=" + std::to_string(flags);
    body += "&hash=" + hash;
    body += "&appId=" + UrlEncodeFormValue(profile.appId);
    body += "&uuid=" + UrlEncodeFormValue(profile.uuid);
    body += "&model=" + UrlEncodeFormValue(profile.model);
    body += std::string("&deroz=") + kEngineVersion;
    body += "&build=" + UrlEncodeFormValue(profile.build);
    // The project id is left out altogether when empty, while other empty texts are sent as fields
    // without a value.
    if (!profile.projectId.empty())
        body += "&projectId=" + UrlEncodeFormValue(profile.projectId);
    return body;
}

std::string HardwareSurveyUpdateBody(const HardwareSurveyProfile& profile, const std::string& adId,
                                     const bool trackingEnabled)
{
    // The leading fields are optional, so each field brings its own "&" and the body begins with
    // one whichever comes first.
    std::string body;
    if (!profile.projectId.empty())
        body += "&projectId=" + UrlEncodeFormValue(profile.projectId);
    if (!adId.empty())
    {
        body += "&adId=" + UrlEncodeFormValue(adId);
        // The field states the opposite of the argument: tracking enabled is sent as 0. Without an
        // id neither field is sent.
        body += trackingEnabled ? "&limitAdTracking=0" : "&limitAdTracking=1";
    }
    body += "&lang=" + UrlEncodeFormValue(profile.language);
    body += std::string("&deroz=") + kEngineVersion;
    body += "&os=" + UrlEncodeFormValue(profile.os);
    body += "&appId=" + UrlEncodeFormValue(profile.appId);
    body += "&uuid=" + UrlEncodeFormValue(profile.uuid);
    body += "&platform=" + std::to_string(kRuntimePlatform);
    return body;
}

HardwareInfoReporter::~HardwareInfoReporter()
{
    Release(m_ReportRequest);
    Release(m_UpdateRequest);
    // Keeps a later pause callback from reaching a destroyed reporter.
    if (gCurrentReporter == this)
        gCurrentReporter = nullptr;
}

void HardwareInfoReporter::Start(HardwareInfoReporter& reporter, const HardwareSurveyGraphics& graphics)
{
    // Only the first reporter becomes current and registers the callback; calling Start again does
    // not register it twice.
    if (gCurrentReporter == nullptr)
    {
        gCurrentReporter = &reporter;
        EngineCallbackRegistry::Get().pauseChanged.Register(OnPauseChanged);
    }

    // Without an HTTPS endpoint there is no service to report to, and nothing is marked done.
    if (!IsServiceEndpoint(gSettings.reportURL) || !IsHumanControllingUs() || !SubmitAnalyticsOn() ||
        GetPreferenceString(kStatsDoneKey, "") == "1")
        return;
    // Set first, so that a report that fails is not retried.
    SetPreferenceString(kStatsDoneKey, "1");
    const std::string body = HardwareSurveyReportBody(GatherHardwareSurveyProfile(graphics), gSettings.hashText);
    Release(reporter.m_ReportRequest);
    reporter.m_ReportRequest = Post(gSettings.reportURL, body);
}

void HardwareInfoReporter::Stop(HardwareInfoReporter& reporter)
{
    Release(reporter.m_ReportRequest);
    Release(reporter.m_UpdateRequest);
    EngineCallbackRegistry::Get().pauseChanged.Unregister(OnPauseChanged);
    if (gCurrentReporter == &reporter)
        gCurrentReporter = nullptr;
}

// Pausing and resuming both move the next update to 1800 seconds after the event, whether or not
// anything was sent. After a pause at 10000, a resume at 11800 sends, but one at 11000 does not
// and moves the time on to 12800.
void HardwareInfoReporter::OnPauseChanged(const bool paused)
{
    if (!SubmitAnalyticsOn())
        return;
    const int64_t now = gNow();
    if (gCurrentReporter != nullptr && !paused && now >= gNextUpdateTime)
        gCurrentReporter->SendUpdate();
    gNextUpdateTime = now + kUpdateInterval;
}

void HardwareInfoReporter::OnAdsIdReceived(const char* const identifier, const bool trackingEnabled,
                                           const char* const errorText)
{
    if (errorText != nullptr && errorText[0] != '\0')
        return;
    // The tracking choice is refreshed by each answer without an error, but only the first
    // non-empty id is kept.
    m_TrackingEnabled = trackingEnabled;
    if (!m_AdsId.empty() || identifier == nullptr)
        return;
    m_AdsId = identifier;
    // Handled like a resume, so the update goes out only if the waiting time has passed, and the
    // wait then starts again.
    OnPauseChanged(false);
}

void HardwareInfoReporter::SendUpdate()
{
    if (!IsServiceEndpoint(gSettings.updateURL))
        return;
    // The update body uses no graphics values, so default ones are enough for the profile.
    const std::string body =
        HardwareSurveyUpdateBody(GatherHardwareSurveyProfile(HardwareSurveyGraphics()), m_AdsId, m_TrackingEnabled);
    Release(m_UpdateRequest);
    m_UpdateRequest = Post(gSettings.updateURL, body);
}

void SetHardwareSurveyClock(int64_t (*const now)())
{
    gNow = now != nullptr ? now : SystemNow;
}

// The clock, the survey settings and the stored "done" preference stay as they are.
void ResetHardwareSurveyState()
{
    gCurrentReporter = nullptr;
    gNextUpdateTime = 0;
}
