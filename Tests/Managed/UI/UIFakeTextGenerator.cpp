/*
 * Replaces the native half of the text generator with a fixed-pitch layout whose results a test
 * can work out by hand. Init hangs a Layout record on the managed generator's pointer field,
 * Populate fills it, the query functions read it and Dispose frees it. The list of records owns
 * them; the managed field is a plain pointer into it. A populate counter and the latest settings
 * are shared by all generators, and Reset clears those two while leaving the records alone.
 */
#include "Tests/Managed/UI/UIFakeTextGenerator.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace UIFakeTextGenerator
{
namespace
{
using DerozEngine::Color;
using DerozEngine::Font;
using DerozEngine::TextGenerator;
using DerozEngine::UIVertex;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

struct Layout
{
    std::vector<UIVertex> vertices;
    std::vector<DerozEngine::UICharInfo> characters;
    std::vector<DerozEngine::UILineInfo> lines;
    // Counts UTF-16 units without the end-of-text entry, so the character records number one more.
    int32_t length = 0;
    float width = 0.0f;
    float height = 0.0f;
    // Set by Populate from the font. While it is false the queries answer zero or empty, even if
    // records of an earlier run are still stored.
    bool valid = false;
};

// Every live record: the collector, not the test, decides when a generator
// goes, so records outlive tests.
std::vector<std::unique_ptr<Layout>> s_Layouts;
int32_t s_Populations = 0;
DerozEngine::TextGenerationSettings s_Last{};

Layout& LayoutOf(const ScriptingPtrArg self)
{
    // Has no null check: the generator must have been through Init and not yet through Dispose.
    return *self.GetRef<Layout>();
}

void Release(const Layout* layout)
{
    std::erase_if(s_Layouts, [layout](const std::unique_ptr<Layout>& held) { return held.get() == layout; });
}

void Init(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr)
        return;
    // A second Init on the same generator frees its earlier record. On the first one the slot is
    // null, which matches no held record, so nothing is erased.
    Release(static_cast<Layout*>(*slot));
    s_Layouts.push_back(std::make_unique<Layout>());
    *slot = s_Layouts.back().get();
}

void Dispose(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    // The slot is cleared after the release, so a second Dispose returns early and no pointer to a
    // freed record remains.
    Release(static_cast<Layout*>(*slot));
    *slot = nullptr;
}

float AdvanceOf(const char16_t unit)
{
    if (unit == u'\n')
        return 0.0f;
    return unit == kWideCharacter ? kWideAdvance : kAdvance;
}

void AddQuad(std::vector<UIVertex>& vertices, const float left, const float right, const float top, const Color& color)
{
    const DerozEngine::Color32 color32 = DerozEngine::Color32::FromColor(color);
    // Y grows upwards, so the bottom edge is the smaller value: a first-line quad runs from 0 down
    // to -20.
    const float bottom = top - kLineHeight;
    const Vector3 corners[4] = {{left, top, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}, {left, bottom, 0.0f}};
    for (const Vector3& corner : corners)
    {
        // Starting from simpleVert fills the remaining vertex fields with their defaults; position
        // and colour are all that differ here.
        UIVertex vertex = UIVertex::simpleVert;
        vertex.position = corner;
        vertex.color = color32;
        vertices.push_back(vertex);
    }
}

bool Populate(const ScriptingPtrArg self, System::String* text, Font* font, Color* color, const int32_t fontSize,
              const float scaleFactor, const float lineSpacing, const int32_t style, const bool richText,
              const bool bestFit, const int32_t minSize, const int32_t maxSize, const int32_t verticalOverflow,
              const int32_t horizontalOverflow, const bool updateBounds, const int32_t anchor, const float extentsX,
              const float extentsY, const float pivotX, const float pivotY, const bool generateOutOfBounds,
              const bool alignByGeometry)
{
    // Counted and recorded before the font check, so a run that fails for want of a font also
    // shows in PopulateCount and LastSettings.
    ++s_Populations;
    // The values are positional and follow the struct's field order, not the parameter list's:
    // scaleFactor comes after richText, and vertical overflow before horizontal. Two swapped
    // neighbours of the same type would still compile.
    s_Last = DerozEngine::TextGenerationSettings{font,
                                                 *color,
                                                 fontSize,
                                                 lineSpacing,
                                                 richText,
                                                 scaleFactor,
                                                 style,
                                                 anchor,
                                                 alignByGeometry,
                                                 bestFit,
                                                 minSize,
                                                 maxSize,
                                                 updateBounds,
                                                 verticalOverflow,
                                                 horizontalOverflow,
                                                 Vector2{extentsX, extentsY},
                                                 Vector2{pivotX, pivotY},
                                                 generateOutOfBounds};
    Layout& layout = LayoutOf(self);
    // Emptied before the font check because the vertex queries don't look at the valid flag; after
    // a failed run they must find nothing.
    layout.vertices.clear();
    layout.valid = DerozEngine::Object::op_Implicit(font);
    layout.length = text != nullptr ? text->GetLength() : 0;
    if (!layout.valid)
        return false;
    layout.characters.clear();
    layout.lines.clear();
    const char16_t* const units = text != nullptr ? text->GetChars() : nullptr;
    float x = 0.0f;
    float top = 0.0f;
    float widest = 0.0f;
    layout.lines.push_back({0, int32_t(kLineHeight), top});
    // Runs one step past the text to add the zero-width end quad. "ab\nc" gives 5 quads and 2
    // lines, the second starting at character 3 with top -20. A null text has length 0, so units
    // is never read and just the end quad is added.
    for (int32_t index = 0; index <= layout.length; ++index)
    {
        const char16_t unit = index < layout.length ? units[index] : u'\0';
        const float advance = index < layout.length ? AdvanceOf(unit) : 0.0f;
        AddQuad(layout.vertices, x, x + advance, top, *color);
        layout.characters.push_back({Vector2{x, top}, advance});
        x += advance;
        // Kept across line feeds, which reset x, so the widest line counts and not the last: 20
        // for "ab\nc".
        widest = std::max(widest, x);
        if (unit == u'\n')
        {
            x = 0.0f;
            top -= kLineHeight;
            layout.lines.push_back({index + 1, int32_t(kLineHeight), top});
        }
    }
    const float textHeight = float(layout.lines.size()) * kLineHeight;
    // Each axis is decided separately. For "ab\nc" with extents (100, 0) the size is 100 x 40;
    // with updateBounds and a horizontal overflow of 1 the width becomes the text's own 20.
    layout.width = extentsX > 0.0f && !(updateBounds && horizontalOverflow == 1) ? extentsX : widest;
    layout.height = extentsY > 0.0f && !(updateBounds && verticalOverflow == 1) ? extentsY : textHeight;
    return true;
}

void RectExtents(const ScriptingPtrArg self, DerozEngine::Rect* extents)
{
    const Layout& layout = LayoutOf(self);
    *extents = DerozEngine::Rect{0.0f, 0.0f, layout.valid ? layout.width : 0.0f, layout.valid ? layout.height : 0.0f};
}

int32_t VertexCount(const ScriptingPtrArg self)
{
    return static_cast<int32_t>(LayoutOf(self).vertices.size());
}

void Vertices(const ScriptingPtrArg self, System::Object* list)
{
    auto* const vertices = static_cast<System::Collections::Generic::List<UIVertex>*>(list);
    // The caller's list is refilled, so its earlier contents don't mix with this layout's.
    vertices->Clear();
    for (const UIVertex& vertex : LayoutOf(self).vertices)
        vertices->Add(vertex);
}

int32_t CharacterCount(const ScriptingPtrArg self)
{
    const Layout& layout = LayoutOf(self);
    // The extra one is the end-of-text record, so an empty text with a font still answers 1.
    return layout.valid ? layout.length + 1 : 0;
}

int32_t LineCount(const ScriptingPtrArg self)
{
    const Layout& layout = LayoutOf(self);
    return layout.valid ? int32_t(layout.lines.size()) : 0;
}

// The member pointer picks which record vector is copied, so one body serves characters and lines.
// T has to be the element type of the managed list passed in, since the cast below isn't checked.
template <class T, std::vector<T> Layout::*Records>
void CopyRecords(const ScriptingPtrArg self, System::Object* list)
{
    auto* const records = static_cast<System::Collections::Generic::List<T>*>(list);
    records->Clear();
    const Layout& layout = LayoutOf(self);
    // A failed run leaves the previous records in place; returning after the Clear hands back an
    // empty list, in step with the zero counts.
    if (!layout.valid)
        return;
    for (const T& record : layout.*Records)
        records->Add(record);
}
} // namespace

void Install()
{
    static const bool installed = []
    {
        RegisterAllInternalCallsOnce();
        StandInInternalCall("DerozEngine.TextGenerator::Init", &Init);
        StandInInternalCall("DerozEngine.TextGenerator::Dispose_cpp", &Dispose);
        StandInInternalCall("DerozEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", &Populate);
        StandInInternalCall("DerozEngine.TextGenerator::INTERNAL_get_rectExtents", &RectExtents);
        StandInInternalCall("DerozEngine.TextGenerator::get_vertexCount", &VertexCount);
        StandInInternalCall("DerozEngine.TextGenerator::GetVerticesInternal", &Vertices);
        StandInInternalCall("DerozEngine.TextGenerator::get_characterCount", &CharacterCount);
        StandInInternalCall("DerozEngine.TextGenerator::GetCharactersInternal",
                            &CopyRecords<DerozEngine::UICharInfo, &Layout::characters>);
        StandInInternalCall("DerozEngine.TextGenerator::get_lineCount", &LineCount);
        StandInInternalCall("DerozEngine.TextGenerator::GetLinesInternal",
                            &CopyRecords<DerozEngine::UILineInfo, &Layout::lines>);
        return true;
    }();
    (void)installed;
}

int32_t PopulateCount()
{
    return s_Populations;
}

const DerozEngine::TextGenerationSettings& LastSettings()
{
    // The reference is to the shared record, so its contents change with the next Populate or
    // Reset.
    return s_Last;
}

void Reset()
{
    // The layout records stay, because generators that are still alive point into them.
    s_Populations = 0;
    s_Last = DerozEngine::TextGenerationSettings{};
}
} // namespace UIFakeTextGenerator
