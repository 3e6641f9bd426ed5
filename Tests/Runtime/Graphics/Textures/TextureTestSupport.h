/*
 * Gives texture tests a fixture that swaps in a recording device and fixed capabilities, and
 * helpers that make textures with known bytes and pass objects through the converting read. Tests
 * create textures with Make or MakePatterned, act on them and inspect the device's recorded calls.
 * The device pointer and the capabilities are process-wide, so set-up and tear-down must stay
 * paired. The read helpers all follow one path: build a type tree, write the bytes, then read them
 * into a second object guided by that tree.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Support/RecordingGfxDevice.h"

inline void RegisterTextureTestClasses()
{
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
    Texture3D::RegisterClassInfo();
}

// The texture classes in a fresh object model over a recording device with
// full non-power-of-two support, volume textures and 16384-texel textures.
// Process-wide texture settings and the capabilities are restored after.
class TextureFixture : public ObjectModelTest
{
protected:
    // The capabilities are saved before any is changed, and the device is installed before the
    // object model starts, so class initialisation already finds both in place.
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = 16384;
        caps.npotSupport = 2;
        caps.has3DTextures = true;
        SetGfxDevice(&device);
        ObjectModelTest::SetUp();
    }
    // The object model goes down first, while the recording device is still installed, so textures
    // destroyed there can still reach it. The device is a member of this fixture, so the global
    // pointer must be cleared before the fixture dies.
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        Texture::SetMasterTextureLimit(0, false);
        SetAnisotropicFilteringMode(kAnisoPerTexture, true);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // The three classes are registered in one callback under the base Texture ID, next to the
    // shared initialise and cleanup functions.
    void RegisterClasses() override
    {
        RegisterClassCallbacks(Texture::kClassID, &RegisterTextureTestClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
    }

    // The cast is unchecked: T::kClassID must name T itself, and the class must be registered by
    // RegisterClasses. The caller gets a reference and does not own the object.
    template <class T>
    T& Make()
    {
        return *static_cast<T*>(
            Object::CreateByClassID(T::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
    }

    // A readable texture whose level-0 bytes count up from `seed`.
    Texture2D& MakePatterned(const int32_t width, const int32_t height, const TextureFormat format,
                             const int32_t flags = 0, const uint8_t seed = 1)
    {
        Texture2D& texture = Make<Texture2D>();
        // EXPECT, because a gtest ASSERT returns without a value and so cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(texture.InitTexture(width, height, format, flags, 1, -1));
        SharedTextureData* const data = const_cast<SharedTextureData*>(texture.GetTextureData());
        // Fills the whole data block, further mip levels included. Bytes step by 7 and wrap at
        // 256: seed 1 gives 1, 8, 15 and so on up to 253, then 4. As 7 is odd, a value comes back
        // only after 256 bytes.
        for (size_t i = 0; i < data->GetDataSize(); ++i)
            data->GetData()[i] = uint8_t(seed + i * 7);
        return texture;
    }

    std::vector<std::string> Uploads() const { return device.CallsNamed("UploadTexture2D"); }

    RecordingGfxDevice device;

private:
    // A full copy, so a test may change any capability without restoring it.
    GraphicsCaps m_SavedCaps;
};

// Returns a copy that stays valid when the texture changes later, and an empty vector for a
// texture without data.
inline std::vector<uint8_t> TextureBytes(const Texture2D& texture)
{
    const SharedTextureData* const data = texture.GetTextureData();
    if (data == nullptr)
        return {};
    // The images without the tail pixel, which files do not hold.
    const size_t size = std::min(data->GetDataSize(), size_t(data->GetImageSize() * data->GetImageCount()));
    return std::vector<uint8_t>(data->GetData(), data->GetData() + size);
}

// Reads an object's type-tree form back through the converting read.
template <class T>
void TypeTreeRoundTrip(T& source, T& destination, const uint32_t readOptions = kTransferOptionsNone)
{
    // The tree is built from the source itself, so it describes exactly the layout that
    // WriteBinary produces next.
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &source, sizeof(T));
    source.TransferTypeTreeBuild(build);
    const std::vector<uint8_t> bytes = WriteBinary(source);
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), readOptions, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    destination.TransferTypeTreeRead(transfer);
    // Ends the reader while the cacher and its blocks, both locals, still exist.
    transfer.GetCachedReader().End();
}

// Reads bytes laid out as `Stored` describes into an object, through the
// converting read.
template <class Stored, class T>
void ReadStoredLayout(Stored& stored, T& destination)
{
    // The tree comes from Stored, not from T, so T has to match its fields against a layout that
    // may differ from its own in names, types or order.
    TypeTree tree;
    BuildTypeTree(stored, tree);
    const std::vector<uint8_t> bytes = WriteBinary(stored);
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    destination.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
}

// Reverses the four bytes, so 1 becomes 0x01000000 and a second call restores it. The detour
// through unsigned keeps the shifted bits free of sign effects.
inline int32_t SwapStored(const int32_t value)
{
    return int32_t(__builtin_bswap32(uint32_t(value)));
}

// Works on the bit pattern through memcpy, since a cast would convert the value. 1.0f, 0x3F800000,
// becomes 0x0000803F, so the result is meant for storing, not for arithmetic.
inline float SwapStored(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    bits = __builtin_bswap32(bits);
    float swapped;
    std::memcpy(&swapped, &bits, 4);
    return swapped;
}
