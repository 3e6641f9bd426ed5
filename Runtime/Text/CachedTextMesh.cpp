/*
 * Keeps generated text meshes for reuse, keyed by font, text and layout settings. Get settles the
 * settings, tries a small table of recent lookups, then the hash chains, and generates a new entry
 * only when both miss. The entry list owns the entries; the chains and the recent table merely
 * point to them. Freeing an entry therefore has to take it out of its chain and move the
 * generation count that guards the recent table. GarbageCollect frees entries left unused for too
 * long and Flush frees all. The remaining methods place an entry in a rectangle and convert
 * between characters and positions.
 */
#include "Runtime/Text/CachedTextMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace TextRendering
{
namespace
{
constexpr int kHideAndDontSave = 61;
// A multiple of 4, 16383 * 4, so a cut falls between groups of four vertices, and the highest
// vertex number, 65531, fits the 16-bit indices.
constexpr uint32_t kMaxMeshVertices = 65532;

// The entries in the order they were made. Emptied (and its buffer freed) by
// Flush, so nothing of it outlives the text module.
dynamic_array<CachedTextMesh*>& Entries()
{
    static dynamic_array<CachedTextMesh*> entries(MemoryLabel::Utility);
    return entries;
}

// The entries by hash of font and text: bucket heads (a power of two of them,
// at least as many as entries), each chain in the order of Entries(), so the
// first match of a chain is the first match of the whole list.
dynamic_array<CachedTextMesh*>& Buckets()
{
    static dynamic_array<CachedTextMesh*> buckets(MemoryLabel::Utility);
    return buckets;
}

constexpr size_t kMinBucketCount = 64;

// The font ID is the seed, so the same text in two fonts gets different hashes. Layout settings
// stay out of the hash: entries that differ only in those share a chain, and Matches tells them
// apart.
uint64_t HashFontAndText(const int32_t fontID, const UTF16String& text)
{
    const int length = text.data != nullptr && text.length > 0 ? text.length : 0;
    // Gives the hash a valid address to take when there is no text; with a length of 0 it is not
    // read as text.
    static const uint16_t kNoText = 0;
    return MurmurHash64A(length > 0 ? static_cast<const void*>(text.data) : &kNoText, length * 2,
                         uint64_t(uint32_t(fontID)));
}

CachedTextMesh*& BucketOf(const uint64_t hash)
{
    dynamic_array<CachedTextMesh*>& buckets = Buckets();
    // The mask picks a bucket only while the count is a power of two, and there must be at least
    // one bucket. With 64 buckets the mask is 63.
    return buckets[size_t(hash) & (buckets.size() - 1)];
}

// Every entry chained again, in list order, into twice as many buckets.
void GrowBuckets()
{
    dynamic_array<CachedTextMesh*>& buckets = Buckets();
    // The first call makes 64 buckets; the 65th entry then brings 128. Doubling keeps the count a
    // power of two.
    const size_t count = std::max(kMinBucketCount, buckets.size() * 2);
    buckets.clear();
    buckets.resize_initialized(count, nullptr);
    const dynamic_array<CachedTextMesh*>& entries = Entries();
    // Each entry is put at the head of its chain, so going from the last to the first leaves the
    // chains in list order.
    for (size_t i = entries.size(); i-- > 0;)
    {
        CachedTextMesh*& head = BucketOf(entries[i]->textHash);
        entries[i]->nextInBucket = head;
        head = entries[i];
    }
}

// Appends the entry (already the last of Entries()) to its chain.
void IndexEntry(CachedTextMesh* const entry)
{
    // The entry is already in the list, so growing has chained it along with the others and it
    // must not be added twice.
    if (Entries().size() > Buckets().size())
    {
        GrowBuckets();
        return;
    }
    // Goes to the tail, since adding at the head would make a later entry win a lookup that
    // several entries match.
    CachedTextMesh** link = &BucketOf(entry->textHash);
    while (*link != nullptr)
        link = &(*link)->nextInBucket;
    entry->nextInBucket = nullptr;
    *link = entry;
}

void UnindexEntry(CachedTextMesh* const entry)
{
    // Follows the address of each link, so the head of a chain and an entry further down are
    // unlinked in the same way. The entry must still be alive, as its hash and next pointer are
    // read.
    for (CachedTextMesh** link = &BucketOf(entry->textHash); *link != nullptr; link = &(*link)->nextInBucket)
    {
        if (*link == entry)
        {
            *link = entry->nextInBucket;
            return;
        }
    }
}

// Kept as an instance ID and resolved at each use, so a font object that is gone leads to a new
// resource lookup and not to a stale pointer.
int32_t gBuiltinFont = 0;
// Moves with Flush only; entries freed by GarbageCollect do not change it.
uint32_t gFlushCount = 0;

int32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

Font* FindBuiltinFont()
{
    if (Object* found = Object::IDToPointer(gBuiltinFont))
        return static_cast<Font*>(found);
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    Object* font = resources->GetResource(Font::kClassID, "Arial.ttf");
    gBuiltinFont = font != nullptr ? font->GetInstanceID() : 0;
    return static_cast<Font*>(font);
}

float Snapped(const float value, const bool snap)
{
    // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2.
    return snap ? std::floor(value + 0.5f) : value;
}

bool SameText(const dynamic_array<uint16_t>& stored, const UTF16String& text)
{
    const size_t length = text.length > 0 ? size_t(text.length) : 0;
    // Lengths are compared first, and empty text matches without touching the caller's pointer,
    // which may be null.
    return stored.size() == length && (length == 0 || std::memcmp(stored.data(), text.data, length * 2) == 0);
}

// What a lookup asks for, as Get settles it.
struct LookupKey
{
    // A reference, like the settings below, so a key must not outlive the Get call that made it.
    const UTF16String& text;
    const CachedTextMeshSettings& settings;
    int32_t font;
    int alignment;
    int fontSize;
    int fontStyle;
    bool anyAnchor;
};

inline bool Matches(const CachedTextMesh& entry, const LookupKey& key)
{
    const CachedTextMeshSettings& settings = key.settings;
    // Floats are compared exactly, so the slightest change of wrap width or pixel scale makes
    // another entry. The text comes last because it costs the most to compare.
    return entry.font == key.font &&
           (key.anyAnchor || (entry.anchor == settings.anchor && entry.alignment == key.alignment)) &&
           entry.wrapWidth == settings.wrapWidth && entry.tabSize == settings.tabSize &&
           entry.lineSpacing == settings.lineSpacing && entry.fontSize == key.fontSize &&
           entry.pixelScale == settings.pixelScale && entry.fontStyle == key.fontStyle &&
           entry.richText == settings.richText && entry.pixelCorrect == settings.pixelCorrect &&
           entry.color == settings.color && SameText(entry.text, key.text);
}

// Moves whenever an entry is destroyed, so that no remembered lookup outlives
// its entry.
uint32_t gEntryGeneration = 0;

// The entries last found by the address of their characters, so that a text
// asked for again skips the hash; the entry is still tested against the whole
// key. A key has at most one entry (Get makes one only when none matches),
// except under any anchor, which never comes here. Two-way sets.
struct RecentLookup
{
    // Only a hint: the caller may have written other characters at the same address, which is why
    // a hit still compares the stored text.
    const uint16_t* data = nullptr;
    int32_t length = 0;
    int32_t font = 0;
    uint32_t generation = 0;
    CachedTextMesh* entry = nullptr;
};

struct RecentLookupSet
{
    RecentLookup ways[2];
    // The way the next miss fills: the one not used last.
    uint32_t victim = 0;
};

constexpr int kRecentLookupSetBits = 9;

RecentLookupSet& RecentLookupSetOf(const UTF16String& text, const int32_t font)
{
    static RecentLookupSet sets[size_t(1) << kRecentLookupSetBits];
    // The shift drops the low address bit, which is zero for aligned 16-bit characters; length and
    // font are mixed in higher up.
    const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(text.data)) >> 1) ^
                         (uint64_t(uint32_t(text.length)) << 40) ^ (uint64_t(uint32_t(font)) << 20);
    // The top 9 bits of the product select one of the 512 sets.
    return sets[(key * 0x9E3779B97F4A7C15ull) >> (64 - kRecentLookupSetBits)];
}

// The set's remembered entry of the key, else null.
CachedTextMesh* FindRecent(RecentLookupSet& set, const LookupKey& key)
{
    for (uint32_t way = 0; way < 2; ++way)
    {
        const RecentLookup& recent = set.ways[way];
        // The generation must be checked before the entry is followed, since after any destruction
        // the remembered pointer may be dangling.
        if (recent.generation == gEntryGeneration && recent.data == key.text.data && recent.length == key.text.length &&
            recent.font == key.font && Matches(*recent.entry, key))
        {
            // The way just hit is kept and the other becomes the next to be replaced.
            set.victim = 1 - way;
            return recent.entry;
        }
    }
    return nullptr;
}

void Remember(RecentLookupSet* const set, const UTF16String& text, const int32_t font, CachedTextMesh* const entry)
{
    // Lookups under any anchor pass null and are not remembered.
    if (set == nullptr)
        return;
    RecentLookup& recent = set->ways[set->victim];
    set->victim = 1 - set->victim;
    recent.data = text.data;
    recent.length = text.length;
    recent.font = font;
    recent.generation = gEntryGeneration;
    recent.entry = entry;
}

void DestroyEntry(CachedTextMesh* entry)
{
    // One step makes all remembered lookups stale at once, so the table need not be searched for
    // the entry. Lookups of surviving entries go through the hash once more and are then
    // remembered again.
    ++gEntryGeneration;
    DestroyObjectNow(entry->mesh);
    DeleteWithLabel(entry, MemoryLabel::Font);
}
} // namespace

// Null font means the built-in one, and null comes back only if that cannot be had either. The
// cache keeps ownership of the result, which stays valid until GarbageCollect or Flush frees it,
// so callers should ask again rather than hold on to it.
CachedTextMesh* CachedTextMesh::Get(const UTF16String& text, Font* font, const CachedTextMeshSettings& settings)
{
    if (font == nullptr)
        font = FindBuiltinFont();
    if (font == nullptr)
        return nullptr;
    const TextRenderingPrivate::Font& privateFont = *static_cast<const TextRenderingPrivate::Font*>(font);

    int fontSize = std::min(settings.fontSize, kMaxFontSize);
    int fontStyle = settings.fontStyle;
    // Taken before the overrides are zeroed below, because the warning is given only later, when a
    // new entry is made; repeated hits stay silent.
    const bool overridesIgnored = !privateFont.IsDynamic() && (fontSize != 0 || fontStyle != 0);
    if (!privateFont.IsDynamic())
    {
        // With the overrides zeroed, requests for sizes 12 and 20 of a font that is not dynamic
        // share one entry.
        fontSize = 0;
        fontStyle = 0;
    }
    int alignment = settings.alignment;
    // Alignment 3 takes the column of the anchor: anchor 5 gives 5 % 3 = 2. Settling it before the
    // lookup lets this request share an entry with one that asks for alignment 2 directly.
    if (settings.anchor >= 0 && settings.anchor <= 8 && alignment == 3)
        alignment = settings.anchor % 3;
    const bool anyAnchor = settings.anchor == 9;
    const int32_t fontID = font->GetInstanceID();

    const LookupKey key{text, settings, fontID, alignment, fontSize, fontStyle, anyAnchor};
    // Any anchor may match several entries, of which the first is the answer:
    // those lookups take the list's order.
    RecentLookupSet* const recent = anyAnchor ? nullptr : &RecentLookupSetOf(text, fontID);
    if (recent != nullptr)
    {
        if (CachedTextMesh* const found = FindRecent(*recent, key))
        {
            found->lastUsedFrame = CurrentFrame();
            return found;
        }
    }

    const uint64_t hash = HashFontAndText(fontID, text);
    dynamic_array<CachedTextMesh*>& buckets = Buckets();
    // Before the first entry, and after a Flush, there are no buckets and the mask would be
    // meaningless.
    CachedTextMesh* entry = buckets.empty() ? nullptr : buckets[size_t(hash) & (buckets.size() - 1)];
    for (; entry != nullptr; entry = entry->nextInBucket)
    {
        // Chains mix hashes that share their low bits, so the full 64-bit hash is tested before
        // the longer comparison.
        if (entry->textHash != hash || !Matches(*entry, key))
            continue;
        entry->lastUsedFrame = CurrentFrame();
        Remember(recent, text, fontID, entry);
        return entry;
    }

    if (overridesIgnored)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    entry = NewWithLabel<CachedTextMesh>(MemoryLabel::Font);
    entry->font = fontID;
    entry->textHash = hash;
    // An entry needs a definite anchor for GetTextOffset, so a request for any anchor creates it
    // with 0, the first row and column.
    entry->anchor = anyAnchor ? 0 : settings.anchor;
    entry->pixelCorrect = settings.pixelCorrect;
    entry->wrapWidth = settings.wrapWidth;
    entry->alignment = alignment;
    entry->lineSpacing = settings.lineSpacing;
    entry->tabSize = settings.tabSize;
    entry->richText = settings.richText;
    entry->fontSize = fontSize;
    entry->pixelScale = settings.pixelScale;
    entry->fontStyle = fontStyle;
    entry->color = settings.color;
    // The entry keeps its own copy, so the caller's characters may change or go away afterwards.
    if (text.data != nullptr && text.length > 0)
        entry->text.assign(text.data, text.data + text.length);
    // Generate reads the fields set above, so it has to come after them.
    entry->Generate();
    entry->lastUsedFrame = CurrentFrame();
    // Must come before IndexEntry, which counts the list to decide on growing and may rebuild the
    // chains from it.
    Entries().push_back(entry);
    IndexEntry(entry);
    Remember(recent, text, fontID, entry);
    return entry;
}

// Lays the text out in temporary arrays, then copies the result into the mesh, extents and cursor
// positions. The entry's font must still be loaded, as it is looked up by ID again.
void CachedTextMesh::Generate()
{
    using TextRenderingPrivate::TextMeshGenerator;
    TextRenderingPrivate::Font& privateFont = *static_cast<TextRenderingPrivate::Font*>(Object::IDToPointer(font));

    dynamic_array<UIVertex> vertices(MemoryLabel::TempAlloc);
    // Four vertices for each character and four more: 10 characters give 44. Empty text still has
    // 4.
    vertices.resize_initialized(text.size() * 4 + 4, NativeTextGenerator::DefaultVertex());

    TextRenderingPrivate::TextMeshGeneratorSettings settings;
    settings.color = color;
    settings.size = fontSize;
    settings.richText = richText;
    settings.style = fontStyle;
    settings.lineSpacing = lineSpacing;
    settings.pixelGrid = pixelScale;
    settings.alignment = alignment;
    // Clamped while still a float, because converting a float outside the range of int is
    // undefined.
    settings.tabSize = int(std::clamp(tabSize, -1e6f, 1e6f));
    settings.pixelSnapping = pixelCorrect;
    settings.wrapWidth = wrapWidth;
    settings.heightLimit = FLT_MAX;
    TextMeshGenerator layout(text.data(), int(text.size()), privateFont, vertices, settings);
    // Two triangles for each character quad make six indices.
    layout.GetIndices(0).reserve(text.size() * 6);
    layout.Prepare();
    layout.Generate();
    // Read only after Generate has run, as are the indices and cursor positions further down.
    extents = layout.GetTextExtents();

    // An existing mesh is emptied and filled again, so the object stays the same for whoever
    // refers to it.
    if (mesh != nullptr)
    {
        mesh->Clear(true);
    }
    else
    {
        mesh = static_cast<Mesh*>(
            Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::VertexData, CreationMode::RegisterNow));
        if (mesh != nullptr)
        {
            mesh->Reset();
            mesh->PostLoadSetup(4);
            mesh->SetHideFlags(kHideAndDontSave);
        }
    }
    if (mesh != nullptr)
    {
        // Longer text is cut here and not in the layout, so extents and cursor positions still
        // come from the full run.
        const uint32_t count = std::min(uint32_t(vertices.size()), kMaxMeshVertices);
        dynamic_array<Vector3f> positions(count, MemoryLabel::TempAlloc);
        dynamic_array<ColorRGBA32> colors(count, MemoryLabel::TempAlloc);
        dynamic_array<Vector2f> uvs(count, MemoryLabel::TempAlloc);
        for (uint32_t v = 0; v < count; ++v)
        {
            positions[v] = vertices[v].position;
            colors[v] = vertices[v].color;
            uvs[v] = vertices[v].uv0;
        }
        mesh->SetVertices(positions.data(), count);
        mesh->SetColors32(colors.data(), count);
        mesh->SetUV(0, &uvs.data()->x, 2, count);
        mesh->SetSubMeshCount(uint32_t(layout.GetMaterialCount()), false);
        for (int m = 0; m < layout.GetMaterialCount(); ++m)
        {
            const dynamic_array<uint16_t>& indices = layout.GetIndices(m);
            // A material without indices keeps its submesh number, so the later ones still line up
            // with their materials.
            if (!indices.empty())
                mesh->SetIndices(indices.data(), uint32_t(indices.size()), uint32_t(m), kPrimitiveTriangles, 1);
        }
        // The box is given by centre and half size: x = 10 with width 40 gives centre 30 and half
        // 20. Depth is zero because the text is flat.
        const Vector3f half(extents.width * 0.5f, extents.height * 0.5f, 0.0f);
        mesh->SetLocalAABB(AABB(Vector3f(extents.x + half.x, extents.y + half.y, 0.0f), half));
        mesh->SetChannelsDirty(mesh->GetChannelMask(), false);
    }
    // Copied because the layout object ends with this call.
    cursorPositions.assign(layout.GetCursorPositions().begin(), layout.GetCursorPositions().end());
}

// The anchor is row * 3 + column, so 5 is the middle row at the right edge. For a rectangle at
// (10, 20) of 100 by 40 and text 10 high that gives x = 110 and y = (20 + 60 - 10) / 2 = 35. Only
// the text height is used; x is just the edge or middle of the rectangle.
Vector2f CachedTextMesh::GetTextOffset(const CachedTextMesh& entry, const Rectf& rect)
{
    if (entry.anchor < 0 || entry.anchor > 8)
        return Vector2f(0.0f, 0.0f);
    const int column = entry.anchor % 3;
    const int row = entry.anchor / 3;
    const float textHeight = entry.extents.height;
    float x = rect.x;
    if (column == 1)
        x = rect.x + rect.width * 0.5f;
    else if (column == 2)
        x = rect.x + rect.width;
    float y = rect.y;
    if (row == 1)
        y = (rect.y + (rect.y + rect.height) - textHeight) * 0.5f;
    else if (row == 2)
        y = rect.y + rect.height - textHeight;
    return Vector2f(Snapped(x, entry.pixelCorrect), Snapped(y, entry.pixelCorrect));
}

Vector2f CachedTextMesh::GetCursorPosition(const CachedTextMesh& entry, const Rectf& rect, int index)
{
    if (index < 0)
        index = 0;
    index = std::min(index, int(entry.text.size()));
    // Index 16382 needs 4 * 16382 + 4 = 65532 and passes; 16383 needs 65536 and is replaced. The
    // 64-bit product cannot overflow for long text.
    if (4 * int64_t(index) + 4 > 65535)
        index = TextRenderingPrivate::TextMeshGenerator::kMaxCharacters;
    const Vector2f offset = GetTextOffset(entry, rect);
    if (entry.cursorPositions.empty())
        return offset;
    // There may be fewer positions than characters, so an index past the end lands on the last
    // one.
    index = std::min(index, int(entry.cursorPositions.size()) - 1);
    return entry.cursorPositions[size_t(index)] + offset;
}

// Binary search over the cursor positions, which must be ordered by line with y growing, and by x
// within a line. The point is first moved into the text's own coordinates, the reverse of what
// GetCursorPosition does.
int CachedTextMesh::GetCursorIndexAtPosition(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point)
{
    const Vector2f p = point - GetTextOffset(entry, rect);
    float lineHeight = 0.0f;
    if (const Object* object = Object::IDToPointer(entry.font))
    {
        const TextRenderingPrivate::Font& font = *static_cast<const TextRenderingPrivate::Font*>(object);
        lineHeight = font.m_LineSpacing;
        // Scales the font's line spacing to the entry's size: 18 at font size 16 becomes 36 at
        // size 32.
        if (entry.fontSize != 0 && font.m_FontSize != 0)
            lineHeight = font.m_LineSpacing * float(std::min(entry.fontSize, kMaxFontSize)) / float(font.m_FontSize);
    }
    lineHeight = Snapped(lineHeight, entry.pixelCorrect);

    const dynamic_array<Vector2f>& c = entry.cursorPositions;
    const int count = int(c.size());
    int low = 0;
    int high = count - 1;
    while (low <= high)
    {
        const int mid = (low + high) >> 1;
        // A line covers its y up to, but not including, y + lineHeight. With height 20 and p.y =
        // 25, a cursor at y = 0 is too early, one at 20 is on the line, and one at 40 is too late.
        if (c[mid].y <= p.y - lineHeight)
        {
            low = mid + 1;
            continue;
        }
        if (c[mid].y > p.y)
        {
            high = mid - 1;
            continue;
        }
        // The point's line: compare with the midpoints to the neighbours.
        const Vector2f& right = mid + 1 < count ? c[mid + 1] : c[mid];
        const Vector2f& left = mid > 0 ? c[mid - 1] : c[0];
        // A neighbour on another line is replaced by a far-off x, so a click beyond the end of a
        // line stays on that line: for x = 100 the midpoint moves out to 5050.
        const float rightX = right.y == c[mid].y ? right.x : 10000.0f;
        const float leftX = left.y == c[mid].y ? left.x : -10000.0f;
        if ((c[mid].x + rightX) * 0.5f < p.x)
            low = mid + 1;
        else if ((c[mid].x + leftX) * 0.5f > p.x)
            high = mid - 1;
        else
            return mid;
    }
    // When nothing fits, high is the last position before the point. It is -1 if the point
    // precedes them all or there are no positions, and then 0 is returned.
    return std::max(high, 0);
}

void CachedTextMesh::GarbageCollect()
{
    GarbageCollect(CurrentFrame());
}

void CachedTextMesh::GarbageCollect(const int32_t currentFrame)
{
    dynamic_array<CachedTextMesh*>& entries = Entries();
    // Backwards, so that erasing an entry does not shift those still to be visited.
    for (size_t i = entries.size(); i-- > 0;)
    {
        // An entry unused for exactly kMaxUnusedFrames frames is still kept.
        if (currentFrame - entries[i]->lastUsedFrame <= kMaxUnusedFrames)
            continue;
        // Has to precede DestroyEntry, since it finds the chain through the entry's own hash.
        UnindexEntry(entries[i]);
        DestroyEntry(entries[i]);
        entries.erase(entries.begin() + i);
    }
}

void CachedTextMesh::Flush()
{
    dynamic_array<CachedTextMesh*>& entries = Entries();
    // No unlinking one by one: the whole bucket table is dropped below, and the next Get starts it
    // afresh.
    for (size_t i = entries.size(); i-- > 0;)
        DestroyEntry(entries[i]);
    entries.clear_dealloc();
    Buckets().clear_dealloc();
    ++gFlushCount;
}

uint32_t CachedTextMesh::GetFlushCount()
{
    return gFlushCount;
}

size_t CachedTextMesh::GetEntryCount()
{
    return Entries().size();
}
} // namespace TextRendering
