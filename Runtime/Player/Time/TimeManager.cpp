/*
 * Keeps the game's clocks. Update advances the dynamic time once per frame from a replaceable
 * real-time source, and StepFixedTime moves the fixed time in equal steps until the next would
 * pass the dynamic time. The active time is a copy that switches between the two. The stored
 * settings are the fixed timestep, the maximum timestep and the time scale; the fixed timestep
 * must not be zero, since its inverse is derived by division.
 */
#include "Runtime/Player/Time/TimeManager.h"

#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
constexpr float kMaximumTimeScale = 100.0f;
// The advance of the first frame after a reset, a load or a pause.
constexpr double kNominalStep = 0.02;
constexpr double kMinimumStep = 0.00001;
constexpr float kSmoothingFactor = 0.2f;
constexpr char kTypeName[] = "TimeManager";

float InverseDelta(const float delta)
{
    // A tiny or zero delta, as with a time scale of 0, gives 1 instead of a huge or infinite
    // value.
    return delta > 0.00001f ? 1.0f / delta : 1.0f;
}
} // namespace

TimeManager::TimeManager(const MemoryLabel label)
    : GlobalGameManager(label), m_FixedTime(), m_DynamicTime(), m_ActiveTime(), m_FirstFrame(false),
      m_FirstFrameAfterReset(false), m_FirstFixedStep(false), m_FrameCount(0), m_RenderFrameCount(0),
      m_LevelLoadOffset(0.0), m_StartupRealtime(0.0), m_ZeroTime(0.0), m_RealtimeSinceStartup(0.0),
      m_RealtimeDelta(0.0), m_TimeScale(1.0f), m_MaximumTimestep(kDefaultMaximumTimestep), m_Clock(&GetTimeSinceStartup)
{
    // Must come before the reset, which divides by this value.
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    ResetTime(IsGameRunning());
}

void TimeManager::SetClock(const Clock clock)
{
    m_Clock = clock != nullptr ? clock : &GetTimeSinceStartup;
}

void TimeManager::Reset()
{
    GlobalGameManager::Reset();
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumTimestep;
}

void TimeManager::CheckConsistency()
{
    // Written so that a stored NaN takes the bound: a NaN fixed timestep or
    // time scale would make every fixed-step test answer yes forever.
    float& fixedTimestep = m_FixedTime.deltaTime;
    if (!(fixedTimestep >= kMinimumFixedTimestep))
        fixedTimestep = kMinimumFixedTimestep;
    else if (fixedTimestep > kMaximumFixedTimestep)
        fixedTimestep = kMaximumFixedTimestep;
    // Runs after the fixed timestep is bounded, so that one frame can always cover a fixed step: a
    // fixed step of 0.5 with a maximum of 0.333 raises the maximum to 0.5.
    if (!(m_MaximumTimestep >= fixedTimestep))
        m_MaximumTimestep = fixedTimestep;
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    else if (m_TimeScale < 0.0f)
        m_TimeScale = 0.0f;
    else if (m_TimeScale > kMaximumTimeScale)
        m_TimeScale = kMaximumTimeScale;
}

void TimeManager::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::ResetTime(const bool gameRunning)
{
    AdvanceGameClockChanges();
    m_DynamicTime.currentTime = 0.0;
    m_DynamicTime.previousTime = 0.0;
    m_DynamicTime.deltaTime = gameRunning ? static_cast<float>(kNominalStep) : 0.0f;
    m_DynamicTime.inverseDeltaTime = gameRunning ? 50.0f : 0.0f;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.currentTime = 0.0;
    m_FixedTime.previousTime = 0.0;
    m_FixedTime.inverseDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;

    m_FirstFrame = true;
    m_FirstFrameAfterReset = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    // Both origins share one clock reading, so real time and game time start from zero together.
    m_StartupRealtime = Now();
    m_ZeroTime = m_StartupRealtime;
    m_RealtimeSinceStartup = 0.0;
    m_RealtimeDelta = 0.0;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::Update()
{
    AdvanceGameClockChanges();
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double now = Now();
    const double realtime = now - m_StartupRealtime;
    m_RealtimeDelta = realtime - m_RealtimeSinceStartup;
    m_RealtimeSinceStartup = realtime;

    // The first frame counts and updates real time but leaves game time alone. After a reset or
    // level load the second flag is still set, so the next Update takes the nominal step.
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }

    const double previous = m_DynamicTime.currentTime;
    double current;
    if (m_FirstFrameAfterReset)
    {
        // Ignores the time that really passed, so a long load or pause does not show up as a jump.
        // At scale 0.5 the step is 0.01.
        current = previous + kNominalStep * m_TimeScale;
    }
    else
    {
        // The zero time was placed so that this equalled the current time at the last advance; the
        // difference is therefore the unscaled real time since then.
        const double gameTime = now - m_ZeroTime;
        const double step = gameTime - previous;
        // The limits apply before scaling: with a maximum of 1/3 and a scale of 2, a frame of 0.5
        // s advances game time by about 0.667.
        if (step > m_MaximumTimestep)
            current = previous + static_cast<double>(m_MaximumTimestep) * m_TimeScale; // the excess is dropped
        else if (step < kMinimumStep)
            current = previous + kMinimumStep * m_TimeScale;
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            current = gameTime; // no single-precision loss at normal speed
        else
            current = previous + static_cast<double>(static_cast<float>(step) * m_TimeScale);
    }

    m_DynamicTime.previousTime = previous;
    m_DynamicTime.currentTime = current;
    m_DynamicTime.deltaTime = static_cast<float>(current - previous);
    m_DynamicTime.inverseDeltaTime = InverseDelta(m_DynamicTime.deltaTime);

    // The weight grows 0.2, 0.36, 0.488 towards 1, so the blend falls 1, 0.556, 0.41 towards 0.2.
    // The first sample thus replaces the old average entirely, and later ones count less and less.
    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * (1.0f - kSmoothingFactor) + kSmoothingFactor;
    const float blend = kSmoothingFactor / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = (1.0f - blend) * m_DynamicTime.smoothDeltaTime + blend * m_DynamicTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    // Moves the origin so that dropped or scaled time does not return next frame. From 10.0, a 0.5
    // s frame limited to 1/3 ends at 10.333, and the other 0.167 s is gone for good.
    m_ZeroTime = now - current;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        // Makes the next frame's blend 1, so the nominal step does not linger in the smoothed
        // delta.
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    AdvanceGameClockChanges();
    const double next = m_FixedTime.currentTime + static_cast<double>(m_FixedTime.deltaTime);
    // With a step of 0.02 and the dynamic time at 0.05, calls after a reset return true at 0, 0.02
    // and 0.04; the next would reach 0.06, so it returns false.
    if (next > m_DynamicTime.currentTime && !m_FirstFixedStep)
    {
        // Once no step is due, the active time goes back to the frame's values.
        m_ActiveTime = m_DynamicTime;
        return false;
    }

    // The first step after a reset runs without advancing the fixed time.
    m_FixedTime.previousTime = m_FixedTime.currentTime;
    if (!m_FirstFixedStep)
        m_FixedTime.currentTime = next;

    m_ActiveTime = m_FixedTime;
    m_FirstFixedStep = false;
    return true;
}

void TimeManager::DidLoadLevel()
{
    // Adding this offset to the dynamic time gives the time since the load. Neither the dynamic
    // nor the fixed time is set back.
    m_LevelLoadOffset = -m_DynamicTime.currentTime;
    m_FirstFrame = true;
    m_FirstFrameAfterReset = true;
}

void TimeManager::MarkFirstFrameAfterPause()
{
    m_FirstFrameAfterReset = true;
}

void TimeManager::SetTimeScale(const float scale)
{
    // A NaN fails both comparisons, so it is reported like any value out of range and the old
    // scale stays.
    if (scale >= 0.0f && scale <= kMaximumTimeScale)
    {
        m_TimeScale = scale;
        return;
    }
    ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Reads the clock anew, so the result can grow within a frame, unlike the value stored by
    // Update.
    return Now() - m_StartupRealtime;
}

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    // Only these three settings are serialized; the running clock state is not.
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
}

IMPLEMENT_OBJECT_TRANSFERS(TimeManager, kTypeName, 1)

void TimeManager::RegisterClassInfo()
{
    // The base class is registered first when needed, because the registration below names it as
    // parent.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kTypeName, sizeof(TimeManager),
                          &ProduceObject<TimeManager>, false);
}

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetManagerFromContext(kTimeManager));
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPointerFromContext(kTimeManager));
}
