#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"

namespace DerozEngine
{
class Animator;
class AudioClip;
class AudioSource;
class Collider2D;
class GameObject;
class Rigidbody2D;
} // namespace DerozEngine

namespace game
{
// The base of every shot: speed, a damage roll and the team it flies for.
class Projectile : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: speed 5, damage 1 +- 1, in play.
    void Construct();

    // Engine wake: the audio source, body and animator, and the scene's
    // speed and damage kept for every later life.
    void Setup();
    // Engine start (the first life only): the play zone, then a damage roll.
    void Begin();
    // Engine per-frame update: out of the play zone, back to the pool 1.5 s later.
    void Tick();
    // Engine trigger message: damage the first damageable of the other object.
    virtual void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    // Taken from the pool: the scene's values back, in play and registered.
    void OnSpawned() override;
    // Slots after the pooled behaviour's: the launch toward a point (a plain
    // projectile ignores the point) and the hit's own effect.
    virtual void Launch(int32_t shotTeam, float x, float y);
    virtual void OnHit(DerozEngine::GameObject* target);

    // Plays the launch clip once; in flight for the team.
    void Launch(int32_t shotTeam);
    // rolledDamage = clamp(Random.Range(damage - variance, damage + variance), 1, 5000).
    void RollDamage();
    void HitAndDespawn(DerozEngine::GameObject* target);
    void DespawnNow();

    float get_Damage() const { return damage; }
    // Also rolls the damage again.
    void set_Damage(float value);
    float get_Speed() const { return speed; }
    void set_Speed(float value) { speed = value; }
    int32_t get_Team() const { return team; }
    void set_Team(int32_t value) { team = value; }
    bool get_Active() const { return active; }

    float speed;
    float damage;
    float damageVariance;
    DerozEngine::GameObject* impactPrefab;
    DerozEngine::AudioClip* launchClip;
    DerozEngine::AudioSource* audioSource;
    bool active;
    DerozEngine::Rigidbody2D* body;
    DerozEngine::Animator* animator;
    float rolledDamage;
    int32_t team;
    float configuredSpeed;
    float configuredDamage;
    float configuredVariance;
    bool inPlay;
    // The weapon that fired this life's shot, none when it was launched
    // otherwise; its wearer is who dealt the shot's damage.
    DerozEngine::GameObject* shooter;

    // The play zone around the view, measured once (each bound while it is 0).
    inline static float s_ZoneLeft = 0.0f;
    inline static float s_ZoneRight = 0.0f;
    inline static float s_ZoneTop = 0.0f;
    inline static float s_ZoneBottom = 0.0f;
};

// A projectile flying in a straight direction (at twice the speed).
class Bullet : public Projectile
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Projectile::Construct(); }

    // Toward the point: the direction from the body, then the plain launch.
    void Launch(int32_t shotTeam, float x, float y) override;
    // Engine per-frame update: the play zone, then the flight (hostile shots
    // bend toward the unique actor); a bullet out of flight is kinematic.
    void Fly();

    DerozEngine::Vector2 direction;
};

namespace gameplay
{
// The marker of objects that projectiles and the other damage dealers pass
// through.
class DamageExempt final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
};
} // namespace gameplay

namespace framework
{
// The framework's specialisation of the bullet; no fields of its own.
class HomingMoverVariant final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
};
} // namespace framework
} // namespace game
