#pragma once

#include <cstdint>

#include "Tests/Game/Run/GameSceneRunDriver.h"

struct ManagedImage;

namespace DerozGameRun
{
// The player's side of the swarm boss fight, installed before the first
// scene (the run-on-load method "SwarmRunDriver.Install"). In the game
// scene, every kActionFrames frames it does one thing: it kills a live
// hostile actor other than the boss (the stage's enemies, the boss's
// minions), else breaks the first ring node still standing (25 damage from
// the player's side), else, while the boss is before its first ring or has
// lost its ring, takes the boss's health past its next threshold (to 80 %,
// 35 %, 20 %, then 0). With DEROZ_SWARM_RUN_WATCH=1 it does none of these and
// keeps the boss from taking damage, only logging. It logs into the probe's
// log:
//  "swarm aura <0|1>" once: whether the player's kind-1 model carries the
//    damage aura;
//  "swarm boss phase <p> health <percent> nodes <standing>" whenever one of
//    them changes;
//  "swarm node broken <index>" for each node it breaks;
//  "swarm boss gone" once the boss it saw is gone; it then switches the
//    player's aura on, as its ability button would;
//  "swarm boss shot in <Attack|other>" for each shot the boss's launcher
//    takes, with the layer-0 state of the boss's Animator in that frame;
//  "swarm burst lived <frames>" when a broken node's burst is gone.
class SwarmRunDriver final : public GameSceneRunDriver
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kActionFrames = 12;

    static void Install();
    void Update();

    int32_t m_LastPhase;
    int32_t m_LastHealth;
    int32_t m_LastNodes;
    bool m_AuraLogged;
    bool m_BossSeen;
    bool m_BossGone;
};

// Adds the driver's class to the harness's image.
void RegisterSwarmRunClasses(ManagedImage* image);
} // namespace DerozGameRun
