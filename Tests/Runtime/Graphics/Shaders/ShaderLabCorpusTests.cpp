/*
 * Parses each .shader file of the corpus directory and compares the dumped tree and messages with
 * the .tree file next to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderLabDump.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Support/TestPaths.h"

namespace
{
// Reads in binary mode, so line endings are compared as stored. A file that can't be opened gives
// an empty string, and a missing golden then shows up as a mismatch.
std::string ReadCorpusFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

// Every corpus shader parses (on the OpenGL ES 3 device) into the tree and
// messages its golden file holds; goldens are written with
// `shaderlab_dump <file>.shader > <file>.tree`.
TEST(ShaderLabCorpusTests, TreesMatchTheirGoldens)
{
    ShaderDeviceScope scope;
    FastPropertyName::InitializeNameTable();
    std::vector<std::filesystem::path> shaders;
    for (const auto& entry : std::filesystem::directory_iterator(DEROZ_SHADERLAB_CORPUS_DIR))
        if (entry.path().extension() == ".shader")
            shaders.push_back(entry.path());
    // The directory iterator promises no order; sorting makes failures appear in the same order on
    // every run.
    std::sort(shaders.begin(), shaders.end());
    // Without a lower bound, an empty corpus directory would skip the loop and pass.
    EXPECT_GE(shaders.size(), 30u);
    for (const std::filesystem::path& path : shaders)
    {
        const std::string text = ReadCorpusFile(path);
        ShaderMessageList messages;
        ShaderLab::ParserShader* const shader =
            ShaderLab::ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, messages);
        // Messages follow the tree in one string, so a changed warning fails the test even if the
        // tree is the same.
        const std::string dump =
            std::string(ShaderLab::DumpParserShader(shader).c_str()) + ShaderLab::DumpShaderMessages(messages).c_str();
        ShaderLab::DeleteParserShader(shader);
        std::filesystem::path golden = path;
        golden.replace_extension(".tree");
        EXPECT_EQ(dump, ReadCorpusFile(golden)) << path.filename();
    }
    FastPropertyName::CleanupNameTable();
}
