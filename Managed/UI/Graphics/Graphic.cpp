#include "Managed/UI/Graphics/Graphic.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/GraphicRegistry.h"
#include "Managed/UI/Graphics/MeshModifiers.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/UIComponentQueries.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Platform/ManagedRuntime/ManagedCrossCast.h"

namespace DerozEngine::UI
{
Material* Graphic::s_DefaultUI = nullptr;
Texture* Graphic::s_WhiteTexture = nullptr;
Mesh* Graphic::s_Mesh = nullptr;
VertexHelper* Graphic::s_VertexHelper = nullptr;

namespace
{
const ManagedMethod* s_RendererSetColor = nullptr;

VertexHelper* SharedVertexHelper()
{
    if (Graphic::s_VertexHelper == nullptr)
        Graphic::s_VertexHelper = VertexHelper::New();
    return Graphic::s_VertexHelper;
}

// The renderer's colour setter as the tween's callback.
Events::EventAction<Color>* RendererColorSetter(CanvasRenderer* renderer)
{
    if (s_RendererSetColor == nullptr)
        s_RendererSetColor = NullCheck(UIFindMethod(CanvasRenderer::s_Class, "SetColor"));
    return static_cast<Events::EventAction<Color>*>(
        System::Delegate::Create(Events::EventAction<Color>::s_Class, renderer, s_RendererSetColor));
}

Events::EventAction<>* CombineCallback(Events::EventAction<>* list, Events::EventAction<>* action)
{
    return static_cast<Events::EventAction<>*>(System::Delegate::Combine(list, action));
}

Events::EventAction<>* RemoveCallback(Events::EventAction<>* list, Events::EventAction<>* action)
{
    return static_cast<Events::EventAction<>*>(System::Delegate::Remove(list, action));
}

// Every mesh modifier on the graphic's object, in component order.
template <class Apply>
void ForEachMeshModifier(Component* graphic, const Apply& apply)
{
    ComponentList* const components = ListPool<Component*>::Get();
    GetComponentsOfClass(graphic, IMeshModifier::s_Class, components);
    for (int32_t index = 0; index < components->get_Count(); ++index)
    {
        Component* const component = components->get_Item(index);
        IMeshModifier* const modifier = dynamic_cast<IMeshModifier*>(component);
        if (modifier == nullptr)
        {
            ListPool<Component*>::Release(components);
            ThrowInvalidCastException(component->GetManagedClass(), IMeshModifier::s_Class);
        }
        apply(*modifier);
    }
    ListPool<Component*>::Release(components);
}

bool HasValidRect(RectTransform* rect)
{
    if (IsNone(rect))
        return false;
    const Rect r = rect->get_rect();
    return r.get_width() >= 0.0f && r.get_height() >= 0.0f;
}
} // namespace

void Graphic::Construct()
{
    m_Color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_RaycastTarget = true;
    useLegacyMeshGeneration = true;
    m_ColorTweenRunner = CoroutineTweenRunner<ColorTween>::New();
    m_ColorTweenRunner->Init(this);
}

void Graphic::set_color(const Color value)
{
    if (SetPropertyUtility::SetColor(m_Color, value))
        SetVerticesDirty();
}

int32_t Graphic::get_depth()
{
    return NullCheck(get_canvasRenderer())->get_absoluteDepth();
}

RectTransform* Graphic::get_rectTransform()
{
    // A destroyed transform is not looked up again.
    if (m_RectTransform == nullptr)
        m_RectTransform = GetComponent<RectTransform>();
    return m_RectTransform;
}

Canvas* Graphic::get_canvas()
{
    if (IsNone(m_Canvas))
        CacheCanvas();
    return m_Canvas;
}

CanvasRenderer* Graphic::get_canvasRenderer()
{
    if (IsNone(m_CanvasRender))
        m_CanvasRender = GetComponent<CanvasRenderer>();
    return m_CanvasRender;
}

void Graphic::CacheCanvas()
{
    ListPool<Canvas*>::ListType* const canvases = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    if (canvases->get_Count() == 0)
        m_Canvas = nullptr;
    else
    {
        // None active and enabled: the cache stays as it was.
        for (int32_t index = 0; index < canvases->get_Count(); ++index)
        {
            Canvas* const canvas = canvases->get_Item(index);
            if (canvas->get_isActiveAndEnabled())
            {
                m_Canvas = canvas;
                break;
            }
        }
    }
    ListPool<Canvas*>::Release(canvases);
}

Material* Graphic::get_defaultGraphicMaterial()
{
    if (IsNone(s_DefaultUI))
        s_DefaultUI = Canvas::GetDefaultCanvasMaterial();
    return s_DefaultUI;
}

Material* Graphic::get_defaultMaterial()
{
    return get_defaultGraphicMaterial();
}

Material* Graphic::get_material()
{
    return !IsNone(m_Material) ? m_Material : get_defaultMaterial();
}

void Graphic::set_material(Material* value)
{
    if (SameObject(m_Material, value))
        return;
    m_Material = value;
    SetMaterialDirty();
}

Material* Graphic::get_materialForRendering()
{
    ComponentList* const components = ListPool<Component*>::Get();
    GetComponentsOfClass(this, IMaterialModifier::s_Class, components);
    Material* currentMaterial = get_material();
    for (int32_t index = 0; index < components->get_Count(); ++index)
        currentMaterial =
            dynamic_cast<IMaterialModifier&>(*components->get_Item(index)).GetModifiedMaterial(currentMaterial);
    ListPool<Component*>::Release(components);
    return currentMaterial;
}

Texture* Graphic::get_mainTexture()
{
    return s_WhiteTexture;
}

Mesh* Graphic::get_workerMesh()
{
    if (IsNone(s_Mesh))
    {
        s_Mesh = Mesh::New();
        s_Mesh->set_name(System::String::NewUtf8(kWorkerMeshName));
        s_Mesh->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return s_Mesh;
}

void Graphic::SetAllDirty()
{
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetLayoutDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    if (m_OnDirtyLayoutCallback != nullptr)
        m_OnDirtyLayoutCallback->Invoke();
}

void Graphic::SetVerticesDirty()
{
    if (!IsActive())
        return;
    m_VertsDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyVertsCallback != nullptr)
        m_OnDirtyVertsCallback->Invoke();
}

void Graphic::SetMaterialDirty()
{
    if (!IsActive())
        return;
    m_MaterialDirty = true;
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
    if (m_OnDirtyMaterialCallback != nullptr)
        m_OnDirtyMaterialCallback->Invoke();
}

void Graphic::Rebuild(const CanvasUpdate update)
{
    if (NullCheck(get_canvasRenderer())->get_cull())
        return;
    if (update != CanvasUpdate::PreRender)
        return;
    if (m_VertsDirty)
    {
        UpdateGeometry();
        m_VertsDirty = false;
    }
    if (m_MaterialDirty)
    {
        UpdateMaterial();
        m_MaterialDirty = false;
    }
}

void Graphic::UpdateMaterial()
{
    if (!IsActive())
        return;
    CanvasRenderer* const renderer = NullCheck(get_canvasRenderer());
    renderer->set_materialCount(1);
    renderer->SetMaterial(get_materialForRendering(), 0);
    renderer->SetTexture(get_mainTexture());
}

void Graphic::UpdateGeometry()
{
    if (useLegacyMeshGeneration)
        DoLegacyMeshGeneration();
    else
        DoMeshGeneration();
}

void Graphic::DoMeshGeneration()
{
    VertexHelper* const helper = SharedVertexHelper();
    if (HasValidRect(get_rectTransform()))
        OnPopulateMesh(helper);
    else
        helper->Clear();

    ForEachMeshModifier(this, [helper](IMeshModifier& modifier) { modifier.ModifyMesh(helper); });

    Mesh* const mesh = get_workerMesh();
    try
    {
        helper->FillMesh(mesh);
    }
    catch (const AotExceptionWrapper&)
    {
        // A refused mesh reaches the renderer empty rather than leaving the
        // previous one in place.
        NullCheck(get_canvasRenderer())->SetMesh(mesh);
        throw;
    }
    NullCheck(get_canvasRenderer())->SetMesh(mesh);
}

void Graphic::DoLegacyMeshGeneration()
{
    Mesh* const mesh = get_workerMesh();
    try
    {
        if (HasValidRect(get_rectTransform()))
            OnPopulateMesh(mesh);
        else
            mesh->Clear();
    }
    catch (const AotExceptionWrapper&)
    {
        NullCheck(get_canvasRenderer())->SetMesh(mesh);
        throw;
    }

    ForEachMeshModifier(this, [mesh](IMeshModifier& modifier) { modifier.ModifyMesh(mesh); });
    NullCheck(get_canvasRenderer())->SetMesh(mesh);
}

void Graphic::OnPopulateMesh(Mesh* m)
{
    VertexHelper* const helper = SharedVertexHelper();
    OnPopulateMesh(helper);
    helper->FillMesh(m);
}

void Graphic::OnPopulateMesh(VertexHelper* vh)
{
    const Rect r = GetPixelAdjustedRect();
    const float left = r.get_x();
    const float bottom = r.get_y();
    const float right = r.get_x() + r.get_width();
    const float top = r.get_y() + r.get_height();
    const Color32 color32 = Color32::FromColor(get_color());

    vh->Clear();
    vh->AddVert(Vector3{left, bottom, 0.0f}, color32, Vector2{0.0f, 0.0f});
    vh->AddVert(Vector3{left, top, 0.0f}, color32, Vector2{0.0f, 1.0f});
    vh->AddVert(Vector3{right, top, 0.0f}, color32, Vector2{1.0f, 1.0f});
    vh->AddVert(Vector3{right, bottom, 0.0f}, color32, Vector2{1.0f, 0.0f});
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(const Vector2 sp, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return false;

    ComponentList* const components = ListPool<Component*>::Get();
    bool ignoreParentGroups = false;
    bool continueTraversal = true;
    for (Transform* t = get_transform(); continueTraversal && !IsNone(t); t = t->get_parent())
    {
        t->GetComponents<Component>(components);
        for (int32_t index = 0; index < components->get_Count(); ++index)
        {
            Component* const component = components->get_Item(index);
            Canvas* const canvas = ManagedCrossCast<Canvas*>(component);
            if (canvas != nullptr && canvas->get_overrideSorting())
                continueTraversal = false;

            ICanvasRaycastFilter* const filter = ManagedCrossCast<ICanvasRaycastFilter*>(component);
            if (filter == nullptr)
                continue;

            bool raycastValid = true;
            CanvasGroup* const group = ManagedCrossCast<CanvasGroup*>(component);
            if (group == nullptr)
                raycastValid = filter->IsRaycastLocationValid(sp, eventCamera);
            else if (!ignoreParentGroups)
            {
                ignoreParentGroups = group->get_ignoreParentGroups();
                raycastValid = filter->IsRaycastLocationValid(sp, eventCamera);
            }
            if (!raycastValid)
            {
                ListPool<Component*>::Release(components);
                return false;
            }
        }
    }
    ListPool<Component*>::Release(components);
    return true;
}

Rect Graphic::GetPixelAdjustedRect()
{
    Canvas* const canvas = get_canvas();
    if (IsNone(canvas) || !canvas->get_pixelPerfect())
        return NullCheck(get_rectTransform())->get_rect();
    return RectTransformUtility::PixelAdjustRect(get_rectTransform(), canvas);
}

Vector2 Graphic::PixelAdjustPoint(const Vector2 point)
{
    Canvas* const canvas = get_canvas();
    if (IsNone(canvas) || !canvas->get_pixelPerfect())
        return point;
    return RectTransformUtility::PixelAdjustPoint(point, get_transform(), canvas);
}

void Graphic::RegisterDirtyLayoutCallback(Events::EventAction<>* action)
{
    m_OnDirtyLayoutCallback = CombineCallback(m_OnDirtyLayoutCallback, action);
}

void Graphic::UnregisterDirtyLayoutCallback(Events::EventAction<>* action)
{
    m_OnDirtyLayoutCallback = RemoveCallback(m_OnDirtyLayoutCallback, action);
}

void Graphic::RegisterDirtyVerticesCallback(Events::EventAction<>* action)
{
    m_OnDirtyVertsCallback = CombineCallback(m_OnDirtyVertsCallback, action);
}

void Graphic::UnregisterDirtyVerticesCallback(Events::EventAction<>* action)
{
    m_OnDirtyVertsCallback = RemoveCallback(m_OnDirtyVertsCallback, action);
}

void Graphic::RegisterDirtyMaterialCallback(Events::EventAction<>* action)
{
    m_OnDirtyMaterialCallback = CombineCallback(m_OnDirtyMaterialCallback, action);
}

void Graphic::UnregisterDirtyMaterialCallback(Events::EventAction<>* action)
{
    m_OnDirtyMaterialCallback = RemoveCallback(m_OnDirtyMaterialCallback, action);
}

void Graphic::CrossFadeColor(const Color targetColor, const float duration, const bool ignoreTimeScale,
                             const bool useAlpha)
{
    CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
}

void Graphic::CrossFadeColor(const Color targetColor, const float duration, const bool ignoreTimeScale,
                             const bool useAlpha, const bool useRGB)
{
    CanvasRenderer* const renderer = get_canvasRenderer();
    if (IsNone(renderer) || (!useRGB && !useAlpha))
        return;
    const Color currentColor = renderer->GetColor();
    if (currentColor.r == targetColor.r && currentColor.g == targetColor.g && currentColor.b == targetColor.b &&
        currentColor.a == targetColor.a)
        return;

    ColorTween colorTween{};
    colorTween.m_TweenMode = useRGB && useAlpha ? ColorTween::ColorTweenMode::All
                             : useRGB           ? ColorTween::ColorTweenMode::RGB
                                                : ColorTween::ColorTweenMode::Alpha;
    colorTween.m_Duration = duration;
    colorTween.m_StartColor = currentColor;
    colorTween.m_TargetColor = targetColor;
    colorTween.AddOnChangedCallback(RendererColorSetter(renderer));
    colorTween.m_IgnoreTimeScale = ignoreTimeScale;
    m_ColorTweenRunner->StartTween(colorTween);
}

void Graphic::CrossFadeAlpha(const float alpha, const float duration, const bool ignoreTimeScale)
{
    CrossFadeColor(CreateColorFromAlpha(alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::OnEnable()
{
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    if (IsNone(s_WhiteTexture))
        s_WhiteTexture = Texture2D::get_whiteTexture();
    SetAllDirty();
}

void Graphic::OnDisable()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    CanvasRenderer* const renderer = get_canvasRenderer();
    if (!IsNone(renderer))
        renderer->Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnRectTransformDimensionsChange()
{
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    SetVerticesDirty();
    // Layout moving a rect must not queue the layout again.
    if (!CanvasUpdateRegistry::IsRebuildingLayout())
        SetLayoutDirty();
}

void Graphic::OnBeforeTransformParentChanged()
{
    GraphicRegistry::UnregisterGraphicForCanvas(get_canvas(), this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void Graphic::OnTransformParentChanged()
{
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    CacheCanvas();
    GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    SetAllDirty();
}

void Graphic::OnDidApplyAnimationProperties()
{
    SetAllDirty();
}

void Graphic::OnCanvasHierarchyChanged()
{
    Canvas* const currentCanvas = m_Canvas;
    m_Canvas = nullptr;
    if (!IsActive())
        return;
    CacheCanvas();
    if (!SameObject(currentCanvas, m_Canvas))
    {
        GraphicRegistry::UnregisterGraphicForCanvas(currentCanvas, this);
        if (IsActive())
            GraphicRegistry::RegisterGraphicForCanvas(get_canvas(), this);
    }
}
} // namespace DerozEngine::UI
