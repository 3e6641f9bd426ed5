/*
 * Builds a stack of background layers and moves them with the player. The engine's late update
 * runs Tick, which eases the camera and the layers towards goals derived from the player's target
 * position, then shifts the pieces inside each layer. Tick idles until Build has made the layers.
 * Rebuild and ToggleHidden switch scrolling off before they destroy layers, and a short delayed
 * call switches it on again after a build.
 */
#include "Game/Shared/Scenery/BackgroundScroller.h"

#include <cmath>
#include <string>

#include "Game/Gameplay/Background/BackgroundLayer.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
using DerozEngine::GameObject;
using DerozEngine::Mathf;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using gameplay::BackgroundLayer;

namespace
{
// The engine's own bool conversion decides, not a bare pointer test; a reference it rejects raises
// here, before it is used.
template <class T>
T* RequiredForScroller(T* const instance)
{
    if (!DerozEngine::Object::op_Implicit(instance))
        ThrowNullReferenceException();
    return instance;
}

DerozEngine::Transform* MainCameraTransform()
{
    return RequiredForScroller(DerozEngine::Camera::get_main())->get_transform();
}

// The follows' inputs: the player's target and the movement speed as a rate.
struct FollowInput
{
    Vector2 target;
    float speed;
};

FollowInput ReadFollowInput()
{
    ManagerBehaviour* const managers = RequiredForScroller(ManagerBehaviour::Instance);
    const Vector2 target = RequiredForScroller(managers->get_PlayerInput())->GetTargetPosition();
    const float speed = static_cast<float>(RequiredForScroller(managers->get_PlayerMovement())->speed);
    return FollowInput{target, speed};
}

// Zero range or factor divides by an infinite divisor: the goal is 0, and a
// zero size keeps it 0 instead of NaN.
float FollowGoal(const float numerator, const float divisor)
{
    const float goal = numerator / divisor;
    return std::isnan(goal) ? 0.0f : goal;
}
} // namespace

void BackgroundScroller::Construct()
{
    scrollEnabled = true;
    followRate = 0.4f;
    speedFactor = 1.0f;
    layerCount = 3;
    pieceCountMin = 4;
    pieceCountMax = 6;
    accentCountMin = 3;
    accentCountMax = 5;
    detailCountMin = 4;
    detailCountMax = 6;
}

void BackgroundScroller::RegisterInstance()
{
    // The first instance wins: a later one destroys its own game object and leaves Instance alone.
    if (Object::op_Implicit(Instance))
    {
        Object::Destroy(get_gameObject());
        return;
    }
    Instance = this;
}

void BackgroundScroller::LoadSpeedFactor()
{
    // The preference scales how far camera and layers drift. 0 makes the divisors infinite, so the
    // goals become 0 and everything eases back to the origin; a negative value makes both follow
    // methods return at once.
    speedFactor = static_cast<float>(
        DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefBackgroundMotion), 1));
}

void BackgroundScroller::Build()
{
    LoadSpeedFactor();
    // Read once per build, so a later change of the camera's size counts only after the next
    // Build.
    orthoSize = RequiredForScroller(DerozEngine::Camera::get_main())->get_orthographicSize();
    // Levels 0, 1 and 2 give one, two and three layers; another level keeps the current
    // layerCount.
    switch (GameSceneController::GetQualityLevel())
    {
    case 0:
        layerCount = 1;
        break;
    case 1:
        layerCount = 2;
        break;
    case 2:
        layerCount = 3;
        break;
    default:
        break;
    }

    layers = System::ArrayOf<GameObject*>::From(
        System::Array::New(GameObject::s_Class, static_cast<uintptr_t>(layerCount > 0 ? layerCount : 0)));
    for (int32_t i = 0; i < layerCount; ++i)
    {
        const std::string name = std::string(literals::BackgroundLayerPrefix) + std::to_string(i + 1);
        GameObject* const layerObject = GameObject::New(System::String::NewUtf8(name.c_str()));
        layerObject->get_transform()->set_parent(get_transform());
        BackgroundLayer* const layer = layerObject->AddComponent<BackgroundLayer>();
        layer->pieceCountMin = pieceCountMin;
        layer->pieceCountMax = pieceCountMax;
        layer->accentCountMin = accentCountMin;
        layer->accentCountMax = accentCountMax;
        layer->unusedCountMin = unusedCountMin;
        layer->unusedCountMax = unusedCountMax;
        layer->detailCountMin = detailCountMin;
        layer->detailCountMax = detailCountMax;
        // Depths run 0, 2, 4, which leaves a free number between neighbouring layers.
        layer->set_Depth(2 * i);
        (*layers)[i] = layerObject;
    }
}

void BackgroundScroller::DestroyLayers()
{
    if (layers == nullptr)
        return;
    // The array keeps its references to the destroyed objects, so scrolling must be off before
    // this runs: Tick tests only scrollEnabled and a null array.
    for (int32_t i = 0; i < layers->Length(); ++i)
        Object::Destroy((*layers)[i]);
}

void BackgroundScroller::ScheduleScrollOn()
{
    // The method is named by text, so EnableScroll must stay registered under that name in
    // RegisterMembers.
    RequiredForScroller(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "EnableScroll"), nullptr, 0.01f);
}

void BackgroundScroller::Rebuild()
{
    scrollEnabled = false;
    DestroyLayers();
    Build();
    ScheduleScrollOn();
}

void BackgroundScroller::ToggleHidden()
{
    const bool wasHidden = hidden;
    hidden = !hidden;
    if (wasHidden)
    {
        Build();
        ScheduleScrollOn();
        return;
    }
    scrollEnabled = false;
    DestroyLayers();
    DerozEngine::Transform* const transform = get_transform();
    // This also removes children that are not in layers. Counting up by index relies on Destroy
    // leaving children attached for the moment; immediate removal would shift the rest and skip
    // every second one.
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        Object::Destroy(transform->GetChild(i)->get_gameObject());
}

void BackgroundScroller::Tick()
{
    // Nothing follows or scrolls before the first build made the layers.
    if (!scrollEnabled || layers == nullptr)
        return;
    FollowVertical();
    // Runs second and reads the camera's position again, so it keeps the y that FollowVertical has
    // just set.
    FollowHorizontal();
    // ScrollLayers takes a fixed step per call, without deltaTime, so a zero time scale has to be
    // tested here to stop it.
    if (DerozEngine::Time::get_timeScale() != 0.0f)
        ScrollLayers();
}

GameObject* BackgroundScroller::LayerAt(const int32_t index) const
{
    if (layers == nullptr)
        ThrowNullReferenceException();
    // The loops count to layerCount, not to the array's length, so raising layerCount without a
    // new Build ends here.
    if (index < 0 || index >= layers->Length())
        ThrowIndexOutOfRangeException();
    return RequiredForScroller((*layers)[index]);
}

void BackgroundScroller::FollowVertical()
{
    if (speedFactor < 0.0f)
        return;
    const FollowInput input = ReadFollowInput();
    const float deltaTime = DerozEngine::Time::get_deltaTime();
    const float y = Mathf::Clamp(input.target.y, -orthoSize, orthoSize);

    DerozEngine::Transform* const camera = MainCameraTransform();
    const Vector3 p = camera->get_position();
    // The minus sign moves the camera against the target. With y equal to orthoSize, speedFactor 1
    // and followRate 0.4, the goal is -2.5 times verticalRange, whatever the camera's size.
    const float cameraGoal = FollowGoal(y, followRate * (orthoSize * (-1.0f / (verticalRange * speedFactor))));
    camera->set_position(Vector3::Lerp(p, Vector3(p.x, cameraGoal, p.z), followRate * (deltaTime * input.speed)));

    for (int32_t i = 0; i < layerCount; ++i)
    {
        DerozEngine::Transform* const layer = LayerAt(i)->get_transform();
        const Vector3 q = layer->get_position();
        // Three layers get the factors 0.5, 1 and 1.5, so later layers drift less: with y equal to
        // orthoSize and speedFactor 1 the goals are -2, -1 and about -0.67 times verticalRange.
        // The last layer gets 1.5 for any count. The formula needs at most three layers, because
        // with four the first factor would be 0.
        const float depthFactor = static_cast<float>(i - layerCount + 4) * 0.5f;
        const float goal = FollowGoal(-y, (orthoSize * (1.0f / (verticalRange * speedFactor))) * depthFactor);
        layer->set_position(Vector3::Lerp(q, Vector3(q.x, goal, q.z), deltaTime * input.speed * 0.5f));
    }
}

void BackgroundScroller::FollowHorizontal()
{
    if (speedFactor < 0.0f)
        return;
    const FollowInput input = ReadFollowInput();
    const float rate = DerozEngine::Time::get_deltaTime() * input.speed * 0.5f;
    const float x = Mathf::Clamp(input.target.x, -orthoSize, orthoSize);

    DerozEngine::Transform* const camera = MainCameraTransform();
    const Vector3 p = camera->get_position();
    // With x equal to orthoSize and speedFactor 1 the goal is -2 times horizontalRange; followRate
    // plays no part on this axis.
    const float cameraGoal = FollowGoal(x, orthoSize * (-1.0f / (horizontalRange * speedFactor)) * 0.5f);
    camera->set_position(Vector3::Lerp(p, Vector3(cameraGoal, p.y, p.z), rate));

    for (int32_t i = 0; i < layerCount; ++i)
    {
        DerozEngine::Transform* const layer = LayerAt(i)->get_transform();
        const Vector3 q = layer->get_position();
        // The divisor grows with i + 1, so under the same conditions three layers get goals of -1,
        // -1/2 and -1/3 times horizontalRange.
        const float goal =
            FollowGoal(-x, static_cast<float>(i + 1) * (orthoSize * (1.0f / (horizontalRange * speedFactor))));
        layer->set_position(Vector3::Lerp(q, Vector3(goal, q.y, q.z), rate));
    }
}

void BackgroundScroller::ScrollLayers()
{
    for (int32_t i = 0; i < layerCount; ++i)
    {
        BackgroundLayer* const layer = RequiredForScroller(LayerAt(i)->GetComponent<BackgroundLayer>());
        // The factor grows with the index, so the third layer's pieces shift three times as far
        // per call as the first layer's.
        const float k = static_cast<float>(i + 1);
        layer->ShiftKind1Pieces(-k * scrollSpeedKind1, 0.0f);
        layer->ShiftKind3Pieces(-k * scrollSpeedKind3, 0.0f);
        layer->ShiftKind2Pieces(-k * scrollSpeedKind2, 0.0f);
        layer->ShiftKind0Pieces(-k * scrollSpeedKind0, 0.0f);
    }
}

void BackgroundScroller::RegisterMembers()
{
    ManagedClassBuilder members(BackgroundScroller::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, BackgroundScroller, scrollEnabled, orthoSize, followRate, verticalRange, horizontalRange,
                 speedFactor, scrollSpeedKind1, scrollSpeedKind0, scrollSpeedKind3, scrollSpeedKind2, layerCount,
                 pieceCountMin, pieceCountMax, accentCountMin, accentCountMax, unusedCountMin, unusedCountMax,
                 detailCountMin, detailCountMax);
    members.Field(DEROZ_FIELD(BackgroundScroller, layers), kGameRunTime);
    members.Field(DEROZ_FIELD(BackgroundScroller, hidden));
    members.StaticField("Instance", &BackgroundScroller::Instance, TypeOf<BackgroundScroller*>());
    members.Method<&BackgroundScroller::Construct>(".ctor");
    // Awake and LateUpdate are the names the engine calls, so these strings, not the native method
    // names, connect RegisterInstance and Tick to it.
    members.Method<&BackgroundScroller::RegisterInstance>("Awake");
    members.Method<&BackgroundScroller::Tick>("LateUpdate");
    DEROZ_METHODS(members, BackgroundScroller, Build, Rebuild, LoadSpeedFactor, ToggleHidden, EnableScroll,
                  get_ScrollEnabled, ReverseDirection, set_ScrollEnabled, set_SpeedFactor, get_SpeedFactor);
}
} // namespace game
