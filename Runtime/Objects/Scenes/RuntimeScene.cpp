/*
 * Manages the two kinds of content a scene has: root transforms, linked through a node inside each
 * transform, and level managers, kept as instance IDs and resolved again at each use.
 * AssignLevelManagers fills the manager slots from loaded objects or by creation,
 * InstallLevelManagers then publishes them to the manager context, and DestroyLevelManagers
 * empties them. Destruction and reachability marking go through the scene object hooks, which are
 * tested for null first.
 */
#include "Runtime/Objects/Scenes/RuntimeScene.h"

#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"

RuntimeScene::RuntimeScene(const char* path, const char* sharedAssetsPath, const uint8_t* identifier,
                           const int32_t buildIndex)
    : m_Handle(Object::TakeRuntimeInstanceID()), m_Path(path != nullptr ? path : ""),
      m_SharedAssetsPath(sharedAssetsPath != nullptr ? sharedAssetsPath : ""), m_Identifier(), m_BuildIndex(buildIndex),
      m_LoadState(kSceneNotLoaded), m_LevelManagers()
{
    // Uses the stored copy, so a null path has already become an empty string;
    // "Scenes/Intro.unity" gives "Intro".
    m_Name.assign(DeletePathNameExtension(GetLastPathNameComponent(m_Path.c_str())));
    if (identifier != nullptr)
        std::memcpy(m_Identifier, identifier, kIdentifierSize);
}

RuntimeScene::~RuntimeScene()
{
    // The list nodes live in the transforms, which may outlive the scene; left linked, they would
    // refer to a destroyed list.
    DetachAllRoots();
}

void RuntimeScene::AddRootTransform(Transform& transform)
{
    ListNode<Transform>& node = transform.GetSceneRootNode();
    // A transform has one node and so sits in one root list at most. To move it to another scene,
    // call RemoveRootTransform first; otherwise this returns and the old scene stays recorded.
    if (node.IsInList())
        return;
    m_Roots.push_back(node);
    transform.SetScene(this);
}

void RuntimeScene::RemoveRootTransform(Transform& transform)
{
    transform.GetSceneRootNode().RemoveFromList();
}

void RuntimeScene::DetachAllRoots()
{
    m_Roots.clear();
}

void RuntimeScene::DestroyRoots()
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    // The head is read afresh on each pass, because destroying a root can change the list and
    // would invalidate a saved position.
    while (ListNode<Transform>* first = m_Roots.first())
    {
        Transform* root = first->GetOwner();
        if (hooks.destroyObjectWithChecks != nullptr && root->GetGameObjectPtr() != nullptr)
            hooks.destroyObjectWithChecks(root->GetGameObjectPtr(), 0);
        // A destruction that was refused (or could not happen) leaves the root
        // first in the list: it is detached so that the walk ends.
        if (m_Roots.first() == first)
            first->RemoveFromList();
    }
}

void RuntimeScene::AssignLevelManagers(const SceneLoadedObject* objects, const size_t count)
{
    const ManagerContext& context = GetManagerContext();
    // The old IDs are only forgotten; the managers behind them are not destroyed here.
    for (int32_t& instanceID : m_LevelManagers)
        instanceID = 0;

    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        const int32_t classID = context.classIDs[kFirstLevelManagerSlot + slot];
        if (classID == -1)
            continue;
        for (size_t i = 0; i < count; ++i)
        {
            if (objects[i].classID != classID)
                continue;
            // Tests for a live object, not for a nonzero ID, so a candidate that was rejected
            // earlier does not block the next one of the same class.
            if (Object::IDToPointer(m_LevelManagers[slot]) != nullptr)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", Object::ClassIDToString(classID)));
                continue;
            }
            const Object* manager = Object::IDToPointer(objects[i].instanceID);
            // An unusable candidate leaves 0 in the slot, and the second pass then creates a
            // manager for it.
            const bool usable = manager != nullptr && manager->IsDerivedFromClass(LevelGameManager::kClassID);
            m_LevelManagers[slot] = usable ? objects[i].instanceID : 0;
        }
    }

    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        const int32_t classID = context.classIDs[kFirstLevelManagerSlot + slot];
        if (classID == -1 || Object::IDToPointer(m_LevelManagers[slot]) != nullptr)
            continue;
        Object* manager = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        // If creation fails, the slot keeps an ID without a live object and GetLevelManager
        // returns null for it.
        if (manager == nullptr)
            continue;
        manager->Reset();
        manager->PostLoadSetup(0);
        manager->SetName(Object::ClassIDToString(classID));
        m_LevelManagers[slot] = manager->GetInstanceID();
    }
}

void RuntimeScene::CreateDefaultLevelManagers()
{
    // With a count of 0 the null array is never read, and each slot that has a class gets a new
    // manager.
    AssignLevelManagers(nullptr, 0);
}

void RuntimeScene::InstallLevelManagers() const
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        // A slot without a live manager leaves its context entry as it was instead of clearing it.
        if (Object* manager = Object::IDToPointer(m_LevelManagers[slot]))
            SetManagerInContext(kFirstLevelManagerSlot + slot, manager);
    }
}

void RuntimeScene::DestroyLevelManagers()
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    for (int32_t& instanceID : m_LevelManagers)
    {
        Object* manager = Object::IDToPointer(instanceID);
        if (manager != nullptr && hooks.destroyObjectWithChecks != nullptr)
            hooks.destroyObjectWithChecks(manager, 0);
        // Cleared even when no hook is set, so the scene lets go of the manager in either case.
        instanceID = 0;
    }
}

Object* RuntimeScene::GetLevelManager(const int contextIndex) const
{
    // Index 25 gives slot 2, while 22 gives -1 and 27 gives 4, which both return null.
    const int slot = contextIndex - kFirstLevelManagerSlot;
    if (slot < 0 || slot >= kLevelManagerCount)
        return nullptr;
    return Object::IDToPointer(m_LevelManagers[slot]);
}

void RuntimeScene::MarkLevelManagersReachable(GenericSlowGarbageCollector& collector) const
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    if (hooks.markInstanceIDAsReachable == nullptr)
        return;
    for (const int32_t instanceID : m_LevelManagers)
        hooks.markInstanceIDAsReachable(instanceID, collector);
}
