// The full progress record (48 stages over three levels, a shop's worth of
// owned items) parsed and written again by the save's JSON model, against
// nlohmann-json on the same text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "Game/Shared/Save/JsonValue.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "bench/Support/RatioReporter.h"

namespace
{
using game::framework::JsonEntry;
using game::framework::JsonValue;

// The record as the game writes it: coins, 24 owned items with their
// upgrades, four equipped ids, three levels of 16 stages' stars, the current
// level and the completed flags.
std::string FullRecord()
{
    std::string text = "{\"coins\":1234567,\"inventory\":{\"owned\":[";
    for (int item = 0; item < 24; ++item)
    {
        if (item > 0)
            text += ',';
        // The fields vary with the index: item 0 gives [1,[-1,-1,-1]], item 1 gives [2,[1,2,-1]]
        // and item 3 gives [4,[1,-1,-1]].
        text += "[" + std::to_string(item + 1) + ",[" + std::to_string(item % 4 == 0 ? -1 : 1) + "," +
                std::to_string(item % 3 == 0 ? -1 : 2) + ",-1]]";
    }
    text += "],\"equipped\":[2,1,3,4]},\"stageStars\":[";
    for (int level = 0; level < 3; ++level)
    {
        if (level > 0)
            text += ',';
        text += "[" + std::to_string(level) + ",[";
        // Stars run from 0 to 3 and start one higher at each level, so level 1 gives 1,2,3,0 and
        // repeats.
        for (int stage = 0; stage < 16; ++stage)
            text += (stage > 0 ? "," : "") + std::to_string((stage + level) % 4);
        text += "]]";
    }
    text += "],\"currentLevel\":2,\"levelsCompleted\":[true,true,false]}";
    return text;
}

// The text is built on the first call and shared afterwards, so both benchmarks read identical
// bytes. Each makes that first call before its loop, which keeps the building out of the time.
const std::string& RecordText()
{
    static const std::string text = FullRecord();
    return text;
}

void BM_SaveRecordParseAndWrite(benchmark::State& state)
{
    // Converted once before the loop, so the loop times only the parse and the write.
    System::String* const text = System::String::NewUtf8(RecordText().c_str());
    for (auto _ : state)
    {
        // A new value per iteration, so no parse starts from what an earlier one left behind.
        JsonValue* const value = JsonValue::New();
        value->ParseInto(text);
        benchmark::DoNotOptimize(value->ToString());
    }
    // The text counts once per iteration although it is both read and written, so the rate covers
    // the pair. The peer counts the same way.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RecordText().size()));
}
BENCHMARK(BM_SaveRecordParseAndWrite);

void BM_NlohmannParseAndDump(benchmark::State& state)
{
    const std::string& text = RecordText();
    for (auto _ : state)
    {
        // The tree is built and destroyed inside the loop, so its allocation and release are part
        // of the time. dump() without an argument writes compact text, like the input.
        const nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value.dump());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * RecordText().size()));
}
BENCHMARK(BM_NlohmannParseAndDump);

void RegisterJsonClasses()
{
    ManagedRuntimeInitialize();
    ManagedImage* const image = ManagedImageCreate("DerozGameJsonBench", "DerozGameJsonBench.dll");
    RegisterManagedClass<JsonValue>(image, "Framework", "JsonValue");
    RegisterManagedClass<JsonEntry>(image, "Framework", "JsonEntry");
    RegisterManagedClass<game::framework::Json>(image, "Framework", "Json");
    game::framework::RegisterJsonMembers();
}
} // namespace

int main(int argc, char** argv)
{
    // Comes before any benchmark runs, because the save benchmark creates a managed string and
    // JsonValue objects.
    RegisterJsonClasses();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("record: %zu bytes\n", RecordText().size());
    reporter.PrintRatio("save record parse+write", "BM_SaveRecordParseAndWrite", "BM_NlohmannParseAndDump");
    return 0;
}
