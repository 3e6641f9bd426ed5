#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/ColorTween.h"
#include "Managed/UI/Graphics/CoroutineTweenRunner.h"
#include "Managed/UI/Graphics/ICanvasElement.h"

namespace DerozEngine
{
class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class Mesh;
class RectTransform;
class Texture;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class VertexHelper;

// Base of every visible UI element. Changes mark it dirty and queue it with
// the canvas update registry; in the pre-render stage it regenerates its mesh
// through the shared vertex helper, lets the mesh modifiers on its object
// change it and hands mesh, material and texture to its canvas renderer.
// While active it is registered for its canvas with the graphic registry,
// which the graphic raycaster walks. Main thread only.
class Graphic : public EventSystems::UIBehaviour, public ICanvasElement
{
    DEROZ_MANAGED_CLASS()

public:
    using DirtyCallback = Events::EventAction<>;

    // Field initialisers: white, a raycast target, the colour tween runner
    // bound to this graphic, the legacy mesh path.
    void Construct();

    Color get_color() const { return m_Color; }
    void set_color(Color value);
    bool get_raycastTarget() const { return m_RaycastTarget; }
    void set_raycastTarget(const bool value) { m_RaycastTarget = value; }
    // The renderer's draw order within its canvas; -1 outside any canvas.
    int32_t get_depth();
    RectTransform* get_rectTransform();
    Canvas* get_canvas();
    CanvasRenderer* get_canvasRenderer();

    static Material* get_defaultGraphicMaterial();
    virtual Material* get_defaultMaterial();
    virtual Material* get_material();
    virtual void set_material(Material* value);
    // The material after every material modifier on the object.
    virtual Material* get_materialForRendering();
    virtual Texture* get_mainTexture();
    static Mesh* get_workerMesh();

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();

    // ICanvasElement: only the pre-render stage acts; a culled renderer keeps
    // the dirty flags.
    void Rebuild(CanvasUpdate update) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    virtual void UpdateMaterial();
    virtual void UpdateGeometry();
    // Obsolete: "Use OnPopulateMesh instead."
    virtual void OnFillVBO(System::Object* vbo) { (void)vbo; }
    // Obsolete: "Use OnPopulateMesh(VertexHelper vh) instead."
    virtual void OnPopulateMesh(Mesh* m);
    // The default quad over the pixel-adjusted rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper* vh);
    virtual void SetNativeSize() {}
    // False when a raycast filter on the graphic or above it refuses the
    // point (groups above an ignore-parent-groups group and anything above an
    // override-sorting canvas are not asked).
    virtual bool Raycast(Vector2 sp, Camera* eventCamera);

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);

    void RegisterDirtyLayoutCallback(Events::EventAction<>* action);
    void UnregisterDirtyLayoutCallback(Events::EventAction<>* action);
    void RegisterDirtyVerticesCallback(Events::EventAction<>* action);
    void UnregisterDirtyVerticesCallback(Events::EventAction<>* action);
    void RegisterDirtyMaterialCallback(Events::EventAction<>* action);
    void UnregisterDirtyMaterialCallback(Events::EventAction<>* action);

    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha);
    // Tweens the renderer's colour (not m_Color); nothing when it is already
    // the target.
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    static Color CreateColorFromAlpha(float alpha) { return Color{0.0f, 0.0f, 0.0f, alpha}; }
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override;
    void OnCanvasHierarchyChanged() override;

    static constexpr char kWorkerMeshName[] = "Shared UI Mesh";
    static constexpr char kOnFillVBOObsoleteText[] = "Use OnPopulateMesh instead.";
    static constexpr char kOnPopulateMeshObsoleteText[] = "Use OnPopulateMesh(VertexHelper vh) instead.";

    // Registered fields, in declaration order.
    Material* m_Material;
    Color m_Color;
    bool m_RaycastTarget;
    RectTransform* m_RectTransform;
    CanvasRenderer* m_CanvasRender;
    Canvas* m_Canvas;
    bool m_VertsDirty;
    bool m_MaterialDirty;
    DirtyCallback* m_OnDirtyLayoutCallback;
    DirtyCallback* m_OnDirtyVertsCallback;
    DirtyCallback* m_OnDirtyMaterialCallback;
    CoroutineTweenRunner<ColorTween>* m_ColorTweenRunner;
    bool useLegacyMeshGeneration;

    static Material* s_DefaultUI;
    static Texture* s_WhiteTexture;
    static Mesh* s_Mesh;
    static VertexHelper* s_VertexHelper;

protected:
    void CacheCanvas();
    void DoMeshGeneration();
    void DoLegacyMeshGeneration();

private:
};
} // namespace DerozEngine::UI
