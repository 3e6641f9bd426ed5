/*
 * Times getting one 2048 x 2048 texture from a temporary file into GL, by the engine's texture
 * class and by plain read() and GL calls. A shared setup creates the device and writes the file on
 * first use, and each benchmark reads that file again in every iteration. The engine paths
 * deserialize a texture object and upload it; the baselines take the texels at a known offset in
 * the same bytes. Each iteration ends its upload with glFinish, so queued work is inside the
 * measured time. The main function prints the ratios and then removes the file.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/FileCacherRead.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// At four bytes a texel this gives 2048 * 2048 * 4 = 16,777,216 bytes of pixels.
constexpr int kUploadSide = 2048;
// The block size the persistent manager opens serialized files with.
constexpr size_t kSerializedFileBlockSize = 7168;

// Handed to the device setup as a callback, which has to be in place before CreateGfxDevice is
// called.
int SelectUploadBenchGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// The registration callback stored under Texture's class ID; what it registers is the class info
// of Texture2D, the type the benchmarks create.
void RegisterUploadBenchClasses()
{
    Texture2D::RegisterClassInfo();
}

// The GL device on a 1 x 1 display, the texture classes, and a file holding
// one non-readable 2048 x 2048 RGBA32 texture as the binary transfer writes it.
struct UploadBenchSetup
{
    // Null means the setup failed, either at device creation or at writing the file. Each
    // benchmark tests it before touching anything else.
    GfxDeviceGLES* device = nullptr;
    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // chose.
    char path[64] = "/tmp/deroz-texture-bench-XXXXXX";
    // Where the texels start in the file, for the baselines that bypass the deserializer.
    size_t pixelOffset = 0;
    // Stays zero until the whole file has been written; the main function uses that to decide
    // whether there is a file to remove.
    uint64_t fileSize = 0;
};

UploadBenchSetup* GetUploadBenchSetup()
{
    // Built by the first caller and kept by pointer without being deleted, so the device outlives
    // every benchmark that shares it.
    static UploadBenchSetup* const shared = []
    {
        // The last argument of 0 keeps a value already present in the environment. The variable
        // has to be set before the GL context is created to have an effect on it.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        auto* const setup = new UploadBenchSetup();
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(1, 1);
        RegisterGfxDeviceGLES();
        // The backend and the API query are both registered before CreateGfxDevice, which has no
        // argument naming the backend.
        SetSelectedRenderingAPIQuery(&SelectUploadBenchGLES3);
        setup->device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        if (setup->device == nullptr)
            return setup;

        InitializeFileSystem();
        CreateAsyncReadManager();
        RegisterEventManagerInitCleanup();
        ExecuteInitializeCallbacks();
        Object::StaticInitialize(nullptr);
        RegisterClassCallbacks(Texture::kClassID, &RegisterUploadBenchClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        Object::InitializeAllClasses();

        Texture2D source(MemoryLabel::Texture);
        source.InitTexture(kUploadSide, kUploadSide, TextureFormat::RGBA32, 0, 1, 1);
        // The accessor's result is cast to a mutable pointer so that the texels can be filled in
        // place.
        SharedTextureData* const data = const_cast<SharedTextureData*>(source.GetTextureData());
        // The product is cut to a byte, so i = 20 gives 260 - 256 = 4. As 13 is odd, each run of
        // 256 bytes holds all 256 values, which keeps the image from being one flat colour.
        for (size_t i = 0; i < data->GetDataSize(); ++i)
            data->GetData()[i] = uint8_t(i * 13);
        source.SetIsReadable(false);

        BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
        BinaryWriteTransfer transfer(kTransferOptionsNone);
        transfer.GetCachedWriter().Init(&cache);
        source.Transfer(transfer);
        // The writer is ended before the length and the blocks are taken, so the copy below is
        // made from a finished stream.
        transfer.GetCachedWriter().End();
        std::vector<uint8_t> bytes(size_t(cache.GetFileLength()));
        // Gathers the writer's separate blocks into one contiguous buffer. The reader must be
        // given the writer's own block size, or offsets would map to the wrong blocks.
        MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        reader.DirectRead(bytes.data(), 0, bytes.size());
        const int file = mkstemp(setup->path);
        // A short write counts as a failure too. Clearing the device makes every benchmark report
        // an error and not time a truncated file.
        if (file < 0 || write(file, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        {
            setup->device = nullptr;
            return setup;
        }
        close(file);
        // The offset below is worked out from the end, so the length of the fields before the
        // texels need not be known: a file of H + 16,777,216 + 12 bytes gives H.
        setup->fileSize = bytes.size();
        // The texels are the last bytes before the empty stream record (12 bytes).
        setup->pixelOffset = bytes.size() - 12 - size_t(kUploadSide) * kUploadSide * 4;
        return setup;
    }();
    return shared;
}

// Reads the whole file into a buffer, deserializes a texture from that buffer and uploads it. The
// texels are thus moved once by read() and again when the texture takes its own copy.
void BM_Texture2DLoadAndUploadFromFile(benchmark::State& state)
{
    UploadBenchSetup& setup = *GetUploadBenchSetup();
    if (setup.device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    // Allocated once before the loop, so the cost of this buffer is not part of an iteration.
    std::vector<uint8_t> bytes(setup.fileSize);
    for (auto _ : state)
    {
        // A new texture in each iteration, so creating and destroying its pixel storage is timed
        // as well.
        Texture2D texture(MemoryLabel::Texture);
        {
            const int file = open(setup.path, O_RDONLY);
            // The qualifier is required: within its own initializer, the plain name would mean the
            // variable being declared.
            const ssize_t read = ::read(file, bytes.data(), bytes.size());
            close(file);
            benchmark::DoNotOptimize(read);
            uint8_t* blocks[1] = {bytes.data()};
            // The block size equals the file size, so every offset falls into the single block.
            MemoryCacherReadBlocks cacher(blocks, bytes.size(), bytes.size());
            BinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::Texture);
            transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
            texture.Transfer(transfer);
            transfer.GetCachedReader().End();
        }
        texture.UploadTexture(false);
        // GL may queue the upload and return early; waiting here charges it to the iteration that
        // issued it.
        gl.glFinish();
        benchmark::DoNotOptimize(texture.IsUploaded());
        // Each iteration gives up its device texture, so the next one starts with nothing
        // uploaded.
        texture.UnloadFromDevice(true);
    }
}
BENCHMARK(BM_Texture2DLoadAndUploadFromFile)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same texture read the way a serialized file opened from its path reads
// it: through the engine's file reader, whose whole blocks go straight from the
// file into the texture's pixel block.
void BM_Texture2DLoadThroughFileReaderAndUpload(benchmark::State& state)
{
    UploadBenchSetup& setup = *GetUploadBenchSetup();
    if (setup.device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    for (auto _ : state)
    {
        Texture2D texture(MemoryLabel::Texture);
        {
            // Constructed inside the loop, so opening the file is timed. The pixels span
            // 16,777,216 / 7168, about 2340.6 blocks, so they cannot consist of whole blocks
            // alone.
            FileCacherRead cacher(setup.path, kSerializedFileBlockSize);
            BinaryReadTransfer transfer(kTransferOptionsNone, MemoryLabel::Texture);
            transfer.GetCachedReader().Init(&cacher, 0, setup.fileSize);
            texture.Transfer(transfer);
            transfer.GetCachedReader().End();
        }
        // A failed read would make the timing meaningless, so the width is checked before the
        // upload. SkipWithError does not leave the loop by itself, hence the break.
        if (texture.GetDataWidth() != kUploadSide)
        {
            state.SkipWithError("the texture was not read");
            break;
        }
        texture.UploadTexture(false);
        gl.glFinish();
        benchmark::DoNotOptimize(texture.IsUploaded());
        texture.UnloadFromDevice(true);
    }
}
BENCHMARK(BM_Texture2DLoadThroughFileReaderAndUpload)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The shortest path to the same pixels: GL takes the texels straight from the read buffer, with no
// texture object and no copy in between.
void BM_ReadAndTexImage2D(benchmark::State& state)
{
    UploadBenchSetup& setup = *GetUploadBenchSetup();
    if (setup.device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    std::vector<uint8_t> bytes(setup.fileSize);
    for (auto _ : state)
    {
        const int file = open(setup.path, O_RDONLY);
        const ssize_t read = ::read(file, bytes.data(), bytes.size());
        close(file);
        benchmark::DoNotOptimize(read);
        GLuint texture = 0;
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // Set explicitly so that the result does not depend on what the device left. Rows here are
        // 8192 bytes, a multiple of every alignment GL accepts.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL has consumed the client memory by the time this returns, so the next iteration may
        // overwrite the buffer.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kUploadSide, kUploadSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        bytes.data() + setup.pixelOffset);
        gl.glFinish();
        gl.glDeleteTextures(1, &texture);
    }
    // The calls above changed the texture binding and the unpack alignment without going through
    // the device. Its record of GL state must be dropped before later benchmarks draw on it.
    setup.device->InvalidateState();
}
BENCHMARK(BM_ReadAndTexImage2D)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The unavoidable work of a texture that keeps its pixels in a block of its
// own: read() of the file, a fresh block, the copy of the texels into it and
// glTexImage2D from the block.
void BM_ReadCopyIntoBlockAndTexImage2D(benchmark::State& state)
{
    UploadBenchSetup& setup = *GetUploadBenchSetup();
    if (setup.device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    std::vector<uint8_t> bytes(setup.fileSize);
    const size_t pixelBytes = size_t(kUploadSide) * kUploadSide * 4;
    for (auto _ : state)
    {
        const int file = open(setup.path, O_RDONLY);
        const ssize_t read = ::read(file, bytes.data(), bytes.size());
        close(file);
        benchmark::DoNotOptimize(read);
        // Allocated and freed in each iteration, so the cost of obtaining and first touching new
        // memory is timed, as it is for a new texture.
        uint8_t* const block = static_cast<uint8_t*>(std::malloc(pixelBytes + 4));
        std::memcpy(block, bytes.data() + setup.pixelOffset, pixelBytes);
        GLuint texture = 0;
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kUploadSide, kUploadSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, block);
        gl.glFinish();
        gl.glDeleteTextures(1, &texture);
        std::free(block);
    }
    setup.device->InvalidateState();
}
BENCHMARK(BM_ReadCopyIntoBlockAndTexImage2D)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same work with the device calls a GL ES 3 upload makes: the level's
// immutable storage first (glTexStorage2D, which the driver clears), then
// the texels with glTexSubImage2D.
void BM_ReadCopyIntoBlockTexStorageAndSubImage(benchmark::State& state)
{
    UploadBenchSetup& setup = *GetUploadBenchSetup();
    if (setup.device == nullptr)
    {
        state.SkipWithError("no GL device");
        return;
    }
    const GLFunctionsGLES& gl = setup.device->GetCallLayer().gl;
    std::vector<uint8_t> bytes(setup.fileSize);
    const size_t pixelBytes = size_t(kUploadSide) * kUploadSide * 4;
    for (auto _ : state)
    {
        const int file = open(setup.path, O_RDONLY);
        const ssize_t read = ::read(file, bytes.data(), bytes.size());
        close(file);
        benchmark::DoNotOptimize(read);
        uint8_t* const block = static_cast<uint8_t*>(std::malloc(pixelBytes + 4));
        std::memcpy(block, bytes.data() + setup.pixelOffset, pixelBytes);
        GLuint texture = 0;
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        // Immutable storage needs a sized format, and it cannot be specified again for the same
        // texture, so each iteration must create a new name.
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kUploadSide, kUploadSide);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Fills level 0 from offset (0, 0); the storage already exists, so only texels are passed.
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSide, kUploadSide, GL_RGBA, GL_UNSIGNED_BYTE, block);
        gl.glFinish();
        gl.glDeleteTextures(1, &texture);
        std::free(block);
    }
    setup.device->InvalidateState();
}
BENCHMARK(BM_ReadCopyIntoBlockTexStorageAndSubImage)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The last two arguments are the registered names of the benchmarks being compared, so
    // renaming a benchmark means changing it here too.
    reporter.PrintRatio("Load and upload of a 2048 x 2048 RGBA32 texture from its file (Texture2D read and upload vs "
                        "read() of the bytes plus glTexImage2D)",
                        "BM_Texture2DLoadAndUploadFromFile", "BM_ReadAndTexImage2D");
    reporter.PrintRatio("The same against its unavoidable work (read(), a fresh pixel block, the texel copy into it "
                        "and glTexImage2D from it)",
                        "BM_Texture2DLoadAndUploadFromFile", "BM_ReadCopyIntoBlockAndTexImage2D");
    reporter.PrintRatio("That unavoidable work (the floor of a read from memory whose bytes the texture cannot keep) "
                        "vs read() of the bytes plus glTexImage2D",
                        "BM_ReadCopyIntoBlockAndTexImage2D", "BM_ReadAndTexImage2D");
    reporter.PrintRatio("The same against that work with the calls an upload to GL ES 3 makes (immutable storage with "
                        "glTexStorage2D, then glTexSubImage2D)",
                        "BM_Texture2DLoadAndUploadFromFile", "BM_ReadCopyIntoBlockTexStorageAndSubImage");
    reporter.PrintRatio("The same texture read through the engine's file reader, as a serialized file opened from its "
                        "path reads it, and uploaded, vs read() of the bytes plus glTexImage2D",
                        "BM_Texture2DLoadThroughFileReaderAndUpload", "BM_ReadAndTexImage2D");
    benchmark::Shutdown();
    // Usually returns the setup the benchmarks used. If a filter left all of them out, this call
    // builds it, and the file it wrote is removed straight away.
    if (GetUploadBenchSetup()->fileSize != 0)
        std::remove(GetUploadBenchSetup()->path);
    return 0;
}
