#pragma once

#include <cstdio>
#include <string>

// One game-scene frame of the probe's stage mode: the stage line and the
// player's health from the health line (-1 without a run's health).
struct StageFrame
{
    bool found = false;
    int running = 0;
    int waves = 0;
    int enemies = 0;
    int coins = 0;
    int completions = 0;
    int escaped = 0;
    float experience = 0.0f;
    float playerHealth = -1.0f;
};

inline StageFrame ReadStageFrame(const std::string& frame)
{
    StageFrame stage;
    const size_t at = frame.find("  stage running ");
    stage.found = at != std::string::npos &&
                  std::sscanf(frame.c_str() + at,
                              "  stage running %d waves %d enemies %d coins %d completions %d escaped %d experience %f",
                              &stage.running, &stage.waves, &stage.enemies, &stage.coins, &stage.completions,
                              &stage.escaped, &stage.experience) == 7;
    const size_t health = frame.find("  stage health ");
    if (health != std::string::npos)
        std::sscanf(frame.c_str() + health, "  stage health %f", &stage.playerHealth);
    return stage;
}
