/*
 * Turns a stored request into a PNG file in two stages. On the main thread
 * CaptureRequestedScreenshot reads the frame through the hooks, once or factor x factor times,
 * into a heap-allocated job. A single writer thread then takes over the job, drops alpha, encodes,
 * writes the file and frees the job. The request is cleared whether or not the capture worked, so
 * a failed one is not repeated on the next frame.
 */
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"

#include <cstring>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
ScreenshotHooks gScreenshotHooks{};
// The pending request: a path (empty: none) and the factor. Main thread only.
EngineString gRequestedPath;
int32_t gRequestedFactor = 0;

// An RGBA32 image, rows from the bottom up.
struct CapturedImage
{
    dynamic_array<uint8_t> pixels{MemoryLabel::TempJobAlloc};
    int width = 0;
    int height = 0;
};

// The writer thread's job; it frees the job when done.
struct ScreenshotSaveJob
{
    EngineString path;
    CapturedImage image;
};

// Made on first use and shared by all captures, so at most one job is being written at a time.
Thread& GetScreenshotWriter()
{
    static Thread writer;
    return writer;
}

void* SaveScreenshot(void* userData)
{
    ScreenshotSaveJob* const job = static_cast<ScreenshotSaveJob*>(userData);
    CapturedImage& image = job->image;

    // RGBA to RGB in place: alpha dropped.
    const size_t pixelCount = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    uint8_t* const pixels = image.pixels.data();
    // Pixel i moves from byte 4i to byte 3i, so going upwards never overwrites a pixel still to be
    // read. Pixel 2 goes from bytes 8..10 to 6..8; such ranges overlap, hence memmove.
    for (size_t i = 0; i < pixelCount; ++i)
        std::memmove(pixels + i * 3, pixels + i * 4, 3);

    dynamic_array<uint8_t> encoded(MemoryLabel::TempJobAlloc);
    encoded.reserve(4096);
    // The chain stops at the first failure, so nothing is written unless encoding succeeded; each
    // failure ends in the same message.
    const bool stored = gScreenshotHooks.encodePNG != nullptr &&
                        gScreenshotHooks.encodePNG(pixels, image.width, image.height, encoded) &&
                        WriteBytesToFile(encoded.data(), encoded.size(), job->path.c_str());
    if (!stored)
        ErrorString("Failed to store screen shot");

    DeleteWithLabel(job, MemoryLabel::TempJobAlloc);
    return nullptr;
}

bool CaptureSingleFrame(CapturedImage& image)
{
    // The caller sets width and height first; the buffer holds four bytes per pixel and has no
    // defined content until readFrame fills it.
    image.pixels.resize_uninitialized(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    return gScreenshotHooks.readFrame != nullptr &&
           gScreenshotHooks.readFrame(image.width, image.height, image.pixels.data());
}

// factor x factor renders, frame pixel (x, y) of render (row i, column j)
// going to result pixel (x * n + j, y * n + i).
bool CaptureSupersized(CapturedImage& result, const int factor)
{
    // The result arrives with the frame's size and leaves with the enlarged one, so the original
    // sides are kept here.
    const int width = result.width;
    const int height = result.height;
    result.width = width * factor;
    result.height = height * factor;
    result.pixels.resize_uninitialized(static_cast<size_t>(result.width) * static_cast<size_t>(result.height) * 4);
    CapturedImage frame;
    frame.width = width;
    frame.height = height;

    if (gScreenshotHooks.beginSupersizedCapture != nullptr)
        gScreenshotHooks.beginSupersizedCapture(factor);
    bool captured = true;
    for (int row = 0; row < factor && captured; ++row)
    {
        for (int column = 0; column < factor && captured; ++column)
        {
            if (gScreenshotHooks.renderSupersizedFrame != nullptr)
                gScreenshotHooks.renderSupersizedFrame(factor, row, column);
            captured = CaptureSingleFrame(frame);
            for (int y = 0; y < height && captured; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    // With factor 2 and a frame 4 pixels wide, pixel (3, 1) of row 1, column 0 is
                    // read at byte (1 * 4 + 3) * 4 = 28 and goes to result pixel (6, 3), byte (3 *
                    // 8 + 6) * 4 = 120.
                    const size_t from = (static_cast<size_t>(y) * width + x) * 4;
                    const size_t to = (static_cast<size_t>(y * factor + row) * result.width + x * factor + column) * 4;
                    std::memcpy(result.pixels.data() + to, frame.pixels.data() + from, 4);
                }
            }
        }
    }
    // Reached after a failed frame too, so that what beginSupersizedCapture changed is restored.
    if (gScreenshotHooks.endSupersizedCapture != nullptr)
        gScreenshotHooks.endSupersizedCapture();
    return captured;
}
} // namespace

void SetScreenshotHooks(const ScreenshotHooks& hooks)
{
    // The writer thread reads encodePNG from this table, so replace it only while no job is
    // running, for instance after WaitForScreenshotWriter.
    gScreenshotHooks = hooks;
}

void RequestScreenshot(const char* path, const int supersizeFactor)
{
    gRequestedPath = path != nullptr ? path : "";
    gRequestedFactor = supersizeFactor;
}

bool IsScreenshotRequested()
{
    return !gRequestedPath.empty();
}

void CaptureRequestedScreenshot()
{
    if (!IsScreenshotRequested())
        return;

    // Without a manager both sides are 0 and the capture counts as failed, before any hook is
    // called.
    const ScreenManager* const screen = GetScreenManagerPtr();
    ScreenshotSaveJob* job = NewWithLabel<ScreenshotSaveJob>(MemoryLabel::TempJobAlloc);
    job->image.width = screen != nullptr ? screen->GetWidth() : 0;
    job->image.height = screen != nullptr ? screen->GetHeight() : 0;
    const bool sized = job->image.width > 0 && job->image.height > 0;
    const bool captured = sized && (gRequestedFactor < 2 ? CaptureSingleFrame(job->image)
                                                         : CaptureSupersized(job->image, gRequestedFactor));

    if (captured)
    {
        job->path = gRequestedPath;
        Thread& writer = GetScreenshotWriter();
        // The one thread object must have finished its earlier job before it runs again; the main
        // thread blocks here until then.
        writer.WaitForExit(false);
        // A successful Run hands the job to the writer, which may already have freed it, so it
        // must not be touched afterwards. If Run fails, the job still belongs to this function.
        if (!writer.Run(&SaveScreenshot, job))
            DeleteWithLabel(job, MemoryLabel::TempJobAlloc);
    }
    else
    {
        ErrorString("Failed to capture screen shot");
        DeleteWithLabel(job, MemoryLabel::TempJobAlloc);
    }
    // The path's memory goes too: a request is rare.
    gRequestedPath = EngineString();
    gRequestedFactor = 0;
}

void WaitForScreenshotWriter()
{
    GetScreenshotWriter().WaitForExit(false);
}
