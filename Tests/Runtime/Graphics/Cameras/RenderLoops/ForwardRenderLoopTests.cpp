/*
 * Checks the parts of forward rendering one by one, without a camera: pass choice, sort orders,
 * state comparison, shader parameters, draw batching and shadow setup. Tests of plain functions
 * fill small structs and look at the result. Tests that write shader properties use a fixture that
 * supplies the device scope and the property name table, then read the values back from a property
 * sheet or the device. Batcher calls are observed through a renderer that writes to a journal
 * owned by the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"

namespace
{
using ShaderLab::kLightModeAlways;
using ShaderLab::kLightModeForwardAdd;
using ShaderLab::kLightModeForwardBase;
using ShaderLab::kLightModeShadowCaster;
using ShaderLab::kLightModeVertex;
using ShaderLab::kLightModeVertexLM;
using ShaderLab::kLightModeVertexLMRGBM;

FastPropertyName BuiltinVectorName(const int index)
{
    FastPropertyName name;
    // A built-in name is a tag combined with the index in one integer, so no string is looked up.
    // The OR is done unsigned and the result cast back to the signed field.
    name.index = int32_t(FastPropertyName::kBuiltinVectorTag | uint32_t(index));
    return name;
}

// A negative offset means the sheet lacks the vector. The failure is recorded and -9 comes back in
// each component, so nothing is read at a bad offset. EXPECT is used because gtest's ASSERT macros
// need a function returning void.
Vector4f SheetVector(const ShaderPropertySheet& sheet, const int builtin)
{
    const int offset = sheet.FindVectorOffset(BuiltinVectorName(builtin));
    EXPECT_GE(offset, 0) << builtin;
    if (offset < 0)
        return Vector4f(-9.0f, -9.0f, -9.0f, -9.0f);
    const float* const v = sheet.GetFloatValue(offset);
    return Vector4f(v[0], v[1], v[2], v[3]);
}

// EXPECT_FLOAT_EQ allows four units in the last place and treats 0.0 and -0.0 as equal.
void ExpectVector(const Vector4f& actual, const float x, const float y, const float z, const float w)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
    EXPECT_FLOAT_EQ(actual.w, w);
}

// A renderer that journals its draws: "draw <subset>" or "batch <count> <flag>".
class JournalRenderer : public BaseRenderer
{
public:
    // The journal is held by reference, so it must be declared before the renderer and outlive it.
    // Passing false for mayBatch gives a renderer that refuses merging.
    explicit JournalRenderer(std::vector<std::string>& journal, const bool mayBatch = true, const uint8_t kind = 1)
        : BaseRenderer(kind), m_Journal(journal), m_MayBatch(mayBatch)
    {
    }
    void Render(const int subset, const VertexChannelBindings&) override
    {
        m_Journal.push_back("draw " + std::to_string(subset));
    }
    bool RenderBatch(const PendingDrawBatch& batch, const VertexChannelBindings&) override
    {
        m_Journal.push_back("batch " + std::to_string(batch.count) + (batch.dynamicBatching ? " on" : " off"));
        return true;
    }
    bool MayBatch() const override { return m_MayBatch; }
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    // No materials are needed: the batcher test hands over subset and pass directly.
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}

private:
    std::vector<std::string>& m_Journal;
    bool m_MayBatch;
};

class RenderLoopPieceTests : public ::testing::Test
{
protected:
    void SetUp() override { FastPropertyName::InitializeNameTable(); }
    void TearDown() override { FastPropertyName::CleanupNameTable(); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the device scope
    // encloses the name table's lifetime.
    ShaderDeviceScope scope;
};

RenderObjectEntry RenderObject(const uint32_t layering, const int16_t queue, const float distance)
{
    RenderObjectEntry entry = {};
    entry.layeringKey = layering;
    entry.queue = queue;
    entry.sortDistance = distance;
    // Set explicitly instead of relying on the zero left by the initializer above.
    entry.subShaderWord = kSubShaderUnset;
    return entry;
}

// Returns object indices in draw order; an object's index is its position in the input. Each
// object gets one entry, pass 0 with the first-pass flag, so the result depends on the objects'
// own fields.
std::vector<int> SortedObjectOrder(const std::vector<RenderObjectEntry>& objects, const bool opaque, const bool buckets)
{
    std::vector<ForwardPassEntry> entries;
    for (size_t i = 0; i < objects.size(); ++i)
        entries.push_back(ForwardPassEntry{nullptr, int32_t(i), kForwardEntryFirstPass, {0, 0}});
    const JobSortContext context = {objects.data(), buckets ? objects.data() : nullptr};
    if (opaque)
        std::sort(entries.begin(), entries.end(), ForwardOpaqueOrder(context));
    else
        std::sort(entries.begin(), entries.end(), ForwardTransparentOrder(context));
    std::vector<int> order;
    for (const ForwardPassEntry& entry : entries)
        order.push_back(entry.objectIndex);
    return order;
}
} // namespace

TEST(ForwardPassFilter, SuitabilityFollowsTheLightModeAndTheObjectsState)
{
    struct Case
    {
        int lightMode;
        bool lightmapped;
        bool rgbm;
        bool vertexLit;
        bool pixelLights;
        bool suitable;
    };
    // ForwardBase passes are for objects that aren't vertex lit, and ForwardAdd needs pixel lights
    // as well. For vertex-lit objects the lightmap state picks one of three modes: Vertex without
    // a lightmap, VertexLM with one, VertexLMRGBM with one when rgbm is set. Always fits either
    // way.
    const Case cases[] = {
        {kLightModeAlways, false, false, false, false, true},
        {kLightModeForwardBase, false, false, false, false, true},
        {kLightModeForwardAdd, false, false, false, false, false},
        {kLightModeForwardAdd, false, false, false, true, true},
        {kLightModeVertex, false, false, false, false, false},
        {kLightModeShadowCaster, false, false, false, false, false},
        {kLightModeAlways, false, false, true, false, true},
        {kLightModeVertex, false, false, true, false, true},
        {kLightModeVertex, true, false, true, false, false},
        {kLightModeVertexLM, true, false, true, false, true},
        {kLightModeVertexLM, true, true, true, false, false},
        {kLightModeVertexLMRGBM, true, true, true, false, true},
        {kLightModeForwardBase, false, false, true, false, false},
        {kLightModeForwardAdd, false, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        // The message prints the inputs because all rows fail at the same source line.
        EXPECT_EQ(IsForwardPassSuitable(c.lightMode, c.lightmapped, c.rgbm, c.vertexLit, c.pixelLights), c.suitable)
            << "mode " << c.lightMode << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm << " vertexLit "
            << c.vertexLit << " pixelLights " << c.pixelLights;
    }
}

TEST(ForwardSortOrders, OpaqueDrawsNearFirstTransparentFarFirstAndBucketsOnlyWhenEnabled)
{
    // Sort distance: larger is nearer. Objects 0 and 1 are close in distance,
    // object 2 is far (a different exponent) and sorts by its lightmap index.
    std::vector<RenderObjectEntry> objects = {RenderObject(0, 2000, -1.0f), RenderObject(0, 2000, -1.5f),
                                              RenderObject(0, 2000, -300.0f)};
    // Lightmap order is set against distance order, so the result shows which of the two was
    // compared first. The magnitudes 1.0 and 1.5 share the binary exponent 0, while 300 lies
    // between 256 and 512 and has exponent 8.
    objects[0].lightmapIndices = 2;
    objects[1].lightmapIndices = 2;
    objects[2].lightmapIndices = 1;

    // Without buckets the lightmap index decides before the distance.
    EXPECT_EQ(SortedObjectOrder(objects, true, false), (std::vector<int>{2, 0, 1}));
    // With buckets the far object's exponent bucket goes after the near ones.
    EXPECT_EQ(SortedObjectOrder(objects, true, true), (std::vector<int>{0, 1, 2}));
    // Transparent: far first whatever the buckets.
    EXPECT_EQ(SortedObjectOrder(objects, false, false), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(SortedObjectOrder(objects, false, true), (std::vector<int>{2, 1, 0}));

    // Layering key, then queue, come first in both orders.
    std::vector<RenderObjectEntry> layered = {RenderObject(2, 2000, 0.0f), RenderObject(1, 3000, 0.0f),
                                              RenderObject(1, 2500, 0.0f)};
    // Object 0 is last because its layering key is 2. The other two share key 1, so queue 2500
    // goes before 3000.
    EXPECT_EQ(SortedObjectOrder(layered, true, false), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(SortedObjectOrder(layered, false, true), (std::vector<int>{2, 1, 0}));

    // Not a test for non-zero: 1 enables the buckets, while 0 and 2 both leave them off.
    EXPECT_FALSE(ForwardDistanceBucketsEnabled(0));
    EXPECT_TRUE(ForwardDistanceBucketsEnabled(1));
    EXPECT_FALSE(ForwardDistanceBucketsEnabled(2));
}

TEST(ForwardDrawKeys, LODFadesAndLightBlocksDecideWhetherStateIsShared)
{
    struct Case
    {
        float a;
        float b;
        bool equal;
    };
    // The positive pairs fit steps of a sixteenth: 0.50 and 0.53 give 8.0 and 8.48, both step 8,
    // but 0.57 gives 9.12. Negative fades must nearly match: a gap of 0.0000005 passes, 0.01
    // doesn't. Zero equals neither a small positive nor a tiny negative value, so an object
    // without a fade doesn't share state with a fading one.
    const Case fades[] = {
        {0.50f, 0.53f, true},    {0.50f, 0.57f, false},    {-0.30f, -0.3000005f, true},
        {-0.30f, -0.31f, false}, {0.0f, 0.01f, false},     {0.0f, -0.0000001f, false},
        {0.0f, 0.0f, true},      {0.9999f, 0.9400f, true}, {-0.5f, 0.5f, false},
    };
    for (const Case& c : fades)
        EXPECT_EQ(ForwardLODFadesEqual(c.a, c.b), c.equal) << c.a << " " << c.b;

    ForwardObjectLights a = {};
    ForwardObjectLights b = {};
    EXPECT_TRUE(ForwardLightBlocksEquivalent(&a, &a));
    // Two separate blocks with the same content are equivalent, so the comparison looks past the
    // pointers.
    EXPECT_TRUE(ForwardLightBlocksEquivalent(&a, &b));
    // The fade has a small tolerance: 0.0000005 still counts as equal, 0.00001 doesn't.
    b.lastPixelLightFade = 0.5e-6f;
    EXPECT_TRUE(ForwardLightBlocksEquivalent(&a, &b));
    b.lastPixelLightFade = 1e-5f;
    EXPECT_FALSE(ForwardLightBlocksEquivalent(&a, &b));

    ForwardDrawKey first = {};
    first.lights = &a;
    ForwardDrawKey second = first;
    EXPECT_TRUE(ForwardDrawKeysEqual(first, second));
    second.lightmapIndices = 1;
    EXPECT_FALSE(ForwardDrawKeysEqual(first, second));
    // Copying first again undoes the lightmap change, so the LOD fade is the one difference left.
    second = first;
    second.lodFade = 0.5f;
    EXPECT_FALSE(ForwardDrawKeysEqual(first, second));
}

TEST_F(RenderLoopPieceTests, SphericalHarmonicsVectorsAndTheZeroProbe)
{
    ShaderPropertySheet sheet(MemoryLabel::TempAlloc);
    SetSHParams(sheet, ZeroSphericalHarmonics());
    // The six vectors starting at kShaderVecSHAr are consecutive indices. The seventh, checked
    // after the loop, has w = 1 even for an all-zero probe.
    for (int i = 0; i < 6; ++i)
        ExpectVector(SheetVector(sheet, kShaderVecSHAr + i), 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectVector(SheetVector(sheet, kShaderVecSHC), 0.0f, 0.0f, 0.0f, 1.0f);

    SphericalHarmonicsL2 sh = ZeroSphericalHarmonics();
    // Each value spells out its origin: 16 is channel 1, coefficient 6. A swapped channel or index
    // therefore shows up in the failure message.
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < 9; ++k)
            sh.GetCoefficient(channel, k) = float(channel * 10 + k);
    SetSHParams(sheet, sh);
    // Green: c = 10..18.
    ExpectVector(SheetVector(sheet, kShaderVecSHAr + 1), 13.0f, 11.0f, 12.0f, 10.0f - 16.0f);
    // Coefficient 6 is used twice: subtracted from the constant term in the first vector, 10 - 16
    // = -6, and tripled here, 3 * 16 = 48. Green sits at offset 1 in the first three vectors and
    // at offset 4, one into the next three.
    ExpectVector(SheetVector(sheet, kShaderVecSHAr + 4), 14.0f, 15.0f, 48.0f, 17.0f);
    // Coefficient 8 of the three channels shares one vector: 8, 18 and 28.
    ExpectVector(SheetVector(sheet, kShaderVecSHC), 8.0f, 18.0f, 28.0f, 1.0f);
}

TEST_F(RenderLoopPieceTests, LightmapDefaultsAreWrittenOnceAndProbesStartEmpty)
{
    std::vector<std::string> journal;
    JournalRenderer renderer(journal);
    DrawCallBatcher batcher;
    ObjectLightmapSTCache lightmaps;
    lightmaps.Init(batcher, batcher);
    ExpectVector(SheetVector(batcher, kShaderVecLightmapST), 1.0f, 1.0f, 0.0f, 0.0f);
    // Empties the sheet but not the cache's memory of what it loaded, so a later property count
    // shows whether Set wrote anything.
    batcher.Clear(true);

    // 0xFFFE static and 0xFFFF dynamic: no lightmap, defaults already loaded.
    renderer.SetLightmapIndex(0xFFFE);
    renderer.SetLightmapIndexDynamic(0xFFFF);
    lightmaps.Set(renderer, 0);
    // A count of zero proves that Set skipped the write, since the sheet had just been cleared.
    EXPECT_EQ(batcher.GetPropertyCount(), 0);

    renderer.SetLightmapIndex(3);
    renderer.SetLightmapTilingOffset(Vector4f(0.5f, 0.5f, 0.25f, 0.0f));
    // A real lightmap index replaces the defaults with the renderer's own tiling and offset.
    lightmaps.Set(renderer, 0);
    ExpectVector(SheetVector(batcher, kShaderVecLightmapST), 0.5f, 0.5f, 0.25f, 0.0f);
    // Statically batched: the defaults, once.
    lightmaps.Set(renderer, 7);
    ExpectVector(SheetVector(batcher, kShaderVecLightmapST), 1.0f, 1.0f, 0.0f, 0.0f);
    batcher.Clear(true);
    // The defaults are now the last thing loaded, so repeating the call writes nothing.
    lightmaps.Set(renderer, 7);
    EXPECT_EQ(batcher.GetPropertyCount(), 0);

    ObjectReflectionProbeCache probes;
    probes.Init(batcher, batcher);
    FastPropertyName cube0;
    cube0.index = int32_t(FastPropertyName::kBuiltinTextureTag | uint32_t(kShaderTexSpecCube0));
    const ShaderTextureSlot* const slot = batcher.GetTextureSlot(batcher.FindTextureOffset(cube0));
    // An assert, because the lines below dereference the slot.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->texEnv.textureID, 0);
    // The two cubes start with different w values, 0 for the first and 1 for the second, so they
    // can't share one default vector.
    EXPECT_FLOAT_EQ(SheetVector(batcher, kShaderVecSpecCube0HDR + 2).w, 0.0f);
    EXPECT_FLOAT_EQ(SheetVector(batcher, kShaderVecSpecCube1HDR + 2).w, 1.0f);
}

TEST_F(RenderLoopPieceTests, TheBatcherQueuesCompatibleDrawsAndFlushesBeforeOthers)
{
    std::vector<std::string> journal;
    JournalRenderer renderer(journal);
    JournalRenderer unbatchable(journal, false);
    ShaderLab::Pass pass(ShaderLab::Pass::kNormal);
    ShaderLab::Pass grab(ShaderLab::Pass::kGrabPass);
    VisibleNode node = {};
    node.transform.worldMatrix.SetIdentity();
    node.renderer = &renderer;
    const VertexChannelBindings bindings;
    // No build settings here: dynamic batching counts as off.
    ASSERT_EQ(GetBuildSettingsPtr(), nullptr);

    {
        DrawCallBatcher batcher;
        // Adding a draw just queues it; the journal stays empty until Flush.
        batcher.AddRendererDraw(renderer, node, 4, pass, bindings);
        EXPECT_TRUE(journal.empty());
        batcher.Flush();
        // One entry: a plain draw, not a batch of one.
        EXPECT_EQ(journal, (std::vector<std::string>{"draw 4"}));
    }
    journal.clear();
    {
        DrawCallBatcher batcher;
        // Subsets 0 and 1 share pass and renderer and wait together. The grab pass can't join
        // them, so they go out as a batch of 2 and subset 2 is drawn alone. Subset 3 starts over
        // with the normal pass, and the renderer that refuses batching ends that run, which leaves
        // 3 and 5 as single draws.
        batcher.AddRendererDraw(renderer, node, 0, pass, bindings);
        batcher.AddRendererDraw(renderer, node, 1, pass, bindings);
        batcher.AddRendererDraw(renderer, node, 2, grab, bindings);
        batcher.AddRendererDraw(renderer, node, 3, pass, bindings);
        batcher.AddRendererDraw(unbatchable, node, 5, pass, bindings);
        batcher.Flush();
        // Without build settings dynamic batching is off: still one multi-draw.
        EXPECT_EQ(journal, (std::vector<std::string>{"batch 2 off", "draw 2", "draw 3", "draw 5"}));
    }
}

TEST(ForwardShadows, ReceiversGrowOneRecordAndFarLocalLightsGetNone)
{
    Matrix4x4f worldToCamera;
    worldToCamera.SetIdentity();
    SharedLightData pointData;
    pointData.type = kLightPoint;
    pointData.range = 5.0f;
    pointData.worldPosition = Vector3f(0.0f, 0.0f, -30.0f); // view depth 30
    SharedLightData sunData;
    sunData.type = kLightDirectional;
    sunData.worldPosition = Vector3f(0.0f, 0.0f, -1000.0f);
    ActiveLight point = {};
    point.lightData = &pointData;
    ActiveLight sun = {};
    sun.lightData = &sunData;

    dynamic_array<ShadowedLight> records(MemoryLabel::TempAlloc);
    // The light is 30 deep with range 5, so its near edge is at 25. That lies beyond a shadow
    // distance of 20, and no record is made.
    AddShadowReceiver(Vector3f(0, 0, 0), Vector3f(1, 1, 1), point, worldToCamera, records, 20.0f);
    EXPECT_TRUE(records.empty());
    // At a distance of 25 the near edge just touches the limit, and that is enough for a record.
    AddShadowReceiver(Vector3f(0, 0, 0), Vector3f(1, 1, 1), point, worldToCamera, records, 25.0f);
    ASSERT_EQ(records.size(), 1u);
    // The same light again widens its record instead of adding one: the minimum x goes from 0 to
    // -2 and the maximum y from 1 to 3.
    AddShadowReceiver(Vector3f(-2, 0, 0), Vector3f(0, 3, 1), point, worldToCamera, records, 25.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].receiverMin.x, -2.0f);
    EXPECT_FLOAT_EQ(records[0].receiverMax.y, 3.0f);
    // A directional light always gets a record.
    AddShadowReceiver(Vector3f(0, 0, 0), Vector3f(1, 1, 1), sun, worldToCamera, records, 0.0f);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(RenderLoopPieceTests, ShadowOffsetsOfA1024By512Map)
{
    ShaderPassContext context;
    SharedLightData data;
    data.type = kLightPoint;
    data.range = 4.0f;
    data.worldPosition = Vector3f(1.0f, 2.0f, 3.0f);
    ActiveLight light = {};
    light.lightData = &data;
    ShadowedLight record = {};
    record.light = &light;
    // An arbitrary ID that the last check looks for in the texture slot.
    record.shadowTextureID = 12;
    record.shadowTextureWidth = 1024;
    record.shadowTextureHeight = 512;
    record.worldToShadow.SetIdentity();
    const float fade[2] = {0.0f, 0.0f};
    // The results land in two places: the vectors in the device's built-in values, the shadow map
    // in the context's property sheet.
    SetupForwardShadowParams(scope.device, context, light, record, fade);

    const BuiltinShaderParamValues& values = scope.device.GetBuiltinParamValues();
    // Half a texel in each direction: 0.5 / 1024 for x and 0.5 / 512 for y. The four vectors are
    // the sign combinations, that is, the corners of one texel around its centre.
    const float x = 0.00048828125f;
    const float y = 0.0009765625f;
    ExpectVector(values.GetVector(kShaderVecShadowOffsets0), -x, -y, 0.0f, 0.0f);
    ExpectVector(values.GetVector(kShaderVecShadowOffsets0 + 1), x, -y, 0.0f, 0.0f);
    ExpectVector(values.GetVector(kShaderVecShadowOffsets0 + 2), -x, y, 0.0f, 0.0f);
    ExpectVector(values.GetVector(kShaderVecShadowOffsets0 + 3), x, y, 0.0f, 0.0f);
    // The w component is one over the range: 1 / 4 = 0.25.
    ExpectVector(values.GetVector(kShaderVecLightPositionRange), 1.0f, 2.0f, 3.0f, 0.25f);
    // Found by its string instead of a built-in tag, which is why this test runs in the fixture
    // with the name table.
    FastPropertyName shadowMap("_ShadowMapTexture");
    const ShaderTextureSlot* const slot =
        context.properties.GetTextureSlot(context.properties.FindTextureOffset(shadowMap));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->texEnv.textureID, 12);
}
