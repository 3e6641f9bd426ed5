// Reads arbitrary bytes as stored lightmap settings through the plain,
// swapped and converting reads (the current layout and the version-1 one),
// then rebuilds the texture IDs and walks every range the read holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

namespace
{
void ReadInto(LightmapSettings& settings, const uint8_t selector, const std::vector<uint8_t>& bytes,
              const size_t blockSize)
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
        settings.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    case 1:
    {
        SwappedBinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        settings.TransferSwappedBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    default:
    {
        // The class's own tree, as version 6 or as version 1 stored it.
        LightmapSettings layout(MemoryLabel::TempAlloc);
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &layout, 0);
        layout.TransferTypeTreeBuild(build);
        if (selector % 4 == 3)
            tree.GetNodes()[0].m_Version = 1;
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree.Root(), 0, bytes.size(), (selector & 4) ? kTransferOptionSwapBytes : 0,
                       MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        settings.TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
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
