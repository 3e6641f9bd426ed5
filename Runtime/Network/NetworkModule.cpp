/*
 * Connects network code to the engine through the class list, the internal-call list and the
 * factory for web downloads. Nothing here keeps state of its own; the caller decides when each
 * function runs, and the two hooks form an install and remove pair.
 */
#include "Runtime/Network/NetworkModule.h"

#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Network/CloudWebService/CloudServiceBindings.h"
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Network/CloudWebService/DerozAnalyticsManager.h"
#include "Runtime/Network/CloudWebService/DerozConnectSettings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkBindings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"

void InstallNetworkPlayerHooks()
{
    InstalliPhoneWWW();
}

void RemoveNetworkPlayerHooks()
{
    // Null clears the factory whichever one was set, so downloads made later no longer go through
    // it.
    WWW::SetPlatformFactory(nullptr);
}

void RegisterNetworkClasses(ClassRegistrationList& list)
{
    list.Add(NetworkManager::kClassID, &NetworkManager::RegisterClassInfo);
    // NetworkView also passes class-wide initialise and cleanup functions; the other classes here
    // register their class info alone.
    list.Add(NetworkView::kClassID, &NetworkView::RegisterClassInfo, &NetworkView::InitializeClass, nullptr,
             &NetworkView::CleanupClass);
    list.Add(MasterServerInterface::kClassID, &MasterServerInterface::RegisterClassInfo);
    list.Add(CloudWebServicesManager::kClassID, &CloudWebServicesManager::RegisterClassInfo);
    list.Add(DerozAnalyticsManager::kClassID, &DerozAnalyticsManager::RegisterClassInfo);
    list.Add(DerozConnectSettings::kClassID, &DerozConnectSettings::RegisterClassInfo);
}

void RegisterNetworkInternalCalls()
{
    RegisterNetworkBindings();
    RegisterDerozAnalyticsBindings();
    RegisterCloudServiceBindings();
}
