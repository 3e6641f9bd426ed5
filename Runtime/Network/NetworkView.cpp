/*
 * Packs the state of an observed component into network messages and applies such messages when
 * they arrive. SendState sorts the players into those due an update and those due an initial
 * state, packs one message for each group through PackState, and hands it to SendTo for each
 * player. ReceiveState runs the other way, and both meet in SerializeObserved, which reads or
 * writes depending on the packer. In reliable delta mode each end keeps the last state as the
 * baseline for the next message, so an initial state must come before updates. Two arrays indexed
 * by player slot record who is in scope and who has been sent the initial state.
 */
#include "Runtime/Network/NetworkView.h"

#include <type_traits>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

using namespace NetKit;

namespace
{
constexpr int32_t kViewRigidbodyClassID = 54;
constexpr int32_t kViewAnimationClassID = 111;
constexpr int32_t kViewScriptClassID = 114;

// A script's own packing: "OnSerializeNetworkView" with a managed stream
// over the packer (cleared again after the call) and the message's info.
void SerializeScript(MonoBehaviour& script, StatePacker& packer, const NetworkMessageInfo& info)
{
    // Each early return leaves the packer untouched, so an inactive object or a script without the
    // method adds nothing to the message.
    const Deroz::GameObject* const gameObject = script.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || script.GetInstance() == nullptr)
        return;
    const ScriptingMethod method = script.GetMethod(kScriptMessageOnSerializeNetworkView);
    const ScriptingClass streamClass = GetCoreScriptingClasses().bitStream;
    if (method.IsNull() || streamClass == nullptr)
        return;
    const ScriptingField pointerField = ScriptingClassGetNativePointerField(streamClass);
    const ScriptingObject stream = ScriptingObjectNew(streamClass);
    if (pointerField == nullptr || stream == nullptr)
        return;
    // The slot holds a bare void*, so the packer is converted to ScriptBitStream first; whoever
    // reads the slot must cast back to that same type, not to StatePacker.
    void** const slot =
        reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(stream) + ScriptingFieldGetOffset(pointerField));
    *slot = static_cast<ScriptBitStream*>(&packer);
    // The argument array needs non-const pointers, so a local copy is passed and the caller's info
    // stays unchanged.
    NetworkMessageInfo argumentInfo = info;
    void* arguments[] = {stream, &argumentInfo};
    ScriptingException exception = nullptr;
    // The exception is caught in a local rather than handled at once, so the slot is cleared on
    // the failing path too. The packer is a local of the caller, and a script that kept the stream
    // would otherwise hold a dangling pointer.
    ScriptingMethodInvoke(method, script.GetInstance(), arguments, &exception, false);
    *slot = nullptr;
    if (exception != nullptr)
        LogScriptingException(exception, script.GetInstanceID(), {});
}
// The prefix of a client's state behind the relay proxy.
constexpr uint8_t kProxyClientStatePrefix = 133;

// The stored form of a view identifier: its number and kind.
struct StoredViewID
{
    uint32_t m_ID = 0;
    uint32_t m_Type = 0;

    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// Grows with the given value or cuts the tail; entries below the count keep their value. With 2
// entries, count 4 and value true, entries 2 and 3 are added as true. The uninitialized resize
// only ever shrinks, so no entry is left unset.
void ResizeSlotBits(dynamic_array<bool>& bits, const size_t count, const bool value)
{
    while (bits.size() < count)
        bits.push_back(value);
    if (bits.size() > count)
        bits.resize_uninitialized(count);
}

// Logs at debug level 2 and above, and stays silent when there is no manager. Callers format the
// text before the call, so that cost is paid at every level.
void ViewLogFull(const EngineString& text)
{
    if (NetworkManager* const manager = GetNetworkManagerPtr(); manager != nullptr && manager->GetDebugLevel() >= 2)
        LogString(text);
}

// Same as ViewLogFull, but from level 1 up.
void ViewLogInfo(const EngineString& text)
{
    if (NetworkManager* const manager = GetNetworkManagerPtr(); manager != nullptr && manager->GetDebugLevel() > 0)
        LogString(text);
}
} // namespace

// Both slot arrays start empty. A slot without an entry counts as in scope, and as not yet sent
// its initial state.
NetworkView::NetworkView(const MemoryLabel label)
    : Behaviour(label), m_ViewID{0, 0, 0}, m_OwnerAddress(0, 0xFFFF), m_Group(0),
      m_StateSynchronization(kSyncReliableDelta), m_LastSentState(MemoryLabel::Network),
      m_LastReceivedState(MemoryLabel::Network), m_InitialStateSent(MemoryLabel::Network),
      m_Scope(MemoryLabel::Network), m_InitialStateReceived(false)
{
}

NetworkView::~NetworkView() = default;

void NetworkView::RegisterClassInfo()
{
    // The parent class has to be known before this class is registered under its ID.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "NetworkView", sizeof(NetworkView),
                          &ProduceObject<NetworkView>, false);
}

void NetworkView::InitializeClass()
{
    InstallRPCRegistration();
}

void NetworkView::CleanupClass()
{
    // Undoes InitializeClass, so the script cache no longer calls the hook once the class is shut
    // down.
    MonoScriptCache::SetRPCRegistrationCallback(nullptr);
}

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // The remap pass is about object references, so it visits m_Observed alone; the mode and the
    // view ID hold none.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        StoredViewID stored{m_ViewID.id, m_ViewID.kind};
        transfer.Transfer(stored, "m_ViewID", 16);
        // The stored form has no level prefix, so reading keeps the current one. PostLoadSetup
        // then sets it for scene views.
        if (transfer.IsReading())
            m_ViewID = NetworkViewID{m_ViewID.levelPrefix, stored.m_ID, stored.m_Type};
    }
}

IMPLEMENT_OBJECT_TRANSFERS(NetworkView, "NetworkView", 1)

void NetworkView::PrepareForDelete()
{
    Behaviour::PrepareForDelete();
    // The list nodes are members of this view, so both must leave the manager's lists before the
    // view is destroyed.
    m_StateNode.RemoveFromList();
    m_AllViewsNode.RemoveFromList();
}

void NetworkView::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    NetworkManager& manager = GetNetworkManager();
    // Unlinking first keeps the view in the list once, even if setup runs again.
    m_AllViewsNode.RemoveFromList();
    manager.LinkToAllViews(m_AllViewsNode);
    // Only scene view IDs take the manager's current level prefix; other kinds keep the one they
    // have.
    if ((mode & 1) != 0 && m_ViewID.kind == NetworkViewID::kSceneKind)
        m_ViewID.SetLevelPrefix(manager.GetLevelPrefix());
}

void NetworkView::Reset()
{
    Behaviour::Reset();
    // An observed component that is already set is kept. Otherwise the view falls back to its own
    // transform, or to null when it has no game object.
    if (static_cast<Deroz::Component*>(m_Observed) == nullptr)
    {
        Deroz::GameObject* const gameObject = GetGameObjectPtr();
        m_Observed = gameObject != nullptr ? static_cast<Deroz::Component*>(gameObject->QueryTransform()) : nullptr;
    }
}

Object* NetworkView::GetGameObject() const
{
    return GetGameObjectPtr();
}

void NetworkView::AddToManager()
{
    // Unlinks before linking, so a second call moves the view to the list that fits its present
    // mode. SetStateSynchronization relies on this.
    m_StateNode.RemoveFromList();
    NetworkManager& manager = GetNetworkManager();
    if (m_StateSynchronization == kSyncOff)
        manager.LinkNonSynchronizedView(m_StateNode);
    else
        manager.LinkSynchronizedView(m_StateNode);
}

void NetworkView::RemoveFromManager()
{
    m_StateNode.RemoveFromList();
}

void NetworkView::SetStateSynchronization(const int32_t mode)
{
    // The mode must be stored before AddToManager, which picks the list from it. A view not yet
    // added just keeps the value until it is.
    m_StateSynchronization = mode;
    if (IsAddedToManager())
        AddToManager();
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    // Logged before the assignment below, while the old ID is still there to print.
    ViewLogFull(FormatString("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                             viewID.ToString().c_str()));
    NetworkManager& manager = GetNetworkManager();
    const int32_t owner = manager.GetViewIDAllocator().FindOwner(viewID);
    // The owner's address comes from one of three cases: this machine's own internal address, the
    // player's address as the server knows it, or zero on a client that does not own the view.
    if (owner == manager.GetOwnPlayerID() && manager.GetPeer() != nullptr)
        m_OwnerAddress = manager.GetInternalAddress();
    else if (manager.IsServer())
        m_OwnerAddress = manager.GetPlayerAddress(owner);
    else
        m_OwnerAddress.binaryAddress = 0;
    // Slots that are new to this view start in scope, while earlier decisions are kept. Entries
    // beyond the current slot count are dropped.
    ResizeSlotBits(m_Scope, manager.GetPlayerSlotCount(), true);
    m_ViewID = viewID;
}

void NetworkView::ClearOnDisconnect()
{
    // With the array empty, each slot counts as unsent, so players of the next session are given
    // an initial state before any update.
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
}

bool NetworkView::IsInScope(const int32_t playerSlot)
{
    if (playerSlot < 0)
        return false;
    if (size_t(playerSlot) < m_Scope.size())
        return m_Scope[playerSlot];
    // An unknown slot is in scope by default. The answer is recorded, which is why this query is
    // not const.
    SetScope(playerSlot, true);
    return true;
}

void NetworkView::SetScope(const int32_t playerSlot, const bool inScope)
{
    if (playerSlot < 0)
        return;
    const char* const state = inScope ? "in" : "out of";
    if (size_t(playerSlot) < m_Scope.size())
    {
        m_Scope[playerSlot] = inScope;
        ViewLogInfo(
            FormatString("Scope index %d is now %s scope for %s", playerSlot, state, m_ViewID.ToString().c_str()));
        return;
    }
    ResizeSlotBits(m_Scope, size_t(playerSlot) + 1, false);
    m_Scope[playerSlot] = inScope;
    ViewLogInfo(
        FormatString("New scope index %d is now %s scope for %s", playerSlot, state, m_ViewID.ToString().c_str()));
}

void NetworkView::SetInitialStateSent(const int32_t playerSlot, const bool sent)
{
    if (playerSlot < 0)
        return;
    if (size_t(playerSlot) < m_InitialStateSent.size())
    {
        m_InitialStateSent[playerSlot] = sent;
        ViewLogInfo(FormatString("Initial state being sent to index %d", playerSlot));
        return;
    }
    // A missing entry already means "not sent", so there is nothing to store.
    if (!sent)
        return;
    // Slots skipped over are filled with false, meaning not sent. With 1 entry and slot 3, entries
    // 1 and 2 become false and entry 3 is then set to true.
    ResizeSlotBits(m_InitialStateSent, size_t(playerSlot) + 1, false);
    m_InitialStateSent[playerSlot] = true;
}

// Handles both directions, so the order of the Serialize calls is the wire format and must match
// on both ends. False means the component's type is not supported; a failed read still returns
// true, and the caller must check ReadOK.
bool NetworkView::SerializeObserved(StatePacker& packer, Deroz::Component& observed, const NetworkMessageInfo& info)
{
    if (observed.IsDerivedFromClass(kViewRigidbodyClassID))
    {
        IPhysics* const physics = GetIPhysics();
        RigidbodyState state{};
        // Without a physics module the default state is still packed, so the message keeps the
        // same layout.
        if (physics != nullptr && packer.IsWriting())
            physics->GetRigidbodyState(&observed, state);
        packer.Serialize(state.position, 0.00001f);
        packer.Serialize(state.rotation, 0.0001f);
        packer.Serialize(state.velocity, 0.00001f);
        packer.Serialize(state.angularVelocity, 0.00001f);
        // Applied only after all four values were read, so a message cut short cannot leave the
        // body half updated.
        if (physics != nullptr && packer.IsReading() && packer.ReadOK())
            physics->SetRigidbodyState(&observed, state);
        return true;
    }
    if (observed.IsDerivedFromClass(Transform::kClassID))
    {
        Transform& transform = static_cast<Transform&>(observed);
        Vector3f position = transform.GetLocalPosition();
        Quaternionf rotation = transform.GetLocalRotation();
        Vector3f scale = transform.GetLocalScale();
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        // As with the rigidbody, the transform is set in one step and only after a complete read.
        if (packer.IsReading() && packer.ReadOK())
            transform.SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (observed.IsDerivedFromClass(kViewScriptClassID))
    {
        SerializeScript(static_cast<MonoBehaviour&>(observed), packer, info);
        return true;
    }
    // No animation-state module is registered: an animation packs nothing.
    if (observed.IsDerivedFromClass(kViewAnimationClassID))
        return true;
    return false;
}

bool NetworkView::PackState(BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previous,
                            const int32_t previousLength)
{
    // A null newState selects plain packing without a baseline; otherwise the packer compares with
    // the previous state and collects the new one in newState.
    StatePacker packer = newState != nullptr ? StatePacker(stream, newState, previous, previousLength, false)
                                             : StatePacker(stream, false);
    Deroz::Component* const observed = m_Observed;
    if (observed == nullptr)
        return false;
    // Only the view ID is real when sending; the other two fields are filled with -1.
    const NetworkMessageInfo info{-1.0, -1, m_ViewID};
    if (!SerializeObserved(packer, *observed, info))
    {
        ErrorStringObject(FormatString("Network View synchronization of  %s is not supported. Pack the state "
                                       "manually from a script.",
                                       observed->GetClassName()),
                          Object::GetInstanceID());
        return false;
    }
    return packer.HasChanged();
}

void NetworkView::WriteHeader(BitStream& stream, const uint8_t messageID) const
{
    NetworkManager& manager = GetNetworkManager();
    // The proxy prefix goes in front of everything else, and only on a client behind the proxy.
    // The time, message ID and view ID follow in that fixed order.
    if (manager.IsUsingProxy() && manager.IsClient())
        stream.Write<uint8_t>(kProxyClientStatePrefix);
    stream.Write<uint8_t>(ID_TIMESTAMP);
    stream.Write<uint64_t>(manager.GetTime());
    stream.Write<uint8_t>(messageID);
    m_ViewID.WritePacked(stream);
}

void NetworkView::SendTo(const BitStream& message, const NetworkPlayerEntry& player, const bool update)
{
    NetworkManager& manager = GetNetworkManager();
    // Used without a null check, because SendState returns early when there is no peer.
    Peer* const peer = manager.GetPeer();
    // Deltas build on the state before them, so a lost or reordered one would spoil those that
    // follow; they go reliable and ordered. Initial states do too in any mode, because update is
    // false for them. Updates in other modes may be lost, since each carries no delta.
    const bool delta = !update || m_StateSynchronization == kSyncReliableDelta;
    const PacketReliability reliability = delta ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED;
    if (player.proxied)
    {
        ViewLogFull(FormatString(update ? "Sending state update relay message through proxy, destination is %s"
                                        : "Sending initial state relay message through proxy, destination is %s",
                                 player.address.ToString().c_str()));
        // The whole message, header included, is wrapped behind the proxy's message ID and the
        // destination address, and goes to the proxy instead of the player.
        BitStream relayed;
        relayed.Write<uint8_t>(ID_PROXY_TO_CLIENT);
        player.address.Write(relayed);
        relayed.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
        if (!peer->Send(&relayed, HIGH_PRIORITY, reliability, 0, manager.GetProxyAddress(), false))
            ErrorString(update ? "Failed to send relayed state update" : "Failed to send relayed initial update");
        return;
    }
    if (!peer->Send(&message, HIGH_PRIORITY, reliability, 0, player.address, false))
        ErrorString(update ? "Failed to send state update" : "Failed to send initial update");
}

void NetworkView::SendState(const SystemAddress& target, const bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetPeer() == nullptr)
        return;
    // A local list that must outlive the two vectors below, which point at its entries.
    const NetworkPlayerList players = manager.GetPlayerList();
    std::vector<const NetworkPlayerEntry*> updates, initials;
    for (const NetworkPlayerEntry& player : players)
    {
        if (manager.IsServer())
        {
            // With broadcast the target is left out; without it the target is the only one kept.
            // For players A, B, C and target B, true reaches A and C, false reaches only B. A
            // client skips this test and the group test.
            if (broadcast == (player.address == target))
                continue;
            if (!manager.IsSendingEnabled(player.address, GetGroup()))
                continue;
        }
        // Also drops negative slots, for which IsInScope returns false.
        if (!IsInScope(player.playerSlot))
            continue;
        if (player.playerSlot >= 0 && size_t(player.playerSlot) < m_InitialStateSent.size() &&
            m_InitialStateSent[player.playerSlot])
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitialStateSent(player.playerSlot, true);
        }
    }
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    const char* const broadcastText = broadcast ? "on" : "off";
    // Updates are packed before initial states because they need the old m_LastSentState; the
    // initial branch replaces it.
    if (!updates.empty())
    {
        BitStream message;
        WriteHeader(message, ID_STATE_UPDATE);
        dynamic_array<uint8_t> newState(MemoryLabel::Network);
        newState.reserve(m_LastSentState.size());
        const bool changed =
            delta ? PackState(message, &newState, m_LastSentState.data(), int32_t(m_LastSentState.size()))
                  : PackState(message, nullptr, nullptr, 0);
        // When nothing changed, no message goes out and the baseline stays, so the next comparison
        // is still with the state last sent.
        if (changed)
        {
            for (const NetworkPlayerEntry* const player : updates)
                SendTo(message, *player, true);
            ViewLogFull(FormatString("Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                                     m_ViewID.ToString().c_str()));
            if (delta)
                m_LastSentState = newState;
        }
    }
    if (!initials.empty())
    {
        BitStream message;
        WriteHeader(message, ID_STATE_INITIAL);
        dynamic_array<uint8_t> newState(MemoryLabel::Network);
        // Packed against no baseline, as the receiver clears its own on an initial state. The
        // result is not consulted, because these players need a first message whether or not
        // anything changed.
        if (delta)
            PackState(message, &newState, nullptr, 0);
        else
            PackState(message, nullptr, nullptr, 0);
        for (const NetworkPlayerEntry* const player : initials)
            SendTo(message, *player, false);
        ViewLogFull(FormatString("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                                 m_ViewID.ToString().c_str()));
        if (delta)
            m_LastSentState = newState;
    }
}

void NetworkView::ReceiveState(BitStream& stream, const NetworkMessageInfo& info, const uint8_t messageID)
{
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    // Dropping the old baseline matches the sender, which packs an initial state against nothing.
    if (messageID == ID_STATE_INITIAL)
    {
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (delta && !m_InitialStateReceived)
    {
        ErrorString(FormatString("Received state update for view ID %s but no initial state has ever been sent. "
                                 "Ignoring message.\n",
                                 m_ViewID.ToString().c_str()));
        return;
    }
    dynamic_array<uint8_t> newState(MemoryLabel::Network);
    // Starts as zeros at the baseline's size: a 40-byte baseline gives 40 zero bytes, and an
    // initial state gives none.
    if (delta)
        newState.resize_initialized(m_LastReceivedState.size(), 0);
    // The mode must match the sender's, since it decides whether the bytes are read as a delta or
    // as plain values.
    StatePacker packer =
        delta ? StatePacker(stream, &newState, m_LastReceivedState.data(), int32_t(m_LastReceivedState.size()), true)
              : StatePacker(stream, true);
    Deroz::Component* const observed = m_Observed;
    if (observed == nullptr)
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
    else if (!SerializeObserved(packer, *observed, info))
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not "
                          "supported as a synchronization type",
                          Object::GetInstanceID());
    // A message cut short applies nothing and keeps the previous state.
    ErrorAndReturnIf(!packer.ReadOK(),
                     FormatString("Malformed state for view ID %s was ignored.", m_ViewID.ToString().c_str()));
    ViewLogFull(FormatString("Received state update for view ID %s\n", m_ViewID.ToString().c_str()));
    // The baseline moves on only here, after the read check, so the next delta never builds on a
    // message that was cut short.
    if (delta)
        m_LastReceivedState = newState;
}
