/*
 * Moves the code of SubProgram blocks out of a ShaderLab text and into one block of binary data,
 * leaving an index behind. BakeShaderText makes a single forward pass with a BakeTextWalker, which
 * hides strings and comments so that only real block words and braces are seen. Each matching body
 * is parsed inside a small shader of its own, and the resulting record goes to a
 * BinaryShaderDataWriter, whose index is written back into the text. Text between bodies is copied
 * as it is, and a last parse of the whole result decides success and gives the name.
 */
#include "Runtime/Graphics/Shaders/ShaderBaking.h"

#include <cstring>

#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryDataWriter.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
struct BakePlatform
{
    const char* text;
    ShaderGpuProgramType type;
};

// The trailing space is part of each text and the whole text must match: a block marked "gles" or
// "gles gles3 " finds no row here and is left unbaked.
constexpr BakePlatform kBakePlatforms[] = {
    {"gles ", kShaderGpuProgramGLES},
    {"gles3 ", kShaderGpuProgramGLES3},
    {"glcore ", kShaderGpuProgramGLCore32},
};

// A walk over the text that knows what the ShaderLab scanner skips: strings
// (up to the next quote, no escapes), line comments and nested block comments.
class BakeTextWalker
{
public:
    // Both pointers refer to the caller's text, which must outlive the walker. The end is given by
    // the length, so no terminating zero is needed.
    BakeTextWalker(const char* text, size_t length) : m_Position(text), m_End(text + length) {}

    bool AtEnd() const { return m_Position >= m_End; }
    const char* Position() const { return m_Position; }
    int Line() const { return m_Line; }

    // Moves past spaces and comments; false at an unclosed comment.
    bool SkipSpace()
    {
        while (m_Position < m_End)
        {
            const char c = *m_Position;
            if (c == '/' && m_Position + 1 < m_End && m_Position[1] == '/')
            {
                // Stops on the line end without passing it, so that the next turn of the outer
                // loop takes it through Advance and counts the line.
                while (m_Position < m_End && *m_Position != '\n')
                    ++m_Position;
            }
            else if (c == '/' && m_Position + 1 < m_End && m_Position[1] == '*')
            {
                if (!SkipBlockComment())
                    return false;
            }
            else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
                Advance();
            else
                return true;
        }
        return true;
    }

    // The quoted string at the position, without its quotes; false when unclosed.
    bool TakeString(const char*& start, size_t& length)
    {
        // The walker must stand on the opening quote: then at least one character is left and the
        // search length cannot wrap below zero. A quote that is the last character searches 0
        // bytes and gives false.
        const void* const close = std::memchr(m_Position + 1, '"', size_t(m_End - m_Position - 1));
        if (close == nullptr)
            return false;
        start = m_Position + 1;
        length = size_t(static_cast<const char*>(close) - start);
        // Steps one character at a time because a string may span lines, and each line end has to
        // be counted. The walker ends just past the closing quote.
        while (m_Position <= static_cast<const char*>(close))
            Advance();
        return true;
    }

    // The word at the position ([A-Za-z_][A-Za-z0-9_]*), possibly empty.
    size_t TakeWord()
    {
        // A digit may also start the word, so "2D" is taken whole. Word characters are never line
        // ends, so the position can move without Advance.
        const char* const start = m_Position;
        while (m_Position < m_End && (IsWordChar(*m_Position)))
            ++m_Position;
        return size_t(m_Position - start);
    }

    // Moves past one item: a string, a comment, a word or one character.
    bool SkipItem()
    {
        // Reads a character without a check, so callers must test AtEnd first.
        const char c = *m_Position;
        if (c == '"')
        {
            const char* start = nullptr;
            size_t length = 0;
            return TakeString(start, length);
        }
        // SkipSpace takes the comment together with the spaces and comments that follow it. A lone
        // '/' falls through and is passed as one character.
        if (c == '/' && m_Position + 1 < m_End && (m_Position[1] == '/' || m_Position[1] == '*'))
            return SkipSpace();
        if (IsWordChar(c))
            TakeWord();
        else
            Advance();
        return true;
    }

    static bool IsWordChar(const char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

private:
    // The line count changes only here, so code that moves m_Position directly must be sure it
    // does not cross a line end.
    void Advance()
    {
        if (*m_Position == '\n')
            ++m_Line;
        ++m_Position;
    }

    bool SkipBlockComment()
    {
        int depth = 0;
        while (m_Position < m_End)
        {
            if (*m_Position == '/' && m_Position + 1 < m_End && m_Position[1] == '*')
            {
                ++depth;
                m_Position += 2;
            }
            else if (*m_Position == '*' && m_Position + 1 < m_End && m_Position[1] == '/')
            {
                m_Position += 2;
                if (--depth == 0)
                    return true;
            }
            else
                Advance();
        }
        return false;
    }

    const char* m_Position;
    const char* m_End;
    int m_Line = 1;
};

// Ignores case for ASCII letters only: 'S' (83) plus 32 is 's' (115). The word is a slice of the
// source with no terminating zero, so the length is compared first; "subprogram" matches and
// "SubPrograms" does not.
bool BakeWordIs(const char* word, const size_t length, const char* expected)
{
    if (std::strlen(expected) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const char a = word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] + 32) : word[i];
        const char b = expected[i] >= 'A' && expected[i] <= 'Z' ? char(expected[i] + 32) : expected[i];
        if (a != b)
            return false;
    }
    return true;
}

const BakePlatform* FindBakePlatform(const char* text, const size_t length)
{
    for (const BakePlatform& platform : kBakePlatforms)
        if (std::strlen(platform.text) == length && std::memcmp(platform.text, text, length) == 0)
            return &platform;
    return nullptr;
}

// The record of one sub-program body, read by the parser inside a shader of
// its own; false when the body does not parse.
bool ParseSubProgramBody(const char* body, const size_t length, GpuProgramRecord& record, const int line,
                         ShaderMessageList& messages)
{
    // The wrapper says "vp" for each body, whatever program it came from, which is why the record
    // can be read from the fixed slot programs[1]. The body comes without its closing brace, and
    // the wrapper supplies one.
    EngineString text("Shader \"\" { SubShader { Pass { Program \"vp\" { SubProgram { ");
    text.append(body, length);
    text += " } } } } }";
    // Messages from this parse count lines in the wrapped text, so they are kept apart; the caller
    // gets one message with the line in the source instead.
    ShaderMessageList bodyMessages;
    ShaderLab::ParserShader* const shader =
        ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererNull, bodyMessages);
    const ShaderLab::ParserProgram* program = nullptr;
    // Each level is checked before the next is reached, and the kind is tested before the cast,
    // which is valid for normal passes only.
    if (shader != nullptr && !bodyMessages.HasErrors() && shader->subShaders.size() == 1 &&
        shader->subShaders[0]->passes.size() == 1 &&
        shader->subShaders[0]->passes[0]->kind == ShaderLab::ParserBasePass::kNormal)
        program = static_cast<const ShaderLab::ParserPass*>(shader->subShaders[0]->passes[0])->programs[1];
    const bool parsed = program != nullptr && program->subPrograms.size() == 1;
    // Copied before the shader is deleted, because `program` points into it.
    if (parsed)
        record = *program->subPrograms[0];
    else
        messages.Add(FormatToEngineString("SubProgram at line %d could not be baked", line).c_str(), line, false);
    ShaderLab::DeleteParserShader(shader);
    return parsed;
}

// "GpuProgramIndex n", the keywords, and as many line ends as the body had.
void AppendBakedBody(EngineString& out, const int32_t index, const GpuProgramRecord& record, const char* body,
                     const size_t length)
{
    // For index 3 with one keyword FOO the block becomes { GpuProgramIndex 3 Keywords { "FOO" } }.
    // The keywords must stay in the text because CreateProgram tests them on the parsed record
    // before it reads the entry.
    out += FormatToEngineString(" GpuProgramIndex %d", index);
    if (record.keywords.any())
    {
        out += " Keywords {";
        for (size_t i = 0; i < record.keywords.size(); ++i)
            if (record.keywords.test(i))
                out += FormatToEngineString(" \"%s\"", ShaderKeywordRegistry::GetName(int(i)));
        out += " }";
    }
    out += ' ';
    for (size_t i = 0; i < length; ++i)
        if (body[i] == '\n')
            out += '\n';
}
} // namespace

bool BakeShaderText(const char* const text, const size_t length, BakedShader& baked, ShaderMessageList& messages)
{
    baked.text.clear();
    baked.binaryData.clear();
    baked.name.clear();
    baked.bakedSubPrograms = 0;

    BinaryShaderDataWriter data;
    BakeTextWalker walker(text, length);
    // Start of the source text not yet copied. It moves only when a block is baked, so blocks that
    // are passed over go out unchanged with the next copy.
    const char* copiedUpTo = text;
    while (!walker.AtEnd())
    {
        if (!BakeTextWalker::IsWordChar(*walker.Position()))
        {
            if (!walker.SkipItem())
                break; // the parse of the baked text reports it
            continue;
        }
        const char* const word = walker.Position();
        const size_t wordLength = walker.TakeWord();
        if (!BakeWordIs(word, wordLength, "SubProgram"))
            continue;

        const int line = walker.Line();
        // After `continue` the walk goes on from where it stopped. SkipSpace fails only at the end
        // of the text, where the loop ends by itself.
        if (!walker.SkipSpace() || walker.AtEnd() || *walker.Position() != '"')
            continue;
        const char* platformText = nullptr;
        size_t platformLength = 0;
        if (!walker.TakeString(platformText, platformLength))
            break;
        const BakePlatform* const platform = FindBakePlatform(platformText, platformLength);
        if (platform == nullptr || !walker.SkipSpace() || walker.AtEnd() || *walker.Position() != '{')
            continue;
        // Passes the '{', so that the body starts after it.
        walker.SkipItem();
        const char* const body = walker.Position();
        int depth = 1;
        // Leaves with the walker on the closing brace when the block is complete. The depth for {
        // Keywords { "A" } "x{" } goes 1, 2, 1, 0, since the brace inside the string is skipped
        // with it.
        while (!walker.AtEnd() && depth > 0)
        {
            if (!walker.SkipSpace() || walker.AtEnd())
                break;
            const char c = *walker.Position();
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0)
                break;
            if (!walker.SkipItem())
                break;
        }
        if (depth != 0)
            break;
        const size_t bodyLength = size_t(walker.Position() - body);

        GpuProgramRecord record;
        if (!ParseSubProgramBody(body, bodyLength, record, line, messages))
            return false;
        // A block that already names an entry stays as it is.
        if (record.blobIndex != -1)
            continue;
        // Set before AddEntry because the type is written into the entry: the same code for "gles
        // " and "gles3 " has to give two entries.
        record.programType = platform->type;
        const int32_t index = data.AddEntry(record);
        if (index < 0)
        {
            messages.Add(FormatToEngineString("SubProgram at line %d could not be stored", line).c_str(), line, false);
            return false;
        }
        // Copies up to and including the opening brace. The closing brace, where the walker now
        // stands, goes out with the next copy.
        baked.text.append(copiedUpTo, size_t(body - copiedUpTo));
        AppendBakedBody(baked.text, index, record, body, bodyLength);
        copiedUpTo = walker.Position();
        // Counts blocks, not entries: two equal blocks add 2 here but share one index.
        ++baked.bakedSubPrograms;
    }
    // Copies the rest, which is the whole input when no block was baked.
    baked.text.append(copiedUpTo, size_t(text + length - copiedUpTo));

    // Without entries the binary data stays empty instead of holding a directory with a count of
    // 0.
    if (!data.IsEmpty() && !data.Write(baked.binaryData))
    {
        messages.Add("Baked shader data is too large", 0, false);
        return false;
    }

    // The baked text must parse as it is; the device kind only chooses which
    // sub-programs are kept, which does not matter here.
    ShaderLab::ParserShader* const shader =
        ShaderLab::ParseShaderText(baked.text.data(), baked.text.size(), kGfxRendererNull, messages);
    const bool parsed = shader != nullptr && !messages.HasErrors();
    if (shader != nullptr)
        baked.name = shader->name;
    ShaderLab::DeleteParserShader(shader);
    return parsed;
}
