/*
 * Builds one process-wide table of humanoid curve names and maps name identifiers back to slots.
 * The lookup functions trigger the build through a once flag, so callers need no setup call. A
 * slot number is purely the order in which Build writes, which makes that order part of the
 * table's contract.
 */
#include "Runtime/Animation/Zivizad/Names/MuscleCurveNames.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <mutex>

#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"

namespace zivizad
{
namespace
{
const char* const kRootAndMotionNames[14] = {
    "MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w",
    "RootT.x",   "RootT.y",   "RootT.z",   "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w",
};
// Goals in the order left foot, right foot, left hand, right hand.
const int kGoalBones[4] = {5, 6, 17, 18};
const char* const kHandPrefixes[2] = {"LeftHand.", "RightHand."};

MuscleCurveNames g_MuscleCurveNames;
std::once_flag g_MuscleCurveNamesBuilt;

// Joins up to four parts into the next slot; a longer text is cut, the slot keeps its
// terminating zero.
class SlotWriter
{
public:
    explicit SlotWriter(MuscleCurveNames& table) : m_Table(table) {}

    void Write(const char* a, const char* b = "", const char* c = "", const char* d = "")
    {
        // There is no bound on the slot here: Build must write exactly kMuscleCurveCount names.
        char* const slot = m_Table.names[m_Slot++];
        size_t length = 0;
        for (const char* part : {a, b, c, d})
        {
            for (; *part != '\0' && length + 1 < kMuscleCurveNameCapacity; ++part)
            {
                slot[length++] = *part;
            }
        }
        slot[length] = '\0';
    }

private:
    MuscleCurveNames& m_Table;
    int m_Slot = 0;
};
} // namespace

// Slots run 14 root and motion, 4 * 7 goal, 52 muscle, 2 * 5 * 4 finger and 7 * 3 translation
// names, 155 in all. Slot 14 is "LeftFootT.x", slot 42 the first muscle and slot 94
// "LeftHand.Thumb.1 Stretched".
void MuscleCurveNames::Build()
{
    std::memset(names, 0, sizeof(names));
    SlotWriter slots(*this);
    for (const char* const name : kRootAndMotionNames)
    {
        slots.Write(name);
    }
    for (const int bone : kGoalBones)
    {
        for (const char* const axis : {".x", ".y", ".z"})
        {
            slots.Write(GetBoneName(bone), "T", axis);
        }
        for (const char* const axis : {".x", ".y", ".z", ".w"})
        {
            slots.Write(GetBoneName(bone), "Q", axis);
        }
    }
    for (int muscle = 0; muscle < kMuscleCount; ++muscle)
    {
        slots.Write(GetMuscleName(muscle));
    }
    for (const char* const hand : kHandPrefixes)
    {
        for (int finger = 0; finger < kFingerCount; ++finger)
        {
            for (int dof = 0; dof < kFingerDoFCount; ++dof)
            {
                slots.Write(hand, GetFingerName(finger), ".", GetFingerDoFName(dof));
            }
        }
    }
    for (int tdof = 0; tdof < kTDoFCount; ++tdof)
    {
        for (const char* const axis : {".x", ".y", ".z"})
        {
            slots.Write(GetBoneName(GetTDoFBone(tdof)), "TDOF", axis);
        }
    }

    for (int slot = 0; slot < kMuscleCurveCount; ++slot)
    {
        const uint64_t id = NameID(names[slot], std::strlen(names[slot]));
        // The identifier is held in 64 bits so the shift loses nothing: identifier 0x12345678 in
        // slot 5 packs to 0x1234567800000005.
        ids[slot] = (id << 32) | static_cast<uint32_t>(slot);
    }
    std::sort(ids, ids + kMuscleCurveCount, CompareByIdentifier);
}

int32_t MuscleCurveNames::Find(const uint32_t id) const
{
    for (const uint64_t pair : ids)
    {
        if (static_cast<uint32_t>(pair >> 32) == id)
        {
            // The inner cast drops the identifier and leaves the slot.
            return static_cast<int32_t>(static_cast<uint32_t>(pair));
        }
    }
    return -1;
}

void BuildMuscleCurveNames()
{
    // Threads arriving during the first build wait until it finishes, so none sees a half-filled
    // table.
    std::call_once(g_MuscleCurveNamesBuilt, [] { g_MuscleCurveNames.Build(); });
}

const MuscleCurveNames& GetMuscleCurveNames()
{
    BuildMuscleCurveNames();
    return g_MuscleCurveNames;
}

int32_t FindMuscleCurveIndex(const uint32_t id)
{
    return GetMuscleCurveNames().Find(id);
}
} // namespace zivizad
