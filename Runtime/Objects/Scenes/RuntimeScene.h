#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/LinkedList.h"

class Object;
class Transform;
class GenericSlowGarbageCollector;

enum SceneLoadState : int32_t
{
    kSceneNotLoaded = 0,
    kSceneLoading = 1,
    kSceneLoaded = 2,
};

// One object a scene load produced, as the level managers are picked from them.
struct SceneLoadedObject
{
    int32_t instanceID;
    int32_t classID;
};

// A scene the player knows: where it comes from, whether it is loaded, the
// root transforms of its game objects and its four level managers (manager
// context slots 23 to 26). Owned by the RuntimeSceneManager.
class RuntimeScene
{
public:
    static constexpr int kLevelManagerCount = 4;
    static constexpr int kFirstLevelManagerSlot = 23;
    static constexpr size_t kIdentifierSize = 16;

    // A null identifier stands for zeros.
    RuntimeScene(const char* path, const char* sharedAssetsPath, const uint8_t* identifier, int32_t buildIndex);
    RuntimeScene(const RuntimeScene&) = delete;
    RuntimeScene& operator=(const RuntimeScene&) = delete;
    // Unlinks the roots; destroys nothing.
    ~RuntimeScene();

    // A run-time instance ID taken at construction: the identity scripts hold.
    int32_t GetHandle() const { return m_Handle; }
    const EngineString& GetPath() const { return m_Path; }
    // The path's last component without its extension.
    const EngineString& GetName() const { return m_Name; }
    // A scene loaded by name answers to that name.
    void SetName(const std::string_view name) { m_Name.assign(name.data(), name.size()); }
    const EngineString& GetSharedAssetsPath() const { return m_SharedAssetsPath; }
    const uint8_t* GetIdentifier() const { return m_Identifier; }
    int32_t GetBuildIndex() const { return m_BuildIndex; }
    SceneLoadState GetLoadState() const { return m_LoadState; }
    void SetLoadState(const SceneLoadState state) { m_LoadState = state; }

    // Appends a transform that is in no root list and records this scene in it.
    void AddRootTransform(Transform& transform);
    // Unlinks the transform from whatever root list holds it; its recorded scene stays.
    static void RemoveRootTransform(Transform& transform);
    void DetachAllRoots();
    // Destroys the game object of every root through the checked destruction.
    void DestroyRoots();
    List<Transform>& GetRoots() { return m_Roots; }
    size_t GetRootCount() const { return m_Roots.size(); }

    // Picks the level managers among the loaded objects and creates the
    // missing ones; a second manager of one kind is logged and ignored.
    void AssignLevelManagers(const SceneLoadedObject* objects, size_t count);
    void CreateDefaultLevelManagers();
    // Stores the live level managers in their manager context slots.
    void InstallLevelManagers() const;
    void DestroyLevelManagers();
    // contextIndex 23 to 26; the live manager or null.
    Object* GetLevelManager(int contextIndex) const;
    void MarkLevelManagersReachable(GenericSlowGarbageCollector& collector) const;

private:
    int32_t m_Handle;
    EngineString m_Path;
    EngineString m_Name;
    EngineString m_SharedAssetsPath;
    uint8_t m_Identifier[kIdentifierSize];
    int32_t m_BuildIndex;
    SceneLoadState m_LoadState;
    int32_t m_LevelManagers[kLevelManagerCount];
    List<Transform> m_Roots;
};
