/*
 * Stores the size wishes of one object and asks for a new layout when a wish really changes.
 * Setters and lifecycle callbacks go through SetDirty, which hands the object's rect transform to
 * LayoutRebuilder while the element is active.
 */
#include "Managed/UI/Layout/LayoutElement.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/SetPropertyUtility.h"

namespace DerozEngine::UI
{
void LayoutElement::Construct()
{
    // Zero would be a real wish for no space; only a value below zero counts as none.
    m_MinWidth = -1.0f;
    m_MinHeight = -1.0f;
    m_PreferredWidth = -1.0f;
    m_PreferredHeight = -1.0f;
    m_FlexibleWidth = -1.0f;
    m_FlexibleHeight = -1.0f;
}

void LayoutElement::set_ignoreLayout(const bool value)
{
    if (SetPropertyUtility::SetStruct(m_IgnoreLayout, value))
        SetDirty();
}

void LayoutElement::SetWish(float& field, const float value)
{
    if (SetPropertyUtility::SetStruct(field, value))
        SetDirty();
}

void LayoutElement::set_minWidth(const float value)
{
    SetWish(m_MinWidth, value);
}

void LayoutElement::set_minHeight(const float value)
{
    SetWish(m_MinHeight, value);
}

void LayoutElement::set_preferredWidth(const float value)
{
    SetWish(m_PreferredWidth, value);
}

void LayoutElement::set_preferredHeight(const float value)
{
    SetWish(m_PreferredHeight, value);
}

void LayoutElement::set_flexibleWidth(const float value)
{
    SetWish(m_FlexibleWidth, value);
}

void LayoutElement::set_flexibleHeight(const float value)
{
    SetWish(m_FlexibleHeight, value);
}

void LayoutElement::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnTransformParentChanged()
{
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // SetDirty does nothing once IsActive is false, so the mark comes before the base class
    // handles the disable.
    SetDirty();
    UIBehaviour::OnDisable();
}

void LayoutElement::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutElement::OnBeforeTransformParentChanged()
{
    // The old parent is still in place here, so its layout gets marked; OnTransformParentChanged
    // marks the new one.
    SetDirty();
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(get_transform()));
}
} // namespace DerozEngine::UI
