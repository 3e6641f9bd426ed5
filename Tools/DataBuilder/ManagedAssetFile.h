#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"

class MonoScript;
class ResourceManager;
class SerializedFileWriter;

// A file of assets made through the managed runtime: the scripts of their
// classes from local identifier 1 on, then the assets in the order added.
// The assets are destroyed with it.
class ManagedAssetFile
{
public:
    ManagedAssetFile() = default;
    ~ManagedAssetFile();
    ManagedAssetFile(const ManagedAssetFile&) = delete;
    ManagedAssetFile& operator=(const ManagedAssetFile&) = delete;

    // The script of the class, its class resolved: made before the assets of
    // the class, which then find it and store it. Null, with the failure
    // printed for the named user, when the open assemblies lack the class.
    MonoScript* AddScript(const char* nameSpace, const char* className, const char* assembly, const char* user);
    void AddAsset(int32_t instanceID) { m_Assets.push_back(instanceID); }
    // An object of another file (not written here) that this file's objects
    // point to, under its local identifier there.
    void AddExternalObject(int32_t instanceID, const char* file, int64_t localIdentifier)
    {
        m_Externals.push_back({instanceID, file, localIdentifier});
    }
    // Lists the asset in the resource table under the name, with the file's
    // scripts as what it must be loaded with: they must be in memory before
    // the objects of their classes are read.
    void AddResource(ResourceManager& manager, const char* name, int32_t instanceID) const;

    // The local identifier of asset i.
    int64_t LocalIdentifierOfAsset(size_t index) const { return int64_t(m_Scripts.size() + index + 1); }
    // Maps every object's pointer in another file's writer to this file
    // (external file fileID) under the same identifiers.
    void MapInto(SerializedFileWriter& writer, int32_t fileID) const;
    // False, with the failure printed, when the file cannot be written.
    // mapOthers maps the objects of other files that this file's objects
    // point to (GamePrefabs::MapInto, say) before the objects are added.
    bool Write(const char* folder, const char* name,
               const std::function<void(SerializedFileWriter&)>& mapOthers = {}) const;

private:
    BuiltObjects m_ScriptObjects;
    std::vector<MonoScript*> m_Scripts;
    std::vector<int32_t> m_Assets;
    struct External
    {
        int32_t instanceID;
        const char* file;
        int64_t localIdentifier;
    };
    std::vector<External> m_Externals;
};
