/*
 * Simulates how wind acts on one tree and packs the result into shader vectors. New targets start
 * timed blends; each advance then updates the gust, direction and strength, adds strength and gust
 * into one wind value from 0 to 1, and uses it to sample ten-point curves in the parameter table.
 * Those curves drive the oscillators and fill most of the output. Targets are timed from the last
 * advance, so they should be set just before it. All trees draw gust timing from one random
 * generator, so the order in which they are updated affects their gusts.
 */
#include "Runtime/Graphics/Cameras/WindZone/TreeWind.h"

#include <cmath>
#include <cstring>

namespace
{
TreeWindRandomState g_TreeWindRandom = kTreeWindRandomStart;

// a * r + b * (1 - r) for a fresh r.
float TreeWindRandomBetween(const float a, const float b)
{
    // r can be 0 but not 1, so the result can be b, while a is only approached.
    const float r = TreeWindRandom01();
    return a * r + b * (1.0f - r);
}

float ClampTreeWind01(const float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The blend fraction of [start, end] at time; an empty interval is complete.
float TreeWindBlendFraction(const double time, const double start, const double end)
{
    if (!(end > start))
        return 1.0f;
    return ClampTreeWind01(float((time - start) / (end - start)));
}

Vector3f NormalizeTreeWind(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// The exponent is 12g - 6, so g = 0 gives about 0.0025, 0.5 gives 0.5 and 1 gives about 0.9975.
// The curve doesn't quite reach 0 or 1 at its ends.
float GustSigmoid(const float g)
{
    return 1.0f / (1.0f + std::exp(-(6.0f * g - 6.0f * (1.0f - g))));
}

void SetTreeWindVector(float* v, const float x, const float y, const float z, const float w)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}
} // namespace

void SetTreeWindRandomState(const TreeWindRandomState& state)
{
    g_TreeWindRandom = state;
}

float TreeWindRandom01()
{
    TreeWindRandomState& s = g_TreeWindRandom;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return float(s.w & 0x7FFFFFu) * (1.0f / 8388608.0f);
}

// The last time of -1 marks a state that was never advanced, which makes the first elapsed time 0.
// The rest vectors are written at once so that GetVector is usable before the first Advance.
TreeWind::TreeWind()
    : strengthResponse(0.0f), directionResponse(0.0f), anchorOffset(0.0f), anchorDistanceScale(0.0f),
      scaleBranchWhip(false), scaleBranchTurbulence(false), gustsEnabled(false), m_Strength(0.0f),
      m_TargetStrength(0.0f), m_StartStrength(0.0f), m_StrengthStart(0.0), m_StrengthEnd(0.0),
      m_Direction(1.0f, 0.0f, 0.0f), m_TargetDirection(1.0f, 0.0f, 0.0f), m_MidDirection(1.0f, 0.0f, 0.0f),
      m_StartDirection(1.0f, 0.0f, 0.0f), m_DirectionStart(0.0), m_DirectionEnd(0.0), m_LastTime(-1.0), m_Gust(0.0f),
      m_GustTarget(0.0f), m_GustStart(0.0), m_GustStartStrength(0.0f), m_GustRiseEnd(0.0), m_GustHoldEnd(0.0),
      m_GustFallEnd(0.0)
{
    std::memset(parameters, 0, sizeof(parameters));
    std::memset(m_GlobalMotion, 0, sizeof(m_GlobalMotion));
    std::memset(m_OscillatorDelta, 0, sizeof(m_OscillatorDelta));
    std::memset(m_Oscillator, 0, sizeof(m_Oscillator));
    std::memset(m_Vectors, 0, sizeof(m_Vectors));
    WriteRestVectors();
}

void TreeWind::SetDirectionAndStrength(const Vector3f& direction, const float strength)
{
    const double t0 = m_LastTime;
    // An unchanged target leaves a running blend alone. Restarting it on each frame would keep it
    // from finishing.
    if (!(direction == m_TargetDirection))
    {
        // e is 0 for the same direction and 1 for the opposite one, and the duration is the
        // response time multiplied by 0.5 + 0.5e. A right angle gives e = 0.5, so a response of 2
        // s turns in 1.5 s.
        const float e = 1.0f - (Dot(m_Direction, direction) + 1.0f) * 0.5f;
        m_DirectionStart = t0;
        m_DirectionEnd = t0 + double(directionResponse * (e + 0.5f * (1.0f - e)));
        m_StartDirection = m_Direction;
        m_TargetDirection = direction;
        // Going through a normalized midpoint keeps wide turns even. For exactly opposite
        // directions the midpoint is zero, so the direction flips halfway.
        m_MidDirection = NormalizeTreeWind((m_Direction + direction) * 0.5f);
    }
    if (strength != m_TargetStrength)
    {
        const float f = std::fabs(strength - m_Strength);
        m_StrengthStart = t0;
        m_StrengthEnd = t0 + double(strengthResponse * (f + 0.5f * (1.0f - f)));
        m_StartStrength = m_Strength;
        m_TargetStrength = strength;
    }
}

// Ten points span b from 0 to 1. For b = 0.5, c is 4.5, so the result is the mean of points 4 and
// 5; b = 1 gives index 9 and returns the last point without reading beyond it. The caller must
// leave ten entries from first on.
float TreeWind::SampleCurve(const int first, const float b) const
{
    const float c = 9.0f * b;
    const int i = int(c);
    if (i > 8)
        return parameters[first + 9];
    if (i < 0)
        return parameters[first];
    const float f = c - float(i);
    return parameters[first + i] * (1.0f - f) + parameters[first + i + 1] * f;
}

// Raises or lowers the wind direction by anchorOffset, normalizes it again and steps from the
// anchor parameters along it by the scaled distance.
Vector3f TreeWind::GetAnchor() const
{
    const Vector3f u = NormalizeTreeWind(Vector3f(m_Direction.x, m_Direction.y + anchorOffset, m_Direction.z));
    return Vector3f(parameters[kAnchorX], parameters[kAnchorX + 1], parameters[kAnchorX + 2]) +
           u * (parameters[kAnchorDistance] * anchorDistanceScale);
}

void TreeWind::Advance(const bool enabled, const double time)
{
    const float elapsed = m_LastTime < 0.0 ? 0.0f : float(time - m_LastTime);
    // Stored before the disabled return too, so switching the wind back on doesn't produce one
    // huge step.
    m_LastTime = time;
    if (!enabled)
    {
        WriteRestVectors();
        return;
    }
    if (gustsEnabled)
        UpdateGust(time, elapsed);

    float h = m_DirectionStart == m_DirectionEnd ? 1.0f : TreeWindBlendFraction(time, m_DirectionStart, m_DirectionEnd);
    // Half linear, half smoothstep: 0.25 becomes (0.25 + 0.15625) / 2, about 0.203. Values below
    // 0.5 cover the way to the midpoint, the rest the way from there to the target.
    h = 0.5f * h + 0.5f * h * h * (3.0f - 2.0f * h);
    const Vector3f blended = h < 0.5f ? m_StartDirection + (m_MidDirection - m_StartDirection) * (2.0f * h)
                                      : m_MidDirection + (m_TargetDirection - m_MidDirection) * (2.0f * (h - 0.5f));
    m_Direction = NormalizeTreeWind(blended);

    // A zero response time jumps to the target, as the direction does.
    const float v = TreeWindBlendFraction(time, m_StrengthStart, m_StrengthEnd);
    const float w = v * v * (3.0f - 2.0f * v);
    m_Strength = m_TargetStrength * w + m_StartStrength * (1.0f - w);

    // Strength may exceed 1 in strong wind; the clamp keeps the curve samples in range.
    const float b = ClampTreeWind01(m_Strength + m_Gust);
    m_GlobalMotion[0] += elapsed * parameters[kGlobalMotionSpeed] * m_Direction.x * b;
    m_GlobalMotion[1] += elapsed * parameters[kGlobalMotionSpeed] * m_Direction.y * b;
    for (int j = 0; j < 10; ++j)
    {
        // Oscillator j takes its speed from the curve at parameter 10j. Adding up speed times
        // elapsed time keeps the phase continuous when the wind changes.
        m_OscillatorDelta[j] = elapsed * SampleCurve(10 * j, b);
        m_Oscillator[j] += m_OscillatorDelta[j];
    }
    WriteVectors(b);
}

void TreeWind::UpdateGust(const double time, const float elapsed)
{
    const float* const q = parameters;
    const bool ended = m_GustFallEnd < time;
    const bool holding = m_GustRiseEnd < time && m_GustHoldEnd > time;
    // The draw scales with elapsed just as the threshold does, so the chance is kGustFrequency
    // percent per update whatever the frame length: 5 means 5 percent. With elapsed 0 no gust
    // starts. A gust may replace one that is holding, but not one that is rising or falling.
    if ((ended || holding) && TreeWindRandomBetween(0.0f, elapsed) < q[kGustFrequency] * elapsed * 0.01f)
    {
        m_GustStart = time;
        m_GustStartStrength = m_Gust;
        const float target = TreeWindRandomBetween(q[kGustStrengthMin], q[kGustStrengthMax]);
        // Leaves room for the steady strength: at strength 0.7 a target of 0.5 is cut to 0.3, so
        // that both together reach 1.
        m_GustTarget = target < 1.0f - m_Strength ? target : 1.0f - m_Strength;
        const float difference = std::fabs(m_GustTarget - m_Strength);
        // Equals strengthResponse * (0.5 + 0.5 * difference). A response of 4 and a difference of
        // 0.5 give 3, so the rise lasts 3 to 6 seconds times its scalar.
        const float span = strengthResponse * difference + 0.5f * strengthResponse * (1.0f - difference);
        const float rise = m_GustTarget > m_Gust ? q[kGustRiseScalar] : q[kGustFallScalar];
        m_GustRiseEnd = time + double(rise * TreeWindRandomBetween(span, 2.0f * span));
        m_GustHoldEnd = m_GustRiseEnd + double(TreeWindRandomBetween(q[kGustDurationMin], q[kGustDurationMax]));
        m_GustFallEnd = m_GustHoldEnd + double(q[kGustFallScalar] * TreeWindRandomBetween(2.0f * span, 3.0f * span));
    }

    if (time < m_GustRiseEnd)
    {
        const float g = float((time - m_GustStart) / (m_GustRiseEnd - m_GustStart));
        const float s = GustSigmoid(g);
        m_Gust = m_GustTarget * s + m_GustStartStrength * (1.0f - s);
    }
    else if (m_GustFallEnd > 0.0 && time > m_GustHoldEnd)
    {
        // A fall of no length is over at once.
        const float g =
            m_GustFallEnd > m_GustHoldEnd ? float((time - m_GustHoldEnd) / (m_GustFallEnd - m_GustHoldEnd)) : 1.0f;
        const float s = 0.5f * g + 0.5f * GustSigmoid(g);
        m_Gust = m_GustTarget * (1.0f - s);
    }
    // After the fall, g goes on growing past 1 and the formula turns negative; the clamps below
    // then hold the gust at 0 until the next one. The negated comparison also turns a NaN into 1.
    if (!(m_Gust < 1.0f))
        m_Gust = 1.0f;
    if (!(m_Gust > 0.0f))
        m_Gust = 0.0f;
}

void TreeWind::WriteRestVectors()
{
    SetTreeWindVector(m_Vectors[0], 1.0f, 0.0f, 0.0f, 0.0f);
    SetTreeWindVector(m_Vectors[1], 0.0f, 0.0f, 1.0f, 1.0f);
    for (int i = 2; i < kVectorCount; ++i)
        SetTreeWindVector(m_Vectors[i], 0.0f, 0.0f, 0.0f, 0.0f);
    // These three places and the 1s in vector 1 are where WriteVectors puts parameters or a
    // reciprocal, so they rest at 1, not 0.
    m_Vectors[8][2] = 1.0f;
    m_Vectors[11][2] = 1.0f;
    m_Vectors[14][3] = 1.0f;
}

// Indices passed to curve() start ten-point curves sampled at b, while q[...] reads a single
// number. The vector order must match the shader names that the property sheets use.
void TreeWind::WriteVectors(const float b)
{
    const float* const q = parameters;
    const auto curve = [this, b](const int first) { return SampleCurve(first, b); };
    // Divides by a curve value unless it is below the float epsilon.
    const auto ratio = [](const float numerator, const float denominator)
    { return denominator < 1.1920929e-7f ? 0.0f : numerator / denominator; };

    SetTreeWindVector(m_Vectors[0], m_Direction.x, m_Direction.y, m_Direction.z, b);
    SetTreeWindVector(m_Vectors[1], m_Oscillator[0], curve(102),
                      q[kFrequencyScale] == 0.0f ? 1.0f : 1.0f / q[kFrequencyScale], q[101]);
    SetTreeWindVector(m_Vectors[2], m_Oscillator[1], curve(122), m_Oscillator[2], curve(155));
    SetTreeWindVector(m_Vectors[3], q[153], q[154], q[186], q[187]);
    SetTreeWindVector(m_Vectors[4], curve(142), curve(175), 0.0f, 0.0f);
    const Vector3f anchor = GetAnchor();
    const float n = Magnitude(anchor);
    // Stores the anchor as a unit direction with its length in the fourth float; a zero anchor
    // would otherwise divide by zero.
    if (n > 0.0f)
        SetTreeWindVector(m_Vectors[5], anchor.x / n, anchor.y / n, anchor.z / n, n);
    else
        SetTreeWindVector(m_Vectors[5], 0.0f, 0.0f, 0.0f, 0.0f);
    SetTreeWindVector(m_Vectors[6], curve(112), curve(132) * (scaleBranchWhip ? q[kAnchorDistance] : 1.0f),
                      curve(165) * (scaleBranchTurbulence ? q[kAnchorDistance] : 1.0f), 0.0f);
    SetTreeWindVector(m_Vectors[7], q[152], q[185], 0.0f, 0.0f);
    SetTreeWindVector(m_Vectors[8], m_Oscillator[3], curve(188), q[243], 0.0f);
    SetTreeWindVector(m_Vectors[9], m_Oscillator[4], curve(198), curve(208), curve(218));
    // Curve 50 is the speed curve of oscillator 5, and curve 80 below that of oscillator 8. A
    // speed of 1.5 with q[238] = 0.3 gives 10 * 0.3 / 1.5 = 2; a stopped oscillator gives 0.
    SetTreeWindVector(m_Vectors[10], curve(228), ratio(10.0f * q[238], curve(50)), m_Oscillator[5], 0.0f);
    SetTreeWindVector(m_Vectors[11], m_Oscillator[6], curve(244), q[299], 0.0f);
    SetTreeWindVector(m_Vectors[12], m_Oscillator[7], curve(254), curve(264), curve(274));
    SetTreeWindVector(m_Vectors[13], curve(284), ratio(10.0f * q[294], curve(80)), m_Oscillator[8], 0.0f);
    SetTreeWindVector(m_Vectors[14], m_Oscillator[9], curve(300), q[310], q[311]);
}
