#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/MaskInterfaces.h"
#include "Managed/UI/Graphics/MeshModifiers.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine::UI
{
class RectMask2D;

// A graphic the masks and rectangular clippers above it apply to: under
// stencil masks it draws with a cached stencil variant of its material that
// passes only where all enclosing masks drew; under a rectangular mask its
// renderer clips to the mask's rectangle and is culled when wholly outside.
class MaskableGraphic : public Graphic, public IClippable, public IMaskable, public IMaterialModifier
{
    DEROZ_MANAGED_CLASS()

public:
    // Raised with the new state when culling changes.
    class CullStateChangedEvent final : public Events::ScriptEvent<bool>
    {
        DEROZ_MANAGED_CLASS()
    };

    // Field initialisers, then the graphic's.
    void Construct();

    CullStateChangedEvent* get_onCullStateChanged() const { return m_OnCullStateChanged; }
    void set_onCullStateChanged(CullStateChangedEvent* value) { m_OnCullStateChanged = value; }
    bool get_maskable() const { return m_Maskable; }
    void set_maskable(bool value);

    // The stencil variant for the masks above (the base material itself
    // outside masks, when not maskable, or on a mask's own graphic).
    Material* GetModifiedMaterial(Material* baseMaterial) override;
    // Only a renderer that moved is tested: culled when the rectangle is not
    // valid or does not overlap the graphic.
    void Cull(Rect clipRect, bool validRect) override;
    void SetClipRect(Rect clipRect, bool validRect) override;
    // Obsolete: does nothing.
    virtual void ParentMaskStateChanged() {}
    void RecalculateClipping() override;
    void RecalculateMasking() override;
    RectTransform* get_rectTransform() override { return Graphic::get_rectTransform(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    // Registered fields, in declaration order.
    bool m_ShouldRecalculateStencil;
    Material* m_MaskMaterial;
    RectMask2D* m_ParentMask;
    bool m_Maskable;
    bool m_IncludeForMasking;
    CullStateChangedEvent* m_OnCullStateChanged;
    int32_t m_StencilValue;
    System::ArrayOf<Vector3>* m_Corners;

private:
    // The rectangle in the root canvas's space.
    Rect get_rootCanvasRect();
    void UpdateCull(bool cull);
    void UpdateClipParent();
};
} // namespace DerozEngine::UI
