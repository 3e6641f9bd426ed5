#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;

// Texture sheet animation: each particle's place in a tilesX by tilesY sheet
// over its life, as a fraction of all tiles in [0, 1). Render time only.
class UVModule : public ParticleSystemModule
{
public:
    enum AnimationType : int32_t
    {
        kWholeSheet = 0,
        kSingleRow = 1,
    };

    UVModule();

    // animationType into {0, 1}; tile counts at least 1; cycles a whole
    // number of at least 1; rowIndex a row of the sheet; the constant frame
    // into [0, 1], fast forms rebuilt.
    void Validate();
    // frames[0] belongs to particle first.
    void Update(const ParticleBuffer& particles, float* frames, size_t first, size_t end) const;

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve frameOverTime;
    int32_t tilesX;
    int32_t tilesY;
    int32_t animationType;
    int32_t rowIndex;
    float cycles;
    bool randomRow;
};
