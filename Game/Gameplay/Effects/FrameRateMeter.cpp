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
    Instance = this;
}

void FrameRateMeter::Tick()
{
    if (!measuring || RequireAlive(framework::GameUI::Instance)->get_StatsHidden())
        return;
    smoothedDelta += (DerozEngine::Time::get_deltaTime() - smoothedDelta) * 0.1f;
    frames += 1;
    fpsSum += 1.0f / smoothedDelta;
    averageFps = fpsSum / static_cast<float>(frames);
    if (DerozEngine::Object::op_Implicit(label))
    {
        char text[96];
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
    NullCheck(meter)->measuring = false;
    if (callback != nullptr)
        callback->Invoke(meter->averageFps);
}
} // namespace game::gameplay

namespace game::gameplay
{
void FrameRateMeter::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(FrameRateMeter::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .StaticField("Instance", &FrameRateMeter::Instance, TypeOf<FrameRateMeter*>(),
                     kFieldAttributePublic | kFieldAttributeStatic)
        .Field(DEROZ_FIELD(FrameRateMeter, smoothedDelta), kGameRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, frames), kGameRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, fpsSum), kGameRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, averageFps), kGameRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, label))
        .Field(DEROZ_FIELD(FrameRateMeter, measuring), kGameRunTime)
        .Method<&FrameRateMeter::Setup>("Awake")
        .Method<&FrameRateMeter::Tick>("Update")
        .Method<&FrameRateMeter::Measure>("Measure");
}
} // namespace game::gameplay

namespace game::gameplay
{
void FrameRateReport::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(FrameRateReport::s_Class)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(FrameRateReport, meter))
        .Field(DEROZ_FIELD(FrameRateReport, callback))
        .Method<&FrameRateReport::Run>("Run");
}
} // namespace game::gameplay
