/*
 * Computes each particle's place in its texture sheet from its age and random seed. Update
 * evaluates the curve, repeats it cycles times, then spreads the result over the whole sheet or
 * squeezes it into one row, random or fixed. It writes only to the caller's frames array and
 * relies on the limits that Validate sets on tile counts, row and cycles.
 */
#include "Runtime/Particles/Modules/UVModule.h"

#include <cmath>

#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/ParticleBuffer.h"

UVModule::UVModule()
    : ParticleSystemModule(false), tilesX(1), tilesY(1), animationType(kWholeSheet), rowIndex(0), cycles(1.0f),
      randomRow(true)
{
}

void UVModule::Validate()
{
    animationType =
        animationType < kWholeSheet ? kWholeSheet : (animationType > kSingleRow ? kSingleRow : animationType);
    tilesX = tilesX < 2 ? 1 : tilesX;
    tilesY = tilesY < 2 ? 1 : tilesY;
    cycles = std::trunc(cycles);
    cycles = cycles < 2.0f ? 1.0f : cycles;
    // tilesY is clamped above, so tilesY - 1 is at least 0 here; with 4 rows a rowIndex of 9
    // becomes 3.
    rowIndex = rowIndex < 0 ? 0 : (rowIndex > tilesY - 1 ? tilesY - 1 : rowIndex);
    frameOverTime.scalar =
        frameOverTime.scalar < 0.0f ? 0.0f : (frameOverTime.scalar > 1.0f ? 1.0f : frameOverTime.scalar);
    frameOverTime.isOptimized = frameOverTime.BuildOptimizedCurves();
}

void UVModule::Update(const ParticleBuffer& particles, float* const frames, const size_t first, const size_t end) const
{
    const float* const agePercent = particles.agePercent.data();
    const uint32_t* const seeds = particles.randomSeed.data();
    const auto cycleFraction = [&](const size_t i)
    {
        const float f = frameOverTime.Evaluate(agePercent[i] * 0.01f,
                                               ParticleRandom01(seeds[i], ParticleRandomOffset::kTextureSheetFrame));
        // With cycles 3 and a curve value of 0.5, u is 1.5 and the fraction 0.5; a whole product
        // wraps to 0.
        const float u = cycles * f;
        return u - std::floor(u);
    };

    if (animationType == kWholeSheet)
    {
        for (size_t i = first; i < end; ++i)
            frames[i - first] = cycleFraction(i);
        return;
    }
    // Any other type leaves frames unwritten.
    if (animationType != kSingleRow)
        return;

    // The tile count is a float product: as int32 it overflows for large sheets.
    const float rows = float(tilesY);
    const float rowHeight = (1.0f / (float(tilesX) * rows)) * float(tilesX);
    if (randomRow)
    {
        for (size_t i = first; i < end; ++i)
        {
            const float u = cycleFraction(i);
            // The row has a random offset of its own and depends on the seed, not the age, so it
            // holds while the frame moves on. In a 4 by 4 sheet rowHeight is 0.25; q = 0.6 picks
            // row 2, which starts at 0.5, and u = 0.5 gives 0.625.
            const float q = ParticleRandom01(seeds[i], ParticleRandomOffset::kTextureSheetRow);
            // q may be exactly 1: the last row, not one past it.
            const float row = std::floor(rows * q);
            const float rowStart = rowHeight * (row < rows ? row : rows - 1.0f);
            frames[i - first] = (1.0f - u) * rowStart + u * (rowHeight + rowStart);
        }
        return;
    }
    const float rowStart = rowHeight * std::floor(rows * (rowHeight * float(rowIndex)));
    for (size_t i = first; i < end; ++i)
    {
        const float u = cycleFraction(i);
        frames[i - first] = u * (rowStart + rowHeight) + (1.0f - u) * rowStart;
    }
}

template <class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    TransferModuleHead(transfer);
    transfer.Transfer(frameOverTime, "frameOverTime");
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(randomRow, "randomRow");
    // Pads after the bool so that the data that follows starts aligned.
    transfer.Align();
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(UVModule)
