/*
 * Checks the two halves of Metal program support: building a program from source text, where a
 * failure is logged and leaves the program unsupported, and packing float values into the bytes a
 * constant block expects. The packing test builds the value buffer by hand, in the order
 * WriteMetalConstantValues walks it. The last test covers the float to half conversion by itself.
 */
#include <cstring>

#include "Runtime/Graphics/Backends/Metal/MetalTestSupport.h"

namespace
{
using MetalProgramTest = MetalDeviceTest;

TEST_F(MetalProgramTest, CompileFailuresLogAndLeaveTheProgramUnsupported)
{
    struct Case
    {
        const char* source;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"vertex float4 xlatMtlMain( #error here",
         {"Compilation failed\nprogram_source: error: expected a declaration\n\n", "#error here"}},
        {"vertex float4 main0() {}", {"Metal: Failed to get shader entry point 'xlatMtlMain'\n"}},
    };
    for (const Case& c : cases)
    {
        // Without this, a message left by an earlier case could satisfy the search.
        s_Console.clear();
        GpuProgramMetal program(kShaderGpuProgramMetalVS, c.source, s_Device);
        EXPECT_FALSE(program.IsSupported());
        for (const std::string& expected : c.expected)
            EXPECT_NE(ConsoleText().find(expected), std::string::npos) << ConsoleText();
    }
    GpuProgramMetal good(kShaderGpuProgramMetalFS, "fragment half4 xlatMtlMain() {}", s_Device);
    EXPECT_TRUE(good.IsSupported());
    EXPECT_EQ(good.GetStage(), kShaderFragment);
    EXPECT_EQ(good.GetProgramKind(), 2);
}

// Integers are cut towards zero and stored low byte first: -7.9 becomes -7, or 0xFFFFFFF9. The
// short 40000 is above the signed range and keeps its 16 bits as 0x9C40. A bool is 1 for any
// tested value other than zero, here 0.5, and 65504 is the largest finite half, 0x7BFF.
TEST(MetalConstantValuesTest, ValuesAreWrittenByTheirType)
{
    struct Case
    {
        int32_t baseType;
        int columns;
        std::vector<float> values;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {kGpuProgramBaseHalf, 4, {1.0f, -2.0f, 0.5f, 65504.0f}, {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x38, 0xFF, 0x7B}},
        {kGpuProgramBaseBool, 2, {0.0f, 0.5f}, {0, 1}},
        {kGpuProgramBaseShort, 2, {-3.7f, 40000.0f}, {0xFD, 0xFF, 0x40, 0x9C}},
        {kGpuProgramBaseInt, 1, {-7.9f}, {0xF9, 0xFF, 0xFF, 0xFF}},
        {kGpuProgramBaseFloat, 1, {2.0f}, {0x00, 0x00, 0x00, 0x40}},
    };
    for (const Case& c : cases)
    {
        GpuProgramParamLayout layout;
        layout.AddConstantBuffer(0, 64, 0);
        layout.AddVectorParam(16, c.baseType, c.columns, "_Value", 0, nullptr);
        // Global section, the constant buffer's section, one texture slot.
        std::vector<uint8_t> buffer;
        const auto word = [&buffer](const int32_t value)
        {
            const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(&value);
            buffer.insert(buffer.end(), bytes, bytes + 4);
        };
        // A -1 closes a section: this one ends the empty global section, and the later one ends
        // the constant buffer's.
        word(-1);
        word(0);
        // Four floats are written whatever the column count, with zeros in the unused places.
        float vector[4] = {};
        std::memcpy(vector, c.values.data(), c.values.size() * sizeof(float));
        const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(vector);
        buffer.insert(buffer.end(), bytes, bytes + 16);
        word(-1);
        // The returned pointer has to stop here, just past the constants, so that the caller can
        // read on with the textures.
        const size_t texturesAt = buffer.size();
        word(0);
        uint8_t block[64];
        // The filler makes stray writes visible: byte 15, right before the value at offset 16,
        // must still hold it.
        std::memset(block, 0xAA, sizeof(block));
        const uint8_t* const textures = WriteMetalConstantValues(layout, buffer.data(), block);
        EXPECT_EQ(textures, buffer.data() + texturesAt);
        EXPECT_EQ(std::vector<uint8_t>(block + 16, block + 16 + c.expected.size()), c.expected) << c.baseType;
        EXPECT_EQ(block[15], 0xAA);
    }
}

// Halves near 1 are 1/1024 apart, so the extra 1/4096 is dropped and 0x3C00 remains. 1.0e-8 lies
// below the smallest half and becomes zero, 1.0e6 lies above the largest and becomes infinity, and
// negative zero keeps its sign bit.
TEST(MetalConstantValuesTest, HalvesTruncateAndSaturate)
{
    const float values[] = {1.0f + 1.0f / 4096.0f, 1.0e-8f, 1.0e6f, -0.0f};
    uint16_t halves[4];
    ConvertFloatsToHalves(values, halves, 4);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x0000);
    EXPECT_EQ(halves[2], 0x7C00);
    EXPECT_EQ(halves[3], 0x8000);
}
} // namespace
