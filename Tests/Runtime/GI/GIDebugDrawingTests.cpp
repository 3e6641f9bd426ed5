/*
 * Checks the GI debug drawing by reading back the calls a recording device has logged. The fixture
 * puts a ScriptMapper with the debug shaders into the manager context, which is where the drawing
 * code gets its shaders. One test compares the viewports set for the frame and the texture,
 * another takes the texture or the shaders away, and the last reads the lines of a bounding box.
 * Each test clears the log right before the call it looks at, so setup calls don't count. Viewport
 * and world matrix also have to be back at their old values afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GI/GIDebugDrawing.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
// The _Color property is declared so that a test can read a material's colour back by name.
std::string DebugShaderText(const char* name)
{
    return std::string("Shader \"") + name +
           "\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { "
           "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
}

// The recording device's 1000 x 500 screen with the three debug shaders in
// the shader name map.
class GIDebugDrawingTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        mapper = static_cast<ScriptMapper*>(
            Object::CreateByClassID(ScriptMapper::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        for (const char* name : {"Hidden/GIDebug/TextureUV", "Unlit/Color", "Hidden/GIDebug/UV1sAsPositions"})
            mapper->AddShader(MakeTextShader(DebugShaderText(name)), name);
        SetManagerInContext(kScriptMapper, mapper);
    }
    // The context slot is emptied before the base fixture tears down, so that nothing running
    // there can still reach the mapper through it.
    void TearDown() override
    {
        SetManagerInContext(kScriptMapper, nullptr);
        LightingTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        // ScriptMapper is added to the base fixture's classes because SetUp creates one by its
        // class ID.
        LightingTest::RegisterTestClasses();
        RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    static Texture2D& MakeTexture2D(const int width, const int height)
    {
        Texture2D* const texture = static_cast<Texture2D*>(
            Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        texture->Reset();
        texture->InitTexture(width, height, TextureFormat::RGBA32, 0, 1, 1);
        return *texture;
    }

    ScriptMapper* mapper = nullptr;
};
} // namespace

TEST_F(GIDebugDrawingTest, TheTextureSitsInItsFrameAtTheSizeTheScaleGives)
{
    // A scale of 0 or below means native size. The frame is one pixel larger than the view on each
    // side: a view of 64 x 32 at (5, 5) has a frame of 66 x 34 at (4, 4). At scale 0.5 the smaller
    // height, 245, wins, and the 2:1 aspect makes the width 490.
    const struct
    {
        int width;
        int height;
        float scale;
        RectInt frame;
        RectInt view;
        ColorRGBAf frameColor;
    } cases[] = {
        // Native size, orange frame.
        {64, 32, 0.0f, RectInt(4, 4, 66, 34), RectInt(5, 5, 64, 32),
         ColorRGBAf(242 / 255.0f, 184 / 255.0f, 68 / 255.0f, 1)},
        {64, 32, -1.0f, RectInt(4, 4, 66, 34), RectInt(5, 5, 64, 32),
         ColorRGBAf(242 / 255.0f, 184 / 255.0f, 68 / 255.0f, 1)},
        // Half the 1000 x 500 screen: 245 high by the height, 247 by the
        // width (495 x 0.5); the width follows the aspect.
        {64, 32, 0.5f, RectInt(4, 4, 492, 247), RectInt(5, 5, 490, 245), ColorRGBAf(1, 1, 1, 1)},
        // On the whole screen a 2:1 texture is limited by the height (490),
        // a 4:1 one by the width (990 / 4 = 247); both keep their aspect.
        {200, 100, 1.0f, RectInt(4, 4, 982, 492), RectInt(5, 5, 980, 490), ColorRGBAf(1, 1, 1, 1)},
        {400, 100, 1.0f, RectInt(4, 4, 990, 249), RectInt(5, 5, 988, 247), ColorRGBAf(1, 1, 1, 1)},
    };
    // Identifies the frame's material among those found below, since the frame is drawn with this
    // shader.
    Shader* const flat = mapper->FindShader("Unlit/Color");
    for (const auto& each : cases)
    {
        Texture2D& texture = MakeTexture2D(each.width, each.height);
        // The viewport that has to be back after the draw. It is set before the log is cleared, so
        // it isn't one of the three calls counted.
        device.SetViewport(RectInt(0, 0, 1000, 500));
        device.ClearCalls();
        DrawGITexture(&texture, kGIDebugStaticUVs, nullptr, 0, each.scale);
        const std::vector<std::string> viewports = device.CallsNamed("SetViewport");
        ASSERT_EQ(viewports.size(), 3u) << each.scale;
        // Writes a rectangle in the same form as the device's log, so the calls can be compared as
        // strings.
        const auto text = [](const RectInt& r)
        {
            return "SetViewport((" + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                   " " + std::to_string(r.height) + "))";
        };
        EXPECT_EQ(viewports[0], text(each.frame)) << each.scale;
        EXPECT_EQ(viewports[1], text(each.view)) << each.scale;
        EXPECT_EQ(viewports[2], text(RectInt(0, 0, 1000, 500))) << "restored";
        // One draw for the frame and one for the texture inside it.
        EXPECT_EQ(device.CountCalls("DrawBuffers"), 2u);
        EXPECT_EQ(device.CountCalls("SetWireframe"), 0u) << "no object, no UV layout";

        dynamic_array<Object*> materials(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::Material::kClassID, materials, false);
        // Materials can outlive a pass of the loop, and the expected colour goes from orange to
        // white along the table. A flat material that kept the colour of an earlier call would
        // fail here.
        for (Object* const object : materials)
        {
            Deroz::Material& material = *static_cast<Deroz::Material*>(object);
            if (material.GetShader() != flat)
                continue;
            EXPECT_EQ(material.GetHideFlags(), 61);
            const ColorRGBAf color = material.GetColor(FastPropertyName("_Color"));
            EXPECT_FLOAT_EQ(color.r, each.frameColor.r) << each.scale;
            EXPECT_FLOAT_EQ(color.g, each.frameColor.g) << each.scale;
            EXPECT_FLOAT_EQ(color.b, each.frameColor.b) << each.scale;
        }
    }
}

TEST_F(GIDebugDrawingTest, NothingIsDrawnWithoutATextureOrItsShaders)
{
    Texture2D& texture = MakeTexture2D(8, 8);
    device.ClearCalls();
    DrawGITexture(nullptr, kGIDebugStaticUVs, nullptr, 0, 1.0f);
    EXPECT_TRUE(device.Calls().empty());

    // Without the mapper no shader can be found. Unlike the null texture above, which must not
    // reach the device at all, this case checks just that nothing is drawn.
    SetManagerInContext(kScriptMapper, nullptr);
    DrawGITexture(&texture, kGIDebugStaticUVs, nullptr, 0, 1.0f);
    DrawGIBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(device.CountCalls("DrawBuffers"), 0u);
    EXPECT_EQ(device.CountCalls("ImmediateBegin"), 0u);
}

TEST_F(GIDebugDrawingTest, BoundsAreTwelveLinesOfTheSlightlyEnlargedBox)
{
    Matrix4x4f moved;
    moved.SetIdentity();
    // A world matrix that moves by 7 along x. If it were still in force during the draw, the box
    // would be shifted.
    moved.Get(0, 3) = 7.0f;
    device.SetWorldMatrix(moved);
    device.ClearCalls();
    DrawGIBounds(AABB(Vector3f(0, 0, 0), Vector3f(100, 200, 400)));
    const std::vector<std::string> vertices = device.CallsNamed("ImmediateVertex");
    // Twelve edges with two ends each. The box is given by centre and extent, so the half sizes
    // 100, 200 and 400 grow by 1 % to 101, 202 and 404.
    ASSERT_EQ(vertices.size(), 24u);
    EXPECT_EQ(device.CallsNamed("ImmediateBegin")[0], "ImmediateBegin(" + std::to_string(kPrimitiveLines) + ", ptr)");
    // The bottom rectangle first; each side 1 % of its extent further out.
    EXPECT_EQ(vertices[0], "ImmediateVertex(-101, -202, -404)");
    EXPECT_EQ(vertices[1], "ImmediateVertex(101, -202, -404)");
    // The last vertical edge ends at the top corner over (-x, +z).
    EXPECT_EQ(vertices[23], "ImmediateVertex(-101, 202, 404)");
    // The bounds are drawn under an identity matrix, then the caller's is put back. The log lists
    // matrices column by column, which puts the move along x in the thirteenth place.
    const std::vector<std::string> worlds = device.CallsNamed("SetWorldMatrix");
    ASSERT_EQ(worlds.size(), 2u);
    EXPECT_EQ(worlds[0], "SetWorldMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])");
    EXPECT_EQ(worlds[1], "SetWorldMatrix([1 0 0 0 0 1 0 0 0 0 1 0 7 0 0 1])") << "restored";
}
