/*
 * Writes texture fields one after another in the order a stored file holds them, so that a test
 * can put any value in any field and hand the result to a reader. The defaults of each struct
 * describe a small texture whose sizes agree with each other, and a test changes only what it
 * wants to differ. Transfer sends the fields through whatever transfer object it is given, so the
 * order of its calls is the file layout and must not change. With swapped set, integers, lengths
 * and settings go out byte-reversed while the pixel bytes go out as the test filled them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

// Writes an int field, in the other byte order when swapped.
template <class TransferFunction>
void TransferStoredInt(TransferFunction& transfer, int32_t value, const char* name, const bool swapped)
{
    // The parameter is a copy, so swapping it leaves the caller's field alone and the same struct
    // can be written again. A width of 4, 0x00000004, goes out as 0x04000000.
    if (swapped)
        value = SwapStored(value);
    transfer.Transfer(value, name);
}

// A texture name as a file holds it; swapped files swap the length only.
template <class TransferFunction>
void TransferStoredName(TransferFunction& transfer, std::string& name, const bool swapped)
{
    if (!swapped)
    {
        transfer.Transfer(name, "m_Name");
        return;
    }
    // The string is taken apart here so that its length can be reversed on its own; the characters
    // are single bytes and have no order to reverse.
    TransferStoredInt(transfer, int32_t(name.size()), "size", true);
    transfer.TransferTypelessData(uint32_t(name.size()), name.data());
}

// The fields of a stored Texture2D (or, with sourceTextures, Cubemap) as a
// file lays them out, so that tests can craft any of them.
struct StoredTexture2D
{
    // Version 1 writes the m_MipMap flag; any other value writes m_MipCount in its place.
    int version = 2;
    bool swapped = false;
    std::string name = "stored";
    int32_t width = 4;
    int32_t height = 4;
    // Has to agree with the sides and the format: 4 x 4 texels of 4 bytes make 64. A test that
    // changes one of them sets this and bytes anew, unless the mismatch is what it is after.
    int32_t imageSize = 64;
    int32_t format = 5;
    int32_t mipCount = 1;
    bool mipMap = false;
    bool readable = true;
    bool readAllowed = true;
    int32_t imageCount = 1;
    int32_t dimension = 2;
    GLTextureSettings settings;
    int32_t lightmapFormat = 0;
    int32_t colorSpace = 0;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 0x11);
    // -1: the size of bytes.
    int32_t storedByteCount = -1;
    uint32_t streamOffset = 0;
    uint32_t streamSize = 0;
    std::string streamPath;
    // A negative count leaves the list out of the layout, as a Texture2D needs; 0 would still
    // write a count with no entries after it.
    int32_t sourceTextureCount = -1;

    static const char* GetTypeString() { return "Texture2D"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TransferStoredName(transfer, name, swapped);
        TransferStoredInt(transfer, width, "m_Width", swapped);
        TransferStoredInt(transfer, height, "m_Height", swapped);
        TransferStoredInt(transfer, imageSize, "m_CompleteImageSize", swapped);
        TransferStoredInt(transfer, format, "m_TextureFormat", swapped);
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            TransferStoredInt(transfer, mipCount, "m_MipCount", swapped);
        transfer.Transfer(readable, "m_IsReadable");
        transfer.Transfer(readAllowed, "m_ReadAllowed");
        // The flags above are narrower than the integers that follow. Without the padding at this
        // point, the reader would look for m_ImageCount and all later fields at the wrong offset.
        transfer.Align();
        TransferStoredInt(transfer, imageCount, "m_ImageCount", swapped);
        TransferStoredInt(transfer, dimension, "m_TextureDimension", swapped);
        // The settings go out as one block, so their four fields are reversed beforehand, in a
        // copy that keeps the struct's own settings in native order.
        GLTextureSettings stored = settings;
        if (swapped)
        {
            stored.m_FilterMode = SwapStored(stored.m_FilterMode);
            stored.m_Aniso = SwapStored(stored.m_Aniso);
            stored.m_MipBias = SwapStored(stored.m_MipBias);
            stored.m_WrapMode = SwapStored(stored.m_WrapMode);
        }
        transfer.Transfer(stored, "m_TextureSettings");
        TransferStoredInt(transfer, lightmapFormat, "m_LightmapFormat", swapped);
        TransferStoredInt(transfer, colorSpace, "m_ColorSpace", swapped);
        // Zero is a real count, which is why the test is >= 0: a test can state 0 bytes outright,
        // and only a negative value falls back to the size of the vector.
        uint32_t count = storedByteCount >= 0 ? uint32_t(storedByteCount) : uint32_t(bytes.size());
        if (swapped)
        {
            TransferStoredInt(transfer, int32_t(count), "image data", true);
            transfer.TransferTypelessData(uint32_t(bytes.size()), bytes.data());
        }
        else
        {
            transfer.TransferTypelessDataHeader("image data", count);
            // Sends the bytes that exist, whatever the count before them said. With a count of 32
            // and 64 bytes, the fields behind would sit 32 bytes further on than a reader expects.
            transfer.TransferTypelessData(uint32_t(bytes.size()), bytes.data());
        }
        transfer.Align();
        if (swapped)
        {
            // The casts to int32_t keep the 32 bits as they are, so the reversal also holds for
            // offsets above the signed range.
            TransferStoredInt(transfer, int32_t(streamOffset), "offset", true);
            TransferStoredInt(transfer, int32_t(streamSize), "size", true);
            TransferStoredName(transfer, streamPath, true);
        }
        else
        {
            StreamingInfo stream;
            stream.offset = streamOffset;
            stream.size = streamSize;
            stream.path = streamPath;
            transfer.Transfer(stream, "m_StreamData");
        }
        if (sourceTextureCount >= 0)
        {
            TransferStoredInt(transfer, sourceTextureCount, "m_SourceTextures", swapped);
            for (int32_t i = 0; i < sourceTextureCount; ++i)
            {
                TransferStoredInt(transfer, 0, "m_FileID", swapped);
                // Zero has the same bytes in either order, so the 64-bit ID needs no swapping,
                // unlike the count before it.
                int64_t pathID = 0;
                transfer.Transfer(pathID, "m_PathID");
            }
        }
    }
};

// A stored Texture3D.
struct StoredTexture3D
{
    int version = 2;
    bool swapped = false;
    std::string name = "volume";
    int32_t width = 2;
    int32_t height = 2;
    int32_t depth = 2;
    int32_t format = 5;
    int32_t mipCount = 1;
    bool mipMap = false;
    // 2 x 2 x 2 texels of 4 bytes make 32. This field, the count before the image data and the
    // length of bytes each state the size separately, so a test can make one disagree with the
    // others.
    int32_t dataSize = 32;
    GLTextureSettings settings;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(32, 0x22);
    int32_t storedByteCount = -1;

    static const char* GetTypeString() { return "Texture3D"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        TransferStoredName(transfer, name, swapped);
        TransferStoredInt(transfer, width, "m_Width", swapped);
        TransferStoredInt(transfer, height, "m_Height", swapped);
        TransferStoredInt(transfer, depth, "m_Depth", swapped);
        TransferStoredInt(transfer, format, "m_Format", swapped);
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            TransferStoredInt(transfer, mipCount, "m_MipCount", swapped);
        transfer.Align();
        // Reversed by hand because the field is transferred as unsigned, while TransferStoredInt
        // takes a signed value. 32, or 0x20, goes out as 0x20000000.
        uint32_t storedDataSize = swapped ? __builtin_bswap32(uint32_t(dataSize)) : uint32_t(dataSize);
        transfer.Transfer(storedDataSize, "m_DataSize");
        GLTextureSettings stored = settings;
        if (swapped)
        {
            stored.m_FilterMode = SwapStored(stored.m_FilterMode);
            stored.m_Aniso = SwapStored(stored.m_Aniso);
            stored.m_MipBias = SwapStored(stored.m_MipBias);
            stored.m_WrapMode = SwapStored(stored.m_WrapMode);
        }
        transfer.Transfer(stored, "m_TextureSettings");
        uint32_t count = storedByteCount >= 0 ? uint32_t(storedByteCount) : uint32_t(bytes.size());
        if (swapped)
        {
            TransferStoredInt(transfer, int32_t(count), "image data", true);
            transfer.TransferTypelessData(uint32_t(bytes.size()), bytes.data());
        }
        else
        {
            transfer.TransferTypelessDataHeader("image data", count);
            transfer.TransferTypelessData(uint32_t(bytes.size()), bytes.data());
        }
        transfer.Align();
    }
};
