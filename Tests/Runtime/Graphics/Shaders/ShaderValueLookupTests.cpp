/*
 * Checks the order in which shader values are found: the local sheet, then the global sheet, then
 * the device's built-in values, and last a fallback such as zero, identity or a default texture.
 * Each lookup also reports its source through a ValueSourceCode, so the tests can tell a real
 * value from a fallback that happens to look alike. The fixture supplies both sheets and a test
 * device, whose built-in tables the tests fill directly. The last test follows a value through
 * parameter preparation into the raw byte buffer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderValueLookup.h"
#include "Runtime/Graphics/Shaders/TexEnv.h"
#include "ShaderTestDevice.h"

namespace
{
// Builds a name straight from an index, without interning a string, so tests that use it need no
// name table.
FastPropertyName LookupName(const int32_t index)
{
    FastPropertyName name;
    name.index = index;
    return name;
}

// A built-in name is a kind tag combined by OR with a slot in that kind's table; the unsigned
// casts keep the bit operation clear of signed arithmetic.
FastPropertyName BuiltinLookupName(const uint32_t tag, const int32_t index)
{
    return LookupName(int32_t(tag | uint32_t(index)));
}

// The default texture of dimension d is 900 + d.
TextureID LookupTestDefaultTexture(const int32_t dimension)
{
    return TextureID(900 + dimension);
}

// Sheets hold buffers as 32-bit handles that nothing in the shader layer
// sets; tests write them in place.
void SetLookupTestBuffer(ShaderPropertySheet& sheet, const FastPropertyName name, const uint32_t handle)
{
    // Reuses an existing entry, so a second call for the same name overwrites the handle instead
    // of adding a property.
    int offset = sheet.FindBufferOffset(name);
    if (offset < 0)
        offset = sheet.AddProperty(name, kShaderPropBuffer, 4, 0);
    // Copies the bits rather than converting the number: handle 77 must be read back as the
    // integer 77, not as the float 77.0.
    std::memcpy(const_cast<float*>(sheet.GetFloatValue(offset)), &handle, sizeof(handle));
}

// The default texture lookup is installed for the span of one test and reset afterwards, so no
// later test sees the 900-based ids.
class ShaderValueLookupTest : public ::testing::Test
{
protected:
    ShaderValueLookupTest() { SetDefaultTextureLookup(&LookupTestDefaultTexture); }
    ~ShaderValueLookupTest() override { SetDefaultTextureLookup(nullptr); }

    // Returns a reference, so writes land in the tables of the device that the scope made the main
    // one.
    BuiltinShaderParamValues& Builtins() { return scope.device.GetBuiltinParamValues(); }

    // Declared first, so the registries and the device exist before the sheets are built and go
    // away only after the sheets are destroyed.
    ShaderDeviceScope scope;
    ShaderPropertySheet local{MemoryLabel::Material};
    ShaderPropertySheet global{MemoryLabel::Shader};
};
} // namespace

TEST_F(ShaderValueLookupTest, VectorsAndMatricesComeFromTheLocalSheetThenTheGlobalThenTheBuiltins)
{
    const FastPropertyName both = LookupName(7001);
    const FastPropertyName globalOnly = LookupName(7002);
    const FastPropertyName missing = LookupName(7003);
    local.SetVector(both, Vector4f(1, 2, 3, 4), false);
    global.SetVector(both, Vector4f(9, 9, 9, 9), false);
    global.SetVector(globalOnly, Vector4f(5, 6, 7, 8), false);
    Builtins().GetVector(kShaderVecTime) = Vector4f(0.5f, 10, 20, 30);
    Matrix4x4f scale;
    scale.SetIdentity();
    // Makes the matrix differ from the identity, which is also what a failed lookup returns;
    // element 0 then tells the two apart.
    scale[0] = 3.0f;
    global.SetMatrix(both, scale);
    Builtins().GetMatrix(kShaderMatView) = scale;

    const struct
    {
        FastPropertyName name;
        Vector4f expected;
        ShaderLab::ValueSource source;
    } vectorCases[] = {
        {both, Vector4f(1, 2, 3, 4), ShaderLab::kValueFromLocalSheet},
        {globalOnly, Vector4f(5, 6, 7, 8), ShaderLab::kValueFromGlobalSheet},
        {BuiltinLookupName(FastPropertyName::kBuiltinVectorTag, kShaderVecTime), Vector4f(0.5f, 10, 20, 30),
         ShaderLab::kValueFromBuiltin},
        {missing, Vector4f(0, 0, 0, 0), ShaderLab::kValueNotFound},
        {FastPropertyName(), Vector4f(0, 0, 0, 0), ShaderLab::kValueNoName},
        // Past the built-in table: nothing is read.
        {BuiltinLookupName(FastPropertyName::kBuiltinVectorTag, kBuiltinVectorParamCount), Vector4f(0, 0, 0, 0),
         ShaderLab::kValueFromBuiltin},
    };
    for (const auto& testCase : vectorCases)
    {
        ShaderLab::ValueSourceCode code;
        const Vector4f value = GetVectorValue(&local, &global, testCase.name, &code);
        EXPECT_EQ(code.source, testCase.source) << testCase.name.index;
        // Compares bytes, so the match is exact with no tolerance; the inputs, such as 0.5 and 20,
        // are all exactly representable as floats.
        EXPECT_EQ(std::memcmp(&value, &testCase.expected, sizeof(value)), 0) << testCase.name.index;
    }

    ShaderLab::ValueSourceCode code;
    // The local sheet holds this name only as a vector, so the matrix lookup passes it by and
    // takes the global matrix.
    EXPECT_EQ(GetMatrixValue(&local, &global, both, &code)[0], 3.0f);
    EXPECT_EQ(code.source, ShaderLab::kValueFromGlobalSheet);
    EXPECT_EQ(GetMatrixValue(&local, &global, BuiltinLookupName(FastPropertyName::kBuiltinMatrixTag, kShaderMatView),
                             &code)[0],
              3.0f);
    EXPECT_EQ(code.source, ShaderLab::kValueFromBuiltin);
    // A missing matrix reads as the identity.
    const Matrix4x4f identity = GetMatrixValue(&local, &global, missing, &code);
    EXPECT_EQ(code.source, ShaderLab::kValueNotFound);
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST_F(ShaderValueLookupTest, ABufferCountsOnlyWithAHandle)
{
    const FastPropertyName name = LookupName(7010);
    // The local entry exists but holds handle 0, so it must not hide the global 77.
    SetLookupTestBuffer(local, name, 0);
    SetLookupTestBuffer(global, name, 77);
    ShaderLab::ValueSourceCode code;
    EXPECT_EQ(GetBufferValue(&local, &global, name, &code), 77u);
    EXPECT_EQ(code.source, ShaderLab::kValueFromGlobalSheet);

    SetLookupTestBuffer(global, name, 0);
    EXPECT_EQ(GetBufferValue(&local, &global, name, &code), 0u);
    EXPECT_EQ(code.source, ShaderLab::kValueNotFound);
    // An empty name gets its own source code, distinct from a name that was looked up and not
    // found; the global sheet may be null here.
    EXPECT_EQ(GetBufferValue(&local, nullptr, FastPropertyName(), &code), 0u);
    EXPECT_EQ(code.source, ShaderLab::kValueNoName);
}

// A texture counts when it is set and of the wanted dimension (5 takes any);
// an entry that does not count tries its declared default among the
// built-ins before the next sheet; nothing found gives the default texture
// of the wanted dimension.
TEST_F(ShaderValueLookupTest, TexturesFallBackThroughTheDeclaredDefaultToTheDimensionDefault)
{
    constexpr int kWhiteSlot = 3;
    const FastPropertyName builtinWhite = BuiltinLookupName(FastPropertyName::kBuiltinTextureTag, kWhiteSlot);
    // Built-in texture 55 is 2D, so it can satisfy a request for 2D or for any dimension, but not
    // one for 3D or cube.
    Builtins().textures[kWhiteSlot] = BuiltinTextureEntry{55, kTexDim2D, kTexDimAny, -1};
    const FastPropertyName mainTex = LookupName(7020);
    const FastPropertyName cube = LookupName(7021);
    const FastPropertyName unset = LookupName(7022);
    local.SetTextureID(mainTex, 11, kTexDim2D);
    local.SetTextureID(cube, 12, kTexDimCube);
    // The same name is a cube locally and 2D globally, so the wanted dimension decides which sheet
    // wins.
    global.SetTextureID(cube, 13, kTexDim2D);
    local.SetTextureID(unset, 0, kTexDim2D);
    // Texture id 0 leaves the entry unset; its declared default is stored as the tagged built-in
    // index, not as a string.
    local.GetOrAddTexture(unset)->texEnv.defaultTextureName = builtinWhite.index;

    const struct
    {
        const char* what;
        FastPropertyName name;
        int32_t wanted;
        TextureID texture;
        ShaderLab::ValueSource source;
    } cases[] = {
        {"local 2D", mainTex, kTexDim2D, 11, ShaderLab::kValueFromLocalSheet},
        {"any dimension", cube, kTexDimAny, 12, ShaderLab::kValueFromLocalSheet},
        {"local cube, global 2D", cube, kTexDim2D, 13, ShaderLab::kValueFromGlobalSheet},
        {"unset, declared default", unset, kTexDim2D, 55, ShaderLab::kValueFromBuiltin},
        {"declared default of another dimension", unset, kTexDim3D, 903, ShaderLab::kValueNotFound},
        {"built-in name", builtinWhite, kTexDimAny, 55, ShaderLab::kValueFromBuiltin},
        {"built-in of another dimension", builtinWhite, kTexDimCube, 904, ShaderLab::kValueNotFound},
        {"missing", LookupName(7023), kTexDimCube, 904, ShaderLab::kValueNotFound},
    };
    // For example, the unset name wanted as 3D skips the local entry (id 0), rejects its default
    // 55 for being 2D, finds nothing in the global sheet and ends at 900 + 3 = 903. The source is
    // then kValueNotFound although a usable texture id is returned.
    for (const auto& testCase : cases)
    {
        ShaderLab::ValueSourceCode code;
        const ShaderTextureLookupResult found = GetTextureValue(&local, &global, testCase.name, testCase.wanted, &code);
        EXPECT_EQ(found.texture, testCase.texture) << testCase.what;
        EXPECT_EQ(code.source, testCase.source) << testCase.what;
    }

    TexEnv entry{0, kTexDimCube, kTexDimCube, -1};
    GfxTextureBinding binding{};
    // With no texture set, the binding gets the cube default 900 + 4 = 904; once the entry holds
    // 31, that id is bound instead. The two unit numbers are passed through unchanged.
    ResolveTextureBinding(entry, 4, 5, binding);
    EXPECT_EQ(binding.textureUnit, 4);
    EXPECT_EQ(binding.samplerUnit, 5);
    EXPECT_EQ(binding.texture, TextureID(904));
    entry.textureID = 31;
    ResolveTextureBinding(entry, 4, 5, binding);
    EXPECT_EQ(binding.texture, TextureID(31));
}

// The device layer's parameter preparation reads values through these
// lookups once the shader system's hooks are installed.
TEST_F(ShaderValueLookupTest, PreparedParametersCarryTheLookedUpValues)
{
    // The scope sets up the registries but not the name table, which interning needs.
    FastPropertyName::InitializeNameTable();
    const FastPropertyName color = LookupName(FastPropertyName::InternName("_LookupTint"));
    ASSERT_NE(color.index, -1);
    // Set only in the global sheet, so the value reaches the buffer only if the lookup goes on
    // past the local one.
    global.SetVector(color, Vector4f(0.25f, 0.5f, 0.75f, 1.0f), false);

    GpuProgramParamLayout layout;
    // The layout is given the name as text, which has to resolve to the index interned above for
    // the sheet value to be found.
    layout.AddVectorParam(3, 0, 4, "_LookupTint", -1, nullptr);
    dynamic_array<uint8_t> buffer(MemoryLabel::TempAlloc);
    bool needsTextureResolve = false;
    layout.PrepareValues(&local, &global, buffer, 0, nullptr, needsTextureResolve);

    // Parameter 0, then its four floats.
    ASSERT_GE(buffer.size(), 20u);
    // The index fills bytes 0 to 3 and the floats bytes 4 to 19, hence the minimum of 20; that
    // check is an ASSERT because the copies would otherwise read past the end. Using memcpy avoids
    // relying on the alignment of a byte buffer.
    int32_t index = -1;
    float value[4] = {};
    std::memcpy(&index, buffer.data(), 4);
    std::memcpy(value, buffer.data() + 4, 16);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value[0], 0.25f);
    EXPECT_EQ(value[3], 1.0f);
}
