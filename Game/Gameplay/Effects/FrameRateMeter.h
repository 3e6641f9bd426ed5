#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
} // namespace System

namespace DerozEngine
{
namespace UI
{
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game::gameplay
{
// Frames a second, smoothed, with their running average while measuring.
class FrameRateMeter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Setup();
    void Tick();
    // Measures for the seconds, then hands the average to the callback.
    void Measure(System::Action<float>* callback, float seconds);

    float smoothedDelta;
    int32_t frames;
    float fpsSum;
    float averageFps;
    DerozEngine::UI::Text* label;
    bool measuring;

    inline static FrameRateMeter* Instance = nullptr;
};

// The end of a frame-rate measurement.
class FrameRateReport final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    FrameRateMeter* meter;
    System::Action<float>* callback;
};
} // namespace game::gameplay
