/*
 * Turns closed paths of points into convex solver polygons and attaches them to a body as
 * fixtures. Create maps each path into the body's space, drops points that nearly coincide, hands
 * the rest to a tessellator as contours and makes one shape from each usable convex piece. The
 * default points come from the sprite's outline, else from a pentagon sized by the renderer's
 * bounds, else from a pentagon of radius 1. Input that cannot be used ends Create early, without
 * fixtures and without a message.
 */
#include "Runtime/Physics2D/Components/PolygonCollider2D.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Geometry/Tessellator.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
// Both limits are squared so that no square root is needed: the weld distance is 0.0025 and the
// far distance 1000000.
constexpr float kPolygonWeldDistanceSquared = 6.25e-6f;
constexpr float kPolygonFarDistanceSquared = 1e12f;
// Up to this many mapped points of a path live on the stack (count * 8 + 15 below 2000 bytes).
constexpr int kPolygonStackPoints = 248;
constexpr int kPolygonDefaultPoints = 5;
// Outline tracing of a sprite without a stored outline.
constexpr int kSpriteOutlineAlphaTolerance = 200;
constexpr float kSpriteOutlineDetail = 0.25f;

// n points on a circle, the first straight above the centre, then clockwise.
void SetRegularPolygon(Polygon2D& polygon, const Vector2f& center, const float radius)
{
    Polygon2D::Path path(MemoryLabel::DynamicArray);
    for (int k = 0; k < kPolygonDefaultPoints; ++k)
    {
        const float angle = static_cast<float>(k) * 2.0f * kSolverPi / static_cast<float>(kPolygonDefaultPoints);
        path.push_back(Vector2f(center.x + radius * std::sin(angle), center.y + radius * std::cos(angle)));
    }
    // SetPath replaces just path 0, so clearing first removes any further paths the polygon had.
    polygon.Clear();
    polygon.SetPath(0, path);
}
} // namespace

PolygonCollider2D::PolygonCollider2D(const MemoryLabel label) : Collider2D(label)
{
    m_Points.Clear();
}

void PolygonCollider2D::Reset()
{
    Collider2D::Reset();
    m_Points.Clear();
}

void PolygonCollider2D::ResetToDefaults()
{
    Collider2D::ResetToDefaults();
    if (FitToSpriteOutline())
        return;
    AABB bounds;
    if (GetRendererLocalBounds(bounds))
    {
        // The larger half size becomes the radius, so extents of 2 and 0.5 give 2 and the pentagon
        // reaches past the narrow side.
        float radius = std::fmax(bounds.m_Extent.x, bounds.m_Extent.y);
        // Written as a negation so that NaN falls back to 1 as well as zero or a negative size.
        if (!(radius > 0.0f))
            radius = 1.0f;
        SetRegularPolygon(m_Points, Vector2f(bounds.m_Center.x, bounds.m_Center.y), radius);
        return;
    }
    SetRegularPolygon(m_Points, Vector2f(0.0f, 0.0f), 1.0f);
}

bool PolygonCollider2D::FitToSpriteOutline()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    const SpriteRenderer* const renderer =
        gameObject != nullptr ? gameObject->QueryComponent<SpriteRenderer>() : nullptr;
    if (renderer == nullptr)
        return false;
    PPtr<Sprite> spritePtr;
    spritePtr.SetInstanceID(renderer->GetSpriteID());
    Sprite* const sprite = spritePtr;
    if (sprite == nullptr)
        return false;
    // Traced into a local polygon, so a failed attempt leaves m_Points untouched and the caller
    // can go on to its next fallback.
    Polygon2D outline;
    if (!outline.GenerateFromSprite(*sprite, Vector2f(0.0f, 0.0f), kSpriteOutlineAlphaTolerance, true,
                                    kSpriteOutlineDetail))
        return false;
    m_Points = outline;
    return true;
}

template <class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Points, "m_Points", 0x10);
}

IMPLEMENT_OBJECT_TRANSFERS(PolygonCollider2D, "PolygonCollider2D", 1)

void PolygonCollider2D::Create(Rigidbody2D* const ignoredRigidbody)
{
    // The first path decides whether anything is built at all; a later path with fewer than three
    // points is merely skipped.
    if (!IsActive() || m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() < 3)
        return;
    Matrix4x4f relative;
    SolverBody* const body = ComputeRelativeMatrix(ignoredRigidbody, relative);
    if (body == nullptr)
        return;

    Tessellator tessellator;
    if (!tessellator.IsValid())
        return;
    int contours = 0;
    Vector2f stackPoints[kPolygonStackPoints];
    dynamic_array<Vector2f> heapPoints(MemoryLabel::TempAlloc);
    for (const Polygon2D::Path& path : m_Points.GetPaths())
    {
        const int count = static_cast<int>(path.size());
        if (count < 3)
            continue;
        // Both buffers are reused from path to path, so AddContour must have taken the points
        // before the next path overwrites them.
        Vector2f* mapped = stackPoints;
        if (count > kPolygonStackPoints)
        {
            heapPoints.resize_uninitialized(count);
            mapped = heapPoints.data();
        }
        int kept = 0;
        bool dropped = false;
        for (const Vector2f& point : path)
        {
            // The offset is added before the matrix, so the transform's scale and rotation act on
            // it too.
            const float x = point.x + m_Offset.x;
            const float y = point.y + m_Offset.y;
            const Vector2f p = MapPoint(relative, Vector2f(x, y));
            // The shape is flat, but depth is computed as well so that a point carried far away
            // along z is also refused.
            const float z = relative.Get(2, 0) * x + relative.Get(2, 1) * y + relative.Get(2, 3);
            const float lengthSquared = p.x * p.x + p.y * p.y + z * z;
            // One bad point discards the whole path, since leaving out just that point would
            // change the outline. The negated comparison also refuses a length that is NaN; an x
            // of 2000000 gives 4e12 and fails against 1e12.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(z) ||
                !(lengthSquared <= kPolygonFarDistanceSquared))
            {
                dropped = true;
                break;
            }
            if (kept > 0)
            {
                const float dx = p.x - mapped[kept - 1].x;
                const float dy = p.y - mapped[kept - 1].y;
                // The distance is taken to the last kept point, not the last input point, so a run
                // of tiny steps does not vanish entirely. For x values 0, 0.002 and 0.004, the
                // second is dropped and the third, 0.004 from the first, is kept.
                if (dx * dx + dy * dy <= kPolygonWeldDistanceSquared)
                    continue;
            }
            mapped[kept++] = p;
        }
        // Welding can leave fewer than three points, which enclose no area.
        if (dropped || kept < 3)
            continue;
        tessellator.AddContour(mapped, kept, sizeof(Vector2f));
        ++contours;
    }
    // The argument caps the corners of a piece at what one solver polygon can hold.
    if (contours == 0 || !tessellator.TessellateConvexOdd(kSolverMaxPolygonVertices))
        return;
    const int elements = tessellator.GetElementCount();
    if (elements <= 0)
        return;

    // One block for every piece: the vector never grows past the element count.
    std::vector<SolverPolygonShape, STLLabelAllocator<SolverPolygonShape, MemoryLabel::Physics2D>> pieces;
    pieces.reserve(static_cast<size_t>(elements));
    dynamic_array<const SolverShape*> shapes(MemoryLabel::TempAlloc);
    shapes.reserve(elements);
    const int* const indices = tessellator.GetIndices();
    const float* const vertices = tessellator.GetVertices();
    const float skin = GetSolverTuning().shapeSkinRadius;
    for (int element = 0; element < elements; ++element)
    {
        Vector2f corners[kSolverMaxPolygonVertices];
        int kept = 0;
        for (int i = 0; i < kSolverMaxPolygonVertices; ++i)
        {
            // Each element owns a fixed run of kSolverMaxPolygonVertices slots, and a negative
            // index ends a shorter one. If the maximum were 8, element 2 would start at slot 16.
            const int index = indices[element * kSolverMaxPolygonVertices + i];
            if (index < 0)
                break;
            // Vertices are packed as x, y pairs, so index 3 reads floats 6 and 7.
            const Vector2f v(vertices[index * 2], vertices[index * 2 + 1]);
            if (kept > 0)
            {
                const float dx = v.x - corners[kept - 1].x;
                const float dy = v.y - corners[kept - 1].y;
                if (dx * dx + dy * dy <= kPolygonWeldDistanceSquared)
                    continue;
            }
            corners[kept++] = v;
        }
        // Tessellation can produce slivers that collapse when welded or fail the shape check. Only
        // that piece is left out; the others are still used.
        if (kept < 3 || !IsValidPolygonShape(corners, kept))
            continue;
        SolverVec2 points[kSolverMaxPolygonVertices];
        for (int i = 0; i < kept; ++i)
            points[i] = SolverVec2(corners[i].x, corners[i].y);
        pieces.emplace_back();
        SolverPolygonShape& shape = pieces.back();
        shape.Set(points, kept);
        shape.SetRadius(skin);
    }
    if (pieces.empty())
        return;
    // Addresses are taken once the vector is complete, and pieces has to stay alive until
    // CreateFixtures returns.
    for (const SolverPolygonShape& piece : pieces)
        shapes.push_back(&piece);
    SolverFixtureDef definition;
    CreateFixtures(relative, definition, body, shapes.data(), static_cast<int>(shapes.size()));
}

void PolygonCollider2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(Collider2D::kClassID) == nullptr)
        Collider2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, Collider2D::kClassID, "PolygonCollider2D", sizeof(PolygonCollider2D),
                          &ProduceObject<PolygonCollider2D>, false);
}

void PolygonCollider2D::InitializeClass()
{
    // Data stored under the older name m_Poly is read into m_Points.
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
    RegisterShapeUpdateHandler(kClassID);
}
