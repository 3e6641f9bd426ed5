/*
 * Makes a graphic obey the masks above it in two ways: through a stencil test in its material and
 * through the rectangle of the nearest enabled RectMask2D. Changes of state, parent or canvas set
 * m_ShouldRecalculateStencil and dirty the material, and GetModifiedMaterial counts the depth
 * again when it next runs. UpdateClipParent moves the graphic from one clipper to another, while
 * Cull and SetClipRect apply the rectangle they are given to the renderer.
 */
#include "Managed/UI/Graphics/MaskableGraphic.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/MaskUtilities.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/RectangularVertexClipper.h"
#include "Managed/UI/Graphics/StencilMaterial.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
namespace
{
// 2^depth - 1: the stencil value under depth masks.
int32_t StencilBitsBelow(const int32_t depth)
{
    // Depth 3 gives 7. From 31 on the shift would leave the range of a signed int, so the result
    // is capped at INT32_MAX, which equals 2^31 - 1.
    return depth >= 31 ? INT32_MAX : (int32_t(1) << depth) - 1;
}
} // namespace

void MaskableGraphic::Construct()
{
    m_ShouldRecalculateStencil = true;
    m_Maskable = true;
    m_IncludeForMasking = true;
    m_OnCullStateChanged = ManagedNew<CullStateChangedEvent>();
    m_OnCullStateChanged->Construct();
    m_Corners = System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), 4));
    Graphic::Construct();
}

void MaskableGraphic::set_maskable(const bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    m_ShouldRecalculateStencil = true;
    SetMaterialDirty();
}

Material* MaskableGraphic::GetModifiedMaterial(Material* baseMaterial)
{
    Material* toUse = baseMaterial;
    if (m_ShouldRecalculateStencil)
    {
        Transform* const rootCanvas = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
        // A graphic that is not maskable takes depth 0, and the test below then returns the base
        // material.
        m_StencilValue = m_Maskable ? MaskUtilities::GetStencilDepth(get_transform(), rootCanvas) : 0;
        m_ShouldRecalculateStencil = false;
    }

    // A mask's own graphic draws with the material its mask builds.
    if (m_StencilValue <= 0 || !IsNone(GetComponent<Mask>()))
        return toUse;

    // Under two masks bits is 3: the graphic draws where both low stencil bits are set, and Keep
    // with write mask 0 leaves the buffer unchanged for whatever draws next.
    const int32_t bits = StencilBitsBelow(m_StencilValue);
    Material* const maskMaterial =
        StencilMaterial::Add(toUse, bits, Rendering::StencilOp::Keep, Rendering::CompareFunction::Equal,
                             Rendering::ColorWriteMask::All, bits, 0);
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = maskMaterial;
    return m_MaskMaterial;
}

void MaskableGraphic::Cull(const Rect clipRect, const bool validRect)
{
    if (!NullCheck(get_canvasRenderer())->get_hasMoved())
        return;
    // Both rectangles are in the root canvas's space. Without a valid clip rectangle nothing can
    // show, so the graphic is culled.
    const bool cull = !validRect || !clipRect.Overlaps(get_rootCanvasRect(), true);
    UpdateCull(cull);
}

void MaskableGraphic::UpdateCull(const bool cull)
{
    CanvasRenderer* const renderer = NullCheck(get_canvasRenderer());
    const bool cullingChanged = renderer->get_cull() != cull;
    renderer->set_cull(cull);
    // Listeners are called and vertices dirtied on a change of state, not on each repeated call.
    if (!cullingChanged)
        return;
    m_OnCullStateChanged->Invoke(cull);
    SetVerticesDirty();
}

void MaskableGraphic::SetClipRect(const Rect clipRect, const bool validRect)
{
    CanvasRenderer* const renderer = NullCheck(get_canvasRenderer());
    if (validRect)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

Rect MaskableGraphic::get_rootCanvasRect()
{
    NullCheck(get_rectTransform())->GetWorldCorners(m_Corners);
    Canvas* const canvas = get_canvas();
    // Without a canvas the corners stay in world space.
    if (!IsNone(canvas))
    {
        Transform* const rootTransform = canvas->get_rootCanvas()->get_transform();
        for (int32_t index = 0; index < 4; ++index)
            m_Corners->Data()[index] = rootTransform->InverseTransformPoint(m_Corners->Data()[index]);
    }
    return RectFromCorners(m_Corners);
}

void MaskableGraphic::UpdateClipParent()
{
    RectMask2D* const newParent = m_Maskable && IsActive() ? MaskUtilities::GetRectMaskForClippable(this) : nullptr;
    if (!SameObject(newParent, m_ParentMask) && !IsNone(m_ParentMask))
    {
        m_ParentMask->RemoveClippable(this);
        // A cull set under the old clipper would otherwise keep the graphic hidden after it has
        // left.
        UpdateCull(false);
    }
    if (!IsNone(newParent))
        newParent->AddClippable(this);
    m_ParentMask = newParent;
}

void MaskableGraphic::RecalculateClipping()
{
    UpdateClipParent();
}

void MaskableGraphic::RecalculateMasking()
{
    m_ShouldRecalculateStencil = true;
    SetMaterialDirty();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    SetMaterialDirty();
    // GetStencilDepth counts a mask only while its graphic is active, so enabling this graphic can
    // change the depth of the maskables below.
    if (!IsNone(GetComponent<Mask>()))
        MaskUtilities::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_ShouldRecalculateStencil = true;
    SetMaterialDirty();
    // Relies on IsActive being false by now: the new parent is then null and the graphic leaves
    // its clipper.
    UpdateClipParent();
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    if (!IsNone(GetComponent<Mask>()))
        MaskUtilities::NotifyStencilStateChanged(this);
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    // OnEnable repeats these steps, so an inactive graphic can wait until then.
    if (!get_isActiveAndEnabled())
        return;
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    SetMaterialDirty();
}

void MaskableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    if (!get_isActiveAndEnabled())
        return;
    // A canvas change can move the level at which the mask count stops, so the old depth cannot be
    // kept.
    m_ShouldRecalculateStencil = true;
    UpdateClipParent();
    SetMaterialDirty();
}
} // namespace DerozEngine::UI
