/*
 * Draws masked UI canvases on a GLES device with a 64 x 64 screen and compares the pixels read
 * back with stored golden pictures. The fixture starts the display first, then builds the image
 * scene, and places its objects under a corner object so that their coordinates are screen pixels.
 * DrawCanvas brings the canvas's batches up to date and hands them to the display, which replays
 * them with the stencil, blend and scissor states their materials and properties ask for. One test
 * covers stencil masking, the other clipping and culling by a rect mask.
 */
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/RectMask2D.h"
#include "Managed/UI/Graphics/StencilMaterial.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"
#include "Tests/Runtime/Canvas/GL/CanvasBatchDrawingGLES.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::UI::Image;
using DerozEngine::UI::StencilMaterial;

// The vertex shader below divides by the literal 32.0, half of this size, so the two must change
// together.
constexpr int kMaskScreenSize = 64;

// Vertex colours over the overlay projection of a 64 x 64 screen (canvas
// vertices are relative to its centre).
constexpr char kColourProgramText[] = "#version 300 es\n"
                                      "#ifdef VERTEX\n"
                                      "in vec4 _glesVertex;\n"
                                      "in vec4 _glesColor;\n"
                                      "out vec4 color;\n"
                                      "void main() { color = _glesColor;\n"
                                      "  gl_Position = vec4(_glesVertex.xy / 32.0, 0.0, 1.0); }\n"
                                      "#endif\n"
                                      "#ifdef FRAGMENT\n"
                                      "precision mediump float;\n"
                                      "in vec4 color;\n"
                                      "out vec4 fragColor;\n"
                                      "void main() { fragColor = color; }\n"
                                      "#endif\n";

// Gives the scene the same size as the GL viewport, so that a canvas unit covers one pixel.
class MaskSquareScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return kMaskScreenSize; }
    int GetHeight() const override { return kMaskScreenSize; }
};

// The GL device over Mesa's display. Batches draw as the UI shader's passes
// do: the stencil test, stencil operation and colour mask from the batch
// material's stencil properties, and the sub-batch's clip rectangle (root
// canvas space, pixels here) as a scissor.
class MaskDisplayGLES final : public CanvasBatchDrawingGLES<GfxDeviceGLESTestBase>
{
public:
    // A failed ASSERT returns from this function alone, so the caller has to check HasFatalFailure
    // before it goes on.
    void Start()
    {
        SetUp();
        SetMainDisplaySize(kMaskScreenSize, kMaskScreenSize);
        ASSERT_TRUE(CreateDevice());
        // The canvas fills its vertex and index buffers on the main device. Draw binds those same
        // buffers here, so both must be the one device.
        SetGfxDevice(device);
    }
    void Stop() { TearDown(); }
    GoldenImage Read() { return ReadBack(kMaskScreenSize); }
    // Dereferences the device, so it may be called only between Start and Stop.
    GfxDevice& Device() { return *device; }

    // Replays the batches in their stored order within one frame. The order matters: a mask has to
    // write its stencil values before the images it masks are tested against them.
    void Draw(const UI::CanvasBatchData& data)
    {
        GpuProgram* const program = MakeProgram(kColourProgramText);
        ASSERT_NE(program, nullptr);
        // The index of the program just made, whose parameter layout and bindings are used for the
        // draws below.
        const size_t output = outputs.size() - 1;

        GfxDeviceGLES& gl = *device;
        gl.BeginFrame();
        gl.SetViewport(RectInt(0, 0, kMaskScreenSize, kMaskScreenSize));
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // Stencil values start at 0 and the colour at opaque black, so nothing of an earlier frame
        // can pass a mask's test.
        gl.Clear(kGfxClearAll, black, 1.0f, 0);
        SetDrawStates();

        const FastPropertyName useClipRect("_UseClipRect");
        const FastPropertyName clipRect("_ClipRect");
        const VertexStreamSource stream{data.vertexBuffer, uint32_t(UI::kCanvasVertexStride)};
        for (int32_t b = 0; b < data.GetBatchCount(); ++b)
        {
            const UI::CanvasBatch& batch = data.batches[size_t(b)];
            // Stencil and blend states belong to the batch's material, while the clip rectangle
            // comes from the properties of each sub-batch and is set in the inner loop.
            ApplyMaterialStates(batch.material);
            for (int32_t s = 0; s < batch.subBatchCount; ++s)
            {
                const UI::CanvasSubBatch& subBatch = data.subBatches[size_t(batch.firstSubBatch + s)];
                const ShaderPropertySheet& sheet = *subBatch.properties;
                const int useOffset = sheet.FindFloatOffset(useClipRect);
                // A negative offset means the sheet lacks the property, which counts as unclipped,
                // as does a value of 0.5 or less.
                if (useOffset >= 0 && *sheet.GetFloatValue(useOffset) > 0.5f)
                {
                    const float* const clip = sheet.GetFloatValue(sheet.FindVectorOffset(clipRect));
                    const int half = kMaskScreenSize / 2;
                    // Moves the rectangle from the canvas centre to the lower left corner. A mask
                    // over pixels (8, 16) to (56, 48) arrives as (-24, -16, 24, 16) and gives a
                    // scissor at (8, 16), 48 wide and 32 high.
                    gl.SetScissorRect(RectInt(int(clip[0]) + half, int(clip[1]) + half, int(clip[2] - clip[0]),
                                              int(clip[3] - clip[1])));
                }
                else
                    gl.DisableScissor();
                static const int32_t kUntextured[] = {-1, 0, -1};
                GpuProgram* programsByStage[kShaderTypeCount] = {};
                const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
                const uint8_t* parameterBuffers[kShaderTypeCount] = {};
                programsByStage[kShaderVertex] = program;
                layouts[kShaderVertex] = outputs[output]->paramLayout;
                parameterBuffers[kShaderVertex] = reinterpret_cast<const uint8_t*>(kUntextured);
                gl.SetShadersThreadable(programsByStage, layouts, parameterBuffers);
                gl.DrawBuffers(data.indexBuffer, &stream, 1, &subBatch.range, 1, data.vertexDeclaration,
                               BindingsOf(output));
            }
        }
        // A scissor left over from the last sub-batch would also limit the clear of a later frame.
        gl.DisableScissor();
        gl.EndFrame();
    }

private:
    // GoogleTest leaves this function pure virtual; the empty body lets the fixture hold the
    // display as a plain member.
    void TestBody() override {}

    // The states a material without stencil properties draws with: no
    // stencil, all colours, alpha blended.
    void ApplyMaterialStates(const int32_t materialID)
    {
        Deroz::Material* const material = static_cast<Deroz::Material*>(Object::IDToPointer(materialID));
        GfxStencilState stencil;
        GfxBlendState blend;
        blend.srcBlend = kBlendSrcAlpha;
        blend.dstBlend = kBlendOneMinusSrcAlpha;
        // Zero and one keep the target's alpha, so the picture stays at the cleared alpha of 1
        // whatever the images' own alpha.
        blend.srcBlendAlpha = kBlendZero;
        blend.dstBlendAlpha = kBlendOne;
        int stencilRef = 0;
        // Reads a property as a whole number. It dereferences the material, so it is called only
        // behind the null check below.
        const auto value = [material](const char* name) { return int(material->GetFloat(FastPropertyName(name))); };
        if (material != nullptr && material->HasProperty(FastPropertyName(StencilMaterial::kStencilPropertyName)))
        {
            stencilRef = value(StencilMaterial::kStencilPropertyName);
            const int comparison = value(StencilMaterial::kStencilCompPropertyName);
            // The stencil stays off only for the always comparison together with operation 0. A
            // mask that passes everywhere but writes a value still needs it on.
            stencil.stencilEnable = comparison != kFuncAlways || value(StencilMaterial::kStencilOpPropertyName) != 0;
            stencil.readMask = uint8_t(value(StencilMaterial::kStencilReadMaskPropertyName));
            stencil.writeMask = uint8_t(value(StencilMaterial::kStencilWriteMaskPropertyName));
            stencil.stencilFuncFront = stencil.stencilFuncBack = uint8_t(comparison);
            stencil.stencilPassOpFront = stencil.stencilPassOpBack =
                uint8_t(value(StencilMaterial::kStencilOpPropertyName));
            blend.renderTargetWriteMask = uint32_t(value(StencilMaterial::kColorMaskPropertyName));
        }
        device->SetStencilState(device->CreateStencilState(stencil), stencilRef);
        device->SetBlendState(device->CreateBlendState(blend));
    }
};

// The image scene on a 64 x 64 screen whose overlay canvas draws on the GL
// device. The device outlives the scene: canvases free their batch buffers
// on it.
class UIMaskGLESTest : public UIImageSceneTest
{
protected:
    void SetUp() override
    {
        m_Display.Start();
        // Start may have failed without a device, and the scene cannot be built without one.
        if (HasFatalFailure())
            return;
        UIImageSceneTest::SetUp();
        SetScreenManager(&m_SquareScreen);
        // The screen has just been replaced, so the canvas rectangle is refreshed before anything
        // is placed in it.
        m_Canvas->UpdateCanvasRectTransform(false);
        // Children placed from this object's corner use screen pixels.
        m_Corner = &MakeUI("corner", &CanvasObject(), {});
        SetRect(*m_Corner, 0, 0, 0, 0);
    }
    void TearDown() override
    {
        StencilMaterial::ClearAll();
        UIImageSceneTest::TearDown();
        m_Display.Stop();
    }
    GfxDevice& TestDevice() override { return m_Display.Device(); }

    // The steps depend on each other: the update settles the graphics, UpdateBatches starts the
    // batch work, and the wait must end before the batch data is read.
    GoldenImage DrawCanvas()
    {
        PerformUpdate();
        m_Canvas->UpdateBatches(false);
        m_Canvas->WaitForBatchJobs();
        m_Display.Draw(m_Canvas->GetBatchData());
        return m_Display.Read();
    }

    Image* Coloured(Image* image, const Color color)
    {
        image->set_color(color);
        return image;
    }

    MaskDisplayGLES m_Display;
    MaskSquareScreen m_SquareScreen;
    Deroz::GameObject* m_Corner = nullptr;
};

// A radial wedge masks a sliced frame without centre and a radial-filled
// image that both reach past it: they show only inside the wedge, and the
// wedge itself shows beneath them.
TEST_F(UIMaskGLESTest, SlicedAndRadialImagesInsideARadialStencilMaskMatchTheirGolden)
{
    // Shared by all three images. One whose material lacked the stencil properties would be drawn
    // without a stencil test and show outside the wedge.
    DerozEngine::Material* const material = MakeStencilMaterial();
    Texture2D& texture = MakeTexture(30, 30, ColorRGBAf(1, 1, 1, 1));

    Image* const wedge = Coloured(MakeImage("wedge", *m_Corner, 4, 4, 60, 60), Color{0.25f, 0.3f, 0.4f, 1.0f});
    wedge->set_sprite(SpriteWrapper(MakeSprite(&texture, Rectf(0, 0, 30, 30))));
    wedge->set_type(Image::Type::Filled);
    wedge->set_fillAmount(0.8f);
    wedge->set_material(material);
    Add<DerozEngine::UI::Mask>(NativeObject(wedge));

    // Children of the wedge are placed from its lower left corner (4, 4).
    Image* const frame = Coloured(MakeImage("frame", NativeObject(wedge), -4, 10, 60, 36), Color{0.9f, 0.2f, 0.15f, 1});
    // Borders of 5 leave a 20 x 20 centre in the sprite. The frame itself covers screen pixels (0,
    // 14) to (64, 40), past the wedge on both sides.
    frame->set_sprite(SpriteWrapper(MakeSprite(&texture, Rectf(0, 0, 30, 30), Vector4f(5, 5, 5, 5))));
    frame->set_type(Image::Type::Sliced);
    // Without its centre slice the frame lets the wedge show through the middle.
    frame->set_fillCenter(false);
    frame->set_material(material);

    // Covers screen pixels (24, 28) to (66, 66), beyond the wedge's upper right corner at (60,
    // 60).
    Image* const dial = Coloured(MakeImage("dial", NativeObject(wedge), 20, 24, 62, 62), Color{0.2f, 0.85f, 0.3f, 1});
    dial->set_sprite(SpriteWrapper(MakeSprite(&texture, Rectf(0, 0, 30, 30))));
    dial->set_type(Image::Type::Filled);
    dial->set_fillAmount(0.6f);
    dial->set_fillClockwise(false);
    dial->set_material(material);

    EXPECT_TRUE(MatchesGoldenImage("ui-stencil-mask", DrawCanvas(), 1));
}

// A rect mask over a column of four rows: the second and third are cut at
// its edges, the last lies wholly outside and is culled.
TEST_F(UIMaskGLESTest, ARectMaskedListMatchesItsGolden)
{
    Deroz::GameObject& viewport = MakeUI("viewport", m_Corner, {});
    SetRect(viewport, 8, 16, 56, 48);
    Add<DerozEngine::UI::RectMask2D>(viewport);
    const Color colours[] = {
        {0.9f, 0.75f, 0.2f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.8f, 0.3f, 0.7f, 1}, {0.3f, 0.8f, 0.4f, 1}};
    // Rows from the viewport's lower left: two inside-and-across, one inside,
    // one far below.
    const float rows[][4] = {{4, 20, 44, 30}, {-6, 8, 30, 18}, {24, -6, 60, 6}, {4, -40, 44, -30}};
    std::vector<Image*> items;
    // With the viewport's corner at (8, 16), row 0 spans (12, 36) to (52, 46) and fits. Row 1
    // starts at x = 2 and is cut on the left. Row 2 spans (32, 10) to (68, 22) and is cut on the
    // right and below. Row 3 ends at y = -14, under the viewport.
    for (int row = 0; row < 4; ++row)
        items.push_back(Coloured(MakeImage(("row" + std::to_string(row)).c_str(), viewport, rows[row][0], rows[row][1],
                                           rows[row][2], rows[row][3]),
                                 colours[row]));

    const GoldenImage picture = DrawCanvas();
    // Checked apart from the picture, which would look the same if the last row were drawn and
    // merely clipped away. The flags are read after DrawCanvas, whose update decides them.
    EXPECT_TRUE(RendererOf(NativeObject(items[3])).GetCull());
    EXPECT_FALSE(RendererOf(NativeObject(items[0])).GetCull());
    EXPECT_TRUE(MatchesGoldenImage("ui-rect-masked-list", picture, 1));
}
} // namespace
