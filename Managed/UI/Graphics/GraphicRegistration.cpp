/*
 * Describes the graphic classes of the UI to the managed runtime, member by member.
 * RegisterGraphicClasses is the way in: it is given the image and passes it to one helper for each
 * group, and the helpers feed fluent builders with names, attribute flags and member pointers.
 * Attributes are supplied as factory functions, not as ready objects. Managed method names are
 * plain strings beside the C++ members, so after a member is renamed its string has to be kept in
 * step by hand.
 */
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/GraphicRegistry.h"
#include "Managed/UI/Graphics/MeshModifiers.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

// Older scenes stored the graphic's material under this name, the
// raycaster's settings under their property names.
constexpr char kFormerMaterialName[] = "m_Mat";
// Stored data is matched by this spelling, so it must stay as it is although the field is now
// m_IgnoreReversedGraphics; a changed letter would leave the old setting unread.
constexpr char kFormerIgnoreReversedName[] = "ignoreReversedGraphics";
constexpr char kFormerBlockingObjectsName[] = "blockingObjects";

// Passed, like the former names above, as a template argument. A string literal cannot be one
// itself, so each such text needs a named array with static storage.
constexpr char kGraphicRaycasterMenu[] = "Event/Graphic Raycaster";

// A graphic draws through the canvas renderer on its object: one added by
// code brings its renderer along.
System::Object* NewRequiresCanvasRenderer()
{
    // Construct stores the required type, so it has to run before the attribute is returned. Each
    // call builds a new attribute.
    RequiresComponentsAttribute* const attribute = ManagedNew<RequiresComponentsAttribute>();
    attribute->Construct(SystemTypeOf<CanvasRenderer>());
    return attribute;
}

void RegisterModifierInterfaces(ManagedImage* image)
{
    using ModifyMeshForm = void (IMeshModifier::*)(Mesh*);
    using ModifyHelperForm = void (IMeshModifier::*)(VertexHelper*);
    // The address of an overloaded member does not say which overload is meant, so each is cast to
    // its exact signature before it becomes a template argument. Both go under one managed name
    // and differ there by parameter type, Mesh or VertexHelper. A changed ModifyMesh signature has
    // to be repeated in the matching alias above.
    RegisterManagedInterface<IMeshModifier>(image, "DerozEngine.UI", "IMeshModifier")
        .Method<static_cast<ModifyMeshForm>(&IMeshModifier::ModifyMesh)>("ModifyMesh", kPublicAbstract)
        .Method<static_cast<ModifyHelperForm>(&IMeshModifier::ModifyMesh)>("ModifyMesh", kPublicAbstract);
    // GetModifiedMaterial is registered in one form, so its address needs no cast.
    RegisterManagedInterface<IMaterialModifier>(image, "DerozEngine.UI", "IMaterialModifier")
        .Method<&IMaterialModifier::GetModifiedMaterial>("GetModifiedMaterial", kPublicAbstract);
}

// OnPopulateMesh and CrossFadeColor are overloaded like ModifyMesh and get one alias per overload.
// The two CrossFadeColor forms differ by a single trailing bool, four parameters against five, so
// the aliases have to be exact.
void RegisterGraphicClass(ManagedImage* image)
{
    using PopulateFromMesh = void (Graphic::*)(Mesh*);
    using PopulateHelper = void (Graphic::*)(VertexHelper*);
    using CrossFadeFour = void (Graphic::*)(Color, float, bool, bool);
    using CrossFadeFive = void (Graphic::*)(Color, float, bool, bool, bool);
    // For state that belongs to the running object, such as m_Canvas and m_VertsDirty: private and
    // left out of saved data. m_Color and m_RaycastTarget are private too but must not use it,
    // because they carry SerializeField and would then be marked both saved and not saved.
    constexpr uint16_t kPrivateField = kFieldAttributePrivate | kFieldAttributeNotSerialized;
    // Position matters in this chain. An Attribute call before the first Field describes the
    // class, and one after a Field describes that field: the former material name and
    // SerializeField belong to m_Material. A new field put between a field and its attributes
    // would take them over. Rebuild, get_transform, LayoutComplete, GraphicUpdateComplete and
    // IsDestroyed are the methods of ICanvasElement, so their entries stay public virtual as long
    // as the interface is declared here.
    RegisterManagedClass<Graphic>(image, "DerozEngine.UI", "Graphic")
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
        .Attribute(RequiresComponentsAttribute::s_Class, &NewRequiresCanvasRenderer)
        .Interface(ICanvasElement::s_Class)
        .Field(DEROZ_FIELD(Graphic, m_Material), kFieldAttributeFamily)
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerMaterialName>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Graphic, m_Color), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Graphic, m_RaycastTarget), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Graphic, m_RectTransform), kPrivateField)
        .Field(DEROZ_FIELD(Graphic, m_CanvasRender), kPrivateField)
        .Field(DEROZ_FIELD(Graphic, m_Canvas), kPrivateField)
        .Field(DEROZ_FIELD(Graphic, m_VertsDirty), kPrivateField)
        .Field(DEROZ_FIELD(Graphic, m_MaterialDirty), kPrivateField)
        .Field(DEROZ_FIELD(Graphic, m_OnDirtyLayoutCallback), kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(Graphic, m_OnDirtyVertsCallback), kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(Graphic, m_OnDirtyMaterialCallback), kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(Graphic, m_ColorTweenRunner), kPrivateField | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(Graphic, useLegacyMeshGeneration), kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .StaticField("s_DefaultUI", &Graphic::s_DefaultUI, TypeOf<Material*>(),
                     kFieldAttributeFamily | kFieldAttributeStatic)
        .StaticField("s_WhiteTexture", &Graphic::s_WhiteTexture, TypeOf<Texture*>(),
                     kFieldAttributeFamily | kFieldAttributeStatic)
        .StaticField("s_Mesh", &Graphic::s_Mesh, TypeOf<Mesh*>(), kPrivateStaticField)
        .StaticField("s_VertexHelper", &Graphic::s_VertexHelper, TypeOf<VertexHelper*>(), kPrivateStaticField)
        .Method<&Graphic::Construct>(".ctor", kProtected)
        .Method<&Graphic::get_color>("get_color", kPublicVirtual)
        .Method<&Graphic::set_color>("set_color", kPublicVirtual)
        .Method<&Graphic::get_raycastTarget>("get_raycastTarget", kPublicVirtual)
        .Method<&Graphic::set_raycastTarget>("set_raycastTarget", kPublicVirtual)
        .Method<&Graphic::get_depth>("get_depth")
        .Method<&Graphic::get_rectTransform>("get_rectTransform")
        .Method<&Graphic::get_canvas>("get_canvas")
        .Method<&Graphic::get_canvasRenderer>("get_canvasRenderer")
        .Method<&Graphic::get_defaultGraphicMaterial>("get_defaultGraphicMaterial", kPublicStatic)
        .Method<&Graphic::get_defaultMaterial>("get_defaultMaterial", kPublicVirtual)
        .Method<&Graphic::get_material>("get_material", kPublicVirtual)
        .Method<&Graphic::set_material>("set_material", kPublicVirtual)
        .Method<&Graphic::get_materialForRendering>("get_materialForRendering", kPublicVirtual)
        .Method<&Graphic::get_mainTexture>("get_mainTexture", kPublicVirtual)
        .Method<&Graphic::get_workerMesh>("get_workerMesh", kProtectedStatic)
        .Method<&Graphic::SetAllDirty>("SetAllDirty", kPublicVirtual)
        .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty", kPublicVirtual)
        .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty", kPublicVirtual)
        .Method<&Graphic::SetMaterialDirty>("SetMaterialDirty", kPublicVirtual)
        .Method<&Graphic::Rebuild>("Rebuild", kPublicVirtual)
        .Method<&Graphic::LayoutComplete>("LayoutComplete", kPublicVirtual)
        .Method<&Graphic::GraphicUpdateComplete>("GraphicUpdateComplete", kPublicVirtual)
        .Method<&Graphic::get_transform>("get_transform", kPublicVirtual)
        .Method<&Graphic::IsDestroyed>("IsDestroyed", kPublicVirtual)
        .Method<&Graphic::UpdateMaterial>("UpdateMaterial", kProtectedVirtual)
        .Method<&Graphic::UpdateGeometry>("UpdateGeometry", kProtectedVirtual)
        .Method<&Graphic::OnFillVBO>("OnFillVBO", kProtectedVirtual)
        .Method<static_cast<PopulateFromMesh>(&Graphic::OnPopulateMesh)>("OnPopulateMesh", kProtectedVirtual)
        .Method<static_cast<PopulateHelper>(&Graphic::OnPopulateMesh)>("OnPopulateMesh", kProtectedVirtual)
        .Method<&Graphic::SetNativeSize>("SetNativeSize", kPublicVirtual)
        .Method<&Graphic::Raycast>("Raycast", kPublicVirtual)
        .Method<&Graphic::GetPixelAdjustedRect>("GetPixelAdjustedRect")
        .Method<&Graphic::PixelAdjustPoint>("PixelAdjustPoint")
        .Method<&Graphic::RegisterDirtyLayoutCallback>("RegisterDirtyLayoutCallback")
        .Method<&Graphic::UnregisterDirtyLayoutCallback>("UnregisterDirtyLayoutCallback")
        .Method<&Graphic::RegisterDirtyVerticesCallback>("RegisterDirtyVerticesCallback")
        .Method<&Graphic::UnregisterDirtyVerticesCallback>("UnregisterDirtyVerticesCallback")
        .Method<&Graphic::RegisterDirtyMaterialCallback>("RegisterDirtyMaterialCallback")
        .Method<&Graphic::UnregisterDirtyMaterialCallback>("UnregisterDirtyMaterialCallback")
        .Method<static_cast<CrossFadeFour>(&Graphic::CrossFadeColor)>("CrossFadeColor", kPublicVirtual)
        .Method<static_cast<CrossFadeFive>(&Graphic::CrossFadeColor)>("CrossFadeColor", kPublicVirtual)
        .Method<&Graphic::CreateColorFromAlpha>("CreateColorFromAlpha", kPrivateStatic)
        .Method<&Graphic::CrossFadeAlpha>("CrossFadeAlpha", kPublicVirtual)
        .Method<&Graphic::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Graphic::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&Graphic::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtectedVirtual)
        .Method<&Graphic::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kProtectedVirtual)
        .Method<&Graphic::OnTransformParentChanged>("OnTransformParentChanged", kProtectedVirtual)
        .Method<&Graphic::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&Graphic::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kProtectedVirtual);
}

void RegisterGraphicRegistryClass(ManagedImage* image)
{
    // One line for each generic type that GraphicRegistry creates: the set of graphics, then the
    // lists of sets, canvases and ids. The set goes ahead of the list that has it as its element.
    // If a list in GraphicRegistry gets another element type, the matching line here has to change
    // with it.
    RegisterIndexedSetInstance<Graphic*>();
    RegisterUIListInstance<GraphicRegistry::GraphicSet*>();
    RegisterUIListInstance<Canvas*>();
    RegisterUIListInstance<int32_t>();
    // The three lists are InitOnly: Construct assigns them once, and later only their content
    // changes. s_EmptyList has the same flag and is filled once, in get_instance. IndexOfCanvas,
    // RemoveEntry and RemoveDestroyedCanvases get no entry and so stay internal to the C++ side.
    RegisterManagedClass<GraphicRegistry>(image, "DerozEngine.UI", "GraphicRegistry")
        .Field(DEROZ_FIELD(GraphicRegistry, m_CanvasIds), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(GraphicRegistry, m_Canvases), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(GraphicRegistry, m_Graphics), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .StaticField("s_Instance", &GraphicRegistry::s_Instance, TypeOf<GraphicRegistry*>(), kPrivateStaticField)
        .StaticField("s_EmptyList", &GraphicRegistry::s_EmptyList, TypeOf<GraphicRegistry::GraphicSet*>(),
                     kPrivateStaticField | kFieldAttributeInitOnly)
        .Method<&GraphicRegistry::Construct>(".ctor", kProtected)
        .Method<&GraphicRegistry::get_instance>("get_instance", kPublicStatic)
        .Method<&GraphicRegistry::RegisterGraphicForCanvas>("RegisterGraphicForCanvas", kPublicStatic)
        .Method<&GraphicRegistry::UnregisterGraphicForCanvas>("UnregisterGraphicForCanvas", kPublicStatic)
        .Method<&GraphicRegistry::GetGraphicsForCanvas>("GetGraphicsForCanvas", kPublicStatic);
}

// Raycast has a member form and a static form, so the two aliases are of different kinds:
// PointerRaycast is a pointer to member, while CanvasRaycast is a plain function pointer, because
// a static member function has no object. The second entry is accordingly flagged kPrivateStatic.
void RegisterGraphicRaycasterClass(ManagedImage* image)
{
    using PointerRaycast = void (GraphicRaycaster::*)(EventSystems::PointerEventData*,
                                                      System::Collections::Generic::List<EventSystems::RaycastResult>*);
    using CanvasRaycast = void (*)(Canvas*, Camera*, Vector2, GraphicRaycaster::GraphicList*);
    // Get ends the chain and yields the registered class, which is kept because BlockingObjects
    // needs it below. The fields with SerializeField are the raycaster's settings; m_Canvas and
    // m_RaycastResults are marked not serialized, being working state.
    ManagedClass* const raycaster =
        RegisterManagedClass<GraphicRaycaster>(image, "DerozEngine.UI", "GraphicRaycaster")
            .Parent(EventSystems::BaseRaycaster::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kGraphicRaycasterMenu>)
            .Field(DEROZ_FIELD(GraphicRaycaster, m_IgnoreReversedGraphics), kFieldAttributeFamily)
            .Attribute<SerializeField>()
            .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerIgnoreReversedName>)
            .Field(DEROZ_FIELD(GraphicRaycaster, m_BlockingObjects), kFieldAttributeFamily)
            .Attribute<SerializeField>()
            .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerBlockingObjectsName>)
            .Field(DEROZ_FIELD(GraphicRaycaster, m_BlockingMask), kFieldAttributeFamily)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(GraphicRaycaster, m_Canvas), kFieldAttributePrivate | kFieldAttributeNotSerialized)
            .Field(DEROZ_FIELD(GraphicRaycaster, m_RaycastResults),
                   kFieldAttributePrivate | kFieldAttributeNotSerialized)
            .StaticField("s_SortedGraphics", &GraphicRaycaster::s_SortedGraphics,
                         TypeOf<GraphicRaycaster::GraphicList*>(), kPrivateStaticField)
            .Method<&GraphicRaycaster::Construct>(".ctor", kProtected)
            .Method<&GraphicRaycaster::get_sortOrderPriority>("get_sortOrderPriority", kPublicVirtual)
            .Method<&GraphicRaycaster::get_renderOrderPriority>("get_renderOrderPriority", kPublicVirtual)
            .Method<&GraphicRaycaster::get_ignoreReversedGraphics>("get_ignoreReversedGraphics")
            .Method<&GraphicRaycaster::set_ignoreReversedGraphics>("set_ignoreReversedGraphics")
            .Method<&GraphicRaycaster::get_blockingObjects>("get_blockingObjects")
            .Method<&GraphicRaycaster::set_blockingObjects>("set_blockingObjects")
            .Method<&GraphicRaycaster::get_canvas>("get_canvas", kMethodAttributePrivate)
            .Method<&GraphicRaycaster::get_eventCamera>("get_eventCamera", kPublicVirtual)
            .Method<static_cast<PointerRaycast>(&GraphicRaycaster::Raycast)>("Raycast", kPublicVirtual)
            .Method<static_cast<CanvasRaycast>(&GraphicRaycaster::Raycast)>("Raycast", kPrivateStatic)
            .Get();
    // Comes after the raycaster's chain, since Nested needs the class pointer that chain returns.
    RegisterManagedValueType<GraphicRaycaster::BlockingObjects>(image, "DerozEngine.UI", "BlockingObjects")
        .Nested(raycaster);
}
} // namespace

// The helpers hand over class pointers such as UIBehaviour::s_Class and ICanvasElement::s_Class as
// they stand. The latter starts as null, so those classes have to be registered before this runs.
void RegisterGraphicClasses(ManagedImage* image)
{
    RegisterListPoolInstance<Canvas*>();
    RegisterModifierInterfaces(image);
    // Graphic goes ahead of the registry, whose set type has it as its element.
    RegisterGraphicClass(image);
    RegisterGraphicRegistryClass(image);
    RegisterGraphicRaycasterClass(image);
}
