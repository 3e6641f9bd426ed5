#pragma once

#include "Runtime/Mono/InternalCalls.h"

// "DerozEngine.AssetBundleRequest::get_asset": the first requested asset, or
// null (also while the request is not done).
ScriptingObject AssetBundleRequest_get_asset(ScriptingPtrArg self);
// "DerozEngine.AssetBundleRequest::get_allAssets": every requested asset, in
// order, as an array of DerozEngine.Object (empty while not done).
ScriptingArray AssetBundleRequest_get_allAssets(ScriptingPtrArg self);

// "DerozEngine.AssetBundleCreateRequest::DisableCompatibilityChecks": the
// bundle is loaded without its runtime and type-hash checks.
void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingPtrArg self);
// "DerozEngine.AssetBundleCreateRequest::get_assetBundle": the loaded
// bundle's wrapper, null until (or unless) a bundle was created.
ScriptingObject AssetBundleCreateRequest_get_assetBundle(ScriptingPtrArg self);

void RegisterAssetBundleBindings();
