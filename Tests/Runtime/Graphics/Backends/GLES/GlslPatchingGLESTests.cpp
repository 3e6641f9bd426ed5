/*
 * Checks the steps around GLSL program creation: splitting and patching shader text, binding
 * vertex attributes and caching uniform values. The head split works on text alone and needs no
 * fixture. The other tests set fields of the shared caps to act as different devices and compare
 * the resulting text or the GL calls recorded by the spy. Most of them run a table of cases, with
 * SCOPED_TRACE naming the case that failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslPatchingGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Tests/Support/LogCapture.h"

// The head ends at the first line that is neither blank nor a directive, so the precision
// statement in the first case already belongs to the body. A line break belongs to the line it
// ends, "\r\n" included, and a last line without one still counts.
TEST(GlslHeadSplitTests, HeadIsLeadingBlanksAndDirectiveLines)
{
    struct Case
    {
        const char* text;
        const char* head;
    };
    const Case cases[] = {
        {"#version 300 es\n#extension GL_X : enable\nprecision highp float;\n",
         "#version 300 es\n#extension GL_X : enable\n"},
        {"  \n#version 300 es\r\nvoid main() {}", "  \n#version 300 es\r\n"},
        {"#version 300 es", "#version 300 es"},
        {"void main() {}", ""},
        {"", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        const GlslHeadSplit split = SplitGLSLHead(test.text);
        EXPECT_EQ(split.head, test.head);
        // Head and body together must give back the text byte for byte, or code that inserts lines
        // between them would lose characters.
        EXPECT_EQ(std::string(split.head) + std::string(split.body), test.text);
    }
}

class GlslPatchingTest : public SpyCallLayerTest
{
protected:
    void SetUp() override { InitLayer(kGLESLevelES3); }

    // Returns the shared caps by reference, so an assignment in a test changes what the patching
    // functions see.
    GraphicsCapsGLES& Gles() { return GetGraphicsCaps().gles; }

    // The glBindAttribLocation calls as "location:name".
    std::vector<std::string> BoundAttributes() const
    {
        std::vector<std::string> bound;
        // The GL call takes program, location and name, so the location is argument 1.
        for (const GLSpyCall& call : spy.CallsNamed("glBindAttribLocation"))
            bound.push_back(std::to_string(static_cast<int32_t>(call.args[1])) + ":" + call.text);
        return bound;
    }
};

TEST_F(GlslPatchingTest, FragmentTextsGetAPrecisionAndTheAdrenoDefineWhereTheDeviceNeedsThem)
{
    const char* const withExtension = "#version 300 es\n#extension GL_EXT_x : enable\nout vec4 c;\n";
    const char* const commented = "#version 300 es\n// precision mediump float is the default\nout vec4 c;\n";
    struct Case
    {
        const char* what;
        GLESLevel level;
        bool highp;
        bool adreno;
        const char* text;
        const char* prepared;
    };
    // New lines go in after the head, because #version has to come first and #extension before any
    // other code. The commented case shows that the word "precision" in a comment is enough to
    // stop the insertion. The Adreno define is for level ES 3.0 only and stands before the
    // precision statement.
    const Case cases[] = {
        {"statement after version and extension", kGLESLevelES3, true, false, withExtension,
         "#version 300 es\n#extension GL_EXT_x : enable\nprecision highp float;\nout vec4 c;\n"},
        {"mediump without highp", kGLESLevelES3, false, false, withExtension,
         "#version 300 es\n#extension GL_EXT_x : enable\nprecision mediump float;\nout vec4 c;\n"},
        {"named in a comment", kGLESLevelES3, true, false, commented, commented},
        {"desktop text unchanged", kGLESLevelGLCore41, true, true, withExtension, withExtension},
        {"Adreno ES 3.0", kGLESLevelES3, true, true, withExtension,
         "#version 300 es\n#extension GL_EXT_x : enable\n#define DEROZ_ADRENO_ES3 1\nprecision highp float;\nout "
         "vec4 c;\n"},
        {"Adreno ES 3.1", kGLESLevelES31, true, true, withExtension,
         "#version 300 es\n#extension GL_EXT_x : enable\nprecision highp float;\nout vec4 c;\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Gles().level = test.level;
        Gles().hasFragmentHighp = test.highp;
        Gles().isAdreno = test.adreno;
        EXPECT_EQ(std::string_view(PrepareFragmentShaderText(test.text)), test.prepared);
    }

    // Vertex texts take the define alone.
    Gles().level = kGLESLevelES3;
    // The last case left isAdreno set, so only the level had to be put back for the define to
    // apply.
    TempString vertex("#version 300 es\nin vec4 _glesVertex;\n");
    EXPECT_TRUE(AddAdrenoES3Define(vertex));
    EXPECT_EQ(std::string_view(vertex), "#version 300 es\n#define DEROZ_ADRENO_ES3 1\nin vec4 _glesVertex;\n");
    Gles().isAdreno = false;
    EXPECT_FALSE(AddAdrenoES3Define(vertex));
}

TEST_F(GlslPatchingTest, CubeLodRewriteKeepsTheLength)
{
    // The text is changed in place. "textureCubeLodEXT" has 17 characters and "textureCubeLod" 14,
    // so three spaces fill the gap, while the Grad name only swaps its suffix.
    TempString text("textureCubeLodEXT(s, v, 1.0) + textureCubeGradEXT(s, v, a, b) + textureCube(s, v)");
    const size_t length = text.size();
    LogCapture capture;
    RewriteCubeLodFunctions(text);
    EXPECT_EQ(std::string_view(text),
              "textureCubeLod   (s, v, 1.0) + textureCubeGradARB(s, v, a, b) + textureCube(s, v)");
    EXPECT_EQ(text.size(), length);
    EXPECT_NE(capture.Text().find("textureCubeLodEXT or textureCubeGradEXT usage detected.\n"), std::string::npos);

    TempString plain("textureCube(s, v)");
    RewriteCubeLodFunctions(plain);
    EXPECT_EQ(std::string_view(plain), "textureCube(s, v)");
}

TEST_F(GlslPatchingTest, AttributesBindToTheirFixedLocations)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::vector<std::string> bound;
        std::vector<std::pair<int, int>> slots; // {slot, channel}
    };
    // GL location and slot are separate numbers: in_TEXCOORD1 binds to location 4 but feeds slot 5
    // from channel 4. A tangent counts only when its name occurs at least twice, as a declaration
    // alone is no use. It takes location 5 and slot 6, or 6 and 7 when a texture coordinate holds
    // location 5.
    const Case cases[] = {
        {"legacy and cross name of one slot",
         "_glesVertex in_POSITION0",
         {"0:_glesVertex", "0:in_POSITION0"},
         {{0, 0}}},
        {"texture coordinates", "_glesColor in_TEXCOORD1", {"1:_glesColor", "4:in_TEXCOORD1"}, {{1, 2}, {5, 4}}},
        {"channel beyond the mesh's", "_glesMultiTexCoord4", {"7:_glesMultiTexCoord4"}, {}},
        {"placeholder slot never reaches GL", "_gles_unused__ _glesNormal", {"2:_glesNormal"}, {{2, 1}}},
        {"tangent named once", "in vec4 _glesTANGENT;", {}, {}},
        {"tangent used", "in vec4 _glesTANGENT; t = _glesTANGENT;", {"5:_glesTANGENT"}, {{6, 7}}},
        {"tangent after a taken slot",
         "_glesMultiTexCoord2 in_TANGENT0 = in_TANGENT0",
         {"5:_glesMultiTexCoord2", "6:in_TANGENT0"},
         {{6, 5}, {7, 7}}},
        {"tessellation position", "in_INTERNALTESSPOS0", {"0:in_INTERNALTESSPOS0"}, {{0, 0}}},
        {"tessellation position, legacy", "_glesINTERNALTESSPOS", {"0:_glesInternalTessPos"}, {{0, 0}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The spy keeps its calls across cases, so they are cleared to leave only this case's
        // bindings.
        spy.ClearCalls();
        VertexChannelBindings bindings;
        EXPECT_TRUE(BindVertexAttributes(test.text, bindings, 7));
        EXPECT_EQ(BoundAttributes(), test.bound);
        uint32_t mask = 0;
        for (const auto& [slot, channel] : test.slots)
        {
            EXPECT_EQ(bindings.slotChannels[slot], channel) << slot;
            // Slots 1 and 5 give 2 + 32 = 34. A case without slots expects 0, even where an
            // attribute was bound.
            mask |= 1u << slot;
        }
        EXPECT_EQ(bindings.inputSlotMask, mask);
    }
}

TEST_F(GlslPatchingTest, AttributeBeyondTheDeviceCountFailsAfterTheLowerOnes)
{
    // Eight attributes allow locations 0 to 7. _glesMultiTexCoord4 takes the last one, so
    // _glesMultiTexCoord5 makes the call fail, and the two bindings made before it stay.
    GetGraphicsCaps().maxVertexAttribs = 8;
    VertexChannelBindings bindings;
    LogCapture capture;
    EXPECT_FALSE(
        BindVertexAttributes("_glesVertex _glesMultiTexCoord4 _glesMultiTexCoord5 _glesMultiTexCoord6", bindings, 7));
    EXPECT_EQ(BoundAttributes(), (std::vector<std::string>{"0:_glesVertex", "7:_glesMultiTexCoord4"}));
    EXPECT_NE(capture.Text().find("Shader uses too many vertex attributes for this platform"), std::string::npos)
        << capture.Text();
}

TEST_F(GlslPatchingTest, UniformCacheSendsOnlyChangedValues)
{
    GpuProgramParamLayout layout;
    // The first argument is the location that the Set calls use later. The vectors reach up to
    // location 2, which fits the three entries, while the matrix at location 9 adds none.
    layout.AddVectorParam(2, kGpuProgramBaseFloat, 4, "v", -1, nullptr);
    layout.AddVectorParam(0, kGpuProgramBaseInt, 2, "i", -1, nullptr);
    layout.AddMatrixParam(9, kGpuProgramBaseFloat, "m", 4, 4, -1, nullptr);
    UniformValueCache cache;
    cache.Init(layout);
    EXPECT_EQ(cache.GetEntryCount(), 3u);

    const float first[4] = {1, 2, 3, 4};
    const float second[4] = {1, 2, 3, 5};
    // The repeat is dropped and the changed last component is sent: three calls, two uploads.
    cache.Set4(kGpuProgramBaseFloat, 2, first);
    cache.Set4(kGpuProgramBaseFloat, 2, first);
    cache.Set4(kGpuProgramBaseFloat, 2, second);
    EXPECT_EQ(spy.Count("glUniform4fv"), 2u);

    const float integer[4] = {2.7f, -1.5f, 0, 0};
    cache.Set2(kGpuProgramBaseInt, 0, integer);
    cache.Set2(kGpuProgramBaseInt, 0, integer);
    ASSERT_EQ(spy.Count("glUniform2iv"), 1u);
    // Arguments 2 and 3 hold the values after location and count. They are cut toward zero, 2.7 to
    // 2 and -1.5 to -1.
    EXPECT_EQ(static_cast<int32_t>(spy.CallsNamed("glUniform2iv")[0].args[2]), 2);
    EXPECT_EQ(static_cast<int32_t>(spy.CallsNamed("glUniform2iv")[0].args[3]), -1);

    // Only the compared components count; a location outside the cache is
    // always sent.
    const float floatValue[4] = {0.5f, 1, 1, 1};
    const float sameFirst[4] = {0.5f, 2, 2, 2};
    // Location 1 has no parameter but lies within the entries, so its second call, equal in the
    // one component compared, is dropped. Location 40 is sent twice, which makes 1 + 2 = 3.
    cache.Set1(kGpuProgramBaseFloat, 1, floatValue);
    cache.Set1(kGpuProgramBaseFloat, 1, sameFirst);
    cache.Set1(kGpuProgramBaseFloat, 40, floatValue);
    cache.Set1(kGpuProgramBaseFloat, 40, floatValue);
    EXPECT_EQ(spy.Count("glUniform1fv"), 3u);

    cache.Release();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}
