// Reads arbitrary bytes as one of the GI files the run time loads: the first
// byte picks the reader (and its block flags), the rest is the file.
#include <cstddef>
#include <cstdint>

#include "Runtime/GI/GIRecordReaders.h"

namespace
{
template <class Record>
void Touch(Record* record)
{
    if (record == nullptr)
        return;
    // Every kept block is read in full.
    volatile uint8_t sum = 0;
    for (const GIKit::DataBlock& block : record->blocks)
    {
        if (block.data != nullptr && block.length != 0)
            sum = uint8_t(sum + static_cast<const uint8_t*>(block.data)[block.length - 1]);
    }
    GIKit::FreeRecord(record);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    GIMemoryStream stream(data + 1, size - 1);
    const int32_t flags = (selector & 0x80) != 0 ? kGIReadAllBlocks : int32_t(selector >> 3) & 0x1F;
    switch (selector % 6)
    {
    case 0:
        Touch(ReadInputWorkspace(stream, flags));
        break;
    case 1:
        Touch(ReadSystemCore(stream, flags));
        break;
    case 2:
        Touch(ReadProbeSetCore(stream, flags));
        break;
    case 3:
        Touch(ReadClusterAlbedoMaterialData(stream));
        break;
    case 4:
        GIKit::FreeRecord(ReadVisibilityData(stream));
        break;
    default:
    {
        GIImage* const image = GIImage::Create(0, 0);
        if (image->Read(stream) && image->data != nullptr)
        {
            volatile uint32_t last = image->data[int64_t(image->width) * image->height - 1];
            (void)last;
        }
        GIImage::Destroy(image);
        break;
    }
    }
    return 0;
}
