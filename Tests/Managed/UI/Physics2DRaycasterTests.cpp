// Physics2DSceneFixture first: it selects the scene classes of a 2D scene.
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <string>
#include <vector>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Objects/SceneObjectServices.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Runtime/Objects/Names/StoredTagManager.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"
#include "Tests/Support/UIInputTimeline.h"
#include "Tests/Support/UITapGolden.h"

namespace
{
using namespace DerozEngine::EventSystems;
using DerozEngine::Camera;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using EventList = std::vector<std::string>;
using ResultList = System::Collections::Generic::List<RaycastResult>;

// The camera's calls, whose engine side is not built, as an orthographic
// camera at (0, 0, -10) looking down +z: 32 screen pixels a world unit,
// the screen's centre on the axis.
Camera* gMainCamera = nullptr;

Camera* FakeMainCamera()
{
    return gMainCamera;
}

float FakeNearClip(Camera*)
{
    return 0.3f;
}

// With the near plane at 0.3 this leaves a wide range. The boxes lie between z = -2 and 1, which
// is 8 to 11 units in front of the camera.
float FakeFarClip(Camera*)
{
    return 1000.0f;
}

int32_t FakeCullingMask(Camera*)
{
    // All bits set, so no object is left out because of its layer.
    return -1;
}

// Screen (192, 304) gives ((192 - 160) / 32, (304 - 240) / 32) = (1, 2), the spot where most boxes
// are placed.
void FakeScreenPointToRay(Camera*, Vector3* position, DerozEngine::Ray* ray)
{
    ray->m_Origin = Vector3{(position->x - UIInputTimeline::kViewWidth / 2.0f) / 32.0f,
                            (position->y - UIInputTimeline::kViewHeight / 2.0f) / 32.0f, -10.0f};
    // The same for all pixels, as an orthographic view requires: the screen position moves the
    // origin of the ray, not its direction. The length is 1, so distances along the ray are world
    // units.
    ray->m_Direction = Vector3{0.0f, 0.0f, 1.0f};
}

// A script that records the pointer events of its object.
class ClickScript : public DerozEngine::MonoBehaviour,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void OnPointerDown(PointerEventData*) override { Record("down"); }
    void OnPointerUp(PointerEventData*) override { Record("up"); }
    void OnPointerClick(PointerEventData* eventData) override
    {
        // The count is part of the text, so a second click in quick succession would not pass for
        // a first one.
        Record("click " + std::to_string(eventData->get_clickCount()));
    }

    // Writes "name:event" into the log shared by the test scripts. The object's name shows which
    // of several overlapping boxes received the event.
    void Record(const std::string& event)
    {
        char name[64];
        ManagedStringToUtf8(get_name(), name, sizeof(name));
        EngineTestScripts::Record(std::string(name) + ":" + event);
    }
};

void RegisterClasses()
{
    RegisterEngineTestClasses();
    RegisterPhysics2DSceneClasses();
    InputManager::RegisterClassInfo();
    Renderer::RegisterClassInfo();
    Sprite::RegisterClassInfo();
    SpriteRenderer::RegisterClassInfo();
    TagManager::RegisterClassInfo();
}

void InitializeClasses()
{
    MonoBehaviour::InitializeClass();
    InitializePhysics2DSceneClasses();
    InputManager::InitializeClass();
    Renderer::InitializeClass();
    SpriteRenderer::InitializeClass();
}

// Runs in exactly the reverse order of InitializeClasses, so a class is cleaned up before those
// that were set up ahead of it.
void CleanupClasses()
{
    SpriteRenderer::CleanupClass();
    Renderer::CleanupClass();
    InputManager::CleanupClass();
    CleanupPhysics2DSceneClasses();
    MonoBehaviour::CleanupClass();
}

// A 2D scene with real colliders and queries, the UI image, an event system
// and a camera whose Physics2DRaycaster finds them, driven by the timeline.
class Physics2DRaycasterTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        // The managed runtime has to be running before the classes below can be registered with
        // it.
        ScriptingInitializeRuntime();
        RegisterDerozUIImage();
        EngineTestScripts::RegisterEngineTestScripts();
        if (ClickScript::s_Class == nullptr)
        {
            // The C++ base classes mean nothing to the managed runtime, so the parent and the
            // three handler interfaces are declared to it here as well.
            RegisterManagedClass<ClickScript>(ManagedImageFind("EngineTestScripts"), "", "ClickScript")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Interface(IPointerDownHandler::s_Class)
                .Interface(IPointerUpHandler::s_Class)
                .Interface(IPointerClickHandler::s_Class);
        }
        // Sorting comes from the real sprite renderer.
        gSceneTestsUseRendererStandIns = false;
        EngineScriptingTest::SetUp();
        CreateRendererScene();
        StandInInternalCall("DerozEngine.Camera::get_main", &FakeMainCamera);
        StandInInternalCall("DerozEngine.Camera::get_nearClipPlane", &FakeNearClip);
        StandInInternalCall("DerozEngine.Camera::get_farClipPlane", &FakeFarClip);
        StandInInternalCall("DerozEngine.Camera::get_cullingMask", &FakeCullingMask);
        StandInInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &FakeScreenPointToRay);
        InstallSceneObjectServices();
        // Like the time and input managers below, the settings get their defaults from Reset
        // before they are put into the context, where other code can find them.
        m_Settings = Create<Physics2DSettings>(Physics2DSettings::kClassID);
        m_Settings->Reset();
        SetManagerInContext(kPhysics2DSettings, m_Settings);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Input = Create<InputManager>(InputManager::kClassID);
        m_Input->Reset();
        SetManagerInContext(kInputManager, m_Input);
        // The current event system is static. Starting from null lets the one that a test creates
        // take its place.
        EventSystem::set_current(nullptr);
        // Comes last, when the input manager and the time manager are in place.
        m_Timeline.Install();
    }

    void TearDown() override
    {
        m_Timeline.Uninstall();
        // Newest first, so the event system goes inactive before the camera and raycaster it was
        // made after. This happens while the managers are still in the context.
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            (*made)->SetActive(false);
        EventSystem::set_current(nullptr);
        gMainCamera = nullptr;
        SetManagerInContext(kInputManager, nullptr);
        // UseSortingLayers is what sets this manager. Clearing it here keeps one test's layers out
        // of the next.
        SetManagerInContext(kTagManager, nullptr);
        EngineScriptingTest::TearDown();
        // After the base has torn down its objects, so that sprite renderers can still leave the
        // renderer scene while it exists.
        DestroyRendererScene();
        // This flag and the solver tuning are global, so both go back to their defaults for
        // fixtures that run later in the same process.
        gSceneTestsUseRendererStandIns = true;
        GetSolverTuning() = kSolverDefaultTuning;
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterClasses, &InitializeClasses, nullptr, &CleanupClasses);
    }

    Deroz::GameObject& Make(const char* name, const float x = 0.0f, const float y = 0.0f, const float z = 0.0f)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {});
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, z));
        // TearDown walks this list, so an object made in another way would not be deactivated
        // there.
        m_Made.push_back(gameObject);
        return *gameObject;
    }

    // Builds a script component by hand and returns its managed side. The order matters: the
    // native behaviour is attached to its object first, then bound to the managed class, and set
    // up last, so the script finds its game object when it starts.
    template <class T>
    static T* AddScriptOf(Deroz::GameObject& gameObject)
    {
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(T::s_Class, nullptr);
        behaviour->PostLoadSetup(4);
        return ManagedOf<T>(*behaviour);
    }

    // A box of one unit at (x, y, z), with the click script.
    Deroz::GameObject& MakeBox(const char* name, const float x, const float y, const float z = 0.0f)
    {
        // Make sets the position before the collider is added, so the collider is created where
        // the queries will look for it.
        Deroz::GameObject& box = Make(name, x, y, z);
        Deroz::Component* const collider = FakeAddComponent(box, BoxCollider2D::kClassID);
        collider->PostLoadSetup(4);
        AddScriptOf<ClickScript>(box);
        return box;
    }

    // The camera with the raycaster; the event system with its module.
    Physics2DRaycaster* MakeCameraAndEventSystem()
    {
        // Stands at the z from which the fake rays start. The raycaster measures distance from
        // this transform, so the two have to agree.
        Deroz::GameObject& camera = Make("camera", 0.0f, 0.0f, -10.0f);
        FakeAddComponent(camera, 20);
        Physics2DRaycaster* const raycaster = AddScriptOf<Physics2DRaycaster>(camera);
        Deroz::GameObject& system = Make("event system");
        // The event system goes onto the object before the input module that works with it.
        AddScriptOf<EventSystem>(system);
        AddScriptOf<StandaloneInputModule>(system);
        return raycaster;
    }

    // A sorting layer list whose order differs from its identifiers' order.
    void UseSortingLayers(const std::vector<StoredSortingLayer>& layers)
    {
        // The layers enter through the normal loading path: they are written in stored form to
        // bytes and read back into a fresh manager. A layer's place in the vector, not its
        // identifier, decides its order. Must run before a renderer is given a layer by name.
        TagManager* const tags = Create<TagManager>(TagManager::kClassID);
        tags->Reset();
        StoredTagManager stored;
        stored.sortingLayers = layers;
        ReadBinary<BinaryReadTransfer>(WriteBinary(stored), *tags);
        SetManagerInContext(kTagManager, tags);
    }

    // Runs frames up to a time in seconds at 60 a second and returns what the scripts recorded in
    // that span. Earlier events are dropped first, but the timeline keeps its tick, so a second
    // call goes on from where the first stopped.
    EventList RunUntil(const double time)
    {
        Events().clear();
        // The time of the next tick decides. For 0.5 the last frame is tick 30, as 30 / 60 = 0.5,
        // and tick 31 would be too late. The small margin keeps rounding from losing a frame that
        // falls exactly on the limit.
        while (static_cast<double>(m_Timeline.GetTick() + 1) / 60.0 <= time + 1e-9)
        {
            // The timeline acts before the frame, so that the input module sees this tick's input
            // while the frame runs.
            m_Timeline.BeginFrame();
            RunFrame();
            m_Timeline.EndFrame();
        }
        EventList events;
        for (const std::string& event : Events())
        {
            // Drops the per-frame records by their prefix. An object whose name starts with "frame
            // " would lose its events here too.
            if (event.rfind("frame ", 0) != 0)
                events.push_back(event);
        }
        return events;
    }

    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
    UIInputTimeline m_Timeline;
    // In creation order, which TearDown relies on. The pointers are used there to deactivate the
    // objects, not to delete them.
    std::vector<Deroz::GameObject*> m_Made;
};

TEST_F(Physics2DRaycasterTest, HitsComeInThe2DOrderWithTheCameraDistanceAndNoSortingWithoutASpriteRenderer)
{
    Physics2DRaycaster* const raycaster = MakeCameraAndEventSystem();
    Deroz::GameObject& box = MakeBox("box", 1.0f, 2.0f);
    PointerEventData* const pointer = PointerEventData::New(nullptr);
    // Screen (192, 304) is world (1, 2).
    pointer->set_position(Vector2{192.0f, 304.0f});
    ResultList* const results = ManagedNew<ResultList>();
    results->Construct();
    // An unrelated result placed in the list first. It shows that the raycaster appends without
    // clearing, and it makes the hit's index 1, the size of the list before the hit was added.
    results->Add(RaycastResult{});

    raycaster->Raycast(pointer, results);
    ASSERT_EQ(results->get_Count(), 2);
    const RaycastResult hit = results->get_Item(1);
    EXPECT_EQ(hit.get_gameObject(), GetOrCreateScriptingWrapper(&box));
    EXPECT_EQ(hit.module, raycaster);
    EXPECT_EQ(hit.index, 1.0f);
    // From (0, 0, -10) to (1, 2, 0) is the square root of 105, about 10.25. The length along the
    // ray would be 10, so the check tells the two measures apart.
    EXPECT_NEAR(hit.distance, std::sqrt(1.0f + 4.0f + 100.0f), 1e-4f) << "camera to the box's transform";
    EXPECT_EQ(hit.worldPosition.z, 0.0f);
    // Without a sprite renderer on the object, both sorting values stay at 0.
    EXPECT_EQ(hit.sortingLayer, 0);
    EXPECT_EQ(hit.sortingOrder, 0);
    EXPECT_EQ(hit.depth, 0);
    EXPECT_EQ(hit.screenPosition.x, 192.0f);

    // A miss appends nothing.
    results->Clear();
    // The screen corner is world (-5, -7.5), far from the box, which covers 0.5 to 1.5 by 1.5 to
    // 2.5.
    pointer->set_position(Vector2{0.0f, 0.0f});
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(results->get_Count(), 0);
}

TEST_F(Physics2DRaycasterTest, ATapOnA2DColliderClicksItsHandler)
{
    MakeCameraAndEventSystem();
    MakeBox("box", 1.0f, 2.0f);
    // Stands away from the tap. Because the whole event list is compared, an event reaching it
    // would fail the test.
    MakeBox("other", -3.0f, 0.0f);
    ASSERT_TRUE(m_Timeline.AddEventsText(kUITapEvents));

    // The headless player's run of the same file logs the same calls.
    EXPECT_EQ(RunUntil(0.5), kUITapHandlerCalls);
}

TEST_F(Physics2DRaycasterTest, ASpriteRenderersSortingOrderWinsOverANearerCollider)
{
    MakeCameraAndEventSystem();
    // About 9.27 units from the camera against 10.25 for the other box, so it would win if
    // distance alone decided.
    MakeBox("near", 1.0f, 2.0f, -1.0f);
    Deroz::GameObject& sorted = MakeBox("sorted", 1.0f, 2.0f);
    SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(FakeAddComponent(sorted, SpriteRenderer::kClassID));
    // The box without a renderer counts as order 0, so 5 puts this one in front.
    renderer.SetSortingOrder(5);
    ASSERT_TRUE(m_Timeline.AddEventsText(kUITapEvents));

    // The nearer box receives nothing at all: the events go to the first hit and are not passed on
    // to those behind it.
    EXPECT_EQ(RunUntil(0.5), (EventList{"sorted:down", "sorted:up", "sorted:click 1"}));
}
// Layer "Back" has the greater identifier but the lower value: the layer's
// value decides before the sorting order, which decides before the distance.
TEST_F(Physics2DRaycasterTest, TheSortingLayersValueOrdersHitsBeforeTheSortingOrderAndTheDistance)
{
    // Back comes first and so has the lowest value, Front comes last and has the highest, although
    // their identifiers 9 and 7 suggest the opposite.
    UseSortingLayers({{"Back", 9}, {"Default", 0}, {"Front", 7}});
    Physics2DRaycaster* const raycaster = MakeCameraAndEventSystem();
    struct Box
    {
        const char* name;
        const char* layer;
        int16_t order;
        float z;
    };
    // Back has the best order and the shortest distance and must still come last, because its
    // layer loses. Within Front, order 3 wins from the farthest place, z = 1. The two boxes left
    // tie at order 0, so the one at z = -1 precedes the one at z = 0.
    const Box boxes[] = {{"back, high order, nearest", "Back", 10, -2.0f},
                         {"front, low order", "Front", 0, 0.0f},
                         {"front, high order, farthest", "Front", 3, 1.0f},
                         {"front, low order, nearer", "Front", 0, -1.0f}};
    for (const Box& box : boxes)
    {
        Deroz::GameObject& gameObject = MakeBox(box.name, 1.0f, 2.0f, box.z);
        SpriteRenderer& renderer =
            *static_cast<SpriteRenderer*>(FakeAddComponent(gameObject, SpriteRenderer::kClassID));
        // The name is looked up among the layers loaded at the start of the test.
        renderer.SetSortingLayerName(box.layer);
        renderer.SetSortingOrder(box.order);
    }
    PointerEventData* const pointer = PointerEventData::New(nullptr);
    pointer->set_position(Vector2{192.0f, 304.0f});
    ResultList* const results = ManagedNew<ResultList>();
    results->Construct();

    // Goes through the event system because the ordering under test is applied to its collected
    // results. SetUp left no current system, so this is the one made above.
    EventSystem::get_current()->RaycastAll(pointer, results);
    std::vector<std::string> order;
    for (int32_t i = 0; i < results->get_Count(); ++i)
    {
        const RaycastResult hit = results->get_Item(i);
        EXPECT_EQ(hit.module, raycaster);
        char name[64];
        ManagedStringToUtf8(hit.get_gameObject()->get_name(), name, sizeof(name));
        order.emplace_back(name);
    }
    // Comparing the complete list also catches a box that is missing or reported twice.
    EXPECT_EQ(order, (std::vector<std::string>{"front, high order, farthest", "front, low order, nearer",
                                               "front, low order", "back, high order, nearest"}));
}
} // namespace
