#pragma once

#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Color.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Sprite;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::framework
{
// An armed enemy whose two parts turn toward the player. While the level's
// unique actor lives it closes in on it; otherwise each step its base acts
// sends out a set of three debris pieces, unless one is out.
class TurretEnemy final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the armed actor's values.
    void Construct() { ArmedActor::Construct(); }
    // With the unique actor alive: its walk released, the body moved toward
    // the actor at 1.4 times the speed, false. Else the base's step, and a
    // set of pieces when it acted.
    bool Move() override;
    // The armed actor's start, inactive; the tier of its enemy data sets the
    // firing and pause times (tier 1: 3.5 and 1.5 s, tier 2: 4.5 and 0.5 s,
    // both at the player's height; any other: 2.5 and 2.5 s where it stands),
    // then it stands at its start point.
    void Begin() override;
    // The armed actor's tick first, then both parts turned toward the player.
    void Tick() override;
    // Three pieces at the spawn point, pushed 0.01 s later with a random
    // force and torque, faded out from 0.3 s over 0.25 s and handed back.
    void EmitPieces();

    static constexpr float kChaseFactor = 1.4f;
    static constexpr float kPushDelay = 0.01f;
    static constexpr float kFadeDelay = 0.3f;
    static constexpr float kFadeDuration = 0.25f;

    DerozEngine::GameObject* PartA;
    DerozEngine::GameObject* PartB;
    DerozEngine::GameObject* PiecePrefab;
    DerozEngine::Transform* PieceSpawnPoint;
    bool PiecesOut;
};

// One set of a turret's pieces: the push of one piece, the fade of the set.
class TurretPieceSet final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Push();
    void Fade();
    void HandBack();

    TurretEnemy* turret;
    System::ArrayOf<DerozEngine::GameObject*>* pieces;
    DerozEngine::GameObject* piece;
};

// A pooled debris piece: a random look when made, still and fully coloured
// again each time it is spawned.
class DebrisPiece final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine wake: the renderer cached, a random sprite of the array shown,
    // its colour remembered.
    void Initialise();
    void OnSpawned() override;

    System::ArrayOf<DerozEngine::Sprite*>* Sprites;
    DerozEngine::SpriteRenderer* Renderer;
    DerozEngine::Color Colour;
};
} // namespace game::framework
