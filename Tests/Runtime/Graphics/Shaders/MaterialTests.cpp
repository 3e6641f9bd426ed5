/*
 * Exercises materials from the native side, the script side and the garbage collector's side. The
 * fixture builds small shaders from source text, and its tests address properties by the index of
 * an interned name, so they can look straight into the saved maps as well as go through the
 * getters. One extra shader is published through a file-level pointer, which a lookup function
 * hands over when the engine asks for the built-in error shader. That pointer and the lookup hook
 * are global state: set-up fills them after the base fixture has started, and tear-down clears
 * them before it stops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Graphics/Shaders/DerozPropertySheet.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/MaterialBindings.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
// A macro rather than a constant, because it has to merge with the neighbouring string literals at
// compile time. The trailing space keeps its last brace apart from the text that follows.
#define MATERIAL_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// Global because the lookup below is passed as a plain function pointer and so cannot reach
// fixture members. It is null except between SetUp and TearDown.
Shader* gMaterialTestErrorShader = nullptr;

// Compares by content through std::string, so name must not be null. Other built-in names get
// null, which reports them as not found.
Shader* MaterialTestBuiltinShaders(const char* name)
{
    return std::string(name) == "Internal-ErrorShader.shader" ? gMaterialTestErrorShader : nullptr;
}

class MaterialTests : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // Three passes set this shader apart from the one-pass shaders of ShaderWith, so a pass
        // count of 3 proves that a material fell back to it. The asset must exist before the hook
        // is installed, as the hook returns whatever the pointer holds.
        gMaterialTestErrorShader =
            NewShaderAsset("Shader \"Hidden/Error\" { SubShader { Pass { " MATERIAL_TEST_PROGRAMS
                           "} Pass { " MATERIAL_TEST_PROGRAMS "} Pass { " MATERIAL_TEST_PROGRAMS "} } }");
        SetBuiltinShaderSource(&MaterialTestBuiltinShaders);
    }
    void TearDown() override
    {
        // The hook goes first, so nothing can look up the error shader once its pointer is
        // cleared. The base fixture shuts down last, after the material class has dropped its
        // class-wide state.
        SetBuiltinShaderSource(nullptr);
        gMaterialTestErrorShader = nullptr;
        Deroz::Material::CleanupClass();
        ShaderAssetTest::TearDown();
    }

    // Pastes both arguments into the source unescaped, so quotes inside properties must already be
    // valid shader text. The result has one sub-shader with one pass.
    Shader* ShaderWith(const std::string& name, const std::string& properties)
    {
        return NewShaderAsset("Shader \"" + name + "\" { Properties { " + properties +
                              " } SubShader { Pass { " MATERIAL_TEST_PROGRAMS "} } }");
    }

    // Interning the same text again yields the same index, which is why separate calls with one
    // name can write an entry and later find it.
    static FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        name.index = FastPropertyName::InternName(text);
        return name;
    }
};

// Exact comparison is enough here, since the colours are stored and read back without arithmetic.
// A NaN component would make a colour unequal even to itself.
bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

TEST_F(MaterialTests, ShaderSwitchKeepsSavedValues)
{
    // The three shaders differ in what they declare: _Color is in A and B but not in C, and _Glow
    // is in A alone. Switching between them shows which values are saved and which are merely
    // visible.
    Shader* const first = ShaderWith("A", "_Color (\"c\", Color) = (1,1,1,1) _Glow (\"g\", Float) = 2");
    Shader* const second = ShaderWith("B", "_Color (\"c\", Color) = (0,0,1,1)");
    Shader* const third = ShaderWith("C", "_Other (\"o\", Float) = 1");
    Deroz::Material* const material = Deroz::Material::CreateWithShader(first, 0);
    EXPECT_STREQ(material->GetName(), "A");
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Glow")), 2.0f);
    const ColorRGBAf red{1, 0, 0, 1};
    material->SetColor(Name("_Color"), red);

    // The custom queue belongs to the current shader choice: SetShader puts it back to -1, while
    // the colour set just before survives the switch.
    material->SetCustomRenderQueue(3000);
    material->SetShader(second);
    EXPECT_TRUE(SameColor(material->GetColor(Name("_Color")), red));
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);

    // C does not declare _Color, so the getter answers all zeros, yet the saved map still holds
    // red. That saved entry is what brings the colour back when A returns.
    material->SetShader(third);
    EXPECT_FALSE(material->HasProperty(Name("_Color")));
    EXPECT_TRUE(SameColor(material->GetColor(Name("_Color")), ColorRGBAf{0, 0, 0, 0}));
    EXPECT_TRUE(SameColor(material->GetSavedProperties().GetColorsMap().at(Name("_Color").index), red));

    material->SetShader(first);
    EXPECT_TRUE(SameColor(material->GetColor(Name("_Color")), red));
    // Undeclared names reach the sheet only until the next rebuild.
    material->SetFloat(Name("_Undeclared"), 7.0f);
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Undeclared")), 7.0f);
    // Setting the shader that is already in place still rebuilds the sheet. _Undeclared therefore
    // drops from 7 to 0, as A has no such property to carry it over.
    material->SetShader(first);
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Undeclared")), 0.0f);
}

TEST_F(MaterialTests, EveryAppliedPassCountsInTheDevicesFrameStatistics)
{
    Deroz::Material* const material =
        Deroz::Material::CreateWithShader(ShaderWith("Counted", "_Color (\"c\", Color) = (1,1,1,1)"), 0);
    ShaderPassContext context;
    // The counter is compared with its earlier value, so passes applied before this point do not
    // matter. Applying the same pass twice with the same context must add 2: a repeat is not
    // skipped in the count.
    const int32_t before = scope.device.GetFrameStats().counters.setPassCalls;
    material->SetPass(0, context, 0);
    material->SetPass(0, context, 0);
    EXPECT_EQ(scope.device.GetFrameStats().counters.setPassCalls, before + 2);
}

TEST_F(MaterialTests, AcquiredSnapshotsStayUnchanged)
{
    Shader* const shader = ShaderWith("A", "_Glow (\"g\", Float) = 2 _MainTex (\"t\", 2D) = \"white\" {}");
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
    // Acquiring takes a reference that has to be released. While it is held, a write to the
    // material must move to new data instead of changing this block.
    SharedMaterialData* const snapshot = material->AcquireSharedMaterialData();
    material->SetFloat(Name("_Glow"), 5.0f);
    EXPECT_NE(&material->GetSharedMaterialData(), snapshot);
    // Reads the old block directly, by offset, because the material's own getter already looks at
    // the new data. The old block keeps 2 while the material reports 5.
    EXPECT_FLOAT_EQ(*snapshot->sheet.GetFloatValue(snapshot->sheet.FindFloatOffset(Name("_Glow"))), 2.0f);
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Glow")), 5.0f);
    snapshot->Release();

    // Declaring the texture _MainTex also makes the companion name _MainTex_ST a property, though
    // the shader text never mentions it.
    EXPECT_TRUE(material->HasProperty(Name("_MainTex_ST")));
    // Enabled as GLOW_ON, then A_KEY, but listed as "A_KEY GLOW_ON": the order of the calls does
    // not show in the text.
    material->EnableKeyword("GLOW_ON");
    material->EnableKeyword("A_KEY");
    EXPECT_EQ(std::string(material->GetShaderKeywords().c_str()), "A_KEY GLOW_ON");
    const uint32_t hash = material->GetSharedMaterialData().stateHash;
    // Enabling a keyword that is already on must leave the state hash alone, so equal states keep
    // equal hashes.
    material->EnableKeyword("GLOW_ON");
    EXPECT_EQ(material->GetSharedMaterialData().stateHash, hash);
    material->DisableKeyword("A_KEY");
    EXPECT_EQ(std::string(material->GetShaderKeywords().c_str()), "GLOW_ON");
}

TEST_F(MaterialTests, InstancesForRenderersAndTheErrorShader)
{
    Shader* const shader = ShaderWith("A", "_Glow (\"g\", Float) = 2");
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
    material->SetName("Mat");
    // Two plain materials act as owners, since the call takes its owner as a general object and
    // not as a renderer.
    Deroz::Material* const owner = Deroz::Material::CreateWithShader(shader, 0);
    Deroz::Material* const other = Deroz::Material::CreateWithShader(shader, 0);

    Deroz::Material* const copy = Deroz::Material::InstantiateForRenderer(material, *owner, true);
    EXPECT_STREQ(copy->GetName(), "Mat (Instance)");
    // A copy that already belongs to this owner is handed back as it is, so repeated requests do
    // not pile up copies. A different owner gets a new copy, and the suffix is added to the name
    // again.
    EXPECT_EQ(Deroz::Material::InstantiateForRenderer(copy, *owner, true), copy);
    Deroz::Material* const second = Deroz::Material::InstantiateForRenderer(copy, *other, true);
    EXPECT_STREQ(second->GetName(), "Mat (Instance) (Instance)");
    EXPECT_FLOAT_EQ(second->GetFloat(Name("_Glow")), 2.0f);

    // A null shader is replaced by the built-in error shader, found through the fixture's hook;
    // its three passes confirm it.
    Deroz::Material* const shaderless = Deroz::Material::CreateWithShader(nullptr, 0);
    EXPECT_EQ(shaderless->GetShader(), gMaterialTestErrorShader);
    EXPECT_EQ(shaderless->GetPassCount(), 3);
    EXPECT_EQ(material->GetPassCount(), 1);
}

TEST_F(MaterialTests, MaterialFieldsRoundTripWithTagsAndSavedProperties)
{
    Shader* const shader = ShaderWith("A", "_Glow (\"g\", Float) = 2 _Tint (\"t\", Color) = (1,1,1,1)");
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
    material->SetTag(ShaderTagRegistry::GetOrCreate("RenderType"), ShaderTagRegistry::GetOrCreate("Opaque"));
    material->SetFloat(Name("_Glow"), 3.0f);
    material->EnableKeyword("K1");
    const std::vector<uint8_t> bytes = WriteObject(*material);

    Deroz::Material* const read = Create<Deroz::Material>();
    // The reader must consume exactly as many bytes as were written. A difference would mean that
    // the two directions disagree on the field layout.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
    // Reading fills just the fields; this step follows before the shader, tag and property getters
    // are asked.
    read->PostLoadSetup(0);
    EXPECT_EQ(read->GetShaderInstanceID(), shader->GetInstanceID());
    // The tag was stored as "RenderType" and "Opaque" but is looked up in other cases, so tag
    // names match without regard to case.
    EXPECT_EQ(read->GetTag(ShaderTagRegistry::GetOrCreate("RENDERTYPE")), ShaderTagRegistry::GetOrCreate("opaque"));
    EXPECT_FLOAT_EQ(read->GetFloat(Name("_Glow")), 3.0f);
    EXPECT_EQ(std::string(read->GetShaderKeywords().c_str()), "K1");
    // Nothing in the test sets _Tint, so the single saved colour comes from the shader's
    // declaration.
    EXPECT_EQ(read->GetSavedProperties().GetColorsMap().size(), 1u);
}

// The saved sheets on their own.
TEST_F(MaterialTests, SavedPropertiesKeepTheFirstDuplicateAndWriteByName)
{
    // Names interned in two different orders give the same bytes.
    DerozPropertySheet first;
    first.GetFloatsMap()[Name("_Zzzz").index] = 1.0f;
    first.GetFloatsMap()[Name("_Aaaa").index] = 2.0f;
    first.GetColorsMap()[Name("_Mid").index] = ColorRGBAf{1, 2, 3, 4};
    DerozTexEnv env;
    env.scale = Vector2f(2, 3);
    first.GetTexEnvsMap()[Name("_Tex").index] = env;
    DerozPropertySheet second;
    second.GetTexEnvsMap()[Name("_Tex").index] = env;
    second.GetColorsMap()[Name("_Mid").index] = ColorRGBAf{1, 2, 3, 4};
    second.GetFloatsMap()[Name("_Aaaa").index] = 2.0f;
    second.GetFloatsMap()[Name("_Zzzz").index] = 1.0f;
    // Serialises a sheet into one contiguous buffer. The writer is ended before the length is
    // taken, and the cache's fixed-size blocks are then copied out in order, so two sheets can be
    // compared byte by byte.
    const auto write = [](DerozPropertySheet& sheet)
    {
        BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().Init(&cache);
        sheet.Transfer(transfer);
        transfer.GetCachedWriter().End();
        std::vector<uint8_t> bytes(size_t(cache.GetFileLength()));
        MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        reader.DirectRead(bytes.data(), 0, bytes.size());
        return bytes;
    };
    const std::vector<uint8_t> bytes = write(first);
    EXPECT_EQ(bytes, write(second));

    // A stored float map naming "_Aaaa" twice: the first value stays.
    std::vector<uint8_t> duplicated = bytes;
    // Both names have five characters, so overwriting one with the other leaves the stored string
    // lengths and all later offsets valid.
    const std::string needle = "_Zzzz";
    const auto at = std::search(duplicated.begin(), duplicated.end(), needle.begin(), needle.end());
    ASSERT_NE(at, duplicated.end());
    const std::string replacement = "_Aaaa";
    std::copy(replacement.begin(), replacement.end(), at);
    DerozPropertySheet read;
    TestBlocks blocks(duplicated, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    BinaryReadTransfer transfer(kTransferOptionsNone);
    transfer.GetCachedReader().Init(&cacher, 0, duplicated.size());
    read.Transfer(transfer);
    transfer.GetCachedReader().End();
    // _Aaaa with 2 is stored ahead of _Zzzz with 1, though it was inserted later. After the patch
    // the stream reads _Aaaa = 2, _Aaaa = 1, and the second entry is dropped.
    ASSERT_EQ(read.GetFloatsMap().size(), 1u);
    EXPECT_FLOAT_EQ(read.GetFloatsMap().at(Name("_Aaaa").index), 2.0f);
    EXPECT_FLOAT_EQ(read.GetTexEnvsMap().at(Name("_Tex").index).scale.x, 2.0f);
}

TEST_F(MaterialTests, InternalCallsReachTheMaterial)
{
    ScriptingInitializeRuntime();
    RegisterMaterialBindings();
    // Casting to const void* lets functions with different signatures share one table. It serves
    // for comparing addresses; a call needs the exact type back.
    const std::pair<const char*, const void*> calls[] = {
        {"DerozEngine.Material::set_shader", reinterpret_cast<const void*>(&Material_set_shader)},
        {"DerozEngine.Material::INTERNAL_CALL_SetColor",
         reinterpret_cast<const void*>(&Material_INTERNAL_CALL_SetColor)},
        {"DerozEngine.Material::INTERNAL_CALL_GetColor",
         reinterpret_cast<const void*>(&Material_INTERNAL_CALL_GetColor)},
        {"DerozEngine.Material::SetTexture", reinterpret_cast<const void*>(&Material_SetTexture)},
        {"DerozEngine.Material::GetTexture", reinterpret_cast<const void*>(&Material_GetTexture)},
        {"DerozEngine.Material::SetFloat", reinterpret_cast<const void*>(&Material_SetFloat)},
        {"DerozEngine.Material::GetFloat", reinterpret_cast<const void*>(&Material_GetFloat)},
        {"DerozEngine.Material::HasProperty", reinterpret_cast<const void*>(&Material_HasProperty)},
        {"DerozEngine.Material::EnableKeyword", reinterpret_cast<const void*>(&Material_EnableKeyword)},
        {"DerozEngine.Material::DisableKeyword", reinterpret_cast<const void*>(&Material_DisableKeyword)},
        {"DerozEngine.Material::SetPass", reinterpret_cast<const void*>(&Material_SetPass)},
        {"DerozEngine.Material::Internal_CreateWithShader",
         reinterpret_cast<const void*>(&Material_Internal_CreateWithShader)},
        {"DerozEngine.Material::Internal_CreateWithMaterial",
         reinterpret_cast<const void*>(&Material_Internal_CreateWithMaterial)},
    };
    for (const auto& [name, function] : calls)
        EXPECT_EQ(ManagedResolveInternalCall(name), function) << name;

    Shader* const shader = ShaderWith("A", "_Glow (\"g\", Float) = 2 _Tint (\"t\", Color) = (1,1,1,1)");
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
    // A zeroed, aligned buffer is treated as the managed object; its cached pointer is what leads
    // the calls to the material.
    alignas(16) uint8_t block[32] = {};
    const ScriptingObject wrapper = reinterpret_cast<ScriptingObject>(block);
    SetCachedPtrOfScriptingWrapper(wrapper, material);
    using SetFloat = void (*)(ScriptingObjectArg, int32_t, float);
    using GetColor = void (*)(ScriptingObjectArg, int32_t, ColorRGBAf*);
    // The cast switches off type checking, so the alias must match the registered function's
    // parameters exactly. Calling through a differing type is undefined behaviour.
    reinterpret_cast<SetFloat>(const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Material::SetFloat")))(
        ScriptingObjectArg{wrapper}, Name("_Glow").index, 4.5f);
    EXPECT_FLOAT_EQ(material->GetFloat(Name("_Glow")), 4.5f);
    material->SetColor(Name("_Tint"), ColorRGBAf{0.25f, 0.5f, 0.75f, 1.0f});
    ColorRGBAf color{};
    reinterpret_cast<GetColor>(const_cast<void*>(ManagedResolveInternalCall(
        "DerozEngine.Material::INTERNAL_CALL_GetColor")))(ScriptingObjectArg{wrapper}, Name("_Tint").index, &color);
    EXPECT_TRUE(SameColor(color, ColorRGBAf{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(Material_HasProperty(ScriptingObjectArg{wrapper}, Name("_Glow").index));
    // Detaches the material before the stack buffer goes out of scope.
    SetCachedPtrOfScriptingWrapper(wrapper, nullptr);
}

TEST_F(MaterialTests, TheCollectorMarksAMaterialsShaderAndTexturesAsItsFieldWalkDid)
{
    const auto texture = [&]
    {
        Texture2D* const made = Create<Texture2D>();
        made->SetIsPersistent(true);
        return made;
    };
    // Writes the textures straight into the saved map. Neither shader below declares _B, so its
    // texture can be reached only if marking follows the saved entries and not the shader's
    // property list.
    const auto material = [&](Shader* const shader, Texture2D* const a, Texture2D* const b)
    {
        Deroz::Material* const made = Deroz::Material::CreateWithShader(shader, 0);
        made->SetIsPersistent(true);
        made->GetSavedProperties().GetTexEnvsMap()[Name("_A").index].texture = a;
        made->GetSavedProperties().GetTexEnvsMap()[Name("_B").index].texture = b;
        return made;
    };
    Shader* const keptShader = ShaderWith("Kept", "_A (\"a\", 2D) = \"white\" {}");
    Texture2D* const keptA = texture();
    Texture2D* const keptB = texture();
    Deroz::Material* const kept = material(keptShader, keptA, keptB);
    kept->SetHideFlags(32); // kept loaded: a root, as a renderer's material is reached
    Shader* const lostShader = ShaderWith("Lost", "_A (\"a\", 2D) = \"white\" {}");
    Texture2D* const lostA = texture();
    Texture2D* const lostB = texture();
    // The result is dropped on purpose: the material exists, but nothing refers to it, so its
    // shader and textures must stay unmarked.
    material(lostShader, lostA, lostB);

    // Runs the collector's steps in their required order, live objects, then mapping, then
    // marking, and returns the ids sorted. Sorting makes two runs comparable and is a precondition
    // of the binary search below.
    const auto reachable = []
    {
        GenericSlowGarbageCollector collector(false);
        collector.FindLiveObjects();
        collector.CreateObjectMapping();
        collector.MarkObjects();
        std::vector<int32_t> ids;
        for (const CollectorObjectEntry& entry : collector.GetTable())
            if (entry.IsReachable())
                ids.push_back(entry.object->GetInstanceID());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    Deroz::Material::InstallCollectorHook();
    const std::vector<int32_t> marked = reachable();
    const auto has = [&](const Object* object)
    { return std::binary_search(marked.begin(), marked.end(), object->GetInstanceID()); };
    EXPECT_TRUE(has(keptShader));
    EXPECT_TRUE(has(keptA));
    EXPECT_TRUE(has(keptB));
    EXPECT_FALSE(has(lostShader));
    EXPECT_FALSE(has(lostA));
    EXPECT_FALSE(has(lostB));

    // Without the installed marker the collector walks the material's fields generically, and both
    // ways must produce the same id list.
    SetMaterialDependencyMarker(nullptr);
    EXPECT_EQ(reachable(), marked) << "the field walk marks the same objects";
    // The marker is global, so it is put back for whatever runs after this test.
    Deroz::Material::InstallCollectorHook();
}
