// ShaderLab text through the scanner and the parser, then the dump of the
// parsed tree (every field the parse filled is read).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabDump.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    static const bool registriesReady = []
    {
        FastPropertyName::InitializeNameTable();
        ShaderTagRegistry::Initialize();
        ShaderKeywordRegistry::Initialize();
        return true;
    }();
    (void)registriesReady;
    // A copy of exactly size bytes so that any read past the text is caught.
    const std::vector<char> text(data, data + size);
    ShaderMessageList messages;
    ShaderLab::ParserShader* const shader =
        ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, messages);
    volatile size_t touched = ShaderLab::DumpParserShader(shader).size() +
                              ShaderLab::DumpShaderMessages(messages).size() +
                              ShaderLab::DumpShaderLabTokens(text.data(), text.size()).size();
    (void)touched;
    ShaderLab::DeleteParserShader(shader);
    return 0;
}
