/*
 * Native side of small managed value classes: gradients, curves, edge offsets, layer names,
 * quaternions and matrices. Gradient, AnimationCurve and RectOffset keep a native record in a
 * pointer slot of the managed object; Init fills the slot, Cleanup empties it, and the calls
 * between reach the record through GetRef. The quaternion and matrix functions hold no state and
 * write to an out-parameter. Gradient evaluation is also offered to native callers, and works in
 * integers so that both sides get the same colour.
 */
#include "Runtime/Mono/ValueBindings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/Names/TagManager.h"

namespace
{
// Shared by both Euler conversions: angles taken from a quaternion rebuild it only if the two
// directions use the same axis order.
constexpr int kZXYRotationOrder = 4;

// The 16-bit position of a time: clamped to 0..1 (NaN as 0), rounded.
uint32_t GradientPosition(const float time)
{
    // The comparisons are phrased so that NaN fails the first one and lands on 0.
    const float clamped = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f;
    // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 32768, and 1 gives 65535.5, cut
    // to 65535, so the result stays within 16 bits.
    return static_cast<uint32_t>(clamped * 65535.0f + 0.5f);
}

// A place between key index and key index + 1; fraction 0 is wholly the first key, 256 wholly the
// second.
struct GradientSegment
{
    int index;
    uint32_t fraction; // 0..256
};

// The keys around position and how far along they are. Times read from data
// may be out of order: the fraction stays within 0..256 whatever they hold.
// The products fit 32 bits: an offset is at most 65535.
GradientSegment FindGradientSegment(const uint16_t* const times, const int count, const uint32_t position)
{
    // Needs at least two keys: the last segment starts at count - 2, and both of its ends are
    // read.
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    // Before the first key or after the last the position sticks to that key, so the end colours
    // extend outwards.
    const uint32_t p = std::max(first, std::min(position, last));
    int index = 0;
    // The comparison is strict, so a position exactly on an inner key ends the segment to its
    // left. With times 0, 32768 and 65535, position 32768 gives index 0 and fraction 256, which is
    // still the middle key.
    while (index < count - 2 && times[index + 1] < p)
        ++index;
    const uint32_t from = times[index];
    const uint32_t to = times[index + 1];
    const uint32_t offset = p > from ? p - from : 0;
    // Two keys at the same time would give a zero span; 1 stands in to keep the division valid.
    const uint32_t span = to > from ? to - from : 1;
    // Between times 0 and 65535, position 16384 gives 16384 after the division and 64 after the
    // shift, a quarter of the way. The cap matters when unordered times put the position beyond
    // the segment's end.
    return GradientSegment{index, std::min((offset * 65536u / span) >> 8, 256u)};
}

// Destroys the record and clears the slot, which makes a repeated Cleanup harmless. The slot is
// untyped, so Record and label must be those the record was created with.
template <class Record>
void FreeValueRecord(const ScriptingPtrArg self, const MemoryLabel label)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<Record*>(*slot), label);
    *slot = nullptr;
}

// Stores a new record in the managed object; one left there by an earlier
// construction is freed first.
template <class Record>
Record* CreateValueRecord(const ScriptingPtrArg self, const MemoryLabel label)
{
    void** const slot = self.GetPtrSlot();
    // Without a slot there is nowhere to keep the record, so nothing is allocated and the caller
    // gets null.
    if (slot == nullptr)
        return nullptr;
    FreeValueRecord<Record>(self, label);
    Record* const record = NewWithLabel<Record>(label);
    *slot = record;
    return record;
}

// Gradient: the record is owned by the managed object's m_Ptr.

void Gradient_Init(const ScriptingPtrArg self)
{
    CreateValueRecord<Gradient>(self, MemoryLabel::Default);
}

void Gradient_Cleanup(const ScriptingPtrArg self)
{
    FreeValueRecord<Gradient>(self, MemoryLabel::Default);
}

void Gradient_INTERNAL_CALL_Evaluate(const ScriptingPtrArg self, const float time, ColorRGBAf* const value)
{
    // The colour is computed in 8 bits per channel and only then scaled to floats, so a channel
    // takes one of 256 values; 128 arrives as about 0.502.
    const ColorRGBA32 color = EvaluateGradientFixedPoint(*self.GetRef<Gradient>(), time);
    *ScriptingArgumentCheckNotNull(value) =
        ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

// Whether a managed key array may replace the gradient's keys; logs why not.
bool GradientKeysAccepted(const ScriptingArray keys, const char* const kind, const char* const shortKind)
{
    // Only a null array is refused here; an empty one passes and reaches the setter as zero keys.
    ErrorAndReturnValueIf(keys == nullptr, FormatString("SetKeys: Invalid input %sKey array", kind), false);
    const int count = ScriptingArrayLength(keys);
    // Exactly kMaxKeys is still accepted.
    ErrorAndReturnValueIf(count > Gradient::kMaxKeys,
                          FormatString("Max number of %s keys is %d (given %d)", shortKind, Gradient::kMaxKeys, count),
                          false);
    return true;
}

// Returns a pointer into the managed array itself, without a copy, so it is good only while the
// array stays in place. Key must have the layout and size of the managed element. An empty array
// has no element 0 to address and gives null.
template <class Key>
const Key* ValueArrayElements(const ScriptingArray array)
{
    return ScriptingArrayLength(array) != 0 ? static_cast<const Key*>(ScriptingArrayElementPtr(array, 0, sizeof(Key)))
                                            : nullptr;
}

// The record is checked only once the keys are accepted: refused keys on a
// disposed gradient log instead of raising.
void Gradient_set_colorKeys(const ScriptingPtrArg self, const ScriptingArray keys)
{
    if (!GradientKeysAccepted(keys, "Color", "color"))
        return;
    self.GetRef<Gradient>()->SetColorKeys(ValueArrayElements<Gradient::ColorKey>(keys), ScriptingArrayLength(keys));
}

void Gradient_set_alphaKeys(const ScriptingPtrArg self, const ScriptingArray keys)
{
    if (!GradientKeysAccepted(keys, "Alpha", "alpha"))
        return;
    self.GetRef<Gradient>()->SetAlphaKeys(ValueArrayElements<Gradient::AlphaKey>(keys), ScriptingArrayLength(keys));
}

// AnimationCurve: the record is owned by the managed object's m_Ptr.

void SetCurveKeys(AnimationCurve& curve, const ScriptingArray keys)
{
    // For an empty array this is null with length 0, which Assign receives as an empty range.
    const Keyframe* const first = ValueArrayElements<Keyframe>(keys);
    curve.Assign(first, first + ScriptingArrayLength(keys));
    // Invalid keys go before the sort: a NaN time would break the strict ordering std::sort
    // depends on.
    curve.StripInvalidKeys();
    curve.InvalidateCache();
    // Evaluation needs keys in time order, while scripts may pass them in any. The sort is not
    // stable, so keys with equal times may change places.
    std::sort(curve.m_Curve.begin(), curve.m_Curve.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // The sort writes to the key array directly, behind the curve's own methods, so whatever was
    // cached has to be dropped again.
    curve.InvalidateCache();
}

void AnimationCurve_Init(const ScriptingPtrArg self, const ScriptingArray keys)
{
    AnimationCurve* const curve = CreateValueRecord<AnimationCurve>(self, MemoryLabel::Animation);
    // Null keys are allowed and leave the curve as its constructor made it.
    if (curve != nullptr && keys != nullptr)
        SetCurveKeys(*curve, keys);
}

void AnimationCurve_Cleanup(const ScriptingPtrArg self)
{
    // Same label as in Init; the other two record types use Default.
    FreeValueRecord<AnimationCurve>(self, MemoryLabel::Animation);
}

float AnimationCurve_Evaluate(const ScriptingPtrArg self, const float time)
{
    return self.GetRef<AnimationCurve>()->Evaluate(time);
}

// RectOffset: a zeroed record owned by the managed object's m_Ptr, unless
// the object borrows a style's record (it then never frees it).

void RectOffset_Init(const ScriptingPtrArg self)
{
    CreateValueRecord<RectOffset>(self, MemoryLabel::Default);
}

void RectOffset_Cleanup(const ScriptingPtrArg self)
{
    FreeValueRecord<RectOffset>(self, MemoryLabel::Default);
}

// clang-format off
int32_t RectOffset_get_left(const ScriptingPtrArg self) { return self.GetRef<RectOffset>()->m_Left; }
// The edge accessors work on the live record and raise through GetRef once the object has been
// disposed.
int32_t RectOffset_get_right(const ScriptingPtrArg self) { return self.GetRef<RectOffset>()->m_Right; }
int32_t RectOffset_get_top(const ScriptingPtrArg self) { return self.GetRef<RectOffset>()->m_Top; }
int32_t RectOffset_get_bottom(const ScriptingPtrArg self) { return self.GetRef<RectOffset>()->m_Bottom; }
void RectOffset_set_left(const ScriptingPtrArg self, const int32_t value) { self.GetRef<RectOffset>()->m_Left = value; }
void RectOffset_set_right(const ScriptingPtrArg self, const int32_t value) { self.GetRef<RectOffset>()->m_Right = value; }
void RectOffset_set_top(const ScriptingPtrArg self, const int32_t value) { self.GetRef<RectOffset>()->m_Top = value; }
void RectOffset_set_bottom(const ScriptingPtrArg self, const int32_t value) { self.GetRef<RectOffset>()->m_Bottom = value; }
// clang-format on

int32_t RectOffset_get_horizontal(const ScriptingPtrArg self)
{
    const RectOffset& offset = *self.GetRef<RectOffset>();
    return offset.m_Left + offset.m_Right;
}

int32_t RectOffset_get_vertical(const ScriptingPtrArg self)
{
    const RectOffset& offset = *self.GetRef<RectOffset>();
    return offset.m_Top + offset.m_Bottom;
}

// Copies the four edges in a single call, sparing the managed side four separate transitions.
void RectOffset_Internal_GetEdges(const ScriptingPtrArg self, RectOffset* const value)
{
    *ScriptingArgumentCheckNotNull(value) = *self.GetRef<RectOffset>();
}

void RectOffset_INTERNAL_CALL_Remove(const ScriptingPtrArg self, const Rectf* const rect, Rectf* const value)
{
    // Moves the origin in by left and top and shrinks the size by both edges of each axis. Rect
    // (10, 10, 100, 50) with left 5, right 15, top 2, bottom 8 becomes (15, 12, 80, 40). Nothing
    // is clamped, so edges wider than the rect give a negative size. The result is built before it
    // is stored, so rect and value may be the same object.
    const RectOffset& offset = *self.GetRef<RectOffset>();
    const Rectf& in = *ScriptingArgumentCheckNotNull(rect);
    *ScriptingArgumentCheckNotNull(value) = Rectf(in.x + float(offset.m_Left), in.y + float(offset.m_Top),
                                                  in.width - float(offset.m_Left) - float(offset.m_Right),
                                                  in.height - float(offset.m_Top) - float(offset.m_Bottom));
}

int32_t LayerMask_NameToLayer(const ScriptingStringArg name)
{
    const TagManager* const tags = GetTagManager();
    // A missing tag manager and a null name both answer -1, without raising.
    if (tags == nullptr || name.IsNull())
        return -1;
    return tags->NameToLayer(name.ToCpp().c_str());
}

// Rotations: pure functions on values passed by reference.

void Quaternion_INTERNAL_CALL_AngleAxis(const float angle, const Vector3f* const axis, Quaternionf* const value)
{
    const Vector3f& v = *ScriptingArgumentCheckNotNull(axis);
    Quaternionf& out = *ScriptingArgumentCheckNotNull(value);
    const float length = Magnitude(v);
    // An axis too short to give a direction yields the identity. The negated comparison also
    // catches a NaN length, which would pass a plain "less than" test.
    if (!(length > 1e-6f))
    {
        out = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    // Degrees to radians, then halved, as quaternions store the half angle. For 180 degrees around
    // (0, 2, 0) this is pi/2, and dividing by the axis length gives (0, 1, 0) with w about 0.
    const float halfAngle = angle / 360.0f * 2.0f * 3.14159265358979323846f * 0.5f;
    const Vector3f imaginary = v * std::sin(halfAngle) / length;
    out = Quaternionf(imaginary.x, imaginary.y, imaginary.z, std::cos(halfAngle));
}

// Keeps Slerp and Lerp from extrapolating: 1.5 acts as 1, while -0.2 and NaN act as 0.
float ClampInterpolation(const float t)
{
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

void Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* const a, const Quaternionf* const b, const float t,
                                    Quaternionf* const value)
{
    *ScriptingArgumentCheckNotNull(value) =
        Slerp(*ScriptingArgumentCheckNotNull(a), *ScriptingArgumentCheckNotNull(b), ClampInterpolation(t));
}

void Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* const a, const Quaternionf* const b, const float t,
                                   Quaternionf* const value)
{
    const Quaternionf& from = *ScriptingArgumentCheckNotNull(a);
    Quaternionf to = *ScriptingArgumentCheckNotNull(b);
    // A quaternion and its negation are the same rotation; flipping the target when the dot
    // product is negative makes the blend take the shorter way.
    if (Dot(from, to) < 0.0f)
        to = -to;
    // A straight blend of two unit quaternions is shorter than 1 in between, hence the division by
    // its length. After the flip, that length cannot fall below about 0.707 for unit inputs.
    const Quaternionf mixed = from + (to - from) * ClampInterpolation(t);
    *ScriptingArgumentCheckNotNull(value) = mixed / Magnitude(mixed);
}

void Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* const q, Quaternionf* const value)
{
    // Negating the vector part is the inverse only for a unit quaternion; the input is not
    // normalised here.
    const Quaternionf& in = *ScriptingArgumentCheckNotNull(q);
    *ScriptingArgumentCheckNotNull(value) = Quaternionf(-in.x, -in.y, -in.z, in.w);
}

void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* const q, Vector3f* const value)
{
    const Quaternionf& in = *ScriptingArgumentCheckNotNull(q);
    const float length = Magnitude(in);
    // The conversion gets a unit quaternion; one too short to divide by its length is treated as
    // no rotation.
    const Quaternionf unit = length < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : in / length;
    *ScriptingArgumentCheckNotNull(value) = QuaternionToEuler(unit, kZXYRotationOrder);
}

void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* const euler, Quaternionf* const value)
{
    *ScriptingArgumentCheckNotNull(value) = EulerToQuaternion(*ScriptingArgumentCheckNotNull(euler), kZXYRotationOrder);
}

void Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* const position, const Quaternionf* const rotation,
                                 const Vector3f* const scale, Matrix4x4f* const value)
{
    // All four pointers pass the null check before SetTRS runs, so a raised exception leaves the
    // output matrix untouched.
    ScriptingArgumentCheckNotNull(value)->SetTRS(*ScriptingArgumentCheckNotNull(position),
                                                 *ScriptingArgumentCheckNotNull(rotation),
                                                 *ScriptingArgumentCheckNotNull(scale));
}
} // namespace

// Blends colour and alpha separately, since each has its own key times and count, though both read
// their values from the same m_Keys array.
ColorRGBA32 EvaluateGradientFixedPoint(const Gradient& gradient, const float time)
{
    const uint32_t position = GradientPosition(time);
    // Stored counts are forced into 2..kMaxKeys, because the segment search and the blend read a
    // pair of keys and must stay inside the arrays.
    const int colorCount = std::clamp<int>(gradient.m_NumColorKeys, 2, Gradient::kMaxKeys);
    const int alphaCount = std::clamp<int>(gradient.m_NumAlphaKeys, 2, Gradient::kMaxKeys);

    const GradientSegment colorSegment = FindGradientSegment(gradient.m_ColorTimes, colorCount, position);
    const uint32_t from = gradient.m_Keys[colorSegment.index].GetUInt32();
    const uint32_t to = gradient.m_Keys[colorSegment.index + 1].GetUInt32();
    // Two channels are blended per call, held in alternate bytes so that each has room for its
    // product. The shift by 8 moves the other pair into those bytes, and the shift back returns
    // it.
    const uint32_t redBlue = LerpTwoChannels(from, to, colorSegment.fraction);
    const uint32_t greenAlpha = LerpTwoChannels(from >> 8, to >> 8, colorSegment.fraction) << 8;
    ColorRGBA32 color = ColorRGBA32::FromUInt32(redBlue | greenAlpha);

    // The alpha blended along with green followed the colour times, so it is replaced using the
    // alpha keys' own segment.
    const GradientSegment alphaSegment = FindGradientSegment(gradient.m_AlphaTimes, alphaCount, position);
    // Signed, because the difference may be negative: from 255 to 0 at fraction 128 the product is
    // -32640, the shift gives -128, and the result is 127.
    const int32_t alphaFrom = gradient.m_Keys[alphaSegment.index].a;
    const int32_t alphaTo = gradient.m_Keys[alphaSegment.index + 1].a;
    // Floor division, as the two-channel form rounds.
    color.a = static_cast<uint8_t>(alphaFrom + ((int32_t(alphaSegment.fraction) * (alphaTo - alphaFrom)) >> 8));
    return color;
}

void RegisterValueBindings()
{
    // Init and Cleanup must stay registered as a pair for each record class, since Cleanup is what
    // frees the record Init stored.
    RegisterInternalCall("DerozEngine.Gradient::Init", &Gradient_Init);
    RegisterInternalCall("DerozEngine.Gradient::Cleanup", &Gradient_Cleanup);
    RegisterInternalCall("DerozEngine.Gradient::INTERNAL_CALL_Evaluate", &Gradient_INTERNAL_CALL_Evaluate);
    RegisterInternalCall("DerozEngine.Gradient::set_colorKeys", &Gradient_set_colorKeys);
    RegisterInternalCall("DerozEngine.Gradient::set_alphaKeys", &Gradient_set_alphaKeys);
    RegisterInternalCall("DerozEngine.AnimationCurve::Init", &AnimationCurve_Init);
    RegisterInternalCall("DerozEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
    RegisterInternalCall("DerozEngine.AnimationCurve::Evaluate", &AnimationCurve_Evaluate);
    RegisterInternalCall("DerozEngine.RectOffset::Init", &RectOffset_Init);
    RegisterInternalCall("DerozEngine.RectOffset::Cleanup", &RectOffset_Cleanup);
    RegisterInternalCall("DerozEngine.RectOffset::get_left", &RectOffset_get_left);
    RegisterInternalCall("DerozEngine.RectOffset::set_left", &RectOffset_set_left);
    RegisterInternalCall("DerozEngine.RectOffset::get_right", &RectOffset_get_right);
    RegisterInternalCall("DerozEngine.RectOffset::set_right", &RectOffset_set_right);
    RegisterInternalCall("DerozEngine.RectOffset::get_top", &RectOffset_get_top);
    RegisterInternalCall("DerozEngine.RectOffset::set_top", &RectOffset_set_top);
    RegisterInternalCall("DerozEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
    RegisterInternalCall("DerozEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
    RegisterInternalCall("DerozEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
    RegisterInternalCall("DerozEngine.RectOffset::get_vertical", &RectOffset_get_vertical);
    RegisterInternalCall("DerozEngine.RectOffset::Internal_GetEdges", &RectOffset_Internal_GetEdges);
    RegisterInternalCall("DerozEngine.RectOffset::INTERNAL_CALL_Remove", &RectOffset_INTERNAL_CALL_Remove);
    RegisterInternalCall("DerozEngine.LayerMask::NameToLayer", &LayerMask_NameToLayer);
    RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_AngleAxis", &Quaternion_INTERNAL_CALL_AngleAxis);
    RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Slerp", &Quaternion_INTERNAL_CALL_Slerp);
    RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Lerp", &Quaternion_INTERNAL_CALL_Lerp);
    RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Inverse", &Quaternion_INTERNAL_CALL_Inverse);
    RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                         &Quaternion_INTERNAL_CALL_Internal_ToEulerRad);
    RegisterInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                         &Quaternion_INTERNAL_CALL_Internal_FromEulerRad);
    RegisterInternalCall("DerozEngine.Matrix4x4::INTERNAL_CALL_TRS", &Matrix4x4_INTERNAL_CALL_TRS);
}
