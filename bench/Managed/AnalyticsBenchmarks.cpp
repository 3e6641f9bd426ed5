// 10,000 custom events of five parameters through the analytics client (the
// parameters' dictionary, the checks, the record, its JSON text and the
// channel call), against building the same records with nlohmann-json and
// writing them. The channel keeps only the texts' total length.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/Support/RatioReporter.h"

#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Analytics/TelemetryShell.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
using namespace DerozAnalytics;
using DerozEngine::Cloud::Service::CloudEventFlags;
using DerozEngine::Cloud::Service::CloudServiceConfig;
using System::String;

// Both benchmarks handle this many events per iteration, so their times can be divided directly.
constexpr int kEvents = 10000;
// Both sides use the same fixed timestamp, in milliseconds, so the time field has the same number
// of digits in each record.
constexpr int64_t kNow = 1700000000000;

// A service that keeps nothing but the length of what it is given.
class BenchChannel final : public System::Object, public IServiceChannel
{
    DEROZ_MANAGED_CLASS()

public:
    // Apart from QueueEvent and RestoreFile, the channel's calls do no work and report success
    // where they return a bool, so neither file nor network cost enters the measurement.
    bool Initialize(String*) override { return true; }
    bool StartEventHandler(String*, int32_t, int32_t) override { return true; }
    bool PauseEventHandler(bool) override { return true; }
    bool StopEventHandler() override { return true; }
    bool StartEventDispatcher(CloudServiceConfig*, Headers*) override { return true; }
    bool PauseEventDispatcher() override { return true; }
    bool StopEventDispatcher() override { return true; }
    void ResetNetworkRetryIndex() override {}
    bool QueueEvent(String* eventData, CloudEventFlags) override
    {
        // Reading the length is the channel's whole share of the cost per event. The text itself
        // is not kept.
        m_Bytes += eventData->GetLength();
        return true;
    }
    bool SaveFileFromServer(String*, String*, Headers*, System::Object*, System::Object*) override { return true; }
    bool SaveFile(String*, String*) override { return true; }
    String* RestoreFile(String* fileName) override
    {
        // The saved configuration lifts the hourly cap for the run.
        if (String::AreEqual(fileName, String::NewUtf8("config.json")))
            return String::NewUtf8(R"({"analytics":{"events":{"custom":{"per_hour":2147483647}}}})");
        return nullptr;
    }
    String* get_serviceFolderName() override { return String::NewUtf8("/bench"); }

    // Adds up over all runs and is never reset here. It gives the benchmark a result to consume
    // and is not reported.
    int64_t m_Bytes;
};

// The device the client reads; nothing of it is on the event path.
class BenchFacts final : public System::Object, public IDeviceFacts
{
    DEROZ_MANAGED_CLASS()

public:
    String* BundleIdentifier() override { return String::NewUtf8("com.example.bench"); }
    String* InstallMode() override { return nullptr; }
    bool IsEditor() override { return false; }
    bool IsPlatformCode11() override { return false; }
    int32_t SceneCount() override { return 1; }
    int32_t FirstSceneBuildIndex() override { return 0; }
    String* FirstSceneName() override { return String::NewUtf8("Bench"); }
    String* PlatformName() override { return String::NewUtf8("IOSPlayer"); }
    String* EngineVersion() override { return String::NewUtf8("1.0"); }
    String* DeviceModel() override { return String::NewUtf8("Bench"); }
    String* DeviceUniqueId() override { return String::NewUtf8("bench-device"); }
    String* OperatingSystem() override { return String::NewUtf8("BenchOS"); }
    String* AppVersion() override { return String::NewUtf8("1.0"); }
    String* ProcessorType() override { return String::NewUtf8("bench"); }
    int32_t SystemMemorySize() override { return 1024; }
    // A constant instead of a random number, so every run works with the same id.
    int64_t NewRandomId() override { return 42; }
};

String* EngineVersion()
{
    return String::NewUtf8("1.0");
}
bool No()
{
    return false;
}
int32_t Platform()
{
    return 8;
}
String* NoText()
{
    return nullptr;
}
// Time stands still for the client during the run, so anything it measures with this clock sees no
// time pass.
int64_t Now()
{
    return kNow;
}

// Function is deduced as the plain function type, for example bool() for No. The cast to const
// void* drops that type, so the signature text built from it is passed along beside the address.
template <class Function>
void StandIn(const char* name, Function* function)
{
    ManagedAddInternalCall(name, reinterpret_cast<const void*>(function), ManagedCallSignature<Function>::kText);
}

// Objects made once and shared by every event. The pointers are raw, so the handles taken at the
// end of the set-up are what keep the objects alive.
struct AnalyticsBenchSetUp
{
    TelemetryClient* client;
    BenchChannel* channel;
    String* name;
    String* keys[5];
    String* level;
};

// The static local runs the lambda on the first call only. The library may enter the benchmark
// function several times, and the runtime, the images and the classes must not be set up again
// each time.
const AnalyticsBenchSetUp& GetAnalyticsBenchSetUp()
{
    static const AnalyticsBenchSetUp setUp = []
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterDerozAnalyticsImage();
        StandIn("DerozEngine.Application::get_derozVersion()", &EngineVersion);
        StandIn("DerozEngine.Application::get_isWebPlayer()", &No);
        StandIn("DerozEngine.Application::get_platform()", &Platform);
        StandIn("DerozEngine.Debug::get_isDebugBuild()", &No);
        StandIn("DerozEngine.Analytics.DerozAnalyticsManager::get_derozAdsId()", &NoText);
        TelemetryClock::s_Source = &Now;
        ManagedImage* const image = ManagedImageCreate("AnalyticsBench", "AnalyticsBench.dll");
        // Each class is registered together with the interface it implements before ManagedNew
        // creates an object of it below.
        RegisterManagedClass<BenchChannel>(image, "Bench", "BenchChannel").Interface(IServiceChannel::s_Class);
        RegisterManagedClass<BenchFacts>(image, "Bench", "BenchFacts").Interface(IDeviceFacts::s_Class);
        AnalyticsBenchSetUp result{};
        result.channel = ManagedNew<BenchChannel>();
        result.client = TelemetryClient::New(ManagedNew<BenchFacts>());
        result.client->Start(String::NewUtf8("bench-project"), result.channel, nullptr, nullptr);
        result.name = String::NewUtf8("level_complete");
        const char* const keys[5] = {"level", "score", "time", "perfect", "weapon"};
        for (int i = 0; i < 5; ++i)
            result.keys[i] = String::NewUtf8(keys[i]);
        result.level = String::NewUtf8("forest-3");
        // Kept for the run.
        ManagedHandleNew(result.client);
        // The returned handles are dropped on purpose of lifetime: nothing releases them, so these
        // objects last until the process ends.
        ManagedHandleNew(result.channel);
        ManagedHandleNew(result.name);
        for (String* key : result.keys)
            ManagedHandleNew(key);
        ManagedHandleNew(result.level);
        return result;
    }();
    return setUp;
}

void BM_AnalyticsCustomEvents(benchmark::State& state)
{
    // Called before the timed loop, so the first call's set-up is not part of the measurement.
    const AnalyticsBenchSetUp& setUp = GetAnalyticsBenchSetUp();
    for (auto _ : state)
    {
        for (int i = 0; i < kEvents; ++i)
        {
            // A new dictionary for every event, as a caller would build it, so its allocation and
            // filling are part of the measured cost. The keys, the event name and the level text
            // are reused.
            Parameters* const parameters = ManagedNew<Parameters>();
            parameters->set_Item(setUp.keys[0], setUp.level);
            // Values change with i, so the records differ: event 0 has score 1000, time 12.5 and
            // perfect false, event 1 has 1001, 13.5 and true. Boxing the four non-text values is
            // also timed.
            parameters->set_Item(setUp.keys[1], ManagedBox<int32_t>(1000 + i));
            parameters->set_Item(setUp.keys[2], ManagedBox<double>(12.5 + i));
            parameters->set_Item(setUp.keys[3], ManagedBox<bool>((i & 1) != 0));
            parameters->set_Item(setUp.keys[4], ManagedBox<int64_t>(7));
            // A refused event would take less work and make the client look faster than it is, so
            // the run is marked as failed instead.
            if (setUp.client->CustomEvent(setUp.name, parameters) != TelemetryResult::Ok)
                state.SkipWithError("the event was refused");
        }
    }
    benchmark::DoNotOptimize(setUp.channel->m_Bytes);
}
BENCHMARK(BM_AnalyticsCustomEvents)->Unit(benchmark::kMillisecond);

void BM_NlohmannCustomEvents(benchmark::State& state)
{
    int64_t bytes = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kEvents; ++i)
        {
            // The ordered variant keeps the fields in the order they are inserted. The library's
            // default json type would sort the keys.
            nlohmann::ordered_json record;
            record["type"] = "named";
            record["time"] = kNow;
            record["name"] = "level_complete";
            // Indexing creates the entry as null, and the first assignment below turns it into an
            // object. The reference stays valid because no further key is added to record:
            // ordered_json keeps its members in a vector, which may move them when it grows.
            nlohmann::ordered_json& parameters = record["params"];
            parameters["level"] = "forest-3";
            parameters["score"] = 1000 + i;
            parameters["time"] = 12.5 + i;
            parameters["perfect"] = (i & 1) != 0;
            // Spelled as int64_t to match the boxed value in the client's benchmark.
            parameters["weapon"] = int64_t{7};
            // dump() produces the full text, and only its size is kept, the counterpart of what
            // BenchChannel does in QueueEvent.
            bytes += static_cast<int64_t>(record.dump().size());
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_NlohmannCustomEvents)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Finds both results by name, so the strings must match the registered functions, and it has
    // to come after the run that fills the reporter.
    reporter.PrintRatio("10,000 custom events of five parameters: analytics client vs nlohmann-json records",
                        "BM_AnalyticsCustomEvents", "BM_NlohmannCustomEvents");
    benchmark::Shutdown();
    return 0;
}
