// Reads arbitrary bytes as a GI data folder: the input is cut into the eight
// files of one system and one probe set ("iws.neo", "vis", "rsc.neo", "caw",
// "rgb", "ecm", "rpc.neo", "pos"), written under "mem:/", then loaded by the
// radiosity data store as the run time loads them, its material buffers made
// and everything removed again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/GI/GIFiles.h"
#include "Runtime/GI/RadiosityDataStore.h"
#include "Tests/Fuzz/Files/FuzzFileSystem.h"

namespace
{
const char* const kTags[] = {"iws.neo", "vis", "rsc.neo", "caw", "rgb", "ecm", "rpc.neo", "pos"};
constexpr size_t kTagCount = sizeof(kTags) / sizeof(kTags[0]);
const char* const kFolder = "mem:/GI";

void WriteFile(const Hash128& key, const char* tag, const uint8_t* data, const size_t size)
{
    const EngineString name = GetGIFilePath(key, tag);
    EngineString path(kFolder);
    path += "/";
    path += name;
    FileAccessor file;
    if (file.Open(path.c_str(), kFileOpenWrite))
    {
        uint64_t written = 0;
        if (size > 0)
            file.Write(size, data, &written);
    }
    file.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeFuzzFileSystem();
    // A 16-bit length per file, then the files' bytes one after another (the
    // last takes what remains); a missing file is one of length 0xFFFF.
    if (size < kTagCount * 2)
        return 0;
    uint16_t lengths[kTagCount];
    std::memcpy(lengths, data, sizeof(lengths));
    data += sizeof(lengths);
    size -= sizeof(lengths);
    const Hash128 key(0x0123456789abcdefull, 0xfedcba9876543210ull);
    for (size_t i = 0; i < kTagCount; ++i)
    {
        if (lengths[i] == 0xFFFF)
            continue;
        const size_t length = i + 1 == kTagCount || lengths[i] > size ? size : lengths[i];
        WriteFile(key, kTags[i], data, length);
        data += length;
        size -= length;
    }

    RadiosityDataStore store;
    store.LoadInputWorkspace(kFolder, key);
    store.LoadVisibilityData(kFolder, key);
    store.LoadSystemCore(kFolder, key);
    store.LoadClusterAlbedoWorkspace(kFolder, key);
    store.LoadProbeSet(kFolder, key);
    store.CommitPending();
    if (RadiosityData* const system = store.FindSystemData(key))
    {
        int32_t width = 0, height = 0;
        if (uint8_t* const albedo = system->GetAlbedoTextureData())
        {
            system->GetAlbedoTextureSize(width, height);
            volatile uint8_t last = albedo[size_t(width) * size_t(height) * 4 - 1];
            (void)last;
        }
        system->GetDynamicMaterialWorkspace();
    }
    if (ProbeSetData* const probes = store.FindProbeSetData(key))
    {
        if (probes->positions != nullptr && probes->positions->count > 0)
        {
            volatile float w = probes->positions->positions[probes->positions->count - 1].w;
            (void)w;
        }
    }
    SortedHashSet none;
    store.RemoveUnwantedSystems(none);
    store.RemoveUnwantedProbeSets(none);
    store.RemoveSystem(key);
    for (const char* tag : kTags)
    {
        const EngineString name = GetGIFilePath(key, tag);
        EngineString path(kFolder);
        path += "/";
        path += name;
        FileEntry(path.c_str()).Delete(false);
    }
    return 0;
}
