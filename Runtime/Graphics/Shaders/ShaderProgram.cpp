/*
 * Stores compiled shader variants and picks one for a requested keyword set. A request first
 * probes the cache; on a miss the variants are scored by keyword overlap, the winner's GPU program
 * is created if it does not exist yet, and the outcome is cached unless that program cannot run.
 * Variants that cannot run have their keyword sets listed, and later searches pass over the listed
 * sets. The variant list and the keyword-set list are parallel arrays, so each change must touch
 * both at the same index. The cache holds plain pointers into the variants and has to be emptied
 * before any of them is destroyed.
 */
#include "Runtime/Graphics/Shaders/ShaderProgram.h"

#include <climits>
#include <cstring>

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"

namespace
{
// Without a device (a run without a graphics backend) programs are kept as
// code, as for the null renderer.
bool IsNullDeviceForPrograms()
{
    // The null test comes first because the renderer can only be asked of an existing device. A
    // false result therefore also guarantees that there is a device.
    const GfxDevice* const device = PeekGfxDevice();
    return device == nullptr || device->GetRenderer() == kGfxRendererNull;
}

// SHADOWS_DEPTH, SHADOWS_SCREEN and SHADOWS_CUBE.
constexpr uint64_t kShadowKeywordMask = (uint64_t(1) << kShaderKeywordShadowsDepth) |
                                        (uint64_t(1) << kShaderKeywordShadowsScreen) |
                                        (uint64_t(1) << kShaderKeywordShadowsCube);

bool ContainsKeywordSet(const dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& keywords)
{
    for (const ShaderKeywordSet& set : sets)
        if (set == keywords)
            return true;
    return false;
}
} // namespace

// --- ShaderSubProgram

ShaderSubProgram::ShaderSubProgram(const ShaderGpuProgramType type, const uint8_t* const code, const size_t codeSize,
                                   SortedIntVector* const propertyNames)
    : m_ParamLayout(NewWithLabel<GpuProgramParamLayout>(MemoryLabel::GfxDevice)), m_GpuProgram(nullptr),
      m_ProgramType(type), m_Code(MemoryLabel::Shader), m_ShaderName(GetCurrentShaderName()),
      m_PropertyNames(propertyNames)
{
    // The code is kept because the GPU program may be created long after construction, when the
    // caller's buffer need not exist any more. The shader name is captured at construction for the
    // same reason.
    m_Code.assign(code, code + codeSize);
}

ShaderSubProgram::~ShaderSubProgram()
{
    // A shader released after the device (the default shader at engine
    // shutdown) has nothing left to destroy: its program went with the device.
    GfxDevice* const device = PeekGfxDevice();
    if (m_GpuProgram != nullptr && device != nullptr)
        device->DestroyGpuProgram(m_GpuProgram);
    DeleteWithLabel(m_ParamLayout, MemoryLabel::GfxDevice);
}

void ShaderSubProgram::EnsureGpuProgram()
{
    // Without a device the program is made at its first use on one.
    GfxDevice* const device = PeekGfxDevice();
    if (m_GpuProgram != nullptr || device == nullptr)
        return;
    // The device reads the code as text: hand it a terminated copy.
    TempString source(reinterpret_cast<const char*>(m_Code.data()), m_Code.size());
    CreateGpuProgramOutput output(m_PropertyNames, m_ShaderName.c_str());
    // A null result leaves the code and the name in place, so the next call tries again. A
    // non-null program that is not supported still counts as created and is not compiled a second
    // time.
    m_GpuProgram = device->CreateGpuProgram(m_ProgramType, source.c_str(), output);
    if (m_GpuProgram != nullptr && m_GpuProgram->IsSupported())
        device->SetGpuProgramName(m_GpuProgram, m_ShaderName.c_str());
    // The device's layout replaces ours; whatever the output keeps dies with it.
    if (output.paramLayout != nullptr)
    {
        // Swapping keeps exactly one owner for each layout: this object deletes the new one in its
        // destructor, and the output is left holding the old one.
        GpuProgramParamLayout* const previous = m_ParamLayout;
        m_ParamLayout = output.paramLayout;
        output.paramLayout = previous;
    }
    if (output.channelBindings != nullptr)
        m_ChannelBindings = *output.channelBindings;
    if (m_GpuProgram != nullptr)
    {
        m_Code.clear_dealloc();
        // The name is dropped only now because both the creation output and the program naming
        // above read it.
        m_ShaderName = EngineString();
    }
}

namespace ShaderLab
{
// --- VariantCache

VariantCache::VariantCache() : m_Buckets(AllocateBuckets(kMinBucketCount)), m_BucketCount(kMinBucketCount), m_Size(0)
{
}

VariantCache::~VariantCache()
{
    FreeWithLabel(m_Buckets, MemoryLabel::STL);
}

VariantCache::Bucket* VariantCache::AllocateBuckets(const size_t count)
{
    Bucket* const buckets = static_cast<Bucket*>(
        MallocWithLabel(sizeof(Bucket) * count, alignof(Bucket), MemoryLabel::STL, 0, __FILE__, __LINE__));
    for (size_t i = 0; buckets != nullptr && i < count; ++i)
    {
        // The empty marker is a low word of all ones with a high word of zero, so zeroed memory
        // would not read as empty buckets.
        buckets[i].key.words[0] = ~uint64_t(0);
        buckets[i].key.words[1] = 0;
        buckets[i].value = nullptr;
    }
    return buckets;
}

void VariantCache::Place(Bucket* const buckets, const size_t count, const ShaderKeywordSet& keywords,
                         SubProgram* const subProgram)
{
    // The mask replaces a modulo and needs a power-of-two count, which holds because the table
    // starts at 32 and only doubles. The growing steps then reach every bucket: from 5 the probe
    // goes to 6, 8, 11. The loop ends only at an empty bucket, so one must exist.
    const size_t mask = count - 1;
    size_t index = KeywordSetHash()(keywords) & mask;
    for (size_t probe = 1; !IsEmptyKey(buckets[index].key); ++probe)
        index = (index + probe) & mask;
    buckets[index].key = keywords;
    buckets[index].value = subProgram;
}

void VariantCache::Insert(const ShaderKeywordSet& keywords, SubProgram* const subProgram)
{
    // A key equal to the empty marker would make its bucket look free, so such a request is not
    // cached and is scored again each time.
    if (IsEmptyKey(keywords))
        return;
    const size_t mask = m_BucketCount - 1;
    size_t index = KeywordSetHash()(keywords) & mask;
    for (size_t probe = 1; !IsEmptyKey(m_Buckets[index].key); ++probe)
    {
        if (m_Buckets[index].key == keywords)
        {
            m_Buckets[index].value = subProgram;
            return;
        }
        index = (index + probe) & mask;
    }
    // With 32 buckets the 16th key still fits (16 * 2 = 32), while the 17th gives 34 and doubles
    // the table to 64.
    Bucket* const buckets = (m_Size + 1) * 2 > m_BucketCount ? AllocateBuckets(m_BucketCount * 2) : nullptr;
    // Without room to grow (the manager reported it) the key still fits: the load is at most one half.
    if (buckets != nullptr)
    {
        const size_t grown = m_BucketCount * 2;
        for (size_t i = 0; i < m_BucketCount; ++i)
        {
            if (!IsEmptyKey(m_Buckets[i].key))
                Place(buckets, grown, m_Buckets[i].key, m_Buckets[i].value);
        }
        FreeWithLabel(m_Buckets, MemoryLabel::STL);
        m_Buckets = buckets;
        m_BucketCount = grown;
        // The index found above belongs to the old mask, so the new key has to be probed again in
        // the grown table.
        Place(m_Buckets, m_BucketCount, keywords, subProgram);
    }
    else
    {
        m_Buckets[index].key = keywords;
        m_Buckets[index].value = subProgram;
    }
    ++m_Size;
}

void VariantCache::Clear()
{
    if (m_BucketCount != kMinBucketCount)
    {
        FreeWithLabel(m_Buckets, MemoryLabel::STL);
        m_Buckets = AllocateBuckets(kMinBucketCount);
        m_BucketCount = kMinBucketCount;
    }
    else
    {
        for (size_t i = 0; i < m_BucketCount; ++i)
        {
            m_Buckets[i].key.words[0] = ~uint64_t(0);
            m_Buckets[i].key.words[1] = 0;
            m_Buckets[i].value = nullptr;
        }
    }
    m_Size = 0;
}

// --- Program

Program::Program(const int expectedSubPrograms, const int slot)
    : m_SubPrograms(MemoryLabel::DynamicArray), m_KeywordSets(MemoryLabel::DynamicArray), m_SourceIndex(-1),
      m_Slot(slot), m_UnsupportedKeywordSets(MemoryLabel::DynamicArray), m_Filled(false), m_HasShadowVariants(false)
{
    if (expectedSubPrograms > 0)
    {
        m_SubPrograms.reserve(expectedSubPrograms);
        m_KeywordSets.reserve(expectedSubPrograms);
    }
}

Program::~Program()
{
    GfxDevice* const device = PeekGfxDevice();
    for (SubProgram* const subProgram : m_SubPrograms)
    {
        // Without a device the variant is deleted directly, and its destructor then skips the GPU
        // program.
        if (device != nullptr)
            device->DestroySubProgram(subProgram);
        else
            DeleteWithLabel(subProgram, MemoryLabel::Shader);
    }
}

void Program::AddSubProgram(SubProgram* const subProgram)
{
    m_Filled = true;
    GpuProgram* const gpuProgram = subProgram->GetGpuProgram();
    // A variant with no GPU program yet is accepted untested; ChooseSubProgram creates the program
    // and checks it when the variant is first chosen.
    if (gpuProgram == nullptr || gpuProgram->IsSupported() || IsNullDeviceForPrograms())
    {
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->GetKeywords());
        return;
    }
    // The keyword set is copied before the variant that holds it is destroyed.
    m_UnsupportedKeywordSets.push_back(subProgram->GetKeywords());
    GetGfxDevice().DestroySubProgram(subProgram);
}

int Program::FindBestVariant(const ShaderKeywordSet& requested, const dynamic_array<ShaderKeywordSet>& keywordSets,
                             const dynamic_array<ShaderKeywordSet>* const unsupported)
{
    int best = -1;
    int bestScore = INT_MIN;
    for (size_t i = 0; i < keywordSets.size(); ++i)
    {
        const ShaderKeywordSet& variant = keywordSets[i];
        int matched = 0;
        int extra = 0;
        for (int w = 0; w < 2; ++w)
        {
            matched += __builtin_popcountll(variant.words[w] & requested.words[w]);
            extra += __builtin_popcountll(variant.words[w] & ~requested.words[w]);
        }
        // One keyword that was not requested outweighs up to 15 matches. For a request of {A, B},
        // variant {A} scores 1, the empty variant 0 and {A, B, C} scores 2 - 16 = -14, so {A}
        // wins.
        const int score = matched - 16 * extra;
        if (score <= bestScore)
            continue;
        // This test comes before the best score is raised, so an unsupported variant cannot shut
        // out a lower-scoring one that is usable.
        if (unsupported != nullptr && ContainsKeywordSet(*unsupported, variant))
            continue;
        bestScore = score;
        best = static_cast<int>(i);
    }
    return best;
}

SubProgram* Program::ChooseSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& outKeywords, int& outStatus)
{
    SubProgram* result = nullptr;
    const int index = FindBestVariant(requested, m_KeywordSets, &m_UnsupportedKeywordSets);
    if (index >= 0 && m_SubPrograms[index] != nullptr)
    {
        result = m_SubPrograms[index];
        outKeywords = result->GetKeywords();
        result->EnsureGpuProgram();
        GpuProgram* const gpuProgram = result->GetGpuProgram();
        if ((gpuProgram == nullptr || !gpuProgram->IsSupported()) && !IsNullDeviceForPrograms())
        {
            AddUnsupportedKeywordSet(requested);
            // Listing the chosen variant's own set is what lets a retry progress: the next search
            // skips it and takes the next best score. The failed variant is still returned, so
            // callers must look at the status before using it.
            AddUnsupportedKeywordSet(outKeywords);
            outStatus = kStatusUnsupported;
            m_Filled = true;
        }
    }
    // Relies on FindSubProgram having reset the status. A null result is cached too, so a request
    // that no variant serves costs one probe next time.
    if (outStatus != kStatusUnsupported)
        m_Cache.Insert(requested, result);
    return result;
}

void Program::AddUnsupportedKeywordSet(const ShaderKeywordSet& keywords)
{
    if (!ContainsKeywordSet(m_UnsupportedKeywordSets, keywords))
        m_UnsupportedKeywordSets.push_back(keywords);
}

void Program::RemoveUnsupportedVariants(const dynamic_array<ShaderKeywordSet>& keywordSets)
{
    // Cached entries may point at variants destroyed below, so they go first.
    m_Cache.Clear();
    for (const ShaderKeywordSet& removed : keywordSets)
    {
        size_t i = 0;
        while (i < m_SubPrograms.size())
        {
            if (m_KeywordSets[i] != removed)
            {
                ++i;
                continue;
            }
            GetGfxDevice().DestroySubProgram(m_SubPrograms[i]);
            // The last variant now sits at this index and has not been tested, so the index stays
            // put. With variants {X, Y, Z} and X removed, Z moves to 0 and is compared next.
            // Variant order is not kept, which can change who wins a tie in FindBestVariant.
            m_SubPrograms[i] = m_SubPrograms.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}

void Program::UpdateShadowKeywordFlag()
{
    // The flag is a snapshot: adding or removing variants does not refresh it, so this has to run
    // again after such changes.
    m_HasShadowVariants = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
        if ((set.words[0] & kShadowKeywordMask) != 0)
            m_HasShadowVariants = true;
}
} // namespace ShaderLab
