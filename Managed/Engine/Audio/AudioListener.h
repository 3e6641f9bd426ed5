#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/Behaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// The window function of a spectrum analysis; its values are the audio
// engine's.
enum class FFTWindow : int32_t
{
    Rectangular = 0,
    Triangle = 1,
    Hamming = 2,
    Hanning = 3,
    Blackman = 4,
    BlackmanHarris = 5,
};

// What is heard: global pause and its spectrum. All static.
class AudioListener final : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static void set_pause(bool value);
    // Fills samples with the spectrum of the channel; an invalid channel
    // raises ArgumentException on the native side.
    static void GetSpectrumData(System::ArrayOf<float>* samples, int32_t channel, FFTWindow window);
};
} // namespace DerozEngine
