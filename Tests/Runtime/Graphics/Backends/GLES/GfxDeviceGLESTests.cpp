/*
 * Draws small scenes with an OpenGL ES device and checks the pixels read back, the frame counters,
 * the console text and the device's answers. The usual path is to create the device, compile a
 * program, open a frame, clear, set the draw states, bind the program, draw and end the frame, and
 * only then read the image. A program's position in the fixture's lists picks its parameter layout
 * and bindings. Some tests change the shared capability record after creation to steer the device
 * onto another path.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GfxDeviceGLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Support/NativePlugins.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Position (x, y, z) and an RGBA byte colour.
struct ColoredVertexGLES
{
    // Three floats fill bytes 0 to 11, so the colour starts at byte 12, the offset written in
    // ColoredVertexLayout. The struct's size is the stream's stride, so a field moved here needs
    // the layout changed with it.
    float x, y, z;
    uint8_t r, g, b, a;
};

// One text holds both stages, picked by VERTEX and FRAGMENT. No matrix is applied, so vertices are
// given directly in clip space, where -1 to 1 spans the viewport. The attribute is a vec4 fed by
// three floats; GL fills the missing w with 1.
const char* const kColoredProgramText = "#version 300 es\n"
                                        "#ifdef VERTEX\n"
                                        "in vec4 _glesVertex;\n"
                                        "in vec4 _glesColor;\n"
                                        "out vec4 color;\n"
                                        "void main() { color = _glesColor; gl_Position = _glesVertex; }\n"
                                        "#endif\n"
                                        "#ifdef FRAGMENT\n"
                                        "precision mediump float;\n"
                                        "in vec4 color;\n"
                                        "out vec4 fragColor;\n"
                                        "void main() { fragColor = color; }\n"
                                        "#endif\n";

ChannelLayout ColoredVertexLayout()
{
    ChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    return layout;
}

// The parameters come in a different order from the fields they fill: the first index byte goes
// ahead of the index count. Draws without an index buffer pass an index count of 0 and give their
// size as the vertex count.
DrawBuffersRange MakeRange(const GfxPrimitiveType topology, const uint32_t indexCount, const uint32_t vertexCount,
                           const uint32_t baseVertex = 0, const uint32_t firstIndexByte = 0)
{
    return DrawBuffersRange{topology, firstIndexByte, indexCount, baseVertex, 0, vertexCount, 1};
}
} // namespace

class GfxDeviceGLESTest : public GfxDeviceGLESTestBase
{
protected:
    // Clear to blue, one draw of the vertices, end the frame.
    void DrawColoredFrame(const std::vector<ColoredVertexGLES>& vertices, GfxBuffer* indices,
                          const std::vector<DrawBuffersRange>& ranges)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on to its own checks even when the program did not compile.
        GpuProgram* const program = MakeProgram(kColoredProgramText);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, kDisplaySize, kDisplaySize));
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        device->Clear(kGfxClearAll, blue, 1.0f, 0);
        SetDrawStates();
        // MakeProgram adds its output at the end of the list, so the last index belongs to the
        // program compiled above. Another MakeProgram in between would make it point at the wrong
        // one.
        UseProgram(program, outputs.size() - 1);
        const VertexStreamSource stream{MakeBuffer(false, vertices), sizeof(ColoredVertexGLES)};
        device->DrawBuffers(indices, &stream, 1, ranges.data(), static_cast<int>(ranges.size()),
                            device->GetVertexDeclaration(ColoredVertexLayout()), BindingsOf(outputs.size() - 1));
        device->EndFrame();
    }
};

TEST_F(GfxDeviceGLESTest, CreationAtApiThreeReportsAnES3DeviceOnTheConsole)
{
    LogCapture console;
    ASSERT_TRUE(CreateDevice(kRenderingAPIOpenGLES3));
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(GetLastAnnouncedDeviceType(), kGfxRendererOpenGLES3x);
    EXPECT_EQ(&GetGfxDevice(), device);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const std::string expected = "OPENGL LOG: Creating OpenGL ES " + std::to_string(caps.gles.majorVersion) + "." +
                                 std::to_string(caps.gles.minorVersion) + " graphics device\n";
    EXPECT_NE(console.Text().find(expected), std::string::npos) << console.Text();
    // Mesa's llvmpipe offers ES 3.2.
    EXPECT_NE(console.Text().find("OPENGL LOG: Creating OpenGL ES 3.2 graphics device\n"), std::string::npos);
    EXPECT_EQ(device->GetBackBufferColorSurface().object->width, kDisplaySize);
    EXPECT_EQ(device->QueryContextValue(1), static_cast<int>(GetMainDisplayFramebuffer()));
    EXPECT_EQ(GetPlatformGLContextAPIVersion(), 3);
}

TEST_F(GfxDeviceGLESTest, LevelOneIsAnES2DeviceOnAnES2Context)
{
    ASSERT_TRUE(CreateDevice(kRenderingAPIOpenGLES2));
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_EQ(device->GetLevel(), kGLESLevelES2);
    EXPECT_EQ(GetPlatformGLContextAPIVersion(), 2);
}

TEST_F(GfxDeviceGLESTest, WithoutAPlatformContextCreationFailsAndStoresNothing)
{
    // The failure has to be switched on before the creation call, which then returns null, leaves
    // no global device and reports to the console.
    SetPlatformGLContextCreationFails(true);
    LogCapture console;
    EXPECT_EQ(CreateGfxDevice(0), nullptr);
    EXPECT_FALSE(IsGfxDeviceAvailable());
    EXPECT_NE(console.Text().find("no GL device"), std::string::npos);
}

TEST_F(GfxDeviceGLESTest, FirstFrameMatchesItsGoldenAndReportsItsDraw)
{
    ASSERT_TRUE(CreateDevice());
    const std::vector<ColoredVertexGLES> vertices = {
        {-0.75f, -0.75f, 0.0f, 255, 0, 0, 255},
        {0.75f, -0.75f, 0.0f, 0, 255, 0, 255},
        {0.0f, 0.75f, 0.0f, 255, 255, 0, 255},
    };
    DrawColoredFrame(vertices, nullptr, {MakeRange(kPrimitiveTriangles, 0, 3)});
    EXPECT_TRUE(MatchesGoldenImage("gles-device-first-frame", ReadBack(), 2));

    // Presenting hands over the frame's counters as one entry; the EndFrame before it adds none,
    // or the size below would be 2.
    device->PresentFrame();
    ASSERT_EQ(s_Presented.size(), 1u);
    EXPECT_EQ(s_Presented[0].batches, 1);
    EXPECT_EQ(s_Presented[0].drawCalls, 1);
    EXPECT_EQ(s_Presented[0].triangles, 1);
    EXPECT_EQ(s_Presented[0].vertices, 3);
    // The hand-over starts the next frame's counters at zero.
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, 0);

    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
}

TEST_F(GfxDeviceGLESTest, APresentHandsOverTheLoopsPhaseTimesAndTheCapsDefaultFormat)
{
    ASSERT_TRUE(CreateDevice());
    FrameTimingStats& timing = GetFrameTimingStats();
    const FrameTimingStats saved = timing;
    // Each phase gets its own value so that two swapped phases would show: phase 0 has to arrive
    // as 11, phase 1 as 12 and so on. The last value is the fixed update count.
    timing = FrameTimingStats{11, 12, 13, 14, 15, 16, 17, 3};
    device->PresentFrame();
    // Restored before the first ASSERT, since a failing ASSERT returns at once and would leave the
    // made-up times in place for later tests.
    timing = saved;
    ASSERT_EQ(s_Presented.size(), 1u);
    for (int phase = 0; phase < DerozFrameStats::kPhaseCount; ++phase)
        EXPECT_EQ(s_Presented[0].phaseTimes[phase], 11 + phase) << phase;
    EXPECT_EQ(s_Presented[0].fixedUpdateCount, 3);

    // The device's default render-texture format is the capability record's.
    EXPECT_EQ(device->GetDefaultRTFormat(), kRTFormatARGB32);
    GraphicsCaps& caps = GetGraphicsCaps();
    const RenderTextureFormat format = caps.defaultRenderTextureFormat;
    const uint8_t half = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    // The device is asked again after the record changes, so it has to read the record at the time
    // of the call. With half-float targets switched off, the HDR default falls back to the same
    // format.
    caps.defaultRenderTextureFormat = RenderTextureFormat(7);
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = 0;
    EXPECT_EQ(device->GetDefaultRTFormat(), RenderTextureFormat(7));
    EXPECT_EQ(device->GetDefaultHDRRTFormat(), RenderTextureFormat(7)) << "no half-float targets";
    caps.defaultRenderTextureFormat = format;
    caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = half;
}

TEST_F(GfxDeviceGLESTest, StripsAndQuadsCountTheirPrimitives)
{
    ASSERT_TRUE(CreateDevice());
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    GfxBuffer* const indexBuffer = MakeBuffer(true, indices);
    const std::vector<ColoredVertexGLES> vertices(10, ColoredVertexGLES{0.0f, 0.0f, 0.0f, 0, 0, 0, 0});
    struct Case
    {
        GfxPrimitiveType topology;
        int32_t primitives;
    };
    // A strip of n indices makes n - 2 triangles, so 10 give 8. Quads take four indices each: 10
    // hold two whole quads, counted as two triangles each, and the two indices left over count for
    // nothing, which gives 4.
    for (const Case& test : {Case{kPrimitiveTriangleStrip, 8}, Case{kPrimitiveQuads, 4}})
    {
        // The counters are cleared before each topology, or the second case would add its
        // triangles and its draw call to those of the first.
        device->ResetFrameStats();
        device->GetFrameStats().ResetCounters();
        DrawColoredFrame(vertices, indexBuffer, {MakeRange(test.topology, 10, 10)});
        EXPECT_EQ(device->GetFrameStats().counters.triangles, test.primitives) << test.topology;
        EXPECT_EQ(device->GetFrameStats().counters.drawCalls, 1);
    }
}

TEST_F(GfxDeviceGLESTest, BaseVerticesWithoutBaseVertexSupportDrawTheRightGeometry)
{
    ASSERT_TRUE(CreateDevice());
    // Switched off after creation, so the device has to reach vertex 100 without the GL's own
    // base-vertex draw.
    GetGraphicsCaps().gles.hasDrawBaseVertex = false;
    // Vertices 0-2: a red triangle on the left; 100-102: a green one on the right.
    std::vector<ColoredVertexGLES> vertices(103, ColoredVertexGLES{0.0f, 0.0f, 0.0f, 0, 0, 0, 0});
    vertices[0] = {-1.0f, -1.0f, 0.0f, 255, 0, 0, 255};
    vertices[1] = {0.0f, -1.0f, 0.0f, 255, 0, 0, 255};
    vertices[2] = {-1.0f, 1.0f, 0.0f, 255, 0, 0, 255};
    vertices[100] = {0.0f, -1.0f, 0.0f, 0, 255, 0, 255};
    vertices[101] = {1.0f, -1.0f, 0.0f, 0, 255, 0, 255};
    vertices[102] = {1.0f, 1.0f, 0.0f, 0, 255, 0, 255};
    // Both ranges use these same indices. The second adds its base of 100 to reach vertices 100,
    // 101 and 102; were the base dropped, it would draw the red triangle again and the right half
    // would stay blue.
    GfxBuffer* const indexBuffer = MakeBuffer(true, std::vector<uint16_t>{0, 1, 2});
    LogCapture console;
    DrawColoredFrame(vertices, indexBuffer,
                     {MakeRange(kPrimitiveTriangles, 3, 3, 0), MakeRange(kPrimitiveTriangles, 3, 3, 100)});
    EXPECT_TRUE(MatchesGoldenImage("gles-device-base-vertices", ReadBack(), 2));
    // Nothing was refused for a base vertex the GL cannot take.
    EXPECT_EQ(console.Text().find("base vertex"), std::string::npos) << console.Text();
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, 2);
    EXPECT_EQ(device->GetFrameStats().counters.batches, 1);
}

TEST_F(GfxDeviceGLESTest, EndFrameTwiceLeavesTheFrameClosed)
{
    ASSERT_TRUE(CreateDevice());
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    device->EndFrame();
    // The second call finds no open frame and must not open one.
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
}

TEST_F(GfxDeviceGLESTest, AWorldMatrixReadBeforeTheDrawStillReachesTheProgram)
{
    ASSERT_TRUE(CreateDevice());
    GpuProgram* const program = MakeProgram("#version 300 es\n"
                                            "#ifdef VERTEX\n"
                                            "uniform mat4 glstate_matrix_mvp;\n"
                                            "in vec4 _glesVertex;\n"
                                            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                            "#endif\n"
                                            "#ifdef FRAGMENT\n"
                                            "precision mediump float;\n"
                                            "out vec4 fragColor;\n"
                                            "void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"
                                            "#endif\n");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    device->BeginFrame();
    device->SetViewport(RectInt(0, 0, kDisplaySize, kDisplaySize));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    SetDrawStates();
    UseProgram(program, 0);
    // A first draw uploads the identity; then the world moves the triangle
    // into the right half, and reading the world-view must not lose that.
    const std::vector<ColoredVertexGLES> leftHalf = {
        {-1.0f, -1.0f, 0.0f, 0, 0, 0, 0}, {0.0f, -1.0f, 0.0f, 0, 0, 0, 0}, {-1.0f, 1.0f, 0.0f, 0, 0, 0, 0}};
    const VertexStreamSource stream{MakeBuffer(false, leftHalf), sizeof(ColoredVertexGLES)};
    VertexDeclaration* const declaration = device->GetVertexDeclaration(ColoredVertexLayout());
    const DrawBuffersRange range = MakeRange(kPrimitiveTriangles, 0, 3);
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, BindingsOf(0));
    Matrix4x4f shift;
    shift.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    device->SetWorldMatrix(shift);
    // The result is not used; the call matters for its place between setting the matrix and
    // drawing. If the read counted as having delivered the new matrix, the second draw would still
    // use the identity.
    device->GetWorldViewMatrix();
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, BindingsOf(0));
    device->EndFrame();
    const GoldenImage image = ReadBack();
    // The moved triangle covers the lower-left corner of the right half.
    EXPECT_EQ(image.Pixel(kDisplaySize / 2 + 2, 2)[0], 255);
}

namespace
{
// Colour from a uniform block alone: a tint and a colour in one block, an
// integer scale and a colour in another, a 3 x 3 swizzle and a colour right
// after it in a third. Every block sits at binding 0.
const char* const kTintBlockProgramText = "#version 300 es\n"
                                          "#ifdef VERTEX\n"
                                          "in vec4 _glesVertex;\n"
                                          "void main() { gl_Position = _glesVertex; }\n"
                                          "#endif\n"
                                          "#ifdef FRAGMENT\n"
                                          "precision mediump float;\n"
                                          "layout(std140) uniform TintMaterial { vec4 _Tint; vec4 _Color; };\n"
                                          "out vec4 fragColor;\n"
                                          "void main() { fragColor = _Tint * _Color; }\n"
                                          "#endif\n";
// std140 starts a vec4 at a multiple of 16 bytes, so _Color lies at byte 16 and the 12 bytes after
// _Scale are padding. _Scale is an int, while BlockParameterBuffer hands over floats, so the value
// has to be converted on its way into the block.
const char* const kScaleBlockProgramText = "#version 300 es\n"
                                           "#ifdef VERTEX\n"
                                           "in vec4 _glesVertex;\n"
                                           "void main() { gl_Position = _glesVertex; }\n"
                                           "#endif\n"
                                           "#ifdef FRAGMENT\n"
                                           "precision mediump float;\n"
                                           "layout(std140) uniform ScaleMaterial { int _Scale; vec4 _Color; };\n"
                                           "out vec4 fragColor;\n"
                                           "void main() { fragColor = float(_Scale) * _Color; }\n"
                                           "#endif\n";
// std140 stores a mat3 as three columns of 16 bytes each, 48 in all, so _Color starts at byte 48.
// A matrix value has sixteen floats, 64 bytes; copied whole, its last column would overwrite
// _Color.
const char* const kSwizzleBlockProgramText = "#version 300 es\n"
                                             "#ifdef VERTEX\n"
                                             "in vec4 _glesVertex;\n"
                                             "void main() { gl_Position = _glesVertex; }\n"
                                             "#endif\n"
                                             "#ifdef FRAGMENT\n"
                                             "precision mediump float;\n"
                                             "layout(std140) uniform SwizzleMaterial { mat3 _Swizzle; vec4 _Color; };\n"
                                             "out vec4 fragColor;\n"
                                             "void main() { fragColor = vec4(_Swizzle * _Color.rgb, _Color.a); }\n"
                                             "#endif\n";

// Four floats for a vector, sixteen (column-major) for a matrix.
using BlockValue = std::pair<const char*, std::vector<float>>;

// The parameter buffer of a program without loose values whose one uniform
// block receives the values: no loose values, the block's section, no
// textures, no buffers.
std::vector<int32_t> BlockParameterBuffer(const GpuProgramParamLayout& layout, const std::vector<BlockValue>& values)
{
    // The end marker comes first because the section of loose values is empty. For two vectors the
    // result has 14 words: this marker, twice an index with four value words, then the marker,
    // zero and marker that close the buffer.
    std::vector<int32_t> words = {GpuProgramParamLayout::kSectionEnd};
    for (const auto& [name, value] : values)
    {
        int32_t block = -1;
        const int32_t index = layout.FindValueParam(FastPropertyName::InternName(name), block);
        EXPECT_EQ(block, 0) << name;
        words.push_back(index);
        for (const float component : value)
        {
            int32_t word = 0;
            // Copies the bits, not the number: 1.0f becomes the word 0x3F800000, where a cast
            // would store the integer 1.
            std::memcpy(&word, &component, sizeof(word));
            words.push_back(word);
        }
    }
    words.push_back(GpuProgramParamLayout::kSectionEnd);
    words.push_back(0);
    words.push_back(GpuProgramParamLayout::kSectionEnd);
    return words;
}
} // namespace

TEST_F(GfxDeviceGLESTest, UniformBlockValuesReachTheDrawPerMaterialAndPerProgram)
{
    ASSERT_TRUE(CreateDevice());
    ASSERT_TRUE(GetGraphicsCaps().gles.hasUniformBuffers);
    GpuProgram* const tint = MakeProgram(kTintBlockProgramText);
    const size_t tintIndex = outputs.size() - 1;
    GpuProgram* const scale = MakeProgram(kScaleBlockProgramText);
    const size_t scaleIndex = outputs.size() - 1;
    GpuProgram* const swizzle = MakeProgram(kSwizzleBlockProgramText);
    const size_t swizzleIndex = outputs.size() - 1;
    for (const size_t index : {tintIndex, scaleIndex, swizzleIndex})
    {
        ASSERT_TRUE(programs[index]->IsSupported()) << index;
        // One block per program is what BlockParameterBuffer relies on: it writes a single block
        // section and expects each name in block 0.
        ASSERT_EQ(outputs[index]->paramLayout->GetConstantBufferCount(), 1u) << index;
    }

    device->BeginFrame();
    device->SetViewport(RectInt(0, 0, kDisplaySize, kDisplaySize));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    SetDrawStates();
    ChannelLayout positions = {};
    // Only the position is declared, as these programs read no colour. The stride stays that of
    // ColoredVertexGLES, so the colour bytes are stepped over.
    positions.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* const declaration = device->GetVertexDeclaration(positions);

    // Each draw covers a quarter of the display: the first material of the
    // tint program, the scale program, the tint program's second material,
    // which must not read the scale block left at binding 0, and the swizzle
    // (blue, green, red), whose matrix must leave the colour after it alone.
    struct Draw
    {
        GpuProgram* program;
        size_t index;
        std::vector<BlockValue> values;
    };
    const std::vector<Draw> draws = {
        {tint, tintIndex, {{"_Tint", {1.0f, 1.0f, 1.0f, 1.0f}}, {"_Color", {1.0f, 0.0f, 0.0f, 1.0f}}}},
        {scale, scaleIndex, {{"_Scale", {1.0f, 0.0f, 0.0f, 0.0f}}, {"_Color", {0.5f, 0.25f, 0.0f, 1.0f}}}},
        {tint, tintIndex, {{"_Tint", {1.0f, 0.5f, 1.0f, 1.0f}}, {"_Color", {0.0f, 1.0f, 1.0f, 1.0f}}}},
        {swizzle,
         swizzleIndex,
         // The colour goes first: the matrix written after it must stop at
         // its three columns.
         {{"_Color", {1.0f, 0.5f, 0.0f, 1.0f}}, {"_Swizzle", {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}}}},
    };
    // Clip space is 2 wide, so four draws get 0.5 each, with left edges at -1, -0.5, 0 and 0.5.
    const float width = 2.0f / static_cast<float>(draws.size());
    for (size_t i = 0; i < draws.size(); ++i)
    {
        // Has to outlive SetShadersThreadable, which gets a bare pointer into it; as a local of
        // the loop body it also lives past the draw.
        const std::vector<int32_t> parameters =
            BlockParameterBuffer(*outputs[draws[i].index]->paramLayout, draws[i].values);
        // Zeroed, so the stages left unset are null. One program object holds both the vertex and
        // the fragment stage, and only the vertex slot is filled.
        GpuProgram* programsByStage[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* parameterBuffers[kShaderTypeCount] = {};
        programsByStage[kShaderVertex] = draws[i].program;
        layouts[kShaderVertex] = outputs[draws[i].index]->paramLayout;
        parameterBuffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(parameters.data());
        device->SetShadersThreadable(programsByStage, layouts, parameterBuffers);
        const float left = -1.0f + width * static_cast<float>(i);
        const float right = left + width;
        const std::vector<ColoredVertexGLES> quad = {{left, -1.0f, 0.0f, 0, 0, 0, 0},
                                                     {right, -1.0f, 0.0f, 0, 0, 0, 0},
                                                     {left, 1.0f, 0.0f, 0, 0, 0, 0},
                                                     {right, 1.0f, 0.0f, 0, 0, 0, 0}};
        const VertexStreamSource stream{MakeBuffer(false, quad), sizeof(ColoredVertexGLES)};
        const DrawBuffersRange range = MakeRange(kPrimitiveTriangleStrip, 0, 4);
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, BindingsOf(draws[i].index));
    }
    device->EndFrame();

    const GoldenImage image = ReadBack();
    // The integer scale arrives as 1 (as bits of a float it would saturate
    // the colour).
    const std::array<std::array<int, 3>, 4> expected = {{{255, 0, 0}, {128, 64, 0}, {0, 128, 255}, {0, 128, 255}}};
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        // Samples the middle of each quarter, at 1/8, 3/8, 5/8 and 7/8 of the width, away from the
        // edges between draws.
        const uint8_t* const pixel = image.Pixel(kDisplaySize * (2 * quarter + 1) / 8, kDisplaySize / 2);
        // Alpha is left out. The tolerance of 1 is there because 0.5 lands on 127.5 and may be
        // stored as 127 or 128.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(pixel[channel], expected[quarter][channel], 1)
                << "quarter " << quarter << " channel " << channel;
    }
}
