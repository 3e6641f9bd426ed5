/*
 * Keeps nested clip rectangles and turns the absolute mouse position into the coordinates of the
 * top one. Pushing, popping or changing the matrix ends in the same apply step, which starts again
 * from the absolute positions saved by Begin, so rounding does not build up over nested clips.
 * Clip rectangles live in the space before the GUI matrix, hence the mouse goes through the
 * inverse matrix first. Begin has to run before a push, since a push needs a parent entry.
 */
#include "Runtime/IMGUI/ClipStack.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
Matrix4x4f IdentityGUIMatrix()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}
} // namespace

// Treats the point as lying at z = 0, so the matrix's third column and third row play no part.
// With scale 2 and translation 10 on both axes, (5, 5) becomes (20, 20).
Vector2f ProjectGUIPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    // Written as a negated comparison so that a NaN w is caught as well.
    if (!(std::fabs(w) > 1e-7f))
        return Vector2f(0.0f, 0.0f);
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    return Vector2f(x / w, y / w);
}

ClipStack::ClipStack()
    : m_Entries(MemoryLabel::EditorGui), m_Matrix(IdentityGUIMatrix()), m_InverseMatrix(IdentityGUIMatrix()),
      m_IdentityMatrix(true), m_AbsoluteMousePosition(0.0f, 0.0f), m_AbsoluteMousePositionPrevious(0.0f, 0.0f),
      m_VisibleRect(0.0f, 0.0f, 0.0f, 0.0f), m_MouseInside(0), m_PixelsPerPoint(nullptr)
{
}

// Matrix, inverse and flag change together: Begin calls this only when the flag is false, and the
// flag decides whether points are projected.
void ClipStack::ResetMatrix()
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_IdentityMatrix = true;
}

// Reached only for repaint events, after the visible rectangle has been updated. The scale is read
// through the pointer each time, so a new value takes effect at the next apply; without a pointer
// it is 1.
void ClipStack::ApplyToDevice(const ClipEntry& top)
{
    const float pixelsPerPoint = m_PixelsPerPoint != nullptr ? *m_PixelsPerPoint : 1.0f;
    ApplyGUIClipToDevice(top, m_Matrix, pixelsPerPoint, m_VisibleRect);
}

void ClipStack::EndWithBalanceCheck(InputEvent& event)
{
    ErrorAndReturnIf(m_Entries.empty(),
                     "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
    ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    // Removes one entry only; others left over are dropped when the next Begin resizes the stack
    // to one.
    m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteMousePositionPrevious;
}

void ClipStack::Push(InputEvent& event, const Rectf& r, Vector2f s, const Vector2f& o, const bool resetOffset)
{
    ErrorAndReturnIf(m_Entries.empty(), "GUIClip pushing empty stack not allowed.");
    // A reference into the array, so it must not be used after the push_back below, which may move
    // the storage.
    const ClipEntry& parent = m_Entries.back();
    const Rectf& p = parent.clipRect;

    float x = r.x + p.x + parent.scrollOffset.x;
    if (x < p.x)
    {
        // The part cut off on the left moves into the scroll offset, keeping local 0 in place.
        // With a parent clip at 100 and no parent offset, r.x = -20 gives x = 80; x becomes 100
        // and s.x drops by 20, so the origin is still at 80.
        s.x += x - p.x;
        x = p.x;
    }
    float y = r.y + p.y + parent.scrollOffset.y;
    if (y < p.y)
    {
        s.y += y - p.y;
        y = p.y;
    }
    const float right = std::min(parent.scrollOffset.x + p.x + r.x + r.width, p.x + p.width);
    const float bottom = std::min(parent.scrollOffset.y + p.y + r.y + r.height, p.y + p.height);
    // A rectangle wholly outside the parent gets size 0 instead of a negative one, and the
    // half-open mouse test then never reports inside.
    const float width = std::max(x, right) - x;
    const float height = std::max(y, bottom) - y;

    ClipEntry entry;
    entry.rect = r;
    if (!resetOffset)
    {
        entry.clipRect = Rectf(x, y, width, height);
        entry.scrollOffset = s;
        entry.globalScrollOffset = parent.globalScrollOffset + s;
        entry.renderOffset = parent.renderOffset + o;
    }
    else
    {
        // Undoes the matrix's scale and translation.
        const float u = 1.0f / (m_Matrix.Get(0, 0) + 0.000001f);
        // The small term avoids a division by zero. At scale 2 the factor is about 0.5, so a clip
        // from 100 to 300 shrinks around its centre to 150 to 250.
        const float t = 1.0f / (m_Matrix.Get(1, 1) + 0.000001f);
        // Replaces the caller's scroll offset, including the cuts added above. Scale 2 with
        // translation 10 gives about 5.
        s = Vector2f(u * m_Matrix.Get(0, 3), t * m_Matrix.Get(1, 3));
        entry.clipRect = Rectf(x + width * (1.0f - u) / 2.0f, y + height * (1.0f - t) / 2.0f, width * u, height * t);
        entry.scrollOffset = s;
        entry.globalScrollOffset = parent.globalScrollOffset + s;
        entry.renderOffset = Vector2f(entry.clipRect.x + s.x + o.x, entry.clipRect.y + s.y + o.y);
    }
    m_Entries.push_back(entry);
    Apply(event);
}

void ClipStack::Pop(InputEvent& event)
{
    // The base entry may be removed only by End, so a pop needs at least two entries.
    ErrorAndReturnIf(m_Entries.size() < 2, "Invalid GUIClip stack popping");
    m_Entries.pop_back();
    Apply(event);
}

void ClipStack::Reapply(InputEvent& event)
{
    if (!m_Entries.empty())
        Apply(event);
}

void ClipStack::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // Inverted into a local first, so a refused matrix leaves the current matrix, inverse and flag
    // untouched.
    Matrix4x4f inverse;
    ErrorAndReturnIf(!InvertMatrix4x4_Full(matrix.m_Data, inverse.m_Data),
                     "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                     "scale by 0 on Z-axis?");
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    m_IdentityMatrix = true;
    // Indices 0, 5, 10 and 15 are the diagonal. The comparison is exact, so a matrix that is
    // merely close to the identity is still projected.
    for (int i = 0; i < 16; ++i)
        m_IdentityMatrix = m_IdentityMatrix && matrix[i] == ((i % 5) == 0 ? 1.0f : 0.0f);
    Reapply(event);
}

// Needs a non-empty stack; Push, Pop and Reapply make sure of that before calling.
void ClipStack::Apply(InputEvent& event)
{
    ApplyEntry(event, m_Entries.back());
}

[[gnu::always_inline]] inline void ClipStack::ApplyEntry(InputEvent& event, const ClipEntry& e)
{
    if (m_IdentityMatrix)
    {
        ApplyEntryAt(event, e, m_AbsoluteMousePosition, m_AbsoluteMousePositionPrevious);
        return;
    }
    // A scroll-wheel event keeps its delta as it is, so the previous position is not read and its
    // projection is skipped.
    ApplyEntryAt(event, e, ProjectGUIPoint(m_InverseMatrix, m_AbsoluteMousePosition),
                 event.type != InputEvent::kScrollWheel
                     ? ProjectGUIPoint(m_InverseMatrix, m_AbsoluteMousePositionPrevious)
                     : Vector2f(0.0f, 0.0f));
}

// Uses the same arithmetic as the event's mouse position. With the identity matrix, a clip at 100
// and a scroll offset of -20, absolute 130 becomes local 50.
Vector2f ClipStack::Clip(const Vector2f& absolute) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const ClipEntry& e = m_Entries.back();
    const Vector2f p = m_IdentityMatrix ? absolute : ProjectGUIPoint(m_InverseMatrix, absolute);
    return Vector2f(p.x - e.scrollOffset.x - e.clipRect.x, p.y - e.scrollOffset.y - e.clipRect.y);
}

Vector2f ClipStack::Unclip(const Vector2f& local) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const ClipEntry& e = m_Entries.back();
    const Vector2f p = m_IdentityMatrix ? local : ProjectGUIPoint(m_Matrix, local);
    return Vector2f(p.x + e.scrollOffset.x + e.clipRect.x, p.y + e.scrollOffset.y + e.clipRect.y);
}

// Only moves the origin: the matrix is not applied, and the size passes through without being cut
// at the clip rectangle.
Rectf ClipStack::Clip(const Rectf& r) const
{
    if (m_Entries.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const ClipEntry& e = m_Entries.back();
    return Rectf(r.x - e.globalScrollOffset.x - e.clipRect.x, r.y - e.globalScrollOffset.y - e.clipRect.y, r.width,
                 r.height);
}

Rectf ClipStack::Unclip(const Rectf& r) const
{
    if (m_Entries.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const ClipEntry& e = m_Entries.back();
    return Rectf(r.x + e.scrollOffset.x + e.clipRect.x, r.y + e.scrollOffset.y + e.clipRect.y, r.width, r.height);
}

// The rectangle as given to Push, relative to its parent and uncut, whereas GetTopmostRect returns
// the absolute, cut area.
Rectf ClipStack::GetTopRect() const
{
    return m_Entries.empty() ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : m_Entries.back().rect;
}

Rectf ClipStack::GetTopmostRect() const
{
    return m_Entries.empty() ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : m_Entries.back().clipRect;
}
