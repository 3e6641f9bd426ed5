/*
 * Derives the mount path of an archive from its first file name, checks whether a bundle's data
 * fits the running player, and closes a bundle's files. Both checks clear the message first and
 * fill it only on failure, so an empty message goes with success. The mount path must be derived
 * in the same way at load, level lookup and unload, or the files would not be found under the
 * names they were opened with.
 */
#include "Runtime/Files/AssetBundles/AssetBundleUtility.h"

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

EngineString GetArchiveMountFolderName(const std::string_view firstFileName)
{
    // "CAB-12" becomes "CAB-12/", extension included if there is one.
    if (firstFileName.starts_with("CustomAssetBundle") || firstFileName.starts_with("CAB"))
        return EngineString(firstFileName) + "/";
    // "BuildPlayer-Level1.sharedAssets" becomes "BuildPlayer-Level1/", so files that differ only
    // in extension give the same folder.
    if (firstFileName.starts_with("BuildPlayer"))
        return DeletePathNameExtension(GetLastPathNameComponent(firstFileName)) + "/";
    return EngineString();
}

// A name with no known prefix adds no folder, which leaves plain "archive:/".
EngineString GetArchiveMountPath(const std::string_view firstFileName)
{
    return EngineString("archive:/") + GetArchiveMountFolderName(firstFileName);
}

bool CheckAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const char* bundleName, EngineString& message)
{
    message.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                           "version of the Deroz runtime. Rebuild the AssetBundle to fix this error.",
                           bundleName);
    return false;
}

bool CheckSerializedFileTypeCompatibility(const char* path, const char* bundleName, EngineString& message)
{
    message.clear();
    const SerializedFile* const file = GetPersistentManager().GetSerializedFile(path);
    // A file that is not open has nothing to compare, and one with type trees describes its own
    // layout, so both pass.
    if (file == nullptr || file->HasTypeTrees())
        return true;

    const BuildSettings* const settings = GetBuildSettingsPtr();
    return file->VisitTypeRecords(
        [&](const int32_t classID, const StoredTypeRecord& record)
        {
            // Negative class IDs mark script types, which are looked up by the identity hash of
            // the script instead of the class ID.
            const bool script = classID < 0;
            Hash128 expected;
            // Without build settings the expected hash stays at its default value, so only a
            // record with that same hash passes.
            if (settings != nullptr)
                expected = script ? settings->GetScriptHash(record.scriptIdentityHash)
                                  : settings->GetRuntimeClassHash(classID);
            if (expected == record.typeHash)
                return true;
            // Both texts take the bundle name as their single argument, so one call serves either
            // case.
            message = FormatString(script ? "The AssetBundle '%s' could not be loaded because it references scripts "
                                            "that are not compatible with the currently loaded ones. Rebuild the "
                                            "AssetBundle to fix this error."
                                          : "The AssetBundle '%s' could not be loaded because it contains run-time "
                                            "classes of incompatible version. Rebuild the AssetBundle to fix this "
                                            "error.",
                                   bundleName);
            return false;
        });
}

void UnloadStreams(const AssetBundleNameList& paths)
{
    PersistentManager& manager = GetPersistentManager();
    for (const EngineString& path : paths)
        manager.UnloadFile(path.c_str(), true);
}
