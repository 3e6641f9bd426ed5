#pragma once

#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/MaskInterfaces.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class RectTransform;
}

namespace DerozEngine::UI
{
class RectangularVertexClipper;

// Clips the graphics below it to its rectangle, intersected with the
// rectangular masks above it, without the stencil: their renderers get the
// rectangle in the outermost canvas's space, and graphics wholly outside are
// culled. Pointers outside the rectangle do not reach the graphics below.
class RectMask2D : public EventSystems::UIBehaviour, public IClipper, public ICanvasRaycastFilter
{
    DEROZ_MANAGED_CLASS()

public:
    template <class T>
    using List = System::Collections::Generic::List<T>;

    void Construct();

    // The rectangle in the space of the outermost canvas above; the zero
    // rectangle without one.
    Rect get_canvasRect();
    RectTransform* get_rectTransform();

    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
    // Hands the clip rectangle to the targets when it changed or a target
    // came or went, then lets every target cull itself.
    void PerformClipping() override;
    // Null: nothing. The target gets the rectangle at the next clipping.
    void AddClippable(IClippable* clippable);
    // Null: nothing. The target's rectangle clipping ends at once.
    void RemoveClippable(IClippable* clippable);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    // Registered fields, in declaration order.
    RectangularVertexClipper* m_VertexClipper;
    RectTransform* m_RectTransform;
    List<IClippable*>* m_ClipTargets;
    bool m_ShouldRecalculateClipRects;
    List<RectMask2D*>* m_Clippers;
    Rect m_LastClipRectCanvasSpace;
    bool m_LastClipRectValid;
    bool m_ForceClip;
};
} // namespace DerozEngine::UI
