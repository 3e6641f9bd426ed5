/*
 * Runs textures through the real GL device and compares what GL returns with the bytes that went
 * in. Two tests draw a 32 x 32 pattern over the display and read it back, while the cube map and
 * streaming tests attach the texture to a framebuffer and read its texels directly. Those direct
 * reads bypass the device, so they end by telling it to forget its cached state. The fixture
 * starts an object model for each test and deletes the objects left in it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Runtime/Graphics/Textures/GL/TextureObjectModelGLES.h"
#include "Tests/Runtime/Graphics/Textures/StoredTextureLayouts.h"

namespace
{
void RegisterGLTextureClasses()
{
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
}

// A 32 x 32 RGBA32 pattern: red and green ramps, blue checks, opaque.
OwnedImage MakePatternImage()
{
    // Red depends on x alone and green on y alone, so a flipped, shifted or transposed read-back
    // cannot match the pattern.
    OwnedImage image(32, 32, TextureFormat::RGBA32);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            uint8_t* const pixel = image.GetRow(y) + x * 4;
            pixel[0] = uint8_t(x * 8);
            pixel[1] = uint8_t(y * 8);
            pixel[2] = ((x / 4 + y / 4) & 1) ? 255 : 0;
            pixel[3] = 255;
        }
    }
    return image;
}
} // namespace

// Texture assets over the GL device on Mesa, in a fresh object model.
class TextureGLESTest : public TextureObjectModelGLESTest
{
protected:
    // The classes are passed as a callback because they have to be registered while the object
    // model starts, not before it.
    void SetUp() override { StartTextureObjectModel(&RegisterGLTextureClasses); }
    void TearDown() override { StopTextureObjectModel(); }

    template <class T>
    T& Make()
    {
        // The test does not own the object: StopTextureObjectModel finds the objects still alive
        // and deletes them.
        return *static_cast<T*>(
            Object::CreateByClassID(T::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
    }

    // Draws the texture over the whole display with point sampling.
    void DrawFullScreen(Texture& texture)
    {
        // Point sampling and clamping keep neighbouring texels from blending, which the exact byte
        // comparisons depend on.
        texture.SetFilterMode(kTexFilterNearest);
        texture.SetWrapMode(kTexWrapClamp);
        DrawTextureFullScreen(texture.GetTextureID());
    }

    // Goes through GetRow for each row, so that padding between rows would not enter the result.
    // The 4 fits four-byte formats alone.
    static std::vector<uint8_t> ImageBytes(const ImageView& image)
    {
        std::vector<uint8_t> bytes;
        for (int y = 0; y < image.GetHeight(); ++y)
            bytes.insert(bytes.end(), image.GetRow(y), image.GetRow(y) + image.GetWidth() * 4);
        return bytes;
    }
};

TEST_F(TextureGLESTest, AnUploadedTextureDrawsAsItsPixels)
{
    const OwnedImage pattern = MakePatternImage();
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(32, 32, TextureFormat::RGBA32, Texture2D::kInitMipChain, 1, -1));
    ImageView level;
    ASSERT_TRUE(texture.GetWritableImage(level));
    level.Blit(pattern, kImageBlitCopy);
    texture.Apply(true, false);
    // The record exists once Apply has created the GL texture; stopping here keeps a missing
    // upload from looking like a drawing fault.
    ASSERT_NE(FindGLTextureRecord(texture.GetTextureID()), nullptr);

    DrawFullScreen(texture);
    EXPECT_EQ(ReadBack().rgba, ImageBytes(pattern));
}

TEST_F(TextureGLESTest, ACubeMapUploadsSixFaces)
{
    Cubemap& cube = Make<Cubemap>();
    ASSERT_TRUE(cube.InitTexture(4, 4, TextureFormat::RGBA32, 0, 6, -1));
    for (int face = 0; face < 6; ++face)
    {
        // Each face gets its own colour, so swapped faces are noticed. Face 3 has red 3 / 5 and
        // green 2 / 5, read back below as 153 and 102.
        const std::vector<ColorRGBAf> colors(16, ColorRGBAf(face / 5.0f, 1.0f - face / 5.0f, 0.5f, 1.0f));
        cube.SetPixels(0, 0, 4, 4, 16, colors.data(), 0, face);
    }
    cube.UploadTexture(false);
    ASSERT_NE(FindGLTextureRecord(cube.GetTextureID()), nullptr);

    const GLFunctionsGLES& gl = device->GetCallLayer().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int face = 0; face < 6; ++face)
    {
        // GL numbers the six face targets in sequence from positive X, so adding the face index
        // selects the target.
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face,
                                  GetGLTextureName(cube.GetTextureID()), 0);
        ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        uint8_t texel[4] = {};
        // Reads the corner furthest from the origin of the 4 x 4 face, which a partly filled face
        // would miss.
        gl.glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        EXPECT_EQ(texel[0], uint8_t(face * 51)) << face;
        EXPECT_EQ(texel[1], uint8_t(255 - face * 51)) << face;
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The framebuffer was bound through raw GL calls that the device did not see, so what it
    // remembers of the GL state can no longer be relied on.
    device->InvalidateState();
}

TEST_F(TextureGLESTest, ALoadedPngReadsBack)
{
    const OwnedImage pattern = MakePatternImage();
    dynamic_array<uint8_t> png(MemoryLabel::TempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(pattern, png));
    Texture2D& texture = Make<Texture2D>();
    // The PNG is lossless, so the drawn result has to equal the pattern exactly.
    ASSERT_TRUE(LoadImageIntoTextureAndApply(texture, png.data(), png.size(), false, false));
    DrawFullScreen(texture);
    EXPECT_EQ(ReadBack().rgba, ImageBytes(pattern));
}

namespace
{
// Level 0 of a 2D GL texture, read through a framebuffer.
std::vector<uint8_t> ReadGLTextureLevel(GfxDeviceGLES& device, const TextureID texture, const int width,
                                        const int height)
{
    const GLFunctionsGLES& gl = device.GetCallLayer().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetGLTextureName(texture), 0);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GLenum(GL_FRAMEBUFFER_COMPLETE))
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    else
        pixels.clear();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    device.InvalidateState();
    return pixels;
}
} // namespace

TEST_F(TextureGLESTest, AStreamedTextureReadsBackLikeTheSynchronousUpload)
{
    constexpr int kSide = 256;
    constexpr uint32_t kOffset = 64;
    std::vector<uint8_t> file(kOffset + size_t(kSide) * kSide * 4);
    // One row is 1024 bytes, and 31 * 1024 is a multiple of 256, so the first term alone would
    // make all rows equal. The i >> 10 term shifts the values every 1024 bytes, so rows out of
    // order are noticed.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = uint8_t(i * 31 + (i >> 10));
    // The process id keeps test processes running side by side in one directory from writing to
    // the same file.
    const std::string path = "streamed_gles_" + std::to_string(getpid()) + ".resS";
    FILE* const out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    // Both services must exist before the streamed texture loads; they are taken down in the
    // opposite order at the end.
    CreateAsyncReadManager();
    CreateAsyncTextureUploader();

    Texture2D& synchronous = Make<Texture2D>();
    ASSERT_TRUE(synchronous.InitTexture(kSide, kSide, TextureFormat::RGBA32, 0, 1, 1));
    SharedTextureData* const block = const_cast<SharedTextureData*>(synchronous.GetTextureData());
    // Skips the 64 leading bytes, so both textures get the same pixels and a loader that ignored
    // the offset would differ.
    std::copy(file.begin() + kOffset, file.end(), block->GetData());
    synchronous.UploadTexture(false);

    StoredTexture2D stored;
    stored.width = kSide;
    stored.height = kSide;
    stored.format = int32_t(TextureFormat::RGBA32);
    stored.imageSize = kSide * kSide * 4;
    // No pixels are stored inline: the 256 x 256 x 4 = 262144 bytes are described by path, offset
    // and size.
    stored.bytes.clear();
    stored.storedByteCount = 0;
    stored.readable = false;
    stored.streamPath = path;
    stored.streamOffset = kOffset;
    stored.streamSize = uint32_t(stored.imageSize);
    Texture2D& streamed = Make<Texture2D>();
    ReadBinary<BinaryReadTransfer>(WriteBinary(stored), streamed);
    streamed.PostLoadSetupThreaded();
    // A live request proves that the load took the streaming path, since matching pixels alone
    // would not show it.
    ASSERT_NE(streamed.GetAsyncUploadHandle().request, nullptr);
    streamed.PostLoadSetup(0);

    const std::vector<uint8_t> expected = ReadGLTextureLevel(*device, synchronous.GetTextureID(), kSide, kSide);
    // A failed read gives an empty vector, and two empty vectors would compare equal; the size
    // check rules that out.
    ASSERT_EQ(expected.size(), size_t(kSide) * kSide * 4);
    // Comparing with the file first keeps two textures that are wrong in the same way from
    // passing.
    EXPECT_EQ(expected, std::vector<uint8_t>(file.begin() + kOffset, file.end()));
    EXPECT_EQ(ReadGLTextureLevel(*device, streamed.GetTextureID(), kSide, kSide), expected);

    DestroyAsyncTextureUploader();
    DestroyAsyncReadManager();
    std::remove(path.c_str());
}
