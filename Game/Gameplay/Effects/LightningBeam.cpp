/*
 * Grows a lightning beam to the right from its holder, draws it as a wobbling smoothed line with
 * particles along it, and damages the actor it strikes. SetTarget switches the beam on for one
 * step: Tick then runs ActiveStep, which clears the flag again, so the caller has to repeat
 * SetTarget to keep the beam alive. Otherwise Tick runs FadeStep, which fades the line out and
 * then calls Restart. Data passes from points through controlPoints, where the wobble is added, to
 * curvePoints, which are drawn.
 */
#include "Game/Gameplay/Effects/LightningBeam.h"

#include <algorithm>
#include <cmath>

#include "Game/Gameplay/BezierCurve.h"
#include "Game/Gameplay/Effects/EffectLiterals.h"
#include "Game/Gameplay/LineMath.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::PoolManager;
using framework::TweenRunner;
using PointList = System::Collections::Generic::List<Vector2>;

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;

Vector2 Flat(const Vector3 v)
{
    return Vector2(v.x, v.y);
}

DerozEngine::ParticleSystem* SystemOf(DerozEngine::GameObject* const particle)
{
    return NullCheck(NullCheck(particle)->GetComponent<DerozEngine::ParticleSystem>());
}

// Half the width of the camera's view, which ActiveStep compares directly with a world x. It marks
// the right edge when the view is centred on x 0.
float ViewExtentX()
{
    return PoolManager::GetCameraBounds(DerozEngine::Camera::get_main()).get_extents().x;
}
} // namespace

void LightningBeam::Construct()
{
    widthScale = 0.1f;
    fadeSpeed = 3.0f;
    alpha = 1.0f;
    wobbleAmplitude = 0.01f;
    wobbleDecay = 0.01f;
}

// The beam has to have a parent object, since this throws without one.
DerozEngine::Transform* LightningBeam::Holder()
{
    return NullCheck(get_transform()->get_parent());
}

void LightningBeam::Setup()
{
    DerozEngine::Transform* const parent = Holder();
    DerozEngine::Transform* const base =
        DerozEngine::Object::op_Implicit(parent->get_gameObject()) ? parent : get_transform();
    start = Flat(base->get_position());
    target = start;
    points = ManagedNew<PointList>();
    // Two equal points make a beam of no length. ActiveStep reads the last two entries, so the
    // list must never hold fewer.
    points->Add(start);
    points->Add(target);
    line = GetComponent<DerozEngine::LineRenderer>();
    NullCheck(line)->SetVertexCount(2);
    line->SetPositions(ToVector3Array(points));
    // Zero width keeps the line unseen until the first active step.
    line->SetWidth(0.0f, 0.0f);
    // Wobble divides by this rate, and the range from 1 to 2 keeps it away from zero.
    wobbleRate = DerozEngine::Random::Range(1.0f, 2.0f);

    // A smoothness of 0.5 gives floor(5.5) = 5 particles; a negative one gives none.
    const int32_t count = std::max(0, DerozEngine::Mathf::FloorToInt(smoothness * 11.0f));
    particles = System::ArrayOf<DerozEngine::GameObject*>::From(
        System::Array::New(DerozEngine::GameObject::s_Class, static_cast<uintptr_t>(count)));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* const particle = ManagedCastChecked<DerozEngine::GameObject*>(DerozEngine::Object::Instantiate(
            particlePrefab, Vector3(start.x, start.y, 0.0f), DerozEngine::Quaternion::get_identity()));
        (*particles)[i] = particle;
        NullCheck(particle)->get_transform()->set_parent(get_transform());
        DerozEngine::ParticleSystem* const system = SystemOf(particle);
        // Particles wait stopped until ActiveStep places them on the curve and plays them.
        if (!system->get_isStopped())
            system->Stop();
    }
}

bool LightningBeam::SetTarget(const float x, const float y)
{
    active = true;
    target = Vector2(x, y);
    return true;
}

void LightningBeam::SetTargetOnly(const float x, const float y)
{
    target = Vector2(x, y);
}

void LightningBeam::Tick()
{
    if (active)
        ActiveStep();
    else
        FadeStep();
}

// Extends the beam by one frame, redraws it, moves the particles along it and tests for a hit. It
// needs the points that Setup or Restart has seeded.
void LightningBeam::ActiveStep()
{
    alpha = 1.0f;
    activeTime += DerozEngine::Time::get_deltaTime();
    if (locked)
    {
        // A locked beam draws nothing, and with the flag cleared the next frame fades unless
        // SetTarget is called again.
        active = false;
        return;
    }
    NullCheck(points);
    const float holderY = Holder()->get_position().y;
    const int32_t last = points->get_Count() - 1;
    const Vector2 tip(points->get_Item(last).x + growSpeed * DerozEngine::Time::get_deltaTime(), holderY);
    // The last point is pushed on until its segment is longer than segmentLength, and then a new
    // one is added. With a length of 1, a step of 0.4 and points at x 0 and 0.9, the last moves to
    // 1.3; the next frame adds one at 1.3 + 0.4 + 0.01 = 1.71.
    if (Vector2::Distance(points->get_Item(last - 1), points->get_Item(last)) > segmentLength)
        points->Add(tip + Vector2(0.01f, 0.01f));
    else if (points->get_Item(last).x < ViewExtentX())
        points->set_Item(last, tip);
    // Puts the whole beam at the holder's present height, so it follows vertical movement. This
    // also overwrites the 0.01 that a new point had in y.
    for (int32_t i = 0; i < points->get_Count(); ++i)
        points->set_Item(i, Vector2(points->get_Item(i).x, holderY));

    // Wobble works on this copy, so its shifts do not build up in points from frame to frame.
    controlPoints = ToVector3Array(points);
    Wobble();
    Smooth();

    // Time runs at double speed and is capped at 1, so the end of the width curve is reached after
    // half a second.
    const float w = NullCheck(widthCurve)->Evaluate(std::min(2.0f * activeTime, 1.0f));
    NullCheck(line)->SetWidth(std::max(0.0f, w) * widthScale, w * widthScale);
    DrawCurve();

    // Curve points and particles can differ in number, so the shorter of the two sets the limit.
    const int32_t moved = std::min(curvePoints->Length(), NullCheck(particles)->Length());
    for (int32_t i = 0; i < moved; ++i)
    {
        DerozEngine::ParticleSystem* const system = SystemOf((*particles)[i]);
        if (!system->get_isPlaying())
            system->Play();
        (*particles)[i]->get_transform()->set_position((*curvePoints)[i]);
    }

    // Tests with the straight end point, not the wobbled one.
    HitTest(points->get_Item(points->get_Count() - 1));
    active = false;
}

// Shifts control points vertically. The index is i / 2 while i goes up by 2, so with 5 points i
// takes 0 and 2 and points 0 and 1 are visited. For i = 0 the last sine is 0, which leaves the
// beam's origin in place.
void LightningBeam::Wobble()
{
    float amplitude = wobbleAmplitude;
    const int32_t count = controlPoints->Length();
    for (int32_t i = 0; i < count - 1; i += 2)
    {
        Vector3& point = (*controlPoints)[i / 2];
        // The shift shrinks as the beam ages: at a rate of 1 the amplitude is divided by 0.25
        // after half a second and by 1 after two. ActiveStep adds the frame time to activeTime
        // before calling this.
        point.y += amplitude / (activeTime * 0.5f * wobbleRate) * std::sin(activeTime * kDegreesPerRadian * 0.5f) *
                   std::sin(static_cast<float>(i) * 45.0f * kDegreesPerRadian);
        point.z = 0.0f;
        // Decay stops before the amplitude would drop below 0.5. From 1.0 with a decay of 0.2 it
        // goes to 0.8 and 0.6 and stays there.
        if (amplitude - wobbleDecay >= 0.5f)
            amplitude -= wobbleDecay;
    }
}

// Runs each frame while the beam is off. The points are kept until alpha runs out, so a beam
// switched on again in mid-fade grows on from its old length.
void LightningBeam::FadeStep()
{
    // There is no curve until Smooth has run for the first time.
    if (curvePoints != nullptr)
    {
        const int32_t parked = std::max(0, std::min(curvePoints->Length(), NullCheck(particles)->Length()));
        for (int32_t i = 0; i < parked; ++i)
        {
            SystemOf((*particles)[i])->Stop();
            (*particles)[i]->get_transform()->set_position(Vector3(start.x, start.y, 0.0f));
        }
    }
    // The curve is read from 0 at full alpha towards 1 as the beam vanishes. At a fadeSpeed of 3
    // that takes about a third of a second.
    const float w = NullCheck(fadeCurve)->Evaluate(1.0f - alpha);
    NullCheck(line)->SetWidth(w, w);
    SetMaterialAlpha(std::max(0.0f, alpha));
    if (alpha <= 0.0f)
    {
        alpha = 0.0f;
        // Alpha stays at 0 afterwards, so an idle beam restarts on each frame and its start keeps
        // up with the holder.
        Restart();
    }
    else
        alpha -= DerozEngine::Time::get_deltaTime() * fadeSpeed;
    // The next active step begins the width curve and the wobble from zero again.
    activeTime = 0.0f;
}

void LightningBeam::Restart()
{
    start = Flat(Holder()->get_position());
    // ActiveStep does not write the material's alpha, so it is made opaque here for the next beam.
    // This call also null-checks line, which is used unchecked further down.
    SetMaterialAlpha(1.0f);
    restartEnd = start;
    points = ManagedNew<PointList>();
    points->Add(start);
    points->Add(restartEnd);
    controlPoints = ToVector3Array(points);
    Smooth();
    line->SetWidth(0.0f, 0.0f);
    DrawCurve();
    wobbleRate = DerozEngine::Random::Range(1.0f, 2.0f);
}

// The vertex count is set first so that each position has a slot. Callers must have checked line
// and filled curvePoints through Smooth.
void LightningBeam::DrawCurve()
{
    line->SetVertexCount(curvePoints->Length());
    for (int32_t i = 0; i < curvePoints->Length(); ++i)
        line->SetPosition(i, (*curvePoints)[i]);
}

// Changes the first material only and keeps its red, green and blue. A line without materials
// throws.
void LightningBeam::SetMaterialAlpha(const float value)
{
    System::ArrayOf<DerozEngine::Material*>* const materials = NullCheck(line)->get_materials();
    if (NullCheck(materials)->Length() == 0)
        ThrowIndexOutOfRangeException();
    DerozEngine::Material* const material = NullCheck((*materials)[0]);
    DerozEngine::Color colour = material->get_color();
    colour.a = value;
    material->set_color(colour);
}

void LightningBeam::HitTest(const Vector2 tip)
{
    const Vector3 extents = PoolManager::GetCameraBounds(DerozEngine::Camera::get_main()).get_extents();
    const Vector2 from = Flat(get_transform()->get_position());
    // The cast ends where the line through from and tip meets the right side of the view, not at
    // the tip. From (-3, 1) through (0, 1) with extents of (9, 5), that is (9, 1).
    const Vector2 edge = LineMath::Intersect(from.x, from.y, tip.x, tip.y, extents.x, -extents.y, extents.x, extents.y);
    const int32_t layer = DerozEngine::LayerMask::NameToLayer(System::String::NewUtf8(literals::BeamHitLayerName));
    // The mask takes one bit per layer, so layer 8 becomes 256.
    const DerozEngine::RaycastHit2D hit = DerozEngine::Physics2D::Linecast(from, edge, 1 << layer);
    if (!DerozEngine::Object::op_Implicit(hit.get_collider()))
        return;
    // The collider sits on a child object and the Actor on its parent, the same layout
    // HitboxForwarder uses. Actors of team 0 are passed over.
    DerozEngine::Transform* const owner = NullCheck(hit.get_collider()->get_transform()->get_parent());
    Actor* const actor = owner->GetComponent<Actor>();
    if (!DerozEngine::Object::op_Implicit(actor) || actor->team == 0)
        return;
    // ActiveStep calls this every unlocked frame, so the flag limits both the effect and the
    // damage to once per kHitCooldown.
    if (hitCooldown)
        return;
    const Vector2 at = hit.get_point();
    DerozEngine::GameObject* const effect =
        PoolManager::SpawnAt(hitEffectPrefab, Vector3(at.x, at.y, 0.0f), DerozEngine::Quaternion::get_identity());
    PoolManager::Despawn(effect, kHitEffectLifetime);
    actor->TakeDamage(team, nullptr, kHitDamage);
    hitCooldown = true;
    // The name in the string must match the one registered for ResetHitCooldown, or the flag could
    // not be cleared.
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "ResetHitCooldown"), nullptr, kHitCooldown);
}

void LightningBeam::ResetHitCooldown()
{
    hitCooldown = false;
}

// Rebuilds curvePoints from controlPoints, so it has to follow each change to them and come before
// DrawCurve.
void LightningBeam::Smooth()
{
    curvePoints = BezierCurve::Sample(controlPoints, smoothness);
}

// Returns a new array on each call, with z at 0. Changing it leaves the list as it was.
System::ArrayOf<Vector3>* LightningBeam::ToVector3Array(PointList* const list)
{
    const int32_t count = NullCheck(list)->get_Count();
    auto* const array =
        System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), static_cast<uintptr_t>(count)));
    for (int32_t i = 0; i < count; ++i)
        (*array)[i] = Vector3(list->get_Item(i).x, list->get_Item(i).y, 0.0f);
    return array;
}

void LightningBeam::RegisterMembers()
{
    ManagedClassBuilder members(LightningBeam::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, LightningBeam, particlePrefab, locked, growSpeed, widthScale, widthCurve, fadeCurve,
                 hitEffectPrefab, team, fadeSpeed);
    DEROZ_FIELDS_FLAGGED(members, LightningBeam, kGameRunTime, alpha, line);
    DEROZ_FIELDS(members, LightningBeam, wobbleAmplitude, wobbleDecay);
    DEROZ_FIELDS_FLAGGED(members, LightningBeam, kGameRunTime, wobbleRate, start, restartEnd, target, points,
                         controlPoints, curvePoints, particles);
    DEROZ_FIELDS(members, LightningBeam, segmentLength, smoothness);
    DEROZ_FIELDS_FLAGGED(members, LightningBeam, kGameRunTime, active, activeTime, hitCooldown);
    members.Method<&LightningBeam::Construct>(".ctor");
    members.Method<&LightningBeam::Setup>("Start");
    // Setup is listed under its own name here in addition to Start.
    DEROZ_METHODS(members, LightningBeam, Setup, SetTarget, SetTargetOnly);
    members.Method<&LightningBeam::Tick>("Update");
    DEROZ_METHODS(members, LightningBeam, ResetHitCooldown, Smooth);
    members.Method<&LightningBeam::ToVector3Array>("ToVector3Array", kGamePublicStatic);
}
} // namespace game::gameplay
