#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
using FontFace = FT_FaceRec_*;
class FaceCache;

namespace TextRenderingPrivate
{
class Font;
}

// A face by family name and style bits (bit 0 bold, bit 1 italic), ordered by
// the name's bytes (a prefix first), then by style.
struct FaceKey
{
    LabelledString<MemoryLabel::Font> name;
    uint32_t style = 0;

    bool operator<(const FaceKey& other) const;
};

// FreeType and the process-wide face tables: started by the font class's
// initialisation, stopped by its clean-up. Logs "Could not initialize
// FreeType" when FreeType cannot start; face operations then find nothing.
void InitializeFontFaces();
void CleanupFontFaces();
bool IsFreeTypeStarted();
// The process's FreeType library, null when it did not start.
FT_LibraryRec_* GetFreeTypeLibrary();
// The shared conversion bitmap of glyphs that FreeType renders in other pixel
// modes; created on first use, released by CleanupFontFaces.
struct FT_Bitmap_;
FT_Bitmap_* GetSharedConversionBitmap();
// Blocks FreeType holds through the engine allocator (label Font).
int64_t GetFreeTypeLiveBlockCount();
// Makes the next allocation of FreeType's memory record fail (tests).
void FailNextFreeTypeRecordAllocation();

FaceCache* CreateFaceCache();
// Closes every face of the cache and frees it.
void DestroyFaceCache(FaceCache* cache);
bool IsFaceCacheEmpty(const FaceCache& cache);
// Closes the faces (memory faces borrow the font data, which is about to change).
void ClearFaceCache(FaceCache& cache);
// The face stored under key in the cache, or null; found tells whether there was an entry.
FontFace FindCachedFace(const FaceCache& cache, const FaceKey& key, bool& found);

// Searches a font's faces, the system fonts and the fallback families for a
// face holding code; null when none does. glyphIndex (when given) receives the
// code's glyph index in the face found.
FontFace FindFaceForCharacter(TextRenderingPrivate::Font& font, uint32_t style, uint32_t code,
                              uint32_t* glyphIndex = nullptr);
// What searches in a row keep between them, while no font's names change: the
// font and style whose first key the font's cache last answered, and that answer.
struct FaceSearchMemo
{
    const TextRenderingPrivate::Font* font = nullptr;
    uint32_t style = 0;
    const void* answer = nullptr;
};
// As above; a search of the memo's font and style that its cache still answers
// the same way tries that face without comparing the key again.
FontFace FindFaceForCharacter(TextRenderingPrivate::Font& font, uint32_t style, uint32_t code, uint32_t* glyphIndex,
                              FaceSearchMemo& memo);
// What glyph renders in a row keep between them (RenderGlyph), while no font's
// names change: the face search's memo and the transform last set on a face.
struct GlyphRenderMemo
{
    FaceSearchMemo search;
    const FT_FaceRec_* transformed = nullptr;
    // FreeType's 16.16 values.
    long xx = 0;
    long xy = 0;
};
// The face for a key: the font's cache, its fallback fonts' caches, then the system.
FontFace FindFace(TextRenderingPrivate::Font& font, const FaceKey& key);
FontFace LoadSystemFace(FaceCache& cache, const FaceKey& key);
// Ascent and line spacing at a pixel size from the first of the names that has
// a regular face; false when none has.
bool ComputeFontMetrics(TextRenderingPrivate::Font& font, const LabelledString<MemoryLabel::Font>* names,
                        size_t nameCount, int size, float& ascent, float& lineSpacing);
// "Arial", the other desktop families, then "LastResort".
const LabelledString<MemoryLabel::Font>* GetFallbackFontNames(size_t& count);
// Whether the face's style flags have bold (bit 0) and italic (bit 1).
uint32_t GetFaceStyleBits(FontFace face);
