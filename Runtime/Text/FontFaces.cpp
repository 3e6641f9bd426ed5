#include "Runtime/Text/FontFaces.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include "Platform/CoreText/SystemFontLocator.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Text/Font.h"

using FontName = LabelledString<MemoryLabel::Font>;

bool FaceKey::operator<(const FaceKey& other) const
{
    const size_t length = std::min(name.size(), other.name.size());
    const int order = length == 0 ? 0 : std::memcmp(name.c_str(), other.name.c_str(), length);
    if (order != 0)
        return order < 0;
    if (name.size() != other.name.size())
        return name.size() < other.name.size();
    return style < other.style;
}

// A font's faces by key; an entry may hold null (a file that failed to open).
class FaceCache
{
public:
    using Map = std::map<FaceKey, FontFace, std::less<FaceKey>,
                         STLLabelAllocator<std::pair<const FaceKey, FontFace>, MemoryLabel::Font>>;
    Map faces;
    // The entry FindFace last found here: map nodes stay put until clear().
    const Map::value_type* lastFound = nullptr;
};

namespace
{
struct SystemFontEntry
{
    FontName path;
    int32_t faceIndex = 0;
};

using SystemFontIndex = std::map<FaceKey, SystemFontEntry, std::less<FaceKey>,
                                 STLLabelAllocator<std::pair<const FaceKey, SystemFontEntry>, MemoryLabel::Font>>;
using ScannedFontFiles = std::set<FontName, std::less<FontName>, STLLabelAllocator<FontName, MemoryLabel::Font>>;
using FontNameList = std::vector<FontName, STLLabelAllocator<FontName, MemoryLabel::Font>>;

constexpr size_t kFreeTypeAlignment = 16;

FT_Library gFreeTypeLibrary = nullptr;
FT_Memory gFreeTypeMemoryRecord = nullptr;
FT_Bitmap* gConversionBitmap = nullptr;
SystemFontIndex* gSystemFontIndex = nullptr;
ScannedFontFiles* gScannedFontFiles = nullptr;
FontNameList* gFallbackFontNames = nullptr;
int64_t gFreeTypeLiveBlocks = 0;
bool gFailNextRecordAllocation = false;

// FreeType frees a glyph's bitmap when it loads the next glyph and allocates
// the next one's when it renders it. Small blocks freed are kept by size class
// (a few of each) and handed out again, so a run of glyphs reuses the same
// memory. Every block carries a header naming its class; kUnclassedBlock marks
// a block too large to keep, which records its own size instead. Fonts run on
// the main thread only, so the kept blocks take no lock.
constexpr size_t kBlockHeaderSize = 16;
constexpr size_t kSmallestClassSize = 16;
constexpr int kBlockClassCount = 9;
constexpr int kKeptBlocksPerClass = 4;
constexpr uint32_t kUnclassedBlock = 0xFFFFFFFFu;

struct FreeTypeBlockHeader
{
    uint32_t blockClass;
    uint32_t unused;
    size_t capacity;
};
static_assert(sizeof(FreeTypeBlockHeader) <= kBlockHeaderSize, "the header keeps the blocks 16-aligned");

struct KeptBlocks
{
    void* blocks[kKeptBlocksPerClass];
    int count;
};
KeptBlocks gKeptBlocks[kBlockClassCount];

size_t BlockClassSize(const uint32_t blockClass)
{
    return kSmallestClassSize << blockClass;
}

uint32_t BlockClassFor(const size_t size)
{
    uint32_t blockClass = 0;
    while (blockClass < uint32_t(kBlockClassCount) && BlockClassSize(blockClass) < size)
        ++blockClass;
    return blockClass < uint32_t(kBlockClassCount) ? blockClass : kUnclassedBlock;
}

FreeTypeBlockHeader* HeaderOf(void* const block)
{
    return reinterpret_cast<FreeTypeBlockHeader*>(static_cast<uint8_t*>(block) - kBlockHeaderSize);
}

void* FreeTypeAllocate(FT_Memory, const long size)
{
    if (size < 0 || size_t(size) > SIZE_MAX - kBlockHeaderSize)
        return nullptr;
    const uint32_t blockClass = BlockClassFor(size_t(size));
    if (blockClass != kUnclassedBlock && gKeptBlocks[blockClass].count > 0)
    {
        ++gFreeTypeLiveBlocks;
        KeptBlocks& kept = gKeptBlocks[blockClass];
        return kept.blocks[--kept.count];
    }
    const size_t capacity = blockClass != kUnclassedBlock ? BlockClassSize(blockClass) : size_t(size);
    void* const memory =
        MallocWithLabel(capacity + kBlockHeaderSize, kFreeTypeAlignment, MemoryLabel::Font, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    ++gFreeTypeLiveBlocks;
    FreeTypeBlockHeader* const header = static_cast<FreeTypeBlockHeader*>(memory);
    header->blockClass = blockClass;
    header->capacity = capacity;
    return static_cast<uint8_t*>(memory) + kBlockHeaderSize;
}

void FreeTypeFree(FT_Memory, void* block)
{
    if (block == nullptr)
        return;
    --gFreeTypeLiveBlocks;
    FreeTypeBlockHeader* const header = HeaderOf(block);
    if (header->blockClass != kUnclassedBlock && gKeptBlocks[header->blockClass].count < kKeptBlocksPerClass)
    {
        KeptBlocks& kept = gKeptBlocks[header->blockClass];
        kept.blocks[kept.count++] = block;
        return;
    }
    FreeWithLabel(header, MemoryLabel::Font);
}

// A block that still holds the new size stays where it is; otherwise the
// bytes move to a new block. On failure the old block is left as it was.
void* FreeTypeReallocate(FT_Memory memory, const long currentSize, const long newSize, void* block)
{
    if (block == nullptr)
        return FreeTypeAllocate(memory, newSize);
    if (newSize >= 0 && size_t(newSize) <= HeaderOf(block)->capacity)
        return block;
    void* const resized = FreeTypeAllocate(memory, newSize);
    if (resized == nullptr)
        return nullptr;
    std::memcpy(resized, block, size_t(std::max(std::min(currentSize, newSize), 0L)));
    FreeTypeFree(memory, block);
    return resized;
}

void ReleaseKeptBlocks()
{
    for (KeptBlocks& kept : gKeptBlocks)
    {
        while (kept.count > 0)
            FreeWithLabel(HeaderOf(kept.blocks[--kept.count]), MemoryLabel::Font);
    }
}

// FreeType started on the engine allocator: the memory record lives in a block
// of its own for as long as the library.
FT_Error StartFreeType(FT_Library& library)
{
    void* block = nullptr;
    if (gFailNextRecordAllocation)
        gFailNextRecordAllocation = false;
    else
        block = MallocWithLabel(sizeof(FT_MemoryRec_), kFreeTypeAlignment, MemoryLabel::Font, 0, __FILE__, __LINE__);
    ErrorAndReturnValueIf(block == nullptr, "FT_Init_FreeType: cannot allocate memory manager", FT_Err_Out_Of_Memory);
    FT_Memory memory = static_cast<FT_Memory>(block);
    memory->user = nullptr;
    memory->alloc = &FreeTypeAllocate;
    memory->free = &FreeTypeFree;
    memory->realloc = &FreeTypeReallocate;
    const FT_Error error = FT_New_Library(memory, &library);
    if (error != 0)
    {
        FreeWithLabel(block, MemoryLabel::Font);
        return error;
    }
    FT_Add_Default_Modules(library);
    gFreeTypeMemoryRecord = memory;
    return 0;
}

SystemFontIndex& GetSystemFontIndex()
{
    if (gSystemFontIndex == nullptr)
        gSystemFontIndex = NewWithLabel<SystemFontIndex>(MemoryLabel::Font);
    return *gSystemFontIndex;
}

ScannedFontFiles& GetScannedFontFiles()
{
    if (gScannedFontFiles == nullptr)
        gScannedFontFiles = NewWithLabel<ScannedFontFiles>(MemoryLabel::Font);
    return *gScannedFontFiles;
}

uint32_t StyleBitsFromFlags(const long styleFlags)
{
    uint32_t style = 0;
    if (styleFlags & FT_STYLE_FLAG_BOLD)
        style |= 1;
    if (styleFlags & FT_STYLE_FLAG_ITALIC)
        style |= 2;
    return style;
}

struct FaceInfo
{
    long faceCount = 0;
    FontName familyName;
    FontName styleName;
    long styleFlags = 0;
    long faceFlags = 0;
};

bool ReadFaceInfo(const char* path, const int32_t faceIndex, FaceInfo& info)
{
    if (gFreeTypeLibrary == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(gFreeTypeLibrary, path, faceIndex, &face) != 0)
        return false;
    info.faceCount = face->num_faces;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        info.familyName = face->family_name;
        info.styleName = face->style_name != nullptr ? face->style_name : "";
        info.styleFlags = face->style_flags;
        info.faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return named;
}

void IndexFontFile(const char* path)
{
    SystemFontIndex& index = GetSystemFontIndex();
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        FaceInfo info;
        if (!ReadFaceInfo(path, int32_t(i), info))
            continue;
        faceCount = info.faceCount;
        if ((info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
            continue;
        FaceKey key{info.familyName, StyleBitsFromFlags(info.styleFlags)};
        if (index.find(key) == index.end())
            index.emplace(key, SystemFontEntry{FontName(path), int32_t(i)});
    }
}

const SystemFontEntry* FindSystemFontEntry(const FaceKey& key)
{
    SystemFontIndex& index = GetSystemFontIndex();
    const auto found = index.find(key);
    if (found != index.end())
        return &found->second;
    const SystemFontRecord record =
        GetSystemFontLocator().FindSystemFontFile(key.name.c_str(), (key.style & 1) != 0, (key.style & 2) != 0);
    if (record.path.empty())
    {
        index.emplace(key, SystemFontEntry());
        return nullptr;
    }
    ScannedFontFiles& scanned = GetScannedFontFiles();
    const FontName path(record.path.c_str());
    if (scanned.find(path) == scanned.end())
    {
        IndexFontFile(path.c_str());
        scanned.insert(path);
    }
    if (key.name.size() == record.familyName.size() &&
        std::memcmp(key.name.c_str(), record.familyName.c_str(), key.name.size()) == 0)
    {
        const auto indexed = index.find(key);
        if (indexed != index.end())
            return &indexed->second;
        index.emplace(key, SystemFontEntry());
        return nullptr;
    }
    // The system answered with another family: alias the key to it only when
    // that family is indexed with the traits the system reported.
    const FaceKey matched{FontName(record.familyName.c_str()),
                          uint32_t((record.bold ? 1 : 0) | (record.italic ? 2 : 0))};
    const auto aliased = index.find(matched);
    if (aliased != index.end())
    {
        const SystemFontEntry entry = aliased->second;
        return &index.emplace(key, entry).first->second;
    }
    index.emplace(matched, SystemFontEntry());
    index.emplace(key, SystemFontEntry());
    return nullptr;
}

FontFace FindFaceWithGlyph(TextRenderingPrivate::Font& font, const FaceKey& key, const uint32_t code,
                           uint32_t& glyphIndex)
{
    FontFace face = FindFace(font, key);
    if (face != nullptr && (glyphIndex = FT_Get_Char_Index(face, code)) != 0)
        return face;
    if (key.style != 0)
    {
        face = FindFace(font, FaceKey{key.name, 0});
        if (face != nullptr && (glyphIndex = FT_Get_Char_Index(face, code)) != 0)
            return face;
    }
    return nullptr;
}

// Removes the first occurrence of suffix; true when there was one.
bool RemoveFirst(FontName& name, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    const char* text = name.c_str();
    for (size_t i = 0; i + length <= name.size(); ++i)
    {
        if (std::memcmp(text + i, suffix, length) == 0)
        {
            FontName shortened(text, i);
            shortened.append(text + i + length, name.size() - i - length);
            name = shortened;
            return true;
        }
    }
    return false;
}
} // namespace

void InitializeFontFaces()
{
    if (gFreeTypeLibrary == nullptr && StartFreeType(gFreeTypeLibrary) != 0)
    {
        gFreeTypeLibrary = nullptr;
        ErrorString("Could not initialize FreeType");
    }
    size_t count = 0;
    GetFallbackFontNames(count);
}

void CleanupFontFaces()
{
    if (gConversionBitmap != nullptr)
    {
        if (gFreeTypeLibrary != nullptr)
            FT_Bitmap_Done(gFreeTypeLibrary, gConversionBitmap);
        DeleteWithLabel(gConversionBitmap, MemoryLabel::Font);
        gConversionBitmap = nullptr;
    }
    if (gFreeTypeLibrary != nullptr)
    {
        FT_Done_Library(gFreeTypeLibrary);
        gFreeTypeLibrary = nullptr;
        ReleaseKeptBlocks();
        FreeWithLabel(gFreeTypeMemoryRecord, MemoryLabel::Font);
        gFreeTypeMemoryRecord = nullptr;
    }
    DeleteWithLabel(gSystemFontIndex, MemoryLabel::Font);
    gSystemFontIndex = nullptr;
    DeleteWithLabel(gScannedFontFiles, MemoryLabel::Font);
    gScannedFontFiles = nullptr;
    DeleteWithLabel(gFallbackFontNames, MemoryLabel::Font);
    gFallbackFontNames = nullptr;
    ReleaseSystemFontLocator();
}

bool IsFreeTypeStarted()
{
    return gFreeTypeLibrary != nullptr;
}

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return gFreeTypeLibrary;
}

FT_Bitmap_* GetSharedConversionBitmap()
{
    if (gConversionBitmap == nullptr)
    {
        gConversionBitmap = NewWithLabel<FT_Bitmap>(MemoryLabel::Font);
        FT_Bitmap_New(gConversionBitmap);
    }
    return gConversionBitmap;
}

int64_t GetFreeTypeLiveBlockCount()
{
    return gFreeTypeLiveBlocks;
}

void FailNextFreeTypeRecordAllocation()
{
    gFailNextRecordAllocation = true;
}

FaceCache* CreateFaceCache()
{
    return NewWithLabel<FaceCache>(MemoryLabel::Font);
}

void ClearFaceCache(FaceCache& cache)
{
    for (auto& entry : cache.faces)
    {
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
    }
    cache.faces.clear();
    cache.lastFound = nullptr;
}

void DestroyFaceCache(FaceCache* cache)
{
    if (cache == nullptr)
        return;
    ClearFaceCache(*cache);
    DeleteWithLabel(cache, MemoryLabel::Font);
}

bool IsFaceCacheEmpty(const FaceCache& cache)
{
    return cache.faces.empty();
}

FontFace FindCachedFace(const FaceCache& cache, const FaceKey& key, bool& found)
{
    const auto entry = cache.faces.find(key);
    found = entry != cache.faces.end();
    return found ? entry->second : nullptr;
}

uint32_t GetFaceStyleBits(const FontFace face)
{
    return face != nullptr ? StyleBitsFromFlags(face->style_flags) : 0;
}

const FontName* GetFallbackFontNames(size_t& count)
{
    if (gFallbackFontNames == nullptr)
    {
        gFallbackFontNames = NewWithLabel<FontNameList>(MemoryLabel::Font);
        static const char* const kDesktopFamilies[] = {
            "Arial",     "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei", "Gulim", "Malgun Gothic",
            "MS Gothic", "Nirmala UI"};
        for (const char* family : kDesktopFamilies)
            gFallbackFontNames->emplace_back(family);
        gFallbackFontNames->emplace_back("LastResort");
    }
    count = gFallbackFontNames->size();
    return gFallbackFontNames->data();
}

FontFace LoadSystemFace(FaceCache& cache, const FaceKey& key)
{
    const SystemFontEntry* entry = FindSystemFontEntry(key);
    if (entry == nullptr || entry->path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (gFreeTypeLibrary == nullptr || FT_New_Face(gFreeTypeLibrary, entry->path.c_str(), entry->faceIndex, &face) != 0)
        face = nullptr;
    cache.faces[key] = face;
    return face;
}

FontFace FindFace(TextRenderingPrivate::Font& font, const FaceKey& key)
{
    FaceCache& cache = font.GetFaceCache();
    const auto entry = cache.faces.find(key);
    if (entry != cache.faces.end())
    {
        cache.lastFound = &*entry;
        return entry->second;
    }
    bool found = false;
    FontFace face = nullptr;
    for (const PPtr<TextRendering::Font>& fallback : font.m_FallbackFonts)
    {
        TextRendering::Font* resolved = fallback;
        if (resolved == nullptr)
            continue;
        face = FindCachedFace(static_cast<TextRenderingPrivate::Font*>(resolved)->GetFaceCache(), key, found);
        if (found)
            return face;
    }
    return LoadSystemFace(cache, key);
}

namespace
{
// Whether the cache's last answer is a face of the font's first key at this style.
bool AnswersFirstKey(const TextRenderingPrivate::Font& font, const uint32_t style,
                     const FaceCache::Map::value_type* const last)
{
    return last != nullptr && last->second != nullptr && !font.m_FontNames.empty() && last->first.style == style &&
           last->first.name == font.m_FontNames.front();
}
} // namespace

FontFace FindFaceForCharacter(TextRenderingPrivate::Font& font, const uint32_t style, const uint32_t code,
                              uint32_t* const glyphIndex)
{
    uint32_t index = 0;
    const auto found = [&](const FontFace face)
    {
        if (glyphIndex != nullptr)
            *glyphIndex = index;
        return face;
    };
    // The first key searched, when this font's cache last answered it, gives the same face as the search would.
    const FaceCache::Map::value_type* const last = font.GetFaceCache().lastFound;
    if (AnswersFirstKey(font, style, last) && (index = FT_Get_Char_Index(last->second, code)) != 0)
        return found(last->second);
    for (const FontName& name : font.m_FontNames)
    {
        FontFace face = FindFaceWithGlyph(font, FaceKey{name, style}, code, index);
        if (face != nullptr)
            return found(face);
        FaceKey derived{name, style};
        if (derived.name.size() > 4 && RemoveFirst(derived.name, " Bold"))
            derived.style |= 1;
        if (derived.name.size() > 6 && RemoveFirst(derived.name, " Italic"))
            derived.style |= 2;
        face = FindFaceWithGlyph(font, derived, code, index);
        if (face != nullptr)
            return found(face);
    }
    size_t count = 0;
    const FontName* fallbacks = GetFallbackFontNames(count);
    for (size_t i = 0; i < count; ++i)
    {
        FontFace face = FindFaceWithGlyph(font, FaceKey{fallbacks[i], style}, code, index);
        if (face != nullptr)
            return found(face);
    }
    return nullptr;
}

FontFace FindFaceForCharacter(TextRenderingPrivate::Font& font, const uint32_t style, const uint32_t code,
                              uint32_t* const glyphIndex, FaceSearchMemo& memo)
{
    // Map nodes keep their keys: the same answer of the same font and style
    // still stands for the first key.
    const FaceCache::Map::value_type* const last = font.GetFaceCache().lastFound;
    if (last != nullptr && memo.answer == last && memo.font == &font && memo.style == style && last->second != nullptr)
    {
        const uint32_t index = FT_Get_Char_Index(last->second, code);
        if (index != 0)
        {
            if (glyphIndex != nullptr)
                *glyphIndex = index;
            return last->second;
        }
    }
    const FontFace face = FindFaceForCharacter(font, style, code, glyphIndex);
    const FaceCache::Map::value_type* const answer = font.GetFaceCache().lastFound;
    memo = AnswersFirstKey(font, style, answer) ? FaceSearchMemo{&font, style, answer} : FaceSearchMemo{};
    return face;
}

bool ComputeFontMetrics(TextRenderingPrivate::Font& font, const FontName* names, const size_t nameCount, const int size,
                        float& ascent, float& lineSpacing)
{
    for (size_t i = 0; i < nameCount; ++i)
    {
        FontFace face = FindFace(font, FaceKey{names[i], 0});
        if (face == nullptr)
            continue;
        if (size > 0)
        {
            // The glyph renderer's record of the face's char size no longer holds.
            face->generic.data = nullptr;
            FT_Set_Pixel_Sizes(face, FT_UInt(size), 0);
        }
        if (face->units_per_EM == 0)
            return false;
        const float ppem = float(face->size != nullptr ? face->size->metrics.y_ppem : 0);
        ascent = float(face->ascender) * ppem / float(face->units_per_EM);
        lineSpacing = float(face->height) * ppem / float(face->units_per_EM);
        return true;
    }
    return false;
}

namespace TextRenderingPrivate
{
void Font::LoadFontData()
{
    if (!m_FontData.empty() && IsFaceCacheEmpty(*m_FaceCache))
    {
        FT_Face face = nullptr;
        if (gFreeTypeLibrary == nullptr ||
            FT_New_Memory_Face(gFreeTypeLibrary, m_FontData.data(), FT_Long(m_FontData.size()), 0, &face) != 0)
        {
            ErrorString("Failed to load font from memory");
        }
        else
        {
            FontName family(face->family_name != nullptr ? face->family_name : "Unreadeable font name.");
            if (m_FontNames.empty() || !(m_FontNames.front() == family))
                m_FontNames.insert(m_FontNames.begin(), family);
            const uint32_t style = StyleBitsFromFlags(face->style_flags);
            m_FaceCache->faces[FaceKey{family, style}] = face;
            if (style != 0)
            {
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(gFreeTypeLibrary, m_FontData.data(), FT_Long(m_FontData.size()), 0, &regular) !=
                    0)
                    regular = nullptr;
                FaceKey key{family, 0};
                const auto existing = m_FaceCache->faces.find(key);
                if (existing != m_FaceCache->faces.end())
                {
                    if (regular != nullptr)
                        FT_Done_Face(regular);
                }
                else
                {
                    m_FaceCache->faces.emplace(key, regular);
                }
            }
        }
    }
    if (m_Ascent == 0.0f)
    {
        const int size = m_FontSize;
        if (!ComputeFontMetrics(*this, m_FontNames.data(), m_FontNames.size(), size, m_Ascent, m_LineSpacing))
        {
            size_t count = 0;
            const FontName* fallbacks = GetFallbackFontNames(count);
            ComputeFontMetrics(*this, fallbacks, count, size, m_Ascent, m_LineSpacing);
        }
    }
}
} // namespace TextRenderingPrivate
