/*
 * Exercises the map from shaders to names: lookup by exact and legacy name, the script-facing
 * lookup, and the stored form. The fixture creates one mapper per test, and most cases add shaders
 * to it and query it directly. The script case instead goes through the registered internal call,
 * which needs the mapper installed as a manager and hooks that supply wrappers. The serialization
 * cases compare exact bytes or read hand-made ones, so a change to field order, padding or the
 * skip flag shows up here. The last case covers the fields of a shader itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// The layout a stored map has, written as given (pairs out of order or
// repeated).
struct StoredShaderMap
{
    // A vector of pairs, not a map, because a map would sort the entries and drop the repeated
    // keys that the read test needs to have in its input.
    std::vector<SerializedPair<PPtr<Shader>, EngineString>> m_ObjectToName;
    bool m_PreloadShaders = false;

    static const char* GetTypeString() { return "ScriptMapper"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
        // Pads the single bool byte to a four-byte boundary, the same tail that the byte-exact
        // write test expects after the map.
        transfer.Align();
    }
};

// Serializes into a block cache, then copies the blocks into one contiguous vector. The writer is
// ended before the file length is taken, since that length sizes both the vector and the copy.
std::vector<uint8_t> WriteStoredShaderMap(StoredShaderMap& stored)
{
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer;
    transfer.GetCachedWriter().Init(&cache);
    stored.Transfer(transfer);
    transfer.GetCachedWriter().End();
    std::vector<uint8_t> bytes(static_cast<size_t>(cache.GetFileLength()));
    MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

class ScriptMapperTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        m_Mapper = Create<ScriptMapper>();
    }

    // The flags matter only to the tests about hidden shaders; the default of 0 makes a visible
    // one.
    Shader* NewShader(const int hideFlags = 0)
    {
        Shader* const shader = Create<Shader>();
        shader->SetHideFlags(hideFlags);
        return shader;
    }

    ScriptMapper* m_Mapper = nullptr;
};

// Stand-in wrappers for the script lookup (no class tables here): one
// zeroed block per request, a handle for each.
struct ShaderFindWrappers
{
    static constexpr int kCount = 4;
    alignas(16) static inline uint8_t blocks[kCount][32];
    // Number of blocks handed out so far. It is static and outlives a test, so a test sets it to 0
    // before use; its value also tells how many wrappers were created.
    static inline int used = 0;

    static ScriptingObject Create(int32_t)
    {
        // A fifth request gets null instead of running past the array.
        if (used == kCount)
            return nullptr;
        uint8_t* const block = blocks[used++];
        // The storage is static and is handed out again once the counter is reset, so whatever an
        // earlier wrapper left in it has to go.
        std::memset(block, 0, sizeof(blocks[0]));
        return reinterpret_cast<ScriptingObject>(block);
    }
    // The handle is the count after the block was taken, so the first wrapper gets 1 and no handle
    // is 0 once a block is out. Handles differ only if one is asked for after each creation.
    static uint32_t NewHandle(void*) { return static_cast<uint32_t>(used); }
    static void FreeHandle(uint32_t) {}
    static void SetInstanceID(void* wrapper, const int32_t id)
    {
        SetInstanceIDOfScriptingWrapper(static_cast<ScriptingObject>(wrapper), id);
    }
    static void SetCachedPointer(void* wrapper, Object* object)
    {
        SetCachedPtrOfScriptingWrapper(static_cast<ScriptingObject>(wrapper), object);
    }
};
} // namespace

TEST_F(ScriptMapperTests, ScriptFindGivesTheWrapperOfTheMappedShaderOrNull)
{
    ScriptingInitializeRuntime();
    RegisterShaderBindings();
    using FindFunction = ScriptingObject (*)(ScriptingStringArg);
    const auto find =
        reinterpret_cast<FindFunction>(const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Shader::Find")));
    // Fatal on a mismatch, because every later step calls through this pointer; a name that failed
    // to resolve would otherwise be called as null.
    ASSERT_EQ(find, &Shader_Find);
    const auto name = [](const char* text) { return ScriptingStringArg{System::String::NewUtf8(text)}; };

    // No shader map loaded: nothing, no crash.
    EXPECT_EQ(find(name("Legacy Shaders/Diffuse")), nullptr);

    ShaderFindWrappers::used = 0;
    SetObjectScriptingHooks(ObjectScriptingHooks{&ShaderFindWrappers::NewHandle, &ShaderFindWrappers::FreeHandle,
                                                 &ShaderFindWrappers::SetInstanceID,
                                                 &ShaderFindWrappers::SetCachedPointer});
    SetScriptingWrapperHooks(ScriptingWrapperHooks{&ShaderFindWrappers::Create});
    Shader* const diffuse = NewShader();
    m_Mapper->AddShader(diffuse, "Legacy Shaders/Diffuse");
    // A shader with an empty name is the bait for the null lookup below: if null were treated as
    // "", that lookup would return this shader.
    m_Mapper->AddShader(NewShader(), "");
    // The script call takes no mapper argument and finds it through the manager context, so before
    // this line the same name gave null.
    SetManagerInContext(kScriptMapper, m_Mapper);

    // A legacy name finds the shader of its current name; a second lookup
    // gives the wrapper already bound.
    const ScriptingObject wrapper = find(name("Diffuse"));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), diffuse->GetInstanceID());
    EXPECT_EQ(diffuse->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(find(name("Legacy Shaders/Diffuse")), wrapper);
    // One block used after two successful lookups shows that the second reused the bound wrapper
    // rather than replacing it.
    EXPECT_EQ(ShaderFindWrappers::used, 1);

    // Unknown names and a null name find nothing (not the shader named "").
    EXPECT_EQ(find(name("diffuse")), nullptr);
    EXPECT_EQ(find(ScriptingStringArg{nullptr}), nullptr);
    // A failed lookup must not create a wrapper either, so the count stays at 1.
    EXPECT_EQ(ShaderFindWrappers::used, 1);

    // The shader with a bound wrapper is deleted while the hooks are still installed; the creation
    // hook is cleared only afterwards.
    Object::DeleteLocked(diffuse);
    SetScriptingWrapperHooks(ScriptingWrapperHooks{});
}

// Lookup takes two steps. "Diffuse" is not in the map, so it is translated to "Legacy
// Shaders/Diffuse" and searched again; " Diffuse" with a leading space ends at the same shader,
// and "RenderFX/Skybox" leads to "Skybox/6 Sided".
TEST_F(ScriptMapperTests, FindsByNameThenByTheCurrentNameOfALegacyName)
{
    Shader* const diffuse = NewShader();
    Shader* const skybox = NewShader();
    m_Mapper->AddShader(diffuse, "Legacy Shaders/Diffuse");
    m_Mapper->AddShader(skybox, "Skybox/6 Sided");

    EXPECT_EQ(m_Mapper->FindShader("Legacy Shaders/Diffuse"), diffuse);
    EXPECT_EQ(m_Mapper->FindShader("Diffuse"), diffuse);
    EXPECT_EQ(m_Mapper->FindShader(" Diffuse"), diffuse);
    EXPECT_EQ(m_Mapper->FindShader("RenderFX/Skybox"), skybox);
    // Exact and case-sensitive: neither a prefix nor another case matches.
    EXPECT_EQ(m_Mapper->FindShader("diffuse"), nullptr);
    EXPECT_EQ(m_Mapper->FindShader("Legacy Shaders/Diffus"), nullptr);
    EXPECT_EQ(m_Mapper->FindShader(nullptr), nullptr);

    EXPECT_STREQ(GetRenamedLegacyShaderName("Transparent/Cutout/Soft Edge Unlit"),
                 "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit");
    EXPECT_STREQ(GetRenamedLegacyShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"),
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    // A name that is already current has no translation, and null says so.
    EXPECT_EQ(GetRenamedLegacyShaderName("Legacy Shaders/Diffuse"), nullptr);
}

// A shader counts as hidden only if all bits of 61 are set. The last visible entry of a name wins;
// if every entry is hidden, the first one does. 60 lacks bit 0 and 29 lacks bit 5, so both count
// as visible.
TEST_F(ScriptMapperTests, HiddenShadersGiveWayToVisibleOnesOfTheSameName)
{
    struct Case
    {
        const char* what;
        int firstFlags;
        int secondFlags;
        int expected; // 0 first, 1 second
    };
    const Case cases[] = {
        {"first hidden", 61, 0, 1},         {"both hidden", 61, 61, 0},
        {"second hidden", 0, 61, 0},        {"both shown: the last", 0, 0, 1},
        {"some bits of 61 only", 60, 0, 1}, {"second with some bits only", 61, 29, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // A fresh mapper for each case, since entries named "Custom/Same" from the previous case
        // would otherwise take part in the choice.
        ScriptMapper* const mapper = Create<ScriptMapper>();
        // Entries of one name keep the order of their instance identifiers.
        Shader* shaders[] = {NewShader(), NewShader()};
        // Index 0 must be the lower identifier, or "first" and "second" in the table would not
        // match the order in which the map holds the entries.
        if (shaders[1]->GetInstanceID() < shaders[0]->GetInstanceID())
            std::swap(shaders[0], shaders[1]);
        shaders[0]->SetHideFlags(test.firstFlags);
        shaders[1]->SetHideFlags(test.secondFlags);
        // Added in reverse on purpose: the result must follow the identifiers and not the order of
        // insertion.
        mapper->AddShader(shaders[1], "Custom/Same");
        mapper->AddShader(shaders[0], "Custom/Same");
        EXPECT_EQ(mapper->FindShader("Custom/Same"), shaders[test.expected]);
    }
}

TEST_F(ScriptMapperTests, APointerToNothingIsSkippedAndTheLegacyNameTried)
{
    Shader* const current = NewShader();
    PPtr<Shader> missing;
    // An identifier that no object is expected to have, so the entry exists in the map but leads
    // to nothing.
    missing.SetInstanceID(987654);
    m_Mapper->AddShader(missing, "Diffuse");
    m_Mapper->AddShader(current, "Legacy Shaders/Diffuse");
    EXPECT_EQ(m_Mapper->FindShaderInNameMap("Diffuse"), nullptr);
    // Although "Diffuse" itself is mapped, its dead entry does not end the search, and the
    // translated name finds the live shader.
    EXPECT_EQ(m_Mapper->FindShader("Diffuse"), current);
}

TEST_F(ScriptMapperTests, ReadKeepsTheFirstNameOfARepeatedPointer)
{
    Shader* const a = NewShader();
    Shader* const b = NewShader();
    StoredShaderMap stored;
    // Shader b comes twice, with a in between. The read keeps "B" and ignores "B again", so three
    // stored pairs become two entries.
    stored.m_ObjectToName = {{PPtr<Shader>(b), EngineString("B")},
                             {PPtr<Shader>(a), EngineString("A")},
                             {PPtr<Shader>(b), EngineString("B again")}};
    stored.m_PreloadShaders = true;
    const std::vector<uint8_t> bytes = WriteStoredShaderMap(stored);

    // Present before the read and absent after it: reading replaces the contents of the map
    // instead of merging into them.
    m_Mapper->AddShader(NewShader(), "Dropped by the read");
    // The returned count must equal the whole input; a smaller one would mean that the padding or
    // a field was left unread.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *m_Mapper), bytes.size());
    EXPECT_EQ(m_Mapper->GetShaderCount(), 2u);
    EXPECT_EQ(m_Mapper->FindShader("B"), b);
    EXPECT_EQ(m_Mapper->FindShader("A"), a);
    EXPECT_EQ(m_Mapper->FindShader("B again"), nullptr);
    EXPECT_EQ(m_Mapper->FindShader("Dropped by the read"), nullptr);
    EXPECT_TRUE(m_Mapper->GetPreloadShaders());
}

TEST_F(ScriptMapperTests, TheSkipFlagLeavesTheMapOutUnlessShadersArePreloaded)
{
    Shader* const shader = NewShader();
    m_Mapper->AddShader(shader, "Ab");
    const int32_t id = shader->GetInstanceID();
    // Spells out a value as four bytes, lowest first, so that the expected data does not depend on
    // the serializer under test: 2 becomes 2, 0, 0, 0.
    const auto le32 = [](const int32_t value) {
        return std::vector<uint8_t>{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    };
    // Count, m_FileID, m_PathID (8 bytes), the string padded to 4, then the bool padded to 4.
    std::vector<uint8_t> withMap = le32(1);
    // With the count this makes 4 + 4 + 8 + 4 bytes, and the padded "Ab" brings the map to 24. The
    // trailing bool adds 4 more, for 28 in all.
    for (const std::vector<uint8_t>& part : {le32(id), le32(0), le32(0), le32(2)})
        withMap.insert(withMap.end(), part.begin(), part.end());
    withMap.insert(withMap.end(), {'A', 'b', 0, 0});

    std::vector<uint8_t> expected = withMap;
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(WriteObject(*m_Mapper), expected);
    // With the flag set and preloading off, only the padded bool remains; not even a zero count is
    // written for the map.
    EXPECT_EQ(WriteObject(*m_Mapper, ScriptMapper::kTransferSkipShaderMap), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Preloading overrides the flag: the same flag now yields the full 28 bytes, with the bool as
    // 1.
    m_Mapper->SetPreloadShaders(true);
    expected = withMap;
    expected.insert(expected.end(), {1, 0, 0, 0});
    EXPECT_EQ(WriteObject(*m_Mapper, ScriptMapper::kTransferSkipShaderMap), expected);

    TypeTree tree;
    BuildObjectTypeTree(*m_Mapper, tree);
    // Here ~0u is the value that counts as "no such field", so each line only requires a field of
    // that name and type to exist.
    EXPECT_NE(MetaFlagsOf(tree, "m_Shaders", "NameToObjectMap"), ~0u);
    EXPECT_NE(MetaFlagsOf(tree, "m_ObjectToName", "map"), ~0u);
    EXPECT_NE(MetaFlagsOf(tree, "first", "PPtr<Shader>"), ~0u);
    EXPECT_NE(MetaFlagsOf(tree, "m_PreloadShaders", "bool"), ~0u);
}

TEST_F(ScriptMapperTests, ShaderFieldsRoundTripAndItsNameIsTheParsedOne)
{
    Shader* const shader = NewShader();
    Shader* const dependency = NewShader();
    shader->SetName("object name");
    shader->SetScriptText("Shader \"X\" {}", 13);
    shader->GetDependencies().push_back(dependency);
    // SetName has no effect on what GetName returns; the name comes from the parsed text, and
    // SetScriptText alone does not parse.
    EXPECT_STREQ(shader->GetName(), "");

    const std::vector<uint8_t> bytes = WriteObject(*shader);
    Shader* const read = NewShader();
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
    EXPECT_EQ(std::string(read->GetScriptText().c_str()), "Shader \"X\" {}");
    ASSERT_EQ(read->GetDependencies().size(), 1u);
    EXPECT_EQ(read->GetDependencies()[0].GetInstanceID(), dependency->GetInstanceID());
    // Reading restores the text but leaves the parse to a later step.
    EXPECT_TRUE(read->NeedsParse());

    TypeTree tree;
    BuildObjectTypeTree(*shader, tree);
    for (const char* field : {"m_Script", "decompressedSize", "m_SubProgramBlob", "m_Dependencies", "m_ShaderIsBaked"})
        EXPECT_NE(MetaFlagsOf(tree, field), ~0u) << field;
}
