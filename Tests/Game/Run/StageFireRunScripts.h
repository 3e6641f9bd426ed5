#pragma once

#include <cstdint>

#include "Tests/Game/Run/GameSceneRunDriver.h"

struct ManagedImage;

namespace DerozGameRun
{
// Fires the stage's variant shooters, installed before the first scene (the
// run-on-load method "VariantShotDriver.Install"): nothing in the game calls
// a variant shooter's shot, so every kShotFrames game-scene frames it asks
// each live one for a shot at the player twice, on two frames in a row (the
// second inside the weapon's interval), and keeps it from taking damage so it
// lives through the run. It logs into the probe's log:
//  "variant look <look> animator <look>" once per shooter: the object of the
//    look its level's tier chose and the object of the shooter's Animator;
//  "variant shot <look> accepted <0|1>" for each shot asked for.
class VariantShotDriver final : public GameSceneRunDriver
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kShotFrames = 60;

    static void Install();
    void Update();

    bool m_LookLogged;
};

// Adds the driver's class to the harness's image.
void RegisterStageFireRunClasses(ManagedImage* image);
} // namespace DerozGameRun
