/*
 * Turns the alpha of a pixel block into simplified closed outlines and, on request, triangles.
 * Generate marks the corners of solid pixels in a bit map, then finds, walks and erases one
 * contour after another in a working copy; erasing an outer contour turns the holes inside it into
 * set corners, which are found next. Contours that are large enough become SpriteOutline objects,
 * which reduce their points and keep that state for Simplify to start from. Rounding to whole
 * pixels comes last, and GetOutlineCopy and Triangulate remove redundant points from copies, so
 * the stored outlines stay as generated.
 */
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Geometry/Tessellator.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"

namespace
{
// Largest block side traced; keeps every corner index and area within range.
constexpr int kMaxOutlineBlockSide = 16384;

// Neighbour directions of the contour walk, clockwise on screen (y down).
constexpr int kOutlineDirX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
// One index reads both tables: 0 is left, 2 up, 4 right, 6 down, and the odd entries are the
// diagonals. Adding 4 modulo 8 gives the opposite direction.
constexpr int kOutlineDirY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// Only the signs count, so (5, -2) is treated as (1, -1) and gives 3. A zero step matches no entry
// and gives 0.
int OutlineDirectionOf(const int dx, const int dy)
{
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    for (int d = 0; d < 8; ++d)
    {
        if (kOutlineDirX[d] == sx && kOutlineDirY[d] == sy)
            return d;
    }
    return 0;
}

// A buffer of plain words whose allocation may fail without ending the process.
class OutlineWordBuffer
{
public:
    OutlineWordBuffer() = default;
    ~OutlineWordBuffer() { Free(); }
    // A copy would free the same block a second time.
    OutlineWordBuffer(const OutlineWordBuffer&) = delete;
    OutlineWordBuffer& operator=(const OutlineWordBuffer&) = delete;

    bool Allocate(const size_t count)
    {
        // Freeing first lets a buffer be reused and leaves it empty, with count 0, when the
        // allocation fails.
        Free();
        m_Data =
            static_cast<uint32_t*>(MallocWithLabel(count * sizeof(uint32_t), alignof(uint32_t), MemoryLabel::Sprites,
                                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (m_Data == nullptr)
            return false;
        m_Count = count;
        std::memset(m_Data, 0, count * sizeof(uint32_t));
        return true;
    }
    void Free()
    {
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, MemoryLabel::Sprites);
        m_Data = nullptr;
        m_Count = 0;
    }
    uint32_t* Data() { return m_Data; }
    const uint32_t* Data() const { return m_Data; }
    size_t Count() const { return m_Count; }

private:
    uint32_t* m_Data = nullptr;
    size_t m_Count = 0;
};

// Bit grid of the (w + 1) x (h + 1) pixel corners of a block, one run of
// 32-bit words per row; corners outside the grid read as clear and are
// ignored when written. Padding bits past a row's end stay clear.
class CornerMap
{
public:
    bool Allocate(const int width, const int height)
    {
        // A row of pixels has one more corner than pixels, so a width of 32 needs 33 columns and
        // two words per row.
        m_Columns = width + 1;
        m_Rows = height + 1;
        m_RowWords = size_t(m_Columns + 31) / 32;
        return m_Words.Allocate(m_RowWords * size_t(m_Rows));
    }
    bool CopyFrom(const CornerMap& other)
    {
        m_Columns = other.m_Columns;
        m_Rows = other.m_Rows;
        m_RowWords = other.m_RowWords;
        if (!m_Words.Allocate(other.m_Words.Count()))
            return false;
        std::memcpy(m_Words.Data(), other.m_Words.Data(), other.m_Words.Count() * sizeof(uint32_t));
        return true;
    }
    bool Inside(const int x, const int y) const { return x >= 0 && y >= 0 && x < m_Columns && y < m_Rows; }
    // Rows start on a word boundary. With two words per row, corner (1, 1) is bit 65, which is bit
    // 1 of word 2.
    size_t BitOf(const int x, const int y) const { return size_t(y) * m_RowWords * 32 + size_t(x); }
    bool Get(const int x, const int y) const
    {
        // The test has to come before BitOf, where a coordinate of -1 would turn into a huge
        // unsigned number.
        if (!Inside(x, y))
            return false;
        const size_t bit = BitOf(x, y);
        return (m_Words.Data()[bit >> 5] >> (bit & 31)) & 1u;
    }
    void Clear(const int x, const int y)
    {
        if (Inside(x, y))
        {
            const size_t bit = BitOf(x, y);
            m_Words.Data()[bit >> 5] &= ~(1u << (bit & 31));
        }
    }
    // Toggles corners (m, y) for first <= m < last.
    void ToggleRow(const int first, const int last, const int y)
    {
        if (y < 0 || y >= m_Rows)
            return;
        const int begin = std::max(first, 0);
        const int end = std::min(last, m_Columns);
        uint32_t* const row = Row(y);
        for (int m = begin; m < end;)
        {
            // Works word by word: toggling 30 up to 70 flips bits 30 and 31, then a whole word,
            // then bits 0 to 5 of the third.
            const int bit = m & 31;
            const int span = std::min(32 - bit, end - m);
            // Shifting a 32-bit value by 32 is undefined, so a full word has its own case.
            const uint32_t bits = span == 32 ? ~0u : ((1u << span) - 1u) << bit;
            row[m >> 5] ^= bits;
            m += span;
        }
    }
    // First set corner in row order at or after (x, y); false when none.
    bool FindFirstSet(int& x, int& y) const
    {
        // x and y are both the start and the result, and the start must lie inside the grid. They
        // are left unchanged when nothing is found.
        const size_t start = BitOf(x, y);
        for (size_t word = start >> 5; word < m_Words.Count(); ++word)
        {
            uint32_t value = m_Words.Data()[word];
            // Only the first word can hold bits before the start: a start at bit 40 drops bits 0
            // to 7 of word 1.
            if (word == (start >> 5))
                value &= ~0u << (start & 31);
            if (value != 0)
            {
                // __builtin_ctz is undefined for 0, hence the test above.
                const size_t bit = word * 32 + size_t(__builtin_ctz(value));
                // The division uses the full row length in bits. Padding bits are clear, so x is a
                // real column.
                y = int(bit / (m_RowWords * 32));
                x = int(bit % (m_RowWords * 32));
                return true;
            }
        }
        return false;
    }
    uint32_t* Row(const int y) { return m_Words.Data() + size_t(y) * m_RowWords; }
    size_t RowWords() const { return m_RowWords; }
    void Release() { m_Words.Free(); }

private:
    OutlineWordBuffer m_Words;
    int m_Columns = 0;
    int m_Rows = 0;
    size_t m_RowWords = 0;
};

// One city-block step of growth of a row-aligned bit mask (rows of rowWords
// words, width bits used): a pixel becomes solid when a 4-neighbour is.
// Returns whether anything changed.
bool GrowOutlineMask(const uint32_t* const source, uint32_t* const target, const int width, const int height,
                     const size_t rowWords)
{
    // A width of 40 leaves 8 used bits in the last word and gives 0xFF. A width of 32 needs the
    // special case, because the formula would give an empty mask.
    const uint32_t lastMask = (width & 31) == 0 ? ~0u : (1u << (width & 31)) - 1u;
    bool changed = false;
    for (int y = 0; y < height; ++y)
    {
        // Source and target must be different buffers. Growing in place would let a new pixel
        // spread again within the same step.
        const uint32_t* row = source + size_t(y) * rowWords;
        const uint32_t* above = y > 0 ? row - rowWords : nullptr;
        const uint32_t* below = y + 1 < height ? row + rowWords : nullptr;
        uint32_t* out = target + size_t(y) * rowWords;
        for (size_t w = 0; w < rowWords; ++w)
        {
            // Bit i is column i, so a left shift passes each pixel to its right neighbour. The top
            // bit of the previous word enters at bit 0, as the words of a row join without a gap.
            const uint32_t fromLeft = (row[w] << 1) | (w > 0 ? row[w - 1] >> 31 : 0u);
            const uint32_t fromRight = (row[w] >> 1) | (w + 1 < rowWords ? row[w + 1] << 31 : 0u);
            uint32_t value = row[w] | fromLeft | fromRight;
            if (above != nullptr)
                value |= above[w];
            if (below != nullptr)
                value |= below[w];
            // The shift can push a pixel past the image width; left there, it would grow back in
            // or produce false corners.
            if (w + 1 == rowWords)
                value &= lastMask;
            changed |= value != row[w];
            out[w] = value;
        }
    }
    return changed;
}

// Solid pixels (alpha above the tolerance), grown by extrude in city-block
// distance (each step adds the 4-neighbours, which within the block is the
// same as a distance transform thresholded at extrude), and every corner of a
// solid pixel set.
bool BuildOutlineCornerMap(const ColorRGBA32* const pixels, const int width, const int height, const int alphaTolerance,
                           const int extrude, CornerMap& corners)
{
    const size_t rowWords = size_t(width + 31) / 32;
    OutlineWordBuffer mask;
    // Both buffers free themselves, so a failure needs no clean-up here.
    if (!mask.Allocate(rowWords * size_t(height)) || !corners.Allocate(width, height))
        return false;
    for (int y = 0; y < height; ++y)
    {
        const ColorRGBA32* source = pixels + size_t(y) * size_t(width);
        uint32_t* row = mask.Data() + size_t(y) * rowWords;
        for (int x0 = 0; x0 < width; x0 += 32)
        {
            const int count = std::min(32, width - x0);
            uint32_t bits = 0;
            // The comparison is strict: at tolerance 0 an alpha of 1 is solid and an alpha of 0 is
            // not.
            for (int i = 0; i < count; ++i)
                bits |= uint32_t(int(source[x0 + i].a) > alphaTolerance) << i;
            row[x0 >> 5] = bits;
        }
    }
    if (extrude > 0)
    {
        OutlineWordBuffer scratch;
        if (!scratch.Allocate(mask.Count()))
            return false;
        uint32_t* current = mask.Data();
        uint32_t* next = scratch.Data();
        for (int step = 0; step < extrude; ++step)
        {
            // When a step changes nothing, later ones won't either, so a huge extrude stops once
            // the block is full or was empty from the start. The result is already in current, and
            // no swap is needed.
            if (!GrowOutlineMask(current, next, width, height, rowWords))
                break;
            std::swap(current, next);
        }
        // After an odd number of swaps the result sits in scratch, which is freed at the end of
        // this block.
        if (current != mask.Data())
            std::memcpy(mask.Data(), current, mask.Count() * sizeof(uint32_t));
    }

    // Corner (x, y) touches pixels x - 1 and x of rows y - 1 and y.
    const size_t cornerWords = corners.RowWords();
    // There is one more corner row than pixel rows; the first and the last have pixels on one side
    // only.
    for (int y = 0; y <= height; ++y)
    {
        const uint32_t* above = y > 0 ? mask.Data() + size_t(y - 1) * rowWords : nullptr;
        const uint32_t* below = y < height ? mask.Data() + size_t(y) * rowWords : nullptr;
        uint32_t* out = corners.Row(y);
        uint32_t carry = 0;
        for (size_t w = 0; w < cornerWords; ++w)
        {
            uint32_t pixelsHere = 0;
            // At a width that is a multiple of 32 the corner row has one word more than the pixel
            // row, and that word receives just the carry.
            if (w < rowWords)
                pixelsHere = (above != nullptr ? above[w] : 0u) | (below != nullptr ? below[w] : 0u);
            // Pixel x sets corners x and x + 1: pixels 1 and 2 (binary 0110) give corners 1 to 3
            // (binary 1110). A pixel in bit 31 reaches bit 0 of the next word through the carry.
            out[w] = pixelsHere | (pixelsHere << 1) | carry;
            carry = pixelsHere >> 31;
        }
    }
    return true;
}

// A point of the corner grid, not a pixel: x runs from 0 to the block width inclusive, and y
// likewise to the height.
struct OutlineCorner
{
    int32_t x;
    int32_t y;
};

// Walks the contour through start in the working map; returns its signed
// area (twice the sum of the corner cross products, halved).
float TraceOutlineContour(const CornerMap& working, const OutlineCorner start, size_t stepLimit,
                          dynamic_array<OutlineCorner>& contour)
{
    contour.clear();
    float area = 0.0f;
    OutlineCorner current = start;
    // The search goes in row order, so the corner left of start is clear and the walk can begin as
    // if it had come from there.
    OutlineCorner previous = {start.x - 1, start.y};
    // The limit ends a walk that doesn't come back to its start.
    while (stepLimit-- > 0)
    {
        // The eight neighbours are tried clockwise, beginning just after the one the walk came
        // from. Coming from the left, it looks up-left first and tries the left itself last, which
        // lets the walk turn back at the end of a one-corner-wide line.
        const int back = OutlineDirectionOf(previous.x - current.x, previous.y - current.y);
        bool found = false;
        OutlineCorner next = current;
        for (int k = 1; k <= 8; ++k)
        {
            const int d = (back + k) & 7;
            if (working.Get(current.x + kOutlineDirX[d], current.y + kOutlineDirY[d]))
            {
                next = {current.x + kOutlineDirX[d], current.y + kOutlineDirY[d]};
                found = true;
                break;
            }
        }
        // The corner is stored before the exit below, so a lone corner gives a contour of one
        // point and area 0, which can still be erased.
        contour.push_back(current);
        if (!found)
            break;
        // The products are formed in 64-bit integers before rounding to float. Walking (0, 0), (4,
        // 0), (4, 4), (0, 4) adds 0, 8, 8 and 0, which makes 16; clockwise on screen is positive.
        area += float(int64_t(current.x) * next.y - int64_t(current.y) * next.x) * 0.5f;
        // The start isn't repeated at the end; the closing edge is implied.
        if (next.x == start.x && next.y == start.y)
            break;
        previous = current;
        current = next;
    }
    return area;
}

// Clears the contour and toggles the rows it encloses, so that the corners
// inside become clear and the clear corners inside (holes) become set.
void EraseOutlineContour(CornerMap& working, const dynamic_array<OutlineCorner>& contour)
{
    const size_t n = contour.size();
    if (n == 0)
        return;
    // Column a is a fixed reference. Each row the contour crosses is toggled between the crossing
    // and a, and whatever two crossings both toggle cancels out. With a at 2 and crossings at 1
    // and 4, the spans flip corner 1 and corners 2 and 3, so just the inside changes.
    const int a = contour[0].x;
    // c is the row the contour came from. It begins with the last point's row because the contour
    // is closed.
    int c = contour[n - 1].y;
    size_t i = 0;
    while (i < n)
    {
        int x = contour[i].x;
        const int y = contour[i].y;
        ++i;
        while (i < n && contour[i].y == y)
        {
            const int cx = contour[i].x;
            // A run along one row counts as a single crossing, placed at its rightmost corner when
            // entered from above and at its leftmost when entered from below.
            if ((cx > x && c < y) || (cx < x && c > y))
                x = cx;
            ++i;
        }
        const int first = std::min(x, a);
        const int last = std::max(x, a);
        working.ToggleRow(first, last, y);
        // Leaving towards the row it came from means that the contour touched this row at a peak
        // or a valley without crossing it, so the second toggle undoes the first.
        if (i < n && c != y && contour[i].y == c)
            working.ToggleRow(first, last, y);
        c = y;
    }
    // The spans may have flipped contour corners too, so these are cleared last. This also removes
    // the start corner, and the search can move on.
    for (const OutlineCorner& corner : contour)
        working.Clear(corner.x, corner.y);
}

float OutlineCross(const float ax, const float ay, const float bx, const float by)
{
    // Positive when b is clockwise from a on screen: (1, 0) and (0, 1) give 1.
    return ax * by - ay * bx;
}

// Distance from p to the segment a-b (clamped to its ends).
float OutlineDistanceToSegment(const float px, const float py, const float ax, const float ay, const float bx,
                               const float by)
{
    const float ex = bx - ax;
    const float ey = by - ay;
    const float lengthSq = ex * ex + ey * ey;
    float t = 0.0f;
    // Clamping makes points beyond an end measure to that end: (7, 4) is 5 away from the segment
    // (0, 0) to (4, 0). A segment of zero length keeps t at 0 and measures to a.
    if (lengthSq > 0.0f)
        t = std::clamp(((px - ax) * ex + (py - ay) * ey) / lengthSq, 0.0f, 1.0f);
    const float dx = px - (ax + t * ex);
    const float dy = py - (ay + t * ey);
    return std::sqrt(dx * dx + dy * dy);
}

// Within ulps representable floats of each other (same sign).
bool OutlineAlmostEqualUlps(const float a, const float b, const int ulps)
{
    if (a == b)
        return true;
    // Neighbouring floats of one sign have bit patterns that differ by 1 as integers, so the
    // difference counts the steps between them. memcpy reads the bits without breaking the
    // aliasing rules. 0 and -0 were already accepted by the equality test.
    int32_t ia;
    int32_t ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return false;
    return std::abs(int64_t(ia) - int64_t(ib)) <= ulps;
}

OutlineVertex MakeOutlineVertex(const float x, const float y)
{
    OutlineVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.side = 1;
    return vertex;
}

// A stretch of the outline between two kept points, as indices into m_Points. The walk goes
// forward and may wrap, so end can be smaller than start; vertexCount is the number of steps
// between them.
struct OutlineSegment
{
    int32_t start;
    int32_t end;
    // Index of the point to keep if this stretch is split, -1 when nothing lies between the ends.
    int32_t farthest;
    int32_t vertexCount;
};

bool OutlineSegmentLess(const OutlineSegment& left, const OutlineSegment& right)
{
    // With the standard heap functions this puts the stretch with the most steps on top, so long
    // stretches are split first, however little they bend.
    return left.vertexCount < right.vertexCount;
}
} // namespace

// ---------------------------------------------------------------------------
// SpriteOutline

SpriteOutline::SpriteOutline()
    : m_Points(MemoryLabel::Sprites), m_ClipWidth(0), m_ClipHeight(0), m_Sign(kOuter), m_Area(0.0f), m_MinX(0.0f),
      m_MinY(0.0f), m_MaxX(0.0f), m_MaxY(0.0f), m_SavedPoints(MemoryLabel::Sprites), m_WorkList(MemoryLabel::Sprites)
{
}

SpriteOutline::SpriteOutline(const dynamic_array<Vector2f>& contour, const int clipWidth, const int clipHeight,
                             const int sign, const float area, const float offset)
    : SpriteOutline()
{
    m_ClipWidth = clipWidth;
    m_ClipHeight = clipHeight;
    m_Sign = sign;
    m_Area = area;
    m_Points.reserve(contour.size());
    for (const Vector2f& point : contour)
        m_Points.push_back(MakeOutlineVertex(point.x, point.y));
    // The bounds are taken after the points were reduced and offset, because ClipToBounds later
    // cuts the outline back to them. The saved copy comes last, so it holds the state that each
    // Simplify call starts from.
    SimplifyInitial(offset);
    UpdateBounds();
    m_SavedPoints = m_Points;
}

void SpriteOutline::SetClipSize(const int width, const int height)
{
    m_ClipWidth = width;
    m_ClipHeight = height;
    UpdateBounds();
}

void SpriteOutline::UpdateBounds()
{
    if (m_Points.empty())
    {
        m_MinX = m_MinY = m_MaxX = m_MaxY = 0.0f;
        return;
    }
    m_MinX = m_MaxX = m_Points[0].x;
    m_MinY = m_MaxY = m_Points[0].y;
    for (const OutlineVertex& point : m_Points)
    {
        m_MinX = std::min(m_MinX, point.x);
        m_MaxX = std::max(m_MaxX, point.x);
        m_MinY = std::min(m_MinY, point.y);
        m_MaxY = std::max(m_MaxY, point.y);
    }
}

// Thins the traced staircase. Corners are found from the changes of walking direction, the
// stretches between them are split where a point strays too far from the chord, and the points
// left are moved by offset along their normals.
void SpriteOutline::SimplifyInitial(const float offset)
{
    const size_t n = m_Points.size();
    if (n < 3)
        return;

    // Corners: where the walk turns by more than one direction step or has
    // used three directions since the last corner.
    dynamic_array<int32_t> corners(MemoryLabel::TempAlloc);
    // Point 0 is a corner by definition, so the list isn't empty and the chords can close around
    // the outline.
    corners.push_back(0);
    bool marked[8] = {};
    int markedCount = 0;
    int current = -1;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineVertex& a = m_Points[i];
        const OutlineVertex& b = m_Points[(i + 1) % n];
        if (a.x == b.x && a.y == b.y)
            continue;
        // The direction is taken from b back to a. Only differences between directions are used,
        // so the reversal has no effect.
        const int direction = OutlineDirectionOf(int(a.x - b.x), int(a.y - b.y));
        if (!marked[direction])
        {
            marked[direction] = true;
            ++markedCount;
        }
        // The first edge after a corner sets the direction that later edges are compared with.
        if (current < 0)
        {
            current = direction;
            continue;
        }
        // Modulo 8, a turn of 1 or 7 is one step to either side: from 7 to 0 gives 1, and from 0
        // to 7 gives 7. Such a wobble is normal on a slanted line and makes no corner until a
        // third direction turns up.
        const int turn = (direction - current + 8) & 7;
        if ((turn == 0 || turn == 1 || turn == 7) && markedCount < 3)
            continue;
        corners.push_back(int32_t(i));
        std::fill(marked, marked + 8, false);
        markedCount = 0;
        current = -1;
    }

    // Douglas-Peucker between consecutive corners, split points listed in
    // order, each chord closed by its end corner.
    struct Chord
    {
        int32_t a;
        int32_t b;
        // Marks an entry that outputs point a instead of splitting a chord.
        bool emit;
    };
    dynamic_array<int32_t> kept(MemoryLabel::TempAlloc);
    dynamic_array<Chord> stack(MemoryLabel::TempAlloc);
    const int32_t count = int32_t(n);
    for (size_t c = 0; c < corners.size(); ++c)
    {
        // The last chord runs on to the first corner and closes the outline.
        const int32_t chordEnd = corners[(c + 1) % corners.size()];
        stack.push_back({corners[c], chordEnd, false});
        while (!stack.empty())
        {
            const Chord chord = stack.back();
            stack.pop_back();
            if (chord.emit)
            {
                kept.push_back(chord.a);
                continue;
            }
            // Indices wrap: of 10 points, from 8 to 1 is a length of 3. A length of 0 or 1 has
            // nothing in between.
            const int32_t length = (chord.b - chord.a + count) % count;
            if (length <= 1)
                continue;
            const OutlineVertex& A = m_Points[size_t(chord.a)];
            const OutlineVertex& B = m_Points[size_t(chord.b)];
            const float ny = A.y - B.y;
            const float nx = B.x - A.x;
            // Points on the chord satisfy ny * x + nx * y = base, so the difference from base is
            // the distance times the chord length, with no square root needed.
            const float base = A.x * ny + A.y * nx;
            int32_t farthest = chord.a;
            float farthestDistance = -1.0f;
            for (int32_t k = 0; k <= length; ++k)
            {
                const int32_t index = (chord.a + k) % count;
                const OutlineVertex& P = m_Points[size_t(index)];
                const float distance = std::fabs(ny * P.x + nx * P.y - base);
                if (distance > farthestDistance)
                {
                    farthestDistance = distance;
                    farthest = index;
                }
            }
            // This allows half a pixel, measured across the chord's main axis. For the chord (0,
            // 0) to (4, 2) the limit is 2; point (2, 2) gives 4, a full pixel off vertically, and
            // forces a split.
            if (farthestDistance <= 0.5f * std::max(std::fabs(ny), std::fabs(nx)))
                continue;
            // The stack returns the last entry first, so the pieces go on in reverse: first half,
            // split point, second half come off in outline order.
            stack.push_back({farthest, chord.b, false});
            stack.push_back({farthest, farthest, true});
            stack.push_back({chord.a, farthest, false});
        }
        // A chord outputs its end but not its start, so neighbouring chords don't list a shared
        // corner twice.
        kept.push_back(chordEnd);
    }

    dynamic_array<OutlineVertex> points(MemoryLabel::Sprites);
    points.reserve(kept.size());
    for (const int32_t index : kept)
        points.push_back(m_Points[size_t(index)]);
    m_Points = std::move(points);
    // The normals are finished before a point moves, since each depends on the positions of both
    // neighbours.
    for (size_t i = 0; i < m_Points.size(); ++i)
        ComputeNormal(i);
    for (OutlineVertex& point : m_Points)
    {
        point.x += point.nx * offset;
        point.y += point.ny * offset;
    }
}

// Adds the unit normals of the two edges at the point and scales the sum to length 1, so a long
// edge weighs no more than a short one. On a path that runs clockwise on screen the normal points
// outward: an edge to the right followed by one downward gives about (0.707, -0.707).
void SpriteOutline::ComputeNormal(const size_t index)
{
    const size_t n = m_Points.size();
    OutlineVertex& q = m_Points[index];
    const OutlineVertex& p = m_Points[(index + n - 1) % n];
    const OutlineVertex& next = m_Points[(index + 1) % n];
    float u1x = 0.0f, u1y = 0.0f, u2x = 0.0f, u2y = 0.0f;
    const float e1x = q.x - p.x, e1y = q.y - p.y;
    const float e2x = next.x - q.x, e2y = next.y - q.y;
    const float l1 = std::sqrt(e1x * e1x + e1y * e1y);
    const float l2 = std::sqrt(e2x * e2x + e2y * e2y);
    // An edge of almost no length has no usable direction. It adds nothing, and the division is
    // avoided.
    if (l1 > 1e-5f)
    {
        u1x = e1y / l1;
        u1y = -e1x / l1;
    }
    if (l2 > 1e-5f)
    {
        u2x = e2y / l2;
        u2y = -e2x / l2;
    }
    const float sx = u1x + u2x, sy = u1y + u2y;
    const float length = std::sqrt(sx * sx + sy * sy);
    if (length > 1e-5f)
    {
        q.nx = sx / length;
        q.ny = sy / length;
    }
    else
    {
        // At a spike the two edge normals cancel. With a zero normal the point stays where it is
        // when others are moved.
        q.nx = 0.0f;
        q.ny = 0.0f;
    }
}

// Tells whether the point sticks out of the shape or dents it. On a clockwise path (0, 0), (4, 0),
// (4, 4) the middle point gives -16 and side -1, an outward corner. A dent gets side 1 and can be
// cut away directly, which adds area but loses none of the shape.
void SpriteOutline::ComputeSide(const size_t index)
{
    const size_t n = m_Points.size();
    OutlineVertex& q = m_Points[index];
    const OutlineVertex& p = m_Points[(index + n - 1) % n];
    const OutlineVertex& next = m_Points[(index + 1) % n];
    const float s = OutlineCross(next.x - p.x, next.y - p.y, q.x - p.x, q.y - p.y);
    bool positive = s > 0.0f;
    // On a straight line the cross product can't decide, so the direction from p to next does:
    // leftward or downward on screen counts as positive.
    if (s == 0.0f)
        positive = (p.y - next.y == 0.0f) ? (next.x - p.x < 0.0f) : (p.y - next.y < 0.0f);
    q.side = positive ? 1 : -1;
}

void SpriteOutline::ComputeCutCost(const size_t index)
{
    const size_t n = m_Points.size();
    OutlineVertex& q = m_Points[index];
    const OutlineVertex& p = m_Points[(index + n - 1) % n];
    const OutlineVertex& next = m_Points[(index + 1) % n];
    const float s = OutlineCross(next.x - p.x, next.y - p.y, q.x - p.x, q.y - p.y);
    // The cost of a cut is the cross product, twice the area of the triangle that the outline
    // gains: p (0, 0), q (2, 1) and next (4, 0) give 4. The cost -1 marks a point that must not be
    // removed.
    q.move = 0.0f;
    q.cost = s >= 0.0f ? s : -1.0f;
}

// Prices the removal of an outward point. Both neighbours move along their normals by one common
// distance, chosen so that the new edge between them passes through q, which keeps q covered.
void SpriteOutline::ComputeMoveCost(const size_t index)
{
    const size_t n = m_Points.size();
    // The two neighbours on each side and q itself are five different points only from five points
    // up.
    if (n <= 4)
        return;
    OutlineVertex& q = m_Points[index];
    const OutlineVertex& p = m_Points[(index + n - 1) % n];
    const OutlineVertex& next = m_Points[(index + 1) % n];
    const OutlineVertex& p2 = m_Points[(index + n - 2) % n];
    const OutlineVertex& n2 = m_Points[(index + 2) % n];
    // The point counts as not removable until a distance is found, and the early returns below
    // rely on this.
    q.cost = -1.0f;
    q.move = 0.0f;

    // v is the cosine between the neighbours' normals. Neighbours at right angles or further apart
    // are refused, and so are nearly parallel ones.
    const float v = p.nx * next.nx + p.ny * next.ny;
    if (v < 0.0f || OutlineAlmostEqualUlps(v, 0.0f, 10) || OutlineAlmostEqualUlps(v, 1.0f, 10))
        return;

    // Requiring q to lie on the moved edge gives F * J * J - G * J + H = 0 for the distance J.
    const float F = p.ny * next.nx - next.ny * p.nx;
    const float G =
        p.ny * (p.x - next.x) - (p.y - next.y) * p.nx + (next.nx - p.nx) * (q.y - p.y) - (next.ny - p.ny) * (q.x - p.x);
    const float H = (p.x - next.x) * (q.y - p.y) - (p.y - next.y) * (q.x - p.x);
    float J;
    // With F near zero the equation is linear, and dividing by 2 * F would blow up.
    if (std::fabs(F) < 1e-5f)
    {
        if (std::fabs(G) <= 1e-5f)
            return;
        J = H / G;
    }
    else
    {
        const float discriminant = G * G - 4.0f * F * H;
        if (discriminant < 0.0f)
            return;
        const float root = std::sqrt(discriminant);
        const float r1 = (G + root) / (2.0f * F);
        const float r2 = (G - root) / (2.0f * F);
        // Of two positive solutions the smaller moves the neighbours least; otherwise the larger
        // is the one that can still be valid.
        J = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    // Written as a negation so that a NaN is refused together with negative distances.
    if (!(J >= 0.0f))
        return;

    const float px = p.x + J * p.nx, py = p.y + J * p.ny;
    const float nx = next.x + J * next.nx, ny = next.y + J * next.ny;
    // The sum covers the four triangles between the old and the new edges, from p2 round to n2.
    // Like the cut cost it is twice an area, so the two kinds of removal can be compared.
    q.cost = OutlineCross(nx - q.x, ny - q.y, next.x - q.x, next.y - q.y) +
             OutlineCross(q.x - px, q.y - py, p.x - px, p.y - py) +
             OutlineCross(px - p2.x, py - p2.y, p.x - p2.x, p.y - p2.y) +
             OutlineCross(n2.x - nx, n2.y - ny, next.x - nx, next.y - ny);
    q.move = J;
}

int SpriteOutline::FindCheapestVertex() const
{
    int cheapest = -1;
    float best = 0.0f;
    for (size_t i = 0; i < m_Points.size(); ++i)
    {
        const OutlineVertex& vertex = m_Points[i];
        // Negative costs mark points that can't be removed at present. If no other is left, the
        // result is -1.
        if (vertex.cost < 0.0f)
            continue;
        // The accumulated part carries the cost of removals already made next to this point, which
        // spreads the loss along the outline. Equal totals keep the lower index.
        const float total = vertex.cost + vertex.accumulatedCost;
        if (cheapest < 0 || total < best)
        {
            cheapest = int(i);
            best = total;
        }
    }
    return cheapest;
}

bool SpriteOutline::SegmentCrossesOutline(const Vector2f& a, const Vector2f& b) const
{
    const size_t n = m_Points.size();
    const double dx = double(b.x) - double(a.x);
    const double dy = double(b.y) - double(a.y);
    auto samePoint = [](const OutlineVertex& v, const Vector2f& p) { return v.x == p.x && v.y == p.y; };
    // Edges whose box lies apart from the segment's cannot meet it.
    const float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineVertex& e0 = m_Points[i];
        const OutlineVertex& e1 = m_Points[i + 1 == n ? 0 : i + 1];
        if (std::max(e0.x, e1.x) < minX || std::min(e0.x, e1.x) > maxX || std::max(e0.y, e1.y) < minY ||
            std::min(e0.y, e1.y) > maxY)
            continue;
        // Edges that share an end with a-b meet it there by construction, which is no crossing.
        if (samePoint(e0, a) || samePoint(e0, b) || samePoint(e1, a) || samePoint(e1, b))
            continue;
        const double ex = double(e1.x) - double(e0.x);
        const double ey = double(e1.y) - double(e0.y);
        const double denominator = dx * ey - dy * ex;
        // Parallel lines have no single meeting point, and the divisions below need a denominator
        // away from zero.
        if (std::fabs(denominator) < 1e-5)
            continue;
        const double wx = double(e0.x) - double(a.x);
        const double wy = double(e0.y) - double(a.y);
        // t is the position along a-b and u the position along the edge; they meet when both lie
        // in 0 to 1. For (0, 0) to (4, 0) and the edge (1, -1) to (1, 1), t is 0.25 and u is 0.5.
        const double t = (wx * ey - wy * ex) / denominator;
        const double u = (wx * dy - wy * dx) / denominator;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

bool SpriteOutline::CollapseCheapestVertex()
{
    const size_t n = m_Points.size();
    // A removal needs five points, so at least four remain.
    if (n < 5)
        return false;
    // A refused candidate gets cost -1 and isn't found again, so n attempts are enough to try each
    // point once.
    for (size_t attempt = 0; attempt < n; ++attempt)
    {
        const int found = FindCheapestVertex();
        if (found < 0)
            return false;
        const size_t qi = size_t(found);
        const size_t pi = (qi + n - 1) % n;
        const size_t ni = (qi + 1) % n;
        OutlineVertex& q = m_Points[qi];
        OutlineVertex& p = m_Points[pi];
        OutlineVertex& next = m_Points[ni];
        if (q.side < 0)
        {
            const size_t p2i = (qi + n - 2) % n;
            const size_t n2i = (qi + 2) % n;
            const OutlineVertex& p2 = m_Points[p2i];
            const OutlineVertex& n2 = m_Points[n2i];
            const Vector2f movedP(p.x + q.move * p.nx, p.y + q.move * p.ny);
            const Vector2f movedN(next.x + q.move * next.nx, next.y + q.move * next.ny);
            // The three new edges are tested before a point is changed, so a refusal leaves the
            // outline as it was. The refusal lasts until the point's cost is computed again after
            // a change next to it.
            if (SegmentCrossesOutline(Vector2f(p2.x, p2.y), movedP) || SegmentCrossesOutline(movedP, movedN) ||
                SegmentCrossesOutline(movedN, Vector2f(n2.x, n2.y)))
            {
                q.cost = -1.0f;
                continue;
            }
            p.x = movedP.x;
            p.y = movedP.y;
            next.x = movedN.x;
            next.y = movedN.y;
            // Both neighbours take over the cost, so a further removal at the same place becomes
            // dearer.
            p.accumulatedCost += q.cost;
            next.accumulatedCost += q.cost;
            // Moving p and next also changes the edges of p2 and n2, so four points need new
            // values. The cut below moves nothing and lists just two.
            m_WorkList.push_back(int32_t(p2i));
            m_WorkList.push_back(int32_t(pi));
            m_WorkList.push_back(int32_t(ni));
            m_WorkList.push_back(int32_t(n2i));
        }
        else
        {
            if (SegmentCrossesOutline(Vector2f(p.x, p.y), Vector2f(next.x, next.y)))
            {
                q.cost = -1.0f;
                continue;
            }
            p.accumulatedCost += q.cost;
            next.accumulatedCost += q.cost;
            m_WorkList.push_back(int32_t(pi));
            m_WorkList.push_back(int32_t(ni));
        }
        // Erasing shifts the later points, so p, q and next must not be used after this. Listed
        // indices above the removed one drop by 1: removing 3 turns 5 into 4.
        m_Points.erase(m_Points.begin() + qi);
        for (int32_t& index : m_WorkList)
        {
            if (index > int32_t(qi))
                --index;
        }
        return true;
    }
    return false;
}

// Picks which points to keep without moving them. Two points far apart are the first, then the
// stretch with the most steps is split at its farthest point until the target is met or no stretch
// has points left inside.
void SpriteOutline::SimplifyByFarthestPoints(const int target)
{
    const int32_t n = int32_t(m_Points.size());
    if (n < 3)
        return;
    auto distanceSq = [&](const int32_t i, const int32_t j)
    {
        const float dx = m_Points[size_t(i)].x - m_Points[size_t(j)].x;
        const float dy = m_Points[size_t(i)].y - m_Points[size_t(j)].y;
        return dx * dx + dy * dy;
    };
    auto farthestFrom = [&](const int32_t from)
    {
        int32_t best = 0;
        float bestDistance = -1.0f;
        for (int32_t i = 0; i < n; ++i)
        {
            const float distance = distanceSq(from, i);
            // On equal distances the later point wins.
            if (distance >= bestDistance)
            {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    };
    // The farthest vertex strictly between start and end (walking forward).
    auto makeSegment = [&](const int32_t start, const int32_t end, OutlineSegment& segment)
    {
        // Counts forward with wrap-around: of 10 points, from 8 to 2 is 4 steps, with three points
        // in between.
        const int32_t walked = (end - start + n) % n;
        segment = {start, end, -1, walked};
        float bestDistance = -1.0f;
        const OutlineVertex& a = m_Points[size_t(start)];
        const OutlineVertex& b = m_Points[size_t(end)];
        for (int32_t k = 1; k < walked; ++k)
        {
            const int32_t index = (start + k) % n;
            const OutlineVertex& p = m_Points[size_t(index)];
            const float distance = OutlineDistanceToSegment(p.x, p.y, a.x, a.y, b.x, b.y);
            if (distance >= bestDistance)
            {
                bestDistance = distance;
                segment.farthest = index;
            }
        }
        return segment.farthest >= 0;
    };

    // Going to the farthest point twice finds a wide pair without comparing all pairs.
    const int32_t d = farthestFrom(0);
    const int32_t e = farthestFrom(d);
    dynamic_array<uint8_t> keep(size_t(n), uint8_t(0), MemoryLabel::TempAlloc);
    keep[size_t(d)] = 1;
    keep[size_t(e)] = 1;
    dynamic_array<OutlineSegment> heap(MemoryLabel::TempAlloc);
    OutlineSegment segment;
    // The two are equal only when the points coincide; there is then nothing to split.
    if (d != e)
    {
        // A heap of one entry is in order already, so the first push needs no push_heap.
        if (makeSegment(d, e, segment))
            heap.push_back(segment);
        if (makeSegment(e, d, segment))
        {
            heap.push_back(segment);
            std::push_heap(heap.begin(), heap.end(), OutlineSegmentLess);
        }
    }
    // The two first points count towards the target: 10 means 8 splits. A target below 5 still
    // makes 2 splits, for up to four points.
    const int repetitions = target < 5 ? 2 : target - 2;
    for (int r = 0; r < repetitions && !heap.empty(); ++r)
    {
        std::pop_heap(heap.begin(), heap.end(), OutlineSegmentLess);
        const OutlineSegment top = heap.back();
        heap.pop_back();
        keep[size_t(top.farthest)] = 1;
        // Stretches made after the last split would not be used.
        if (r + 1 == repetitions)
            break;
        if (makeSegment(top.start, top.farthest, segment))
        {
            heap.push_back(segment);
            std::push_heap(heap.begin(), heap.end(), OutlineSegmentLess);
        }
        if (makeSegment(top.farthest, top.end, segment))
        {
            heap.push_back(segment);
            std::push_heap(heap.begin(), heap.end(), OutlineSegmentLess);
        }
    }
    size_t out = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        // Writing never overtakes reading, so the points can be packed in place and keep their
        // order.
        if (keep[size_t(i)])
            m_Points[out++] = m_Points[size_t(i)];
    }
    m_Points.resize_uninitialized(out);
}

// Cuts the outline at the four sides of its bounds, one after the other, with the result of one
// side as the input of the next.
void SpriteOutline::ClipToBounds()
{
    // Where the edge a-b meets the line x = value (vertical) or y = value.
    auto crossing = [](const OutlineVertex& a, const OutlineVertex& b, const bool vertical, const float value)
    {
        OutlineVertex result = a;
        // A vertical edge has no slope, so its x is taken directly.
        if (a.x == b.x)
        {
            result.x = a.x;
            result.y = vertical ? a.y : value;
            return result;
        }
        const double slope = (double(b.y) - double(a.y)) / (double(b.x) - double(a.x));
        const double intercept = double(a.y) - slope * double(a.x);
        if (vertical)
        {
            result.x = value;
            result.y = float(slope * double(value) + intercept);
        }
        else
        {
            // The guard avoids a division by zero on a horizontal edge.
            result.x = slope != 0.0 ? float((double(value) - intercept) / slope) : a.x;
            result.y = value;
        }
        return result;
    };
    dynamic_array<OutlineVertex> output(MemoryLabel::Sprites);
    for (int plane = 0; plane < 4 && !m_Points.empty(); ++plane)
    {
        const bool vertical = plane < 2;
        const float value = plane == 0 ? m_MinX : plane == 1 ? m_MaxX : plane == 2 ? m_MinY : m_MaxY;
        auto inside = [&](const OutlineVertex& v)
        {
            switch (plane)
            {
            case 0:
                return v.x >= m_MinX;
            case 1:
                return v.x <= m_MaxX;
            case 2:
                return v.y >= m_MinY;
            default:
                return v.y <= m_MaxY;
            }
        };
        output.clear();
        const size_t n = m_Points.size();
        for (size_t i = 0; i < n; ++i)
        {
            const OutlineVertex& current = m_Points[i];
            const OutlineVertex& previous = m_Points[(i + n - 1) % n];
            const bool currentInside = inside(current);
            const bool previousInside = inside(previous);
            // An edge that enters adds the crossing and then the current point, one that leaves
            // adds the crossing alone, and one that stays outside adds nothing.
            if (currentInside)
            {
                if (!previousInside)
                    output.push_back(crossing(previous, current, vertical, value));
                output.push_back(current);
            }
            else if (previousInside)
            {
                output.push_back(crossing(previous, current, vertical, value));
            }
        }
        // The swap makes the clipped points the next input and reuses the other buffer for output.
        std::swap(m_Points, output);
    }
}

void SpriteOutline::Simplify(const int mode, const float detail)
{
    // Each call starts from the saved points, so calls with different details don't build on one
    // another.
    m_Points = m_SavedPoints;
    const size_t n = m_Points.size();
    int target = 0;
    // A larger detail value keeps fewer points: 40 points at 0.75 give a target of 10. Values
    // outside 0 to 1 are clamped first.
    if (n > 4)
        target = int(float(n) * (1.0f - std::clamp(detail, 0.0f, 1.0f)));

    if (mode == 1)
    {
        target = std::max(target, 5);
        m_WorkList.clear();
        // The first round prices every point, and later rounds only those that the last removal
        // listed.
        for (size_t i = 0; i < n; ++i)
            m_WorkList.push_back(int32_t(i));
        for (;;)
        {
            // Normals and sides get a loop of their own because the move cost reads the
            // neighbours' normals, which have to be up to date first.
            for (const int32_t index : m_WorkList)
            {
                ComputeNormal(size_t(index));
                ComputeSide(size_t(index));
            }
            for (const int32_t index : m_WorkList)
            {
                if (m_Points[size_t(index)].side > 0)
                    ComputeCutCost(size_t(index));
                else
                    ComputeMoveCost(size_t(index));
            }
            m_WorkList.clear();
            const size_t before = m_Points.size();
            const bool collapsed = CollapseCheapestVertex();
            // The count was taken before the removal, so with a target of 5 the round that begins
            // with 5 points is the last and can leave 4.
            if (before <= size_t(target) || !collapsed)
                break;
        }
        m_WorkList.clear();
        // Moving neighbours outward can carry them beyond the traced bounds. Outer outlines are
        // cut back to them, holes are not.
        if (m_Sign == kOuter)
            ClipToBounds();
        return;
    }
    SimplifyByFarthestPoints(target);
}

// Drops points that lie on the line between their neighbours, such as (2, 0) between (0, 0) and
// (4, 0). It stops short of going below two points.
void RemoveRedundantPoints(dynamic_array<OutlineVertex>& points)
{
    constexpr float kRedundantDistance = 1e-4f;
    auto onSegment = [&](const size_t point, const size_t before, const size_t after)
    {
        const OutlineVertex& p = points[point];
        return OutlineDistanceToSegment(p.x, p.y, points[before].x, points[before].y, points[after].x,
                                        points[after].y) <= kRedundantDistance;
    };
    size_t i = 1;
    while (points.size() >= 3 && i + 1 < points.size())
    {
        // After an erase the next point takes index i, so i moves on only when the point stays.
        if (onSegment(i, i - 1, i + 1))
            points.erase(points.begin() + i);
        else
            ++i;
    }
    // The first and last points have their neighbours across the seam and are tested separately.
    if (points.size() >= 3 && onSegment(0, points.size() - 1, 1))
        points.erase(points.begin());
    if (points.size() >= 3 && onSegment(points.size() - 1, points.size() - 2, 0))
        points.pop_back();
}

// ---------------------------------------------------------------------------
// SpriteOutlineGenerator

void SpriteOutlineGenerator::Generate(const ColorRGBA32* const pixels, const int width, const int height,
                                      const int alphaTolerance, const bool detectHoles, const int extrude,
                                      const int mode, float detail, const float offset)
{
    // Old outlines go before the checks, so a failed call leaves none behind.
    m_Outlines.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    ErrorAndReturnIf(width > kMaxOutlineBlockSide || height > kMaxOutlineBlockSide,
                     "Sprite outline generation failed - the pixel block is too large.");

    CornerMap reference;
    CornerMap working;
    // The reference map stays untouched while the working map is erased; a negative extrude counts
    // as 0.
    if (!BuildOutlineCornerMap(pixels, width, height, alphaTolerance, std::max(extrude, 0), reference) ||
        !working.CopyFrom(reference))
    {
        ErrorString("Sprite outline generation failed - out of memory.");
        return;
    }

    // One more than the number of corners in the grid.
    const size_t stepLimit = size_t(width + 1) * size_t(height + 1) + 1;
    dynamic_array<OutlineCorner> contour(MemoryLabel::TempAlloc);
    dynamic_array<Vector2f> points(MemoryLabel::TempAlloc);
    float totalArea = 0.0f;
    int searchX = 0;
    int searchY = 0;
    // The search resumes at the last start without stepping on, because erasing has cleared that
    // corner.
    while (working.FindFirstSet(searchX, searchY))
    {
        const OutlineCorner start = {int32_t(searchX), int32_t(searchY)};
        // A corner that is set in the reference belongs to a solid pixel. One that is set only in
        // the working map was flipped by an erased contour and lies in a hole.
        const int sign = reference.Get(start.x, start.y) ? SpriteOutline::kOuter : SpriteOutline::kHole;
        float area = TraceOutlineContour(working, start, stepLimit, contour);
        // Erasing comes before the filters below: a skipped contour left in the map would be found
        // again without end.
        EraseOutlineContour(working, contour);
        // A lone pixel has area 1 and is dropped; a solid block of 2 by 2 pixels has area 4 and
        // stays.
        if (std::fabs(area) < 4.0f)
            continue;
        // Outer contours get positive area and holes negative. With that, the normals point away
        // from the solid part in both cases, and the winding of a hole cancels that of its
        // surroundings in Triangulate.
        if ((area < 0.0f && sign == SpriteOutline::kOuter) || (area > 0.0f && sign == SpriteOutline::kHole))
            std::reverse(contour.begin(), contour.end());
        area = std::fabs(area);
        if (sign == SpriteOutline::kHole)
        {
            if (!detectHoles)
                continue;
            // When the detail is chosen automatically, small holes are left out: in a block of 100
            // by 100 a hole needs an area of 2500.
            if (detail < 0.0f && area < float(width) * float(height) * 0.25f)
                continue;
        }
        points.clear();
        for (const OutlineCorner& corner : contour)
            points.push_back(Vector2f(float(corner.x), float(corner.y)));
        m_Outlines.emplace_back(points, width, height, sign, area, offset);
        totalArea += sign == SpriteOutline::kOuter ? area : -area;
    }
    // The maps aren't needed for the simplification, so their memory is returned before it starts.
    reference.Release();
    working.Release();

    if (detail < 0.0f)
    {
        float total = 0.0f;
        for (const SpriteOutline& outline : m_Outlines)
            total += outline.GetSign() == SpriteOutline::kHole ? 2.0f : float(outline.GetPoints().size()) - 2.0f;
        // The more net area there is per counted triangle, the lower the detail value and the more
        // points Simplify keeps. With nothing to count the value is 0.
        detail = total > 0.0f ? std::clamp(1.0f - 0.00040690103f * totalArea / total, 0.0f, 1.0f) : 0.0f;
    }
    for (SpriteOutline& outline : m_Outlines)
    {
        outline.Simplify(mode, detail);
        for (OutlineVertex& point : outline.GetPoints())
        {
            // Rounds to the nearest whole pixel with halves going up: 2.5 gives 3 and -1.5 gives
            // -1. It is done after Simplify, whose costs need the exact positions.
            point.x = std::floor(point.x + 0.5f);
            point.y = std::floor(point.y + 0.5f);
        }
    }
}

SpriteOutline SpriteOutlineGenerator::GetOutlineCopy(const size_t index) const
{
    // The index must be below the number of outlines. Redundant points, which rounding can create,
    // are removed from the copy alone.
    SpriteOutline copy = m_Outlines[index];
    RemoveRedundantPoints(copy.GetPoints());
    return copy;
}

bool SpriteOutlineGenerator::GetBounds(Rectf& bounds) const
{
    // Without outlines the result is false and bounds is left untouched.
    if (m_Outlines.empty())
        return false;
    // These are the extents recorded when the outlines were built, before they were simplified.
    float minX = m_Outlines[0].GetMinX(), minY = m_Outlines[0].GetMinY();
    float maxX = m_Outlines[0].GetMaxX(), maxY = m_Outlines[0].GetMaxY();
    for (const SpriteOutline& outline : m_Outlines)
    {
        minX = std::min(minX, outline.GetMinX());
        minY = std::min(minY, outline.GetMinY());
        maxX = std::max(maxX, outline.GetMaxX());
        maxY = std::max(maxY, outline.GetMaxY());
    }
    bounds = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

bool SpriteOutlineGenerator::Triangulate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices,
                                         const bool integer) const
{
    vertices.clear();
    indices.clear();
    Tessellator tess;
    if (!tess.IsValid())
        return false;
    dynamic_array<OutlineVertex> copy(MemoryLabel::TempAlloc);
    for (const SpriteOutline& outline : m_Outlines)
    {
        copy = outline.GetPoints();
        RemoveRedundantPoints(copy);
        // The stride lets the tessellator step over the other fields of each vertex. Outer
        // outlines and holes go into one tessellation.
        if (!copy.empty())
            tess.AddContour(copy.data(), int(copy.size()), int(sizeof(OutlineVertex)));
    }
    // In the non-zero rule a hole, running the other way, brings the winding back to 0 and stays
    // empty.
    if (!tess.TriangulateNonZero())
        return false;
    const float* const tessVertices = tess.GetVertices();
    const int* const elements = tess.GetIndices();
    const size_t cornerCount = size_t(tess.GetTriangleCount()) * 3;
    for (size_t c = 0; c < cornerCount; ++c)
    {
        const float x = tessVertices[2 * size_t(elements[c])];
        const float y = tessVertices[2 * size_t(elements[c]) + 1];
        size_t found = vertices.size();
        for (size_t v = 0; v < vertices.size(); ++v)
        {
            // Corners at the same place share one vertex. The search is linear, so the time grows
            // with the square of the vertex count.
            if (std::fabs(vertices[v].x - x) <= 1e-5f && std::fabs(vertices[v].y - y) <= 1e-5f)
            {
                found = v;
                break;
            }
        }
        if (found == vertices.size())
        {
            // At 65536 vertices the highest index is 65535, the largest that fits in 16 bits. One
            // more fails, and both arrays are emptied so that the caller doesn't get half a mesh.
            if (vertices.size() > std::numeric_limits<uint16_t>::max())
            {
                ErrorString("Sprite outline triangulation failed - too many vertices for 16-bit indices.");
                vertices.clear();
                indices.clear();
                return false;
            }
            vertices.push_back(Vector2f(x, y));
        }
        indices.push_back(uint16_t(found));
    }
    // Rounding comes after the merging, so vertices that land on the same pixel stay separate and
    // the indices remain valid.
    if (integer)
    {
        for (Vector2f& vertex : vertices)
            vertex = Vector2f(std::floor(vertex.x + 0.5f), std::floor(vertex.y + 0.5f));
    }
    return true;
}
