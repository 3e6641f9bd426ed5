/*
 * Keeps a game object's component list in step with what is derived from it: the cached active
 * state, the supported-messages mask, the place in the active lists and the kept WillHandleMessage
 * answers. Entries added, removed or moved are followed by NoteOwnComponentListChange, whose
 * counter makes those kept answers stale. An activation change walks the transform hierarchy,
 * deactivating components on the spot but queueing those to be enabled, and runs the queue when
 * the walk is over. Messages go through the process-wide handler table by the component's own
 * class. After a load, CheckConsistency repairs the list in passes that rely on each other's
 * order.
 */
#include "Runtime/Objects/GameObjects/GameObject.h"

#include <atomic>
#include <type_traits>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/GameObjects/GameObjectDeactivations.h"
#include "Runtime/Objects/GameObjects/SceneClassIDs.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Strings/ConstantStringTransfer.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{

// Created by InitializeClass and freed by CleanupClass; while it is null,
// UpdateActiveListMembership only unlinks.
GameObjectActiveLists* gActiveLists = nullptr;
// Activation changes running, nested ones counted. Main thread only.
int32_t gActivationChangesRunning = 0;
// Raised when an own switch goes from on to off, and after each Transfer, which may have
// overwritten the switch. Relaxed order is enough for a bare count that publishes no other data.
std::atomic<uint64_t> gGameObjectDeactivations{0};

// Class 17 entries of old data are dropped without a message.
constexpr int32_t kSilentlyDroppedClassID = 17;
constexpr uint32_t kLayerCount = 32;
// Hidden and not saved: what a component left behind by a failed load becomes.
constexpr int kHideAndDontSave = 61;
// The links between game objects and components: hidden, followed by the
// reference collector, and left out when cloning (kTransferOptionCloneObject).
constexpr uint32_t kHierarchyLinkMetaFlags = 0x10041;
// Goes with the check in Transfer for stored versions up to 3.
constexpr int kGameObjectVersion = 4;

// Compares the two IDs exactly, without asking for derived classes; AsTransform relies on it for
// its cast.
bool IsTransformClass(const int32_t classID)
{
    return classID == kTransformClassID || classID == kRectTransformClassID;
}

// An entry without a component answers 0, so two such entries compare as equal in
// CheckConsistency.
int32_t InstanceIDOf(const Deroz::Component* component)
{
    return component != nullptr ? component->GetInstanceID() : 0;
}

// Null unless the component really is a Transform (or RectTransform).
Transform* AsTransform(Deroz::Component* component)
{
    return component != nullptr && IsTransformClass(component->GetClassID()) ? static_cast<Transform*>(component)
                                                                             : nullptr;
}

} // namespace

GameObjectActiveLists* GetGameObjectActiveLists()
{
    return gActiveLists;
}

uint64_t GetGameObjectDeactivations()
{
    return gGameObjectDeactivations.load(std::memory_order_relaxed);
}

void NoteGameObjectDeactivation()
{
    gGameObjectDeactivations.fetch_add(1, std::memory_order_relaxed);
}

namespace Deroz
{

template <class TransferFunction>
void ComponentPair::Transfer(TransferFunction& transfer)
{
    // "first" and "second" are the names the pair's fields go by in the data, so renaming them
    // changes the format.
    transfer.Transfer(classID, "first");
    transfer.Transfer(component, "second");
}

// Starts switched off and with the activation not yet computed, so the first IsActiveInHierarchy
// call works it out.
GameObject::GameObject(const MemoryLabel label)
    : EditorExtension(label), m_Component(label), m_Layer(0), m_Tag(0), m_IsActive(false),
      m_ActiveCache(kActiveCacheUnknown), m_IsDestroying(false), m_IsActivating(false), m_SupportedMessages(0),
      m_ComponentListStamp(0), m_ActiveListNode(this)
{
    // Replaces the initial 0 with a fresh count, so an answer kept for an earlier object at the
    // same address cannot match this one.
    NoteOwnComponentListChange();
}

GameObject::~GameObject()
{
    // The list ends with the object, so answers kept under the old count must stop holding.
    NoteOwnComponentListChange();
}

// Leaves the name, the component list and the active switch as they are.
void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    // A null name is stored as the empty string.
    m_Name.assign(name != nullptr ? name : "", GetMemoryLabel());
}

// Components carry the same flags as their game object: the present ones get them here, later ones
// in AddComponentInternal.
void GameObject::SetHideFlags(const int flags)
{
    Object::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->SetHideFlags(flags);
    }
}

// Queries

// The stored class ID of an entry is only corrected by the load-time check:
// until then it may name another class than the component's (a damaged
// file), so every query casts by the component's own class. An entry whose
// component could not be loaded matches nothing.

Component* GameObject::QueryComponent(const int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        // Derived classes match too, so asking for a base class answers the first listed component
        // of any class below it.
        if (entry.component != nullptr && Object::IsDerivedFrom(entry.component->GetClassID(), classID))
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::QueryComponentExactClass(const int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr && entry.component->GetClassID() == classID)
            return entry.component;
    }
    return nullptr;
}

Component* GameObject::QueryTransform() const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr && IsTransformClass(entry.component->GetClassID()))
            return entry.component;
    }
    return nullptr;
}

// A hook turns the class ID into a set of acceptable classes; without the hook or with an empty
// set nothing matches. List order decides, not the order of the classes: for classes A, B and
// components B, A the answer is the B.
Component* GameObject::FindComponentOfAnyClass(const int32_t classID) const
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    size_t count = 0;
    const int32_t* classes =
        hooks.componentRuleClasses != nullptr ? hooks.componentRuleClasses(classID, count) : nullptr;
    if (classes == nullptr || count == 0)
        return nullptr;
    for (const ComponentPair& entry : m_Component)
    {
        for (size_t i = 0; i < count && entry.component != nullptr; ++i)
        {
            if (Object::IsDerivedFrom(entry.component->GetClassID(), classes[i]))
                return entry.component;
        }
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(const int32_t classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        count += entry.component != nullptr && Object::IsDerivedFrom(entry.component->GetClassID(), classID) ? 1 : 0;
    return count;
}

// Given null, it finds the first entry without a component, or -1 when there is none.
int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].component == component)
            return static_cast<int>(i);
    }
    return -1;
}

// Changing the component list

void GameObject::AddComponentInternal(Component* component)
{
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    // Comes before any call into the component: its setup may ask WillHandleMessage, which would
    // otherwise answer for the list without it.
    NoteOwnComponentListChange();
    component->SetGameObjectLink(this);
    component->SetHideFlags(GetHideFlags());
    // The component is already listed, linked and flagged here, so its setup can reach the game
    // object and its other components. Mode 8 is what ApplyActivationChange runs its queue with;
    // an inactive object passes 0.
    component->PostLoadSetup(IsActiveInHierarchy() ? 8 : 0);
    // Last, so the mask is gathered from a component that has been set up.
    UpdateSupportedMessages();
}

// Hide flags, PostLoadSetup and the supported-messages mask are left to the caller.
void GameObject::AppendComponentRaw(Component* component)
{
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    NoteOwnComponentListChange();
    component->SetGameObjectLink(this);
}

void GameObject::RemoveComponentAtIndex(const int index)
{
    // The negative test must come first: cast to size_t, -1 would become a huge number, but the
    // sign would be lost from the check.
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
    {
        ErrorStringObject(FormatString("Component index %d is out of range; the game object has %d components", index,
                                       GetComponentCount()),
                          GetInstanceID());
        return;
    }
    // Taken before the erase, which removes the entry holding it; the link and the message below
    // still need the pointer.
    Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + index);
    NoteOwnComponentListChange();
    if (component != nullptr)
        component->SetGameObjectLink(nullptr);

    MessageArgument argument{};
    argument.type = Component::kClassID;
    argument.value.pointerValue = component;
    // The entry is already gone, so only the remaining components hear this. The argument is null
    // when the removed entry had no component.
    SendNativeMessage(kOnDidRemoveComponent, argument);
    UpdateSupportedMessages();
}

// The entry and the link are dropped independently, since a component may be linked here without
// being listed, or listed while linked elsewhere. The supported-messages mask stays as it is until
// the next UpdateSupportedMessages.
void GameObject::ForgetComponent(Component& component)
{
    const int index = GetComponentIndex(&component);
    if (index >= 0)
    {
        m_Component.erase(m_Component.begin() + index);
        NoteOwnComponentListChange();
    }
    if (component.m_GameObject == this)
        component.SetGameObjectLink(nullptr);
}

// newIndex is the final position, counted after the entry is taken out. Moving 0 to 2 in A B C D
// first gives B C D, then B C A D. Equal or out-of-range indices change nothing, silently.
void GameObject::MoveComponentEntry(const int index, const int newIndex)
{
    if (index == newIndex || index < 0 || newIndex < 0 || static_cast<size_t>(index) >= m_Component.size() ||
        static_cast<size_t>(newIndex) >= m_Component.size())
        return;
    // A copy, because the erase below destroys the entry.
    const ComponentPair moved = m_Component[index];
    m_Component.erase(m_Component.begin() + index);
    m_Component.insert(m_Component.begin() + newIndex, moved);
    NoteOwnComponentListChange();
}

// Activation

bool GameObject::ComputeActiveInHierarchy() const
{
    // A persistent object counts as inactive whatever its own switch says.
    const bool own = m_IsActive && !IsPersistent();
    // Stored before the parent is asked, so a parent chain leading back here would find an answer
    // instead of recursing without end.
    m_ActiveCache = own ? 1 : 0;

    const Transform* transform = AsTransform(QueryTransform());
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    const GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    if (parentObject == nullptr || !own)
        return own;

    // Asking the parent computes and caches unknown ancestors on the way up. With the own switch
    // on and the parent inactive, the 1 stored above becomes 0.
    const bool active = parentObject->IsActiveInHierarchy();
    m_ActiveCache = active ? 1 : 0;
    return active;
}

void GameObject::Activate()
{
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    // Being active in the hierarchy implies the own switch is on, so there is nothing to change.
    if (IsActiveInHierarchy())
        return;
    // Under an inactive parent the switch is still turned on, but the pass below finds the answer
    // unchanged and leaves the components alone.
    m_IsActive = true;
    ApplyActivationChange(kDeactivateNormal);
}

void GameObject::Deactivate(const int reason)
{
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    // Must be asked before the switch is cleared. It also fills an unknown cache, which gives
    // UpdateActivation the old state to compare with.
    const bool wasActive = IsActiveInHierarchy();
    // Counts switches turned off, even under an inactive parent; a repeated call adds nothing.
    if (m_IsActive)
        NoteGameObjectDeactivation();
    m_IsActive = false;
    // An object already inactive through its parent has no components to deactivate, so only its
    // switch changes.
    if (wasActive)
        ApplyActivationChange(reason);
}

void GameObject::SetActive(const bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateNormal);
}

void GameObject::RefreshActivation()
{
    // Nothing has been computed from the old parent, so the next question will be answered with
    // the new one anyway.
    if (m_ActiveCache == kActiveCacheUnknown)
        return;
    // Without children and with the answer unchanged, the full pass would
    // only recompute the cache: nothing is queued or deactivated.
    const Transform* const transform = AsTransform(QueryTransform());
    // During a running change the shortcut is skipped, so that the full pass reports the error.
    if (!m_IsActivating && (transform == nullptr || transform->GetChildrenCount() == 0))
    {
        const uint8_t cached = m_ActiveCache;
        // Forgotten so that the new parent is really asked; a known value would just be returned.
        m_ActiveCache = kActiveCacheUnknown;
        if (ComputeActiveInHierarchy() == (cached != 0))
            return;
        // The old answer goes back so that the pass can see the difference. An object cached as 1
        // and moved under an inactive parent computes 0; without this line the pass would compare
        // 0 with 0 and deactivate nothing.
        m_ActiveCache = cached;
    }
    ApplyActivationChange(kDeactivateNormal);
}

bool GameObject::IsAnyActivationChangeRunning()
{
    return gActivationChangesRunning != 0;
}

void GameObject::ApplyActivationChange(const int reason)
{
    // A count, not a flag: a component called during the change may switch another game object,
    // and that inner change must not end the outer one.
    ++gActivationChangesRunning;
    AwakeFromLoadQueue queue;
    UpdateActivation(queue, reason);
    // Runs after the walk, when the whole subtree has its new state, and still inside the count,
    // so IsAnyActivationChangeRunning covers the calls made here.
    queue.Run(8, false);
    --gActivationChangesRunning;
}

void GameObject::UpdateActivation(AwakeFromLoadQueue& queue, const int reason)
{
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    // Set before the children and components are visited, so a component switching this object
    // from its callback gets the error above instead of starting a second pass.
    m_IsActivating = true;

    // Stays true when the state was never computed: the first pass calls the components whichever
    // way the answer falls.
    bool changed = true;
    bool active;
    if (m_ActiveCache == kActiveCacheUnknown)
    {
        active = IsActiveInHierarchy();
    }
    else
    {
        const bool wasActive = m_ActiveCache != 0;
        // Dropped to force a fresh answer. The parent has already refreshed its own cache by the
        // time the walk reaches a child, so the child reads the new state.
        m_ActiveCache = kActiveCacheUnknown;
        active = IsActiveInHierarchy();
        changed = wasActive != active;
    }

    // Children first, so their components are queued and deactivated before ours.
    if (const Transform* transform = AsTransform(QueryTransform()))
    {
        // Children are visited even when this object did not change; each compares its own old and
        // new state. A child whose own switch is off stays at 0 and its components are not called.
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        {
            const Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObject().UpdateActivation(queue, reason);
        }
    }

    if (changed)
    {
        // Walked by index with the size read on each turn, because Deactivate may change the list
        // and would invalidate iterators.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (active)
            {
                // Linked anew before queueing, so the component points here when the queue runs
                // it.
                component->SetGameObjectLink(this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(reason);
            }
        }
        // An object going inactive leaves its list after its components were deactivated; one
        // becoming active joins before the queue runs.
        if (active)
            UpdateActiveListMembership();
        else
            m_ActiveListNode.RemoveFromList();
    }

    m_IsActivating = false;
}

void GameObject::UpdateActiveListMembership()
{
    // Unlinking first makes repeated calls harmless and lets a tag change move the node: going
    // from tag 0 to 5 takes it from the untagged to the tagged list.
    m_ActiveListNode.RemoveFromList();
    if (gActiveLists == nullptr || !IsActiveInHierarchy())
        return;
    List<GameObject>& list = m_Tag != 0 ? gActiveLists->tagged : gActiveLists->untagged;
    list.push_front(m_ActiveListNode);
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so an UpdateSupportedMessages they cause just clears the
    // mask.
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->WillDestroyComponent();
    }
}

// Rebuilds what Transfer does not carry: the message mask and the place in the active lists.
void GameObject::PostLoadSetup(int)
{
    UpdateSupportedMessages();
    UpdateActiveListMembership();
}

// Layers, tags, messages

void GameObject::SetLayer(const uint32_t layer)
{
    // Layer 31 is accepted; 32 is reported and leaves the old layer in place, with no message
    // sent.
    ErrorAndReturnIf(layer >= kLayerCount,
                     "A game object can only be in one layer. The layer needs to be in the range [0...31]");
    m_Layer = layer;
    SendNativeMessage(kOnLayersChanged, MessageArgument{});
}

void GameObject::SetTag(const uint16_t tag)
{
    // Written before the list update, which picks the list by it.
    m_Tag = tag;
    UpdateActiveListMembership();
    SendNativeMessage(kOnLayersChanged, MessageArgument{});
}

// Only adds bits, so the caller clears the mask first.
void GameObject::CollectSupportedMessages()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            m_SupportedMessages |= component->GetSupportedMessages();
    }
}

void GameObject::UpdateSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    // While the object is being destroyed the mask stays 0 and the components are not told.
    if (m_IsDestroying)
        return;
    CollectSupportedMessages();
    // Components hear only of a real change. With masks 1 and 2 the result is 3; adding another
    // component with mask 2 leaves it at 3 and nobody is called.
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].component)
            component->SupportedMessagesDidChange(m_SupportedMessages);
    }
}

void GameObject::SendNativeMessage(const MessageDefinition& message, const MessageArgument& argument,
                                   const Component* const passedBy)
{
    const MessageHandler* handler = ::GetMessageHandler();
    if (handler == nullptr)
        return;
    SendNativeMessage(*handler, handler->GetSupportRow(message.messageID), message.messageID, argument, passedBy);
}

bool GameObject::SendNativeMessage(const MessageHandler& handler, MessageHandler::SupportRow support,
                                   const int32_t messageID, const MessageArgument& argument,
                                   const Component* const passedBy, const size_t first)
{
    bool called = false;
    // The count is read again after every call: components added during the
    // delivery are reached, removals shorten the walk.
    for (size_t i = first; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].component;
        if (component == nullptr || component == passedBy)
            continue;
        // Components whose stored class takes no such message are passed by
        // without being touched. The handlers cast by class: the component's
        // own, never the stored one, which only the load-time check corrects.
        const int32_t storedClassID = m_Component[i].classID;
        if (!support.Has(storedClassID))
            continue;
        const int32_t classID = component->GetClassID();
        // When the stored class is out of date, the component's own class must take the message as
        // well, or it is passed by.
        if (classID == storedClassID || support.Has(classID))
        {
            handler.Call(classID, component, messageID, argument);
            called = true;
            // A handler may have rebuilt the table.
            support = handler.GetSupportRow(messageID);
        }
    }
    return called;
}

void GameObject::SendNativeMessageToTakers(const MessageDefinition& message, const MessageArgument& argument)
{
    const MessageHandler* handler = ::GetMessageHandler();
    // A "no" from WillHandleMessage counts only when the handler calls it exact for this message;
    // otherwise the message is sent regardless.
    if (handler == nullptr || (handler->WillHandleIsExact(message) && !WillHandleMessage(message)))
        return;
    SendNativeMessage(*handler, handler->GetSupportRow(message.messageID), message.messageID, argument, nullptr);
}

bool GameObject::WillHandleMessage(const MessageDefinition& message) const
{
    const MessageHandler* handler = ::GetMessageHandler();
    // A message no class takes needs no look at the components.
    if (handler == nullptr || !handler->AnyClassSupports(message.messageID))
        return false;
    // Both only grow: their sum changes whenever either does.
    const uint64_t stamp = GetComponentListChanges() + handler->GetMessageStamp(message.messageID);
    // The first half of the stamp counts list changes of all game objects, so a change elsewhere
    // also discards the answer. With 10 list changes and a message stamp of 2 the answer is kept
    // under 12; one more change on either side gives 13 and the components are walked again.
    for (const HandledMessage& kept : m_HandledMessages)
    {
        if (kept.messageID == message.messageID && kept.stamp == stamp)
            return kept.handles;
    }
    // The stamp was read before this walk, so a change made meanwhile leaves the kept answer
    // already stale rather than wrongly current.
    bool handles = false;
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.component != nullptr && handler->HasSupport(entry.component->GetClassID(), message.messageID) &&
            handler->WillHandleMessage(entry.component, entry.component->GetClassID(), message.messageID))
        {
            handles = true;
            break;
        }
    }
    // A message asked before takes its own slot again, a new one the oldest slot.
    uint8_t slot = kHandledMessageSlots;
    // Reusing the slot keeps one message from filling several slots and pushing the others out.
    for (uint8_t index = 0; index < kHandledMessageSlots; ++index)
    {
        if (m_HandledMessages[index].messageID == message.messageID)
            slot = index;
    }
    if (slot == kHandledMessageSlots)
    {
        slot = m_NextHandledMessage;
        // Goes round the four slots: after slot 3 comes (3 + 1) % 4 = 0.
        m_NextHandledMessage = static_cast<uint8_t>((slot + 1) % kHandledMessageSlots);
    }
    m_HandledMessages[slot] = HandledMessage{stamp, message.messageID, handles};
    return handles;
}

void SendNativeMessageToObject(Object* object, const MessageDefinition& message, const MessageArgument& argument)
{
    const MessageHandler* handler = ::GetMessageHandler();
    if (object == nullptr || handler == nullptr)
        return;
    const int32_t classID = object->GetClassID();
    // The handler is called only for a class the table lists for this message.
    if (handler->HasSupport(classID, message.messageID))
        handler->Call(classID, object, message.messageID, argument);
}

// Load-time repair

void GameObject::CheckConsistency()
{
    const int32_t instanceID = GetInstanceID();

    // Drops later entries with the same instance ID and keeps the first. Entries without a
    // component share ID 0, so at most one is left for the next pass.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t componentID = InstanceIDOf(m_Component[i].component);
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (InstanceIDOf(m_Component[j].component) != componentID)
            {
                ++j;
                continue;
            }
            ErrorStringObject(FormatString("Object %s (named '%s') has multiple entries of the same %s component. "
                                           "Removing it!",
                                           GetClassName(), GetName(), Object::ClassIDToString(m_Component[j].classID)),
                              instanceID);
            // j stays put, since the erase moves the next entry into its place.
            m_Component.erase(m_Component.begin() + j);
            NoteOwnComponentListChange();
        }
    }

    // Drops entries whose component is not available. It must run before the class IDs are
    // corrected, which reads each component without a null check.
    for (size_t i = 0; i < m_Component.size();)
    {
        const int32_t componentID = InstanceIDOf(m_Component[i].component);
        if (Object::IsObjectAvailable(componentID))
        {
            ++i;
            continue;
        }
        // Read before the erase; the stored class is all that is left to name the component by.
        const int32_t classID = m_Component[i].classID;
        m_Component.erase(m_Component.begin() + i);
        NoteOwnComponentListChange();
        if (classID == kSilentlyDroppedClassID)
        {
            if (componentID != 0)
                DestroyObjectByInstanceID(componentID);
            continue;
        }
        ErrorStringObject(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                       Object::ClassIDToString(classID)),
                          instanceID);
    }

    // From here on the stored IDs match the components. EnsureUniqueTransform below picks out the
    // transforms by them.
    for (ComponentPair& entry : m_Component)
        entry.classID = entry.component->GetClassID();

    RepairComponentOwnership();

    // The count is the one found before merging, so more than one means duplicates. An object with
    // none is given a Transform by the same call.
    if (EnsureUniqueTransform(false, false) > 1)
    {
        ErrorStringObject(IsPersistent()
                              ? "Prefab has multiple Transform components! Removing them automatically would "
                                "not be safe."
                              : "GameObject has multiple Transform components! Merged into single one.",
                          instanceID);
    }
}

void GameObject::RepairComponentOwnership()
{
    const int32_t instanceID = GetInstanceID();
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component;
        // Entries without a component are tolerated, since this can also be called without the
        // passes that drop them.
        if (component == nullptr)
        {
            ++i;
            continue;
        }
        GameObject* owner = component->m_GameObject;
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            ErrorStringObject(
                FormatString("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName()),
                instanceID);
            component->SetGameObjectLink(this);
            ++i;
            continue;
        }
        ErrorStringObject(FormatString("Failed to load component (%s)! Removing it!", component->GetClassName()),
                          instanceID);
        component->SetHideFlags(kHideAndDontSave);
        // The component's link is left alone, because it names another game object.
        m_Component.erase(m_Component.begin() + i);
        NoteOwnComponentListChange();
    }
}

// Merges the transforms into a single keeper and moves it to the front of the list. keeper is the
// index of the entry to stay, -1 until one is found.
int GameObject::EnsureUniqueTransform(const bool preferTransform, const bool allowOnPersistent)
{
    int found = 0;
    int keeper = -1;
    bool mergedDifferentClasses = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformClass(m_Component[i].classID))
        {
            ++i;
            continue;
        }
        ++found;
        if (keeper < 0)
        {
            keeper = static_cast<int>(i);
            ++i;
            continue;
        }
        // Leaves at the second transform before anything is merged or moved, so the answer is 2
        // here even if more follow.
        if (IsPersistent() && !allowOnPersistent)
            return found;

        Transform* kept = AsTransform(m_Component[keeper].component);
        Transform* extra = AsTransform(m_Component[i].component);
        const bool sameClass = m_Component[i].classID == m_Component[keeper].classID;
        // Once two different classes have been merged, further transforms of either class go
        // straight into the keeper.
        if (sameClass || mergedDifferentClasses)
        {
            MergeTransforms(*extra, *kept, false);
            m_Component.erase(m_Component.begin() + i);
            NoteOwnComponentListChange();
            // Destroyed after its entry is gone, so the list does not point at a deleted
            // component.
            DestroyObjectNow(extra);
            continue;
        }

        mergedDifferentClasses = true;
        // A RectTransform found first stays unless preferTransform is set; otherwise the later
        // entry takes over as keeper.
        if (m_Component[keeper].classID == kRectTransformClassID && !preferTransform)
        {
            MergeTransforms(*extra, *kept, true);
            m_Component.erase(m_Component.begin() + i);
            NoteOwnComponentListChange();
            DestroyObjectNow(extra);
        }
        else
        {
            MergeTransforms(*kept, *extra, true);
            // With the keeper at 1 and the extra at 3, the erase moves the extra to 2, which is i
            // - 1, and i already stands at the next entry.
            m_Component.erase(m_Component.begin() + keeper);
            NoteOwnComponentListChange();
            DestroyObjectNow(kept);
            // The extra moved down into the gap; it is the keeper now.
            keeper = static_cast<int>(i) - 1;
        }
    }

    if (found == 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        const SceneObjectHooks& hooks = GetSceneObjectHooks();
        Component* added = hooks.addComponent != nullptr ? hooks.addComponent(*this, kTransformClassID) : nullptr;
        // Looked up because the hook does the adding; the return value stays 0, telling the caller
        // that none was there.
        keeper = GetComponentIndex(added);
    }
    // 0 is already the front, and -1 means there is nothing to move.
    if (keeper > 0)
        MoveComponentEntry(keeper, 0);
    return found;
}

// Other

void GameObject::CopyStateForClone(GameObject& clone) const
{
    clone.m_Layer = m_Layer;
    clone.m_Tag = m_Tag;
    clone.m_IsActive = m_IsActive;
    clone.m_Name = m_Name;
    // The clone may get another parent, so its state in the hierarchy has to be computed afresh.
    // The component list is not copied here.
    clone.m_ActiveCache = kActiveCacheUnknown;
}

void GameObject::MarkComponentsReachable(GenericSlowGarbageCollector& collector) const
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    if (hooks.markInstanceIDAsReachable == nullptr)
        return;
    for (const ComponentPair& entry : m_Component)
        hooks.markInstanceIDAsReachable(InstanceIDOf(entry.component), collector);
}

template <class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    // A clone must not take over links to the original's components.
    if ((transfer.GetFlags() & kTransferOptionCloneObject) == 0)
    {
        transfer.Transfer(m_Component, "m_Component", kHierarchyLinkMetaFlags);
        // The same code serves reading and writing, so the list is counted as changed either way.
        NoteOwnComponentListChange();
    }
    transfer.Transfer(m_Layer, "m_Layer");
    TransferConstantString(transfer, m_Name, "m_Name", GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // A read may have turned the switch off without going through Deactivate.
    NoteGameObjectDeactivation();

    // Data older than version 4 kept inactive prefabs active.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // For a persistent object, stored version 3 sets the switch on whatever was read; version
        // 4 keeps the value read.
        if (transfer.IsStoredVersionAtMost(3) && IsPersistent())
            m_IsActive = true;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(GameObject, "GameObject", kGameObjectVersion)

// Registration and the class's process-wide state

void GameObject::RegisterClassInfo()
{
    // The base class is named as parent below, so it is registered first, unless that has already
    // happened.
    if (Object::FindClassInfo(EditorExtension::kClassID) == nullptr)
        EditorExtension::RegisterClassInfo();
    Object::RegisterClass(kClassID, EditorExtension::kClassID, "GameObject", sizeof(GameObject),
                          &ProduceObject<GameObject>, false);
}

void GameObject::InitializeClass()
{
    // A repeated call keeps the existing lists and the nodes linked in them.
    if (gActiveLists != nullptr)
        return;
    gActiveLists = NewWithLabel<GameObjectActiveLists>(MemoryLabel::BaseObject);
}

void GameObject::CleanupClass()
{
    DeleteWithLabel(gActiveLists, MemoryLabel::BaseObject);
    // Cleared so that later membership updates do not reach the freed lists and InitializeClass
    // can create new ones.
    gActiveLists = nullptr;
    ::CleanupMessageHandler();
}

// The leading :: here and in the functions below picks the global function; without it the member
// would call itself.
void GameObject::CreateMessageHandler()
{
    ::CreateMessageHandler();
}

void GameObject::RegisterMessageHandler(const int32_t classID, const MessageDefinition& message,
                                        const MessageHandlerFunction handler, const int32_t argumentType)
{
    ::RegisterMessageHandler(classID, message, handler, argumentType);
}

void GameObject::RegisterAllMessagesHandler(const int32_t classID, const MessageHandlerFunction fallback,
                                            const MessageHandlerPredicate predicate)
{
    ::RegisterAllMessagesHandler(classID, fallback, predicate);
}

void GameObject::InitializeMessageHandlers()
{
    ::InitializeMessageHandlers();
}

MessageHandler& GameObject::GetMessageHandler()
{
    // Needs an existing handler, so CreateMessageHandler comes first; the sending functions test
    // for null instead.
    return *::GetMessageHandler();
}

} // namespace Deroz
