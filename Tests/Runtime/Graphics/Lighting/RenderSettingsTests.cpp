/*
 * Checks the scene's render settings from their stored form to the values they hand on. The
 * serialisation tests compare written bytes and type trees with hand-built ones, then read data
 * back through several transfer kinds and from older versions. The other tests write fields
 * straight into the fixture's shared settings object, call a method such as ApplyFog,
 * UpdateAmbientProbe or SetupAmbient, and read the outcome through Builtin and GlobalKeyword.
 * Writing a field and applying it are separate steps, so the order of field writes, colour space
 * changes and apply calls matters in these tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
// Slots in the device's table of built-in vectors, read through Builtin. They are plain numbers,
// so a renumbering on the device's side makes the tests fail instead of being followed silently.
constexpr int kFogStart = 79;
constexpr int kFogEnd = 80;
constexpr int kFogDensity = 81;
constexpr int kFogColor = 82;
constexpr int kFogParams = 83;
constexpr int kLightModelAmbient = 33;
constexpr int kAmbientSky = 94;
constexpr int kAmbientEquator = 95;
constexpr int kAmbientGround = 96;

// Little-endian bytes of the stored layout, written field by field.
struct ExpectedBytes
{
    std::vector<uint8_t> bytes;

    // The width written is that of the argument's type, which is why callers cast: uint8_t(1) adds
    // one byte, int32_t(1) adds four. The bytes are copied in the host's order, so they are
    // little-endian on a little-endian machine only.
    template <class T>
    ExpectedBytes& Add(const T value)
    {
        const size_t at = bytes.size();
        // The resize may move the buffer, so the old end is held as an offset and the address is
        // taken afterwards.
        bytes.resize(at + sizeof(T));
        std::memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    ExpectedBytes& Color(const ColorRGBAf& color) { return Add(color.r).Add(color.g).Add(color.b).Add(color.a); }
    // A stored pointer takes 12 bytes: four for the instance ID and eight for a second number,
    // zero here.
    ExpectedBytes& Pointer(const int32_t instanceID) { return Add(instanceID).Add(int64_t(0)); }
    // Pads with zeros to the next multiple of four and adds nothing if the size is one already.
    // After the single byte of the fog flag it adds three, which puts the fog colour at offset 4.
    ExpectedBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
};

// Neighbouring fields of the stored layout get different values, so two swapped fields change the
// bytes. The pointers count up from 101 to 106 in stored order, which the remapping test relies
// on. The numbers also lie inside the ranges CheckConsistency enforces, so a clamp would leave
// them alone. Nothing is applied to the device here.
void FillDistinct(RenderSettings& settings)
{
    settings.m_Fog = true;
    settings.m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    settings.m_FogMode = kFogLinear;
    settings.m_FogDensity = 0.25f;
    settings.m_LinearFogStart = 2.0f;
    settings.m_LinearFogEnd = 40.0f;
    settings.m_AmbientSkyColor = ColorRGBAf(1, 2, 3, 4);
    settings.m_AmbientEquatorColor = ColorRGBAf(5, 6, 7, 8);
    settings.m_AmbientGroundColor = ColorRGBAf(9, 10, 11, 12);
    settings.m_AmbientIntensity = 1.5f;
    settings.m_AmbientMode = kAmbientTrilight;
    settings.m_SkyboxMaterial.SetInstanceID(101);
    settings.m_HaloStrength = 0.75f;
    settings.m_FlareStrength = 2.0f;
    settings.m_FlareFadeSpeed = 4.0f;
    settings.m_HaloTexture.SetInstanceID(102);
    settings.m_SpotCookie.SetInstanceID(103);
    settings.m_DefaultReflectionMode = 1;
    settings.m_DefaultReflectionResolution = 64;
    settings.m_ReflectionBounces = 3;
    settings.m_ReflectionIntensity = 0.5f;
    settings.m_CustomReflection.SetInstanceID(104);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        settings.m_AmbientProbe.sh[i] = float(i) + 0.5f;
    settings.m_GeneratedSkyboxReflection.SetInstanceID(105);
    settings.m_Sun.instanceID = 106;
}

// An old file's settings: the fields that version knew, under the type name.
struct StoredVersionOne
{
    ColorRGBAf m_Ambient = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);

    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Ambient);
    }
};

// Holds just the three fields that the version 5 upgrade test looks at. The type name has to stay
// that of the real settings, since the tree built from this struct stands for a stored
// RenderSettings.
struct StoredVersionFive
{
    float m_AmbientIntensity = 0.5f;
    int32_t m_AmbientMode = kAmbientFlat;
    float m_ReflectionIntensity = 0.0f;

    static const char* GetTypeString() { return "RenderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_AmbientIntensity);
        TRANSFER(m_AmbientMode);
        TRANSFER(m_ReflectionIntensity);
    }
};

// Turns a small struct into an old file. The tree and the bytes both come from the same Transfer
// method, so they agree with each other; only the version on the root node is replaced before the
// converting read. That number alone decides which upgrade runs: the same struct read as 5 and as
// 6 gives different intensities below.
template <class Stored>
void ReadStoredVersion(Stored& stored, const int version, RenderSettings& settings)
{
    TypeTree tree;
    BuildTypeTree(stored, tree);
    tree.GetNodes()[0].m_Version = int16_t(version);
    const std::vector<uint8_t> bytes = WriteBinary(stored);
    ReadObjectConverted(tree, bytes, settings);
}

// Returns a copy, so a value fetched before an apply call does not change with it.
Vector4f Builtin(const int index)
{
    return GetGfxDevice().GetBuiltinParamValues().GetVector(index);
}

bool GlobalKeyword(const int index)
{
    return GetDefaultPassContext().keywords.IsEnabled(index);
}

// The tolerance is absolute and holds for each component. Colours that pass through a gamma
// conversion are compared at 1e-3, because their expected values are rounded to three digits.
void ExpectVector(const Vector4f& actual, const Vector4f& expected, const float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

class RenderSettingsTest : public LightingTest
{
};
} // namespace

TEST_F(RenderSettingsTest, TheStoredFormIsVersionSixWithItsFlagsAndAlignments)
{
    FillDistinct(*settings);
    ExpectedBytes expected;
    // The literals are the numbers behind the enum names in FillDistinct: the linear fog mode and,
    // further down, the gradient ambient mode are both stored as 1.
    expected.Add(uint8_t(1)).Align().Color(settings->m_FogColor).Add(int32_t(1)).Add(0.25f).Add(2.0f).Add(40.0f);
    expected.Color(ColorRGBAf(1, 2, 3, 4)).Color(ColorRGBAf(5, 6, 7, 8)).Color(ColorRGBAf(9, 10, 11, 12));
    expected.Add(1.5f).Add(int32_t(1)).Pointer(101).Add(0.75f).Add(2.0f).Add(4.0f).Pointer(102).Pointer(103);
    expected.Add(int32_t(1)).Add(int32_t(64)).Add(int32_t(3)).Add(0.5f).Pointer(104);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        expected.Add(float(i) + 0.5f);
    expected.Pointer(105).Pointer(106);
    // The total adds up as 20 bytes for flag and fog colour, 16 for the other fog fields, 56 for
    // the ambient block, 48 from the skybox pointer to the cookie, 28 for the reflection block,
    // 108 for the 27 probe floats and 24 for the last two pointers.
    ASSERT_EQ(expected.bytes.size(), 300u);
    EXPECT_EQ(WriteObject(*settings), expected.bytes);

    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    const std::string dump = DumpTypeTree(tree);
    EXPECT_EQ(tree.GetNodes()[0].m_Version, 6);
    // Type, name and meta flags of each field, in order.
    const char* const fields[] = {
        "bool m_Fog 1 1 0 1 0x4800",
        "ColorRGBA m_FogColor 16 2 0 1 0x200800",
        "int m_FogMode 4 7 0 1 0x800",
        "float m_FogDensity 4 8 0 1 0x800",
        "float m_LinearFogStart 4 9 0 1 0x800",
        "float m_LinearFogEnd 4 10 0 1 0x800",
        "ColorRGBA m_AmbientSkyColor 16 11 0 1 0x200000",
        "float m_AmbientIntensity 4 26 0 1 0x0",
        "int m_AmbientMode 4 27 0 1 0x4000",
        "PPtr<Material> m_SkyboxMaterial 12 28 0 1 0x800",
        "float m_HaloStrength 4 31 0 1 0x0",
        "PPtr<Texture2D> m_HaloTexture",
        "PPtr<Texture2D> m_SpotCookie",
        "int m_DefaultReflectionMode",
        "float m_ReflectionIntensity 4 43 0 1 0x0",
        "PPtr<Cubemap> m_CustomReflection 12 44 0 1 0x800",
        "SphericalHarmonicsL2 m_AmbientProbe 108 47 0 1 0x0",
        "PPtr<Cubemap> m_GeneratedSkyboxReflection 12 75 0 1 0x800",
        "PPtr<Light> m_Sun 12 78 0 1 0x0",
    };
    size_t at = 0;
    for (const char* const field : fields)
    {
        // Each search starts at the previous match, so a field that appears too early in the dump
        // is not found. After a miss the position stays put, and the remaining fields are still
        // checked.
        const size_t found = dump.find(field, at);
        EXPECT_NE(found, std::string::npos) << field << "\n" << dump;
        if (found != std::string::npos)
            at = found;
    }
}

TEST_F(RenderSettingsTest, EveryTransferKindGivesTheSettingsBack)
{
    FillDistinct(*settings);
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    const std::vector<uint8_t> swapped = WriteObject(*settings, kTransferOptionSwapBytes);
    ASSERT_EQ(swapped.size(), bytes.size());
    uint32_t swappedMode = 0;
    // Offset 20 is the fog mode: four bytes for the aligned flag and sixteen for the colour come
    // before it. The stored 1 shows up with its bytes reversed.
    std::memcpy(&swappedMode, swapped.data() + 20, 4);
    EXPECT_EQ(swappedMode, 0x01000000u);

    // The four kinds are a plain read, a read of swapped bytes, a converting read through the type
    // tree, and the converting read over swapped bytes. Each fills a newly created object, so no
    // value can be left over from the kind before.
    for (int kind = 0; kind < 4; ++kind)
    {
        RenderSettings* const read = static_cast<RenderSettings*>(
            Object::CreateByClassID(RenderSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        switch (kind)
        {
        case 0:
            // The count of bytes consumed has to equal the whole buffer; a reader that stops early
            // or runs on would otherwise go unnoticed.
            EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
            break;
        case 1:
            EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *read), swapped.size());
            break;
        case 2:
            ReadObjectConverted(tree, bytes, *read);
            break;
        default:
            ReadObjectConverted(tree, swapped, *read, kTransferOptionSwapBytes);
            break;
        }
        // Writing the object out again compares all the stored fields at once, always against the
        // unswapped bytes.
        EXPECT_EQ(WriteObject(*read), bytes) << kind;
        DestroyObjectNow(read);
    }

    // The remapping walk visits the six pointers in field order and writes the new IDs.
    struct Remapper final : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(const int32_t instanceID, uint32_t) override
        {
            seen.push_back(instanceID);
            // The offset makes a rewritten pointer easy to tell from an old one: 101 becomes 201
            // and 106 becomes 206.
            return instanceID + 100;
        }
        std::vector<int32_t> seen;
    };
    Remapper remapper;
    PPtrRemapTransfer remap(kTransferOptionsNone, &remapper, true);
    settings->TransferPPtrRemap(remap);
    EXPECT_EQ(remapper.seen, (std::vector<int32_t>{101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(settings->m_Sun.instanceID, 206);
    EXPECT_EQ(settings->m_SkyboxMaterial.GetInstanceID(), 201);
    Remapper reader;
    // With the last argument false the functor's results are not stored. It would turn 206 into
    // 306, yet the sun keeps 206.
    PPtrRemapTransfer readOnly(kTransferOptionsNone, &reader, false);
    settings->TransferPPtrRemap(readOnly);
    EXPECT_EQ(settings->m_Sun.instanceID, 206);
}

TEST_F(RenderSettingsTest, OlderFilesAreUpgraded)
{
    // Version 1 kept one ambient colour, under its old name too.
    StoredVersionOne one;
    ReadStoredVersion(one, 1, *settings);
    EXPECT_EQ(settings->m_AmbientMode, kAmbientFlat);
    // Each of the three colours is checked on another channel, so a copy that mixes up channels is
    // caught along with a colour that was left out.
    EXPECT_EQ(settings->m_AmbientSkyColor.g, 0.5f);
    EXPECT_EQ(settings->m_AmbientEquatorColor.b, 0.75f);
    EXPECT_EQ(settings->m_AmbientGroundColor.r, 0.25f);

    // Version 5 in linear space: the intensities move to gamma encoding.
    UseLinearColorSpace(true);
    StoredVersionFive five;
    five.m_ReflectionIntensity = 0.5f;
    ReadStoredVersion(five, 5, *settings);
    // Encoding linear 0.5 gives 1.055 * 0.5^(1/2.4) - 0.055, about 0.735.
    EXPECT_NEAR(settings->m_AmbientIntensity, 0.735f, 1e-3f);
    EXPECT_NEAR(settings->m_ReflectionIntensity, 0.735f, 1e-3f);
    five.m_AmbientIntensity = 0.0f;
    ReadStoredVersion(five, 5, *settings);
    // Zero lies on the straight part of the curve near black and has to come out as exactly zero,
    // not as a small offset.
    EXPECT_EQ(settings->m_AmbientIntensity, 0.0f);
    // The gradient mode keeps its intensity; the reflection's always changes.
    five.m_AmbientIntensity = 0.5f;
    five.m_AmbientMode = kAmbientTrilight;
    ReadStoredVersion(five, 5, *settings);
    EXPECT_EQ(settings->m_AmbientIntensity, 0.5f);
    // A current file is read as it is.
    ReadStoredVersion(five, 6, *settings);
    EXPECT_EQ(settings->m_ReflectionIntensity, 0.5f);
}

TEST_F(RenderSettingsTest, ConsistencyChecksClampTheRanges)
{
    settings->m_LinearFogStart = 10.0f;
    settings->m_LinearFogEnd = 5.0f;
    settings->m_ReflectionBounces = 7;
    settings->m_DefaultReflectionResolution = 1;
    settings->m_FogDensity = 2.0f;
    settings->m_HaloStrength = -1.0f;
    settings->CheckConsistency();
    // The end is kept at least 0.01 beyond the start, so 10 and 5 become 10 and 10.01. The start
    // is not moved.
    EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, 10.01f);
    EXPECT_EQ(settings->m_ReflectionBounces, 5);
    EXPECT_EQ(settings->m_DefaultReflectionResolution, 2);
    EXPECT_EQ(settings->m_FogDensity, 1.0f);
    EXPECT_EQ(settings->m_HaloStrength, 0.0f);
    settings->m_ReflectionBounces = 0;
    settings->CheckConsistency();
    EXPECT_EQ(settings->m_ReflectionBounces, 1);
}

TEST_F(RenderSettingsTest, FogReachesTheDeviceAndTheGlobalKeywords)
{
    settings->ApplyFog();
    // With fog off the distances are pushed far out and the parameters are zeroed, and none of the
    // three mode keywords is on.
    ExpectVector(Builtin(kFogStart), Vector4f(10000, 10000, 10000, 10000));
    ExpectVector(Builtin(kFogEnd), Vector4f(20000, 20000, 20000, 20000));
    ExpectVector(Builtin(kFogParams), Vector4f(0, 0, 0, 0));
    EXPECT_FALSE(GlobalKeyword(20) || GlobalKeyword(21) || GlobalKeyword(22));

    settings->m_FogMode = kFogLinear;
    settings->m_LinearFogStart = 10.0f;
    settings->m_LinearFogEnd = 30.0f;
    // No ApplyFog follows: the setter itself has to bring the device and the keywords up to date.
    settings->SetFogEnabled(true);
    ExpectVector(Builtin(kFogStart), Vector4f(10, 10, 10, 10));
    ExpectVector(Builtin(kFogEnd), Vector4f(30, 30, 30, 30));
    ExpectVector(Builtin(kFogDensity), Vector4f(0.01f, 0.01f, 0.01f, 0.01f));
    // With density 0.01, start 10 and end 30, x is 0.01 / sqrt(ln 2) and y is 0.01 / ln 2. z is -1
    // / (30 - 10) = -0.05 and w is 30 / (30 - 10) = 1.5, so z * distance + w runs from 1 at the
    // start to 0 at the end.
    ExpectVector(Builtin(kFogParams), Vector4f(0.012011224f, 0.01442695f, -0.05f, 1.5f));
    EXPECT_TRUE(GlobalKeyword(20));

    // An end equal to the start would divide by zero in z and w, so both have to come out as zero.
    settings->m_LinearFogEnd = 10.0f;
    settings->ApplyFog();
    EXPECT_EQ(Builtin(kFogParams).z, 0.0f);
    EXPECT_EQ(Builtin(kFogParams).w, 0.0f);

    const int modes[] = {kFogExp, kFogExp2};
    for (const int mode : modes)
    {
        settings->m_FogMode = mode;
        settings->ApplyFog();
        EXPECT_EQ(GlobalKeyword(20), false) << mode;
        // Going from one mode to the next must also switch the previous keyword off, so all three
        // are checked on each pass.
        EXPECT_EQ(GlobalKeyword(21), mode == kFogExp) << mode;
        EXPECT_EQ(GlobalKeyword(22), mode == kFogExp2) << mode;
        EXPECT_EQ(Builtin(kFogParams).z, 0.0f);
    }

    settings->m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    UseLinearColorSpace(true);
    settings->ApplyFog();
    // Only the colour channels are decoded, 0.5 to about 0.214; alpha stays at 0.5.
    ExpectVector(Builtin(kFogColor), Vector4f(0.214f, 0.214f, 0.214f, 0.5f), 1e-3f);
    UseLinearColorSpace(false);
    settings->ApplyFog();
    ExpectVector(Builtin(kFogColor), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));

    settings->SetFogEnabled(false);
    EXPECT_FALSE(GlobalKeyword(22));
    EXPECT_EQ(settings->GetFogStrength(100.0f), 0.0f);
    settings->m_Fog = true;
    // The exponential-squared curve, whatever the mode.
    settings->m_FogMode = kFogLinear;
    // The density is still 0.01, so the strength is 1 - exp(-(0.01 * 100)^2) = 1 - 1/e, about
    // 0.632.
    EXPECT_NEAR(settings->GetFogStrength(100.0f), 0.632f, 1e-3f);
}

TEST_F(RenderSettingsTest, AmbientLightFollowsTheMode)
{
    // Mode 0 without a skybox: the flat sky colour, decoded.
    settings->UpdateAmbientProbe();
    SphericalHarmonicsL2 flat;
    flat.SetZero();
    const ColorRGBAf sky = settings->m_AmbientSkyColor;
    flat.AddAmbient(ColorRGBAf(GammaToLinearSpace(sky.r), GammaToLinearSpace(sky.g), GammaToLinearSpace(sky.b), 1));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_FLOAT_EQ(settings->GetAmbientProbeInUse().sh[i], flat.sh[i]) << i;

    // The gradient adds the sky above and the ground below the equator.
    settings->m_AmbientMode = kAmbientTrilight;
    settings->UpdateAmbientProbe();
    // Uniform light fills only the constant terms of a probe, so a non-zero value here means that
    // the light now depends on direction.
    EXPECT_NE(settings->GetAmbientProbeInUse().GetCoefficient(0, 1), 0.0f);
    EXPECT_NE(std::memcmp(&settings->GetAmbientProbeInUse(), &flat, sizeof(flat)), 0);

    // The custom probe is used as it is.
    settings->m_AmbientMode = kAmbientCustom;
    settings->m_AmbientProbe.sh[5] = 3.0f;
    settings->UpdateAmbientProbe();
    EXPECT_EQ(settings->GetAmbientProbeInUse().sh[5], 3.0f);

    settings->m_AmbientIntensity = 2.0f;
    settings->SetupAmbient(GetGfxDevice());
    // The three gradient colours arrive multiplied by the intensity: 0.212 * 2 = 0.424 for the
    // sky's red. The light model ambient takes the same sky colour without the intensity and with
    // w at 1.
    ExpectVector(Builtin(kAmbientSky), Vector4f(0.424f, 0.454f, 0.518f, 2.0f));
    ExpectVector(Builtin(kLightModelAmbient), Vector4f(0.212f, 0.227f, 0.259f, 1.0f));
    ExpectVector(Builtin(kAmbientEquator), Vector4f(0.228f, 0.25f, 0.266f, 2.0f));
    ExpectVector(Builtin(kAmbientGround), Vector4f(0.094f, 0.086f, 0.07f, 2.0f));
    EXPECT_EQ(settings->GetAmbientSkyColor().b, 0.518f);
}

TEST_F(RenderSettingsTest, TheSunIsTheSetLightElseTheBrightestDirectionalOne)
{
    EXPECT_EQ(settings->GetSun(), nullptr);
    MakeLight("point", kLightPoint, Vector3f(0, 0, 0), 8.0f);
    // The point light is the strongest of all the lights made here, which shows that type is
    // tested before brightness.
    EXPECT_EQ(settings->GetSun(), nullptr);
    LightComponent& dim = MakeLight("dim", kLightDirectional, Vector3f(0, 0, 0), 0.5f);
    LightComponent& bright = MakeLight("bright", kLightDirectional, Vector3f(0, 0, 0), 2.0f);
    EXPECT_EQ(settings->GetSun(), &bright);
    settings->m_Sun.instanceID = dim.GetInstanceID();
    EXPECT_EQ(settings->GetSun(), &dim);
    // A set sun that is no light falls back to the search.
    settings->m_Sun.instanceID = settings->GetInstanceID();
    EXPECT_EQ(settings->GetSun(), &bright);
}

// The sky's light values: none without a sun; the sun's direction towards
// the light and its final colour (intensity times colour) with one, and the
// set sun over the brightest directional light.
TEST_F(RenderSettingsTest, TheSkySeesTheSunsDirectionAndColour)
{
    constexpr int kWorldSpaceLightPos0 = 34;
    constexpr int kLightColor0 = 35;
    Deroz::Material* const material = static_cast<Deroz::Material*>(
        Object::CreateByClassID(Deroz::Material::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
    // The slot is filled with nines first, so the zeros expected below can only come from the draw
    // itself.
    GetGfxDevice().GetBuiltinParamValues().GetVector(kLightColor0) = Vector4f(9, 9, 9, 9);
    DrawSkyboxPasses(*material);
    ExpectVector(Builtin(kWorldSpaceLightPos0), Vector4f(0, 0, -1, 0));
    ExpectVector(Builtin(kLightColor0), Vector4f(0, 0, 0, 0));

    LightComponent& bright =
        MakeLight("bright", kLightDirectional, Vector3f(0, 0, 0), 2.0f, ColorRGBAf(1, 0.5f, 0.25f, 1));
    // Looking down +x: the sky sees the light from -x.
    TransformOf(bright.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    DrawSkyboxPasses(*material);
    ExpectVector(Builtin(kWorldSpaceLightPos0), Vector4f(-1, 0, 0, 0), 1e-6f);
    ExpectVector(Builtin(kLightColor0), Vector4f(2.0f, 1.0f, 0.5f, 2.0f));

    LightComponent& dim = MakeLight("dim", kLightDirectional, Vector3f(0, 0, 0), 0.5f);
    TransformOf(dim.GetGameObject()).SetRotation(AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    settings->m_Sun.instanceID = dim.GetInstanceID();
    DrawSkyboxPasses(*material);
    // A quarter turn about x points the light straight down, so the direction towards it is +y.
    // Its colour is 0.5 on all four channels although the brighter light still exists.
    ExpectVector(Builtin(kWorldSpaceLightPos0), Vector4f(0, 1, 0, 0), 1e-6f);
    ExpectVector(Builtin(kLightColor0), Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(RenderSettingsTest, ApplyingSetsTheGlobalLightTexturesAndTheSkyboxHook)
{
    settings->m_Fog = true;
    settings->m_FogMode = kFogExp;
    settings->ApplyRenderSettings();
    EXPECT_TRUE(GlobalKeyword(21));
    EXPECT_NE(settings->GetAmbientProbeInUse().sh[0], 0.0f);
    // Without a material the cameras see no skybox.
    Camera& camera = MakeCamera("camera");
    EXPECT_EQ(camera.GetSkyboxMaterial(), nullptr);
    Deroz::Material* const material = static_cast<Deroz::Material*>(
        Object::CreateByClassID(Deroz::Material::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
    // ApplyRenderSettings is not called again: the camera has to see the new material on its next
    // query.
    settings->m_SkyboxMaterial = material;
    EXPECT_EQ(camera.GetSkyboxMaterial(), material);
}

TEST_F(RenderSettingsTest, FogUsingFlaresFadeByTheFogStrength)
{
    const LensFlareFogFunction fog = GetLensFlareFogFunction();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog(50.0f), 0.0f);
    settings->m_Fog = true;
    settings->m_FogDensity = 0.01f;
    // Density 0.01 at distance 50 gives exp(-(0.5)^2) = exp(-0.25) of light left. The function was
    // fetched while fog was off, so it has to look at the settings on each call.
    EXPECT_NEAR(1.0f - fog(50.0f), std::exp(-0.25f), 1e-6f);
}
