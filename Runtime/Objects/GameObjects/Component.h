#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/PPtr/ResolvedPPtr.h"

struct MessageDefinition;
struct MessageArgument;
class GenericSlowGarbageCollector;

namespace Deroz
{

class GameObject;

// The base of everything attached to a game object. The game object owns the
// list of its components; each component points back at it.
class Component : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 2;

    explicit Component(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    // A link to a game object deleted before the component is dropped first.
    void DropLinksToDeletedObjects() override;
    // Deleted on its own, the component leaves its game object's list; while
    // the whole game object is destroyed, the list goes with it.
    void UnlinkBeforeDelete() override;
    // Re-links a component that its game object does not list.
    void CheckConsistency() override;
    // That re-link alone, for loads that skip the other checks (a component
    // its game object does not list would outlive it, pointing at it); with
    // setUp false the component is only appended, to be set up by the load.
    void RepairGameObjectLink(bool setUp);
    // Cuts the link to a game object a load does not hold (another file's, or
    // one already gone), with the engine's message; never reads it.
    void DropGameObjectLink();
    // The game object's name, or the class name while detached.
    const char* GetName() const override;
    void SetName(const char* name) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // The OR of these over a game object's components is its supported-messages mask.
    virtual uint32_t GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(uint32_t supported) { (void)supported; }
    virtual void WillDestroyComponent() {}
    // reason: kDeactivateNormal, kDeactivateRemovingComponent when this component
    // alone is destroyed, or kDeactivateDestroying when the game object is.
    virtual void Deactivate(int reason) { (void)reason; }

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Whether the game object exists and is active in the hierarchy.
    bool IsActive() const;

    // Forwards to the game object; nothing while detached.
    void SendNativeMessage(const MessageDefinition& message, const MessageArgument& argument);
    // The unused-asset collector reaching this component marks its game object.
    void MarkGameObjectReachable(GenericSlowGarbageCollector& collector) const;

    static void RegisterClassInfo();

private:
    friend class GameObject;

    void SetGameObjectLink(GameObject* gameObject);
    // Whether the linked game object is known to be deleted, asked without
    // reading it: its instance ID, as linked, no longer names it.
    bool IsGameObjectLinkDead() const;

    ResolvedPPtr<GameObject> m_GameObject;
    // The linked game object's instance ID as it was linked.
    int32_t m_GameObjectInstanceID = 0;
};

constexpr int kDeactivateNormal = 0;
constexpr int kDeactivateRemovingComponent = 1;
constexpr int kDeactivateDestroying = 2;

} // namespace Deroz
