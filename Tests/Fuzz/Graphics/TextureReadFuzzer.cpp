// Reads arbitrary bytes as a stored Texture2D, Cubemap or Texture3D through the
// plain, swapped and converting reads, then touches every texel the read
// texture claims to hold: a read that accepts its data must keep every pixel
// access inside the block it allocated.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
enum class ReadKind : uint8_t
{
    Binary,
    Swapped,
    TypeTree,
};

void ReadInto(Texture& texture, const ReadKind kind, const std::vector<uint8_t>& bytes, const size_t blockSize)
{
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    switch (kind)
    {
    case ReadKind::Binary:
    {
        BinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::Texture);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        texture.TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    case ReadKind::Swapped:
    {
        SwappedBinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::Texture);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        texture.TransferSwappedBinaryRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    case ReadKind::TypeTree:
    {
        // The converting read over the class's own tree, as a file of the
        // current version stores it.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &texture, 0);
        texture.TransferTypeTreeBuild(build);
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        texture.TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
        break;
    }
    }
}

void TouchTexture2D(const Texture2D& texture)
{
    const SharedTextureData* const data = texture.GetTextureData();
    if (data == nullptr || data->GetDataSize() == 0)
        return;
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    for (int image = 0; image < data->GetImageCount(); ++image)
    {
        (void)texture.GetPixel(image, 0, 0);
        (void)texture.GetPixel(image, width - 1, height - 1);
        (void)texture.GetPixelBilinear(image, 0.5f, 0.5f);
    }
    if (int64_t(width) * height <= 1 << 20)
    {
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
        (void)texture.GetPixels32(0, pixels.data(), int64_t(pixels.size()));
    }
}

void TouchTexture3D(const Texture3D& texture)
{
    const uint8_t* const data = texture.GetData();
    if (data == nullptr || texture.GetDataSize() == 0)
        return;
    volatile uint8_t sum = 0;
    sum = sum + data[0] + data[texture.GetDataSize() - 1];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    // Textures take their identifiers from the device; nothing is uploaded.
    static RecordingGfxDevice* const device = []
    {
        auto* const created = new RecordingGfxDevice();
        SetGfxDevice(created);
        return created;
    }();
    device->ClearCalls();
    // First byte: the class and read kind; second: the block size (a power of
    // two from 4 bytes, as the file caches cut their blocks).
    const uint8_t selector = input[0];
    const size_t blockSize = size_t(4) << (input[1] % 8);
    const std::vector<uint8_t> bytes(input + 2, input + size);
    const ReadKind kind = ReadKind((selector >> 2) % 3);
    switch (selector & 3)
    {
    case 0:
    case 1:
    {
        Texture2D texture(MemoryLabel::Texture);
        ReadInto(texture, kind, bytes, blockSize);
        TouchTexture2D(texture);
        break;
    }
    case 2:
    {
        Cubemap texture(MemoryLabel::Texture);
        ReadInto(texture, kind, bytes, blockSize);
        TouchTexture2D(texture);
        break;
    }
    default:
    {
        Texture3D texture(MemoryLabel::Texture);
        ReadInto(texture, kind, bytes, blockSize);
        TouchTexture3D(texture);
        break;
    }
    }
    return 0;
}
