/*
 * Replaces the engine calls that the analytics code depends on with functions that answer from one
 * shared world and record what they were asked. A test sets up the world, starts a client, and
 * then reads back the calls, events, files and headers it caused. Setup prepares the runtime,
 * registers the replacements once for the process, and gives each test a fresh world and clock.
 * Time and most device settings move only when a test changes the world.
 */
#include "Tests/Managed/Analytics/AnalyticsTestSupport.h"

#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Network/CloudService.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using namespace DerozEngine::Cloud::Service;
using DerozAnalytics::TelemetryHost;
using System::ArrayOf;
using System::String;

// Read at the moment of each call, so a test can change an answer while a client is running.
AnalyticsWorld gWorld;
// Only its address is used, as a non-null handle for a created service. Its value is not read.
int gHandler = 0;

// Managed objects the stand-ins hand out, named for the host's calls.
System::Object* gHostObject = nullptr;
// Both are kept for comparison by identity and are set when the host is created.
System::Object* gHostComponent = nullptr;

String* Optional(const std::string& text)
{
    return Text(text);
}

// Turns a pointer into a stable word for the log. An unexpected target shows up as "other" instead
// of passing unnoticed.
std::string NameOfObject(System::Object* object)
{
    if (object == gHostObject)
        return "object";
    if (object == gHostComponent)
        return "component";
    return "other";
}

// A null array gives an empty list, just as an empty array does. Where that difference matters it
// has to be recorded separately, as the download does.
std::vector<std::string> Flat(ArrayOf<String*>* array)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; array != nullptr && i < array->Length(); ++i)
        texts.push_back(Utf8((*array)[i]));
    return texts;
}

// The cloud service.
void Create(CloudService* self, CloudServiceType)
{
    self->m_Ptr = &gHandler;
}
void Destroy(CloudService* self)
{
    self->m_Ptr = nullptr;
}
// Calls are logged as the name followed by the arguments that matter, so a test can compare a
// whole sequence as text. Success is always reported.
bool Initialize(CloudService*, String* projectId)
{
    gWorld.calls.push_back("Initialize " + Utf8(projectId));
    return true;
}
bool StartHandler(CloudService*, String* header, int32_t perBlock, int32_t flush)
{
    gWorld.calls.push_back("StartEventHandler " + std::to_string(perBlock) + " " + std::to_string(flush));
    // The header is kept out of the call text, which leaves the logged sequence the same whatever
    // the header contains.
    gWorld.sessionHeaders.push_back(Utf8(header));
    return true;
}
bool PauseHandler(CloudService*, bool flush)
{
    gWorld.calls.push_back(std::string("PauseEventHandler ") + (flush ? "1" : "0"));
    return true;
}
bool StopHandler(CloudService*)
{
    gWorld.calls.push_back("StopEventHandler");
    return true;
}
bool StartDispatcher(CloudService*, CloudServiceConfig* config, ArrayOf<String*>* headers)
{
    gWorld.calls.push_back("StartEventDispatcher");
    // The count covers all starts, while the address and headers below are those of the latest one
    // only.
    ++gWorld.dispatcherStarts;
    gWorld.dispatcherUrl = Utf8(config->url);
    gWorld.dispatcherHeaders = Flat(headers);
    return true;
}
bool PauseDispatcher(CloudService*)
{
    gWorld.calls.push_back("PauseEventDispatcher");
    return true;
}
bool StopDispatcher(CloudService*)
{
    gWorld.calls.push_back("StopEventDispatcher");
    return true;
}
void ResetRetry(CloudService*)
{
    gWorld.calls.push_back("ResetNetworkRetryIndex");
}
// Events go to their own list with their flags and not into the call log, so sequences of service
// calls stay readable.
bool Queue(CloudService*, String* data, CloudEventFlags flags)
{
    gWorld.events.emplace_back(Utf8(data), static_cast<int32_t>(flags));
    return true;
}
// Only records the request. Nothing is fetched and the target's method is not called from here, so
// a test that needs an answer has to deliver it through the recorded target and method.
bool Download(CloudService*, String* fileName, String* url, ArrayOf<String*>* headers, System::Object* target,
              String* method)
{
    gWorld.calls.push_back("SaveFileFromServer " + Utf8(fileName));
    gWorld.downloadUrl = Utf8(url);
    gWorld.downloadHeaders = Flat(headers);
    gWorld.downloadHeadersNull = headers == nullptr;
    gWorld.downloadTarget = target;
    gWorld.downloadMethod = Utf8(method);
    return true;
}
// Files live in a map inside the world. Saving a name again replaces its text, while the counter
// still goes up.
bool Save(CloudService*, String* fileName, String* data)
{
    gWorld.files[Utf8(fileName)] = Utf8(data);
    ++gWorld.saves;
    return true;
}
// A file that was never saved gives null. A test can put text in the map beforehand to act as
// state from an earlier session.
String* Restore(CloudService*, String* fileName)
{
    const auto file = gWorld.files.find(Utf8(fileName));
    return file == gWorld.files.end() ? nullptr : Text(file->second);
}
String* FolderName(CloudService*)
{
    return Text("/documents/analytics");
}

// The application, the device and the project's settings.
int32_t Platform()
{
    return gWorld.platform;
}
bool WebPlayer()
{
    return gWorld.webPlayer;
}
bool HumanControl()
{
    return gWorld.humanControl;
}
bool Editor()
{
    return gWorld.editor;
}
// Functions with a literal result, like this one, give the same answer in every test. Those that
// read the world can be varied.
String* EngineVersion()
{
    return Text("5.1.0");
}
String* AppVersion()
{
    return Text("1.2");
}
String* Bundle()
{
    return Text("com.example.game");
}
int32_t InstallMode()
{
    return 1;
}
String* ProjectId()
{
    return Text(gWorld.projectId);
}
bool DebugBuild()
{
    return gWorld.debugBuild;
}
String* AdsId()
{
    return Optional(gWorld.adsId);
}
bool AdsTracking()
{
    return true;
}
String* DeviceId()
{
    return Text("device-1");
}
bool AnalyticsEnabled()
{
    return gWorld.analyticsEnabled;
}
bool TestMode()
{
    return gWorld.testMode;
}
String* TestEventUrl()
{
    return Text(gWorld.testEventUrl);
}
String* TestConfigUrl()
{
    return Text(gWorld.testConfigUrl);
}
String* OperatingSystem()
{
    return Text("TestOS 1");
}
String* Processor()
{
    return Text("arm64");
}
int32_t Memory()
{
    return 2048;
}
String* Model()
{
    return Text("Phone1,1");
}
int32_t SceneCount()
{
    return 3;
}
// Handles are the index plus one, so scene 0 gets handle 1 and no scene has handle 0. The build
// index function below subtracts the one again, and the two must change together.
void SceneAt(int32_t index, DerozEngine::SceneManagement::Scene* scene)
{
    scene->m_Handle = index + 1;
}
// Every scene has the same name, whichever handle is passed.
String* SceneName(int32_t)
{
    return Text("Title");
}
int32_t SceneBuildIndex(int32_t handle)
{
    return handle - 1;
}
// Reports that the request was accepted but does not invoke the callback, so no identifier arrives
// through it.
bool AdvertisingRequest(DerozEngine::AdvertisingIdentifierCallback*)
{
    gWorld.calls.push_back("RequestAdvertisingIdentifierAsync");
    return true;
}

// The host object.
void CreateGameObject(DerozEngine::GameObject* self, String*)
{
    // Remembers the object so that later calls on it can be logged as "object".
    gHostObject = self;
}
DerozEngine::Component* AddComponent(DerozEngine::GameObject*, System::Type* type)
{
    // The host is the one component type expected here. It is created directly and nothing links
    // it to the game object, so the log is what shows how the two are treated.
    EXPECT_EQ(type->GetClass(), TelemetryHost::s_Class);
    TelemetryHost* const host = ManagedNew<TelemetryHost>();
    gHostComponent = host;
    return host;
}
void SetHideFlags(DerozEngine::Object* self, DerozEngine::HideFlags flags)
{
    // Gives entries such as "hide object" followed by the flags as a number.
    gWorld.hostCalls.push_back("hide " + NameOfObject(self) + " " + std::to_string(static_cast<int32_t>(flags)));
}
void KeepOnLoad(DerozEngine::Object* target)
{
    gWorld.hostCalls.push_back("keep " + NameOfObject(target));
}

// Binds each function to the full managed signature, parameter types included, so the text must
// match the runtime's spelling exactly. For an instance method the C++ function takes the object
// first, ahead of the listed parameters: the queue call lists two and its function takes three.
void RegisterStandIns()
{
    constexpr const char* kService = "DerozEngine.Cloud.Service.CloudService::";
    const auto service = [kService](const char* rest) { return std::string(kService) + rest; };
    StandInInternalCall(service("InternalCreate(DerozEngine.Cloud.Service.CloudServiceType)").c_str(), &Create);
    StandInInternalCall(service("InternalDestroy()").c_str(), &Destroy);
    StandInInternalCall(service("Initialize(System.String)").c_str(), &Initialize);
    StandInInternalCall(service("StartEventHandler(System.String,System.Int32,System.Int32)").c_str(), &StartHandler);
    StandInInternalCall(service("PauseEventHandler(System.Boolean)").c_str(), &PauseHandler);
    StandInInternalCall(service("StopEventHandler()").c_str(), &StopHandler);
    StandInInternalCall(
        service("InternalStartEventDispatcher(DerozEngine.Cloud.Service.CloudServiceConfig,System.String[])").c_str(),
        &StartDispatcher);
    StandInInternalCall(service("PauseEventDispatcher()").c_str(), &PauseDispatcher);
    StandInInternalCall(service("StopEventDispatcher()").c_str(), &StopDispatcher);
    StandInInternalCall(service("ResetNetworkRetryIndex()").c_str(), &ResetRetry);
    StandInInternalCall(service("QueueEvent(System.String,DerozEngine.Cloud.Service.CloudEventFlags)").c_str(), &Queue);
    StandInInternalCall(
        service("InternalSaveFileFromServer(System.String,System.String,System.String[],System.Object,System.String)")
            .c_str(),
        &Download);
    StandInInternalCall(service("SaveFile(System.String,System.String)").c_str(), &Save);
    StandInInternalCall(service("RestoreFile(System.String)").c_str(), &Restore);
    StandInInternalCall(service("get_serviceFolderName()").c_str(), &FolderName);

    StandInInternalCall("DerozEngine.Application::get_platform()", &Platform);
    StandInInternalCall("DerozEngine.Application::get_isWebPlayer()", &WebPlayer);
    StandInInternalCall("DerozEngine.Application::get_isHumanControllingUs()", &HumanControl);
    StandInInternalCall("DerozEngine.Application::get_isEditor()", &Editor);
    StandInInternalCall("DerozEngine.Application::get_derozVersion()", &EngineVersion);
    StandInInternalCall("DerozEngine.Application::get_version()", &AppVersion);
    StandInInternalCall("DerozEngine.Application::get_bundleIdentifier()", &Bundle);
    StandInInternalCall("DerozEngine.Application::get_installMode()", &InstallMode);
    StandInInternalCall("DerozEngine.Application::get_cloudProjectId()", &ProjectId);
    StandInInternalCall("DerozEngine.Application::RequestAdvertisingIdentifierAsync("
                        "DerozEngine.Application/AdvertisingIdentifierCallback)",
                        &AdvertisingRequest);
    StandInInternalCall("DerozEngine.Debug::get_isDebugBuild()", &DebugBuild);
    StandInInternalCall("DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsId()", &AdsId);
    StandInInternalCall("DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsTrackingEnabled()", &AdsTracking);
    StandInInternalCall("DerozEngine.Analytics.DerozAnalyticsManager::get_deviceUniqueIdentifier()", &DeviceId);
    StandInInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_enabled()", &AnalyticsEnabled);
    StandInInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_testMode()", &TestMode);
    StandInInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_testEventUrl()", &TestEventUrl);
    StandInInternalCall("DerozEngine.Connect.DerozAnalyticsSettings::get_testConfigUrl()", &TestConfigUrl);
    StandInInternalCall("DerozEngine.SystemInfo::get_operatingSystem()", &OperatingSystem);
    StandInInternalCall("DerozEngine.SystemInfo::get_processorType()", &Processor);
    StandInInternalCall("DerozEngine.SystemInfo::get_systemMemorySize()", &Memory);
    StandInInternalCall("DerozEngine.SystemInfo::get_deviceModel()", &Model);
    StandInInternalCall("DerozEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings()", &SceneCount);
    // The two literals join into one signature without a space. The reference parameter arrives as
    // a pointer, which the function fills in.
    StandInInternalCall("DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt("
                        "System.Int32,DerozEngine.SceneManagement.Scene&)",
                        &SceneAt);
    StandInInternalCall("DerozEngine.SceneManagement.Scene::GetNameInternal(System.Int32)", &SceneName);
    StandInInternalCall("DerozEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)", &SceneBuildIndex);
    StandInInternalCall("DerozEngine.GameObject::Internal_CreateGameObject(DerozEngine.GameObject,System.String)",
                        &CreateGameObject);
    StandInInternalCall("DerozEngine.GameObject::Internal_AddComponentWithType(System.Type)", &AddComponent);
    StandInInternalCall("DerozEngine.Object::set_hideFlags(DerozEngine.HideFlags)", &SetHideFlags);
    StandInInternalCall("DerozEngine.Object::DontDestroyOnLoad(DerozEngine.Object)", &KeepOnLoad);
}

// The clock stands still until a test changes the world's time, so durations come out exact.
int64_t Now()
{
    return gWorld.now;
}
} // namespace

// Setup assigns a new value to the same object, so a reference stays valid across tests but its
// contents are reset.
AnalyticsWorld& World()
{
    return gWorld;
}

std::string Utf8(const String* text)
{
    // Keeps a null argument visible in logs and headers instead of failing on it.
    if (text == nullptr)
        return "<null>";
    // A UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair needs four for its
    // two units. The extra byte is for the terminator: three letters get 10 bytes and are then cut
    // back to 3.
    std::string utf8(static_cast<size_t>(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, utf8.data(), utf8.size());
    utf8.resize(std::char_traits<char>::length(utf8.c_str()));
    return utf8;
}

String* Text(const std::string& text)
{
    return String::NewUtf8(text.data(), text.size());
}

// Parses the queued events in the order they were sent, leaving out their flags. The ordered type
// keeps the keys as written, so a test can check their order too. Text that is not valid JSON
// throws.
std::vector<nlohmann::ordered_json> Records()
{
    std::vector<nlohmann::ordered_json> records;
    for (const auto& event : gWorld.events)
        records.push_back(nlohmann::ordered_json::parse(event.first));
    return records;
}

std::vector<std::string> RecordTypes()
{
    std::vector<std::string> types;
    for (const nlohmann::ordered_json& record : Records())
    {
        std::string type = record.at("type").get<std::string>();
        // Named events share one type, so their name is added: a record named "start" becomes
        // "named:start". A record without a type, or a named one without a name, throws.
        if (type == "named")
            type += ":" + record.at("name").get<std::string>();
        types.push_back(type);
    }
    return types;
}

void AnalyticsTest::SetUp()
{
    // The runtime has to be up before the images are registered, since their classes live in it.
    ScriptingInitializeRuntime();
    RegisterDerozEngineImage();
    DerozAnalytics::RegisterDerozAnalyticsImage();
    // Setup runs for every test, but a function-level static is initialised once, so the calls are
    // bound a single time. The comma expression only supplies a value to store.
    static const bool registered = (RegisterStandIns(), true);
    (void)registered;
    gWorld = AnalyticsWorld{};
    gHostObject = nullptr;
    gHostComponent = nullptr;
    // Installed after the world is reset, so the first time read belongs to the new test.
    DerozAnalytics::TelemetryClock::s_Source = &Now;
    // A gateway left over from an earlier test would bring its state along, so each test begins
    // without one.
    DerozAnalytics::TelemetryGateway::s_Instance = nullptr;
}

void AnalyticsTest::TearDown()
{
    // Detaches the clock and the gateway, which are static and would otherwise outlast the test
    // that set them.
    DerozAnalytics::TelemetryClock::s_Source = nullptr;
    DerozAnalytics::TelemetryGateway::s_Instance = nullptr;
}

// The project id comes from the world, so a test that needs another one must set it before this
// call. The expected result is a parameter so that refused starts can be tested as well.
DerozAnalytics::TelemetryClient* AnalyticsTest::StartClient(const DerozAnalytics::TelemetryResult expected)
{
    using namespace DerozAnalytics;
    TelemetryClient* const client = TelemetryClient::New(DeviceFacts::New());
    // A mismatch is reported without stopping, so the caller receives the client either way and
    // can examine it.
    EXPECT_EQ(client->Start(Text(World().projectId), ServiceChannel::New(), nullptr, nullptr), expected);
    return client;
}
