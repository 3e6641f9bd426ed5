#include "Runtime/Network/CloudWebService/DerozAnalyticsManager.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Network/CloudWebService/DerozConnectSettings.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Platform/DeviceInfo.h"

namespace
{
constexpr int kDerozAnalyticsManagerVersion = 1;

bool AdsSettingsEnabled()
{
    const Object* const ads = GetManagerPointerFromContext(kDerozAdsSettings);
    return ads != nullptr && static_cast<const DerozAdsSettings*>(ads)->m_Enabled;
}

ScriptingString StringOrEmpty(const char* const text)
{
    return ScriptingStringNew(text != nullptr ? text : "");
}

const char* AnalyticsManagerAnswer(const char* (DerozAnalyticsManager::*question)() const)
{
    const DerozAnalyticsManager* const manager = GetDerozAnalyticsManagerPtr();
    return manager != nullptr ? (manager->*question)() : nullptr;
}

ScriptingString GetDerozAdsIdBinding()
{
    return StringOrEmpty(AnalyticsManagerAnswer(&DerozAnalyticsManager::GetDerozAdsId));
}

bool GetDerozAdsTrackingEnabledBinding()
{
    const DerozAnalyticsManager* const manager = GetDerozAnalyticsManagerPtr();
    return manager != nullptr && manager->GetDerozAdsTrackingEnabled();
}

ScriptingString GetDeviceUniqueIdentifierBinding()
{
    return StringOrEmpty(AnalyticsManagerAnswer(&DerozAnalyticsManager::GetDeviceUniqueIdentifier));
}

// The settings getters answer the defaults while no settings are loaded.
const DerozAnalyticsSettings& AnalyticsSettings()
{
    static const DerozAnalyticsSettings kDefaults(nullptr);
    const DerozConnectSettings* const settings = GetDerozConnectSettingsPtr();
    return settings != nullptr ? settings->m_DerozAnalyticsSettings : kDefaults;
}

bool GetAnalyticsEnabledBinding()
{
    return AnalyticsSettings().m_Enabled;
}

bool GetAnalyticsTestModeBinding()
{
    return AnalyticsSettings().m_TestMode;
}

ScriptingString GetAnalyticsTestEventUrlBinding()
{
    return ScriptingStringNew(AnalyticsSettings().m_TestEventUrl.c_str());
}

ScriptingString GetAnalyticsTestConfigUrlBinding()
{
    return ScriptingStringNew(AnalyticsSettings().m_TestConfigUrl.c_str());
}
} // namespace

template <class TransferFunction>
void DerozAnalyticsManager::Transfer(TransferFunction&)
{
}

IMPLEMENT_OBJECT_TRANSFERS(DerozAnalyticsManager, "DerozAnalyticsManager", kDerozAnalyticsManagerVersion)

const char* DerozAnalyticsManager::GetDerozAdsId() const
{
    return AdsSettingsEnabled() ? GetAdvertisingIdentifier() : nullptr;
}

bool DerozAnalyticsManager::GetDerozAdsTrackingEnabled() const
{
    return AdsSettingsEnabled() && IsAdvertisingTrackingEnabled();
}

const char* DerozAnalyticsManager::GetDeviceUniqueIdentifier() const
{
    return GetVendorIdentifierCached();
}

void DerozAnalyticsManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "DerozAnalyticsManager", sizeof(DerozAnalyticsManager),
                          &ProduceObject<DerozAnalyticsManager>, false);
}

DerozAnalyticsManager* GetDerozAnalyticsManagerPtr()
{
    return static_cast<DerozAnalyticsManager*>(GetManagerPointerFromContext(kDerozAnalyticsManager));
}

void RegisterDerozAnalyticsBindings()
{
    RegisterInternalCall("DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsId", &GetDerozAdsIdBinding);
    RegisterInternalCall("DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsTrackingEnabled",
                         &GetDerozAdsTrackingEnabledBinding);
    RegisterInternalCall("DerozEngine.Analytics.DerozAnalyticsManager::get_deviceUniqueIdentifier",
                         &GetDeviceUniqueIdentifierBinding);
    RegisterInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_enabled", &GetAnalyticsEnabledBinding);
    RegisterInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_testMode", &GetAnalyticsTestModeBinding);
    RegisterInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_testEventUrl",
                         &GetAnalyticsTestEventUrlBinding);
    RegisterInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_testConfigUrl",
                         &GetAnalyticsTestConfigUrlBinding);
}
