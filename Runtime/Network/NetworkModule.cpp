#include "Runtime/Network/NetworkModule.h"

#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Network/iPhoneWWW.h"

void InstallNetworkPlayerHooks()
{
    InstalliPhoneWWW();
}

void RemoveNetworkPlayerHooks()
{
    WWW::SetPlatformFactory(nullptr);
}
