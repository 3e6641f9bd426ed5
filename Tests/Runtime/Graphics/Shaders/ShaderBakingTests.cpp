/*
 * Follows shader programs from text into binary records and back. The first tests cover the parts:
 * writing one record, refusing values that have no stored form, and collecting records in a
 * directory without duplicates. The later ones bake whole texts, which moves program code into
 * that directory and leaves an index in the text, then load the result on the test device. The
 * built-in shaders are read from the source directory and baked the same way, so editing one of
 * them can change the counts expected here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderBaking.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryDataWriter.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Serialize/GpuPrograms/GpuProgramBlobBuilder.h"
#include "Tests/Support/TestPaths.h"

namespace
{
// A parse failure is recorded but does not stop the caller, which then goes on with whatever the
// record holds.
GpuProgramRecord ReadBakingRecord(const uint8_t* start, const uint8_t* end)
{
    GpuProgramRecord record;
    EXPECT_TRUE(ParseGpuProgramBlob(start, end, record));
    return record;
}

// Every field the loader fills, as text, so a mismatch names the field.
std::string DescribeBakingRecord(const GpuProgramRecord& record)
{
    // The keyword set is reduced to the position of the first '1' in its text form and the number
    // of set bits. That is not a full comparison, so the round-trip test also compares the sets
    // directly.
    std::ostringstream out;
    out << "type " << record.programType << " code " << std::string(record.code.begin(), record.code.end())
        << " keywords " << record.keywords.to_string().find('1') << "/" << record.keywords.count() << " flags "
        << record.vertexInputFlags << " bound " << record.channels.boundTargets << " sources "
        << record.channels.usedSources << "\n";
    // The cast makes each source print as a number even if it is stored in a character-sized type.
    for (int target = 0; target < GpuProgramRecord::kMaxVertexTargets; ++target)
        out << int(record.channels.sourceForTarget[target]) << ",";
    // Shared by the parameters of the record itself and those inside each constant buffer, which
    // use the same fields.
    const auto values = [&out](const auto& vectors, const auto& matrices)
    {
        for (const auto& v : vectors)
            out << "\n v " << v.name.c_str() << " " << v.index << " " << v.count << " " << v.columns;
        for (const auto& m : matrices)
            out << "\n m " << m.name.c_str() << " " << m.index << " " << m.count << " " << m.rows;
    };
    values(record.vectorParameters, record.matrixParameters);
    for (const GpuProgramRecord::ConstantBuffer& buffer : record.constantBuffers)
    {
        out << "\n cb " << buffer.name.c_str() << " " << buffer.size;
        values(buffer.vectorParameters, buffer.matrixParameters);
    }
    for (const auto& t : record.textureParameters)
        out << "\n t " << t.name.c_str() << " " << t.index << " " << t.dimension << " " << t.samplerIndex;
    for (const auto& b : record.constantBufferBindings)
        out << "\n bind " << b.name.c_str() << " " << b.index;
    for (const auto& b : record.bufferParameters)
        out << "\n buffer " << b.name.c_str() << " " << b.index;
    return out.str();
}

std::string ReadBuiltinShaderSource(const char* file)
{
    // Binary mode keeps the bytes as they are, line endings included. A file that cannot be opened
    // yields an empty string, which the built-in test checks for.
    std::ifstream stream(std::string(DEROZ_BUILTIN_SHADER_SOURCE_DIR) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// An empty fragment program, so each pass has both stages without adding code that matters to a
// test.
const char* const kBakingFragment = "Program \"fp\" { SubProgram \"gles3 \" { } } ";
// A quoted program with four line breaks inside it, so that removing the code would shift later
// lines unless the baker makes up for them.
const char* const kBakingProgram = "\"#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n\"";

class ShaderBakingTests : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Lets the device take the gles3 programs; the caps are global, so TearDown restores the
        // defaults before the base class cleans up.
        GetGraphicsCaps().gles.level = kGLESLevelES3;
    }
    void TearDown() override
    {
        GetGraphicsCaps() = GraphicsCaps();
        ShaderAssetTest::TearDown();
    }

    // For texts that are expected to bake; a failure is recorded and the incomplete result is
    // still returned.
    BakedShader Bake(const std::string& text)
    {
        BakedShader baked;
        ShaderMessageList messages;
        EXPECT_TRUE(BakeShaderText(text.data(), text.size(), baked, messages));
        return baked;
    }

    // A shader asset of a baked text, parsed on the test device.
    Shader* NewBakedShader(const BakedShader& baked)
    {
        Shader* const shader = Create<Shader>();
        shader->SetIsPersistent(true);
        shader->SetScriptText(baked.text.data(), baked.text.size());
        // A text without baked programs has no data, and then the shader is parsed from the text
        // alone.
        if (!baked.binaryData.empty())
        {
            EXPECT_TRUE(shader->SetSubProgramData(baked.binaryData.data(), baked.binaryData.size()));
        }
        // Comes last because the parse resolves the indices in the text against the data set
        // above.
        shader->ParseIfNeeded();
        return shader;
    }
};
} // namespace

TEST_F(ShaderBakingTests, WrittenRecordsReadBackEqualAndRewriteToTheSameBytes)
{
    const std::vector<uint8_t> full = MakeFullGpuProgramBlob();
    GpuProgramRecord record = ReadBakingRecord(full.data(), full.data() + full.size());
    // The prepared blob is extended with a newly registered keyword and one more channel, so that
    // the round trip also covers values set through the record's own interface.
    record.keywords.set(ShaderKeywordRegistry::GetOrCreate("BAKED_ONLY"));
    record.BindChannel(4, 27);

    dynamic_array<uint8_t> first;
    ASSERT_TRUE(WriteGpuProgramBlob(record, first));
    const GpuProgramRecord read = ReadBakingRecord(first.begin(), first.end());
    // The text comparison comes first because on failure it prints the differing field, which a
    // comparison of bytes would not.
    EXPECT_EQ(DescribeBakingRecord(read), DescribeBakingRecord(record));
    EXPECT_EQ(read.keywords, record.keywords);

    dynamic_array<uint8_t> second;
    ASSERT_TRUE(WriteGpuProgramBlob(read, second));
    // Both ranges are given with their ends, so a difference in length fails as well as a
    // difference in content.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin(), second.end()));
}

// The sampler has 24 bits and the dimension 8. "No sampler" is stored as all 24 bits set, so
// 0xFFFFFF would read back as -1 and is refused; 0xFFFFFE is the largest usable index. For the
// dimension, 255 fits and 256 does not.
TEST_F(ShaderBakingTests, ValuesWithoutAStoredFormLeaveTheOutputUnchanged)
{
    struct Case
    {
        const char* name;
        int32_t dimension;
        int32_t sampler;
        bool stored;
    };
    const Case cases[] = {
        {"no sampler", 2, -1, true},
        {"largest sampler", 255, 0xFFFFFE, true},
        {"sampler colliding with none", 2, 0xFFFFFF, false},
        {"negative sampler", 2, -2, false},
        {"dimension past a byte", 256, 0, false},
        {"negative dimension", -1, 0, false},
    };
    for (const Case& c : cases)
    {
        GpuProgramRecord record;
        record.AddTextureParameter(0, "_MainTex", c.dimension, c.sampler);
        dynamic_array<uint8_t> out;
        // A byte that was there beforehand shows two things: a refused write leaves the output at
        // size 1, and a successful one appends instead of overwriting.
        out.push_back(7);
        EXPECT_EQ(WriteGpuProgramBlob(record, out), c.stored) << c.name;
        if (!c.stored)
        {
            EXPECT_EQ(out.size(), 1u) << c.name;
            continue;
        }
        // Skips the byte placed in front, since the record starts after it.
        const GpuProgramRecord read = ReadBakingRecord(out.begin() + 1, out.end());
        ASSERT_EQ(read.textureParameters.size(), 1u) << c.name;
        EXPECT_EQ(read.textureParameters[0].dimension, c.dimension) << c.name;
        EXPECT_EQ(read.textureParameters[0].samplerIndex, c.sampler) << c.name;
    }
}

TEST_F(ShaderBakingTests, DataDirectoryStoresEqualEntriesOnce)
{
    GpuProgramRecord vertex;
    vertex.programType = kShaderGpuProgramGLES3;
    // Six bytes, without the terminating zero of the literal.
    vertex.code.assign(reinterpret_cast<const uint8_t*>("vertex"), reinterpret_cast<const uint8_t*>("vertex") + 6);
    GpuProgramRecord core = vertex;
    // The same code under another program type must count as a different entry.
    core.programType = kShaderGpuProgramGLCore32;

    BinaryShaderDataWriter writer;
    EXPECT_EQ(writer.AddEntry(vertex), 0);
    EXPECT_EQ(writer.AddEntry(core), 1);
    // Adding the first record again returns its old index, 0, instead of creating a third entry.
    EXPECT_EQ(writer.AddEntry(vertex), 0);
    dynamic_array<uint8_t> data;
    ASSERT_TRUE(writer.Write(data));

    BinaryShaderData view;
    // The view only points into the data, which therefore has to outlive it.
    view.data = data.data();
    view.size = data.size();
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    ASSERT_TRUE(FindBinaryShaderDataEntry(view, 1, start, end));
    // The last entry ends exactly where the data does, so nothing is left over after it.
    EXPECT_EQ(end, data.end());
    // The type can be read from the start of an entry without parsing the rest of the record.
    EXPECT_EQ(GetGpuProgramTypeFromBlob(start, end), uint32_t(kShaderGpuProgramGLCore32));
    ASSERT_TRUE(FindBinaryShaderDataEntry(view, 0, start, end));
    EXPECT_EQ(ReadBakingRecord(start, end).programType, kShaderGpuProgramGLES3);
    // Three additions made only two entries, so index 2 is refused.
    EXPECT_FALSE(FindBinaryShaderDataEntry(view, 2, start, end));
}

TEST_F(ShaderBakingTests, BakedSubProgramsBecomeTypedEntriesAndKeepLinesAndKeywords)
{
    // The same text goes into both passes, which makes the second use a duplicate for the
    // directory.
    const std::string vertex =
        std::string("SubProgram \"gles3 \" { Keywords { \"FOG_ON\" } ") + kBakingProgram + " }\n";
    // The first pass has gles3, glcore and d3d11 vertex programs, the second only the gles3 one.
    // One keyword is in lower case, and a commented-out block stands between the passes; the baker
    // must accept the former and ignore the latter.
    const std::string text = std::string("Shader \"Baking\" {\nSubShader {\n") + "Pass { Program \"vp\" {\n" + vertex +
                             "subprogram \"glcore \" { \"core code\" Bind \"vertex\" Vertex }\n" +
                             "SubProgram \"d3d11 \" { \"d3d code\" }\n} " + kBakingFragment + "}\n" +
                             "// SubProgram \"gles3 \" { \"commented out\" }\n" + "Pass { Program \"vp\" {\n" + vertex +
                             "} " + kBakingFragment + "}\n}\n}\n";
    const BakedShader baked = Bake(text);
    EXPECT_EQ(baked.name, "Baking");
    // The first pass gives three (gles3 and glcore vertex, gles3 fragment) and the second gives
    // two. The d3d11 program and the one in the comment stay in the text and are not counted.
    EXPECT_EQ(baked.bakedSubPrograms, 5);
    // Line numbers in later messages stay correct only if the baked text has as many line breaks
    // as its source, including those inside removed program strings.
    EXPECT_EQ(std::count(baked.text.begin(), baked.text.end(), '\n'), std::count(text.begin(), text.end(), '\n'));
    EXPECT_NE(baked.text.find("\"d3d code\""), EngineString::npos);
    EXPECT_NE(baked.text.find("\"commented out\""), EngineString::npos);
    EXPECT_EQ(baked.text.find("core code"), EngineString::npos);
    // The glcore program is the second distinct record met, after the gles3 vertex one, so its
    // index is 1.
    EXPECT_NE(baked.text.find("GpuProgramIndex 1 }"), EngineString::npos);

    BinaryShaderData view;
    view.data = baked.binaryData.data();
    view.size = baked.binaryData.size();
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    ASSERT_TRUE(FindBinaryShaderDataEntry(view, 1, start, end));
    const GpuProgramRecord core = ReadBakingRecord(start, end);
    EXPECT_EQ(core.programType, kShaderGpuProgramGLCore32);
    EXPECT_EQ(std::string(core.code.begin(), core.code.end()), "core code");
    // The vertex binding written in the text has moved into the record along with the code.
    EXPECT_EQ(core.channels.sourceForTarget[0], 0);
    // Five programs need only three entries, as the second pass reuses the vertex and fragment
    // records of the first. Index 3 is therefore past the end.
    EXPECT_FALSE(FindBinaryShaderDataEntry(view, 3, start, end));

    // On the device the entries stand in for the code, keywords included.
    Shader* const shader = NewBakedShader(baked);
    ASSERT_TRUE(shader->IsSupported()) << console.Text() << baked.text.c_str();
    // The second pass is used because its vertex program has a single variant, so sub-program 0
    // can only be the gles3 one.
    const ShaderLab::Program* const program =
        shader->GetRuntimeShader()->GetSubShader(0).GetPass(1)->state.GetProgram(kShaderVertex);
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->GetSubProgramCount(), 1);
    EXPECT_EQ(program->GetSubProgram(0)->GetProgramType(), kShaderGpuProgramGLES3);
    // The text no longer has to supply the keyword; it arrives through the record, and the variant
    // is selected by it.
    EXPECT_TRUE(program->GetSubProgram(0)->GetKeywords().IsEnabled(ShaderKeywordRegistry::GetOrCreate("FOG_ON")));
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(ShaderBakingTests, UnparsableBlocksAndTextsFailTheBake)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"Shader \"A\" {\nSubShader { Pass { Program \"vp\" {\nSubProgram \"gles3 \" { Vector [_Color] } } } } }",
         "SubProgram at line 3 could not be baked"},
        {"Shader \"B\" { SubShader { Pass { ZTest Sometimes } } }", "Parse error: syntax error"},
    };
    for (const auto& c : cases)
    {
        BakedShader baked;
        ShaderMessageList messages;
        EXPECT_FALSE(BakeShaderText(c.text, std::strlen(c.text), baked, messages)) << c.text;
        // Other messages may be listed too; one exact match is enough.
        bool found = false;
        for (const ShaderMessage& message : messages)
            found = found || message.text == c.message;
        EXPECT_TRUE(found) << c.text;
    }
}

// A plain pass counts 2 stages times 2 platforms, or 4, so the eight clear passes make 32. With
// seven light variants a pass has 7 vertex programs and 1 fragment program, 16 over both platforms
// and 32 for two passes. The HDR variant adds 2, giving 34 for deferred shading and 8 + 2 = 10 for
// the reflections.
TEST_F(ShaderBakingTests, BuiltinShadersBakeAndRunOnTheDevice)
{
    const struct
    {
        const char* file;
        const char* name;
        int passes;
        // Sub-programs of the text: a vertex one per variant and one fragment
        // one a pass, each for both GL platforms; the deferred pass is dropped
        // on this device.
        int bakedSubPrograms;
    } shaders[] = {
        {"Internal-ErrorShader.shader", "Hidden/InternalErrorShader", 1, 4},
        {"Internal-Clear.shader", "Hidden/InternalClear", 8, 32},
        {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 1, 4},
        {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", 1, 4},
        {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", 1, 4},
        {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", 1, 4},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy", 1, 4},
        {"Internal-CubeCopy.shader", "Hidden/CubeCopy", 1, 4},
        {"Internal-CubeBlend.shader", "Hidden/CubeBlend", 1, 4},
        {"Internal-CubeBlur.shader", "Hidden/CubeBlur", 1, 4},
        {"Standard.shader", "Standard", 6, 46},
        {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 2, 8},
        {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 1, 4},
        {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", 1, 4},
        // Seven light variants in each lighting pass, and an HDR one of each
        // in deferred shading's and in the reflections' combining pass.
        {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting", 2, 32},
        {"Internal-DeferredShading.shader", "Hidden/Internal-DeferredShading", 2, 34},
        {"Internal-DeferredReflections.shader", "Hidden/Internal-DeferredReflections", 2, 10},
        {"Unlit-Color.shader", "Unlit/Color", 1, 4},
        {"GIDebug-TextureUV.shader", "Hidden/GIDebug/TextureUV", 1, 4},
        {"GIDebug-UV1sAsPositions.shader", "Hidden/GIDebug/UV1sAsPositions", 1, 4},
    };
    for (const auto& s : shaders)
    {
        const std::string source = ReadBuiltinShaderSource(s.file);
        // An unreadable file would otherwise fail later with a misleading bake error.
        ASSERT_FALSE(source.empty()) << s.file;
        const BakedShader baked = Bake(source);
        EXPECT_EQ(baked.name, s.name);
        // Every pass has both stages for each of the two GL platforms.
        EXPECT_EQ(baked.bakedSubPrograms, s.bakedSubPrograms) << s.file;

        // The device is shared by the whole loop, so the counter is reset to count only the
        // programs of this shader.
        scope.device.createdPrograms = 0;
        Shader* const shader = NewBakedShader(baked);
        ASSERT_TRUE(shader->IsSupported()) << s.file;
        const ShaderLab::SubShader& subShader = shader->GetRuntimeShader()->GetActiveSubShader();
        // Fatal, because the loop below indexes passes up to the expected number.
        ASSERT_EQ(subShader.GetPassCount(), s.passes) << s.file;
        for (int pass = 0; pass < s.passes; ++pass)
        {
            const ShaderLab::Program* const program = subShader.GetPass(pass)->state.GetProgram(kShaderVertex);
            ASSERT_NE(program, nullptr) << s.file;
            ASSERT_GE(program->GetSubProgramCount(), 1) << s.file;
            EXPECT_EQ(program->GetSubProgram(0)->GetProgramType(), kShaderGpuProgramGLES3) << s.file;
            // The code goes to the device once its program is made.
            const dynamic_array<uint8_t>& code = program->GetSubProgram(0)->GetCode();
            // The search is limited to position 0, so this tests that the code begins with the
            // version line.
            EXPECT_TRUE(code.empty() || std::string(code.begin(), code.end()).rfind("#version 300 es\n", 0) == 0);
        }
        // Being supported is not enough: at least one program must really have reached the device.
        EXPECT_GE(scope.device.createdPrograms, 1) << s.file;
    }
    EXPECT_TRUE(m_Log.Messages().empty());
}

// The pass index is a set of bits: 1 for color, 2 for depth, 4 for stencil. Pass 5, for example,
// writes all color channels (mask 15), leaves depth alone and changes the stencil operation.
// Reordering the passes in the shader source breaks this meaning.
TEST_F(ShaderBakingTests, ClearShaderPassesClearWhatTheirIndexSays)
{
    const std::string source = ReadBuiltinShaderSource("Internal-Clear.shader");
    const BakedShader baked = Bake(source);
    ShaderMessageList messages;
    // Parsing for the core renderer selects the glcore programs; the device tests above see the
    // gles3 ones of the same baked text.
    ShaderLab::ParserShader* const parsed =
        ShaderLab::ParseShaderText(baked.text.data(), baked.text.size(), kGfxRendererOpenGLCore, messages);
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(parsed->subShaders.size(), 1u);
    // The stencil state of a default-made pass serves as the reference, so no value of the
    // operation has to be written here.
    const ShaderLab::ParserStencilOps unchanged = ShaderLab::ParserShaderState().stencil[0];
    for (int i = 0; i < 8; ++i)
    {
        const auto& pass = static_cast<const ShaderLab::ParserPass&>(*parsed->subShaders[0]->passes[size_t(i)]);
        EXPECT_EQ(pass.state.colorMask.value, (i & 1) ? 15.0f : 0.0f) << i;
        EXPECT_EQ(pass.state.zWrite.value, (i & 2) ? 1.0f : 0.0f) << i;
        EXPECT_EQ(pass.state.stencil[0].pass.value != unchanged.pass.value, (i & 4) != 0) << i;
        // The core platform's record names its entry, which is typed for it.
        const ShaderLab::ParserProgram* const program = pass.programs[1];
        ASSERT_NE(program, nullptr);
        // The baked text has programs for two platforms, and only the one that fits the requested
        // renderer is left after the parse.
        ASSERT_EQ(program->subPrograms.size(), 1u);
        BinaryShaderData view;
        view.data = baked.binaryData.data();
        view.size = baked.binaryData.size();
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        // The index comes from the parsed text and the entry from the baked data, so this ties the
        // two halves of the bake together.
        ASSERT_TRUE(FindBinaryShaderDataEntry(view, program->subPrograms[0]->blobIndex, start, end));
        EXPECT_EQ(GetGpuProgramTypeFromBlob(start, end), uint32_t(kShaderGpuProgramGLCore32));
    }
    // The parsed tree belongs to the caller; it is released after the last use of the passes,
    // which are references into it.
    ShaderLab::DeleteParserShader(parsed);
}
