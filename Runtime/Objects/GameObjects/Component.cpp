/*
 * Keeps a component's link to its game object in step with that object's own component list, and
 * answers name, activity and messages through the link. The link is held as a reference plus a
 * copy of its instance ID, which lets a dead game object be noticed without reading it.
 * SetGameObjectLink and Transfer update both together. CheckConsistency restores a missing list
 * entry, and UnlinkBeforeDelete tells a live game object to forget the component.
 */
#include "Runtime/Objects/GameObjects/Component.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"

namespace Deroz
{

namespace
{

// The links between game objects and components: hidden, followed by the
// reference collector, and left out when cloning (kTransferOptionCloneObject).
constexpr uint32_t kHierarchyLinkMetaFlags = 0x10041;

} // namespace

Component::Component(const MemoryLabel label) : EditorExtension(label)
{
}

void Component::PostLoadSetup(int)
{
}

void Component::SetGameObjectLink(GameObject* const gameObject)
{
    m_GameObject = gameObject;
    m_GameObjectInstanceID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
}

bool Component::IsGameObjectLinkDead() const
{
    const GameObject* const gameObject = m_GameObject;
    // The pointer is compared, never dereferenced, so it may dangle. The link is dead when the ID
    // now finds null or another object; a copy of 0 proves nothing and counts as not dead.
    return gameObject != nullptr && m_GameObjectInstanceID != 0 &&
           Object::IDToPointerNoLock(m_GameObjectInstanceID) != gameObject;
}

void Component::DropLinksToDeletedObjects()
{
    if (IsGameObjectLinkDead())
        SetGameObjectLink(nullptr);
}

void Component::UnlinkBeforeDelete()
{
    // Noted before the early return, so a component without a live game object reports the change
    // as well.
    GameObject::NoteComponentListChange();
    // Only a game object known to be alive is touched.
    GameObject* const gameObject = m_GameObject;
    if (gameObject == nullptr || m_GameObjectInstanceID == 0 || IsGameObjectLinkDead())
        return;
    gameObject->NoteOwnComponentListChange();
    if (!gameObject->IsDestroying())
        gameObject->ForgetComponent(*this);
}

void Component::CheckConsistency()
{
    RepairGameObjectLink(true);
}

void Component::RepairGameObjectLink(const bool setUp)
{
    GameObject* gameObject = m_GameObject;
    // A negative index means the game object's list lacks this component; a null link needs no
    // repair.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    ErrorStringObject(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
        gameObject->GetInstanceID());
    if (setUp)
        gameObject->AddComponentInternal(this);
    else
        gameObject->AppendComponentRaw(this);
}

void Component::DropGameObjectLink()
{
    ErrorStringObject(FormatString("Component (%s) has a broken GameObject reference. Removing it!", GetClassName()),
                      GetInstanceID());
    SetGameObjectLink(nullptr);
}

const char* Component::GetName() const
{
    const GameObject* gameObject = m_GameObject;
    return gameObject != nullptr ? gameObject->GetName() : GetClassName();
}

void Component::SetName(const char* name)
{
    // The name belongs to the game object, so a rename shows on all its components; without one
    // the call does nothing.
    if (GameObject* gameObject = m_GameObject)
        gameObject->SetName(name);
}

bool Component::IsActive() const
{
    const GameObject* gameObject = m_GameObject;
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Component::SendNativeMessage(const MessageDefinition& message, const MessageArgument& argument)
{
    if (GameObject* gameObject = m_GameObject)
        gameObject->SendNativeMessage(message, argument);
}

void Component::MarkGameObjectReachable(GenericSlowGarbageCollector& collector) const
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    if (hooks.markInstanceIDAsReachable != nullptr)
        hooks.markInstanceIDAsReachable(m_GameObject.GetInstanceID(), collector);
}

template <class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    if ((transfer.GetFlags() & kTransferOptionCloneObject) == 0)
    {
        transfer.Transfer(m_GameObject, "m_GameObject", kHierarchyLinkMetaFlags);
        // Refreshed after the transfer, which may have read a new link: a stale copy could make
        // IsGameObjectLinkDead call a live game object dead.
        m_GameObjectInstanceID = m_GameObject.GetInstanceID();
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Component, "Component", 1)

void Component::RegisterClassInfo()
{
    // The base is registered before this class names it as its parent, and the lookup avoids
    // registering it twice.
    if (Object::FindClassInfo(EditorExtension::kClassID) == nullptr)
        EditorExtension::RegisterClassInfo();
    Object::RegisterClass(kClassID, EditorExtension::kClassID, "Component", sizeof(Component),
                          &ProduceObject<Component>, false);
}

} // namespace Deroz
