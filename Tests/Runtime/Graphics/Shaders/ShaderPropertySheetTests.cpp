/*
 * Pins down the property sheet that holds shader values: entries grouped by kind, each with an
 * offset into one value buffer. Most tests set values by name, look the offset up with the finder
 * for that kind and read the raw value there, so they see what colour conversion, texture-derived
 * vectors and scale snapping leave in the buffer. The project colour space comes from a global
 * that the tests switch between 0 for gamma and 1 for linear. Later tests write a sheet to a flat
 * buffer and read it back, including altered buffers that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/ITextureQueries.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"
#include "Support/LogCapture.h"

namespace
{
// The colour space query is installed as a plain function pointer, so the value it returns has to
// live in a global.
int gSheetTestColorSpace = 0;
int SheetTestColorSpace()
{
    return gSheetTestColorSpace;
}

// Every pair of values differs on purpose: IDs 21 and 22, data size 64 by 32 and device size 128
// by 64. A result therefore shows which getter it came from. The texel size matches the device
// size.
class FakeSheetTexture final : public ITextureQueries
{
public:
    TextureID textureID = 21;
    TextureID dataTextureID = 22;
    int dataWidth = 64;
    int dataHeight = 32;
    int deviceWidth = 128;
    int deviceHeight = 64;
    int dimension = kTexDim2D;
    int lightmapFormat = 2;
    int colorSpace = 1;

    TextureID GetTextureID() const override { return textureID; }
    TextureID GetDataTextureID() const override { return dataTextureID; }
    int GetDataWidth() const override { return dataWidth; }
    int GetDataHeight() const override { return dataHeight; }
    int GetDeviceWidth() const override { return deviceWidth; }
    int GetDeviceHeight() const override { return deviceHeight; }
    int GetDimension() const override { return dimension; }
    float GetTexelSizeX() const override { return 1.0f / 128.0f; }
    float GetTexelSizeY() const override { return 1.0f / 64.0f; }
    int GetLightmapFormat() const override { return lightmapFormat; }
    int GetColorSpace() const override { return colorSpace; }
};

Vector4f SheetVector(const ShaderPropertySheet& sheet, const char* const name)
{
    const int offset = sheet.FindVectorOffset(FastPropertyName(name));
    EXPECT_GE(offset, 0) << name;
    // EXPECT_GE does not stop the function, so this return keeps a failed lookup from reading at
    // offset -1. ASSERT_GE cannot be used here because the function returns a value.
    if (offset < 0)
        return Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
    const float* const value = sheet.GetFloatValue(offset);
    return Vector4f(value[0], value[1], value[2], value[3]);
}

void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
} // namespace

// Gives each test a fresh name table, gamma colour space and an empty sheet. The sheet is a
// member, so it is built before SetUp and destroyed after TearDown; its constructor and destructor
// must therefore work without the name table.
class ShaderPropertySheetTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        gSheetTestColorSpace = 0;
        SetActiveColorSpaceQuery(&SheetTestColorSpace);
    }
    void TearDown() override
    {
        // The query is global state, so it is taken out again before other tests run.
        SetActiveColorSpaceQuery(nullptr);
        FastPropertyName::CleanupNameTable();
    }

    ShaderPropertySheet sheet{MemoryLabel::Material};
};

TEST(ShaderColorSpaceConversionTests, BoundariesOfBothDirections)
{
    struct Case
    {
        float value;
        float toLinear;
        float toGamma;
    };
    // The rows sit on the borders of the curve pieces. Going to linear, values up to 0.04045 are
    // divided by 12.92, those below 1 use the 2.4 power and those above 1 a plain 2.2 power. The
    // two directions are not inverse below zero: -0.5 stays negative in linear, but going to gamma
    // gives 0.
    const Case cases[] = {
        {-0.5f, -0.5f / 12.92f, 0.0f},
        {0.0f, 0.0f, 0.0f},
        {0.0031308f, 0.0031308f / 12.92f, 0.0031308f * 12.92f},
        {0.04045f, 0.04045f / 12.92f, 1.055f * std::pow(0.04045f, 0.4166667f) - 0.055f},
        {0.5f, std::pow(0.555f / 1.055f, 2.4f), 1.055f * std::pow(0.5f, 0.4166667f) - 0.055f},
        {1.0f, 1.0f, 1.0f},
        {2.0f, std::pow(2.0f, 2.2f), std::pow(2.0f, 0.45454547f)},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.value);
        EXPECT_FLOAT_EQ(GammaToLinearSpace(test.value), test.toLinear);
        EXPECT_FLOAT_EQ(LinearToGammaSpace(test.value), test.toGamma);
    }
}

TEST_F(ShaderPropertySheetTests, EntriesGroupByKindInInsertionOrderAndOffsetsStay)
{
    const FastPropertyName a("_A"), b("_B"), c("_C"), d("_D");
    // Values are laid out in the order of the calls, whatever their kind: 16 bytes for a, 4 for b,
    // 16 for c and 4 for d give offsets 0, 16, 20 and 36. Adding d shifts the entry indices of a
    // and c but not their offsets, so an offset can be kept and an index cannot.
    const int aOffset = sheet.AddProperty(a, kShaderPropVector, 16, 0);
    const int bOffset = sheet.AddProperty(b, kShaderPropFloat, 4, 0);
    const int cOffset = sheet.AddProperty(c, kShaderPropVector, 16, 0);
    const int dOffset = sheet.AddProperty(d, kShaderPropFloat, 4, 0);

    EXPECT_EQ(aOffset, 0);
    EXPECT_EQ(bOffset, 16);
    EXPECT_EQ(cOffset, 20);
    EXPECT_EQ(dOffset, 36);
    EXPECT_EQ(sheet.GetValueBufferSize(), 40u);
    // Floats first, then vectors, each in insertion order.
    const FastPropertyName expected[] = {b, d, a, c};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet.GetName(i), expected[i]);
    // Ends are exclusive. A kind without entries ends where the one before it ends, so the buffer
    // kind also gives 4.
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropFloat), 2);
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropVector), 4);
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropBuffer), 4);

    EXPECT_EQ(sheet.FindVectorOffset(c), 20);
    EXPECT_EQ(sheet.FindFloatOffset(c), -1);
    EXPECT_EQ(sheet.FindFloatOffset(d), 36);
    EXPECT_TRUE(sheet.HasProperty(a));
    EXPECT_FALSE(sheet.HasProperty(FastPropertyName("_E")));

    // Ranges longer than one compare block, starting off the array's start:
    // every name is found at its own offset, a float's name is not a vector.
    std::vector<int> offsets;
    // The two floats come first, so the vector range starts at index 2 and grows to 23 entries
    // with a and c.
    for (int i = 0; i < 21; ++i)
    {
        // Setting the index directly gives a distinct name without adding a string to the name
        // table.
        FastPropertyName name;
        name.index = 1000 + i;
        offsets.push_back(sheet.AddProperty(name, kShaderPropVector, 16, 0));
    }
    for (int i = 0; i < 21; ++i)
    {
        FastPropertyName name;
        name.index = 1000 + i;
        EXPECT_EQ(sheet.FindVectorOffset(name), offsets[size_t(i)]) << i;
        EXPECT_EQ(sheet.FindFloatOffset(name), -1) << i;
    }
    FastPropertyName absent;
    absent.index = 999;
    EXPECT_EQ(sheet.FindVectorOffset(absent), -1);
    EXPECT_EQ(sheet.FindVectorOffset(b), -1);
}

TEST_F(ShaderPropertySheetTests, GammaValuesAreHeldLinearAndReadBackInGamma)
{
    gSheetTestColorSpace = 1;
    const FastPropertyName color("_Color");
    // With the gamma flag in linear space, x, y and z are converted and w is kept: 0.5 becomes
    // 0.2140 in x and y, while 1 maps to itself.
    sheet.SetVector(color, Vector4f(0.5f, 0.5f, 1.0f, 0.5f), true);
    const Vector4f stored = SheetVector(sheet, "_Color");
    EXPECT_NEAR(stored.x, 0.2140f, 1e-4f);
    EXPECT_NEAR(stored.y, 0.2140f, 1e-4f);
    EXPECT_EQ(stored.z, 1.0f);
    EXPECT_EQ(stored.w, 0.5f);
    // Takes an entry index, not an offset, and undoes the conversion, so callers get back the 0.5
    // they set.
    const Vector4f read = sheet.GetVectorAt(0);
    EXPECT_NEAR(read.x, 0.5f, 1e-5f);
    EXPECT_EQ(read.w, 0.5f);

    // The flag stays once set: a later set without it still converts.
    sheet.SetVector(color, Vector4f(0.5f, 0.0f, 0.0f, 1.0f), false);
    EXPECT_NEAR(SheetVector(sheet, "_Color").x, 0.2140f, 1e-4f);

    // A plain vector and a float without the flag are stored as given.
    sheet.SetVector(FastPropertyName("_Plain"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), false);
    EXPECT_EQ(SheetVector(sheet, "_Plain").x, 0.5f);
    sheet.SetFloat(FastPropertyName("_Glossy"), true, 0.5f);
    EXPECT_NEAR(*sheet.GetFloatValue(sheet.FindFloatOffset(FastPropertyName("_Glossy"))), 0.2140f, 1e-4f);
    // Index 0 is now _Glossy although it was added last, because floats are grouped ahead of
    // vectors.
    EXPECT_NEAR(sheet.GetFloatAt(0), 0.5f, 1e-5f);

    // In gamma space nothing is converted.
    gSheetTestColorSpace = 0;
    sheet.SetVector(color, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), true);
    EXPECT_EQ(SheetVector(sheet, "_Color").x, 0.5f);
}

TEST_F(ShaderPropertySheetTests, VectorComponentAddsTheDefaultAndConvertsAnyComponent)
{
    gSheetTestColorSpace = 1;
    const FastPropertyName tint("_Tint");
    // Component 3 is w, so 0.5 replaces the default's 0.25 there, while x takes the default's 0.5.
    // Both end up as 0.2140.
    sheet.SetVectorComponent(tint, 3, Vector4f(0.5f, 0.0f, 0.0f, 0.25f), true, 0.5f);
    const Vector4f stored = SheetVector(sheet, "_Tint");
    EXPECT_NEAR(stored.x, 0.2140f, 1e-4f);
    // The component is converted whichever it is, alpha included.
    EXPECT_NEAR(stored.w, 0.2140f, 1e-4f);

    sheet.SetVectorComponent(FastPropertyName("_Offset"), 1, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false, 7.0f);
    ExpectVector(SheetVector(sheet, "_Offset"), Vector4f(0.0f, 7.0f, 0.0f, 0.0f));
    EXPECT_EQ(sheet.GetPropertyCount(), 2);
}

TEST_F(ShaderPropertySheetTests, TextureSetsFillTheSlotAndItsDerivedVectors)
{
    const FastPropertyName mainTex("_MainTex");
    // Null on a new name: the texture and its three derived vectors.
    sheet.SetTexture(mainTex, nullptr);
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    EXPECT_EQ(sheet.GetKindEnd(kShaderPropVector) - sheet.GetKindBegin(kShaderPropVector), 3);
    for (int i = sheet.GetKindBegin(kShaderPropVector); i < sheet.GetKindEnd(kShaderPropVector); ++i)
        EXPECT_EQ(sheet.GetFlags(i), kShaderPropFlagTextureDerived);
    ExpectVector(SheetVector(sheet, "_MainTex_ST"), Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    ExpectVector(SheetVector(sheet, "_MainTex_TexelSize"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    ExpectVector(SheetVector(sheet, "_MainTex_HDR"), LightmapDecodeParams(0, false));
    const ShaderTextureSlot* slot = sheet.GetTextureSlot(sheet.FindTextureOffset(mainTex));
    EXPECT_EQ(slot->texEnv.textureID, 0);
    EXPECT_EQ(slot->texEnv.requiredDimension, kTexDimAny);
    // The slot stores the offsets of its derived vectors, so they can be updated without a lookup
    // by name.
    EXPECT_EQ(slot->texelSizeOffset, sheet.FindVectorOffset(FastPropertyName("_MainTex_TexelSize")));

    // The object mode reads the device size, the data mode the data texture.
    gSheetTestColorSpace = 1;
    FakeSheetTexture texture;
    sheet.SetTexture(mainTex, &texture);
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    slot = sheet.GetTextureSlot(sheet.FindTextureOffset(mainTex));
    EXPECT_EQ(slot->texEnv.textureID, 21);
    EXPECT_EQ(slot->texEnv.dimension, kTexDim2D);
    ExpectVector(SheetVector(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 128.0f, 1.0f / 64.0f, 128.0f, 64.0f));
    ExpectVector(SheetVector(sheet, "_MainTex_HDR"), LightmapDecodeParams(2, true));

    // Data mode takes ID 22 and puts the data size 64 by 32 in z and w, but x and y still come
    // from the texture's texel size getters. Scale goes to x and y of the _ST vector, offset to z
    // and w.
    sheet.SetDataTextureWithScaleAndOffset(mainTex, &texture, Vector2f(2.0f, 3.0f), Vector2f(0.5f, 0.25f));
    EXPECT_EQ(sheet.GetTextureSlot(sheet.FindTextureOffset(mainTex))->texEnv.textureID, 22);
    ExpectVector(SheetVector(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 128.0f, 1.0f / 64.0f, 64.0f, 32.0f));
    ExpectVector(SheetVector(sheet, "_MainTex_ST"), Vector4f(2.0f, 3.0f, 0.5f, 0.25f));

    // The texture's own colour space counts only while the project is linear.
    gSheetTestColorSpace = 0;
    sheet.SetTexture(mainTex, &texture);
    ExpectVector(SheetVector(sheet, "_MainTex_HDR"), LightmapDecodeParams(2, false));
}

TEST_F(ShaderPropertySheetTests, ScaleAndOffsetSnapWithinOneMillionth)
{
    struct Case
    {
        Vector2f scale;
        Vector2f offset;
        Vector4f stored;
    };
    // A pair snaps only when both of its components are close enough. In the second row the scale
    // of 2 keeps 1.0000005 as it is. Scale and offset are judged apart: in the last row the scale
    // snaps to 1 while the offset of 0.25 stays.
    const Case cases[] = {
        {{1.0000005f, 0.9999995f}, {5e-7f, -5e-7f}, {1.0f, 1.0f, 0.0f, 0.0f}},
        {{1.0000005f, 2.0f}, {5e-7f, 0.5f}, {1.0000005f, 2.0f, 5e-7f, 0.5f}},
        {{1.00001f, 1.0f}, {0.0f, 1e-5f}, {1.00001f, 1.0f, 0.0f, 1e-5f}},
        {{0.9999995f, 1.0f}, {0.25f, 0.0f}, {1.0f, 1.0f, 0.25f, 0.0f}},
    };
    const FastPropertyName bump("_BumpMap");
    for (const Case& test : cases)
    {
        sheet.SetTextureScaleAndOffset(bump, test.scale, test.offset);
        const Vector4f stored = SheetVector(sheet, "_BumpMap_ST");
        // Exact comparison is needed: 1.0000005f lies four float steps above 1, and
        // EXPECT_FLOAT_EQ accepts a distance of four, so it could not tell a snapped value from an
        // unsnapped one.
        EXPECT_EQ(stored.x, test.stored.x);
        EXPECT_EQ(stored.y, test.stored.y);
        EXPECT_EQ(stored.z, test.stored.z);
        EXPECT_EQ(stored.w, test.stored.w);
    }
}

TEST_F(ShaderPropertySheetTests, BareTextureIDSlotsMakeDerivedVectorsOnlyWhenNeeded)
{
    const FastPropertyName grab("_GrabTexture");
    sheet.SetTextureID(grab, 40, kTexDim2D);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    const ShaderTextureSlot* slot = sheet.GetTextureSlot(sheet.FindTextureOffset(grab));
    EXPECT_EQ(slot->texEnv.textureID, 40);
    // -1 marks a derived vector that the slot does not have.
    EXPECT_EQ(slot->scaleOffsetOffset, -1);

    // Giving a size adds two entries to the existing one, _GrabTexture_TexelSize among them, and
    // keeps the slot.
    sheet.SetTextureIDWithSize(grab, 41, 256, 128, 1.0f / 256.0f, 1.0f / 128.0f);
    EXPECT_EQ(sheet.GetPropertyCount(), 3);
    ExpectVector(SheetVector(sheet, "_GrabTexture_TexelSize"), Vector4f(1.0f / 256.0f, 1.0f / 128.0f, 256.0f, 128.0f));
    // ID 0 means no texture, so the size passed along is ignored and the texel size falls back to
    // ones.
    sheet.SetTextureIDWithSize(grab, 0, 256, 128, 1.0f / 256.0f, 1.0f / 128.0f);
    ExpectVector(SheetVector(sheet, "_GrabTexture_TexelSize"), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(sheet.GetTextureSlot(sheet.FindTextureOffset(grab))->texEnv.dimension, kTexDimNone);
}

TEST_F(ShaderPropertySheetTests, DeclaredTexturesKeepTheirDefaultAndReportDimensionMismatches)
{
    const ShaderTextureDeclaration declaration{kTexDimCube, "white"};
    const FastPropertyName cube("_Cube");
    const int offset = sheet.AddTextureProperty(cube, &declaration);
    const TexEnv& texEnv = sheet.GetTextureSlot(offset)->texEnv;
    EXPECT_EQ(texEnv.requiredDimension, kTexDimCube);
    EXPECT_EQ(texEnv.defaultTextureName, FastPropertyName("white").index);

    LogCapture log;
    FakeSheetTexture texture;
    // The texture is 2D and the declaration asks for a cube, which must be reported but must not
    // block the assignment.
    sheet.SetTexture(cube, &texture);
    EXPECT_NE(log.Text().find("Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match"),
              std::string::npos)
        << log.Text();
    // Stored all the same.
    EXPECT_EQ(sheet.GetTextureSlot(sheet.FindTextureOffset(cube))->texEnv.textureID, 21);
    // Unassigning reports nothing.
    log.Clear();
    sheet.SetTexture(cube, nullptr);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ShaderPropertySheetTests, CopiedSlotsKeepOnlyDerivedOffsetsThatFitThisSheet)
{
    const FastPropertyName mainTex("_MainTex");
    sheet.SetTexture(mainTex, nullptr);
    // Copied by value, because the call below overwrites the slot in place.
    const ShaderTextureSlot before = *sheet.GetTextureSlot(sheet.FindTextureOffset(mainTex));

    // The last three numbers are the derived offsets. 4096 lies past this sheet's values and -16
    // is negative, so the sheet keeps its own for those two; 8 fits and is taken over.
    const ShaderTextureSlot foreign{TexEnv{33, kTexDim2D, kTexDimAny, -1}, 4096, 8, -16};
    sheet.CopyTextureSlot(mainTex, foreign);
    const ShaderTextureSlot& after = *sheet.GetTextureSlot(sheet.FindTextureOffset(mainTex));
    EXPECT_EQ(after.texEnv.textureID, 33);
    EXPECT_EQ(after.scaleOffsetOffset, before.scaleOffsetOffset);
    EXPECT_EQ(after.texelSizeOffset, 8);
    EXPECT_EQ(after.hdrOffset, before.hdrOffset);
}

TEST_F(ShaderPropertySheetTests, FlatCopyRoundTripsByteExact)
{
    EXPECT_EQ(sheet.GetFlatSize(), 28u);
    sheet.SetFloat(FastPropertyName("_Cutoff"), false, 0.5f);
    // One float adds 16 bytes to the fixed 28: 8 for the entry, 1 byte padded to 4, and 4 for the
    // value.
    EXPECT_EQ(sheet.GetFlatSize(), 44u);

    sheet.SetVector(FastPropertyName("_Color"), Vector4f(1.0f, 0.5f, 0.25f, 1.0f), true);
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = float(i);
    sheet.SetMatrix(FastPropertyName("_Transform"), matrix);
    sheet.SetTexture(FastPropertyName("_MainTex"), nullptr);
    sheet.ComputeHash();
    EXPECT_NE(sheet.GetHash(), 0u);

    const int count = sheet.GetPropertyCount();
    // Four were set by name, and the texture brings its three derived vectors.
    ASSERT_EQ(count, 7);
    // Words rather than bytes keep the buffer aligned for the 4-byte values that are read from it
    // in place.
    std::vector<uint32_t> storage(sheet.GetFlatSize() / 4);
    ASSERT_EQ(sheet.GetFlatSize() % 4, 0u);
    sheet.WriteFlat(storage.data());

    // After ReadFlat the copy views the buffer instead of owning its data, so the buffer has to
    // outlive it until the first growth.
    ShaderPropertySheet copy(MemoryLabel::Material);
    ASSERT_TRUE(copy.ReadFlat(storage.data(), storage.size() * 4));
    EXPECT_EQ(copy.GetHash(), sheet.GetHash());
    const uint32_t readHash = copy.GetHash();
    copy.ComputeHash();
    EXPECT_EQ(copy.GetHash(), readHash);
    EXPECT_EQ(copy.GetFloatValue(copy.FindMatrixOffset(FastPropertyName("_Transform")))[15], 15.0f);

    std::vector<uint32_t> again(copy.GetFlatSize() / 4);
    ASSERT_EQ(again.size(), storage.size());
    copy.WriteFlat(again.data());
    EXPECT_EQ(std::memcmp(again.data(), storage.data(), storage.size() * 4), 0);

    // Growing a viewed sheet copies out of the buffer first.
    const std::vector<uint32_t> original = storage;
    // The new property comes first because it makes the sheet grow and take its own memory. The
    // overwrite of _Cutoff then lands there, and the buffer stays as it was.
    copy.SetFloat(FastPropertyName("_New"), false, 2.0f);
    copy.SetFloat(FastPropertyName("_Cutoff"), false, 0.75f);
    EXPECT_EQ(storage, original);
    EXPECT_EQ(*copy.GetFloatValue(copy.FindFloatOffset(FastPropertyName("_Cutoff"))), 0.75f);
}

TEST_F(ShaderPropertySheetTests, FlatReadRefusesBuffersThatDisagree)
{
    sheet.SetFloat(FastPropertyName("_Cutoff"), false, 0.5f);
    sheet.SetTexture(FastPropertyName("_MainTex"), nullptr);
    std::vector<int32_t> good(sheet.GetFlatSize() / 4);
    sheet.WriteFlat(good.data());
    const int count = sheet.GetPropertyCount();

    struct Case
    {
        const char* what;
        size_t word;
        int32_t value;
    };
    // Words 0 to 5 are the kind bounds, and the last one is also the count. The float puts 1 in
    // word 1, so 0 in word 2 runs backwards. The names follow from word 6 and the offsets after
    // them, so with 5 entries the first offset is word 11.
    const Case cases[] = {
        {"first bound not 0", 0, 1},
        {"bounds out of order", 2, 0},
        {"count past the buffer", 5, 1000000},
        {"negative count", 5, -1},
        {"offset past the values", size_t(6 + count), 4000},
        {"unaligned offset", size_t(6 + count), 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<int32_t> bad = good;
        bad[test.word] = test.value;
        // A fresh sheet for each case, so a count of 0 shows that the refused read left no entries
        // behind.
        ShaderPropertySheet read(MemoryLabel::Material);
        EXPECT_FALSE(read.ReadFlat(bad.data(), bad.size() * 4));
        EXPECT_EQ(read.GetPropertyCount(), 0);
    }

    ShaderPropertySheet read(MemoryLabel::Material);
    // 20 bytes are too few even for the six bounds, so the length must be checked before the
    // bounds are read.
    EXPECT_FALSE(read.ReadFlat(good.data(), 20));
    // A derived offset of the texture slot pointing past the values.
    std::vector<int32_t> bad = good;
    const int slotOffset = sheet.FindTextureOffset(FastPropertyName("_MainTex"));
    // The values start after 24 bytes of bounds, 8 bytes per entry and one byte per entry rounded
    // up to 4. For 5 entries that is 24 + 40 + 8 = 72 bytes, or word 18.
    const size_t valuesWord = (24 + 8 * size_t(count) + ((size_t(count) + 3) & ~size_t(3))) / 4;
    bad[valuesWord + size_t(slotOffset) / 4 + 5] = 9999;
    EXPECT_FALSE(read.ReadFlat(bad.data(), bad.size() * 4));
    // The same sheet accepts the intact buffer, so earlier refusals do not spoil it for a later
    // read.
    EXPECT_TRUE(read.ReadFlat(good.data(), good.size() * 4));
}

TEST_F(ShaderPropertySheetTests, ClearCopyAndHashOfAnEmptySheet)
{
    // The gamma flag is recorded even though the space is gamma and 0.5 is stored unconverted; the
    // copy has to carry that flag along.
    sheet.SetFloat(FastPropertyName("_A"), true, 0.5f);
    sheet.ComputeHash();
    ShaderPropertySheet copy(sheet, MemoryLabel::Shader);
    EXPECT_EQ(copy.GetHash(), sheet.GetHash());
    EXPECT_EQ(copy.GetFlags(0), kShaderPropFlagGamma);

    sheet.Clear(true);
    EXPECT_EQ(sheet.GetPropertyCount(), 0);
    EXPECT_EQ(sheet.GetHash(), 0u);
    EXPECT_EQ(sheet.FindFloatOffset(FastPropertyName("_A")), -1);
    // An empty sheet hashes to 0, the same value Clear leaves, so recomputing does not change it.
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetHash(), 0u);

    sheet.CopyFrom(copy);
    EXPECT_EQ(sheet.GetFloatAt(0), 0.5f);
    sheet.Clear(false);
    // Back to the 28 bytes of an empty sheet: clearing also drops the values, not just the
    // entries.
    EXPECT_EQ(sheet.GetFlatSize(), 28u);
}
