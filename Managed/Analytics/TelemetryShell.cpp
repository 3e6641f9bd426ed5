/*
 * Connects the analytics client to the engine: a channel that forwards to one cloud service, a
 * source of device facts, a clock, a host component for application notifications, and the static
 * entry point. A start request runs from the gateway through the settings check to the shared
 * client, which is created on that path and then kept in s_Instance. The public operations read
 * that same pointer without creating anything, so they report NotRunning until a start has got
 * that far. On supported platforms the host component passes pause, resume, quit and level changes
 * to the same client.
 */
#include "Managed/Analytics/TelemetryShell.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Managed/Analytics/AnalyticsTexts.h"
#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Network/AnalyticsSettings.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Platform/SystemInfo.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"

namespace DerozAnalytics
{
using DerozEngine::Application;
using DerozEngine::Cloud::Service::CloudEventFlags;
using DerozEngine::Cloud::Service::CloudService;
using DerozEngine::Cloud::Service::CloudServiceConfig;
using DerozEngine::Cloud::Service::CloudServiceType;
using System::String;

// ServiceChannel

void ServiceChannel::Construct()
{
    // Every other method of the channel goes through m_Service, so this must run before any of
    // them; New does both steps.
    m_Service = CloudService::New(CloudServiceType::Analytics);
}

ServiceChannel* ServiceChannel::New()
{
    ServiceChannel* const channel = ManagedNew<ServiceChannel>();
    channel->Construct();
    return channel;
}

bool ServiceChannel::Initialize(String* projectId)
{
    return NullCheck(m_Service)->Initialize(projectId);
}

bool ServiceChannel::StartEventHandler(String* sessionInfo, const int32_t eventsPerBlock,
                                       const int32_t flushIntervalSeconds)
{
    return NullCheck(m_Service)->StartEventHandler(sessionInfo, eventsPerBlock, flushIntervalSeconds);
}

bool ServiceChannel::PauseEventHandler(const bool flush)
{
    return NullCheck(m_Service)->PauseEventHandler(flush);
}

bool ServiceChannel::StopEventHandler()
{
    return NullCheck(m_Service)->StopEventHandler();
}

bool ServiceChannel::StartEventDispatcher(CloudServiceConfig* config, Headers* headers)
{
    return NullCheck(m_Service)->StartEventDispatcher(config, headers);
}

bool ServiceChannel::PauseEventDispatcher()
{
    return NullCheck(m_Service)->PauseEventDispatcher();
}

bool ServiceChannel::StopEventDispatcher()
{
    return NullCheck(m_Service)->StopEventDispatcher();
}

void ServiceChannel::ResetNetworkRetryIndex()
{
    NullCheck(m_Service)->ResetNetworkRetryIndex();
}

bool ServiceChannel::QueueEvent(String* eventData, const CloudEventFlags flags)
{
    return NullCheck(m_Service)->QueueEvent(eventData, flags);
}

// The callback argument is ignored. The service gets the user object together with a fixed method
// name instead, so the name in Texts::kDownloadedMethodName has to match what the receiver of the
// download offers.
bool ServiceChannel::SaveFileFromServer(String* fileName, String* url, Headers* headers, System::Object* user,
                                        System::Object* /*callback*/)
{
    return NullCheck(m_Service)->SaveFileFromServer(fileName, url, headers, user,
                                                    DEROZ_ANALYTICS_TEXT(Texts::kDownloadedMethodName));
}

bool ServiceChannel::SaveFile(String* fileName, String* data)
{
    return NullCheck(m_Service)->SaveFile(fileName, data);
}

String* ServiceChannel::RestoreFile(String* fileName)
{
    return NullCheck(m_Service)->RestoreFile(fileName);
}

String* ServiceChannel::get_serviceFolderName()
{
    return NullCheck(m_Service)->get_serviceFolderName();
}

// DeviceFacts

void DeviceFacts::Construct()
{
    // NewRandomId draws from this one generator on each call, so successive ids continue a single
    // sequence instead of reseeding.
    m_Random = System::Random::New();
}

DeviceFacts* DeviceFacts::New()
{
    DeviceFacts* const facts = ManagedNew<DeviceFacts>();
    facts->Construct();
    return facts;
}

String* DeviceFacts::BundleIdentifier()
{
    return Application::get_bundleIdentifier();
}

String* DeviceFacts::InstallMode()
{
    const int32_t mode = Application::get_installMode();
    // Modes 1 to 5 map to table entries 0 to 4, so mode 3 reads kInstallModes[2]. Any other mode,
    // 0 included, gives null, which callers must expect.
    if (mode < 1 || mode > 5)
        return nullptr;
    return String::NewUtf8(Texts::kInstallModes[mode - 1]);
}

bool DeviceFacts::IsEditor()
{
    return Application::get_isEditor();
}

bool DeviceFacts::IsPlatformCode11()
{
    return Application::get_platform() == 11;
}

int32_t DeviceFacts::SceneCount()
{
    // Counts the scenes in the build settings, not the ones loaded at the moment.
    return DerozEngine::SceneManagement::SceneManager::get_sceneCountInBuildSettings();
}

int32_t DeviceFacts::FirstSceneBuildIndex()
{
    return DerozEngine::SceneManagement::SceneManager::GetSceneAt(0).get_buildIndex();
}

String* DeviceFacts::FirstSceneName()
{
    const DerozEngine::SceneManagement::Scene scene = DerozEngine::SceneManagement::SceneManager::GetSceneAt(0);
    return DerozEngine::SceneManagement::Scene::GetNameInternal(scene.get_handle());
}

String* DeviceFacts::PlatformName()
{
    return PlatformNameOf(Application::get_platform());
}

String* DeviceFacts::EngineVersion()
{
    return Application::get_derozVersion();
}

String* DeviceFacts::DeviceModel()
{
    return DerozEngine::SystemInfo::get_deviceModel();
}

String* DeviceFacts::DeviceUniqueId()
{
    return DerozEngine::Analytics::DerozAnalyticsManager::get_deviceUniqueIdentifier();
}

String* DeviceFacts::OperatingSystem()
{
    return DerozEngine::SystemInfo::get_operatingSystem();
}

String* DeviceFacts::AppVersion()
{
    return Application::get_version();
}

String* DeviceFacts::ProcessorType()
{
    return DerozEngine::SystemInfo::get_processorType();
}

int32_t DeviceFacts::SystemMemorySize()
{
    return DerozEngine::SystemInfo::get_systemMemorySize();
}

int64_t DeviceFacts::NewRandomId()
{
    System::ArrayOf<uint8_t>* const bytes =
        System::ArrayOf<uint8_t>::From(System::Array::New(ManagedClassOf<uint8_t>(), 8));
    // Needs m_Random, so the object must come from New or have had Construct called.
    m_Random->NextBytes(bytes);
    uint64_t value = 0;
    // The bytes are joined with the last one highest, independent of the machine's byte order: 01
    // 00 00 00 00 00 00 80 becomes 0x8000000000000001.
    for (int32_t i = 7; i >= 0; --i)
        value = (value << 8) | (*bytes)[i];
    // Clearing the top bit keeps the id from being negative once it is signed; the example above
    // becomes 1. The remaining 63 bits are random, and zero is a possible result.
    return static_cast<int64_t>(value & 0x7FFFFFFFFFFFFFFFull);
}

String* PlatformNameOf(const int32_t platform)
{
    struct Named
    {
        int32_t code;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {0, "MacEditor"},        {1, "MacPlayer"},      {2, "WindowsPlayer"}, {3, "MacWebPlayer"},
        {5, "WindowsWebPlayer"}, {7, "WindowsEditor"},  {8, "IOSPlayer"},     {9, "ConsoleA"},
        {10, "ConsoleB"},        {11, "AndroidPlayer"}, {13, "LinuxPlayer"},  {17, "BrowserPlayer"},
    };
    // A linear search, since the codes have gaps: 11 gives "AndroidPlayer", while 4 has no entry
    // and falls through to the text "4". The result is therefore not null for an unknown code.
    for (const Named& named : kNames)
    {
        if (named.code == platform)
            return String::NewUtf8(named.name);
    }
    return String::NewUtf8(std::to_string(platform).c_str());
}

// ClientVersion

String* ClientVersion::s_Text = nullptr;

namespace
{
ManagedClassConstructor s_ClientVersionClassConstructor(&ClientVersion::StaticConstructor);
} // namespace

void ClientVersion::StaticConstructor()
{
    s_Text = String::Concat(String::NewUtf8(Texts::kClientVersionPrefix), Application::get_derozVersion());
}

String* ClientVersion::get_Text()
{
    // s_Text is null until the static constructor has run, so this call must stay ahead of the
    // read.
    s_ClientVersionClassConstructor.EnsureRun();
    return s_Text;
}

// TelemetryClock

int64_t TelemetryClock::Now()
{
    // A replacement source takes over completely; its value is returned unchanged, so it must
    // already be in Unix milliseconds.
    if (s_Source != nullptr)
        return s_Source();
    return DerozEngine::SystemClock::ToUnixTimeMilliseconds(System::DateTime::get_Now());
}

// TelemetryHost

TelemetryHost* TelemetryHost::Create(ILifecycleListener* listener)
{
    DerozEngine::GameObject* const host = DerozEngine::GameObject::New(String::NewUtf8(Texts::kHostObjectName));
    host->set_hideFlags(static_cast<DerozEngine::HideFlags>(61));
    TelemetryHost* const component = host->AddComponent<TelemetryHost>();
    // Without this the next scene load could destroy the host, and the client would get no further
    // notifications.
    DerozEngine::Object::DontDestroyOnLoad(host);
    NullCheck(component)->set_hideFlags(static_cast<DerozEngine::HideFlags>(3));
    component->m_Host = host;
    // The listener is set only after AddComponent has returned. A notification that reaches the
    // component earlier finds null and is dropped by the checks in the handlers below.
    component->m_Listener = listener;
    return component;
}

void TelemetryHost::OnApplicationPause(const bool paused)
{
    if (m_Listener == nullptr)
        return;
    // The engine reports both directions through this one method, so the flag decides between
    // Pause and Resume.
    if (paused)
        m_Listener->Pause();
    else
        m_Listener->Resume();
}

void TelemetryHost::OnApplicationQuit()
{
    if (m_Listener != nullptr)
        m_Listener->Stop();
}

void TelemetryHost::OnLevelWasLoaded(const int32_t level)
{
    if (m_Listener != nullptr)
        m_Listener->LevelLoaded(level);
}

void TelemetryHost::OnConnectedToServer()
{
    if (m_Listener != nullptr)
        m_Listener->CountA();
}

// InactiveTelemetryClient

String* InactiveTelemetryClient::GetFolderName()
{
    return String::NewUtf8(Texts::kInactiveFolderName);
}

// TelemetryGateway

ITelemetryClient* TelemetryGateway::s_Instance = nullptr;

void TelemetryGateway::Launch()
{
    // Both checks come before any channel or client exists, so on these platforms s_Instance stays
    // null and later operations return NotRunning. Code 28 is turned away only here;
    // IsPlatformSupported does not list it.
    if (Application::get_isWebPlayer())
        return;
    if (Application::get_platform() == 28)
        return;
    StartWithSettings(Application::get_cloudProjectId());
}

TelemetryResult TelemetryGateway::StartWithSettings(String* projectId)
{
    using DerozEngine::Connect::DerozAnalyticsSettings;
    // Both conditions are needed for a normal start: analytics enabled in the settings and a human
    // in control of the application.
    const bool allowed = DerozAnalyticsSettings::get_enabled() && Application::get_isHumanControllingUs();
    String* configUrl = nullptr;
    String* eventUrl = nullptr;
    // Test mode is examined first and wins over the check above, so a start goes ahead even when
    // it is not allowed. Only this branch supplies addresses; a normal start passes null for both.
    if (DerozAnalyticsSettings::get_testMode())
    {
        configUrl = DerozAnalyticsSettings::get_testConfigUrl();
        eventUrl = DerozAnalyticsSettings::get_testEventUrl();
    }
    else if (!allowed)
    {
        // Leaves before get_Instance is reached, so a disabled start creates neither client nor
        // host object.
        return TelemetryResult::Disabled;
    }
    ServiceChannel* const channel = ServiceChannel::New();
    return Start(projectId, channel, configUrl, eventUrl);
}

TelemetryResult TelemetryGateway::Start(String* projectId, IServiceChannel* channel, String* configUrl,
                                        String* eventUrl)
{
    return get_Instance()->Start(projectId, channel, configUrl, eventUrl);
}

ITelemetryClient* TelemetryGateway::get_Instance()
{
    if (s_Instance == nullptr)
    {
        // The platform is examined once, on first use, and the choice holds as long as s_Instance
        // is set. There is no lock, so first use must not happen on two threads at once.
        if (IsPlatformSupported(Application::get_platform()))
        {
            TelemetryClient* const client = TelemetryClient::New(DeviceFacts::New());
            // Stored before the host is created, so anything that asks for the instance while the
            // component is being added gets this client and does not build a second one.
            s_Instance = client;
            TelemetryHost::Create(client);
        }
        else
        {
            // The inactive client gets no host object, as it has no use for application
            // notifications.
            s_Instance = ManagedNew<InactiveTelemetryClient>();
        }
    }
    return s_Instance;
}

bool TelemetryGateway::IsPlatformSupported(const int32_t platform)
{
    // A list of exclusions: 9 gives false, 11 gives true, and so does a code nobody has listed. A
    // new platform counts as supported until its code is added here.
    switch (platform)
    {
    case 3:
    case 5:
    case 9:
    case 10:
    case 24:
    case 25:
    case 26:
    case 27:
    case 30:
        return false;
    default:
        return true;
    }
}

String* TelemetryGateway::GetFolderName()
{
    // Reads s_Instance directly so that asking for the name does not create a client. The text for
    // no client is a separate constant from the one the inactive client returns.
    if (s_Instance == nullptr)
        return String::NewUtf8(Texts::kNoClientFolderName);
    return s_Instance->GetFolderName();
}

TelemetryResult TelemetryGateway::SetUserId(String* userId)
{
    // NotRunning means that no client exists yet, whereas an inactive client answers
    // UnsupportedPlatform. The operations below follow the same pattern.
    return s_Instance == nullptr ? TelemetryResult::NotRunning : s_Instance->SetUserId(userId);
}

TelemetryResult TelemetryGateway::SetThreeWayValue(const int32_t code)
{
    return s_Instance == nullptr ? TelemetryResult::NotRunning : s_Instance->SetThreeWayValue(code);
}

TelemetryResult TelemetryGateway::SetNumericValue(const int32_t value)
{
    return s_Instance == nullptr ? TelemetryResult::NotRunning : s_Instance->SetNumericValue(value);
}

TelemetryResult TelemetryGateway::Transaction(String* productId, const System::Decimal amount, String* currency)
{
    // A purchase without proof is passed on with null receipt and signature, so the client must
    // accept null for both.
    return Transaction(productId, amount, currency, nullptr, nullptr);
}

TelemetryResult TelemetryGateway::Transaction(String* productId, const System::Decimal amount, String* currency,
                                              String* receipt, String* signature)
{
    return s_Instance == nullptr ? TelemetryResult::NotRunning
                                 : s_Instance->Transaction(productId, amount, currency, receipt, signature);
}

TelemetryResult TelemetryGateway::CustomEvent(String* name, Parameters* parameters)
{
    return s_Instance == nullptr ? TelemetryResult::NotRunning : s_Instance->CustomEvent(name, parameters);
}
} // namespace DerozAnalytics
