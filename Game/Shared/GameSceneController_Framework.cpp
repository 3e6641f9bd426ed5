/*
 * Holds the controller's static helpers: a point on a circle, the quality level kept in the player
 * preferences, and a random point in the view. Setting the level also pushes it to the glow
 * effect, the quality switches and the background.
 */
#include "Game/Shared/BackgroundScroller.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/GlowEffect.h"
#include "Game/Shared/QualitySwitch.h"
#include "Managed/Engine/Camera.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/Engine/Mathf.h"
#include "Managed/Engine/Time.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
} // namespace

DerozEngine::Vector2 GameSceneController::PointOnCircle(const float centreX, const float centreY, const float radius,
                                                        float degrees)
{
    // Exactly -1 asks for a random angle. A caller wanting one degree anticlockwise passes 359
    // instead.
    if (degrees == -1.0f)
        degrees = DerozEngine::Random::get_value() * 360.0f;
    const float radians = degrees * kDegreesToRadians;
    // Sine drives x and cosine drives y, so 0 degrees points along +y and angles grow towards +x:
    // centre (0, 0), radius 2 and 90 degrees give about (2, 0).
    return DerozEngine::Vector2(centreX + radius * DerozEngine::Mathf::Sin(radians),
                                centreY + radius * DerozEngine::Mathf::Cos(radians));
}

int32_t GameSceneController::GetQualityLevel()
{
    return DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(literals::PrefQualityLevel), 2);
}

void GameSceneController::SetQualityLevel(const int32_t level)
{
    // Out-of-range levels are dropped, leaving the stored one in force. The preference is written
    // before the switches run, so a GetQualityLevel call from there returns the new level.
    if (level < 0 || level > 2)
        return;
    DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(literals::PrefQualityLevel), level);
    DerozEngine::Camera* const camera = DerozEngine::Camera::get_main();
    if (DerozEngine::Object::op_Implicit(camera))
    {
        gameplay::GlowEffect* const effect = camera->GetComponent<gameplay::GlowEffect>();
        // Level 0 turns the glow off; 1 and 2 turn it on.
        if (DerozEngine::Object::op_Implicit(effect))
            effect->set_enabled(level > 0);
    }

    System::ArrayOf<gameplay::QualitySwitch*>* const switches =
        DerozEngine::Object::FindObjectsOfType<gameplay::QualitySwitch>();
    for (int32_t i = 0; switches != nullptr && i < switches->Length(); ++i)
        (*switches)[i]->Apply();
    if (DerozEngine::Object::op_Implicit(BackgroundScroller::Instance))
        BackgroundScroller::Instance->Rebuild();
}

DerozEngine::Vector3 GameSceneController::RandomPointInView(const float left, const float right, const float bottom,
                                                            const float top)
{
    if (Instance == nullptr)
        ThrowNullReferenceException();
    const DerozEngine::Vector2 half = Instance->get_ViewExtents();
    // The arguments are factors of the extents, not world units: with half.x at 5, left -0.5 and
    // right 1 give x between -2.5 and 5. The camera's position is not added.
    const float x = DerozEngine::Random::Range(half.x * left, half.x * right);
    const float y = DerozEngine::Random::Range(half.y * bottom, half.y * top);
    return DerozEngine::Vector3(x, y, 0.0f);
}
} // namespace game
