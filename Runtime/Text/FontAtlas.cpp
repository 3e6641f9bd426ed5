// The dynamic glyph atlas of a font: characters are rendered on demand and
// packed into square pages of a single-channel texture. The corner set is
// ordered by x + y so that searches try the corners nearest the page origin
// first; a full atlas is rebuilt with only the characters used this frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/RichTextMarkup.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextRenderingPrivate
{
namespace
{
// Nested rebuilds (a text user requesting characters while it is refreshed)
// notify the managed side once, at the outermost level.
int gFontRebuildDepth = 0;
GlyphRendererFunction gGlyphRenderer = nullptr;
void (*gRefreshTextUsers)() = nullptr;

uint32_t NextPowerOfTwoOrZero(const uint64_t value)
{
    if (value == 0)
        return 0;
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return power > 0xFFFFFFFFull ? 0x80000000u : uint32_t(power);
}

// Where a cell that fits at `position` ends when slid towards 0 one step at a
// time while the next step still fits and stays at 1 or above, in one pass
// over the placed cells. Along the slide axis, a placed cell sharing the
// cell's band on the other axis blocks the integer positions strictly between
// its start minus the cell's length and its end; the slide stops just past
// the nearest blocked position below `position`.
// maker: a placed cell tried first (none when not below the page's count);
// one that blocks and ends at `position` stops the slide before it starts.
template <bool kAlongX>
int32_t SlideTowardsOriginAlong(const dynamic_array<AtlasCellGroup>& placed, const uint32_t placedCount,
                                const int32_t position, const int32_t length, const int32_t band,
                                const int32_t bandLength, const uint32_t maker)
{
    if (position < 2)
        return position;
    const int32_t bandEnd = band + bandLength;
    if (maker < placedCount)
    {
        const AtlasCellGroup& group = placed[maker / 4];
        const uint32_t lane = maker % 4;
        const int32_t start = kAlongX ? group.x[lane] : group.y[lane];
        const int32_t end = kAlongX ? group.right[lane] : group.bottom[lane];
        const int32_t other = kAlongX ? group.y[lane] : group.x[lane];
        const int32_t otherEnd = kAlongX ? group.bottom[lane] : group.right[lane];
        if (end == position && band < otherEnd && other < bandEnd &&
            int32_t(uint32_t(end) - uint32_t(start) + uint32_t(length)) > 1)
            return position;
    }
#if defined(__SSE2__)
    const __m128i positions = _mm_set1_epi32(position);
    const __m128i lengths = _mm_set1_epi32(length);
    const __m128i ones = _mm_set1_epi32(1);
    const __m128i bands = _mm_set1_epi32(band);
    const __m128i bandEnds = _mm_set1_epi32(bandEnd);
    // The running maximum of the blocking ends, four lanes at a time; a lane
    // that does not block contributes 0, below the stop's least value of 1.
    __m128i stops = ones;
    for (size_t i = placed.size(); i-- > 0;)
    {
        const AtlasCellGroup& group = placed[i];
        const __m128i start = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAlongX ? group.x : group.y));
        const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAlongX ? group.right : group.bottom));
        const __m128i other = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAlongX ? group.y : group.x));
        const __m128i otherEnd =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kAlongX ? group.bottom : group.right));
        const __m128i sharesBand = _mm_and_si128(_mm_cmpgt_epi32(otherEnd, bands), _mm_cmpgt_epi32(bandEnds, other));
        const __m128i longEnough = _mm_cmpgt_epi32(_mm_add_epi32(_mm_sub_epi32(end, start), lengths), ones);
        const __m128i blocks = _mm_andnot_si128(_mm_cmpgt_epi32(end, positions), _mm_and_si128(sharesBand, longEnough));
        const __m128i candidate = _mm_and_si128(blocks, end);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(candidate, positions)) != 0)
            return position;
        const __m128i greater = _mm_cmpgt_epi32(candidate, stops);
        stops = _mm_or_si128(_mm_and_si128(greater, candidate), _mm_andnot_si128(greater, stops));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), stops);
    return std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#else
    int32_t stop = 1;
    for (const AtlasCellGroup& group : placed)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const int32_t start = kAlongX ? group.x[lane] : group.y[lane];
            const int32_t end = kAlongX ? group.right[lane] : group.bottom[lane];
            const int32_t other = kAlongX ? group.y[lane] : group.x[lane];
            const int32_t otherEnd = kAlongX ? group.bottom[lane] : group.right[lane];
            const bool sharesBand = band < otherEnd && other < bandEnd;
            const bool blocks = sharesBand && int64_t(end) - start + length >= 2 && end <= position;
            stop = blocks && end > stop ? end : stop;
        }
    }
    return stop;
#endif
}

int32_t SlideTowardsOrigin(const dynamic_array<AtlasCellGroup>& placed, const uint32_t placedCount,
                           const int32_t position, const int32_t length, const int32_t band, const int32_t bandLength,
                           const uint32_t maker, const bool alongX)
{
    return alongX ? SlideTowardsOriginAlong<true>(placed, placedCount, position, length, band, bandLength, maker)
                  : SlideTowardsOriginAlong<false>(placed, placedCount, position, length, band, bandLength, maker);
}

// The cheap tests of a cell's fit: inside the page, and clear of the cell
// that blocked the last cell tried at this corner, which stays where it is
// placed and so mostly overlaps this one too.
inline bool CellInPageAndClearOfBlocker(const dynamic_array<AtlasCellGroup>& placed, const uint32_t placedCount,
                                        const uint32_t pageSize, const AtlasCell& cell, const uint32_t blocker)
{
    if (cell.x < 0 || cell.y < 0)
        return false;
    if (int64_t(cell.x) + cell.width > int64_t(pageSize) || int64_t(cell.y) + cell.height > int64_t(pageSize))
        return false;
    if (blocker < placedCount)
    {
        const AtlasCellGroup& group = placed[blocker / 4];
        const uint32_t lane = blocker % 4;
        if (cell.x < group.right[lane] && cell.y < group.bottom[lane] && group.x[lane] < cell.x + cell.width &&
            group.y[lane] < cell.y + cell.height)
            return false;
    }
    return true;
}

// Font::CellFits and, for a cell that fits, its x slid towards 0 as
// SlideTowardsOriginAlong<true> slides it, in one pass over the placed cells:
// the slide reads the cells of the same band that the fit test reads.
bool CellFitsAndSlideX(const Font& font, AtlasCell& cell, uint32_t& blocker, const uint32_t maker)
{
#if defined(__SSE2__)
    const dynamic_array<AtlasCellGroup>& placed = font.m_PlacedCells;
    const uint32_t placedCount = font.m_PlacedCellCount;
    if (!CellInPageAndClearOfBlocker(placed, placedCount, font.m_PageSize, cell, blocker))
        return false;
    const int32_t right = cell.x + cell.width;
    const int32_t bottom = cell.y + cell.height;

    // The slide stays where it starts below 2, or when the corner's maker
    // ends at the cell, shares its band and is long enough to block.
    const int32_t position = cell.x;
    bool stays = position < 2;
    if (!stays && maker < placedCount)
    {
        const AtlasCellGroup& group = placed[maker / 4];
        const uint32_t lane = maker % 4;
        stays = group.right[lane] == position && cell.y < group.bottom[lane] && group.y[lane] < bottom &&
                int32_t(uint32_t(group.right[lane]) - uint32_t(group.x[lane]) + uint32_t(cell.width)) > 1;
    }

    const __m128i lefts = _mm_set1_epi32(cell.x);
    const __m128i tops = _mm_set1_epi32(cell.y);
    const __m128i rights = _mm_set1_epi32(right);
    const __m128i bottoms = _mm_set1_epi32(bottom);
    const __m128i lengths = _mm_set1_epi32(cell.width);
    const __m128i ones = _mm_set1_epi32(1);
    __m128i stops = ones;
    __m128i atPosition = _mm_setzero_si128();
    // The newest cells first, as CellFits: an overlap is found early.
    for (size_t i = placed.size(); i-- > 0;)
    {
        const AtlasCellGroup& group = placed[i];
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.x));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.y));
        const __m128i groupRight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.right));
        const __m128i groupBottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.bottom));
        const __m128i sharesBand = _mm_and_si128(_mm_cmpgt_epi32(groupBottom, tops), _mm_cmpgt_epi32(bottoms, y));
        const __m128i overlaps =
            _mm_and_si128(sharesBand, _mm_and_si128(_mm_cmpgt_epi32(groupRight, lefts), _mm_cmpgt_epi32(rights, x)));
        const int mask = _mm_movemask_epi8(overlaps);
        if (mask != 0)
        {
            blocker = uint32_t(i * 4 + size_t(__builtin_ctz(uint32_t(mask)) / 4));
            return false;
        }
        // A cell of the band ending at or before the cell blocks the slide
        // from its end on (the running maximum, 0 for the others).
        const __m128i longEnough = _mm_cmpgt_epi32(_mm_add_epi32(_mm_sub_epi32(groupRight, x), lengths), ones);
        const __m128i blocks =
            _mm_andnot_si128(_mm_cmpgt_epi32(groupRight, lefts), _mm_and_si128(sharesBand, longEnough));
        const __m128i candidate = _mm_and_si128(blocks, groupRight);
        atPosition = _mm_or_si128(atPosition, _mm_cmpeq_epi32(candidate, lefts));
        const __m128i greater = _mm_cmpgt_epi32(candidate, stops);
        stops = _mm_or_si128(_mm_and_si128(greater, candidate), _mm_andnot_si128(greater, stops));
    }
    if (stays || _mm_movemask_epi8(atPosition) != 0)
        return true;
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), stops);
    cell.x = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    return true;
#else
    if (!font.CellFits(cell, blocker))
        return false;
    cell.x = SlideTowardsOrigin(font.m_PlacedCells, font.m_PlacedCellCount, cell.x, cell.width, cell.y, cell.height,
                                maker, true);
    return true;
#endif
}

bool CornerLess(const AtlasCorner& a, const AtlasCorner& b)
{
    const int64_t sumA = int64_t(a.x) + a.y;
    const int64_t sumB = int64_t(b.x) + b.y;
    if (sumA != sumB)
        return sumA < sumB;
    return a.x < b.x;
}

int32_t CurrentAtlasFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

TextureColorSpace AtlasColorSpace(const Texture2D& texture)
{
    return GetActiveColorSpace() == 1 ? TextureColorSpace(texture.GetColorSpace()) : kTexColorSpaceLinear;
}

// Characters are queued a run at a time while the text is walked and rendered
// back to back when the run is placed, so that the renderer's code is not
// evicted from the instruction cache by the walk between its calls; a run
// ends at this many queued renders, and its renders are taken in batches of
// about this many bytes of images.
constexpr size_t kGlyphRunRenders = 16;
constexpr size_t kGlyphRunBytes = 64 * 1024;
// Where a rendered image of no texels points (its pixels are not null).
const uint8_t kNoTexels[1] = {0};

// A request of a run, in walk order: a character found cached when walked
// (touched in turn) or one rendered ahead, the bytes of its image the placing
// reads at pixelOffset of the run's bytes.
struct RunGlyph
{
    uint32_t code;
    int32_t size;
    int32_t style;
    // The largest size requested up to and including this request.
    int32_t largest;
    bool renderedAhead;
    // Queued for rendering ahead and not rendered yet.
    bool pending;
    bool rendered;
    bool hasPixels;
    GlyphImage image;
    size_t pixelOffset;
    size_t pixelBytes;
};

// The glyphs of a run, and the ones rendered ahead of a glyph that did not fit
// (the pass starts again from the first request): the next pass takes them in
// order instead of rendering them again.
struct GlyphRun
{
    dynamic_array<RunGlyph> glyphs{MemoryLabel::TempAlloc};
    dynamic_array<uint8_t> pixels{MemoryLabel::TempAlloc};
    // Glyphs rendered ahead in the run (leftovers taken count too).
    size_t renders = 0;
    // Bit i set when a glyph rendered ahead has a key index of i modulo 64.
    uint64_t keyBits = 0;
    dynamic_array<RunGlyph> leftovers{MemoryLabel::TempAlloc};
    dynamic_array<uint8_t> leftoverPixels{MemoryLabel::TempAlloc};
    size_t nextLeftover = 0;
    // Transposed or compacted images of the glyphs being placed.
    dynamic_array<uint8_t> staging{MemoryLabel::TempAlloc};

    void Clear()
    {
        glyphs.clear();
        pixels.clear();
        renders = 0;
        keyBits = 0;
    }
};

// Whether placing the run's characters could change what a request of the
// code at this size and style finds (the key a placed character is indexed by
// against the one a request looks up).
bool RunMayAnswer(const Font& font, const GlyphRun& run, const uint32_t code, const int32_t size, const int32_t style)
{
    const uint32_t index = font.MapCharacter(code);
    if ((run.keyBits >> (index % 64) & 1) == 0)
        return false;
    const int32_t key = size == font.m_FontSize ? 0 : size;
    for (const RunGlyph& glyph : run.glyphs)
    {
        if (glyph.renderedAhead && glyph.style == style && glyph.code - uint32_t(font.m_AsciiStartOffset) == index &&
            (glyph.size == font.m_FontSize ? 0 : glyph.size) == key)
            return true;
    }
    return false;
}

void AppendGlyphPixels(dynamic_array<uint8_t>& to, const uint8_t* const from, const size_t count)
{
    const size_t start = to.size();
    to.resize_uninitialized(start + count);
    std::memcpy(to.data() + start, from, count);
}

// Queues the character to be rendered ahead of its placing.
void QueueRenderAhead(Font& font, GlyphRun& run, const RunGlyph& request)
{
    RunGlyph& glyph = run.glyphs.push_back(request);
    glyph.renderedAhead = true;
    glyph.pending = true;
    run.keyBits |= uint64_t(1) << ((request.code - uint32_t(font.m_AsciiStartOffset)) % 64);
    ++run.renders;
}

// Renders the queued character (or takes the next leftover when it is the
// same request: the image depends on nothing else) and appends its image to
// the run's bytes. The memo is the batch's.
void RenderQueued(Font& font, GlyphRun& run, RunGlyph& glyph, const float scale, GlyphRenderMemo& memo)
{
    glyph.pending = false;
    glyph.pixelOffset = run.pixels.size();
    if (run.nextLeftover < run.leftovers.size())
    {
        const RunGlyph& left = run.leftovers[run.nextLeftover];
        if (left.code == glyph.code && left.size == glyph.size && left.style == glyph.style)
        {
            glyph.rendered = left.rendered;
            glyph.hasPixels = left.hasPixels;
            glyph.image = left.image;
            glyph.pixelBytes = left.pixelBytes;
            AppendGlyphPixels(run.pixels, run.leftoverPixels.data() + left.pixelOffset, left.pixelBytes);
            ++run.nextLeftover;
            return;
        }
    }
    GlyphImage image;
    const uint32_t style = uint32_t(glyph.style) | font.m_DefaultStyle;
    glyph.rendered = gGlyphRenderer != nullptr
                         ? gGlyphRenderer(font, glyph.code, glyph.size, scale, style, image)
                         : RenderBatchedGlyph(font, glyph.code, glyph.size, scale, style, image, memo);
    glyph.image = image;
    glyph.image.pixels = nullptr;
    glyph.hasPixels = glyph.rendered && image.pixels != nullptr;
    glyph.pixelBytes = 0;
    if (!glyph.hasPixels || image.width <= 0 || image.height <= 0)
        return;
    // The bytes the placing reads: rows of pitch bytes up to the last row's
    // width, or width * height bytes when the rows overlap.
    const size_t width = size_t(image.width);
    const size_t height = size_t(image.height);
    glyph.pixelBytes = image.pitch >= image.width ? (height - 1) * size_t(image.pitch) + width : width * height;
    AppendGlyphPixels(run.pixels, image.pixels, glyph.pixelBytes);
}

// Renders the queued characters from the first on, until the images taken
// reach the batch's bytes. The glyphs before the first are placed: their
// bytes are dropped.
void RenderQueuedBatch(Font& font, GlyphRun& run, const size_t first, const float scale)
{
    run.pixels.clear();
    // Only the batch's renders run on the faces until it ends.
    GlyphRenderMemo memo;
    for (size_t i = first; i < run.glyphs.size() && run.pixels.size() < kGlyphRunBytes; ++i)
    {
        if (run.glyphs[i].pending)
            RenderQueued(font, run, run.glyphs[i], scale, memo);
    }
}

// Touches or places the run's requests in order. At one that does not fit,
// largest becomes what it was at that request, the glyphs rendered after it
// are kept as leftovers, and the result is false.
bool PlaceGlyphRun(Font& font, GlyphRun& run, int& largest, const float scale)
{
    // Placing changes neither the atlas texture nor the device.
    const AtlasUploadTarget target{font.GetDynamicTexture(), PeekGfxDevice(), &run.staging};
    for (size_t i = 0; i < run.glyphs.size(); ++i)
    {
        RunGlyph& glyph = run.glyphs[i];
        bool placed = false;
        if (glyph.renderedAhead)
        {
            if (glyph.pending)
                RenderQueuedBatch(font, run, i, scale);
            // Not cached when walked, and the run placed before it indexes
            // other keys only (RunMayAnswer): still not cached.
            if (glyph.hasPixels)
                glyph.image.pixels = glyph.pixelBytes != 0 ? run.pixels.data() + glyph.pixelOffset : kNoTexels;
            placed = font.PlaceCharacter(glyph.code, glyph.size, glyph.style, glyph.rendered, glyph.image, target);
        }
        else if (font.TouchCharacter(glyph.code, glyph.size, glyph.style))
        {
            continue;
        }
        else
        {
            placed = font.AddCharacterToTexture(glyph.code, glyph.size, glyph.style, scale);
        }
        if (placed)
            continue;
        largest = glyph.largest;
        run.leftovers.clear();
        for (size_t k = i + 1; k < run.glyphs.size(); ++k)
        {
            if (run.glyphs[k].renderedAhead && !run.glyphs[k].pending)
                run.leftovers.push_back(run.glyphs[k]);
        }
        run.leftoverPixels.swap(run.pixels);
        run.nextLeftover = 0;
        run.Clear();
        return false;
    }
    run.Clear();
    return true;
}
} // namespace

void SetGlyphRenderer(const GlyphRendererFunction renderer)
{
    gGlyphRenderer = renderer;
}

void SetTextUsersRefreshCallback(void (*refresh)())
{
    gRefreshTextUsers = refresh;
}

void RefreshTextUsers()
{
    if (gRefreshTextUsers != nullptr)
        gRefreshTextUsers();
}

void RecreateDynamicFontTextures()
{
    dynamic_array<Object*> fonts(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(TextRendering::Font::kClassID, fonts, false);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetDynamicTexture();
    RefreshTextUsers();
}

Texture2D* Font::GetDynamicTexture() const
{
    Texture* texture = m_Texture;
    if (texture == nullptr || !texture->IsDerivedFromClass(Texture2D::kClassID))
        return nullptr;
    return static_cast<Texture2D*>(texture);
}

void Font::StartNewPage()
{
    m_FreeCorners.clear();
    m_FreeCorners.push_back(AtlasCorner{0, 0});
    m_PlacedCells.clear();
    m_PlacedCellCount = 0;
    m_CornerCursor = 0;
}

void Font::RemoveCorner(const uint32_t position)
{
    m_FreeCorners.erase(m_FreeCorners.begin() + position);
    if (m_CornerCursor > position)
        --m_CornerCursor;
}

// Keeps the cursor on the corner it stood at (or at the end), as an iterator would.
void Font::InsertCorner(const AtlasCorner corner)
{
    const size_t size = m_FreeCorners.size();
    const AtlasCorner* const first = m_FreeCorners.begin();
    const AtlasCorner* const place = std::lower_bound(first, first + size, corner, CornerLess);
    if (place != first + size && place->x == corner.x && place->y == corner.y)
        return;
    const size_t position = size_t(place - first);
    // One slot more at the end; the corners from position on move up into it.
    m_FreeCorners.push_back();
    AtlasCorner* const corners = m_FreeCorners.data();
    std::memmove(static_cast<void*>(corners + position + 1), corners + position,
                 (size - position) * sizeof(AtlasCorner));
    corners[position] = corner;
    if (position <= m_CornerCursor)
        ++m_CornerCursor;
}

void Font::PlaceCell(const AtlasCell& cell)
{
    const uint32_t lane = m_PlacedCellCount % 4;
    if (lane == 0)
    {
        AtlasCellGroup unused;
        for (int i = 0; i < 4; ++i)
        {
            unused.x[i] = 0;
            unused.y[i] = 0;
            unused.right[i] = INT32_MIN;
            unused.bottom[i] = INT32_MIN;
        }
        m_PlacedCells.push_back(unused);
    }
    AtlasCellGroup& group = m_PlacedCells.back();
    group.x[lane] = cell.x;
    group.y[lane] = cell.y;
    group.right[lane] = cell.x + cell.width;
    group.bottom[lane] = cell.y + cell.height;
    ++m_PlacedCellCount;
}

bool Font::CellFits(const AtlasCell& cell, uint32_t& blocker) const
{
    if (!CellInPageAndClearOfBlocker(m_PlacedCells, m_PlacedCellCount, m_PageSize, cell, blocker))
        return false;
    const int32_t right = cell.x + cell.width;
    const int32_t bottom = cell.y + cell.height;
#if defined(__SSE2__)
    const __m128i lefts = _mm_set1_epi32(cell.x);
    const __m128i tops = _mm_set1_epi32(cell.y);
    const __m128i rights = _mm_set1_epi32(right);
    const __m128i bottoms = _mm_set1_epi32(bottom);
    // The newest cells first: they lie next to the free corners tried, so an
    // overlap is found early.
    for (size_t i = m_PlacedCells.size(); i-- > 0;)
    {
        const AtlasCellGroup& group = m_PlacedCells[i];
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.x));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.y));
        const __m128i groupRight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.right));
        const __m128i groupBottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.bottom));
        const __m128i overlaps =
            _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(groupRight, lefts), _mm_cmpgt_epi32(groupBottom, tops)),
                          _mm_and_si128(_mm_cmpgt_epi32(rights, x), _mm_cmpgt_epi32(bottoms, y)));
        const int mask = _mm_movemask_epi8(overlaps);
        if (mask != 0)
        {
            blocker = uint32_t(i * 4 + size_t(__builtin_ctz(uint32_t(mask)) / 4));
            return false;
        }
    }
#else
    for (size_t i = 0; i < m_PlacedCells.size(); ++i)
    {
        const AtlasCellGroup& group = m_PlacedCells[i];
        for (uint32_t lane = 0; lane < 4; ++lane)
        {
            if (cell.x < group.right[lane] && cell.y < group.bottom[lane] && group.x[lane] < right &&
                group.y[lane] < bottom)
            {
                blocker = uint32_t(i * 4 + lane);
                return false;
            }
        }
    }
#endif
    return true;
}

void Font::GrowTexture(const int largestSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    const uint32_t wanted = NextPowerOfTwoOrZero(uint64_t(std::max(largestSize, 0)) * 4);
    m_PageSize = std::min(m_TextureWidth, std::max(m_PageSize, wanted));
}

bool Font::ResetDynamicTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    RebuildCharacterTables();

    const int32_t deviceLimit = GetGraphicsCaps().maxTextureSize;
    const uint32_t limit = deviceLimit > 0 ? std::min(uint32_t(deviceLimit), kMaxAtlasSide) : kMaxAtlasSide;
    if (m_TextureWidth > limit || m_TextureHeight > limit)
    {
        ErrorString(FormatString("Failed to update dynamic font (%s) texture; all the needed characters do not fit "
                                 "onto a single texture (max size %i). Try using less text or a smaller font size.",
                                 GetName(), int(limit)));
        m_TextureWidth = limit;
        m_TextureHeight = limit;
        return false;
    }
    Texture2D* texture = GetDynamicTexture();
    if (texture == nullptr)
        return false;

    // Without a graphics device (a process that only loads data) the atlas
    // keeps its size and pages; nothing is uploaded.
    GfxDevice* const device = PeekGfxDevice();
    const GfxDeviceRenderer renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    const bool alwaysRecreate = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                                renderer == kGfxRendererOpenGLCore || renderer == kGfxRendererMetal;
    // The glyphs are written straight into the device copy: the texture keeps
    // no CPU image, and its device storage is made without texels.
    texture->SetWrittenOnDevice(true);
    if (alwaysRecreate || texture->GetDataWidth() != int(m_TextureWidth) ||
        texture->GetDataHeight() != int(m_TextureHeight) || !texture->IsUploaded())
    {
        if (!texture->InitTexture(int32_t(m_TextureWidth), int32_t(m_TextureHeight), TextureFormat::Alpha8,
                                  Texture2D::kInitNoCPUBlock, 1, 1))
            return false;
        texture->Apply(false, false);
    }

    if (device != nullptr)
    {
        const size_t byteCount = size_t(m_TextureWidth) * m_TextureHeight;
        dynamic_array<uint8_t> zeros(byteCount, uint8_t(0), MemoryLabel::TempAlloc);
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), byteCount, 0, 0, 0, int(m_TextureWidth),
                                       int(m_TextureHeight), TextureFormat::Alpha8, AtlasColorSpace(*texture));
    }
    StartNewPage();
    m_PageIndex = 0;
    const uint32_t wanted = NextPowerOfTwoOrZero(uint64_t(std::max(m_FontSize, 0)) * 8);
    m_PageSize = std::min(m_TextureWidth, std::max(m_PageSize, wanted));
    return true;
}

void Font::CollectCharactersUsedThisFrame(const CharacterRequest* request, const int count,
                                          dynamic_array<CharacterRequest>& out) const
{
    const int32_t frame = CurrentAtlasFrame();
    out.clear();
    for (int i = 0; i < count; ++i)
        out.push_back(CharacterRequest{request[i].code, -1, -1});
    for (const CharacterInfo& character : m_AsciiCharacters)
    {
        if (character.lastUsedFrame == frame && character.index != CharacterInfo::kUnassignedIndex)
            out.push_back(CharacterRequest{character.index, character.size, character.style});
    }
    // The other characters in the order of their keys (index, size, style).
    const size_t mapped = out.size();
    for (const CharacterInfo& character : m_CharacterMap)
    {
        if (character.lastUsedFrame == frame)
            out.push_back(CharacterRequest{character.index, character.size, character.style});
    }
    std::sort(out.begin() + mapped, out.end(),
              [](const CharacterRequest& a, const CharacterRequest& b)
              {
                  if (a.code != b.code)
                      return a.code < b.code;
                  if (a.size != b.size)
                      return a.size < b.size;
                  return a.style < b.style;
              });
}

bool Font::CacheFontForText(const uint16_t* text, const int count, const int size, const int style,
                            const TextFormatChanges* changes, const float scale)
{
    if (!IsDynamic())
        return true;
    if (GetDynamicTexture() == nullptr && !ResetDynamicTexture())
        return false;

    dynamic_array<CharacterRequest> requests(size_t(std::max(count, 0)), MemoryLabel::TempAlloc);
    for (int i = 0; i < count; ++i)
        requests[size_t(i)] = CharacterRequest{text[i], -1, -1};
    const size_t changeCount = changes != nullptr ? changes->size() : 0;
    bool overrides = false;
    int largest = 0;

    // Each pass walks the requests from the start; a request that does not fit
    // rebuilds the atlas and starts the walk again. Requests not cached are
    // rendered a run at a time and placed, with the cached ones of the run
    // touched, in order when the run ends.
    GlyphRun run;
    for (;;)
    {
        run.Clear();
        TextFormatStack formats(ColorRGBA32(255, 255, 255, 255), size, style);
        size_t nextChange = 0;
        bool placed = true;
        for (size_t e = 0; e < requests.size(); ++e)
        {
            while (nextChange < changeCount && int64_t(e) >= (*changes)[nextChange].start)
            {
                formats.Apply((*changes)[nextChange]);
                e += size_t(std::max((*changes)[nextChange].length, 0));
                ++nextChange;
            }
            if (e >= requests.size())
                break;

            int s = formats.Top().size;
            int t = formats.Top().style;
            if (overrides && requests[e].size != -1)
            {
                s = requests[e].size;
                t = requests[e].style;
            }
            if (s == m_FontSize)
                s = 0;
            s = std::min(s, kMaxRequestSize);
            largest = std::max(largest, s);
            const uint32_t code = requests[e].code;
            if (code < 32)
                continue;
            if (run.glyphs.empty())
            {
                if (TouchCharacter(code, s, t))
                    continue;
            }
            else if (RunMayAnswer(*this, run, code, s, t))
            {
                // What it finds depends on the run: place the run first.
                if (!(placed = PlaceGlyphRun(*this, run, largest, scale)))
                    break;
                if (TouchCharacter(code, s, t))
                    continue;
            }
            const RunGlyph request{code, s, t, largest, false, false, false, false, GlyphImage(), 0, 0};
            if (!run.glyphs.empty() && IsCharacterCached(code, s, t))
            {
                run.glyphs.push_back(request);
                continue;
            }
            QueueRenderAhead(*this, run, request);
            if (run.renders >= kGlyphRunRenders)
            {
                if (!(placed = PlaceGlyphRun(*this, run, largest, scale)))
                    break;
            }
        }
        if (placed && PlaceGlyphRun(*this, run, largest, scale))
            break;

        if (overrides)
        {
            GrowTexture(largest);
        }
        else
        {
            dynamic_array<CharacterRequest> collected(MemoryLabel::TempAlloc);
            CollectCharactersUsedThisFrame(requests.data(), int(requests.size()), collected);
            requests.swap(collected);
            overrides = true;
            if (double(requests.size()) > 0.8 * double(m_CharacterRects.size()))
                GrowTexture(largest);
        }
        if (!ResetDynamicTexture())
            return false;
    }

    if (overrides)
    {
        ++gFontRebuildDepth;
        RefreshTextUsers();
        const int before = gFontRebuildDepth--;
        if (before == 1)
            InvokeTextureRebuilt();
    }
    return true;
}

bool Font::AddCharacterToTexture(const uint32_t code, const int size, const int style, const float scale)
{
    GlyphImage image;
    const GlyphRendererFunction renderer = gGlyphRenderer != nullptr ? gGlyphRenderer : &RenderGlyph;
    const bool rendered = renderer(*this, code, size, scale, uint32_t(style) | m_DefaultStyle, image);
    return PlaceCharacter(code, size, style, rendered, image);
}

bool Font::PlaceCharacter(const uint32_t code, const int size, const int style, const bool rendered,
                          const GlyphImage& image)
{
    return PlaceCharacter(code, size, style, rendered, image,
                          AtlasUploadTarget{GetDynamicTexture(), PeekGfxDevice(), nullptr});
}

bool Font::PlaceCharacter(const uint32_t code, const int size, const int style, const bool rendered,
                          const GlyphImage& image, const AtlasUploadTarget& target)
{
    int32_t width = image.width;
    int32_t height = image.height;
    int32_t pitch = image.pitch;
    float advance = image.advance;
    const uint8_t* pixels = rendered ? image.pixels : nullptr;
    if (pixels == nullptr)
    {
        if (int64_t(width) * height != 0)
            advance = 0.0f;
        width = 0;
        height = 0;
        pitch = 0;
    }

    bool flipped = false;
    dynamic_array<uint8_t> ownStorage(MemoryLabel::TempAlloc);
    dynamic_array<uint8_t>& stored = target.staging != nullptr ? *target.staging : ownStorage;
    if (pixels != nullptr && height < width)
    {
        // Transposed: source (row j, column i) goes to row width-1-i, column height-1-j.
        stored.resize_uninitialized(size_t(width) * size_t(height));
        for (int32_t j = 0; j < height; ++j)
        {
            for (int32_t i = 0; i < width; ++i)
                stored[size_t(width - 1 - i) * size_t(height) + size_t(height - 1 - j)] = pixels[size_t(j) * pitch + i];
        }
        std::swap(width, height);
        pitch = width;
        pixels = stored.data();
        flipped = true;
    }
    else if (pixels != nullptr && width < pitch)
    {
        stored.resize_uninitialized(size_t(width) * size_t(height));
        for (int32_t j = 0; j < height; ++j)
            std::copy(pixels + size_t(j) * pitch, pixels + size_t(j) * pitch + width,
                      stored.data() + size_t(j) * width);
        pitch = width;
        pixels = stored.data();
    }

    const int32_t padding = m_CharacterPadding;
    Rectf vert = image.vert;
    vert.x -= float(padding);
    vert.y += float(padding);
    vert.width += 2.0f * float(padding);
    vert.height -= 2.0f * float(padding);
    // Spacing and padding come from data: a cell outside 0..kMaxAtlasSide fits nowhere.
    const int64_t wideCellWidth = int64_t(width) + m_CharacterSpacing + 2 * int64_t(padding);
    const int64_t wideCellHeight = int64_t(height) + m_CharacterSpacing + 2 * int64_t(padding);
    if (wideCellWidth < 0 || wideCellHeight < 0 || wideCellWidth > int64_t(kMaxAtlasSide) ||
        wideCellHeight > int64_t(kMaxAtlasSide) || padding < -int32_t(kMaxAtlasSide) ||
        padding > int32_t(kMaxAtlasSide))
        return false;
    const int32_t cellWidth = int32_t(wideCellWidth);
    const int32_t cellHeight = int32_t(wideCellHeight);

    for (;;)
    {
        for (uint32_t c = m_CornerCursor; c < m_FreeCorners.size(); ++c)
        {
            AtlasCorner& corner = m_FreeCorners[c];
            AtlasCell cell{corner.x, corner.y, cellWidth, cellHeight};
            // Slide left, then up, while the cell still fits one step further.
            const uint32_t maker = corner.maker;
            if (!CellFitsAndSlideX(*this, cell, corner.blocker, maker))
                continue;
            cell.y = SlideTowardsOrigin(m_PlacedCells, m_PlacedCellCount, cell.y, cellHeight, cell.x, cellWidth, maker,
                                        false);
            const uint32_t placedIndex = m_PlacedCellCount;
            PlaceCell(cell);
            m_CornerCursor = c + 1;
            RemoveCorner(c);
            InsertCorner(AtlasCorner{cell.x + cellWidth, cell.y, UINT32_MAX, placedIndex});
            InsertCorner(AtlasCorner{cell.x, cell.y + cellHeight, UINT32_MAX, placedIndex});

            const uint32_t pageStart = m_PageIndex * m_PageSize;
            const int32_t textureX = cell.x + int32_t(pageStart % m_TextureWidth);
            const int32_t textureY = cell.y + int32_t(m_PageSize * (pageStart / m_TextureWidth));
            Texture2D* const texture = target.texture;
            GfxDevice* const device = target.device;
            if (pixels != nullptr && texture != nullptr && device != nullptr)
            {
                device->UploadTextureSubData2D(texture->GetTextureID(), pixels, size_t(width) * size_t(height), 0,
                                               textureX + padding, textureY + padding, width, height,
                                               TextureFormat::Alpha8, AtlasColorSpace(*texture));
            }
            const float atlasWidth = float(m_TextureWidth);
            const float atlasHeight = float(m_TextureHeight);
            const Rectf uv(float(textureX) / atlasWidth, float(textureY + height + 2 * padding) / atlasHeight,
                           float(width + 2 * padding) / atlasWidth, -float(height + 2 * padding) / atlasHeight);
            AppendCharacter(uv, vert, code, flipped, size, style, advance);
            return true;
        }
        if (m_CornerCursor == 0)
        {
            // Counted only here: the two divisions would cost every placed glyph.
            const uint32_t pageCount =
                m_PageSize == 0 ? 0 : (m_TextureHeight / m_PageSize) * (m_TextureWidth / m_PageSize);
            if (m_PageIndex + 1 >= pageCount)
                return false;
            ++m_PageIndex;
            StartNewPage();
        }
        else
        {
            m_CornerCursor = 0;
        }
    }
}
} // namespace TextRenderingPrivate
