#pragma once

#include <cstdint>
#include <string>

class WWW;

// The once-per-installation report of the device and its graphics to the
// hardware-statistics service, and the short update sent when the
// application resumes after a long pause. Main thread only; the requests run
// on the web transport's threads and are never waited for.

// What graphics start-up knows of the device, with the bit sets composed.
struct HardwareSurveyGraphics
{
    std::string renderer;
    std::string vendor;
    std::string version;
    std::string driver;
    int shaderLevel = 0;
    int rendererType = 0;
    uint32_t textureFormats = 1;
    uint32_t renderTextureFormats = 1;
    uint32_t featureFlags = 1;
    int videoMemoryMB = 0;
    bool depthRenderTextures = false;
    bool shadowMapRenderTextures = false;
};

// Every value of both forms, as sent (before encoding).
struct HardwareSurveyProfile
{
    std::string os;
    std::string cpu;
    HardwareSurveyGraphics graphics;
    int cpuCount = 0;
    int ramMB = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int dpi = 0;
    std::string uuid;
    std::string model;
    std::string build;
    std::string appId;
    std::string projectId;
    // Two-letter code of the system language (updates only).
    std::string language;
};

// The service's endpoints (HTTPS) and the text that marks a report as the
// engine's own; all empty by default. An endpoint that is empty or not
// "https://" sends nothing.
struct HardwareSurveySettings
{
    std::string reportURL;
    std::string updateURL;
    std::string hashText;
};
void SetHardwareSurveySettings(const HardwareSurveySettings& settings);

// Form encoding: a space becomes "+"; bytes outside 0x20..0x7E and
// @&;:<>=?"'/\!#%+ become "%" and two lowercase hexadecimal digits.
std::string UrlEncodeFormValue(const std::string& value);
// The version text without " <driver>" when the driver occurs at position 2 or later.
std::string VersionWithoutDriver(const std::string& version, const std::string& driver);
// The profile of this device from the platform accessors, the screen manager
// and the settings.
HardwareSurveyProfile GatherHardwareSurveyProfile(const HardwareSurveyGraphics& graphics);
// The first report's body and the update's, every value form-encoded.
std::string HardwareSurveyReportBody(const HardwareSurveyProfile& profile, const std::string& hashText);
std::string HardwareSurveyUpdateBody(const HardwareSurveyProfile& profile, const std::string& adId,
                                     bool trackingEnabled);

class HardwareInfoReporter
{
public:
    HardwareInfoReporter() = default;
    virtual ~HardwareInfoReporter();
    HardwareInfoReporter(const HardwareInfoReporter&) = delete;
    HardwareInfoReporter& operator=(const HardwareInfoReporter&) = delete;

    // Graphics start-up, once the device and its capabilities are ready.
    static void Start(HardwareInfoReporter& reporter, const HardwareSurveyGraphics& graphics);
    // The orderly quit: releases both requests and the pause callback.
    static void Stop(HardwareInfoReporter& reporter);
    // The engine's pause callback.
    static void OnPauseChanged(bool paused);

    virtual void OnAdsIdReceived(const char* identifier, bool trackingEnabled, const char* errorText);

    WWW* reportRequest() const { return m_ReportRequest; }
    WWW* updateRequest() const { return m_UpdateRequest; }

private:
    void SendUpdate();

    WWW* m_ReportRequest = nullptr;
    WWW* m_UpdateRequest = nullptr;
    std::string m_AdsId;
    bool m_TrackingEnabled = false;
};

// The current time in seconds since the epoch (tests inject a clock); null
// restores the system clock.
void SetHardwareSurveyClock(int64_t (*now)());
// Forgets the current reporter and the resume time (tests).
void ResetHardwareSurveyState();
