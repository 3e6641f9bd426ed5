#pragma once

#include <cstdint>

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Network/INetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class StatePacker;

// A game object's network identity: its view identifier, owner, group and
// per-player scope, and the state synchronization of one observed component
// (a rigid body, a transform or a script). The network manager asks it to
// send at the send rate and hands it the state messages addressed to it.
class NetworkView final : public Behaviour, public INetworkView
{
public:
    static constexpr int32_t kClassID = 148;

    enum StateSynchronization : int32_t
    {
        kSyncOff = 0,
        kSyncReliableDelta = 1,
        kSyncUnreliable = 2,
    };

    explicit NetworkView(MemoryLabel label);
    ~NetworkView() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // Script methods with the RPC attribute register their names as scripts load.
    static void InitializeClass();
    static void CleanupClass();

    NetworkViewID GetViewID() const override { return m_ViewID; }
    // Stores the identifier and derives the owner; the scope grows to the
    // manager's player slots, new slots in scope.
    void SetViewID(const NetworkViewID& viewID) override;
    int32_t GetGroup() const override { return int32_t(m_Group); }
    void SetGroup(uint32_t group) { m_Group = group; }
    NetKit::SystemAddress GetOwnerAddress() const override { return m_OwnerAddress; }
    Object* GetObject() const override { return const_cast<NetworkView*>(this); }
    Object* GetGameObject() const override;
    int32_t GetInstanceID() const override { return Object::GetInstanceID(); }

    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    // Moves the view between the manager's synchronized and other lists.
    void SetStateSynchronization(int32_t mode);
    Deroz::Component* GetObserved() const { return m_Observed; }
    void SetObserved(Deroz::Component* observed) { m_Observed = observed; }

    void SendState(const NetKit::SystemAddress& target, bool broadcast) override;
    void SendStateToOthers() override { SendState(m_OwnerAddress, true); }
    void ReceiveState(NetKit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID) override;
    // A slot beyond the array joins the scope.
    bool IsInScope(int32_t playerSlot);
    void SetScope(int32_t playerSlot, bool inScope) override;
    void SetInitialStateSent(int32_t playerSlot, bool sent) override;
    void ClearOnDisconnect() override;

    bool HasReceivedInitialState() const { return m_InitialStateReceived; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Packs (or unpacks) the observed component; false when its kind is
    // not supported.
    bool SerializeObserved(StatePacker& packer, Deroz::Component& observed, const NetworkMessageInfo& info);
    // The state message's header for the message identifier.
    void WriteHeader(NetKit::BitStream& stream, uint8_t messageID) const;
    // Writes the observed state into the stream; the packer's changed flag.
    bool PackState(NetKit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previous,
                   int32_t previousLength);
    void SendTo(const NetKit::BitStream& message, const struct NetworkPlayerEntry& player, bool update);

    NetworkViewID m_ViewID;
    PPtr<Deroz::Component> m_Observed;
    NetKit::SystemAddress m_OwnerAddress;
    uint32_t m_Group;
    int32_t m_StateSynchronization;
    dynamic_array<uint8_t> m_LastSentState;
    dynamic_array<uint8_t> m_LastReceivedState;
    dynamic_array<bool> m_InitialStateSent;
    dynamic_array<bool> m_Scope;
    bool m_InitialStateReceived;
};
