/*
 * Runs the player's body: it spawns attacks and ability effects, fills the cooldown image, mounts
 * item models and drives the slow-motion camera. FindParts must run first, as the audio, cooldown
 * and heal code use the parts it stores. Timed work goes through TweenRunner, which is given the
 * method to call at the end: an attack ends in PlayerAttackEnd::Run, a cooldown in EndCooldown, a
 * heal in HideHealEffect. The flags attacking, cooldownRunning and recovering carry state between
 * those calls and frames. Movement, input and equipped items are reached through
 * ManagerBehaviour::Instance.
 */
#include "Game/Shared/Player/PlayerWeapon.h"

#include "Game/Gameplay/Effects/ScreenOverlayFade.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerTiltRig.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace game
{
using DerozEngine::GameObject;
using DerozEngine::Mathf;
using DerozEngine::Object;
using DerozEngine::Transform;
using DerozEngine::Vector3;

namespace
{
constexpr float kAttackDrop = 0.5f;
constexpr float kSinkSeconds = 7.5f;
// Squared, to compare with SqrMagnitude directly: about 0.32 units from rest counts as arrived.
constexpr float kRestDistanceSquared = 0.1f;
// Camera size regained per unscaled second: from 1 to 5 takes one second.
constexpr float kSizeRecoveryRate = 4.0f;
// Time scale regained per unscaled second: from 0.25 to 1 takes 0.375 s.
constexpr float kTimeRecoveryRate = 2.0f;
const Vector3 kRestPosition(0.0f, 0.0f, -10.0f);

// Parts are found by child name, so renaming a child in the scene breaks its lookup.
Transform* NamedChild(PlayerWeapon* const weapon, const char* const name)
{
    return RequireAlive(weapon->get_transform()->Find(System::String::NewUtf8(name)));
}

// Fills the image and empties it over the duration; the weapon's cooldown
// ends with it.
void RunCooldownFill(PlayerWeapon* const weapon, const float duration)
{
    // Both callers test this flag first, so a second fill does not start over a running one.
    // EndCooldown clears only the flag; the image stays enabled at fill 0.
    weapon->cooldownRunning = true;
    DerozEngine::UI::Image* const image = RequireAlive(weapon->cooldownImage);
    image->set_fillAmount(1.0f);
    image->set_enabled(true);
    RequireAlive(framework::TweenRunner::Instance)
        ->TweenFillAmount(image, framework::TweenRunner::LinearCurve(), MethodAction(weapon, "EndCooldown"), duration,
                          0.0f);
}

PlayerInput* ManagersInput()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return RequireAlive(ManagerBehaviour::Instance->get_PlayerInput());
}

bool ManagersActive()
{
    return RequireAlive(ManagerBehaviour::Instance)->get_gameObject()->get_activeInHierarchy();
}
} // namespace

void PlayerWeapon::FindParts()
{
    effect =
        RequireAlive(NamedChild(this, literals::WeaponEffectChildName)->GetComponent<DerozEngine::ParticleSystem>());
    // The effect's object stays off until PlayHealEffect turns it on.
    effect->get_gameObject()->SetActive(false);
    audioSource =
        RequireAlive(NamedChild(this, literals::WeaponAudioChildName)->GetComponent<DerozEngine::AudioSource>());
    // The true argument includes inactive objects, so the image is found even if the scene keeps
    // it hidden.
    cooldownImage = RequireAlive(
        NamedChild(this, literals::WeaponCooldownChildName)->GetComponentInChildren<DerozEngine::UI::Image>(true));
    cooldownImage->set_enabled(false);
    renderers = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    const int32_t count = NullCheck(renderers)->Length();
    // Runs parallel to renderers: entry i is the colour renderer i had at start, so both arrays
    // must keep the same length and order.
    baseColors = System::ArrayOf<DerozEngine::Color>::From(
        System::Array::New(ManagedClassOf<DerozEngine::Color>(), static_cast<uintptr_t>(count)));
    for (int32_t index = 0; index < count; ++index)
        (*baseColors)[index] = RequireAlive((*renderers)[index])->get_color();
    childSprite =
        RequireAlive(NamedChild(this, literals::WeaponSpriteChildName)->GetComponent<DerozEngine::SpriteRenderer>());
}

void PlayerWeapon::PlayAudio()
{
    RequireAlive(audioSource)->Play();
}

void PlayerWeapon::StopAudio()
{
    RequireAlive(audioSource)->Stop();
}

void PlayerWeapon::Attack(const float duration)
{
    if (attacking)
        return;
    // Set before anything is spawned; until PlayerAttackEnd::Run clears it, further calls return
    // at once and cannot spawn twice or unlock the target early.
    attacking = true;
    ManagersInput()->SetTargetLocked(true);

    // The end object carries this attack's own instance, because the weapon has no field for it
    // and the destruction comes only after the duration.
    PlayerAttackEnd* const end = ManagedNew<PlayerAttackEnd>();
    end->weapon = this;
    const Vector3 below = Vector3::op_Addition(get_transform()->get_position(), Vector3(0.0f, -kAttackDrop, 0.0f));
    end->instance = DerozEngine::SoftCast<GameObject>(
        Object::Instantiate(attackPrefab, below, DerozEngine::Quaternion::get_identity()));
    // A fill already under way keeps its own remaining time, so fill and attack can end apart:
    // with 1 s left on the fill, a 3 s attack ends 2 s after it.
    if (!cooldownRunning)
        RunCooldownFill(this, duration);
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(end, "Run"), nullptr, duration);
}

void PlayerAttackEnd::Run()
{
    ManagersInput()->SetTargetLocked(false);
    // The spawned object may be gone before the delay is over; the test then skips the destroy and
    // the attack still ends.
    if (DerozEngine::Object::op_Implicit(instance))
        DerozEngine::Object::Destroy(instance);
    weapon->attacking = false;
}

bool PlayerWeapon::StartCooldown(const float duration)
{
    // Shares cooldownRunning with Attack: a call during a fill neither restarts nor lengthens it,
    // and the result does not tell whether a new fill began.
    if (!cooldownRunning)
        RunCooldownFill(this, duration);
    return true;
}

// The body's state does not change here. The overlay is handed the method to call, and that method
// reaches SetVulnerable.
void PlayerWeapon::SetInvulnerable(const bool on)
{
    RequireAlive(gameplay::ScreenOverlayFade::Instance)
        ->Set(on, MethodAction(this, on ? "BecomeInvulnerable" : "BecomeVulnerable"));
}

// Flag and collider change together: the first answers get_CombatEnabled, the second takes the
// body out of 2D contacts. The box collider must sit on this same object.
void PlayerWeapon::SetVulnerable(const bool value)
{
    vulnerable = value;
    RequireAlive(GetComponent<DerozEngine::BoxCollider2D>())->set_enabled(value);
}

void PlayerWeapon::Sink(bool)
{
    if (!ManagersActive())
        return;
    Transform* const transform = get_transform();
    const Vector3 position = transform->get_position();
    sinkInstance = DerozEngine::SoftCast<GameObject>(
        Object::Instantiate(sinkPrefab, position, DerozEngine::Quaternion::get_identity()));
    NullCheck(sinkInstance)->get_transform()->SetParent(transform);
    sinkInstance->SetActive(true);
    // Must follow SetParent, as the position is relative to the parent: zero puts the effect
    // exactly on the body, and it then moves along with it.
    sinkInstance->get_transform()->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));

    PlayerMovement* const movement = RequireAlive(ManagerBehaviour::Instance->get_PlayerMovement());
    // Following has to be off before the tween starts, or the movement's own update would go on
    // pulling the body toward the input target.
    movement->set_MovementEnabled(false);
    const float halfWidth = RequireAlive(GameSceneController::Instance)->get_ViewExtents().x;
    // Drifts one unit left while sinking, but not beyond the negative half width: with a half
    // width of 3, x 1 goes to 0, and x -2.5 stops at -3 instead of -3.5.
    const float x = Mathf::Clamp(position.x - 1.0f, -halfWidth, 100.0f);
    movement->TweenTo(DerozEngine::Vector2(x, -10.0f), nullptr, kSinkSeconds);
}

// The field keeps its reference after the destroy, so test sinkInstance with op_Implicit and not
// against null.
void PlayerWeapon::DestroySinkInstance()
{
    if (Object::op_Implicit(sinkInstance))
        Object::Destroy(sinkInstance);
}

void PlayerWeapon::Burst(bool)
{
    // Comes before the manager test, so the sound plays even while the managers are inactive; only
    // the spawned object depends on them.
    RequireAlive(GetComponent<SoundEffect>())->PlayOneShot(burstClip);
    if (!ManagersActive())
        return;
    const Vector3 position = get_transform()->get_position();
    GameObject* const burst = DerozEngine::SoftCast<GameObject>(
        Object::Instantiate(burstPrefab, position, DerozEngine::Quaternion::get_identity()));
    NullCheck(burst)->SetActive(true);
    burst->get_transform()->set_position(position);
}

void PlayerWeapon::BeginSlowMotion(GameObject* const a, GameObject* const b)
{
    // Testing focusA is enough, as both fields are set and cleared together.
    if (Object::op_Implicit(focusA))
        return;
    const Vector3 offset = Vector3::op_Subtraction(RequireAlive(a)->get_transform()->get_position(),
                                                   RequireAlive(b)->get_transform()->get_position());
    // An offset of (4, 2, 0) gives 20 and is accepted, (4, 3, 0) gives 25 and is refused. The
    // reach is thus about 4.47 units, with depth counted in.
    if (Vector3::SqrMagnitude(offset) > kSlowMotionRange)
        return;
    focusA = a;
    focusB = b;
}

// Works in three states: a live pair drives the camera and time, a lost pair leaves recovering set
// so that later frames ease both back, and with neither the method returns early and other code
// may own the camera and time scale.
void PlayerWeapon::UpdateSlowMotion()
{
    const bool focused = Object::op_Implicit(focusA) && Object::op_Implicit(focusB);
    if (!focused && !recovering)
    {
        focusA = nullptr;
        focusB = nullptr;
        return;
    }

    // Unscaled, because this method changes the time scale itself: scaled time would slow the
    // camera and the recovery along with the game.
    const float dt = DerozEngine::Time::get_unscaledDeltaTime();
    DerozEngine::Camera* const camera = RequireAlive(DerozEngine::Camera::get_main());
    Transform* const view = camera->get_transform();
    Vector3 position(0.0f, 0.0f, 0.0f);
    float size = 0.0f;
    float timeScale = 0.0f;
    if (focused)
    {
        // An inactive projectile ends the encounter. If recovering was set in an earlier frame,
        // the way back starts on the next one. The second object of a pair must carry a
        // Projectile.
        if (!RequireAlive(focusB->GetComponent<Projectile>())->get_Active())
        {
            focusA = nullptr;
            focusB = nullptr;
            return;
        }
        const Vector3 b = focusB->get_transform()->get_position();
        const float d2 = Vector3::SqrMagnitude(Vector3::op_Subtraction(focusA->get_transform()->get_position(), b));
        if (d2 <= kSlowMotionRange)
        {
            position = Vector3::Lerp(view->get_position(), Vector3(b.x, b.y, -10.0f), dt);
            // Closer means a tighter view: d2 8 pulls the size toward 4, while d2 1 pulls toward
            // 0.5 and is held at 1. The size closes its gap at twice the rate of the position.
            size = Mathf::Clamp(Mathf::Lerp(camera->get_orthographicSize(), d2 * 0.5f, 2.0f * dt), 1.0f, 5.0f);
            // Closer also means slower: d2 20 gives about 0.91, 11 gives 0.5, and 5.5 or less
            // gives the floor of 0.25.
            timeScale = Mathf::Clamp(d2 / kSlowMotionRange / 1.1f, 0.25f, 1.0f);
        }
        else
        {
            focusA = nullptr;
            focusB = nullptr;
        }
        // Set while the pair is still followed, so that losing either object later leads into the
        // recovery branch.
        recovering = true;
        recoveryLogged = false;
    }
    else
    {
        const Vector3 current = view->get_position();
        // The lerp covers only part of the remaining way each frame, so the last stretch is
        // snapped to the rest position.
        bool atRest = Vector3::SqrMagnitude(Vector3::op_Subtraction(current, kRestPosition)) < kRestDistanceSquared;
        if (atRest)
            position = kRestPosition;
        else
        {
            position = Vector3::Lerp(current, kRestPosition, dt);
            // Once per recovery, not every frame of it.
            if (!recoveryLogged)
            {
                DerozEngine::Debug::Log(ManagedValueBox(ManagedClassOf<float>(), &dt));
                recoveryLogged = true;
            }
        }
        camera->set_orthographicSize(camera->get_orthographicSize() + kSizeRecoveryRate * dt);
        // The raised size is read back and clamped, then written again below, so it does not end
        // the frame above 5. The time scale is treated the same way with a limit of 1.
        size = Mathf::Clamp(camera->get_orthographicSize(), 1.0f, 5.0f);
        DerozEngine::Time::set_timeScale(DerozEngine::Time::get_timeScale() + kTimeRecoveryRate * dt);
        timeScale = Mathf::Clamp01(DerozEngine::Time::get_timeScale());
        // One of the two may still be alive; dropping both lets BeginSlowMotion accept a new pair
        // during the recovery.
        focusA = nullptr;
        focusB = nullptr;
        // All three must have arrived. Clearing the flag sooner would leave the camera off-centre
        // or time slowed, as later frames would return at the top.
        if (atRest && size >= 5.0f && timeScale >= 1.0f)
            recovering = false;
    }

    // Only x and y are taken from the branch; z is fixed so the camera keeps its depth in front of
    // the 2D scene.
    view->set_position(Vector3(position.x, position.y, -10.0f));
    if (size != 0.0f)
        camera->set_orthographicSize(size);
    DerozEngine::Time::set_timeScale(timeScale);
}

void PlayerWeapon::EquipFirstItems()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    framework::GameStateManager* const state = RequireAlive(ManagerBehaviour::Instance->get_GameState());
    // The lookup takes a managed object as its key, so the integer is boxed anew on each turn.
    for (int32_t kind = 0; kind < 3; ++kind)
        state->EquipItem(NullCheck(state->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind)));
}

Vector3 PlayerWeapon::GetMountBPosition()
{
    gameplay::PlayerTiltRig* const rig = RequireAlive(GetComponentInChildren<gameplay::PlayerTiltRig>());
    // The mount may be a game object or a transform: SoftCast gives null for another type, and the
    // transform case follows.
    Object* const mount = rig->get_MountB();
    if (GameObject* const gameObject = DerozEngine::SoftCast<GameObject>(mount))
        return gameObject->get_transform()->get_position();
    return RequireAlive(DerozEngine::StrictCast<Transform>(mount))->get_position();
}

using DerozEngine::GameObject;
using DerozEngine::Object;
using DerozEngine::Transform;

namespace
{
constexpr float kHealEffectSeconds = 4.0f;

System::String* Name(const char* text)
{
    return System::String::NewUtf8(text);
}

// A rig mount set in the scene as a transform or as its game object.
Transform* MountTransform(Object* const mount)
{
    if (GameObject* const gameObject = DerozEngine::SoftCast<GameObject>(mount))
        return gameObject->get_transform();
    return DerozEngine::StrictCast<Transform>(mount);
}

gameplay::PlayerTiltRig* AnchorSet(PlayerWeapon* const weapon)
{
    return RequireAlive(weapon->GetComponentInChildren<gameplay::PlayerTiltRig>());
}

// The named child of the mount root, or the root itself without a name.
Transform* MountChild(Transform* const root, const char* const name)
{
    return name == nullptr ? root : NullCheck(root)->Find(Name(name));
}

// Every model mounted on the root's anchors: its children's children.
void DestroyGrandchildren(Transform* const root)
{
    if (!Object::op_Implicit(root))
        return;
    // Destroy takes effect only after the current update, so the child counts hold still and
    // counting upward misses nothing. DestroyImmediate here would shift the children and skip
    // some.
    for (int32_t index = 0; index < root->get_childCount(); ++index)
    {
        Transform* const anchor = root->GetChild(index);
        for (int32_t inner = 0; inner < anchor->get_childCount(); ++inner)
            Object::Destroy(anchor->GetChild(inner)->get_gameObject());
    }
}
} // namespace

void PlayerWeapon::EquipWeaponItem(InventoryItem* const item)
{
    Transform* const holder = get_transform()->Find(Name(literals::WeaponHolderName));
    Transform* const worn = NullCheck(holder)->Find(Name(literals::WeaponModelName));
    // Removed at once and not at the end of the frame, because the new model takes the same name
    // and a later Find must not meet the old one.
    if (Object::op_Implicit(worn))
        Object::DestroyImmediate(worn->get_gameObject());
    // Null means unequip: the old model is already gone by now, and no refresh is scheduled.
    if (item == nullptr)
        return;

    GameObject* const prefab = NullCheck(item->get_Data())->get_Prefab();
    GameObject* const model = DerozEngine::StrictCast<GameObject>(Object::Instantiate(prefab));
    Transform* const transform = NullCheck(model)->get_transform();
    // Passing true keeps the world pose by rewriting the local values: under a holder scaled 2, a
    // scale of 1 becomes 0.5. The position and scale set below undo that, so they must come after
    // this call.
    transform->SetParent(holder, true);
    transform->set_localPosition(DerozEngine::Vector3(0.0f, 0.0f, 0.0f));
    transform->set_localScale(RequireAlive(prefab)->get_transform()->get_localScale());

    // Only items whose data is an ItemDataKind3 belong here, and the model needs a
    // PaletteColourizer on itself or on a child.
    auto* const palette = DerozEngine::StrictCast<gameplay::ItemDataKind3>(item->get_Data())->get_Payload();
    NullCheck(model->GetComponentInChildren<gameplay::PaletteColourizer>())->set_Palette(palette);
    // The next call finds the model to remove by this name.
    model->set_name(Name(literals::WeaponModelName));
    ScheduleEquipmentRefresh();
}

void PlayerWeapon::ScheduleEquipmentRefresh()
{
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(EquipmentRefresh::Shared(), nullptr, 0.0f);
}

// One action serves every refresh. It is made on first use and kept, since Run holds no state and
// reads the equipped items only when it fires.
System::Action<>* EquipmentRefresh::Shared()
{
    if (s_Action == nullptr)
        s_Action = MethodAction(ManagedNew<EquipmentRefresh>(), "Run");
    return s_Action;
}

void EquipmentRefresh::Run()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    framework::GameStateManager* const state = RequireAlive(ManagerBehaviour::Instance->get_GameState());
    for (int32_t kind = 0; kind < 3; ++kind)
        state->EquipItem(NullCheck(state->EquippedItems)->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind)));
}

void PlayerWeapon::ResetForMenu()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    RequireAlive(ManagerBehaviour::Instance->get_PlayerInput())->SetTargetLocked(false);
    // The sink's own reset: its spawned object goes.
    if (Object::op_Implicit(sinkInstance))
        Object::Destroy(sinkInstance);
    sinkInstance = nullptr;
    // Models are only ever mounted on a tilt rig: a body without one has
    // none to clear.
    gameplay::PlayerTiltRig* const rig = GetComponentInChildren<gameplay::PlayerTiltRig>();
    if (!Object::op_Implicit(rig))
        return;
    DestroyGrandchildren(MountTransform(rig->get_MountA()));
    DestroyGrandchildren(MountTransform(rig->get_MountB()));
}

Transform* PlayerWeapon::GetBodyAnchor()
{
    return MountTransform(AnchorSet(this)->get_MountC());
}

Transform* PlayerWeapon::GetKind1Anchor(const int32_t mount)
{
    return MountChild(MountTransform(AnchorSet(this)->get_MountA()), mount == 0 ? literals::AnchorNameB : nullptr);
}

Transform* PlayerWeapon::GetKind2Anchor(const int32_t mount)
{
    const char* const names[] = {literals::AnchorNameC, literals::AnchorNameB, literals::AnchorNameA};
    // The range test comes before the index: 0, 1 and 2 read the table, while 3 or -1 pass a null
    // name and MountChild returns the root.
    return MountChild(MountTransform(AnchorSet(this)->get_MountB()), mount >= 0 && mount <= 2 ? names[mount] : nullptr);
}

Object* PlayerWeapon::SpawnHitEffect()
{
    const int32_t count = effectPrefabs == nullptr ? 0 : effectPrefabs->Length();
    if (count < 1)
        return this;
    // The upper bound is exclusive: the last of several effects never shows.
    const int32_t index = DerozEngine::Random::Range(0, count - 1);
    return Object::Instantiate((*effectPrefabs)[index], get_transform()->get_position(),
                               DerozEngine::Quaternion::get_identity());
}

void PlayerWeapon::PlayHealEffect()
{
    // A weapon without a heal effect shows nothing; the heal goes on.
    DerozEngine::ParticleSystem* const particles = effect;
    if (!Object::op_Implicit(particles))
        return;
    // Activated before Emit, as an inactive object would not show the particle.
    particles->get_gameObject()->SetActive(true);
    particles->Emit(1);
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "HideHealEffect"), nullptr, kHealEffectSeconds);
}

void PlayerWeapon::HideHealEffect()
{
    // Seconds have passed since the heal, so the effect may no longer exist.
    if (Object::op_Implicit(effect))
        effect->get_gameObject()->SetActive(false);
}

void PlayerWeapon::RegisterMembers()
{
    ManagedClassBuilder members(PlayerWeapon::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    // The fields recovering and recoveryLogged are left out, being run-time state of
    // UpdateSlowMotion.
    DEROZ_FIELDS(members, PlayerWeapon, renderers, baseColors, effectPrefabs, audioSource, attackPrefab, childSprite,
                 cooldownImage, attacking, effect, vulnerable, cooldownRunning, sinkPrefab, burstPrefab, sinkInstance,
                 burstClip, focusA, focusB);
    members.Method<&PlayerWeapon::Construct>(".ctor");
    members.Method<&PlayerWeapon::get_CombatEnabled>("get_CombatEnabled");
}

void EquipmentRefresh::RegisterMembers()
{
    ManagedClassBuilder(EquipmentRefresh::s_Class).Method<&EquipmentRefresh::Run>("Run");
}

void PlayerWeapon::RegisterFrameworkMembers()
{
    // Registered as static: the method uses no instance, so it can be called without a weapon at
    // hand.
    ManagedClassBuilder(PlayerWeapon::s_Class)
        .Method<&PlayerWeapon::ScheduleEquipmentRefresh>("ScheduleEquipmentRefresh", kGamePublicStatic);
}

void PlayerWeapon::RegisterStageFlowMembers()
{
    ManagedClassBuilder members(PlayerWeapon::s_Class);
    // The engine calls start and update by these registered names, so they must stay even if the
    // C++ methods are renamed.
    members.Method<&PlayerWeapon::FindParts>("Start");
    members.Method<&PlayerWeapon::UpdateSlowMotion>("Update");
    // EndCooldown, BecomeInvulnerable and BecomeVulnerable are passed to MethodAction as strings,
    // so the names there and here must agree.
    DEROZ_METHODS(members, PlayerWeapon, PlayAudio, StopAudio, Attack, StartCooldown, EndCooldown, SetInvulnerable,
                  BecomeInvulnerable, BecomeVulnerable, Sink, Burst, DestroySinkInstance, BeginSlowMotion,
                  get_SlowMotionRange, EquipFirstItems, GetMountBPosition);
}

void PlayerWeapon::RegisterRunFlowMembers()
{
    ManagedClassBuilder members(PlayerWeapon::s_Class);
    // PlayHealEffect refers to HideHealEffect by name for its delayed call.
    DEROZ_METHODS(members, PlayerWeapon, EquipWeaponItem, ResetForMenu, GetBodyAnchor, GetKind1Anchor, GetKind2Anchor,
                  SpawnHitEffect, PlayHealEffect, HideHealEffect);
}

void PlayerAttackEnd::RegisterMembers()
{
    ManagedClassBuilder members(s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, PlayerAttackEnd, weapon, instance);
    // Attack asks for this method by the name Run.
    members.Method<&PlayerAttackEnd::Run>("Run");
}
} // namespace game
