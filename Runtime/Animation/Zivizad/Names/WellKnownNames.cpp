/*
 * Holds the fixed name lists and turns names into CRC-32 identifiers. Well-known names are hashed
 * once, on first use, into a table with the same indices as the list. Finger, phalanx, bone and
 * muscle names share one flat array that the getters read through an offset and a count. Indices
 * outside a list give an empty name, 0 or -1 instead of a read past the end.
 */
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"

#include <cstring>
#include <mutex>

#include "Runtime/Core/Hash/CRC32.h"

namespace zivizad
{
namespace
{
// The position in this list is the index callers pass, so inserting or reordering names shifts the
// meaning of existing indices. kWellKnownNameCount has to match the list: with too few names the
// remaining entries are null, and hashing them would run strlen on a null pointer.
const char* const kWellKnownNames[kWellKnownNameCount] = {
    "T",
    "Q",
    "S",
    "A",
    "B",
    "C",
    "D",
    "E",
    "X",
    "Y",
    "Z",
    "W",
    "Result",
    "Min",
    "Max",
    "Value",
    "MinMin",
    "MinMax",
    "MaxMin",
    "MaxMax",
    "In",
    "Out",
    "RangeA",
    "RangeB",
    "RangeC",
    "RangeD",
    "RangeE",
    "WeightA",
    "WeightB",
    "WeightC",
    "WeightD",
    "WeightE",
    "OutA",
    "OutB",
    "OutC",
    "OutD",
    "OutE",
    "Num",
    "Den",
    "Rem",
    "DampTime",
    "DeltaTime",
    "PreviousValue",
    "GravityWeight",
    "SrcRefX",
    "DstRefX",
    "SrcPivotX",
    "DstPivotX",
    "RefWeight",
    "PivotWeight",
    "XI",
    "XO",
    "Condition",
    "StateTime",
    "StateSpeed",
    "StateExitTime",
    "DoTransition",
    "NextStateStartTime",
    "TransitionDuration",
    "TransitionOffset",
    "TransitionStartTime",
    "StateMachineWeight",
    "TransitionTime",
    "BlendWeight",
    "StateWeight",
    "StabilizeFeet",
    "RootX",
    "LeftFoot.WeightT",
    "LeftFoot.WeightR",
    "RightFoot.WeightT",
    "RightFoot.WeightR",
    "ComputeSource",
    "LookAt",
    "LeftFootX",
    "RightFootX",
    "LeftFootSpeedT",
    "LeftFootSpeedQ",
    "RightFootSpeedT",
    "RightFootSpeedQ",
    "LeftFootStableT",
    "LeftFootStableQ",
    "RightFootStableT",
    "RightFootStableQ",
    "RootSpeedT",
    "RootSpeedQ",
    "RootStableT",
    "RootStableQ",
    "LeftFootProjX",
    "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX",
    "RightFootSafeX",
    "PositionX",
    "PositionY",
    "PositionZ",
    "QuaternionX",
    "QuaternionY",
    "QuaternionZ",
    "QuaternionW",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "DynamicCurve",
};

// The name points at a string literal, so it stays valid for the whole run and is never freed.
struct WellKnownNameEntry
{
    uint32_t id;
    const char* name;
};

WellKnownNameEntry g_WellKnownNameTable[kWellKnownNameCount];
std::once_flag g_WellKnownNameTableBuilt;

void BuildWellKnownNameTable()
{
    std::memset(g_WellKnownNameTable, 0, sizeof(g_WellKnownNameTable));
    for (int i = 0; i < kWellKnownNameCount; ++i)
    {
        // Keeps each entry at its list index, so the same index yields a name and its identifier.
        g_WellKnownNameTable[i] = {NameID(kWellKnownNames[i]), kWellKnownNames[i]};
    }
}

// Fingers, phalanges, finger DoFs, bones and muscles, read through offsets.
const char* const kHumanNameTable[] = {
    "Thumb",
    "Index",
    "Middle",
    "Ring",
    "Little", // fingers, offset 0
    "Proximal",
    "Intermediate",
    "Distal", // phalanges, offset 5
    "1 Stretched",
    "Spread",
    "2 Stretched",
    "3 Stretched", // finger DoFs, offset 8
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw", // bones, offset 12
    "Spine Front-Back",
    "Spine Left-Right",
    "Spine Twist Left-Right",
    "Chest Front-Back",
    "Chest Left-Right",
    "Chest Twist Left-Right",
    "Neck Nod Down-Up",
    "Neck Tilt Left-Right",
    "Neck Turn Left-Right",
    "Head Nod Down-Up",
    "Head Tilt Left-Right",
    "Head Turn Left-Right",
    "Left Eye Down-Up",
    "Left Eye In-Out",
    "Right Eye Down-Up",
    "Right Eye In-Out",
    "Jaw Close",
    "Jaw Left-Right",
    "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down",
    "Left Foot Twist In-Out",
    "Left Toes Up-Down",
    "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out",
    "Right Foot Up-Down",
    "Right Foot Twist In-Out",
    "Right Toes Up-Down",
    "Left Shoulder Down-Up",
    "Left Shoulder Front-Back",
    "Left Arm Down-Up",
    "Left Arm Front-Back",
    "Left Arm Twist In-Out",
    "Left Forearm Stretch",
    "Left Forearm Twist In-Out",
    "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up",
    "Right Shoulder Front-Back",
    "Right Arm Down-Up",
    "Right Arm Front-Back",
    "Right Arm Twist In-Out",
    "Right Forearm Stretch",
    "Right Forearm Twist In-Out",
    "Right Hand Down-Up",
    "Right Hand In-Out", // muscles, offset 36
};
// Ties the total to the offsets below: 5 fingers, 3 phalanges, 4 finger DoFs, 24 bones and 52
// muscles. It catches a changed total but not an entry moved from one list to another.
static_assert(sizeof(kHumanNameTable) / sizeof(kHumanNameTable[0]) == 88, "88 human names");

// Each offset is the sum of the lengths of the lists before it, for example 5 + 3 + 4 = 12 for
// bones and 12 + 24 = 36 for muscles. Adding a name moves all later offsets.
constexpr int kFingerNameOffset = 0;
constexpr int kPhalanxNameOffset = 5;
constexpr int kFingerDoFNameOffset = 8;
constexpr int kBoneNameOffset = 12;
constexpr int kMuscleNameOffset = 36;

// An index outside its list names nothing.
const char* HumanName(const int offset, const int count, const int index)
{
    // The check uses the list's own count because the lists lie back to back: bone 5 reads entry
    // 12 + 5 = 17, "LeftFoot", while an unchecked bone 24 would read entry 36, the first muscle.
    return index >= 0 && index < count ? kHumanNameTable[offset + index] : "";
}

// Bone indices in translation-DoF order: spine, chest, neck, the two upper legs, then the two
// shoulders. Index 3 gives bone 1, "LeftUpperLeg". The order fixes the slots of the "TDOF" names
// in the muscle curve table.
const int32_t kTDoFBoneTable[kTDoFCount] = {7, 8, 9, 1, 2, 11, 12};
} // namespace

// Hashes exactly length bytes, so the text needs no terminating zero, and one that is present
// should not be counted: it would change the result. Case matters, as the raw bytes are hashed.
uint32_t NameID(const char* const name, const uint64_t length)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), name, static_cast<size_t>(length)));
}

uint32_t NameID(const char* const name)
{
    return NameID(name, std::strlen(name));
}

uint32_t GetWellKnownNameID(const int index)
{
    // Each getter ensures the table is built before reading it, so neither depends on the other
    // having been called first.
    std::call_once(g_WellKnownNameTableBuilt, BuildWellKnownNameTable);
    return index >= 0 && index < kWellKnownNameCount ? g_WellKnownNameTable[index].id : 0;
}

const char* GetWellKnownName(const int index)
{
    std::call_once(g_WellKnownNameTableBuilt, BuildWellKnownNameTable);
    return index >= 0 && index < kWellKnownNameCount ? g_WellKnownNameTable[index].name : "";
}

const char* GetFingerName(const int index)
{
    return HumanName(kFingerNameOffset, kFingerCount, index);
}

const char* GetPhalanxName(const int index)
{
    return HumanName(kPhalanxNameOffset, kPhalanxCount, index);
}

const char* GetFingerDoFName(const int index)
{
    return HumanName(kFingerDoFNameOffset, kFingerDoFCount, index);
}

const char* GetBoneName(const int index)
{
    return HumanName(kBoneNameOffset, kHumanBoneCount, index);
}

const char* GetMuscleName(const int index)
{
    return HumanName(kMuscleNameOffset, kMuscleCount, index);
}

int32_t GetTDoFBone(const int32_t index)
{
    // The unsigned cast folds both range checks into one, because -1 becomes 4294967295 and fails
    // the comparison. The -1 returned for a bad index can go straight into GetBoneName, which
    // answers it with an empty name.
    return static_cast<uint32_t>(index) < static_cast<uint32_t>(kTDoFCount) ? kTDoFBoneTable[index] : -1;
}

// Orders packed pairs by the high word alone, as std::sort needs for the muscle curve table. Pairs
// with equal identifiers compare as equivalent whatever their slots, so their relative order after
// sorting is unspecified.
bool CompareByIdentifier(const uint64_t first, const uint64_t second)
{
    return static_cast<uint32_t>(first >> 32) < static_cast<uint32_t>(second >> 32);
}
} // namespace zivizad
