#pragma once

#include <cstdint>

#include "Runtime/Objects/GameObjects/Component.h"

class Behaviour;
struct ManagedMethod;
class BaseBehaviourManager;
struct BehaviourKeyLists;

// A behaviour's place in one manager: the behaviour embeds one per update
// manager it uses. It leaves its manager when destroyed.
class BehaviourUpdateSlot
{
public:
    explicit BehaviourUpdateSlot(Behaviour* owner)
        : m_Owner(owner), m_Manager(nullptr), m_Lists(nullptr), m_Index(0), m_Pending(false)
    {
    }
    BehaviourUpdateSlot(const BehaviourUpdateSlot&) = delete;
    BehaviourUpdateSlot& operator=(const BehaviourUpdateSlot&) = delete;
    ~BehaviourUpdateSlot();

    bool IsInList() const { return m_Manager != nullptr; }
    Behaviour* GetOwner() const { return m_Owner; }

    // Once a script behaviour's one-time work is done (Start ran, the method
    // is known, it is no guarded asset), its per-frame call is this method on
    // this object: the pass then calls it without touching the behaviour. The
    // rest of the script's checks hold while it stays registered (registered
    // means enabled with its game object active), and the behaviour clears
    // the call when its object changes. Kept until the slot leaves its manager.
    void SetScriptCall(const ManagedMethod* method, void* instance, int32_t instanceID);
    void ClearScriptCall();

private:
    friend class BaseBehaviourManager;

    Behaviour* m_Owner;
    BaseBehaviourManager* m_Manager;
    // The key's lists and the entry's index in them (pending or active).
    BehaviourKeyLists* m_Lists;
    uint32_t m_Index;
    bool m_Pending;
};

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
