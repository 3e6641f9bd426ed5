#pragma once

#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/MeshModifiers.h"

namespace DerozEngine
{
class Material;
class RectTransform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Graphic;

// Limits the graphics below it to the shape of the graphic on its object:
// that graphic writes its bit into the stencil buffer, and after the masked
// children its renderer's pop step clears the bit again. Pointers outside
// its rectangle do not reach the graphics below.
class Mask : public EventSystems::UIBehaviour, public ICanvasRaycastFilter, public IMaterialModifier
{
    DEROZ_MANAGED_CLASS()

public:
    // Field initialisers: the mask graphic shown.
    void Construct();

    RectTransform* get_rectTransform();
    bool get_showMaskGraphic() const { return m_ShowMaskGraphic; }
    // Dirties only the mask's own graphic.
    void set_showMaskGraphic(bool value);
    Graphic* get_graphic();
    // Obsolete ("use Mask.enabled instead"): raises NotSupportedException.
    virtual bool MaskEnabled();
    // Obsolete: does nothing.
    virtual void OnSiblingGraphicEnabledDisabled() {}

    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
    // The stencil-writing variant of the base material; the unmask variant
    // becomes the renderer's pop material. Below eight masks: logged, the
    // base material.
    Material* GetModifiedMaterial(Material* baseMaterial) override;

    void OnEnable() override;
    void OnDisable() override;

    static constexpr char kMaskEnabledObsoleteText[] = "use Mask.enabled instead";
    static constexpr int32_t kMaxStencilDepth = 8;

    // Registered fields, in declaration order.
    RectTransform* m_RectTransform;
    bool m_ShowMaskGraphic;
    Graphic* m_Graphic;
    Material* m_MaskMaterial;
    Material* m_UnmaskMaterial;
};
} // namespace DerozEngine::UI
