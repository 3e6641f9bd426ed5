/*
 * Finds the topmost object whose layout a change can affect, queues one rebuilder for it and runs
 * the layout when the canvas update reaches its layout phase. A rebuild makes four passes over the
 * tree: calculate and apply widths, then calculate and apply heights. Rebuilders and component
 * lists come from pools, so each one taken must be released on every path.
 */
#include "Managed/UI/Layout/LayoutRebuilder.h"

#include <string>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/ObjectPool.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
// Stays null until Rebuilders() is first called; direct uses below come after such a call.
ObjectPool<LayoutRebuilder>* LayoutRebuilder::s_Rebuilders = nullptr;

namespace
{
constexpr char kRebuilderText[] = "(Layout Rebuilder for) ";

void CalculateHorizontal(Component* component)
{
    dynamic_cast<ILayoutElement&>(*NullCheck(component)).CalculateLayoutInputHorizontal();
}

void CalculateVertical(Component* component)
{
    dynamic_cast<ILayoutElement&>(*NullCheck(component)).CalculateLayoutInputVertical();
}

void ControlHorizontal(Component* component)
{
    dynamic_cast<ILayoutController&>(*NullCheck(component)).SetLayoutHorizontal();
}

void ControlVertical(Component* component)
{
    dynamic_cast<ILayoutController&>(*NullCheck(component)).SetLayoutVertical();
}

// Gives null for a child that is no RectTransform; both tree passes return at once on that.
RectTransform* ChildRect(RectTransform* rect, const int32_t index)
{
    return dynamic_cast<RectTransform*>(rect->GetChild(index));
}
} // namespace

ObjectPool<LayoutRebuilder>* LayoutRebuilder::Rebuilders()
{
    // Creating the pool also subscribes to the driven-properties event, so the one-time test keeps
    // the handler from being added twice.
    if (s_Rebuilders == nullptr)
    {
        using ReleaseAction = System::Action<LayoutRebuilder*>;
        // The method is found by its name as text, so renaming ClearRebuilder must be matched here
        // and where it is registered.
        ReleaseAction* const clear = static_cast<ReleaseAction*>(System::Delegate::Create(
            ReleaseAction::s_Class, nullptr, NullCheck(UIFindMethod(s_Class, "ClearRebuilder"))));
        s_Rebuilders = ObjectPool<LayoutRebuilder>::New(nullptr, clear);
        RectTransform::add_reapplyDrivenProperties(static_cast<DerozEngine::ReapplyDrivenProperties*>(
            System::Delegate::Create(DerozEngine::ReapplyDrivenProperties::s_Class, nullptr,
                                     NullCheck(UIFindMethod(s_Class, "ReapplyDrivenProperties")))));
    }
    return s_Rebuilders;
}

void LayoutRebuilder::Initialize(RectTransform* controller)
{
    m_ToRebuild = controller;
    // The hash is kept because equality must still work after the transform is destroyed.
    m_CachedHashFromTransform = NullCheck(controller)->GetHashCode();
}

void LayoutRebuilder::Clear()
{
    m_ToRebuild = nullptr;
    m_CachedHashFromTransform = 0;
}

Transform* LayoutRebuilder::get_transform()
{
    return m_ToRebuild;
}

bool LayoutRebuilder::IsDestroyed()
{
    return IsNone(m_ToRebuild);
}

void LayoutRebuilder::LayoutComplete()
{
    // The rebuilder goes back to the pool here and may be handed out for another root, so callers
    // must not keep using it.
    Rebuilders()->Release(this);
}

bool LayoutRebuilder::Equals(System::Object* obj)
{
    const LayoutRebuilder* const other = dynamic_cast<const LayoutRebuilder*>(NullCheck(obj));
    // Two rebuilders are equal when their roots have the same hash, which is how a second request
    // for a queued root can be recognised.
    return other != nullptr && other->m_CachedHashFromTransform == m_CachedHashFromTransform;
}

System::String* LayoutRebuilder::ToString()
{
    std::string text = kRebuilderText;
    AppendObjectText(text, m_ToRebuild);
    return System::String::NewUtf8(text.c_str());
}

void LayoutRebuilder::StripDisabledBehavioursFromList(ComponentList* components)
{
    StripDisabledBehaviours(components);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot)
{
    LayoutRebuilder* const rebuilder = Rebuilders()->Get();
    rebuilder->Initialize(layoutRoot);
    // Runs the layout within this call, without going through the registry's queue.
    rebuilder->Rebuild(CanvasUpdate::Layout);
    s_Rebuilders->Release(rebuilder);
}

void LayoutRebuilder::ReapplyDrivenProperties(RectTransform* driven)
{
    MarkLayoutForRebuild(driven);
}

void LayoutRebuilder::Rebuild(const CanvasUpdate executing)
{
    // Calls for other update phases do nothing.
    if (executing != CanvasUpdate::Layout)
        return;
    // Widths settle before any height is computed.
    PerformLayoutCalculation(m_ToRebuild, &CalculateHorizontal);
    PerformLayoutControl(m_ToRebuild, &ControlHorizontal);
    // Height wishes may depend on the widths just applied, as with wrapped text, so this pass
    // cannot be merged with the first.
    PerformLayoutCalculation(m_ToRebuild, &CalculateVertical);
    PerformLayoutControl(m_ToRebuild, &ControlVertical);
}

void LayoutRebuilder::PerformLayoutControl(RectTransform* rect, const ComponentAction action)
{
    if (IsNone(rect))
        return;
    ComponentList* const components = ListPool<Component*>::Get();
    GetComponentsOfClass(rect, ILayoutController::s_Class, components);
    StripDisabledBehaviours(components);
    // An object without an enabled controller ends the descent: controllers deeper in that branch
    // are not reached from here.
    if (components->get_Count() > 0)
    {
        // Self controllers go first so that a group on the same object places its children within
        // the final size.
        for (int32_t index = 0; index < components->get_Count(); ++index)
        {
            Component* const component = components->get_Item(index);
            if (dynamic_cast<ILayoutSelfController*>(component) != nullptr)
                action(component);
        }
        for (int32_t index = 0; index < components->get_Count(); ++index)
        {
            Component* const component = components->get_Item(index);
            if (dynamic_cast<ILayoutSelfController*>(component) == nullptr)
                action(component);
        }
        // Children come last, since their own controllers need the size this object has just given
        // them.
        for (int32_t index = 0; index < rect->get_childCount(); ++index)
            PerformLayoutControl(ChildRect(rect, index), action);
    }
    ListPool<Component*>::Release(components);
}

void LayoutRebuilder::PerformLayoutCalculation(RectTransform* rect, const ComponentAction action)
{
    if (IsNone(rect))
        return;
    // Each recursion level takes its own list, because this one is still needed after the children
    // have been visited.
    ComponentList* const components = ListPool<Component*>::Get();
    GetComponentsOfClass(rect, ILayoutElement::s_Class, components);
    StripDisabledBehaviours(components);
    // Without an enabled layout element here, the whole branch below is skipped too.
    if (components->get_Count() > 0)
    {
        // Children calculate first because a group's totals are built from their wishes.
        for (int32_t index = 0; index < rect->get_childCount(); ++index)
            PerformLayoutCalculation(ChildRect(rect, index), action);
        for (int32_t index = 0; index < components->get_Count(); ++index)
            action(components->get_Item(index));
    }
    ListPool<Component*>::Release(components);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    if (IsNone(rect))
        return;
    ComponentList* const components = ListPool<Component*>::Get();
    RectTransform* layoutRoot = rect;
    // Climbs while the direct parent has an enabled layout group. For an item in a row in a
    // column, both with groups, the column becomes the root. The first parent without one stops
    // the climb, even if a group sits higher up.
    for (;;)
    {
        RectTransform* const parent = dynamic_cast<RectTransform*>(layoutRoot->get_parent());
        if (!ValidLayoutGroup(parent, components))
            break;
        layoutRoot = parent;
    }

    if (layoutRoot == rect)
    {
        // No parent group was found, so a rebuild is worthwhile only if the object itself has an
        // enabled controller. A root reached by climbing has already shown a layout group.
        if (ValidController(layoutRoot, components))
            MarkLayoutRootForRebuild(layoutRoot);
    }
    else
        MarkLayoutRootForRebuild(layoutRoot);
    ListPool<Component*>::Release(components);
}

bool LayoutRebuilder::ValidLayoutGroup(RectTransform* parent, ComponentList* components)
{
    if (IsNone(parent))
        return false;
    GetComponentsOfClass(parent, ILayoutGroup::s_Class, components);
    StripDisabledBehaviours(components);
    return components->get_Count() > 0;
}

bool LayoutRebuilder::ValidController(RectTransform* layoutRoot, ComponentList* components)
{
    if (IsNone(layoutRoot))
        return false;
    // Asks for any controller, so an object with just a self controller also qualifies, unlike in
    // ValidLayoutGroup.
    GetComponentsOfClass(layoutRoot, ILayoutController::s_Class, components);
    StripDisabledBehaviours(components);
    return components->get_Count() > 0;
}

void LayoutRebuilder::MarkLayoutRootForRebuild(RectTransform* controller)
{
    if (IsNone(controller))
        return;
    LayoutRebuilder* const rebuilder = Rebuilders()->Get();
    // Must come before registration, as Equals compares the hash set here.
    rebuilder->Initialize(controller);
    // A rebuilder of this root is queued already: this one goes back at once.
    if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(rebuilder))
        s_Rebuilders->Release(rebuilder);
}
} // namespace DerozEngine::UI
