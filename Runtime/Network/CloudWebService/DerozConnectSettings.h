#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

class DerozConnectSettings;

// The project's purchasing switches.
struct DerozPurchasingSettings
{
    explicit DerozPurchasingSettings(DerozConnectSettings* settings) : owner(settings) {}

    static const char* GetTypeString() { return "DerozPurchasingSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    DerozConnectSettings* owner;
    bool m_Enabled = false;
    bool m_TestMode = false;
};

// The project's analytics switches and test endpoints.
struct DerozAnalyticsSettings
{
    explicit DerozAnalyticsSettings(DerozConnectSettings* settings) : owner(settings) {}

    static const char* GetTypeString() { return "DerozAnalyticsSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    DerozConnectSettings* owner;
    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    EngineString m_TestEventUrl;
    EngineString m_TestConfigUrl;
};

// The connected-services settings of the global managers file (class 310,
// context slot 22), read by the managed analytics client.
class DerozConnectSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 310;

    explicit DerozConnectSettings(MemoryLabel label = MemoryLabel::Manager);

    int GetClassIDVirtual() const override { return kClassID; }
    void CheckConsistency() override {}
    // The analytics switches back to their defaults; the URLs and the
    // purchasing record stay.
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();

    DerozPurchasingSettings m_DerozPurchasingSettings;
    DerozAnalyticsSettings m_DerozAnalyticsSettings;
};

template <class TransferFunction>
void DerozPurchasingSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
}

template <class TransferFunction>
void DerozAnalyticsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Align();
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Align();
}

// The manager in context slot 22, or null.
DerozConnectSettings* GetDerozConnectSettingsPtr();
