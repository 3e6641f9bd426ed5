#pragma once

#include <cstddef>
#include <cstdint>

class ShaderMessageList;
class StackAllocator;

namespace ShaderLab
{
// Token codes of the ShaderLab text. Codes below 256 are single characters;
// 0 is the end of the input.
enum TokenCode : int
{
    kTokenEnd = 0,
    kTokenFirstWord = 258,
    // Generic tokens.
    kTokenIdentifier = kTokenFirstWord,
    kTokenNumber,
    kTokenString,
    kTokenBracket,
    // Main keywords.
    kTokenProperties,
    kTokenRange,
    kTokenBind,
    kTokenBindChannels,
    kTokenTags,
    kTokenLOD,
    kTokenShader,
    kTokenSubShader,
    kTokenCategory,
    kTokenFallback,
    kTokenDependency,
    kTokenCustomEditor,
    kTokenTrue,
    kTokenFalse,
    kTokenSeparateSpecular,
    kTokenOffset,
    kTokenName,
    kTokenZWrite,
    kTokenZTest,
    kTokenAlphaTest,
    kTokenFog,
    kTokenStencil,
    kTokenColorMask,
    kTokenAlphaToMask,
    kTokenCull,
    kTokenMaterial,
    kTokenAmbient,
    kTokenDiffuse,
    kTokenSpecular,
    kTokenEmission,
    kTokenShininess,
    kTokenBlend,
    kTokenBlendOp,
    kTokenColorMaterial,
    kTokenColor,
    kTokenLighting,
    kTokenPass,
    kTokenGrabPass,
    kTokenUsePass,
    kTokenSetTexture,
    kTokenProgram,
    kTokenSubProgram,
    kTokenGpuProgramID,
    // Sub-program words.
    kTokenFloat,
    kTokenVector,
    kTokenMatrix,
    kTokenMatrixHalf,
    kTokenKeywords,
    kTokenConstBuffer,
    kTokenBindCB,
    kTokenSetBuffer,
    kTokenGpuProgramIndex,
    kTokenVectorInt,
    kTokenScalarInt,
    kTokenVectorBool,
    kTokenScalarBool,
    kTokenVectorHalf,
    kTokenScalarHalf,
    kTokenVectorShort,
    kTokenScalarShort,
    // Texture stage words.
    kTokenConstantColor,
    kTokenCombine,
    kTokenOne,
    kTokenQuad,
    kTokenDouble,
    kTokenLerp,
    kTokenDot3,
    kTokenDot3RGBA,
    kTokenLightmapMode,
    kTokenTexGen,
    // Fog words.
    kTokenMode,
    kTokenDensity,
    // Stencil words.
    kTokenRef,
    kTokenReadMask,
    kTokenWriteMask,
    kTokenComp,
    kTokenCompFront,
    kTokenCompBack,
    kTokenStencilPass,
    kTokenStencilFail,
    kTokenStencilZFail,
    kTokenStencilPassFront,
    kTokenStencilFailFront,
    kTokenStencilZFailFront,
    kTokenStencilPassBack,
    kTokenStencilFailBack,
    kTokenStencilZFailBack,
    // Value words (the value is in TokenValue::integer).
    kTokenCompareValue,
    kTokenStencilOpValue,
    kTokenFogModeValue,
    kTokenCullValue,
    kTokenBlendFactorValue,
    kTokenBlendOpValue,
    kTokenTextureDimension,
    kTokenTexGenMode,
    kTokenColorMaterialValue,
    kTokenCombineSource,
    kTokenChannel,
    kTokenColorMaskValue,
    kTokenLast
};

// Vocabulary states of the scanner.
enum ScanContext : int
{
    kScanInitial = 0,
    kScanTexture,
    kScanFog,
    kScanColorMaterial,
    kScanStencil,
    kScanTexGen,
    kScanChannel,
    kScanCompare,
    kScanColorMask,
    kScanContextCount
};

// The value of the last token: integer for value words, number for numbers,
// text (zero-terminated, from the parse's string allocator, owned by the
// reader of the token) for identifiers, strings and bracketed names.
struct TokenValue
{
    int32_t integer = 0;
    float number = 0.0f;
    char* text = nullptr;
    uint32_t length = 0;
};

// Cuts one ShaderLab text into tokens. Lines are counted from 1; scanner
// errors go to the message list as "Parse error: %s" and end the input.
class Scanner
{
public:
    Scanner() = default;
    ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Copies the text (two zero bytes are appended). Texts go to the
    // allocator; without one they are not kept (token text stays null).
    void Begin(const char* text, size_t length, StackAllocator* strings, ShaderMessageList* messages);
    int Next(TokenValue& value);
    void End();

    int GetLine() const { return m_Line; }
    ScanContext GetContext() const { return m_Context; }
    // Adds "Parse error: <message>" as an error at the current line.
    void ReportParseError(const char* message) const;
    // Releases a token text handed out by Next.
    void ReleaseText(char* text) const;

private:
    int ScanWord(const char* start, TokenValue& value);
    int ScanDigitStart(const char* start, TokenValue& value);
    int ScanNumber(const char* start, TokenValue& value);
    int ScanColorMaterial(TokenValue& value);
    bool SkipBlockComment();
    void ScanLineDirective();
    bool ScanMessageDirective(bool warning);
    int MakeText(int token, const char* start, size_t length, TokenValue& value);
    void CountLineEnd();

    char* m_Buffer = nullptr;
    size_t m_Length = 0;
    const char* m_Position = nullptr;
    const char* m_End = nullptr;
    StackAllocator* m_Strings = nullptr;
    ShaderMessageList* m_Messages = nullptr;
    ScanContext m_Context = kScanInitial;
    int32_t m_Line = 1;
};

// The process-wide scan of the running parse (one parse at a time).
Scanner& GetProcessScanner();
void BeginScan(const char* text, size_t length, StackAllocator* strings, ShaderMessageList* messages);
int NextToken(TokenValue& value);
void EndScan();
int GetScanLine();
void ReportParseError(const char* message);

// The code's name for dumps ("SubShader", "Number", "'{'" ...).
const char* GetTokenName(int token);
} // namespace ShaderLab
