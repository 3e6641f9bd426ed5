#pragma once

#include <cstdint>

// The animation runtime's fixed vocabulary: identifiers (CRC-32 of the name's bytes) of
// well-known names, and the texts of human bones, muscles and fingers.
namespace zivizad
{
inline constexpr int kWellKnownNameCount = 103;
inline constexpr int kHumanBoneCount = 24;
inline constexpr int kMuscleCount = 52;
inline constexpr int kFingerCount = 5;
inline constexpr int kPhalanxCount = 3;
inline constexpr int kFingerDoFCount = 4;
inline constexpr int kTDoFCount = 7;

// Well-known names read by index.
enum WellKnownName
{
    kGravityWeightName = 43,
    kPositionXName = 92,
    kScaleZName = 101,
};

// CRC-32 of a text of the given length (no terminating zero).
uint32_t NameID(const char* name, uint64_t length);
uint32_t NameID(const char* name);

// The identifier of well-known name index 0-102 (0 outside); the first call builds the table once.
uint32_t GetWellKnownNameID(int index);
const char* GetWellKnownName(int index);

// Texts by index; an index outside its list gives "".
const char* GetFingerName(int index);
const char* GetPhalanxName(int index);
const char* GetFingerDoFName(int index);
const char* GetBoneName(int index);
const char* GetMuscleName(int index);

// The human bone of translation DoF 0-6, -1 for any other index.
int32_t GetTDoFBone(int32_t index);

// Orders 64-bit (slot, identifier) pairs by the identifier in the upper word, unsigned.
bool CompareByIdentifier(uint64_t first, uint64_t second);
} // namespace zivizad
