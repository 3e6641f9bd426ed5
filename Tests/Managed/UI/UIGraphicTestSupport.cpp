/*
 * Builds a UI scene for tests from engine objects (rect transforms, canvases, canvas renderers,
 * meshes) with managed test components on top. Native class registration extends the input scene's
 * set, and SetUp then registers the managed test classes and the white texture call. A test makes
 * a canvas, puts graphics under it and drives them with PerformUpdate, which runs the queued
 * rebuilds, and Refresh, which brings the canvas's renderers up to date. The test components write
 * tagged entries to the shared EngineTestScripts record, from which a test reads what ran and in
 * which order.
 */
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// The built-in textures are not made here: graphics hand none, or the
// test's own.
DerozEngine::Texture2D* FakeWhiteTexture()
{
    // Read at each call, so a test may change the texture after the call is registered. While it
    // is null, a graphic that asks gets no texture.
    return UIGraphicSceneTest::s_WhiteTexture;
}

// Serves as the register callback of the mesh entry alone, and brings in the material class with
// it. Whoever splits the two must give the material its own entry in RegisterTestClasses.
void RegisterCanvasSceneClasses()
{
    Deroz::Material::RegisterClassInfo();
    Mesh::RegisterClassInfo();
}
} // namespace

void UITestGraphic::UpdateGeometry()
{
    // Recorded ahead of the base call, so this entry stands before anything that gets recorded
    // while the geometry is built. Tag 'a' gives "a:geometry".
    EngineTestScripts::Record(std::string(1, m_Tag) + ":geometry");
    DerozEngine::UI::Graphic::UpdateGeometry();
}

void UITestGraphic::UpdateMaterial()
{
    // Same order as for the geometry: the entry first, then the base's work.
    EngineTestScripts::Record(std::string(1, m_Tag) + ":material");
    DerozEngine::UI::Graphic::UpdateMaterial();
}

void UITestGraphic::OnPopulateMesh(DerozEngine::UI::VertexHelper* vh)
{
    // The base mesh goes in first and keeps its vertex indices; the extra vertices follow it.
    DerozEngine::UI::Graphic::OnPopulateMesh(vh);
    const DerozEngine::Color32 white{255, 255, 255, 255};
    // An extra quad is four vertices with no triangles added here, enough to push up the vertex
    // count. With m_ExtraQuads at 3 the mesh grows by 12 vertices; at 0 it stays as the base made
    // it.
    for (int quad = 0; quad < m_ExtraQuads; ++quad)
    {
        // The two bits of the corner number give x and y: corners 0, 1, 2, 3 land on (0,0), (1,0),
        // (0,1), (1,1).
        for (int corner = 0; corner < 4; ++corner)
            vh->AddVert(DerozEngine::Vector3{float(corner & 1), float(corner >> 1), 0.0f}, white,
                        DerozEngine::Vector2{0.0f, 0.0f});
    }
}

void UITestMeshModifier::ModifyMesh(DerozEngine::UI::VertexHelper* verts)
{
    // Only reads the count and leaves the mesh as it is. On four vertices a modifier tagged 'm'
    // records "m:modify 4", so the number shows what the mesh held when this modifier's turn came.
    EngineTestScripts::Record(std::string(1, m_Tag) + ":modify " + std::to_string(verts->get_currentVertCount()));
}

void UIGraphicSceneTest::RegisterTestClasses()
{
    UIInputSceneTest::RegisterTestClasses();
    RegisterClassCallbacks(::UI::CanvasRenderer::kClassID, &::UI::CanvasRenderer::RegisterClassInfo,
                           &::UI::CanvasRenderer::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(::UI::Canvas::kClassID, &::UI::Canvas::RegisterClassInfo, &::UI::Canvas::InitializeClass,
                           nullptr, &::UI::Canvas::CleanupClass);
    RegisterClassCallbacks(::UI::CanvasGroup::kClassID, &::UI::CanvasGroup::RegisterClassInfo,
                           &::UI::CanvasGroup::InitializeClass, nullptr, nullptr);
    // The callback here registers the material class too, while the initialize and cleanup steps
    // are the mesh's own.
    RegisterClassCallbacks(::Mesh::kClassID, &RegisterCanvasSceneClasses, &::Mesh::InitializeClass, nullptr,
                           &::Mesh::CleanupClass);
}

void UIGraphicSceneTest::SetUp()
{
    // In place before the base set-up and removed after the base tear-down, so code that runs in
    // either can still ask for the screen size.
    SetScreenManager(&m_Screen);
    UIInputSceneTest::SetUp();
    // The static class pointer outlives a single test, so the block runs only while it is null.
    // UITestGraphic stands for the whole group: a class added to the block shares this one check.
    if (UITestGraphic::s_Class == nullptr)
    {
        using namespace DerozEngine::UI;
        using DerozEngine::ICanvasRaycastFilter;
        using DerozEngine::EventSystems::UIBehaviour;
        ManagedImage* const image = ManagedImageFind("EngineTestScripts");
        RegisterManagedClass<UITestGraphic>(image, "", "UITestGraphic")
            .Parent(Graphic::s_Class)
            .Method<&Graphic::Construct>(".ctor");
        RegisterManagedClass<UITestMeshModifier>(image, "", "UITestMeshModifier")
            .Parent(UIBehaviour::s_Class)
            .Interface(IMeshModifier::s_Class);
        RegisterManagedClass<UITestRaycastFilter>(image, "", "UITestRaycastFilter")
            .Parent(UIBehaviour::s_Class)
            .Interface(ICanvasRaycastFilter::s_Class);
        RegisterManagedClass<UITestLayoutElement>(image, "", "UITestLayoutElement")
            .Parent(UIBehaviour::s_Class)
            .Interface(ILayoutElement::s_Class);
        // Must come after UITestLayoutElement, because Parent takes the value of that class's
        // s_Class at this moment.
        RegisterManagedClass<UITestLayoutGroup>(image, "", "UITestLayoutGroup")
            .Parent(UITestLayoutElement::s_Class)
            .Interface(ILayoutGroup::s_Class)
            .Interface(ILayoutController::s_Class);
        RegisterManagedClass<UITestFitter>(image, "", "UITestFitter")
            .Parent(UIBehaviour::s_Class)
            .Interface(ILayoutSelfController::s_Class)
            .Interface(ILayoutController::s_Class);
        // Both receivers are registered under their names, which makes them reachable as managed
        // methods and not just as C++ ones.
        RegisterManagedClass<UITweenTarget>(image, "", "UITweenTarget")
            .Parent(UIBehaviour::s_Class)
            .Method<&UITweenTarget::Receive>("Receive")
            .Method<&UITweenTarget::ReceiveColor>("ReceiveColor");
    }
    // Outside the check above, so it is done for each test and not just for the first.
    RegisterInternalCall("DerozEngine.Texture2D::get_whiteTexture", &FakeWhiteTexture);
    // The received values are static and would otherwise carry over from the test before.
    UITweenTarget::s_Values.clear();
    UITweenTarget::s_Colors.clear();
}

void UIGraphicSceneTest::TearDown()
{
    UIInputSceneTest::TearDown();
    SetScreenManager(nullptr);
}

Deroz::GameObject& UIGraphicSceneTest::MakeUI(const char* name, Deroz::GameObject* parent,
                                              const std::vector<int32_t>& components)
{
    Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->PostLoadSetup(4);
    // The rect transform is added first, since parenting below works through the object's
    // transform.
    FakeAddComponent(*gameObject, ::UI::RectTransform::kClassID);
    if (parent != nullptr)
        TransformOf(*gameObject).SetParent(&TransformOf(*parent), false);
    // Activated before the listed components are added, so they join an object that has already
    // been activated and take effect in list order.
    gameObject->Activate();
    for (const int32_t classID : components)
        FakeAddComponent(*gameObject, classID);
    m_Made.push_back(gameObject);
    return *gameObject;
}

::UI::Canvas& UIGraphicSceneTest::MakeCanvas(const char* name, const int32_t mode)
{
    Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->PostLoadSetup(4);
    FakeAddComponent(*gameObject, ::UI::RectTransform::kClassID);
    FakeAddComponent(*gameObject, ::UI::Canvas::kClassID);
    ::UI::Canvas& canvas = ComponentOf<::UI::Canvas>(*gameObject);
    // The mode is set between adding the canvas and activating the object, so activation already
    // sees the mode the test asked for.
    canvas.SetOwnRenderMode(mode);
    gameObject->Activate();
    // Placed over the screen now, as the canvas manager does every frame.
    canvas.UpdateCanvasRectTransform(false);
    m_Made.push_back(gameObject);
    return canvas;
}

UITestGraphic* UIGraphicSceneTest::MakeGraphic(const char* name, Deroz::GameObject& parent, const char tag,
                                               const float left, const float bottom, const float right, const float top)
{
    Deroz::GameObject& gameObject = MakeUI(name, &parent, {::UI::CanvasRenderer::kClassID});
    SetRect(gameObject, left, bottom, right, top);
    // The rect is already set when the graphic is added, but the tag is not: it is assigned once
    // Add returns, so an entry recorded during Add would not carry it.
    UITestGraphic* const graphic = Add<UITestGraphic>(gameObject);
    graphic->m_Tag = tag;
    return graphic;
}

// Turns corners into anchor values. With both anchors on the parent's lower left corner the size
// delta is the full size, and with a centred pivot the anchored position is the middle of the
// rectangle. Corners 10, 20, 110, 60 give size (100, 40) and position (60, 40).
void UIGraphicSceneTest::SetRect(Deroz::GameObject& gameObject, const float left, const float bottom, const float right,
                                 const float top)
{
    ::UI::RectTransform& rect = *CastToRectTransform(&TransformOf(gameObject));
    rect.SetAnchorMin(Vector2f(0.0f, 0.0f));
    rect.SetAnchorMax(Vector2f(0.0f, 0.0f));
    rect.SetPivot(Vector2f(0.5f, 0.5f));
    rect.SetSizeDelta(Vector2f(right - left, top - bottom));
    rect.SetAnchoredPosition(Vector2f((left + right) * 0.5f, (bottom + top) * 0.5f));
    rect.UpdateRectAndNotify();
}

void UIGraphicSceneTest::Refresh(::UI::Canvas& canvas)
{
    // The list is rebuilt before the sync, so that the sync works on the canvas's current
    // elements. Call this after adding or moving graphics and before reading depths.
    canvas.RebuildElementList();
    ::UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
}

void UIGraphicSceneTest::PerformUpdate()
{
    // Runs the rebuilds on the registry's shared instance at once, so a test needs no frame to see
    // their effect.
    DerozEngine::UI::CanvasUpdateRegistry::get_instance()->PerformUpdate();
}

::UI::CanvasRenderer& UIGraphicSceneTest::RendererOf(Deroz::GameObject& gameObject)
{
    return ComponentOf<::UI::CanvasRenderer>(gameObject);
}

void UIGraphicSceneTest::SetIgnoreParentGroups(::UI::CanvasGroup& group)
{
    // As a load sets it: the field has no setter.
    constexpr size_t kIgnoreParentGroupsOffset = 22;
    // The group is written out, one byte is changed and the bytes are read back into the same
    // object, so its other serialized fields return with the values they had. The offset is tied
    // to the group's binary layout: a field added or resized ahead of this one moves the byte.
    std::vector<uint8_t> bytes = WriteBinary(group);
    bytes[kIgnoreParentGroupsOffset] = 1;
    ReadBinary<BinaryReadTransfer>(bytes, group);
}

DerozEngine::RectTransform* UIGraphicSceneTest::RectWrapper(Deroz::GameObject& gameObject)
{
    // The cast is unchecked, so the object must carry a rect transform, as those from MakeUI and
    // MakeCanvas do.
    return static_cast<DerozEngine::RectTransform*>(GetOrCreateScriptingWrapper(&TransformOf(gameObject)));
}

Deroz::GameObject& UIGraphicSceneTest::NativeObject(DerozEngine::Component* component)
{
    // Goes from the wrapper to its game object's instance ID and from there to the engine object.
    // The result is dereferenced at once, so the component must belong to an object that still
    // exists.
    return *static_cast<Deroz::GameObject*>(Object::IDToPointer(component->get_gameObject()->GetInstanceID()));
}
