#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace DerozEngine
{
class RectTransform;

// RectTransform/ReapplyDrivenProperties: the rectangle whose driven
// properties the layout code must set again.
class ReapplyDrivenProperties final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(RectTransform* driven);
};

// The transform of a UI element: a rectangle placed in its parent's by two
// anchors, an offset from them and a pivot. The five stored vectors live in
// the engine; the edge offsets, edge placement, resizing and corners are
// computed here, and the order of their reads and writes is kept as the
// layout code relies on it (each property read goes to the engine again).
class RectTransform : public Transform
{
    DEROZ_MANAGED_CLASS()

public:
    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // Moves the lower-left edge, keeping the upper-right one where it is.
    void set_offsetMin(Vector2 value);
    // Moves the upper-right edge, keeping the lower-left one.
    void set_offsetMax(Vector2 value);

    // Bottom left, top left, top right, bottom right, z 0; an array that is
    // null or shorter than 4 is logged and left as it was.
    void GetLocalCorners(System::ArrayOf<Vector3>* corners);
    void GetWorldCorners(System::ArrayOf<Vector3>* corners);

    // Anchors both ends of the edge's axis to that edge, sizes the rectangle
    // and places it inset from the edge.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Sets the size along the axis while the anchors stay.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* handler);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* handler);
    // Called by the engine's layout by name.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    inline static ReapplyDrivenProperties* reapplyDrivenProperties = nullptr;

private:
    // The parent rectangle's size; zero without a live rectangle parent.
    Vector2 GetParentSize();
};
} // namespace DerozEngine
