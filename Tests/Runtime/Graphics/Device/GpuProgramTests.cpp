/*
 * Tests the path from shader text to bound parameters: cutting sections out of source, recognising
 * array uniforms, choosing which program types a device may make, and laying out parameter values.
 * The factory tests install fake factories and a recording device, so the outcome hangs on
 * renderer, level and caps. The layout tests replace property lookup with functions over
 * FakePropertySheet, then compare the produced buffer word by word and check the patch lists.
 * Factories, lookup functions, name table and current device are global, so the fixtures set them
 * up and take them down around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/ShaderTextSections.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

TEST(ShaderTextSectionTests, BlocksOfTheNameAreExtractedAndTheRestKept)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* source;
        const char* body;
        const char* remainder;
    };
    // The body keeps the newline after the #ifdef line, while the newline after the closing #endif
    // belongs to neither output. In the first case "\na\n" is the body and "shared" the remainder.
    // Bodies of several blocks are joined in order, "\nx\n" and "\ny\n". A block that is never
    // closed is not a block: its text stays in the remainder, even when an earlier block was
    // extracted.
    const Case cases[] = {
        {"one block", "VERTEX", "#ifdef VERTEX\na\n#endif\nshared", "\na\n", "shared"},
        {"longer name is another block", "VERTEX", "#ifdef VERTEXLIT\na\n#endif\nshared", "",
         "#ifdef VERTEXLIT\na\n#endif\nshared"},
        {"nested conditional", "VERTEX", "#ifdef VERTEX\n#if X\nb\n#endif\nc\n#endif\nd", "\n#if X\nb\n#endif\nc\n",
         "d"},
        {"two blocks", "FRAGMENT", "s1\n#ifdef FRAGMENT\nx\n#endif\nmid\n#ifdef FRAGMENT\ny\n#endif\nend", "\nx\n\ny\n",
         "s1\nmid\nend"},
        {"unclosed block", "VERTEX", "head\n#ifdef VERTEX\nnever closed", "", "head\n#ifdef VERTEX\nnever closed"},
        {"unclosed after a closed one", "VERTEX", "#ifdef VERTEX\na\n#endif\nkeep\n#ifdef VERTEX\nopen", "\na\n",
         "keep\n#ifdef VERTEX\nopen"},
        {"name at the very end", "VERTEX", "text #ifdef VERTEX", "", "text #ifdef VERTEX"},
        {"block ends the text", "VERTEX", "#ifdef VERTEX\na\n#endif", "\na\n", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Starts with old text to show that the function replaces the string instead of appending
        // to it.
        TempString remainder("stale");
        const TempString body = ExtractIfdefSection(test.name, test.source, &remainder);
        EXPECT_EQ(std::string_view(body), test.body);
        EXPECT_EQ(std::string_view(remainder), test.remainder);
        // The remainder is optional, and passing null must not change the body.
        EXPECT_EQ(std::string_view(ExtractIfdefSection(test.name, test.source, nullptr)), test.body);
    }
}

TEST(ShaderTextSectionTests, ArrayUniformNames)
{
    struct Case
    {
        const char* name;
        int32_t size;
        bool isArray;
        bool bracketed;
    };
    // A name counts as an array if it ends in "[0]" with something before it, or if its size is
    // above 1. "[0]" alone has no name left, and "color[1]" with size 1 is an element other than
    // the first, so neither counts. The bracketed flag tells the two ways apart.
    const Case cases[] = {
        {"color[0]", 1, true, true}, {"color", 4, true, false}, {"color", 1, false, false},
        {"[0]", 1, false, false},    {"c[0]", 1, true, true},   {"color[1]", 1, false, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Starts as the opposite of the expected value, so the check fails unless the call writes
        // the flag, also when it returns false.
        bool bracketed = !test.bracketed;
        EXPECT_EQ(IsArrayUniformName(test.name, std::strlen(test.name), test.size, &bracketed), test.isArray);
        EXPECT_EQ(bracketed, test.bracketed);
    }
}

namespace
{
// Carries just the requested type, so a test can read back through GetProgramKind which type
// reached the factory.
class FakeGpuProgram : public GpuProgram
{
public:
    explicit FakeGpuProgram(const ShaderGpuProgramType type) { m_ProgramKind = type; }
    void ApplyGpuProgram(const GpuProgramParamLayout&, const uint8_t*) override {}
};

// Makes a program for whatever type it is given and ignores the source. A null result in these
// tests therefore means the type was turned down before the factory was reached.
GpuProgram* CreateFakeGpuProgram(const ShaderGpuProgramType type, const char*, CreateGpuProgramOutput&)
{
    return NewWithLabel<FakeGpuProgram>(MemoryLabel::GfxDevice, type);
}
} // namespace

class GpuProgramFactoryTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGpuProgramFactory(kGfxBackendGL, &CreateFakeGpuProgram);
        RegisterGpuProgramFactory(kGfxBackendMetal, &CreateFakeGpuProgram);
    }
    void TearDown() override
    {
        RegisterGpuProgramFactory(kGfxBackendGL, nullptr);
        RegisterGpuProgramFactory(kGfxBackendMetal, nullptr);
        ResetGfxDeviceForTests();
    }

    // Makes a recording device current and sets the context level. Both are needed, because the
    // type checks look at the global renderer and caps. The device must be in place before
    // ShouldSkipGpuProgramType is asked.
    RecordingGfxDevice& UseDevice(const GfxDeviceRenderer renderer, const GLESLevel level)
    {
        RecordingGfxDevice* const device = NewWithLabel<RecordingGfxDevice>(MemoryLabel::GfxDevice, renderer);
        SetGfxDevice(device);
        GetGraphicsCaps().gles.level = level;
        return *device;
    }

    // The kind of the program made for the type, 0 for none.
    int Create(GfxDevice& device, const int type)
    {
        CreateGpuProgramOutput output;
        GpuProgram* const program =
            device.CreateGpuProgram(static_cast<ShaderGpuProgramType>(type), "void main() {}", output);
        // The kind is read before the program is destroyed, as it lives inside the program. For a
        // refused type the destroy call below receives null.
        const int kind = program != nullptr ? program->GetProgramKind() : 0;
        device.DestroyGpuProgram(program);
        return kind;
    }
};

TEST_F(GpuProgramFactoryTests, ES3DeviceMakesProgramsOfTheTypesItsLevelRuns)
{
    RecordingGfxDevice& device = UseDevice(kGfxRendererOpenGLES3x, kGLESLevelES3);
    struct Case
    {
        int type;
        bool made;
        // The answer expected from ShouldSkipGpuProgramType. It is not simply the opposite of
        // made: type 0 is neither made nor skipped.
        int skip;
    };
    // Types 4 and 5 run at this level. The other nonzero types here are known but belong
    // elsewhere, so they are skipped silently. Type 0 is not recognised, which is reported in the
    // log instead of being skipped.
    for (const Case& test :
         {Case{1, false, 1}, Case{2, false, 1}, Case{3, false, 1}, Case{4, true, 0}, Case{5, true, 0},
          Case{6, false, 1}, Case{12, false, 1}, Case{23, false, 1}, Case{0, false, 0}})
    {
        SCOPED_TRACE(test.type);
        LogCapture capture;
        EXPECT_EQ(Create(device, test.type), test.made ? test.type : 0);
        EXPECT_EQ(ShouldSkipGpuProgramType(static_cast<ShaderGpuProgramType>(test.type)), test.skip);
        const bool warned = capture.Text().find("shader program type is unrecognised") != std::string::npos;
        EXPECT_EQ(warned, test.type == 0) << capture.Text();
    }

    LogCapture capture;
    // A number beyond the known types is handled like 0: no program, a logged error, and no skip.
    EXPECT_EQ(Create(device, 31), 0);
    EXPECT_NE(capture.Text().find("GpuProgram creation error: shader program type is unrecognised. You might have a "
                                  "precompiled shader asset from an old Deroz version."),
              std::string::npos)
        << capture.Text();
    EXPECT_EQ(ShouldSkipGpuProgramType(static_cast<ShaderGpuProgramType>(31)), 0);
}

TEST_F(GpuProgramFactoryTests, DesktopContextRunsESProgramsOnlyWithTheCompatibilityCapability)
{
    RecordingGfxDevice& device = UseDevice(kGfxRendererOpenGLCore, kGLESLevelGLCore41);
    // Type 7 runs on this context as it is; 8 does not, and 4 is refused until the compatibility
    // flag below is set.
    EXPECT_EQ(Create(device, 7), 7);
    EXPECT_EQ(Create(device, 8), 0);
    EXPECT_EQ(Create(device, 4), 0);
    // This flag admits type 4 but not 3, which needs the separate ES 3.1 flag set further down.
    // Type 5 stays refused with both flags on.
    GetGraphicsCaps().hasES3Compatibility = true;
    EXPECT_EQ(Create(device, 4), 4);
    EXPECT_EQ(Create(device, 3), 0);
    GetGraphicsCaps().hasES31Compatibility = true;
    EXPECT_EQ(Create(device, 3), 3);
    EXPECT_EQ(Create(device, 5), 0);
    // Creation may fall back on compatibility; the skip check keeps to the level.
    EXPECT_EQ(ShouldSkipGpuProgramType(kShaderGpuProgramGLES3), 1);
}

TEST_F(GpuProgramFactoryTests, MetalMakesOnlyMetalPrograms)
{
    RecordingGfxDevice& device = UseDevice(kGfxRendererMetal, kGLESLevelNone);
    // Every type from 2 to 8 is refused and also reported as one to skip, although the fake
    // factory would have made it.
    for (int type = 2; type <= 8; ++type)
    {
        SCOPED_TRACE(type);
        EXPECT_EQ(Create(device, type), 0);
        EXPECT_EQ(ShouldSkipGpuProgramType(static_cast<ShaderGpuProgramType>(type)), 1);
    }
    EXPECT_EQ(Create(device, 23), 23);
    EXPECT_EQ(Create(device, 24), 24);
    EXPECT_EQ(ShouldSkipGpuProgramType(kShaderGpuProgramMetalFS), 0);

    // The null renderer skips nothing.
    EXPECT_EQ(ShouldSkipGpuProgramTypeForRenderer(kGfxRendererNull, 0, kShaderGpuProgramGLES3), 0);
}

namespace
{
// Property values for the layout: a sheet is a list of named values, the
// global sheet another; built-in names answer from a fixed block.
struct FakePropertySheet
{
    // One record has room for every kind of value, so the same name search serves floats, textures
    // and buffers.
    struct Value
    {
        int32_t name;
        float floats[16];
        ShaderTextureValue texture;
        uint32_t buffer;
    };
    // The position in this list is reported as the slot of a found property, so the order of Add
    // calls shows up in the expected patches.
    std::vector<Value> values;

    // Returns the first match, so a second value of the same name stays hidden, and null if there
    // is none. The pointer goes stale when a later Add makes the vector grow.
    const Value* Find(const int32_t name) const
    {
        for (const Value& value : values)
        {
            if (value.name == name)
                return &value;
        }
        return nullptr;
    }
    // Takes at most 16 floats, the size of the array they are copied into. Floats not given stay
    // zero, because the record is value-initialised first.
    void Add(const int32_t name, std::initializer_list<float> floats, const ShaderTextureValue texture = {0, 0},
             const uint32_t buffer = 0)
    {
        Value value{name, {}, texture, buffer};
        std::copy(floats.begin(), floats.end(), value.floats);
        values.push_back(value);
    }
};

// Undoes the cast of AsPropertySheet. It holds only for pointers that came from there, and the
// pointer must not be null.
const FakePropertySheet& AsFakeSheet(const ShaderPropertySheet* const sheet)
{
    return *reinterpret_cast<const FakePropertySheet*>(sheet);
}

// Disguises the fake as the type the layout expects. The result may be handed only to code that
// reaches it through the fake lookup functions, which cast it back.
const ShaderPropertySheet* AsPropertySheet(const FakePropertySheet& sheet)
{
    return reinterpret_cast<const ShaderPropertySheet*>(&sheet);
}

// Nines for built-ins and zeros for defaults, so the words in a buffer tell which fallback
// supplied them.
const float kFakeBuiltinValue[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
const float kFakeDefaultValue[16] = {};

// Searches the material's sheet first and the global sheet second, so a name in both is answered
// by the first. Either sheet may be null. The source receives the value's position, found by
// subtracting the start of the list, and which sheet it came from.
const FakePropertySheet::Value* FindFakeProperty(const ShaderPropertySheet* const sheet,
                                                 const ShaderPropertySheet* const globalSheet, const int32_t name,
                                                 ShaderPropertySource& source)
{
    if (sheet != nullptr)
    {
        if (const FakePropertySheet::Value* value = AsFakeSheet(sheet).Find(name))
        {
            source = {static_cast<int32_t>(value - AsFakeSheet(sheet).values.data()), kPropertyFromSheet};
            return value;
        }
    }
    if (globalSheet != nullptr)
    {
        if (const FakePropertySheet::Value* value = AsFakeSheet(globalSheet).Find(name))
        {
            source = {static_cast<int32_t>(value - AsFakeSheet(globalSheet).values.data()), kPropertyFromGlobalSheet};
            return value;
        }
    }
    source = {-1, kPropertyNotFound};
    return nullptr;
}

// Goes from the sheets to the built-ins to the default, so the result is never null and the caller
// can copy from it without a check.
const float* FindFakeValue(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const globalSheet,
                           const int32_t name, ShaderPropertySource& source)
{
    if (const FakePropertySheet::Value* value = FindFakeProperty(sheet, globalSheet, name, source))
        return value->floats;
    // -1 has every bit set and would pass the tag test as a built-in, so it is ruled out first.
    if (name != -1 && (static_cast<uint32_t>(name) & FastPropertyName::kBuiltinTagMask) != 0)
    {
        source = {name & static_cast<int32_t>(FastPropertyName::kIndexMask), kPropertyFromBuiltin};
        return kFakeBuiltinValue;
    }
    source = {-1, kPropertyNotFound};
    return kFakeDefaultValue;
}

// A missing texture yields texture 1 with source kPropertyNotFound, so callers get a usable value
// and can still see that it is a fallback.
ShaderTextureValue FindFakeTexture(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const globalSheet,
                                   const int32_t name, int32_t, ShaderPropertySource& source)
{
    if (const FakePropertySheet::Value* value = FindFakeProperty(sheet, globalSheet, name, source))
        return value->texture;
    source = {-1, kPropertyNotFound};
    return ShaderTextureValue{1, kTexDim2D};
}

uint32_t FindFakeBuffer(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const globalSheet,
                        const int32_t name, ShaderPropertySource& source)
{
    const FakePropertySheet::Value* const value = FindFakeProperty(sheet, globalSheet, name, source);
    if (value == nullptr)
        source = {-1, kPropertyNotFound};
    return value != nullptr ? value->buffer : 0;
}

// Looks in one sheet and returns null for a missing name instead of a default. That difference
// lets PrepareSheetValues leave out what the sheet does not hold.
const float* SheetFakeValue(const ShaderPropertySheet& sheet, const int32_t name)
{
    const FakePropertySheet::Value* const value = AsFakeSheet(&sheet).Find(name);
    return value != nullptr ? value->floats : nullptr;
}

// Returns whether the name was found and leaves the output untouched if it was not.
bool SheetFakeTexture(const ShaderPropertySheet& sheet, const int32_t name, ShaderTextureValue& texture)
{
    const FakePropertySheet::Value* const value = AsFakeSheet(&sheet).Find(name);
    if (value != nullptr)
        texture = value->texture;
    return value != nullptr;
}

bool SheetFakeBuffer(const ShaderPropertySheet& sheet, const int32_t name, uint32_t& buffer)
{
    const FakePropertySheet::Value* const value = AsFakeSheet(&sheet).Find(name);
    if (value != nullptr)
        buffer = value->buffer;
    return value != nullptr;
}

// Copies the bytes into words, which avoids reading the byte buffer through a pointer of another
// type. Bytes after the last full word are dropped: 10 bytes give 2 words.
std::vector<uint32_t> BufferWords(const dynamic_array<uint8_t>& buffer)
{
    std::vector<uint32_t> words(buffer.size() / 4);
    std::memcpy(words.data(), buffer.data(), words.size() * 4);
    return words;
}

// Gives the bit pattern of the float, so that floats and integers can stand in one expected list;
// 1.0f becomes 0x3F800000.
uint32_t FloatWord(const float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}
} // namespace

class GpuProgramParamLayoutTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table must exist before a name is interned. As the table is fresh, the order of
        // interning fixes the indices that the tests write as plain numbers.
        FastPropertyName::InitializeNameTable();
        // User names p0..p7 take the indices 0..7.
        for (int i = 0; i < 8; ++i)
            FastPropertyName::InternName(("p" + std::to_string(i)).c_str());
        // The entries are matched by position. The first three share a function, as do the three
        // sheet-only value lookups, because a fake value is a block of 16 floats whatever its
        // shape.
        SetShaderPropertyLookup(ShaderPropertyLookup{&FindFakeValue, &FindFakeValue, &FindFakeValue, &FindFakeTexture,
                                                     &FindFakeBuffer, &SheetFakeValue, &SheetFakeValue, &SheetFakeValue,
                                                     &SheetFakeTexture, &SheetFakeBuffer});
    }
    void TearDown() override
    {
        SetShaderPropertyLookup(ShaderPropertyLookup{});
        FastPropertyName::CleanupNameTable();
        ResetGfxDeviceForTests();
    }

    GpuProgramParamLayout layout;
};

TEST_F(GpuProgramParamLayoutTests, LookupSortsByPropertyIndexSigned)
{
    SortedIntVector names;
    // Added out of order on purpose: p7 comes before p3, but the sorted layout must list p3 first.
    layout.AddVectorParam(10, kGpuProgramBaseFloat, 4, "p7", -1, &names);
    layout.AddVectorParam(11, kGpuProgramBaseFloat, 4, "p3", -1, &names);
    layout.AddVectorParam(12, kGpuProgramBaseFloat, 4, "_Time", -1, &names);
    EXPECT_EQ(layout.GetState(), GpuProgramParamLayout::kStateChanged);
    layout.MakeReady();
    EXPECT_EQ(layout.GetState(), GpuProgramParamLayout::kStateReady);

    const int32_t p3 = FastPropertyName::InternName("p3");
    ASSERT_EQ(p3, 3);
    // A value other than -1, so the check below proves that the search wrote it.
    int32_t buffer = 5;
    // The result is a position in the sorted list, not a location: p3 is at 0 with location 11,
    // and p7 follows at 1. An absent name gives -1.
    EXPECT_EQ(layout.FindValueParam(3, buffer), 0);
    EXPECT_EQ(buffer, -1);
    EXPECT_EQ(layout.GetValueParams()[0].location, 11);
    EXPECT_EQ(layout.FindValueParam(7, buffer), 1);
    EXPECT_EQ(layout.FindValueParam(5, buffer), -1);

    // A matrix built-in carries the top bit: a negative index, found by the
    // signed search.
    layout.AddMatrixParam(20, kGpuProgramBaseFloat, "deroz_MatrixV", 4, 4, -1, &names);
    EXPECT_EQ(layout.GetState(), GpuProgramParamLayout::kStateChanged);
    const int32_t matrixV = FastPropertyName::InternName("deroz_MatrixV");
    ASSERT_LT(matrixV, 0);
    // The negative index sorts ahead of 3, so the matrix takes position 0 and p3 moves to 1. The
    // search is right although the state is kStateChanged and MakeReady was not called again.
    EXPECT_EQ(layout.FindValueParam(matrixV, buffer), 0);
    EXPECT_EQ(layout.GetValueParams()[0].location, 20);
    EXPECT_EQ(layout.FindValueParam(3, buffer), 1);

    // Built-ins stay out of the name list.
    EXPECT_EQ(std::vector<int32_t>(names.begin(), names.end()), (std::vector<int32_t>{3, 7}));
}

TEST_F(GpuProgramParamLayoutTests, ConstantBufferParametersAreFoundWithTheirBuffer)
{
    // Makes room for two buffers, so 0 and 1 are the valid buffer indices for the parameters
    // below.
    layout.ClearConstantBuffers(2);
    layout.AddConstantBuffer(FastPropertyName::InternName("cb0"), 64, 0);
    layout.AddConstantBuffer(FastPropertyName::InternName("cb1"), 32, 1);
    layout.AddVectorParam(16, kGpuProgramBaseFloat, 4, "p2", 1, nullptr);
    layout.AddVectorParam(0, kGpuProgramBaseFloat, 4, "p6", 1, nullptr);
    layout.AddVectorParam(3, kGpuProgramBaseFloat, 4, "p4", -1, nullptr);
    {
        LogCapture capture;
        // Index 2 is one past the end: the parameter is dropped with a log line, and the later
        // search for p5 finds nothing.
        layout.AddVectorParam(0, kGpuProgramBaseFloat, 4, "p5", 2, nullptr);
        EXPECT_NE(capture.Text().find("constant buffer 2 of 2"), std::string::npos) << capture.Text();
    }
    int32_t buffer = -1;
    // Positions count within a buffer. In buffer 1, p2 is at 0 and p6 at 1, although p6 has the
    // lower location; p4 is at 0 again, in the list outside the buffers, reported as -1.
    EXPECT_EQ(layout.FindValueParam(6, buffer), 1);
    EXPECT_EQ(buffer, 1);
    EXPECT_EQ(layout.FindValueParam(4, buffer), 0);
    EXPECT_EQ(buffer, -1);
    EXPECT_EQ(layout.FindValueParam(5, buffer), -1);
    EXPECT_EQ(layout.GetLookupKeys().size(), 3u);
}

TEST_F(GpuProgramParamLayoutTests, PerDrawMatricesFillTheirBindingInsteadOfAParameter)
{
    // This built-in is recognised by name and fills binding 0, so the list of ordinary value
    // parameters stays empty. Unused bindings keep location -1.
    layout.AddMatrixParam(5, kGpuProgramBaseFloat, "glstate_matrix_mvp", 4, 4, -1, nullptr);
    EXPECT_EQ(layout.GetValueParams().size(), 0u);
    const PerDrawMatrixBinding& mvp = layout.GetPerDrawMatrixBindings()[0];
    EXPECT_EQ(mvp.location, 5);
    EXPECT_EQ(mvp.rowCount, 4);
    EXPECT_EQ(mvp.columnCount, 4);
    EXPECT_EQ(mvp.constantBufferWord, 0u);
    for (int i = 1; i < kBuiltinPerDrawMatrixCount; ++i)
        EXPECT_EQ(layout.GetPerDrawMatrixBindings()[i].location, -1);

    layout.ClearConstantBuffers(1);
    layout.AddConstantBuffer(0x1234, 128, 3);
    layout.AddMatrixParam(64, kGpuProgramBaseFloat, "_Object2World", 4, 4, 0, nullptr);
    EXPECT_EQ(layout.GetPerDrawMatrixBindings()[2].location, 64);
    // The word packs the buffer's third argument into the upper half and its name into the lower:
    // 3 << 16 | 0x1234 is 0x00031234. A matrix outside a constant buffer has 0 here.
    EXPECT_EQ(layout.GetPerDrawMatrixBindings()[2].constantBufferWord, 0x00031234u);
}

TEST_F(GpuProgramParamLayoutTests, ParameterBufferHoldsSectionsInOrder)
{
    // A single float, added before p0. The buffer must still list p0 first, since its sections
    // follow the sorted order.
    layout.AddVectorParam(1, kGpuProgramBaseFloat, 1, "p1", -1, nullptr);
    layout.AddVectorParam(2, kGpuProgramBaseFloat, 4, "p0", -1, nullptr);
    layout.AddMatrixParam(3, kGpuProgramBaseFloat, "p2", 4, 4, -1, nullptr);
    layout.AddTextureParam("p3", 0, -1, kTexDim2D, nullptr);
    layout.AddBufferParam(-1, "p4", nullptr, -1, 0);

    FakePropertySheet sheet;
    // p1 has one component, so 2.5 is written and the 7 must not appear in the buffer.
    sheet.Add(1, {2.5f, 7.0f});
    sheet.Add(0, {1, 2, 3, 4});
    sheet.Add(3, {}, ShaderTextureValue{42, kTexDim2D});
    FakePropertySheet global;
    global.Add(4, {}, {}, 77);

    dynamic_array<uint8_t> buffer;
    ParamPatchLists patches;
    bool needsResolve = false;
    // The 1000 is the offset at which this buffer is taken to start. It is added to the patch
    // offsets and leaves the buffer's contents alone.
    layout.PrepareValues(AsPropertySheet(sheet), AsPropertySheet(global), buffer, 1000, &patches, needsResolve);

    // A value is its parameter index followed by its data. The single float p1 still takes four
    // words, filled up with zeros. Word 10 is the index of the matrix, whose 16 words start at
    // word 11.
    std::vector<uint32_t> expected = {
        0, FloatWord(1), FloatWord(2), FloatWord(3), FloatWord(4), 1, FloatWord(2.5f), 0, 0, 0, 2};
    for (int i = 0; i < 16; ++i)
        expected.push_back(0); // p2 is in no sheet: the default
    // 0xFFFFFFFF at word 27 ends the values. The texture section is a count of 1 and a triple:
    // unit 0, sampler -1, texture 42. Then comes the buffer section, with index 0, buffer 77 at
    // word 33, and another end mark.
    expected.insert(expected.end(), {0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu, 42, 0, 77, 0xFFFFFFFFu});
    EXPECT_EQ(BufferWords(buffer), expected);

    // The sheet's values need no patch; the default matrix and the global
    // buffer do.
    EXPECT_TRUE(patches.lists[ParamPatchLists::kVectors].size() == 0);
    ASSERT_EQ(patches.lists[ParamPatchLists::kMatrices].size(), 1u);
    // Slot -1 means the value was found nowhere. The name is kept in the patch, and the offset
    // points at the matrix data in word 11: 1000 + 44 = 1044.
    EXPECT_EQ(patches.lists[ParamPatchLists::kMatrices][0].slot, -1);
    EXPECT_EQ(patches.lists[ParamPatchLists::kMatrices][0].name, 2);
    EXPECT_EQ(patches.lists[ParamPatchLists::kMatrices][0].offset, 1000u + 11 * 4);
    ASSERT_EQ(patches.lists[ParamPatchLists::kBuffers].size(), 1u);
    // Slot 0 is the position of p4 in the global sheet. Its value sits in word 33, so the offset
    // is 1000 + 132 = 1132.
    EXPECT_EQ(patches.lists[ParamPatchLists::kBuffers][0].slot, 0);
    EXPECT_EQ(patches.lists[ParamPatchLists::kBuffers][0].offset, 1000u + 33 * 4);
    EXPECT_FALSE(needsResolve);

    // A texture from a default needs resolving at replay.
    dynamic_array<uint8_t> second;
    // Both sheets may be null; the lookups then fall through to their defaults.
    layout.PrepareValues(nullptr, nullptr, second, 0, &patches, needsResolve);
    EXPECT_TRUE(needsResolve);
    ASSERT_EQ(patches.lists[ParamPatchLists::kTextures].size(), 1u);
}

TEST_F(GpuProgramParamLayoutTests, SheetValuesWriteOnlyWhatTheSheetHolds)
{
    layout.AddVectorParam(1, kGpuProgramBaseFloat, 4, "p0", -1, nullptr);
    layout.AddVectorParam(2, kGpuProgramBaseFloat, 4, "p1", -1, nullptr);
    layout.AddTextureParam("p2", 0, -1, kTexDim2D, nullptr);
    layout.AddTextureParam("p3", 1, -1, kTexDimCube, nullptr);
    // kTexDimAny accepts whichever dimension the sheet supplies, here a cube. The other three
    // slots demand an exact match.
    layout.AddTextureParam("p4", 2, -1, kTexDimAny, nullptr);
    layout.AddTextureParam("p5", 3, -1, kTexDim2D, nullptr);

    FakePropertySheet sheet;
    sheet.Add(1, {5, 6, 7, 8});
    sheet.Add(2, {}, ShaderTextureValue{10, kTexDim2D});
    sheet.Add(3, {}, ShaderTextureValue{11, kTexDim2D}); // wrong dimension
    sheet.Add(4, {}, ShaderTextureValue{12, kTexDimCube});
    sheet.Add(5, {}, ShaderTextureValue{0, kTexDim2D}); // no texture

    dynamic_array<uint8_t> buffer;
    layout.PrepareSheetValues(*AsPropertySheet(sheet), buffer);
    // p0 is not in the sheet, so the values begin with index 1 and end at word 5. Of four textures
    // two remain: p3 is left out for its dimension and p5 for having texture 0. The count in word
    // 6 is therefore 2, followed by the triples for units 0 and 2.
    EXPECT_EQ(BufferWords(buffer),
              (std::vector<uint32_t>{1, FloatWord(5), FloatWord(6), FloatWord(7), FloatWord(8), 0xFFFFFFFFu, 2, 0,
                                     0xFFFFFFFFu, 10, 2, 0xFFFFFFFFu, 12, 0xFFFFFFFFu}));

    RecordingGfxDevice device;
    const uint8_t* const textures = buffer.data() + 6 * 4;
    // The returned pointer lies just behind the section: 4 bytes for the count plus two triples of
    // 12 bytes. A caller can go on reading the next section from there.
    EXPECT_EQ(GpuProgramParamLayout::ApplyTextures(textures, device, kShaderFragment), textures + 4 + 24);
    // The two textures are bound in a single device call, not one by one.
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_EQ(device.Calls()[0], "SetTextures(2, 2, [0:-1:10 2:-1:12])");
}

TEST_F(GpuProgramParamLayoutTests, BufferParametersTakeTheirBindPointOnOpenGL)
{
    // Installed before the first parameter is added, because the placement under test is the one
    // for an OpenGL renderer.
    SetGfxDevice(NewWithLabel<RecordingGfxDevice>(MemoryLabel::GfxDevice, kGfxRendererOpenGLES3x));
    layout.AddBufferParam(2, "p0", nullptr, 1, 8);
    layout.AddBufferParam(-1, "p1", nullptr, 0, 4);
    layout.AddBufferParam(0, "p2", nullptr, -1, 0);
    const dynamic_array<GpuProgramBufferParam>& params = layout.GetBufferParams();
    // The first argument is the position in the list. p0 at 2 stretches it to three entries, p1
    // with -1 is appended at 3, and p2 then fills 0. Position 1 was never given a parameter and
    // keeps the name -1.
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, 2);
    EXPECT_EQ(params[1].name, -1);
    EXPECT_EQ(params[2].name, 0);
    EXPECT_EQ(params[2].counterBinding, 1);
    EXPECT_EQ(params[2].counterOffset, 8);
    EXPECT_EQ(params[3].name, 1);

    LogCapture capture;
    // A position this large would stretch the list to over a billion entries, so it is refused
    // with a log line and the size stays 4.
    layout.AddBufferParam(1 << 30, "p3", nullptr, -1, 0);
    EXPECT_EQ(params.size(), 4u);
    EXPECT_NE(capture.Text().find("above the limit"), std::string::npos) << capture.Text();
}
