/*
 * Describes the canvas update types to the managed runtime: the stage enumeration, the element
 * interface and the registry with its fields and methods. The registry itself looks up two of
 * these methods by name when it is set up, so this registration has to run before the registry is
 * first used.
 */
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"

void RegisterCanvasUpdateClasses(ManagedImage* image)
{
    using namespace DerozEngine::UI;
    // Interface methods have no body of their own, hence abstract as well as virtual.
    constexpr uint16_t kInterfaceMethod = kMethodAttributePublic | kMethodAttributeVirtual | kMethodAttributeAbstract;
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    // For the registry's two static fields, which managed code outside the class is not meant to
    // reach.
    constexpr uint16_t kPrivateStaticField = kFieldAttributePrivate | kFieldAttributeStatic;

    RegisterManagedValueType<CanvasUpdate>(image, "DerozEngine.UI", "CanvasUpdate");
    // The names are what managed code sees, while the template arguments bind the native members,
    // so renaming one does not rename the other.
    RegisterManagedInterface<ICanvasElement>(image, "DerozEngine.UI", "ICanvasElement")
        .Method<&ICanvasElement::Rebuild>("Rebuild", kInterfaceMethod)
        .Method<&ICanvasElement::get_transform>("get_transform", kInterfaceMethod)
        .Method<&ICanvasElement::LayoutComplete>("LayoutComplete", kInterfaceMethod)
        .Method<&ICanvasElement::GraphicUpdateComplete>("GraphicUpdateComplete", kInterfaceMethod)
        .Method<&ICanvasElement::IsDestroyed>("IsDestroyed", kInterfaceMethod);
    // The registry's queues hold interface pointers, so the indexed set is registered for exactly
    // that element type.
    RegisterIndexedSetInstance<ICanvasElement*>();

    using Registry = CanvasUpdateRegistry;
    // The strings "PerformUpdate" and "SortLayoutList" must match those passed to UIFindMethod in
    // the registry: Construct and get_instance null-check the lookup, so a changed name fails
    // there at run time and not when compiling. The queues are marked init-only because Construct
    // creates them once and later code changes only their contents. The constructor is private, as
    // instances come from get_instance.
    RegisterManagedClass<Registry>(image, "DerozEngine.UI", "CanvasUpdateRegistry")
        .Field(DEROZ_FIELD(Registry, m_PerformingLayoutUpdate), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Registry, m_PerformingGraphicUpdate), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Registry, m_LayoutRebuildQueue), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(Registry, m_GraphicRebuildQueue), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .StaticField("s_Instance", &Registry::s_Instance, TypeOf<Registry*>(), kPrivateStaticField)
        .StaticField("s_SortLayoutFunction", &Registry::s_SortLayoutFunction,
                     TypeOf<System::Comparison<ICanvasElement*>*>(), kPrivateStaticField | kFieldAttributeInitOnly)
        .Method<&Registry::Construct>(".ctor", kMethodAttributePrivate)
        .Method<&Registry::get_instance>("get_instance", kPublicStatic)
        .Method<&Registry::RegisterCanvasElementForLayoutRebuild>("RegisterCanvasElementForLayoutRebuild",
                                                                  kPublicStatic)
        .Method<&Registry::TryRegisterCanvasElementForLayoutRebuild>("TryRegisterCanvasElementForLayoutRebuild",
                                                                     kPublicStatic)
        .Method<&Registry::RegisterCanvasElementForGraphicRebuild>("RegisterCanvasElementForGraphicRebuild",
                                                                   kPublicStatic)
        .Method<&Registry::TryRegisterCanvasElementForGraphicRebuild>("TryRegisterCanvasElementForGraphicRebuild",
                                                                      kPublicStatic)
        .Method<&Registry::UnRegisterCanvasElementForRebuild>("UnRegisterCanvasElementForRebuild", kPublicStatic)
        .Method<&Registry::IsRebuildingLayout>("IsRebuildingLayout", kPublicStatic)
        .Method<&Registry::IsRebuildingGraphics>("IsRebuildingGraphics", kPublicStatic)
        .Method<&Registry::PerformUpdate>("PerformUpdate", kMethodAttributePrivate)
        .Method<&Registry::ParentCount>("ParentCount", kMethodAttributePrivate | kMethodAttributeStatic)
        .Method<&Registry::SortLayoutList>("SortLayoutList", kMethodAttributePrivate | kMethodAttributeStatic)
        .Method<&Registry::ObjectValidForUpdate>("ObjectValidForUpdate",
                                                 kMethodAttributePrivate | kMethodAttributeStatic);
}
