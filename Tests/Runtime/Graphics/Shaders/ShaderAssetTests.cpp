/*
 * Covers shader assets from text or stored bytes to a usable runtime shader, and what they fall
 * back to when that fails. Helpers build a data directory of program records, write a baked shader
 * around it and read it back; the read unpacks the data, and PostLoadSetup then parses the text
 * and takes programs from it. The fixture supplies its own error shader through the built-in
 * shader source. Log and console texts are compared closely, so rewording a message breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Serialize/GpuPrograms/GpuProgramBlobBuilder.h"

namespace
{
// One vertex and one fragment program given directly as text, so these shaders need no binary
// data. It is a macro so that it can be joined to neighbouring string literals.
#define ASSET_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// Kept at file scope because the source callback is a plain function pointer and cannot carry
// fixture state.
Shader* gAssetTestErrorShader = nullptr;

Shader* AssetTestBuiltinShaders(const char* name)
{
    // Compares contents, not pointers; a request for another built-in shader gets null.
    return std::string(name) == "Internal-ErrorShader.shader" ? gAssetTestErrorShader : nullptr;
}

std::vector<uint8_t> GlesRecord(const std::string& code)
{
    GpuProgramBlobBuilder blob;
    blob.Header(kShaderGpuProgramGLES3);
    blob.Word(0);
    blob.Word(uint32_t(code.size())).Bytes(std::vector<uint8_t>(code.begin(), code.end()));
    blob.Word(0).Word(0);
    blob.Word(0);
    blob.Word(0);
    return blob.Get();
}

// A directory of the entries followed by them.
std::vector<uint8_t> ShaderData(const std::vector<std::vector<uint8_t>>& entries)
{
    GpuProgramBlobBuilder directory;
    directory.Word(uint32_t(entries.size()));
    // The first entry starts right after the directory: a four-byte count and eight bytes per
    // entry, so 20 for two entries.
    uint32_t offset = 4 + 8 * uint32_t(entries.size());
    for (const std::vector<uint8_t>& entry : entries)
    {
        // Each directory slot holds the offset from the start of the data, then the size. With two
        // entries, slot 1 has its offset at byte 12 and its size at byte 16.
        directory.Word(offset).Word(uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    std::vector<uint8_t> bytes = directory.Get();
    for (const std::vector<uint8_t>& entry : entries)
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

// The programs hold no code, only indices into the data directory: entry 0 for the vertex stage
// and entry 1 for the fragment stage.
const char* const kBakedText = "Shader \"Baked\" { SubShader { Pass {"
                               " Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }"
                               " Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } } }";

class ShaderAssetTests : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        GetGraphicsCaps().gles.level = kGLESLevelES3;
        // Made after the GLES level is set and before the source is installed, so the callback has
        // a finished shader to return from its first call on.
        gAssetTestErrorShader =
            NewShaderAsset("Shader \"Hidden/Error\" { SubShader { Pass { " ASSET_TEST_PROGRAMS "} } }");
        SetBuiltinShaderSource(&AssetTestBuiltinShaders);
        console.Clear();
    }
    void TearDown() override
    {
        // The source and the pointer are cleared before the base class tears down, so no lookup
        // during that teardown can return the error shader. The caps are global and go back to
        // their defaults for the next test.
        SetBuiltinShaderSource(nullptr);
        gAssetTestErrorShader = nullptr;
        GetGraphicsCaps() = GraphicsCaps();
        ShaderAssetTest::TearDown();
    }

    // The bytes of a baked shader: its text and LZ4-compressed data.
    std::vector<uint8_t> BakedShaderBytes(const std::vector<uint8_t>& data)
    {
        Shader* const shader = Create<Shader>();
        shader->SetScriptText(kBakedText, std::strlen(kBakedText));
        EXPECT_TRUE(shader->SetSubProgramData(data.data(), data.size()));
        return WriteObject(*shader);
    }

    // The result is read but not yet parsed; callers inspect the unpacked data first and then run
    // PostLoadSetup themselves.
    Shader* ReadShader(const std::vector<uint8_t>& bytes)
    {
        Shader* const shader = Create<Shader>();
        shader->SetIsPersistent(true);
        EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *shader), bytes.size());
        return shader;
    }
};
} // namespace

TEST_F(ShaderAssetTests, BakedShaderLoadsItsProgramsAndKeepsThemWhenWritten)
{
    const std::vector<uint8_t> data = ShaderData({GlesRecord("vertex code"), GlesRecord("fragment code")});
    Shader* const shader = ReadShader(BakedShaderBytes(data));
    ASSERT_EQ(shader->GetSubProgramBlob().size(), data.size());
    const uint8_t* start = nullptr;
    size_t size = 0;
    EXPECT_TRUE(shader->GetSubProgramBlobEntry(1, start, size));
    EXPECT_EQ(size, GlesRecord("fragment code").size());
    // Two entries make 0 and 1 the valid indices, so both the index one past the end and a
    // negative one are refused.
    EXPECT_FALSE(shader->GetSubProgramBlobEntry(2, start, size));
    EXPECT_FALSE(shader->GetSubProgramBlobEntry(-1, start, size));

    shader->PostLoadSetup(0);
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Baked");
    // The unpacked data is released once the programs have been built from it.
    EXPECT_TRUE(shader->GetSubProgramBlob().empty());
    const ShaderLab::Program* const vertex =
        shader->GetRuntimeShader()->GetSubShader(0).GetPass(0)->state.GetProgram(kShaderVertex);
    ASSERT_NE(vertex, nullptr);
    const dynamic_array<uint8_t>& code = vertex->GetSubProgram(0)->GetCode();
    // The code may already have been handed to the device and dropped, so empty is accepted as
    // well as the original text.
    EXPECT_TRUE(code.empty() || std::string(code.begin(), code.end()) == "vertex code");
    EXPECT_EQ(vertex->GetSubProgram(0)->GetProgramType(), kShaderGpuProgramGLES3);

    // Written after its parse, the shader still carries its programs.
    Shader* const again = ReadShader(WriteObject(*shader));
    // The unpacked copy was gone by the time of this write, so the data must have come from what
    // the shader kept in compressed form.
    EXPECT_EQ(again->GetSubProgramBlob().size(), data.size());
    EXPECT_TRUE(again->IsBaked());
    again->PostLoadSetup(0);
    EXPECT_TRUE(again->IsSupported());
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(ShaderAssetTests, DamagedDataIsDroppedWithAWarning)
{
    const std::vector<uint8_t> record = GlesRecord("code");
    struct Case
    {
        const char* name;
        std::vector<uint8_t> data;
        int sizeChange; // added to the stored decompressed size
        int corruptAt;  // compressed byte set to 0xFF, -1 none
    };
    std::vector<uint8_t> countTooLarge = ShaderData({record, record});
    // Nine entries would need a directory of 4 + 72 = 76 bytes, while only two slots were written.
    countTooLarge[0] = 9;
    std::vector<uint8_t> entryOutside = ShaderData({record, record});
    // Byte 16 is the low byte of the size in slot 1; 0xF0 makes it at least 240, more than the
    // short record holds.
    entryOutside[16] = 0xF0; // size of entry 1
    std::vector<uint8_t> offsetOutside = ShaderData({record, record});
    // Byte 14 is the third byte of the offset in slot 1, so setting it to 1 moves the entry by
    // 65536 bytes.
    offsetOutside[14] = 0x01; // offset of entry 1 past the end
    const Case cases[] = {
        {"entry count past the directory", countTooLarge, 0, -1},
        {"entry size past the end", entryOutside, 0, -1},
        {"entry offset past the end", offsetOutside, 0, -1},
        {"shorter than its stored size", ShaderData({record, record}), 8, -1},
        {"longer than its stored size", ShaderData({record, record}), -8, -1},
        {"broken LZ4 data", ShaderData({record, record}), 0, 0},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        std::vector<uint8_t> bytes = BakedShaderBytes(c.data);
        // Compresses the same data a second time to learn which bytes to look for, since the
        // position of the blob inside the written object is not known otherwise.
        Shader* const written = Create<Shader>();
        written->SetSubProgramData(c.data.data(), c.data.size());
        const dynamic_array<uint8_t>& compressed = written->GetCompressedSubProgramBlob();
        const auto at = std::search(bytes.begin(), bytes.end(), compressed.begin(), compressed.end());
        ASSERT_NE(at, bytes.end()) << c.name;
        const size_t blobStart = size_t(at - bytes.begin());
        uint32_t stored = 0;
        // The four bytes just before the blob are its array length, and the four before those the
        // decompressed size, hence the 8.
        std::memcpy(&stored, &bytes[blobStart - 8], 4);
        // Widened to a signed 64-bit value so that the -8 case subtracts properly before the
        // result is narrowed again.
        stored = uint32_t(int64_t(stored) + c.sizeChange);
        std::memcpy(&bytes[blobStart - 8], &stored, 4);
        // In LZ4 the first byte is a token; 0xFF announces a literal run of 15 or more with
        // further length bytes, which no longer fits the data.
        if (c.corruptAt >= 0)
            bytes[blobStart + size_t(c.corruptAt)] = 0xFF;

        Shader* const shader = ReadShader(bytes);
        EXPECT_TRUE(shader->GetSubProgramBlob().empty()) << c.name;
        // The name in the message is empty because the check runs on reading, before the parse
        // supplies one.
        EXPECT_EQ(m_Log.Count("Shader '': damaged sub-program data dropped"), 1u) << c.name;
        // The text records stand in for the missing entries.
        shader->PostLoadSetup(0);
        // Two messages, one for each program of the baked text, as neither index can be resolved
        // after the drop.
        EXPECT_EQ(m_Log.Count("Failed to find expected binary shader data in ''."), 2u) << c.name;
    }
}

TEST_F(ShaderAssetTests, UnusableShadersFallBackToTheErrorShader)
{
    Shader* const errorShader = GetErrorShader();
    ASSERT_EQ(errorShader, gAssetTestErrorShader);
    ShaderLab::RuntimeShader* const shared = GetSharedDefaultRuntimeShader();
    ASSERT_NE(shared, nullptr);
    // Building the error shader and the shared default may print; the comparisons below need a
    // console that starts empty.
    console.Clear();

    // The text fails to parse, yet its name is still known afterwards and shows in both the
    // warning and GetName.
    Shader* const bad = NewShaderAsset("Shader \"Bad\" { SubShader { Pass { ZTest Sometimes } } }");
    EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 'Bad' - Setting to default shader.\n");
    EXPECT_EQ(bad->GetRuntimeShader(), shared);
    EXPECT_FALSE(bad->IsSupported());
    EXPECT_STREQ(bad->GetName(), "Bad");

    console.Clear();
    // The only pass is tagged for deferred rendering and is removed on this device. With no pass
    // and no fallback, no subshader is left.
    Shader* const empty =
        NewShaderAsset("Shader \"Empty\" { SubShader { Pass { Tags { \"LightMode\"=\"Deferred\" } } } Fallback Off }");
    // The logged error follows on the console.
    EXPECT_EQ(console.Text().rfind("WARNING: Shader Unsupported: 'Empty' - All passes removed\n"
                                   "ERROR: Shader Empty - Has No SubShaders - Setting to default shader.\n",
                                   0),
              0u);
    EXPECT_EQ(m_Log.Count("No valid subshaders in 'Empty'.shader"), 1u);
    EXPECT_EQ(empty->GetRuntimeShader(), shared);

    // A good text replaces the default; a queued reset puts it back.
    EXPECT_TRUE(empty->SetScript("Shader \"Fine\" { SubShader { Pass { " ASSET_TEST_PROGRAMS "} } }",
                                 std::strlen("Shader \"Fine\" { SubShader { Pass { " ASSET_TEST_PROGRAMS "} } }")));
    // Queuing only records the request; the runtime shader is swapped when the pending fixes are
    // processed on the next line.
    Shader::QueueResetToDefault(empty);
    Shader::ProcessPendingShaderFixes();
    EXPECT_EQ(empty->GetRuntimeShader(), shared);

    // A shader that never received a text must still return an empty string as its name, not null.
    Shader* const never = Create<Shader>();
    EXPECT_STREQ(never->GetName(), "");
}
