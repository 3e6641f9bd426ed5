#pragma once

#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"

namespace DerozEngine::UI
{
// Overrides the size wishes of the content on its object (priority 1); a
// field below zero leaves the content's own value in force.
class LayoutElement : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutIgnorer
{
    DEROZ_MANAGED_CLASS()

public:
    // Field initialisers: every wish -1.
    void Construct();

    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    int32_t get_layoutPriority() override { return 1; }

    void OnEnable() override;
    void OnTransformParentChanged() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnBeforeTransformParentChanged() override;
    // Marks the layout of its rect transform while active.
    void SetDirty();

    // Registered fields, in declaration order.
    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;

private:
    void SetWish(float& field, float value);
};
} // namespace DerozEngine::UI
