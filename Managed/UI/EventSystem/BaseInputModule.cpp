/*
 * Gives input modules their shared parts: joining the event system's module list, reusable event
 * records, reading a direction from two axes, and the enter and exit events of a moving pointer.
 * OnEnable finds the event system on the module's own object, and the later calls use that
 * pointer. For the pointer walk, the state between calls lives in the event data, as pointerEnter
 * and the hovered list.
 */
#include "Managed/UI/EventSystem/BaseInputModule.h"

#include <cmath>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::EventSystems
{
using UI::IsNone;
using UI::SameObject;

void BaseInputModule::Construct()
{
    m_RaycastResultCache = ManagedNew<ResultList>();
    m_RaycastResultCache->Construct();
}

void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    NullCheck(m_EventSystem)->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    NullCheck(m_EventSystem)->UpdateModules();
    UIBehaviour::OnDisable();
}

bool BaseInputModule::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// One record is created on first use and returned by every later call, so its contents last only
// until the next call. Reset clears the used flag; the two setters replace the previous move.
AxisEventData* BaseInputModule::GetAxisEventData(const float x, const float y, const float moveDeadZone)
{
    if (m_AxisEventData == nullptr)
        m_AxisEventData = AxisEventData::New(m_EventSystem);
    m_AxisEventData->Reset();
    m_AxisEventData->set_moveVector(Vector2{x, y});
    m_AxisEventData->set_moveDir(DetermineMoveDirection(x, y, moveDeadZone));
    return m_AxisEventData;
}

BaseEventData* BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventData == nullptr)
        m_BaseEventData = BaseEventData::New(m_EventSystem);
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

RaycastResult BaseInputModule::FindFirstRaycast(ResultList* candidates)
{
    for (int32_t index = 0; index < NullCheck(candidates)->get_Count(); ++index)
    {
        const RaycastResult candidate = candidates->get_Item(index);
        if (!IsNone(candidate.m_GameObject))
            return candidate;
    }
    return RaycastResult{};
}

MoveDirection BaseInputModule::DetermineMoveDirection(const float x, const float y)
{
    return DetermineMoveDirection(x, y, kDefaultMoveDeadZone);
}

MoveDirection BaseInputModule::DetermineMoveDirection(const float x, const float y, const float deadZone)
{
    // Squared lengths are compared, which needs no square root. With a dead zone of 0.6, the input
    // (0.5, 0.4) gives 0.41 against 0.36 and counts as a move, then reads as Right because 0.5
    // exceeds 0.4.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    if (IsNone(g1) || IsNone(g2))
        return nullptr;
    // The outer walk climbs from g1, so the first match is the deepest shared ancestor. Two
    // siblings yield their parent; if g2 is itself an ancestor of g1, the result is g2.
    for (Transform* t1 = g1->get_transform(); !IsNone(t1); t1 = t1->get_parent())
    {
        for (Transform* t2 = g2->get_transform(); !IsNone(t2); t2 = t2->get_parent())
        {
            if (DerozEngine::Object::op_Equality(t1, t2))
                return t1->get_gameObject();
        }
    }
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget)
{
    PointerEventData* const pointer = NullCheck(currentPointerData);
    // With no old or no new target there is no common root to stop at, so everything recorded as
    // hovered gets an exit and the list is emptied. A new target then still goes on to the enter
    // walk.
    if (IsNone(newEnterTarget) || IsNone(pointer->pointerEnter))
    {
        // By index, re-reading the count: an exit handler may change the list.
        for (int32_t index = 0; index < pointer->hovered->get_Count(); ++index)
            ExecuteEvents::Execute(pointer->hovered->get_Item(index), pointer, ExecuteEvents::get_pointerExitHandler());
        pointer->hovered->Clear();
        if (IsNone(newEnterTarget))
        {
            pointer->pointerEnter = nullptr;
            return;
        }
    }

    if (DerozEngine::Object::op_Equality(pointer->pointerEnter, newEnterTarget) && !IsNone(newEnterTarget))
        return;

    // For a move from A to its sibling B under one panel the root is the panel: A gets an exit, B
    // an enter, and the panel stays hovered with no event. A null root lets both walks run to the
    // top.
    GameObject* const commonRoot = FindCommonRoot(pointer->pointerEnter, newEnterTarget);
    Transform* const commonRootTransform = IsNone(commonRoot) ? nullptr : commonRoot->get_transform();

    if (!IsNone(pointer->pointerEnter))
    {
        for (Transform* t = pointer->pointerEnter->get_transform(); !IsNone(t); t = t->get_parent())
        {
            if (commonRootTransform != nullptr && DerozEngine::Object::op_Equality(t, commonRootTransform))
                break;
            GameObject* const left = t->get_gameObject();
            ExecuteEvents::Execute(left, pointer, ExecuteEvents::get_pointerExitHandler());
            pointer->hovered->Remove(left);
        }
    }

    // Changed between the two walks: exit handlers still see the old target in pointerEnter, enter
    // handlers the new one.
    pointer->pointerEnter = newEnterTarget;
    for (Transform* t = newEnterTarget->get_transform(); !IsNone(t); t = t->get_parent())
    {
        GameObject* const entered = t->get_gameObject();
        // When the pointer moves from a child to its parent, the parent is the common root, so
        // this stops at once and no enter is sent.
        if (DerozEngine::Object::op_Equality(entered, commonRoot))
            break;
        ExecuteEvents::Execute(entered, pointer, ExecuteEvents::get_pointerEnterHandler());
        pointer->hovered->Add(entered);
    }
}
} // namespace DerozEngine::EventSystems
