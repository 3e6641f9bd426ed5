#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/Debug.h"
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Engine/Font.h"
#include "Managed/Engine/TextGenerator.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"

using namespace DerozEngine;
using System::Collections::Generic::List;

namespace
{
// What the text generator's stand-in engine side saw; reset per test.
struct TextCalls
{
    int layouts = 0;
    int vertexTransfers = 0;
    int warnings = 0;
    int frees = 0;
    int32_t fontSizeSeen = -1;
    int32_t overflowSeen = -1;
    bool updateBoundsSeen = false;
    int32_t vertexCount = 0;
    bool fontIsDynamic = false;
};
TextCalls s_Text;
int s_NativeGenerator = 0;

void FakeTextInit(TextGenerator* generator)
{
    // The engine stores its record's pointer in the first field.
    void* const native = &s_NativeGenerator;
    std::memcpy(reinterpret_cast<uint8_t*>(generator) + 16, &native, sizeof(native));
}
void FakeTextDispose(TextGenerator* generator)
{
    if (generator->GetNativePointer() == nullptr)
        return;
    ++s_Text.frees;
    void* const none = nullptr;
    std::memcpy(reinterpret_cast<uint8_t*>(generator) + 16, &none, sizeof(none));
}
bool FakeTextPopulate(TextGenerator*, System::String*, Font*, Color*, const int32_t fontSize, float, float, int32_t,
                      bool, bool, int32_t, int32_t, const int32_t verticalOverflow, const int32_t horizontalOverflow,
                      const bool updateBounds, int32_t, float, float, float, float, bool, bool)
{
    ++s_Text.layouts;
    s_Text.fontSizeSeen = fontSize;
    s_Text.overflowSeen = verticalOverflow * 10 + horizontalOverflow;
    s_Text.updateBoundsSeen = updateBounds;
    return true;
}
void FakeTextGetVertices(TextGenerator*, System::Object* list)
{
    ++s_Text.vertexTransfers;
    static_cast<List<UIVertex>*>(list)->Add(UIVertex::simpleVert);
}
int32_t FakeTextVertexCount(TextGenerator*)
{
    return s_Text.vertexCount;
}
void FakeTextExtents(TextGenerator*, Rect* extents)
{
    *extents = Rect{0.0f, 0.0f, 120.0f, 30.0f};
}
bool FakeFontDynamic(Font*)
{
    return s_Text.fontIsDynamic;
}
void FakeTextLog(const LogType type, System::String*, Object*)
{
    if (type == LogType::Warning)
        ++s_Text.warnings;
}

class ManagedTextGeneratorTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.TextGenerator::Init", &FakeTextInit);
        RegisterInternalCall("DerozEngine.TextGenerator::Dispose_cpp", &FakeTextDispose);
        RegisterInternalCall("DerozEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &FakeTextPopulate);
        RegisterInternalCall("DerozEngine.TextGenerator::GetVerticesInternal", &FakeTextGetVertices);
        RegisterInternalCall("DerozEngine.TextGenerator::get_vertexCount", &FakeTextVertexCount);
        RegisterInternalCall("DerozEngine.TextGenerator::INTERNAL_get_rectExtents", &FakeTextExtents);
        RegisterInternalCall("DerozEngine.Font::get_dynamic", &FakeFontDynamic);
        RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &FakeTextLog);
    }

    void SetUp() override { s_Text = TextCalls{}; }

    static TextGenerationSettings Settings(Font* font, const int32_t fontSize)
    {
        TextGenerationSettings settings{};
        settings.font = font;
        settings.fontSize = fontSize;
        settings.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
        settings.scaleFactor = 1.0f;
        settings.lineSpacing = 1.0f;
        return settings;
    }
};

TEST_F(ManagedTextGeneratorTests, IdenticalInputRunsOneLayoutAndWarnsOnlyWhenTheLayoutRuns)
{
    TextGenerator* const generator = TextGenerator::New();
    Font* const bitmapFont = NewLiveTestWrapper<Font>(3);
    System::String* const text = System::String::NewUtf8("Score");

    EXPECT_TRUE(generator->Populate(text, Settings(bitmapFont, 14)));
    EXPECT_EQ(s_Text.layouts, 1);
    EXPECT_EQ(s_Text.warnings, 1) << "a size override on a font that is not dynamic";
    EXPECT_EQ(s_Text.fontSizeSeen, 0) << "the engine gets the validated settings";
    EXPECT_EQ(generator->GetLastSettings().fontSize, 14) << "the cache keeps the caller's settings";

    // An equal string object of other identity and equal settings: the cache answers.
    EXPECT_TRUE(generator->Populate(System::String::NewUtf8("Score"), Settings(bitmapFont, 14)));
    EXPECT_EQ(s_Text.layouts, 1);
    EXPECT_EQ(s_Text.warnings, 1);

    generator->Populate(text, Settings(bitmapFont, 15));
    EXPECT_EQ(s_Text.layouts, 2);
    EXPECT_EQ(s_Text.warnings, 2);
    generator->Invalidate();
    generator->Populate(text, Settings(bitmapFont, 15));
    EXPECT_EQ(s_Text.layouts, 3);

    // A dynamic font keeps its size; a null font counts as not dynamic.
    s_Text.fontIsDynamic = true;
    generator->Populate(text, Settings(NewLiveTestWrapper<Font>(4), 15));
    EXPECT_EQ(s_Text.fontSizeSeen, 15);
    EXPECT_EQ(s_Text.warnings, 3);
    generator->Populate(text, Settings(nullptr, 15));
    EXPECT_EQ(s_Text.fontSizeSeen, 0);
    EXPECT_EQ(s_Text.warnings, 4);
}

TEST_F(ManagedTextGeneratorTests, VerticesTransferOncePerLayoutIntoTheOwnedList)
{
    TextGenerator* const generator = TextGenerator::New(2);
    List<UIVertex>* const first = generator->get_verts();
    EXPECT_EQ(first->get_Capacity(), 12) << "four vertices per expected character, plus one spare character";
    EXPECT_EQ(generator->get_verts(), first);
    EXPECT_EQ(s_Text.vertexTransfers, 1);

    s_Text.fontIsDynamic = true;
    generator->Populate(System::String::NewUtf8("a"), Settings(nullptr, 0));
    EXPECT_EQ(generator->get_verts(), first) << "the same list, refilled";
    generator->get_verts();
    EXPECT_EQ(s_Text.vertexTransfers, 2);
}

TEST_F(ManagedTextGeneratorTests, VisibleCharactersLeaveOutTheLastQuad)
{
    struct VisibleCase
    {
        const char* text;
        int32_t vertices;
        int32_t visible;
    };
    const VisibleCase cases[] = {{"abcde", 3, 0}, {"abcde", 44, 5}, {"abcde", 12, 2}, {"", 44, 0}};
    s_Text.fontIsDynamic = true;
    for (const VisibleCase& visible : cases)
    {
        TextGenerator* const generator = TextGenerator::New();
        generator->Populate(System::String::NewUtf8(visible.text), Settings(nullptr, 0));
        s_Text.vertexCount = visible.vertices;
        EXPECT_EQ(generator->get_characterCountVisible(), visible.visible)
            << '"' << visible.text << "\" with " << visible.vertices << " vertices";
    }
    EXPECT_EQ(TextGenerator::New()->get_characterCountVisible(), 0) << "no layout yet";
}

TEST_F(ManagedTextGeneratorTests, PreferredSizesForceOverflowOnACopy)
{
    TextGenerator* const generator = TextGenerator::New();
    TextGenerationSettings settings = Settings(nullptr, 0);
    EXPECT_EQ(generator->GetPreferredWidth(System::String::NewUtf8("wide"), settings), 120.0f);
    EXPECT_EQ(s_Text.overflowSeen, 11);
    EXPECT_TRUE(s_Text.updateBoundsSeen);
    EXPECT_EQ(settings.horizontalOverflow, 0);
    EXPECT_FALSE(settings.updateBounds);

    EXPECT_EQ(generator->GetPreferredHeight(System::String::NewUtf8("tall"), settings), 30.0f);
    EXPECT_EQ(s_Text.overflowSeen, 10) << "the height keeps the caller's horizontal overflow";
}

TEST_F(ManagedTextGeneratorTests, DisposeThenFinaliseReleasesTheEngineRecordOnce)
{
    TextGenerator* const generator = TextGenerator::New();
    ASSERT_NE(generator->GetNativePointer(), nullptr);
    generator->Dispose();
    EXPECT_EQ(generator->GetNativePointer(), nullptr);
    generator->Finalize();
    EXPECT_EQ(s_Text.frees, 1);
}
} // namespace
