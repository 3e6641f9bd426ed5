/*
 * Describes the image components and the mesh effects to the managed runtime: their parents,
 * interfaces, attributes, fields and methods. RegisterImageClasses is the entry point and passes
 * one ManagedImage to three helpers, for Image, for RawImage and for the effect classes. A class
 * is described in one builder chain that ties managed names to C++ members. The chains read
 * parents and interfaces from the s_Class members of other types, so those must be set before this
 * code runs, and among the effects a base is registered ahead of the classes derived from it.
 */
#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Graphics/BaseMeshEffect.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Outline.h"
#include "Managed/UI/Graphics/PositionAsUV1.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/Shadow.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

// Older scenes stored the image's sprite and the raw image's texture under
// these names.
constexpr char kFormerSpriteName[] = "m_Frame";
// This string, like the one above, is matched against stored scene data, so its spelling has to
// stay even if the C++ field is renamed. It is attached to m_Texture, as m_Frame is to m_Sprite.
constexpr char kFormerTextureName[] = "m_Tex";
// The menu paths are named arrays because they are passed as template arguments, as in
// NewComponentMenu<kImageMenu>, and C++ does not accept a string literal there. Slashes separate
// menu levels, so the three effects share the submenu UI/Effects.
constexpr char kImageMenu[] = "UI/Image";
constexpr char kRawImageMenu[] = "UI/Raw Image";
constexpr char kShadowMenu[] = "UI/Effects/Shadow";
constexpr char kOutlineMenu[] = "UI/Effects/Outline";
constexpr char kPositionAsUV1Menu[] = "UI/Effects/Position As UV1";

// The parameter is the container the classes are registered into, not a UI image. PopulateHelper
// selects one overload of OnPopulateMesh: Image also brings in the inherited ones with a using
// declaration, so a bare &Image::OnPopulateMesh would not tell the template which is meant. The
// private mesh generators and the static scratch arrays get no entry, so they stay plain C++.
void RegisterImageClass(ManagedImage* image)
{
    using PopulateHelper = void (Image::*)(VertexHelper*);
    // An attribute applies to what the chain named last. The menu entry stands before the first
    // Field and so marks the class, while SerializeField and the former name follow m_Sprite and
    // mark that field; keep such lines together when inserting a field. Eight of the ten fields
    // are private but saved through SerializeField. The other two, m_OverrideSprite and
    // m_EventAlphaThreshold, carry the not-serialized flag, so a saved scene does not bring them
    // back.
    ManagedClassBuilder builder =
        RegisterManagedClass<Image>(image, "DerozEngine.UI", "Image")
            .Parent(MaskableGraphic::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kImageMenu>)
            .Interface(ISerializationCallbackReceiver::s_Class)
            .Interface(ILayoutElement::s_Class)
            .Interface(ICanvasRaycastFilter::s_Class)
            .Field(DEROZ_FIELD(Image, m_Sprite), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerSpriteName>)
            .Field(DEROZ_FIELD(Image, m_OverrideSprite), kFieldAttributePrivate | kFieldAttributeNotSerialized)
            .Field(DEROZ_FIELD(Image, m_Type), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_PreserveAspect), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_FillCenter), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_FillMethod), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_FillAmount), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_FillClockwise), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_FillOrigin), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(Image, m_EventAlphaThreshold), kFieldAttributePrivate | kFieldAttributeNotSerialized)
            .Method<&Image::Construct>(".ctor", kProtected)
            .Method<&Image::get_sprite>("get_sprite")
            .Method<&Image::set_sprite>("set_sprite")
            .Method<&Image::get_overrideSprite>("get_overrideSprite")
            .Method<&Image::set_overrideSprite>("set_overrideSprite")
            .Method<&Image::get_type>("get_type")
            .Method<&Image::set_type>("set_type")
            .Method<&Image::get_preserveAspect>("get_preserveAspect")
            .Method<&Image::set_preserveAspect>("set_preserveAspect")
            .Method<&Image::get_fillCenter>("get_fillCenter")
            .Method<&Image::set_fillCenter>("set_fillCenter")
            .Method<&Image::get_fillMethod>("get_fillMethod")
            .Method<&Image::set_fillMethod>("set_fillMethod")
            .Method<&Image::get_fillAmount>("get_fillAmount")
            .Method<&Image::set_fillAmount>("set_fillAmount")
            .Method<&Image::get_fillClockwise>("get_fillClockwise")
            .Method<&Image::set_fillClockwise>("set_fillClockwise")
            .Method<&Image::get_fillOrigin>("get_fillOrigin")
            .Method<&Image::set_fillOrigin>("set_fillOrigin")
            .Method<&Image::get_eventAlphaThreshold>("get_eventAlphaThreshold")
            .Method<&Image::set_eventAlphaThreshold>("set_eventAlphaThreshold")
            .Method<&Image::get_mainTexture>("get_mainTexture", kPublicVirtual)
            .Method<&Image::get_hasBorder>("get_hasBorder")
            .Method<&Image::get_pixelsPerUnit>("get_pixelsPerUnit")
            .Method<&Image::OnBeforeSerialize>("OnBeforeSerialize", kPublicVirtual)
            .Method<&Image::OnAfterDeserialize>("OnAfterDeserialize", kPublicVirtual)
            .Method<&Image::SetNativeSize>("SetNativeSize", kPublicVirtual)
            .Method<static_cast<PopulateHelper>(&Image::OnPopulateMesh)>("OnPopulateMesh", kProtectedVirtual)
            .Method<&Image::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicVirtual)
            .Method<&Image::CalculateLayoutInputVertical>("CalculateLayoutInputVertical", kPublicVirtual)
            .Method<&Image::get_minWidth>("get_minWidth", kPublicVirtual)
            .Method<&Image::get_preferredWidth>("get_preferredWidth", kPublicVirtual)
            .Method<&Image::get_flexibleWidth>("get_flexibleWidth", kPublicVirtual)
            .Method<&Image::get_minHeight>("get_minHeight", kPublicVirtual)
            .Method<&Image::get_preferredHeight>("get_preferredHeight", kPublicVirtual)
            .Method<&Image::get_flexibleHeight>("get_flexibleHeight", kPublicVirtual)
            .Method<&Image::get_layoutPriority>("get_layoutPriority", kPublicVirtual)
            .Method<&Image::IsRaycastLocationValid>("IsRaycastLocationValid", kPublicVirtual);
    // Both enums are nested in Image, which is why the builder is kept in a variable here: Get()
    // supplies the enclosing class once its chain is complete. The slash in the name repeats that
    // nesting.
    RegisterManagedValueType<Image::Type>(image, "DerozEngine.UI", "Image/Type").Nested(builder.Get());
    RegisterManagedValueType<Image::FillMethod>(image, "DerozEngine.UI", "Image/FillMethod").Nested(builder.Get());
}

// Unlike Image, this class names no interfaces of its own and has no nested types, so its builder
// is dropped at the end of the statement.
void RegisterRawImageClass(ManagedImage* image)
{
    using PopulateHelper = void (RawImage::*)(VertexHelper*);
    // Both fields are saved, and only the texture has a former name to fall back on. The cast on
    // OnPopulateMesh selects the VertexHelper overload, as for Image.
    RegisterManagedClass<RawImage>(image, "DerozEngine.UI", "RawImage")
        .Parent(MaskableGraphic::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kRawImageMenu>)
        .Field(DEROZ_FIELD(RawImage, m_Texture), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerTextureName>)
        .Field(DEROZ_FIELD(RawImage, m_UVRect), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Method<&RawImage::Construct>(".ctor", kProtected)
        .Method<&RawImage::get_mainTexture>("get_mainTexture", kPublicVirtual)
        .Method<&RawImage::get_texture>("get_texture")
        .Method<&RawImage::set_texture>("set_texture")
        .Method<&RawImage::get_uvRect>("get_uvRect")
        .Method<&RawImage::set_uvRect>("set_uvRect")
        .Method<&RawImage::SetNativeSize>("SetNativeSize", kPublicVirtual)
        .Method<static_cast<PopulateHelper>(&RawImage::OnPopulateMesh)>("OnPopulateMesh", kProtectedVirtual);
}

// Order matters here: Shadow and PositionAsUV1 read BaseMeshEffect::s_Class as their parent, and
// Outline reads Shadow::s_Class. A new effect belongs after the class it derives from.
void RegisterMeshEffectClasses(ManagedImage* image)
{
    using ModifyMeshForm = void (BaseMeshEffect::*)(Mesh*);
    // Marked abstract and given no constructor entry, so it serves only as a parent. Its
    // ModifyMesh entry is the Mesh overload, whereas the concrete effects below register the
    // VertexHelper one; the two aliases keep them apart. m_Graphic is not serialized, so it is not
    // restored from a scene.
    RegisterManagedClass<BaseMeshEffect>(image, "DerozEngine.UI", "BaseMeshEffect")
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
        .Interface(IMeshModifier::s_Class)
        .Field(DEROZ_FIELD(BaseMeshEffect, m_Graphic), kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .Method<&BaseMeshEffect::get_graphic>("get_graphic", kProtected)
        .Method<static_cast<ModifyMeshForm>(&BaseMeshEffect::ModifyMesh)>("ModifyMesh", kPublicVirtual)
        .Method<&BaseMeshEffect::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&BaseMeshEffect::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&BaseMeshEffect::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual);

    // The element type is a template argument, so this call covers the pool for UIVertex alone; a
    // pool of another type needs a call of its own.
    RegisterListPoolInstance<UIVertex>();
    using ShadowHelperForm = void (Shadow::*)(VertexHelper*);
    // The two ApplyShadow methods are registered as protected, which leaves them within reach of
    // derived effects such as Outline but not of outside callers.
    RegisterManagedClass<Shadow>(image, "DerozEngine.UI", "Shadow")
        .Parent(BaseMeshEffect::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kShadowMenu>)
        .Field(DEROZ_FIELD(Shadow, m_EffectColor), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Shadow, m_EffectDistance), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Shadow, m_UseGraphicAlpha), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Method<&Shadow::Construct>(".ctor", kProtected)
        .Method<&Shadow::get_effectColor>("get_effectColor")
        .Method<&Shadow::set_effectColor>("set_effectColor")
        .Method<&Shadow::get_effectDistance>("get_effectDistance")
        .Method<&Shadow::set_effectDistance>("set_effectDistance")
        .Method<&Shadow::get_useGraphicAlpha>("get_useGraphicAlpha")
        .Method<&Shadow::set_useGraphicAlpha>("set_useGraphicAlpha")
        .Method<&Shadow::ApplyShadowZeroAlloc>("ApplyShadowZeroAlloc", kProtected)
        .Method<&Shadow::ApplyShadow>("ApplyShadow", kProtected)
        .Method<static_cast<ShadowHelperForm>(&Shadow::ModifyMesh)>("ModifyMesh", kPublicVirtual);

    using OutlineHelperForm = void (Outline::*)(VertexHelper*);
    // The constructor entry is Shadow's own Construct, so an Outline starts with the same colour,
    // distance and alpha setting as a Shadow. It adds no fields, and ModifyMesh is the one
    // behaviour it replaces.
    RegisterManagedClass<Outline>(image, "DerozEngine.UI", "Outline")
        .Parent(Shadow::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kOutlineMenu>)
        .Method<&Shadow::Construct>(".ctor", kProtected)
        .Method<static_cast<OutlineHelperForm>(&Outline::ModifyMesh)>("ModifyMesh", kPublicVirtual);

    using UV1HelperForm = void (PositionAsUV1::*)(VertexHelper*);
    // No fields and no constructor entry: the class contributes only its ModifyMesh.
    RegisterManagedClass<PositionAsUV1>(image, "DerozEngine.UI", "PositionAsUV1")
        .Parent(BaseMeshEffect::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kPositionAsUV1Menu>)
        .Method<static_cast<UV1HelperForm>(&PositionAsUV1::ModifyMesh)>("ModifyMesh", kPublicVirtual);
}
} // namespace

// Stands outside the unnamed namespace so that other source files can link to it; the helpers
// cannot be called from elsewhere. The caller must first have set up MaskableGraphic,
// EventSystems::UIBehaviour, the interfaces and the attribute classes whose s_Class the helpers
// read.
void RegisterImageClasses(ManagedImage* image)
{
    // None of the three groups uses a class from another as its parent, so the order that
    // inheritance demands lies inside RegisterMeshEffectClasses, not between these calls.
    RegisterImageClass(image);
    RegisterRawImageClass(image);
    RegisterMeshEffectClasses(image);
}
