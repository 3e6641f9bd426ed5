#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

namespace
{
constexpr int kVariantCount = 24;
constexpr int kRequestedSetCount = 64;

// A keyword set as passes ask for them: a light kind, maybe a shadow
// keyword, a lightmap keyword, maybe a fog mode (the built-in keywords 0-22)
// and maybe one of sixteen user keywords (32-47).
ShaderKeywordSet RandomKeywordSet(std::mt19937& random)
{
    ShaderKeywordSet set;
    set.Enable(int(random() % 5u));
    if (random() % 2u != 0)
        set.Enable(5 + int(random() % 8u));
    set.Enable(13 + int(random() % 7u));
    if (random() % 2u != 0)
        set.Enable(20 + int(random() % 3u));
    if (random() % 2u != 0)
        set.Enable(32 + int(random() % 16u));
    return set;
}

struct KeywordSetKeyHash
{
    size_t operator()(const ShaderKeywordSet& set) const
    {
        return std::hash<uint64_t>()(set.words[0]) ^ (std::hash<uint64_t>()(set.words[1]) * 0x9E3779B97F4A7C15ull);
    }
};

// One program of 24 variants on the null device (whose missing GPU programs
// count as running), every one of the 64 requested sets looked up once so
// that the cache holds it; the peer map holds the same 64 sets with the
// sub-programs the program chose.
struct VariantLookups
{
    RecordingGfxDevice device{kGfxRendererNull};
    ShaderLab::Program* program = nullptr;
    std::vector<ShaderKeywordSet> requested;
    std::unordered_map<ShaderKeywordSet, ShaderLab::SubProgram*, KeywordSetKeyHash> peer;

    VariantLookups()
    {
        device.knobs.recordsCalls = false;
        InstallShaderDeviceHooks();
        const MainGfxDeviceScope deviceScope(&device);
        std::mt19937 random(20261217);
        program = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, kVariantCount, 1);
        const uint8_t code[] = {'v', 0};
        for (int i = 0; i < kVariantCount; ++i)
        {
            ShaderLab::SubProgram* const subProgram =
                NewWithLabel<ShaderLab::SubProgram>(MemoryLabel::Shader, kShaderGpuProgramGLES3, code, 2, nullptr);
            subProgram->SetKeywords(RandomKeywordSet(random));
            program->AddSubProgram(subProgram);
        }
        for (int i = 0; i < kRequestedSetCount; ++i)
        {
            const ShaderKeywordSet set = RandomKeywordSet(random);
            ShaderKeywordSet chosen;
            int status = 0;
            ShaderLab::SubProgram* const found = program->FindSubProgram(set, chosen, status);
            requested.push_back(set);
            peer.emplace(set, found);
        }
    }
};

// Built once and kept to the end of the process; its device is the main
// device while the program is asked.
VariantLookups& GetVariantLookups()
{
    static VariantLookups* const lookups = new VariantLookups;
    return *lookups;
}

void BM_ProgramCachedVariantLookup(benchmark::State& state)
{
    VariantLookups& lookups = GetVariantLookups();
    const MainGfxDeviceScope deviceScope(&lookups.device);
    for (auto _ : state)
    {
        for (const ShaderKeywordSet& set : lookups.requested)
        {
            ShaderKeywordSet chosen;
            int status = 0;
            benchmark::DoNotOptimize(lookups.program->FindSubProgram(set, chosen, status));
            benchmark::DoNotOptimize(chosen);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequestedSetCount);
}
BENCHMARK(BM_ProgramCachedVariantLookup);

// The floor: the cache's own probe with the same sets, without the
// program's bookkeeping around it.
void BM_VariantCacheFind(benchmark::State& state)
{
    const VariantLookups& lookups = GetVariantLookups();
    const ShaderLab::VariantCache& cache = lookups.program->GetCache();
    for (auto _ : state)
    {
        for (const ShaderKeywordSet& set : lookups.requested)
        {
            ShaderLab::SubProgram* found = nullptr;
            benchmark::DoNotOptimize(cache.Find(set, found));
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequestedSetCount);
}
BENCHMARK(BM_VariantCacheFind);

void BM_UnorderedMapVariantLookup(benchmark::State& state)
{
    const VariantLookups& lookups = GetVariantLookups();
    for (auto _ : state)
    {
        for (const ShaderKeywordSet& set : lookups.requested)
        {
            // The same answer as the program's: the variant and its keywords.
            ShaderLab::SubProgram* const found = lookups.peer.find(set)->second;
            ShaderKeywordSet chosen = set;
            if (found != nullptr)
                chosen = found->GetKeywords();
            benchmark::DoNotOptimize(found);
            benchmark::DoNotOptimize(chosen);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequestedSetCount);
}
BENCHMARK(BM_UnorderedMapVariantLookup);
} // namespace
