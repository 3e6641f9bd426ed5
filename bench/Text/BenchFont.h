#pragma once

// The text benchmarks' font: DejaVu Sans as a dynamic font at 16 pixels on a
// recording device, and the same file opened bare through FreeType.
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

constexpr int kGlyphCount = 500;
constexpr int kPixelSize = 16;

inline std::vector<uint8_t> ReadBenchFont()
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

inline const BenchFontData& GetBenchFontData()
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

inline BenchFontModel& GetBenchFontModel()
{
    static BenchFontModel model;
    return model;
}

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

// The bench font opened on the engine's own FreeType library, whose blocks
// come from the engine allocator; face is null when it cannot be opened.
struct EngineFreeTypeFace
{
    FT_Face face = nullptr;

    explicit EngineFreeTypeFace(const BenchFontData& data)
    {
        GetBenchFontModel();
        FT_Library library = GetFreeTypeLibrary();
        if (library == nullptr ||
            FT_New_Memory_Face(library, data.bytes.data(), FT_Long(data.bytes.size()), 0, &face) != 0)
            face = nullptr;
    }
    ~EngineFreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
    EngineFreeTypeFace(const EngineFreeTypeFace&) = delete;
    EngineFreeTypeFace& operator=(const EngineFreeTypeFace&) = delete;
};
