#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceTypes.h"

struct SubstanceHandle;
class ProceduralMaterial;

// Memory budget levels of an engine handle.
enum class CacheBudgetLevel : int32_t
{
    Level64MiB = 0,
    Level128MiB = 1,
    Level256MiB = 2,
    Unlimited = 3,
    Minimal = 4,
};
uint64_t CacheBudgetBytes(int32_t level);

// A linked assembly with the engine handle opened on it, shared by the
// materials and snapshots generated with it. Counts change atomically.
struct SubstanceLinkedData
{
    uint8_t* assembly = nullptr;
    size_t assemblySize = 0;
    SubstanceHandle* engineHandle = nullptr;
    std::atomic<int32_t> references{0};
    std::atomic<int32_t> users{0};
    bool ownedByPackage = false;
    int32_t activeBudgetLevel = 0;
    int32_t idleBudgetLevel = 4;

    void Retain() { references.fetch_add(1); }
    // One reference less; the last one forgets the handle, releases it and
    // frees the assembly (unless the package owns it) and the record.
    static void Release(SubstanceLinkedData* record);
    // Copies the bytes into a buffer of the record's own; false on allocation
    // failure, with the snapshots made unusable and the record released.
    static bool CopyLinkedBinary(SubstanceLinkedData* record, const uint8_t* bytes, size_t size,
                                 SubstanceVector<class ProceduralMaterialData*>& list);
    static SubstanceLinkedData* Create();
};

// The shared data of a package asset: its assembly and the linked
// assemblies stored for reuse. Reference counted; released with the label
// Substance.
class SubstancePackageData : public ThreadSharedObject
{
public:
    SubstancePackageData() = default;
    ~SubstancePackageData();
    void Release() { ThreadSharedObject::Release(MemoryLabel::Substance); }

    // Copies the assembly.
    void SetAssembly(const char* bytes, size_t size);
    const char* GetAssembly() const { return m_Assembly.data(); }
    int32_t GetAssemblySize() const { return int32_t(m_Assembly.size()); }

    bool HasLinkedBinary(const EngineString& prototype) const;
    const uint8_t* GetLinkedBinary(const EngineString& prototype, size_t* size) const;
    bool StoreLinkedBinary(const EngineString& prototype, const uint8_t* bytes, size_t size);

    // State of one link.
    bool pushed = false;
    SubstanceSet<EngineString> pushedPrototypes;

private:
    struct Stored
    {
        uint8_t* bytes;
        size_t size;
    };
    SubstanceVector<char> m_Assembly;
    SubstanceMap<EngineString, Stored> m_Stored;
};

// The generation state of a procedural material, and the stand-alone
// snapshot the worker computes.
class ProceduralMaterialData
{
public:
    ProceduralMaterialData() = default;
    ~ProceduralMaterialData();
    ProceduralMaterialData(const ProceduralMaterialData&) = delete;
    ProceduralMaterialData& operator=(const ProceduralMaterialData&) = delete;

    // Everything, with one more reference on shared records.
    void CopyFrom(const ProceduralMaterialData& other);
    void SetPackage(SubstancePackageData* package);
    void SetLinkedData(SubstanceLinkedData* linked);
    void ReleaseLinkedData();
    void ReleasePackage();

    LoadingBehavior GetBehavior() const { return LoadingBehavior(loadingBehavior); }
    bool IsUnusable() const { return (flags & ProceduralFlags::kUnusable) != 0; }
    bool IsReadable() const { return (flags & ProceduralFlags::kReadable) != 0; }
    // The input's index, or -1.
    int FindInputByName(const char* name) const;
    bool IsFixedInput(const SubstanceInput& input) const;

    // --- Cache files (worker)
    EngineString GetCacheFolderName() const;
    bool LoadCachedOutputs(SubstanceSet<uint32_t>& loaded);
    bool ReadCacheFile(EngineString& path, SubstanceMap<int32_t, SubstanceOutput>& outputs, const EngineString& folder,
                       const ProceduralOutputRecord& record, bool validateOnly);
    void StoreCachedOutputs(const SubstanceMap<int32_t, SubstanceOutput>& current,
                            const SubstanceSet<uint32_t>& loaded);
    bool WriteCacheFile(EngineString& path, const EngineString& folder, const ProceduralOutputRecord& record,
                        const SubstanceOutput& output);

    // --- Computation (worker)
    bool RunComputation(SubstanceSet<uint32_t>& loaded);
    void ApplyInputs(bool& changed, int pass, SubstanceSet<uint32_t>& affected);
    void SelectOutputs(bool& changed, int pass, SubstanceSet<uint32_t>& affected, const SubstanceSet<uint32_t>& loaded);

    int32_t instanceID = 0;
    SubstanceLinkedData* linkedData = nullptr;
    SubstancePackageData* packageData = nullptr;
    EngineString prototypeName;
    uint32_t flags = 0;
    SubstanceInputs inputs;
    SubstanceVector<ProceduralInputImage> imageInputs;
    SubstanceVector<ProceduralOutputRecord> outputs;
    SubstanceMap<uint32_t, ThreadSharedObject*> sharedObjects;
    Hash128 hash;
    int32_t loadingBehavior = int32_t(LoadingBehavior::GenerateAtLoad);

private:
    void ReleaseSharedObjects();
};

// The engine file name of an output's cache file.
EngineString GetCacheFileName(const ProceduralOutputRecord& record);

// Cache file layout.
namespace ProceduralCacheFile
{
constexpr uint32_t kMagic = 0xF0000D01u;
constexpr uint32_t kHeaderSize = 20;
struct Header
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t kitFormat = 0;
    uint8_t extra = 0;
    uint8_t mipCount = 0;
    uint8_t reserved = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
};
// Reads a header from the first 20 bytes; false when the magic differs or
// the file size is not 20 + the compressed size.
bool ParseHeader(const uint8_t* bytes, size_t available, uint64_t fileSize, Header& header);
// The image size a header must announce for an output of this wanted format.
uint64_t ExpectedImageSize(const Header& header, int32_t wantedFormat);
// Decodes a whole cache file held in memory into pixels of the expected
// size (allocated with the allocator); false for any invalid file.
bool DecodeFile(const uint8_t* bytes, size_t size, int32_t wantedFormat, SubstanceOutput& output,
                void* (*allocate)(size_t size, size_t alignment), void (*free)(void* memory));
} // namespace ProceduralCacheFile
