/*
 * Builds small binary program records by hand and checks how they turn into sub-programs, and what
 * happens when they can't. MakeBinaryRecord writes one entry, MakeBinaryShaderData puts a
 * directory in front of it, and ShaderLab::CreateSubProgram picks the entry by the record's
 * blobIndex. A missing or cut entry makes it use the code held in the record itself. The fixture
 * tests need the name table and the device scope alive; the filter tests at the end use neither
 * and cover renderer filtering, channel checks and the sorted name list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Runtime/Serialize/GpuPrograms/GpuProgramBlobBuilder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A GLES3 program: one keyword, code, one binding, a loose group, a constant
// buffer of size 20 bound twice, and a texture without a sampler.
std::vector<uint8_t> MakeBinaryRecord()
{
    // Fields carry no tags, so the order of these calls is the format. Moving, adding or dropping
    // a word shifts the meaning of all that follows.
    GpuProgramBlobBuilder blob;
    blob.Header(kShaderGpuProgramGLES3);
    blob.Word(1).String("FOG");
    blob.Word(4).Bytes({'c', 'o', 'd', 'e'});
    // The closing 1 and 2 are channel 1 and slot 2, which the test reads back as slotChannels[2]
    // == 1 and an input mask of 1 << 2.
    blob.Word(0).Word(1).Word(1).Word(2);
    blob.Word(2);
    blob.String("loose").Word(16).Word(1);
    blob.String("_Tint").Word(0).Word(1).Word(4).Word(0).Word(0).Word(0);
    blob.String("Block").Word(20).Word(1);
    blob.String("_Scale").Word(0).Word(1).Word(1).Word(0).Word(0).Word(0);
    blob.Word(3);
    // One word packs two values: the low byte 2 is the dimension, and the upper bits, all ones,
    // read back as sampler unit -1, meaning no sampler.
    blob.String("_MainTex").Word(0).Word(3).Word(0xFFFFFF02u);
    // Both entries name the same buffer, first with bind index 1 and then with 6, so the order of
    // these two lines decides the index the test expects.
    blob.String("Block").Word(1).Word(1).Word(0);
    blob.String("Block").Word(1).Word(6).Word(0);
    return blob.Get();
}

// Directory of one entry followed by the entry.
std::vector<uint8_t> MakeBinaryShaderData(const std::vector<uint8_t>& entry)
{
    GpuProgramBlobBuilder data;
    // The directory is three 4-byte words: entry count, offset and size. The offset is therefore 3
    // * 4 = 12, counted from the start of the data, and must change if the directory grows.
    data.Word(1).Word(12).Word(uint32_t(entry.size()));
    std::vector<uint8_t> bytes = data.Get();
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    return bytes;
}

class ShaderBinaryProgramsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Property names are interned while a sub-program is built, so the table has to exist
        // before the test body runs.
        FastPropertyName::InitializeNameTable();
        GetGraphicsCaps().gles.level = kGLESLevelES3;
    }
    void TearDown() override
    {
        FastPropertyName::CleanupNameTable();
        // Resets the whole caps object, not just the level set above, since it is shared and would
        // otherwise carry over into later tests.
        GetGraphicsCaps() = GraphicsCaps();
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so the device
    // outlasts the name table.
    ShaderDeviceScope scope;
};
} // namespace

TEST_F(ShaderBinaryProgramsTests, BinaryEntryBecomesASubProgram)
{
    const std::vector<uint8_t> data = MakeBinaryShaderData(MakeBinaryRecord());
    // Holds a raw pointer into data, so the vector must stay alive and unchanged while the entry
    // is read.
    BinaryShaderData binary{data.data(), data.size(), "Mine", 5};
    GpuProgramRecord record;
    // The record gets nothing but the index of the entry. Type, keywords, code and layout checked
    // below must therefore come from the blob.
    record.blobIndex = 0;
    SortedIntVector names;
    ShaderSubProgram* const subProgram = ShaderLab::CreateSubProgram(record, &names, binary);
    ASSERT_NE(subProgram, nullptr);
    EXPECT_EQ(subProgram->GetProgramType(), kShaderGpuProgramGLES3);
    EXPECT_EQ(subProgram->GetKeywords(), TestKeywords("FOG"));
    EXPECT_EQ(std::string(subProgram->GetCode().begin(), subProgram->GetCode().end()), "code");
    EXPECT_EQ(subProgram->GetChannelBindings().slotChannels[2], 1);
    EXPECT_EQ(subProgram->GetChannelBindings().inputSlotMask, 1u << 2);

    const GpuProgramParamLayout& layout = subProgram->GetParamLayout();
    ASSERT_EQ(layout.GetConstantBufferCount(), 1u);
    EXPECT_EQ(layout.GetConstantBuffer(0).size, 32);     // 20 rounded to 16 bytes
    EXPECT_EQ(layout.GetConstantBuffer(0).bindIndex, 6); // the later binding wins
    ASSERT_EQ(layout.GetTextureParams().size(), 1u);
    EXPECT_EQ(layout.GetTextureParams()[0].dimension, 2);
    EXPECT_EQ(layout.GetTextureParams()[0].samplerUnit, -1);
    // The group names "loose" and "Block" are not collected, only the parameters inside them and
    // the texture.
    EXPECT_EQ(names.size(), 3u); // _Tint, _Scale, _MainTex
    // The caller owns the returned sub-program and frees it under the Shader label.
    DeleteWithLabel(subProgram, MemoryLabel::Shader);
}

TEST_F(ShaderBinaryProgramsTests, MissingOrBrokenEntriesFallBackToTheTextRecord)
{
    const std::vector<uint8_t> entry = MakeBinaryRecord();
    const std::vector<uint8_t> data = MakeBinaryShaderData(entry);
    GpuProgramRecord text;
    text.programType = kShaderGpuProgramGLES3;
    const char code[] = "text";
    // Copies 4 bytes and leaves out the terminating zero, which would make the comparison with
    // "text" fail.
    text.code.assign(reinterpret_cast<const uint8_t*>(code), reinterpret_cast<const uint8_t*>(code) + 4);

    // Index equal to the entry count: not found.
    text.blobIndex = 1;
    LogCapture log;
    BinaryShaderData binary{data.data(), data.size(), "Mine", 5};
    ShaderSubProgram* subProgram = ShaderLab::CreateSubProgram(text, nullptr, binary);
    ASSERT_NE(subProgram, nullptr);
    EXPECT_EQ(std::string(subProgram->GetCode().begin(), subProgram->GetCode().end()), "text");
    // Without any Bind the position goes to the vertex slot.
    EXPECT_EQ(subProgram->GetChannelBindings().inputSlotMask, 1u);
    EXPECT_NE(log.Text().find("Failed to find expected binary shader data in 'Mine'."), std::string::npos);
    DeleteWithLabel(subProgram, MemoryLabel::Shader);

    // Every truncation of the entry is refused as a whole.
    text.blobIndex = 0;
    // Steps by one word, from an empty entry up to one word short of the full size. The directory
    // states the shortened size, so the entry is found and it is the reading that fails, hence
    // "Failed to load" and not "Failed to find".
    for (size_t length = 0; length < entry.size(); length += 4)
    {
        std::vector<uint8_t> cut(entry.begin(), entry.begin() + std::ptrdiff_t(length));
        const std::vector<uint8_t> truncated = MakeBinaryShaderData(cut);
        LogCapture cutLog;
        // With a null name the message falls back to '<unknown shader>'.
        BinaryShaderData cutBinary{truncated.data(), truncated.size(), nullptr, 0};
        subProgram = ShaderLab::CreateSubProgram(text, nullptr, cutBinary);
        ASSERT_NE(subProgram, nullptr) << length;
        EXPECT_EQ(std::string(subProgram->GetCode().begin(), subProgram->GetCode().end()), "text") << length;
        EXPECT_NE(cutLog.Text().find("Failed to load GpuProgram from binary shader data in '<unknown shader>'."),
                  std::string::npos)
            << length;
        DeleteWithLabel(subProgram, MemoryLabel::Shader);
    }

    // Directory entries pointing outside the data are not found.
    std::vector<uint8_t> outside = data;
    // Byte 8 begins the third directory word, the entry size. Raising its low byte to 0xFF makes
    // the entry claim more bytes than follow it.
    outside[8] = 0xFF;
    LogCapture outsideLog;
    BinaryShaderData outsideBinary{outside.data(), outside.size(), "Mine", 5};
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    EXPECT_FALSE(FindBinaryShaderDataEntry(outsideBinary, 0, start, end));
    EXPECT_FALSE(FindBinaryShaderDataEntry(BinaryShaderData(), 0, start, end));
    // The unchanged data is the counter-check: the same index is found there, and end lies one
    // past the last byte, so end - start is the entry size.
    EXPECT_TRUE(FindBinaryShaderDataEntry(binary, 0, start, end));
    EXPECT_EQ(size_t(end - start), entry.size());

    // A type the device cannot run gives no sub-program.
    text.blobIndex = -1;
    text.programType = kShaderGpuProgramMetalVS;
    EXPECT_EQ(ShaderLab::CreateSubProgram(text, nullptr, binary), nullptr);
}

TEST_F(ShaderBinaryProgramsTests, ProgramsSkipNativeShadowVariantsAndCreateTheFirstAtOnce)
{
    GpuProgramRecord first;
    first.programType = kShaderGpuProgramGLES3;
    first.keywords.set(11); // SHADOWS_NATIVE
    GpuProgramRecord second;
    second.programType = kShaderGpuProgramGLES3;
    GpuProgramRecord third;
    third.programType = kShaderGpuProgramGLES3;
    third.keywords.set(3);
    // The native shadow record sits in the middle, so dropping it must close the gap: second
    // becomes index 0 and third index 1. Only index 0 has its GPU program right away.
    const GpuProgramRecord* records[3] = {&second, &first, &third};
    ShaderLab::Program* const program =
        ShaderLab::CreateProgram(records, 3, kShaderVertex, 7, nullptr, BinaryShaderData());
    EXPECT_EQ(program->GetSourceIndex(), 7);
    ASSERT_EQ(program->GetSubProgramCount(), 2);
    EXPECT_NE(program->GetSubProgram(0)->GetGpuProgram(), nullptr);
    EXPECT_EQ(program->GetSubProgram(1)->GetGpuProgram(), nullptr);
    program->Release();
}

TEST(ShaderBinaryProgramsFilterTests, RendererFilterAndChannelValidation)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        const char* text;
        bool skipped;
    };
    // The text lists the renderers a sub-program is meant for, and a renderer missing from it is
    // skipped. "gles " does not match "gles3 " or the other way round, case counts, and a null
    // text skips nothing. Metal is not skipped even though its row lists only "gles ".
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, nullptr, false},      {kGfxRendererOpenGLES3x, "gles ", true},
        {kGfxRendererOpenGLES3x, "gles3 ", false},     {kGfxRendererOpenGLES20, "gles3 ", true},
        {kGfxRendererOpenGLES20, "d3d9 gles ", false}, {kGfxRendererOpenGLCore, "glcore ", false},
        {kGfxRendererOpenGLCore, "GLCORE ", true},     {kGfxRendererMetal, "gles ", false},
        {GfxDeviceRenderer(2), "d3d11", false},        {GfxDeviceRenderer(2), "d3d9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkipSubProgramForRenderer(c.renderer, c.text), c.skipped) << c.renderer << " " << c.text;

    ShaderMessageList messages;
    EXPECT_TRUE(ValidateChannelBinding(1, 2, &messages));
    EXPECT_TRUE(ValidateChannelBinding(7, 11, &messages));
    EXPECT_TRUE(ValidateChannelBinding(2, 20, &messages));
    EXPECT_FALSE(ValidateChannelBinding(0, 2, &messages));
    // Four calls leave one message, so accepted bindings write nothing to the list.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_STREQ(messages.begin()->text.c_str(), "Invalid channel binding (0 to 2)");
}

TEST(ShaderBinaryProgramsFilterTests, SortedIntVectorInsertsUnique)
{
    SortedIntVector list;
    for (const int value : {9, 1, 5})
        EXPECT_TRUE(list.InsertUnique(value).inserted);
    // A duplicate leaves the list alone but still reports where the value sits: in 1, 5, 9 the
    // value 5 is at position 1. The new value 6 then goes in at position 2, ahead of 9.
    const SortedIntVector::InsertResult again = list.InsertUnique(5);
    EXPECT_FALSE(again.inserted);
    EXPECT_EQ(again.position, 1u);
    const SortedIntVector::InsertResult six = list.InsertUnique(6);
    EXPECT_TRUE(six.inserted);
    EXPECT_EQ(six.position, 2u);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), (std::vector<int32_t>{1, 5, 6, 9}));
    EXPECT_EQ(list.InsertUnique(-3).position, 0u);
}
