/*
 * Turns the graphic beside the component into a stencil writer and gives its renderer a second
 * material that undoes the writing after the children. OnEnable and OnDisable switch the
 * renderer's pop step, dirty the graphic and have the maskables below recount their depth, while
 * GetModifiedMaterial builds both materials from the number of masks above. The two
 * StencilMaterial variants stay in m_MaskMaterial and m_UnmaskMaterial until they are replaced or
 * the mask is disabled, and are then given back with Remove.
 */
#include "Managed/UI/Graphics/Mask.h"

#include <string>

#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/MaskUtilities.h"
#include "Managed/UI/Graphics/StencilMaterial.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIText.h"

namespace DerozEngine::UI
{
namespace
{
using Rendering::ColorWriteMask;
using Rendering::CompareFunction;
using Rendering::StencilOp;

void LogTooDeep(Mask* mask)
{
    std::string text = "Attempting to use a stencil mask with depth > ";
    text += std::to_string(Mask::kMaxStencilDepth);
    text += " on ";
    AppendManagedText(text, mask->get_gameObject()->get_name());
    text += ": it draws unmasked";
    Debug::LogError(System::String::NewUtf8(text.c_str()), mask->get_gameObject());
}
} // namespace

void Mask::Construct()
{
    m_ShowMaskGraphic = true;
}

RectTransform* Mask::get_rectTransform()
{
    // A lookup that finds nothing is not remembered, so the next call searches again.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(const bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    // The color mask is chosen in GetModifiedMaterial, so dirtying the material is enough to apply
    // the new value.
    if (!IsNone(get_graphic()))
        get_graphic()->SetMaterialDirty();
}

Graphic* Mask::get_graphic()
{
    if (m_Graphic == nullptr)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

bool Mask::MaskEnabled()
{
    ThrowNotSupportedException();
}

bool Mask::IsRaycastLocationValid(const Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

Material* Mask::GetModifiedMaterial(Material* baseMaterial)
{
    Graphic* const maskGraphic = get_graphic();
    if (IsNone(maskGraphic) || !get_isActiveAndEnabled())
        return baseMaterial;

    Transform* const rootSortCanvas = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
    const int32_t stencilDepth = MaskUtilities::GetStencilDepth(get_transform(), rootSortCanvas);
    // Depth 7 uses bit 128, the last one of an eight-bit stencil buffer; depth 8 would need 256.
    if (stencilDepth >= kMaxStencilDepth)
    {
        LogTooDeep(this);
        return baseMaterial;
    }

    const ColorWriteMask colorMask = m_ShowMaskGraphic ? ColorWriteMask::All : ColorWriteMask(0);
    CanvasRenderer* const renderer = NullCheck(maskGraphic->get_canvasRenderer());
    Material* maskMaterial = nullptr;
    Material* unmaskMaterial = nullptr;
    if (stencilDepth == 0)
    {
        // Outermost mask: 1 is written wherever the shape draws, whatever the stencil held, and
        // the unmask pass sets it back to 0.
        maskMaterial = StencilMaterial::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colorMask);
        unmaskMaterial =
            StencilMaterial::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always, ColorWriteMask(0));
    }
    else
    {
        // With two masks above, the bit is 4 and outerBits is 3. The shape writes 7 where the low
        // two bits already hold 3, and the unmask pass writes 3 under write mask 7, which clears
        // the 4 and keeps the outer masks' bits.
        const int32_t desiredStencilBit = int32_t(1) << stencilDepth;
        const int32_t outerBits = desiredStencilBit - 1;
        maskMaterial =
            StencilMaterial::Add(baseMaterial, desiredStencilBit | outerBits, StencilOp::Replace,
                                 CompareFunction::Equal, colorMask, outerBits, desiredStencilBit | outerBits);
        renderer->set_hasPopInstruction(true);
        unmaskMaterial = StencilMaterial::Add(baseMaterial, outerBits, StencilOp::Replace, CompareFunction::Equal,
                                              ColorWriteMask(0), outerBits, desiredStencilBit | outerBits);
    }

    // The new variants are added before the old ones are removed, so a variant that both builds
    // share is not given up in between.
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = maskMaterial;
    StencilMaterial::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = unmaskMaterial;
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    Graphic* const maskGraphic = get_graphic();
    if (!IsNone(maskGraphic))
    {
        NullCheck(maskGraphic->get_canvasRenderer())->set_hasPopInstruction(true);
        maskGraphic->SetMaterialDirty();
    }
    MaskUtilities::NotifyStencilStateChanged(this);
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    Graphic* const maskGraphic = get_graphic();
    if (!IsNone(maskGraphic))
    {
        // Once disabled, GetModifiedMaterial returns the base material, so the rebuild drops the
        // stencil writing.
        maskGraphic->SetMaterialDirty();
        CanvasRenderer* const renderer = NullCheck(maskGraphic->get_canvasRenderer());
        renderer->set_hasPopInstruction(false);
        renderer->set_popMaterialCount(0);
    }
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    StencilMaterial::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    // GetStencilDepth skips inactive masks, so this one no longer counts for the maskables below.
    MaskUtilities::NotifyStencilStateChanged(this);
}
} // namespace DerozEngine::UI
