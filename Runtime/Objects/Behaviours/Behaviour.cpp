/*
 * Keeps a behaviour registered with its manager exactly while it is active and enabled. Loading
 * and SetEnabled both go through UpdateManagerState, which calls the subclass's AddToManager or
 * RemoveFromManager only when m_AddedToManager has to change.
 */
#include "Runtime/Objects/Behaviours/Behaviour.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{

// m_Enabled is a Boolean stored as "UInt8" (0x100), hidden (0x1).
constexpr uint32_t kEnabledMetaFlags = 0x101;

} // namespace

Behaviour::Behaviour(const MemoryLabel label) : Component(label), m_Enabled(1), m_AddedToManager(0)
{
}

void Behaviour::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    UpdateManagerState(IsActive());
}

// Removes without consulting IsActive or m_Enabled; a repeated call does nothing because the flag
// is already clear.
void Behaviour::Deactivate(int)
{
    if (m_AddedToManager == 0)
        return;
    m_AddedToManager = 0;
    RemoveFromManager();
}

void Behaviour::PrepareForDelete()
{
    // Leaves the manager before the Component part is prepared for deletion, so the manager does
    // not keep an object about to go.
    Deactivate(Deroz::kDeactivateDestroying);
    Component::PrepareForDelete();
}

void Behaviour::SetEnabled(const bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(IsActive());
}

void Behaviour::UpdateManagerState(const bool active)
{
    const bool wanted = active && m_Enabled != 0;
    if (wanted == (m_AddedToManager != 0))
        return;
    // The flag changes first, so a subclass consulting it sees the new state.
    if (wanted)
    {
        m_AddedToManager = 1;
        AddToManager();
    }
    else
    {
        m_AddedToManager = 0;
        RemoveFromManager();
    }
}

// The base's fields come first, and this order is the serialized layout shared by reading and
// writing.
template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(Behaviour, "Behaviour", 1)

void Behaviour::RegisterClassInfo()
{
    // Callbacks run in class ID order, so Component may not be registered yet; without it the base
    // link would stay null.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "Behaviour", sizeof(Behaviour), nullptr, true);
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}
