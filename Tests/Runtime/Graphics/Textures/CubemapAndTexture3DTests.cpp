/*
 * Checks how cube maps and volume textures are shaped, stored and handed to the graphics device.
 * The tests build a texture through InitTexture or Init, then compare its bytes, its log lines or
 * the text of the calls that the fixture's device recorded. Hand-made stored layouts take the
 * readers to shapes that Init would refuse, such as a face that is not square or a side out of
 * range. The two kinds of failure differ for a volume: a refused Init keeps the old data, while a
 * refused read leaves the texture empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Textures/StoredTextureLayouts.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

namespace
{
using CubemapTests = TextureFixture;
using Texture3DTests = TextureFixture;

// Copies the whole mip chain, so that two volumes compare by length and content and not by
// pointer.
std::vector<uint8_t> VolumeBytes(const Texture3D& texture)
{
    return std::vector<uint8_t>(texture.GetData(), texture.GetData() + texture.GetDataSize());
}

TEST_F(CubemapTests, InitRequiresSquarePowerOfTwoFaces)
{
    Cubemap& cube = Make<Cubemap>();
    EXPECT_EQ(cube.GetSourceTextures().size(), 6u);
    EXPECT_EQ(cube.GetDimension(), kTexDimCube);
    struct Case
    {
        int width, height;
        const char* message;
    };
    const Case cases[] = {{64, 32, "Cubemap faces must be square"}, {48, 48, "Texture has non-power of two size"}};
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the expected list at one line; a shared one would
        // still hold the first case's message in the second.
        LogCapture log;
        EXPECT_FALSE(cube.InitTexture(c.width, c.height, TextureFormat::ARGB32, 0, 1, -1));
        EXPECT_EQ(LoggedLines(log), std::vector<std::string>{c.message});
    }
    // One image is asked for, yet the cube reports 6. The chain 16, 8, 4, 2, 1 gives the 5 levels.
    ASSERT_TRUE(cube.InitTexture(16, 16, TextureFormat::ARGB32, Texture2D::kInitMipChain, 1, -1));
    EXPECT_EQ(cube.GetImageCount(), 6);
    EXPECT_EQ(cube.CountMipmaps(), 5);
}

TEST_F(CubemapTests, UploadSendsSixFacesAndClampsTheWrapMode)
{
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(8, 8, TextureFormat::RGB24, 0, 6, -1));
    // Starts from 0 so that the 1 expected below can only come from the upload itself.
    cube.GetSettings().m_WrapMode = 0;
    device.ClearCalls();
    cube.UploadTexture(false);
    const std::vector<std::string> uploads = device.CallsNamed("UploadTextureCube");
    ASSERT_EQ(uploads.size(), 1u);
    // One face is 8 x 8 x 3 = 192 bytes, and six of them make the 1152 bytes sent in a single
    // call.
    EXPECT_EQ(uploads[0],
              "UploadTextureCube(" + std::to_string(cube.GetTextureID()) + ", ptr, 1152, 192, 8, 3, 1, 3, 0)");
    EXPECT_EQ(cube.GetSettings().m_WrapMode, 1);
    EXPECT_TRUE(cube.IsUploaded());
}

TEST_F(CubemapTests, CompressedFacesAreNotRebuilt)
{
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(16, 16, TextureFormat::ETC_RGB4, Texture2D::kInitMipChain, 6, -1));
    // A copy is needed because GetData() points into the live block; comparing the block with
    // itself after the rebuild would prove nothing.
    std::vector<uint8_t> before(cube.GetTextureData()->GetData(),
                                cube.GetTextureData()->GetData() + cube.GetTextureData()->GetDataSize());
    LogCapture log;
    cube.RebuildMipMap();
    EXPECT_EQ(LoggedLines(log), std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), cube.GetTextureData()->GetData()));
}

TEST_F(CubemapTests, RoundTripsAndRefusesFacesThatAreNotSixSquares)
{
    Cubemap& source = Make<Cubemap>();
    ASSERT_TRUE(source.InitTexture(4, 4, TextureFormat::RGBA4444, 0, 6, -1));
    // The accessor gives a const block, so the cast lets the test write a pattern straight into
    // all 4 x 4 x 2 x 6 = 192 bytes. The values wrap at 256: byte 86 holds 258 - 256 = 2.
    SharedTextureData* const data = const_cast<SharedTextureData*>(source.GetTextureData());
    for (size_t i = 0; i < data->GetDataSize(); ++i)
        data->GetData()[i] = uint8_t(i * 3);
    Cubemap& binary = Make<Cubemap>();
    ReadBinary<BinaryReadTransfer>(WriteBinary(source), binary);
    Cubemap& converted = Make<Cubemap>();
    TypeTreeRoundTrip(source, converted);
    for (Cubemap* copy : {&binary, &converted})
    {
        EXPECT_EQ(copy->GetImageCount(), 6);
        EXPECT_EQ(TextureBytes(*copy), TextureBytes(source));
        EXPECT_EQ(copy->GetSourceTextures().size(), 6u);
    }

    // Six images of 4 x 2: not square.
    StoredTexture2D stored;
    stored.height = 2;
    // 32 bytes are 4 x 2 pixels of 4 bytes, so the sizes agree with each other and the shape is
    // what gets refused.
    stored.imageSize = 32;
    stored.imageCount = 6;
    stored.bytes.assign(6 * 32, 0x44);
    stored.sourceTextureCount = 6;
    Cubemap& crafted = Make<Cubemap>();
    LogCapture log;
    ReadBinary<BinaryReadTransfer>(WriteBinary(stored), crafted);
    EXPECT_NE(log.Text().find("a cube map needs 6 square images"), std::string::npos) << log.Text();
    EXPECT_EQ(crafted.GetTextureData(), nullptr);
    // The refused cube holds no data, and uploading it must return without reaching the device.
    device.ClearCalls();
    crafted.UploadTexture(false);
    EXPECT_EQ(device.CountCalls("UploadTextureCube"), 0u);
}

TEST_F(Texture3DTests, InitChecksTheShapeAndSizesTheChain)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.Init(32, 32, 32, TextureFormat::RGBA32, true));
    EXPECT_EQ(texture.CountMipmaps(), 6);
    // The levels hold 32768 + 4096 + 512 + 64 + 8 + 1 = 37449 texels of 4 bytes. The very last
    // byte carries the 0xCD fill, so the fill covers the chain to its end.
    EXPECT_EQ(texture.GetDataSize(), 149796u);
    EXPECT_EQ(texture.GetData()[149795], 0xCD);

    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        const char* message;
    };
    const Case cases[] = {
        {4096, 1, 1, TextureFormat::ARGB32, "Texture3D has out of range width / height / depth"},
        {3, 4, 4, TextureFormat::ARGB32, "Texture3D has non-power of two size"},
        {4, 4, 4, TextureFormat::DXT1, "Invalid texture format for Texture3D"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(texture.Init(c.width, c.height, c.depth, c.format, false));
        EXPECT_EQ(LoggedLines(log), std::vector<std::string>{c.message});
        // A refused Init must not touch the volume that the texture already has, so the size stays
        // that of the first Init.
        EXPECT_EQ(texture.GetDataSize(), 149796u);
    }
}

TEST_F(Texture3DTests, UploadNeedsVolumeSupport)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.Init(4, 4, 4, TextureFormat::Alpha8, true));
    // Without volume support Apply sends nothing but keeps the bytes, which lets the second Apply
    // upload them once support is back.
    GetGraphicsCaps().has3DTextures = false;
    device.ClearCalls();
    texture.Apply(true);
    EXPECT_EQ(device.CountCalls("UploadTexture3D"), 0u);
    EXPECT_NE(texture.GetData(), nullptr);

    GetGraphicsCaps().has3DTextures = true;
    texture.Apply(false);
    // 73 bytes are the Alpha8 levels 64 + 8 + 1, so all 3 levels go up in one call.
    EXPECT_EQ(device.CallsNamed("UploadTexture3D"),
              std::vector<std::string>{"UploadTexture3D(" + std::to_string(texture.GetTextureID()) +
                                       ", ptr, 73, 4, 4, 4, 1, 3, 2)"});
}

TEST_F(Texture3DTests, RoundTripsInEveryKindAndRefusesCountMismatches)
{
    Texture3D& source = Make<Texture3D>();
    // The levels are 4 x 2 x 2, 2 x 1 x 1 and 1 x 1 x 1, since a side that has reached 1 stays
    // there: 19 texels, or 38 bytes.
    ASSERT_TRUE(source.Init(4, 2, 2, TextureFormat::RGB565, true));
    for (uint32_t i = 0; i < source.GetDataSize(); ++i)
        source.GetData()[i] = uint8_t(i * 5 + 1);
    Texture3D& binary = Make<Texture3D>();
    ReadBinary<BinaryReadTransfer>(WriteBinary(source), binary);
    Texture3D& converted = Make<Texture3D>();
    TypeTreeRoundTrip(source, converted);
    for (Texture3D* copy : {&binary, &converted})
    {
        EXPECT_EQ(copy->GetDepth(), 2);
        EXPECT_EQ(copy->CountMipmaps(), 3);
        EXPECT_EQ(VolumeBytes(*copy), VolumeBytes(source));
    }

    // The other byte order swaps 16-bit texels.
    StoredTexture3D swapped;
    swapped.swapped = true;
    swapped.format = ToInt(TextureFormat::RGB565);
    swapped.dataSize = 16;
    swapped.bytes.resize(16);
    for (size_t i = 0; i < 16; ++i)
        swapped.bytes[i] = uint8_t(i);
    Texture3D& fromSwapped = Make<Texture3D>();
    ReadBinary<SwappedBinaryReadTransfer>(WriteBinary(swapped), fromSwapped);
    ASSERT_EQ(fromSwapped.GetDataSize(), 16u);
    // The first stored texel is the byte pair 0, 1; after the swap it reads 1, 0.
    EXPECT_EQ(fromSwapped.GetData()[0], 1);
    EXPECT_EQ(fromSwapped.GetData()[1], 0);

    // Version 1 stored a mip flag.
    StoredTexture3D version1;
    version1.version = 1;
    version1.mipMap = true;
    // 36 bytes are 8 + 1 texels of 4 bytes, so the mip flag has to turn into the 2 levels expected
    // below.
    version1.dataSize = 36;
    version1.bytes.assign(36, 0x55);
    Texture3D& old = Make<Texture3D>();
    LogCapture oldLog;
    ReadStoredLayout(version1, old);
    EXPECT_TRUE(oldLog.Entries().empty()) << oldLog.Text();
    EXPECT_EQ(old.CountMipmaps(), 2);
    EXPECT_EQ(old.GetDataSize(), 36u);

    struct Case
    {
        const char* what;
        // Spoils one aspect of a default layout. The lambdas capture nothing, which is what lets
        // them convert to a plain function pointer.
        void (*craft)(StoredTexture3D&);
    };
    const Case cases[] = {
        {"count", [](StoredTexture3D& s) { s.storedByteCount = 16, s.bytes.resize(16); }},
        {"data size", [](StoredTexture3D& s) { s.dataSize = 1 << 30; }},
        {"side", [](StoredTexture3D& s) { s.width = 4096; }},
        {"format", [](StoredTexture3D& s) { s.format = 10; }},
    };
    for (const Case& c : cases)
    {
        StoredTexture3D stored;
        c.craft(stored);
        Texture3D& texture = Make<Texture3D>();
        // The texture starts with a valid volume, so the null pointer and zero size below show
        // that a refused read drops the earlier data too.
        ASSERT_TRUE(texture.Init(2, 2, 2, TextureFormat::ARGB32, false));
        LogCapture log;
        ReadBinary<BinaryReadTransfer>(WriteBinary(stored), texture);
        EXPECT_NE(log.Text().find("Texture3D 'volume' refused"), std::string::npos) << c.what << log.Text();
        EXPECT_EQ(texture.GetData(), nullptr) << c.what;
        EXPECT_EQ(texture.GetDataSize(), 0u) << c.what;
    }
}
} // namespace
