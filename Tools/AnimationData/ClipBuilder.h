/*
 * Gathers streamed, dense and constant curves with optional names, then Build lays them out as one
 * clip in memory from the caller's allocator. The Add methods only store data in the builder, and
 * Build leaves it unchanged, so it can be called again. Streamed keys collect in a map by time,
 * which lets curves be added one after another although the stream is ordered by frame. Dense
 * sampling has to be set before a keyed curve is added as dense, because the sampling happens at
 * that moment.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Math/AnimationCurve.h"

// Builds runtime clips for the data builder, tests and benchmarks: streamed curves from keyed curves (one
// cubic key per segment, then the last key's value held, then the terminal frame), dense
// curves sampled uniformly, constant curves, and the binding constant from value names.
class ClipBuilder
{
public:
    // Streamed curve from the curve's Hermite segments; returns its streamed index.
    int AddStreamed(const AnimationCurve& curve, const char* name = nullptr, const uint32_t type = zivizad::kFloatValue)
    {
        const int index = m_StreamedCount++;
        const int keyCount = curve.GetKeyCount();
        // Each pair of neighbouring keys gives one cubic, filed at the earlier key's time. Keys at
        // 0, 1 and 3 seconds give cubics at 0 and 1, and the step below adds a constant at 3. A
        // single key gives just that constant, and an empty curve still takes an index but has no
        // keys.
        for (int i = 0; i + 1 < keyCount; ++i)
        {
            AnimationCurve::Cache cache{};
            curve.CalculateCacheData(cache, i, i + 1, 0.0f);
            AddStreamedKey(curve.GetKey(i).time, index, cache.coeff[0], cache.coeff[1], cache.coeff[2], cache.coeff[3]);
        }
        if (keyCount > 0)
        {
            AddStreamedKey(curve.GetKey(keyCount - 1).time, index, 0.0f, 0.0f, 0.0f, curve.GetKey(keyCount - 1).value);
        }
        AddName(m_StreamedNames, name, type);
        return index;
    }

    // A streamed curve whose keys are given one by one with AddStreamedKey.
    int AddStreamedCurve(const char* name = nullptr, const uint32_t type = zivizad::kFloatValue)
    {
        AddName(m_StreamedNames, name, type);
        // The index handed out is the one to pass to AddStreamedKey, and it matches the position
        // of the name just added.
        return m_StreamedCount++;
    }

    // The coefficients run from the cubic term a to the constant term d, so d is the curve's value
    // at the key's time. Keys may come in any time order, and those with exactly the same time
    // share a frame. The curve index is stored unchecked.
    void AddStreamedKey(const float time, const int curve, const float a, const float b, const float c, const float d)
    {
        m_Frames[time].push_back({curve, a, b, c, d});
    }

    // One sampling serves all dense curves. Curves already sampled by AddDense are not sampled
    // again when it changes, while Build writes the latest values, so set it once and before them.
    // The rate is a divisor in AddDense and must not be zero.
    void SetDenseSampling(const float beginTime, const float sampleRate, const int frameCount)
    {
        m_DenseBegin = beginTime;
        m_DenseRate = sampleRate;
        m_DenseFrames = frameCount;
    }

    // Dense curve of the given frames (as many as SetDenseSampling's frame count).
    void AddDenseFrames(const std::vector<float>& frames, const char* name = nullptr,
                        const uint32_t type = zivizad::kFloatValue)
    {
        m_DenseCurves.push_back(frames);
        AddName(m_DenseNames, name, type);
    }

    // Dense curve sampled from a keyed curve at the dense sampling's frame times.
    void AddDense(const AnimationCurve& curve, const char* name = nullptr, const uint32_t type = zivizad::kFloatValue)
    {
        std::vector<float> frames(static_cast<size_t>(m_DenseFrames));
        for (int frame = 0; frame < m_DenseFrames; ++frame)
        {
            // With begin 0 and rate 30, frame 15 is sampled at 0.5 seconds and frame 30 at 1
            // second, so covering a full second takes 31 frames.
            frames[static_cast<size_t>(frame)] = curve.Evaluate(m_DenseBegin + static_cast<float>(frame) / m_DenseRate);
        }
        AddDenseFrames(frames, name, type);
    }

    void AddConstant(const float value, const char* name = nullptr, const uint32_t type = zivizad::kFloatValue)
    {
        m_Constants.push_back(value);
        AddName(m_ConstantNames, name, type);
    }

    // Leaves out the terminal key frame (for tests of streams that lack it).
    void OmitTerminalFrame() { m_TerminalFrame = false; }

    // The clip and its arrays from the allocator. The binding constant holds one entry per
    // named curve, in curve order, slots counted per section.
    zivizad::Clip* Build(zivizad::memory::Allocator& allocator) const
    {
        zivizad::Clip* const clip = New<zivizad::Clip>(allocator, 8);

        std::vector<uint32_t> words;
        // The map yields its times in ascending order, which puts the frames in playing order.
        for (const auto& [time, keys] : m_Frames)
        {
            PushFrame(words, time, keys);
        }
        if (m_TerminalFrame)
        {
            // A frame without keys at infinite time, so it comes after every finite key time.
            PushFrame(words, std::numeric_limits<float>::infinity(), {});
        }
        clip->m_StreamedClip.curveCount = static_cast<uint32_t>(m_StreamedCount);
        // Counted in 32-bit words, not bytes. One curve of two keys makes two frames of 7 words
        // and a terminal frame of 2, so 16.
        clip->m_StreamedClip.dataSize = static_cast<uint32_t>(words.size());
        clip->m_StreamedClip.data.Set(Copy(allocator, words));

        zivizad::DenseClip& dense = clip->m_DenseClip;
        dense.m_CurveCount = static_cast<uint32_t>(m_DenseCurves.size());
        // Without dense curves the count is 0 whatever sampling was set, so the loop below adds
        // nothing and the sample pointer is null.
        dense.m_FrameCount = m_DenseCurves.empty() ? 0 : m_DenseFrames;
        dense.m_SampleRate = m_DenseRate;
        dense.m_BeginTime = m_DenseBegin;
        std::vector<float> samples;
        for (int frame = 0; frame < dense.m_FrameCount; ++frame)
        {
            for (const std::vector<float>& curve : m_DenseCurves)
            {
                // Samples are stored frame by frame, with all curves of a frame side by side: of
                // two curves, curve 1 at frame 2 lands at 2 * 2 + 1 = 5. Each curve must have at
                // least m_DenseFrames values; any beyond that are left out.
                samples.push_back(curve[static_cast<size_t>(frame)]);
            }
        }
        dense.m_SampleArraySize = static_cast<uint32_t>(samples.size());
        dense.m_SampleArray.Set(Copy(allocator, samples));

        clip->m_ConstantClip.dataSize = static_cast<uint32_t>(m_Constants.size());
        clip->m_ConstantClip.data.Set(Copy(allocator, m_Constants));

        clip->m_Binding.Set(BuildBinding(allocator));
        return clip;
    }

private:
    struct Key
    {
        int32_t curve;
        float a, b, c, d;
    };

    struct Name
    {
        std::string text;
        uint32_t type;
    };

    // A null name is stored as an empty one rather than dropped, which keeps each name list in
    // step with its curves.
    static void AddName(std::vector<Name>& names, const char* const name, const uint32_t type)
    {
        names.push_back({name != nullptr ? name : "", type});
    }

    // Writes the time and the key count, then five words a key: the curve index and the four
    // coefficients.
    static void PushFrame(std::vector<uint32_t>& words, const float time, const std::vector<Key>& keys)
    {
        words.push_back(Bits(time));
        words.push_back(static_cast<uint32_t>(keys.size()));
        for (const Key& key : keys)
        {
            words.push_back(static_cast<uint32_t>(key.curve));
            for (const float coefficient : {key.a, key.b, key.c, key.d})
            {
                words.push_back(Bits(coefficient));
            }
        }
    }

    // Copies the float's bit pattern instead of converting its value, so 1.0f becomes 0x3F800000.
    // The memcpy does this without breaking the aliasing rules.
    static uint32_t Bits(const float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // Clears the block before constructing in it. No destructor is run from here; the memory
    // belongs to the allocator.
    template <class T>
    static T* New(zivizad::memory::Allocator& allocator, const uint64_t alignment)
    {
        void* const block = allocator.Allocate(sizeof(T), alignment);
        std::memset(block, 0, sizeof(T));
        return new (block) T();
    }

    // Copies raw bytes at 4-byte alignment, so T must be trivially copyable and need no stricter
    // alignment. An empty vector gives null, to go with a count of 0.
    template <class T>
    static T* Copy(zivizad::memory::Allocator& allocator, const std::vector<T>& values)
    {
        if (values.empty())
        {
            return nullptr;
        }
        T* const copy = static_cast<T*>(allocator.Allocate(sizeof(T) * values.size(), 4));
        std::memcpy(copy, values.data(), sizeof(T) * values.size());
        return copy;
    }

    zivizad::ValueArrayConstant* BuildBinding(zivizad::memory::Allocator& allocator) const
    {
        std::vector<zivizad::ValueConstant> entries;
        std::map<uint32_t, uint32_t> slots; // per section, keyed by its first type code
        // Streamed, dense, then constant: this sets the order of the entries in the binding.
        for (const std::vector<Name>* names : {&m_StreamedNames, &m_DenseNames, &m_ConstantNames})
        {
            for (const Name& name : *names)
            {
                // An unnamed curve takes neither an entry nor a slot, so entries after it no
                // longer sit at their curve's index.
                if (name.text.empty())
                {
                    continue;
                }
                // Triggers are counted together with bools but keep their own type in the entry.
                // Names of type float, bool, trigger and bool, in that order, get slots 0, 0, 1
                // and 2.
                const uint32_t section = name.type == zivizad::kTriggerValue ? zivizad::kBoolValue : name.type;
                entries.push_back({zivizad::NameID(name.text.c_str()), 0, name.type, slots[section]++});
            }
        }
        if (entries.empty())
        {
            return nullptr;
        }
        zivizad::ValueArrayConstant* const constant = New<zivizad::ValueArrayConstant>(allocator, 8);
        constant->m_Count = static_cast<uint32_t>(entries.size());
        constant->m_Values.Set(Copy(allocator, entries));
        return constant;
    }

    // Keyed by the exact float time, so two times that differ in the last bit make two frames.
    std::map<float, std::vector<Key>> m_Frames;
    int m_StreamedCount = 0;
    std::vector<std::vector<float>> m_DenseCurves;
    float m_DenseBegin = 0.0f;
    float m_DenseRate = 30.0f;
    int m_DenseFrames = 0;
    std::vector<float> m_Constants;
    std::vector<Name> m_StreamedNames;
    std::vector<Name> m_DenseNames;
    std::vector<Name> m_ConstantNames;
    bool m_TerminalFrame = true;
};
