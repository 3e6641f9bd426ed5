/*
 * Walks managed scripts with PPtrRemapTransfer and checks which references reach the ID functor
 * and what the fields hold afterwards. Walk makes a new transfer per call around the shared
 * m_Functor, so its table and its record carry over from one walk to the next within a test.
 * CallbackJournal is shared as well and shows which serialization callbacks a walk ran.
 */
#include <map>
#include <utility>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldObjectTest.h"

namespace
{
using namespace ScriptFieldTests;

// Maps identifiers by a table and records what it saw.
class RecordingRemapFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags) override
    {
        // Recorded before the lookup, so null references (ID 0) and IDs without an entry count as
        // seen too.
        seen.emplace_back(instanceID, metaFlags);
        const auto found = remap.find(instanceID);
        // An ID without an entry comes back unchanged, which leaves the reference on its target.
        return found != remap.end() ? found->second : instanceID;
    }

    std::map<int32_t, int32_t> remap;
    std::vector<std::pair<int32_t, uint32_t>> seen;
};

class ScriptFieldRemapTests : public ScriptFieldObjectTest
{
protected:
    void SetUp() override
    {
        ScriptFieldObjectTest::SetUp();
        SetIIMGUI(&m_IMGUI);
        m_A = NewWrappedObject(Texture2D::s_Class);
        m_B = NewWrappedObject(Texture2D::s_Class);
        m_Clip = NewWrappedObject(AudioClip::s_Class);
    }

    void Walk(ScriptingObject script, ManagedClass* klass, const bool writeBack)
    {
        PPtrRemapTransfer transfer(0, &m_Functor, writeBack);
        TransferScriptFields(transfer, script, klass, CacheFor(klass));
    }

    static int32_t IDOf(ScriptingObject wrapper) { return GetInstanceIDFromScriptingWrapper(wrapper); }

    TestIMGUI m_IMGUI;
    RecordingRemapFunctor m_Functor;
    ScriptingObject m_A = nullptr;
    ScriptingObject m_B = nullptr;
    ScriptingObject m_Clip = nullptr;
};

TEST_F(ScriptFieldRemapTests, ScriptsWithoutReferencesHaveNothingButTheirCallbacksToWalk)
{
    EXPECT_TRUE(ListFor(PlainRemapScript::s_Class, kRemapKey).empty());
    EXPECT_EQ(CommandNames(ListFor(PlainCallbackScript::s_Class, kRemapKey)),
              (std::vector<std::string>{"callback", "callback"}));

    PlainCallbackScript* const script = New<PlainCallbackScript>();
    script->m_Int = 3;
    Walk(script, PlainCallbackScript::s_Class, true);
    EXPECT_EQ(script->m_Int, 3);
    EXPECT_EQ(script->m_Text, nullptr);
    EXPECT_TRUE(m_Functor.seen.empty());
    EXPECT_EQ(CallbackJournal(), (std::vector<std::string>{"plain before", "plain after"}));
}

TEST_F(ScriptFieldRemapTests, AWritingWalkStoresTheNewTargetAndAVisitingWalkKeepsTheOld)
{
    m_Functor.remap[IDOf(m_A)] = IDOf(m_B);
    RemapScript* const script = New<RemapScript>();
    script->m_Texture = static_cast<Texture2D*>(m_A);
    Walk(script, RemapScript::s_Class, false);
    EXPECT_EQ(script->m_Texture, m_A);
    EXPECT_EQ(script->m_Textures, nullptr) << "a visiting walk leaves null arrays null";
    EXPECT_EQ(script->m_TextureList, nullptr);
    // The callback after the walk belongs to writing walks; this one stored nothing.
    EXPECT_EQ(CallbackJournal(), (std::vector<std::string>{"remap before"}));

    CallbackJournal().clear();
    Walk(script, RemapScript::s_Class, true);
    EXPECT_EQ(script->m_Texture, m_B);
    ASSERT_NE(script->m_Textures, nullptr) << "a writing walk leaves empty arrays and lists";
    EXPECT_EQ(script->m_Textures->Length(), 0);
    ASSERT_NE(script->m_TextureList, nullptr);
    EXPECT_EQ(script->m_TextureList->get_Count(), 0);
    EXPECT_EQ(CallbackJournal(), (std::vector<std::string>{"remap before", "remap after"}));

    // Mapped to an object of another class: the Texture2D field cannot hold it.
    m_Functor.remap[IDOf(m_B)] = IDOf(m_Clip);
    // The previous walk left m_B in m_Texture, so the new entry applies to the field and to
    // element 0 alike.
    script->m_Textures = NewArray<Texture2D*>({static_cast<Texture2D*>(m_B), nullptr}, Texture2D::s_Class);
    ArrayOf<Texture2D*>* const elements = script->m_Textures;
    Walk(script, RemapScript::s_Class, true);
    EXPECT_EQ(script->m_Texture, nullptr);
    // The array object is kept and its elements are rewritten in place.
    ASSERT_EQ(script->m_Textures, elements);
    EXPECT_EQ(elements->Data()[0], nullptr);
}

TEST_F(ScriptFieldRemapTests, NestedReferencesAndStylesAreWalkedUnderTheScriptFieldFlags)
{
    RemapScript* const script = New<RemapScript>();
    ManagedGUIStyle* const first = static_cast<ManagedGUIStyle*>(ScriptingObjectNew(ManagedGUIStyle::s_Class));
    first->Construct();
    NativeOf<::GUIStyle>(first).m_Font.m_InstanceID = IDOf(m_A);
    // Differs from the default of true, so a style replaced by a new one would show.
    NativeOf<::GUIStyle>(first).m_RichText = false;
    script->m_Styles = NewList<ManagedGUIStyle*>({first, nullptr});
    ManagedGUIStyle::s_AfterDeserializeCalls = 0;
    Walk(script, RemapScript::s_Class, false);

    ASSERT_NE(script->m_Holder, nullptr) << "a null nested class receives an object";
    ASSERT_EQ(script->m_Styles->get_Count(), 2);
    EXPECT_EQ(script->m_Styles->get_Item(0), first);
    ManagedGUIStyle* const second = script->m_Styles->get_Item(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(NativeOf<::GUIStyle>(second).m_RichText) << "the default style";
    EXPECT_FALSE(NativeOf<::GUIStyle>(first).m_RichText);
    EXPECT_EQ(ManagedGUIStyle::s_AfterDeserializeCalls, 2);

    // m_Texture, two styles of nine references each, then the nested holder's texture.
    ASSERT_EQ(m_Functor.seen.size(), 20u);
    for (const auto& [instanceID, metaFlags] : m_Functor.seen)
        EXPECT_NE(metaFlags & 0x800u, 0u) << instanceID;
    // Index 0 is m_Texture and the first style begins at 1, so its font is the ninth reference of
    // the style.
    EXPECT_EQ(m_Functor.seen[1 + 8].first, IDOf(m_A)) << "the first style's font";
    // The walk itself created the holder, so its texture is null and is seen as ID 0.
    EXPECT_EQ(m_Functor.seen.back(), std::make_pair(0, 0x800u));
}
} // namespace
