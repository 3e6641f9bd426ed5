#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr int kSheetEntryCount = 24;

// A material-sized sheet: 24 vector properties with scattered name indices,
// the same names in the peer map (name -> value offset). Lookups ask for
// every name in a shuffled order, as pass application asks for a program's
// parameters.
struct SheetLookups
{
    ShaderPropertySheet sheet{MemoryLabel::Material};
    std::unordered_map<int, int> peer;
    std::vector<FastPropertyName> order;

    SheetLookups()
    {
        std::mt19937 random(20261217);
        for (int i = 0; i < kSheetEntryCount; ++i)
        {
            FastPropertyName name;
            name.index = int32_t(random() % 5000u) * kSheetEntryCount + i;
            const int offset = sheet.AddProperty(name, kShaderPropVector, 16, 0);
            peer.emplace(name.index, offset);
            order.push_back(name);
        }
        std::shuffle(order.begin(), order.end(), random);
    }
};

const SheetLookups& GetSheetLookups()
{
    static const SheetLookups lookups;
    return lookups;
}

void BM_SheetFindVectorOffset(benchmark::State& state)
{
    const SheetLookups& lookups = GetSheetLookups();
    for (auto _ : state)
    {
        for (const FastPropertyName name : lookups.order)
            benchmark::DoNotOptimize(lookups.sheet.FindVectorOffset(name));
    }
    state.SetItemsProcessed(state.iterations() * kSheetEntryCount);
}
BENCHMARK(BM_SheetFindVectorOffset);

void BM_UnorderedMapFindVectorOffset(benchmark::State& state)
{
    const SheetLookups& lookups = GetSheetLookups();
    for (auto _ : state)
    {
        for (const FastPropertyName name : lookups.order)
            benchmark::DoNotOptimize(lookups.peer.find(name.index)->second);
    }
    state.SetItemsProcessed(state.iterations() * kSheetEntryCount);
}
BENCHMARK(BM_UnorderedMapFindVectorOffset);
} // namespace
