/*
 * Runs the ShaderLab scanner alone and compares a textual dump of its tokens and messages with
 * expected strings. Many words are tokens only in a certain context, so most cases pair a command
 * with the words after it to show when that context starts and ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Graphics/Shaders/ShaderLabDump.h"
#include "Runtime/Graphics/Shaders/ShaderLabScanner.h"

namespace
{
// The length comes from strlen, so a text with an embedded zero cannot be tested through this
// helper.
std::string ScanToGolden(const char* text)
{
    return ShaderLab::DumpShaderLabTokens(text, std::strlen(text)).c_str();
}
} // namespace

// Each case: the text and the dump of its tokens ("line token [value]") and
// messages.
TEST(ShaderLabScannerTests, TokenGoldens)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* golden;
    };
    const Case cases[] = {
        {"keywords in any letter case", "SubShader SUBSHADER subshader sUbShAdEr",
         "1 SubShader\n1 SubShader\n1 SubShader\n1 SubShader\n1 End\n"},
        {"combine source with one and two spaces", "SetTexture [_T] { combine Previous alpha, Previous  alpha }",
         "1 SetTexture\n1 Bracket \"_T\"\n1 '{'\n1 Combine\n1 CombineSource 4\n1 ','\n1 CombineSource 0\n"
         "1 Identifier \"alpha\"\n1 '}'\n1 End\n"},
        {"signs before digits", "-3 +3 -.5 - x",
         "1 Number -3\n1 '+'\n1 Number 3\n1 Number -0.5\n1 '-'\n1 Identifier \"x\"\n1 End\n"},
        {"no exponent form", "1e5 2.5", "1 Number 1\n1 Identifier \"e5\"\n1 Number 2.5\n1 End\n"},
        {"line directive digits joined across spaces", "#line 1 2\nx\n#line 10\ny",
         "12 Identifier \"x\"\n10 Identifier \"y\"\n10 End\n"},
        {"nested block comment", "a /* b /* c */ d */ e", "1 Identifier \"a\"\n1 Identifier \"e\"\n1 End\n"},
        {"unclosed block comment", "a\n/* b /* c */",
         "1 Identifier \"a\"\n2 End\n2 error: Parse error: Block comment not closed (EOF in comment)\n"},
        {"comment line ends are counted like outside", "/*\r\n\r\n\n*/x\r\ny",
         "4 Identifier \"x\"\n5 Identifier \"y\"\n5 End\n"},
        {"string over two lines", "\"a\nb\" c", "2 String \"a\nb\"\n2 Identifier \"c\"\n2 End\n"},
        {"bracketed names", "[Header(Main, 1.5)] [ x]",
         "1 Bracket \"Header(Main, 1.5)\"\n1 '['\n1 Identifier \"x\"\n1 ']'\n1 End\n"},
        {"ZTest Off keeps the compare context", "ZTest Off SetTexture Less SetTexture",
         "1 ZTest\n1 Off\n1 Identifier \"SetTexture\"\n1 CompareValue 2\n1 SetTexture\n1 End\n"},
        {"ZTest Off then a program", "ZTest Off Program \"vp\" SetTexture",
         "1 ZTest\n1 Off\n1 Program\n1 String \"vp\"\n1 SetTexture\n1 End\n"},
        {"stencil words and the closing brace", "Stencil { Pass Replace Comp Always } Pass",
         "1 Stencil\n1 '{'\n1 StencilPass\n1 StencilOpValue 2\n1 Comp\n1 CompareValue 8\n1 '}'\n1 Pass\n1 End\n"},
        {"colour mask runs", "ColorMask RGB ColorMask 0 ColorMask rgbx",
         "1 ColorMask\n1 ColorMaskValue 14\n1 ColorMask\n1 ColorMaskValue 0\n1 ColorMask\n"
         "1 Identifier \"rgbx\"\n1 End\n"},
        {"channels and texture dimensions", "Bind \"v\", Color Color 2D 3d",
         "1 Bind\n1 String \"v\"\n1 ','\n1 Channel 1\n1 Color\n1 TextureDimension 2\n1 TextureDimension 3\n1 End\n"},
        {"colour material skips to its word", "ColorMaterial ?? AmbientAndDiffuse Emission",
         "1 ColorMaterial\n1 ColorMaterialValue 2\n1 Emission\n1 End\n"},
        {"texture context until a closing brace", "2D Color } Color",
         "1 TextureDimension 2\n1 Identifier \"Color\"\n1 '}'\n1 Color\n1 End\n"},
        {"warning directive", "#warning careful here\nx", "2 Identifier \"x\"\n2 End\n1 warning: careful here\n"},
        {"error directive without text", "a\n#error   \nb",
         "1 Identifier \"a\"\n2 End\n2 error: Parse error: #error not terminated\n"},
        {"warning at the end of the input", "#warning no line end",
         "1 End\n1 error: Parse error: #warning not terminated\n"},
        {"blend words and fog modes", "Blend SrcAlpha OneMinusSrcAlpha Fog { Mode Exp2 Off }",
         "1 Blend\n1 BlendFactorValue 5\n1 BlendFactorValue 10\n1 Fog\n1 '{'\n1 Mode\n1 FogModeValue 3\n"
         "1 FogModeValue 0\n1 '}'\n1 End\n"},
    };
    // The case name is printed on failure, since the dumps alone are hard to tell apart.
    for (const Case& c : cases)
        EXPECT_EQ(ScanToGolden(c.text), c.golden) << c.name;
}

TEST(ShaderLabScannerTests, LineDirectiveSaturatesAndEmbeddedZeroEndsTheInput)
{
    // The line number stops at the largest 32-bit signed value instead of overflowing.
    EXPECT_EQ(ScanToGolden("#line 99999999999999999999\nx"), "2147483647 Identifier \"x\"\n2147483647 End\n");
    const char text[] = {'a', 0, 'b'};
    // Called directly with sizeof, so the scanner receives all three bytes and must itself stop at
    // the zero; "b" is not scanned.
    EXPECT_EQ(std::string(ShaderLab::DumpShaderLabTokens(text, sizeof(text)).c_str()), "1 Identifier \"a\"\n1 End\n");
}
