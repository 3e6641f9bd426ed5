/*
 * Checks the name tables for curves, muscles, bones and fingers, and the lookup from an identifier
 * to a curve slot, with zlib's crc32 as an independent reference. An entry of the lookup table
 * packs the identifier into the upper 32 bits and the slot into the lower 32, so ordering by
 * identifier keeps the slot attached.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>

#include "Runtime/Animation/Zivizad/Names/MuscleCurveNames.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"

using namespace zivizad;

namespace
{
// Hashes the characters without the terminating zero, which strlen leaves out.
uint32_t ZlibCrc(const char* const text)
{
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
}
} // namespace

TEST(ZivizadNamesTests, IdentifiersAreTheStandardCrc32OfTheNames)
{
    for (int i = 0; i < kWellKnownNameCount; ++i)
    {
        EXPECT_EQ(GetWellKnownNameID(i), ZlibCrc(GetWellKnownName(i))) << GetWellKnownName(i);
    }
    EXPECT_STREQ(GetWellKnownName(0), "T");
    EXPECT_STREQ(GetWellKnownName(kGravityWeightName), "GravityWeight");
    EXPECT_STREQ(GetWellKnownName(kPositionXName), "PositionX");
    EXPECT_STREQ(GetWellKnownName(102), "DynamicCurve");

    const MuscleCurveNames& table = GetMuscleCurveNames();
    for (const uint64_t pair : table.ids)
    {
        const uint32_t slot = static_cast<uint32_t>(pair);
        // The slot indexes names on the next line, so a bad one has to end the test here rather
        // than be reported after the access.
        ASSERT_LT(slot, static_cast<uint32_t>(kMuscleCurveCount));
        EXPECT_EQ(static_cast<uint32_t>(pair >> 32), ZlibCrc(table.names[slot])) << table.names[slot];
    }
}

TEST(ZivizadNamesTests, MuscleCurveSlotsAndLookup)
{
    // The slots lie at the edges of the groups, where a shifted table shows first: muscles fill 42
    // to 93, fingers 94 to 133, and seven translation DoFs with three axes each 134 to 154.
    const struct
    {
        int slot;
        const char* name;
    } cases[] = {
        {0, "MotionT.x"},
        {13, "RootQ.w"},
        {14, "LeftFootT.x"},
        {41, "RightHandQ.w"},
        {42, "Spine Front-Back"},
        {93, "Right Hand In-Out"},
        {94, "LeftHand.Thumb.1 Stretched"},
        {133, "RightHand.Little.3 Stretched"},
        {134, "SpineTDOF.x"},
        {154, "RightShoulderTDOF.z"},
    };
    const MuscleCurveNames& table = GetMuscleCurveNames();
    for (const auto& entry : cases)
    {
        EXPECT_STREQ(table.names[entry.slot], entry.name);
        EXPECT_EQ(FindMuscleCurveIndex(ZlibCrc(entry.name)), entry.slot) << entry.name;
    }
    EXPECT_EQ(FindMuscleCurveIndex(ZlibCrc("RootQ.v")), -1);

    // Sorted by identifier, and every slot once.
    bool seen[kMuscleCurveCount] = {};
    for (int i = 0; i < kMuscleCurveCount; ++i)
    {
        if (i > 0)
        {
            EXPECT_LE(table.ids[i - 1] >> 32, table.ids[i] >> 32);
        }
        seen[static_cast<uint32_t>(table.ids[i])] = true;
    }
    // There are as many entries as slots, so a slot listed twice would leave another one unseen
    // and lower this count.
    EXPECT_EQ(std::count(std::begin(seen), std::end(seen), true), kMuscleCurveCount);

    // Building again gives the same content.
    auto rebuilt = std::make_unique<MuscleCurveNames>();
    rebuilt->Build();
    EXPECT_EQ(std::memcmp(rebuilt.get(), &table, sizeof(MuscleCurveNames)), 0);
}

TEST(ZivizadNamesTests, HumanNamesAndTranslationDoFBones)
{
    EXPECT_STREQ(GetMuscleName(0), "Spine Front-Back");
    EXPECT_STREQ(GetBoneName(23), "Jaw");
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalanxName(2), "Distal");
    EXPECT_STREQ(GetFingerDoFName(1), "Spread");
    // Outside its list a name index names nothing.
    EXPECT_STREQ(GetBoneName(24), "");
    EXPECT_STREQ(GetMuscleName(-1), "");
    // Index 102 is DynamicCurve, so 103 is the first one past the list.
    EXPECT_STREQ(GetWellKnownName(103), "");

    EXPECT_EQ(GetTDoFBone(0), 7);
    EXPECT_EQ(GetTDoFBone(6), 12);
    EXPECT_EQ(GetTDoFBone(7), -1);
    EXPECT_EQ(GetTDoFBone(-1), -1);

    // Identifiers compare as unsigned: read as signed, 0x80000000 would be negative and sort
    // first.
    EXPECT_TRUE(CompareByIdentifier(uint64_t{0x00000001} << 32, uint64_t{0x80000000} << 32));
    // Equal identifiers must give false, as a strict ordering needs, whatever their slots.
    EXPECT_FALSE(CompareByIdentifier((uint64_t{5} << 32) | 1, (uint64_t{5} << 32) | 0));
}
