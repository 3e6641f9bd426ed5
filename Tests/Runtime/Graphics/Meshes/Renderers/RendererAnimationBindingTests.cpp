#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Modules/IAnimation.h"
#include "Runtime/Core/Modules/IEnlighten.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererAnimationBindings.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"

namespace
{
// The animation module's stand-in: keeps every registration.
class RecordingAnimation : public IAnimation
{
public:
    // One registration as it was received. The binding is borrowed: the recorder keeps the pointer
    // and does not free it.
    struct Registration
    {
        int32_t customType;
        int32_t classID;
        IAnimationBinding* binding;
    };

    void RegisterAnimationBinding(const int32_t customType, const int32_t classID,
                                  IAnimationBinding* const binding) override
    {
        registrations.push_back(Registration{customType, classID, binding});
    }

    // Returns the first registration of the custom type. A miss is reported as a test failure and
    // then answered with the first registration, because a reference has to be returned; at least
    // one registration must therefore exist.
    IAnimationBinding& Binding(const int32_t customType) const
    {
        for (const Registration& registration : registrations)
            if (registration.customType == customType)
                return *registration.binding;
        ADD_FAILURE() << "no binding of custom type " << customType;
        return *registrations.front().binding;
    }

    std::vector<Registration> registrations;
};

// The real-time GI module's stand-in: keeps every emission it is told of.
class RecordingEnlighten : public IEnlighten
{
public:
    bool UpdateEmissionColor(Renderer& renderer, const ColorRGBAf& color) override
    {
        // The color is stored by value, so the record keeps what was sent even if the caller's
        // color changes later.
        emissions.push_back({&renderer, color});
        return true;
    }
    bool MarkRendererMaterialsDirty(int32_t) override { return false; }
    void SceneLoaded(int32_t) override {}
    void UpdateSceneData(const char*) override {}
    void MarkAllMaterialsDirty() override {}

    std::vector<std::pair<Renderer*, ColorRGBAf>> emissions;
};

// The renderer classes with materials and sprites, the two module stand-ins
// in their slots while the classes initialise.
class RendererAnimationBindingTest : public RendererMaterialTest
{
protected:
    void SetUp() override
    {
        // Both slots are filled before the base SetUp initialises the classes. With no animation
        // module present at that point, the classes would register no bindings and every lookup in
        // the tests would fail.
        SetIAnimation(&animation);
        SetIEnlighten(&enlighten);
        RendererMaterialTest::SetUp();
    }

    void TearDown() override
    {
        RendererMaterialTest::TearDown();
        SetIEnlighten(nullptr);
        SetIAnimation(nullptr);
    }

    // The attribute the binding parses from path, or nothing.
    static bool Parse(const IAnimationBinding& binding, const char* path, const bool isObjectReference,
                      uint32_t& attribute)
    {
        GenericBinding generic = {};
        if (!binding.ParseAttribute(path, isObjectReference, generic))
            return false;
        // The attribute is written on success alone, so the caller's start value survives a
        // refused path.
        attribute = generic.attribute;
        return true;
    }

    // The path parsed and bound to the renderer, as the animation system does.
    CurveTarget Bind(const int32_t customType, Renderer& renderer, const char* path, const bool isObjectReference)
    {
        IAnimationBinding& binding = animation.Binding(customType);
        GenericBinding generic = {};
        EXPECT_TRUE(binding.ParseAttribute(path, isObjectReference, generic)) << path;
        CurveTarget target = {nullptr, customType, &binding, &renderer};
        // Bind fills in bindingData, which the reads and writes later use in place of the path.
        binding.Bind(renderer, generic, &target.bindingData);
        return target;
    }

    static TestRenderer& MakeRendererWith(const std::vector<Deroz::Material*>& materials)
    {
        TestRenderer& renderer = MakeRenderer("Renderer");
        renderer.SetMaterialCount(static_cast<int>(materials.size()));
        // A null material is stored as instance ID 0, which leaves the slot empty.
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(materials[i] != nullptr ? materials[i]->GetInstanceID() : 0, static_cast<int>(i));
        return renderer;
    }

    static Vector4f CustomVector(const Renderer& renderer, const char* name)
    {
        // The sheet is used straight away, so the renderer must already have custom properties,
        // for example from an earlier write. The search covers just the part of the sheet that
        // holds vectors.
        const ShaderPropertySheet* const sheet = renderer.GetCustomProperties();
        const FastPropertyName property(name);
        for (int i = sheet->GetKindBegin(kShaderPropVector); i < sheet->GetKindEnd(kShaderPropVector); ++i)
            if (sheet->GetName(i) == property)
                return sheet->GetVectorAt(i);
        ADD_FAILURE() << name << " is not among the custom properties";
        return Vector4f(0, 0, 0, 0);
    }

    RecordingAnimation animation;
    RecordingEnlighten enlighten;
};
} // namespace

TEST_F(RendererAnimationBindingTest, ClassesRegisterTheirBindingsOnlyWithTheAnimationModule)
{
    ASSERT_EQ(animation.registrations.size(), 3u);
    // Pairs of custom type and class ID, in the order of registration. They are plain numbers, so
    // renumbering a binding type or a class makes this test fail.
    const std::pair<int32_t, int32_t> expected[] = {{21, 25}, {22, 25}, {23, 212}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(animation.registrations[i].customType, expected[i].first);
        EXPECT_EQ(animation.registrations[i].classID, expected[i].second);
        EXPECT_NE(animation.registrations[i].binding, nullptr);
    }

    // The bindings made in SetUp are cleaned up first, then initialisation runs again with the
    // module slot empty. The count stays at the three recorded earlier.
    Renderer::CleanupAnimationBindings();
    SetIAnimation(nullptr);
    Renderer::InitializeAnimationBindings();
    EXPECT_EQ(animation.registrations.size(), 3u) << "nothing made without the module";
}

TEST_F(RendererAnimationBindingTest, MaterialSlotPaths)
{
    const IAnimationBinding& binding = animation.Binding(kRendererMaterialSlotBindingType);
    // The number in the brackets becomes the attribute. -1 is refused, but -2 is accepted and
    // wraps to 0xFFFFFFFE. A leading space and a plus sign are skipped, empty brackets read as 0,
    // and a missing closing bracket is refused, as is a curve that does not hold object
    // references.
    const struct
    {
        const char* path;
        bool isObjectReference;
        bool binds;
        uint32_t slot;
    } cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},   {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0}, {"m_Materials.Array.data[-2]", true, true, uint32_t(-2)},
        {"m_Materials.Array.data[ +7]", true, true, 7}, {"m_Materials.Array.data[]", true, true, 0},
        {"m_Materials.Array.data[2", true, false, 0},   {"m_Sprite", true, false, 0},
    };
    for (const auto& entry : cases)
    {
        // No case expects this start value, so a parse that succeeds without writing the attribute
        // is caught, even where slot 0 is expected.
        uint32_t attribute = 0xDEAD;
        EXPECT_EQ(Parse(binding, entry.path, entry.isObjectReference, attribute), entry.binds) << entry.path;
        if (entry.binds)
        {
            EXPECT_EQ(attribute, entry.slot) << entry.path;
        }
    }
}

TEST_F(RendererAnimationBindingTest, SlotsOutsideTheMaterialListReadZeroAndIgnoreWrites)
{
    Deroz::Material& first = MakeMaterial("");
    Deroz::Material& second = MakeMaterial("");
    TestRenderer& renderer = MakeRendererWith({&first, &second});
    // Two materials fill slots 0 and 1, yet slot 2 still parses and gives a target. The range is
    // tested at the read and the write, against the list as it is then.
    const CurveTarget outside = Bind(kRendererMaterialSlotBindingType, renderer, "m_Materials.Array.data[2]", true);
    const IAnimationBinding& binding = *outside.customBinding;
    EXPECT_EQ(binding.ReadObjectReference(outside), 0);
    binding.WriteObjectReference(outside, first.GetInstanceID());
    // A write past the end must not grow the list.
    EXPECT_EQ(renderer.GetMaterialCount(), 2);

    const CurveTarget slot = Bind(kRendererMaterialSlotBindingType, renderer, "m_Materials.Array.data[1]", true);
    EXPECT_EQ(binding.ReadObjectReference(slot), second.GetInstanceID());
    binding.WriteObjectReference(slot, first.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterial(1), first.GetInstanceID());
}

TEST_F(RendererAnimationBindingTest, MaterialPropertyPaths)
{
    const IAnimationBinding& binding = animation.Binding(kRendererMaterialPropertyBindingType);
    const uint32_t color = ComputePropertyNameHash("_Color");
    // The top four bits tell which part of the property is animated, and the name hash sits below
    // them: 2 is z, 4 is r, 7 is a, and 8 is a property without a component. The refused rows have
    // an unknown or empty component, an object reference curve, or no "material." in front.
    const struct
    {
        const char* path;
        bool isObjectReference;
        bool binds;
        uint32_t attribute;
    } cases[] = {
        {"material._Color.a", false, true, 0x70000000u | color},
        {"material._Color.r", false, true, 0x40000000u | color},
        {"material._MainTex_ST.z", false, true, 0x20000000u | ComputePropertyNameHash("_MainTex_ST")},
        {"material._Glossiness", false, true, 0x80000000u | ComputePropertyNameHash("_Glossiness")},
        {"material._Color.alpha", false, false, 0},
        {"material._Color.q", false, false, 0},
        {"material._Color.", false, false, 0},
        {"material._Color.a", true, false, 0},
        {"_Color.a", false, false, 0},
    };
    for (const auto& entry : cases)
    {
        uint32_t attribute = 0;
        EXPECT_EQ(Parse(binding, entry.path, entry.isObjectReference, attribute), entry.binds) << entry.path;
        if (entry.binds)
        {
            EXPECT_EQ(attribute, entry.attribute) << entry.path;
        }
    }
}

TEST_F(RendererAnimationBindingTest, BindingFindsTheInternedName)
{
    TestRenderer& renderer = MakeRenderer("Renderer");
    IAnimationBinding& binding = animation.Binding(kRendererMaterialPropertyBindingType);
    GenericBinding generic = {};
    ASSERT_TRUE(binding.ParseAttribute("material._Tint.g", false, generic));
    void* data = nullptr;
    EXPECT_EQ(binding.Bind(renderer, generic, &data), 100002);
    // The data is a 32-bit number carried in a pointer, not an address. Bind keeps the top four
    // bits, here 5 for g, and replaces the hash with the value of the interned name.
    EXPECT_EQ(uint32_t(uintptr_t(data)), 0x50000000u | uint32_t(FastPropertyName::InternName("_Tint")));

    // A hash no interned name has.
    generic.attribute = 0x80000000u | ComputePropertyNameHash("_NeverInterned");
    binding.Bind(renderer, generic, &data);
    // When no name matches, the low 28 bits are all set and the top four are kept: 0x80000000 |
    // 0x0FFFFFFF is 0x8FFFFFFF.
    EXPECT_EQ(uint32_t(uintptr_t(data)), 0x8FFFFFFFu);
}

TEST_F(RendererAnimationBindingTest, WritesGoIntoTheCustomPropertiesAndReadsFallBackToTheMaterials)
{
    Deroz::Material& plain = MakeMaterial("_Other (\"o\", Float) = 1");
    Deroz::Material& glossy = MakeMaterial("_Glossiness (\"g\", Float) = 0.75");
    TestRenderer& renderer = MakeRendererWith({&plain, &glossy});
    // The first material has no _Glossiness, so the read has to go on to the second to find 0.75.
    // No material has _Missing, which reads as 0.
    const CurveTarget glossiness = Bind(kRendererMaterialPropertyBindingType, renderer, "material._Glossiness", false);
    const CurveTarget missing = Bind(kRendererMaterialPropertyBindingType, renderer, "material._Missing", false);
    const IAnimationBinding& binding = *glossiness.customBinding;
    EXPECT_FLOAT_EQ(binding.ReadFloat(glossiness), 0.75f) << "the first material that has it";
    EXPECT_EQ(binding.ReadFloat(missing), 0.0f);

    // The write lands in the renderer's own properties, which are read before the materials. Other
    // users of the shared material keep their 0.75.
    binding.WriteFloat(glossiness, 0.25f);
    EXPECT_FLOAT_EQ(binding.ReadFloat(glossiness), 0.25f);
    EXPECT_FLOAT_EQ(glossy.GetFloat(FastPropertyName("_Glossiness")), 0.75f) << "the shared material is unchanged";

    // Neither the materials nor the custom properties have _Tint, so writing one component has to
    // create the whole vector, with the other three at zero.
    const CurveTarget red = Bind(kRendererMaterialPropertyBindingType, renderer, "material._Tint.r", false);
    binding.WriteFloat(red, 0.5f);
    EXPECT_EQ(CustomVector(renderer, "_Tint"), Vector4f(0.5f, 0, 0, 0)) << "a missing vector is added as zero";
    EXPECT_NE(renderer.GetCustomProperties()->GetHash(), 0u);
}

TEST_F(RendererAnimationBindingTest, AnAnimatedEmissionReachesRealtimeGIOncePerSample)
{
    TestRenderer& renderer = MakeRenderer("Renderer");
    // Index 0 gives the renderer a real-time lightmap, without which no emission is sent.
    renderer.SetLightmapIndexDynamic(0);
    // The order matters: the write to blue is the one that sends the color, so red and green have
    // to be written before it. Four writes then lead to one update instead of four.
    for (const char* component : {"r", "g", "b", "a"})
    {
        const std::string path = std::string("material._EmissionColor.") + component;
        const CurveTarget target = Bind(kRendererMaterialPropertyBindingType, renderer, path.c_str(), false);
        target.customBinding->WriteFloat(target, 0.5f);
    }
    ASSERT_EQ(enlighten.emissions.size(), 1u) << "after the blue component only";
    EXPECT_EQ(enlighten.emissions[0].first, &renderer);
    EXPECT_EQ(enlighten.emissions[0].second.b, 0.5f);
    EXPECT_EQ(enlighten.emissions[0].second.a, 0.0f) << "alpha is written after blue";

    renderer.SetLightmapIndexDynamic(0xFFFE);
    // Blue is the component that sends the color, so a write to it shows that the missing lightmap
    // alone stops the update.
    const CurveTarget blue = Bind(kRendererMaterialPropertyBindingType, renderer, "material._EmissionColor.b", false);
    blue.customBinding->WriteFloat(blue, 1.0f);
    EXPECT_EQ(enlighten.emissions.size(), 1u) << "no real-time lightmap";
}

TEST_F(RendererAnimationBindingTest, ASpriteCurveSwitchesTheSpriteAndItsTexture)
{
    const IAnimationBinding& binding = animation.Binding(kSpriteRendererSpriteBindingType);
    // Starting at 1 shows that the parse itself writes the expected 0.
    uint32_t attribute = 1;
    EXPECT_TRUE(Parse(binding, "m_Sprite", true, attribute));
    EXPECT_EQ(attribute, 0u);
    EXPECT_FALSE(Parse(binding, "m_Sprite", false, attribute));
    // The whole path has to match; a longer name that merely begins with m_Sprite is refused.
    EXPECT_FALSE(Parse(binding, "m_Sprites", true, attribute));

    Sprite& sprite = MakeSprite(&MakeTexture(), nullptr);
    Deroz::GameObject* const gameObject = MakeGameObject("Sprite", {SpriteRenderer::kClassID});
    SpriteRenderer& renderer = ComponentOf<SpriteRenderer>(*gameObject);
    const CurveTarget target = Bind(kSpriteRendererSpriteBindingType, renderer, "m_Sprite", true);
    EXPECT_EQ(binding.ReadObjectReference(target), 0);
    binding.WriteObjectReference(target, sprite.GetInstanceID());
    EXPECT_EQ(binding.ReadObjectReference(target), sprite.GetInstanceID());
    // Writing the sprite also has to put its texture into the custom properties as _MainTex, or
    // the renderer would go on drawing with the old one. An offset of -1 means the sheet has no
    // such texture.
    ASSERT_NE(renderer.GetCustomProperties(), nullptr);
    EXPECT_NE(renderer.GetCustomProperties()->FindTextureOffset(FastPropertyName("_MainTex")), -1);
}
