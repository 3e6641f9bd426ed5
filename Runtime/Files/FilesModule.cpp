/*
 * Gathers the asset bundles' start-up registration, player hooks and class entry behind a few
 * plain functions, each of which just forwards to the code concerned.
 */
#include "Runtime/Files/FilesModule.h"

#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Files/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Serialize/Preload/PreloadData.h"

void RegisterFilesServices()
{
    RegisterAssetBundleManagerInitCleanup();
    RegisterAssetBundleStreamLoaderInitCleanup();
}

void InstallFilesPlayerHooks()
{
    InstallAssetBundleStreamLoaderHook();
    InstallAssetBundlePreloadDependencyCollector();
    InstallAssetBundleSceneLookup();
}

void RemoveFilesPlayerHooks()
{
    // Null clears the collector set for preload dependencies.
    SetPreloadDependencyCollector(nullptr);
}

void RegisterFilesClasses(ClassRegistrationList& list)
{
    // Only the address of RegisterClassInfo is handed over; it is not called here.
    list.Add(AssetBundle::kClassID, &AssetBundle::RegisterClassInfo);
}
