/*
 * Runs a QualitySettings object through reset, serialization, clamping, preference lookup,
 * applying and script calls, and checks the state each one leaves. Each test gets a new object,
 * installed as the manager in context next to a screen manager that counts requests. Most tests
 * hand SetLevels a list and a current index first, then perform the one operation they are about.
 * Apply hooks write text into a single global list, so values and call order are compared
 * together. Small structs with their own Transfer methods produce older stored layouts, which the
 * conversion test reads into the real class. Hooks, screen manager and preference are set through
 * free functions, so the fixture puts them back after every test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Core/System/Preferences.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// What the apply hooks were handed, in order.
std::vector<std::string> gQualityApplied;

// The three hooks have different signatures; turning each call into text lets one vector hold them
// all, so a single comparison covers arguments, order and number of calls.
void RecordAnisoMode(const int mode)
{
    gQualityApplied.push_back("aniso " + std::to_string(mode));
}

void RecordTextureLimit(const int limit, const bool reload)
{
    // The suffix is there only when reload is true, so an expected "limit 1 reload" also fails if
    // the hook was handed false.
    gQualityApplied.push_back("limit " + std::to_string(limit) + (reload ? " reload" : ""));
}

void RecordLODSettings(const float bias, const int maximumLevel)
{
    // std::to_string prints six decimals, and the first four characters are kept: 0.3 becomes
    // "0.300000" and then "0.30". This hides the float's rounding error from the text comparison.
    gQualityApplied.push_back("lod " + std::to_string(bias).substr(0, 4) + " " + std::to_string(maximumLevel));
}

// A level as version 1 stored it: vertical sync was a switch.
struct QualityLevelVersion1
{
    // The name and the light count differ from those of the first two built-in levels, so finding
    // them after a read shows that they came from the stream.
    std::string name = "Old";
    int32_t pixelLightCount = 3;
    bool syncToVBL = true;
    // The same type name as the current element has in the type tree; only the version and the
    // fields tell the old layout apart.
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(name);
        TRANSFER(pixelLightCount);
        TRANSFER(syncToVBL);
        // The bool takes a single byte, so the stream is padded here before the next element of
        // the list begins.
        transfer.Align();
    }
};

struct QualityListWithVersion1Levels
{
    // Index 1 lies inside the two stored levels, so it has to survive the read as it is.
    int32_t m_CurrentQuality = 1;
    std::vector<QualityLevelVersion1> m_QualitySettings = {QualityLevelVersion1(), QualityLevelVersion1()};
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The root carries the current version 5 while its elements carry version 1, so this
        // layout exercises the conversion of elements alone.
        transfer.SetVersion(5);
        TRANSFER(m_CurrentQuality);
        TRANSFER(m_QualitySettings);
    }
};

// Version 3 and older: one field per level, named after it.
struct NamedQualityLevel
{
    int32_t pixelLightCount = 0;
    // Stored as 1 so that the version 2 case, which expects 0 afterwards, can tell a cleared value
    // from a copied one.
    int32_t shadowProjection = 1;
    static const char* GetTypeString() { return "QualitySetting"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(pixelLightCount);
        TRANSFER(shadowProjection);
    }
};

struct NamedQualityLevels
{
    // A member rather than a constant, because the same fields are written once as version 3 and
    // once as version 2; Transfer reports whatever is set here.
    int version = 3;
    // The field names are the level names, and they decide the slot each level lands in. Just two
    // of the six are stored, so the other four have to come from elsewhere.
    NamedQualityLevel Fastest;
    NamedQualityLevel Good;
    // Differs from 5, the index that Reset gives, so the two cannot be confused.
    int32_t m_DefaultMobileQuality = 4;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        TRANSFER(Fastest);
        TRANSFER(Good);
        TRANSFER(m_DefaultMobileQuality);
    }
};

// Version 4: a list, but the level in force was chosen per platform.
struct QualityListVersion4
{
    // Six elements without a name field: the count has to be six for the built-in names to be
    // given to them.
    std::vector<NamedQualityLevel> m_QualitySettings = std::vector<NamedQualityLevel>(6);
    int32_t m_DefaultMobileQuality = 1;
    // Deliberately unequal to the mobile value 1, so the test can see which of the two becomes the
    // current index.
    int32_t m_EditorQuality = 3;
    static const char* GetTypeString() { return "QualitySettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(4);
        TRANSFER(m_QualitySettings);
        TRANSFER(m_DefaultMobileQuality);
        TRANSFER(m_EditorQuality);
    }
};

// Prepares the shared state that the code under test reads: preference, manager context, screen
// manager and hooks.
class QualitySettingsTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        gQualityApplied.clear();
        // The preference lives outside the object, so a value left by an earlier test would change
        // the index that PostLoadSetup picks.
        SetPreferenceString(QualitySettings::kPreferenceKey, "");
        m_Quality = Create<QualitySettings>();
        ASSERT_NE(m_Quality, nullptr);
        ASSERT_TRUE(SetManagerInContext(kQualitySettings, m_Quality));
        SetScreenManager(&m_Screen);
    }

    void TearDown() override
    {
        // The global pointer refers to m_Screen, a member of this fixture, so it has to be
        // withdrawn before the fixture is destroyed.
        SetScreenManager(nullptr);
        // Default-constructed hooks push nothing, so a later test that applies settings does not
        // write into gQualityApplied by accident.
        SetQualityApplyHooks(QualityApplyHooks{});
        SetPreferenceString(QualitySettings::kPreferenceKey, "");
        SettingsManagerTest::TearDown();
    }

    // Gives default records, so a test sets only the fields it is about.
    QualitySettings::QualitySettingList Levels(const int count)
    {
        QualitySettings::QualitySettingList levels(static_cast<size_t>(count));
        return levels;
    }

    QualitySettings* m_Quality = nullptr;
    // Belongs to the fixture object, which the test framework builds anew for each test, so its
    // counters do not carry over.
    CountingScreenManager m_Screen;
};
} // namespace

TEST_F(QualitySettingsTests, ResetGivesTheSixBuiltInLevelsWithFantasticInForce)
{
    // Creating the object leaves the list empty; the levels come from Reset, so this check has to
    // run before it.
    EXPECT_TRUE(m_Quality->GetLevels().empty());
    m_Quality->Reset();
    ASSERT_EQ(m_Quality->GetLevels().size(), 6u);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 5);
    // Comparing addresses shows that the global accessor returns the very object that SetUp
    // installed, not an equal one.
    EXPECT_EQ(&GetQualitySettings(), m_Quality);

    // The five arrays are parallel, one slot per level: slot 3 reads Good, 2 lights, 2 cascades,
    // distance 40 and budget 256. A new level needs an entry in each, and the loop bound has to
    // follow.
    const char* const names[] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    const int lights[] = {0, 0, 1, 2, 3, 4};
    const int cascades[] = {1, 1, 1, 2, 2, 4};
    const float distances[] = {15.0f, 20.0f, 20.0f, 40.0f, 70.0f, 150.0f};
    const int budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (size_t index = 0; index < 6; ++index)
    {
        const QualitySetting& level = m_Quality->GetLevels()[index];
        EXPECT_STREQ(level.name.c_str(), names[index]);
        EXPECT_EQ(level.pixelLightCount, lights[index]) << index;
        EXPECT_EQ(level.shadowCascades, cascades[index]) << index;
        EXPECT_EQ(level.shadowDistance, distances[index]) << index;
        EXPECT_EQ(level.particleRaycastBudget, budgets[index]) << index;
        // Shared by every level.
        EXPECT_EQ(level.shadowProjection, 1);
        EXPECT_EQ(level.shadowNearPlaneOffset, 2.0f);
        // Compared exactly, not within a tolerance: a split that differed in its last bit would
        // fail here.
        EXPECT_EQ(level.shadowCascade2Split, 0.33333334f);
        EXPECT_EQ(level.shadowCascade4Split, Vector3f(0.06666667f, 0.2f, 0.46666667f));
        EXPECT_EQ(level.asyncUploadTimeSlice, 2);
        EXPECT_EQ(level.asyncUploadBufferSize, 4);
    }
    // Single checks for fields that the arrays above do not cover.
    const QualitySetting& fastest = m_Quality->GetLevels()[0];
    EXPECT_EQ(fastest.textureQuality, 1);
    EXPECT_EQ(fastest.lodBias, 0.3f);
    const QualitySetting& good = m_Quality->GetLevels()[3];
    EXPECT_EQ(good.vSyncCount, 1);
    EXPECT_TRUE(good.softVegetation);
    EXPECT_FALSE(good.softParticles);
    const QualitySetting& beautiful = m_Quality->GetLevels()[4];
    EXPECT_EQ(beautiful.antiAliasing, 2);
    EXPECT_EQ(beautiful.blendWeights, 4);
    EXPECT_TRUE(beautiful.softParticles);
}

TEST_F(QualitySettingsTests, ABinaryRoundTripAndTheStoredTypeTree)
{
    m_Quality->Reset();
    QualitySettings::QualitySettingList levels = m_Quality->GetLevels();
    // The 26 characters are no multiple of four, so any padding behind the name must be the same
    // for writer and reader, or the fields after it would be misread.
    levels[2].name = "A level with a longer name";
    levels[2].vSyncCount = 2;
    levels[2].billboardsFaceCameraPosition = true;
    // Index 2 and stripped level 3 differ from each other and from the index 5 that Reset gives,
    // so a skipped or swapped field would show.
    m_Quality->SetLevels(levels, 2, 3);
    const std::vector<uint8_t> bytes = WriteObject(*m_Quality);
    EXPECT_EQ(bytes.size() % 4, 0u);

    QualitySettings* const copy = Create<QualitySettings>();
    // The read returns how many bytes it consumed. Equality with the full size means that nothing
    // was left over.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *copy), bytes.size());
    EXPECT_EQ(copy->GetCurrentIndex(), 2);
    EXPECT_EQ(copy->GetStrippedMaximumLODLevel(), 3);
    ASSERT_EQ(copy->GetLevels().size(), 6u);
    EXPECT_STREQ(copy->GetLevels()[2].name.c_str(), "A level with a longer name");
    EXPECT_EQ(copy->GetLevels()[2].vSyncCount, 2);
    // Writing the copy again compares every stored field at once, including those not checked by
    // name above.
    EXPECT_EQ(WriteObject(*copy), bytes);

    // The other byte order reads back the same.
    QualitySettings* const swapped = Create<QualitySettings>();
    const std::vector<uint8_t> swappedBytes = WriteObject(*m_Quality, kTransferOptionSwapBytes);
    EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swappedBytes, *swapped), swappedBytes.size());
    // The swapped copy is written in native order here, so its bytes can be compared with the
    // first stream directly.
    EXPECT_EQ(WriteObject(*swapped), bytes);

    TypeTree tree;
    BuildObjectTypeTree(*m_Quality, tree);
    EXPECT_EQ(RootVersionOf(tree), 5);
    EXPECT_EQ(MetaFlagsOf(tree, "m_CurrentQuality"), 0x800u);
    // Masked to one bit, so other flags on the list node do not matter to this check.
    EXPECT_EQ(MetaFlagsOf(tree, "m_QualitySettings") & 0x800u, 0x800u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_StrippedMaximumLODLevel"), 0u);
    EXPECT_EQ(MetaFlagsOf(tree, "pixelLightCount"), 0x800u);
    EXPECT_EQ(MetaFlagsOf(tree, "softVegetation"), 0x801u);
    EXPECT_EQ(MetaFlagsOf(tree, "billboardsFaceCameraPosition"), 0x4800u);
    EXPECT_EQ(MetaFlagsOf(tree, "shadowCascade4Split"), 0x200800u);
    // The coordinates inherit their node's flags, as every child does.
    EXPECT_EQ(MetaFlagsOf(tree, "x"), 0x200800u);
    EXPECT_EQ(MetaFlagsOf(tree, "data", "QualitySetting") & 0x8000u, 0x8000u);
    const std::string dump = DumpTypeTree(tree);
    // vSyncCount follows the four flags in the stream.
    EXPECT_LT(dump.find("billboardsFaceCameraPosition"), dump.find("vSyncCount"));
    EXPECT_NE(dump.find("QualitySetting data -1 5 0 2"), std::string::npos) << dump;
}

TEST_F(QualitySettingsTests, AnEmptyListGetsOneCopyOfGood)
{
    // Index 4 fits neither the empty list nor the single level added to it, so the check has to
    // settle the list first and clamp the index to 0 afterwards.
    m_Quality->SetLevels(QualitySettings::QualitySettingList(), 4, 0);
    m_Quality->CheckConsistency();
    ASSERT_EQ(m_Quality->GetLevels().size(), 1u);
    EXPECT_STREQ(m_Quality->GetLevels()[0].name.c_str(), "Good");
    EXPECT_EQ(m_Quality->GetLevels()[0].pixelLightCount, 2);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTests, CheckConsistencyClampsEveryLevel)
{
    // Each input is followed by the value expected for it, and one row fills one level.
    struct ClampCase
    {
        int cascades;
        int expectedCascades;
        int antiAliasing;
        int expectedAntiAliasing;
        int blendWeights;
        int expectedBlendWeights;
    };
    // Only certain steps are valid: 1, 2, 4 for cascades and blend weights, 0, 2, 4, 8 for
    // anti-aliasing. A value between steps drops to the lower one, so 3 cascades become 2 and 6
    // samples become 4. Values beyond either end go to that end: 16 samples become 8 and -5
    // cascades become 1.
    const ClampCase cases[] = {
        {3, 2, 1, 0, 3, 2},  {7, 4, 3, 2, 0, 1}, {0, 1, 6, 4, 9, 4},
        {2, 2, 16, 8, 2, 2}, {4, 4, 2, 2, 1, 1}, {-5, 1, -1, 0, -2, 1},
    };
    QualitySettings::QualitySettingList levels = Levels(static_cast<int>(std::size(cases)));
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        levels[index].shadowCascades = cases[index].cascades;
        levels[index].antiAliasing = cases[index].antiAliasing;
        levels[index].blendWeights = cases[index].blendWeights;
    }
    // The plain ranges are tested on level 0 alone, with one value outside each: texture quality
    // 11 comes back as 10, maximum LOD level 8 as 7, and a shadow distance of -3 as 0.
    levels[0].pixelLightCount = -4;
    levels[0].shadows = 5;
    levels[0].shadowResolution = -1;
    levels[0].shadowProjection = 9;
    levels[0].shadowDistance = -3.0f;
    levels[0].shadowNearPlaneOffset = -1.0f;
    levels[0].textureQuality = 11;
    levels[0].anisotropicTextures = 3;
    levels[0].vSyncCount = 5;
    levels[0].lodBias = -0.5f;
    levels[0].maximumLODLevel = 8;
    // Zero itself is accepted as a LOD bias; it is the lower limit and is not replaced by a
    // default.
    levels[1].lodBias = 0.0f;
    // Index 99 with six levels has to end as 5, the last one.
    m_Quality->SetLevels(levels, 99, 0);
    m_Quality->CheckConsistency();

    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const QualitySetting& level = m_Quality->GetLevels()[index];
        EXPECT_EQ(level.shadowCascades, cases[index].expectedCascades) << index;
        EXPECT_EQ(level.antiAliasing, cases[index].expectedAntiAliasing) << index;
        EXPECT_EQ(level.blendWeights, cases[index].expectedBlendWeights) << index;
    }
    const QualitySetting& first = m_Quality->GetLevels()[0];
    EXPECT_EQ(first.pixelLightCount, 0);
    EXPECT_EQ(first.shadows, 2);
    EXPECT_EQ(first.shadowResolution, 0);
    EXPECT_EQ(first.shadowProjection, 1);
    EXPECT_EQ(first.shadowDistance, 0.0f);
    EXPECT_EQ(first.shadowNearPlaneOffset, 0.0f);
    EXPECT_EQ(first.textureQuality, 10);
    EXPECT_EQ(first.anisotropicTextures, 2);
    EXPECT_EQ(first.vSyncCount, 2);
    EXPECT_EQ(first.lodBias, 0.0f);
    EXPECT_EQ(first.maximumLODLevel, 7);
    EXPECT_EQ(m_Quality->GetLevels()[1].lodBias, 0.0f);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 5);
}

TEST_F(QualitySettingsTests, TheRememberedLevelIsClampedIntoTheListAndApplied)
{
    struct PreferenceCase
    {
        const char* stored;
        int expected;
    };
    // Whole numbers are clamped into the six levels: "9" gives 5 and "-3" gives 0. Text that is
    // not a whole number leaves the index 4 set below; "3.5" is not cut down to 3.
    const PreferenceCase cases[] = {{"9", 5}, {"-3", 0}, {"2", 2}, {"", 4}, {"two", 4}, {"3.5", 4}};
    QualityApplyHooks hooks{};
    hooks.setAnisoMode = &RecordAnisoMode;
    SetQualityApplyHooks(hooks);
    for (const PreferenceCase& testCase : cases)
    {
        // Every case starts again from index 4. Without this, a case whose text cannot be used
        // would keep the index of the case before it.
        m_Quality->Reset();
        QualitySettings::QualitySettingList levels = m_Quality->GetLevels();
        m_Quality->SetLevels(levels, 4, 0);
        SetPreferenceString(QualitySettings::kPreferenceKey, testCase.stored);
        gQualityApplied.clear();
        m_Quality->PostLoadSetup(3);
        EXPECT_EQ(m_Quality->GetCurrentIndex(), testCase.expected) << testCase.stored;
        // Read from the level that should have been chosen, so the hook's value shows that
        // clamping happens before applying. The one-element vector also rules out a second call.
        const int expectedAniso = m_Quality->GetLevels()[static_cast<size_t>(testCase.expected)].anisotropicTextures;
        EXPECT_EQ(gQualityApplied, std::vector<std::string>{"aniso " + std::to_string(expectedAniso)});
    }
    // Nothing here writes the preference back.
    EXPECT_EQ(GetPreferenceString(QualitySettings::kPreferenceKey, "unset"), "3.5");
}

TEST_F(QualitySettingsTests, TheRememberedLevelIsTheIntegerPreferenceOfThePlayersStore)
{
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal.
    char folder[] = "/tmp/deroz-quality-prefs-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    InstallPlatformPreferences("unused.identifier");
    PlayerPrefs::Open(std::string(folder) + "/prefs.json", {});

    struct IntegerCase
    {
        int32_t stored;
        int expected;
    };
    // The same clamping as for text, now with integer entries: 9 gives 5, -3 gives 0 and 2 stays
    // 2. The case with 2 comes last because the string check after the loop relies on it.
    for (const IntegerCase testCase : {IntegerCase{9, 5}, IntegerCase{-3, 0}, IntegerCase{2, 2}})
    {
        m_Quality->Reset();
        QualitySettings::QualitySettingList levels = m_Quality->GetLevels();
        m_Quality->SetLevels(levels, 4, 0);
        PlayerPrefs::SetInt(QualitySettings::kPreferenceKey, testCase.stored);
        m_Quality->PostLoadSetup(3);
        EXPECT_EQ(m_Quality->GetCurrentIndex(), testCase.expected) << testCase.stored;
    }
    // A string entry is not the integer preference.
    PlayerPrefs::SetString(QualitySettings::kPreferenceKey, "1");
    // No Reset here: index 2 is still in force from the last case. Had the text "1" been parsed,
    // the index would now be 1.
    m_Quality->PostLoadSetup(3);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 2);

    // Taken down before the folder is deleted and before TearDown sets the preference again, so
    // neither step works against this test's file.
    UninstallPlatformPreferences();
    std::filesystem::remove_all(folder);
}

TEST_F(QualitySettingsTests, ApplyingPushesTexturesAndLODWithTheStrippedLevelAsTheFloor)
{
    QualityApplyHooks hooks{};
    hooks.setAnisoMode = &RecordAnisoMode;
    hooks.setMasterTextureLimit = &RecordTextureLimit;
    hooks.setLODSettings = &RecordLODSettings;
    SetQualityApplyHooks(hooks);

    m_Quality->Reset();
    QualitySettings::QualitySettingList levels = m_Quality->GetLevels();
    levels[0].maximumLODLevel = 1;
    levels[1].maximumLODLevel = 4;
    // The stripped level 2 lies between the two maximum LOD levels set above, so one level falls
    // below it and the other above.
    m_Quality->SetLevels(levels, 0, 2);
    m_Quality->ApplySettings();
    // Level 0 asks for LOD level 1, but the stripped level raises it to 2. The limit 1 is the
    // texture quality of Fastest, and the order is anisotropy, textures, LOD.
    EXPECT_EQ(gQualityApplied, (std::vector<std::string>{"aniso 0", "limit 1 reload", "lod 0.30 2"}));

    gQualityApplied.clear();
    m_Quality->SetLevels(levels, 1, 2);
    m_Quality->ApplySettings();
    // Here the level's own 4 is above the stripped 2 and stands. The LOD call comes last, so
    // looking at the back entry is enough.
    EXPECT_EQ(gQualityApplied.back(), "lod 0.40 4");

    // Without hooks nothing is pushed and nothing fails.
    SetQualityApplyHooks(QualityApplyHooks{});
    gQualityApplied.clear();
    m_Quality->ApplySettings();
    EXPECT_TRUE(gQualityApplied.empty());
}

TEST_F(QualitySettingsTests, AChangedVSyncCountIsClampedAndRecreatesTheBackBuffer)
{
    m_Quality->Reset();
    // Hands the object its own levels back; what matters is the index, which moves the current
    // level from 5 to 0.
    m_Quality->SetLevels(m_Quality->GetLevels(), 0, 0);
    m_Quality->SetVSyncCount(1);
    // The same value again is no change, so the count of reapplies stays at 1.
    m_Quality->SetVSyncCount(1);
    EXPECT_EQ(m_Screen.reapplies, 1);
    EXPECT_EQ(m_Quality->GetCurrent().vSyncCount, 1);
    // The next apply re-creates the back buffer in the present state.
    EXPECT_TRUE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.lastApplied.width, 1024);

    m_Quality->SetVSyncCount(5);
    EXPECT_EQ(m_Quality->GetCurrent().vSyncCount, 2);
    // The first 5 was clamped to 2. Passing 5 again still asks for a reapply, unlike the repeated
    // 1 above, so the count goes from 1 to 2 and then 3.
    m_Quality->SetVSyncCount(5);
    EXPECT_EQ(m_Screen.reapplies, 3);

    // Without a screen manager the change still holds.
    SetScreenManager(nullptr);
    m_Quality->SetVSyncCount(0);
    EXPECT_EQ(m_Quality->GetCurrent().vSyncCount, 0);
}

TEST_F(QualitySettingsTests, ShadowDistanceIsNeverNegativeAndAnIndexOutsideTheListNamesNoLevel)
{
    m_Quality->Reset();
    m_Quality->SetShadowDistance(-4.0f);
    EXPECT_EQ(m_Quality->GetShadowDistance(), 0.0f);
    m_Quality->SetShadowDistance(33.0f);
    // Reads the value through the list instead of the getter, which shows that the setter edits
    // the stored level in force, index 5 after Reset.
    EXPECT_EQ(m_Quality->GetLevels()[5].shadowDistance, 33.0f);

    // Before the consistency check a stored index may lie outside the list:
    // readers get the record default and setters change nothing.
    m_Quality->SetLevels(m_Quality->GetLevels(), 17, 0);
    EXPECT_STREQ(m_Quality->GetCurrent().name.c_str(), "Fastest");
    m_Quality->SetShadowDistance(99.0f);
    m_Quality->SetVSyncCount(2);
    // A count of 2 is in range, so the absence of a reapply is due to the index: the setter stops
    // before it reaches the screen manager.
    EXPECT_EQ(m_Screen.reapplies, 0);
    for (const QualitySetting& level : m_Quality->GetLevels())
        EXPECT_NE(level.shadowDistance, 99.0f);
}

TEST_F(QualitySettingsTests, OlderLayoutsConvert)
{
    // Element version 1: "syncToVBL" becomes the count; missing fields take
    // the record default, not the previous level's values.
    m_Quality->Reset();
    {
        QualityListWithVersion1Levels stored;
        // One level keeps true and the other has false, so both results of the conversion are
        // covered: true becomes 1 and false becomes 0.
        stored.m_QualitySettings[1].syncToVBL = false;
        TypeTree tree;
        // The tree describes the fields as the old struct wrote them; the converting read needs it
        // to interpret the bytes.
        BuildTypeTree(stored, tree);
        ReadObjectConverted(tree, WriteBinary(stored), *m_Quality);
    }
    // The list held six levels after Reset. Two now means that the stored list replaces the old
    // one instead of being merged into it.
    ASSERT_EQ(m_Quality->GetLevels().size(), 2u);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 1);
    EXPECT_STREQ(m_Quality->GetLevels()[0].name.c_str(), "Old");
    EXPECT_EQ(m_Quality->GetLevels()[0].pixelLightCount, 3);
    EXPECT_EQ(m_Quality->GetLevels()[0].vSyncCount, 1);
    EXPECT_EQ(m_Quality->GetLevels()[1].vSyncCount, 0);
    // Slot 1 held the built-in Fast level with a distance of 20 before the read, so 15 can only be
    // the record default.
    EXPECT_EQ(m_Quality->GetLevels()[1].shadowDistance, 15.0f);

    // Version 4: the mobile default is the level in force; six levels get the built-in names.
    {
        QualityListVersion4 stored;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ReadObjectConverted(tree, WriteBinary(stored), *m_Quality);
    }
    ASSERT_EQ(m_Quality->GetLevels().size(), 6u);
    // The mobile value 1 was taken, not the editor value 3.
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 1);
    // The stored elements have no names and the object held two levels called "Old" until now, so
    // this name was filled in by the conversion.
    EXPECT_STREQ(m_Quality->GetLevels()[4].name.c_str(), "Beautiful");

    // Version 3: the levels are fields named after them; the mobile default
    // is the level in force.
    {
        NamedQualityLevels stored;
        // No built-in level has 7 lights, so finding it at index 3 shows that the field named Good
        // reached its own slot.
        stored.Good.pixelLightCount = 7;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ReadObjectConverted(tree, WriteBinary(stored), *m_Quality);
    }
    ASSERT_EQ(m_Quality->GetLevels().size(), 6u);
    EXPECT_EQ(m_Quality->GetCurrentIndex(), 4);
    EXPECT_STREQ(m_Quality->GetLevels()[3].name.c_str(), "Good");
    EXPECT_EQ(m_Quality->GetLevels()[3].pixelLightCount, 7);
    EXPECT_EQ(m_Quality->GetLevels()[0].pixelLightCount, 0);
    EXPECT_EQ(m_Quality->GetLevels()[5].pixelLightCount, 4); // not stored: built in
    for (const QualitySetting& level : m_Quality->GetLevels())
        EXPECT_EQ(level.shadowProjection, 1);

    // Version 2 also loses the shadow projection of all six.
    {
        NamedQualityLevels stored;
        // The version number is the only difference from the case before; the bytes still hold a
        // shadow projection of 1 for both stored levels.
        stored.version = 2;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        ReadObjectConverted(tree, WriteBinary(stored), *m_Quality);
    }
    ASSERT_EQ(m_Quality->GetLevels().size(), 6u);
    // All six are checked because the reset to 0 also covers the four levels that were not stored.
    for (const QualitySetting& level : m_Quality->GetLevels())
        EXPECT_EQ(level.shadowProjection, 0);
}

// The managed Screen and QualitySettings calls reach the screen manager and
// the level in force, and do nothing while those managers are absent.
TEST_F(QualitySettingsTests, ScriptCallsReachTheScreenAndTheLevelInForce)
{
    // Has to come before the lookups below, which find the calls under their full managed
    // signature.
    RegisterApplicationBindings();
    // The lookup returns an untyped pointer, so the compiler cannot check these casts. Each
    // function type must match the signature in the string by hand, with System.Int32 as int32_t.
    const auto setVSyncCount = reinterpret_cast<void (*)(int32_t)>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.QualitySettings::set_vSyncCount(System.Int32)")));
    const auto width = reinterpret_cast<int32_t (*)()>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Screen::get_width()")));
    const auto height = reinterpret_cast<int32_t (*)()>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Screen::get_height()")));
    const auto dpi =
        reinterpret_cast<float (*)()>(const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Screen::get_dpi()")));
    const auto setSleepTimeout = reinterpret_cast<void (*)(int32_t)>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Screen::set_sleepTimeout(System.Int32)")));
    // Asserted and not merely expected, since calling a null function pointer would bring down the
    // whole test program.
    ASSERT_TRUE(setVSyncCount != nullptr && width != nullptr && height != nullptr && dpi != nullptr &&
                setSleepTimeout != nullptr);

    m_Quality->Reset();
    m_Quality->SetLevels(m_Quality->GetLevels(), 0, 0);
    // The script call is clamped just like the direct setter: 5 becomes 2.
    setVSyncCount(5);
    EXPECT_EQ(m_Quality->GetCurrent().vSyncCount, 2);
    EXPECT_EQ(m_Screen.reapplies, 1);

    // Changed on the screen manager directly, so the getters pass only if they ask it at the time
    // of the call.
    m_Screen.width = 640;
    m_Screen.height = 480;
    EXPECT_EQ(width(), 640);
    EXPECT_EQ(height(), 480);
    EXPECT_EQ(dpi(), 326.0f);
    setSleepTimeout(-2);
    EXPECT_EQ(m_Screen.sleepTimeout, -2);

    SetScreenManager(nullptr);
    // Only the context loses the object; m_Quality still points to it, which lets the last check
    // read it.
    ASSERT_TRUE(SetManagerInContext(kQualitySettings, nullptr));
    EXPECT_EQ(width(), 0);
    EXPECT_EQ(height(), 0);
    EXPECT_EQ(dpi(), 0.0f);
    setSleepTimeout(30);
    setVSyncCount(0);
    // Still the 2 from the first script call, so the later call with 0 did not reach the level.
    EXPECT_EQ(m_Quality->GetCurrent().vSyncCount, 2);
}
