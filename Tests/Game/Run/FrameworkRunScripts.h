#pragma once

#include <cstdint>

#include "Managed/Engine/MonoBehaviour.h"

struct ManagedImage;

namespace DerozGameRun
{
// The player's side of the framework test stage, installed before the first
// scene (the run-on-load method "FrameworkRunDriver.Install"). In the game
// scene, every kActionFrames frames it does one thing: it takes every live
// hostile actor but the boss out with one hit from the player's side, uses
// the kind-2 ability button once the boss is active, drops a health pickup
// on the player once, and then takes the boss's health past its next
// threshold (to 70, 45, 20 and 5 %, then 0). Once the boss is gone it sends
// the level end's trigger that the finish's animation would send. It logs
// into the probe's log:
//  "framework launcher <0|1>" once: whether the player's kind-2 model is the
//    missile launcher;
//  "framework hazard refused" once when the warning hazard refuses the hit;
//  "framework ability <0|1>" when it used the button of the kind-2 item:
//    whether it cooled down ("framework ability none" without such a button);
//  "framework missiles <n>" whenever the number of flying missiles changes;
//  "framework health <h>" whenever the run's health changes after the pickup;
//  "framework boss hit <percent> minions <n>" after each hit on the boss, with
//    the framework turrets alive right after it;
//  "framework boss gone" once the boss it saw is gone;
//  "framework level end" when it sends the level end's trigger.
class FrameworkRunDriver final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kActionFrames = 12;

    static void Install();
    void Update();

    int32_t m_Frame;
    int32_t m_SceneHandle;
    int32_t m_LastMissiles;
    int32_t m_LastHealth;
    bool m_LauncherLogged;
    bool m_HazardRefused;
    bool m_AbilityUsed;
    bool m_PickupDropped;
    bool m_BossSeen;
    bool m_BossGone;
};

// Adds the driver's class to the harness's image.
void RegisterFrameworkRunClasses(ManagedImage* image);
} // namespace DerozGameRun
