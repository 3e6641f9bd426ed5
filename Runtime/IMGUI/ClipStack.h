#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Player/Input/InputEvent.h"

// One nested clipping rectangle of GUI code.
struct ClipEntry
{
    // The visible area in absolute GUI coordinates (before the matrix),
    // already cut by the parent.
    Rectf clipRect;
    // The rectangle as pushed.
    Rectf rect;
    // Local (0, 0) lies at clipRect's origin + scrollOffset.
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

// The clipping rectangles, the GUI matrix and the absolute mouse position of
// one display's GUI code. Every change re-applies the top entry: the current
// event's mouse position and delta are rewritten into the entry's local
// coordinates and, while repainting, the device draws local coordinates at
// the right pixels cut at the clip rectangle. Misuse is logged as an error;
// the stack stays usable.
class ClipStack
{
public:
    ClipStack();

    // Brackets an OnGUI call: seeds the base entry / checks the balance,
    // removes the base entry and restores the event's absolute mouse.
    // Inline: every behaviour's OnGUI call of a pass makes both.
    void Begin(InputEvent& event);
    void End(InputEvent& event);
    // Empties the stack without any check (an OnGUI call that raised).
    void Clear() { m_Entries.clear(); }

    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    // Re-applies the top entry; nothing on an empty stack.
    void Reapply(InputEvent& event);

    // A matrix without inverse is refused with an error.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }

    // Conversions through the top entry; an empty stack answers zeros.
    Vector2f Clip(const Vector2f& absolute) const;
    Vector2f Unclip(const Vector2f& local) const;
    Rectf Clip(const Rectf& absolute) const;
    Rectf Unclip(const Rectf& local) const;
    Rectf GetTopRect() const;
    Rectf GetTopmostRect() const;
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInside() const { return m_MouseInside != 0; }
    // -1 when inside, else 0.
    int32_t GetMouseInside() const { return m_MouseInside; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    const ClipEntry& GetEntry(const int index) const { return m_Entries[static_cast<size_t>(index)]; }

    // Divides the clip size of the device projection; set by the owning state.
    void SetPixelsPerPoint(const float* pixelsPerPoint) { m_PixelsPerPoint = pixelsPerPoint; }

private:
    void Apply(InputEvent& event);
    // Apply with the top entry given (the one the stack holds at its top).
    void ApplyEntry(InputEvent& event, const ClipEntry& top);
    // ApplyEntry with the two absolute positions already through the inverse
    // matrix (as they are with the identity).
    void ApplyEntryAt(InputEvent& event, const ClipEntry& top, Vector2f mouse, Vector2f previous);
    // The rare paths of Begin and End, out of line.
    void ResetMatrix();
    void ApplyToDevice(const ClipEntry& top);
    void EndWithBalanceCheck(InputEvent& event);

    dynamic_array<ClipEntry> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    // The matrix is the identity: points pass through unprojected.
    bool m_IdentityMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteMousePositionPrevious;
    Rectf m_VisibleRect;
    int32_t m_MouseInside;
    const float* m_PixelsPerPoint;
};

// p through the matrix with the perspective divide; (0, 0) when |w| <= 1e-7.
Vector2f ProjectGUIPoint(const Matrix4x4f& matrix, const Vector2f& point);

namespace ClipStackDetail
{
constexpr float kBaseClipOrigin = -10000.0f;
constexpr float kBaseClipSize = 40000.0f;
// The base entry every OnGUI call starts from.
constexpr ClipEntry kBaseEntry{Rectf(kBaseClipOrigin, kBaseClipOrigin, kBaseClipSize, kBaseClipSize),
                               Rectf(kBaseClipOrigin, kBaseClipOrigin, kBaseClipSize, kBaseClipSize),
                               Vector2f(-kBaseClipOrigin, -kBaseClipOrigin), Vector2f(0.0f, 0.0f),
                               Vector2f(0.0f, 0.0f)};
} // namespace ClipStackDetail

[[gnu::always_inline]] inline void ClipStack::ApplyEntryAt(InputEvent& event, const ClipEntry& e, const Vector2f q,
                                                           const Vector2f previous)
{
    // Clip of the two mouse positions; previous is not read for a
    // scroll-wheel event.
    const auto toLocal = [&e](const Vector2f& p)
    { return Vector2f(p.x - e.scrollOffset.x - e.clipRect.x, p.y - e.scrollOffset.y - e.clipRect.y); };

    event.mousePosition = toLocal(q);
    const bool inside = e.clipRect.x <= q.x && q.x < e.clipRect.x + e.clipRect.width && e.clipRect.y <= q.y &&
                        q.y < e.clipRect.y + e.clipRect.height;
    m_MouseInside = inside ? -1 : 0;
    if (event.type != InputEvent::kScrollWheel)
        event.delta = event.mousePosition - toLocal(previous);

    m_VisibleRect = Rectf(-e.scrollOffset.x, -e.scrollOffset.y, e.clipRect.width, e.clipRect.height);

    if (event.type == InputEvent::kRepaint)
        ApplyToDevice(e);
}

[[gnu::always_inline]] inline void ClipStack::Begin(InputEvent& event)
{
    // The base entry, the only one: applied from the constants with the
    // identity matrix Begin sets.
    const Vector2f mouse = event.mousePosition;
    const Vector2f previous = mouse - event.delta;
    m_AbsoluteMousePosition = mouse;
    m_AbsoluteMousePositionPrevious = previous;
    if (!m_IdentityMatrix) [[unlikely]]
        ResetMatrix();
    // The first slot keeps the base entry from the first Begin on: only Begin
    // writes it (a push needs a non-empty stack, a growth copies it along).
    const bool fresh = m_Entries.capacity() == 0;
    m_Entries.resize_uninitialized(1);
    if (fresh) [[unlikely]]
        m_Entries[0] = ClipStackDetail::kBaseEntry;
    ApplyEntryAt(event, ClipStackDetail::kBaseEntry, mouse, previous);
}

[[gnu::always_inline]] inline void ClipStack::End(InputEvent& event)
{
    // A balanced call leaves the base entry alone on the stack.
    if (m_Entries.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed) [[unlikely]]
    {
        EndWithBalanceCheck(event);
        return;
    }
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteMousePositionPrevious;
}
