#pragma once

#include <cstdint>

// Fixed values of the solver core (not settings).
constexpr float kSolverEpsilon = 1.1920929e-7f;
constexpr float kSolverMaxFloat = 3.4028235e38f;
constexpr float kSolverPi = 3.1415927f;
constexpr float kSolverLinearSlop = 0.005f;
constexpr float kSolverAngularSlop = 0.03490659f; // 2 degrees
constexpr float kSolverAABBMargin = 0.1f;
constexpr float kSolverAABBMultiplier = 2.0f;
constexpr int32_t kSolverMaxPolygonVertices = 8;
constexpr int32_t kSolverMaxManifoldPoints = 2;
constexpr int32_t kSolverMaxSubSteps = 8;
constexpr int32_t kSolverMaxTOIContacts = 32;
constexpr int32_t kSolverMaxTOIBodies = 64;
constexpr int32_t kSolverTOIPositionIterations = 20;
constexpr float kSolverTOIEndFraction = 1.0f - 10.0f * kSolverEpsilon;
constexpr int32_t kSolverMaxDistanceIterations = 20;
constexpr int32_t kSolverMaxTOIIterations = 20;
constexpr int32_t kSolverMaxTOIPushBackIterations = 8;
constexpr int32_t kSolverMaxTOIRootIterations = 50;
constexpr float kSolverMaxConditionNumber = 1000.0f;

// The eleven run-time tuning values. The solver reads them at each use; the
// 2D physics settings overwrite them when they are applied (angles already in
// radians, the two per-step limits also squared). Main thread only.
struct SolverTuning
{
    float shapeSkinRadius;
    float velocityThreshold;
    float maxLinearCorrection;
    float maxAngularCorrection;
    float maxTranslation;
    float maxTranslationSquared;
    float maxRotation;
    float maxRotationSquared;
    float baumgarte;
    float toiBaumgarte;
    float timeToSleep;
    float linearSleepTolerance;
    float angularSleepTolerance;
};

constexpr SolverTuning kSolverDefaultTuning = {
    0.01f,       // shapeSkinRadius
    1.0f,        // velocityThreshold
    0.2f,        // maxLinearCorrection
    0.13962635f, // maxAngularCorrection (8 degrees)
    100.0f,      // maxTranslation
    10000.0f,    // maxTranslationSquared
    157.07964f,  // maxRotation
    24674.012f,  // maxRotationSquared
    0.2f,        // baumgarte
    0.75f,       // toiBaumgarte
    0.5f,        // timeToSleep
    0.01f,       // linearSleepTolerance
    0.03490659f, // angularSleepTolerance (2 degrees)
};

// The process-wide tuning values, starting at kSolverDefaultTuning.
SolverTuning& GetSolverTuning();
