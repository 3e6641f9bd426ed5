/*
 * Renders short game sounds by computing each frame's value from its time, with sines and seeded
 * noise shaped by envelopes. MakeSynthSound passes a voice to MakeToneSound, Tune or Effect. The
 * latter two start from a silent buffer, add one mono value per frame to the channels and finally
 * scale the whole buffer to a fixed peak, so the weights inside a voice only set its balance.
 * Noise generators are local to a call and start from the same state, so equal arguments give
 * equal samples within one build.
 */
#include "Tools/SoundBank/SynthSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double kTwoPi = 6.28318530717958647692;

// A seeded generator of white noise in -1..1 (a 32-bit xorshift).
class Noise
{
public:
    // The shifts turn a state other than zero into another state other than zero, so the sequence
    // cannot get stuck. The divisor is half of the largest 32-bit value, which spreads the states
    // over -1..1.
    double Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<double>(m_State) / 2147483647.5 - 1.0;
    }

private:
    uint32_t m_State = 0x2545f491u;
};

// Twelve semitones double the frequency; seven multiply it by about 1.498, a fifth.
double Semitones(const double hz, const int semitones)
{
    return hz * std::pow(2.0, semitones / 12.0);
}

// A note's envelope at time t into it: a 5 ms attack, then an exponential
// decay, faded to rest over the last 5 ms of its length.
double Envelope(const double t, const double length, const double decay)
{
    constexpr double kEdge = 0.005;
    // Outside the note the value is zero, so callers may pass a time past its end.
    if (t < 0.0 || t >= length)
        return 0.0;
    // Both ramps are capped at 1. In a note of 0.25 s the attack is 0.5 at 0.0025 s, and the
    // release is 0.5 at 0.2475 s.
    const double attack = std::min(1.0, t / kEdge);
    const double release = std::min(1.0, (length - t) / kEdge);
    // decay is the time in seconds in which the level falls to about 37 percent.
    return attack * release * std::exp(-t / decay);
}

GeneratedSound Silence(const int channels, const int frequency, const float seconds)
{
    GeneratedSound sound;
    sound.channels = channels;
    sound.frequency = frequency;
    // The frame count is cut to a whole number before it is multiplied by the channels, so the
    // buffer never ends in a partial frame.
    sound.samples.assign(static_cast<size_t>(seconds * static_cast<float>(frequency)) * static_cast<size_t>(channels),
                         0.0f);
    return sound;
}

// Adds a mono value to the frame of every channel, panned (-1 left .. 1
// right) on stereo.
void Add(GeneratedSound& sound, const size_t frame, const double value, const double pan = 0.0)
{
    for (int c = 0; c < sound.channels; ++c)
    {
        // The two gains add up to 2: pan 1 gives 0.5 on the left and 1.5 on the right. Other
        // channel counts ignore the pan.
        const double gain = sound.channels == 2 ? (c == 0 ? 1.0 - 0.5 * pan : 1.0 + 0.5 * pan) : 1.0;
        sound.samples[frame * static_cast<size_t>(sound.channels) + static_cast<size_t>(c)] +=
            static_cast<float>(value * gain);
    }
}

// Scales the samples so that the loudest is at the peak.
void Normalise(GeneratedSound& sound, const double peak)
{
    float loudest = 0.0f;
    for (const float sample : sound.samples)
        loudest = std::max(loudest, std::fabs(sample));
    // A silent or empty sound is left as it is, which also avoids dividing by zero.
    if (loudest <= 0.0f)
        return;
    const float scale = static_cast<float>(peak) / loudest;
    for (float& sample : sound.samples)
        sample *= scale;
}

GeneratedSound Tune(const int channels, const int frequency, const float seconds, const double root)
{
    GeneratedSound sound = Silence(channels, frequency, seconds);
    // A step lasts a quarter of a second, so a bar takes 2 s and the four bars repeat after 8 s.
    constexpr double kStep = 0.25;
    constexpr int kStepsPerBar = 8;
    // Scale degrees of the lead (semitones above the root's octave), a bar
    // each, and the bass's root under each bar: I, vi, IV, V.
    constexpr int kLead[4][kStepsPerBar] = {{0, 4, 7, 9, 12, 9, 7, 4},
                                            {9, 7, 4, 2, 4, 7, 9, 12},
                                            {5, 9, 12, 14, 12, 9, 5, 2},
                                            {7, 11, 14, 12, 11, 7, 4, 2}};
    constexpr int kBass[4] = {0, -3, -7, -5};
    Noise noise;
    const size_t frames = sound.GetFrames();
    for (size_t frame = 0; frame < frames; ++frame)
    {
        const double t = static_cast<double>(frame) / frequency;
        // At 2.6 s the step is 10, the bar is 1, the time within the step is 0.1 s, and the lead
        // takes the third note of the second row, 4 semitones.
        const int step = static_cast<int>(t / kStep);
        const int bar = (step / kStepsPerBar) % 4;
        const double inStep = t - step * kStep;
        const double lead = Semitones(2.0 * root, kLead[bar][step % kStepsPerBar]);
        // The sines run on the time of the whole tune, so their phase jumps where the note
        // changes. The envelope is zero at that point, which keeps the jump from clicking.
        double value = 0.35 * Envelope(inStep, kStep, 0.12) *
                       (std::sin(kTwoPi * lead * t) + 0.3 * std::sin(kTwoPi * 3.0 * lead * t));
        // The bass holds each beat (two steps).
        const double inBeat = t - (step / 2) * 2 * kStep;
        const double bass = Semitones(root / 2.0, kBass[bar]);
        value += 0.45 * Envelope(inBeat, 2 * kStep, 0.3) *
                 (std::sin(kTwoPi * bass * t) + 0.4 * std::sin(kTwoPi * 2.0 * bass * t));
        // The hat on the off-beats.
        const double hiss = noise.Next();
        // The noise is drawn on every frame, outside this test, so its sequence depends on the
        // frame count alone and not on which steps sound.
        if (step % 2 == 1)
            value += 0.12 * Envelope(inStep, kStep, 0.02) * hiss;
        // The pan swings once in 8 s, the length of the four bars, so it repeats together with the
        // tune.
        Add(sound, frame, value, 0.3 * std::sin(kTwoPi * t / (4.0 * kStepsPerBar * kStep)));
    }
    // Lead, bass and hat together can exceed 1, so the level is settled here.
    Normalise(sound, 0.6);
    return sound;
}

GeneratedSound Effect(const SynthVoice voice, const int channels, const int frequency, const float seconds,
                      const double hz)
{
    GeneratedSound sound = Silence(channels, frequency, seconds);
    Noise noise;
    // The filter's output and the oscillator's phase carry over from frame to frame, so frames
    // must be computed in order.
    double filtered = 0.0;
    double phase = 0.0;
    const size_t frames = sound.GetFrames();
    const double length = seconds;
    for (size_t frame = 0; frame < frames; ++frame)
    {
        const double t = static_cast<double>(frame) / frequency;
        double value = 0.0;
        switch (voice)
        {
        case SynthVoice::kChime:
        {
            // The second note a fifth up half way.
            const double half = 0.5 * length;
            const double note = t < half ? hz : Semitones(hz, 7);
            // The time restarts at the second note, which gives it an attack of its own.
            const double inNote = t < half ? t : t - half;
            value =
                Envelope(inNote, half, 0.08) * (std::sin(kTwoPi * note * t) + 0.25 * std::sin(kTwoPi * 2.0 * note * t));
            break;
        }
        case SynthVoice::kBurst:
        {
            // A one-pole low pass whose corner falls as the burst decays.
            const double corner = 0.05 + 0.5 * std::exp(-t / (0.25 * length));
            // Moves part of the way towards the new noise value. That part falls from 0.55 at the
            // start to about 0.06 at the end, so fast changes are smoothed away more and more.
            filtered += corner * (noise.Next() - filtered);
            value = Envelope(t, length, 0.3 * length) * filtered * 2.0;
            break;
        }
        case SynthVoice::kChirp:
        {
            // Falls in a straight line from twice the given frequency to half of it.
            const double sweep = hz * (2.0 - 1.5 * t / length);
            // The phase is summed up because the frequency changes; multiplying the current
            // frequency by the time would bend the sweep.
            phase += kTwoPi * sweep / frequency;
            value = Envelope(t, length, 0.4 * length) * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
            break;
        }
        case SynthVoice::kClick:
            value = Envelope(t, length, 0.012) * (0.6 * noise.Next() + std::sin(kTwoPi * hz * t));
            break;
        // MakeSynthSound sends these two elsewhere; reaching this case would leave the buffer
        // silent.
        case SynthVoice::kTone:
        case SynthVoice::kTune:
            break;
        }
        Add(sound, frame, value);
    }
    Normalise(sound, 0.7);
    return sound;
}
} // namespace

GeneratedSound MakeSynthSound(const SynthVoice voice, const int channels, const int frequency, const float seconds,
                              const float baseHz)
{
    switch (voice)
    {
    case SynthVoice::kTone:
        return MakeToneSound(channels, frequency, seconds, baseHz);
    case SynthVoice::kTune:
        return Tune(channels, frequency, seconds, baseHz);
    // The remaining voices share one frame loop, so a new effect needs a case in Effect and none
    // here.
    default:
        return Effect(voice, channels, frequency, seconds, baseHz);
    }
}
