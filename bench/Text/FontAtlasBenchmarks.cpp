// The text benchmarks, run as one program. Caching 500 distinct glyphs of DejaVu Sans at 16 pixels into a dynamic
// font's atlas, against FreeType loading and rendering each glyph (FT_Load_Char + FT_Render_Glyph) on the same face,
// and against the floor of the caching's own FreeType calls (the face set up again for every glyph), with FreeType's
// blocks from its default allocator and from the engine's.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Support/RatioReporter.h"
#include "bench/Text/BenchFont.h"

namespace
{
// Each iteration caches the codes into an atlas reset beforehand, untimed.
void CacheIntoFreshAtlas(benchmark::State& state, BenchFontModel& model, const std::vector<uint16_t>& codes)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        model.font->ResetDynamicTexture();
        state.ResumeTiming();
        const bool cached = model.font->CacheFontForText(codes.data(), int(codes.size()), 0, 0, 1.0f);
        benchmark::DoNotOptimize(cached);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codes.size()));
}

void BM_CacheFontForText500Glyphs(benchmark::State& state)
{
    BenchFontModel& model = GetBenchFontModel();
    const std::vector<uint16_t>& codes = GetBenchFontData().codes;
    CacheIntoFreshAtlas(state, model, codes);
    if (model.font->m_CharacterRects.size() != codes.size() || model.font->m_TextureWidth != 512)
        state.SkipWithError("the glyphs did not fit the atlas in one pass");
}
BENCHMARK(BM_CacheFontForText500Glyphs)->Unit(benchmark::kMicrosecond);

// The caching's own work: the 500 glyph images rendered once beforehand and
// handed back by a glyph renderer that only looks them up.
struct PreRenderedGlyph
{
    std::vector<uint8_t> pixels;
    TextRenderingPrivate::GlyphImage image;
};
std::vector<PreRenderedGlyph> gPreRendered;

bool ReturnPreRenderedGlyph(TextRenderingPrivate::Font&, const uint32_t code, int, float, uint32_t,
                            TextRenderingPrivate::GlyphImage& image)
{
    if (code >= gPreRendered.size())
        return false;
    image = gPreRendered[code].image;
    image.pixels = gPreRendered[code].pixels.empty() ? nullptr : gPreRendered[code].pixels.data();
    return true;
}

void BM_CacheFontForText500PreRenderedGlyphs(benchmark::State& state)
{
    BenchFontModel& model = GetBenchFontModel();
    const std::vector<uint16_t>& codes = GetBenchFontData().codes;
    gPreRendered.assign(codes.back() + 1u, PreRenderedGlyph());
    for (const uint16_t code : codes)
    {
        TextRenderingPrivate::GlyphImage image;
        if (!TextRenderingPrivate::RenderGlyph(*model.font, code, 0, 1.0f, 0, image))
            continue;
        PreRenderedGlyph& glyph = gPreRendered[code];
        glyph.image = image;
        if (image.pixels != nullptr)
            glyph.pixels.assign(image.pixels, image.pixels + size_t(image.pitch) * size_t(image.height));
    }
    TextRenderingPrivate::SetGlyphRenderer(&ReturnPreRenderedGlyph);
    CacheIntoFreshAtlas(state, model, codes);
    TextRenderingPrivate::SetGlyphRenderer(nullptr);
}
BENCHMARK(BM_CacheFontForText500PreRenderedGlyphs)->Unit(benchmark::kMicrosecond);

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

// The face's transform and character size set, then the glyph looked up,
// loaded and rendered, for each glyph on its own.
void PerGlyphSetupLoadAndRender(benchmark::State& state, const BenchFontData& data, const FT_Face face)
{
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

// The floor of the caching's FreeType work: each glyph is rendered on its own,
// so the face's transform and character size are set again before every
// glyph, then the glyph is looked up, loaded and rendered.
void BM_FreeTypePerGlyphSetupLoadAndRender500Glyphs(benchmark::State& state)
{
    const BenchFontData& data = GetBenchFontData();
    BareFreeTypeFace bare(data);
    PerGlyphSetupLoadAndRender(state, data, bare.face);
}
BENCHMARK(BM_FreeTypePerGlyphSetupLoadAndRender500Glyphs)->Unit(benchmark::kMicrosecond);

// The same floor on the engine's FreeType library: FreeType's blocks are
// taken from and returned to the engine allocator, as the caching's are.
void BM_FreeTypeOnEngineMemoryPerGlyphSetupLoadAndRender500Glyphs(benchmark::State& state)
{
    const BenchFontData& data = GetBenchFontData();
    EngineFreeTypeFace engine(data);
    PerGlyphSetupLoadAndRender(state, data, engine.face);
}
BENCHMARK(BM_FreeTypeOnEngineMemoryPerGlyphSetupLoadAndRender500Glyphs)->Unit(benchmark::kMicrosecond);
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
    reporter.PrintRatio("Caching 500 glyphs vs its floor on the engine allocator (FreeType's blocks from the engine's "
                        "memory record)",
                        "BM_CacheFontForText500Glyphs", "BM_FreeTypeOnEngineMemoryPerGlyphSetupLoadAndRender500Glyphs");
    reporter.PrintRatio("The caching's own work, its 500 glyphs rendered beforehand, vs FT_Load_Char + FT_Render_Glyph",
                        "BM_CacheFontForText500PreRenderedGlyphs", "BM_FreeTypeLoadAndRender500Glyphs");
    reporter.PrintRatio("Laying out 10,000 characters of DejaVu Sans 16 (TextMeshGenerator vs hb_shape)",
                        "BM_TextMeshGeneratorLayout10000", "BM_HarfBuzzShape10000");
    benchmark::Shutdown();
    return 0;
}
