#pragma once

#include <cstddef>
#include <cstdint>

// The texture-compression kit's decoding side, over libastcenc: one
// decompress-only, low-dynamic-range context per square block edge (4, 5, 6,
// 8, 10, 12) decoding to 8-bit RGBA with the identity swizzle.
//
// AstcKitInitializeTables must have finished before any decode; it is not
// thread-safe itself (its caller runs it once under a lock). After it, decodes
// may come from any thread: each context decodes one image at a time.

// Called on an internal error of the library with the adapter's file and line.
using AstcKitErrorFunction = void (*)(const char* file, int line);

// Creates the contexts. Errors go to the error function, which later decodes
// also use. Returns false when a context could not be made.
bool AstcKitInitializeTables(AstcKitErrorFunction errorFunction);
// How many times the tables have been set up in this process.
int AstcKitInitializationCount();
bool AstcKitIsSupportedBlockEdge(int32_t blockEdge);

// Decodes width x height pixels from ceil(width / edge) x ceil(height / edge)
// blocks of 16 bytes, row-major, into width x height x 4 bytes of RGBA. The
// caller checks that the source holds every block. False on a library error
// (reported through the error function) or before the tables exist.
bool AstcKitDecompressImage(int32_t blockEdge, const uint8_t* blocks, size_t byteCount, int32_t width, int32_t height,
                            uint8_t* rgba);
