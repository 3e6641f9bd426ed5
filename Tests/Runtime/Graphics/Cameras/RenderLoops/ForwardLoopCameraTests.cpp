/*
 * Runs the real camera render loop over hand-built visible nodes and compares the order of its
 * draws with an expected list. Test renderers and the test renderable append a line to one shared
 * journal when the loop calls them. A test makes materials, places renderers on them, passes these
 * to the fixture's RenderLoop and then compares the journal. Since the journal is global, it has
 * to be emptied before each loop whose output is checked by itself. The last test leaves the loop
 * out and checks that two ways of sorting opaque passes agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// Has to stay a string literal: the compiler joins it with the literals on either side, before any
// std::string operator+ runs.
#define FORWARD_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// Global because the shader source is a plain function pointer and can carry no state of its own.
Shader* gForwardErrorShader = nullptr;

Shader* ForwardBuiltinShaders(const char* name)
{
    // Wrapping the name in std::string makes == compare characters instead of pointers. Names
    // other than the error shader's give null.
    return std::string(name) == "Internal-ErrorShader.shader" ? gForwardErrorShader : nullptr;
}

std::vector<std::string> gJournal;

// A batchable renderer journaling "draw <name>" and "batch <count>".
class ForwardTestRenderer : public BaseRenderer
{
public:
    // The material is an instance ID, not a pointer, and GetMaterial returns it for whatever index
    // is asked.
    ForwardTestRenderer(std::string name, const int32_t material, const float z)
        : BaseRenderer(1), m_Name(std::move(name)), m_Material(material), m_Z(z)
    {
    }
    void Render(int, const VertexChannelBindings&) override { gJournal.push_back("draw " + m_Name); }
    bool RenderBatch(const PendingDrawBatch& batch, const VertexChannelBindings&) override
    {
        // Logs just the count, so a test can tell how many objects were merged but not which ones.
        gJournal.push_back("batch " + std::to_string(batch.count));
        return true;
    }
    bool MayBatch() const override { return true; }
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    // Matrix and world box must both move by m_Z. As the move is a pure translation, the second
    // AABB argument is the same for the local and the world box.
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, m_Z));
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(Vector3f(0.0f, 0.0f, m_Z), Vector3f(0.5f, 0.5f, 0.5f));
    }

private:
    std::string m_Name;
    int32_t m_Material;
    float m_Z;
};

class JournalRenderable : public Renderable
{
public:
    // Writes the queue it was called with, so the journal shows which registration the loop was
    // serving as well as when.
    void RenderRenderable(const int queue) override { gJournal.push_back("renderable " + std::to_string(queue)); }
};

void RegisterForwardTestClasses()
{
    Deroz::Material::RegisterClassInfo();
}

// The real camera over the recording device, with materials of test shaders.
class ForwardLoopCameraTests : public CameraTest
{
protected:
    // The error shader is made before the source callback is installed, so the callback has a
    // shader to return from its first call on.
    void SetUp() override
    {
        CameraTest::SetUp();
        // An existing pass context is reused; registering and running the initialize callbacks
        // again is skipped in that case.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
        gForwardErrorShader = NewShader("Shader \"Hidden/Error\" { SubShader { Pass { " FORWARD_TEST_PROGRAMS "} } }");
        SetBuiltinShaderSource(&ForwardBuiltinShaders);
        gJournal.clear();
        // The journal's render loop is replaced by the real one.
        CameraJournal::UseTheRealRenderLoop();
    }
    // The callback is removed before its shader pointer is cleared. Materials and the vertex
    // format manager go before the base teardown, and the shaders go last.
    void TearDown() override
    {
        SetBuiltinShaderSource(nullptr);
        gForwardErrorShader = nullptr;
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        CameraTest::TearDown();
        CleanupShaders();
    }
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Deroz::Material::kClassID, &RegisterForwardTestClasses, nullptr, nullptr, nullptr);
    }

    // Static, so the captureless lambda in the lightmap test can call it without a fixture
    // pointer.
    static Shader* NewShader(const std::string& text)
    {
        Shader* const shader = static_cast<Shader*>(
            Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
        shader->SetIsPersistent(true);
        shader->SetScript(text.data(), text.size());
        return shader;
    }
    Deroz::Material* NewMaterial(const int queue)
    {
        // Lives as long as the process, so no two calls build the same shader name: Test/Forward0,
        // then Test/Forward1, and so on, across tests too.
        static int counter = 0;
        Shader* const shader = NewShader("Shader \"Test/Forward" + std::to_string(counter++) +
                                         "\" { SubShader { Pass { " FORWARD_TEST_PROGRAMS "} } }");
        Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
        material->SetCustomRenderQueue(queue);
        return material;
    }

    // Renders the camera's loop over the renderers as its visible nodes.
    void RenderLoop(Camera& camera, std::vector<ForwardTestRenderer*> renderers)
    {
        // The results are new for each call and hold raw renderer pointers, so the renderers must
        // outlive the call. Nodes keep the caller's order, which lets a test pass them unsorted.
        CullResults results;
        for (ForwardTestRenderer* renderer : renderers)
        {
            VisibleNode node = {};
            node.transform = renderer->GetTransformInfoRefreshed();
            node.renderer = renderer;
            results.visibleNodes.push_back(node);
        }
        DoRenderLoop(camera.GetRenderLoop(), 1, &results, nullptr, 0, GetDefaultPassContext());
    }
};
} // namespace

// All three renderers share one depth and are passed in reverse, so neither distance nor input
// order can produce the expected sequence. The queues do: 2000, 2600, the renderable at 3000, then
// 3100.
TEST_F(ForwardLoopCameraTests, OpaqueThenTransparentWithRenderablesAtTheirQueueInTheTransparentCall)
{
    Camera& camera = MakeCamera("Main");
    Deroz::Material* const opaque = NewMaterial(2000);
    Deroz::Material* const early = NewMaterial(2600);
    Deroz::Material* const late = NewMaterial(3100);
    ForwardTestRenderer a("a", opaque->GetInstanceID(), -5.0f);
    ForwardTestRenderer b("b", early->GetInstanceID(), -5.0f);
    ForwardTestRenderer c("c", late->GetInstanceID(), -5.0f);
    JournalRenderable renderable;
    GetRenderManager().AddRenderObject(&renderable, 3000);

    RenderLoop(camera, {&c, &b, &a});
    EXPECT_EQ(gJournal, (std::vector<std::string>{"draw a", "draw b", "renderable 3000", "draw c"}));

    // Without an object at or above 3000 it comes after all of them.
    gJournal.clear();
    RenderLoop(camera, {&b, &a});
    EXPECT_EQ(gJournal, (std::vector<std::string>{"draw a", "draw b", "renderable 3000"}));
    // The manager still calls this object in later loops, and it lives on the stack, so it has to
    // be removed before the test returns.
    GetRenderManager().RemoveRenderObject(&renderable);

    // Camera events of both calls, the skybox step between them.
    const std::vector<std::string> events = CameraJournal::Matching("event");
    // Looks for the presence of both events; their order is not compared.
    EXPECT_NE(std::find(events.begin(), events.end(), "Main event 10"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Main event 17"), events.end());
}

TEST_F(ForwardLoopCameraTests, OneMaterialBatchesItsObjectsAndASecondMaterialSplitsTheBatch)
{
    Camera& camera = MakeCamera("Main");
    // Both materials use queue 2000, so a split of the batch can't come from the queue.
    Deroz::Material* const first = NewMaterial(2000);
    Deroz::Material* const second = NewMaterial(2000);
    std::vector<std::unique_ptr<ForwardTestRenderer>> owned;
    std::vector<ForwardTestRenderer*> renderers;
    for (int i = 0; i < 100; ++i)
    {
        // Depths run from -1 to -100, so the single batch also shows that differing distances
        // don't break a batch. The unique_ptr keeps each renderer's address valid while the vector
        // grows.
        owned.push_back(
            std::make_unique<ForwardTestRenderer>(std::to_string(i), first->GetInstanceID(), -1.0f - float(i)));
        renderers.push_back(owned.back().get());
    }
    RenderLoop(camera, renderers);
    EXPECT_EQ(gJournal, (std::vector<std::string>{"batch 100"}));

    gJournal.clear();
    owned.push_back(std::make_unique<ForwardTestRenderer>("other", second->GetInstanceID(), -0.5f));
    renderers.push_back(owned.back().get());
    RenderLoop(camera, renderers);
    // Which material comes first is left open, so the lines are counted instead of compared in
    // order. The size check rules out further lines, such as a first batch cut in two.
    ASSERT_EQ(gJournal.size(), 2u);
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "batch 100"), 1);
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "draw other"), 1);
}

// A vertex-lit lightmapped object draws its RGBM pass where the device takes
// RGBM lightmaps (the flag and a shader level above 20), else its plain one.
TEST_F(ForwardLoopCameraTests, LightmappedVertexLitObjectsDrawTheRGBMPassOnlyWhereTheDeviceTakesIt)
{
    Camera& camera = MakeCamera("Main");
    camera.SetRenderingPath(0);
    const auto lightmappedMaterial = [](const char* lightMode)
    {
        const std::string text = std::string("Shader \"Test/") + lightMode + "\" { SubShader { Pass { Tags { " +
                                 "\"LightMode\" = \"" + lightMode + "\" } " FORWARD_TEST_PROGRAMS "} } }";
        return Deroz::Material::CreateWithShader(NewShader(text), 0);
    };
    Deroz::Material* const plain = lightmappedMaterial("VertexLM");
    Deroz::Material* const rgbm = lightmappedMaterial("VertexLMRGBM");
    ForwardTestRenderer plainObject("plain", plain->GetInstanceID(), -5.0f);
    ForwardTestRenderer rgbmObject("rgbm", rgbm->GetInstanceID(), -5.0f);
    // Index 0 is a real lightmap, not a marker for none, so both objects count as lightmapped.
    plainObject.SetLightmapIndex(0);
    rgbmObject.SetLightmapIndex(0);

    struct Case
    {
        bool flag;
        int shaderLevel;
        const char* drawn;
    };
    // The last row tests the limit: level 20 is not above 20, so the plain pass is drawn although
    // the flag is set.
    const Case cases[] = {{true, 30, "draw rgbm"}, {false, 30, "draw plain"}, {true, 20, "draw plain"}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasRGBMLightmaps = c.flag;
        GetGraphicsCaps().shaderLevel = c.shaderLevel;
        gJournal.clear();
        // Both objects go in each time and one line is expected, so the pass that doesn't fit must
        // be dropped, not merely sorted later.
        RenderLoop(camera, {&plainObject, &rgbmObject});
        EXPECT_EQ(gJournal, (std::vector<std::string>{c.drawn})) << c.flag << " " << c.shaderLevel;
    }
}

TEST_F(ForwardLoopCameraTests, OpaqueSortKeysGiveTheOrderOfTheFieldCompares)
{
    Deroz::Material* const materials[2] = {NewMaterial(2000), NewMaterial(2000)};
    Shader* const shaders[2] = {materials[1]->GetShader(), materials[0]->GetShader()};
    // Two values of each field, both zeros among the distances; the wide set
    // needs more than the key's 128 bits, so equal keys fall back to the compares.
    struct Values
    {
        uint32_t layering[2];
        int16_t queue[2];
        uint32_t lightmaps[2];
        int32_t staticBatch[2];
        float distance[4];
        uint16_t sortIndex[2];
        bool complete;
    };
    // The first set mixes 0.0f and -0.0f, which compare equal although their bits differ, so a key
    // must not tell them apart. In the second, the first four fields span their types' full
    // ranges, 32 + 16 + 32 + 32 = 112 bits, leaving 16 for all the rest.
    const Values sets[] = {
        {{0, 7}, {2000, 1000}, {0xFFFF, 3}, {0, 5}, {-1.0f, 0.0f, -0.0f, -300.0f}, {0, 9}, true},
        {{0xFFFFFFFFu, 0},
         {-32768, 32767},
         {0, 0xFFFFFFFFu},
         {INT32_MIN, INT32_MAX},
         {1e30f, -0.0f, 0.0f, -1e30f},
         {65535, 0},
         false},
    };
    for (const Values& values : sets)
    {
        std::vector<RenderObjectEntry> objects;
        // Nine bits pick one value per field, two of them for the distance, so the 512 objects
        // cover each combination. In the first set bits = 193 (128 + 64 + 1) gives layering 7,
        // distance -300 and the first choice elsewhere.
        for (uint32_t bits = 0; bits < 512; ++bits)
        {
            RenderObjectEntry object = {};
            object.layeringKey = values.layering[bits & 1];
            object.queue = values.queue[(bits >> 1) & 1];
            object.lightmapIndices = values.lightmaps[(bits >> 2) & 1];
            object.staticBatchIndex = values.staticBatch[(bits >> 3) & 1];
            object.shader = shaders[(bits >> 4) & 1];
            object.material = materials[(bits >> 5) & 1];
            object.sortDistance = values.distance[(bits >> 6) & 3];
            object.sortIndex = values.sortIndex[(bits >> 8) & 1];
            objects.push_back(object);
        }
        // Two passes per object; odd objects draw pass 1 first.
        std::vector<ForwardPassEntry> entries;
        for (int32_t i = 0; i < int32_t(objects.size()); ++i)
        {
            // The low bit is the pass index. Object 3 gets pass 1 with the first-pass flag and
            // then pass 0 without it; object 2 gets them the other way round.
            const uint32_t firstIndex = uint32_t(i & 1);
            entries.push_back(ForwardPassEntry{nullptr, i, firstIndex | kForwardEntryFirstPass, {0, 0}});
            entries.push_back(ForwardPassEntry{nullptr, i, firstIndex ^ 1u, {0, 0}});
        }
        // Shuffling keeps the insertion order from hiding a missing compare; the fixed seed
        // repeats the same shuffle for both value sets.
        std::shuffle(entries.begin(), entries.end(), std::mt19937(7));

        for (const bool buckets : {false, true})
        {
            // A non-null second pointer is what turns distance buckets on.
            const JobSortContext context = {objects.data(), buckets ? objects.data() : nullptr};
            const ForwardOpaqueOrder compares(context);
            std::vector<ForwardPassEntry> byCompares = entries;
            std::sort(byCompares.begin(), byCompares.end(), compares);

            std::vector<ForwardPassEntry> byKeys = entries;
            EXPECT_EQ(BuildForwardOpaqueKeys(objects.data(), byKeys.data(), byKeys.size(), buckets), values.complete);
            // Complete keys get a null context, so the sort has nothing but the keys to go by.
            // Otherwise it receives the address of compares, which must live until the sort ends.
            const JobSortContext keyContext = {values.complete ? nullptr : &compares, nullptr};
            std::sort(byKeys.begin(), byKeys.end(), ForwardOpaqueKeyOrder(keyContext));

            ASSERT_EQ(byKeys.size(), byCompares.size());
            for (size_t i = 0; i < byKeys.size(); ++i)
            {
                // std::sort promises no order for equal elements, so an exact match relies on both
                // orders separating all entries. The flags are needed too, as each object has two
                // entries.
                ASSERT_EQ(byKeys[i].objectIndex, byCompares[i].objectIndex) << i << " buckets " << buckets;
                ASSERT_EQ(byKeys[i].flags, byCompares[i].flags) << i << " buckets " << buckets;
            }
        }
    }
}
