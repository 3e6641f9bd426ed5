#pragma once

#include <cstdint>

#include "Tests/Game/Run/GameSceneRunDriver.h"

struct ManagedImage;

namespace game::gameplay
{
class StageBoss;
}

namespace DerozGameRun
{
// The player's side of the boss test stage that the run's finger and shots
// cannot play in reasonable frames, installed before the first scene (the
// run-on-load method "BossRunDriver.Install"). In the game scene it closes
// each message once it has shown kMessageFrames frames (the player's tap),
// and every kActionFrames frames while the boss fights it takes the boss's
// health 15 % of its maximum lower; the armed enemies are left to the
// player's auto fire. With DEROZ_BOSS_RUN_HOLD=<frames> it holds its hits
// that long once the first threshold has passed, so the boss plays the moves
// its reaction gave it, the boss and the player kept from harm meanwhile.
// With DEROZ_BOSS_RUN_LOSE=1 the first message the boss's intro opens is left
// open: the player falls under it (the run lost), and kRetryFrames frames
// later the driver plays the first stage again from the stage panel, tapping
// messages as before from then on. It logs into the probe's log whenever they
// change:
//  "boss seen variant <v> health <h>" once the stage boss exists;
//  "boss banner <0|1>": the enemy intro's group is active;
//  "boss panel <0|1>": the boss health group is active;
//  "boss intro <0|1>": the boss's intro runs (it holds its fire);
//  "boss message <title>" when a message opens, "boss message closed" when
//    the driver closes it;
//  "boss threshold <percent>" when one of its thresholds becomes passed;
//  "boss hit <percent>" after each of the driver's hits;
//  "boss hold" when it first holds a hit, "boss hold over" when the hold ends;
//  "boss alive <0|1>", "boss defeated <0|1>" and "boss gone" (despawned
//    or destroyed: the boss is followed out of sight once seen);
//  "boss stage halted" when the stage's last wave is cleared and its finish
//    is scheduled, "boss level end" when the stage's finish (the level end)
//    appears, "boss stage completions <n>" when its completions change;
//  with DEROZ_BOSS_RUN_LOSE: "boss run lost" and "boss retry" when it does
//    them, "boss box <0|1>" (the message panel active) and "boss player
//    moves <0|1> passive <0|1>" (the player's movement and hold).
class BossRunDriver final : public GameSceneRunDriver
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kActionFrames = 15;
    static constexpr int32_t kMessageFrames = 45;
    static constexpr int32_t kRetryFrames = 150;

    static void Install();
    void Update();

    int32_t m_MessageFrames;
    // The thresholds logged as passed, one bit per list index.
    int32_t m_Passed;
    // Frames its hits have been held after the first threshold.
    int32_t m_Held;
    int32_t m_Completions;
    bool m_BossSeen;
    bool m_BossGone;
    bool m_Banner;
    bool m_Panel;
    bool m_Intro;
    bool m_Alive;
    bool m_Defeated;
    bool m_Halted;
    bool m_LevelEnd;
    bool m_Box;
    // Frames since the lost run's fall (0 before it, -1 once retried).
    int32_t m_SinceLost;
    int32_t m_PlayerHold;
    System::Object* m_Message;
    game::gameplay::StageBoss* m_Boss;
};

// Adds the driver's class to the harness's image.
void RegisterBossRunClasses(ManagedImage* image);
} // namespace DerozGameRun
