/*
 * Checks the parts of GI meta rendering that need no real pixels: refusing to render albedo
 * without a usable device, choosing the meta pass, and keeping the default meta material. The
 * first test runs without a fixture, and the others build on the lighting fixture and its device.
 * Failed calls are judged by their return value, the captured log and a destination buffer that
 * must stay as it was filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GI/GIMetaRendering.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr const char* kNoDeviceError = "Error: Global Illumination requires a graphics device to render albedo.";

// Builds the smallest pass that carries the given light mode. The trailing space lets several
// passes be joined into one SubShader body by plain concatenation.
std::string PassText(const char* lightMode)
{
    return std::string("Pass { Tags { \"LightMode\"=\"") + lightMode +
           "\" } Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } ";
}

using GIMetaRenderingTest = LightingTest;
} // namespace

TEST(GIMetaRenderingNoDeviceTest, AlbedoNeedsADeviceAndLeavesTheDestination)
{
    LogCapture log;
    std::vector<uint8_t> destination(4 * 4 * 4, 0xAB);
    // The list is empty, so the refusal can't come from an object and must come from the device
    // check.
    const dynamic_array<GIRenderObject> objects(MemoryLabel::TempAlloc);
    EXPECT_FALSE(RenderGIAlbedo(4, 4, objects, destination.data(), 0, 0, 0, false, nullptr));
    EXPECT_NE(log.Text().find(kNoDeviceError), std::string::npos) << log.Text();
    // The albedo error is dropped first, or the emission call would seem to have logged it.
    log.Clear();
    EXPECT_FALSE(RenderGIEmission(4, 4, objects, destination.data(), 0, 0, 0, false, nullptr));
    EXPECT_EQ(log.Text(), "") << "emission asks for no device test";
    EXPECT_EQ(destination, std::vector<uint8_t>(4 * 4 * 4, 0xAB));
}

TEST_F(GIMetaRenderingTest, TheNullRendererCannotRenderAlbedo)
{
    // Here a device exists but its renderer is the null one. The expected error is the same as
    // with no device at all.
    device.SetRendererForTests(kGfxRendererNull);
    LogCapture log;
    std::vector<uint8_t> destination(2 * 2 * 4, 0x11);
    const dynamic_array<GIRenderObject> objects(MemoryLabel::TempAlloc);
    EXPECT_FALSE(RenderGIAlbedo(2, 2, objects, destination.data(), 0, 0, 0, false, nullptr));
    EXPECT_NE(log.Text().find(kNoDeviceError), std::string::npos) << log.Text();
    EXPECT_EQ(destination, std::vector<uint8_t>(2 * 2 * 4, 0x11));
}

TEST_F(GIMetaRenderingTest, TheMetaPassIsTheLastPassOfTheActiveSubShaderWithTheMetaLightMode)
{
    const struct
    {
        // The second case decides between first and last: Meta sits at 0 and 2, and 2 is expected.
        // The third has no such pass and expects -1.
        std::string passes;
        int expected;
    } cases[] = {
        {PassText("ForwardBase") + PassText("Meta") + PassText("ShadowCaster"), 1},
        {PassText("Meta") + PassText("ForwardBase") + PassText("Meta"), 2},
        {PassText("ForwardBase") + PassText("ShadowCaster"), -1},
    };
    int number = 0;
    for (const auto& each : cases)
    {
        // The running number gives each case its own shader name, so no case can pick up the
        // shader of an earlier one.
        const std::string name = "Test/Meta" + std::to_string(number++);
        Shader* const shader = MakeTextShader("Shader \"" + name + "\" { SubShader { " + each.passes + "} }");
        ASSERT_NE(shader->GetRuntimeShader(), nullptr) << name;
        Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
        EXPECT_EQ(FindMetaPass(*material), each.expected) << each.passes;
        // A result of -1 is no valid pass index, so the pass is looked up only where one is
        // expected.
        if (each.expected >= 0)
        {
            const ShaderLab::SubShader& subShader =
                shader->GetRuntimeShader()->GetSubShader(shader->GetActiveSubShaderIndex());
            EXPECT_EQ(subShader.GetPass(each.expected)->lightMode, ShaderLab::kLightModeMeta);
        }
    }
}

TEST_F(GIMetaRenderingTest, TheDefaultMetaMaterialIsMadeOnceAndHidden)
{
    // No shader name map: the default shader, which has no meta pass.
    Deroz::Material* const material = GetDefaultMetaMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetHideFlags(), 61);
    EXPECT_EQ(GetDefaultMetaMaterial(), material);
    EXPECT_EQ(FindMetaPass(*material), -1);
    // Destroying the material behind the getter's back must not leave it returning a dead pointer.
    // The new pointer is not compared with the old one, because a new object may be given the same
    // address.
    Object::Delete(material);
    Deroz::Material* const again = GetDefaultMetaMaterial();
    ASSERT_NE(again, nullptr) << "a destroyed material is made again";
    EXPECT_EQ(again->GetHideFlags(), 61);
}
