#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioListEntries.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Transform;

// The component through which the scene is heard: while enabled it is in the
// audio manager's listener list and hands the kit's listener 0 its game
// object's position, velocity and orientation. The listener enabled last is
// the active one. Main thread only.
class AudioListener : public AudioBehaviour, public AudioListenerEntry
{
public:
    static constexpr int32_t kClassID = 81;

    enum UpdateMode : int32_t
    {
        kUpdateModeUndecided = 0,
        kUpdateModeFixed = 1,
        kUpdateModeFrame = 2,
    };

    explicit AudioListener(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();
    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    // Position, velocity and orientation to the kit; the position is kept.
    void DoUpdate();

    // AudioListenerEntry: the manager's updates.
    void AudioUpdate() override { Update(); }
    void AudioFixedUpdate() override { FixedUpdate(); }
    // Every script filter of the game object releases its unit (kit shutdown).
    void ReleaseFilters() override;
    // The units of the game object's script filters move onto "FX_IgnoreVol",
    // except those an audio source already plays. Also run when a component
    // is added to the game object.
    void ApplyFilters() override;

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocal() const { return m_WorldToLocal; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void DecideUpdateMode();
    // The game object's transform; null without either.
    const Transform* ListenerTransform() const;

    Vector3f m_LastPosition;
    int32_t m_UpdateMode;
    Matrix4x4f m_WorldToLocal;
};
