/*
 * Makes small clips with chosen bindings as input for binding-set tests. The two free functions
 * fill single bindings, TestClip combines a list of them with streamed and constant curves, and
 * Source wraps the result for the code under test. The caller has to match the bindings to the
 * curves, as neither list is checked against the other.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Tools/AnimationData/ClipBuilder.h"

// Clips for binding-set tests: bindings over streamed curves, then constants.
inline constexpr uint16_t kTransformClassID = 4;

inline GenericBinding TransformCurve(const uint32_t path, const uint32_t attribute, const uint8_t customType = 0)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = kTransformClassID;
    binding.customType = customType;
    return binding;
}

// The path comes last here but first in TransformCurve; both take integers, so swapped arguments
// still compile.
inline GenericBinding Property(const uint16_t classID, const uint32_t attribute, const uint8_t customType = 0,
                               const bool pptr = false, const uint32_t path = 5)
{
    GenericBinding binding;
    binding.path = path;
    binding.attribute = attribute;
    binding.classID = classID;
    binding.customType = customType;
    binding.isPPtrCurve = pptr ? 1 : 0;
    return binding;
}

// A clip whose bindings take the given curves in order: count streamed curves first, then
// the constants.
struct TestClip
{
    TestClip(zivizad::memory::Allocator& allocator, const std::vector<GenericBinding>& curveBindings,
             const int streamed, const std::vector<float>& constants)
        : bindings(curveBindings)
    {
        ClipBuilder builder;
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 0.0f));
        curve.AddKey(Keyframe(1.0f, 1.0f));
        // Streamed curves are added first and set the numbering: with three streamed and two
        // constants, curves 0 to 2 are streamed and 3 and 4 constant.
        for (int i = 0; i < streamed; ++i)
            builder.AddStreamed(curve);
        for (const float value : constants)
            builder.AddConstant(value);
        // The memory belongs to the caller's allocator, which must outlive this object.
        muscle = new (allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        muscle->m_Clip.Set(builder.Build(allocator));
        // -1 in each slot means that no curve drives a muscle value; the bindings alone describe
        // the curves.
        std::fill(muscle->m_IndexArray.begin(), muscle->m_IndexArray.end(), -1);
    }

    ClipBindingSource Source() const
    {
        // Holds plain pointers into this object, so it is usable only while the TestClip lives and
        // its bindings are not resized.
        return ClipBindingSource{muscle, bindings.data(), static_cast<uint32_t>(bindings.size()), nullptr, 0};
    }

    std::vector<GenericBinding> bindings;
    zivizad::ClipMuscleConstant* muscle = nullptr;
};
