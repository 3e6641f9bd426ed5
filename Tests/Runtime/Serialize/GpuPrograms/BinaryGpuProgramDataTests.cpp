/*
 * GPU program blobs are built word by word, parsed with ParseGpuProgramBlob, and the resulting
 * record is compared with what was put in. The fixture sets a keyword hook that numbers names in
 * order of arrival, so the keyword bits are predictable. A parse that fails shows up as a null
 * record, which the tests with short, foreign or inconsistent blobs expect.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramBlobBuilder.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
std::map<std::string, int>& Keywords()
{
    static std::map<std::string, int> keywords;
    return keywords;
}

int FakeKeywordRegistry(const char* name, const size_t length)
{
    // The size is taken before the insertion, so new names get 0, 1, 2 and so on, and a known name
    // keeps its first number. The name comes with a length and need not end in a null character.
    const auto inserted = Keywords().emplace(std::string(name, length), static_cast<int>(Keywords().size()));
    return inserted.first->second;
}

class BinaryGpuProgramDataTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Numbering has to start at 0 for each test, because FullBlobFillsTheRecord expects bits 0
        // and 1.
        Keywords().clear();
        SetShaderKeywordHook(FakeKeywordRegistry);
    }
    void TearDown() override { SetShaderKeywordHook(nullptr); }

    static std::unique_ptr<GpuProgramRecord> Parse(const std::vector<uint8_t>& blob)
    {
        std::unique_ptr<GpuProgramRecord> record = std::make_unique<GpuProgramRecord>();
        if (!ParseGpuProgramBlob(blob.data(), blob.data() + blob.size(), *record))
            return nullptr;
        return record;
    }
};

// A blob whose first constant buffer holds the given constants, with nothing after them.
std::vector<uint8_t> BlobWithOneBuffer(const int constants)
{
    GpuProgramBlobBuilder blob;
    // After the header come no keywords, no code, empty vertex flags and no channels.
    blob.Header(1).Word(0).Word(0).Word(0).Word(0);
    blob.Word(1).String("$Globals").Word(48).Word(static_cast<uint32_t>(constants));
    for (int i = 0; i < constants; ++i)
    {
        // Each constant is a vector of four columns, placed 16 bytes after the one before. Three
        // of them lie at 0, 16 and 32 and fill the 48 bytes declared above.
        blob.String("_C" + std::to_string(i))
            .Word(static_cast<uint32_t>(i * 16))
            .Word(1)
            .Word(4)
            .Word(0)
            .Word(0)
            .Word(1);
    }
    blob.Word(0);
    return blob.Get();
}
} // namespace

TEST_F(BinaryGpuProgramDataTests, ProgramTypeNeedsMagicAndEightBytes)
{
    const std::vector<uint8_t> full = MakeFullGpuProgramBlob();
    EXPECT_EQ(GetGpuProgramTypeFromBlob(full.data(), full.data() + full.size()), 9u);
    // The type sits in bytes 4 to 7, so a length of seven cuts it short and gives 0.
    EXPECT_EQ(GetGpuProgramTypeFromBlob(full.data(), full.data() + 7), 0u);
    std::vector<uint8_t> foreign = full;
    foreign[0] ^= 1;
    EXPECT_EQ(GetGpuProgramTypeFromBlob(foreign.data(), foreign.data() + foreign.size()), 0u);
    EXPECT_EQ(Parse(foreign), nullptr);
}

TEST_F(BinaryGpuProgramDataTests, FullBlobFillsTheRecord)
{
    const std::unique_ptr<GpuProgramRecord> record = Parse(MakeFullGpuProgramBlob());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->programType, 9);
    EXPECT_TRUE(record->keywords.test(0));
    EXPECT_TRUE(record->keywords.test(1));
    EXPECT_EQ(record->keywords.count(), 2u);
    // The code has five bytes and is padded to eight in the blob. The stored length decides, so
    // the padding stays out.
    EXPECT_EQ(std::vector<uint8_t>(record->code.begin(), record->code.end()),
              (std::vector<uint8_t>{0xC0, 0xDE, 0x01, 0x02, 0x03}));

    EXPECT_EQ(record->vertexInputFlags, 0x10u);
    // Channels are stored as source and target: (0, 3) and (2, 5). Each pair sets one bit in each
    // mask, which gives 0x28 for the targets and 0x05 for the sources.
    EXPECT_EQ(record->channels.sourceForTarget[3], 0);
    EXPECT_EQ(record->channels.sourceForTarget[5], 2);
    EXPECT_EQ(record->channels.boundTargets, (1u << 3) | (1u << 5));
    EXPECT_EQ(record->channels.usedSources, (1u << 0) | (1u << 2));

    // The first buffer's constants are global; later buffers keep their own.
    ASSERT_EQ(record->vectorParameters.size(), 1u);
    EXPECT_EQ(record->vectorParameters[0].name, "_Color");
    EXPECT_EQ(record->vectorParameters[0].columns, 4);
    ASSERT_EQ(record->matrixParameters.size(), 1u);
    EXPECT_EQ(record->matrixParameters[0].name, "_Matrix");
    EXPECT_EQ(record->matrixParameters[0].index, 16);
    EXPECT_EQ(record->matrixParameters[0].rows, 4);
    ASSERT_EQ(record->constantBuffers.size(), 1u);
    EXPECT_EQ(record->constantBuffers[0].name, "PerDraw");
    EXPECT_EQ(record->constantBuffers[0].size, 128);
    ASSERT_EQ(record->constantBuffers[0].matrixParameters.size(), 1u);
    EXPECT_EQ(record->constantBuffers[0].matrixParameters[0].count, 2);

    // The blob lists four parameters. The kind of "_Unknown" is 9, for which no entry appears in
    // the record, and the parse succeeds all the same.
    ASSERT_EQ(record->textureParameters.size(), 1u);
    EXPECT_EQ(record->textureParameters[0].name, "_MainTex");
    EXPECT_EQ(record->textureParameters[0].index, 3);
    EXPECT_EQ(record->textureParameters[0].dimension, 2);
    EXPECT_EQ(record->textureParameters[0].samplerIndex, 5);
    ASSERT_EQ(record->constantBufferBindings.size(), 1u);
    EXPECT_EQ(record->constantBufferBindings[0].index, 1);
    ASSERT_EQ(record->bufferParameters.size(), 1u);
    EXPECT_EQ(record->bufferParameters[0].index, 7);
}

TEST_F(BinaryGpuProgramDataTests, OnlyBufferHoldsGlobalParameters)
{
    const std::unique_ptr<GpuProgramRecord> record = Parse(BlobWithOneBuffer(3));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->vectorParameters.size(), 3u);
    EXPECT_TRUE(record->constantBuffers.empty());
}

TEST_F(BinaryGpuProgramDataTests, TextureSamplerFromTheExtraWord)
{
    struct Case
    {
        uint32_t extra;
        int32_t dimension;
        int32_t sampler;
    };
    // The low byte is the dimension and the upper 24 bits are the sampler: 1282 = 5 * 256 + 2. An
    // upper part of all ones gives -1, while 0xFFFFFE, one less, stays a plain number.
    for (const Case& testCase : {Case{1282, 2, 5}, Case{0xFFFFFF04u, 4, -1}, Case{0xFFFFFF00u, 0, -1},
                                 Case{0xFFFFFEFFu, 0xFF, 0xFFFFFE}, Case{3, 3, 0}})
    {
        GpuProgramBlobBuilder blob;
        blob.Header(1).Word(0).Word(0).Word(0).Word(0).Word(0);
        blob.Word(1).String("_Tex").Word(0).Word(2).Word(testCase.extra);
        const std::unique_ptr<GpuProgramRecord> record = Parse(blob.Get());
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->textureParameters.size(), 1u);
        EXPECT_EQ(record->textureParameters[0].dimension, testCase.dimension) << testCase.extra;
        EXPECT_EQ(record->textureParameters[0].samplerIndex, testCase.sampler) << testCase.extra;
    }
}

TEST_F(BinaryGpuProgramDataTests, CodeLongerThanTheBlobFails)
{
    GpuProgramBlobBuilder blob;
    // No keywords, then a code length of 1000 where four bytes follow.
    blob.Header(1).Word(0).Word(1000).Bytes({1, 2, 3, 4});
    EXPECT_EQ(Parse(blob.Get()), nullptr);

    GpuProgramBlobBuilder huge;
    huge.Header(1).Word(0xFFFFFFFFu).String("a");
    EXPECT_EQ(Parse(huge.Get()), nullptr);
}

TEST_F(BinaryGpuProgramDataTests, EveryTruncationFailsCleanly)
{
    const std::vector<uint8_t> full = MakeFullGpuProgramBlob();
    // Lengths stop one short of the full blob, so even a missing last byte must make the parse
    // fail.
    for (size_t length = 0; length < full.size(); ++length)
    {
        const std::vector<uint8_t> truncated(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Parse(truncated), nullptr) << length;
    }
}

TEST_F(BinaryGpuProgramDataTests, ChannelSlotOutsideTheRecordFails)
{
    GpuProgramBlobBuilder blob;
    // One channel goes from source 0 to target 28. The counts after it are 0, so the target is the
    // only thing to reject.
    blob.Header(1).Word(0).Word(0).Word(0).Word(1).Word(0).Word(28).Word(0).Word(0);
    EXPECT_EQ(Parse(blob.Get()), nullptr);
}
