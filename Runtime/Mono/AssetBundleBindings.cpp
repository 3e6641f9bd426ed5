/*
 * Answers the script calls on asset bundle requests by reading the native operation behind the
 * managed object. Each function takes the pointer out as an AsyncOperation and casts it down to
 * the type its managed class stands for. Assets are then gathered by GetRequestedAssets, and a
 * bundle is found by its instance ID.
 */
#include "Runtime/Mono/AssetBundleBindings.h"

#include "Runtime/Files/AssetBundles/AssetBundleLoadOperations.h"
#include "Runtime/Mono/AssetBundleRequest.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

// The managed requests hold their engine operation in m_Ptr as the
// AsyncOperation the coroutine waits on; the managed class tells which one.

ScriptingObject AssetBundleRequest_get_asset(const ScriptingPtrArg self)
{
    // The pointer must be read as the base type it was stored as and only then cast down, so that
    // the compiler can adjust the address. The cast is not checked at run time; the managed class
    // alone vouches for the type.
    const AssetBundleRequest& request = *static_cast<AssetBundleRequest*>(self.GetRef<AsyncOperation>());
    dynamic_array<ScriptingObject> assets(MemoryLabel::TempAlloc);
    GetRequestedAssets(request, assets, true);
    return assets.empty() ? nullptr : assets[0];
}

ScriptingArray AssetBundleRequest_get_allAssets(const ScriptingPtrArg self)
{
    const AssetBundleRequest& request = *static_cast<AssetBundleRequest*>(self.GetRef<AsyncOperation>());
    dynamic_array<ScriptingObject> assets(MemoryLabel::TempAlloc);
    GetRequestedAssets(request, assets, false);
    // The element class is the engine's base object class, whatever class was requested.
    return ScriptingMakeObjectArray(assets.data(), static_cast<int>(assets.size()), GetCoreScriptingClasses().object);
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(const ScriptingPtrArg self)
{
    static_cast<AssetBundleLoadFromAsyncOperation*>(self.GetRef<AsyncOperation>())->DisableCompatibilityChecks();
}

ScriptingObject AssetBundleCreateRequest_get_assetBundle(const ScriptingPtrArg self)
{
    const AssetBundleLoadFromAsyncOperation& operation =
        *static_cast<AssetBundleLoadFromAsyncOperation*>(self.GetRef<AsyncOperation>());
    return ScriptingWrapperForInstanceID(operation.GetBundleInstanceID());
}

void RegisterAssetBundleBindings()
{
    RegisterInternalCall("DerozEngine.AssetBundleRequest::get_asset", &AssetBundleRequest_get_asset);
    RegisterInternalCall("DerozEngine.AssetBundleRequest::get_allAssets", &AssetBundleRequest_get_allAssets);
    RegisterInternalCall("DerozEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
                         &AssetBundleCreateRequest_DisableCompatibilityChecks);
    RegisterInternalCall("DerozEngine.AssetBundleCreateRequest::get_assetBundle",
                         &AssetBundleCreateRequest_get_assetBundle);
}
