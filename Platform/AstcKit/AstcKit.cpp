/*
 * Decodes ASTC images through six libastcenc contexts, one per block edge, found by the edge's
 * position in a table. Initialization fills the contexts and stores the error function; decoding
 * reads both without synchronizing with it, so it must have finished first. Each context has its
 * own mutex, so images with different block edges can decode at the same time.
 */
#include "Platform/AstcKit/AstcKit.h"

#include <astcenc.h>

#include <atomic>
#include <mutex>

namespace
{
constexpr int32_t kAstcBlockEdges[] = {4, 5, 6, 8, 10, 12};
constexpr int kAstcContextCount = 6;

struct AstcKitContext
{
    astcenc_context* context = nullptr;
    // A context decodes one image at a time.
    std::mutex lock;
};

constinit AstcKitContext s_AstcContexts[kAstcContextCount];
constinit AstcKitErrorFunction s_AstcErrorFunction = nullptr;
constinit std::atomic<int> s_AstcInitializationCount{0};

int AstcContextSlot(const int32_t blockEdge)
{
    // The index is shared with the context array: edge 8 gives slot 3, edge 7 gives -1.
    for (int i = 0; i < kAstcContextCount; ++i)
    {
        if (kAstcBlockEdges[i] == blockEdge)
            return i;
    }
    return -1;
}

void ReportAstcError(const int line)
{
    if (s_AstcErrorFunction != nullptr)
        s_AstcErrorFunction(__FILE__, line);
}
} // namespace

bool AstcKitInitializeTables(const AstcKitErrorFunction errorFunction)
{
    s_AstcErrorFunction = errorFunction;
    s_AstcInitializationCount.fetch_add(1, std::memory_order_relaxed);

    bool allMade = true;
    for (int i = 0; i < kAstcContextCount; ++i)
    {
        // A repeated call keeps the contexts already made and retries only those that failed.
        if (s_AstcContexts[i].context != nullptr)
            continue;
        astcenc_config config;
        const unsigned edge = unsigned(kAstcBlockEdges[i]);
        if (astcenc_config_init(ASTCENC_PRF_LDR, edge, edge, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY,
                                &config) != ASTCENC_SUCCESS ||
            astcenc_context_alloc(&config, 1, &s_AstcContexts[i].context) != ASTCENC_SUCCESS)
        {
            // Null marks the slot as unusable: decodes for this edge return false, and the
            // remaining edges are still tried.
            s_AstcContexts[i].context = nullptr;
            ReportAstcError(__LINE__);
            allMade = false;
        }
    }
    return allMade;
}

int AstcKitInitializationCount()
{
    return s_AstcInitializationCount.load(std::memory_order_relaxed);
}

bool AstcKitIsSupportedBlockEdge(const int32_t blockEdge)
{
    return AstcContextSlot(blockEdge) >= 0;
}

bool AstcKitDecompressImage(const int32_t blockEdge, const uint8_t* blocks, const size_t byteCount, const int32_t width,
                            const int32_t height, uint8_t* rgba)
{
    const int slot = AstcContextSlot(blockEdge);
    if (slot < 0 || width <= 0 || height <= 0)
        return false;
    AstcKitContext& kit = s_AstcContexts[slot];
    if (kit.context == nullptr)
        return false;

    void* slices[1] = {rgba};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};

    // Held until return, so the error function runs under it and must not decode with the same
    // block edge: the mutex is not recursive.
    std::lock_guard<std::mutex> guard(kit.lock);
    const astcenc_error result = astcenc_decompress_image(kit.context, blocks, byteCount, &image, &identity, 0);
    // Comes before the result check, so a failed decode also leaves the context reset for the next
    // image.
    astcenc_decompress_reset(kit.context);
    if (result != ASTCENC_SUCCESS)
    {
        ReportAstcError(__LINE__);
        return false;
    }
    return true;
}
