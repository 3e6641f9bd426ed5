#pragma once

#include <cstdint>

#include "Runtime/Objects/Behaviours/Behaviour.h"

// The base of the audio components (sources, listeners): no fields of its own.
class AudioBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = 180;

    explicit AudioBehaviour(MemoryLabel label) : Behaviour(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();
};
