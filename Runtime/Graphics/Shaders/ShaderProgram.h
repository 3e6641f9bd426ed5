#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class GpuProgram;
class GpuProgramParamLayout;
class SortedIntVector;
enum ShaderGpuProgramType : int32_t;

// Only the low word takes part: sets that differ in keywords 64-127 share a
// probe sequence and are told apart by the key comparison.
struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const
    {
        uint64_t h = set.words[0] * 4097u + 0x7ED55D16u;
        h = h ^ (h >> 19) ^ 0xC761C23Cu;
        h = h * 33u + 0x165667B1u;
        return static_cast<size_t>(h);
    }
};

// One compiled variant of a program: its code until the GPU program exists,
// then the GPU program with its parameter layout and channel bindings. The
// device layer knows it only by this name; deletion goes through
// GfxDevice::DestroySubProgram.
class ShaderSubProgram
{
public:
    // The code is copied; the property-name list is the pass's (may be null)
    // and must outlive the sub-program.
    ShaderSubProgram(ShaderGpuProgramType type, const uint8_t* code, size_t codeSize, SortedIntVector* propertyNames);
    ~ShaderSubProgram();
    ShaderSubProgram(const ShaderSubProgram&) = delete;
    ShaderSubProgram& operator=(const ShaderSubProgram&) = delete;

    // Creates the GPU program on first use; the code is freed once it exists.
    void EnsureGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    const GpuProgramParamLayout& GetParamLayout() const { return *m_ParamLayout; }
    GpuProgramParamLayout& GetParamLayout() { return *m_ParamLayout; }
    const VertexChannelBindings& GetChannelBindings() const { return m_ChannelBindings; }
    VertexChannelBindings& GetChannelBindings() { return m_ChannelBindings; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
    ShaderGpuProgramType GetProgramType() const { return m_ProgramType; }
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }

private:
    GpuProgramParamLayout* m_ParamLayout; // owned, GfxDevice label
    VertexChannelBindings m_ChannelBindings;
    GpuProgram* m_GpuProgram;
    ShaderKeywordSet m_Keywords;
    ShaderGpuProgramType m_ProgramType;
    dynamic_array<uint8_t> m_Code;
    EngineString m_ShaderName;
    SortedIntVector* m_PropertyNames;
};

namespace ShaderLab
{
using SubProgram = ShaderSubProgram;

// Requested keyword set -> chosen variant (null cached as well). Entries are
// never erased one by one; the whole cache is cleared when variants are pruned.
class VariantCache
{
public:
    VariantCache();
    ~VariantCache();
    VariantCache(const VariantCache&) = delete;
    VariantCache& operator=(const VariantCache&) = delete;

    // False when the set was never looked up.
    bool Find(const ShaderKeywordSet& keywords, SubProgram*& result) const
    {
        const size_t mask = m_BucketCount - 1;
        size_t index = KeywordSetHash()(keywords) & mask;
        for (size_t probe = 1;; ++probe)
        {
            const Bucket& bucket = m_Buckets[index];
            if (bucket.key.words[0] == keywords.words[0] && bucket.key.words[1] == keywords.words[1])
            {
                if (IsEmptyKey(keywords))
                    return false;
                result = bucket.value;
                return true;
            }
            if (IsEmptyKey(bucket.key))
                return false;
            index = (index + probe) & mask;
        }
    }
    // A set already held gets the new value. The empty key itself is never held.
    void Insert(const ShaderKeywordSet& keywords, SubProgram* subProgram);
    // Back to 32 empty buckets.
    void Clear();
    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_BucketCount; }

private:
    // An open-addressed table: buckets of {key, value}, triangular probing
    // from the hash masked by the bucket count, doubled before an insertion
    // would raise the load above one half.
    struct alignas(16) Bucket
    {
        ShaderKeywordSet key;
        SubProgram* value;
    };
    static constexpr size_t kMinBucketCount = 32;
    static bool IsEmptyKey(const ShaderKeywordSet& key) { return key.words[0] == ~uint64_t(0) && key.words[1] == 0; }
    static Bucket* AllocateBuckets(size_t count);
    // Places a key known to be absent; the table has room.
    static void Place(Bucket* buckets, size_t count, const ShaderKeywordSet& keywords, SubProgram* subProgram);

    Bucket* m_Buckets;
    size_t m_BucketCount;
    size_t m_Size;
};

// The variants of one program slot of a pass and the choice among them per
// keyword set. Reference counted: the pass state and the builder hold it.
class Program : public ThreadSharedObject
{
public:
    // FindSubProgram statuses.
    enum : int
    {
        kStatusOK = 0,
        // The chosen variant cannot run on this device; the caller retries.
        kStatusUnsupported = 2,
    };

    Program(int expectedSubPrograms, int slot);
    ~Program() override;

    // Takes ownership. A variant whose GPU program exists and does not run is
    // destroyed here and its keyword set listed unsupported.
    void AddSubProgram(SubProgram* subProgram);
    // The variant to use for the requested set (null: none); outKeywords gets
    // the chosen variant's set. A repeated set is one cache probe, inline.
    SubProgram* FindSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& outKeywords, int& outStatus)
    {
        outStatus = kStatusOK;
        outKeywords = requested;
        if (m_SourceIndex == -1 && m_SubPrograms.empty())
            return nullptr;
        SubProgram* cached = nullptr;
        if (m_Cache.Find(requested, cached))
        {
            if (cached != nullptr)
                outKeywords = cached->GetKeywords();
            return cached;
        }
        return ChooseSubProgram(requested, outKeywords, outStatus);
    }
    // Highest score wins, ties keep the earlier; unsupported sets are never
    // taken. -1 when none.
    static int FindBestVariant(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& keywordSets,
                               const dynamic_array<ShaderKeywordSet>* unsupported);
    void AddUnsupportedKeywordSet(const ShaderKeywordSet& keywords);
    // Clears the cache and deletes the listed variants (the last variant
    // moves into each freed place).
    void RemoveUnsupportedVariants(const dynamic_array<ShaderKeywordSet>& keywordSets);
    bool HasSubPrograms() const { return m_Filled && !m_SubPrograms.empty(); }
    void UpdateShadowKeywordFlag();
    void Release() { ThreadSharedObject::Release(MemoryLabel::Shader); }

    int GetSubProgramCount() const { return static_cast<int>(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[index]; }
    const dynamic_array<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedKeywordSets() const { return m_UnsupportedKeywordSets; }
    const VariantCache& GetCache() const { return m_Cache; }
    int GetSourceIndex() const { return m_SourceIndex; }
    void SetSourceIndex(int index) { m_SourceIndex = index; }
    int GetSlot() const { return m_Slot; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }

private:
    // FindSubProgram for a set the cache does not hold: scoring, first-use
    // GPU program creation, and the cache entry unless the variant failed.
    SubProgram* ChooseSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& outKeywords, int& outStatus);

    dynamic_array<SubProgram*> m_SubPrograms;
    dynamic_array<ShaderKeywordSet> m_KeywordSets;
    VariantCache m_Cache;
    int32_t m_SourceIndex;
    int32_t m_Slot;
    dynamic_array<ShaderKeywordSet> m_UnsupportedKeywordSets;
    bool m_Filled;
    bool m_HasShadowVariants;
};
} // namespace ShaderLab
