/*
 * Loads GI files by key into entries, one per system and one per probe set, which the store owns
 * until they are removed or it is destroyed itself. A load builds the file name from key and tag,
 * runs a reader over the opened file and puts the result in its entry in place of an earlier one.
 * A complete core load also makes the key pending; CommitPending moves pending keys to the
 * committed set, which is what gets compared with the wanted keys. Material buffers come from no
 * file: the getters make them from the loaded members.
 */
#include "Runtime/GI/RadiosityDataStore.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/GI/DerozGeoStream.h"
#include "Runtime/GI/GIFiles.h"

namespace
{
// The solver type whose files the run time reads.
constexpr const char* kSolverName = "neo";

// Turns "iws" into "iws.neo". The input workspace and the two cores use this form; the other files
// go by the bare tag.
EngineString SolverTag(const char* const tag)
{
    EngineString full(tag);
    full += ".";
    full += kSolverName;
    return full;
}

// Opens the key's file of the tag in the folder and runs the reader over it.
template <class Object, class Reader>
Object* ReadGIFile(const std::string_view folder, const Hash128& key, const EngineString& tag, Reader reader)
{
    const EngineString name = GetGIFilePath(key, std::string_view(tag.c_str(), tag.size()));
    FileAccessor file;
    if (!OpenGIFile(file, folder, std::string_view(name.c_str(), name.size()), false))
    {
        // A file that does not open gives null without a message from here; one that opens but
        // cannot be read is reported below.
        file.Close();
        return nullptr;
    }
    Object* object = nullptr;
    {
        // The inner block ends the stream's life before the file under it is closed.
        DerozGeoStream stream(file);
        object = reader(stream);
    }
    file.Close();
    if (object == nullptr)
    {
        char message[1024];
        std::snprintf(message, sizeof(message), "Failed reading from: '%s'.\n", name.c_str());
        ErrorString(message);
    }
    return object;
}

// Takes the pointer by reference so that the member itself becomes null, and a Release followed by
// the destructor does not free the record twice.
template <class Record>
void ReleaseRecord(Record*& record)
{
    GIKit::FreeRecord(record);
    record = nullptr;
}

// A texture that fails to load is released here, because the caller gets only null and could not
// free it.
GIKit::RGBXTexture* ReadRGBXTexture(GIKit::IStream& stream)
{
    GIKit::RGBXTexture* const texture = GIKit::RGBXTexture::Create();
    if (texture->Load(stream, -1))
        return texture;
    texture->Release();
    return nullptr;
}

GIImage* ReadTexelMap(GIKit::IStream& stream)
{
    GIImage* const image = GIImage::Create(0, 0);
    if (image != nullptr && image->Read(stream))
        return image;
    GIImage::Destroy(image);
    return nullptr;
}
} // namespace

// --- Probe positions

ProbeSetPositions* ProbeSetPositions::Create()
{
    return new (GIKit::Allocate(sizeof(ProbeSetPositions), 16, "ProbeSetPositions")) ProbeSetPositions();
}

// Undoes Create by hand: the object was built by placement new in kit memory, so it needs an
// explicit destructor call and GIKit::Free instead of delete. The array goes first, as its pointer
// lives in the object.
void ProbeSetPositions::Destroy(ProbeSetPositions* const positions)
{
    if (positions == nullptr)
        return;
    GIKit::Free(positions->positions, "ProbeSetPositions array");
    positions->~ProbeSetPositions();
    GIKit::Free(positions, "ProbeSetPositions ptr");
}

// A count of 0 is valid and gives an object with a null array; a null result means failure.
ProbeSetPositions* ReadProbeSetPositions(GIKit::IStream& stream)
{
    ProbeSetPositions* const positions = ProbeSetPositions::Create();
    uint32_t count = 0;
    bool ok = stream.Read(&count, sizeof(count), 1) == 1;
    // Multiplied in 64 bits because the count comes from the file: 268435456 positions of 16 bytes
    // make 4294967296, which 32 bits would wrap to 0. The check against the stream comes before
    // the allocation, so a damaged count cannot ask for gigabytes.
    const uint64_t bytes = uint64_t(count) * sizeof(ProbeSetPositions::Position);
    ok = ok && GIBytesFollow(stream, bytes);
    if (ok && count > 0)
    {
        // Attached to the object before it is filled, so that Destroy below frees the array too
        // when the read comes up short.
        positions->positions =
            static_cast<ProbeSetPositions::Position*>(GIKit::Allocate(size_t(bytes), 16, "ProbeSetPositions array"));
        positions->count = count;
        ok = stream.Read(positions->positions, sizeof(ProbeSetPositions::Position), count) == count;
    }
    if (!ok)
    {
        ProbeSetPositions::Destroy(positions);
        return nullptr;
    }
    return positions;
}

// --- One system's data

RadiosityData::~RadiosityData()
{
    Release();
}

// Empties the entry but does not take it out of the store's map. Each pointer ends up null, so the
// destructor can run this again.
void RadiosityData::Release()
{
    ReleaseRecord(inputWorkspace);
    ReleaseRecord(visibilityData);
    ReleaseRecord(systemCore);
    ReleaseRecord(materialData);
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    rgbxTexture = nullptr;
    GIImage::Destroy(texelMap);
    texelMap = nullptr;
    ReleaseMaterialBuffers();
}

void RadiosityData::ReleaseMaterialBuffers()
{
    GIKit::Free(m_DynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    GIKit::Free(m_AlbedoBuffer, "albedoBuffer");
    GIKit::Free(m_EmissiveBuffer, "emissiveBuffer");
    GIKit::Free(m_AlbedoTextureData, "albedoTextureData");
    GIKit::Free(m_EmissiveTextureData, "emissiveTextureData");
    m_DynamicMaterialWorkspace = nullptr;
    m_AlbedoBuffer = nullptr;
    m_EmissiveBuffer = nullptr;
    m_AlbedoTextureData = nullptr;
    m_EmissiveTextureData = nullptr;
}

bool RadiosityData::GetAlbedoTextureSize(int32_t& width, int32_t& height) const
{
    return GIKit::GetTextureSize(systemCore, 1, width, height);
}

// Makes the kit objects that are missing. Until the core, the material data and the input
// workspace are all loaded it makes nothing, and a later getter call tries again, so these files
// may arrive in any order.
bool RadiosityData::CreateMaterialBuffers()
{
    if (systemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    if (m_DynamicMaterialWorkspace == nullptr)
        m_DynamicMaterialWorkspace = GIKit::CreateDynamicMaterialWorkspace(
            GIKit::Allocate(GIKit::CalcDynamicMaterialWorkspaceSize(*materialData), 16,
                            "dynamicMaterialWorkspaceSize 16"),
            *materialData);
    if (m_AlbedoBuffer == nullptr)
        m_AlbedoBuffer = GIKit::CreateAlbedoBuffer(
            GIKit::Allocate(GIKit::CalcAlbedoBufferSize(*inputWorkspace), 16, "albedoBuffersSize 16"), *inputWorkspace);
    if (m_EmissiveBuffer == nullptr)
        m_EmissiveBuffer = GIKit::CreateEmissiveBuffer(
            GIKit::Allocate(GIKit::CalcEmissiveBufferSize(*inputWorkspace), 16, "emissiveBuffersSize 16"),
            *inputWorkspace);
    // Unlike the three kit objects above, the texture data is freed and remade on each call that
    // gets this far, so pointers taken from it earlier do not survive. A 64 by 32 texture takes
    // 8192 bytes. With a size of 0 both stay null and the result is false, although the kit
    // objects exist.
    int32_t width = 0, height = 0;
    GIKit::GetTextureSize(systemCore, 1, width, height);
    GIKit::Free(m_AlbedoTextureData, "albedoTextureData");
    GIKit::Free(m_EmissiveTextureData, "emissiveTextureData");
    m_AlbedoTextureData = m_EmissiveTextureData = nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (bytes > 0)
    {
        m_AlbedoTextureData = static_cast<uint8_t*>(GIKit::Allocate(bytes, 16, "width*height*4 16"));
        m_EmissiveTextureData = static_cast<uint8_t*>(GIKit::Allocate(bytes, 16, "width*height*4 16"));
        std::memset(m_AlbedoTextureData, 0, bytes);
        std::memset(m_EmissiveTextureData, 0, bytes);
    }
    return m_DynamicMaterialWorkspace != nullptr && m_AlbedoBuffer != nullptr && m_EmissiveBuffer != nullptr &&
           m_AlbedoTextureData != nullptr && m_EmissiveTextureData != nullptr;
}

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    if (m_AlbedoTextureData == nullptr)
        CreateMaterialBuffers();
    return m_AlbedoTextureData;
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    if (m_EmissiveTextureData == nullptr)
        CreateMaterialBuffers();
    return m_EmissiveTextureData;
}

GIKit::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    if (m_AlbedoBuffer == nullptr)
        CreateMaterialBuffers();
    return m_AlbedoBuffer;
}

GIKit::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    if (m_EmissiveBuffer == nullptr)
        CreateMaterialBuffers();
    return m_EmissiveBuffer;
}

GIKit::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    if (m_DynamicMaterialWorkspace == nullptr)
        CreateMaterialBuffers();
    return m_DynamicMaterialWorkspace;
}

// --- One probe set's data

ProbeSetData::~ProbeSetData()
{
    Release();
}

void ProbeSetData::Release()
{
    ReleaseRecord(probeSetCore);
    ProbeSetPositions::Destroy(positions);
    positions = nullptr;
}

// --- The store

RadiosityDataStore::RadiosityDataStore() = default;

RadiosityDataStore::~RadiosityDataStore()
{
    for (auto& [key, data] : m_Systems)
        DeleteWithLabel(data, MemoryLabel::GI);
    for (auto& [key, data] : m_ProbeSets)
        DeleteWithLabel(data, MemoryLabel::GI);
}

// operator[] adds a null pointer for a new key, which the check relies on. The entry is a separate
// heap object, so the reference stays good while other keys come and go.
RadiosityData& RadiosityDataStore::GetOrCreateSystem(const Hash128& key)
{
    RadiosityData*& data = m_Systems[key];
    if (data == nullptr)
        data = NewWithLabel<RadiosityData>(MemoryLabel::GI);
    return *data;
}

ProbeSetData& RadiosityDataStore::GetOrCreateProbeSet(const Hash128& key)
{
    ProbeSetData*& data = m_ProbeSets[key];
    if (data == nullptr)
        data = NewWithLabel<ProbeSetData>(MemoryLabel::GI);
    return *data;
}

namespace
{
// Stores a newly read object in its member, releasing one read before.
template <class Object, class ReleaseOld>
bool Store(Object* const object, Object*& member, ReleaseOld releaseOld)
{
    if (object == nullptr)
        return false;
    if (member != nullptr)
        releaseOld(member);
    member = object;
    return true;
}
} // namespace

// Null is tested before GetOrCreateSystem runs, so a failed read adds no empty entry and leaves an
// earlier workspace in place. The key does not become pending here.
bool RadiosityDataStore::LoadInputWorkspace(const std::string_view folder, const Hash128& key)
{
    auto* const object = ReadGIFile<GIKit::InputWorkspace>(
        folder, key, SolverTag("iws"), [](GIKit::IStream& s) { return ReadInputWorkspace(s, kGIReadAllBlocks); });
    return object != nullptr && Store(object, GetOrCreateSystem(key).inputWorkspace,
                                      [](GIKit::InputWorkspace*& old) { ReleaseRecord(old); });
}

bool RadiosityDataStore::LoadVisibilityData(const std::string_view folder, const Hash128& key)
{
    auto* const object = ReadGIFile<GIKit::PrecomputedVisibilityData>(
        folder, key, EngineString("vis"), [](GIKit::IStream& s) { return ReadVisibilityData(s); });
    return object != nullptr && Store(object, GetOrCreateSystem(key).visibilityData,
                                      [](GIKit::PrecomputedVisibilityData*& old) { ReleaseRecord(old); });
}

bool RadiosityDataStore::LoadClusterAlbedoWorkspace(const std::string_view folder, const Hash128& key)
{
    auto* const object = ReadGIFile<GIKit::ClusterAlbedoWorkspaceMaterialData>(
        folder, key, EngineString("caw"), [](GIKit::IStream& s) { return ReadClusterAlbedoMaterialData(s); });
    return object != nullptr && Store(object, GetOrCreateSystem(key).materialData,
                                      [](GIKit::ClusterAlbedoWorkspaceMaterialData*& old) { ReleaseRecord(old); });
}

bool RadiosityDataStore::LoadSystemCore(const std::string_view folder, const Hash128& key)
{
    auto* const core = ReadGIFile<GIKit::RadSystemCore>(
        folder, key, SolverTag("rsc"), [](GIKit::IStream& s) { return ReadSystemCore(s, kGIReadAllBlocks); });
    if (core == nullptr)
        return false;
    RadiosityData& data = GetOrCreateSystem(key);
    Store(core, data.systemCore, [](GIKit::RadSystemCore*& old) { ReleaseRecord(old); });

    auto* const texture = ReadGIFile<GIKit::RGBXTexture>(folder, key, EngineString("rgb"), &ReadRGBXTexture);
    GIImage* const texelMap =
        texture != nullptr ? ReadGIFile<GIImage>(folder, key, EngineString("ecm"), &ReadTexelMap) : nullptr;
    // The texel map is read only once the texture is there, so in this branch it is null and just
    // the texture can need releasing. The texture is not in the entry yet, so RemoveSystem would
    // not reach it. After that call the reference data is dead.
    if (texture == nullptr || texelMap == nullptr)
    {
        if (texture != nullptr)
            texture->Release();
        RemoveSystem(key);
        return false;
    }
    Store(texture, data.rgbxTexture, [](GIKit::RGBXTexture*& old) { old->Release(); });
    Store(texelMap, data.texelMap, [](GIImage*& old) { GIImage::Destroy(old); });
    m_PendingSystems.Add(key);
    return true;
}

// Follows LoadSystemCore with one companion file: if the positions fail, the whole probe set goes,
// even one committed earlier.
bool RadiosityDataStore::LoadProbeSet(const std::string_view folder, const Hash128& key)
{
    auto* const core = ReadGIFile<GIKit::RadProbeSetCore>(
        folder, key, SolverTag("rpc"), [](GIKit::IStream& s) { return ReadProbeSetCore(s, kGIReadAllBlocks); });
    if (core == nullptr)
        return false;
    ProbeSetData& data = GetOrCreateProbeSet(key);
    Store(core, data.probeSetCore, [](GIKit::RadProbeSetCore*& old) { ReleaseRecord(old); });
    ProbeSetPositions* const positions =
        ReadGIFile<ProbeSetPositions>(folder, key, EngineString("pos"), &ReadProbeSetPositions);
    if (positions == nullptr)
    {
        RemoveProbeSet(key);
        return false;
    }
    Store(positions, data.positions, [](ProbeSetPositions*& old) { ProbeSetPositions::Destroy(old); });
    m_PendingProbeSets.Add(key);
    return true;
}

// The key must not refer to an element of the map or the two sets, since erasing changes that
// element while the key is still in use. RemoveUnwantedSystems passes keys from its own copy. An
// unknown key changes nothing.
void RadiosityDataStore::RemoveSystem(const Hash128& key)
{
    const auto found = m_Systems.find(key);
    if (found != m_Systems.end())
    {
        DeleteWithLabel(found->second, MemoryLabel::GI);
        m_Systems.erase(found);
    }
    m_CommittedSystems.Erase(key);
    m_PendingSystems.Erase(key);
}

void RadiosityDataStore::RemoveProbeSet(const Hash128& key)
{
    const auto found = m_ProbeSets.find(key);
    if (found != m_ProbeSets.end())
    {
        DeleteWithLabel(found->second, MemoryLabel::GI);
        m_ProbeSets.erase(found);
    }
    m_CommittedProbeSets.Erase(key);
    m_PendingProbeSets.Erase(key);
}

// Keys are appended, so a committed key that was loaded again is there twice until the next read
// of the set sorts it and drops the duplicate.
void RadiosityDataStore::CommitPending()
{
    for (const Hash128& key : m_PendingSystems)
        m_CommittedSystems.Add(key);
    m_PendingSystems.ClearAndDeallocate();
    for (const Hash128& key : m_PendingProbeSets)
        m_CommittedProbeSets.Add(key);
    m_PendingProbeSets.ClearAndDeallocate();
}

// With A, B and C committed and B and D wanted, the difference counts 3: add D, remove A and C.
// Only the removals are acted on here. Keys that are merely pending stay. Comparing sorts the
// wanted set, so it is not const.
void RadiosityDataStore::RemoveUnwantedSystems(SortedHashSet& wanted)
{
    SortedHashDifference<SortedHashSet, SortedHashSet> difference;
    if (CalculateSortedHashDifference(m_CommittedSystems, wanted, difference) == 0)
        return;
    for (const Hash128& key : difference.toRemove)
        RemoveSystem(key);
}

void RadiosityDataStore::RemoveUnwantedProbeSets(SortedHashSet& wanted)
{
    SortedHashDifference<SortedHashSet, SortedHashSet> difference;
    if (CalculateSortedHashDifference(m_CommittedProbeSets, wanted, difference) == 0)
        return;
    for (const Hash128& key : difference.toRemove)
        RemoveProbeSet(key);
}

// Uses find, not operator[], so that asking creates no entry. An entry may be partly loaded, say a
// workspace without a core, so check its members for null. RemoveSystem ends the pointer's life.
RadiosityData* RadiosityDataStore::FindSystemData(const Hash128& key)
{
    const auto found = m_Systems.find(key);
    return found != m_Systems.end() ? found->second : nullptr;
}

ProbeSetData* RadiosityDataStore::FindProbeSetData(const Hash128& key)
{
    const auto found = m_ProbeSets.find(key);
    return found != m_ProbeSets.end() ? found->second : nullptr;
}
