// UTF-8 to UTF-16 conversion of 16 MB of mixed text (ASCII, Latin and
// Cyrillic letters, CJK ideographs, a few emoji) against glibc iconv in the
// same run.

#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <iconv.h>

#include "Runtime/Core/Unicode/UnicodeConversion.h"

namespace
{
constexpr size_t kTextBytes = 16 * 1024 * 1024;

// Builds the text once, on the first call. Both benchmarks call it ahead of their timed loop, so
// the building is not measured and both convert identical bytes.
const std::string& MixedText()
{
    static const std::string text = []
    {
        // Some literals are split because a hex escape takes in every hex digit that follows:
        // "\xA9" directly followed by "e" would be read as one longer escape.
        const char* const pieces[] = {
            "The quick brown fox jumps over the lazy dog. ",
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e, na\xC3\xAFve fa\xC3\xA7"
            "ade. ",
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! ",
            "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xE3\x80\x82",
            "Score: 12345 points ",
            "\xF0\x9F\x98\x80 ",
        };
        std::string result;
        // The loop adds whole pieces and can pass the target by less than one piece. The longest
        // piece is 45 bytes, so 64 spare bytes avoid a reallocation.
        result.reserve(kTextBytes + 64);
        uint32_t state = 12345;
        while (result.size() < kTextBytes)
        {
            // A linear congruential step that wraps at 32 bits; the fixed seed gives the same text
            // in every run. The higher bits pick the piece: the first state is 3554416254, shifted
            // right by 16 it is 54236, and modulo 6 that gives piece 2, the Cyrillic one.
            state = state * 1103515245u + 12345u;
            result += pieces[(state >> 16) % 6];
        }
        return result;
    }();
    return text;
}

void BM_EngineUTF8ToUTF16(benchmark::State& state)
{
    const std::string& text = MixedText();
    // One unit per input byte is always enough: sequences of one to three bytes become one unit,
    // and four bytes become a surrogate pair.
    std::vector<uint16_t> units(text.size());
    for (auto _ : state)
    {
        uint32_t count = 0;
        ConvertUTF8toUTF16(text.data(), static_cast<uint32_t>(text.size()), units.data(), count);
        benchmark::DoNotOptimize(count);
        // Makes the compiler treat the converted units as read, so the writes cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EngineUTF8ToUTF16)->Unit(benchmark::kMillisecond);

void BM_IconvUTF8ToUTF16(benchmark::State& state)
{
    const std::string& text = MixedText();
    std::vector<uint16_t> units(text.size() + 16);
    // Naming the byte order keeps iconv from writing a byte order mark in front of the text.
    iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    if (converter == reinterpret_cast<iconv_t>(-1))
    {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state)
    {
        // iconv moves both pointers and lowers both counts as it works, so all four are set afresh
        // for each pass. The cast is only for its non-const parameter; the text is not written to.
        char* input = const_cast<char*>(text.data());
        size_t inputLeft = text.size();
        char* output = reinterpret_cast<char*>(units.data());
        size_t outputLeft = units.size() * sizeof(uint16_t);
        const size_t result = iconv(converter, &input, &inputLeft, &output, &outputLeft);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    iconv_close(converter);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IconvUTF8ToUTF16)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("UTF-8 to UTF-16, 16 MB mixed text (engine vs glibc iconv)", "BM_EngineUTF8ToUTF16",
                        "BM_IconvUTF8ToUTF16");
    reporter.PrintRatio("Player frame, generated level of 1,000 script components (frame vs bare Update loop)",
                        "BM_PlayerFrameOfGeneratedLevel", "BM_BareUpdateLoop");
    reporter.PrintRatio(
        "Player frame against the floor (frame vs the prescribed per-script checks around the same invoke)",
        "BM_PlayerFrameOfGeneratedLevel", "BM_FloorUpdateLoop");
    // Splits the frame's cost in two: frame over floor, times floor over bare loop, gives frame
    // over bare loop.
    reporter.PrintRatio("Floor against the bare loop (per-script checks vs invoke alone)", "BM_FloorUpdateLoop",
                        "BM_BareUpdateLoop");
    reporter.PrintRatio("Update pass of the same level alone (behaviour manager vs bare Update loop)",
                        "BM_BehaviourUpdatePass", "BM_BareUpdateLoop");
    reporter.PrintRatio("Update pass of the same level alone (behaviour manager vs floor)", "BM_BehaviourUpdatePass",
                        "BM_FloorUpdateLoop");
    benchmark::Shutdown();
    return 0;
}
