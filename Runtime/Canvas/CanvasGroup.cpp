/*
 * Stores a canvas group's alpha and flags and tells the transforms below it when something may
 * have changed. Setters, loading and the two hierarchy messages lead to NotifyChanged, which
 * broadcasts a message without a value, so receivers must read the group's state themselves.
 * GetCanvasGroupAlphaBetween works the other way: it climbs the parents and multiplies the alphas
 * it meets.
 */
#include "Runtime/Canvas/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Canvas/CanvasTransfer.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
void OnCanvasGroupHierarchyChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<UI::CanvasGroup*>(receiver)->NotifyChanged();
}
} // namespace

namespace UI
{

CanvasGroup::CanvasGroup(const MemoryLabel label)
    : Behaviour(label), m_Alpha(1.0f), m_Interactable(true), m_BlocksRaycasts(true), m_IgnoreParentGroups(false)
{
}

void CanvasGroup::RegisterClassInfo()
{
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "CanvasGroup", sizeof(CanvasGroup),
                          &ProduceObject<CanvasGroup>, false);
}

void CanvasGroup::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformParentChanged, &OnCanvasGroupHierarchyChanged,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChildrenChanged, &OnCanvasGroupHierarchyChanged,
                                              kMessageArgumentNone);
}

template <class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // The group adds no object references of its own, so a remap pass needs just what the base
    // class transfers.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        CanvasGroupSerializedData data{m_Alpha, m_Interactable, m_BlocksRaycasts, m_IgnoreParentGroups};
        TransferCanvasGroupData(transfer, data);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(CanvasGroup, "CanvasGroup", 1)

void CanvasGroup::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    // 5 is bits 0 and 2 together: mode 4 gives 4 and notifies, while modes 5 and 7 both give 5 and
    // stay silent.
    if ((mode & 5) != 5)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Alpha = ClampCanvasGroupAlpha(m_Alpha);
}

void CanvasGroup::SetAlpha(const float alpha)
{
    // NaN needs its own test: it compares unequal to everything, and std::clamp would let it
    // through into the stored alpha.
    if (std::isnan(alpha) || alpha == m_Alpha)
        return;
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
    NotifyChanged();
}

void CanvasGroup::SetInteractable(const bool interactable)
{
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    NotifyChanged();
}

void CanvasGroup::SetBlocksRaycasts(const bool blocksRaycasts)
{
    if (blocksRaycasts == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = blocksRaycasts;
    NotifyChanged();
}

void CanvasGroup::NotifyChanged()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    // A change made while the object is inactive is stored but not broadcast.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    if (Transform* const transform = static_cast<Transform*>(gameObject->QueryTransform()))
        transform->BroadcastNativeMessage(kOnCanvasGroupChanged, MessageArgument{});
}

float GetCanvasGroupAlphaBetween(const Transform& from, const Transform* stop, const float factor)
{
    float alpha = 1.0f;
    // With alphas 0.5 and then 0.8 on the way up and a factor of 0.5, the result is 0.2; if the
    // 0.8 group ignores its parents, it is 0.4.
    for (const Transform* node = &from; node != nullptr && node != stop; node = node->GetParent())
    {
        const Deroz::GameObject* const gameObject = node->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        const CanvasGroup* const group =
            static_cast<const CanvasGroup*>(gameObject->QueryComponent(CanvasGroup::kClassID));
        // A disabled group is skipped whole, so its ignore flag does not end the walk either.
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return alpha;
    }
    return alpha * factor;
}

} // namespace UI
