/*
 * Feeds short ShaderLab texts to the parser and checks the tree it builds and the messages it
 * reports. A test goes through Parse(), which replaces the fixture's tree and message list, and
 * then reads the result through parsed, PassAt() and Messages(). Those three describe the latest
 * parse only, so a reference taken from an earlier tree is dead after the next Parse(). Line
 * numbers in expected messages count from the header line that ShaderText() puts in front of the
 * body.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderLabDump.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"

namespace
{
class ShaderLabParserTests : public ::testing::Test
{
protected:
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
    // The tree goes first, while the name table that SetUp created still exists; the members, with
    // the device scope last, are destroyed only after this.
    void TearDown() override
    {
        ShaderLab::DeleteParserShader(parsed);
        FastPropertyName::CleanupNameTable();
    }

    const ShaderLab::ParserShader* Parse(const std::string& text)
    {
        // On the first call this passes the initial nullptr, so deletion has to accept null. Later
        // calls free the previous tree, which lets one test parse many texts without leaking.
        ShaderLab::DeleteParserShader(parsed);
        // A fresh list keeps messages of an earlier text out of the comparison, since tests
        // compare the complete dump.
        messages = ShaderMessageList();
        // The renderer given here decides which sub-programs survive: "gles3 " blocks are kept and
        // "gles " blocks are skipped.
        parsed = ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, messages);
        return parsed;
    }
    std::string Messages() const { return ShaderLab::DumpShaderMessages(messages).c_str(); }
    const ShaderLab::ParserPass& PassAt(const size_t subShader, const size_t pass) const
    {
        // The cast is unchecked, so the indices must name a pass written as Pass { }. A GrabPass
        // has its own type and is cast separately where it is tested.
        return static_cast<const ShaderLab::ParserPass&>(*parsed->subShaders[subShader]->passes[pass]);
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    ShaderDeviceScope scope;
    ShaderMessageList messages;
    ShaderLab::ParserShader* parsed = nullptr;
};

std::string ShaderText(const std::string& body)
{
    return "Shader \"Test/S\" {\n" + body + "\n}\n";
}
} // namespace

TEST_F(ShaderLabParserTests, ByteOrderMarkIsSkippedAndTheNameStaysCurrent)
{
    const std::string text = "\xEF\xBB\xBF" + ShaderText("SubShader { Pass { } }");
    ASSERT_NE(Parse(text), nullptr) << Messages();
    EXPECT_EQ(std::string(parsed->name.c_str()), "Test/S");
    // The parse leaves the shader's name behind as the global current name, still readable after
    // Parse() has returned.
    EXPECT_EQ(std::string(GetCurrentShaderName().c_str()), "Test/S");
}

TEST_F(ShaderLabParserTests, SyntaxErrorsStopTheParse)
{
    struct Case
    {
        const char* name;
        std::string text;
        // The complete dump, so one additional message fails the case as well.
        const char* messages;
    };
    // Two cases depend on scanner context. After ZTest Off the scanner still expects a compare
    // word, so SetTexture arrives as a plain identifier. After a texture property without braces,
    // Color is likewise an identifier, because only a closing brace ends the texture context. In
    // the plus case '+' is a token of its own, unlike '-', which joins the number.
    const Case cases[] = {
        {"subshader without a pass", ShaderText("SubShader { ZWrite Off }"), "2 error: Parse error: syntax error\n"},
        {"state command after the last pass", ShaderText("SubShader { Pass { } ZWrite Off }"),
         "2 error: Parse error: syntax error\n"},
        {"two shaders", ShaderText("") + "Shader \"B\" { }", "4 error: Parse error: syntax error\n"},
        {"SetTexture after ZTest Off", ShaderText("SubShader { Pass { ZTest Off SetTexture [_T] } }"),
         "2 error: Parse error: syntax error\n"},
        {"colour property after a texture without braces",
         ShaderText("Properties { _T (\"t\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1,1) }"),
         "2 error: Parse error: syntax error\n"},
        {"plus sign before a number", ShaderText("SubShader { LOD +3 Pass { } }"),
         "2 error: Parse error: syntax error\n"},
        {"unclosed comment", ShaderText("/* open"),
         "4 error: Parse error: Block comment not closed (EOF in comment)\n4 error: Parse error: syntax error\n"},
    };
    for (const Case& c : cases)
    {
        // A syntax error yields no tree at all, in contrast to the semantic errors tested below,
        // which still return one.
        EXPECT_EQ(Parse(c.text), nullptr) << c.name;
        EXPECT_EQ(Messages(), c.messages) << c.name;
    }
}

TEST_F(ShaderLabParserTests, NestedCategoriesPastTheStackLimitExhaustMemory)
{
    std::string text = "Shader \"Deep\" {";
    // The braces are never closed, so "memory exhausted" instead of "syntax error" shows that
    // depth stopped the parse before the end of the text was reached.
    for (int i = 0; i < 3000; ++i)
        text += "Category{";
    EXPECT_EQ(Parse(text), nullptr);
    EXPECT_EQ(Messages(), "1 error: Parse error: memory exhausted\n");

    // Well within the limit the same nesting parses, and the inner state reaches the pass.
    text = "Shader \"Deep\" {";
    // Only the outermost category sets ZWrite, so the 0 checked at the pass has travelled through
    // 999 inner categories and the subshader.
    for (int i = 0; i < 1000; ++i)
        text += i == 0 ? "Category{ZWrite Off " : "Category{";
    text += "SubShader{Pass{}}";
    // Closes the 1000 categories; the brace added after the loop closes the shader itself.
    for (int i = 0; i < 1000; ++i)
        text += "}";
    text += "}";
    ASSERT_NE(Parse(text), nullptr) << Messages();
    EXPECT_EQ(PassAt(0, 0).state.zWrite.value, 0.0f);
}

TEST_F(ShaderLabParserTests, ScopesInheritAndTagsKeepTheOuterValue)
{
    // Position matters in this text: ZWrite On and Cull Front stand between the two passes, so
    // they may affect only the second.
    ASSERT_NE(Parse(ShaderText(R"(
Category { ZWrite Off
  SubShader { Tags { "Queue"="Transparent" } Name "base" LOD 200
    Pass { Tags { "Queue"="Geometry" "LightMode"="Always" "LightMode"="Vertex" } }
    ZWrite On Cull Front
    Pass { Name "second" Blend SrcAlpha OneMinusSrcAlpha }
  }
})")),
              nullptr)
        << Messages();
    const ShaderLab::ParserSubShader& subShader = *parsed->subShaders[0];
    EXPECT_EQ(subShader.lod, 200);
    const ShaderLab::ParserPass& first = PassAt(0, 0);
    const ShaderLab::ParserPass& second = PassAt(0, 1);
    // The first pass takes the state in force where it is written: ZWrite Off from the category.
    // The second sees the later ZWrite On.
    EXPECT_EQ(first.state.zWrite.value, 0.0f);
    EXPECT_EQ(second.state.zWrite.value, 1.0f);
    EXPECT_EQ(second.state.cull.value, 1.0f);
    // No Cull command precedes the first pass, so 2 is the value a pass gets by default.
    EXPECT_EQ(first.state.cull.value, 2.0f);
    // Pass names are stored in upper case. The first pass has no Name and inherits "base" from the
    // subshader; the second replaces it with its own.
    EXPECT_EQ(std::string(first.state.name.c_str()), "BASE");
    EXPECT_EQ(std::string(second.state.name.c_str()), "SECOND");
    const int queue = ShaderTagRegistry::GetOrCreate("Queue");
    // For a tag set at both levels the subshader wins: the pass asks for Geometry but keeps
    // Transparent.
    EXPECT_EQ(first.state.tags.at(queue), ShaderTagRegistry::GetOrCreate("Transparent"));
    // Within one Tags block the later duplicate wins, so "Always" gives way to "Vertex".
    EXPECT_EQ(first.state.tags.at(kShaderTagLightMode), kShaderTagVertex);
    EXPECT_EQ(subShader.tags.at(queue), ShaderTagRegistry::GetOrCreate("Transparent"));
    // Blend with a single pair fills the alpha factors too: SrcAlpha is 5 and OneMinusSrcAlpha is
    // 10.
    EXPECT_EQ(second.state.srcBlendAlpha.value, 5.0f);
    EXPECT_EQ(second.state.dstBlendAlpha.value, 10.0f);
}

TEST_F(ShaderLabParserTests, StateCommandsRecordLiteralsAndProperties)
{
    ASSERT_NE(Parse(ShaderText(R"(SubShader { Pass {
  Blend One One, Zero [_Dst] BlendOp Max, [_Op] ZTest [_ZT] Offset -1, [_Units] ColorMask RB AlphaToMask On
  Stencil { Ref [_Ref] ReadMask 3 CompBack Greater PassFront IncrWrap ZFail Invert }
  GpuProgramID 12.9 AlphaTest Greater 0.5 Fog { Mode Linear Color (1,2,3) Range 1, 2 }
  Material { Diffuse (1,1,1,1) Shininess [_S] } ColorMaterial AmbientAndDiffuse Lighting On
} Pass { Blend Off ColorMask Off ZTest Off Cull Off } })")),
              nullptr)
        << Messages();
    const ShaderLab::ParserShaderState& s = PassAt(0, 0).state;
    // The comma in Blend separates the colour pair from the alpha pair, so One One, Zero [_Dst]
    // gives 1 for the colour source and 0 for the alpha source.
    EXPECT_EQ(s.srcBlend.value, 1.0f);
    EXPECT_EQ(s.srcBlendAlpha.value, 0.0f);
    // An operand in brackets is recorded as a property name to be looked up later, not as a
    // literal value.
    EXPECT_EQ(std::string(s.dstBlendAlpha.name.GetName()), "_Dst");
    EXPECT_EQ(s.blendOp.value, 4.0f);
    EXPECT_EQ(std::string(s.blendOpAlpha.name.GetName()), "_Op");
    EXPECT_EQ(std::string(s.zTest.name.GetName()), "_ZT");
    EXPECT_EQ(s.offsetFactor.value, -1.0f);
    EXPECT_EQ(std::string(s.offsetUnits.name.GetName()), "_Units");
    // RB is 10 and RGB is 14, so leaving out G removes 4 from the mask.
    EXPECT_EQ(s.colorMask.value, 10.0f);
    EXPECT_EQ(s.alphaToMask.value, 1.0f);
    EXPECT_EQ(std::string(s.stencilRef.name.GetName()), "_Ref");
    EXPECT_EQ(s.stencilReadMask.value, 3.0f);
    // Stencil slots are 0 for commands without a suffix, 1 for Front and 2 for Back. CompBack
    // therefore lands in slot 2, PassFront in slot 1 and ZFail in slot 0.
    EXPECT_EQ(s.stencil[2].compare.value, 5.0f);
    EXPECT_EQ(s.stencil[1].pass.value, 6.0f);
    EXPECT_EQ(s.stencil[0].zFail.value, 5.0f);
    // 12.9 is cut to 12, not rounded.
    EXPECT_EQ(s.gpuProgramID, 12);
    EXPECT_EQ(s.alphaTestFunc, 5);
    EXPECT_EQ(s.fogMode, 1);
    EXPECT_EQ(s.colorMaterial, 2);
    EXPECT_TRUE(s.lighting);
    const ShaderLab::ParserShaderState& off = PassAt(0, 1).state;
    // Blend Off is stored as factors One and Zero, 1 and 0, for colour and alpha alike.
    EXPECT_EQ(off.srcBlend.value, 1.0f);
    EXPECT_EQ(off.dstBlendAlpha.value, 0.0f);
    EXPECT_EQ(off.colorMask.value, 0.0f);
    EXPECT_EQ(off.zTest.value, 0.0f);
    EXPECT_EQ(off.cull.value, 0.0f);
}

TEST_F(ShaderLabParserTests, PropertiesWithAttributesAndDefaults)
{
    ASSERT_NE(Parse(ShaderText(R"(Properties {
  [HDR][Header(Main Color)] _Color ("Main", Color) = (1, 0.5, 0, 1)
  [sRGB] _Vec ("V", Float) = (1, 2, 3)
  _Range ("R", Range(-1, 2)) = 0.5
  [NoScaleOffset][Normal] _Bump ("B", 2D) = "bump" { TexGen EyeLinear Matrix [_M] LightmapMode }
  _Cube ("C", Cube) = "" {}
  _I ("I", Int) = 3
})")),
              nullptr)
        << Messages();
    // Asserted, not just expected, because the checks below index up to element 5.
    ASSERT_EQ(parsed->properties.size(), 6u);
    const ShaderLab::ParserProperty& color = parsed->properties[0];
    EXPECT_EQ(color.type, ShaderLab::ParserProperty::kColor);
    // [HDR] turns into a flag and leaves the attribute list, where only Header(Main Color)
    // remains, with its text unchanged.
    EXPECT_EQ(color.flags, ShaderLab::ParserProperty::kHDR);
    ASSERT_EQ(color.attributes.size(), 1u);
    EXPECT_EQ(std::string(color.attributes[0].c_str()), "Header(Main Color)");
    const ShaderLab::ParserProperty& vector = parsed->properties[1];
    // The default value overrides the declared word: a Float with a parenthesised default becomes
    // a vector. Its missing fourth component is filled with 1.
    EXPECT_EQ(vector.type, ShaderLab::ParserProperty::kVector);
    EXPECT_EQ(vector.flags, ShaderLab::ParserProperty::kGamma);
    EXPECT_EQ(vector.defaultValue[3], 1.0f);
    const ShaderLab::ParserProperty& range = parsed->properties[2];
    EXPECT_EQ(range.type, ShaderLab::ParserProperty::kRange);
    // A range keeps its default in element 0 and its limits in elements 1 and 2, so Range(-1, 2) =
    // 0.5 is stored as 0.5, -1, 2.
    EXPECT_EQ(range.defaultValue[0], 0.5f);
    EXPECT_EQ(range.defaultValue[1], -1.0f);
    EXPECT_EQ(range.defaultValue[2], 2.0f);
    const ShaderLab::ParserProperty& bump = parsed->properties[3];
    EXPECT_EQ(bump.type, ShaderLab::ParserProperty::kTexture);
    EXPECT_EQ(bump.flags, ShaderLab::ParserProperty::kNoScaleOffset | ShaderLab::ParserProperty::kNormal);
    EXPECT_EQ(std::string(bump.defaultTexture.c_str()), "bump");
    EXPECT_EQ(bump.textureDimension, 2);
    EXPECT_EQ(parsed->properties[4].textureDimension, 4);
    // Int has no type of its own here and is stored as kFloat.
    EXPECT_EQ(parsed->properties[5].type, ShaderLab::ParserProperty::kFloat);
    EXPECT_EQ(parsed->properties[5].textureDimension, 5);
    EXPECT_EQ(Messages(), "6 warning: Fixed function TexGen used; it doesn't do anything now\n"
                          "6 warning: Fixed function texture matrix '_M' used; they don't do anything now\n");
}

TEST_F(ShaderLabParserTests, ProgramsSubProgramsAndTheirErrors)
{
    ASSERT_NE(Parse(ShaderText(R"(SubShader { Pass {
  Program "vp" { SubProgram "gles " { "skipped" } SubProgram "gles3 " { Keywords { "FOO" "BAR" } "first"
      Bind "normal" Normal Vector 3 [_V] 2 Matrix 0 [_M] MatrixHalf 4 [_H] ScalarBool 2 [_B] VectorInt 5 [_I] 3
      ConstBuffer "CB" 20 Float 1 [_F] BindCB "CB" 2 SetBuffer 1 [_Buf] GpuProgramIndex 7 "code"
      SetTexture 0 [_T] 2D 1 SetTexture [_U] Cube } }
  Program "vp" { SubProgram { } }
  Program "xp" { }
} })")),
              nullptr)
        << Messages();
    EXPECT_EQ(Messages(), "7 error: Shader program of type 'vp' already exists\n"
                          "8 error: Shader program had errors\n");
    const ShaderLab::ParserPass& pass = PassAt(0, 0);
    ASSERT_NE(pass.programs[1], nullptr);
    ASSERT_EQ(pass.programs[1]->subPrograms.size(), 1u);
    // Empty code identifies the survivor as the second "vp" block, so a duplicate is reported and
    // still replaces the earlier program.
    EXPECT_TRUE(pass.programs[1]->subPrograms[0]->code.empty());

    // The same program alone keeps every statement.
    ASSERT_NE(Parse(ShaderText(R"(SubShader { Pass {
  Program "fp" { SubProgram "gles " { "skipped" } SubProgram "gles3 " { Keywords { "FOO" "BAR" } "first"
      Bind "normal" Normal Vector 3 [_V] 2 Matrix 0 [_M] MatrixHalf 4 [_H] ScalarBool 2 [_B] VectorInt 5 [_I] 3
      ConstBuffer "CB" 20 Float 1 [_F] BindCB "CB" 2 SetBuffer 1 [_Buf] GpuProgramIndex 7 "code"
      SetTexture 0 [_T] 2D 1 SetTexture [_U] Cube } }
} })")),
              nullptr)
        << Messages();
    const ShaderLab::ParserProgram* const fragment = PassAt(0, 0).programs[2];
    ASSERT_NE(fragment, nullptr);
    ASSERT_EQ(fragment->subPrograms.size(), 1u);
    const ShaderLab::ParserSubProgram& record = *fragment->subPrograms[0];
    // The size is passed explicitly because code is a byte array. Of the two strings in the block
    // the last one, "code", is kept.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.code.data()), record.code.size()), "code");
    EXPECT_EQ(record.blobIndex, 7);
    EXPECT_EQ(record.keywords.count(), 2u);
    // Bind "normal" Normal connects source 1 to target 2.
    EXPECT_EQ(record.channels.sourceForTarget[2], 1);
    // _V, _B and _I are counted here. _F is not, because it follows ConstBuffer and belongs to
    // that buffer.
    ASSERT_EQ(record.vectorParameters.size(), 3u);
    EXPECT_EQ(record.vectorParameters[0].columns, 2);
    EXPECT_EQ(record.vectorParameters[1].index, 2); // bool
    // VectorInt is written with 5 and the number comes out in count. MatrixHalf is written with 4
    // while its index reads 3, so for these parameters index carries the value type, not the
    // written number.
    EXPECT_EQ(record.vectorParameters[2].count, 5);
    ASSERT_EQ(record.matrixParameters.size(), 2u);
    EXPECT_EQ(record.matrixParameters[1].index, 3); // half
    ASSERT_EQ(record.constantBuffers.size(), 1u);
    EXPECT_EQ(record.constantBuffers[0].vectorParameters.size(), 1u);
    ASSERT_EQ(record.textureParameters.size(), 2u);
    EXPECT_EQ(record.textureParameters[0].samplerIndex, 1);
    // The second SetTexture gives no index and takes the one after its predecessor's 0.
    EXPECT_EQ(record.textureParameters[1].index, 1);
    EXPECT_EQ(record.textureParameters[1].dimension, 4);
    EXPECT_EQ(record.bufferParameters.size(), 1u);
    EXPECT_EQ(record.constantBufferBindings.size(), 1u);
}

TEST_F(ShaderLabParserTests, FixedFunctionStagesWarnAndBindChannelsValidate)
{
    ASSERT_NE(Parse(ShaderText(R"(SubShader { Pass {
  BindChannels { Bind "vertex", vertex Bind "Normal", normal Bind "vertex", normal }
  SetTexture [_A] { ConstantColor (1,1,1,1) Combine texture * primary double, One - texture
                    Matrix [deroz_LightmapMatrix] }
  SetTexture [_B] { Combine previous +- texture Combine texture dot3 primary Combine texture * previous - primary
                    Matrix [_Other] }
  SetTexture [_C] { Combine previous lerp(texture) constant quad }
} }
Fallback "Other", 2 CustomEditor "Ed" Dependency "A" = "B")")),
              nullptr)
        << Messages();
    EXPECT_EQ(Messages(), "0 error: Invalid channel binding (0 to 2)\n"
                          "6 warning: Support for SetTexture combiner *- has been removed\n"
                          "6 warning: Support for SetTexture combiner +- has been removed\n"
                          "6 warning: Support for SetTexture combiner dot3 has been removed\n"
                          "7 warning: Fixed function texture matrix '_Other' used; they don't do anything now\n");
    const ShaderLab::ParserPass& pass = PassAt(0, 0);
    EXPECT_EQ(pass.textureStageCount, 3);
    // 0x5 is bit 0 for vertex plus bit 2 for normal; the refused third binding adds no bit.
    EXPECT_EQ(pass.state.channelBindings.boundTargets, 0x5u);
    EXPECT_EQ(std::string(parsed->fallbackName.c_str()), "Other");
    EXPECT_EQ(std::string(parsed->customEditor.c_str()), "Ed");
    ASSERT_EQ(parsed->dependencies.size(), 1u);

    ASSERT_NE(Parse(ShaderText("SubShader { GrabPass { \"_Grab\" Name \"grab\" Tags { A=B } } UsePass \"X/Y\" } "
                               "Fallback Off")),
              nullptr)
        << Messages();
    EXPECT_TRUE(parsed->fallbackOff);
    // The first entry is known to be a GrabPass from the text above, which is what makes this
    // unchecked cast valid. Its name is upper-cased like other pass names, while the texture name
    // keeps its case.
    const auto& grab = static_cast<const ShaderLab::ParserGrabPass&>(*parsed->subShaders[0]->passes[0]);
    EXPECT_EQ(std::string(grab.name.c_str()), "GRAB");
    EXPECT_EQ(std::string(grab.textureName.c_str()), "_Grab");
    EXPECT_EQ(grab.tags.size(), 1u);
    EXPECT_EQ(parsed->subShaders[0]->passes[1]->kind, ShaderLab::ParserBasePass::kUse);
}
