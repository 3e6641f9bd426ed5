#include <gtest/gtest.h>

#include "Runtime/Mono/ResourcesBindings.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"
#include "Runtime/Player/Levels/LoadSceneOperation.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"
#include "Tests/Runtime/Graphics/Shaders/Procedural/ProceduralTestSupport.h"

namespace
{
int gPrepareCalls = 0;
void CountPrepare(bool)
{
    ++gPrepareCalls;
}

// The loaders below the procedural layer reach the system only through the
// hooks it installs: a persistent manager to read with and a preload manager
// to step.
class SubstanceLoadingHooksTests : public ProceduralTest
{
protected:
    void SetUp() override
    {
        ProceduralTest::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        ReleasePreloadManager();
        DestroyPersistentManager();
        ProceduralTest::TearDown();
    }

    // An empty list: the operation reads nothing and has nothing to integrate.
    static LoadOperation* EmptyLoad() { return CreateLoadOperation(nullptr, 0); }

    // A material whose generation is queued and not yet run.
    void QueueGeneration()
    {
        Wood(Package());
        ASSERT_TRUE(system->IsProcessing());
    }
};
} // namespace

TEST_F(SubstanceLoadingHooksTests, LoadsAndSceneLoadsCountWhenTheyStartAndNewMaterialsRecordTheCount)
{
    const int32_t before = system->GetLoadCounter();
    LoadOperation* const load = EmptyLoad();
    load->Perform();
    EXPECT_EQ(system->GetLoadCounter(), before + 1);
    load->Perform();
    EXPECT_EQ(system->GetLoadCounter(), before + 2);
    load->Release();

    RuntimeScene scene("Assets/Missing.scene", "", nullptr, -1);
    LoadSceneOperation* const sceneLoad =
        AsyncOperation::Create<LoadSceneOperation>(MemoryLabel::Serialization, scene, "Assets/Missing.scene", 0, false);
    sceneLoad->Perform();
    EXPECT_EQ(system->GetLoadCounter(), before + 3);
    sceneLoad->Release();

    EXPECT_EQ(Wood(Package())->GetLoadGeneration(), before + 3);
}

TEST_F(SubstanceLoadingHooksTests, ALoadIsNotDoneWhileTheSystemProcesses)
{
    QueueGeneration();
    LoadOperation* const load = EmptyLoad();
    load->Perform();
    EXPECT_FALSE(load->IntegrateTimeSliced(100));
    Pump();
    ASSERT_FALSE(system->IsProcessing());
    EXPECT_TRUE(load->IntegrateTimeSliced(100));
    load->Release();
}

TEST_F(SubstanceLoadingHooksTests, PreloadStepsAdvanceTheSystem)
{
    ProceduralMaterial& material = *Wood(Package());
    // The worker's queue is run here; the update that hands it over and
    // uploads the results is the preload step's.
    for (int i = 0; i < 64 && system->IsProcessing(); ++i)
    {
        GetPreloadManager().UpdatePreloadingSingleStep(0, 1);
        system->RunWorkerQueue();
    }
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_EQ(material.GetPendingCount(), 0);
    EXPECT_EQ(material.GetTextures()[0]->GetOutput().uploadState, ProceduralUploadState::Generated);
    // The upload settings hook still runs first, and a forced step also advances.
    PreloadManagerHooks hooks = GetPreloadManagerHooks();
    hooks.prepareIntegrationStep = &CountPrepare;
    SetPreloadManagerHooks(hooks);
    gPrepareCalls = 0;
    material.RebuildTextures();
    ASSERT_TRUE(system->IsProcessing());
    for (int i = 0; i < 64 && system->IsProcessing(); ++i)
    {
        GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kForceCompletion, 1);
        system->RunWorkerQueue();
    }
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_GT(gPrepareCalls, 0);
    hooks.prepareIntegrationStep = nullptr;
    SetPreloadManagerHooks(hooks);
}

// Time going back from 5 s (no time manager: the time is 0) rebuilds an
// animated material, unless the step skips the animation. Waiting for all
// skips it too.
TEST_F(SubstanceLoadingHooksTests, AForcedPreloadStepSkipsTheAnimation)
{
    ProceduralMaterial& animated = *Wood(Package(), LoadingBehavior::GenerateAtLoad, ProceduralFlags::kAnimated);
    system->WaitForAll(nullptr);
    animated.UpdateAnimation(5.0f);
    system->WaitForAll(nullptr);
    ASSERT_FALSE(system->IsProcessing());
    ASSERT_EQ(animated.GetPendingCount(), 0);
    QueueGeneration();
    GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kForceCompletion, 1);
    EXPECT_EQ(animated.GetPendingCount(), 0);
    ASSERT_TRUE(system->IsProcessing());
    GetPreloadManager().UpdatePreloadingSingleStep(0, 1);
    EXPECT_EQ(animated.GetPendingCount(), 1);
}

TEST_F(SubstanceLoadingHooksTests, ResourceLoadingReturnsOnlyOnceTheSystemIsIdle)
{
    QueueGeneration();
    ASSERT_NE(GetResourcesBindingsHooks().finishGeneratedAssets, nullptr);
    GetResourcesBindingsHooks().finishGeneratedAssets();
    EXPECT_FALSE(system->IsProcessing());
}

// Without the system the hooks are gone, and hooks kept from before call
// nothing: every load behaves as without procedural materials.
TEST_F(SubstanceLoadingHooksTests, WithoutTheSystemTheCallSitesDoNothing)
{
    const PreloadManagerHooks preload = GetPreloadManagerHooks();
    const LoadOperationHooks load = GetLoadOperationHooks();
    const ResourcesBindingsHooks resources = GetResourcesBindingsHooks();
    ASSERT_NE(preload.advanceGeneratedAssets, nullptr);
    ASSERT_NE(load.loadStarted, nullptr);
    ASSERT_NE(load.generatedAssetsPending, nullptr);
    ASSERT_NE(resources.finishGeneratedAssets, nullptr);

    // Another layer's entries survive the system's removal.
    LoadOperationHooks withUploads = load;
    withUploads.isAsyncUploadComplete = [](uint64_t, uint64_t) { return true; };
    SetLoadOperationHooks(withUploads);
    DestroySubstanceSystem();
    system = nullptr;

    EXPECT_EQ(GetPreloadManagerHooks().advanceGeneratedAssets, nullptr);
    EXPECT_EQ(GetLoadOperationHooks().loadStarted, nullptr);
    EXPECT_EQ(GetLoadOperationHooks().generatedAssetsPending, nullptr);
    EXPECT_EQ(GetResourcesBindingsHooks().finishGeneratedAssets, nullptr);
    EXPECT_EQ(GetLoadOperationHooks().isAsyncUploadComplete, withUploads.isAsyncUploadComplete);
    SetLoadOperationHooks(LoadOperationHooks{});

    preload.advanceGeneratedAssets(true);
    load.loadStarted();
    EXPECT_FALSE(load.generatedAssetsPending());
    resources.finishGeneratedAssets();

    LoadOperation* const emptyLoad = EmptyLoad();
    emptyLoad->Perform();
    EXPECT_TRUE(emptyLoad->IntegrateTimeSliced(100));
    emptyLoad->Release();
    EXPECT_FALSE(GetPreloadManager().UpdatePreloadingSingleStep(0, 1));
}
