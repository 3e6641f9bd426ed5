#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class AnimationCurve;
class GameObject;
class LineRenderer;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// A crackling beam from its holder (the parent) toward the view's right
// edge: it grows while the holder asks for it each frame, wobbles, carries
// particles along its curve and hurts the first hostile actor on its line;
// left alone it fades and resets to zero length at the holder.
class LightningBeam final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kHitDamage = 1.0f;
    static constexpr float kHitCooldown = 0.15f;
    static constexpr float kHitEffectLifetime = 0.2f;

    // Managed constructor: width scale 0.1, fade speed 3, full alpha,
    // wobble 0.01 decaying by 0.01.
    void Construct();
    // Start: the points at the holder, the line, the particles.
    void Setup();
    // Held this frame, toward the point; true.
    bool SetTarget(float x, float y);
    void SetTargetOnly(float x, float y);
    // Every frame: the active step, or the fading step.
    void Tick();
    void ResetHitCooldown();
    // The curve through the control points.
    void Smooth();
    static System::ArrayOf<DerozEngine::Vector3>*
    ToVector3Array(System::Collections::Generic::List<DerozEngine::Vector2>* points);

    DerozEngine::GameObject* particlePrefab;
    bool locked;
    float growSpeed;
    float widthScale;
    DerozEngine::AnimationCurve* widthCurve;
    DerozEngine::AnimationCurve* fadeCurve;
    DerozEngine::GameObject* hitEffectPrefab;
    int32_t team;
    float fadeSpeed;
    float alpha;
    DerozEngine::LineRenderer* line;
    float wobbleAmplitude;
    float wobbleDecay;
    float wobbleRate;
    DerozEngine::Vector2 start;
    DerozEngine::Vector2 restartEnd;
    DerozEngine::Vector2 target;
    System::Collections::Generic::List<DerozEngine::Vector2>* points;
    System::ArrayOf<DerozEngine::Vector3>* controlPoints;
    System::ArrayOf<DerozEngine::Vector3>* curvePoints;
    System::ArrayOf<DerozEngine::GameObject*>* particles;
    float segmentLength;
    float smoothness;
    bool active;
    float activeTime;
    bool hitCooldown;

private:
    void ActiveStep();
    void FadeStep();
    void Restart();
    void Wobble();
    void DrawCurve();
    void HitTest(DerozEngine::Vector2 tip);
    void SetMaterialAlpha(float value);
    DerozEngine::Transform* Holder();
};
} // namespace game::gameplay
