#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"

class RuntimeScene;

// The load of a whole scene: on the loading thread the assets its shared
// file's PreloadData lists, the shared file and the scene file are read; the
// scene's objects wait in a post-load queue while its assets integrate in
// time slices; one frame after that the scene is activated, when allowed.
class LoadSceneOperation : public LoadOperation
{
public:
    // The scene record belongs to the scene manager; the level file is the
    // serialized file of the scene.
    LoadSceneOperation(RuntimeScene& scene, const char* levelFile, int loadMode, bool mustCompleteNextFrame);
    // A scene still loading is forgotten by the scene manager.
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(const bool allow) override { m_AllowSceneActivation = allow; }
    void Perform() override;
    bool IntegrateTimeSliced(int timeLimitMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }

    int GetLoadMode() const { return m_LoadMode; }
    const PostLoadQueue& GetPostLoadQueue() const { return m_PostLoadQueue; }

private:
    void ActivateSingle();
    void ActivateAdditive();
    void ActivateSingleAndNotify();
    void RegisterAwakeAndReset();
    // Unparks the scene's objects and enters them in the instance-ID map.
    void RegisterParkedObjects();
    void AwakeScene();
    void CollectPreloadList(dynamic_array<int32_t>& preload) const;
    void UnloadFilesNotFromLocation() const;

    EngineString m_ScenePath;
    RuntimeScene* m_Scene;
    PostLoadQueue m_PostLoadQueue;
    int32_t m_LoadMode;
    bool m_AllowSceneActivation;
    bool m_ExtraFrameTaken;
    bool m_MustCompleteNextFrame;
};

// Closes unused files on the loading thread, which then waits while the
// main thread unloads the assets nothing references.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    explicit UnloadUnusedAssetsOperation(bool includeScripts) : m_IncludeScripts(includeScripts) {}

    void Perform() override;
    void IntegrateMainThread() override;
    bool CanPerformWhileObjectsLoading() const override { return false; }

private:
    bool m_IncludeScripts;
};

// Already queued; the caller holds one reference.
UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(bool includeScripts);

// With true, every scene load completes on the frame after it was asked for,
// as a load that must complete next frame does: the frames a load takes then
// do not depend on the loading thread's speed. Off by default.
void SetSceneLoadsCompleteNextFrame(bool complete);

// Installs the load operations, the preload queue, the build's scene list
// and the reference collector as the scene manager's load hooks.
void InstallSceneLoadServices();
