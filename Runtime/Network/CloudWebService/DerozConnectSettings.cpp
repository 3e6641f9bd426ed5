#include "Runtime/Network/CloudWebService/DerozConnectSettings.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
constexpr int kDerozConnectSettingsVersion = 1;
} // namespace

DerozConnectSettings::DerozConnectSettings(const MemoryLabel label)
    : GlobalGameManager(label), m_DerozPurchasingSettings(this), m_DerozAnalyticsSettings(this)
{
}

void DerozConnectSettings::Reset()
{
    m_DerozAnalyticsSettings.m_Enabled = false;
    m_DerozAnalyticsSettings.m_InitializeOnStartup = true;
    m_DerozAnalyticsSettings.m_TestMode = false;
}

template <class TransferFunction>
void DerozConnectSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_DerozPurchasingSettings, "DerozPurchasingSettings");
    transfer.Transfer(m_DerozAnalyticsSettings, "DerozAnalyticsSettings");
}

IMPLEMENT_OBJECT_TRANSFERS(DerozConnectSettings, "DerozConnectSettings", kDerozConnectSettingsVersion)

void DerozConnectSettings::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "DerozConnectSettings", sizeof(DerozConnectSettings),
                          &ProduceObject<DerozConnectSettings>, false);
}

DerozConnectSettings* GetDerozConnectSettingsPtr()
{
    return static_cast<DerozConnectSettings*>(GetManagerPointerFromContext(kDerozConnectSettings));
}
