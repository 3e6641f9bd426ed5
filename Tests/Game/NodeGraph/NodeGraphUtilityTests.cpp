/*
 * Checks NodeGraphUtility through its static functions: turning project paths into resource paths,
 * loading through them, caching textures with their tints, comparing modification keys and pairing
 * sources with clones. Textures are registered under a resource path and asked for by the project
 * path, so the loading tests depend on the conversion too. The texture cache is reached by a
 * static call and nothing here empties it, so the cache tests each use a path of their own and
 * count the records of that path alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using namespace DerozGame;
using DerozEngine::Color;
using DerozEngine::Texture2D;
using System::ArrayOf;
using System::String;

namespace
{
class NodeGraphUtilityTest : public NodeGraphTest
{
protected:
    static String* S(const char* text) { return String::NewUtf8(text); }
    // Builds the managed array the cache functions compare. Its length comes from the list, so
    // Keys({}) is an empty array and not null, a difference SameModifications reacts to.
    static ArrayOf<String*>* Keys(std::initializer_list<const char*> keys)
    {
        ArrayOf<String*>* const array = ArrayOf<String*>::From(System::Array::New(String::s_Class, keys.size()));
        int32_t index = 0;
        for (const char* const key : keys)
            (*array)[index++] = S(key);
        return array;
    }
    // Counts the cache records that carry this path. A plain texture and its tints share one path,
    // so a texture with two tints counts as 3.
    static int RecordsOf(const char* path)
    {
        int count = 0;
        System::Collections::Generic::List<CachedTexture*>* const cache = NodeGraphUtility::GetTextureCache();
        for (int32_t index = 0; index < cache->get_Count(); ++index)
            count += String::AreEqual(cache->get_Item(index)->path, S(path)) ? 1 : 0;
        return count;
    }
};

TEST_F(NodeGraphUtilityTest, ResourcePathTable)
{
    const std::string dataPath = kTestDataPath;
    struct Case
    {
        std::string path;
        const char* expected;
    };
    // Each row drops everything up to the last marker and then the extension. For the row with two
    // Resources folders, "Knobs/in.png" is left after the second one and becomes "Knobs/in". Only
    // the last dot counts, so "archive.tar.gz" keeps its ".tar", and a dot before the last slash
    // is no extension.
    const Case cases[] = {
        {"Assets/Resources/Textures/Knob.png", "Textures/Knob"},
        {dataPath + "/Resources/Old/Resources/Knobs/in.png", "Knobs/in"}, // the last marker counts
        {dataPath + "/Editor/Resources/knob.png", "knob"},
        {"Assets/Resources/My.Folder/knob.png", "My.Folder/knob"},
        {"Assets/Resources/My.Folder/knob", "My.Folder/knob"}, // a folder's dot stays
        {"Resources/plain", "plain"},                          // no dot: kept whole
        {"Textures/Knob.png", "Textures/Knob"},                // no marker
        {"Resources/archive.tar.gz", "archive.tar"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(Text(NodeGraphUtility::ToResourcesPath(S(entry.path.c_str()))), entry.expected) << entry.path;

    System::Exception* const missing = RaisedManagedException([] { NodeGraphUtility::ToResourcesPath(nullptr); });
    // The assertion stops the test before the next line would read the class of a null exception.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::NullReferenceException::s_Class);
    // Loading a whole folder raises even for an ordinary path, so callers have to load resources
    // one by one.
    System::Exception* const bulk =
        RaisedManagedException([] { NodeGraphUtility::LoadAllResources(S("Assets/Resources/Knobs")); });
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->GetManagedClass(), System::NotImplementedException::s_Class);
}

TEST_F(NodeGraphUtilityTest, ResourcesLoadThroughTheConvertedPath)
{
    // Registered without the folder prefix and the extension, the form the conversion must produce
    // for the lookups below to find it.
    Texture2D* const knob = MakeTexture(2, 2, Color::get_white(), "Utility/Load/knob");
    EXPECT_EQ(NodeGraphUtility::LoadResource<Texture2D>(S("Assets/Resources/Utility/Load/knob.png")), knob);
    EXPECT_EQ(NodeGraphUtility::LoadResource<Texture2D>(S("Assets/Resources/Utility/Load/none.png")), nullptr);
    EXPECT_EQ(NodeGraphUtility::LoadResource<GraphCanvas>(S("Assets/Resources/Utility/Load/knob.png")), nullptr)
        << "a resource of another type";
    EXPECT_EQ(NodeGraphUtility::LoadCachedTexture(S("")), nullptr);
    // A null path gives null here, whereas ToResourcesPath raises on one.
    EXPECT_EQ(NodeGraphUtility::LoadCachedTexture(nullptr), nullptr);
}

TEST_F(NodeGraphUtilityTest, TintVariantsAreMadeOncePerColour)
{
    const char* const path = "Assets/Resources/Utility/Tint/knob.png";
    // The size and the half red value are chosen for the pixel check below: sides of different
    // length, and a channel whose product differs from both factors.
    MakeTexture(2, 3, Color{0.5f, 1.0f, 1.0f, 1.0f}, "Utility/Tint/knob");
    const Color red = Color::get_red();

    Texture2D* const first = NodeGraphUtility::GetTintVariant(S(path), red);
    // Asked again with the same path and colour, the cache must hand back the same object, not an
    // equal copy.
    Texture2D* const again = NodeGraphUtility::GetTintVariant(S(path), red);
    Texture2D* const green = NodeGraphUtility::GetTintVariant(S(path), Color::get_green());

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_NE(green, first);
    // The first tint request also caches the plain texture it is made from, the green one adds a
    // third record and the repeated red one adds none.
    EXPECT_EQ(RecordsOf(path), 3) << "the plain texture and two tints";
    // The far corner of the 2 by 3 texture, so the tint must have reached the last pixel. Channels
    // are multiplied: red 0.5 * 1 = 0.5, green 1 * 0 = 0, alpha 1 * 1 = 1.
    const Color pixel = PixelOf(first, 1, 2);
    EXPECT_EQ(pixel.r, 0.5f);
    EXPECT_EQ(pixel.g, 0.0f);
    EXPECT_EQ(pixel.a, 1.0f);
    CachedTexture* const record = NodeGraphUtility::FindCacheRecord(green);
    ASSERT_NE(record, nullptr);
    // A tint's record holds one key, while the plain texture's record matches an empty key array.
    // That is how records with the same path are told apart.
    ASSERT_EQ(record->modifications->Length(), 1);
    EXPECT_NE(Text((*record->modifications)[0]).find(Text(Color::get_green().ToString())), std::string::npos)
        << "the key carries the colour's text";
    EXPECT_TRUE(NodeGraphUtility::IsCached(S(path), Keys({}))) << "the first record is the plain texture";
}

TEST_F(NodeGraphUtilityTest, DestroyedPlainTextureReloadsAndKeepsItsTints)
{
    const char* const path = "Assets/Resources/Utility/Reload/knob.png";
    Texture2D* const plain = MakeTexture(1, 1, Color::get_white(), "Utility/Reload/knob");
    EXPECT_EQ(NodeGraphUtility::LoadCachedTexture(S(path)), plain);
    // Taken after the first load, so an unchanged count proves that the second request never
    // reached Resources.Load.
    const int loads = ResourceLoads();
    EXPECT_EQ(NodeGraphUtility::LoadCachedTexture(S(path)), plain);
    EXPECT_EQ(ResourceLoads(), loads) << "cached";
    // Made before the plain texture is destroyed, so that its record has something to survive.
    Texture2D* const tint = NodeGraphUtility::GetTintVariant(S(path), Color::get_cyan());

    Destroy(plain);
    // Takes over the resource path of the destroyed texture, so a stale cache hit and a real
    // reload give different pointers.
    Texture2D* const reloaded = MakeTexture(1, 1, Color::get_white(), "Utility/Reload/knob");

    EXPECT_EQ(NodeGraphUtility::LoadCachedTexture(S(path)), reloaded);
    // The two records are the reloaded texture and the cyan tint. Had the destroyed texture's
    // record stayed, the count would be 3.
    EXPECT_EQ(RecordsOf(path), 2) << "the destroyed record went, the tint stayed";
    EXPECT_EQ(NodeGraphUtility::GetTintVariant(S(path), Color::get_cyan()), tint);
    EXPECT_EQ(NodeGraphUtility::FindCacheRecord(plain), nullptr) << "a destroyed texture matches no live record";
}

TEST_F(NodeGraphUtilityTest, SameModificationsCountsEachKey)
{
    struct Case
    {
        std::initializer_list<const char*> first;
        std::initializer_list<const char*> second;
        bool same;
    };
    // Order does not matter but the number of times a key occurs does. In the second row both
    // arrays have two keys and each key of the first occurs in the second, yet "Tint:a" occurs
    // twice against once, so comparing lengths and membership would wrongly match them.
    const Case cases[] = {
        {{"Tint:a", "Rotate:90"}, {"Rotate:90", "Tint:a"}, true},
        {{"Tint:a", "Tint:a"}, {"Tint:a", "Rotate:90"}, false},
        {{}, {}, true},
        {{"Tint:a"}, {"Tint:a", "Tint:a"}, false},
        {{"Tint:a"}, {"tint:a"}, false}, // ordinal
    };
    for (const Case& entry : cases)
    {
        EXPECT_EQ(NodeGraphUtility::SameModifications(Keys(entry.first), Keys(entry.second)), entry.same);
        // The swapped call catches a comparison that only looks from one side, since the second
        // row's arrays fail membership in this direction alone.
        EXPECT_EQ(NodeGraphUtility::SameModifications(Keys(entry.second), Keys(entry.first)), entry.same);
    }
    // A null array raises; it is not treated as an empty set of keys.
    System::Exception* const missing =
        RaisedManagedException([&] { NodeGraphUtility::SameModifications(Keys({}), nullptr); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::NullReferenceException::s_Class);
}

// The two lists are parallel: a source and its clone sit at the same index, so an addition must
// reach both lists or neither.
TEST_F(NodeGraphUtilityTest, CloneListsStayPaired)
{
    using List = NodeGraphUtility::ScriptableObjectList;
    List* const sources = NewEmptyList<DerozEngine::ScriptableObject*>();
    List* const clones = NewEmptyList<DerozEngine::ScriptableObject*>();
    GraphCanvas* const canvas = MakeNamed<GraphCanvas>("canvas");
    TestNode* const gone = MakeNode("gone", 0, 0);
    TestNode* const node = MakeNode("kept", 0, 0);
    // The pointer stays non-null after this, so AddClone has to recognise a destroyed object and
    // not just a null one.
    Destroy(gone);

    EXPECT_EQ(NodeGraphUtility::AddClone(sources, clones, gone), nullptr);
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_EQ(NodeGraphUtility::AddClone<TestNode>(sources, clones, nullptr), nullptr);
    // Skipped sources leave no placeholder in either list, which keeps the indices of later pairs
    // aligned.
    EXPECT_EQ(sources->get_Count(), 0);
    EXPECT_EQ(clones->get_Count(), 0);
    GraphCanvas* const canvasClone = NodeGraphUtility::AddClone(sources, clones, canvas);
    TestNode* const nodeClone = NodeGraphUtility::AddClone(sources, clones, node);
    ASSERT_NE(nodeClone, nullptr);
    EXPECT_NE(nodeClone, node);
    ASSERT_EQ(sources->get_Count(), 2);
    ASSERT_EQ(clones->get_Count(), 2);

    // The node is the second source, so its clone is found at index 1 of the other list.
    EXPECT_EQ(NodeGraphUtility::GetClone(sources, clones, node), nodeClone);
    EXPECT_EQ(NodeGraphUtility::GetClone(sources, clones, canvas), canvasClone);
    EXPECT_EQ(NodeGraphUtility::GetClone<TestNode>(sources, clones, nullptr), nullptr);
    // Looking up a null source is an ordinary case: it gives null and logs nothing.
    EXPECT_TRUE(Errors().empty());

    TestNode* const stranger = MakeNode("stranger", 0, 0);
    // A live source that was never added also gives null, but logs one error with its name.
    EXPECT_EQ(NodeGraphUtility::GetClone(sources, clones, stranger), nullptr);
    EXPECT_EQ(CountEntriesContaining(Errors(), "'stranger'"), 1);

    // The node has a clone, but it is a TestNode. Asking for it as a GraphCanvas raises instead of
    // returning null, so a wrong type is not mistaken for a lost pair.
    System::Exception* const wrongType =
        RaisedManagedException([&] { NodeGraphUtility::GetClone(sources, clones, node, GraphCanvas::s_Class); });
    ASSERT_NE(wrongType, nullptr);
    EXPECT_EQ(wrongType->GetManagedClass(), System::InvalidCastException::s_Class);
}

TEST_F(NodeGraphUtilityTest, NamedCloneKeepsTheSourcesName)
{
    TestNode* const node = MakeNode("Spawner", 1, 1);
    TestNode* const clone = NodeGraphUtility::CreateNamed(node);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, node);
    // The name must match exactly, with no suffix added by the copying.
    EXPECT_EQ(Text(clone->get_name()), "Spawner");
    // Unlike AddClone, which skips a null source, CreateNamed raises on one.
    System::Exception* const missing = RaisedManagedException([] { NodeGraphUtility::CreateNamed<TestNode>(nullptr); });
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetManagedClass(), System::NullReferenceException::s_Class);
}
} // namespace
