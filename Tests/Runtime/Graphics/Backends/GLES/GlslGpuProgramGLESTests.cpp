/*
 * Creates GLSL programs on a live GL context and checks them through GL queries, the captured log
 * and the parameter layout. SetUp resets the caps and then brings up display, context and name
 * table, and a test picks its level with InitLevel before it creates a program. Make stores the
 * program and its output in the fixture, which keeps both alive until TearDown. To test uploads, a
 * byte buffer is built by hand from layout indices and passed to ApplyParameters, and the uniforms
 * are then read back from the driver.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Counts the vector uploads that reach the driver.
int gGlslVec4Uploads = 0;
// Holds the driver's own entry while the counting function sits in the call layer's table. It has
// to be set before the first counted upload, because the counting function calls through it.
PFNGLUNIFORM4FVPROC gGlslRealUniform4fv = nullptr;

// The call layer's table takes a plain function pointer with the GL calling convention, which
// can't carry state. That is why the counter and the saved pointer are file-level variables.
void GL_APIENTRY CountingGlslUniform4fv(const GLint location, const GLsizei count, const GLfloat* const value)
{
    ++gGlslVec4Uploads;
    // Forwarding keeps the uploads real, so the test can read _Tint back from the program after
    // counting.
    gGlslRealUniform4fv(location, count, value);
}

// A parameter buffer built by hand: value entries, the end of the section,
// no textures, no buffers.
class GlslParamBufferWriter
{
public:
    // Appends one entry, the parameter's index in the layout followed by its floats, and returns
    // the writer for chaining. {2.7f, -1.5f} becomes the index, 2.7, -1.5, 0, 0: five words, 20
    // bytes. The local array takes at most 16 values.
    GlslParamBufferWriter& Value(const int32_t index, std::initializer_list<float> values)
    {
        Word(index);
        float words[16] = {};
        std::copy(values.begin(), values.end(), words);
        // An entry is either a 4-float vector or a 16-float matrix, with the rest left at zero. A
        // 3x3 matrix must therefore be passed with its padding, as 16 floats.
        const size_t count = values.size() > 4 ? 16 : 4;
        for (size_t i = 0; i < count; ++i)
            Word(words[i]);
        return *this;
    }
    // The returned pointer refers to the writer's own storage, so it holds only while the writer
    // lives and nothing more is appended. Each call adds the end words again, so a writer is
    // finished once.
    const uint8_t* Finish()
    {
        // The first -1 stands where the next entry's index would be, and no parameter has a
        // negative index, so it can end the value entries.
        Word(-1);
        Word(0);
        Word(-1);
        return bytes.data();
    }

private:
    // T has to be four bytes wide, which int32_t, int and float are here. Copying the raw bytes
    // keeps a float's bit pattern and leaves indices and values packed without gaps.
    template <typename T>
    void Word(const T value)
    {
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    std::vector<uint8_t> bytes;
};
} // namespace

// GLSL programs on a real context: Mesa's surfaceless display with llvmpipe.
class GlslGpuProgramGLESTest : public ::testing::Test
{
protected:
    // The caps are global, so they are reset first to keep an earlier test's level from leaking
    // into this one. A failed ASSERT here ends SetUp, and the test body is then not run.
    void SetUp() override
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        ASSERT_TRUE(InitializeGLDisplay());
        context = CreateGLContext(GLContextParams(), nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(MakeGLContextCurrent(context));
        // Layout lookups go through interned names, so the table must exist before the first
        // program is made or the first name looked up.
        FastPropertyName::InitializeNameTable();
    }
    // Programs go before the name table and the context, so that GL calls made by their
    // destructors still find a context. The global caps are reset last, which leaves nothing of
    // this level for the next test.
    void TearDown() override
    {
        for (CreateGpuProgramOutput* output : outputs)
            delete output;
        for (GpuProgram* program : programs)
            DeleteWithLabel(program, MemoryLabel::GfxDevice);
        FastPropertyName::CleanupNameTable();
        DestroyGLContext(context);
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
    }

    // Needs the current context from SetUp and must run before Make. Tests read the caps and call
    // through layer.gl right after it.
    void InitLevel(GLESLevel level)
    {
        layer.Init(level);
        layer.ResetState(nullptr);
    }

    // Returns a reference that stays valid until TearDown deletes the program. A text that fails
    // to compile still yields an object, one that reports itself unsupported, so the dereference
    // also holds for the broken shader. The kind passed is GLES3 even in the test that runs at
    // level ES 3.1.
    GlslGpuProgramGLES& Make(const char* const text, const char* const shaderName = "Test/Shader")
    {
        // Handing over the shared list lets a test see which property names the creation
        // registered.
        CreateGpuProgramOutput* const output = new CreateGpuProgramOutput(&names, shaderName);
        outputs.push_back(output);
        GpuProgram* const program = CreateGlslGpuProgramGLES(kShaderGpuProgramGLES3, text, *output);
        programs.push_back(program);
        return static_cast<GlslGpuProgramGLES&>(*program);
    }
    // The index counts Make calls. Only usable when the output has a layout: after an empty text
    // or a failed compile, paramLayout is null.
    GpuProgramParamLayout& LayoutOf(const size_t index) { return *outputs[index]->paramLayout; }

    // The value parameter of a property name, or null.
    const GpuProgramValueParam* Param(const GpuProgramParamLayout& layout, const char* const name)
    {
        // A buffer that stays negative means a plain uniform, and the index then counts in the
        // layout's own list. Otherwise the index counts within that constant buffer's list:
        // "colors2" in the array test is found in buffer 0.
        int32_t buffer = -1;
        const int32_t index = layout.FindValueParam(FastPropertyName::InternName(name), buffer);
        if (index < 0)
            return nullptr;
        return buffer < 0 ? &layout.GetValueParams()[index] : &layout.GetConstantBuffer(buffer).valueParams[index];
    }
    // Gives the index a parameter buffer entry starts with, negative if the name is unknown. The
    // buffer number is dropped, so this suits only uniforms outside constant buffers.
    int32_t ParamIndex(const GpuProgramParamLayout& layout, const char* const name)
    {
        int32_t buffer = -1;
        return layout.FindValueParam(FastPropertyName::InternName(name), buffer);
    }

    GLContext* context = nullptr;
    GLCallLayerGLES layer;
    // Shared by the outputs that Make creates. The ids are kept in ascending order, so a test has
    // to compare against a sorted list.
    SortedIntVector names;
    // Owned by the fixture. The two lists can differ in length, because a test with an output on
    // its stack adds only the program.
    std::vector<CreateGpuProgramOutput*> outputs;
    std::vector<GpuProgram*> programs;
};

// The same text is compiled for each stage, and the #ifdef blocks select what that stage sees.
// _Color stands outside the blocks, so both stages declare it and the linker merges it into one
// uniform.
TEST_F(GlslGpuProgramGLESTest, OneTextWithBothStagesLinks)
{
    InitLevel(kGLESLevelES3);
    const char* const text = "#version 300 es\n"
                             "uniform vec4 _Color;\n"
                             "#ifdef VERTEX\n"
                             "in vec4 _glesVertex;\n"
                             "void main() { gl_Position = _glesVertex * _Color.x; }\n"
                             "#endif\n"
                             "#ifdef GEOMETRY\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "out vec4 fragColor;\n"
                             "void main() { fragColor = _Color; }\n"
                             "#endif\n";
    GlslGpuProgramGLES& program = Make(text);
    ASSERT_TRUE(program.IsSupported());
    // The kind reported is the desktop one, although Make asked for a GLES3 program.
    EXPECT_EQ(program.GetProgramKind(), kShaderGpuProgramGLCore32);
    ASSERT_NE(program.GetGLProgram(), 0u);
    EXPECT_TRUE(program.HasStage(GlslGpuProgramGLES::kSlotVertex));
    EXPECT_TRUE(program.HasStage(GlslGpuProgramGLES::kSlotFragment));
    // A geometry block holding a line break is no stage.
    EXPECT_FALSE(program.HasStage(GlslGpuProgramGLES::kSlotGeometry));
    EXPECT_EQ(program.GetShader(GlslGpuProgramGLES::kSlotGeometry), 0u);

    // Position has the fixed location 0 and feeds slot 0 from channel 0, so the slot mask is 1 <<
    // 0 = 1.
    EXPECT_EQ(layer.gl.glGetAttribLocation(program.GetGLProgram(), "_glesVertex"), 0);
    const VertexChannelBindings& bindings = *outputs[0]->channelBindings;
    EXPECT_EQ(bindings.inputSlotMask, 1u);
    EXPECT_EQ(bindings.slotChannels[0], 0);
    const GpuProgramParamLayout& layout = LayoutOf(0);
    EXPECT_EQ(layout.GetState(), GpuProgramParamLayout::kStateReady);
    const GpuProgramValueParam* const color = Param(layout, "_Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->location, layer.gl.glGetUniformLocation(program.GetGLProgram(), "_Color"));
    // One id is registered, although two stages declare the uniform.
    EXPECT_EQ(std::vector<int32_t>(names.begin(), names.end()),
              std::vector<int32_t>{FastPropertyName::InternName("_Color")});
}

// An empty text counts as supported: nothing is compiled or linked, so there is no GL name and no
// layout.
TEST_F(GlslGpuProgramGLESTest, EmptyTextIsSupportedWithoutAGLProgram)
{
    InitLevel(kGLESLevelES3);
    GlslGpuProgramGLES& program = Make("");
    EXPECT_TRUE(program.IsSupported());
    EXPECT_EQ(program.GetGLProgram(), 0u);
    EXPECT_EQ(outputs[0]->paramLayout, nullptr);

    // The output has no layout to pass, so an empty one takes its place, with a buffer that holds
    // only the end words. Applying them must leave the current program as it was.
    GpuProgramParamLayout layout;
    GlslParamBufferWriter buffer;
    const uint32_t before = layer.GetCurrentProgram();
    program.ApplyParameters(layout, buffer.Finish());
    EXPECT_EQ(layer.GetCurrentProgram(), before);
}

// Applies the same buffer twice and then a changed one, and counts how many vector uploads reach
// the driver. It also checks how integers and a 3x3 matrix are converted from the buffer's floats.
TEST_F(GlslGpuProgramGLESTest, AppliedValuesReachTheProgramOnlyWhenTheyChange)
{
    InitLevel(kGLESLevelES3);
    const char* const text = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "uniform vec4 _Tint;\n"
                             "uniform ivec2 _Cell;\n"
                             "uniform mat3 _Rotation;\n"
                             "void main() { gl_Position = vec4(_Rotation * _Tint.xyz, float(_Cell.x + _Cell.y)); }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "out vec4 c;\n"
                             "void main() { c = vec4(1.0); }\n"
                             "#endif\n";
    GlslGpuProgramGLES& program = Make(text);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParamLayout& layout = LayoutOf(0);

    // The swap comes after Make, so nothing uploaded during creation is counted. _Tint is the only
    // float vec4 here, hence the only uniform that goes through this entry.
    gGlslRealUniform4fv = layer.gl.glUniform4fv;
    layer.gl.glUniform4fv = &CountingGlslUniform4fv;
    gGlslVec4Uploads = 0;

    const int32_t tint = ParamIndex(layout, "_Tint");
    const int32_t cell = ParamIndex(layout, "_Cell");
    const int32_t rotation = ParamIndex(layout, "_Rotation");
    ASSERT_GE(tint, 0);
    ASSERT_GE(cell, 0);
    ASSERT_GE(rotation, 0);
    GlslParamBufferWriter first;
    // The matrix comes as four columns of four floats. A mat3 takes the first three of the first
    // three columns, so each 99 marks padding that must not reach the program.
    first.Value(tint, {1, 2, 3, 4})
        .Value(cell, {2.7f, -1.5f})
        .Value(rotation, {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 99, 99, 99, 99});
    // Finished once and kept, since the same bytes are applied twice.
    const uint8_t* const firstBuffer = first.Finish();
    program.ApplyParameters(layout, firstBuffer);
    program.ApplyParameters(layout, firstBuffer);
    // The second call finds _Tint unchanged at 1, 2, 3, 4 and sends nothing, so two calls make one
    // upload.
    EXPECT_EQ(gGlslVec4Uploads, 1);
    EXPECT_EQ(layer.GetCurrentProgram(), program.GetGLProgram());

    GlslParamBufferWriter second;
    // Only the last component differs, 5 instead of 4, which is enough to send the whole vector
    // again. _Cell and _Rotation are absent from this buffer and keep the values from the first
    // one.
    second.Value(tint, {1, 2, 3, 5});
    program.ApplyParameters(layout, second.Finish());
    EXPECT_EQ(gGlslVec4Uploads, 2);
    layer.gl.glUniform4fv = gGlslRealUniform4fv;

    const GLuint name = program.GetGLProgram();
    GLint cellValue[2] = {};
    layer.gl.glGetUniformiv(name, layer.gl.glGetUniformLocation(name, "_Cell"), cellValue);
    // Conversion to int cuts toward zero: 2.7 gives 2 and -1.5 gives -1, where rounding down would
    // give -2.
    EXPECT_EQ(cellValue[0], 2);
    EXPECT_EQ(cellValue[1], -1);
    const auto getUniformfv = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(GetGLProcAddress("glGetUniformfv"));
    float rotationValue[9] = {};
    getUniformfv(name, layer.gl.glGetUniformLocation(name, "_Rotation"), rotationValue);
    // Reading back 1 to 9 without a gap shows that the padding was dropped and the column order
    // kept.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(rotationValue[i], static_cast<float>(i + 1)) << i;
    float tintValue[4] = {};
    getUniformfv(name, layer.gl.glGetUniformLocation(name, "_Tint"), tintValue);
    EXPECT_EQ(tintValue[3], 5.0f);
}

TEST_F(GlslGpuProgramGLESTest, MoreSamplersThanTextureUnitsMarkTheProgramUnsupported)
{
    InitLevel(kGLESLevelES3);
    // The sampler counts rest on this limit: 17 + 16 = 33 against 32 units. With a higher limit
    // the program would rightly be supported.
    ASSERT_EQ(GetGraphicsCaps().maxTextureUnits, 32);
    // 17 samplers in the vertex stage and 16 in the fragment stage: within
    // each stage's limit, one too many together.
    std::string text = "#version 300 es\n#ifdef VERTEX\n";
    std::string sum;
    for (int i = 0; i < 17; ++i)
    {
        text += "uniform sampler2D v" + std::to_string(i) + ";\n";
        // Each sampler has to contribute to the result. The linker may drop unused uniforms, and
        // the total would then fall below 33.
        sum += " + texture(v" + std::to_string(i) + ", vec2(0.5))";
    }
    text += "void main() { gl_Position = vec4(0.0)" + sum + "; }\n#endif\n#ifdef FRAGMENT\n";
    sum.clear();
    for (int i = 0; i < 16; ++i)
    {
        text += "uniform sampler2D f" + std::to_string(i) + ";\n";
        sum += " + texture(f" + std::to_string(i) + ", vec2(0.5))";
    }
    text += "out vec4 c;\nvoid main() { c = vec4(0.0)" + sum + "; }\n#endif\n";

    // The capture has to exist before Make, because the warning is written during creation.
    LogCapture capture;
    GlslGpuProgramGLES& program = Make(text.c_str(), "Many/Samplers");
    // The driver links this program and the layout lists all 33 textures. The refusal comes from
    // the count alone, not from a GL failure.
    EXPECT_NE(program.GetGLProgram(), 0u) << capture.Text();
    EXPECT_EQ(LayoutOf(0).GetTextureParams().size(), 33u);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_NE(
        capture.Text().find(
            "Warning: Shader 'Many/Samplers' exceeds the number of texture image units, marking as unsupported.\n"),
        std::string::npos)
        << capture.Text();
}

TEST_F(GlslGpuProgramGLESTest, CompileFailureIsReportedAndLeavesTheProgramUnsupported)
{
    InitLevel(kGLESLevelES3);
    // Only the fragment stage is broken, so one bad stage is enough to leave no program and no
    // layout.
    const char* const text = "#version 300 es\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = undeclared; }\n#endif\n";
    LogCapture capture;
    GlslGpuProgramGLES& program = Make(text, "Broken/Shader");
    EXPECT_FALSE(program.IsSupported());
    EXPECT_EQ(program.GetGLProgram(), 0u);
    EXPECT_EQ(outputs[0]->paramLayout, nullptr);
    const std::string log = capture.Text();
    const size_t compileError = log.find("GLSL compile error");
    const size_t note = log.find("Note: Creation of internal variant of shader 'Broken/Shader' failed.\n");
    ASSERT_NE(compileError, std::string::npos) << log;
    ASSERT_NE(note, std::string::npos) << log;
    // The driver's compile error comes before the note that names the shader, so the log gives the
    // cause first.
    EXPECT_LT(compileError, note);

    // Without a shader name.
    capture.Clear();
    // This output lives on the stack and must stay out of the outputs list, whose entries TearDown
    // deletes. Only the program is handed to the fixture.
    CreateGpuProgramOutput unnamed;
    GpuProgram* const again = CreateGlslGpuProgramGLES(kShaderGpuProgramGLES3, text, unnamed);
    programs.push_back(again);
    EXPECT_NE(capture.Text().find("Note: Creation of internal variant of shader '<unknown>' failed.\n"),
              std::string::npos);
}

TEST_F(GlslGpuProgramGLESTest, ArrayUniformsGiveOneParameterPerElement)
{
    InitLevel(kGLESLevelES3);
    // Indexing by the uniform pick keeps all four elements active. With constant indices the
    // linker could shorten the arrays.
    const char* const text = "#version 300 es\n"
                             "#ifdef VERTEX\n"
                             "uniform vec4 color[4];\n"
                             "uniform int pick;\n"
                             "layout(std140) uniform Block { vec4 tint; vec4 colors[4]; };\n"
                             "void main() { gl_Position = color[pick] + colors[pick] + tint; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    GlslGpuProgramGLES& program = Make(text);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParamLayout& layout = LayoutOf(0);
    const GLuint name = program.GetGLProgram();

    const GpuProgramValueParam* const base = Param(layout, "color");
    ASSERT_NE(base, nullptr);
    // A column count of 0 tells the entry for the whole array from its vec4 elements, which have
    // 4. It shares its location with element 0, as GL resolves "color" and "color[0]" alike.
    EXPECT_EQ(base->columnCount, 0);
    EXPECT_EQ(base->location, layer.gl.glGetUniformLocation(name, "color"));
    for (int e = 0; e < 4; ++e)
    {
        SCOPED_TRACE(e);
        // The layout's element names have no brackets: GL's "color[2]" is "color2" here.
        const GpuProgramValueParam* const element = Param(layout, ("color" + std::to_string(e)).c_str());
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->columnCount, 4);
        EXPECT_EQ(element->location, layer.gl.glGetUniformLocation(name, ("color[" + std::to_string(e) + "]").c_str()));
    }

    ASSERT_EQ(layout.GetConstantBufferCount(), 1u);
    EXPECT_EQ(layout.GetConstantBuffer(0).name, FastPropertyName::InternName("Block"));
    // Under std140 tint takes 16 bytes and the four colors 16 each: 16 + 4 * 16 = 80.
    EXPECT_EQ(layout.GetConstantBuffer(0).size, 80);
    int32_t buffer = -1;
    ASSERT_GE(layout.FindValueParam(FastPropertyName::InternName("colors2"), buffer), 0);
    EXPECT_EQ(buffer, 0);
    // Inside a constant buffer the location is a byte offset, not a GL location. tint is at 0 and
    // the array follows at 16, so colors2 is at 16 + 16 * 2 = 48.
    EXPECT_EQ(Param(layout, "tint")->location, 0);
    EXPECT_EQ(Param(layout, "colors")->location, 16);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(Param(layout, ("colors" + std::to_string(e)).c_str())->location, 16 + 16 * e) << e;
}

TEST_F(GlslGpuProgramGLESTest, SamplersTakeUnitsInOrderAndBuiltinNamesAreMapped)
{
    InitLevel(kGLESLevelES3);
    const char* const text = "#version 300 es\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\n"
                             "struct LightSource { vec4 diffuse; vec4 position; };\n"
                             "uniform LightSource _glesLightSource[4];\n"
                             "uniform sampler2D _MainTex;\n"
                             "uniform samplerCube _Cube;\n"
                             "uniform highp sampler2DShadow hlslcc_zcmp_ShadowMap;\n"
                             "out vec4 c;\n"
                             "void main() { c = _glesLightSource[2].diffuse + vec4(gl_DepthRange.near)"
                             " + texture(_MainTex, vec2(0.5)) + texture(_Cube, vec3(1.0))"
                             " + vec4(texture(hlslcc_zcmp_ShadowMap, vec3(0.5))); }\n"
                             "#endif\n";
    GlslGpuProgramGLES& program = Make(text);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParamLayout& layout = LayoutOf(0);
    const GLuint name = program.GetGLProgram();

    const dynamic_array<GpuProgramTextureParam>& textures = layout.GetTextureParams();
    ASSERT_EQ(textures.size(), 3u);
    // The test doesn't assume which sampler comes first, only that entry n uses unit n and that
    // the program's sampler uniform was set to n.
    for (size_t unit = 0; unit < textures.size(); ++unit)
    {
        SCOPED_TRACE(unit);
        const GpuProgramTextureParam& texture = textures[unit];
        EXPECT_EQ(texture.textureUnit, static_cast<int32_t>(unit));
        FastPropertyName property;
        property.index = texture.name;
        // The layout drops the "hlslcc_zcmp_" prefix, so it is put back for the GL lookup, which
        // knows only the name in the text.
        const std::string glslName =
            std::string(property.GetName()) == "_ShadowMap" ? "hlslcc_zcmp_ShadowMap" : property.GetName();
        // Starts at -1 so that a query that writes nothing can't pass for unit 0.
        GLint bound = -1;
        layer.gl.glGetUniformiv(name, layer.gl.glGetUniformLocation(name, glslName.c_str()), &bound);
        EXPECT_EQ(bound, static_cast<GLint>(unit)) << glslName;
        // The shadow sampler counts as a plain 2D texture; only the cube map differs.
        EXPECT_EQ(texture.dimension, glslName == "_Cube" ? kTexDimCube : kTexDim2D);
    }

    // The array index moves from the middle of the GL name to the end of the built-in one:
    // "_glesLightSource[2].diffuse" is found as "deroz_LightColor2".
    const GpuProgramValueParam* const light = Param(layout, "deroz_LightColor2");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->location, layer.gl.glGetUniformLocation(name, "_glesLightSource[2].diffuse"));
    // "gl_" uniforms are the driver's; built-ins stay out of the name list.
    for (const GpuProgramValueParam& param : layout.GetValueParams())
    {
        FastPropertyName property;
        property.index = param.name;
        EXPECT_STRNE(std::string(property.GetName()).substr(0, 3).c_str(), "gl_");
    }
    // The driver does report a "gl_" uniform for the depth range.
    bool driverReportsDepthRange = false;
    GLint active = 0;
    layer.gl.glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &active);
    for (GLint i = 0; i < active; ++i)
    {
        char uniformName[64] = {};
        GLint size = 0;
        GLenum type = 0;
        layer.gl.glGetActiveUniform(name, i, sizeof(uniformName), nullptr, &size, &type, uniformName);
        driverReportsDepthRange = driverReportsDepthRange || std::string(uniformName).starts_with("gl_DepthRange");
    }
    // Without this check the loop above would also pass on a driver that lists no such uniform,
    // and would show nothing about the filtering.
    EXPECT_TRUE(driverReportsDepthRange);
    std::vector<int32_t> expected = {FastPropertyName::InternName("_MainTex"), FastPropertyName::InternName("_Cube"),
                                     FastPropertyName::InternName("_ShadowMap")};
    // The ids follow the order of interning, which need not match the list, so they are sorted
    // before the comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(std::vector<int32_t>(names.begin(), names.end()), expected);
}

TEST_F(GlslGpuProgramGLESTest, ArraysAreCutTo99Elements)
{
    InitLevel(kGLESLevelES3);
    // The index is a uniform, so the linker has to keep all 120 elements and the cut is left to
    // the layout code.
    const char* const text =
        "#version 300 es\n"
        "#ifdef VERTEX\nuniform vec4 big[120];\nuniform int pick;\nvoid main() { gl_Position = big[pick]; }\n#endif\n"
        "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    LogCapture capture;
    GlslGpuProgramGLES& program = Make(text);
    ASSERT_TRUE(program.IsSupported()) << capture.Text();
    EXPECT_NE(capture.Text().find("GLSL: array sizes larger than 99 not supported"), std::string::npos)
        << capture.Text();
    const GpuProgramParamLayout& layout = LayoutOf(0);
    // The base name, 99 elements and pick.
    EXPECT_EQ(layout.GetValueParams().size(), 101u);
    ASSERT_NE(Param(layout, "big98"), nullptr);
    EXPECT_EQ(Param(layout, "big98")->location, layer.gl.glGetUniformLocation(program.GetGLProgram(), "big[98]"));
    // Elements count from 0, so 98 is the last of the 99 kept. Element 99 is still active in GL
    // but has no parameter.
    EXPECT_EQ(Param(layout, "big99"), nullptr);
}

TEST_F(GlslGpuProgramGLESTest, StorageBlockAndItsCounterMakeOneBufferParameter)
{
    InitLevel(kGLESLevelES31);
    // The text is "#version 310 es" and uses a storage block and an atomic counter, which ES 3.0
    // lacks.
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    const char* const text = "#version 310 es\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\n"
                             "precision highp float;\n"
                             "layout(std430, binding = 2) buffer data { uint values[]; };\n"
                             "layout(binding = 1, offset = 4) uniform atomic_uint data_counter;\n"
                             "out vec4 c;\n"
                             "void main() { values[0] = atomicCounterIncrement(data_counter); c = vec4(1.0); }\n"
                             "#endif\n";
    LogCapture capture;
    GlslGpuProgramGLES& program = Make(text);
    ASSERT_TRUE(program.IsSupported()) << capture.Text();
    const dynamic_array<GpuProgramBufferParam>& buffers = LayoutOf(0).GetBufferParams();
    // The counter gets no entry of its own. "data_counter" is matched by name to the block "data"
    // and fills that entry's counter fields with the binding 1 and offset 4 from its layout
    // qualifier.
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].name, FastPropertyName::InternName("data"));
    EXPECT_EQ(buffers[0].bindPoint, 2);
    EXPECT_EQ(buffers[0].counterBinding, 1);
    EXPECT_EQ(buffers[0].counterOffset, 4);
}

// Goes through the device instead of calling the creation function directly, so the factory has to
// be registered and the device set before the first request.
TEST_F(GlslGpuProgramGLESTest, DeviceFactoryMakesGlslProgramsForTheLevel)
{
    InitLevel(kGLESLevelES3);
    ASSERT_EQ(GetGraphicsCaps().gles.level, kGLESLevelES3);
    RegisterGlslGpuProgramFactory();
    RecordingGfxDevice* const device = NewWithLabel<RecordingGfxDevice>(MemoryLabel::GfxDevice, kGfxRendererOpenGLES3x);
    SetGfxDevice(device);
    const char* const text = "#version 300 es\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    CreateGpuProgramOutput es31Output;
    // The text itself would compile at this level. The requested kind, ES 3.1 on an ES 3.0 level,
    // is what makes the factory return null.
    EXPECT_EQ(device->CreateGpuProgram(kShaderGpuProgramGLES31, text, es31Output), nullptr);
    CreateGpuProgramOutput es3Output;
    GpuProgram* const program = device->CreateGpuProgram(kShaderGpuProgramGLES3, text, es3Output);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_NE(static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram(), 0u);
    // This program was made by the device and goes back to it, so it isn't added to the fixture's
    // list, and it has to go before the device is reset.
    device->DestroyGpuProgram(program);
    // The registration is global. Clearing it keeps later tests from reaching this factory.
    RegisterGpuProgramFactory(kGfxBackendGL, nullptr);
    ResetGfxDeviceForTests();
}
