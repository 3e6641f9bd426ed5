// Laying out 10,000 characters of DejaVu Sans 16 (words wrapped at 400
// pixels, glyphs already in the atlas) with the text layout generator,
// against HarfBuzz shaping the same text on the same face (hb_shape).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <hb-ft.h>
#include <hb.h>

#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "bench/Text/BenchFont.h"

namespace
{
constexpr int kLayoutCharacters = 10000;

// The lambda builds the text on the first call and the static keeps it, so both benchmarks read
// the same UTF-16 units and neither times the building.
const std::vector<uint16_t>& LayoutText()
{
    static const std::vector<uint16_t> text = []
    {
        static const char* const kWords[] = {"Deroz ",    "lays ",  "out ", "every ", "line ",  "of ",   "text, ",
                                             "wrapping ", "words ", "at ",  "the ",   "box's ", "edge. "};
        std::vector<uint16_t> units;
        // Whole words are appended, so the count can pass the target. One round of the thirteen
        // words is 69 units: 144 rounds give 9,936, the next twelve words reach 9,999, and "edge.
        // " takes it to 10,005. The resize below then cuts the last word after its first letter.
        for (size_t w = 0; units.size() < size_t(kLayoutCharacters); ++w)
            for (const char* c = kWords[w % (sizeof(kWords) / sizeof(kWords[0]))]; *c != 0; ++c)
                units.push_back(uint8_t(*c));
        units.resize(kLayoutCharacters);
        return units;
    }();
    return text;
}

void BM_TextMeshGeneratorLayout10000(benchmark::State& state)
{
    BenchFontModel& model = GetBenchFontModel();
    const std::vector<uint16_t>& text = LayoutText();
    dynamic_array<UIVertex> output(MemoryLabel::Default);
    // Four vertices per character plus four spare, 40,004 here, filled before the timed loop.
    output.resize_initialized(text.size() * 4 + 4, NativeTextGenerator::DefaultVertex());
    TextRenderingPrivate::TextMeshGeneratorSettings settings;
    settings.size = kPixelSize;
    settings.wrapWidth = 400.0f;
    settings.pixelSnapping = true;
    int lines = 0;
    for (auto _ : state)
    {
        // The generator is built anew in each iteration, so its construction and destruction are
        // timed along with Prepare and Generate.
        TextRenderingPrivate::TextMeshGenerator layout(text.data(), int(text.size()), *model.font, output, settings);
        layout.Prepare();
        layout.Generate();
        lines = int(layout.GetLines().size());
        benchmark::DoNotOptimize(output.data());
    }
    // This much text cannot fit on one line of 400 pixels, so fewer than two lines means the
    // timing is worthless.
    if (lines < 2)
        state.SkipWithError("the text was not laid out");
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_TextMeshGeneratorLayout10000)->Unit(benchmark::kMicrosecond);

void BM_HarfBuzzShape10000(benchmark::State& state)
{
    const BenchFontData& data = GetBenchFontData();
    BareFreeTypeFace bare(data);
    if (bare.face == nullptr)
    {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    // The size is in 1/64 points, and at 72 dpi a point is a pixel, so this asks for kPixelSize
    // pixels; a width of 0 means the same as the height. It comes before the HarfBuzz font is
    // created, because that takes its scale from the face.
    FT_Set_Char_Size(bare.face, 0, kPixelSize * 64, 72, 72);
    hb_font_t* font = hb_ft_font_create_referenced(bare.face);
    hb_buffer_t* buffer = hb_buffer_create();
    const std::vector<uint16_t>& text = LayoutText();
    unsigned int glyphs = 0;
    for (auto _ : state)
    {
        // Clearing also drops the direction, script and language, so they are set again in each
        // iteration before shaping.
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, text.data(), int(text.size()), 0, int(text.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer, hb_language_from_string("en", -1));
        hb_shape(font, buffer, nullptr, 0);
        hb_buffer_get_glyph_positions(buffer, &glyphs);
        benchmark::DoNotOptimize(glyphs);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_HarfBuzzShape10000)->Unit(benchmark::kMicrosecond);
} // namespace
