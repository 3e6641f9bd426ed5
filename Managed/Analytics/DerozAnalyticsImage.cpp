/*
 * Registers the analytics types with the managed runtime under one image, so that they have class
 * objects and can be reached by name. The work is done on the first call, and later calls return
 * at once. Order counts inside it: interfaces come before the classes that refer to their class
 * objects.
 */
#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Analytics/TelemetryShell.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozAnalytics
{
void RegisterDerozAnalyticsImage()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the registrations, so a call made while they are running also returns early.
    registered = true;
    // The list of strings is a shared instance that may already exist, so it is registered here
    // just when its class is still missing.
    if (TextList::s_Class == nullptr)
        RegisterManagedListInstance<System::String*>();
    constexpr const char* kNamespace = "DerozAnalytics";
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedImage* const image = ManagedImageCreate("DerozAnalytics", "DerozAnalytics.dll");
    RegisterManagedValueType<TelemetryResult>(image, kNamespace, "TelemetryResult");
    // The four interfaces have to be registered by the time the Interface calls below read their
    // s_Class.
    RegisterManagedInterface<IServiceChannel>(image, kNamespace, "IServiceChannel");
    RegisterManagedInterface<IDeviceFacts>(image, kNamespace, "IDeviceFacts");
    RegisterManagedInterface<ILifecycleListener>(image, kNamespace, "ILifecycleListener");
    RegisterManagedInterface<ITelemetryClient>(image, kNamespace, "ITelemetryClient");
    RegisterManagedClass<ServiceChannel>(image, kNamespace, "ServiceChannel")
        .Interface(IServiceChannel::s_Class)
        .Field(DEROZ_FIELD(ServiceChannel, m_Service), kFieldAttributePrivate);
    RegisterManagedClass<DeviceFacts>(image, kNamespace, "DeviceFacts")
        .Interface(IDeviceFacts::s_Class)
        .Field(DEROZ_FIELD(DeviceFacts, m_Random), kFieldAttributePrivate);
    RegisterManagedClass<ClientVersion>(image, kNamespace, "ClientVersion").Flags(kTypeAttributeSealed);
    RegisterManagedClass<TelemetryClock>(image, kNamespace, "TelemetryClock").Flags(kTypeAttributeSealed);
    RegisterManagedClass<TelemetryHost>(image, kNamespace, "TelemetryHost")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&TelemetryHost::Start>("Start")
        .Method<&TelemetryHost::OnApplicationPause>("OnApplicationPause")
        .Method<&TelemetryHost::OnApplicationQuit>("OnApplicationQuit")
        .Method<&TelemetryHost::OnLevelWasLoaded>("OnLevelWasLoaded")
        .Method<&TelemetryHost::OnConnectedToServer>("OnConnectedToServer");
    RegisterManagedClass<InactiveTelemetryClient>(image, kNamespace, "InactiveTelemetryClient")
        .Interface(ITelemetryClient::s_Class);
    // Sealed together with abstract is how managed metadata marks a static class: it can be
    // neither instantiated nor derived from.
    RegisterManagedClass<TelemetryGateway>(image, kNamespace, "TelemetryGateway")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed | kTypeAttributeAbstract)
        .Method<&TelemetryGateway::Launch>("Launch", kPublicStatic);
    RegisterManagedClass<KeyValueDocument>(image, kNamespace, "KeyValueDocument");
    RegisterManagedClass<TelemetrySettings>(image, kNamespace, "TelemetrySettings");
    RegisterManagedClass<SessionHeader>(image, kNamespace, "SessionHeader");
    RegisterManagedClass<TelemetryRecord>(image, kNamespace, "TelemetryRecord");
    // The two methods are callbacks. SendDeviceRecordIfChanged searches this class for
    // "AdvertisingIdReceived" by name to build a delegate, so without that entry its lookup finds
    // nothing.
    RegisterManagedClass<TelemetryClient>(image, kNamespace, "TelemetryClient")
        .Interface(ITelemetryClient::s_Class)
        .Interface(ILifecycleListener::s_Class)
        .Method<&TelemetryClient::ConfigurationDownloaded>("ConfigurationDownloaded")
        .Method<&TelemetryClient::AdvertisingIdReceived>("AdvertisingIdReceived");
}
} // namespace DerozAnalytics
