/*
 * Holds the quality levels and the index of the one in force, and pushes part of that level to
 * other subsystems through installed hooks. The levels come from the built-in table, from stored
 * data or from SetLevels. Loading takes them through Transfer, which converts older layouts, then
 * CheckConsistency, which brings them into range, then PostLoadSetup, which picks the remembered
 * index and calls ApplySettings. PostLoadSetup checks the index alone, so the levels must be in
 * range before it. The hooks are one shared global, and a value reaches a subsystem only if its
 * hook is set when ApplySettings runs.
 */
#include "Runtime/Player/Settings/QualitySettings.h"

#include <string>
#include <type_traits>

#include "Runtime/Core/System/Preferences.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// The manager's layout version. TransferConverted compares the stored one with 4, 3 and 2 to
// choose its conversions, so a new conversion needs a higher number here.
constexpr int kQualitySettingsVersion = 5;
// Versioned apart from the manager, because each level record carries its own number; records at 1
// get the vertical-sync conversion.
constexpr int kQualitySettingVersion = 2;
// Stored type trees mark the settings of a level, and the manager's first two
// fields, with this flag; softVegetation also carries the hidden bit.
constexpr uint32_t kQualityMetaFlag = 0x800;
constexpr uint32_t kQualityHiddenMetaFlag = 0x801;

// These are also the field names under which data up to version 3 stored its levels, so changing
// one stops that level from being found in old data.
constexpr const char* kDefaultLevelNames[QualitySettings::kDefaultLevelCount] = {
    "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic",
};
// Index of the single level CheckConsistency creates when a load leaves the list empty.
constexpr int kGoodLevel = 3;
constexpr int kFantasticLevel = 5;

// Starts with every hook null, so applying a level before any subsystem has installed one does
// nothing.
QualityApplyHooks gQualityApplyHooks{};

// Tests the minimum first and needs minimum <= maximum. With an empty range such as 0..-1 the
// result can be -1, which PostLoadSetup has to correct.
int ClampInt(const int value, const int minimum, const int maximum)
{
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

// The per-level differences of the built-in table; every level starts from
// the record default ("Fastest").
struct DefaultLevel
{
    int32_t pixelLightCount;
    int32_t shadows;
    int32_t shadowResolution;
    int32_t shadowCascades;
    float shadowDistance;
    int32_t blendWeights;
    int32_t textureQuality;
    int32_t anisotropicTextures;
    int32_t antiAliasing;
    int32_t vSyncCount;
    bool softParticles;
    bool softVegetation;
    bool realtimeReflectionProbes;
    bool billboardsFaceCameraPosition;
    float lodBias;
    int32_t particleRaycastBudget;
};

// Values are matched to DefaultLevel by position, so its members and these columns must change
// together. Row 3, "Good", reads as 2 pixel lights, shadows 2, resolution 1, 2 cascades, distance
// 40, and ends with LOD bias 1.0 and a ray-cast budget of 256.
constexpr DefaultLevel kDefaultLevels[QualitySettings::kDefaultLevelCount] = {
    {0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
    {0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
    {1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64},
    {2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
    {3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
    {4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
};

// The index must be 0 to 5; it is not checked. Fields without a table column keep the
// constructor's value, for example shadowProjection 1 and maximumLODLevel 0.
QualitySetting MakeDefaultLevel(const int index)
{
    const DefaultLevel& values = kDefaultLevels[index];
    QualitySetting level;
    level.name = kDefaultLevelNames[index];
    level.pixelLightCount = values.pixelLightCount;
    level.shadows = values.shadows;
    level.shadowResolution = values.shadowResolution;
    level.shadowCascades = values.shadowCascades;
    level.shadowDistance = values.shadowDistance;
    level.blendWeights = values.blendWeights;
    level.textureQuality = values.textureQuality;
    level.anisotropicTextures = values.anisotropicTextures;
    level.antiAliasing = values.antiAliasing;
    level.vSyncCount = values.vSyncCount;
    level.softParticles = values.softParticles;
    level.softVegetation = values.softVegetation;
    level.realtimeReflectionProbes = values.realtimeReflectionProbes;
    level.billboardsFaceCameraPosition = values.billboardsFaceCameraPosition;
    level.lodBias = values.lodBias;
    level.particleRaycastBudget = values.particleRaycastBudget;
    return level;
}

// Sample counts snap down to 0, 2, 4 or 8.
int32_t SnapAntiAliasing(const int32_t samples)
{
    // Negative counts end here too, as 0. Further down, 6 becomes 4 and 16 becomes 8.
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

// Forces the enumerated, counted and distance values of one level into range. The cascade splits,
// the ray-cast budget and the two upload values pass through as they are.
void CheckLevel(QualitySetting& level)
{
    if (level.pixelLightCount < 0)
        level.pixelLightCount = 0;
    level.shadows = ClampInt(level.shadows, 0, 2);
    level.shadowResolution = ClampInt(level.shadowResolution, 0, 3);
    level.shadowProjection = ClampInt(level.shadowProjection, 0, 1);
    // After the clamp, 3 is the one value left that is not a valid cascade count, and it drops to
    // 2: a stored 9 becomes 4, a stored 3 becomes 2.
    level.shadowCascades = ClampInt(level.shadowCascades, 1, 4);
    if (level.shadowCascades == 3)
        level.shadowCascades = 2;
    level.antiAliasing = SnapAntiAliasing(level.antiAliasing);
    // Written so that a stored NaN becomes 0 as well.
    if (!(level.shadowDistance >= 0.0f))
        level.shadowDistance = 0.0f;
    if (!(level.shadowNearPlaneOffset >= 0.0f))
        level.shadowNearPlaneOffset = 0.0f;
    level.blendWeights = ClampInt(level.blendWeights, 1, 4);
    if (level.blendWeights == 3)
        level.blendWeights = 2;
    level.textureQuality = ClampInt(level.textureQuality, 0, 10);
    level.anisotropicTextures = ClampInt(level.anisotropicTextures, 0, 2);
    level.vSyncCount = ClampInt(level.vSyncCount, 0, 2);
    // Negated for the same reason as the distances: a NaN fails the comparison and becomes 0.
    if (!(level.lodBias > 0.0f))
        level.lodBias = 0.0f;
    level.maximumLODLevel = ClampInt(level.maximumLODLevel, 0, 7);
}
} // namespace

// These values also fill any field that a stored level lacks, so changing one changes how older
// data loads. The four-cascade split is 1/15, 3/15 and 7/15, where the steps double: 1/15, 2/15,
// 4/15.
QualitySetting::QualitySetting()
    : name("Fastest"), pixelLightCount(0), shadows(0), shadowResolution(0), shadowProjection(1), shadowCascades(1),
      shadowDistance(15.0f), shadowNearPlaneOffset(2.0f), shadowCascade2Split(1.0f / 3.0f),
      shadowCascade4Split(1.0f / 15.0f, 0.2f, 7.0f / 15.0f), blendWeights(1), textureQuality(1), anisotropicTextures(0),
      antiAliasing(0), vSyncCount(0), softParticles(false), softVegetation(false), realtimeReflectionProbes(false),
      billboardsFaceCameraPosition(false), lodBias(0.3f), maximumLODLevel(0), particleRaycastBudget(4),
      asyncUploadTimeSlice(2), asyncUploadBufferSize(4)
{
}

// The stream order differs from the declaration order only in vSyncCount,
// which follows the four flags.
template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    // Set before the fields, as the version check at the end depends on the record's version.
    transfer.SetVersion(kQualitySettingVersion);
    transfer.Transfer(name, "name", kQualityMetaFlag);
    transfer.Transfer(pixelLightCount, "pixelLightCount", kQualityMetaFlag);
    transfer.Transfer(shadows, "shadows", kQualityMetaFlag);
    transfer.Transfer(shadowResolution, "shadowResolution", kQualityMetaFlag);
    transfer.Transfer(shadowProjection, "shadowProjection", kQualityMetaFlag);
    transfer.Transfer(shadowCascades, "shadowCascades", kQualityMetaFlag);
    transfer.Transfer(shadowDistance, "shadowDistance", kQualityMetaFlag);
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", kQualityMetaFlag);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kQualityMetaFlag);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kQualityMetaFlag);
    transfer.Transfer(blendWeights, "blendWeights", kQualityMetaFlag);
    transfer.Transfer(textureQuality, "textureQuality", kQualityMetaFlag);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kQualityMetaFlag);
    transfer.Transfer(antiAliasing, "antiAliasing", kQualityMetaFlag);
    transfer.Transfer(softParticles, "softParticles", kQualityMetaFlag);
    transfer.Transfer(softVegetation, "softVegetation", kQualityHiddenMetaFlag);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kQualityMetaFlag);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kQualityMetaFlag);
    // Pads after the four one-byte flags so that the integer that follows starts aligned; a flag
    // added to the group belongs above this call.
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kQualityMetaFlag);
    transfer.Transfer(lodBias, "lodBias", kQualityMetaFlag);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kQualityMetaFlag);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kQualityMetaFlag);
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", kQualityMetaFlag);
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", kQualityMetaFlag);
    transfer.Align();

    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Levels of element version 1 had a vertical-sync switch.
        if (transfer.IsStoredVersionAtMost(1))
        {
            // The result goes into vSyncCount only if the old field was present: on gives 1 blank
            // per frame, off gives 0. Otherwise the count read above stands.
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastField())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

// Replaces the whole set. A subsystem that owns one hook should copy the current set, change its
// member and pass the copy back, or it drops the others' hooks.
void SetQualityApplyHooks(const QualityApplyHooks& hooks)
{
    gQualityApplyHooks = hooks;
}

const QualityApplyHooks& GetQualityApplyHooks()
{
    return gQualityApplyHooks;
}

QualitySettings::QualitySettings(const MemoryLabel label)
    : GlobalGameManager(label), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

// Discards whatever the list held. Besides Reset, the conversion of data up to version 3 uses it
// as the starting point.
void QualitySettings::BuildDefaultLevels(QualitySettingList& levels)
{
    levels.clear();
    levels.reserve(kDefaultLevelCount);
    for (int index = 0; index < kDefaultLevelCount; ++index)
        levels.push_back(MakeDefaultLevel(index));
}

// Changes only the stored state; nothing reaches the subsystems until ApplySettings is called.
void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    BuildDefaultLevels(m_QualitySettings);
    m_CurrentQuality = kFantasticLevel;
}

void QualitySettings::CheckConsistency()
{
    // Must come before the index clamp below, which needs at least one level for its upper bound
    // to be 0 or more.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevel(kGoodLevel));
    for (QualitySetting& level : m_QualitySettings)
        CheckLevel(level);
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, static_cast<int>(m_QualitySettings.size()) - 1);
}

void QualitySettings::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    // The remembered preference takes priority over the index loaded with the settings, which is
    // passed as the fallback. With six levels, a remembered 9 becomes 5.
    const int remembered = GetPreferenceInt(kPreferenceKey, m_CurrentQuality);
    m_CurrentQuality = ClampInt(remembered, 0, static_cast<int>(m_QualitySettings.size()) - 1);
    // Reached with an empty list, where the upper bound is -1: a remembered 2 is clamped to -1 and
    // then set to 0. GetCurrent then answers the record default.
    if (m_CurrentQuality < 0)
        m_CurrentQuality = 0;
    ApplySettings();
}

// The sign is tested before the cast, so the size comparison sees only non-negative indices.
bool QualitySettings::HasCurrentLevel() const
{
    return m_CurrentQuality >= 0 && static_cast<size_t>(m_CurrentQuality) < m_QualitySettings.size();
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    // Inline name: the record default allocates nothing.
    static const QualitySetting kRecordDefault;
    return HasCurrentLevel() ? m_QualitySettings[static_cast<size_t>(m_CurrentQuality)] : kRecordDefault;
}

// Null when the index names no level, so that setters never write into the shared record default
// that GetCurrent returns.
QualitySetting* QualitySettings::GetCurrentForWriting()
{
    return HasCurrentLevel() ? &m_QualitySettings[static_cast<size_t>(m_CurrentQuality)] : nullptr;
}

void QualitySettings::SetLevels(const QualitySettingList& levels, const int currentIndex,
                                const int strippedMaximumLODLevel)
{
    // No clamping and no applying happens here, so an index outside the list stays as given and
    // GetCurrent falls back to the record default.
    m_QualitySettings = levels;
    m_CurrentQuality = currentIndex;
    m_StrippedMaximumLODLevel = strippedMaximumLODLevel;
}

void QualitySettings::SetShadowDistance(const float distance)
{
    QualitySetting* const level = GetCurrentForWriting();
    if (level != nullptr)
        level->shadowDistance = distance < 0.0f ? 0.0f : distance;
}

// An unchanged count returns early, which avoids re-creating the back buffer for nothing.
void QualitySettings::SetVSyncCount(const int count)
{
    QualitySetting* const level = GetCurrentForWriting();
    if (level == nullptr || level->vSyncCount == count)
        return;
    level->vSyncCount = count;
    // Brings the new count into 0..2, so 5 ends as 2. It checks all levels and the index as well,
    // and must run before the back buffer is renewed.
    CheckConsistency();
    ApplyBackBufferChanges();
}

// Pushes only anisotropy, the texture limit and LOD; anti-aliasing and vertical sync are not sent
// from here.
void QualitySettings::ApplySettings()
{
    const QualitySetting& level = GetCurrent();
    if (gQualityApplyHooks.setAnisoMode != nullptr)
        gQualityApplyHooks.setAnisoMode(level.anisotropicTextures);
    if (gQualityApplyHooks.setMasterTextureLimit != nullptr)
        gQualityApplyHooks.setMasterTextureLimit(level.textureQuality, true);

    // In a running game the larger of the two limits wins: a level asking for 0 with a stripped
    // value of 2 applies 2. The level itself is not modified.
    int maximumLODLevel = level.maximumLODLevel;
    if (IsGameRunning() && m_StrippedMaximumLODLevel > maximumLODLevel)
        maximumLODLevel = m_StrippedMaximumLODLevel;
    if (gQualityApplyHooks.setLODSettings != nullptr)
        gQualityApplyHooks.setLODSettings(level.lodBias, maximumLODLevel);
}

// Does nothing while there is no screen manager.
void QualitySettings::ApplyBackBufferChanges()
{
    ScreenManager* const screen = GetScreenManagerPtr();
    if (screen != nullptr)
        screen->ReapplyResolution();
}

// Only type-tree reads can meet older layouts, so they alone take the converting path. The other
// transfers handle the current three fields, whose order must match the one in TransferConverted.
template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        TransferConverted(transfer);
    }
    else
    {
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityMetaFlag);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kQualityMetaFlag);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
}

void QualitySettings::TransferConverted(TypeTreeReadTransfer& transfer)
{
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kQualityMetaFlag);
    // Read into new records: a field an older level lacks takes the record
    // default, not the value of the level that had that index before.
    QualitySettingList levels;
    transfer.Transfer(levels, "m_QualitySettings", kQualityMetaFlag);
    // Data without this field keeps the levels the manager already had.
    if (transfer.DidReadLastField())
        m_QualitySettings.swap(levels);

    // Up to version 4 the default level was chosen per platform; the mobile
    // one is the player's.
    if (transfer.IsStoredVersionAtMost(4))
    {
        // These starting values stand for any of the three fields that the data lacks.
        int32_t standaloneQuality = 3;
        int32_t webPlayerQuality = 3;
        int32_t mobileQuality = 2;
        transfer.Transfer(standaloneQuality, "m_DefaultStandaloneQuality");
        transfer.Transfer(webPlayerQuality, "m_DefaultWebPlayerQuality");
        transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
        transfer.Transfer(m_CurrentQuality, "m_EditorQuality");
        // Assigned last so that it overrides both indices read into m_CurrentQuality above. If no
        // mobile index was stored, the result is 2, "Simple".
        m_CurrentQuality = mobileQuality;
        // Names are given by position, which only makes sense for a list of exactly six; a list of
        // another length keeps the names it was read with.
        if (m_QualitySettings.size() == kDefaultLevelCount)
        {
            for (int index = 0; index < kDefaultLevelCount; ++index)
                m_QualitySettings[static_cast<size_t>(index)].name = kDefaultLevelNames[index];
        }
    }

    // Up to version 3 the six levels were six fields named after them.
    if (transfer.IsStoredVersionAtMost(3))
    {
        QualitySettingList named;
        // Starting from the built-in levels means a missing level, or a missing field in one,
        // keeps that level's own built-in value and not the "Fastest" default.
        BuildDefaultLevels(named);
        for (int index = 0; index < kDefaultLevelCount; ++index)
            transfer.Transfer(named[static_cast<size_t>(index)], kDefaultLevelNames[index]);
        // Overrides the record default of 1 for data up to version 2.
        if (transfer.IsStoredVersionAtMost(2))
        {
            for (QualitySetting& level : named)
                level.shadowProjection = 0;
        }
        m_QualitySettings.swap(named);
    }

    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

IMPLEMENT_OBJECT_TRANSFERS(QualitySettings, "QualitySettings", kQualitySettingsVersion)

void QualitySettings::RegisterClassInfo()
{
    // The base class must be registered first because the call below names it as parent; the test
    // avoids registering it twice.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "QualitySettings", sizeof(QualitySettings),
                          &ProduceObject<QualitySettings>, false);
}

// Requires a loaded manager, since the pointer is dereferenced; code that may run earlier should
// use the pointer form.
QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetManagerFromContext(kQualitySettings));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerPointerFromContext(kQualitySettings));
}
