#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// Screenshots: a request names a PNG file and a supersize factor; at the end
// of the frame, before it is presented, the platform's present code captures
// the finished frame (rendered factor x factor times with sub-pixel offsets
// for a factor of 2 or more, interleaved into an image factor times larger),
// and a writer thread converts it to RGB, encodes it as PNG and writes it.
// Capture runs on the main thread; the writer owns its job.

// What the capture needs of the graphics layers, installed at start-up. A
// capture without readFrame fails; without encodePNG the writer fails.
struct ScreenshotHooks
{
    // Reads the current frame's rectangle (0, 0, width, height) as RGBA32,
    // rows from the bottom up.
    bool (*readFrame)(int width, int height, uint8_t* rgba);
    // Before the first of the factor x factor renders: remember the cameras'
    // viewports, the anisotropic limits and the textures' mip-map biases and
    // lower the biases by 1 + log2(factor).
    void (*beginSupersizedCapture)(int factor);
    // One render with the sub-pixel offset of column j and row i: every
    // camera's projection moved by ((j / n - 0.5) / (w / 2), (i / n - 0.5) /
    // (h / 2)), the canvases updated, the cameras, the GUI and the canvases
    // of display 0 rendered.
    void (*renderSupersizedFrame)(int factor, int row, int column);
    // Restores what beginSupersizedCapture remembered.
    void (*endSupersizedCapture)();
    // Encodes 8-bit RGB rows (the first row the image's bottom) as PNG.
    bool (*encodePNG)(const uint8_t* rgb, int width, int height, dynamic_array<uint8_t>& output);
};
void SetScreenshotHooks(const ScreenshotHooks& hooks);

// Stores a request for the end of the next frame; a newer request replaces a
// pending one. A factor below 2 captures the frame as it is.
void RequestScreenshot(const char* path, int supersizeFactor);
bool IsScreenshotRequested();
// Captures at the screen manager's size, hands the image to the writer thread
// (after it finished an earlier one) and clears the request.
void CaptureRequestedScreenshot();
// Waits until the writer thread has finished its job.
void WaitForScreenshotWriter();
