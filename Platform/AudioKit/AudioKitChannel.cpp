/*
 * Plays channels into the output: it resamples a sound or scales a unit's rendered block, and
 * holds the public calls that steer a channel. The calls change a channel's own fields and its
 * parameter block, while mixing reads the separate copies under side, so field changes are
 * announced with MarkDirty. MixChannel works out step, gains and loop limits for a block and
 * leaves the sample work to MixRun, which advances a fixed-point source position.
 * TakeChannelParameters has to come before Update3D and UpdateVirtualVoices, since both work from
 * the mainMixing copy it loads. Volume, frequency, pan and 3D settings go through the parameter
 * block without the KitCall guard; pausing, routing, delays and seeking take it.
 */
#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
namespace Detail
{
namespace
{
// Positions and steps are 32.32 fixed point: the high word is the source frame, the low word the
// fraction towards the next one. A ratio of 1.5 becomes 0x180000000, one whole frame plus a low
// word of 0x80000000, which is 0.5.
constexpr double kFixedOne = 4294967296.0;
constexpr float kFixedFraction = 1.0f / 4294967296.0f;
constexpr uint64_t kUnitStep = uint64_t{1} << 32;
// Multiplied by distanceFactor in Update3DChannel, so that it is in the same units as the listener
// and channel velocities it is added to.
constexpr float kSpeedOfSound = 340.0f;
// Pitch steps above this many source frames per output frame are cut.
constexpr double kMaxStep = 16.0;

// Lets setPosition and getPosition refuse a wrong unit for a channel without a sound, where no
// conversion would catch it.
bool IsPositionUnit(const unsigned int timeUnit)
{
    return timeUnit == kTimeUnitPCM || timeUnit == kTimeUnitMS || timeUnit == kTimeUnitPCMBytes;
}

// As the render sees the groups.
bool GroupChainAudible(const ChannelGroupImpl* group)
{
    // A pause on the channel's group or on any group above it silences the channel, so the walk
    // goes up to the root. A null group counts as audible, and volumes play no part here.
    for (; group != nullptr; group = group->render.parent)
    {
        if (group->render.paused)
            return false;
    }
    return true;
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Sub(const Vector& a, const Vector& b)
{
    return Vector{a.x - b.x, a.y - b.y, a.z - b.z};
}

// The argument order sets the sign. Up (0,1,0) and forward (0,0,1) give (1,0,0); swapping them
// would give (-1,0,0) and exchange left and right in the 3D pan.
Vector Cross(const Vector& a, const Vector& b)
{
    return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Per output channel gains of one source channel.
void SourceChannelGains(const int sourceChannels, const int sourceChannel, const int outputChannels, const float gain,
                        const float pan, float* gains)
{
    // The whole row is cleared first, because the branches below fill at most two entries and
    // MixRun reads a gain for each output channel.
    for (int c = 0; c < outputChannels; ++c)
        gains[c] = 0.0f;
    if (outputChannels == 1)
    {
        // Dividing by the source channel count turns the sum into an average: a stereo sound adds
        // each side at half gain. Pan has no effect with a single output.
        gains[0] = gain / static_cast<float>(sourceChannels);
        return;
    }
    // Linear balance: the centre keeps unity gain on both sides.
    const float left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    // Pan must lie in -1 to 1. At 0.25 the left gain is 0.75 and the right stays 1.0; at -1 the
    // right is 0 and the left is untouched.
    const float right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
    if (sourceChannels == 1)
    {
        // A mono sound feeds the first two outputs; further outputs stay at 0.
        gains[0] = left;
        gains[1] = right;
        return;
    }
    // Channels keep their own index. Balance scales the first two, the others take the plain gain.
    // With six source channels and two outputs, source channels 2 to 5 keep a row of zeros and are
    // not heard.
    if (sourceChannel < outputChannels)
        gains[sourceChannel] = sourceChannel == 0 ? left : (sourceChannel == 1 ? right : gain);
}

// The mono to stereo runs: four frames a pass, each sample computed as the
// frame-by-frame loop computes it (the same operations in the same order),
// so the sums stay exact.
void MonoToStereoRun(const float* __restrict source, float* __restrict target, const unsigned int run,
                     const float gainLeft, const float gainRight)
{
    const __m128 left = _mm_set1_ps(gainLeft);
    const __m128 right = _mm_set1_ps(gainRight);
    size_t n = 0;
    for (; n + 4 <= run; n += 4)
    {
        const __m128 samples = _mm_loadu_ps(source + n);
        const __m128 scaledLeft = _mm_mul_ps(samples, left);
        const __m128 scaledRight = _mm_mul_ps(samples, right);
        float* const pair = target + 2 * n;
        // Target is interleaved, so four source frames fill eight floats: unpacklo yields L0 R0 L1
        // R1 and unpackhi L2 R2 L3 R3. The result is added, so what is already mixed there stays.
        _mm_storeu_ps(pair, _mm_add_ps(_mm_loadu_ps(pair), _mm_unpacklo_ps(scaledLeft, scaledRight)));
        _mm_storeu_ps(pair + 4, _mm_add_ps(_mm_loadu_ps(pair + 4), _mm_unpackhi_ps(scaledLeft, scaledRight)));
    }
    // Up to three frames are left over: a run of 10 takes two passes of four and then two frames
    // here.
    for (; n < run; ++n)
    {
        target[2 * n] += source[n] * gainLeft;
        target[2 * n + 1] += source[n] * gainRight;
    }
}

// The fraction of a 32.32 position: its low word as a float (two exact
// halves summed, one rounding, as the direct conversion rounds) times 2^-32.
inline __m128 FixedFractions(const __m128i lowWords)
{
    // SSE2 converts only signed 32-bit integers, so a low word with its top bit set would come out
    // negative. Split into 16-bit halves it stays positive: 0x80000000 gives 32768 * 65536 + 0,
    // and times 2^-32 that is 0.5.
    const __m128 high = _mm_cvtepi32_ps(_mm_srli_epi32(lowWords, 16));
    const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(lowWords, _mm_set1_epi32(0xFFFF)));
    return _mm_mul_ps(_mm_add_ps(_mm_mul_ps(high, _mm_set1_ps(65536.0f)), low), _mm_set1_ps(kFixedFraction));
}

// Two consecutive samples in the low half.
inline __m128 LoadSamplePair(const float* const samples)
{
    // Copying through memcpy keeps the 8-byte read free of alignment and aliasing demands on the
    // float data. The double is never used as a number; it only carries the two samples' bits.
    double pair;
    std::memcpy(&pair, samples, sizeof(pair));
    return _mm_castpd_ps(_mm_set_sd(pair));
}

// Reads the samples at index and index + 1 for each output frame, so the caller must limit run to
// positions before the last source frame. MixRun does this with its reachable count.
void MonoToStereoResampledRun(const float* const data, uint64_t& position, const uint64_t step,
                              float* __restrict target, const unsigned int run, const float gainLeft,
                              const float gainRight)
{
    const __m128 left = _mm_set1_ps(gainLeft);
    const __m128 right = _mm_set1_ps(gainRight);
    const uint32_t stepLow = static_cast<uint32_t>(step);
    // Offsets of the four lanes, for the fraction words alone. They may wrap modulo 2^32, which is
    // right for a fraction; the carry into the whole frame is taken care of by the 64-bit sums
    // that pick the sample pairs.
    const __m128i lowSteps =
        _mm_setr_epi32(0, static_cast<int>(stepLow), static_cast<int>(stepLow * 2u), static_cast<int>(stepLow * 3u));
    uint64_t at = position;
    size_t n = 0;
    for (; n + 4 <= run; n += 4)
    {
        // Each frame's two neighbouring samples in one 8-byte load, then
        // sorted into the four first and the four second samples.
        const __m128 pair0 = LoadSamplePair(data + static_cast<size_t>(at >> 32));
        const __m128 pair1 = LoadSamplePair(data + static_cast<size_t>((at + step) >> 32));
        const __m128 pair2 = LoadSamplePair(data + static_cast<size_t>((at + 2 * step) >> 32));
        const __m128 pair3 = LoadSamplePair(data + static_cast<size_t>((at + 3 * step) >> 32));
        const __m128 low = _mm_unpacklo_ps(pair0, pair1);  // a0 a1 b0 b1
        const __m128 high = _mm_unpacklo_ps(pair2, pair3); // a2 a3 b2 b3
        const __m128 a = _mm_movelh_ps(low, high);
        // movehl takes its low half from the second argument, hence the swapped order: it gives b0
        // b1 b2 b3 to match a0 a1 a2 a3 above.
        const __m128 b = _mm_movehl_ps(high, low);
        const __m128i lowWords = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(at))), lowSteps);
        const __m128 values = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), FixedFractions(lowWords)));
        const __m128 scaledLeft = _mm_mul_ps(values, left);
        const __m128 scaledRight = _mm_mul_ps(values, right);
        float* const pair = target + 2 * n;
        _mm_storeu_ps(pair, _mm_add_ps(_mm_loadu_ps(pair), _mm_unpacklo_ps(scaledLeft, scaledRight)));
        _mm_storeu_ps(pair + 4, _mm_add_ps(_mm_loadu_ps(pair + 4), _mm_unpackhi_ps(scaledLeft, scaledRight)));
        at += 4 * step;
    }
    // The leftover frames use the same interpolation as the lanes above, one frame at a time.
    // Index and fraction both come from the one 64-bit position.
    for (; n < run; ++n)
    {
        const size_t index = static_cast<size_t>(at >> 32);
        const float fraction = static_cast<float>(at & 0xFFFFFFFFu) * kFixedFraction;
        const float a = data[index];
        const float value = a + (data[index + 1] - a) * fraction;
        target[2 * n] += value * gainLeft;
        target[2 * n + 1] += value * gainRight;
        at += step;
    }
    // The caller's position is written once, after the run, and points at the source place of the
    // next output frame.
    position = at;
}

// Mixes frames [frame, end) of source data (frames held: length) from the
// fixed-point position; stops where a frame needs data past length - 1
// unless wrap gives the frame that follows the last. Returns the frames mixed.
// A silent run (every gain 0) only moves the position: adding 0 x a finite
// sample to a sum that started from +0 leaves the sum as it is.
unsigned int MixRun(const float* data, const int sourceChannels, const uint64_t length, uint64_t& position,
                    const uint64_t step, float* out, const int outputChannels, unsigned int frame,
                    const unsigned int end, const float* gains, const float* wrap, const bool silent)
{
    const unsigned int first = frame;
    if (length == 0)
        return 0;
    // Frames before length - 1 have a successor in data, so the first part can interpolate without
    // a test per frame. With a length of 1 this is 0 and the loop for the last frame does all the
    // work.
    const uint64_t safeEnd = (length - 1) << 32;
    if (position < safeEnd)
    {
        // Rounded up, this counts the output frames that start before safeEnd. With length 4,
        // position 0 and a step of 1.5 it is 3 / 1.5 = 2: the frames at 0 and 1.5 are mixed here,
        // and the next one, at 3.0, belongs to the last source frame.
        const uint64_t reachable = (safeEnd - position + step - 1) / step;
        const unsigned int run = reachable < end - frame ? static_cast<unsigned int>(reachable) : end - frame;
        if (silent)
        {
            // One multiplication lands on the same position as run single additions, since the
            // arithmetic is in integers. A silent stretch therefore keeps exact time with a heard
            // one.
            position += step * run;
        }
        else if (sourceChannels == 1 && outputChannels == 2)
        {
            float* const target = out + static_cast<size_t>(frame) * 2;
            // Both conditions are needed: at unit step from a position of 2.5, each output frame
            // would still lie halfway between two source frames.
            if (step == kUnitStep && (position & 0xFFFFFFFFu) == 0)
            {
                // Source-rate playback on a whole frame: every interpolation
                // weight is 0, so each output frame is a source frame as is.
                MonoToStereoRun(data + static_cast<size_t>(position >> 32), target, run, gains[0], gains[1]);
                position += step * run;
            }
            else
            {
                MonoToStereoResampledRun(data, position, step, target, run, gains[0], gains[1]);
            }
        }
        else
        {
            // Covers the remaining layouts. Samples are interleaved, and gains holds one row of
            // outputChannels entries per source channel, so source c reaches output o through
            // gains[c * outputChannels + o].
            for (unsigned int n = 0; n < run; ++n)
            {
                const size_t index = static_cast<size_t>(position >> 32);
                const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * kFixedFraction;
                float* const target = out + static_cast<size_t>(frame + n) * outputChannels;
                for (int c = 0; c < sourceChannels; ++c)
                {
                    const float a = data[index * sourceChannels + c];
                    const float value = a + (data[(index + 1) * sourceChannels + c] - a) * fraction;
                    const float* const channelGains = gains + c * outputChannels;
                    for (int o = 0; o < outputChannels; ++o)
                        target[o] += value * channelGains[o];
                }
                position += step;
            }
        }
        frame += run;
    }
    // The last frame interpolates towards what follows it (silence or the loop start).
    while (frame < end && (position >> 32) == length - 1)
    {
        // With a step below one, several output frames fall into the last source frame, up to four
        // at a step of 0.25, so this part has to loop as well.
        if (silent)
        {
            position += step;
            ++frame;
            continue;
        }
        const size_t index = static_cast<size_t>(length - 1);
        const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * kFixedFraction;
        float* const target = out + static_cast<size_t>(frame) * outputChannels;
        for (int c = 0; c < sourceChannels; ++c)
        {
            const float a = data[index * sourceChannels + c];
            // Without a wrap frame the sound runs out towards 0 instead of stopping dead: a last
            // sample of 0.8 at fraction 0.25 gives 0.8 + (0 - 0.8) * 0.25 = 0.6.
            const float b = wrap != nullptr ? wrap[c] : 0.0f;
            const float value = a + (b - a) * fraction;
            const float* const channelGains = gains + c * outputChannels;
            for (int o = 0; o < outputChannels; ++o)
                target[o] += value * channelGains[o];
        }
        position += step;
        ++frame;
    }
    // Fewer frames than asked for means that position has passed the last source frame. The caller
    // then decides between wrapping and ending.
    return frame - first;
}

// The reverb send of a room level in millibels; the last level worked out on
// this thread is kept, since the sources of a scene mostly share one room.
float RoomSendLevel(const int roomLevel)
{
    // The starting pair already fits the formula below, a room of -10000 having level 0, so the
    // first call on a thread needs no special case.
    thread_local int lastRoom = -10000;
    thread_local float lastLevel = 0.0f;
    const int room = roomLevel < -10000 ? -10000 : (roomLevel > 0 ? 0 : roomLevel);
    if (room != lastRoom)
    {
        // Millibels are hundredths of a decibel, so -2000 gives 10^-1 = 0.1 and 0 gives 1. The
        // bottom of the range is set to exactly 0, where the power would leave 0.00001.
        lastLevel = room <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(room) / 2000.0f);
        lastRoom = room;
    }
    return lastLevel;
}

// The mixing code ends a channel by queuing it with the system and returning; it does not call
// Release itself.
void QueueChannelEnd(ChannelImpl& channel)
{
    channel.system->QueueEnd(channel);
}
} // namespace

// Works from the mainMixing copy, not from the render's values, and is what UpdateVirtualVoices
// compares. Only the channel's direct group is counted; volumes of groups further up are not
// multiplied in.
float ChannelImpl::Audibility() const
{
    if (!inUse || IsEnded() || mainMixing.mute)
        return 0.0f;
    return mainMixing.volume * gain3D * (group != nullptr ? group->volume : 1.0f);
}

void ChannelImpl::Release()
{
    // Both loops take the last entry until the list is empty, so they rely on DisconnectUnits
    // removing that entry.
    if (unit != nullptr)
    {
        while (!unit->outputs.empty())
            DisconnectUnits(unit->outputs.back(), unit);
        // A played unit goes back to being unconnected.
        while (!unit->inputs.empty())
            DisconnectUnits(unit, unit->inputs.back());
    }
    // A channel that plays a unit has no sound, hence the test. The count has to go down before
    // the pointer is cleared.
    if (sound != nullptr)
        --sound->playingChannels;
    sound = nullptr;
    inUse = false;
    if (playingSlot >= 0)
    {
        // Removes the channel without shifting the others: the last entry moves into the gap.
        // Releasing A from [A, B, C] moves C to slot 0 and leaves [C, B]. If the channel is itself
        // the last, it is written over itself, so its own slot may be set to -1 only after the
        // pop. The order of playing changes, which matters to a loop that releases while walking
        // it.
        ChannelImpl* const last = system->playing.back();
        system->playing[static_cast<size_t>(playingSlot)] = last;
        last->playingSlot = playingSlot;
        system->playing.pop_back();
        playingSlot = -1;
    }
    ended = false;
    isVirtual = false;
    group = nullptr;
    callback = nullptr;
    userData = nullptr;
    system->MarkDirty(this);
}

// Overwrites out with the scaled block, unlike MixChannel, which adds to what is there. Pan and
// the end clock are not looked at here.
void MixUnitChannel(ChannelImpl& channel, const float* const in, float* const out, const unsigned int frames)
{
    SystemImpl& system = *channel.system;
    const size_t count = static_cast<size_t>(frames) * system.outputChannels;
    // Cleared before the checks, so that each early return, and the part before a delayed start,
    // leaves silence in the buffer.
    std::memset(out, 0, sizeof(float) * count);
    if (!channel.side->render.inUse || channel.side->ended || channel.side->render.stopped ||
        channel.side->render.paused || channel.side->render.isVirtual || channel.unit->render.links->inputCount == 0 ||
        !GroupChainAudible(channel.side->render.group))
        return;
    const uint64_t blockStart = system.dspClock.load(std::memory_order_relaxed);
    size_t first = 0;
    // A start clock at or before the block start means play from the first frame, which also
    // covers the value 0. One beyond the block leaves it silent.
    if (channel.side->render.startClock > blockStart)
    {
        if (channel.side->render.startClock >= blockStart + frames)
            return;
        // Counted in samples, not frames: a start 100 frames into a stereo block skips 200 floats.
        first = static_cast<size_t>(channel.side->render.startClock - blockStart) * system.outputChannels;
    }
    // The unit renders in the output layout: only the channel's gain applies.
    const float gain = channel.side->mixing.mute ? 0.0f : channel.side->mixing.volume * channel.side->render.gain3D;
    for (size_t i = first; i < count; ++i)
        out[i] = in[i] * gain;
}

// Adds one block of the channel's sound to out and moves the channel's position. The checks for
// stopped, paused and not yet started return before the position is touched, so such a channel
// stays where it is.
void MixChannel(ChannelImpl& channel, float* const out, const unsigned int frames)
{
    SystemImpl& system = *channel.system;
    SoundImpl* const sound = channel.side->render.sound;
    if (sound == nullptr || !channel.side->render.inUse || channel.side->ended || channel.side->render.stopped ||
        channel.side->render.paused || !GroupChainAudible(channel.side->render.group))
        return;
    const uint64_t blockStart = system.dspClock.load(std::memory_order_relaxed);
    unsigned int first = 0;
    unsigned int end = frames;
    // The start is exact to the frame: with a block starting at clock 1000 and a start clock of
    // 1200, the first 200 frames are left alone.
    if (channel.side->render.startClock > blockStart)
    {
        if (channel.side->render.startClock >= blockStart + frames)
            return;
        first = static_cast<unsigned int>(channel.side->render.startClock - blockStart);
    }
    // An end clock of 0 means none. In the block from 1000, an end at 1300 limits mixing to frames
    // before 300, while an end at or before 1000 finishes the channel at once.
    if (channel.side->render.endClock != 0 && channel.side->render.endClock < blockStart + frames)
    {
        if (channel.side->render.endClock <= blockStart)
        {
            QueueChannelEnd(channel);
            return;
        }
        end = static_cast<unsigned int>(channel.side->render.endClock - blockStart);
    }
    // Source frames per output frame. A 22050 Hz frequency into 44100 Hz output, with Doppler and
    // group pitch at 1, gives 0.5, so each source frame is spread over two output frames.
    const double pitch = channel.side->render.group != nullptr ? channel.side->render.group->EffectivePitch() : 1.0;
    double ratio =
        channel.side->mixing.frequency * channel.side->render.doppler * pitch / static_cast<double>(system.sampleRate);
    // Written as a negation so that NaN is caught along with zero and negative ratios. The channel
    // then holds its position and adds nothing.
    if (!(ratio > 0.0))
        return;
    if (ratio > kMaxStep)
        ratio = kMaxStep;
    const uint64_t step = static_cast<uint64_t>(ratio * kFixedOne);
    // A loop count of 0 means no further repeats, a positive count goes down by one with each
    // wrap, and a negative one is never decremented, so it loops without end.
    const bool looping = (channel.side->render.mode & kModeLoopNormal) != 0 && channel.side->loopCount != 0;
    const int outputChannels = system.outputChannels;
    const int sourceChannels = sound->channels;
    const uint64_t length = sound->stream ? sound->streamLength.load(std::memory_order_relaxed) : sound->frames;

    if (channel.side->render.isVirtual)
    {
        // Virtual voices keep their place without being heard.
        channel.side->position += step * (end - first);
        // A large step over a short sound can pass the end more than once in a block, so the wrap
        // repeats and takes one loop each time. A length of 0 would never get out of this, which
        // is why it ends the channel.
        while ((channel.side->position >> 32) >= length)
        {
            if (!looping || length == 0)
            {
                QueueChannelEnd(channel);
                return;
            }
            channel.side->position -= length << 32;
            if (channel.side->loopCount > 0)
                --channel.side->loopCount;
        }
        return;
    }

    const float gain = channel.side->mixing.mute ? 0.0f : channel.side->mixing.volume * channel.side->render.gain3D;
    // The channel's own pan and the 3D pan add up, 0.7 and 0.6 making 1.3. Without the clamp
    // SourceChannelGains would compute 1 - 1.3 and mix the left side with inverted sign.
    float pan = channel.side->mixing.pan + channel.side->render.pan3D;
    pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    float gains[16 * 8];
    // The gain table has room for 16 source and 8 output channels. A larger layout is not mixed at
    // all, since the rows written below would run past the table.
    const int mappedChannels = sourceChannels < 16 ? sourceChannels : 16;
    const int mappedOutputs = outputChannels < 8 ? outputChannels : 8;
    if (mappedOutputs != outputChannels || mappedChannels != sourceChannels)
        return;
    for (int c = 0; c < sourceChannels; ++c)
        SourceChannelGains(sourceChannels, c, outputChannels, gain, pan, gains + c * outputChannels);
    // A muted or zero-volume channel keeps its place without sample work.
    const bool silent = gain == 0.0f;

    if (sound->stream)
    {
        // Streams decode the window this block needs, then mix from it.
        const uint64_t firstFrame = channel.side->position >> 32;
        // Counts the source frames the block can touch: the whole frames advanced, plus the
        // current frame and its successor. Four output frames at step 1.5 from a fraction of 0.5
        // give 6.5, cut to 6, plus 2, so 8 frames.
        const uint64_t span = ((step * (end - first) + (channel.side->position & 0xFFFFFFFFu)) >> 32) + 2;
        const size_t windowFloats = static_cast<size_t>(span) * sourceChannels;
        // The play sized the window for any block.
        float* const window = system.render.streamWindow;
        // Without a large enough window nothing is read or mixed and the position stays.
        if (window == nullptr || windowFloats > system.render.streamWindowFloats)
            return;
        sound->ReadStreamFrames(firstFrame, static_cast<unsigned int>(span), window);
        // The window starts at firstFrame, so the position is rebased to it and just the fraction
        // remains. It is shifted back once MixRun has advanced it.
        uint64_t local = channel.side->position - (firstFrame << 32);
        const uint64_t available = length - firstFrame < span ? length - firstFrame : span;
        // Near the end of the stream fewer frames than span are available; the null wrap then lets
        // the last one run out towards silence.
        const float* wrap = available == span ? window + (span - 1) * sourceChannels : nullptr;
        const unsigned int mixed = MixRun(window, sourceChannels, available, local, step, out, outputChannels, first,
                                          end, gains, wrap, silent);
        channel.side->position = local + (firstFrame << 32);
        // The first test catches a stream that ran out inside the block, the second one that came
        // to its end exactly with the block's last frame.
        if (first + mixed < end || (channel.side->position >> 32) >= length)
            QueueChannelEnd(channel);
        return;
    }

    // A looping channel runs to the loop end, then back to the loop start.
    const uint64_t loopEnd =
        sound->render.loopEnd != 0 && sound->render.loopEnd <= length ? sound->render.loopEnd : length;
    // A loop start at or past the loop end would make the loop length zero or negative, so it
    // falls back to the first frame.
    const uint64_t loopStart = sound->render.loopStart < loopEnd ? sound->render.loopStart : 0;
    unsigned int frame = first;
    // Each pass either fills the block or leaves the position at or past the limit, where the next
    // pass wraps or ends the channel. A short loop can so be mixed several times within one block.
    while (frame < end)
    {
        const uint64_t limit = looping ? loopEnd : length;
        if ((channel.side->position >> 32) >= limit)
        {
            if (!looping || limit == 0)
            {
                QueueChannelEnd(channel);
                return;
            }
            // Subtracting the loop length keeps the overshoot and the fraction, so the loop stays
            // in time: with a loop from 100 to 200, a position of 200.5 becomes 100.5.
            channel.side->position -= (loopEnd - loopStart) << 32;
            if (channel.side->loopCount > 0)
                --channel.side->loopCount;
            continue;
        }
        // While looping, the last frame interpolates towards the first frame of the loop, which
        // joins the two without a dip to 0.
        const float* const wrap = looping ? sound->samples + loopStart * sourceChannels : nullptr;
        frame += MixRun(sound->samples, sourceChannels, limit, channel.side->position, step, out, outputChannels, frame,
                        end, gains, wrap, silent);
    }
    // Covers an end clock inside the block and one that falls exactly on its end. Stream and
    // virtual channels have returned earlier; for them the end clock check at the start of a later
    // block applies.
    if (channel.side->render.endClock != 0 && blockStart + frames >= channel.side->render.endClock)
        QueueChannelEnd(channel);
}

// Must stay in step with the span computed in MixChannel, which refuses a larger one than the
// window holds. A block of 512 frames gives 16 * 512 + 2 = 8194.
unsigned int MaxBlockSourceFrames(const SystemImpl& system)
{
    // As the spans MixChannel reads: steps of at most kMaxStep over a block,
    // from a fraction of a frame, and the next two frames.
    return static_cast<unsigned int>(kMaxStep) * system.dspBufferLength + 2;
}

// Brings mainMixing up to date for each playing channel. The tries are bounded, so a channel whose
// writer keeps interfering is left for a later call instead of holding up the rest.
void SystemImpl::TakeChannelParameters()
{
    for (ChannelImpl* const playingChannel : playing)
    {
        ChannelImpl& channel = *playingChannel;
        // A write takes tens of nanoseconds: a few tries see it through.
        for (int attempt = 0;
             attempt < 16 && !channel.parameters.TryLoadNewer(channel.mainMixing, channel.mainMixingSequence);
             ++attempt)
        {
        }
    }
}

void SystemImpl::Update3D()
{
    if (playing.empty())
        return;
    // The listener's right vector: up x forward.
    const Vector right = Cross(listenerUp, listenerForward);
    // A rolloff callback sees the channels in index order; the built-in
    // rolloff walks only the channels in use.
    if (rolloff != nullptr)
    {
        for (int i = 0; i < maxChannels; ++i)
        {
            if (channels[i].inUse)
                Update3DChannel(channels[i], right);
        }
        return;
    }
    for (ChannelImpl* const channel : playing)
        Update3DChannel(*channel, right);
}

// Derives gain, pan and Doppler factor from the channel's place relative to the listener. A 2D
// channel is skipped; setMode has already put its three values back to neutral.
void SystemImpl::Update3DChannel(ChannelImpl& channel, const Vector& right)
{
    if ((channel.mode & kMode3D) == 0)
        return;
    // The former results are kept for the comparison at the end, as the fields themselves are
    // overwritten in several steps.
    const float gain = channel.gain3D;
    const float pan = channel.pan3D;
    const float doppler = channel.doppler;
    const ChannelParameters& parameters = channel.mainMixing;
    const Vector offset = Sub(parameters.position3D, listenerPosition);
    const float distance = std::sqrt(Dot(offset, offset));
    if (rolloff != nullptr)
    {
        channel.gain3D = rolloff(&channel, distance);
    }
    else
    {
        // Inside the minimum distance the gain is 1; beyond it the gain falls with the scaled
        // excess. With a minimum of 1, a distance of 11 and a rolloffScale of 0.5, scaled is 1 +
        // 10 * 0.5 = 6 and the gain 1/6.
        const float clamped = distance < parameters.minDistance ? parameters.minDistance : distance;
        const float scaled = parameters.minDistance + (clamped - parameters.minDistance) * rolloffScale;
        channel.gain3D = scaled > 0.0f ? parameters.minDistance / scaled : 1.0f;
        // Past the maximum distance the gain stays at its value there and does not drop to 0:
        // minimum 1, maximum 21 and a scale of 1 leave 1/21 however far the channel goes.
        if (distance > parameters.maxDistance)
            channel.gain3D =
                parameters.minDistance /
                (parameters.minDistance + (parameters.maxDistance - parameters.minDistance) * rolloffScale);
    }
    // The cosine of the angle to the listener's right: 1 straight to the right, 0 ahead or behind,
    // -1 to the left, provided right has unit length. At the listener's own place there is no
    // direction, so the pan is centred instead of dividing by zero.
    channel.pan3D = distance > 1e-6f ? Dot(offset, right) / distance : 0.0f;
    if (distance > 1e-6f && dopplerScale != 0.0f)
    {
        // Speeds along the line from the listener to the channel.
        const float listenerSpeed = Dot(listenerVelocity, offset) / distance;
        const float channelSpeed = Dot(parameters.velocity3D, offset) / distance;
        const float speed = kSpeedOfSound * distanceFactor;
        // Positive speeds point from the listener towards the channel, so a listener closing in
        // raises the factor and a receding channel lowers it. At a speed of sound of 340, a
        // channel receding at 34 gives 340 / 374, about 0.91; approaching at 34 it gives 340 /
        // 306, about 1.11.
        float factor = (speed + listenerSpeed * dopplerScale) / (speed + channelSpeed * dopplerScale);
        // At or above the speed of sound the quotient can turn negative or NaN, and the negated
        // test sends both to 0. Very large values are cut at 10 below.
        if (!(factor > 0.0f))
            factor = 0.0f;
        channel.doppler = factor > 10.0f ? 10.0f : factor;
    }
    else
    {
        channel.doppler = 1.0f;
    }
    // The Doppler level scales the shift; the pan level blends the 3D
    // placement with plain 2D playback.
    channel.doppler = 1.0f + (channel.doppler - 1.0f) * parameters.dopplerLevel;
    // Level 0 gives the neutral gain 1 and pan 0, level 1 the full 3D result. A gain of 0.2 at
    // level 0.5 becomes 1 - 0.8 * 0.5 = 0.6.
    channel.gain3D = 1.0f + (channel.gain3D - 1.0f) * parameters.panLevel;
    channel.pan3D *= parameters.panLevel;
    // A channel whose results came out the same is not marked, so a still scene causes no updates
    // for the render.
    if (channel.gain3D != gain || channel.pan3D != pan || channel.doppler != doppler)
        MarkDirty(&channel);
}

void SystemImpl::UpdateVirtualVoices()
{
    // The softwareChannels most audible playing channels are real; ties go
    // to the higher priority (lower number), then to the earlier start.
    // A channel not in use is never virtual. With no more channels in use
    // than real voices, every one is real.
    if (playing.size() <= static_cast<size_t>(softwareChannels))
    {
        for (ChannelImpl* const channel : playing)
        {
            if (channel->isVirtual)
                MarkDirty(channel);
            channel->isVirtual = false;
        }
        return;
    }
    // The selection below overwrites isVirtual, so the old state is saved first to find the
    // channels that really changed.
    for (ChannelImpl* const channel : playing)
        channel->wasVirtual = channel->isVirtual;
    int realLeft = softwareChannels;
    // From here on virtual means not chosen yet; each pass of the next loop clears the flag of one
    // channel.
    for (int i = 0; i < maxChannels; ++i)
        channels[i].isVirtual = true;
    while (realLeft > 0)
    {
        ChannelImpl* best = nullptr;
        for (int i = 0; i < maxChannels; ++i)
        {
            ChannelImpl& channel = channels[i];
            if (!channel.inUse || !channel.isVirtual)
                continue;
            // Priority decides first, then audibility, then the earlier start. With two real
            // voices and channels of priority 10 at 0.1, 128 at 0.9 and 128 at 0.5, the first pass
            // takes the quiet priority 10 channel, the second the one at 0.9, and the third stays
            // virtual.
            if (best == nullptr || channel.mainMixing.priority < best->mainMixing.priority ||
                (channel.mainMixing.priority == best->mainMixing.priority &&
                 channel.Audibility() > best->Audibility()) ||
                (channel.mainMixing.priority == best->mainMixing.priority &&
                 channel.Audibility() == best->Audibility() && channel.playOrder < best->playOrder))
                best = &channel;
        }
        if (best == nullptr)
            break;
        best->isVirtual = false;
        --realLeft;
    }
    // Undoes the blanket marking above for channels that are not in use.
    for (int i = 0; i < maxChannels; ++i)
    {
        if (!channels[i].inUse)
            channels[i].isVirtual = false;
    }
    for (ChannelImpl* const channel : playing)
    {
        if (channel->isVirtual != channel->wasVirtual)
            MarkDirty(channel);
    }
}
} // namespace Detail

using namespace Detail;

namespace
{
// Every channel operation needs a channel that is playing.
#define KIT_CHANNEL_ENTER(name)                                                                                        \
    if (const Result fault = EnterCall(name))                                                                          \
        return fault;                                                                                                  \
    ChannelImpl* const channel = Impl(this);                                                                           \
    KitCall guard(*channel->system);                                                                                   \
    if (!channel->inUse)                                                                                               \
        return kErrInvalidHandle;

// The parameter setters and getters go through the channel's parameter
// block: they never wait for the render.
#define KIT_CHANNEL_PARAMETER_ENTER(name)                                                                              \
    if (const Result fault = EnterCall(name))                                                                          \
        return fault;                                                                                                  \
    ChannelImpl* const channel = Impl(this);                                                                           \
    if (!channel->inUse)                                                                                               \
        return kErrInvalidHandle;
} // namespace

Result Channel::stop()
{
    if (const Result fault = EnterCall("Channel::stop"))
        return fault;
    ChannelImpl* const channel = Impl(this);
    ChannelCallback callback = nullptr;
    uint64_t playOrder = 0;
    {
        KitCall guard(*channel->system);
        if (!channel->inUse)
            return kErrInvalidHandle;
        // Callback and play order are copied while the lock is held, since either may change once
        // it is let go for the callback.
        channel->ended = true;
        channel->system->MarkDirty(channel);
        callback = channel->callback;
        playOrder = channel->playOrder;
    }
    // The end callback runs without the mixer lock, as from System::update;
    // it may stop or reuse the channel itself.
    if (callback != nullptr)
        callback(channel, kChannelCallbackEnd, nullptr, nullptr);
    KitCall guard(*channel->system);
    // The callback may have stopped the channel, or started something new on it. In the second
    // case inUse is true again but the play order differs, and releasing would cut off the new
    // sound.
    if (channel->inUse && channel->playOrder == playOrder)
        channel->Release();
    return kOK;
}

Result Channel::setPaused(const bool paused)
{
    KIT_CHANNEL_ENTER("Channel::setPaused");
    channel->paused = paused;
    // Mixing tests its own copy, render.paused, so setting the field alone would not be heard.
    channel->system->MarkDirty(channel);
    return kOK;
}

Result Channel::getPaused(bool* const paused)
{
    KIT_CHANNEL_ENTER("Channel::getPaused");
    return ReturnThrough(paused, channel->paused);
}

Result Channel::isPlaying(bool* const playing)
{
    if (const Result fault = EnterCall("Channel::isPlaying"))
        return fault;
    // The answer is written even for a channel not in use: the caller gets false together with
    // kErrInvalidHandle.
    if (playing == nullptr)
        return kErrInvalidParam;
    ChannelImpl* const channel = Impl(this);
    *playing = channel->inUse && !channel->IsEnded();
    return channel->inUse ? kOK : kErrInvalidHandle;
}

Result Channel::isVirtual(bool* const isVirtual)
{
    KIT_CHANNEL_ENTER("Channel::isVirtual");
    return ReturnThrough(isVirtual, channel->isVirtual);
}

Result Channel::setVolume(const float volume)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setVolume");
    // There is no upper limit, so values above 1 amplify.
    const float clamped = volume < 0.0f ? 0.0f : volume;
    channel->parameters.Set(&ChannelParameters::volume, clamped);
    return kOK;
}

Result Channel::getVolume(float* const volume)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::getVolume");
    return ReturnThrough(volume, channel->parameters.Get(&ChannelParameters::volume));
}

Result Channel::setFrequency(const float frequency)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setFrequency");
    // The negated test refuses NaN as well as negative values. Zero is accepted and makes
    // MixChannel hold the channel in place.
    if (!(frequency >= 0.0f))
        return kErrInvalidParam;
    channel->parameters.Set(&ChannelParameters::frequency, frequency);
    return kOK;
}

Result Channel::getFrequency(float* const frequency)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::getFrequency");
    return ReturnThrough(frequency, channel->parameters.Get(&ChannelParameters::frequency));
}

Result Channel::setPan(const float pan)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setPan");
    const float clamped = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    channel->parameters.Set(&ChannelParameters::pan, clamped);
    return kOK;
}

Result Channel::setMute(const bool mute)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setMute");
    channel->parameters.Set(&ChannelParameters::mute, mute);
    return kOK;
}

Result Channel::setPriority(const int priority)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setPriority");
    // Lower numbers win when UpdateVirtualVoices hands out the real voices.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    channel->parameters.Set(&ChannelParameters::priority, priority);
    return kOK;
}

Result Channel::setReverbLevel(const float level)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setReverbLevel");
    const float clamped = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
    // setReverbProperties and set3DRefresh write the same parameter from the room level, so the
    // last call decides.
    channel->parameters.Set(&ChannelParameters::reverbLevel, clamped);
    return kOK;
}

Result Channel::setDelay(const int delayType, const unsigned int high, const unsigned int low)
{
    KIT_CHANNEL_ENTER("Channel::setDelay");
    // The 64-bit clock comes in two halves: high 1 and low 5 make 4294967301. For the end clock, 0
    // in both halves means no end.
    const uint64_t clock = (static_cast<uint64_t>(high) << 32) | low;
    if (delayType == kDelayDSPClockStart)
        channel->startClock = clock;
    else if (delayType == kDelayDSPClockEnd)
        channel->endClock = clock;
    else
        return kErrInvalidParam;
    channel->system->MarkDirty(channel);
    return kOK;
}

Result Channel::getDelay(const int delayType, unsigned int* const high, unsigned int* const low)
{
    KIT_CHANNEL_ENTER("Channel::getDelay");
    uint64_t clock;
    if (delayType == kDelayDSPClockStart)
        clock = channel->startClock;
    else if (delayType == kDelayDSPClockEnd)
        clock = channel->endClock;
    else
        return kErrInvalidParam;
    // Either half may be left out by passing null.
    if (high != nullptr)
        *high = static_cast<unsigned int>(clock >> 32);
    if (low != nullptr)
        *low = static_cast<unsigned int>(clock & 0xFFFFFFFFu);
    return kOK;
}

Result Channel::setLoopCount(const int loopCount)
{
    KIT_CHANNEL_ENTER("Channel::setLoopCount");
    if (loopCount < -1)
        return kErrInvalidParam;
    // The render counts down its own loopCount, so a new value is passed as a request. The counter
    // goes up with each call, which lets a repeated request for the same value be told from none.
    channel->requestedLoopCount = loopCount;
    ++channel->loopCountCount;
    channel->system->MarkDirty(channel);
    return kOK;
}

Result Channel::setMode(const uint32_t mode)
{
    KIT_CHANNEL_ENTER("Channel::setMode");
    const uint32_t loopBits = kModeLoopOff | kModeLoopNormal | kModeLoopBidi;
    const uint32_t spaceBits = kMode2D | kMode3D;
    // Loop bits and space bits are replaced separately, and only if mode names one of that kind.
    // Passing just kModeLoopNormal therefore leaves a 3D channel 3D.
    if ((mode & loopBits) != 0)
        channel->mode = (channel->mode & ~loopBits) | (mode & loopBits);
    if ((mode & spaceBits) != 0)
        channel->mode = (channel->mode & ~spaceBits) | (mode & spaceBits);
    // Update3DChannel skips 2D channels, so without this reset the last 3D gain, pan and Doppler
    // factor would stay in effect.
    if ((channel->mode & kMode3D) == 0)
    {
        channel->gain3D = 1.0f;
        channel->pan3D = 0.0f;
        channel->doppler = 1.0f;
    }
    channel->system->MarkDirty(channel);
    return kOK;
}

Result Channel::setPosition(const unsigned int position, const unsigned int timeUnit)
{
    KIT_CHANNEL_ENTER("Channel::setPosition");
    SoundImpl* const sound = channel->sound;
    // A channel playing a unit has no position but its start.
    if (sound == nullptr)
        return position == 0 && IsPositionUnit(timeUnit) ? kOK : kErrInvalidParam;
    // Results are cut to whole frames: 500 ms at 44100 Hz is frame 22050. Byte positions count
    // float samples, so 16 bytes of a stereo sound are 2 frames.
    uint64_t frame;
    if (timeUnit == kTimeUnitPCM)
        frame = position;
    else if (timeUnit == kTimeUnitMS)
        frame = static_cast<uint64_t>(static_cast<double>(position) * sound->frequency / 1000.0);
    else if (timeUnit == kTimeUnitPCMBytes)
        frame = position / (sizeof(float) * static_cast<unsigned int>(sound->channels));
    else
        return kErrInvalidParam;
    const uint64_t length = sound->stream ? sound->streamLength.load(std::memory_order_relaxed) : sound->frames;
    // The length itself is refused too, as the last valid frame is length - 1. For a sound of
    // length 0 nothing is accepted.
    if (frame >= length)
        return kErrInvalidParam;
    if (sound->stream && sound->setPositionCallback != nullptr)
    {
        // The render moves the reader when it takes the seek.
        sound->requested.seekFrame = frame;
        ++sound->requested.seekCount;
        sound->requested.seekFollowsRestart = true;
        channel->system->MarkDirty(sound);
    }
    // Moves the frame into the high word with a fraction of 0. Raising positionCount changes the
    // tag getPosition expects, so places reported for the time before this seek no longer count.
    channel->requestedPosition = frame << 32;
    ++channel->positionCount;
    channel->system->MarkDirty(channel);
    return kOK;
}

Result Channel::getPosition(unsigned int* const position, const unsigned int timeUnit)
{
    KIT_CHANNEL_ENTER("Channel::getPosition");
    if (position == nullptr)
        return kErrInvalidParam;
    if (channel->sound == nullptr)
    {
        *position = 0;
        return IsPositionUnit(timeUnit) ? kOK : kErrInvalidParam;
    }
    // The render's place once it has taken the last set position.
    const uint64_t tag = ChannelImpl::ReportTag(channel->playOrder, channel->positionCount);
    uint64_t place = channel->requestedPosition;
    // The tag is read before and after the position, and the reported place is used only if both
    // reads match. Right after setPosition the render's report still has an older tag, so the
    // requested position is returned rather than the place before the seek.
    if (channel->side->reportTag.load(std::memory_order_acquire) == tag)
    {
        const uint64_t reported = channel->side->reportPosition.load(std::memory_order_acquire);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (channel->side->reportTag.load(std::memory_order_relaxed) == tag)
            place = reported;
    }
    const uint64_t frame = place >> 32;
    if (timeUnit == kTimeUnitPCM)
        *position = static_cast<unsigned int>(frame);
    else if (timeUnit == kTimeUnitMS)
        *position = static_cast<unsigned int>(static_cast<double>(frame) * 1000.0 / channel->sound->frequency);
    else if (timeUnit == kTimeUnitPCMBytes)
        *position =
            static_cast<unsigned int>(frame * sizeof(float) * static_cast<unsigned int>(channel->sound->channels));
    else
        return kErrInvalidParam;
    return kOK;
}

Result Channel::set3DAttributes(const Vector* const position, const Vector* const velocity)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::set3DAttributes");
    if ((channel->mode & kMode3D) == 0)
        return kErrNeeds3D;
    // Both vectors go in with one update, and a null pointer leaves its vector as it was.
    channel->parameters.Update(
        [position, velocity](ParameterBlock<ChannelParameters>::Writer& writer)
        {
            if (position != nullptr)
                writer.Set(&ChannelParameters::position3D, *position);
            if (velocity != nullptr)
                writer.Set(&ChannelParameters::velocity3D, *velocity);
        });
    return kOK;
}

Result Channel::set3DMinMaxDistance(const float minDistance, const float maxDistance)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::set3DMinMaxDistance");
    // Equal distances are allowed. The negated comparisons also refuse NaN in either value.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return kErrInvalidParam;
    channel->parameters.Update(
        [minDistance, maxDistance](ParameterBlock<ChannelParameters>::Writer& writer)
        {
            writer.Set(&ChannelParameters::minDistance, minDistance);
            writer.Set(&ChannelParameters::maxDistance, maxDistance);
        });
    return kOK;
}

Result Channel::get3DMinMaxDistance(float* const minDistance, float* const maxDistance)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::get3DMinMaxDistance");
    // Both distances are taken from one loaded copy instead of two separate reads.
    const ChannelParameters parameters = channel->parameters.Load();
    if (minDistance != nullptr)
        *minDistance = parameters.minDistance;
    if (maxDistance != nullptr)
        *maxDistance = parameters.maxDistance;
    return kOK;
}

Result Channel::set3DDopplerLevel(const float level)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::set3DDopplerLevel");
    if (!(level >= 0.0f && level <= 5.0f))
        return kErrInvalidParam;
    channel->parameters.Set(&ChannelParameters::dopplerLevel, level);
    return kOK;
}

Result Channel::set3DPanLevel(const float level)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::set3DPanLevel");
    if (!(level >= 0.0f && level <= 1.0f))
        return kErrInvalidParam;
    channel->parameters.Set(&ChannelParameters::panLevel, level);
    return kOK;
}

Result Channel::set3DSpread(const float angle)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::set3DSpread");
    if (!(angle >= 0.0f && angle <= 360.0f))
        return kErrInvalidParam;
    channel->parameters.Set(&ChannelParameters::spread, angle);
    return kOK;
}

Result Channel::setReverbProperties(const ReverbChannelProperties* const properties)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::setReverbProperties");
    if (properties == nullptr)
        return kErrInvalidParam;
    // The room level sets the send to the reverb (millibels to gain).
    const float level = RoomSendLevel(properties->room);
    const ReverbChannelProperties copy = *properties;
    // Properties and the level derived from them are set in the same update, so that they belong
    // together for a reader.
    channel->parameters.Update(
        [&copy, level](ParameterBlock<ChannelParameters>::Writer& writer)
        {
            writer.Set(&ChannelParameters::reverbProperties, copy);
            writer.Set(&ChannelParameters::reverbLevel, level);
        });
    return kOK;
}

// Tests the conditions under which set3DRefresh would refuse the channel, whatever the values; the
// values themselves are checked there.
bool Channel::accepts3DRefresh()
{
    const ChannelImpl* const channel = Impl(this);
    return !gHooksArmed.load(std::memory_order_acquire) && channel->inUse && (channel->mode & kMode3D) != 0;
}

// True means that the parameters have not been written since set3DRefresh gave out this stamp, so
// repeating the same refresh would change nothing. The values are not compared, so a caller with
// different ones must still call set3DRefresh.
bool Channel::holds3DRefresh(const uint32_t stamp)
{
    // A write count is even between writes; kNo3DRefreshStamp is odd.
    const ChannelImpl* const channel = Impl(this);
    return (stamp & 1u) == 0 && !gHooksArmed.load(std::memory_order_acquire) && channel->inUse &&
           (channel->mode & kMode3D) != 0 && channel->parameters.WriteCount() == stamp;
}

Result Channel::set3DRefresh(const Channel3DRefresh* const values, ReverbChannelProperties* const reverbSet,
                             uint32_t* const stamp)
{
    if (gHooksArmed.load(std::memory_order_acquire))
        return kErrUnsupported;
    if (values == nullptr)
        return kErrInvalidParam;
    ChannelImpl* const channel = Impl(this);
    if (!channel->inUse)
        return kErrInvalidHandle;
    if ((channel->mode & kMode3D) == 0)
        return kErrNeeds3D;
    const float panLevel = values->panLevel;
    const float spread = values->spread;
    // All refusals come before the first write to reverbSet or the parameter block, so a failed
    // call leaves both as they were.
    if (!(panLevel >= 0.0f && panLevel <= 1.0f) || !(spread >= 0.0f && spread <= 360.0f))
        return kErrInvalidParam;
    const float pan = values->pan < -1.0f ? -1.0f : (values->pan > 1.0f ? 1.0f : values->pan);
    const float volume = values->volume < 0.0f ? 0.0f : values->volume;
    const float reverbLevel = RoomSendLevel(values->room);
    ParameterBlock<ChannelParameters>& block = channel->parameters;
    // Taken before the comparison, so that a write during it shows up as a different count
    // afterwards.
    const uint32_t before = block.WriteCount();
    // Everything is checked: the answer's reverb properties may be written
    // as they are read.
    ReverbChannelProperties ownReverb;
    ReverbChannelProperties& reverb = reverbSet != nullptr ? *reverbSet : ownReverb;
    // Starts from the current properties and replaces just the room, so the other reverb settings
    // survive a refresh.
    block.GetInto(&ChannelParameters::reverbProperties, reverb);
    reverb.room = values->room;
    // A refresh that changes nothing writes nothing: the render keeps its copy.
    if (block.Holds(&ChannelParameters::position3D, values->position) &&
        block.Holds(&ChannelParameters::velocity3D, values->velocity) &&
        block.Holds(&ChannelParameters::panLevel, panLevel) && block.Holds(&ChannelParameters::spread, spread) &&
        block.Holds(&ChannelParameters::pan, pan) && block.Holds(&ChannelParameters::reverbProperties, reverb) &&
        block.Holds(&ChannelParameters::reverbLevel, reverbLevel) && block.Holds(&ChannelParameters::volume, volume))
    {
        // A write that raced the comparison: no stamp.
        if (stamp != nullptr)
            *stamp = (before & 1u) == 0 && block.WriteCount() == before ? before : kNo3DRefreshStamp;
        return kOK;
    }
    block.Update(
        [values, panLevel, spread, pan, volume, reverbLevel, &reverb](ParameterBlock<ChannelParameters>::Writer& writer)
        {
            writer.Set(&ChannelParameters::position3D, values->position);
            writer.Set(&ChannelParameters::velocity3D, values->velocity);
            writer.Set(&ChannelParameters::panLevel, panLevel);
            writer.Set(&ChannelParameters::spread, spread);
            writer.Set(&ChannelParameters::pan, pan);
            // Read again inside the update: another call may have changed the properties since the
            // comparison, and writing the earlier copy would undo that.
            writer.GetInto(&ChannelParameters::reverbProperties, reverb);
            reverb.room = values->room;
            writer.Set(&ChannelParameters::reverbProperties, reverb);
            writer.Set(&ChannelParameters::reverbLevel, reverbLevel);
            writer.Set(&ChannelParameters::volume, volume);
        });
    // A call that wrote gives no usable stamp. The next call with the same values finds nothing to
    // change and can hand one out.
    if (stamp != nullptr)
        *stamp = kNo3DRefreshStamp;
    return kOK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* const properties)
{
    KIT_CHANNEL_PARAMETER_ENTER("Channel::getReverbProperties");
    return ReturnThrough(properties, channel->parameters.Get(&ChannelParameters::reverbProperties));
}

Result Channel::setChannelGroup(ChannelGroup* const group)
{
    KIT_CHANNEL_ENTER("Channel::setChannelGroup");
    ChannelGroupImpl* const target = group != nullptr ? Impl(group) : channel->system->master;
    // Checked before any connection is touched, so a failure leaves the routing as it was.
    if (target == nullptr)
        return kErrInvalidParam;
    // The old connections go first; otherwise the channel would feed its former group as well as
    // the new one.
    while (!channel->unit->outputs.empty())
        DisconnectUnits(channel->unit->outputs.back(), channel->unit);
    ConnectUnits(target->mix, channel->unit);
    channel->group = target;
    channel->system->MarkDirty(channel);
    return kOK;
}

Result Channel::getChannelGroup(ChannelGroup** const group)
{
    KIT_CHANNEL_ENTER("Channel::getChannelGroup");
    return ReturnThrough(group, channel->group);
}

Result Channel::getCurrentSound(Sound** const sound)
{
    KIT_CHANNEL_ENTER("Channel::getCurrentSound");
    // For a channel that plays a unit this is null, and the call itself is not an error because of
    // that.
    return ReturnThrough(sound, channel->sound);
}

Result Channel::setCallback(const ChannelCallback callback)
{
    KIT_CHANNEL_ENTER("Channel::setCallback");
    // Belongs to the current play: Release clears it, so it has to be set again when the channel
    // is reused.
    channel->callback = callback;
    return kOK;
}

Result Channel::getDSPHead(DSP** const dsp)
{
    KIT_CHANNEL_ENTER("Channel::getDSPHead");
    return ReturnThrough(dsp, channel->unit);
}

Result Channel::addDSP(DSP* const dsp, void** const connection)
{
    KIT_CHANNEL_ENTER("Channel::addDSP");
    if (dsp == nullptr)
        return kErrInvalidParam;
    DSPImpl* const unit = Impl(dsp);
    if (unit->kind != kUnitDescribed && unit->kind != kUnitBuiltin)
        return kErrDSPConnection;
    // The unit takes the channel's place in its group: channel -> unit -> mix.
    DSPImpl* const head = channel->unit;
    // Moves every output of the channel over to the unit. A second unit lands between the channel
    // and the first: channel -> second -> first -> mix.
    while (!head->outputs.empty())
    {
        DSPImpl* const output = head->outputs.back();
        DisconnectUnits(output, head);
        ConnectUnits(output, unit);
    }
    // Must follow the loop. Connected earlier, the unit would itself be among the channel's
    // outputs and the loop would connect it to itself.
    ConnectUnits(unit, head);
    unit->active = true;
    channel->system->MarkDirty(unit);
    // No connection object is handed out; the caller's pointer is set to null so that it holds a
    // defined value.
    if (connection != nullptr)
        *connection = nullptr;
    return kOK;
}

Result Channel::setUserData(void* const userData)
{
    KIT_CHANNEL_ENTER("Channel::setUserData");
    // Cleared by Release like the callback, so it does not carry over to the next play.
    channel->userData = userData;
    return kOK;
}

Result Channel::getUserData(void** const userData)
{
    KIT_CHANNEL_ENTER("Channel::getUserData");
    return ReturnThrough(userData, channel->userData);
}

Result Channel::getIndex(int* const index)
{
    KIT_CHANNEL_ENTER("Channel::getIndex");
    return ReturnThrough(index, channel->index);
}
} // namespace AudioKit
