#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

// The project-settings manager (context slot 10) describing the build: the
// scenes in build order with their level file names, the features the build
// was made with, the data's version, the type hashes of its runtime classes
// and scripts, and the preferred graphics APIs. Read only after load, from
// the main and the loading thread.
class BuildSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 141;

    using StringList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::Manager>>;
    using ClassHashMap = SerializedMap<SerializedPair<int32_t, Hash128>, MemoryLabel::Manager>;
    using ScriptHashMap = SerializedMap<SerializedPair<Hash128, Hash128>, MemoryLabel::Manager>;

    explicit BuildSettings(MemoryLabel label);

    // Derives the level file names and the version number.
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // "level<index>"; empty outside the scene list.
    EngineString GetLevelFileName(int index) const;
    // The build index of the first scene whose file name without extension,
    // or whose path without its first folder and extension, equals the name
    // (ASCII letters in any case); -1 when none does.
    int GetSceneIndexByName(const char* name) const;
    // The zero hash when absent.
    Hash128 GetRuntimeClassHash(int32_t classID) const;
    Hash128 GetScriptHash(const Hash128& scriptTypeHash) const;

    const ClassHashMap& GetRuntimeClassHashes() const { return runtimeClassHashes; }
    const ScriptHashMap& GetScriptHashes() const { return scriptHashes; }
    // For building data; keeps the tables ordered.
    void SetRuntimeClassHash(int32_t classID, const Hash128& hash);
    void SetScriptHash(const Hash128& scriptTypeHash, const Hash128& hash);

    static void RegisterClassInfo();

    StringList scenes;
    StringList levelFileNames; // derived, not stored
    StringList preloadedPlugins;
    bool enableDynamicBatching;
    bool isEmbedded;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    uint32_t versionNumber; // derived from m_Version, not stored
    EngineString m_Version;
    dynamic_array<int32_t> m_GraphicsAPIs;

private:
    // Stored in key order and searched by binary search; a read orders them
    // again, so data stored out of order still answers every lookup.
    void SortLookupTables();

    ClassHashMap runtimeClassHashes;
    ScriptHashMap scriptHashes;
};

// The manager in context slot 10; the Ptr form answers null while none is loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();
