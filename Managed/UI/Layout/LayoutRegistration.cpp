/*
 * Publishes the layout interfaces and classes to the managed runtime, binding each managed name to
 * a C++ member and its attribute flags. A single function does this in dependency order: the
 * interfaces, then the layout component that implements two of them, then the rebuilder with its
 * pool, and last the static size queries. The order matters because the builder calls read another
 * type's s_Class at that moment, so a type has to be registered before it is named as a parent or
 * interface.
 */
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/ObjectPool.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
// A named array instead of a literal at the point of use, because NewComponentMenu takes the text
// as a template argument and C++ does not accept a string literal there.
constexpr char kLayoutElementMenu[] = "Layout/Layout Element";
} // namespace

// UIBehaviour, ComponentMenuAttribute and ICanvasElement must already be registered when this
// runs: their s_Class pointers are read here but not set here. The managed names are plain
// strings, so renaming a C++ member does not change the name that managed code sees.
void RegisterLayoutClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    using namespace DerozEngine::UI;
    using namespace DerozEngine::UI::Registration;

    // LayoutUtility reads the sizes through these getters and takes a negative answer as no wish.
    // The priority decides between several elements on one rect.
    RegisterManagedInterface<ILayoutElement>(image, "DerozEngine.UI", "ILayoutElement")
        .Method<&ILayoutElement::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicAbstract)
        .Method<&ILayoutElement::CalculateLayoutInputVertical>("CalculateLayoutInputVertical", kPublicAbstract)
        .Method<&ILayoutElement::get_minWidth>("get_minWidth", kPublicAbstract)
        .Method<&ILayoutElement::get_preferredWidth>("get_preferredWidth", kPublicAbstract)
        .Method<&ILayoutElement::get_flexibleWidth>("get_flexibleWidth", kPublicAbstract)
        .Method<&ILayoutElement::get_minHeight>("get_minHeight", kPublicAbstract)
        .Method<&ILayoutElement::get_preferredHeight>("get_preferredHeight", kPublicAbstract)
        .Method<&ILayoutElement::get_flexibleHeight>("get_flexibleHeight", kPublicAbstract)
        .Method<&ILayoutElement::get_layoutPriority>("get_layoutPriority", kPublicAbstract);
    // Has to precede the two interfaces below, which pass ILayoutController::s_Class as their base
    // interface.
    RegisterManagedInterface<ILayoutController>(image, "DerozEngine.UI", "ILayoutController")
        .Method<&ILayoutController::SetLayoutHorizontal>("SetLayoutHorizontal", kPublicAbstract)
        .Method<&ILayoutController::SetLayoutVertical>("SetLayoutVertical", kPublicAbstract);
    // Adds no method of its own. The separate class lets a type query tell groups from other
    // controllers, as the rebuilder does when it climbs to the layout root.
    RegisterManagedInterface<ILayoutGroup>(image, "DerozEngine.UI", "ILayoutGroup")
        .Interface(ILayoutController::s_Class);
    // Also without methods of its own. The distinction matters in the control pass, where self
    // controllers run before the other controllers of the same rect.
    RegisterManagedInterface<ILayoutSelfController>(image, "DerozEngine.UI", "ILayoutSelfController")
        .Interface(ILayoutController::s_Class);
    // Independent of ILayoutElement, so a component can opt out of layout without also having to
    // supply sizes.
    RegisterManagedInterface<ILayoutIgnorer>(image, "DerozEngine.UI", "ILayoutIgnorer")
        .Method<&ILayoutIgnorer::get_ignoreLayout>("get_ignoreLayout", kPublicAbstract);

    // An attribute goes to whatever was declared just before it: the menu entry, given ahead of
    // the fields, marks the class, and each SerializeField marks the field directly above. Keep
    // each pair together when adding a field, or the mark lands on another one.
    RegisterManagedClass<LayoutElement>(image, "DerozEngine.UI", "LayoutElement")
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kLayoutElementMenu>)
        .Interface(ILayoutElement::s_Class)
        .Interface(ILayoutIgnorer::s_Class)
        .Field(DEROZ_FIELD(LayoutElement, m_IgnoreLayout), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutElement, m_MinWidth), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutElement, m_MinHeight), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutElement, m_PreferredWidth), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutElement, m_PreferredHeight), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutElement, m_FlexibleWidth), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutElement, m_FlexibleHeight), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Method<&LayoutElement::Construct>(".ctor", kProtected)
        .Method<&LayoutElement::get_ignoreLayout>("get_ignoreLayout", kPublicVirtual)
        .Method<&LayoutElement::set_ignoreLayout>("set_ignoreLayout", kPublicVirtual)
        .Method<&LayoutElement::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicVirtual)
        .Method<&LayoutElement::CalculateLayoutInputVertical>("CalculateLayoutInputVertical", kPublicVirtual)
        .Method<&LayoutElement::get_minWidth>("get_minWidth", kPublicVirtual)
        .Method<&LayoutElement::set_minWidth>("set_minWidth", kPublicVirtual)
        .Method<&LayoutElement::get_minHeight>("get_minHeight", kPublicVirtual)
        .Method<&LayoutElement::set_minHeight>("set_minHeight", kPublicVirtual)
        .Method<&LayoutElement::get_preferredWidth>("get_preferredWidth", kPublicVirtual)
        .Method<&LayoutElement::set_preferredWidth>("set_preferredWidth", kPublicVirtual)
        .Method<&LayoutElement::get_preferredHeight>("get_preferredHeight", kPublicVirtual)
        .Method<&LayoutElement::set_preferredHeight>("set_preferredHeight", kPublicVirtual)
        .Method<&LayoutElement::get_flexibleWidth>("get_flexibleWidth", kPublicVirtual)
        .Method<&LayoutElement::set_flexibleWidth>("set_flexibleWidth", kPublicVirtual)
        .Method<&LayoutElement::get_flexibleHeight>("get_flexibleHeight", kPublicVirtual)
        .Method<&LayoutElement::set_flexibleHeight>("set_flexibleHeight", kPublicVirtual)
        .Method<&LayoutElement::get_layoutPriority>("get_layoutPriority", kPublicVirtual)
        .Method<&LayoutElement::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&LayoutElement::OnTransformParentChanged>("OnTransformParentChanged", kProtectedVirtual)
        .Method<&LayoutElement::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&LayoutElement::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&LayoutElement::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kProtectedVirtual)
        .Method<&LayoutElement::SetDirty>("SetDirty", kProtected);

    // Initialize, Clear, ClearRebuilder and the two fields are private to managed code but public
    // in C++, because this free function has to name them to take their addresses. The C++ private
    // helpers cannot be named here and so have no managed entry. The fields follow their
    // declaration order in the class.
    RegisterManagedClass<LayoutRebuilder>(image, "DerozEngine.UI", "LayoutRebuilder")
        .Interface(ICanvasElement::s_Class)
        .Field(DEROZ_FIELD(LayoutRebuilder, m_ToRebuild), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(LayoutRebuilder, m_CachedHashFromTransform), kFieldAttributePrivate)
        .Method<&LayoutRebuilder::Construct>(".ctor")
        .Method<&LayoutRebuilder::Initialize>("Initialize", kMethodAttributePrivate)
        .Method<&LayoutRebuilder::Clear>("Clear", kMethodAttributePrivate)
        .Method<&LayoutRebuilder::ClearRebuilder>("ClearRebuilder", kPrivateStatic)
        .Method<&LayoutRebuilder::ReapplyDrivenProperties>("ReapplyDrivenProperties", kPrivateStatic)
        .Method<&LayoutRebuilder::MarkLayoutForRebuild>("MarkLayoutForRebuild", kPublicStatic)
        .Method<&LayoutRebuilder::ForceRebuildLayoutImmediate>("ForceRebuildLayoutImmediate", kPublicStatic)
        .Method<&LayoutRebuilder::StripDisabledBehavioursFromList>("StripDisabledBehavioursFromList", kPrivateStatic)
        .Method<&LayoutRebuilder::Rebuild>("Rebuild", kPublicVirtual)
        .Method<&LayoutRebuilder::get_transform>("get_transform", kPublicVirtual)
        .Method<&LayoutRebuilder::IsDestroyed>("IsDestroyed", kPublicVirtual)
        .Method<&LayoutRebuilder::LayoutComplete>("LayoutComplete", kPublicVirtual)
        .Method<&LayoutRebuilder::GraphicUpdateComplete>("GraphicUpdateComplete", kPublicVirtual)
        .Method<&LayoutRebuilder::GetHashCode>("GetHashCode", kPublicVirtual)
        .Method<&LayoutRebuilder::Equals>("Equals", kPublicVirtual)
        .Method<&LayoutRebuilder::ToString>("ToString", kPublicVirtual);
    // Placed after the rebuilder class, which is the pool's element type, and before the static
    // field below, whose type is this pool instance.
    RegisterObjectPoolInstance<LayoutRebuilder>();
    // Reopens the class registered above to add one static. It could not be part of the first
    // chain, since the field's type needs the pool instance, which in turn needs the rebuilder
    // class.
    ManagedClassBuilder(LayoutRebuilder::s_Class)
        .StaticField("s_Rebuilders", &LayoutRebuilder::s_Rebuilders, TypeOf<ObjectPool<LayoutRebuilder>*>(),
                     kPrivateStaticField);

    // Abstract together with sealed is how managed metadata expresses a static class: it can be
    // neither instantiated nor derived from. The native readers and GetLayoutProperty are not part
    // of this table, which lists just the size queries.
    RegisterManagedClass<LayoutUtility>(image, "DerozEngine.UI", "LayoutUtility")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&LayoutUtility::GetMinSize>("GetMinSize", kPublicStatic)
        .Method<&LayoutUtility::GetPreferredSize>("GetPreferredSize", kPublicStatic)
        .Method<&LayoutUtility::GetFlexibleSize>("GetFlexibleSize", kPublicStatic)
        .Method<&LayoutUtility::GetMinWidth>("GetMinWidth", kPublicStatic)
        .Method<&LayoutUtility::GetPreferredWidth>("GetPreferredWidth", kPublicStatic)
        .Method<&LayoutUtility::GetFlexibleWidth>("GetFlexibleWidth", kPublicStatic)
        .Method<&LayoutUtility::GetMinHeight>("GetMinHeight", kPublicStatic)
        .Method<&LayoutUtility::GetPreferredHeight>("GetPreferredHeight", kPublicStatic)
        .Method<&LayoutUtility::GetFlexibleHeight>("GetFlexibleHeight", kPublicStatic);
}
