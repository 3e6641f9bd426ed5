#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/RichTextMarkup.h"

class Texture;
class Texture2D;
class FaceCache;
struct GlyphRenderMemo;
class GfxDevice;

// The font's material, by instance identifier; serialized as a "PPtr<Material>"
// {m_FileID, m_PathID}.
struct FontMaterialPointer
{
    int32_t m_InstanceID = 0;

    static const char* GetTypeString() { return "PPtr<Material>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

template <>
struct SerializeTraits<FontMaterialPointer> : SerializeTraitsForPPtr<FontMaterialPointer>
{
    static const char* GetTypeString() { return "PPtr<Material>"; }
};

namespace TextRendering
{
// The font asset (class 128) as other subsystems hold it.
class Font : public NamedObject
{
public:
    static constexpr int32_t kClassID = 128;

    explicit Font(const MemoryLabel label) : NamedObject(label) {}
};
} // namespace TextRendering

namespace TextRenderingPrivate
{
// A point of the atlas's free-corner set, ordered by x + y, then x. blocker
// is the placed cell that last kept a cell from fitting there, tried first by
// the next search; maker the placed cell whose edge made the corner, tried
// first by the slides (either: none when not below the page's placed count).
struct AtlasCorner
{
    int32_t x;
    int32_t y;
    uint32_t blocker = UINT32_MAX;
    uint32_t maker = UINT32_MAX;
};

struct AtlasCell
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Four placed cells of a page, one field to a row, so that a search tests four
// cells at once. A lane not yet used has its right and bottom at the lowest
// value: it overlaps nothing and shares no band.
struct AtlasCellGroup
{
    int32_t x[4];
    int32_t y[4];
    int32_t right[4];
    int32_t bottom[4];
};

// A character of a text as the atlas requests it: code, size and style (-1
// size: take size and style from the request).
struct CharacterRequest
{
    uint32_t code;
    int32_t size;
    int32_t style;
};

struct GlyphImage;

// Where placed characters' images are uploaded (either may be null: nothing
// is), looked up once for a run of placements, and a buffer the placements
// may reuse for images they copy (null: each uses its own).
struct AtlasUploadTarget
{
    Texture2D* texture;
    GfxDevice* device;
    dynamic_array<uint8_t>* staging;
};

// A font: static fonts hold a fixed character list baked into a texture;
// dynamic fonts (m_ConvertCase -2) render characters on demand through
// FreeType into a single-channel texture they own the contents of.
class Font : public TextRendering::Font
{
public:
    static constexpr int32_t kDynamicConvertCase = -2;
    static constexpr int32_t kMaxRequestSize = 500;
    // The atlas never grows past this side, whatever the device allows.
    static constexpr uint32_t kMaxAtlasSide = 4096;

    using KerningKey = SerializedPair<uint16_t, uint16_t>;
    using KerningEntry = SerializedPair<KerningKey, float>;
    using KerningTable = SerializedMap<KerningEntry, MemoryLabel::Font>;
    using FontName = LabelledString<MemoryLabel::Font>;
    using FontNameList = std::vector<FontName, STLLabelAllocator<FontName, MemoryLabel::Font>>;
    using FallbackList = dynamic_array<PPtr<TextRendering::Font>>;

    explicit Font(MemoryLabel label);
    ~Font() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void Reset() override;
    void PostLoadSetup(int mode) override;
    DECLARE_OBJECT_TRANSFERS;

    // Registers NamedObject first when it is missing.
    static void RegisterClassInfo();
    // Starts FreeType and registers the former name of CharacterInfo's advance.
    static void InitializeClass();
    static void CleanupClass();

    // --- Characters (code: a UTF-16 unit widened; style bit 0 bold, bit 1 italic)

    uint32_t MapCharacter(uint32_t code) const;
    void GetCharacterRenderInfo(uint32_t code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    float GetCharacterAdvance(uint32_t code, int size, int style) const;
    bool TouchCharacter(uint32_t code, int size, int style);
    // What TouchCharacter would touch (size and style as it takes them), untouched.
    bool IsCharacterCached(uint32_t code, int size, int style);
    bool HasCharacter(uint32_t code, int size, int style);
    int32_t GetTextureInstanceID() const;
    bool IsDynamic() const { return m_ConvertCase == kDynamicConvertCase; }
    void InvokeTextureRebuilt();

    void RebuildCharacterTables();
    void AppendCharacter(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int size, int style,
                         float advance);

    // --- Dynamic atlas

    // Makes every character of the text available at the size and style it is
    // drawn with: format changes (null: none) switch size and style by
    // position, and their tag characters are not requested.
    bool CacheFontForText(const uint16_t* text, int count, int size, int style, const TextFormatChanges* changes,
                          float scale);
    bool CacheFontForText(const uint16_t* text, int count, int size, int style, float scale)
    {
        return CacheFontForText(text, count, size, style, nullptr, scale);
    }
    bool AddCharacterToTexture(uint32_t code, int size, int style, float scale);
    // The placing half of AddCharacterToTexture: the character's rendered
    // image (rendered: what the glyph renderer returned) into the atlas.
    bool PlaceCharacter(uint32_t code, int size, int style, bool rendered, const GlyphImage& image);
    bool PlaceCharacter(uint32_t code, int size, int style, bool rendered, const GlyphImage& image,
                        const AtlasUploadTarget& target);
    bool ResetDynamicTexture();
    void GrowTexture(int largestSize);
    void StartNewPage();
    // blocker: a placed cell index tried first, set to the overlapping cell found.
    bool CellFits(const AtlasCell& cell, uint32_t& blocker) const;
    void PlaceCell(const AtlasCell& cell);
    void CollectCharactersUsedThisFrame(const CharacterRequest* request, int count,
                                        dynamic_array<CharacterRequest>& out) const;
    Texture2D* GetDynamicTexture() const;

    // --- Faces (FreeType)

    void LoadFontData();
    FaceCache& GetFaceCache() { return *m_FaceCache; }

    // --- Fields

    float m_LineSpacing;
    int32_t m_FontSize;
    FontMaterialPointer m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    KerningTable m_KerningValues;
    float m_Tracking;
    int32_t m_CharacterSpacing;
    int32_t m_CharacterPadding;
    int32_t m_AsciiStartOffset;
    int32_t m_ConvertCase;
    float m_PixelScale;
    dynamic_array<CharacterInfo> m_CharacterRects;
    // The characters of other sizes, styles or indices than the ASCII slots
    // take, in the order indexed; m_CharacterSlots is their open-addressed
    // index by (index, size, style): a power-of-two count of slots, each 0
    // when free or the character's position plus one.
    dynamic_array<CharacterInfo> m_CharacterMap;
    dynamic_array<uint32_t> m_CharacterSlots;
    dynamic_array<CharacterInfo> m_AsciiCharacters;
    dynamic_array<uint8_t> m_FontData;
    FontNameList m_FontNames;
    FallbackList m_FallbackFonts;
    // The cells placed on the current page, in groups of four in the order placed.
    dynamic_array<AtlasCellGroup> m_PlacedCells;
    uint32_t m_PlacedCellCount;
    // The free-corner set, kept sorted by (x + y, x); m_CornerCursor indexes it.
    dynamic_array<AtlasCorner> m_FreeCorners;
    uint32_t m_CornerCursor;
    uint32_t m_TextureWidth;
    uint32_t m_TextureHeight;
    uint32_t m_PageSize;
    uint32_t m_PageIndex;
    uint32_t m_DefaultStyle;
    float m_Ascent;
    int32_t m_FontRenderingMode;
    FaceCache* m_FaceCache;

private:
    void IndexCharacter(const CharacterInfo& character);
    const CharacterInfo* FindCharacter(uint32_t index, int size, int style) const;
    CharacterInfo* FindMappedCharacter(uint32_t index, int size, int style);
    // The position in m_CharacterMap of the key, or UINT32_MAX.
    uint32_t FindCharacterPosition(uint32_t index, int size, int style) const;
    void GrowCharacterSlots();
    CharacterInfo* FindTouchableCharacter(uint32_t code, int size, int style);
    void NormalizeRequest(int& size, int& style) const;
    void RemoveCorner(uint32_t position);
    void InsertCorner(AtlasCorner corner);
    template <class TransferFunction>
    void TransferCharacterRects(TransferFunction& transfer);
    template <class TransferFunction>
    void ReadGridFont(TransferFunction& transfer);
};

// The glyph image RenderGlyph produces: rows of `pitch` bytes, one byte of
// coverage per texel; pixels is null when nothing was rendered.
struct GlyphImage
{
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float advance = 0.0f;
};

// Renders one character through the font's faces. The image stays valid until
// the next call. Tests replace it (SetGlyphRenderer) with fixed-size glyphs.
using GlyphRendererFunction = bool (*)(Font& font, uint32_t code, int size, float scale, uint32_t style,
                                       GlyphImage& image);
bool RenderGlyph(Font& font, uint32_t code, int size, float scale, uint32_t style, GlyphImage& image);
// As RenderGlyph, for renders in a row (nothing else runs on the font's faces
// between them): the memo skips looking up again what the last render found.
bool RenderBatchedGlyph(Font& font, uint32_t code, int size, float scale, uint32_t style, GlyphImage& image,
                        GlyphRenderMemo& memo);
// Null restores RenderGlyph.
void SetGlyphRenderer(GlyphRendererFunction renderer);

// Empties the text users' caches after an atlas rebuild and lays the text
// meshes out again.
void RefreshTextUsers();
// What RefreshTextUsers runs: the text module installs the flush of its
// layout cache and the text meshes' refresh while it exists (null: nothing).
void SetTextUsersRefreshCallback(void (*refresh)());
// ResetDynamicTexture on every live font, then RefreshTextUsers.
void RecreateDynamicFontTextures();
} // namespace TextRenderingPrivate
