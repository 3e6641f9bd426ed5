/*
 * Keeps a list of clip targets and passes them the rectangle they may draw in. Hierarchy events
 * only set flags; PerformClipping does the work, first refreshing the list of masks that take
 * part, then computing the common rectangle, then updating the targets. The last rectangle and its
 * validity are remembered, so targets get a new one only on a change or when m_ForceClip asks for
 * it, while culling runs on each call.
 */
#include "Managed/UI/Graphics/RectMask2D.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/ClipperRegistry.h"
#include "Managed/UI/Graphics/Clipping.h"
#include "Managed/UI/Graphics/MaskUtilities.h"
#include "Managed/UI/Graphics/RectangularVertexClipper.h"
#include "Managed/UI/ListPool.h"

namespace DerozEngine::UI
{
void RectMask2D::Construct()
{
    m_VertexClipper = RectangularVertexClipper::New();
    m_ClipTargets = ManagedNew<List<IClippable*>>();
    m_ClipTargets->Construct();
    m_Clippers = ManagedNew<List<RectMask2D*>>();
    m_Clippers->Construct();
}

Rect RectMask2D::get_canvasRect()
{
    ListPool<Canvas*>::ListType* const canvases = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    // The search goes from this object upwards, so the last canvas found is the outermost. The
    // pointer is taken out before the list returns to the pool.
    Canvas* const outermost = canvases->get_Count() > 0 ? canvases->get_Item(canvases->get_Count() - 1) : nullptr;
    ListPool<Canvas*>::Release(canvases);
    return m_VertexClipper->GetCanvasRect(get_rectTransform(), outermost);
}

RectTransform* RectMask2D::get_rectTransform()
{
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

bool RectMask2D::IsRaycastLocationValid(const Vector2 sp, Camera* eventCamera)
{
    // A disabled mask blocks no pointer.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

void RectMask2D::PerformClipping()
{
    // Several hierarchy changes between two clippings cost one rebuild of the list.
    if (m_ShouldRecalculateClipRects)
    {
        MaskUtilities::GetRectMasksForClip(this, m_Clippers);
        m_ShouldRecalculateClipRects = false;
    }

    bool validRect = true;
    const Rect clipRect = Clipping::FindCullAndClipWorldRect(m_Clippers, validRect);
    // A target added while the rectangle stays the same would not receive it without m_ForceClip.
    if (Rect::op_Inequality(clipRect, m_LastClipRectCanvasSpace) || m_ForceClip)
    {
        for (int32_t index = 0; index < m_ClipTargets->get_Count(); ++index)
            m_ClipTargets->get_Item(index)->SetClipRect(clipRect, validRect);
        m_LastClipRectCanvasSpace = clipRect;
        m_LastClipRectValid = validRect;
        m_ForceClip = false;
    }

    // Culling can change although the rectangle did not, because the targets themselves can move.
    for (int32_t index = 0; index < m_ClipTargets->get_Count(); ++index)
        m_ClipTargets->get_Item(index)->Cull(m_LastClipRectCanvasSpace, m_LastClipRectValid);
}

void RectMask2D::AddClippable(IClippable* clippable)
{
    if (clippable == nullptr)
        return;
    // Adding a target twice keeps one entry, but still forces the rectangle to be handed out
    // again.
    if (m_ClipTargets->IndexOf(clippable) < 0)
        m_ClipTargets->Add(clippable);
    m_ForceClip = true;
}

void RectMask2D::RemoveClippable(IClippable* clippable)
{
    if (clippable == nullptr)
        return;
    clippable->SetClipRect(Rect{}, false);
    m_ClipTargets->Remove(clippable);
    m_ForceClip = true;
}

void RectMask2D::OnEnable()
{
    UIBehaviour::OnEnable();
    // OnDisable emptied m_Clippers, so the list has to be rebuilt before the next clipping uses
    // it.
    m_ShouldRecalculateClipRects = true;
    ClipperRegistry::Register(this);
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnDisable()
{
    UIBehaviour::OnDisable();
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    ClipperRegistry::Unregister(this);
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnTransformParentChanged()
{
    UIBehaviour::OnTransformParentChanged();
    m_ShouldRecalculateClipRects = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    UIBehaviour::OnCanvasHierarchyChanged();
    m_ShouldRecalculateClipRects = true;
}
} // namespace DerozEngine::UI
