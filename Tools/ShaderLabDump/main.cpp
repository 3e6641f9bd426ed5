// shaderlab_dump [--tokens] <file>...: the parsed tree (or the tokens) of each
// ShaderLab text, followed by the parse's messages.

#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabDump.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
// Appends the file's bytes to text, so the caller passes an empty string. Binary mode keeps line
// endings as stored, and the parser sees the same bytes on each platform. False means that the
// file could not be opened; an empty file gives true and leaves text as it was.
bool ReadWholeFile(const char* path, std::string& text)
{
    FILE* const file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, read);
    std::fclose(file);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    bool tokens = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--tokens") == 0)
    {
        tokens = true;
        first = 2;
    }
    if (first >= argc)
    {
        std::fprintf(stderr, "usage: %s [--tokens] <file>...\n", argv[0]);
        return 2;
    }
    // The tables are set up once, before the first parse, and torn down in the reverse order after
    // the last file.
    FastPropertyName::InitializeNameTable();
    ShaderTagRegistry::Initialize();
    ShaderKeywordRegistry::Initialize();
    // Becomes 1 once a file cannot be read, while the remaining files are still dumped. Messages
    // from a parse are printed but leave it alone; 2 is kept for wrong usage.
    int status = 0;
    for (int i = first; i < argc; ++i)
    {
        std::string text;
        if (!ReadWholeFile(argv[i], text))
        {
            std::fprintf(stderr, "Could not read '%s'\n", argv[i]);
            status = 1;
            continue;
        }
        if (tokens)
        {
            std::fputs(ShaderLab::DumpShaderLabTokens(text.data(), text.size()).c_str(), stdout);
            continue;
        }
        // A new list for each file, so that one file's messages are not printed again under the
        // next.
        ShaderMessageList messages;
        ShaderLab::ParserShader* const shader =
            ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, messages);
        std::fputs(ShaderLab::DumpParserShader(shader).c_str(), stdout);
        std::fputs(ShaderLab::DumpShaderMessages(messages).c_str(), stdout);
        // The tree belongs to this loop and is released only after its dump has been printed.
        ShaderLab::DeleteParserShader(shader);
    }
    ShaderKeywordRegistry::Cleanup();
    ShaderTagRegistry::Cleanup();
    FastPropertyName::CleanupNameTable();
    return status;
}
