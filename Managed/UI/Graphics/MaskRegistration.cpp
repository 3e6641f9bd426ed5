/*
 * Describes the masking and clipping types to the managed runtime: names, parents, interfaces,
 * attributes, fields and methods, written as chained builder calls. RegisterMaskClasses is the
 * entry point and runs the six helpers in a fixed order, interfaces first, because later chains
 * pass on s_Class pointers that earlier registrations fill. Parents and interfaces that are not
 * registered here, such as Graphic, UIBehaviour and ICanvasRaycastFilter, have to be registered
 * before it is called. List, set and pool instances are registered next to the classes they serve.
 */
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Graphics/ClipperRegistry.h"
#include "Managed/UI/Graphics/Clipping.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/MaskUtilities.h"
#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Graphics/Misc.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/RectangularVertexClipper.h"
#include "Managed/UI/Graphics/StencilMaterial.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

// Older scenes stored whether the mask graphic shows under this name.
constexpr char kFormerShowMaskGraphicName[] = "m_ShowGraphic";
// The menu texts are template arguments of NewComponentMenu, so they have to be named arrays with
// static storage; a string literal cannot be a template argument.
constexpr char kRectMaskMenu[] = "UI/2D Rect Mask";
constexpr char kMaskMenu[] = "UI/Mask";
// Marks runtime state that is not written to scenes, such as cached components and materials. A
// field that is to be saved, like Mask's m_ShowMaskGraphic, takes kFieldAttributePrivate alone and
// adds SerializeField.
constexpr uint16_t kPrivateField = kFieldAttributePrivate | kFieldAttributeNotSerialized;

// The methods of these interfaces are pure virtual, so a call through the registered member
// pointer reaches the override of the object's own class.
void RegisterMaskInterfaces(ManagedImage* image)
{
    RegisterManagedInterface<IClipper>(image, "DerozEngine.UI", "IClipper")
        .Method<&IClipper::PerformClipping>("PerformClipping", kPublicAbstract);
    // get_rectTransform belongs to the contract because GetRectMaskForClippable starts its search
    // from that transform's object.
    RegisterManagedInterface<IClippable>(image, "DerozEngine.UI", "IClippable")
        .Method<&IClippable::RecalculateClipping>("RecalculateClipping", kPublicAbstract)
        .Method<&IClippable::get_rectTransform>("get_rectTransform", kPublicAbstract)
        .Method<&IClippable::Cull>("Cull", kPublicAbstract)
        .Method<&IClippable::SetClipRect>("SetClipRect", kPublicAbstract);
    RegisterManagedInterface<IMaskable>(image, "DerozEngine.UI", "IMaskable")
        .Method<&IMaskable::RecalculateMasking>("RecalculateMasking", kPublicAbstract);
}

// Needs IClipper to be registered already: the set instance and RectMask2D's interface list both
// refer to it.
void RegisterClippingClasses(ManagedImage* image)
{
    RegisterIndexedSetInstance<IClipper*>();
    // One shared object: s_Instance holds it, get_instance hands it out and the constructor is
    // protected. InitOnly fixes the m_Clippers reference after construction, not the contents of
    // the set.
    RegisterManagedClass<ClipperRegistry>(image, "DerozEngine.UI", "ClipperRegistry")
        .Field(DEROZ_FIELD(ClipperRegistry, m_Clippers), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .StaticField("s_Instance", &ClipperRegistry::s_Instance, TypeOf<ClipperRegistry*>(), kPrivateStaticField)
        .Method<&ClipperRegistry::Construct>(".ctor", kProtected)
        .Method<&ClipperRegistry::get_instance>("get_instance", kPublicStatic)
        .Method<&ClipperRegistry::Cull>("Cull")
        .Method<&ClipperRegistry::Register>("Register", kPublicStatic)
        .Method<&ClipperRegistry::Unregister>("Unregister", kPublicStatic);

    // Abstract together with sealed is how the metadata expresses a static class: it can be
    // neither instantiated nor derived from.
    RegisterManagedClass<Clipping>(image, "DerozEngine.UI", "Clipping")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&Clipping::FindCullAndClipWorldRect>("FindCullAndClipWorldRect", kPublicStatic)
        .Method<&Clipping::RectIntersect>("RectIntersect", kPrivateStatic);

    RegisterManagedClass<RectangularVertexClipper>(image, "DerozEngine.UI", "RectangularVertexClipper")
        .Field(DEROZ_FIELD(RectangularVertexClipper, m_WorldCorners), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(RectangularVertexClipper, m_CanvasCorners), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Method<&RectangularVertexClipper::Construct>(".ctor")
        .Method<&RectangularVertexClipper::GetCanvasRect>("GetCanvasRect");

    RegisterUIListInstance<IClippable*>();
    // The menu attribute comes before the first field or method and so belongs to the class. The
    // fields all carry kPrivateField, so a saved scene holds none of them and a loaded mask starts
    // from what its constructor sets.
    RegisterManagedClass<RectMask2D>(image, "DerozEngine.UI", "RectMask2D")
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kRectMaskMenu>)
        .Interface(IClipper::s_Class)
        .Interface(ICanvasRaycastFilter::s_Class)
        .Field(DEROZ_FIELD(RectMask2D, m_VertexClipper), kPrivateField | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(RectMask2D, m_RectTransform), kPrivateField)
        .Field(DEROZ_FIELD(RectMask2D, m_ClipTargets), kPrivateField | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(RectMask2D, m_ShouldRecalculateClipRects), kPrivateField)
        .Field(DEROZ_FIELD(RectMask2D, m_Clippers), kPrivateField)
        .Field(DEROZ_FIELD(RectMask2D, m_LastClipRectCanvasSpace), kPrivateField)
        .Field(DEROZ_FIELD(RectMask2D, m_LastClipRectValid), kPrivateField)
        .Field(DEROZ_FIELD(RectMask2D, m_ForceClip), kPrivateField)
        .Method<&RectMask2D::Construct>(".ctor", kProtected)
        .Method<&RectMask2D::get_canvasRect>("get_canvasRect")
        .Method<&RectMask2D::get_rectTransform>("get_rectTransform")
        .Method<&RectMask2D::IsRaycastLocationValid>("IsRaycastLocationValid", kPublicVirtual)
        .Method<&RectMask2D::PerformClipping>("PerformClipping", kPublicVirtual)
        .Method<&RectMask2D::AddClippable>("AddClippable")
        .Method<&RectMask2D::RemoveClippable>("RemoveClippable")
        .Method<&RectMask2D::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&RectMask2D::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&RectMask2D::OnTransformParentChanged>("OnTransformParentChanged", kProtectedVirtual)
        .Method<&RectMask2D::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kProtectedVirtual);
    // GetRectMaskForClippable borrows a pooled list of this type; the instance follows the class
    // that its lists hold.
    RegisterListPoolInstance<RectMask2D*>();
}

void RegisterMaskableGraphicClass(ManagedImage* image)
{
    // Get() ends the chain with the class pointer, which the nested event type below needs. An
    // Attribute call applies to the member just before it, so SerializeField covers m_Maskable and
    // m_OnCullStateChanged, and a new field must not be put between such a pair.
    // m_IncludeForMasking is not saved and is true again after each construction. InitOnly on
    // m_Corners fixes the array reference, not its four points, which get_rootCanvasRect
    // overwrites.
    ManagedClass* const maskable =
        RegisterManagedClass<MaskableGraphic>(image, "DerozEngine.UI", "MaskableGraphic")
            .Parent(Graphic::s_Class)
            .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
            .Interface(IClippable::s_Class)
            .Interface(IMaskable::s_Class)
            .Interface(IMaterialModifier::s_Class)
            .Field(DEROZ_FIELD(MaskableGraphic, m_ShouldRecalculateStencil),
                   kFieldAttributeFamily | kFieldAttributeNotSerialized)
            .Field(DEROZ_FIELD(MaskableGraphic, m_MaskMaterial), kFieldAttributeFamily | kFieldAttributeNotSerialized)
            .Field(DEROZ_FIELD(MaskableGraphic, m_ParentMask), kPrivateField)
            .Field(DEROZ_FIELD(MaskableGraphic, m_Maskable), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(MaskableGraphic, m_IncludeForMasking),
                   kFieldAttributeFamily | kFieldAttributeNotSerialized)
            .Field(DEROZ_FIELD(MaskableGraphic, m_OnCullStateChanged), kFieldAttributePrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(MaskableGraphic, m_StencilValue), kFieldAttributeFamily | kFieldAttributeNotSerialized)
            .Field(DEROZ_FIELD(MaskableGraphic, m_Corners), kPrivateField | kFieldAttributeInitOnly)
            .Method<&MaskableGraphic::Construct>(".ctor", kProtected)
            .Method<&MaskableGraphic::get_onCullStateChanged>("get_onCullStateChanged")
            .Method<&MaskableGraphic::set_onCullStateChanged>("set_onCullStateChanged")
            .Method<&MaskableGraphic::get_maskable>("get_maskable")
            .Method<&MaskableGraphic::set_maskable>("set_maskable")
            .Method<&MaskableGraphic::GetModifiedMaterial>("GetModifiedMaterial", kPublicVirtual)
            .Method<&MaskableGraphic::Cull>("Cull", kPublicVirtual)
            .Method<&MaskableGraphic::SetClipRect>("SetClipRect", kPublicVirtual)
            .Method<&MaskableGraphic::ParentMaskStateChanged>("ParentMaskStateChanged", kPublicVirtual)
            .Method<&MaskableGraphic::RecalculateClipping>("RecalculateClipping", kPublicVirtual)
            .Method<&MaskableGraphic::RecalculateMasking>("RecalculateMasking", kPublicVirtual)
            .Method<&MaskableGraphic::get_rectTransform>("get_rectTransform", kPublicVirtual)
            .Method<&MaskableGraphic::OnEnable>("OnEnable", kProtectedVirtual)
            .Method<&MaskableGraphic::OnDisable>("OnDisable", kProtectedVirtual)
            .Method<&MaskableGraphic::OnTransformParentChanged>("OnTransformParentChanged", kProtectedVirtual)
            .Method<&MaskableGraphic::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kProtectedVirtual)
            .Get();
    // A nested type is named with its outer class and a slash, and Nested takes that class's
    // pointer, so the outer class comes first. The bool of the ScriptEvent parent is the new cull
    // state that UpdateCull passes to Invoke. The class is flagged serializable because
    // m_OnCullStateChanged, a field of this type, is saved with the component.
    RegisterManagedClass<MaskableGraphic::CullStateChangedEvent>(image, "DerozEngine.UI",
                                                                 "MaskableGraphic/CullStateChangedEvent")
        .Nested(maskable)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<bool>::s_Class);
}

void RegisterMaskClass(ManagedImage* image)
{
    // m_ShowMaskGraphic is the one field here that is saved; the other four are looked up or built
    // again at run time. Its second attribute lets a scene that stored m_ShowGraphic as false load
    // with m_ShowMaskGraphic false. Keep the fields in the declaration order of the class, and
    // keep the obsolete mark directly after MaskEnabled, the method it applies to.
    RegisterManagedClass<Mask>(image, "DerozEngine.UI", "Mask")
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kMaskMenu>)
        .Interface(ICanvasRaycastFilter::s_Class)
        .Interface(IMaterialModifier::s_Class)
        .Field(DEROZ_FIELD(Mask, m_RectTransform), kPrivateField)
        .Field(DEROZ_FIELD(Mask, m_ShowMaskGraphic), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerShowMaskGraphicName>)
        .Field(DEROZ_FIELD(Mask, m_Graphic), kPrivateField)
        .Field(DEROZ_FIELD(Mask, m_MaskMaterial), kPrivateField)
        .Field(DEROZ_FIELD(Mask, m_UnmaskMaterial), kPrivateField)
        .Method<&Mask::Construct>(".ctor", kProtected)
        .Method<&Mask::get_rectTransform>("get_rectTransform")
        .Method<&Mask::get_showMaskGraphic>("get_showMaskGraphic")
        .Method<&Mask::set_showMaskGraphic>("set_showMaskGraphic")
        .Method<&Mask::get_graphic>("get_graphic")
        .Method<&Mask::MaskEnabled>("MaskEnabled", kPublicVirtual)
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<Mask::kMaskEnabledObsoleteText>)
        .Method<&Mask::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled", kPublicVirtual)
        .Method<&Mask::IsRaycastLocationValid>("IsRaycastLocationValid", kPublicVirtual)
        .Method<&Mask::GetModifiedMaterial>("GetModifiedMaterial", kPublicVirtual)
        .Method<&Mask::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Mask::OnDisable>("OnDisable", kProtectedVirtual);
    // Serves GetStencilDepth, which reads the masks of one ancestor after another into a single
    // borrowed list.
    RegisterListPoolInstance<Mask*>();
}

// StencilMaterial and its entry type refer to each other, which sets the order of the steps: outer
// class, entry, list of entries, then the static field of that list type.
void RegisterStencilMaterialClass(ManagedImage* image)
{
    using Entry = StencilMaterial::MatEntry;
    using AddTwo = Material* (*)(Material*, int32_t);
    using AddFive =
        Material* (*)(Material*, int32_t, Rendering::StencilOp, Rendering::CompareFunction, Rendering::ColorWriteMask);
    using AddSeven = Material* (*)(Material*, int32_t, Rendering::StencilOp, Rendering::CompareFunction,
                                   Rendering::ColorWriteMask, int32_t, int32_t);
    // Add is overloaded, so its address is ambiguous until a cast to one of the three pointer
    // types picks a version. The versions share one managed name and differ by their parameters.
    // Mask uses the five-parameter form for an outermost mask; nested masks and masked graphics
    // pass a read and a write mask through the seven-parameter form.
    ManagedClass* const stencil =
        RegisterManagedClass<StencilMaterial>(image, "DerozEngine.UI", "StencilMaterial")
            .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed)
            .Method<static_cast<AddTwo>(&StencilMaterial::Add)>("Add", kPublicStatic)
            .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<StencilMaterial::kObsoleteAddText>)
            .Method<static_cast<AddFive>(&StencilMaterial::Add)>("Add", kPublicStatic)
            .Method<static_cast<AddSeven>(&StencilMaterial::Add)>("Add", kPublicStatic)
            .Method<&StencilMaterial::Remove>("Remove", kPublicStatic)
            .Method<&StencilMaterial::ClearAll>("ClearAll", kPublicStatic)
            .Get();
    RegisterManagedClass<Entry>(image, "DerozEngine.UI", "StencilMaterial/MatEntry")
        .Nested(stencil)
        .Field(DEROZ_FIELD(Entry, baseMat))
        .Field(DEROZ_FIELD(Entry, customMat))
        .Field(DEROZ_FIELD(Entry, count))
        .Field(DEROZ_FIELD(Entry, stencilId))
        .Field(DEROZ_FIELD(Entry, operation))
        .Field(DEROZ_FIELD(Entry, compareFunction))
        .Field(DEROZ_FIELD(Entry, readMask))
        .Field(DEROZ_FIELD(Entry, writeMask))
        .Field(DEROZ_FIELD(Entry, useAlphaClip))
        .Field(DEROZ_FIELD(Entry, colorMask))
        .Method<&Entry::Construct>(".ctor");
    RegisterUIListInstance<Entry*>();
    // Reopens the builder on the finished class: m_List is a list of entries, and that list type
    // was not yet registered while the first chain ran.
    ManagedClassBuilder(stencil).StaticField(
        "m_List", &StencilMaterial::m_List, TypeOf<System::Collections::Generic::List<Entry*>*>(), kPrivateStaticField);
}

void RegisterMaskUtilityClasses(ManagedImage* image)
{
    // The same combination as for Clipping and StencilMaterial, named here because both classes
    // below use it.
    constexpr uint32_t kStaticClass = kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed;
    RegisterManagedClass<MaskUtilities>(image, "DerozEngine.UI", "MaskUtilities")
        .Flags(kStaticClass)
        .Method<&MaskUtilities::NotifyStencilStateChanged>("NotifyStencilStateChanged", kPublicStatic)
        .Method<&MaskUtilities::Notify2DMaskStateChanged>("Notify2DMaskStateChanged", kPublicStatic)
        .Method<&MaskUtilities::FindRootSortOverrideCanvas>("FindRootSortOverrideCanvas", kPublicStatic)
        .Method<&MaskUtilities::GetStencilDepth>("GetStencilDepth", kPublicStatic)
        .Method<&MaskUtilities::GetRectMaskForClippable>("GetRectMaskForClippable", kPublicStatic)
        .Method<&MaskUtilities::GetRectMasksForClip>("GetRectMasksForClip", kPublicStatic);
    // Static like MaskUtilities, so no constructor is registered.
    RegisterManagedClass<Misc>(image, "DerozEngine.UI", "Misc")
        .Flags(kStaticClass)
        .Method<&Misc::Destroy>("Destroy", kPublicStatic)
        .Method<&Misc::DestroyImmediate>("DestroyImmediate", kPublicStatic);
}
} // namespace

void RegisterMaskClasses(ManagedImage* image)
{
    // The s_Class pointers of IClipper, IClippable and IMaskable start as null, and the next two
    // calls hand them to Interface(); moving this call below them would pass null.
    RegisterMaskInterfaces(image);
    RegisterClippingClasses(image);
    RegisterMaskableGraphicClass(image);
    RegisterMaskClass(image);
    RegisterStencilMaterialClass(image);
    RegisterMaskUtilityClasses(image);
}
