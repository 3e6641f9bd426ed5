#pragma once

#include <cstdint>

#include "Tests/Game/Run/GameSceneRunDriver.h"

struct ManagedImage;

namespace DerozGameRun
{
// The player's side of the framework test stage, installed before the first
// scene (the run-on-load method "FrameworkRunDriver.Install"). In the game
// scene, every kActionFrames frames it does one thing: it takes every live
// hostile actor but the boss out with one hit from the player's side, taps
// the HUD's item button once the boss is active and the button has cooled
// down, drops a health pickup on the player once, and then takes the boss's
// health past its next threshold (to 70, 45, 20 and 5 %, then 0). Once the
// boss is gone it sends the level end's trigger that the finish's animation
// would send. It logs into the probe's log:
//  "framework launcher <0|1>" once: whether the player's kind-1 model is the
//    missile launcher;
//  "framework hazard refused" once when the warning hazard refuses the hit;
//  "framework turret seen" once when a turret of the first wave (before the
//    boss came) is in the scene;
//  "framework ability <item id> <0|1>" when it tapped the item button (a tap
//    at its middle, raycast through the game UI's canvas): the item the
//    ability button holds and whether it cooled down after the tap
//    ("framework ability none" when the button holds no item or the tap did
//    not reach it);
//  "framework launch <ms>" for each missile seen launched within a second of
//    the tap, in milliseconds after it;
//  "framework missiles <n>" whenever the number of flying missiles changes;
//  "framework health <h>" whenever the run's health changes after the pickup;
//  "framework boss hit <percent> minions <n>" after each hit on the boss, with
//    the framework turrets alive right after it;
//  "framework boss gone" once the boss it saw is gone;
//  "framework level end" when it sends the level end's trigger.
class FrameworkRunDriver final : public GameSceneRunDriver
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kActionFrames = 12;
    static constexpr float kSalvoWindow = 1.0f;

    static void Install();
    void Update();

    int32_t m_LastMissiles;
    int32_t m_LastHealth;
    float m_UseTime;
    bool m_LauncherLogged;
    bool m_HazardRefused;
    bool m_TurretSeen;
    bool m_AbilityUsed;
    bool m_PickupDropped;
    bool m_BossSeen;
    bool m_BossGone;
};

// Adds the driver's class to the harness's image.
void RegisterFrameworkRunClasses(ManagedImage* image);
} // namespace DerozGameRun
