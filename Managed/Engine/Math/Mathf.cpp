/*
 * Implements the scalar math that the header does not define inline. The trigonometric functions,
 * Pow and Log compute in double and narrow the result, rounding shares one half-to-even helper,
 * and the interpolation functions build on the inline Repeat, Clamp01 and Abs. Two lazily run
 * static constructors supply Epsilon, and the one for Mathf first runs the one for MathfInternal.
 */
#include "Managed/Engine/Math/Mathf.h"

#include <cmath>

#include "Managed/Engine/Math/FloatBits.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemRandomNumberGenerator.h"

namespace DerozEngineInternal
{
float MathfInternal::FloatMinNormal;
float MathfInternal::FloatMinDenormal;
bool MathfInternal::IsFlushToZeroEnabled;

namespace
{
void RunMathfInternalStaticConstructor()
{
    MathfInternal::FloatMinNormal = 1.17549435e-38f;
    MathfInternal::FloatMinDenormal = 1.401298e-45f;
    MathfInternal::IsFlushToZeroEnabled = true;
}

ManagedClassConstructor s_MathfInternalClassConstructor(&RunMathfInternalStaticConstructor);
} // namespace

void MathfInternal::EnsureInitialized()
{
    s_MathfInternalClassConstructor.EnsureRun();
}
} // namespace DerozEngineInternal

namespace DerozEngine
{
using DerozEngineInternal::MathfInternal;

float Mathf::Epsilon;

namespace
{
void RunMathfStaticConstructor()
{
    // Must come first: before it runs, the flag is false and both limits are zero, so Epsilon
    // would become 0.
    MathfInternal::EnsureInitialized();
    Mathf::Epsilon =
        MathfInternal::IsFlushToZeroEnabled ? MathfInternal::FloatMinNormal : MathfInternal::FloatMinDenormal;
}

ManagedClassConstructor s_MathfClassConstructor(&RunMathfStaticConstructor);

// Half to even in double precision: the fraction is compared with exactly
// one half, so values just below a half never round up through d + 0.5.
double RoundHalfToEven(const float value)
{
    // Every float is exactly representable as a double, so the comparisons with one half are
    // exact.
    const double d = value;
    double integral;
    const double fraction = std::modf(d, &integral);
    if (d >= 0.0)
    {
        if (fraction != 0.5)
            return std::floor(d + 0.5);
        // A tie goes to the even neighbour: 2.5 has integral 2 and stays 2, 3.5 has integral 3 and
        // becomes 4.
        return std::fmod(integral, 2.0) == 0.0 ? integral : integral + 1.0;
    }
    // NaN also lands here, since it fails d >= 0.0, and passes through ceil as NaN.
    if (fraction != -0.5)
        return std::ceil(d - 0.5);
    // The mirror case: -2.5 gives -2 and -3.5 gives -4.
    return std::fmod(integral, 2.0) == 0.0 ? integral : integral - 1.0;
}
} // namespace

void Mathf::EnsureInitialized()
{
    s_MathfClassConstructor.EnsureRun();
}

float Mathf::Sin(const float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

float Mathf::Cos(const float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

float Mathf::Acos(const float f)
{
    return static_cast<float>(std::acos(static_cast<double>(f)));
}

float Mathf::Atan2(const float y, const float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Mathf::Pow(const float f, const float p)
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}

float Mathf::Log(const float f, const float p)
{
    const double a = f;
    const double newBase = p;
    if (std::isnan(a))
        return f;
    if (std::isnan(newBase))
        return p;
    // The logarithm of 1 is 0, so the division below would give an infinity or NaN depending on f.
    if (newBase == 1.0)
        return NAN;
    // These bases have an infinite logarithm, so the quotient would be a misleading zero for
    // ordinary f; f equal to 1 is let through and does give zero.
    if (a != 1.0 && (newBase == 0.0 || newBase == INFINITY))
        return NAN;
    return static_cast<float>(std::log(a) / std::log(newBase));
}

int32_t Mathf::CeilToInt(const float f)
{
    return SaturatingToInt32(Ceil(f));
}

int32_t Mathf::FloorToInt(const float f)
{
    return SaturatingToInt32(Floor(f));
}

float Mathf::Round(const float f)
{
    return static_cast<float>(RoundHalfToEven(f));
}

int32_t Mathf::RoundToInt(const float f)
{
    return SaturatingToInt32(RoundHalfToEven(f));
}

float Mathf::InverseLerp(const float a, const float b, const float value)
{
    // Avoids dividing by zero, which would give NaN or an infinity.
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float Mathf::PingPong(const float t, const float length)
{
    // With length 3 and t 4, repeated is 4 and the result is 3 - |4 - 3| = 2, on the way back
    // down.
    const float repeated = Repeat(t, length + length);
    return length - Abs(repeated - length);
}

float Mathf::LerpAngle(const float a, const float b, const float t)
{
    // From 350 to 10 the difference -340 repeats to 20, so halfway gives 360. A difference of 270
    // becomes -90 below.
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f)
        delta = delta - 360.0f;
    return Clamp01(t) * delta + a;
}

bool Mathf::Approximately(const float a, const float b)
{
    // Epsilon must be set before use: with 0 the strict comparison would reject two equal zeros.
    EnsureInitialized();
    return Abs(b - a) < Max(1e-06f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::SmoothDamp(const float current, const float target, float& currentVelocity, const float smoothTime,
                        const float maxSpeed, const float deltaTime)
{
    // The lower bound keeps the division for omega finite when smoothTime is zero or negative.
    const float smooth = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smooth;
    const float x = omega * deltaTime;
    // A rational approximation of exp(-x), the decay of a critically damped spring.
    const float decay = 1.0f / (((1.0f + x) + x * (x * 0.48f)) + x * (x * (x * 0.235f)));

    float change = current - target;
    const float maxChange = smooth * maxSpeed;
    if (change > maxChange)
        change = maxChange;
    if (change < -maxChange)
        change = -maxChange;
    // The target moved so that at most maxChange is covered this step.
    const float reachableTarget = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    float velocity = (currentVelocity - omega * temp) * decay;
    float output = reachableTarget + (change + temp) * decay;

    // Overshot: stop at the target.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = (target - target) / deltaTime;
    }
    currentVelocity = velocity;
    return output;
}

int64_t Mathf::RandomToLong(System::Security::Cryptography::RandomNumberGenerator* generator)
{
    System::Array* const array = System::Array::New(g_ManagedValueClass<uint8_t>, 8);
    if (array == nullptr)
        ThrowOutOfMemoryException();
    System::ArrayOf<uint8_t>* const bytes = System::ArrayOf<uint8_t>::From(array);
    // A null generator is caught here, after the array has been allocated.
    NullCheck(generator)->GetBytes(bytes);
    // Starting at byte 7 leaves byte 0 lowest: bytes 1, 2 and then zeros give 2 * 256 + 1 = 513.
    uint64_t value = 0;
    for (int index = 7; index >= 0; --index)
        value = (value << 8) | bytes->Data()[index];
    return static_cast<int64_t>(value & ~(uint64_t{1} << 63));
}
} // namespace DerozEngine
