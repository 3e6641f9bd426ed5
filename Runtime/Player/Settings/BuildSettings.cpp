#include "Runtime/Player/Settings/BuildSettings.h"

#include <algorithm>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
constexpr int kBuildSettingsVersion = 2;
constexpr const char* kDefaultDataVersion = "1.6.0";

// A half of a hash as the little-endian number its eight bytes spell, so
// that the order does not depend on the machine.
uint64_t HashHalf(const Hash128& hash, const int half)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | hash.hashData.bytes[half * 8 + i];
    return value;
}

bool ScriptHashKeyLess(const Hash128& a, const Hash128& b)
{
    const uint64_t aFirst = HashHalf(a, 0);
    const uint64_t bFirst = HashHalf(b, 0);
    if (aFirst != bFirst)
        return aFirst < bFirst;
    return HashHalf(a, 1) < HashHalf(b, 1);
}

bool ClassHashLess(const SerializedPair<int32_t, Hash128>& a, const SerializedPair<int32_t, Hash128>& b)
{
    return a.first < b.first;
}

bool ScriptHashLess(const SerializedPair<Hash128, Hash128>& a, const SerializedPair<Hash128, Hash128>& b)
{
    return ScriptHashKeyLess(a.first, b.first);
}
} // namespace

BuildSettings::BuildSettings(const MemoryLabel label)
    : GlobalGameManager(label), enableDynamicBatching(true), isEmbedded(false), hasShadows(true), hasSoftShadows(true),
      hasLocalLightShadows(true), isDebugBuild(true), usesOnMouseEvents(true), hasClusterRendering(false),
      versionNumber(ParseVersionNumber(kDefaultDataVersion)), m_Version(kDefaultDataVersion), m_GraphicsAPIs(label)
{
}

void BuildSettings::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    levelFileNames.resize(scenes.size());
    for (size_t index = 0; index < levelFileNames.size(); ++index)
        levelFileNames[index] = FormatString("level%d", static_cast<int>(index));
    versionNumber = ParseVersionNumber(m_Version.c_str());
}

EngineString BuildSettings::GetLevelFileName(const int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= levelFileNames.size())
        return EngineString();
    return levelFileNames[static_cast<size_t>(index)];
}

int BuildSettings::GetSceneIndexByName(const char* const name) const
{
    if (name == nullptr)
        return -1;
    for (size_t index = 0; index < scenes.size(); ++index)
    {
        const std::string_view path(scenes[index]);
        const EngineString bareName = DeletePathNameExtension(GetLastPathNameComponent(path));
        if (StrICmp(name, bareName.c_str()) == 0)
            return static_cast<int>(index);
        // A path without a folder has no such rest, so it matches only by its bare name.
        const EngineString rest = RemoveFirstPathNameComponent(DeletePathNameExtension(path));
        if (!rest.empty() && StrICmp(name, rest.c_str()) == 0)
            return static_cast<int>(index);
    }
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(const int32_t classID) const
{
    const auto found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), classID,
                                        [](const SerializedPair<int32_t, Hash128>& entry, const int32_t key)
                                        { return entry.first < key; });
    return found != runtimeClassHashes.end() && found->first == classID ? found->second : Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& scriptTypeHash) const
{
    const auto found = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), scriptTypeHash,
                                        [](const SerializedPair<Hash128, Hash128>& entry, const Hash128& key)
                                        { return ScriptHashKeyLess(entry.first, key); });
    return found != scriptHashes.end() && found->first == scriptTypeHash ? found->second : Hash128();
}

void BuildSettings::SetRuntimeClassHash(const int32_t classID, const Hash128& hash)
{
    SerializedPair<int32_t, Hash128> entry;
    entry.first = classID;
    entry.second = hash;
    const auto found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), entry, ClassHashLess);
    if (found != runtimeClassHashes.end() && found->first == classID)
        found->second = hash;
    else
        runtimeClassHashes.insert(found, entry);
}

void BuildSettings::SetScriptHash(const Hash128& scriptTypeHash, const Hash128& hash)
{
    SerializedPair<Hash128, Hash128> entry;
    entry.first = scriptTypeHash;
    entry.second = hash;
    const auto found = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), entry, ScriptHashLess);
    if (found != scriptHashes.end() && found->first == scriptTypeHash)
        found->second = hash;
    else
        scriptHashes.insert(found, entry);
}

void BuildSettings::SortLookupTables()
{
    // Stable: of equal keys the stored first one keeps answering.
    std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), ClassHashLess);
    std::stable_sort(scriptHashes.begin(), scriptHashes.end(), ScriptHashLess);
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(preloadedPlugins, "preloadedPlugins");

    transfer.Transfer(isEmbedded, "isEmbedded");
    transfer.Transfer(hasShadows, "hasShadows");
    transfer.Transfer(hasSoftShadows, "hasSoftShadows");
    transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();

    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(runtimeClassHashes, "runtimeClassHashes");
    transfer.Transfer(scriptHashes, "scriptHashes");
    transfer.Transfer(m_GraphicsAPIs, "m_GraphicsAPIs");

    if (transfer.IsReading())
        SortLookupTables();
}

IMPLEMENT_OBJECT_TRANSFERS(BuildSettings, "BuildSettings", kBuildSettingsVersion)

void BuildSettings::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "BuildSettings", sizeof(BuildSettings),
                          &ProduceObject<BuildSettings>, false);
}

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetManagerFromContext(kBuildSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPointerFromContext(kBuildSettings));
}
