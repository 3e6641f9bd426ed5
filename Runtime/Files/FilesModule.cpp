#include "Runtime/Files/FilesModule.h"

#include "Runtime/Files/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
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
    SetPreloadDependencyCollector(nullptr);
}
