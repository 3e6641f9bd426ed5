#pragma once

#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

class AssetBundle;

// Paths of a bundle's files, or names of bundles.
using AssetBundleNameList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::File>>;

// Bundle files are mounted under "archive:/" in a folder named after the
// first file of the archive's directory: "CustomAssetBundle..." and "CAB..."
// names keep the whole name, "BuildPlayer..." names lose their extension,
// any other name is mounted directly under "archive:/". The folder name ends
// in '/'; "" for other names.
EngineString GetArchiveMountFolderName(std::string_view firstFileName);
EngineString GetArchiveMountPath(std::string_view firstFileName);

// False with the message when the bundle predates the running runtime.
bool CheckAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const char* bundleName, EngineString& message);
// False with the message when a file without type trees was built from other
// classes or scripts than the running player's (the build settings' hashes).
// The caller holds the persistent manager's main lock.
bool CheckSerializedFileTypeCompatibility(const char* path, const char* bundleName, EngineString& message);
// Closes each file, dropping its detached objects.
void UnloadStreams(const AssetBundleNameList& paths);
