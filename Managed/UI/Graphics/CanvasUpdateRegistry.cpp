/*
 * Collects the UI elements that need a layout or graphic rebuild and runs both queues when the
 * canvases are about to render. The static functions forward to a single instance, whose
 * construction hooks PerformUpdate to the canvas event. PerformUpdate removes dead elements,
 * rebuilds layout from parents to children, culls the clippers and then rebuilds the graphics. Two
 * flags mark the running pass, and the register and unregister functions read them to refuse
 * changes that would disturb it.
 */
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"

#include <string>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/ClipperRegistry.h"
#include "Managed/UI/UIText.h"
#include "Managed/UI/UIThreadCheck.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
CanvasUpdateRegistry* CanvasUpdateRegistry::s_Instance = nullptr;
// Made by get_instance before the registry exists, so PerformUpdate always has it for sorting.
System::Comparison<ICanvasElement*>* CanvasUpdateRegistry::s_SortLayoutFunction = nullptr;

namespace
{
constexpr char kGraphicRebuildLoopText[] = "Trying to add {0} for graphic rebuild while we are already inside a "
                                           "graphic rebuild loop. This is not supported.";
constexpr char kLayoutUnregisterText[] = "Trying to remove {0} from rebuild list while we are already inside a "
                                         "rebuild loop. This is not supported.";

void LogElementError(const char* format, ICanvasElement* element)
{
    std::string text = format;
    std::string name;
    AppendObjectText(name, ManagedObjectFromInterface(element));
    // The 3 is the length of the placeholder. The format must contain it, since replace throws
    // when find has no match.
    text.replace(text.find("{0}"), 3, name);
    Debug::LogError(System::String::NewUtf8(text.c_str()));
}

// Sets a stage flag for its lifetime: an error that escapes the pass (a
// completion call raising) must not leave the registry refusing work.
class StageFlagScope
{
public:
    explicit StageFlagScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~StageFlagScope() { m_Flag = false; }
    StageFlagScope(const StageFlagScope&) = delete;
    StageFlagScope& operator=(const StageFlagScope&) = delete;

private:
    bool& m_Flag;
};

// Gives the log entry an object to point at. Reading the transform can itself raise on a broken
// element, and that must not escape from the handler that is reporting the first error.
Transform* ContextOf(ICanvasElement* element)
{
    try
    {
        return element->get_transform();
    }
    catch (const AotExceptionWrapper&)
    {
        return nullptr;
    }
}
} // namespace

void CanvasUpdateRegistry::Construct()
{
    m_LayoutRebuildQueue = ElementQueue::New();
    m_GraphicRebuildQueue = ElementQueue::New();
    // Found by its registered name and bound to this instance, so the canvas event calls
    // PerformUpdate on it.
    const ManagedMethod* const performUpdate = NullCheck(UIFindMethod(s_Class, "PerformUpdate"));
    Canvas::add_willRenderCanvases(static_cast<WillRenderCanvasesCallback*>(
        System::Delegate::Create(WillRenderCanvasesCallback::s_Class, this, performUpdate)));
}

CanvasUpdateRegistry* CanvasUpdateRegistry::get_instance()
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    if (s_Instance == nullptr)
    {
        if (s_SortLayoutFunction == nullptr)
            s_SortLayoutFunction = System::Comparison<ICanvasElement*>::FromFunction(
                &CanvasUpdateRegistry::SortLayoutList, NullCheck(UIFindMethod(s_Class, "SortLayoutList")));
        CanvasUpdateRegistry* const registry = ManagedNew<CanvasUpdateRegistry>();
        registry->Construct();
        // Stored only after Construct has succeeded; if that raises, the next call tries again.
        s_Instance = registry;
    }
    return s_Instance;
}

// Has no check of the layout flag: an element may be queued while layout is running and
// RebuildStages still reaches it.
bool CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    return m_LayoutRebuildQueue->AddUnique(element);
}

// Refuses with a logged error and false during the graphic pass, which covers the completion calls
// too.
bool CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogElementError(kGraphicRebuildLoopText, element);
        return false;
    }
    return m_GraphicRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // Removing fills the hole with the last element, so during a pass that walks by index, one
    // could be missed: with index 2 current, removing index 1 of four moves element 3 to a place
    // already passed.
    if (m_PerformingLayoutUpdate)
    {
        LogElementError(kLayoutUnregisterText, element);
        return;
    }
    // The element is told its layout is complete even if it was not queued.
    NullCheck(element)->LayoutComplete();
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogElementError(kLayoutUnregisterText, element);
        return;
    }
    NullCheck(element)->GraphicUpdateComplete();
    m_GraphicRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    return get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    return get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

// The two halves check their own flags: during the layout pass the first is refused with an error,
// while the second still takes the element off the graphic queue.
void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element)
{
    CanvasUpdateRegistry* const registry = get_instance();
    registry->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    registry->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    // Merely asking creates the registry if there is none yet.
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}

// Depth in the hierarchy: 0 for none or a root, 2 for a grandchild of a root.
int32_t CanvasUpdateRegistry::ParentCount(Transform* child)
{
    if (DerozEngine::Object::op_Equality(child, nullptr))
        return 0;
    int32_t count = 0;
    for (Transform* parent = child->get_parent(); DerozEngine::Object::op_Inequality(parent, nullptr);
         parent = parent->get_parent())
        ++count;
    return count;
}

// Negative when x is nearer the root: depths 1 and 3 give -2, so x is rebuilt first and parents
// come before their children.
int32_t CanvasUpdateRegistry::SortLayoutList(ICanvasElement* x, ICanvasElement* y)
{
    return ParentCount(NullCheck(x)->get_transform()) - ParentCount(NullCheck(y)->get_transform());
}

// An element that is not an engine object counts as valid, since only engine objects can be
// destroyed while a reference remains.
bool CanvasUpdateRegistry::ObjectValidForUpdate(ICanvasElement* element)
{
    if (element == nullptr)
        return false;
    DerozEngine::Object* const engineObject = dynamic_cast<DerozEngine::Object*>(ManagedObjectFromInterface(element));
    return engineObject == nullptr || DerozEngine::Object::op_Implicit(engineObject);
}

// Runs before the passes, whose completion loops call each element without a check. Destroyed
// elements still get their completion call, after leaving the queue.
void CanvasUpdateRegistry::CleanInvalidItems()
{
    // Backwards: a removal moves the last element into the hole.
    for (int32_t index = m_LayoutRebuildQueue->get_Count() - 1; index >= 0; --index)
    {
        ICanvasElement* const element = m_LayoutRebuildQueue->get_Item(index);
        if (element == nullptr)
            m_LayoutRebuildQueue->RemoveAt(index);
        else if (element->IsDestroyed())
        {
            m_LayoutRebuildQueue->RemoveAt(index);
            element->LayoutComplete();
        }
    }
    for (int32_t index = m_GraphicRebuildQueue->get_Count() - 1; index >= 0; --index)
    {
        ICanvasElement* const element = m_GraphicRebuildQueue->get_Item(index);
        if (element == nullptr)
            m_GraphicRebuildQueue->RemoveAt(index);
        else if (element->IsDestroyed())
        {
            m_GraphicRebuildQueue->RemoveAt(index);
            element->GraphicUpdateComplete();
        }
    }
}

// Takes the whole queue through one stage before starting the next, both ends included. An element
// queued during a later stage does not get the earlier ones.
void CanvasUpdateRegistry::RebuildStages(ElementQueue* queue, const CanvasUpdate first, const CanvasUpdate last)
{
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
    {
        // By index, re-reading the count: elements queued meanwhile run too.
        for (int32_t index = 0; index < queue->get_Count(); ++index)
        {
            ICanvasElement* const element = queue->get_Item(index);
            // Caught per element and stage, so one failing element is logged and the rest still
            // rebuild.
            try
            {
                if (ObjectValidForUpdate(element))
                    element->Rebuild(static_cast<CanvasUpdate>(stage));
            }
            catch (const AotExceptionWrapper& error)
            {
                Debug::LogException(error.GetException(), ContextOf(element));
            }
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    CleanInvalidItems();

    {
        // The braces end this scope, and so clear the flag, before culling and the graphic pass
        // begin.
        const StageFlagScope layout(m_PerformingLayoutUpdate);
        // Sorted once, before the first stage; elements queued during the stages are not sorted
        // in.
        m_LayoutRebuildQueue->Sort(s_SortLayoutFunction);
        RebuildStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
        for (int32_t index = 0; index < m_LayoutRebuildQueue->get_Count(); ++index)
            m_LayoutRebuildQueue->get_Item(index)->LayoutComplete();
        m_LayoutRebuildQueue->Clear();
    }

    // Neither flag is set here, so culling sees the finished layout and can still queue graphics
    // for the pass below.
    ClipperRegistry::get_instance()->Cull();

    // Lasts to the end of the function, so the completion calls and the clearing are covered as
    // well. Layout requests made meanwhile are accepted and wait for the next update.
    const StageFlagScope graphic(m_PerformingGraphicUpdate);
    RebuildStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    for (int32_t index = 0; index < m_GraphicRebuildQueue->get_Count(); ++index)
        m_GraphicRebuildQueue->get_Item(index)->GraphicUpdateComplete();
    m_GraphicRebuildQueue->Clear();
}
} // namespace DerozEngine::UI
