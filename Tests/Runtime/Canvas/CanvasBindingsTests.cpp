/*
 * Calls the managed canvas API on real native components and checks that a change made on one side
 * shows on the other. The first fixture brings up the scripting runtime and the bindings, and ties
 * wrappers to components by writing into the wrapper's memory. The second adds a MonoManager, used
 * for the frame event and for the conversions between a vertex list and its seven streams. Wrong
 * use is checked as well, through the managed exception or the log entry it causes.
 */
#include <cstring>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Canvas/CanvasBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Support/LogCapture.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
// Real canvas components reached from the managed engine API through the
// engine's own canvas bindings.
class CanvasBindingsTest : public CanvasTest
{
protected:
    // Runs once for each test suite, and CanvasScriptingTest inherits it, so the calls are
    // repeated for that suite. The runtime comes first, because the engine image and the bindings
    // are registered with it.
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterCanvasBindings();
    }

    // A wrapper bound to the object as the engine binds one.
    template <class Managed>
    static Managed* WrapperOf(Object& object)
    {
        // The instance ID goes to byte 16 of the wrapper and the native pointer to byte 24. The
        // offsets follow the layout of the managed object, so a change to that layout has to be
        // repeated here.
        Managed* const wrapper = ManagedNew<Managed>();
        const int32_t instanceID = object.GetInstanceID();
        Object* const native = &object;
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
        return wrapper;
    }

    // Takes any callable and compares the exception class exactly, so a derived class would fail
    // too. A failed ASSERT_NE leaves only this helper, and the calling test goes on with its next
    // line.
    template <class Body>
    static void ExpectNullReference(Body body)
    {
        const System::Exception* const raised = RaisedManagedException(body);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised), "");
    }
};

TEST_F(CanvasBindingsTest, CanvasGroupPropertiesReachTheComponent)
{
    // The script behaviour sits on the same node to receive the group change that the journal is
    // searched for below.
    Deroz::GameObject* const node = MakeUI("Node", {UI::CanvasGroup::kClassID, ScriptBehaviour::kClassID});
    UI::CanvasGroup& native = ComponentOf<UI::CanvasGroup>(*node);
    DerozEngine::CanvasGroup* const group = WrapperOf<DerozEngine::CanvasGroup>(native);

    EXPECT_EQ(1.0f, group->get_alpha());
    EXPECT_TRUE(group->get_interactable());
    EXPECT_TRUE(group->get_blocksRaycasts());
    EXPECT_FALSE(group->get_ignoreParentGroups());

    // The setters go through the component: clamped, and the subtree told.
    SceneJournal::entries.clear();
    group->set_alpha(2.0f);
    EXPECT_EQ(1.0f, native.GetAlpha());
    group->set_alpha(0.25f);
    EXPECT_EQ(0.25f, group->get_alpha());
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
    EXPECT_FALSE(native.GetInteractable());
    EXPECT_FALSE(group->get_blocksRaycasts());
    // The journal was emptied before the setters ran, so this entry comes from them and not from
    // building the node.
    EXPECT_FALSE(SceneJournal::Matching("Node/MonoBehaviour OnCanvasGroupChanged").empty());

    // Here the value is set on the native side and read through the wrapper, the opposite
    // direction to the setters above.
    SetIgnoreParentGroupsAsLoaded(native);
    EXPECT_TRUE(group->get_ignoreParentGroups());
}

TEST_F(CanvasBindingsTest, CanvasSettingsComeFromTheRootAndSortingFromTheNearestOverride)
{
    UI::Canvas& root = MakeRootCanvas("Root", 0, 7);
    // The parent makes this a nested canvas. Render mode, scale factor and pixels per unit are set
    // on the root alone, so reading them through the nested wrapper must give the root's values.
    Deroz::GameObject* const nestedObject = MakeUI("Nested", {UI::Canvas::kClassID}, &root.GetGameObject());
    UI::Canvas& nestedNative = ComponentOf<UI::Canvas>(*nestedObject);
    DerozEngine::Canvas* const canvas = WrapperOf<DerozEngine::Canvas>(root);
    DerozEngine::Canvas* const nested = WrapperOf<DerozEngine::Canvas>(nestedNative);

    EXPECT_TRUE(canvas->get_isRootCanvas());
    EXPECT_FALSE(nested->get_isRootCanvas());
    EXPECT_EQ(DerozEngine::RenderMode::ScreenSpaceOverlay, nested->get_renderMode());
    canvas->set_scaleFactor(2.0f);
    canvas->set_referencePixelsPerUnit(50.0f);
    EXPECT_EQ(2.0f, nested->get_scaleFactor());
    EXPECT_EQ(50.0f, nested->get_referencePixelsPerUnit());

    // The order is cut to 16 bits; a nested canvas without an override reports its root's.
    canvas->set_sortingOrder(40000);
    // 40000 is above 32767, the largest signed 16-bit value, and wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(-25536, root.GetSortingOrder());
    EXPECT_EQ(-25536, nested->get_sortingOrder());
    EXPECT_FALSE(nested->get_overrideSorting());
    // The override has to be on before the nested canvas reports an order of its own. The 3 then
    // belongs to it alone, and the root keeps -25536.
    nested->set_overrideSorting(true);
    nested->set_sortingOrder(3);
    EXPECT_TRUE(nested->get_overrideSorting());
    EXPECT_EQ(3, nested->get_sortingOrder());
    EXPECT_EQ(-25536, canvas->get_sortingOrder());
    EXPECT_EQ(Manager().GetRenderOrder(root), canvas->get_renderOrder());

    // A wrapper bound to no canvas raises null reference.
    DerozEngine::Canvas* const orphan = ManagedNew<DerozEngine::Canvas>();
    ExpectNullReference([&] { orphan->set_sortingOrder(1); });
    ExpectNullReference([&] { orphan->get_renderMode(); });
}

TEST_F(CanvasBindingsTest, AWrapperWithoutItsComponentRaisesNullReference)
{
    // Made without WrapperOf, so no instance ID or native pointer was written into it. A getter
    // and a setter are both tried, since each has to find the component for itself.
    DerozEngine::CanvasGroup* const group = ManagedNew<DerozEngine::CanvasGroup>();
    ExpectNullReference([&] { group->get_alpha(); });
    ExpectNullReference([&] { group->set_blocksRaycasts(true); });
}

// The engine API opened by a MonoManager, as in a player run: the canvas
// manager finds the managed "SendWillRenderCanvases", and the stream
// conversions their element classes, through it.
class CanvasScriptingTest : public CanvasBindingsTest
{
protected:
    void SetUp() override
    {
        CanvasBindingsTest::SetUp();
        // The manager gets its assembly names and its place in the context before PostLoadSetup,
        // which works from them.
        MonoManager* const mono = Create<MonoManager>(MonoManager::kClassID);
        mono->SetAssemblyNames({"DerozEngine.dll"});
        SetManagerInContext(kMonoManager, mono);
        // The core table's messages about classes this image lacks are not looked at.
        LogCapture quiet;
        // The log capture above ends with SetUp, so messages that a test causes later are not
        // swallowed by it.
        mono->PostLoadSetup(4);
    }

    void TearDown() override
    {
        // The event slot is static, so a handler left behind by a test that stopped early would be
        // called in the next one. It is emptied before the scene is torn down, and the scripting
        // callbacks are cleaned up last.
        DerozEngine::Canvas::willRenderCanvases = nullptr;
        CanvasBindingsTest::TearDown();
        CleanupScriptingClassesCallbacks();
    }

    void RegisterTestClasses() override
    {
        CanvasBindingsTest::RegisterTestClasses();
        // SetUp creates a MonoManager through the class registry, so the class has to be
        // registered along with those of the base fixture.
        RegisterClassCallbacks(MonoManager::kClassID, &MonoManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // Static because the handler that counts is a lambda without captures, called through a
    // function pointer. The test sets it to 0 before the first call.
    static inline int s_Calls = 0;
};

TEST_F(CanvasScriptingTest, TheFrameHookRaisesTheManagedEventUntilTheHandlerIsRemoved)
{
    MakeRootCanvas("Root", 0);
    // Static, so that the address handed to the delegate stays valid after the test body ends.
    static ManagedMethod method;
    method.name = "OnWillRenderCanvases";
    method.flags = kMethodAttributePublic | kMethodAttributeStatic;
    // Plays the part of a compiled static method: it needs neither target nor arguments, and
    // returns null because the event expects no result.
    method.invoker = [](const ManagedMethod*, void*, void**) -> System::Object*
    {
        ++s_Calls;
        return nullptr;
    };
    using DerozEngine::WillRenderCanvasesCallback;
    auto* const handler = static_cast<WillRenderCanvasesCallback*>(
        System::Delegate::Create(WillRenderCanvasesCallback::s_Class, nullptr, &method));

    LogCapture log;
    s_Calls = 0;
    const PlayerLoopHooks& loop = GetPlayerLoopHooks();
    ASSERT_NE(loop.canvasLateUpdateB, nullptr);
    loop.canvasLateUpdateB(); // nobody subscribed: nothing to tell
    DerozEngine::Canvas::add_willRenderCanvases(handler);
    loop.canvasLateUpdateB();
    loop.canvasLateUpdateB();
    // One call for each of the two runs since the handler was added; the run before that counted
    // nothing.
    EXPECT_EQ(s_Calls, 2);
    // A forced update raises the same event at once, without the frame hook.
    DerozEngine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(s_Calls, 3);

    // The last handler removed leaves the slot empty.
    DerozEngine::Canvas::remove_willRenderCanvases(handler);
    EXPECT_EQ(DerozEngine::Canvas::willRenderCanvases, nullptr);
    loop.canvasLateUpdateB();
    EXPECT_EQ(s_Calls, 3);
    // The empty log covers the two runs without a handler as well: an event that nobody listens to
    // is not reported as an error.
    EXPECT_EQ(log.Text(), "");
}

template <class T>
using List = System::Collections::Generic::List<T>;
using DerozEngine::Color32;
using DerozEngine::UIVertex;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using DerozEngine::Vector4;
using Renderer = DerozEngine::CanvasRenderer;

template <class T>
List<T>* NewList(std::initializer_list<T> values = {})
{
    List<T>* const list = ManagedNew<List<T>>();
    // Allocation and construction are separate steps, and the list has to be constructed before
    // the first Add.
    list->Construct();
    for (const T& value : values)
        list->Add(value);
    return list;
}

// Builds a vertex from the seed alone, so a test can make the same one again to compare with. Seed
// 2 gives position (2, 3, 4), colour bytes 20 to 23 and uv1 (0.75, 6). Seeds must be at least 0
// and keep seed * 10 + 3 below 256, since converting a float outside the range of a byte is
// undefined.
UIVertex Vertex(const float seed)
{
    const auto byte = [seed](const int offset) { return static_cast<uint8_t>(seed * 10.0f + float(offset)); };
    return UIVertex{
        Vector3{seed, seed + 1, seed + 2}, Vector3{-seed, 0.5f, 1.0f}, Color32{byte(0), byte(1), byte(2), byte(3)},
        Vector2{seed * 2, 0.25f},          Vector2{0.75f, seed * 3},   Vector4{1.0f, seed, -seed, -1.0f}};
}

// The seven lists a vertex builder keeps.
struct Streams
{
    // The lists are allocated as soon as a Streams is declared, so the managed runtime must be up
    // by then.
    List<Vector3>* positions = NewList<Vector3>();
    List<Color32>* colors = NewList<Color32>();
    List<Vector2>* uv0 = NewList<Vector2>();
    List<Vector2>* uv1 = NewList<Vector2>();
    List<Vector3>* normals = NewList<Vector3>();
    List<Vector4>* tangents = NewList<Vector4>();
    List<int32_t>* indices = NewList<int32_t>();

    void Split(List<UIVertex>* vertices)
    {
        Renderer::SplitUIVertexStreams(vertices, positions, colors, uv0, uv1, normals, tangents, indices);
    }
    // The reverse of Split: the seven lists are read and the vertex list is written, one vertex
    // for each index.
    void Create(List<UIVertex>* vertices)
    {
        Renderer::CreateUIVertexStream(vertices, positions, colors, uv0, uv1, normals, tangents, indices);
    }
    std::vector<int32_t> Counts() const
    {
        return {positions->get_Count(), colors->get_Count(),   uv0->get_Count(),    uv1->get_Count(),
                normals->get_Count(),   tangents->get_Count(), indices->get_Count()};
    }
    // Lists the versions in the same order as Counts. A list advances its version when it is
    // changed, so an equal version shows that a list was left alone.
    std::vector<int32_t> Versions() const
    {
        return {positions->_version, colors->_version,   uv0->_version,    uv1->_version,
                normals->_version,   tangents->_version, indices->_version};
    }
};

bool SameBytes(const UIVertex& a, const UIVertex& b)
{
    // Compares bits and not values, so a -0.0 in place of 0.0 counts as a difference.
    return std::memcmp(&a, &b, sizeof(UIVertex)) == 0;
}

TEST_F(CanvasScriptingTest, SplittingNoVerticesEmptiesEveryStreamAndAdvancesItsVersion)
{
    Streams streams;
    // Two lists hold an item and the other five are empty from the start. All of them must end at
    // count 0 with the version one step on, so even an empty list counts as changed.
    streams.positions->Add(Vector3{1, 2, 3});
    streams.indices->Add(7);
    const std::vector<int32_t> before = streams.Versions();
    streams.Split(NewList<UIVertex>());
    EXPECT_EQ(streams.Counts(), std::vector<int32_t>(7, 0));
    for (size_t list = 0; list < before.size(); ++list)
        EXPECT_EQ(streams.Versions()[list], before[list] + 1) << list;
}

TEST_F(CanvasScriptingTest, SplitThenCreateWithTheIdentityIndicesGivesTheVerticesBack)
{
    List<UIVertex>* const vertices = NewList<UIVertex>({Vertex(1), Vertex(2), Vertex(3)});
    Streams streams;
    streams.Split(vertices);
    EXPECT_EQ(streams.Counts(), std::vector<int32_t>(7, 3));
    for (int32_t index = 0; index < 3; ++index)
    {
        // The components read differ from stream to stream, which helps to show up a mixed order
        // of lists. For Vertex(2), at index 1, they are 3, -2, 21, 6 and -2, followed by the index
        // itself.
        const UIVertex vertex = vertices->get_Item(index);
        EXPECT_EQ(streams.positions->get_Item(index).y, vertex.position.y);
        EXPECT_EQ(streams.normals->get_Item(index).x, vertex.normal.x);
        EXPECT_EQ(streams.colors->get_Item(index).g, vertex.color.g);
        EXPECT_EQ(streams.uv1->get_Item(index).y, vertex.uv1.y);
        EXPECT_EQ(streams.tangents->get_Item(index).z, vertex.tangent.z);
        EXPECT_EQ(streams.indices->get_Item(index), index);
    }
    // Grown lists get arrays of their element class.
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObject>(streams.colors->GetItems())),
              ScriptingArrayClassOf(ManagedClassOf<Color32>(), 1));

    List<UIVertex>* const rebuilt = NewList<UIVertex>();
    streams.Create(rebuilt);
    ASSERT_EQ(rebuilt->get_Count(), 3);
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_TRUE(SameBytes(rebuilt->get_Item(index), vertices->get_Item(index))) << index;

    // Indices pick and repeat vertices.
    streams.indices = NewList<int32_t>({2, 0, 2});
    streams.Create(rebuilt);
    // Vertex(3) is at index 2 and Vertex(1) at index 0, so the result is 3, 1, 3. The list already
    // held three vertices and still counts 3, which means that Create replaces the content and
    // does not append.
    ASSERT_EQ(rebuilt->get_Count(), 3);
    EXPECT_TRUE(SameBytes(rebuilt->get_Item(0), Vertex(3)));
    EXPECT_TRUE(SameBytes(rebuilt->get_Item(1), Vertex(1)));
    EXPECT_TRUE(SameBytes(rebuilt->get_Item(2), Vertex(3)));
}

TEST_F(CanvasScriptingTest, AnIndexOutsideAnyStreamIsRefusedAndTheVertexListKept)
{
    Streams streams;
    streams.Split(NewList<UIVertex>({Vertex(1), Vertex(2), Vertex(3)}));
    streams.uv1->RemoveAt(2); // one stream shorter than the others
    List<UIVertex>* const target = NewList<UIVertex>({Vertex(9)});
    const int32_t version = target->_version;

    // With uv1 cut to two items, 2 is inside the other streams but past the end of uv1, 3 is past
    // the end of them all, and -1 lies below the range.
    for (const int32_t bad : {2, 3, -1})
    {
        // The good index comes first, so a conversion that wrote while checking would have changed
        // the target before it reached the bad one. The unchanged count, version and bytes rule
        // that out.
        streams.indices = NewList<int32_t>({0, bad});
        const System::Exception* const raised = RaisedManagedException([&] { streams.Create(target); });
        ASSERT_NE(raised, nullptr) << bad;
        EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class) << bad;
        EXPECT_EQ(target->get_Count(), 1) << bad;
        EXPECT_EQ(target->_version, version) << bad;
        EXPECT_TRUE(SameBytes(target->get_Item(0), Vertex(9))) << bad;
    }
    // A list of another element type, or none, is refused too.
    EXPECT_NE(RaisedManagedException(
                  [&]
                  {
                      // The cast passes a list of positions off as a list of vertices. The static
                      // type is then correct, so the refusal has to come from a check of the real
                      // class at run time.
                      Renderer::SplitUIVertexStreams(reinterpret_cast<List<UIVertex>*>(streams.positions),
                                                     streams.positions, streams.colors, streams.uv0, streams.uv1,
                                                     streams.normals, streams.tangents, streams.indices);
                  }),
              nullptr);
    EXPECT_NE(RaisedManagedException([&] { streams.Split(nullptr); }), nullptr);
}

TEST_F(CanvasScriptingTest, RendererCallsReachTheComponent)
{
    UI::Canvas& canvas = MakeRootCanvas("Canvas", UI::kCanvasWorldSpace);
    Deroz::GameObject* const graphic = MakeUI("Graphic", {UI::CanvasRenderer::kClassID}, &canvas.GetGameObject());
    UI::CanvasRenderer& native = ComponentOf<UI::CanvasRenderer>(*graphic);
    Renderer* const renderer = WrapperOf<Renderer>(native);
    Refresh(canvas);

    renderer->SetColor(DerozEngine::Color{0.5f, 0.25f, 1.0f, 0.75f});
    EXPECT_EQ(native.GetColor(), ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(renderer->GetColor().g, 0.25f);

    renderer->EnableRectClipping(DerozEngine::Rect{1.0f, 2.0f, 30.0f, 40.0f});
    // The rect is set on the renderer but looked for in the canvas's element list. The sync
    // carries it over, so it has to run before each look.
    Manager().SyncDirtyRenderers(canvas);
    const UI::CanvasElement& element = canvas.GetElementList().GetElement(native.GetMainHandle().elementIndex);
    EXPECT_TRUE(element.clipEnabled);
    EXPECT_EQ(element.clipRect.width, 30.0f);
    EXPECT_EQ(element.clipRect.y, 2.0f);
    renderer->DisableRectClipping();
    Manager().SyncDirtyRenderers(canvas);
    // The element is looked up again by its index, so the check does not depend on the list
    // keeping it at the same address during the sync.
    EXPECT_FALSE(canvas.GetElementList().GetElement(native.GetMainHandle().elementIndex).clipEnabled);

    // Material and texture together: a first slot is made when there is none, kept otherwise.
    Deroz::Material* const material = Create<Deroz::Material>(Deroz::Material::kClassID);
    material->Reset();
    DerozEngine::Material* const materialWrapper = WrapperOf<DerozEngine::Material>(*material);
    RenderTexture& texture = MakeTexture(4, 8);
    EXPECT_EQ(renderer->get_materialCount(), 0);
    renderer->SetMaterial(materialWrapper, WrapperOf<DerozEngine::Texture>(texture));
    EXPECT_EQ(renderer->get_materialCount(), 1);
    EXPECT_EQ(native.GetMaterialID(0), material->GetInstanceID());
    renderer->set_materialCount(3);
    // The cast selects the overload that takes a texture. Three slots exist by now, so the call
    // empties slot 0 and leaves the count at 3.
    renderer->SetMaterial(nullptr, static_cast<DerozEngine::Texture*>(nullptr));
    EXPECT_EQ(renderer->get_materialCount(), 3);
    EXPECT_EQ(native.GetMaterialID(0), 0);
    {
        LogCapture log;
        // With three slots the valid indices are 0 to 2, so 3 is one past the end and is refused
        // with a log entry and no exception. The pop material below goes to a slot that exists,
        // which is why exactly one entry is expected.
        renderer->SetMaterial(materialWrapper, 3);
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(materialWrapper, 0);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Entries()[0].text.find("Failed setting material. Index is out of bounds."), std::string::npos);
    }
    EXPECT_EQ(native.GetPopMaterialCount(), 1);

    renderer->set_hasPopInstruction(true);
    renderer->set_cull(true);
    EXPECT_TRUE(native.GetHasPopInstruction());
    EXPECT_TRUE(renderer->get_cull());
    EXPECT_GE(renderer->get_absoluteDepth(), 0);
    EXPECT_FALSE(renderer->get_hasMoved());
    // Moving the transform is all that happens between the two reads, so it alone turns the flag
    // from false to true.
    TransformOf(*graphic).SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(renderer->get_hasMoved());
    renderer->Clear();
    // Clear takes away all three material slots, not only the material in them.
    EXPECT_EQ(native.GetMaterialCount(), 0);

    // Outside any canvas the depth is -1.
    Deroz::GameObject* const loose = MakeUI("Loose", {UI::CanvasRenderer::kClassID});
    EXPECT_EQ(WrapperOf<Renderer>(ComponentOf<UI::CanvasRenderer>(*loose))->get_absoluteDepth(), -1);
    ExpectNullReference([] { ManagedNew<Renderer>()->set_cull(false); });
}
} // namespace
