// The game probe's text lines (DEROZ_GAME_PROBE_TEXTS=<frame>,<frame>,...):
// at those probe frames, every active text with a string logs its glyph run
// as the text layout last made it: `text <object> glyphs <quads of non-zero
// area> inside 0|1 side <units> box 0|1 middle <units> whole 0|1` (inside:
// each glyph's corners within the text's rect, a canvas unit of slack for the
// line's ascent; side: the least room in canvas units between the glyphs and
// the left or right edge of the rect of the text's parent; box: an image is
// drawn behind the text (an ancestor's, or an earlier sibling's whose rect
// holds the text's middle, nearest first); middle: how far right of that box's middle
// in canvas units the glyphs' middle lies, 0 without a box; whole: a glyph
// was drawn for every character but spaces, so the rect truncated no line); `portrait
// shown` while the message box shows its portrait; `backdrop covers 0|1
// dims 0|1` while the menu's backdrop shows (covers: its rect holds the whole
// canvas; dims: its colour is dark and at least 30 % opaque).

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/UI/Graphics/Image.h"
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

// The characters of the text that draw a glyph: every code point but spaces.
int32_t VisibleCharacters(const std::string& text)
{
    int32_t count = 0;
    for (const char byte : text)
    {
        const auto unit = static_cast<unsigned char>(byte);
        if ((unit & 0xC0u) != 0x80u && unit != ' ' && unit != '\n' && unit != '\t' && unit != '\r')
            ++count;
    }
    return count;
}

bool Drawn(DerozEngine::Transform& transform)
{
    DerozEngine::UI::Image* const image = transform.GetComponent<DerozEngine::UI::Image>();
    return DerozEngine::Object::op_Implicit(image) && image->get_isActiveAndEnabled() && image->get_color().a > 0.0f;
}

// The nearest image drawn behind the text; null when none.
DerozEngine::RectTransform* BoxBehind(DerozEngine::UI::Text& text)
{
    DerozEngine::RectTransform* const own = text.get_rectTransform();
    const DerozEngine::Vector3 middle =
        own->TransformPoint(DerozEngine::Vector3(own->get_rect().get_center().x, own->get_rect().get_center().y));
    for (DerozEngine::Transform* at = own; at->get_parent() != nullptr; at = at->get_parent())
    {
        DerozEngine::Transform* const parent = at->get_parent();
        for (int32_t index = 0; index < parent->get_childCount(); ++index)
        {
            DerozEngine::Transform* const child = parent->GetChild(index);
            if (child == at)
                break;
            auto* const sibling = DerozEngine::SoftCast<DerozEngine::RectTransform>(child);
            if (sibling == nullptr || !Drawn(*sibling))
                continue;
            const DerozEngine::Vector3 inSibling = sibling->InverseTransformPoint(middle);
            if (sibling->get_rect().Contains(DerozEngine::Vector2(inSibling.x, inSibling.y)))
                return sibling;
        }
        if (auto* const box = DerozEngine::SoftCast<DerozEngine::RectTransform>(parent); box != nullptr && Drawn(*box))
            return box;
    }
    return nullptr;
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
    DerozEngine::RectTransform* const box = BoxBehind(text);
    float runLeft = 1e9f;
    float runRight = -1e9f;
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
        if (box != nullptr)
        {
            const auto inBox = [&](const float x)
            { return box->InverseTransformPoint(transform->TransformPoint(DerozEngine::Vector3(x, bottom))).x; };
            runLeft = std::min(runLeft, inBox(left));
            runRight = std::max(runRight, inBox(right));
        }
        if (parent != nullptr)
        {
            const auto inParent = [&](const float x)
            { return parent->InverseTransformPoint(transform->TransformPoint(DerozEngine::Vector3(x, bottom))).x; };
            side = std::min({side, inParent(left) - parentRect.get_xMin(), parentRect.get_xMax() - inParent(right)});
        }
        inside = inside && left >= rect.get_xMin() - kSlack && right <= rect.get_xMax() + kSlack &&
                 bottom >= rect.get_yMin() - kSlack && top <= rect.get_yMax() + kSlack;
    }
    const std::string line =
        "  text " + Utf8(text.get_gameObject()->get_name()) + " glyphs " + std::to_string(glyphs) + " inside " +
        (inside ? "1" : "0") + " side " + std::to_string(side) + " box " + (box != nullptr ? "1" : "0") + " middle " +
        std::to_string(box != nullptr && glyphs > 0 ? (runLeft + runRight) / 2.0f - box->get_rect().get_center().x
                                                    : 0.0f) +
        " whole " + (glyphs >= VisibleCharacters(Utf8(text.get_text())) ? "1" : "0");
    WriteProbeLine(line.c_str());
}
void LogBackdrop(DerozEngine::UI::Image& image)
{
    DerozEngine::RectTransform* const rect = image.get_rectTransform();
    DerozEngine::Transform* root = rect;
    while (root->get_parent() != nullptr)
        root = root->get_parent();
    auto* const canvas = static_cast<DerozEngine::RectTransform*>(root);
    const DerozEngine::Rect inner = rect->get_rect();
    const DerozEngine::Rect whole = canvas->get_rect();
    const auto inCanvas = [&](const float x, const float y)
    { return canvas->InverseTransformPoint(rect->TransformPoint(DerozEngine::Vector3(x, y))); };
    const DerozEngine::Vector3 low = inCanvas(inner.get_xMin(), inner.get_yMin());
    const DerozEngine::Vector3 high = inCanvas(inner.get_xMax(), inner.get_yMax());
    const bool covers = low.x <= whole.get_xMin() + kSlack && low.y <= whole.get_yMin() + kSlack &&
                        high.x >= whole.get_xMax() - kSlack && high.y >= whole.get_yMax() - kSlack;
    const DerozEngine::Color colour = image.get_color();
    const bool dims = colour.a >= 0.3f && std::max({colour.r, colour.g, colour.b}) <= 0.2f;
    WriteProbeLine((std::string("  backdrop covers ") + (covers ? "1" : "0") + " dims " + (dims ? "1" : "0")).c_str());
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
    System::ArrayOf<DerozEngine::UI::Image*>* const images =
        DerozEngine::Object::FindObjectsOfType<DerozEngine::UI::Image>();
    for (int32_t index = 0; images != nullptr && index < images->Length(); ++index)
    {
        DerozEngine::UI::Image* const image = (*images)[index];
        if (!image->get_isActiveAndEnabled())
            continue;
        const std::string name = Utf8(image->get_gameObject()->get_name());
        if (name == "MessageIcon")
            WriteProbeLine("  portrait shown");
        else if (name == "MenuBack")
            LogBackdrop(*image);
    }
}
} // namespace DerozGameRun
