#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Graphics/Device/DeviceTextureMap.h"

namespace
{
constexpr int kTextureCount = 100000;

// 100,000 identifiers as the device hands them out (11 upwards), each with a
// record, in the engine's map and in the peer; lookups visit them in a
// shuffled order so that neither map is read sequentially.
struct TextureMaps
{
    DeviceTextureMap engine;
    std::unordered_map<TextureID, void*> peer;
    std::vector<TextureID> lookupOrder;
    std::vector<uint64_t> records;

    TextureMaps() : records(kTextureCount)
    {
        peer.reserve(kTextureCount);
        for (int i = 0; i < kTextureCount; ++i)
        {
            const TextureID texture = 11 + i;
            engine.Set(texture, &records[size_t(i)]);
            peer.emplace(texture, &records[size_t(i)]);
            lookupOrder.push_back(texture);
        }
        std::shuffle(lookupOrder.begin(), lookupOrder.end(), std::mt19937(20240611));
    }
};

const TextureMaps& GetTextureMaps()
{
    static const TextureMaps maps;
    return maps;
}

void BM_DeviceTextureMapFind(benchmark::State& state)
{
    const TextureMaps& maps = GetTextureMaps();
    for (auto _ : state)
    {
        for (const TextureID texture : maps.lookupOrder)
            benchmark::DoNotOptimize(maps.engine.Find(texture));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTextureCount);
}
BENCHMARK(BM_DeviceTextureMapFind)->Unit(benchmark::kMicrosecond);

// Peer: the standard library's hash map over the same identifiers.
void BM_UnorderedMapTextureFind(benchmark::State& state)
{
    const TextureMaps& maps = GetTextureMaps();
    for (auto _ : state)
    {
        for (const TextureID texture : maps.lookupOrder)
            benchmark::DoNotOptimize(maps.peer.find(texture)->second);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTextureCount);
}
BENCHMARK(BM_UnorderedMapTextureFind)->Unit(benchmark::kMicrosecond);
} // namespace
