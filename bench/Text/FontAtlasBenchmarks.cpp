// Caching 500 distinct glyphs of DejaVu Sans at 16 pixels into a dynamic font's
// atlas, against FreeType loading and rendering each glyph (FT_Load_Char +
// FT_Render_Glyph) on the same face, and against the floor of the caching's
// own FreeType calls (the face set up again for every glyph).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Support/RecordingGfxDevice.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kGlyphCount = 500;
constexpr int kPixelSize = 16;

std::vector<uint8_t> ReadBenchFont()
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(DEROZ_BENCH_DEJAVU_SANS, "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);
    return bytes;
}

// The font file and the first 500 codes from '!' up that it has glyphs for.
struct BenchFontData
{
    std::vector<uint8_t> bytes = ReadBenchFont();
    std::vector<uint16_t> codes;

    BenchFontData()
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (bytes.empty() || FT_Init_FreeType(&library) != 0)
            return;
        if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0)
        {
            for (uint32_t code = 33; code < 0x10000 && int(codes.size()) < kGlyphCount; ++code)
            {
                if (FT_Get_Char_Index(face, code) != 0)
                    codes.push_back(uint16_t(code));
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
};

const BenchFontData& GetBenchFontData()
{
    static const BenchFontData data;
    return data;
}

// A dynamic font of DejaVu Sans on a device that keeps no log, its atlas
// sized to hold the 500 glyphs without a rebuild.
struct BenchFontModel
{
    RecordingGfxDevice device;
    TextRenderingPrivate::Font* font = nullptr;

    BenchFontModel()
    {
        device.knobs.recordsCalls = false;
        GetGraphicsCaps().maxTextureSize = 4096;
        SetGfxDevice(&device);
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(Texture::kClassID, &Texture2D::RegisterClassInfo, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        RegisterClassCallbacks(TextRendering::Font::kClassID, &TextRenderingPrivate::Font::RegisterClassInfo, nullptr,
                               nullptr, nullptr);
        Object::InitializeAllClasses();
        TextRenderingPrivate::Font::InitializeClass();
        const BenchFontData& data = GetBenchFontData();
        font = static_cast<TextRenderingPrivate::Font*>(
            Object::CreateByClassID(TextRendering::Font::kClassID, 0, MemoryLabel::Font, CreationMode::RegisterNow));
        font->m_ConvertCase = TextRenderingPrivate::Font::kDynamicConvertCase;
        font->m_FontSize = kPixelSize;
        font->m_FontNames.emplace_back("DejaVu Sans");
        font->m_FontData.assign(data.bytes.data(), data.bytes.data() + data.bytes.size());
        font->m_TextureWidth = 512;
        font->m_TextureHeight = 512;
        Texture2D* texture = static_cast<Texture2D*>(
            Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        font->m_Texture = PPtr<Texture>(texture);
        font->PostLoadSetup(1);
    }
};

BenchFontModel& GetBenchFontModel()
{
    static BenchFontModel model;
    return model;
}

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

// The bench font opened on a FreeType library of its own, closed on leaving;
// face is null when FreeType cannot open it.
struct BareFreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    explicit BareFreeTypeFace(const BenchFontData& data)
    {
        if (FT_Init_FreeType(&library) == 0 &&
            FT_New_Memory_Face(library, data.bytes.data(), FT_Long(data.bytes.size()), 0, &face) != 0)
            face = nullptr;
    }
    ~BareFreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    BareFreeTypeFace(const BareFreeTypeFace&) = delete;
    BareFreeTypeFace& operator=(const BareFreeTypeFace&) = delete;
};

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
    benchmark::Shutdown();
    return 0;
}
