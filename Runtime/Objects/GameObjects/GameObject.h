#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Strings/ConstantString.h"

class AwakeFromLoadQueue;
class MessageHandler;

namespace Deroz
{

// One entry of a game object's component list. The class ID duplicates the
// component's class bits so that queries need not touch the component.
struct ComponentPair
{
    int32_t classID = 0;
    ResolvedPPtr<Component> component;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The node of the scene: a named, tagged, layered, ordered list of
// components, active when its own switch and every ancestor's are on. Main
// thread only.
class GameObject : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 1;
    static constexpr uint8_t kActiveCacheUnknown = 255;

    explicit GameObject(MemoryLabel label);
    ~GameObject() override;

    void PostLoadSetup(int mode) override;
    // Load-time repair of the component list; every change is logged.
    void CheckConsistency() override;
    // The part of that repair about ownership: an entry whose component names
    // no game object is claimed, one whose component names another game
    // object is removed (the component stays with the one it names).
    void RepairComponentOwnership();
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(int flags) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Queries walk the list in order and answer the first match or null.
    Component* QueryComponent(int32_t classID) const;
    Component* QueryComponentExactClass(int32_t classID) const;
    // The first Transform or RectTransform.
    Component* QueryTransform() const;
    Component* FindComponentOfAnyClass(int32_t classID) const;
    template <class T>
    T* QueryComponent() const
    {
        return static_cast<T*>(QueryComponent(T::kClassID));
    }
    int CountDerivedComponents(int32_t classID) const;
    // -1 when the component is not listed.
    int GetComponentIndex(const Component* component) const;
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    Component& GetComponentAtIndex(int index) const { return *m_Component[index].component; }
    // Null for an entry whose component could not be loaded.
    Component* GetComponentPtrAtIndex(int index) const { return m_Component[index].component; }
    int32_t GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    // Starts loading the component list (passes over many game objects).
    void PrefetchComponentList() const { __builtin_prefetch(m_Component.data()); }

    // Counts the changes of every game object's component list, the end of a game object
    // included: an answer of a list query holds while the count stands.
    static uint64_t GetComponentListChanges() { return s_ComponentListChanges.load(std::memory_order_relaxed); }
    // Right after each change of a list (objects read on the loading thread too), and for each
    // component going, which a game object being destroyed keeps listed until its own end.
    static void NoteComponentListChange() { s_ComponentListChanges.fetch_add(1, std::memory_order_relaxed); }
    // The count of changes at this object's last one (its making included): no two objects
    // share one, so an answer kept with the object and its stamp holds while both stand.
    uint64_t GetComponentListStamp() const { return m_ComponentListStamp; }
    // NoteComponentListChange for a change of this object's list.
    void NoteOwnComponentListChange()
    {
        m_ComponentListStamp = s_ComponentListChanges.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    // Appends and sets the component up (hide flags, PostLoadSetup, messages).
    void AddComponentInternal(Component* component);
    // Appends and links only; for objects being built from data.
    void AppendComponentRaw(Component* component);
    // Detaches the component without destroying it; the rest hear "OnDidRemoveComponent".
    void RemoveComponentAtIndex(int index);
    // Drops the component's entry and its link, without messages to the rest:
    // for a component being deleted.
    void ForgetComponent(Component& component);
    // Moves the entry at index to newIndex, the entries between shifting by one.
    void MoveComponentEntry(int index, int newIndex);

    bool IsActive() const { return m_IsActive; }
    // Answered from the cache once computed: the per-frame checks of every
    // component ask it.
    bool IsActiveInHierarchy() const
    {
        return m_ActiveCache != kActiveCacheUnknown ? m_ActiveCache != 0 : ComputeActiveInHierarchy();
    }
    void Activate();
    void Deactivate(int reason);
    void SetActive(bool active);
    // Re-applies the activation after a parent change once it has been computed.
    void RefreshActivation();
    bool IsActivating() const { return m_IsActivating; }
    // True while any game object's activation change runs (its components'
    // OnEnable, OnDisable and Awake calls included).
    static bool IsAnyActivationChangeRunning();
    bool IsDestroying() const { return m_IsDestroying; }
    void WillDestroyGameObject();

    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }
    void UpdateSupportedMessages();

    // Delivers to every component whose class supports the message, in list
    // order; a passed-by component (one that made the change) is left out.
    void SendNativeMessage(const MessageDefinition& message, const MessageArgument& argument,
                           const Component* passedBy = nullptr);
    // The same, with the table and the message's support row read by a caller that sends to
    // many game objects in a row, from the component at first on; true when a component was
    // called (which may have changed the table: the caller reads both again).
    bool SendNativeMessage(const MessageHandler& handler, MessageHandler::SupportRow support, int32_t messageID,
                           const MessageArgument& argument, const Component* passedBy, size_t first = 0);
    bool WillHandleMessage(const MessageDefinition& message) const;
    // SendNativeMessage without a passed-by component, left out when WillHandleMessage tells
    // exactly that no component would act on it.
    void SendNativeMessageToTakers(const MessageDefinition& message, const MessageArgument& argument);

    // Number of Transform and RectTransform components found before the repair.
    int EnsureUniqueTransform(bool preferTransform, bool allowOnPersistent);
    void CopyStateForClone(GameObject& clone) const;
    void MarkComponentsReachable(GenericSlowGarbageCollector& collector) const;

    ListNode<GameObject>& GetActiveListNode() { return m_ActiveListNode; }

    static void RegisterClassInfo();
    // The class's initialise and cleanup callbacks: the active lists, and at
    // cleanup the native message handler as well.
    static void InitializeClass();
    static void CleanupClass();

    // Set-up of the native message handler (engine initialisation).
    static void CreateMessageHandler();
    static void RegisterMessageHandler(int32_t classID, const MessageDefinition& message,
                                       MessageHandlerFunction handler, int32_t argumentType);
    static void RegisterAllMessagesHandler(int32_t classID, MessageHandlerFunction fallback,
                                           MessageHandlerPredicate predicate);
    static void InitializeMessageHandlers();
    static MessageHandler& GetMessageHandler();

private:
    bool ComputeActiveInHierarchy() const;
    void ApplyActivationChange(int reason);
    void UpdateActivation(AwakeFromLoadQueue& queue, int reason);
    void UpdateActiveListMembership();
    void CollectSupportedMessages();

    dynamic_array<ComponentPair> m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_ActiveCache;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    uint64_t m_ComponentListStamp;
    // The last four messages WillHandleMessage walked the components for, with the answers,
    // kept while the component lists and the message's receivers stay as they were then.
    struct HandledMessage
    {
        uint64_t stamp = 0;
        int32_t messageID = -1;
        bool handles = false;
    };
    static constexpr uint8_t kHandledMessageSlots = 4;
    mutable HandledMessage m_HandledMessages[kHandledMessageSlots];
    mutable uint8_t m_NextHandledMessage = 0;
    ConstantString m_Name;
    ListNode<GameObject> m_ActiveListNode;

    static inline std::atomic<uint64_t> s_ComponentListChanges{0};
};

// Delivers to one object when its class supports the message.
void SendNativeMessageToObject(Object* object, const MessageDefinition& message, const MessageArgument& argument);

} // namespace Deroz

// The game objects active in the hierarchy, tagged (m_Tag != 0) and untagged;
// a forward walk meets the most recently linked first. Null outside the game
// object class's initialise and cleanup.
struct GameObjectActiveLists
{
    List<Deroz::GameObject> tagged;
    List<Deroz::GameObject> untagged;
};
GameObjectActiveLists* GetGameObjectActiveLists();
