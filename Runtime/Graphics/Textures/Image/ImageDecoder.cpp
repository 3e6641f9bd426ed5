/*
 * Feeds a decoder from a memory block through the same read callback as any other source, and
 * keeps the shared failure state and size check. Setting a source runs ReadHeader at once, and
 * each read moves the memory cursor on.
 */
#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"

#include <algorithm>
#include <cstring>

void ImageDecoder::SetSourceMemory(const uint8_t* bytes, const size_t size)
{
    if (bytes == nullptr)
    {
        Fail();
        return;
    }
    // The cursor must be set before SetReader, whose header read already uses it.
    m_MemorySource = bytes;
    m_MemoryRemaining = uint32_t(std::min<size_t>(size, UINT32_MAX));
    SetReader(this, &ImageDecoder::ReadMemory);
}

void ImageDecoder::SetReader(void* context, const ImageReadFunction readFunction)
{
    m_ReaderContext = context;
    m_ReadFunction = readFunction;
    ReadHeader();
}

void ImageDecoder::Fail()
{
    m_Failed = true;
    m_Width = 0;
    m_Height = 0;
}

bool ImageDecoder::DestinationFits(const size_t destinationBytes, const int32_t rowBytes,
                                   const int32_t bytesPerPixel) const
{
    const int64_t pixelBytes = int64_t(m_Width) * bytesPerPixel;
    if (m_Width <= 0 || m_Height <= 0 || rowBytes < pixelBytes)
        return false;
    // The last row needs only its pixels: 3 rows of 10 bytes at stride 16 need 2 * 16 + 10 = 42.
    return uint64_t(int64_t(m_Height - 1) * rowBytes + pixelBytes) <= destinationBytes;
}

size_t ImageDecoder::ReadMemory(void* context, uint8_t* destination, const size_t byteCount)
{
    ImageDecoder& decoder = *static_cast<ImageDecoder*>(context);
    const size_t count = std::min<size_t>(byteCount, decoder.m_MemoryRemaining);
    std::memcpy(destination, decoder.m_MemorySource, count);
    decoder.m_MemorySource += count;
    decoder.m_MemoryRemaining -= uint32_t(count);
    return count;
}
