/*
 * Serializes a font and answers questions about its characters by code, size and style. Transfer
 * fills the fields and the character list; PostLoadSetup must follow it, because it finishes old
 * grid fonts and copies the list into the lookup tables. A query passes through NormalizeRequest
 * and MapCharacter, then reads either a directly indexed slot (index below 256 at the font's own
 * size, no style) or an open-addressed hash index over the remaining characters. AppendCharacter
 * extends both the list and the tables, so a later rebuild keeps what it added. The tables hold
 * copies, so a change made to the list afterwards shows in queries only after
 * RebuildCharacterTables.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Runtime/Text/FontFaces.h"

namespace
{
constexpr uint32_t kFontFieldMetaFlags = 0x1;
constexpr int kAsciiSlotCount = 256;
constexpr int kLargestGridSide = 256;

// True for the transfers that fill the object; it guards steps that would damage a live font
// during a write, such as closing its faces.
template <class TransferFunction>
constexpr bool kIsFontReadKind = std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                                 std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                                 std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// Without a time manager the frame counts as 0, so characters can be stamped before one exists.
int32_t CurrentFontFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Stored sizes are floats; NaN, infinities and values past the int range read as 0.
int32_t StoredFloatToSize(const float value)
{
    // Written as a negated range test because NaN fails both comparisons and so lands here as
    // well. The upper bound is 2^31, the first float that no longer fits an int32_t, and
    // converting such a value would be undefined.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    // The conversion truncates toward zero: 12.9 becomes 12.
    return int32_t(value);
}

// A stored pair of the old per-character kerning list.
using GridKerningEntry = SerializedPair<int32_t, float>;
using GridKerningList = std::vector<GridKerningEntry, STLLabelAllocator<GridKerningEntry, MemoryLabel::TempAlloc>>;
} // namespace

template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(advance, "advance");
    transfer.Transfer(flipped, "flipped");
    // The bool above takes a single byte, so the stream is padded before the next element.
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Other stored versions take the advance from the quad's width, replacing what was read
        // above; vert must therefore be transferred first.
        if (!transfer.IsStoredVersion(2))
            advance = vert.width;
    }
}

namespace TextRenderingPrivate
{
Font::Font(const MemoryLabel label)
    : TextRendering::Font(label), m_LineSpacing(0.1f), m_FontSize(0), m_Tracking(1.0f), m_CharacterSpacing(1),
      m_CharacterPadding(0), m_AsciiStartOffset(0), m_ConvertCase(0), m_PixelScale(0.1f),
      m_CharacterRects(MemoryLabel::Font), m_CharacterMap(MemoryLabel::Default), m_CharacterSlots(MemoryLabel::Default),
      m_AsciiCharacters(MemoryLabel::Font), m_FontData(label), m_FallbackFonts(MemoryLabel::Font),
      m_PlacedCells(MemoryLabel::Font), m_PlacedCellCount(0), m_FreeCorners(MemoryLabel::Font), m_CornerCursor(0),
      m_TextureWidth(256), m_TextureHeight(256), m_PageSize(1), m_PageIndex(0), m_DefaultStyle(0), m_Ascent(0.0f),
      m_FontRenderingMode(0), m_FaceCache(CreateFaceCache())
{
    // The direct slots exist from construction on, which lets FindCharacter index them without
    // checking the array's size.
    m_AsciiCharacters.resize_initialized(kAsciiSlotCount);
    // An empty page offers one free corner, its origin.
    m_FreeCorners.push_back(AtlasCorner{0, 0});
}

Font::~Font()
{
    // The destructor's body runs before the members are destroyed, so faces that read m_FontData
    // in place are closed while the bytes still exist.
    DestroyFaceCache(m_FaceCache);
    m_FaceCache = nullptr;
}

// Besides the base, just these four fields return to defaults. A convert case of 0 also makes
// IsDynamic false.
void Font::Reset()
{
    NamedObject::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Branches on IsDynamic, so Transfer has to handle m_ConvertCase before calling this; otherwise a
// read would decide by the old value.
template <class TransferFunction>
void Font::TransferCharacterRects(TransferFunction& transfer)
{
    if constexpr (kIsFontReadKind<TransferFunction>)
    {
        if (IsDynamic())
        {
            // A dynamic font's characters are never persisted: read and drop.
            dynamic_array<CharacterInfo> discarded(MemoryLabel::TempAlloc);
            // The stored list still has to be consumed, or the fields after it would be read from
            // the wrong place.
            transfer.Transfer(discarded, "m_CharacterRects");
            return;
        }
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
    {
        if (IsDynamic())
        {
            // An empty list is written in place of the real one, so the field stays present in the
            // data while the characters rendered so far are left out.
            dynamic_array<CharacterInfo> none(MemoryLabel::TempAlloc);
            transfer.Transfer(none, "m_CharacterRects");
            return;
        }
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
}

// Fields of version 3 and older: a grid font becomes one character per cell,
// with m_PixelScale holding minus the column count until PostLoadSetup.
template <class TransferFunction>
void Font::ReadGridFont(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int32_t countX = 0;
    int32_t countY = 0;
    GridKerningList kerning;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    transfer.Transfer(kerning, "m_PerCharacterKerning");
    // The limit keeps the product below at 65536 cells or fewer and rejects zero counts, which
    // would divide by zero in the loop.
    if (countX < 1 || countX > kLargestGridSide || countY < 1 || countY > kLargestGridSide)
    {
        ErrorString(FormatString("Font '%s' has a character grid of %d x %d cells; grids of 1 to %d cells a side "
                                 "are read, no characters were made",
                                 GetName(), countX, countY, kLargestGridSide));
        return;
    }
    // Replaces the scale Transfer has just read. The texture's width is not looked up here, so the
    // negative value carries the column count to PostLoadSetup.
    m_PixelScale = -float(countX);
    const int32_t cellCount = countX * countY;
    m_CharacterRects.reserve(m_CharacterRects.size() + size_t(cellCount));
    for (int32_t i = 0; i < cellCount; ++i)
    {
        const int16_t column = int16_t(i % countX);
        const int16_t row = int16_t(i / countX);
        CharacterInfo character;
        character.index = uint32_t(i);
        // Cells are numbered from the top row while v grows upward, hence the subtraction from 1.
        // In a 16 x 16 grid, cell 17 is column 1, row 1: u = 0.0625 and v = 1 - 0.0625 - 0.0625 =
        // 0.875.
        character.uv = Rectf(float(column) / float(countX), 1.0f - float(row) / float(countY) - 1.0f / float(countY),
                             1.0f / float(countX), 1.0f / float(countY));
        // A unit quad and a unit advance, measured in cells; PostLoadSetup scales both to texels.
        character.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        character.advance = 1.0f;
        for (const GridKerningEntry& entry : kerning)
        {
            // Kerning keys are character codes, so the start offset is taken off to get the cell:
            // with offset 32, key 65 sets cell 33. The subtraction is done in 64 bits so that
            // extreme stored values cannot overflow. When a key repeats, its last entry wins.
            if (int64_t(entry.first) - m_AsciiStartOffset == i)
                character.advance = entry.second;
        }
        m_CharacterRects.push_back(character);
    }
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    TransferCharacterRects(transfer);
    transfer.Transfer(m_Texture, "m_Texture", kFontFieldMetaFlags);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kFontFieldMetaFlags);
    transfer.Transfer(m_PixelScale, "m_PixelScale", kFontFieldMetaFlags);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Has to come after m_CharacterRects, m_PixelScale and m_AsciiStartOffset, since the grid
        // reader appends to the first, overwrites the second and uses the third.
        if (transfer.IsStoredVersionAtMost(3))
            ReadGridFont(transfer);
    }
    transfer.Align();
    if constexpr (kIsFontReadKind<TransferFunction>)
    {
        // Faces opened from memory read the font data in place: close them first.
        ClearFaceCache(*m_FaceCache);
    }
    transfer.Transfer(m_FontData, "m_FontData", kFontFieldMetaFlags);
    transfer.Align();
    // The size is an int in memory but a float in the data, so it passes through a local that is
    // copied back on reads alone.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kFontFieldMetaFlags);
    if constexpr (kIsFontReadKind<TransferFunction>)
        m_FontSize = StoredFloatToSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kFontFieldMetaFlags);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kFontFieldMetaFlags);
    transfer.Transfer(m_FontNames, "m_FontNames", kFontFieldMetaFlags);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kFontFieldMetaFlags);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 data holds a line spacing one lower than the value used now: 0.1 becomes 1.1.
        if (transfer.IsStoredVersion(1))
            m_LineSpacing += 1.0f;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Font, "Font", 4)

void Font::RegisterClassInfo()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Font", sizeof(Font), &ProduceObject<Font>, false);
}

void Font::InitializeClass()
{
    InitializeFontFaces();
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void Font::CleanupClass()
{
    CleanupFontFaces();
}

// Turns a code into the index the tables are keyed by. With m_ConvertCase 1 and offset 32, 'a'
// (97) becomes 'A' (65) and then index 33. The subtraction is unsigned: code 10 with offset 32
// wraps to a huge index, which fails the direct-slot test and goes to the hash lookup. Dynamic
// fonts match neither case mode, so their codes are only shifted.
uint32_t Font::MapCharacter(const uint32_t code) const
{
    int32_t mapped = int32_t(code);
    if (m_ConvertCase == 1)
    {
        mapped = int8_t(uint8_t(code & 0xFF));
        if (mapped >= 'a' && mapped <= 'z')
            mapped -= 'a' - 'A';
    }
    else if (m_ConvertCase == 2)
    {
        mapped = int8_t(uint8_t(code & 0xFF));
        if (mapped >= 'A' && mapped <= 'Z')
            mapped += 'a' - 'A';
    }
    return uint32_t(mapped) - uint32_t(m_AsciiStartOffset);
}

void Font::NormalizeRequest(int& size, int& style) const
{
    // Size 0 stands for the font's own size, so both spellings find the same character. This comes
    // before the static-font check so that asking a static font for its own size is not reported
    // as an override.
    if (size == m_FontSize)
        size = 0;
    if (size > kMaxRequestSize)
        size = kMaxRequestSize;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

namespace
{
uint32_t CharacterSlotHash(const uint32_t index, const int size, const int style)
{
    // Callers mask off the low bits of the result, so the upper half of the product is returned,
    // where the bits of index and size have been mixed.
    uint64_t key = (uint64_t(index) << 32 | uint32_t(size)) * 0x9E3779B97F4A7C15ull;
    key ^= uint64_t(uint32_t(style)) * 0xC2B2AE3D27D4EB4Full;
    return uint32_t(key >> 32);
}
} // namespace

// Probes linearly from the hashed slot. The loop ends only at a match or a free slot, so it relies
// on IndexCharacter keeping at least half the slots free.
uint32_t Font::FindCharacterPosition(const uint32_t index, const int size, const int style) const
{
    // With no slots the mask below would wrap around and the probe would read out of bounds.
    if (m_CharacterSlots.empty())
        return UINT32_MAX;
    const size_t mask = m_CharacterSlots.size() - 1;
    for (size_t slot = CharacterSlotHash(index, size, style) & mask;; slot = (slot + 1) & mask)
    {
        const uint32_t entry = m_CharacterSlots[slot];
        if (entry == 0)
            return UINT32_MAX;
        const CharacterInfo& character = m_CharacterMap[entry - 1];
        if (character.index == index && character.size == size && character.style == style)
            return entry - 1;
    }
}

// Doubles the slot count, starting at 64, and indexes all of m_CharacterMap again, because a new
// mask moves the home slots. The count must stay a power of two for the masking to work.
void Font::GrowCharacterSlots()
{
    size_t count = std::max<size_t>(64, m_CharacterSlots.size() * 2);
    while (count < m_CharacterMap.size() * 2)
        count *= 2;
    m_CharacterSlots.clear();
    m_CharacterSlots.resize_initialized(count, 0u);
    const size_t mask = m_CharacterSlots.size() - 1;
    for (size_t i = 0; i < m_CharacterMap.size(); ++i)
    {
        const CharacterInfo& character = m_CharacterMap[i];
        size_t slot = CharacterSlotHash(character.index, character.size, character.style) & mask;
        // Keys need no comparison here, since IndexCharacter lets no duplicate into the map.
        while (m_CharacterSlots[slot] != 0)
            slot = (slot + 1) & mask;
        m_CharacterSlots[slot] = uint32_t(i + 1);
    }
}

// A direct slot is returned even when no character fills it; it then reads as an empty quad with
// advance 0. Pointers into the map last only until another character is indexed, which may
// reallocate it.
const CharacterInfo* Font::FindCharacter(const uint32_t index, const int size, const int style) const
{
    if (index < uint32_t(kAsciiSlotCount) && size == 0 && style == 0)
        return &m_AsciiCharacters[index];
    const uint32_t position = FindCharacterPosition(index, size, style);
    return position != UINT32_MAX ? &m_CharacterMap[position] : nullptr;
}

// Searches the hash index alone; characters held in the direct slots are not found here.
CharacterInfo* Font::FindMappedCharacter(const uint32_t index, const int size, const int style)
{
    const uint32_t position = FindCharacterPosition(index, size, style);
    return position != UINT32_MAX ? &m_CharacterMap[position] : nullptr;
}

void Font::GetCharacterRenderInfo(const uint32_t code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    NormalizeRequest(size, style);
    const CharacterInfo* character = FindCharacter(MapCharacter(code), size, style);
    // A missing character yields an empty quad, the same answer an unfilled direct slot gives.
    if (character == nullptr)
    {
        vert = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        uv = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        flipped = false;
        return;
    }
    vert = character->vert;
    uv = character->uv;
    flipped = character->flipped;
}

float Font::GetCharacterAdvance(const uint32_t code, int size, int style) const
{
    NormalizeRequest(size, style);
    const CharacterInfo* character = FindCharacter(MapCharacter(code), size, style);
    // Tracking is applied on the way out and the stored advance stays unscaled: 10 at tracking 1.1
    // gives 11.
    return character != nullptr ? character->advance * m_Tracking : 0.0f;
}

CharacterInfo* Font::FindTouchableCharacter(const uint32_t code, int size, int style)
{
    NormalizeRequest(size, style);
    const uint32_t index = MapCharacter(code);
    // A direct slot counts as filled when its advance is not 0. An unfilled one falls through to
    // the hash index, which holds no such key, so the result is null.
    if (index < uint32_t(kAsciiSlotCount) && size == 0 && style == 0 && m_AsciiCharacters[index].advance != 0.0f)
        return &m_AsciiCharacters[index];
    return FindMappedCharacter(index, size, style);
}

bool Font::TouchCharacter(const uint32_t code, const int size, const int style)
{
    CharacterInfo* const character = FindTouchableCharacter(code, size, style);
    if (character == nullptr)
        return false;
    // Stamps the copy in the lookup table; the entry in m_CharacterRects keeps its old frame.
    character->lastUsedFrame = CurrentFontFrame();
    return true;
}

bool Font::IsCharacterCached(const uint32_t code, const int size, const int style)
{
    return FindTouchableCharacter(code, size, style) != nullptr;
}

bool Font::HasCharacter(const uint32_t code, const int size, const int style)
{
    // A dynamic font claims every code from 32 up without looking at its faces or atlas. A static
    // font's answer also stamps the character as used.
    if (IsDynamic())
        return code >= 32;
    return TouchCharacter(code, size, style);
}

int32_t Font::GetTextureInstanceID() const
{
    // The font's own texture wins if its object exists; otherwise the material's main texture is
    // used, and 0 is returned when there is neither.
    if (m_Texture.GetInstanceID() != 0 && Object::IDToPointer(m_Texture.GetInstanceID()) != nullptr)
        return m_Texture.GetInstanceID();
    PPtr<Deroz::Material> material;
    material.SetInstanceID(m_DefaultMaterial.m_InstanceID);
    if (const Deroz::Material* const resolved = material)
    {
        FastPropertyName mainTexture;
        mainTexture.index = FastPropertyName::InternName("_MainTex");
        if (const Texture* const texture = resolved->GetTexture(mainTexture))
            return texture->GetInstanceID();
    }
    return 0;
}

void Font::RebuildCharacterTables()
{
    m_AsciiCharacters.clear();
    m_AsciiCharacters.resize_initialized(kAsciiSlotCount);
    for (CharacterInfo& slot : m_AsciiCharacters)
        slot = CharacterInfo();
    // The slots store positions in this map, so both have to be emptied together.
    m_CharacterMap.clear();
    // The slots are kept for the characters indexed next.
    std::fill(m_CharacterSlots.begin(), m_CharacterSlots.end(), 0u);
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& character = m_CharacterRects[i];
        // An entry without an index takes its place in the list, so the first becomes 0. The value
        // is written back to the list and therefore holds for later rebuilds.
        if (character.index == CharacterInfo::kUnassignedIndex)
            character.index = uint32_t(i);
        IndexCharacter(character);
    }
}

// Duplicates are treated differently by the two tables: a direct slot takes the latest character,
// while the hash index keeps the first.
void Font::IndexCharacter(const CharacterInfo& character)
{
    if (character.index < uint32_t(kAsciiSlotCount) && character.size == 0 && character.style == 0)
    {
        m_AsciiCharacters[character.index] = character;
        return;
    }
    // The first character of a key keeps it.
    if (FindCharacterPosition(character.index, character.size, character.style) != UINT32_MAX)
        return;
    m_CharacterMap.push_back(character);
    // At most half the slots taken.
    if (m_CharacterMap.size() * 2 > m_CharacterSlots.size())
    {
        // Growing indexes the whole map, the character just pushed included, so inserting it below
        // as well would give it two slots. The 33rd character triggers this at 64 slots, as 66
        // exceeds 64.
        GrowCharacterSlots();
        return;
    }
    const size_t mask = m_CharacterSlots.size() - 1;
    size_t slot = CharacterSlotHash(character.index, character.size, character.style) & mask;
    while (m_CharacterSlots[slot] != 0)
        slot = (slot + 1) & mask;
    m_CharacterSlots[slot] = uint32_t(m_CharacterMap.size());
}

void Font::AppendCharacter(const Rectf& uv, const Rectf& vert, const uint32_t code, const bool flipped, const int size,
                           const int style, const float advance)
{
    CharacterInfo character;
    // Agrees with MapCharacter as long as no case conversion applies, as in dynamic fonts, so a
    // later request for the same code finds this entry.
    character.index = code - uint32_t(m_AsciiStartOffset);
    character.uv = uv;
    character.vert = vert;
    character.advance = advance;
    // Stored the way NormalizeRequest spells it. That function also limits requests to
    // kMaxRequestSize, so an entry appended with a larger size would not be found.
    character.size = size == m_FontSize ? 0 : size;
    character.style = style;
    character.lastUsedFrame = CurrentFontFrame();
    character.flipped = flipped;
    m_CharacterRects.push_back(character);
    IndexCharacter(character);
}

void Font::PostLoadSetup(const int mode)
{
    NamedObject::PostLoadSetup(mode);
    // A negative scale marks a grid font still measured in cells. With 16 columns on a texture 256
    // wide the scale becomes 16 / 256 = 0.0625, so quads grow to 16 x 16 and an advance of 1
    // becomes 16. The scale stored afterwards is positive, so a second call does not rescale.
    if (m_PixelScale < 0.0f)
    {
        float scale = 1.0f;
        Object* texture = Object::IDToPointer(GetTextureInstanceID());
        if (texture != nullptr && texture->IsDerivedFromClass(Texture::kClassID))
        {
            const int width = static_cast<Texture*>(texture)->GetDataWidth();
            if (width > 0)
                scale = -m_PixelScale / float(width);
        }
        m_PixelScale = scale;
        for (CharacterInfo& character : m_CharacterRects)
        {
            character.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
            character.advance = character.advance / scale;
        }
        m_LineSpacing = m_LineSpacing / scale;
    }
    // Must follow the rescaling above, because the tables copy the characters.
    RebuildCharacterTables();
    if (IsDynamic())
    {
        // Guarantees at least one name before the font data is loaded.
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.emplace_back("Arial");
        }
        LoadFontData();
        ResetDynamicTexture();
        // Mode 0 announces the rebuilt texture and refreshes the text users, a mode with bit 0 set
        // only announces, and other modes, such as 2, only refresh. Static fonts skip the
        // announcement but follow the same rule for the refresh.
        if (mode == 0 || (mode & 1) != 0)
            InvokeTextureRebuilt();
    }
    if ((mode & 1) == 0)
        RefreshTextUsers();
}
} // namespace TextRenderingPrivate
