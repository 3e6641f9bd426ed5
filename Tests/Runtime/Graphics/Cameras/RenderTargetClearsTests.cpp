/*
 * Checks how render targets are cleared: with the device's own clear, or by drawing a quad with a
 * clear shader. A stub shader with one usable pass is put behind the clear shader lookup, and a
 * recording device logs the calls, so a test can tell which way was taken and which pass was
 * applied. The fixture binds a 640 by 480 colour target, against which viewports are judged
 * partial or full. The lookup and the graphics caps are global and are put back after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/RenderTargetClears.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"

namespace
{
ShaderLab::RuntimeShader* gStubClearShader = nullptr;

// Reads the global at each call, so the lookup follows whichever stub is alive.
ClearShaderRef StubClearShaderLookup()
{
    return ClearShaderRef{nullptr, gStubClearShader};
}

// A clear shader of passCount passes in which only pass `applied` has
// programs, so that applying it is the one that reaches the device.
class StubClearShader
{
public:
    // Registers itself as the clear shader. Lookup and pointer are single globals, so only one
    // stub may be alive at a time.
    StubClearShader(const int passCount, const int applied)
    {
        ShaderLab::SubShader* const subShader = NewWithLabel<ShaderLab::SubShader>(MemoryLabel::Shader);
        // The pass index matters, so the other places are filled with passes that have no programs
        // instead of being left out.
        for (int pass = 0; pass < passCount; ++pass)
            subShader->AddPass(pass == applied
                                   ? NewTestPass(nullptr)
                                   : NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kUsePass));
        runtime.AddSubShader(subShader);
        // Set by hand, since nothing here goes through the selection of a subshader.
        runtime.activeSubShader = 0;
        gStubClearShader = &runtime;
        SetClearShaderLookup(&StubClearShaderLookup);
    }
    ~StubClearShader()
    {
        // The lookup goes before the pointer, and both before the member runtime is destroyed.
        SetClearShaderLookup(nullptr);
        gStubClearShader = nullptr;
    }

    ShaderLab::RuntimeShader runtime;
};

class RenderTargetClearsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        target.width = 640;
        target.height = 480;
        target.colorSurface = true;
        RenderTargetSetup setup = {};
        setup.colorCount = 1;
        setup.color[0] = RenderSurfaceHandle(&target);
        scope.device.SetRenderTargets(setup);
        // Drops the calls made by the binding itself, so a test counts only its own.
        scope.device.ClearCalls();
    }
    void TearDown() override
    {
        FastPropertyName::CleanupNameTable();
        // The tests write to the global caps; the defaults are put back for whatever runs next.
        GetGraphicsCaps() = GraphicsCaps();
    }
    RecordingGfxDevice& Device() { return scope.device; }

    ShaderDeviceScope scope;
    ShaderPassContext context;
    RecordingGfxDevice::Surface target = {};
};

const float kTestClearColour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
} // namespace

TEST_F(RenderTargetClearsTest, PartialViewportIsClearedWithAQuadWhereTheDeviceCannot)
{
    // Clearing everything selects pass 7, so that is the pass given programs.
    StubClearShader shader(8, 7);
    struct Case
    {
        bool partialClear;
        bool forceQuad;
        RectInt viewport;
        bool quad;
    };
    // The target is 640 by 480. A viewport of 320 by 240 needs the quad unless the device has
    // partial clears. One at x = 10 with width 630 reaches the right edge but misses the first
    // columns, so it is partial too. The last row forces the quad although the viewport is full
    // and partial clears exist.
    const Case cases[] = {
        {false, false, RectInt(0, 0, 320, 240), true},  {true, false, RectInt(0, 0, 320, 240), false},
        {false, false, RectInt(0, 0, 640, 480), false}, {false, false, RectInt(10, 0, 630, 480), true},
        {true, true, RectInt(0, 0, 640, 480), true},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasPartialClear = c.partialClear;
        GetGraphicsCaps().forceClearWithQuad = c.forceQuad;
        Device().SetViewport(c.viewport);
        // Leaves out the SetViewport call and the calls of the previous case.
        Device().ClearCalls();
        ClearRenderTarget(kClearAll, kTestClearColour, 1.0f, 0, context);
        EXPECT_EQ(c.quad ? 1u : 0u, Device().CountCalls("ImmediateBegin")) << c.viewport.x << " " << c.viewport.width;
        EXPECT_EQ(c.quad ? 0u : 1u, Device().CountCalls("Clear")) << c.viewport.x << " " << c.viewport.width;
    }
}

TEST_F(RenderTargetClearsTest, QuadClearDrawsTheUnitSquareAndRestoresState)
{
    StubClearShader shader(8, 7);
    Device().SetWireframe(true);
    Matrix4x4f projection;
    projection.SetIdentity();
    // A mark in the matrix: finding 3 there afterwards shows that the caller's projection was
    // restored, not replaced by an identity.
    projection[0] = 3.0f;
    Device().SetProjectionMatrix(projection);
    Device().ClearCalls();

    ClearWithQuad(kClearAll, kTestClearColour, context);
    const std::vector<std::string> vertices = Device().CallsNamed("ImmediateVertex");
    const std::vector<std::string> expected = {"ImmediateVertex(0, 0, -100)", "ImmediateVertex(0, 1, -100)",
                                               "ImmediateVertex(1, 1, -100)", "ImmediateVertex(1, 0, -100)"};
    EXPECT_EQ(expected, vertices);
    EXPECT_EQ("ImmediateColor(0.25, 0.5, 0.75, 1)", Device().CallsNamed("ImmediateColor").at(0));
    // Wireframe is switched off first, as the quad would otherwise fill only its edges, and is on
    // again at the end.
    EXPECT_EQ("SetWireframe(false)", Device().CallsNamed("SetWireframe").front());
    EXPECT_TRUE(Device().GetWireframe());
    EXPECT_EQ(3.0f, Device().GetProjectionMatrix()[0]);
}

TEST_F(RenderTargetClearsTest, ClearFlagsSelectThePass)
{
    struct Case
    {
        int passCount;
        int appliedPass;
        uint32_t flags;
        size_t programSets;
        size_t quads;
    };
    // The flags are the pass index: 7 selects pass 7, and colour with depth selects pass 3, the
    // extra 0x10 being ignored. With flags 0 and programs only in pass 7, no programs are set but
    // the quad is still drawn. A shader of seven passes is refused, so neither happens.
    const Case cases[] = {
        {8, 0, 0, 1, 1}, // flags 0: pass 0, which clears nothing
        {8, 7, 0, 0, 1}, {8, 7, 7, 1, 1}, {8, 3, kClearColor | kClearDepth | 0x10, 1, 1},
        {7, 6, 6, 0, 0}, // not a clear shader
    };
    for (const Case& c : cases)
    {
        // Rebuilt for each row; its destructor unregisters it before the next one is made.
        StubClearShader shader(c.passCount, c.appliedPass);
        Device().ClearCalls();
        ClearWithQuad(c.flags, kTestClearColour, context);
        EXPECT_EQ(c.programSets, Device().CountCalls("SetShadersThreadable")) << c.passCount << " " << c.flags;
        EXPECT_EQ(c.quads, Device().CountCalls("ImmediateBegin")) << c.passCount << " " << c.flags;
    }
}

TEST_F(RenderTargetClearsTest, UnitQuadFlipPutsTheVExtentAtTheBottom)
{
    // The null argument leaves out the colours; u runs to 0.5 and v to 0.75. Two different extents
    // make a swap of the axes visible.
    DrawUnitQuad(Device(), nullptr, true, 0.5f, 0.75f);
    const std::vector<std::string> coordinates = Device().CallsNamed("ImmediateTexCoordAll");
    // Corners come in the order (0,0), (0,1), (1,1), (1,0). Flipped, the bottom corners get v =
    // 0.75 and the top ones 0.
    const std::vector<std::string> flipped = {"ImmediateTexCoordAll(0, 0.75, 0)", "ImmediateTexCoordAll(0, 0, 0)",
                                              "ImmediateTexCoordAll(0.5, 0, 0)", "ImmediateTexCoordAll(0.5, 0.75, 0)"};
    EXPECT_EQ(flipped, coordinates);
    EXPECT_EQ("ImmediateVertex(0, 0, 0.1)", Device().CallsNamed("ImmediateVertex").at(0));

    Device().ClearCalls();
    DrawUnitQuad(Device(), nullptr, false, 0.5f, 0.75f);
    // Without the flip the first corner, at the bottom left, has v = 0.
    EXPECT_EQ("ImmediateTexCoordAll(0, 0, 0)", Device().CallsNamed("ImmediateTexCoordAll").at(0));
}

TEST_F(RenderTargetClearsTest, SurfacesHandTheirPendingLoadActionsToTheSetup)
{
    // Copies of the fixture's surface, so the load actions set here do not reach the bound target.
    RecordingGfxDevice::Surface color = target;
    RecordingGfxDevice::Surface depth = target;
    depth.colorSurface = false;
    color.loadAction = kLoadActionClear;
    depth.loadAction = kLoadActionDontCare;
    const RenderSurfaceHandle colors[1] = {RenderSurfaceHandle(&color)};
    SetRenderTargetsFromSurfaces(Device(), 1, colors, RenderSurfaceHandle(&depth), 2, 3, 0x10);
    const RenderTargetSetup& setup = Device().GetCurrentRenderTargets();
    EXPECT_EQ(kLoadActionClear, setup.colorLoadAction[0]);
    EXPECT_EQ(kLoadActionDontCare, setup.depthLoadAction);
    // A load action is used once: handing it to the setup resets the surface to 0, so binding the
    // surface again does not clear it a second time.
    EXPECT_EQ(0, color.loadAction);
    EXPECT_EQ(0, depth.loadAction);
    EXPECT_EQ(2, setup.mipLevel);
    EXPECT_EQ(3, setup.cubemapFace);
    EXPECT_EQ(0x10, setup.flags);
}
