#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

// A script's request for assets of a loaded bundle: the managed class it asked
// for and the objects the load produced, in load order, as instance IDs. The
// loader fills the objects before the request is done; afterwards they are
// only read, on the main thread.
class AssetBundleRequest : public PreloadManagerOperation
{
public:
    // Class descriptors live as long as their image: the request keeps the
    // class, not the System.Type object, which native memory would not keep
    // alive for the collector.
    explicit AssetBundleRequest(ScriptingClass requestedClass);

    void Perform() override {}

    ScriptingClass GetRequestedClass() const { return m_RequestedClass; }
    const dynamic_array<int32_t>& GetLoadedObjects() const { return m_LoadedObjects; }
    void AddLoadedObject(int32_t instanceID) { m_LoadedObjects.push_back(instanceID); }

private:
    ScriptingClass m_RequestedClass;
    dynamic_array<int32_t> m_LoadedObjects;
};

// The wrappers of the request's objects that are of the requested class (or
// derive from it), in the request's order; objects are loaded when needed and
// those that no longer exist are skipped. Empty until the request is done.
// With firstOnly at most one wrapper is given.
void GetRequestedAssets(const AssetBundleRequest& request, dynamic_array<ScriptingObject>& output, bool firstOnly);
