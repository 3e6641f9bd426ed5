/*
 * Turns ShaderLab text into a stream of tokens, one for each call of Next, by walking a private
 * copy of the text. A current context decides what a word means, so one spelling can scan as
 * different tokens, and keywords, their operands and closing braces move the scanner between
 * contexts. Words are looked up in any letter case through a hash index over one vocabulary table,
 * and unknown words become identifiers carrying their own text. The free functions near the end
 * drive a single shared scanner: BeginScan comes first, then NextToken until the end token, then
 * EndScan.
 */
#include "Runtime/Graphics/Shaders/ShaderLabScanner.h"

#include <climits>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"

namespace
{
using namespace ShaderLab;

// A set of contexts is a 16-bit mask with bit n for context n, so a context value must stay below
// 16 or its bit is lost in the cast.
constexpr uint16_t ContextBit(const ScanContext context)
{
    return uint16_t(1u << context);
}

// Contexts that recognise the main keywords. The compare, channel, texgen and colour-mask contexts
// are entered by a keyword and left by its operand. A bracketed operand does not leave them, so in
// "ZTest [_Mode] Cull Off" the word "Cull" arrives while the context is still the compare one;
// without these extra bits it would scan as an identifier.
constexpr uint16_t kInitialLike = ContextBit(kScanInitial) | ContextBit(kScanTexGen) | ContextBit(kScanChannel) |
                                  ContextBit(kScanCompare) | ContextBit(kScanColorMask);
// For words that must keep their meaning after SetTexture or a texture dimension has switched to
// the texture context, which lasts until a '}' or a TexGen word.
constexpr uint16_t kInitialAndTexture = ContextBit(kScanInitial) | ContextBit(kScanTexture);
constexpr uint16_t kTexture = ContextBit(kScanTexture);
constexpr uint16_t kFog = ContextBit(kScanFog);
constexpr uint16_t kStencil = ContextBit(kScanStencil);
constexpr uint16_t kTexGen = ContextBit(kScanTexGen);
constexpr uint16_t kChannel = ContextBit(kScanChannel);
constexpr uint16_t kCompare = ContextBit(kScanCompare);

// Both markers share the value -1 but belong to different fields: kStay goes in `next`,
// kAnyContext in `from`. Neither may coincide with a real context value.
constexpr int8_t kStay = -1;
constexpr int8_t kAnyContext = -1;

// One word of the vocabulary: where it is recognised, what it scans as, and
// the context it switches to (only when scanned in `from`, unless any).
struct ScanWordEntry
{
    // Matched in any letter case, and also the spelling that GetTokenName prints for tokens
    // without a name of their own there.
    const char* name;
    int16_t token;
    // Copied to the token value's integer. It tells apart words that share a token, as "Front" (1)
    // and "Back" (2) do under kTokenCullValue; plain keywords leave it 0.
    int16_t value;
    // Entries that share a spelling need disjoint masks here, since a lookup returns the first
    // entry that fits the context.
    uint16_t contexts;
    int8_t next;
    // Lets one entry serve two contexts but switch in just one of them, as the compare functions
    // do.
    int8_t from;
};

// clang-format off
const ScanWordEntry kScanWords[] = {
    // Main keywords.
    {"Properties", kTokenProperties, 0, kInitialLike, kStay, kAnyContext},
    {"Range", kTokenRange, 0, kInitialLike | kFog, kStay, kAnyContext},
    {"Bind", kTokenBind, 0, kInitialLike, kScanChannel, kAnyContext},
    {"Bind", kTokenBind, 0, kTexture, kStay, kAnyContext},
    {"BindChannels", kTokenBindChannels, 0, kInitialLike, kStay, kAnyContext},
    {"Tags", kTokenTags, 0, kInitialLike, kStay, kAnyContext},
    {"LOD", kTokenLOD, 0, kInitialLike, kStay, kAnyContext},
    {"Shader", kTokenShader, 0, kInitialLike, kStay, kAnyContext},
    {"SubShader", kTokenSubShader, 0, kInitialLike, kStay, kAnyContext},
    {"Category", kTokenCategory, 0, kInitialLike, kStay, kAnyContext},
    {"Fallback", kTokenFallback, 0, kInitialLike, kStay, kAnyContext},
    {"Dependency", kTokenDependency, 0, kInitialLike, kStay, kAnyContext},
    {"CustomEditor", kTokenCustomEditor, 0, kInitialLike, kStay, kAnyContext},
    {"On", kTokenTrue, 0, kInitialLike, kStay, kAnyContext},
    {"True", kTokenTrue, 0, kInitialLike, kStay, kAnyContext},
    {"Off", kTokenFalse, 0, kInitialLike, kStay, kAnyContext},
    {"False", kTokenFalse, 0, kInitialLike, kStay, kAnyContext},
    {"SeparateSpecular", kTokenSeparateSpecular, 0, kInitialLike, kStay, kAnyContext},
    {"Offset", kTokenOffset, 0, kInitialLike, kStay, kAnyContext},
    {"Name", kTokenName, 0, kInitialLike, kStay, kAnyContext},
    {"ZWrite", kTokenZWrite, 0, kInitialLike, kStay, kAnyContext},
    {"ZTest", kTokenZTest, 0, kInitialLike, kScanCompare, kAnyContext},
    {"AlphaTest", kTokenAlphaTest, 0, kInitialLike, kScanCompare, kAnyContext},
    {"Fog", kTokenFog, 0, kInitialLike, kScanFog, kAnyContext},
    {"Stencil", kTokenStencil, 0, kInitialLike, kScanStencil, kAnyContext},
    {"ColorMask", kTokenColorMask, 0, kInitialLike, kScanColorMask, kAnyContext},
    {"AlphaToMask", kTokenAlphaToMask, 0, kInitialLike, kStay, kAnyContext},
    {"Cull", kTokenCull, 0, kInitialLike, kStay, kAnyContext},
    {"Material", kTokenMaterial, 0, kInitialLike, kStay, kAnyContext},
    {"Ambient", kTokenAmbient, 0, kInitialLike, kStay, kAnyContext},
    {"Diffuse", kTokenDiffuse, 0, kInitialLike, kStay, kAnyContext},
    {"Specular", kTokenSpecular, 0, kInitialLike, kStay, kAnyContext},
    {"Emission", kTokenEmission, 0, kInitialLike, kStay, kAnyContext},
    {"Shininess", kTokenShininess, 0, kInitialLike, kStay, kAnyContext},
    {"Blend", kTokenBlend, 0, kInitialLike, kScanInitial, kAnyContext},
    {"BlendOp", kTokenBlendOp, 0, kInitialLike, kScanInitial, kAnyContext},
    {"ColorMaterial", kTokenColorMaterial, 0, kInitialLike, kScanColorMaterial, kAnyContext},
    {"Color", kTokenColor, 0, (kInitialLike & ~kChannel) | kFog, kStay, kAnyContext},
    {"Lighting", kTokenLighting, 0, kInitialLike, kStay, kAnyContext},
    {"Pass", kTokenPass, 0, kInitialLike, kScanInitial, kAnyContext},
    {"GrabPass", kTokenGrabPass, 0, kInitialLike, kScanInitial, kAnyContext},
    {"UsePass", kTokenUsePass, 0, kInitialLike, kScanInitial, kAnyContext},
    {"SetTexture", kTokenSetTexture, 0, kInitialAndTexture, kScanTexture, kAnyContext},
    {"Program", kTokenProgram, 0, kInitialLike, kScanInitial, kAnyContext},
    {"SubProgram", kTokenSubProgram, 0, kInitialLike, kScanInitial, kAnyContext},
    {"GpuProgramID", kTokenGpuProgramID, 0, kInitialLike, kStay, kAnyContext},
    // Sub-program words.
    {"Float", kTokenFloat, 0, kInitialAndTexture, kStay, kAnyContext},
    {"Int", kTokenFloat, 0, kInitialAndTexture, kStay, kAnyContext},
    {"Vector", kTokenVector, 0, kInitialAndTexture, kStay, kAnyContext},
    {"Matrix", kTokenMatrix, 0, kInitialAndTexture, kStay, kAnyContext},
    {"MatrixHalf", kTokenMatrixHalf, 0, kInitialAndTexture, kStay, kAnyContext},
    {"Keywords", kTokenKeywords, 0, kInitialAndTexture, kStay, kAnyContext},
    {"ConstBuffer", kTokenConstBuffer, 0, kInitialAndTexture, kStay, kAnyContext},
    {"BindCB", kTokenBindCB, 0, kInitialAndTexture, kStay, kAnyContext},
    {"SetBuffer", kTokenSetBuffer, 0, kInitialAndTexture, kStay, kAnyContext},
    {"GpuProgramIndex", kTokenGpuProgramIndex, 0, kInitialAndTexture, kStay, kAnyContext},
    {"VectorInt", kTokenVectorInt, 0, kInitialAndTexture, kStay, kAnyContext},
    {"ScalarInt", kTokenScalarInt, 0, kInitialAndTexture, kStay, kAnyContext},
    {"VectorBool", kTokenVectorBool, 0, kInitialAndTexture, kStay, kAnyContext},
    {"ScalarBool", kTokenScalarBool, 0, kInitialAndTexture, kStay, kAnyContext},
    {"VectorHalf", kTokenVectorHalf, 0, kInitialAndTexture, kStay, kAnyContext},
    {"ScalarHalf", kTokenScalarHalf, 0, kInitialAndTexture, kStay, kAnyContext},
    {"VectorShort", kTokenVectorShort, 0, kInitialAndTexture, kStay, kAnyContext},
    {"ScalarShort", kTokenScalarShort, 0, kInitialAndTexture, kStay, kAnyContext},
    // Cull modes.
    {"Front", kTokenCullValue, 1, kInitialLike, kStay, kAnyContext},
    {"Back", kTokenCullValue, 2, kInitialLike, kStay, kAnyContext},
    // Blend factors.
    {"Zero", kTokenBlendFactorValue, 0, kInitialLike, kStay, kAnyContext},
    {"One", kTokenBlendFactorValue, 1, kInitialLike, kStay, kAnyContext},
    {"DstColor", kTokenBlendFactorValue, 2, kInitialLike, kStay, kAnyContext},
    {"SrcColor", kTokenBlendFactorValue, 3, kInitialLike, kStay, kAnyContext},
    {"OneMinusDstColor", kTokenBlendFactorValue, 4, kInitialLike, kStay, kAnyContext},
    {"SrcAlpha", kTokenBlendFactorValue, 5, kInitialLike, kStay, kAnyContext},
    {"OneMinusSrcColor", kTokenBlendFactorValue, 6, kInitialLike, kStay, kAnyContext},
    {"DstAlpha", kTokenBlendFactorValue, 7, kInitialLike, kStay, kAnyContext},
    {"OneMinusDstAlpha", kTokenBlendFactorValue, 8, kInitialLike, kStay, kAnyContext},
    {"SrcAlphaSaturate", kTokenBlendFactorValue, 9, kInitialLike, kStay, kAnyContext},
    {"OneMinusSrcAlpha", kTokenBlendFactorValue, 10, kInitialLike, kStay, kAnyContext},
    {"ConstantColor", kTokenBlendFactorValue, 1, kInitialLike, kStay, kAnyContext},
    {"OneMinusConstantColor", kTokenBlendFactorValue, 0, kInitialLike, kStay, kAnyContext},
    {"ConstantAlpha", kTokenBlendFactorValue, 1, kInitialLike, kStay, kAnyContext},
    {"OneMinusConstantAlpha", kTokenBlendFactorValue, 0, kInitialLike, kStay, kAnyContext},
    // Blend operations.
    {"Add", kTokenBlendOpValue, 0, kInitialLike, kStay, kAnyContext},
    {"Sub", kTokenBlendOpValue, 1, kInitialLike, kStay, kAnyContext},
    {"RevSub", kTokenBlendOpValue, 2, kInitialLike, kStay, kAnyContext},
    {"Min", kTokenBlendOpValue, 3, kInitialLike, kStay, kAnyContext},
    {"Max", kTokenBlendOpValue, 4, kInitialLike, kStay, kAnyContext},
    {"LogicalClear", kTokenBlendOpValue, 5, kInitialLike, kStay, kAnyContext},
    {"LogicalSet", kTokenBlendOpValue, 6, kInitialLike, kStay, kAnyContext},
    {"LogicalCopy", kTokenBlendOpValue, 7, kInitialLike, kStay, kAnyContext},
    {"LogicalCopyInverted", kTokenBlendOpValue, 8, kInitialLike, kStay, kAnyContext},
    {"LogicalNoop", kTokenBlendOpValue, 9, kInitialLike, kStay, kAnyContext},
    {"LogicalInvert", kTokenBlendOpValue, 10, kInitialLike, kStay, kAnyContext},
    {"LogicalAnd", kTokenBlendOpValue, 11, kInitialLike, kStay, kAnyContext},
    {"LogicalNand", kTokenBlendOpValue, 12, kInitialLike, kStay, kAnyContext},
    {"LogicalOr", kTokenBlendOpValue, 13, kInitialLike, kStay, kAnyContext},
    {"LogicalNor", kTokenBlendOpValue, 14, kInitialLike, kStay, kAnyContext},
    {"LogicalXor", kTokenBlendOpValue, 15, kInitialLike, kStay, kAnyContext},
    {"LogicalEquiv", kTokenBlendOpValue, 16, kInitialLike, kStay, kAnyContext},
    {"LogicalAndReverse", kTokenBlendOpValue, 17, kInitialLike, kStay, kAnyContext},
    {"LogicalAndInverted", kTokenBlendOpValue, 18, kInitialLike, kStay, kAnyContext},
    {"LogicalOrReverse", kTokenBlendOpValue, 19, kInitialLike, kStay, kAnyContext},
    {"LogicalOrInverted", kTokenBlendOpValue, 20, kInitialLike, kStay, kAnyContext},
    {"Multiply", kTokenBlendOpValue, 21, kInitialLike, kStay, kAnyContext},
    {"Screen", kTokenBlendOpValue, 22, kInitialLike, kStay, kAnyContext},
    {"Overlay", kTokenBlendOpValue, 23, kInitialLike, kStay, kAnyContext},
    {"Darken", kTokenBlendOpValue, 24, kInitialLike, kStay, kAnyContext},
    {"Lighten", kTokenBlendOpValue, 25, kInitialLike, kStay, kAnyContext},
    {"ColorDodge", kTokenBlendOpValue, 26, kInitialLike, kStay, kAnyContext},
    {"ColorBurn", kTokenBlendOpValue, 27, kInitialLike, kStay, kAnyContext},
    {"HardLight", kTokenBlendOpValue, 28, kInitialLike, kStay, kAnyContext},
    {"SoftLight", kTokenBlendOpValue, 29, kInitialLike, kStay, kAnyContext},
    {"Difference", kTokenBlendOpValue, 30, kInitialLike, kStay, kAnyContext},
    {"Exclusion", kTokenBlendOpValue, 31, kInitialLike, kStay, kAnyContext},
    {"HSLHue", kTokenBlendOpValue, 32, kInitialLike, kStay, kAnyContext},
    {"HSLSaturation", kTokenBlendOpValue, 33, kInitialLike, kStay, kAnyContext},
    {"HSLColor", kTokenBlendOpValue, 34, kInitialLike, kStay, kAnyContext},
    {"HSLLuminosity", kTokenBlendOpValue, 35, kInitialLike, kStay, kAnyContext},
    // Texture dimensions ("2D" and "3D" are matched by the digit path).
    {"Cube", kTokenTextureDimension, 4, kInitialAndTexture, kScanTexture, kAnyContext},
    {"Rect", kTokenTextureDimension, 2, kInitialAndTexture, kScanTexture, kAnyContext},
    {"Any", kTokenTextureDimension, 5, kInitialAndTexture, kScanTexture, kAnyContext},
    // Texture stage words.
    {"ConstantColor", kTokenConstantColor, 0, kTexture, kStay, kAnyContext},
    {"Combine", kTokenCombine, 0, kTexture, kStay, kAnyContext},
    {"One", kTokenOne, 0, kTexture, kStay, kAnyContext},
    {"Quad", kTokenQuad, 0, kTexture, kStay, kAnyContext},
    {"Double", kTokenDouble, 0, kTexture, kStay, kAnyContext},
    {"Lerp", kTokenLerp, 0, kTexture, kStay, kAnyContext},
    {"Dot3", kTokenDot3, 0, kTexture, kStay, kAnyContext},
    {"Dot3RGBA", kTokenDot3RGBA, 0, kTexture, kStay, kAnyContext},
    {"LightmapMode", kTokenLightmapMode, 0, kTexture, kStay, kAnyContext},
    {"TexGen", kTokenTexGen, 0, kTexture, kScanTexGen, kAnyContext},
    {"Previous", kTokenCombineSource, 0, kTexture, kStay, kAnyContext},
    {"Texture", kTokenCombineSource, 1, kTexture, kStay, kAnyContext},
    {"Constant", kTokenCombineSource, 2, kTexture, kStay, kAnyContext},
    {"Primary", kTokenCombineSource, 3, kTexture, kStay, kAnyContext},
    // Fog words.
    {"Mode", kTokenMode, 0, kFog, kStay, kAnyContext},
    {"Density", kTokenDensity, 0, kFog, kStay, kAnyContext},
    {"Off", kTokenFogModeValue, 0, kFog, kStay, kAnyContext},
    {"Linear", kTokenFogModeValue, 1, kFog, kStay, kAnyContext},
    {"Exp", kTokenFogModeValue, 2, kFog, kStay, kAnyContext},
    {"Exp2", kTokenFogModeValue, 3, kFog, kStay, kAnyContext},
    {"Global", kTokenFogModeValue, -1, kFog, kStay, kAnyContext},
    // Stencil words.
    {"Ref", kTokenRef, 0, kStencil, kStay, kAnyContext},
    {"ReadMask", kTokenReadMask, 0, kStencil, kStay, kAnyContext},
    {"WriteMask", kTokenWriteMask, 0, kStencil, kStay, kAnyContext},
    {"Comp", kTokenComp, 0, kStencil, kStay, kAnyContext},
    {"CompFront", kTokenCompFront, 0, kStencil, kStay, kAnyContext},
    {"CompBack", kTokenCompBack, 0, kStencil, kStay, kAnyContext},
    {"Pass", kTokenStencilPass, 0, kStencil, kStay, kAnyContext},
    {"Fail", kTokenStencilFail, 0, kStencil, kStay, kAnyContext},
    {"ZFail", kTokenStencilZFail, 0, kStencil, kStay, kAnyContext},
    {"PassFront", kTokenStencilPassFront, 0, kStencil, kStay, kAnyContext},
    {"FailFront", kTokenStencilFailFront, 0, kStencil, kStay, kAnyContext},
    {"ZFailFront", kTokenStencilZFailFront, 0, kStencil, kStay, kAnyContext},
    {"PassBack", kTokenStencilPassBack, 0, kStencil, kStay, kAnyContext},
    {"FailBack", kTokenStencilFailBack, 0, kStencil, kStay, kAnyContext},
    {"ZFailBack", kTokenStencilZFailBack, 0, kStencil, kStay, kAnyContext},
    {"Keep", kTokenStencilOpValue, 0, kStencil, kStay, kAnyContext},
    {"Zero", kTokenStencilOpValue, 1, kStencil, kStay, kAnyContext},
    {"Replace", kTokenStencilOpValue, 2, kStencil, kStay, kAnyContext},
    {"IncrSat", kTokenStencilOpValue, 3, kStencil, kStay, kAnyContext},
    {"DecrSat", kTokenStencilOpValue, 4, kStencil, kStay, kAnyContext},
    {"Invert", kTokenStencilOpValue, 5, kStencil, kStay, kAnyContext},
    {"IncrWrap", kTokenStencilOpValue, 6, kStencil, kStay, kAnyContext},
    {"DecrWrap", kTokenStencilOpValue, 7, kStencil, kStay, kAnyContext},
    // Compare functions: a compare word ends the compare context, not the stencil one.
    {"Never", kTokenCompareValue, 1, kCompare | kStencil, kScanInitial, kScanCompare},
    {"Less", kTokenCompareValue, 2, kCompare | kStencil, kScanInitial, kScanCompare},
    {"Equal", kTokenCompareValue, 3, kCompare | kStencil, kScanInitial, kScanCompare},
    {"LEqual", kTokenCompareValue, 4, kCompare | kStencil, kScanInitial, kScanCompare},
    {"Greater", kTokenCompareValue, 5, kCompare | kStencil, kScanInitial, kScanCompare},
    {"NotEqual", kTokenCompareValue, 6, kCompare | kStencil, kScanInitial, kScanCompare},
    {"GEqual", kTokenCompareValue, 7, kCompare | kStencil, kScanInitial, kScanCompare},
    {"Always", kTokenCompareValue, 8, kCompare | kStencil, kScanInitial, kScanCompare},
    // Texture-generation modes.
    {"SphereMap", kTokenTexGenMode, 0, kTexGen, kScanTexture, kAnyContext},
    {"EyeLinear", kTokenTexGenMode, 0, kTexGen, kScanTexture, kAnyContext},
    {"CubeReflect", kTokenTexGenMode, 0, kTexGen, kScanTexture, kAnyContext},
    {"CubeNormal", kTokenTexGenMode, 0, kTexGen, kScanTexture, kAnyContext},
    {"ObjectLinear", kTokenTexGenMode, 0, kTexGen, kScanTexture, kAnyContext},
    // Channels.
    {"Vertex", kTokenChannel, 0, kChannel, kScanInitial, kAnyContext},
    {"Color", kTokenChannel, 1, kChannel, kScanInitial, kAnyContext},
    {"Color0", kTokenChannel, 1, kChannel, kScanInitial, kAnyContext},
    {"Normal", kTokenChannel, 2, kChannel, kScanInitial, kAnyContext},
    {"TexCoord", kTokenChannel, 3, kChannel, kScanInitial, kAnyContext},
    {"TexCoord0", kTokenChannel, 4, kChannel, kScanInitial, kAnyContext},
    {"TexCoord1", kTokenChannel, 5, kChannel, kScanInitial, kAnyContext},
    {"TexCoord2", kTokenChannel, 6, kChannel, kScanInitial, kAnyContext},
    {"TexCoord3", kTokenChannel, 7, kChannel, kScanInitial, kAnyContext},
    {"TexCoord4", kTokenChannel, 8, kChannel, kScanInitial, kAnyContext},
    {"TexCoord5", kTokenChannel, 9, kChannel, kScanInitial, kAnyContext},
    {"TexCoord6", kTokenChannel, 10, kChannel, kScanInitial, kAnyContext},
    {"TexCoord7", kTokenChannel, 11, kChannel, kScanInitial, kAnyContext},
    {"Attr0", kTokenChannel, 12, kChannel, kScanInitial, kAnyContext},
    {"Attr1", kTokenChannel, 13, kChannel, kScanInitial, kAnyContext},
    {"Attr2", kTokenChannel, 14, kChannel, kScanInitial, kAnyContext},
    {"Attr3", kTokenChannel, 15, kChannel, kScanInitial, kAnyContext},
    {"Attr4", kTokenChannel, 16, kChannel, kScanInitial, kAnyContext},
    {"Attr5", kTokenChannel, 17, kChannel, kScanInitial, kAnyContext},
    {"Attr6", kTokenChannel, 18, kChannel, kScanInitial, kAnyContext},
    {"Attr7", kTokenChannel, 19, kChannel, kScanInitial, kAnyContext},
    {"Attr8", kTokenChannel, 20, kChannel, kScanInitial, kAnyContext},
    {"Attr9", kTokenChannel, 21, kChannel, kScanInitial, kAnyContext},
    {"Attr10", kTokenChannel, 22, kChannel, kScanInitial, kAnyContext},
    {"Attr11", kTokenChannel, 23, kChannel, kScanInitial, kAnyContext},
    {"Attr12", kTokenChannel, 24, kChannel, kScanInitial, kAnyContext},
    {"Attr13", kTokenChannel, 25, kChannel, kScanInitial, kAnyContext},
    {"Attr14", kTokenChannel, 26, kChannel, kScanInitial, kAnyContext},
    {"Attr15", kTokenChannel, 27, kChannel, kScanInitial, kAnyContext},
};
// clang-format on

constexpr size_t kScanWordCount = sizeof(kScanWords) / sizeof(kScanWords[0]);
// An upper bound on the words that are looked up at all. The longest names in the table have 21
// letters ("OneMinusConstantColor"); a name of more than 24 could be added but would never be
// found.
constexpr size_t kMaxScanWordLength = 24;

// Folds ASCII letters alone and ignores the locale, so the hash and the comparison agree on every
// byte.
inline char LowerAscii(const char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// '#' counts as a letter so that directives such as "#line" arrive in ScanWord as one word. Since
// IsWordChar builds on this, '#' may also stand inside a word.
inline bool IsWordStart(const char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#';
}

inline bool IsWordChar(const char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9');
}

inline bool IsDigit(const char c)
{
    return c >= '0' && c <= '9';
}

// Reads `length` characters of both arguments without looking for a terminator, so callers check
// the lengths first.
bool EqualsNoCase(const char* text, const char* word, const size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (LowerAscii(text[i]) != LowerAscii(word[i]))
            return false;
    return true;
}

// 32-bit FNV-1a over the lower-cased bytes. Folding before hashing is what puts "zwrite" and
// "ZWrite" on the same probe sequence.
uint32_t HashWordNoCase(const char* text, const size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ uint8_t(LowerAscii(text[i]))) * 16777619u;
    return hash;
}

// Open-addressed table of entry index + 1 by the lower-cased name; entries of
// one name lie in probe order, so a lookup walks every entry of its name.
class ScanWordIndex
{
public:
    // Has to be a power of two, because slots are wrapped with kSlots - 1, and larger than the
    // vocabulary, because both probe loops stop only at an empty slot.
    static constexpr size_t kSlots = 1024;

    // Inserts the vocabulary in table order with linear probing. Names that differ only in case or
    // context start at the same slot, so the earlier table entry is also met first by a lookup.
    ScanWordIndex()
    {
        std::memset(m_Slots, 0, sizeof(m_Slots));
        for (size_t i = 0; i < kScanWordCount; ++i)
        {
            const size_t length = std::strlen(kScanWords[i].name);
            size_t slot = HashWordNoCase(kScanWords[i].name, length) & (kSlots - 1);
            while (m_Slots[slot] != 0)
                slot = (slot + 1) & (kSlots - 1);
            // The index is stored plus one because 0 marks an empty slot; without that, the first
            // table entry would look like a free one.
            m_Slots[slot] = uint16_t(i + 1);
            m_Lengths[i] = uint8_t(length);
        }
    }

    // Returns the first entry with this spelling that is valid in the context, or null. For "Off"
    // in the fog context the probe meets the kTokenFalse entry first, rejects it because its mask
    // lacks the fog bit, and goes on to the kTokenFogModeValue entry.
    const ScanWordEntry* Find(const char* text, const size_t length, const ScanContext context) const
    {
        if (length > kMaxScanWordLength)
            return nullptr;
        // The context takes no part in the hash, so entries of one name are separated by this bit
        // during the probe.
        const uint16_t bit = ContextBit(context);
        size_t slot = HashWordNoCase(text, length) & (kSlots - 1);
        while (m_Slots[slot] != 0)
        {
            const size_t index = m_Slots[slot] - 1u;
            const ScanWordEntry& entry = kScanWords[index];
            // The length test has to come before EqualsNoCase, which would otherwise read past the
            // end of a shorter table name. It also stops a word from matching a longer name that
            // it merely begins.
            if (m_Lengths[index] == length && (entry.contexts & bit) != 0 && EqualsNoCase(text, entry.name, length))
                return &entry;
            slot = (slot + 1) & (kSlots - 1);
        }
        return nullptr;
    }

private:
    uint16_t m_Slots[kSlots];
    uint8_t m_Lengths[kScanWordCount];
};

// Built on the first lookup and kept for the life of the process. The index is constant after
// construction, so later lookups only read it.
const ScanWordIndex& GetScanWordIndex()
{
    static const ScanWordIndex index;
    return index;
}

// Colour-mask run characters and their bits; '0' adds none.
inline int ColorMaskBit(const char c)
{
    switch (LowerAscii(c))
    {
    case 'r':
        return 8;
    case 'g':
        return 4;
    case 'b':
        return 2;
    case 'a':
        return 1;
    case '0':
        return 0;
    default:
        // Distinct from the 0 of the '0' character, which belongs to a run without setting a bit.
        return -1;
    }
}

// Measures the longest run of mask characters at text and collects their bits. "RGB" gives length
// 3 and bits 8 + 4 + 2 = 14; "Range" gives length 2, because 'n' ends the run. Repeated letters
// lengthen the run but change nothing in the bits. Callers compare the length with that of the
// whole word or number to decide whether it really is a mask.
size_t ColorMaskRun(const char* text, const char* end, int& bits)
{
    bits = 0;
    size_t length = 0;
    while (text + length < end)
    {
        const int bit = ColorMaskBit(text[length]);
        if (bit < 0)
            break;
        bits |= bit;
        ++length;
    }
    return length;
}

// The length of the number starting at text (0 when none starts there).
size_t NumberLength(const char* text, const char* end)
{
    // Accepts an optional minus, then digits with an optional fraction, or a fraction alone:
    // "-1.5" gives 4, "1." gives 2, ".5" gives 2, and "-" or "." give 0. There is no exponent
    // form, so "1e5" is the number 1 followed by the word "e5".
    const char* p = text;
    if (p < end && *p == '-')
        ++p;
    // Remembered after the sign, so that a lone '-' is not taken for a number.
    const char* digits = p;
    while (p < end && IsDigit(*p))
        ++p;
    if (p > digits)
    {
        if (p < end && *p == '.')
        {
            ++p;
            while (p < end && IsDigit(*p))
                ++p;
        }
        return size_t(p - text);
    }
    // Without leading digits the point needs a digit behind it; otherwise '.' stays a character
    // token.
    if (p + 1 < end && *p == '.' && IsDigit(p[1]))
    {
        p += 2;
        while (p < end && IsDigit(*p))
            ++p;
        return size_t(p - text);
    }
    return 0;
}
} // namespace

namespace ShaderLab
{
Scanner::~Scanner()
{
    End();
}

// Copies the text, so the caller may free it as soon as this returns. The allocator and the
// message list are only pointed to and must outlive the scan; both may be null, which yields
// tokens without text and drops messages.
void Scanner::Begin(const char* const text, const size_t length, StackAllocator* const strings,
                    ShaderMessageList* const messages)
{
    // The scanner may still hold a buffer from an earlier scan; it is freed here before the
    // pointer is overwritten.
    End();
    m_Buffer = static_cast<char*>(DEROZ_MALLOC(MemoryLabel::Shader, length + 2));
    // The test lets an empty scan pass a null text, which memcpy does not allow.
    if (length != 0)
        std::memcpy(m_Buffer, text, length);
    m_Buffer[length] = 0;
    m_Buffer[length + 1] = 0;
    m_Length = length;
    m_Position = m_Buffer;
    // Points at the first terminating zero. The scanning loops compare against this pointer, so a
    // zero byte inside a string or comment does not stop them.
    m_End = m_Buffer + length;
    m_Strings = strings;
    m_Messages = messages;
    m_Context = kScanInitial;
    m_Line = 1;
}

// Frees the buffer and returns to the idle state, in which Next gives the end token. Calling it
// twice is harmless, and Begin and the destructor rely on that. Token texts are not freed here;
// they belong to the string allocator.
void Scanner::End()
{
    if (m_Buffer != nullptr)
        DEROZ_FREE(MemoryLabel::Shader, m_Buffer);
    m_Buffer = nullptr;
    m_Length = 0;
    m_Position = nullptr;
    m_End = nullptr;
    m_Strings = nullptr;
    m_Messages = nullptr;
    m_Context = kScanInitial;
    m_Line = 1;
}

// Adds an error at the current line. End clears the message list pointer, so errors have to be
// reported before the scan is ended.
void Scanner::ReportParseError(const char* const message) const
{
    if (m_Messages == nullptr)
        return;
    m_Messages->Add(FormatToEngineString("Parse error: %s", message).c_str(), m_Line, false);
}

// Gives back a text made by MakeText. It needs the allocator of the running scan, so texts have to
// be released before End; null is ignored.
void Scanner::ReleaseText(char* const text) const
{
    if (text != nullptr && m_Strings != nullptr)
        m_Strings->Deallocate(text);
}

// Fills the value with a zero-terminated copy and hands the token back, so that callers can return
// the result directly. Without an allocator the length is still set but the text stays null. A
// quoted string may contain zero bytes, so the length, not the terminator, gives its true size.
int Scanner::MakeText(const int token, const char* const start, const size_t length, TokenValue& value)
{
    value.length = uint32_t(length);
    value.text = nullptr;
    if (m_Strings != nullptr)
    {
        value.text = static_cast<char*>(m_Strings->Allocate(length + 1, 1));
        std::memcpy(value.text, start, length);
        value.text[length] = 0;
    }
    return token;
}

void Scanner::CountLineEnd()
{
    // "\r\n", "\n\r", "\r" and "\n" are one line end each.
    const char first = *m_Position++;
    // A second character joins the first only when it differs: "\r\n" is one line end, while
    // "\n\n" is two, the second of which is left for the next call.
    if (m_Position < m_End && (*m_Position == '\r' || *m_Position == '\n') && *m_Position != first)
        ++m_Position;
    // Stops at INT_MAX, which a #line directive can set directly, because signed overflow would be
    // undefined.
    if (m_Line < INT_MAX)
        ++m_Line;
}

// Skips blanks, line ends, comments and directives, then returns the next token. Punctuation comes
// back as its own character code, words and literals as named tokens with details in the value.
// Once the end token has been returned, further calls return it again.
int Scanner::Next(TokenValue& value)
{
    value = TokenValue();
    if (m_Buffer == nullptr)
        return kTokenEnd;
    while (m_Position < m_End)
    {
        // Tested before anything else because this context searches the raw text for its two words
        // and does not treat blanks, comments or punctuation specially.
        if (m_Context == kScanColorMaterial)
            return ScanColorMaterial(value);
        const char c = *m_Position;
        switch (c)
        {
        case ' ':
        case '\t':
            ++m_Position;
            continue;
        case '\r':
        case '\n':
            CountLineEnd();
            continue;
        case '/':
            if (m_Position + 1 < m_End && m_Position[1] == '/')
            {
                // Stops in front of the line end, so that the main loop counts it.
                while (m_Position < m_End && *m_Position != '\r' && *m_Position != '\n')
                    ++m_Position;
                continue;
            }
            if (m_Position + 1 < m_End && m_Position[1] == '*')
            {
                m_Position += 2;
                // An unclosed comment has been reported and has used up the input, so the scan
                // simply ends.
                if (!SkipBlockComment())
                    return kTokenEnd;
                continue;
            }
            ++m_Position;
            return '/';
        case '"':
        {
            // The string runs to the next quote, across line ends if need be. There are no escape
            // sequences, so a backslash is an ordinary character.
            const char* const close =
                static_cast<const char*>(std::memchr(m_Position + 1, '"', size_t(m_End - m_Position - 1)));
            // With no closing quote in the rest of the input, the quote alone becomes a character
            // token and scanning goes on right behind it.
            if (close == nullptr)
            {
                ++m_Position;
                return '"';
            }
            // Line ends inside the string must be counted here because the main loop never sees
            // them. The line number after the token is therefore that of the closing quote.
            for (const char* p = m_Position + 1; p < close; ++p)
                if (*p == '\n' && m_Line < INT_MAX)
                    ++m_Line;
            const char* const start = m_Position + 1;
            m_Position = close + 1;
            return MakeText(kTokenString, start, size_t(close - start), value);
        }
        case '[':
        {
            // A bracketed name such as "[_Color]" becomes a single token with the text "_Color".
            // The wider character set also admits forms with arguments, such as "[Name(A, 1)]".
            const char* p = m_Position + 1;
            if (p < m_End && IsWordStart(*p))
            {
                ++p;
                while (p < m_End && (IsWordChar(*p) || *p == ' ' || *p == '(' || *p == ')' || *p == ',' || *p == '.'))
                    ++p;
                if (p < m_End && *p == ']')
                {
                    const char* const start = m_Position + 1;
                    m_Position = p + 1;
                    return MakeText(kTokenBracket, start, size_t(p - start), value);
                }
            }
            // Contents that do not start like a word, contain another character, or lack the ']'
            // leave a plain '[', and what follows is scanned as ordinary tokens.
            ++m_Position;
            return '[';
        }
        case '-':
        case '.':
            // The sign or point belongs to a number only if NumberLength finds one here; otherwise
            // it is returned as a character.
            if (NumberLength(m_Position, m_End) != 0)
                return ScanNumber(m_Position, value);
            ++m_Position;
            return uint8_t(c);
        case '}':
            ++m_Position;
            // These three contexts last for a whole block rather than for one operand, so the
            // closing brace ends them. Without this, "ZWrite" after a Stencil block would come out
            // as an identifier.
            if (m_Context == kScanTexture || m_Context == kScanFog || m_Context == kScanStencil)
                m_Context = kScanInitial;
            return '}';
        case 0:
            // An embedded zero byte ends the input like the terminator.
            return kTokenEnd;
        default:
            break;
        }
        if (IsDigit(c))
            return ScanDigitStart(m_Position, value);
        if (IsWordStart(c))
        {
            // Nothing but a handled directive gives a negative result; it has already moved the
            // position, so the loop carries on from there.
            const int token = ScanWord(m_Position, value);
            if (token < 0)
                continue; // a directive was handled
            return token;
        }
        ++m_Position;
        // The cast keeps bytes above 127 positive where char is signed; a negative value would
        // fall outside the range of character tokens.
        return uint8_t(c);
    }
    return kTokenEnd;
}

// The caller must know that a number starts here, since the sign and digits are read without
// another check. For "-2.5" the digits give 2, the fraction adds 5 * 0.1, and the sign is applied
// last, giving -2.5.
int Scanner::ScanNumber(const char* const start, TokenValue& value)
{
    const size_t length = NumberLength(start, m_End);
    const char* p = start;
    bool negative = false;
    if (*p == '-')
    {
        negative = true;
        ++p;
    }
    double number = 0.0;
    // Summed in double and narrowed to float once at the end, which keeps rounding errors from
    // building up digit by digit.
    while (p < start + length && IsDigit(*p))
        number = number * 10.0 + double(*p++ - '0');
    if (p < start + length && *p == '.')
    {
        ++p;
        double scale = 1.0;
        while (p < start + length)
        {
            scale *= 0.1;
            number += double(*p++ - '0') * scale;
        }
    }
    value.number = float(negative ? -number : number);
    m_Position = start + length;
    return kTokenNumber;
}

// Decides what a leading digit means: a texture dimension, a colour mask starting with '0', or a
// plain number.
int Scanner::ScanDigitStart(const char* const start, TokenValue& value)
{
    const size_t numberLength = NumberLength(start, m_End);
    // "2D" and "3D" in the initial and texture contexts.
    if ((m_Context == kScanInitial || m_Context == kScanTexture) && (*start == '2' || *start == '3') &&
        start + 1 < m_End && LowerAscii(start[1]) == 'd' && numberLength <= 2)
    {
        m_Position = start + 2;
        // Entered as if by SetTexture, so texture words are recognised from here to the next '}'.
        m_Context = kScanTexture;
        value.integer = *start == '2' ? 2 : 3;
        return kTokenTextureDimension;
    }
    if (m_Context == kScanColorMask)
    {
        int bits = 0;
        const size_t maskLength = ColorMaskRun(start, m_End, bits);
        // The run must cover at least the whole number to count as a mask. "0" has a run of 1
        // against a number of 1 and is the empty mask; "0.5" has a run of 1 against 3 and stays a
        // number, as does "15", whose run is 0.
        if (maskLength != 0 && maskLength >= numberLength)
        {
            m_Position = start + maskLength;
            m_Context = kScanInitial;
            value.integer = bits;
            return kTokenColorMaskValue;
        }
    }
    return ScanNumber(start, value);
}

// Tries the possible readings in order: directive, colour mask, vocabulary word, identifier.
// Returns -1 when a directive was handled and there is no token to give.
int Scanner::ScanWord(const char* const start, TokenValue& value)
{
    // The first character was checked by the caller, so the search for the end of the word starts
    // at the second.
    const char* p = start + 1;
    while (p < m_End && IsWordChar(*p))
        ++p;
    const size_t length = size_t(p - start);

    if (*start == '#')
    {
        // The length is compared first, so "#lines" or "#line5" is not the directive; such words
        // go on as identifiers.
        if (length == 5 && EqualsNoCase(start, "#line", 5))
        {
            m_Position = p;
            ScanLineDirective();
            return -1;
        }
        if ((length == 8 && EqualsNoCase(start, "#warning", 8)) || (length == 6 && EqualsNoCase(start, "#error", 6)))
        {
            m_Position = p;
            // The length tells the two directives apart here: 8 is "#warning", anything else that
            // gets this far is "#error".
            if (!ScanMessageDirective(length == 8))
            {
                // A directive without a message or a line end stops the whole scan; moving to the
                // end makes later calls return the end token too.
                m_Position = m_End;
                return kTokenEnd;
            }
            return -1;
        }
    }

    // Comes before the vocabulary because mask letters are ordinary word characters: "RGB" has to
    // give 14 here rather than an identifier.
    if (m_Context == kScanColorMask)
    {
        int bits = 0;
        const size_t maskLength = ColorMaskRun(start, m_End, bits);
        // Only a word made up entirely of mask characters is a mask. After "ColorMask [_Mask]" the
        // context is still this one, and "Blend" with a run of 1 against 5 letters goes on to the
        // vocabulary as it should.
        if (maskLength >= length)
        {
            m_Position = start + maskLength;
            m_Context = kScanInitial;
            value.integer = bits;
            return kTokenColorMaskValue;
        }
    }

    const ScanWordEntry* const entry = GetScanWordIndex().Find(start, length, m_Context);
    if (entry == nullptr)
    {
        m_Position = p;
        // The identifier keeps the letter case of the source, and the context stays as it was.
        return MakeText(kTokenIdentifier, start, length, value);
    }
    value.integer = entry->value;
    m_Position = p;
    // "Previous alpha" and its kin: the source word, exactly one space, "alpha".
    if (entry->token == kTokenCombineSource && m_End - p >= 6 && p[0] == ' ' && EqualsNoCase(p + 1, "alpha", 5))
    {
        // The plain sources are 0 to 3, so their alpha forms become 4 to 7: "Texture alpha" gives
        // 1 + 4 = 5. Both words are consumed as one token.
        value.integer += 4;
        m_Position = p + 6;
    }
    // "Always" after ZTest is scanned in the compare context and returns to the initial one. In
    // "Comp Always" the context is the stencil one, which does not match `from`, so the rest of
    // the stencil block keeps its vocabulary.
    if (entry->next != kStay && (entry->from == kAnyContext || entry->from == m_Context))
        m_Context = ScanContext(entry->next);
    return entry->token;
}

// Searches forward for one of two words and skips whatever precedes it. Finding one returns to the
// initial context; if neither occurs, the rest of the input is consumed and the end token is
// returned.
int Scanner::ScanColorMaterial(TokenValue& value)
{
    while (m_Position < m_End)
    {
        const size_t remaining = size_t(m_End - m_Position);
        // The remaining length is checked first because EqualsNoCase does not stop at the end of
        // the buffer.
        if (remaining >= 8 && EqualsNoCase(m_Position, "Emission", 8))
        {
            m_Position += 8;
            m_Context = kScanInitial;
            value.integer = 1;
            return kTokenColorMaterialValue;
        }
        if (remaining >= 17 && EqualsNoCase(m_Position, "AmbientAndDiffuse", 17))
        {
            m_Position += 17;
            m_Context = kScanInitial;
            value.integer = 2;
            return kTokenColorMaterialValue;
        }
        // Skipped, but line ends still count so later lines keep their numbers.
        if (*m_Position == '\r' || *m_Position == '\n')
            CountLineEnd();
        else
            ++m_Position;
    }
    return kTokenEnd;
}

bool Scanner::SkipBlockComment()
{
    int depth = 1;
    while (m_Position < m_End)
    {
        const char c = *m_Position;
        if (c == '/' && m_Position + 1 < m_End && m_Position[1] == '*')
        {
            ++depth;
            m_Position += 2;
        }
        else if (c == '*' && m_Position + 1 < m_End && m_Position[1] == '/')
        {
            m_Position += 2;
            if (--depth == 0)
                return true;
        }
        else if (c == '\r' || c == '\n')
            CountLineEnd();
        else
            ++m_Position;
    }
    ReportParseError("Block comment not closed (EOF in comment)");
    return false;
}

// Sets the line counter from the digits after "#line". Blanks are skipped wherever they stand, and
// the first other character ends the number.
void Scanner::ScanLineDirective()
{
    int64_t line = 0;
    int digits = 0;
    while (m_Position < m_End)
    {
        const char c = *m_Position++;
        if (c == ' ' || c == '\t')
            continue;
        if (!IsDigit(c))
            break;
        if (digits < 255)
        {
            ++digits;
            // Saturates: a long run of digits cannot wrap the counter.
            line = line * 10 + (c - '0');
            // Clamping after each digit also keeps the 64-bit value small: from INT_MAX, one more
            // step reaches at most INT_MAX * 10 + 9 before it is clamped again.
            if (line > INT_MAX)
                line = INT_MAX;
        }
    }
    m_Line = int32_t(line);
}

// Passes the rest of the line to the message list as a warning or an error. The message must not
// be empty and must be followed by a line end; otherwise a parse error is reported and false tells
// ScanWord to stop the scan.
bool Scanner::ScanMessageDirective(const bool warning)
{
    const char* const notTerminated = warning ? "#warning not terminated" : "#error not terminated";
    while (m_Position < m_End && (*m_Position == ' ' || *m_Position == '\t'))
        ++m_Position;
    const char* const start = m_Position;
    while (m_Position < m_End && *m_Position != '\r' && *m_Position != '\n')
        ++m_Position;
    if (m_Position == start || m_Position >= m_End)
    {
        ReportParseError(notTerminated);
        return false;
    }
    // Copied into a string first, because in the buffer the message runs on into the next line
    // without a terminator. Added before the line end is counted, so that it carries the
    // directive's own line.
    if (m_Messages != nullptr)
        m_Messages->Add(EngineString(start, size_t(m_Position - start)).c_str(), m_Line, warning);
    // The line end belongs to the directive and is counted like any other.
    CountLineEnd();
    return true;
}

// The one scanner behind the free functions below. Its state is shared and not locked, so scans
// through them must not overlap, neither nested nor on several threads.
Scanner& GetProcessScanner()
{
    static Scanner scanner;
    return scanner;
}

// Starting a scan discards one that is still running, together with its position and line.
void BeginScan(const char* const text, const size_t length, StackAllocator* const strings,
               ShaderMessageList* const messages)
{
    GetProcessScanner().Begin(text, length, strings, messages);
}

int NextToken(TokenValue& value)
{
    return GetProcessScanner().Next(value);
}

// Also resets the line and drops the message list, so the line should be read and errors reported
// before this call.
void EndScan()
{
    GetProcessScanner().End();
}

int GetScanLine()
{
    return GetProcessScanner().GetLine();
}

void ReportParseError(const char* const message)
{
    GetProcessScanner().ReportParseError(message);
}

// Gives a printable name for a token. The result is static storage that the caller must not free,
// and an unknown token gives "?" rather than null.
const char* GetTokenName(const int token)
{
    static const char* const kGenericNames[] = {"Identifier", "Number", "String", "Bracket"};
    if (token == kTokenEnd)
        return "End";
    if (token > 0 && token < 256)
    {
        // Each character has a buffer of its own, so the names of two different tokens can be held
        // at the same time, and asking again for one writes the same bytes.
        static char characterNames[256][4];
        char* const name = characterNames[token];
        name[0] = '\'';
        name[1] = char(token);
        name[2] = '\'';
        name[3] = 0;
        return name;
    }
    // Relies on the identifier, number, string and bracket tokens being consecutive and in the
    // order of the name array.
    if (token >= kTokenIdentifier && token <= kTokenBracket)
        return kGenericNames[token - kTokenIdentifier];
    // Names the tokens whose first spelling in the vocabulary would mislead: a compare value would
    // print as "Never", and the stencil block's pass token as "Pass", just like the main keyword.
    switch (token)
    {
    case kTokenTrue:
        return "On";
    case kTokenFalse:
        return "Off";
    case kTokenFloat:
        return "Float";
    case kTokenCompareValue:
        return "CompareValue";
    case kTokenStencilOpValue:
        return "StencilOpValue";
    case kTokenFogModeValue:
        return "FogModeValue";
    case kTokenCullValue:
        return "CullValue";
    case kTokenBlendFactorValue:
        return "BlendFactorValue";
    case kTokenBlendOpValue:
        return "BlendOpValue";
    case kTokenTextureDimension:
        return "TextureDimension";
    case kTokenTexGenMode:
        return "TexGenMode";
    case kTokenColorMaterialValue:
        return "ColorMaterialValue";
    case kTokenCombineSource:
        return "CombineSource";
    case kTokenChannel:
        return "Channel";
    case kTokenColorMaskValue:
        return "ColorMaskValue";
    case kTokenStencilPass:
        return "StencilPass";
    case kTokenStencilFail:
        return "StencilFail";
    case kTokenStencilZFail:
        return "StencilZFail";
    case kTokenStencilPassFront:
        return "StencilPassFront";
    case kTokenStencilFailFront:
        return "StencilFailFront";
    case kTokenStencilZFailFront:
        return "StencilZFailFront";
    case kTokenStencilPassBack:
        return "StencilPassBack";
    case kTokenStencilFailBack:
        return "StencilFailBack";
    case kTokenStencilZFailBack:
        return "StencilZFailBack";
    case kTokenOne:
        return "One";
    case kTokenConstantColor:
        return "ConstantColor";
    default:
        break;
    }
    // Keywords print as their first spelling in the vocabulary.
    for (const ScanWordEntry& entry : kScanWords)
        if (entry.token == token)
            return entry.name;
    return "?";
}
} // namespace ShaderLab
