#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Texture;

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

    int32_t m_Type;
    int32_t m_Mode;
    int32_t m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    PPtr<Texture> m_BakedTexture;
    PPtr<Texture> m_CustomBakedTexture;
    float m_IntensityMultiplier;
    bool m_BoxProjection;

    // The probe's index in the cube or card arrays; -1 none.
    int32_t blendIndex;
    // Real-time rendering is not done here: the result never becomes valid.
    bool realtimeTextureValid;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
};
