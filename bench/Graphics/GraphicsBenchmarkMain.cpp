/*
 * Runs the registered benchmarks and then prints how chosen pairs compare. The reporter is handed
 * to the library for the run, so it has the measurements before the ratio lines are asked for.
 * Each PrintRatio call gives a caption and two benchmark names, the measured one first and its
 * yardstick second. Several groups also name a floor, a stripped-down version of the work, to
 * separate the cost that is unavoidable from the cost the engine adds.
 */
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argc and argv, and must come before the run because
    // flags such as the name filter decide what runs.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Results reach the reporter during this call, so the PrintRatio calls have to follow it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two names are plain strings that must equal the registered ones. The compiler can't
    // check them, so renaming a benchmark function means changing its name here as well.
    reporter.PrintRatio(
        "10,000 commands (clears and global vectors) through RenderingCommandBuffer::Execute vs the same "
        "device calls and sheet writes made directly",
        "BM_CommandBufferExecute", "BM_DirectDeviceCalls");
    // Shares its yardstick with the pair above, which makes the two ratios directly comparable.
    reporter.PrintRatio("The floor (the stream walked with known sizes, the same calls) vs the direct calls",
                        "BM_CommandStreamWalkFloor", "BM_DirectDeviceCalls");
    // Completes a set of three. With times of 3 for Execute, 2 for the floor and 1 for the direct
    // calls, the overall 3 to 1 splits into 2 to 1 for the floor and 1.5 to 1 for what Execute
    // adds.
    reporter.PrintRatio("Execute vs the floor", "BM_CommandBufferExecute", "BM_CommandStreamWalkFloor");
    // Both sides move the same bytes through the ring, so the difference is the encoding and
    // decoding of commands.
    reporter.PrintRatio("1,000,000 viewport, matrix and draw commands through the ring, decoded by the render thread "
                        "into a counting device, vs the same bytes through the bare two-thread ring",
                        "BM_RenderCommandStream", "BM_BareStreamBufferRing");
    reporter.PrintRatio("4-bone skinning with normals and tangents, 65,535 vertices, one thread (engine vs Eigen)",
                        "BM_SkinVertices4BonesNormalsTangents", "BM_EigenSkin4BonesNormalsTangents");
    // Uses the same Eigen yardstick as the line above, so the two engine versions can also be
    // compared with each other.
    reporter.PrintRatio("The same skinning, portable scalar reference vs Eigen",
                        "BM_SkinVerticesScalar4BonesNormalsTangents", "BM_EigenSkin4BonesNormalsTangents");
    reporter.PrintRatio("Compressed 65,535-vertex mesh decoded (level 2) vs zlib uncompress of its raw vertex bytes "
                        "(level 6), same output bytes",
                        "BM_CompressedMeshDecode", "BM_ZlibUncompressVertices");
    reporter.PrintRatio("Bilinear downscale 2048^2 to 1024^2 BGRA32 (engine vs pixman)", "BM_BlitDownscaleBilinear",
                        "BM_PixmanDownscaleBilinear");
    // A plain copy does no reordering, so this shows what the channel swap costs beyond moving the
    // bytes.
    reporter.PrintRatio("ARGB32 to RGBA32 2048^2 (engine vs memcpy)", "BM_ConvertARGB32ToRGBA32", "BM_MemcpyImage");
    reporter.PrintRatio("Texture-ID lookups, 100,000 identifiers (device texture map vs std::unordered_map)",
                        "BM_DeviceTextureMapFind", "BM_UnorderedMapTextureFind");
    // The library appends a benchmark's argument to its name after a slash. The suffix is part of
    // the name and has to be given: /0 here is the run without workers and /3 below the run with
    // three.
    reporter.PrintRatio("Dynamic batching, 1,000 meshes of 300 vertices, job path without workers (vs plain "
                        "Matrix4x4f loop)",
                        "BM_DynamicBatchingJobs/0", "BM_PlainTransformLoop");
    reporter.PrintRatio("Dynamic batching, 1,000 meshes of 300 vertices, job path with 3 workers (vs plain "
                        "Matrix4x4f loop)",
                        "BM_DynamicBatchingJobs/3", "BM_PlainTransformLoop");
    reporter.PrintRatio("Dynamic batching, 1,000 meshes of 300 vertices, device batches on one thread (vs plain "
                        "Matrix4x4f loop)",
                        "BM_DynamicBatchingDevice", "BM_PlainTransformLoop");
    // The sprite pairs follow the same scheme: two worker counts against one plain loop, then a
    // floor, then the batched path against that floor.
    reporter.PrintRatio("10,000 four-vertex sprites, batched path without workers (vs plain Matrix4x4f loop)",
                        "BM_SpriteBatchedDraw/0", "BM_PlainSpriteTransformLoop");
    reporter.PrintRatio("10,000 four-vertex sprites, batched path with 3 workers (vs plain Matrix4x4f loop)",
                        "BM_SpriteBatchedDraw/3", "BM_PlainSpriteTransformLoop");
    reporter.PrintRatio("The same sprites, the floor (each node's sprite resolved and its mesh referenced, then the "
                        "plain loop) vs the plain loop",
                        "BM_SpriteResolveAndTransformFloor", "BM_PlainSpriteTransformLoop");
    reporter.PrintRatio("The same sprites, batched path without workers vs the floor", "BM_SpriteBatchedDraw/0",
                        "BM_SpriteResolveAndTransformFloor");
    reporter.PrintRatio("1,000,000 GL state requests, 90% redundant (state cache vs every request to Mesa)",
                        "BM_GLStateRequestsThroughCache", "BM_GLStateRequestsDirect");
    // This and the next two pairs keep one yardstick, every request sent to Mesa, and differ in
    // how much work is done to find the changing requests.
    reporter.PrintRatio(
        "The same requests, only the changing 10% to Mesa (the floor of any cache) vs every request to Mesa",
        "BM_GLStateChangesOnlyDirect", "BM_GLStateRequestsDirect");
    reporter.PrintRatio(
        "The same requests walked by a flag known in advance, only the changing 10% read and sent to Mesa "
        "(below any cache: no request read unless it changes) vs every request to Mesa",
        "BM_GLStateRequestsWalkedChangesKnown", "BM_GLStateRequestsDirect");
    reporter.PrintRatio("The same requests read and dispatched as through the cache, each compared with the last value "
                        "of its kind in a local array, the changes sent to Mesa (the floor of a cache that reads every "
                        "request) vs every request to Mesa",
                        "BM_GLStateRequestsPlainCompare", "BM_GLStateRequestsDirect");
    // Measures the state cache against a plain compare that also reads every request, so what
    // remains is the cache's own overhead.
    reporter.PrintRatio("State cache vs that floor", "BM_GLStateRequestsThroughCache",
                        "BM_GLStateRequestsPlainCompare");
    reporter.PrintRatio("Vector lookups in a 24-entry property sheet (FindVectorOffset vs std::unordered_map<int,int>)",
                        "BM_SheetFindVectorOffset", "BM_UnorderedMapFindVectorOffset");
    reporter.PrintRatio("Parsing 1 MB of ShaderLab text (whole parse vs scanning alone)", "BM_ShaderLabParse",
                        "BM_ShaderLabScanOnly");
    reporter.PrintRatio("The same text, the parser objects' allocations alone (the floor) vs scanning alone",
                        "BM_ShaderLabScanAndRecordFloor", "BM_ShaderLabScanOnly");
    // The parser is set against the floor, not the bare scan, so the parser objects' allocations
    // don't count against it.
    reporter.PrintRatio("The same text, whole parse vs the floor", "BM_ShaderLabParse",
                        "BM_ShaderLabScanAndRecordFloor");
    reporter.PrintRatio(
        "Cached variant lookups over 64 keyword sets (program cache vs std::unordered_map on both words)",
        "BM_ProgramCachedVariantLookup", "BM_UnorderedMapVariantLookup");
    reporter.PrintRatio("10,000 per-frame buffers of 1-64 KB (buffer pool vs create-fill-delete on Mesa)",
                        "BM_BufferPoolPerFrameBuffers", "BM_GLBufferCreateFillDelete");
    // Leaves out creating and deleting buffers, which bounds what a pool can save.
    reporter.PrintRatio("The same fills into existing buffers (the floor) vs create-fill-delete on Mesa",
                        "BM_GLBufferFillOnly", "BM_GLBufferCreateFillDelete");
    reporter.PrintRatio("PNG decode 2048^2 RGBA to ARGB32, flipped (engine decoder vs libpng direct)",
                        "BM_PngDecodeEngine", "BM_PngDecodeLibpng");
    reporter.PrintRatio("PNG encode 2048^2 RGBA32, level 1 (engine encoder vs libpng direct)", "BM_PngEncodeEngine",
                        "BM_PngEncodeLibpng");
    reporter.PrintRatio("JPEG decode 2048^2 to RGB24, flipped (engine decoder vs libjpeg direct)",
                        "BM_JpegDecodeEngine", "BM_JpegDecodeLibjpeg");
    reporter.PrintRatio("ASTC 6x6 decode 2048^2 (engine adapter vs one astcenc_decompress_image)",
                        "BM_Astc6x6DecodeEngine", "BM_Astc6x6DecodeAstcenc");
    reporter.PrintRatio("ETC2_RGBA8 decode 2048^2 (engine block decoder vs plain per-texel decoder)",
                        "BM_Etc2Rgba8DecodeEngine", "BM_Etc2Rgba8DecodePlainPerTexel");
    // The yardstick sends ten times as many vectors as change, 20 against 2.
    reporter.PrintRatio("100,000 draws of a GLSL program with 20 vec4 uniforms, 2 changing per draw (uniform cache vs "
                        "all 20 to Mesa)",
                        "BM_GlslApplyParameters", "BM_GlslSendAllUniforms");
    // Sending just the changing two marks the best the uniform cache could reach, so read it
    // beside the ratio above.
    reporter.PrintRatio("The same draws, only the 2 changing uniforms to Mesa (the limit) vs all 20 to Mesa",
                        "BM_GlslSendChangingUniformsOnly", "BM_GlslSendAllUniforms");
    benchmark::Shutdown();
    return 0;
}
