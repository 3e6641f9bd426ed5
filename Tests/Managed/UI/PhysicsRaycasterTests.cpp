#include <vector>

#include "Managed/Engine/Physics/Collider.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/PhysicsRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using namespace DerozEngine::EventSystems;
using DerozEngine::Camera;
using DerozEngine::RaycastHit;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using ResultList = System::Collections::Generic::List<RaycastResult>;

// Recording fakes of the camera and 3D physics calls, whose engine side is
// not built: the main camera, fixed clip planes and culling mask, a ray
// straight into the screen, and scripted hits filtered by the layer mask.
struct FakeWorld
{
    Camera* mainCamera = nullptr;
    // All bits set: until a test narrows it, the camera's mask takes no layer away.
    int32_t cullingMask = -1;
    std::vector<RaycastHit> hits;
    Vector3 rayPoint{};
    float queryDistance = 0.0f;
    int32_t queryMask = 0;
    int queries = 0;
};
FakeWorld gWorld;

Camera* FakeMainCamera()
{
    return gWorld.mainCamera;
}

float FakeNearClip(Camera*)
{
    return 0.3f;
}

float FakeFarClip(Camera*)
{
    // With the near plane at 0.3 the clip range is 100. The float subtraction rounds to exactly
    // 100, so the distance can be compared with EXPECT_EQ.
    return 100.3f;
}

float FakeDepth(Camera*)
{
    return 0.0f;
}

int32_t FakeCullingMask(Camera*)
{
    return gWorld.cullingMask;
}

void FakeScreenPointToRay(Camera*, Vector3* position, DerozEngine::Ray* ray)
{
    // Kept as received, so that a test can see the pointer's 2D position arrive with a z of 0.
    gWorld.rayPoint = *position;
    ray->m_Origin = Vector3{position->x, position->y, -10.0f};
    ray->m_Direction = Vector3{0.0f, 0.0f, 1.0f};
}

// Answers with the hits in scripted order, not by distance, so any ordering in the results is the
// raycaster's own work.
System::ArrayOf<RaycastHit>* FakeRaycastAll(Vector3*, Vector3*, const float distance, const int32_t layerMask,
                                            DerozEngine::QueryTriggerInteraction)
{
    ++gWorld.queries;
    gWorld.queryDistance = distance;
    gWorld.queryMask = layerMask;
    // Every scripted hit lies on layer 0.
    const size_t count = (layerMask & 1) != 0 ? gWorld.hits.size() : 0;
    // A mask without bit 0 gives an empty array, not null.
    System::ArrayOf<RaycastHit>* const array =
        System::ArrayOf<RaycastHit>::From(System::Array::New(ManagedClassOf<RaycastHit>(), count));
    for (size_t index = 0; index < count; ++index)
        array->Data()[index] = gWorld.hits[index];
    return array;
}

// Gives a test the fakes, a pointer at a known screen position and an empty result list; cameras
// and hits are left to the test.
class PhysicsRaycasterTest : public UISceneTest
{
protected:
    void SetUp() override
    {
        UISceneTest::SetUp();
        StandInInternalCall("DerozEngine.Camera::get_main", &FakeMainCamera);
        StandInInternalCall("DerozEngine.Camera::get_nearClipPlane", &FakeNearClip);
        StandInInternalCall("DerozEngine.Camera::get_farClipPlane", &FakeFarClip);
        StandInInternalCall("DerozEngine.Camera::get_depth", &FakeDepth);
        StandInInternalCall("DerozEngine.Camera::get_cullingMask", &FakeCullingMask);
        StandInInternalCall("DerozEngine.Camera::INTERNAL_CALL_ScreenPointToRay", &FakeScreenPointToRay);
        RegisterInternalCall("DerozEngine.Physics::INTERNAL_CALL_RaycastAll", &FakeRaycastAll);
        gWorld = FakeWorld{};
        pointer = PointerEventData::New(nullptr);
        // The two coordinates differ so that swapped axes would show: x is checked as 12 in the
        // ray point, y as 34 in the result.
        pointer->set_position(Vector2{12.0f, 34.0f});
        results = ManagedNew<ResultList>();
        results->Construct();
    }

    void TearDown() override
    {
        // The scripted hits refer to colliders of this test's scene, so they are dropped before
        // the base class tears it down.
        gWorld = FakeWorld{};
        UISceneTest::TearDown();
    }

    // The wrapper is cast without a check, so the class number must stay one whose wrapper is a
    // Camera.
    static Camera* AddCamera(Deroz::GameObject& gameObject)
    {
        return static_cast<Camera*>(GetOrCreateScriptingWrapper(FakeAddComponent(gameObject, 20)));
    }

    // A hit on the object: a collider wrapper bound to a component of it.
    static RaycastHit HitOn(Deroz::GameObject& gameObject, const float distance)
    {
        DerozEngine::Collider* const collider = ManagedNew<DerozEngine::Collider>();
        // The component is a test body rather than a real collider; the tests only follow it from
        // the wrapper to its game object.
        BindScriptingWrapper(collider, FakeAddComponent(gameObject, TestRigidbody2D::kClassID));
        RaycastHit hit{};
        hit.m_Distance = distance;
        // The distance doubles as the point's z, so a result can be traced to its hit: the near
        // hit at 1 must report worldPosition.z as 1.
        hit.m_Point = Vector3{0.0f, 0.0f, distance};
        hit.m_Normal = Vector3{0.0f, 0.0f, -1.0f};
        hit.m_Collider = collider;
        return hit;
    }

    PointerEventData* pointer = nullptr;
    ResultList* results = nullptr;
};

TEST_F(PhysicsRaycasterTest, WithoutACameraOfItsOwnItCastsThroughTheMainCamera)
{
    Deroz::GameObject& cameraObject = Make("main camera");
    // This camera is in the scene from the start, yet the raycaster must not pick it up until the
    // fake names it as the main one.
    Camera* const mainCamera = AddCamera(cameraObject);
    Deroz::GameObject& raycasterObject = Make("raycaster");
    PhysicsRaycaster* const raycaster = Add<PhysicsRaycaster>(raycasterObject);

    // Nothing to cast through: no hits, every layer, the depth marker.
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    EXPECT_EQ(raycaster->get_finalEventMask(), -1);
    EXPECT_EQ(raycaster->get_depth(), 0xFFFFFF);
    raycaster->Raycast(pointer, results);
    // The query count is checked because a query that found nothing would leave the result list
    // empty too.
    EXPECT_EQ(gWorld.queries, 0);

    gWorld.mainCamera = mainCamera;
    EXPECT_EQ(raycaster->get_eventCamera(), mainCamera);
    // A camera of its own takes over.
    Camera* const ownCamera = AddCamera(raycasterObject);
    // The main camera is still set here, so this shows that the raycaster's own camera wins and
    // that the earlier answer was not kept.
    EXPECT_EQ(raycaster->get_eventCamera(), ownCamera);
}

TEST_F(PhysicsRaycasterTest, HitsAreAppendedNearestFirstEachWithTheCountBeforeIt)
{
    Deroz::GameObject& raycasterObject = Make("raycaster");
    AddCamera(raycasterObject);
    PhysicsRaycaster* const raycaster = Add<PhysicsRaycaster>(raycasterObject);
    Deroz::GameObject& far = Make("far");
    Deroz::GameObject& near = Make("near");
    // Scripted with the far hit first, so the expected order cannot come from the order of the
    // input.
    gWorld.hits = {HitOn(far, 3.0f), HitOn(near, 1.0f)};
    // A result that is already in the list. It keeps place 0 and shifts the indexes after it: near
    // is added when the count is 1, far when it is 2.
    results->Add(RaycastResult{});

    raycaster->Raycast(pointer, results);
    EXPECT_EQ(gWorld.queryDistance, 100.0f) << "far clip minus near clip";
    EXPECT_EQ(gWorld.rayPoint.x, 12.0f);
    EXPECT_EQ(gWorld.rayPoint.z, 0.0f);
    ASSERT_EQ(results->get_Count(), 3);
    const RaycastResult first = results->get_Item(1);
    const RaycastResult second = results->get_Item(2);
    EXPECT_EQ(first.get_gameObject(), Wrapper(near));
    EXPECT_EQ(first.distance, 1.0f);
    EXPECT_EQ(first.index, 1.0f);
    EXPECT_EQ(first.module, raycaster);
    EXPECT_EQ(first.worldPosition.z, 1.0f);
    EXPECT_EQ(first.worldNormal.z, -1.0f);
    EXPECT_EQ(first.screenPosition.y, 34.0f);
    EXPECT_EQ(first.sortingLayer, 0);
    EXPECT_EQ(second.get_gameObject(), Wrapper(far));
    EXPECT_EQ(second.index, 2.0f);
}

TEST_F(PhysicsRaycasterTest, AnEventMaskOutsideTheCullingMaskHitsNothing)
{
    Deroz::GameObject& raycasterObject = Make("raycaster");
    AddCamera(raycasterObject);
    PhysicsRaycaster* const raycaster = Add<PhysicsRaycaster>(raycasterObject);
    Deroz::GameObject& target = Make("target");
    gWorld.hits = {HitOn(target, 2.0f)};
    EXPECT_EQ(raycaster->get_finalEventMask(), -1) << "every layer by default";

    // The event mask is bit 3 alone and the culling mask below is everything but bit 3, so the two
    // have no bit in common and their AND is 0.
    raycaster->set_eventMask(DerozEngine::LayerMask{1 << 3});
    gWorld.cullingMask = ~(1 << 3);
    EXPECT_EQ(raycaster->get_finalEventMask(), 0);
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(gWorld.queryMask, 0);
    // A hit is scripted, but it lies on layer 0, which the empty mask leaves out.
    EXPECT_EQ(results->get_Count(), 0);
}

TEST_F(PhysicsRaycasterTest, RegistrationFollowsEnablementAndReEnablingMovesToTheEnd)
{
    Deroz::GameObject& first = Make("first");
    Deroz::GameObject& second = Make("second");
    PhysicsRaycaster* const a = Add<PhysicsRaycaster>(first);
    PhysicsRaycaster* const b = Add<PhysicsRaycaster>(second);
    // Copies the manager's list in order, so that one comparison checks both membership and
    // sequence.
    const auto order = []
    {
        std::vector<BaseRaycaster*> listed;
        RaycasterManager::RaycasterList* const raycasters = RaycasterManager::GetRaycasters();
        for (int32_t index = 0; index < raycasters->get_Count(); ++index)
            listed.push_back(raycasters->get_Item(index));
        return listed;
    };
    // Adding the components was enough to register them, in the order they were added.
    EXPECT_EQ(order(), (std::vector<BaseRaycaster*>{a, b}));

    a->set_enabled(false);
    EXPECT_EQ(order(), (std::vector<BaseRaycaster*>{b}));
    a->set_enabled(true);
    // Disabling took the raycaster out of the list, so enabling appends it after the other instead
    // of restoring its old place.
    EXPECT_EQ(order(), (std::vector<BaseRaycaster*>{b, a}));
    // It is already registered at this point, so a second add must change neither the length nor
    // the order.
    RaycasterManager::AddRaycaster(a);
    EXPECT_EQ(order(), (std::vector<BaseRaycaster*>{b, a})) << "listed once";
}
} // namespace
