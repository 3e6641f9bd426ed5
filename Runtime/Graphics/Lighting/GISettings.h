#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// A scene's global-illumination switches and scale factors, held by its
// lightmap settings as "m_GISettings". 24 bytes of stream.
struct GISettings
{
    float m_BounceScale = 1.0f;
    // Weight of realtime GI in light probes.
    float m_IndirectOutputScale = 1.0f;
    // The GI meta pass hands its reciprocal to its shaders.
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    // 0 realtime environment lighting; any other value baked.
    uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() { *this = GISettings(); }
    // Baked environment lighting falls back to realtime without baked lightmaps.
    bool IsEnvironmentLightingRealtime() const
    {
        return m_EnableRealtimeLightmaps && (m_EnvironmentLightingMode == 0 || !m_EnableBakedLightmaps);
    }
};

class TypeTreeReadTransfer;

// Version 1 stored "m_DynamicEnv" (absent: true) instead of the mode.
void UpgradeGISettingsVersion1(GISettings& settings, TypeTreeReadTransfer& transfer);

template <class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_BounceScale);
    TRANSFER(m_IndirectOutputScale);
    TRANSFER(m_AlbedoBoost);
    TRANSFER(m_TemporalCoherenceThreshold);
    TRANSFER(m_EnvironmentLightingMode);
    TRANSFER(m_EnableBakedLightmaps);
    TRANSFER(m_EnableRealtimeLightmaps);
    transfer.Align();
    if constexpr (requires { transfer.IsStoredVersionAtMost(1); })
    {
        if (transfer.IsStoredVersionAtMost(1))
            UpgradeGISettingsVersion1(*this, transfer);
    }
}
