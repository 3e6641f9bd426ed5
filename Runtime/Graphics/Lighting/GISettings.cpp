/*
 * Turns the version 1 environment flag into a lighting mode: true or absent gives 0, false gives
 * 1.
 */
#include "Runtime/Graphics/Lighting/GISettings.h"

#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

void UpgradeGISettingsVersion1(GISettings& settings, TypeTreeReadTransfer& transfer)
{
    bool dynamicEnvironment = true;
    transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
    settings.m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
}
