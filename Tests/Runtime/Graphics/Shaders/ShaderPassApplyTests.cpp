/*
 * Applies passes against a recording device and checks the calls and values that result: cached
 * device states, stencil and blend settings, built-in vectors, grab textures, the error shader and
 * gathered program parameters. Tests usually fill a pass or pass state, put global properties into
 * the context, call ApplyPass() or a lower-level function and compare what was recorded. Grab
 * services, repair hooks and caps are global and are reset after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassApply.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"

namespace
{
// The camera and temporary-texture side of grab passes, recording its calls.
class RecordingGrabServices : public GrabPassServices
{
public:
    bool hasCamera = true;
    bool failAcquire = false;
    std::vector<std::string> calls;
    int nextTexture = 1;

    bool GetGrabTarget(int& width, int& height, bool& hdr) override
    {
        // The size is filled in even when there is no camera, so callers have to go by the return
        // value.
        width = 64;
        height = 32;
        hdr = false;
        return hasCamera;
    }
    RenderTexture* AcquireTemporary(int width, int height, int depthFormat, int format, const char* name) override
    {
        // Recorded before the failure check, so a refused acquisition still shows up in calls.
        calls.push_back("Acquire " + std::to_string(width) + "x" + std::to_string(height) + " " +
                        std::to_string(depthFormat) + " " + std::to_string(format) + " " + name);
        if (failAcquire)
            return nullptr;
        return reinterpret_cast<RenderTexture*>(uintptr_t(nextTexture++) * 16);
    }
    void ReleaseTemporary(RenderTexture* texture) override { calls.push_back("Release " + Id(texture)); }
    void GrabPixels(RenderTexture* texture) override { calls.push_back("Grab " + Id(texture)); }
    void BindGrabTexture(RenderTexture* texture, ShaderPropertySheet&, FastPropertyName name) override
    {
        calls.push_back("Bind " + Id(texture) + " " + std::to_string(name.index));
    }
    static std::string Id(RenderTexture* texture) { return std::to_string(uintptr_t(texture) / 16); }
};

class ShaderPassApplyTests : public ::testing::Test
{
protected:
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
    void TearDown() override
    {
        FastPropertyName::CleanupNameTable();
        // Runs while the services are still registered, because releasing goes through them. A
        // test whose services object is a local must release its textures itself, since that
        // object is gone by the time TearDown runs.
        ReleaseGrabPassTextures();
        SetGrabPassServices(nullptr);
        SetShaderRepairHooks(ShaderRepairHooks());
        GetGraphicsCaps() = GraphicsCaps();
    }
    // Counts by prefix, so Count("Set") covers all recorded calls that begin with Set.
    int Count(const char* prefix) const { return scope.device.CountCalls(prefix); }

    ShaderDeviceScope scope;
    ShaderPassContext context;
};

FastPropertyName UserName(const int index)
{
    FastPropertyName name;
    name.index = index;
    return name;
}
} // namespace

TEST_F(ShaderPassApplyTests, StatesAreCreatedOncePerKeyAndUndeclaredPropertiesSwitchPerApplication)
{
    ShaderLab::Pass* const pass = NewTestPass("Always");
    ShaderLab::PassState& state = pass->state;
    // Depth writing now takes its value from property 3 instead of a literal.
    state.depth[ShaderLab::PassState::kDepthWrite].name = UserName(3);
    ShaderPropertySheet defaults(MemoryLabel::Shader);
    dynamic_array<int32_t> shaderNames;
    // The defaults sheet is empty, so property 3 counts as undeclared. That makes the pass look at
    // the current value at each application instead of fixing its state once.
    state.CollectPropertyNames(&defaults, shaderNames);
    ASSERT_TRUE(state.readsUndeclaredProperties);
    EXPECT_EQ(shaderNames.size(), 1u);

    context.properties.SetFloat(UserName(3), false, 1.0f);
    for (int i = 0; i < 2; ++i)
        pass->ApplyPass(0, nullptr, context, nullptr, 0);
    // Two applications with the same property value share one device state.
    EXPECT_EQ(Count("CreateDepthState"), 1);
    ASSERT_EQ(state.deviceStates.size(), 1u);
    EXPECT_EQ(state.deviceStates[0].depth->sourceState.depthWrite, 1);

    // Changing the global value switches depth writing at the next application.
    context.properties.SetFloat(UserName(3), false, 0.0f);
    pass->ApplyPass(0, nullptr, context, nullptr, 0);
    // The new value leads to a second entry; the first one stays cached.
    ASSERT_EQ(state.deviceStates.size(), 2u);
    EXPECT_EQ(Count("CreateDepthState"), 2);
    // Each application may set a depth state, so the loop keeps the last match. rfind with
    // position 0 is a starts-with test.
    const std::string lastDepth = [&]
    {
        std::string found;
        for (const std::string& line : scope.device.Calls())
            if (line.rfind("SetDepthState", 0) == 0)
                found = line;
        return found;
    }();
    EXPECT_EQ(lastDepth, "SetDepthState(" + RecordingGfxDevice::FormatArgument(state.deviceStates[1].depth) + ")");
    EXPECT_EQ(state.deviceStates[1].depth->sourceState.depthWrite, 0);
    // One call per application, including the one that reused the cached states.
    EXPECT_EQ(Count("SetShadersThreadable"), 3);
    pass->Release();
}

TEST_F(ShaderPassApplyTests, BothFacesStencilLandsOnTheDrawnFaces)
{
    struct Case
    {
        float cull;
        bool front;
        bool back;
    };
    // Cull 0 draws both faces, 1 culls the front and 2 culls the back.
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    int key = 1;
    for (const Case& c : cases)
    {
        ShaderLab::PassState state;
        state.raster[ShaderLab::PassState::kCullMode].value = c.cull;
        state.stencil[ShaderLab::PassState::kStencilBothFaces].value = 3;     // equal
        state.stencil[ShaderLab::PassState::kStencilBothFaces + 1].value = 2; // replace
        // The key files the created states so that FindDeviceStates() can return them; here it
        // differs per case.
        state.GetOrCreateDeviceStates(key, nullptr, nullptr);
        const GfxStencilState& stencil = state.FindDeviceStates(key)->stencil->sourceState;
        EXPECT_EQ(stencil.stencilEnable, 1);
        // A culled face keeps the neutral settings, compare 8 (always) and operation 0. With cull
        // 1 the front reads 8 and 0 while the back gets 3 and 2.
        EXPECT_EQ(stencil.stencilFuncFront, c.front ? 3 : 8) << c.cull;
        EXPECT_EQ(stencil.stencilPassOpFront, c.front ? 2 : 0) << c.cull;
        EXPECT_EQ(stencil.stencilFuncBack, c.back ? 3 : 8) << c.cull;
        EXPECT_EQ(stencil.stencilPassOpBack, c.back ? 2 : 0) << c.cull;
        ++key;
    }
}

TEST_F(ShaderPassApplyTests, BlendStateSupportFollowsTheCaps)
{
    struct Case
    {
        float op;
        float opAlpha;
        bool advanced;
        bool separate;
        bool supported;
    };
    // An advanced operation such as 21 needs its cap and the same operation for alpha: 21 with 0,
    // or 0 with 21, fails even with both caps. Operation 1 is refused in both of its cases, while
    // 0 with 0 needs no cap.
    const Case cases[] = {
        {21, 0, true, true, false},  {21, 21, true, true, true}, {21, 21, false, true, false},
        {0, 21, true, true, false},  {1, 1, true, true, false},  {0, 0, false, false, true},
        {0, 1, false, false, false},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasAdvancedBlend = c.advanced;
        GetGraphicsCaps().hasSeparateAlphaBlend = c.separate;
        ShaderLab::PassState state;
        state.blend[ShaderLab::PassState::kBlendOp].value = c.op;
        state.blend[ShaderLab::PassState::kBlendOpAlpha].value = c.opAlpha;
        state.GetOrCreateDeviceStates(0, nullptr, nullptr);
        EXPECT_EQ(state.SupportsBlendState(), c.supported) << c.op << " " << c.opAlpha;
    }
    // The broken flag alone is enough to make the state unsupported.
    ShaderLab::PassState broken;
    broken.broken = true;
    EXPECT_FALSE(broken.SupportsBlendState());
}

TEST_F(ShaderPassApplyTests, DeltaTimeIsClampedAndTimeVectorsWritten)
{
    // The argument is the time in seconds: x is 2 / 20 = 0.1 and w is 2 * 3 = 6.
    UpdateBuiltinTimeValues(2.0f);
    const BuiltinShaderParamValues& values = scope.device.GetBuiltinParamValues();
    const Vector4f delta = values.GetVector(kShaderVecDeltaTime);
    // The delta sits at its lower limit of 0.005, and y is the reciprocal, 200. The z and w
    // components repeat the pair.
    EXPECT_FLOAT_EQ(delta.x, 0.005f);
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    EXPECT_FLOAT_EQ(delta.z, 0.005f);
    EXPECT_FLOAT_EQ(delta.w, 200.0f);
    const Vector4f time = values.GetVector(kShaderVecTime);
    EXPECT_FLOAT_EQ(time.x, 0.1f);
    EXPECT_FLOAT_EQ(time.w, 6.0f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceGrey).x, 0.5f);
}

// The colour-space vectors follow the active colour space (gamma without
// settings, linear when the settings say so).
TEST_F(ShaderPassApplyTests, ColorSpaceVectorsFollowTheActiveColorSpace)
{
    // A reference to the device's own values, so it shows the result of each later update.
    const BuiltinShaderParamValues& values = scope.device.GetBuiltinParamValues();
    UpdateBuiltinTimeValues(0.0f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceDouble).x, 2.0f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceLuminance).w, 0.0f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceDielectricSpec).x, 0.2209163f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceDielectricSpec).w, 1.0f - 0.2209163f);

    // A query result of 1 means linear. It is removed right after the update, because the values
    // are already written and later tests expect gamma.
    SetActiveColorSpaceQuery([] { return 1; });
    UpdateBuiltinTimeValues(0.0f);
    SetActiveColorSpaceQuery(nullptr);
    // 0.214 is the sRGB value 0.5 converted to linear, and 4.5948 is 2 raised to 2.2.
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceGrey).x, 0.21404114f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceDouble).x, 4.5947938f);
    // The w component works as a switch: 0 in gamma, 1 in linear.
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceLuminance).w, 1.0f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceDielectricSpec).x, 0.0399999842f);
    EXPECT_FLOAT_EQ(values.GetVector(kShaderVecColorSpaceDielectricSpec).w, 1.0f - 0.0399999842f);
}

TEST_F(ShaderPassApplyTests, NamedGrabsGrabOnceUnnamedEveryTime)
{
    RecordingGrabServices grabs;
    SetGrabPassServices(&grabs);
    ShaderLab::Pass* const named = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kGrabPass);
    named->grabTextureName = UserName(9);
    ShaderLab::Pass* const unnamed = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kGrabPass);

    // A grab pass binds no shader programs, so it returns null.
    EXPECT_EQ(named->ApplyPass(0, nullptr, context, nullptr, 0), nullptr);
    named->ApplyPass(0, nullptr, context, nullptr, 0);
    unnamed->ApplyPass(0, nullptr, context, nullptr, 0);
    unnamed->ApplyPass(0, nullptr, context, nullptr, 0);
    const std::string grabTexture = std::to_string(FastPropertyName::InternName("_GrabTexture"));
    // The first named grab acquires texture 1, fills it and binds it; the second only binds it
    // again. An unnamed grab acquires and fills a texture each time, and texture 2 is released
    // before texture 3 is acquired.
    const std::vector<std::string> expected = {"Acquire 64x32 2 7 GrabPass Temp",
                                               "Grab 1",
                                               "Bind 1 9",
                                               "Bind 1 9",
                                               "Acquire 64x32 2 7 GrabPass Temp",
                                               "Grab 2",
                                               "Bind 2 " + grabTexture,
                                               "Release 2",
                                               "Acquire 64x32 2 7 GrabPass Temp",
                                               "Grab 3",
                                               "Bind 3 " + grabTexture};
    EXPECT_EQ(grabs.calls, expected);
    EXPECT_EQ(Count("Set"), 0); // no render state touched

    grabs.calls.clear();
    ReleaseGrabPassTextures();
    // The unnamed texture goes first, then the named one. Texture 2 is missing because it was
    // released earlier.
    EXPECT_EQ(grabs.calls, (std::vector<std::string>{"Release 3", "Release 1"}));

    // A failed named acquisition: nothing grabbed or bound; the next grab
    // replaces the empty entry and grabs into its texture.
    grabs.calls.clear();
    grabs.failAcquire = true;
    named->ApplyPass(0, nullptr, context, nullptr, 0);
    grabs.failAcquire = false;
    named->ApplyPass(0, nullptr, context, nullptr, 0);
    named->ApplyPass(0, nullptr, context, nullptr, 0);
    // Two acquisitions are listed, the refused one and its replacement. The replacement is number
    // 4 because the refusal did not advance the counter, and the third application finds it and
    // only binds.
    EXPECT_EQ(grabs.calls,
              (std::vector<std::string>{"Acquire 64x32 2 7 GrabPass Temp", "Acquire 64x32 2 7 GrabPass Temp", "Grab 4",
                                        "Bind 4 9", "Bind 4 9"}));
    grabs.calls.clear();
    ReleaseGrabPassTextures();
    // A single release shows that the empty entry left nothing behind.
    EXPECT_EQ(grabs.calls, (std::vector<std::string>{"Release 4"}));

    // Without a camera nothing happens.
    grabs.calls.clear();
    grabs.hasCamera = false;
    unnamed->ApplyPass(0, nullptr, context, nullptr, 0);
    EXPECT_TRUE(grabs.calls.empty());
    named->Release();
    unnamed->Release();
}

namespace
{
// The hook lambdas below capture nothing, so they reach the test's shader and counters through
// these globals. The test sets them at its start.
ShaderLab::RuntimeShader* gTestErrorShader = nullptr;
int gReduceRequests = 0;
int gResetRequests = 0;
} // namespace

TEST_F(ShaderPassApplyTests, TenUnsupportedVariantsBindTheErrorShaderAndQueueARepair)
{
    // The error shader: one pass of plain programs.
    ShaderLab::RuntimeShader errorShader;
    ShaderLab::SubShader* const errorSubShader = NewWithLabel<ShaderLab::SubShader>(MemoryLabel::Shader);
    errorSubShader->AddPass(NewTestPass("Always"));
    errorShader.AddSubShader(errorSubShader);
    gTestErrorShader = &errorShader;
    gReduceRequests = gResetRequests = 0;
    ShaderRepairHooks hooks;
    hooks.getErrorShader = [] { return gTestErrorShader; };
    hooks.queueReduceSubShaders = [](Shader*) { ++gReduceRequests; };
    hooks.queueResetToDefault = [](Shader*) { ++gResetRequests; };
    SetShaderRepairHooks(hooks);

    // A vertex program of twelve variants that all fail on first use.
    ShaderLab::Pass* const pass = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kNormal);
    ShaderLab::Program* const vertex = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 12, kShaderVertex);
    const char* const keywordSets[12] = {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9", "K10", "K11"};
    // Each variant has one keyword of its own and a source that the test device refuses.
    for (const char* set : keywordSets)
        vertex->AddSubProgram(NewTestSubProgram(set, "unsupported"));
    pass->state.SetProgram(kShaderVertex, vertex);
    // The pass state holds its own reference, so the one from creation is given up here.
    vertex->Release();
    ShaderLab::Program* const fragment = NewTestProgram(kShaderFragment);
    pass->state.SetProgram(kShaderFragment, fragment);
    fragment->Release();

    // A made-up address that is only handed through to the hooks, which ignore it, so it must not
    // be dereferenced.
    Shader* const shader = reinterpret_cast<Shader*>(uintptr_t(0x1000));
    ShaderSubProgram* programs[ShaderLab::PassState::kProgramSlotCount] = {};
    // A result of true means that the error shader was bound. The keyword set is empty, so no
    // variant matches exactly and the search goes on from one failing variant to the next.
    EXPECT_TRUE(pass->state.FindSubPrograms(shader, programs, ShaderKeywordSet()));
    const ShaderLab::Pass& errorPass = *errorSubShader->GetPass(0);
    EXPECT_EQ(programs[kShaderVertex], errorPass.state.GetProgram(kShaderVertex)->GetSubProgram(0));
    // The fragment stage is replaced as well, although its own program works, so that both stages
    // come from the same error pass.
    EXPECT_EQ(programs[kShaderFragment], errorPass.state.GetProgram(kShaderFragment)->GetSubProgram(0));
    // Ten failures lead to one repair request, not to one per variant.
    EXPECT_EQ(gReduceRequests, 1);
    EXPECT_EQ(gResetRequests, 0);
    // The ten failed variants were pruned; two remain.
    EXPECT_EQ(pass->state.GetProgram(kShaderVertex)->GetSubProgramCount(), 2);

    // One failing variant among working ones: a restart finds the next best.
    ShaderLab::Pass* const mixed = NewWithLabel<ShaderLab::Pass>(MemoryLabel::Shader, ShaderLab::Pass::kNormal);
    ShaderLab::Program* const mixedVertex = NewWithLabel<ShaderLab::Program>(MemoryLabel::Shader, 2, kShaderVertex);
    mixedVertex->AddSubProgram(NewTestSubProgram(""));
    mixedVertex->AddSubProgram(NewTestSubProgram("FOG", "unsupported"));
    mixed->state.SetProgram(kShaderVertex, mixedVertex);
    mixedVertex->Release();
    // FOG selects the matching variant first; when that fails, the variant without keywords is
    // next. False means the pass uses its own programs.
    EXPECT_FALSE(mixed->state.FindSubPrograms(shader, programs, TestKeywords("FOG")));
    EXPECT_EQ(programs[kShaderVertex], mixed->state.GetProgram(kShaderVertex)->GetSubProgram(0));
    EXPECT_TRUE(programs[kShaderVertex]->GetKeywords().IsEmpty());
    // Still 1 from the first part: a single failure asks for no repair.
    EXPECT_EQ(gReduceRequests, 1);

    mixed->Release();
    pass->Release();
    // errorShader is a local, so the global must not outlive it.
    gTestErrorShader = nullptr;
}

TEST_F(ShaderPassApplyTests, PassProgramValuesAreGatheredPerStageIntoOneBuffer)
{
    // The vertex stage reads a local value, the fragment stage a global one;
    // the hull stage has a sub-program but no GPU program.
    ShaderSubProgram* const vertex = NewTestSubProgram("");
    ShaderSubProgram* const fragment = NewTestSubProgram("");
    ShaderSubProgram* const withoutGpuProgram = NewTestSubProgram("");
    // Only these two stages get a GPU program. The hull sub-program is left without one, so it has
    // to be treated like an unused stage.
    vertex->EnsureGpuProgram();
    fragment->EnsureGpuProgram();
    vertex->GetParamLayout().AddVectorParam(0, kGpuProgramBaseFloat, 4, "_LocalTint", -1, nullptr);
    fragment->GetParamLayout().AddVectorParam(0, kGpuProgramBaseFloat, 4, "_GlobalTint", -1, nullptr);
    // The layout is unfinished at this point; preparing the parameters has to complete it, which
    // is checked again after the call.
    ASSERT_NE(fragment->GetParamLayout().GetState(), GpuProgramParamLayout::kStateReady);

    ShaderPropertySheet local(MemoryLabel::Shader);
    FastPropertyName localName;
    localName.index = FastPropertyName::InternName("_LocalTint");
    FastPropertyName globalName;
    globalName.index = FastPropertyName::InternName("_GlobalTint");
    local.SetVector(localName, Vector4f(1.0f, 2.0f, 3.0f, 4.0f), false);
    context.properties.SetVector(globalName, Vector4f(5.0f, 6.0f, 7.0f, 8.0f), false);

    ShaderSubProgram* stages[kShaderTypeCount] = {};
    stages[kShaderVertex] = vertex;
    stages[kShaderFragment] = fragment;
    stages[kShaderHull] = withoutGpuProgram;
    // The output arrays are left uninitialised on purpose of the check below: the call must write
    // all slots, including null for unused stages.
    GpuProgram* gpuPrograms[kShaderTypeCount];
    const GpuProgramParamLayout* layouts[kShaderTypeCount];
    const uint8_t* valuePointers[kShaderTypeCount];
    // A buffer that already holds something: sections start after it.
    dynamic_array<uint8_t> values(MemoryLabel::TempAlloc);
    // Three bytes put the first section at an odd offset, so the values in it are not aligned for
    // floats.
    values.resize_initialized(3, 0xAB);
    PreparePassProgramParams(values, gpuPrograms, layouts, valuePointers, stages, &local, context);

    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        const bool used = slot == kShaderVertex || slot == kShaderFragment;
        EXPECT_EQ(used ? stages[slot]->GetGpuProgram() : nullptr, gpuPrograms[slot]) << slot;
        EXPECT_EQ(used ? &stages[slot]->GetParamLayout() : nullptr, layouts[slot]) << slot;
        EXPECT_EQ(used, valuePointers[slot] != nullptr) << slot;
    }
    EXPECT_EQ(GpuProgramParamLayout::kStateReady, fragment->GetParamLayout().GetState());
    // Each pointer is into the final buffer, at its stage's section: the
    // parameter index, then the four components.
    EXPECT_EQ(values.data() + 3, valuePointers[kShaderVertex]);
    EXPECT_LT(valuePointers[kShaderVertex], valuePointers[kShaderFragment]);
    EXPECT_LE(valuePointers[kShaderFragment], values.data() + values.size());
    const auto component = [](const uint8_t* section, const int index)
    {
        float value = 0.0f;
        // Skips the 4-byte index, so component 3 starts at byte 16 of the section. The copy avoids
        // reading a float from an unaligned address.
        std::memcpy(&value, section + 4 + 4 * index, sizeof(value));
        return value;
    };
    EXPECT_EQ(1.0f, component(valuePointers[kShaderVertex], 0));
    EXPECT_EQ(4.0f, component(valuePointers[kShaderVertex], 3));
    EXPECT_EQ(5.0f, component(valuePointers[kShaderFragment], 0));
    EXPECT_EQ(8.0f, component(valuePointers[kShaderFragment], 3));

    // These sub-programs were never added to a program, so nothing else owns them.
    DeleteWithLabel(vertex, MemoryLabel::Shader);
    DeleteWithLabel(fragment, MemoryLabel::Shader);
    DeleteWithLabel(withoutGpuProgram, MemoryLabel::Shader);
}
