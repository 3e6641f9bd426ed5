#pragma once

#include "Runtime/Objects/Managers/GlobalGameManager.h"

// The layout of the ads settings manager of context slot 17, of which only
// the enabled flag is read. No class is registered under its name, so the
// slot stays empty in this engine.
class DerozAdsSettings : public GlobalGameManager
{
public:
    using GlobalGameManager::GlobalGameManager;

    bool m_Enabled = false;
};

// Answers the managed analytics client's questions about the device's
// identities (class 303, context slot 21). Holds no data.
class DerozAnalyticsManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 303;

    explicit DerozAnalyticsManager(MemoryLabel label = MemoryLabel::Manager) : GlobalGameManager(label) {}

    int GetClassIDVirtual() const override { return kClassID; }
    void CheckConsistency() override {}
    void Reset() override {}
    DECLARE_OBJECT_TRANSFERS;

    // The advertising identifier when the ads settings are loaded and
    // enabled; null otherwise.
    const char* GetDerozAdsId() const;
    bool GetDerozAdsTrackingEnabled() const;
    // The vendor identifier, whatever the tracking switch says.
    const char* GetDeviceUniqueIdentifier() const;

    static void RegisterClassInfo();
};

// The manager in context slot 21, or null.
DerozAnalyticsManager* GetDerozAnalyticsManagerPtr();

// The internal calls of the analytics manager and the connect settings.
void RegisterDerozAnalyticsBindings();
