#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// The frame data a director player hands every frame callback of its graph. What a time
// advance writes and the frame callbacks read comes first, without holes, in 53 bytes.
struct PlayableFrameData
{
    double m_Time = 0.0;
    double m_LastTime = 0.0;
    uint64_t m_Ticks = 0;
    uint64_t m_LastTicks = 0;
    int32_t m_UpdateId = 0;  // advanced by every time advance
    uint32_t m_TickRate = 0; // 0: continuous time
    uint32_t m_LastTickRate = 0;
    float m_TimeScale = 1.0f;
    uint32_t m_Flags = 0; // bit 0: a binding's topology changed this frame
    bool m_JobEligible = true;
    ScriptingObject m_PlayerData = nullptr;
};
static_assert(offsetof(PlayableFrameData, m_JobEligible) < 56, "the advanced part fits a line after a 4-byte mode");

// What managed PrepareFrame and ProcessFrame receive by value.
struct PlayableFrameInfo
{
    int32_t m_UpdateId;
    double m_Time;
    double m_LastTime;
    float m_TimeScale;
};
static_assert(sizeof(PlayableFrameInfo) == 32, "managed code reads 32 bytes");
