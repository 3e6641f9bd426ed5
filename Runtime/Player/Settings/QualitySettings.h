#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

// One quality level: a name and the rendering settings the renderers, the
// shadow code, the texture loader, LOD, particle collision and the player loop
// read while it is in force. A new record holds the values of "Fastest".
struct QualitySetting
{
    QualitySetting();

    EngineString name;
    int32_t pixelLightCount;
    int32_t shadows;          // 0 none, 1 hard, 2 hard and soft
    int32_t shadowResolution; // 0..3
    int32_t shadowProjection; // 0..1
    int32_t shadowCascades;   // 1, 2 or 4
    float shadowDistance;
    float shadowNearPlaneOffset;
    float shadowCascade2Split;
    Vector3f shadowCascade4Split;
    int32_t blendWeights;        // bones per vertex: 1, 2 or 4
    int32_t textureQuality;      // top mip levels skipped, 0..10
    int32_t anisotropicTextures; // 0 off, 1 per texture, 2 forced
    int32_t antiAliasing;        // samples: 0, 2, 4 or 8
    int32_t vSyncCount;          // vertical blanks per frame, 0..2
    bool softParticles;
    bool softVegetation;
    bool realtimeReflectionProbes;
    bool billboardsFaceCameraPosition;
    float lodBias;
    int32_t maximumLODLevel; // 0..7
    int32_t particleRaycastBudget;
    int32_t asyncUploadTimeSlice;  // milliseconds per frame
    int32_t asyncUploadBufferSize; // megabytes

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What applying a level pushes to subsystems that sit above the player loop.
// Each hook is installed by its subsystem; a null hook is skipped.
struct QualityApplyHooks
{
    void (*setAnisoMode)(int mode);
    void (*setMasterTextureLimit)(int limit, bool reloadTextures);
    // Set while a LOD manager exists.
    void (*setLODSettings)(float bias, int maximumLevel);
};
void SetQualityApplyHooks(const QualityApplyHooks& hooks);
// The installed hooks, so that one subsystem can change its own hook.
const QualityApplyHooks& GetQualityApplyHooks();

// The project-settings manager (context slot 11) holding the quality levels
// and the index of the level in force. Consumers read the current level each
// time they need a value. Main thread only; other threads read the current
// level while the main thread does not change it.
class QualitySettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 47;
    static constexpr int kDefaultLevelCount = 6;
    // The preference that remembers the level the player chose.
    static constexpr const char* kPreferenceKey = "DerozGraphicsQuality";

    using QualitySettingList = std::vector<QualitySetting, STLLabelAllocator<QualitySetting, MemoryLabel::Manager>>;

    // No levels until Reset or a load.
    explicit QualitySettings(MemoryLabel label);

    // The six built-in levels, "Fantastic" in force.
    void Reset() override;
    // Clamps every loaded value into its range; never leaves the list empty.
    void CheckConsistency() override;
    // Restores the remembered level, then applies it.
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // The level in force; the record default while the index names no level.
    const QualitySetting& GetCurrent() const;
    int GetCurrentIndex() const { return m_CurrentQuality; }
    const QualitySettingList& GetLevels() const { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    // For building data: the list and index as they are stored, unchecked.
    void SetLevels(const QualitySettingList& levels, int currentIndex, int strippedMaximumLODLevel);

    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    // Negative distances store 0.
    void SetShadowDistance(float distance);
    // A changed count is clamped and the back buffer re-created.
    void SetVSyncCount(int count);

    // Pushes the current level's texture and LOD settings to their subsystems.
    void ApplySettings();
    // The back buffer is created again at the next resolution update.
    void ApplyBackBufferChanges();

    static void BuildDefaultLevels(QualitySettingList& levels);
    static void RegisterClassInfo();

private:
    bool HasCurrentLevel() const;
    QualitySetting* GetCurrentForWriting();
    void TransferConverted(TypeTreeReadTransfer& transfer);

    QualitySettingList m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;
};

// The manager in context slot 11; the Ptr form answers null while none is loaded.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
