// Reads arbitrary bytes as stored lightmap settings through the plain,
// swapped and converting reads (the current layout and the version-1 one),
// then rebuilds the texture IDs and walks every range the read holds. With
// bit 3 of the selector set the bytes are the settings' light probes instead,
// read the same ways, then interpolated and looked up.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

namespace
{
// Settings or probes: the object read and the class whose tree describes the bytes.
template <class Stored>
void ReadInto(Stored& object, const uint8_t selector, const std::vector<uint8_t>& bytes, const size_t blockSize)
{
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    switch (selector % 4)
    {
    case 0:
    {
        BinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        object.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    case 1:
    {
        SwappedBinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        object.TransferSwappedBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    default:
    {
        // The class's own tree, as its current version or as version 1 stored it.
        Stored layout(MemoryLabel::TempAlloc);
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &layout, 0);
        layout.TransferTypeTreeBuild(build);
        if (selector % 4 == 3)
            tree.GetNodes()[0].m_Version = 1;
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree.Root(), 0, bytes.size(), (selector & 4) ? kTransferOptionSwapBytes : 0,
                       MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        object.TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    }
}
void Interpolate(const LightProbes& probes, const Vector3f& position, int32_t& hint)
{
    Vector4f weights;
    float outer = 0.0f;
    SphericalHarmonicsL2 result;
    probes.InterpolateAt(position, hint, weights, outer, result, 0.5f);
    if ((probes.GetTetrahedronCount() == 0 || probes.GetProbeCount() == 0) && hint != -1)
        __builtin_trap();
    volatile float sink = result.sh[0] + weights.w;
    (void)sink;
}

void ExerciseProbes(LightProbes& probes)
{
    const LightProbeData& data = probes.GetData();
    // Every probe's and cell's neighbourhood from the hint of the last search,
    // then places far away and nowhere.
    int32_t hint = -1;
    const size_t positionCount = std::min<size_t>(data.m_Positions.size(), 16);
    for (size_t i = 0; i < positionCount; ++i)
        Interpolate(probes, data.m_Positions[i] + Vector3f(0.01f, 0.02f, 0.03f), hint);
    const size_t cellCount = std::min<size_t>(data.m_Tetrahedralization.m_Tetrahedra.size(), 16);
    for (size_t i = 0; i < cellCount; ++i)
    {
        int32_t cellHint = int32_t(i);
        Interpolate(probes, Vector3f(float(i), -float(i), 0.5f), cellHint);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3f& position : {Vector3f(1e30f, -1e30f, 1e30f), Vector3f(nan, 0, 0), Vector3f(0, 0, 0)})
        Interpolate(probes, position, hint);

    dynamic_array<SphericalHarmonicsL2> runtime(MemoryLabel::TempAlloc);
    runtime.resize_initialized(probes.GetProbeCount());
    probes.SetRuntimeCoefficients(&runtime);
    if (probes.GetRuntimeCoefficients() != &runtime)
        __builtin_trap();
    SphericalHarmonicsL2 coefficients;
    for (uint32_t i = 0; i <= std::min<uint32_t>(probes.GetProbeCount(), 16); ++i)
        probes.GetProbeCoefficients(i, coefficients, 1.0f);
    probes.GetProbeCoefficients(0xFFFFFFFFu, coefficients, 1.0f);
    probes.SetRuntimeCoefficients(nullptr);

    // Every set is found by its hash: the offset of one of the sets that carry it.
    probes.RebuildProbeSetLookup();
    const size_t setCount = std::min<size_t>(data.m_ProbeSets.size(), 64);
    for (size_t i = 0; i < setCount; ++i)
    {
        const int32_t offset = probes.FindProbeSetOffset(data.m_ProbeSets[i].m_Hash);
        bool carried = false;
        for (const ProbeSetIndex& set : data.m_ProbeSets)
            carried = carried || (set.m_Hash == data.m_ProbeSets[i].m_Hash && set.m_Offset == offset);
        if (!carried)
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t selector = input[0];
    const size_t blockSize = size_t(4) << (input[1] % 8);
    const std::vector<uint8_t> bytes(input + 2, input + size);
    if (selector & 8)
    {
        LightProbes probes(MemoryLabel::TempAlloc);
        ReadInto(probes, selector, bytes, blockSize);
        ExerciseProbes(probes);
        return 0;
    }
    LightmapSettings settings(MemoryLabel::TempAlloc);
    ReadInto(settings, selector, bytes, blockSize);
    settings.RebuildLightmapTextureIDs();
    volatile uint32_t sum = 0;
    for (const EnlightenSystemInformation& system : settings.GetEnlightenSceneMapping().m_Systems)
        sum = sum + system.rendererIndex;
    if (settings.GetLightmapTextureIDs().size() != settings.GetLightmaps().size())
        __builtin_trap();
    return 0;
}
