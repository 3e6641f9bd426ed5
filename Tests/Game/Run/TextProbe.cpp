// The game probe's text lines (DEROZ_GAME_PROBE_TEXTS=<frame>,<frame>,...):
// at those probe frames, every active text with a string logs its glyph run
// as the text layout last made it: `text <object> glyphs <quads of non-zero
// area> inside 0|1 side <units>` (inside: each glyph's corners within the
// text's rect, a canvas unit of slack for the line's ascent; side: the least
// room in canvas units between the glyphs and the left or right edge of the
// rect of the text's parent).

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
constexpr float kSlack = 1.0f;

bool AtProbedFrame(const int32_t frame)
{
    const char* const frames = std::getenv("DEROZ_GAME_PROBE_TEXTS");
    if (frames == nullptr)
        return false;
    for (const char* at = frames; *at != '\0';)
    {
        char* end = nullptr;
        if (std::strtol(at, &end, 10) == frame)
            return true;
        if (end == at)
            return false;
        at = *end == ',' ? end + 1 : end;
    }
    return false;
}

std::string Utf8(const System::String* const text)
{
    char buffer[256] = {};
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

void LogText(DerozEngine::UI::Text& text)
{
    DerozEngine::TextGenerator* const generator = text.get_cachedTextGenerator();
    System::Collections::Generic::List<DerozEngine::UIVertex>* const verts = generator->get_verts();
    DerozEngine::RectTransform* const transform = text.get_rectTransform();
    const DerozEngine::Rect rect = transform->get_rect();
    auto* const parent = static_cast<DerozEngine::RectTransform*>(transform->get_parent());
    const DerozEngine::Rect parentRect = parent != nullptr ? parent->get_rect() : rect;
    const float unitsPerPixel = 1.0f / text.get_pixelsPerUnit();
    int32_t glyphs = 0;
    bool inside = true;
    float side = 1e9f;
    // The generator's last four vertices are the end-of-text cursor.
    for (int32_t first = 0; first + 4 <= verts->get_Count() - 4; first += 4)
    {
        float left = 1e9f;
        float right = -1e9f;
        float bottom = 1e9f;
        float top = -1e9f;
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            const DerozEngine::Vector3 position = verts->get_Item(first + corner).position;
            left = std::min(left, position.x * unitsPerPixel);
            right = std::max(right, position.x * unitsPerPixel);
            bottom = std::min(bottom, position.y * unitsPerPixel);
            top = std::max(top, position.y * unitsPerPixel);
        }
        if (right <= left || top <= bottom)
            continue;
        ++glyphs;
        if (parent != nullptr)
        {
            const auto inParent = [&](const float x)
            { return parent->InverseTransformPoint(transform->TransformPoint(DerozEngine::Vector3(x, bottom))).x; };
            side = std::min({side, inParent(left) - parentRect.get_xMin(), parentRect.get_xMax() - inParent(right)});
        }
        inside = inside && left >= rect.get_xMin() - kSlack && right <= rect.get_xMax() + kSlack &&
                 bottom >= rect.get_yMin() - kSlack && top <= rect.get_yMax() + kSlack;
    }
    const std::string line = "  text " + Utf8(text.get_gameObject()->get_name()) + " glyphs " + std::to_string(glyphs) +
                             " inside " + (inside ? "1" : "0") + " side " + std::to_string(side);
    WriteProbeLine(line.c_str());
}
} // namespace

void LogTexts(const int32_t frame)
{
    if (!AtProbedFrame(frame))
        return;
    System::ArrayOf<DerozEngine::UI::Text*>* const texts =
        DerozEngine::Object::FindObjectsOfType<DerozEngine::UI::Text>();
    for (int32_t index = 0; texts != nullptr && index < texts->Length(); ++index)
    {
        DerozEngine::UI::Text* const text = (*texts)[index];
        if (text->get_isActiveAndEnabled() && !System::String::IsNullOrEmpty(text->get_text()))
            LogText(*text);
    }
}
} // namespace DerozGameRun
