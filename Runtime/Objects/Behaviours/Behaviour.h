#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Objects/GameObjects/Component.h"

class Behaviour;

// The node a behaviour embeds once per update manager it uses.
using BehaviourListNode = ListNode<Behaviour>;

// A component that can be switched on and off and may be called every frame.
// It is registered with its update managers exactly while it is enabled and
// its game object is active in the hierarchy.
class Behaviour : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 8;

    explicit Behaviour(MemoryLabel label);

    // The Component part, then the managers follow the game object's state, whatever the mode.
    void PostLoadSetup(int mode) override;
    // Leaves the managers when the game object is deactivated.
    void Deactivate(int reason) override;
    // A behaviour never stays registered past its destruction.
    void PrepareForDelete() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    // Nothing when unchanged; otherwise stores and re-evaluates the registration.
    virtual void SetEnabled(bool enabled);

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager != 0; }
    // Registers (or unregisters) with the managers when (active and enabled) changed.
    void UpdateManagerState(bool active);

    static void RegisterClassInfo();
    // The class's initialise and cleanup callbacks: the four update managers.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Each subclass links the list nodes of the managers it needs, and unlinks them.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

private:
    uint8_t m_Enabled;
    uint8_t m_AddedToManager;
};
