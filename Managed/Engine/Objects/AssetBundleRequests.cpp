/*
 * Forwards the calls of the two asset bundle requests to engine functions chosen by their managed
 * signature text, with the wrapper itself as the only argument. Nothing is cached, waited for or
 * checked here, so a caller gets whatever the engine answers at that moment, null included.
 */
#include "Managed/Engine/Objects/AssetBundleRequests.h"

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
DerozEngine::Object* AssetBundleCreateRequest::get_assetBundle()
{
    return DEROZ_EXTERN(DerozEngine::Object * (*)(AssetBundleCreateRequest*),
                        "DerozEngine.AssetBundleCreateRequest::get_assetBundle()")(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    DEROZ_EXTERN(void (*)(AssetBundleCreateRequest*),
                 "DerozEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()")
    (this);
}

DerozEngine::Object* AssetBundleRequest::get_asset()
{
    return DEROZ_EXTERN(DerozEngine::Object * (*)(AssetBundleRequest*),
                        "DerozEngine.AssetBundleRequest::get_asset()")(this);
}

// The array's type comes from the function pointer alone; its element class is not tested here.
System::ArrayOf<DerozEngine::Object*>* AssetBundleRequest::get_allAssets()
{
    return DEROZ_EXTERN(System::ArrayOf<DerozEngine::Object*> * (*)(AssetBundleRequest*),
                        "DerozEngine.AssetBundleRequest::get_allAssets()")(this);
}
} // namespace DerozEngine
