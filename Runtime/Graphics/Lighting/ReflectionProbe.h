/*
 * Declares the probe component, which holds three kinds of data: serialized settings, real-time
 * render settings that live only at run time, and bookkeeping shared with the probe manager. The
 * manager reads the public fields directly and writes the blend index back. Changing a field
 * therefore has no effect on the manager's tables until they are updated or rebuilt.
 */
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class RenderTexture;
class Texture;
struct ProbeTextureSet;

// A reflection probe of the scene (class 215): registered with the
// reflection-probe manager while enabled and active.
class ReflectionProbe : public Behaviour
{
public:
    static constexpr int32_t kClassID = 215;

    enum Type : int32_t
    {
        kTypeCube = 0,
        kTypeCard = 1,
    };
    enum Mode : int32_t
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2,
    };

    explicit ReflectionProbe(MemoryLabel label);
    ~ReflectionProbe() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // Type and mode are plain integers, so loaded data can hold values outside the enums. An
    // unknown type gets no table entry, and an unknown mode logs an error and yields no texture.
    int32_t m_Type;
    int32_t m_Mode;
    int32_t m_Importance;
    // Full edge lengths; the manager halves them and drops the sign. The box stays aligned to the
    // world axes.
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    PPtr<Texture> m_BakedTexture;
    PPtr<Texture> m_CustomBakedTexture;
    float m_IntensityMultiplier;
    bool m_BoxProjection;

    // The probe's index in the cube or card arrays; -1 none.
    int32_t blendIndex;
    // Real-time rendering (run-time settings and state).
    enum RefreshMode : int32_t
    {
        kRefreshOnRequest = 0,
        kRefreshEveryFrame = 1,
    };
    enum TimeSlicing : int32_t
    {
        kSliceAllFacesAtOnce = 0,
        kSliceIndividualFaces = 1,
        kSliceNone = 2,
    };
    // From here on the values are not serialized, and Reset leaves them alone.
    int32_t refreshMode = kRefreshOnRequest;
    int32_t timeSlicingMode = kSliceAllFacesAtOnce;
    int32_t resolution = 128;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    // All 32 bits are set, so nothing is masked out by default.
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint32_t clearFlags = 1;
    ColorRGBAf backgroundColor = ColorRGBAf(0.192f, 0.302f, 0.475f, 1.0f);
    bool hdr = true;
    bool renderDynamicObjects = false;
    bool renderScheduled = false;
    int32_t lastRenderedFrame = -1;
    int32_t scheduledFrame = -1;
    bool renderPending = false;
    // The probe's own result; the probe deletes it when it goes.
    PPtr<RenderTexture> realtimeTexture;
    // Must be true, with a non-zero texture ID, before the manager shows the real-time result.
    bool realtimeTextureValid;
    ProbeTextureSet* poolEntry = nullptr;
    int32_t targetTexture = 0;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    void PrepareForDelete() override;
};
