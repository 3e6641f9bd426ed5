#pragma once

#include <cstdint>

#include "Runtime/Objects/Managers/GlobalGameManager.h"

// One time base: the current and previous step or frame, in seconds.
struct TimeRecord
{
    double currentTime;
    double previousTime;
    float deltaTime; // for the fixed record: the fixed timestep
    float smoothDeltaTime;
    float smoothingWeight;  // grows towards 1 while smoothing runs
    float inverseDeltaTime; // 1 / delta, or 1 when delta is not above 0.00001
};

// The project-settings manager that owns game time (context slot 7). Once per
// frame the player loop calls Update, then StepFixedTime until it answers
// false, running one fixed step per true. Every consumer of time reads the
// active record: the fixed record during a fixed step, else the frame's.
// Main thread only.
class TimeManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 5;

    // Seconds from a monotonic clock; GetTimeSinceStartup unless replaced.
    using Clock = double (*)();

    explicit TimeManager(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // The per-frame advance.
    virtual void Update();

    // True when one fixed step is to run now.
    bool StepFixedTime();
    // Full reset; the next Update only counts the frame, the one after it
    // advances by one nominal step.
    void ResetTime(bool gameRunning);
    void DidLoadLevel();
    void MarkFirstFrameAfterPause();
    // Accepts 0 to 100; anything else (NaN too) is refused with an error.
    void SetTimeScale(float scale);
    float GetTimeScale() const { return m_TimeScale; }
    // The clock now minus the clock at the last reset.
    double GetRealtimeSinceStartup() const;

    // The active record.
    double GetCurTime() const { return m_ActiveTime.currentTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.inverseDeltaTime; }
    const TimeRecord& GetActiveTime() const { return m_ActiveTime; }
    const TimeRecord& GetDynamicTime() const { return m_DynamicTime; }
    const TimeRecord& GetFixedTime() const { return m_FixedTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    // Time since the last level load (the shaders' level time).
    double GetTimeSinceLevelLoad() const { return m_DynamicTime.currentTime + m_LevelLoadOffset; }
    // Unscaled time: taken at the last Update.
    double GetRealtimeAtLastUpdate() const { return m_RealtimeSinceStartup; }
    double GetRealtimeDelta() const { return m_RealtimeDelta; }
    // Advanced together by every Update; delayed calls count frames with the
    // first, text caches stamp their entries with the second.
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }

    // Tests step time exactly with a clock of their own; null restores the default.
    void SetClock(Clock clock);

    static void RegisterClassInfo();

private:
    double Now() const { return m_Clock(); }

    TimeRecord m_FixedTime;
    TimeRecord m_DynamicTime;
    TimeRecord m_ActiveTime;
    bool m_FirstFrame;
    bool m_FirstFrameAfterReset;
    bool m_FirstFixedStep;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_LevelLoadOffset;
    double m_StartupRealtime;
    double m_ZeroTime;
    double m_RealtimeSinceStartup;
    double m_RealtimeDelta;
    float m_TimeScale;
    float m_MaximumTimestep;
    Clock m_Clock;
};

// The manager in context slot 7; the Ptr form answers null while none is loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
