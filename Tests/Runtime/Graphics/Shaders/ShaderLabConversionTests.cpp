/*
 * Runs ShaderLab text through parsing and conversion and checks the runtime shader and the
 * messages that come out. Convert does both steps and leaves its results in the fixture, where the
 * tests read them through PassAt and Messages. Conversion can give a shader with passes, an empty
 * shader, or null, and the tests cover what leads to each. UsePass finds other shaders through
 * searchList, which has to be filled before Convert is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Shaders/ShaderLabDump.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"

namespace
{
// The two programs a pass needs to stay.
#define TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// Owns the parser tree and runtime shader of the latest Convert. Both are replaced on the next
// call, so references taken from PassAt should not be kept across it.
class ShaderLabConversionTests : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        // Frees the shaders before the base class takes down what it set up for them.
        DeleteRuntime();
        ShaderAssetTest::TearDown();
    }

    void DeleteRuntime()
    {
        // The tree is freed separately from the runtime shader, because a failed conversion can
        // leave a tree with no runtime shader beside it.
        ShaderLab::DeleteParserShader(parsed);
        parsed = nullptr;
        if (runtime != nullptr)
            DeleteWithLabel(runtime, MemoryLabel::Shader);
        // Cleared so that the call from TearDown, or from the next Convert, does not free the same
        // shader twice.
        runtime = nullptr;
    }

    // Converts with the listed shaders as the only ones UsePass and fallbacks
    // may find.
    ShaderLab::RuntimeShader* Convert(const std::string& text, const bool runtimeCreated = false)
    {
        DeleteRuntime();
        // Starts from an empty list, so Messages shows the last conversion alone. searchList is
        // not reset and keeps its entries between calls.
        messages = ShaderMessageList();
        BinaryShaderData none;
        runtime = ShaderLab::CreateRuntimeShaderFromText(text.data(), text.size(), searchList, true, parsed, messages,
                                                         kGfxRendererOpenGLES3x, none, runtimeCreated);
        return runtime;
    }
    std::string Messages() const { return ShaderLab::DumpShaderMessages(messages).c_str(); }
    ShaderLab::Pass& PassAt(const int subShader, const int pass) const
    {
        return *runtime->GetSubShader(subShader).GetPass(pass);
    }

    dynamic_array<int32_t> searchList{MemoryLabel::Shader};
    ShaderMessageList messages;
    ShaderLab::ParserShader* parsed = nullptr;
    ShaderLab::RuntimeShader* runtime = nullptr;
};
} // namespace

TEST_F(ShaderLabConversionTests, SelfFallbackWarnsAndLoadsWithoutFallback)
{
    ASSERT_NE(Convert("Shader \"Self\" { SubShader { Pass { " TEST_PROGRAMS "} } Fallback \"Self\" }"), nullptr);
    // The number in front of a message is its line. Here it is 0, and messages tied to no line
    // show -1.
    EXPECT_EQ(Messages(), "0 warning: can't fallback to the same shader name 'Self'\n");
    // The fallback name is dropped, but the shader keeps its own sub-shader and still loads.
    EXPECT_TRUE(runtime->fallbackName.empty());
    EXPECT_EQ(runtime->GetSubShaderCount(), 1);
}

TEST_F(ShaderLabConversionTests, UsePassSharesPassesOfTheNamedShader)
{
    Shader* const source = NewShaderAsset("Shader \"Lib/Base\" { SubShader { Pass { Name \"Outline\" " TEST_PROGRAMS
                                          "} Pass { Name \"Other\" " TEST_PROGRAMS "} } }");
    ASSERT_TRUE(source->IsSupported());
    searchList.push_back(source->GetInstanceID());

    // Split at the last slash: shader "Lib/Base", pass "OUTLINE".
    ASSERT_NE(Convert("Shader \"User\" { SubShader { UsePass \"Lib/Base/OUTLINE\" Pass { " TEST_PROGRAMS "} } }"),
              nullptr)
        << Messages();
    ShaderLab::Pass& borrowed = PassAt(0, 0);
    // The pass is shared, not copied: both shaders point at the same object, and the count of 2 is
    // one reference from each.
    EXPECT_EQ(&borrowed, source->GetRuntimeShader()->GetSubShader(0).GetPass(0));
    EXPECT_EQ(borrowed.GetRefCount(), 2);
    EXPECT_EQ(runtime->GetSubShader(0).GetPassCount(), 2);

    struct Case
    {
        const char* name;
        const char* use;
        const char* messages;
    };
    // Each shader here has UsePass as its only content, so a pass that is not found leaves nothing
    // to draw with and Convert gives null. A name that can be split but not found adds no message
    // of its own, while a missing or leading slash adds an error. "outline" fails because the pass
    // declared as "Outline" is found only in capitals.
    const Case dropped[] = {
        {"small letters", "Lib/Base/outline",
         "-1 warning: Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)\n"},
        {"unknown shader", "Lib/None/OUTLINE",
         "-1 warning: Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)\n"},
        {"no slash", "OUTLINE",
         "-1 error: UsePass: unable to separate shader/passname part in 'OUTLINE'\n"
         "-1 warning: Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)\n"},
        {"leading slash", "/OUTLINE",
         "-1 error: UsePass: unable to separate shader/passname part in '/OUTLINE'\n"
         "-1 warning: Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)\n"},
    };
    for (const Case& c : dropped)
    {
        EXPECT_EQ(Convert(std::string("Shader \"User\" { SubShader { UsePass \"") + c.use + "\" } }"), nullptr)
            << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
    }

    // A shader name past 255 characters finds nothing rather than being cut.
    const std::string longName(300, 'n');
    // Fallback Off changes the outcome of an unresolved UsePass: the shader is kept with no
    // sub-shaders and no warning, where the cases above gave null.
    ASSERT_NE(Convert("Shader \"User\" { SubShader { UsePass \"" + longName + "/OUTLINE\" } Fallback Off }"), nullptr);
    EXPECT_EQ(runtime->GetSubShaderCount(), 0);
    EXPECT_EQ(Messages(), "");
    // The runtime-created message for a shader made from a string.
    EXPECT_EQ(Convert("Shader \"User\" { SubShader { UsePass \"X/Y\" } }", true), nullptr);
    EXPECT_EQ(Messages(), "-1 warning: Shader is not supported. Are you creating a fixed function shader using "
                          "Material(string) constructor?\n");
}

TEST_F(ShaderLabConversionTests, PassStatesTagsAndPropertyDefaults)
{
    // Six passes go in and the deferred one, fifth in the text, is dropped. The last pass
    // therefore moves from index 5 to 4 in the checks below.
    ASSERT_NE(Convert(std::string(R"(Shader "S" {
Properties { _Color ("C", Color) = (1, 0.5, 0, 1) _Vec ("V", Vector) = (1,2,3,4) [Gamma] _G ("G", Vector) = (0,0,0,0)
             _F ("F", Range(0, 1)) = 0.25 _Tex ("T", 2D) = "white" {} }
SubShader {
  Pass { Lighting On Stencil { Ref [_Ref] } )") +
                      TEST_PROGRAMS + R"(}
  Pass { Lighting On Tags { "LightMode"="ForwardBase" } )" +
                      TEST_PROGRAMS + R"(}
  Pass { Tags { "LightMode"="shadowcaster" } Offset 1, 1 )" +
                      TEST_PROGRAMS + R"(}
  Pass { Tags { "LightMode"="ShadowCaster" } Offset 1, 2 )" +
                      TEST_PROGRAMS + R"(}
  Pass { Tags { "LightMode"="deferred" } )" +
                      TEST_PROGRAMS + R"(}
  Pass { Tags { "LightMode"="ShadowCaster" } Offset [_A], [_B] ZWrite Off Blend One One )" +
                      TEST_PROGRAMS + R"(}
} })"),
              nullptr)
        << Messages();
    const ShaderLab::SubShader& subShader = runtime->GetSubShader(0);
    ASSERT_EQ(subShader.GetPassCount(), 5); // the deferred pass is dropped
    // Lighting On gives a pass without a LightMode tag the Vertex mode. The second pass has
    // Lighting On too but keeps its own ForwardBase tag.
    EXPECT_EQ(PassAt(0, 0).GetTag(kShaderTagLightMode), kShaderTagVertex);
    EXPECT_EQ(PassAt(0, 1).GetTag(kShaderTagLightMode), ShaderTagRegistry::GetOrCreate("ForwardBase"));
    const int32_t ref = FastPropertyName::InternName("_Ref");
    EXPECT_EQ(std::string(PassAt(0, 0).state.stencilRef.name.GetName()), "_Ref");
    // A state value given as [_Ref] is stored by name, and that name is also added to the property
    // names the pass uses.
    EXPECT_TRUE(PassAt(0, 0).programPropertyNames.size() == 1 && PassAt(0, 0).programPropertyNames[0] == ref);

    const auto offsets = [&](const int pass)
    {
        const ShaderLab::PassState& state = PassAt(0, pass).state;
        return std::to_string(state.raster[ShaderLab::PassState::kOffsetFactor].value) + "," +
               std::to_string(state.raster[ShaderLab::PassState::kOffsetUnits].value);
    };
    // Offset 1, 1 on a shadow caster pass becomes 0, 0, and the tag is matched without regard to
    // case. The next pass, with 1, 2, keeps its values, so only that exact pair is cleared.
    EXPECT_EQ(offsets(2), "0.000000,0.000000");
    EXPECT_EQ(offsets(3), "1.000000,2.000000");
    const ShaderLab::PassState& named = PassAt(0, 4).state;
    EXPECT_EQ(std::string(named.raster[ShaderLab::PassState::kOffsetFactor].name.GetName()), "_A");
    EXPECT_EQ(named.depth[ShaderLab::PassState::kDepthWrite].value, 0.0f);
    // Blend One One names no alpha factors, so the colour factors apply to alpha as well.
    EXPECT_EQ(named.blend[ShaderLab::PassState::kDstBlendAlpha].value, 1.0f);

    const ShaderPropertySheet& defaults = *runtime->GetDefaultProperties();
    // Returns the flags of a default property, or -1 if the sheet has no property of that name.
    const auto flagsOf = [&](const char* name)
    {
        FastPropertyName property;
        property.index = FastPropertyName::InternName(name);
        for (int i = 0; i < defaults.GetPropertyCount(); ++i)
            if (defaults.GetName(i) == property)
                return int(defaults.GetFlags(i));
        return -1;
    };
    // A Color property carries the gamma flag by itself; a Vector gets it only through the [Gamma]
    // attribute.
    EXPECT_EQ(flagsOf("_Color") & kShaderPropFlagGamma, kShaderPropFlagGamma);
    EXPECT_EQ(flagsOf("_Vec") & kShaderPropFlagGamma, 0);
    EXPECT_EQ(flagsOf("_G") & kShaderPropFlagGamma, kShaderPropFlagGamma);
    EXPECT_NE(flagsOf("_F"), -1);
    FastPropertyName texture;
    texture.index = FastPropertyName::InternName("_Tex");
    EXPECT_GE(defaults.FindTextureOffset(texture), 0);
}

TEST_F(ShaderLabConversionTests, ErrorsRefuseTheShaderAndFallbackOffKeepsItEmpty)
{
    EXPECT_EQ(Convert("Shader \"E\" { SubShader { Pass { Program \"zz\" { } } } }"), nullptr);
    // The tree is still handed back when conversion is refused, and the fixture has to free it.
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(Messages(), "1 error: Shader program had errors\n");

    EXPECT_EQ(Convert("Shader \"E\" {\n#error stop here\nSubShader { Pass { " TEST_PROGRAMS "} } }"), nullptr);
    EXPECT_EQ(Messages(), "2 error: stop here\n");

    // The only pass is deferred and gets dropped, yet Fallback Off still yields a shader, with no
    // sub-shaders and no message.
    ASSERT_NE(Convert("Shader \"E\" { SubShader { Pass { Tags { \"LightMode\"=\"Deferred\" } } } Fallback Off }"),
              nullptr);
    EXPECT_EQ(runtime->GetSubShaderCount(), 0);
    EXPECT_EQ(Messages(), "");
}
