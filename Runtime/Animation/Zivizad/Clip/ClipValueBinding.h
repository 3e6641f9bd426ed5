#pragma once

#include <cstdint>

namespace zivizad
{
struct ValueArray;
struct ValueArrayMask;

// Where a clip's sampled curves hold each value of a value array: per value one 16-bit
// curve index, -1 when the clip does not animate it.
struct ClipValueBinding
{
    const int16_t* m_PositionIndex;   // first of x, y, z
    const int16_t* m_QuaternionIndex; // first of x, y, z, w
    const int16_t* m_EulerIndex;      // first of three Euler angles in degrees
    const int16_t* m_EulerOrder;      // rotation-order row 0-5 per quaternion value
    const int16_t* m_ScaleIndex;      // first of x, y, z
    const int16_t* m_FloatIndex;
    const int16_t* m_IntIndex; // its sample selects a record of the integer table
    // Records of a fixed stride whose first 32-bit word is the integer value, and their count.
    const uint8_t* m_IntegerTable;
    uint32_t m_IntegerTableCount;
};

// A value's start and stop over the clip.
struct ValueDelta
{
    float m_Start;
    float m_Stop;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Fills the position, quaternion, scale, float and int sections of output from the clip
// samples; unanimated values take the default and get defaultMaskValue in the mask. Bools
// are left alone.
void ValueArrayFromClipSamples(const ValueArray& defaults, const float* samples, const ClipValueBinding& binding,
                               uint32_t integerTableStride, ValueArray& output, ValueArrayMask& outputMask,
                               uint8_t defaultMaskValue);

// Whether a curve of the clip selects one of the first count int values.
bool ClipBindingAnimatesInts(const ClipValueBinding& binding, uint32_t count);

// Start, stop and reference values of every masked value from the clip's value deltas
// (deltaCount of them) and its reference pose (null when the clip has none: the start
// values stand in). Curves past the deltas leave their value untouched.
void ValueArrayDeltasFromClip(const ValueDelta* deltas, uint32_t deltaCount, const float* referencePose,
                              const ClipValueBinding& binding, const ValueArrayMask& mask, ValueArray& start,
                              ValueArray& stop, ValueArray& reference);

// The unnormalised quaternion of Euler angles in degrees for rotation-order row 0-5.
struct EulerAngles
{
    float x, y, z;
};
void EulerToQuaternion(const EulerAngles& degrees, int order, float* quaternion);
} // namespace zivizad
