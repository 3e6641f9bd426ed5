/*
 * Drives UI input through one shared current event system, held in s_Current, which OnEnable
 * claims and OnDisable releases. UpdateModules fills the module list that Update walks; Update
 * ticks the modules, settles which one is current through ChangeEventModule, and calls Process on
 * it unless it was switched in during that same call. Selection takes a separate path, with
 * SetSelectedGameObject sending deselect and select events under a guard against nested calls.
 * Pointer hits are gathered by RaycastAll and ordered by RaycastComparer, whose delegate is built
 * once and kept.
 */
#include "Managed/UI/EventSystem/EventSystem.h"

#include <cmath>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/ListSort.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
EventSystem* EventSystem::s_Current = nullptr;
System::Comparison<RaycastResult>* EventSystem::s_RaycastComparer = nullptr;

namespace
{
constexpr char kSelectingLeadText[] = "Attempting to select ";
constexpr char kSelectingTailText[] = "while already selecting an object.";
constexpr char kNoModuleText[] = "No module";

// Greater first: 1 when rhs's value is greater, -1 when lhs's is.
template <class V>
int32_t GreaterFirst(const V lhs, const V rhs)
{
    // Comparing instead of subtracting cannot overflow. With lhs 2 and rhs 5 the result is 1, so
    // the entry holding 5 sorts first.
    return rhs > lhs ? 1 : (rhs < lhs ? -1 : 0);
}

// The float comparison that orders NaN below every number.
int32_t CompareFloats(const float x, const float y)
{
    if (x < y)
        return -1;
    if (x > y)
        return 1;
    if (x == y)
        return 0;
    // NaN fails all three tests above, so at least one operand is NaN here. Two NaNs tie, (NaN, 3)
    // gives -1 and (3, NaN) gives 1, which keeps the order consistent for sorting.
    if (std::isnan(x))
        return std::isnan(y) ? 0 : -1;
    return 1;
}
} // namespace

void EventSystem::Construct()
{
    // UpdateModules, TickModules and Update use this list without a null test, so it has to exist
    // before any of them runs.
    m_SystemInputModules = ManagedNew<ModuleList>();
    m_SystemInputModules->Construct();
    m_sendNavigationEvents = true;
    m_DragThreshold = kDefaultDragThreshold;
}

System::Comparison<RaycastResult>* EventSystem::Comparer()
{
    // The delegate is bound to the method entry registered under the name "RaycastComparer"; the
    // name here and the one in the registration must stay equal.
    if (s_RaycastComparer == nullptr)
        s_RaycastComparer = System::Comparison<RaycastResult>::FromFunction(
            &EventSystem::RaycastComparer, NullCheck(UIFindMethod(s_Class, "RaycastComparer")));
    return s_RaycastComparer;
}

void EventSystem::UpdateModules()
{
    GetComponents<BaseInputModule>(m_SystemInputModules);
    // Walking backwards keeps RemoveAt from skipping entries: removing index 1 of 3 moves old
    // entry 2 into slot 1, which was already checked, and the loop goes on to 0.
    for (int32_t index = m_SystemInputModules->get_Count() - 1; index >= 0; --index)
    {
        BaseInputModule* const module = m_SystemInputModules->get_Item(index);
        if (DerozEngine::Object::op_Equality(module, nullptr) || !module->IsActive())
            m_SystemInputModules->RemoveAt(index);
    }
}

BaseEventData* EventSystem::DummyData()
{
    if (m_DummyData == nullptr)
        m_DummyData = BaseEventData::New(this);
    return m_DummyData;
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* pointer)
{
    // Reached when a select or deselect handler changes the selection itself; m_CurrentSelected
    // stays as the outer call left it.
    if (m_SelectionGuard)
    {
        std::string text = kSelectingLeadText;
        AppendObjectText(text, selected);
        text += " ";
        text += kSelectingTailText;
        Debug::LogError(System::String::NewUtf8(text.c_str()));
        return;
    }

    m_SelectionGuard = true;
    // The guard is already up, so this early exit has to lower it too. Selecting the current
    // object again sends no events.
    if (DerozEngine::Object::op_Equality(selected, m_CurrentSelected))
    {
        m_SelectionGuard = false;
        return;
    }
    // A raising handler is logged inside Execute; the guard is always cleared.
    ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_deselectHandler());
    // Assigned between the two events: deselect handlers still see the old object as current,
    // select handlers see the new one.
    m_CurrentSelected = selected;
    ExecuteEvents::Execute(m_CurrentSelected, pointer, ExecuteEvents::get_selectHandler());
    m_SelectionGuard = false;
}

void EventSystem::SetSelectedGameObject(GameObject* selected)
{
    SetSelectedGameObject(selected, DummyData());
}

int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    // Hits from one raycaster share its camera and priorities, so they go straight to the per-hit
    // keys below.
    if (DerozEngine::Object::op_Inequality(lhs.module, rhs.module))
    {
        BaseRaycaster* const left = NullCheck(lhs.module);
        BaseRaycaster* const right = NullCheck(rhs.module);
        Camera* const leftCamera = left->get_eventCamera();
        Camera* const rightCamera = right->get_eventCamera();
        if (DerozEngine::Object::op_Inequality(leftCamera, nullptr) &&
            DerozEngine::Object::op_Inequality(rightCamera, nullptr))
        {
            const float leftDepth = leftCamera->get_depth();
            const float rightDepth = rightCamera->get_depth();
            // The higher camera depth comes first: depths 0 and 1 give 1, placing rhs ahead. Equal
            // depths fall through to the priorities.
            if (leftDepth != rightDepth)
                return leftDepth < rightDepth ? 1 : -1;
        }
        if (left->get_sortOrderPriority() != right->get_sortOrderPriority())
            return GreaterFirst(left->get_sortOrderPriority(), right->get_sortOrderPriority());
        if (left->get_renderOrderPriority() != right->get_renderOrderPriority())
            return GreaterFirst(left->get_renderOrderPriority(), right->get_renderOrderPriority());
    }

    // Layer ids only tell whether the layers differ; the order comes from the layer values looked
    // up for them.
    if (lhs.sortingLayer != rhs.sortingLayer)
        return GreaterFirst(SortingLayer::GetLayerValueFromID(lhs.sortingLayer),
                            SortingLayer::GetLayerValueFromID(rhs.sortingLayer));
    if (lhs.sortingOrder != rhs.sortingOrder)
        return GreaterFirst(lhs.sortingOrder, rhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return GreaterFirst(lhs.depth, rhs.depth);
    // From here the smaller value wins, unlike the keys above: distances 2 and 5 give -1, so the
    // nearer hit is first.
    if (lhs.distance != rhs.distance)
        return CompareFloats(lhs.distance, rhs.distance);
    return CompareFloats(lhs.index, rhs.index);
}

void EventSystem::RaycastAll(PointerEventData* eventData, ResultList* raycastResults)
{
    NullCheck(raycastResults)->Clear();
    RaycasterManager::RaycasterList* const raycasters = RaycasterManager::GetRaycasters();
    // By index, re-reading the count: a raycaster may be disabled meanwhile.
    for (int32_t index = 0; index < raycasters->get_Count(); ++index)
    {
        BaseRaycaster* const raycaster = raycasters->get_Item(index);
        if (DerozEngine::Object::op_Equality(raycaster, nullptr) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventData, raycastResults);
    }
    // Sorted once after all hits are in, because the comparer also ranks hits of different
    // raycasters against each other.
    UI::SortList(raycastResults, Comparer());
}

bool EventSystem::IsPointerOverGameObject(const int32_t pointerId)
{
    if (m_CurrentInputModule == nullptr)
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIBehaviour::OnEnable();
    // The first one enabled keeps the role; another enabled meanwhile stays idle, since Update
    // returns early for it.
    if (s_Current == nullptr)
        s_Current = this;
}

void EventSystem::OnDisable()
{
    if (m_CurrentInputModule != nullptr)
    {
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    if (s_Current == this)
        s_Current = nullptr;
    UIBehaviour::OnDisable();
}

void EventSystem::TickModules()
{
    for (int32_t index = 0; index < m_SystemInputModules->get_Count(); ++index)
    {
        BaseInputModule* const module = m_SystemInputModules->get_Item(index);
        if (DerozEngine::Object::op_Inequality(module, nullptr))
            module->UpdateModule();
    }
}

void EventSystem::ChangeEventModule(BaseInputModule* module)
{
    if (m_CurrentInputModule == module)
        return;
    if (m_CurrentInputModule != nullptr)
        m_CurrentInputModule->DeactivateModule();
    // The old module is shut down before the new one starts, and m_CurrentInputModule still names
    // the old one during both calls. A null module just leaves none current.
    if (module != nullptr)
        module->ActivateModule();
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (s_Current != this)
        return;
    TickModules();

    bool changedModule = false;
    for (int32_t index = 0; index < m_SystemInputModules->get_Count(); ++index)
    {
        BaseInputModule* const module = m_SystemInputModules->get_Item(index);
        // The first willing module in list order wins, even over a current one further down. With
        // [A, B] and B current, A takes over once it asks; if neither asks, B stays.
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }

    // With no module current and none asking, the first supported one is taken without consulting
    // ShouldActivateModule.
    if (m_CurrentInputModule == nullptr)
    {
        for (int32_t index = 0; index < m_SystemInputModules->get_Count(); ++index)
        {
            BaseInputModule* const module = m_SystemInputModules->get_Item(index);
            if (module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
    }

    // A module never processes in the frame it was activated.
    if (!changedModule && m_CurrentInputModule != nullptr)
        m_CurrentInputModule->Process();
}

System::String* EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>";
    AppendObjectText(text, m_CurrentSelected);
    text += "\n\n\n";
    if (m_CurrentInputModule != nullptr)
        AppendManagedText(text, m_CurrentInputModule->ToString());
    else
        text += kNoModuleText;
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine::EventSystems
