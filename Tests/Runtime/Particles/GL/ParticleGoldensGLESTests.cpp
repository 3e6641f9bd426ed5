/*
 * Renders small fixed sets of particles on a GLES device and compares the read-back picture with
 * stored golden images. Each test fills a ParticleImage from a fixed seed, calls Finalize to get
 * the scratch pointers, lets the particle geometry code write vertices into plain vectors, then
 * draws them through the fixture and reads the frame back. The scratch points into the
 * ParticleImage, so that object has to outlive vertex generation. The seeds, salts and constants
 * here are part of the expected pictures: changing one changes the image that is compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Particles/MeshParticles.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Tests/Runtime/Graphics/Backends/GLES/GfxDeviceGLESTestSupport.h"

namespace
{
// The view spans 8 units, so one unit covers 8 pixels. The display size, the viewport and the
// read-back all use this value and have to agree.
constexpr int kImageSize = 64;

// The view maps x and y in -4..4 onto the picture.
constexpr char kSheetProgramText[] =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 _glesVertex;\n"
    "in vec4 _glesColor;\n"
    "in vec2 _glesMultiTexCoord0;\n"
    "in vec4 _glesTANGENT;\n"
    "out vec4 color;\n"
    "out vec2 uv;\n"
    "out vec3 next;\n"
    "void main() { color = _glesColor; uv = _glesMultiTexCoord0; next = _glesTANGENT.xyz;\n"
    "  gl_Position = vec4(_glesVertex.xy * 0.25, 0.0, 1.0); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "uniform sampler2D _MainTex;\n"
    "in vec4 color;\n"
    "in vec2 uv;\n"
    "in vec3 next;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = mix(texture(_MainTex, uv), texture(_MainTex, next.xy), next.z) * color; }\n"
    "#endif\n";

constexpr char kColorProgramText[] = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in vec4 _glesVertex;\n"
                                     "in vec4 _glesColor;\n"
                                     "out vec4 color;\n"
                                     "void main() { color = _glesColor;\n"
                                     "  gl_Position = vec4(_glesVertex.xy * 0.25, 0.0, 1.0); }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "in vec4 color;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = color; }\n"
                                     "#endif\n";

float Random(const uint32_t seed, const uint32_t salt)
{
    return ParticleRandom01(seed, salt);
}

// count particles from fixed seeds spread over -3..3, in front of a camera at
// the origin looking down -z.
void FillParticles(ParticleBuffer& buffer, const size_t count, const uint32_t seed)
{
    buffer.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // Gives each particle its own seed: with seed 17, particle 2 gets 17 + 2 * 7919 = 15855.
        // Each property below draws with its own salt, so adding a property under a new salt
        // leaves the existing values, and so the pictures, as they are.
        const uint32_t s = seed + uint32_t(i) * 7919u;
        // A random value of 0.5 lands on 0 and 0.25 on -1.5. Both vertex shaders drop z, so the
        // depth of -5 matters to the geometry code but not to the projection.
        buffer.position[i] = Vector3f(Random(s, 1) * 6.0f - 3.0f, Random(s, 2) * 6.0f - 3.0f, -5.0f);
        buffer.velocity[i] = Vector3f(Random(s, 3) * 2.0f - 1.0f, Random(s, 4) * 2.0f - 1.0f, 0.0f);
        buffer.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        buffer.rotation[i] = Random(s, 5) * 6.2831855f;
        buffer.size[i] = 0.6f + Random(s, 6);
        // Channels stay in 128..255 so that particles stand out from the black clear colour; alpha
        // is fully opaque.
        buffer.color[i] = ColorRGBA32(uint8_t(128 + Random(s, 7) * 127), uint8_t(128 + Random(s, 8) * 127),
                                      uint8_t(128 + Random(s, 9) * 127), 255);
        buffer.randomSeed[i] = s;
        buffer.agePercent[i] = Random(s, 10) * 100.0f;
        buffer.invStartLifetime[i] = 1.0f;
    }
}

// The job's parameters for the camera above and a 4 x 2 sheet when frames
// are given; the frames stand for the texture sheet module's values.
struct ParticleImage
{
    ParticleBuffer buffer;
    ParticleRenderSettings settings{};
    ParticleGeometryParams params{};
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    // Empty means no sheet animation: Finalize then passes a null frame pointer. UseSheet
    // therefore has to run before Finalize, and none of the three vectors may be resized while a
    // scratch made from them is in use.
    std::vector<float> frames;

    ParticleImage(const uint16_t renderMode, const size_t count, const uint32_t seed)
    {
        FillParticles(buffer, count, seed);
        settings.renderMode = renderMode;
        settings.maxParticleSize = 0.5f;
        settings.lengthScale = 2.0f;
        settings.normalDirection = 1.0f;
        params.worldToCamera.SetIdentity();
        params.systemToWorld.SetIdentity();
        params.systemRotation.SetIdentity();
        params.sizeScale = Vector3f(1, 1, 1);
        params.tilesX = 1;
        params.tilesY = 1;
        params.maxSizeConstant = 1e6f;
        colors.resize(count);
        sizes.resize(count);
    }

    void UseSheet()
    {
        params.tilesX = 4;
        params.tilesY = 2;
        frames.resize(buffer.Count());
    }

    ParticleRenderScratch Finalize()
    {
        ParticleRenderScratch scratch{colors.data(), sizes.data(), frames.empty() ? nullptr : frames.data()};
        FinalizeParticleGeometryParams(nullptr, nullptr, scratch, buffer, params, settings);
        // Written after the call above so that these values are the ones left in the array. The
        // scratch already points at this storage, so the vertex generator sees them. Salt 11 is
        // not used by FillParticles, which keeps frames independent of the other properties.
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = Random(buffer.randomSeed[i], 11);
        return scratch;
    }
};
} // namespace

class ParticleGoldenGLESTest : public GfxDeviceGLESTestBase
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        SetMainDisplaySize(kImageSize, kImageSize);
        InitializeMeshVertexFormatManager();
        // A failed assertion here makes gtest skip the test body, so the tests can use the device
        // without checking it; TearDown still runs.
        ASSERT_TRUE(CreateDevice());
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order: the vertex format manager was initialised after the base
        // set-up, so it goes before the base tear-down.
        CleanupMeshVertexFormatManager();
        GfxDeviceGLESTestBase::TearDown();
    }

    // A 32 x 16 sheet of 4 x 2 cells, each a colour of its own with a
    // lighter left half, so that frames and their blends show.
    TextureID MakeSheetTexture()
    {
        std::vector<uint8_t> texels(32 * 16 * 4);
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 32; ++x)
            {
                // Texel row 0 lies at v = 0, so the row is flipped to count cells from the upper
                // half. For x = 10, y = 3 the cell is (1 - 0) * 4 + 1 = 5. Bits 0 and 2 are set,
                // and x % 8 = 2 is in the left half, so the texel is (255, 40, 255). Cell 0 has no
                // bit set and is (40, 40, 40) throughout.
                const int cell = (1 - y / 8) * 4 + x / 8;
                uint8_t* const t = &texels[size_t(y * 32 + x) * 4];
                const uint8_t light = x % 8 < 4 ? 255 : 160;
                t[0] = uint8_t((cell & 1) != 0 ? light : 40);
                t[1] = uint8_t((cell & 2) != 0 ? light : 40);
                t[2] = uint8_t((cell & 4) != 0 ? light : 40);
                t[3] = 255;
            }
        }
        const TextureID texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, texels.data(), texels.size(), 32, 16, TextureFormat::RGBA32, 1, 0,
                                kTexColorSpaceLinear, 0);
        // Nearest filtering keeps neighbouring cells from bleeding into each other, so a mixed
        // colour in the picture comes from the shader's frame blend.
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false,
                                 kTexColorSpaceLinear, kTexShadowSamplingNone);
        return texture;
    }

    // Draws indexed triangles of one vertex layout with a program; the
    // texture is bound as _MainTex when given.
    void Draw(const char* programText, const TextureID texture, const void* vertices, const size_t vertexBytes,
              const uint32_t stride, const std::vector<uint16_t>& indices, const ChannelLayout& layout)
    {
        GpuProgram* const program = MakeProgram(programText);
        // A failed assertion leaves only this function; the calling test goes on to its golden
        // comparison.
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(program->IsSupported());
        device->BeginFrame();
        device->SetViewport(RectInt(0, 0, kImageSize, kImageSize));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        device->Clear(kGfxClearAll, black, 1.0f, 0);
        SetDrawStates();
        // The array with the texture id is used for a non-zero texture, the other one for
        // TextureID(0). The device gets a raw byte pointer to these locals, so they have to stay
        // in scope for the draw.
        const int32_t withTexture[] = {-1, 1, 0, -1, int32_t(texture), -1};
        const int32_t withoutTexture[] = {-1, 0, -1};
        GpuProgram* programsByStage[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* parameterBuffers[kShaderTypeCount] = {};
        programsByStage[kShaderVertex] = program;
        // The last entry of outputs belongs to the program just made, so no other program may be
        // created between MakeProgram and this line. The buffer bindings below rely on the same
        // order.
        layouts[kShaderVertex] = outputs.back()->paramLayout;
        parameterBuffers[kShaderVertex] =
            reinterpret_cast<const uint8_t*>(int32_t(texture) != 0 ? withTexture : withoutTexture);
        device->SetShadersThreadable(programsByStage, layouts, parameterBuffers);

        const std::vector<uint8_t> bytes(static_cast<const uint8_t*>(vertices),
                                         static_cast<const uint8_t*>(vertices) + vertexBytes);
        const VertexStreamSource stream{MakeBuffer(false, bytes), stride};
        // The vertex count comes from the byte size, so vertexBytes has to be a whole multiple of
        // stride.
        const DrawBuffersRange range{
            kPrimitiveTriangles, 0, uint32_t(indices.size()), 0, 0, uint32_t(vertexBytes / stride), 1};
        device->DrawBuffers(MakeBuffer(true, indices), &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            BindingsOf(outputs.size() - 1));
        device->EndFrame();
    }

    void DrawQuads(const char* programText, const TextureID texture, const std::vector<ParticleVertex>& vertices)
    {
        // Four vertices and six indices per quad: 12 particles give 48 vertices and 72 indices.
        std::vector<uint16_t> indices(vertices.size() / 4 * 6);
        WriteParticleQuadIndices(indices.data(), uint32_t(vertices.size() / 4));
        ChannelLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 24, kChannelFormatColor, 4};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 28, kChannelFormatFloat, 2};
        // The tangent channel carries no tangent here: the sheet shader reads its xy as the next
        // frame's texture coordinate and its z as the blend weight. The offsets have to follow the
        // fields of ParticleVertex; this last channel ends at byte 52.
        layout.channels[kShaderChannelTangent] = ChannelInfo{0, 36, kChannelFormatFloat, 4};
        Draw(programText, texture, vertices.data(), vertices.size() * sizeof(ParticleVertex), kParticleVertexStride,
             indices, layout);
    }
};

TEST_F(ParticleGoldenGLESTest, SheetAnimatedBillboardsMatchTheirGolden)
{
    ParticleImage image(kParticleRenderBillboard, 12, 17);
    image.UseSheet();
    const ParticleRenderScratch scratch = image.Finalize();
    std::vector<ParticleVertex> vertices(4 * image.buffer.Count());
    GenerateParticleQuads(image.params, image.settings, image.buffer, scratch, vertices.data());
    DrawQuads(kSheetProgramText, MakeSheetTexture(), vertices);
    EXPECT_TRUE(MatchesGoldenImage("particles-sheet-billboards", ReadBack(kImageSize), 1));
}

TEST_F(ParticleGoldenGLESTest, StretchedParticlesMatchTheirGolden)
{
    ParticleImage image(kParticleRenderStretched, 10, 29);
    // Replaces the constructor's 2.0. Settings have to be final before Finalize, which passes them
    // on to the geometry code. UseSheet is not called, so the frame pointer is null and the sheet
    // stays 1 x 1.
    image.settings.lengthScale = 1.0f;
    image.settings.velocityScale = 0.5f;
    const ParticleRenderScratch scratch = image.Finalize();
    std::vector<ParticleVertex> vertices(4 * image.buffer.Count());
    GenerateParticleQuads(image.params, image.settings, image.buffer, scratch, vertices.data());
    DrawQuads(kColorProgramText, TextureID(0), vertices);
    EXPECT_TRUE(MatchesGoldenImage("particles-stretched", ReadBack(kImageSize), 1));
}

TEST_F(ParticleGoldenGLESTest, MeshParticlesMatchTheirGolden)
{
    // A diamond of four coloured vertices around a centre vertex.
    const Vector3f positions[5] = {{0, 0, 0}, {0, 0.6f, 0}, {0.4f, 0, 0}, {0, -0.6f, 0}, {-0.4f, 0, 0}};
    const ColorRGBA32 meshColors[5] = {
        {255, 255, 255, 255}, {255, 64, 64, 255}, {64, 255, 64, 255}, {64, 64, 255, 255}, {255, 255, 64, 255}};
    SharedMeshData* const mesh = NewWithLabel<SharedMeshData>(MemoryLabel::VertexData);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // Both channels share stream 0 and are interleaved, which is why the copy loop below steps by
    // each channel's stride instead of by its size.
    const uint32_t streams[kMaxVertexStreams] = {mask, 0, 0, 0};
    ChannelFormat formats[kShaderChannelCount] = {};
    formats[kShaderChannelVertex] = ChannelFormat{kChannelFormatFloat, 3};
    formats[kShaderChannelColor] = ChannelFormat{kChannelFormatColor, 4};
    mesh->vertexData.Resize(5, mask, 0, streams, formats);
    StrideIterator position = mesh->vertexData.MakeStrideIterator(kShaderChannelVertex);
    StrideIterator color = mesh->vertexData.MakeStrideIterator(kShaderChannelColor);
    for (int v = 0; v < 5; ++v)
    {
        std::memcpy(position.pointer + size_t(v) * position.stride, &positions[v], 12);
        std::memcpy(color.pointer + size_t(v) * color.stride, &meshColors[v], 4);
    }
    // Four triangles fan out from the centre, vertex 0; the last one closes the ring by returning
    // to vertex 1.
    const uint16_t meshIndices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};

    ParticleImage image(kParticleRenderMesh, 9, 41);
    // The axis array is enabled before it is written. Turning about z keeps the diamonds flat in
    // the picture plane, and their unequal half-widths of 0.4 and 0.6 make the rotation visible.
    image.buffer.EnableAxisOfRotation();
    for (size_t i = 0; i < image.buffer.Count(); ++i)
        image.buffer.axisOfRotation[i] = Vector3f(0, 0, 1);
    MeshParticleSections sections{};
    sections.meshCount = 1;
    sections.meshes[0] = MeshParticleMesh{{0, 0, 0, 0}, 12, meshIndices, mesh};
    sections.maxMeshVertexCount = 5;
    FinishMeshParticleSections(sections, image.buffer);
    // Only section 0 is written and drawn below, so the picture is complete only if all particles
    // fit in it: 9 particles of 5 vertices and 12 indices make 45 vertices and 108 indices.
    ASSERT_EQ(sections.sectionCount, 1);

    const ParticleRenderScratch scratch = image.Finalize();
    std::vector<uint8_t> vertices(size_t(sections.sections[0].endVertex) * sections.stride);
    std::vector<uint16_t> indices(size_t(sections.sections[0].endIndex));
    WriteMeshParticles(sections, image.params, scratch, image.buffer, false, Vector3f(0, 0, 0), vertices.data(),
                       indices.data());
    // Stride and layout come from the sections, not from ParticleVertex, because mesh particles
    // have a vertex format of their own.
    Draw(kColorProgramText, TextureID(0), vertices.data(), vertices.size(), sections.stride, indices, sections.layout);
    // Comes after WriteMeshParticles, which takes the mesh data through the sections.
    ReleaseMeshParticleMeshes(sections);
    EXPECT_TRUE(MatchesGoldenImage("particles-mesh", ReadBack(kImageSize), 1));
}
