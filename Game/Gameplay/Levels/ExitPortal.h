#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
namespace Collections
{
class IEnumerator;
} // namespace Collections
} // namespace System

namespace game::gameplay
{
// Invisible until opened: then it grows to full size, draws the player's body
// in (input handed away) and reports the arrival.
class ExitPortal final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kGrowStep = 0.1f;
    static constexpr float kGrownDistance = 0.1f;
    static constexpr float kPullSeconds = 1.0f;

    // Engine start: scale 0, the instance.
    void Start();
    // Grows and pulls; the arrival is logged.
    void Open();
    void LogArrival();
    void GrowAndPull(System::Action<>* onArrived);
    // Each frame closes a tenth of the gap to full size; the pull follows.
    System::Collections::IEnumerator* GrowRoutine(System::Action<>* onArrived);
    // Input off, the body tweened to the portal; the action on arrival. A
    // body already being tweened refuses the tween: no arrival then.
    void PullPlayer(System::Action<>* onArrived);

    inline static ExitPortal* Instance = nullptr;
};
} // namespace game::gameplay
