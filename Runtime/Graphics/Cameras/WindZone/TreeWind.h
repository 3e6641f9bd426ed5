#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

// The process-wide generator of gust timing: xorshift128, each draw the 23
// low bits of the new fourth word times 2^-23. Main thread only.
struct TreeWindRandomState
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};
// The state every process starts from.
constexpr TreeWindRandomState kTreeWindRandomStart = {0u, 1u, 0x6C078966u, 0x714ACB3Fu};
// Replaces the generator's state (tests inject their own).
void SetTreeWindRandomState(const TreeWindRandomState& state);
// A value in [0, 1).
float TreeWindRandom01();

// The wind state of one animated tree: blends direction and strength toward
// targets over response times, raises gusts, runs ten oscillators and turns
// all of it into the fifteen four-float vectors that animate vegetation.
class TreeWind
{
public:
    static constexpr int kParameterCount = 333;
    static constexpr int kVectorCount = 15;
    // Parameter entries the state reads directly.
    enum Parameter
    {
        kFrequencyScale = 100,
        kGlobalMotionSpeed = 316,
        kGustFrequency = 322,
        kGustStrengthMin = 323,
        kGustStrengthMax = 324,
        kGustDurationMin = 325,
        kGustDurationMax = 326,
        kGustRiseScalar = 327,
        kGustFallScalar = 328,
        kAnchorX = 329,
        kAnchorDistance = 332,
    };

    TreeWind();

    // New targets, blended from the time of the last update: the direction
    // over up to directionResponse seconds (half of it for an unchanged
    // direction), the strength likewise over strengthResponse.
    void SetDirectionAndStrength(const Vector3f& direction, float strength);
    // Time-stamps a state that is not drawn, so its next Advance does not see
    // a huge elapsed time.
    void SetTime(double time) { m_LastTime = time; }
    // Moves the state to time and writes the vectors; disabled writes the
    // rest values. The first call sees elapsed 0.
    void Advance(bool enabled, double time);
    void UpdateGust(double time, float elapsed);
    Vector3f GetAnchor() const;

    // The ten floats at Q[first] sampled at the wind value b in [0, 1].
    float SampleCurve(int first, float b) const;
    const float* GetVector(const int index) const { return m_Vectors[index]; }
    float GetCurrentStrength() const { return m_Strength; }
    const Vector3f& GetCurrentDirection() const { return m_Direction; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    float GetCurrentGust() const { return m_Gust; }

    // Tuning, set by the renderer that owns the tree.
    float strengthResponse;
    float directionResponse;
    float anchorOffset;
    float anchorDistanceScale;
    float parameters[kParameterCount];
    // Scale two branch values by Q[332].
    bool scaleBranchWhip;
    bool scaleBranchTurbulence;
    bool gustsEnabled;

private:
    void WriteRestVectors();
    void WriteVectors(float b);

    float m_Strength;
    float m_TargetStrength;
    float m_StartStrength;
    double m_StrengthStart;
    double m_StrengthEnd;
    Vector3f m_Direction;
    Vector3f m_TargetDirection;
    Vector3f m_MidDirection;
    Vector3f m_StartDirection;
    double m_DirectionStart;
    double m_DirectionEnd;
    double m_LastTime;

    float m_Gust;
    float m_GustTarget;
    double m_GustStart;
    float m_GustStartStrength;
    double m_GustRiseEnd;
    double m_GustHoldEnd;
    double m_GustFallEnd;

    float m_GlobalMotion[2];
    float m_OscillatorDelta[10];
    float m_Oscillator[10];
    float m_Vectors[kVectorCount][4];
};
