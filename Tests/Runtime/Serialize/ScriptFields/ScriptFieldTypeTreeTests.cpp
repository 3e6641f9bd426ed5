/*
 * Checks the type trees of script classes by dumping each tree to text and comparing it, whole or
 * by single lines, with the expected layout. A tree can be dumped from the class alone or with a
 * live instance, and both have to give the same text. The searches for single lines say nothing
 * about the order of fields. How a style field is laid out depends on whether a GUI module is set
 * when the dump runs.
 */
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestSupport.h"

namespace
{
using namespace ScriptFieldTests;

class ScriptFieldTypeTreeTests : public ScriptFieldTest
{
};

// type name, byte size, index, isArray, version, meta flags (DumpTypeTree).
TEST_F(ScriptFieldTypeTreeTests, TreeDumpMatchesTheBuiltInLayouts)
{
    const std::string longReference = "PPtr<$" + LongClassName() + ">";
    // The index numbers the nodes depth first from 0 at the root, so one added or dropped node
    // shifts every later line. A size of -1 marks data of varying length and passes up to whatever
    // holds it, here as far as the root. Fixed sizes add up: a PPtr is 4 + 8 = 12 bytes.
    const std::string expected = "MonoBehaviour Base -1 0 0 1 0x8000\n"
                                 "  UInt8 m_Flag 1 1 0 1 0x4900\n"
                                 "  string m_Name -1 2 0 1 0x8800\n"
                                 "    Array Array -1 3 1 1 0x4801\n"
                                 "      int size 4 4 0 1 0x801\n"
                                 "      char data 1 5 0 1 0x801\n"
                                 "  PPtr<$Texture2D> m_Texture 12 6 0 1 0x800\n"
                                 "    int m_FileID 4 7 0 1 0x801\n"
                                 "    SInt64 m_PathID 8 8 0 1 0x801\n"
                                 "  " +
                                 longReference +
                                 " m_LongNamed 12 9 0 1 0x800\n"
                                 "    int m_FileID 4 10 0 1 0x801\n"
                                 "    SInt64 m_PathID 8 11 0 1 0x801\n"
                                 "  vector m_Bytes -1 12 0 1 0xc800\n"
                                 "    Array Array -1 13 1 1 0x4800\n"
                                 "      int size 4 14 0 1 0x800\n"
                                 "      UInt8 data 1 15 0 1 0x800\n"
                                 "  ColorRGBA m_Tint 4 16 0 2 0x800\n"
                                 "    unsigned int rgba 4 17 0 1 0x801\n"
                                 "  TreeLeaf m_Leaf 4 18 0 1 0x800\n"
                                 "    int m_Id 4 19 0 1 0x800\n"
                                 "  TreeLeaf m_Leaves -1 20 0 1 0x800\n"
                                 "    Array Array -1 21 1 1 0x800\n"
                                 "      int size 4 22 0 1 0x800\n"
                                 "      Generic Mono data 4 23 0 1 0x800\n"
                                 "        int m_Id 4 24 0 1 0x800\n";
    EXPECT_EQ(DumpTree(TypeTreeScript::s_Class, nullptr), expected);

    // A live instance gives the same tree, and its null class field an object.
    TypeTreeScript* const script = New<TypeTreeScript>();
    EXPECT_EQ(DumpTree(TypeTreeScript::s_Class, script), expected);
    EXPECT_NE(script->m_Leaf, nullptr);
    EXPECT_EQ(script->m_Leaves, nullptr) << "arrays and lists are left as they are";
}

TEST_F(ScriptFieldTypeTreeTests, BuiltInValueTypesUseTheEngineLayouts)
{
    const std::string tree = DumpTree(EveryTypeScript::s_Class, nullptr);
    // Each entry holds indentation, type, name and size but no index, which would shift whenever a
    // field is added before it.
    for (const char* line :
         {"  Rectf m_Rect 16", "  Matrix4x4f m_Matrix 64", "  AABB m_Bounds 24", "  ColorRGBA m_Color 16",
          "  BitField m_Layers 4", "  GradientNEW m_Gradient 66", "  AnimationCurve m_Curve -1",
          "  RectOffset m_Offset 16", "  UInt16 m_Char 2", "  NestedStruct m_Struct 16", "    Vector3f m_Offset 12",
          "        Keyframe data 16", "  vector m_Chars -1"})
        EXPECT_NE(tree.find(line), std::string::npos) << line;
    EXPECT_NE(tree.find("    unsigned int m_Bits 4 "), std::string::npos);
    // 0x400001 | 0x800 = 0x400801; the field lines of the full dump above carry the 0x800 bit as
    // well.
    EXPECT_NE(tree.find("0x400801\n"), std::string::npos) << "m_Bits carries 0x400001";
    EXPECT_NE(tree.find("  GUIStyle m_Style 0 "), std::string::npos)
        << "without the GUI module a style is a plain class, here without serialized fields";
}

TEST_F(ScriptFieldTypeTreeTests, WithTheGUIModuleAStyleHasTheStyleLayout)
{
    // The module has to be set before the dump, because the layout is chosen while the tree is
    // built. The m_Style that was a class of 0 bytes now has children, and its size is -1 because
    // its m_Name string varies in length.
    TestIMGUI imgui;
    SetIIMGUI(&imgui);
    const std::string tree = DumpTree(EveryTypeScript::s_Class, nullptr);
    for (const char* line : {"  GUIStyle m_Style -1 ", "    string m_Name -1 ", "    GUIStyleState m_OnFocused 28 ",
                             "      PPtr<Texture2D> m_Background 12 ", "    PPtr<Font> m_Font 12 ",
                             "    bool m_RichText 1 ", "    Vector2f m_ContentOffset 8 "})
        EXPECT_NE(tree.find(line), std::string::npos) << line;
}
} // namespace
