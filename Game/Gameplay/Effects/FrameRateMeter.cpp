/*
 * Measures the frame rate for a limited time and reports the average. Measure clears the sums,
 * turns measuring on and books a FrameRateReport; Tick gathers samples each frame until the
 * report's Run turns measuring off and passes the average to the callback. The report object
 * carries the meter and the callback across the delay.
 */
#include "Game/Gameplay/Effects/FrameRateMeter.h"

#include "Game/Gameplay/Effects/EffectLiterals.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include <cstdio>

namespace game::gameplay
{
using framework::TweenRunner;

void FrameRateMeter::Setup()
{
    // The last meter to wake becomes the shared instance.
    Instance = this;
}

void FrameRateMeter::Tick()
{
    // Frames with the stats hidden add nothing to the sums. GameUI is only required to be alive
    // while measuring.
    if (!measuring || RequireAlive(framework::GameUI::Instance)->get_StatsHidden())
        return;
    // Moves a tenth of the way to the new frame time: from 0.020 with a frame of 0.010 it becomes
    // 0.019, or about 52.6 fps.
    smoothedDelta += (DerozEngine::Time::get_deltaTime() - smoothedDelta) * 0.1f;
    frames += 1;
    fpsSum += 1.0f / smoothedDelta;
    averageFps = fpsSum / static_cast<float>(frames);
    // The label is optional; the average is kept up to date without it.
    if (DerozEngine::Object::op_Implicit(label))
    {
        char text[96];
        // Text longer than the buffer is cut off, as snprintf never writes past the given size.
        std::snprintf(text, sizeof(text), literals::FrameRateFormat, 1.0f / smoothedDelta, averageFps,
                      smoothedDelta * 1000.0f);
        label->set_text(System::String::NewUtf8(text));
    }
}

void FrameRateMeter::Measure(System::Action<float>* const callback, const float seconds)
{
    smoothedDelta = 0.0f;
    frames = 0;
    fpsSum = 0.0f;
    averageFps = 0.0f;
    measuring = true;
    auto* const report = ManagedNew<FrameRateReport>();
    report->meter = this;
    report->callback = callback;
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(report, "Run"), nullptr, seconds);
}

void FrameRateReport::Run()
{
    // Turned off before the callback runs, so a callback that calls Measure again keeps its new
    // measurement going.
    NullCheck(meter)->measuring = false;
    if (callback != nullptr)
        callback->Invoke(meter->averageFps);
}

void FrameRateMeter::RegisterMembers()
{
    ManagedClassBuilder members(FrameRateMeter::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.StaticField("Instance", &FrameRateMeter::Instance, TypeOf<FrameRateMeter*>(),
                        kFieldAttributePublic | kFieldAttributeStatic);
    DEROZ_FIELDS_FLAGGED(members, FrameRateMeter, kGameRunTime, smoothedDelta, frames, fpsSum, averageFps);
    members.Field(DEROZ_FIELD(FrameRateMeter, label));
    members.Field(DEROZ_FIELD(FrameRateMeter, measuring), kGameRunTime);
    members.Method<&FrameRateMeter::Setup>("Awake");
    members.Method<&FrameRateMeter::Tick>("Update");
    members.Method<&FrameRateMeter::Measure>("Measure");
}

void FrameRateReport::RegisterMembers()
{
    ManagedClassBuilder members(FrameRateReport::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, FrameRateReport, meter, callback);
    members.Method<&FrameRateReport::Run>("Run");
}
} // namespace game::gameplay
