/*
 * Describes keyboard, canvas, layout and 2D body classes to the managed runtime, tying managed
 * names to C++ functions, fields and statics. RegisterDerozEngineSceneApiClasses runs three group
 * functions on one image, and each group chains builder calls class by class. Registrations refer
 * to one another through s_Class and returned class pointers, so a parent, interface or outer type
 * has to be registered before the type that names it. Bases that are only read here, such as
 * Component, Behaviour and Transform, have to be registered before the entry point runs.
 */
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
using namespace DerozEngine;

// Plain instance methods leave the flags argument out and take the builder's default. A static
// method has to say so, since it is called without an object.
constexpr uint16_t kScenePublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
// Used for the delegates' Invoke and for CanvasGroup's implementation of its interface method.
constexpr uint16_t kScenePublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;

void RegisterKeyboardAndPreferenceClasses(ManagedImage* image)
{
    // Only the type's name is recorded, with no members, unlike the argument struct after it,
    // whose fields are listed.
    RegisterManagedValueType<TouchScreenKeyboardType>(image, "DerozEngine", "TouchScreenKeyboardType");
    // Clearing hasReferences at the end of the chain declares that no field of this struct holds a
    // managed object. If a string or other object field is ever added, that line has to change
    // with it, or the new reference would go unnoticed.
    RegisterManagedValueType<TouchScreenKeyboard_InternalConstructorHelperArguments>(
        image, "DerozEngine", "TouchScreenKeyboard_InternalConstructorHelperArguments")
        .Field(DEROZ_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, keyboardType))
        .Field(DEROZ_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, autocorrection))
        .Field(DEROZ_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, multiline))
        .Field(DEROZ_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, secure))
        .Field(DEROZ_FIELD(TouchScreenKeyboard_InternalConstructorHelperArguments, alert))
        .Get()
        ->hasReferences = false;
    using KeyboardOpen =
        TouchScreenKeyboard* (*)(System::String*, TouchScreenKeyboardType, bool, bool, bool, bool, System::String*);
    // The cast to KeyboardOpen spells out one exact signature, which an overloaded name needs
    // before it can serve as a template argument; that form of Open is the one registered. m_Ptr
    // is described by byte offset as a raw void*, so it is not presented as an object reference.
    // Finalizer marks the class as having cleanup to run when a keyboard object is collected.
    RegisterManagedClass<TouchScreenKeyboard>(image, "DerozEngine", "TouchScreenKeyboard")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Finalizer()
        .Field("m_Ptr", offsetof(TouchScreenKeyboard, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
        .Method<&TouchScreenKeyboard::Construct>(".ctor")
        .Method<static_cast<KeyboardOpen>(&TouchScreenKeyboard::Open)>("Open", kScenePublicStatic)
        .Method<&TouchScreenKeyboard::get_isSupported>("get_isSupported", kScenePublicStatic)
        .Method<&TouchScreenKeyboard::get_text>("get_text")
        .Method<&TouchScreenKeyboard::set_text>("set_text")
        .Method<&TouchScreenKeyboard::get_active>("get_active")
        .Method<&TouchScreenKeyboard::set_active>("set_active")
        .Method<&TouchScreenKeyboard::get_done>("get_done")
        .Method<&TouchScreenKeyboard::get_wasCanceled>("get_wasCanceled");

    // System::Exception has to be registered already, because its class pointer is read here. This
    // parent is what lets a managed catch of System.Exception also take a PlayerPrefsException.
    RegisterManagedClass<PlayerPrefsException>(image, "DerozEngine", "PlayerPrefsException")
        .Parent(System::Exception::s_Class)
        .Method<&PlayerPrefsException::Construct>(".ctor");
    RegisterManagedClass<QualitySettings>(image, "DerozEngine", "QualitySettings")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Method<&QualitySettings::set_vSyncCount>("set_vSyncCount", kScenePublicStatic);
}

// Registers the managed List for one element type unless that has been done. List instances don't
// belong to this group alone: another registration may have made the same one earlier, and calling
// this again for the same T does nothing.
template <class T>
void RegisterStreamList()
{
    // The class pointer doubles as the mark for "already registered"; it is null until the list's
    // class exists.
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

// Registers the list types before the renderer class, whose static stream methods work on vertex
// streams. Component is the only class pointer it needs from outside.
void RegisterCanvasRendererClass(ManagedImage* image)
{
    // The vertex builder's streams.
    RegisterStreamList<Vector3>();
    // A stream with a new element type needs its own call here, since each List of a value type is
    // a separate managed class.
    RegisterStreamList<Vector2>();
    RegisterStreamList<Vector4>();
    RegisterStreamList<Color32>();
    // A list of a basic type such as this is the likeliest to exist already, in which case the
    // guard skips it.
    RegisterStreamList<int32_t>();
    using SetMaterialAt = void (CanvasRenderer::*)(Material*, int32_t);
    using SetMaterialAndTexture = void (CanvasRenderer::*)(Material*, Texture*);
    // SetMaterial is listed twice under one managed name, so only the parameters tell the two
    // apart: a Material with an int32_t, or a Material with a Texture. The casts pick the
    // overloads, as an overloaded name has no single address. Their aliases are member pointer
    // types because these are instance methods, whereas KeyboardOpen is a plain function pointer
    // for the static Open.
    RegisterManagedClass<CanvasRenderer>(image, "DerozEngine", "CanvasRenderer")
        .Parent(Component::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .Method<&CanvasRenderer::SetColor>("SetColor")
        .Method<&CanvasRenderer::GetColor>("GetColor")
        .Method<&CanvasRenderer::EnableRectClipping>("EnableRectClipping")
        .Method<&CanvasRenderer::DisableRectClipping>("DisableRectClipping")
        .Method<&CanvasRenderer::set_hasPopInstruction>("set_hasPopInstruction")
        .Method<&CanvasRenderer::get_materialCount>("get_materialCount")
        .Method<&CanvasRenderer::set_materialCount>("set_materialCount")
        .Method<static_cast<SetMaterialAt>(&CanvasRenderer::SetMaterial)>("SetMaterial")
        .Method<static_cast<SetMaterialAndTexture>(&CanvasRenderer::SetMaterial)>("SetMaterial")
        .Method<&CanvasRenderer::set_popMaterialCount>("set_popMaterialCount")
        .Method<&CanvasRenderer::SetPopMaterial>("SetPopMaterial")
        .Method<&CanvasRenderer::SetTexture>("SetTexture")
        .Method<&CanvasRenderer::SetMesh>("SetMesh")
        .Method<&CanvasRenderer::Clear>("Clear")
        .Method<&CanvasRenderer::get_cull>("get_cull")
        .Method<&CanvasRenderer::set_cull>("set_cull")
        .Method<&CanvasRenderer::get_absoluteDepth>("get_absoluteDepth")
        .Method<&CanvasRenderer::get_hasMoved>("get_hasMoved")
        .Method<&CanvasRenderer::SplitUIVertexStreams>("SplitUIVertexStreams", kScenePublicStatic)
        .Method<&CanvasRenderer::SplitUIVertexStreamsWithoutIndices>("SplitUIVertexStreamsWithoutIndices",
                                                                     kScenePublicStatic)
        .Method<&CanvasRenderer::CreateUIVertexStream>("CreateUIVertexStream", kScenePublicStatic);
}

// Registers the layout and canvas classes, including the renderer. Order matters within this
// function: RectTransform and Canvas come before their nested types, and ICanvasRaycastFilter
// before CanvasGroup. The two outer class pointers are kept in locals for the Nested calls.
void RegisterRectTransformClasses(ManagedImage* image)
{
    // reapplyDrivenProperties is given by the address of the C++ static, not by an offset, since
    // it lives outside any instance. It is recorded as private while its add and remove methods
    // are public, the usual shape of a managed event: managed subscribers go through those two
    // methods and never touch the field.
    ManagedClass* const rectTransform =
        RegisterManagedClass<RectTransform>(image, "DerozEngine", "RectTransform")
            .Parent(Transform::s_Class)
            .StaticField("reapplyDrivenProperties", &RectTransform::reapplyDrivenProperties,
                         TypeOf<ReapplyDrivenProperties*>(), kFieldAttributePrivate | kFieldAttributeStatic)
            .Method<&RectTransform::get_rect>("get_rect")
            .Method<&RectTransform::get_anchorMin>("get_anchorMin")
            .Method<&RectTransform::set_anchorMin>("set_anchorMin")
            .Method<&RectTransform::get_anchorMax>("get_anchorMax")
            .Method<&RectTransform::set_anchorMax>("set_anchorMax")
            .Method<&RectTransform::get_anchoredPosition>("get_anchoredPosition")
            .Method<&RectTransform::set_anchoredPosition>("set_anchoredPosition")
            .Method<&RectTransform::get_sizeDelta>("get_sizeDelta")
            .Method<&RectTransform::set_sizeDelta>("set_sizeDelta")
            .Method<&RectTransform::get_pivot>("get_pivot")
            .Method<&RectTransform::set_pivot>("set_pivot")
            .Method<&RectTransform::set_offsetMin>("set_offsetMin")
            .Method<&RectTransform::set_offsetMax>("set_offsetMax")
            .Method<&RectTransform::GetLocalCorners>("GetLocalCorners")
            .Method<&RectTransform::GetWorldCorners>("GetWorldCorners")
            .Method<&RectTransform::SetInsetAndSizeFromParentEdge>("SetInsetAndSizeFromParentEdge")
            .Method<&RectTransform::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors")
            .Method<&RectTransform::add_reapplyDrivenProperties>("add_reapplyDrivenProperties", kScenePublicStatic)
            .Method<&RectTransform::remove_reapplyDrivenProperties>("remove_reapplyDrivenProperties",
                                                                    kScenePublicStatic)
            .Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties", kScenePublicStatic)
            .Get();
    // A nested type is tied to its outer class twice, by the "RectTransform/" prefix in the name
    // and by the Nested call. Renaming the outer class means changing the prefix here too.
    RegisterManagedValueType<RectTransform::Edge>(image, "DerozEngine", "RectTransform/Edge").Nested(rectTransform);
    RegisterManagedValueType<RectTransform::Axis>(image, "DerozEngine", "RectTransform/Axis").Nested(rectTransform);
    // The MulticastDelegate parent makes this a delegate type, so Invoke is the only method it has
    // to add.
    RegisterManagedClass<ReapplyDrivenProperties>(image, "DerozEngine", "RectTransform/ReapplyDrivenProperties")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(rectTransform)
        .Method<&ReapplyDrivenProperties::Invoke>("Invoke", kScenePublicVirtual);
    // The builder is held in a variable so that the class can still be reached after its methods
    // are added.
    ManagedClassBuilder tracker =
        RegisterManagedValueType<DrivenPropertyTracker>(image, "DerozEngine", "DrivenPropertyTracker")
            .Method<&DrivenPropertyTracker::Add>("Add")
            .Method<&DrivenPropertyTracker::Clear>("Clear");
    // As with the keyboard arguments, this declares that the struct holds no managed references; a
    // field with an object in it would make the statement false.
    tracker.Get()->hasReferences = false;

    RegisterManagedValueType<RenderMode>(image, "DerozEngine", "RenderMode");
    // Same shape as RectTransform: a private static delegate with public add and remove methods,
    // and the class pointer kept for the nested callback type. Properties listed with a getter
    // alone, such as renderMode and worldCamera, get no setter from this table.
    ManagedClass* const canvas =
        RegisterManagedClass<Canvas>(image, "DerozEngine", "Canvas")
            .Parent(Behaviour::s_Class)
            .StaticField("willRenderCanvases", &Canvas::willRenderCanvases, TypeOf<WillRenderCanvasesCallback*>(),
                         kFieldAttributePrivate | kFieldAttributeStatic)
            .Method<&Canvas::get_renderMode>("get_renderMode")
            .Method<&Canvas::get_isRootCanvas>("get_isRootCanvas")
            .Method<&Canvas::get_worldCamera>("get_worldCamera")
            .Method<&Canvas::get_scaleFactor>("get_scaleFactor")
            .Method<&Canvas::set_scaleFactor>("set_scaleFactor")
            .Method<&Canvas::get_referencePixelsPerUnit>("get_referencePixelsPerUnit")
            .Method<&Canvas::set_referencePixelsPerUnit>("set_referencePixelsPerUnit")
            .Method<&Canvas::get_pixelPerfect>("get_pixelPerfect")
            .Method<&Canvas::get_renderOrder>("get_renderOrder")
            .Method<&Canvas::get_overrideSorting>("get_overrideSorting")
            .Method<&Canvas::set_overrideSorting>("set_overrideSorting")
            .Method<&Canvas::get_sortingOrder>("get_sortingOrder")
            .Method<&Canvas::set_sortingOrder>("set_sortingOrder")
            .Method<&Canvas::get_sortingLayerID>("get_sortingLayerID")
            .Method<&Canvas::set_sortingLayerID>("set_sortingLayerID")
            .Method<&Canvas::get_rootCanvas>("get_rootCanvas")
            .Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial", kScenePublicStatic)
            .Method<&Canvas::add_willRenderCanvases>("add_willRenderCanvases", kScenePublicStatic)
            .Method<&Canvas::remove_willRenderCanvases>("remove_willRenderCanvases", kScenePublicStatic)
            .Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases", kScenePublicStatic)
            .Method<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases", kScenePublicStatic)
            .Get();
    // Has to follow Canvas, whose class pointer it takes as its outer type.
    RegisterManagedClass<WillRenderCanvasesCallback>(image, "DerozEngine", "Canvas/WillRenderCanvasesCallback")
        .Parent(System::MulticastDelegate::s_Class)
        .Nested(canvas)
        .Method<&WillRenderCanvasesCallback::Invoke>("Invoke", kScenePublicVirtual);
    // The abstract flag says that the interface supplies no body; a class that implements it has
    // to bring its own method.
    RegisterManagedInterface<ICanvasRaycastFilter>(image, "DerozEngine", "ICanvasRaycastFilter")
        .Method<&ICanvasRaycastFilter::IsRaycastLocationValid>(
            "IsRaycastLocationValid", kMethodAttributePublic | kMethodAttributeVirtual | kMethodAttributeAbstract);
    // Reads ICanvasRaycastFilter::s_Class, so the interface has to be registered first.
    // IsRaycastLocationValid is listed as virtual and under the interface's own method name, so
    // that a call made through the interface can be matched to it.
    RegisterManagedClass<CanvasGroup>(image, "DerozEngine", "CanvasGroup")
        .Parent(Behaviour::s_Class)
        .Interface(ICanvasRaycastFilter::s_Class)
        .Method<&CanvasGroup::get_alpha>("get_alpha")
        .Method<&CanvasGroup::set_alpha>("set_alpha")
        .Method<&CanvasGroup::get_interactable>("get_interactable")
        .Method<&CanvasGroup::set_interactable>("set_interactable")
        .Method<&CanvasGroup::get_blocksRaycasts>("get_blocksRaycasts")
        .Method<&CanvasGroup::set_blocksRaycasts>("set_blocksRaycasts")
        .Method<&CanvasGroup::get_ignoreParentGroups>("get_ignoreParentGroups")
        .Method<&CanvasGroup::IsRaycastLocationValid>("IsRaycastLocationValid", kScenePublicVirtual);
    // The renderer's parent is Component, not a class registered above, so its place in this
    // sequence is not tied to theirs.
    RegisterCanvasRendererClass(image);
    // A holder of static methods: every one listed carries the static flag. s_Corners is a managed
    // array reference kept in a C++ static, and recording its address and type tells the runtime
    // about a reference that no object holds.
    RegisterManagedClass<RectTransformUtility>(image, "DerozEngine", "RectTransformUtility")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed)
        .StaticField("s_Corners", &RectTransformUtility::s_Corners, TypeOf<System::ArrayOf<Vector3>*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&RectTransformUtility::RectangleContainsScreenPoint>("RectangleContainsScreenPoint", kScenePublicStatic)
        .Method<&RectTransformUtility::PixelAdjustPoint>("PixelAdjustPoint", kScenePublicStatic)
        .Method<&RectTransformUtility::PixelAdjustRect>("PixelAdjustRect", kScenePublicStatic)
        .Method<&RectTransformUtility::ScreenPointToWorldPointInRectangle>("ScreenPointToWorldPointInRectangle",
                                                                           kScenePublicStatic)
        .Method<&RectTransformUtility::ScreenPointToLocalPointInRectangle>("ScreenPointToLocalPointInRectangle",
                                                                           kScenePublicStatic)
        .Method<&RectTransformUtility::ScreenPointToRay>("ScreenPointToRay", kScenePublicStatic)
        .Method<&RectTransformUtility::FlipLayoutOnAxis>("FlipLayoutOnAxis", kScenePublicStatic)
        .Method<&RectTransformUtility::FlipLayoutAxes>("FlipLayoutAxes", kScenePublicStatic);
}

// Completes a class that is registered elsewhere, in contrast to the other groups, which create
// theirs.
void RegisterBodyClasses(ManagedImage* image)
{
    RegisterManagedValueType<ForceMode2D>(image, "DerozEngine", "ForceMode2D");
    // Opens a builder on the existing class instead of registering a new one, so
    // Rigidbody2D::s_Class has to be set by now. Only methods are added; name, parent and flags
    // are left alone.
    ManagedClassBuilder(Rigidbody2D::s_Class)
        .Method<&Rigidbody2D::get_position>("get_position")
        .Method<&Rigidbody2D::MovePosition>("MovePosition")
        .Method<&Rigidbody2D::get_velocity>("get_velocity")
        .Method<&Rigidbody2D::set_velocity>("set_velocity")
        .Method<&Rigidbody2D::set_angularVelocity>("set_angularVelocity")
        .Method<&Rigidbody2D::set_gravityScale>("set_gravityScale")
        .Method<&Rigidbody2D::set_isKinematic>("set_isKinematic")
        .Method<&Rigidbody2D::AddForce>("AddForce")
        .Method<&Rigidbody2D::AddRelativeForce>("AddRelativeForce")
        .Method<&Rigidbody2D::AddTorque>("AddTorque");
}
} // namespace

// To be called after the base classes are registered: Exception, MulticastDelegate, Component,
// Behaviour, Transform and also Rigidbody2D, which is extended here. No group takes a parent,
// interface or outer type from another, so those links fix the order inside a group but not
// between the three. Only the list types are guarded against a second registration, so this is
// meant to run once.
void RegisterDerozEngineSceneApiClasses(ManagedImage* image)
{
    RegisterKeyboardAndPreferenceClasses(image);
    RegisterRectTransformClasses(image);
    RegisterBodyClasses(image);
}
