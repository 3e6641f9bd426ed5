/*
 * Checks the particle modules that tint, scale and pick sheet frames for each particle. Update
 * works on a range of particles and writes to a caller's array: the colour and size modules
 * multiply into it, so tests first copy the start values out of the buffer, while the UV module
 * overwrites it with a frame position from 0 up to but not including 1. Validate is a separate
 * step that clamps settings, and tests call it themselves where clamping matters. The last test
 * covers the serialized fields and their round trip.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Support/ParticleTestBed.h"

namespace
{
// A gradient between two opaque-or-not colours at times 0 and 1.
void SetTwoKeyGradient(Gradient& gradient, const ColorRGBAf& from, const ColorRGBAf& to)
{
    const Gradient::ColorKey colors[2] = {{from, 0.0f}, {to, 1.0f}};
    // Alpha has its own key list, so the alpha of each end colour is passed on separately.
    const Gradient::AlphaKey alphas[2] = {{from.a, 0.0f}, {to.a, 1.0f}};
    gradient.SetColorKeys(colors, 2);
    gradient.SetAlphaKeys(alphas, 2);
}

// A linear curve from `from` at 0 to `to` at 1, in curve mode.
void SetLinearCurve(MinMaxCurve& curve, const float from, const float to)
{
    Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(1.0f, to)};
    // Over a time span of 1 the slope equals the difference in value, which makes the segment a
    // straight line. From 1 to -1 the slope is -2 and the value at 0.5 is 0.
    keys[0].outSlope = keys[1].inSlope = to - from;
    keys[0].inSlope = keys[1].outSlope = to - from;
    curve.maxCurve.Assign(keys, keys + 2);
    curve.minMaxState = MinMaxCurve::kModeCurve;
    curve.scalar = 1.0f;
    // Comes last because it takes no arguments and can only work from the keys and settings
    // already stored in the curve.
    curve.isOptimized = curve.BuildOptimizedCurves();
}

std::vector<ColorRGBA32> StartColors(const ParticleBuffer& particles)
{
    // Copying afresh for every Update matters because the modules multiply in place; reusing an
    // array would apply the factor twice.
    return std::vector<ColorRGBA32>(particles.color.begin(), particles.color.end());
}
} // namespace

TEST(ColorModuleTests, ConstantColourMultipliesStartColours)
{
    ParticleTestBed bed;
    bed.AddParticles(2);
    bed.particles.color[1] = ColorRGBA32(10, 20, 30, 40);
    ColorModule module;
    EXPECT_FALSE(module.enabled);

    std::vector<ColorRGBA32> colors = StartColors(bed.particles);
    // With its default gradient the module leaves colours as they are. It is still disabled here
    // and in the next call, which does change colours, so Update does not look at the flag; that
    // choice is left to the caller.
    module.Update(bed.particles, colors.data(), 0, 2);
    EXPECT_EQ(colors[1], ColorRGBA32(10, 20, 30, 40));

    module.gradient.maxColor = ColorRGBA32(255, 0, 0, 255);
    colors = StartColors(bed.particles);
    module.Update(bed.particles, colors.data(), 0, 2);
    EXPECT_EQ(colors[0], ColorRGBA32(255, 0, 0, 255));
    // Channels multiply as fractions of 255: 10 * 255 / 255 = 10, 20 * 0 = 0, and alpha stays 40.
    EXPECT_EQ(colors[1], ColorRGBA32(10, 0, 0, 40));
    // The stored colours stay.
    EXPECT_EQ(bed.particles.color[1], ColorRGBA32(10, 20, 30, 40));
}

TEST(ColorModuleTests, FadeOverLifetimeAndStableRandomPicks)
{
    ParticleTestBed bed;
    bed.AddParticles(1, 1.0f, 50.0f);
    ColorModule module;
    module.gradient.minMaxState = MinMaxGradient::kModeGradient;
    SetTwoKeyGradient(module.gradient.maxGradient, ColorRGBAf(1, 1, 1, 1), ColorRGBAf(1, 1, 1, 0));
    std::vector<ColorRGBA32> colors = StartColors(bed.particles);
    module.Update(bed.particles, colors.data(), 0, 1);
    // Halfway through its life the particle has alpha 0.5 * 255 = 127.5; the tolerance leaves room
    // for rounding and gradient precision.
    EXPECT_NEAR(colors[0].a, 128, 2);
    EXPECT_EQ(colors[0].r, 255);

    // Two colours: each particle keeps its pick from frame to frame, and the
    // picks differ between particles.
    bed.AddParticles(63);
    module.gradient.minMaxState = MinMaxGradient::kModeTwoColors;
    module.gradient.minColor = ColorRGBA32(0, 0, 0, 255);
    const std::vector<ColorRGBA32> first = [&]
    {
        std::vector<ColorRGBA32> c = StartColors(bed.particles);
        module.Update(bed.particles, c.data(), 0, c.size());
        return c;
    }();
    // Changing the ages shows that the pick depends on the particle and not on its time of life.
    for (float& age : bed.particles.agePercent)
        age = 90.0f;
    std::vector<ColorRGBA32> again = StartColors(bed.particles);
    module.Update(bed.particles, again.data(), 0, again.size());
    EXPECT_EQ(again, first);
    int distinct = 0;
    for (size_t i = 1; i < first.size(); ++i)
        distinct += first[i].r != first[0].r ? 1 : 0;
    // Asks for a blend between the two colours. If each particle took just one or the other, only
    // about half would be expected to differ from particle 0, which is too few to pass.
    EXPECT_GT(distinct, 40);
}

TEST(ColorModuleTests, ColourBySpeedRangeAndBothModulesMultiply)
{
    ColorBySpeedModule bySpeed;
    bySpeed.range = Vector2f(5.0f, 5.0f);
    bySpeed.Validate();
    // The lower bound is pushed 0.001 below the upper one, so mapping a speed onto the range never
    // divides by zero.
    EXPECT_EQ(bySpeed.range, Vector2f(4.999f, 5.0f));

    ParticleTestBed bed;
    bed.AddParticles(4);
    const float speeds[4] = {0.0f, 4.999f, 5.0f, 20.0f};
    // Speed is the length of velocity plus animatedVelocity, so each gets half. Using only one of
    // them would read 5 as 2.5 and give black instead of white.
    for (int i = 0; i < 4; ++i)
        bed.particles.velocity[i] = Vector3f(0.0f, speeds[i] * 0.5f, 0.0f);
    for (int i = 0; i < 4; ++i)
        bed.particles.animatedVelocity[i] = Vector3f(0.0f, speeds[i] * 0.5f, 0.0f);
    bySpeed.gradient.minMaxState = MinMaxGradient::kModeGradient;
    SetTwoKeyGradient(bySpeed.gradient.maxGradient, ColorRGBAf(0, 0, 0, 1), ColorRGBAf(1, 1, 1, 1));
    std::vector<ColorRGBA32> colors = StartColors(bed.particles);
    bySpeed.Update(bed.particles, colors.data(), 0, 4);
    // The range is only 0.001 wide, so it acts as a step: 4.999 maps to 0 and 5 to 1, while 0 and
    // 20 lie outside and clamp to the ends.
    const uint8_t expected[4] = {0, 0, 255, 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(colors[i].g, expected[i], 1) << "speed " << speeds[i];

    // White start x 50 % grey x 50 % grey.
    ColorModule overLifetime;
    overLifetime.gradient.maxColor = ColorRGBA32(128, 128, 128, 255);
    bySpeed.gradient.minMaxState = MinMaxGradient::kModeColor;
    bySpeed.gradient.maxColor = ColorRGBA32(128, 128, 128, 255);
    colors = StartColors(bed.particles);
    overLifetime.Update(bed.particles, colors.data(), 0, 4);
    bySpeed.Update(bed.particles, colors.data(), 0, 4);
    // Both modules wrote to the same array: 255 becomes 128, then 128 * 128 / 255 is about 64.
    EXPECT_NEAR(colors[3].r, 64, 1);
    EXPECT_EQ(colors[3].a, 255);
}

TEST(SizeModuleTests, FactorsNeverNegativeAndStoredSizeKept)
{
    ParticleTestBed bed;
    bed.AddParticles(2, 1.0f, 100.0f);
    bed.particles.agePercent[0] = 0.0f;
    SizeModule module;
    SetLinearCurve(module.curve, 1.0f, -1.0f);
    std::vector<float> sizes(bed.particles.size.begin(), bed.particles.size.end());
    module.Update(bed.particles, sizes.data(), 0, 2);
    EXPECT_FLOAT_EQ(sizes[0], 1.0f);
    // At full age the curve gives -1; the factor is clamped to 0, so a size cannot turn negative.
    EXPECT_EQ(sizes[1], 0.0f);

    module.curve.minMaxState = MinMaxCurve::kModeScalar;
    module.curve.scalar = 2.0f;
    bed.particles.size[1] = 3.0f;
    // The working sizes are taken again from the buffer, since the second one was multiplied down
    // to 0 above and would stay there.
    sizes.assign(bed.particles.size.begin(), bed.particles.size.end());
    module.Update(bed.particles, sizes.data(), 0, 2);
    EXPECT_EQ(sizes, (std::vector<float>{2.0f, 6.0f}));
    EXPECT_EQ(bed.particles.size[1], 3.0f);
}

TEST(SizeModuleTests, SizeBySpeedSamplesTheMappedRange)
{
    SizeBySpeedModule module;
    module.range = Vector2f(12.0f, 10.0f);
    module.Validate();
    // A reversed range keeps its upper bound and moves the lower one just beneath it.
    EXPECT_EQ(module.range, Vector2f(9.999f, 10.0f));

    module.range = Vector2f(0.0f, 10.0f);
    SetLinearCurve(module.curve, 0.0f, 1.0f);
    ParticleTestBed bed;
    bed.AddParticles(3);
    bed.particles.velocity[0] = Vector3f(5.0f, 0.0f, 0.0f);
    bed.particles.velocity[1] = Vector3f(0.0f, 0.0f, 20.0f);
    bed.particles.animatedVelocity[2] = Vector3f(0.0f, -2.5f, 0.0f);
    // Starting from 1 makes each result equal to the module's factor.
    std::vector<float> sizes(3, 1.0f);
    module.Update(bed.particles, sizes.data(), 0, 3);
    // On the range 0..10, speed 5 gives 0.5 and speed 20 clamps to 1. The third particle moves
    // only through animatedVelocity, and its -2.5 counts by magnitude, giving 0.25.
    EXPECT_NEAR(sizes[0], 0.5f, 1e-5f);
    EXPECT_NEAR(sizes[1], 1.0f, 1e-5f);
    EXPECT_NEAR(sizes[2], 0.25f, 1e-5f);
}

TEST(UVModuleTests, ValidationClampsTheSheet)
{
    struct Case
    {
        float cycles;
        int32_t tiles;
        int32_t row;
        int32_t type;
        float expectedCycles;
        int32_t expectedTiles;
        int32_t expectedRow;
        int32_t expectedType;
    };
    // Cycles drop their fraction and are at least 1, tiles are at least 1, and the type is held to
    // 0..1. The row is clamped against the corrected tile count: row 9 of 4 becomes 3, and row 1
    // of a single-row sheet becomes 0.
    const Case cases[] = {
        {2.7f, 4, 9, 1, 2.0f, 4, 3, 1},
        {0.5f, 0, -2, -3, 1.0f, 1, 0, 0},
        {-3.0f, 1, 1, 7, 1.0f, 1, 0, 1},
        {5.0f, 2, 1, 0, 5.0f, 2, 1, 0},
    };
    for (const Case& c : cases)
    {
        UVModule module;
        module.cycles = c.cycles;
        module.tilesY = c.tiles;
        module.rowIndex = c.row;
        module.animationType = c.type;
        module.frameOverTime.scalar = 3.0f;
        module.Validate();
        EXPECT_EQ(module.cycles, c.expectedCycles) << c.cycles;
        EXPECT_EQ(module.tilesY, c.expectedTiles) << c.tiles;
        EXPECT_EQ(module.rowIndex, c.expectedRow) << c.row;
        EXPECT_EQ(module.animationType, c.expectedType) << c.type;
        EXPECT_EQ(module.frameOverTime.scalar, 1.0f);
    }
}

TEST(UVModuleTests, FramesOverTheWholeSheetAndOneRow)
{
    ParticleTestBed bed;
    bed.AddParticles(3);
    bed.particles.agePercent[0] = 25.0f;
    bed.particles.agePercent[1] = 50.0f;
    bed.particles.agePercent[2] = 75.0f;

    UVModule module;
    SetLinearCurve(module.frameOverTime, 0.0f, 1.0f);
    module.cycles = 2.0f;
    float frames[3];
    module.Update(bed.particles, frames, 0, 3);
    // The frame is the fractional part of curve value times cycles: 0.25 * 2 = 0.5, 0.5 * 2 = 1
    // which wraps to 0, and 0.75 * 2 = 1.5 which wraps to 0.5.
    EXPECT_NEAR(frames[0], 0.5f, 1e-5f);
    EXPECT_NEAR(frames[1], 0.0f, 1e-5f);
    EXPECT_NEAR(frames[2], 0.5f, 1e-5f);

    // A constant 1 wraps to frame 0, not the last tile.
    module.frameOverTime.minMaxState = MinMaxCurve::kModeScalar;
    module.frameOverTime.scalar = 1.0f;
    module.cycles = 1.0f;
    module.Update(bed.particles, frames, 0, 3);
    EXPECT_EQ(frames[1], 0.0f);

    // Row 3 of 4 at frame 0.5: halfway through the last quarter.
    module.frameOverTime.scalar = 0.5f;
    module.animationType = UVModule::kSingleRow;
    module.tilesX = 2;
    module.tilesY = 4;
    // Validate brings 9 down to row 3, so the expected frame is (3 + 0.5) / 4 = 0.875. Random rows
    // are switched off, as the row would otherwise come from the particle's seed.
    module.rowIndex = 9;
    module.randomRow = false;
    module.Validate();
    module.Update(bed.particles, frames, 0, 3);
    EXPECT_NEAR(frames[0], 0.875f, 1e-5f);
}

TEST(UVModuleTests, RandomRowsAreStablePerSeedAndHugeSheetsDoNotOverflow)
{
    ParticleTestBed bed;
    bed.AddParticles(200);
    UVModule module;
    module.animationType = UVModule::kSingleRow;
    module.frameOverTime.scalar = 0.0f;
    std::vector<float> frames(200);
    module.Update(bed.particles, frames.data(), 0, 200);
    // With the default sheet there is only one row to choose from, so every frame is 0.
    for (const float frame : frames)
        EXPECT_EQ(frame, 0.0f);

    module.tilesY = 4;
    module.Update(bed.particles, frames.data(), 0, 200);
    std::vector<float> again(200);
    for (float& age : bed.particles.agePercent)
        age = 60.0f;
    module.Update(bed.particles, again.data(), 0, 200);
    EXPECT_EQ(again, frames);
    int rows[4] = {};
    for (const float frame : frames)
    {
        // Adding 0.5 before truncating rounds to the nearest row, so 2.9999 counts as row 3 and
        // not 2.
        const int row = int(frame * 4.0f + 0.5f);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 4);
        EXPECT_FLOAT_EQ(frame, row * 0.25f);
        ++rows[row];
    }
    for (const int count : rows)
        EXPECT_GT(count, 20);

    module.tilesX = 65536;
    module.tilesY = 65536;
    module.Update(bed.particles, frames.data(), 0, 200);
    for (const float frame : frames)
    {
        EXPECT_GE(frame, 0.0f);
        EXPECT_LT(frame, 1.0f);
    }
}

TEST(RenderModuleTests, StoredForms)
{
    ColorBySpeedModule color;
    const std::vector<std::string> colorFields = {"bool enabled", "MinMaxGradient gradient", "Vector2f range"};
    EXPECT_EQ(ModuleFieldNames(color), colorFields);
    color.enabled = true;
    color.range = Vector2f(0.5f, 3.0f);
    color.gradient.minMaxState = MinMaxGradient::kModeTwoGradients;
    ExpectModuleRoundTrip(color);

    ColorModule lifetime;
    lifetime.gradient.maxColor = ColorRGBA32(1, 2, 3, 4);
    ExpectModuleRoundTrip(lifetime);

    SizeModule size;
    SetLinearCurve(size.curve, 0.25f, 2.0f);
    ExpectModuleRoundTrip(size);
    SizeBySpeedModule sizeBySpeed;
    sizeBySpeed.range = Vector2f(1.0f, 7.0f);
    ExpectModuleRoundTrip(sizeBySpeed);

    UVModule sheet;
    const std::vector<std::string> sheetFields = {"bool enabled",      "MinMaxCurve frameOverTime",
                                                  "int tilesX",        "int tilesY",
                                                  "int animationType", "int rowIndex",
                                                  "float cycles",      "bool randomRow"};
    EXPECT_EQ(ModuleFieldNames(sheet), sheetFields);
    sheet.tilesX = 3;
    sheet.cycles = 4.0f;
    sheet.randomRow = false;
    ExpectModuleRoundTrip(sheet);
}
