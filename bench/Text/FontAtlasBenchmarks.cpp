// The text benchmarks, run as one program. Caching 500 distinct glyphs of DejaVu Sans at 16 pixels into a dynamic
// font's atlas, against FreeType loading and rendering each glyph (FT_Load_Char + FT_Render_Glyph) on the same face,
// and against the floor of the caching's own FreeType calls (the face set up again for every glyph).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Support/RatioReporter.h"
#include "bench/Text/BenchFont.h"

namespace
{
void BM_CacheFontForText500Glyphs(benchmark::State& state)
{
    BenchFontModel& model = GetBenchFontModel();
    const std::vector<uint16_t>& codes = GetBenchFontData().codes;
    for (auto _ : state)
    {
        state.PauseTiming();
        model.font->ResetDynamicTexture();
        state.ResumeTiming();
        const bool cached = model.font->CacheFontForText(codes.data(), int(codes.size()), 0, 0, 1.0f);
        benchmark::DoNotOptimize(cached);
    }
    if (model.font->m_CharacterRects.size() != codes.size() || model.font->m_TextureWidth != 512)
        state.SkipWithError("the glyphs did not fit the atlas in one pass");
    state.SetItemsProcessed(state.iterations() * int64_t(codes.size()));
}
BENCHMARK(BM_CacheFontForText500Glyphs)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeLoadAndRender500Glyphs(benchmark::State& state)
{
    const BenchFontData& data = GetBenchFontData();
    BareFreeTypeFace bare(data);
    FT_Face face = bare.face;
    if (face == nullptr)
    {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    FT_Set_Char_Size(face, 0, kPixelSize * 64, 72, 72);
    for (auto _ : state)
    {
        for (const uint16_t code : data.codes)
        {
            if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING) == 0)
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(data.codes.size()));
}
BENCHMARK(BM_FreeTypeLoadAndRender500Glyphs)->Unit(benchmark::kMicrosecond);

// The floor of the caching's FreeType work: each glyph is rendered on its own,
// so the face's transform and character size are set again before every
// glyph, then the glyph is looked up, loaded and rendered.
void BM_FreeTypePerGlyphSetupLoadAndRender500Glyphs(benchmark::State& state)
{
    const BenchFontData& data = GetBenchFontData();
    BareFreeTypeFace bare(data);
    FT_Face face = bare.face;
    if (face == nullptr)
    {
        state.SkipWithError("FreeType could not open the font");
        return;
    }
    FT_Matrix identity{0x10000, 0, 0, 0x10000};
    for (auto _ : state)
    {
        for (const uint16_t code : data.codes)
        {
            FT_Set_Transform(face, &identity, nullptr);
            FT_Set_Char_Size(face, 0, kPixelSize * 64, 72, 72);
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0)
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(data.codes.size()));
}
BENCHMARK(BM_FreeTypePerGlyphSetupLoadAndRender500Glyphs)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Caching 500 glyphs of DejaVu Sans 16 (CacheFontForText vs FT_Load_Char + FT_Render_Glyph)",
                        "BM_CacheFontForText500Glyphs", "BM_FreeTypeLoadAndRender500Glyphs");
    reporter.PrintRatio("Caching 500 glyphs vs its floor (per glyph FT_Set_Transform + FT_Set_Char_Size, then load and "
                        "render)",
                        "BM_CacheFontForText500Glyphs", "BM_FreeTypePerGlyphSetupLoadAndRender500Glyphs");
    reporter.PrintRatio("Laying out 10,000 characters of DejaVu Sans 16 (TextMeshGenerator vs hb_shape)",
                        "BM_TextMeshGeneratorLayout10000", "BM_HarfBuzzShape10000");
    benchmark::Shutdown();
    return 0;
}
