#include "Tools/DataBuilder/GameText.h"

#include <cstring>
#include <iterator>

#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/UI/Graphics/FontData.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace GameText
{
namespace
{
// The built-in resource table's identifier of "Arial.ttf".
constexpr int64_t kBuiltinFontIdentifier = 10102;
// Smaller glyphs are not legible on a phone's screen.
constexpr int32_t kSmallestSize = 6;
constexpr int32_t kDefaultSize = 12;
// The width and height have the ratio 16:9.
constexpr float kReferenceWidth = 320.0f;
constexpr float kReferenceHeight = 180.0f;

struct Caption
{
    // The object's name and the key of the lookup. In kFixedTexts it names a text, not a control.
    const char* control;
    const char* text;
};
// The captions of the game UI's buttons and settings, by the control's name.
constexpr Caption kCaptions[] = {
    {"PauseButton", "II"},
    {"ResumeButton", "Resume"},
    {"SettingsButton", "Settings"},
    {"QuitButton", "Quit"},
    {"FinishButton", "Finish run"},
    {"BackButton", "Back"},
    {"MusicVolume", "Music"},
    {"SoundVolume", "Sound"},
    {"Quality", "Quality"},
    {"BackgroundMotion", "Motion"},
    {"TouchOffset", "Offset"},
    {"TwoWayA", "Left hand"},
    {"TwoWayB", "Right hand"},
    {"WarningSounds", "Warnings"},
    {"ShopButton", "Shop"},
    {"StagesButton", "Stages"},
    {"LevelsButton", "Levels"},
    {"StageMainButton", "Play"},
    {"ResultContinue", "Continue"},
    {"Level1", "Level 1"},
    {"Level2", "Level 2"},
    {"Level3", "Level 3"},
    {"ShopTab1", "Weapons"},
    {"ShopTab2", "Gear"},
    {"ShopTab3", "Extras"},
    {"UpgradeBuyButton", "Buy"},
    {"StageHintClose", "OK"},
    {"MenuBack", "Back"},
    {"MenuNotice", "New"},
    {"SidePanelArrow", ">"},
    {"TutorialTipButton", "Enemy down! Tap to go on."},
    {"MovedTip", "Nice flying! Keep moving."},
    {"MissileTip", "Missiles away: they home in."},
};

// The texts of the game UI that show a fixed line, by the text's name.
constexpr Caption kFixedTexts[] = {
    {"NoRewards", game::literals::menu::NoRewardsLabel},
};

struct Size
{
    // The name of the text or control, not the words it shows.
    const char* text;
    int32_t size;
};
// Texts that stand out (titles, totals) or hold long lines.
constexpr Size kSizes[] = {
    {"MessageTitle", 16},   {"ResultTitle", 20},
    {"ResultTotal", 16},    {"DetailName", 14},
    {"CoinCounter", 12},    {"DetailDescription", 9},
    {"MessageLine", 10},    {"UpgradeDescription", 9},
    {"GuideBubbleText", 9}, {"Name", 18},
    {"Line", 12},
};
// Captions sized for the longest of their row, so its controls read alike.
constexpr Size kCaptionSizes[] = {
    {"ShopTab1", 8},
    {"ShopTab2", 8},
    {"ShopTab3", 8},
};

// Searches the half-open range from first to last for an exact, case-sensitive name and returns
// otherwise when there is none. The first match wins, so a repeated name further down would have
// no effect. The name must not be null, as strcmp reads it.
int32_t SizeIn(const Size* const first, const Size* const last, const char* const name, const int32_t otherwise)
{
    for (const Size* size = first; size != last; ++size)
    {
        if (std::strcmp(size->text, name) == 0)
            return size->size;
    }
    return otherwise;
}
} // namespace

TextRenderingPrivate::Font* MakeFontStandIn()
{
    return MakeAsset<TextRenderingPrivate::Font>(TextRenderingPrivate::Font::kClassID, "Arial");
}

void MapFont(const TextRenderingPrivate::Font& font, SerializedFileWriter& writer)
{
    const int32_t builtin = writer.AddExternal(BuiltinResourceManager::kResourceFilePath);
    writer.MapInstanceID(font.GetInstanceID(), builtin, kBuiltinFontIdentifier);
}

void Style(DerozEngine::UI::Text& text, TextRenderingPrivate::Font& font, const char* const caption, const int32_t size,
           const DerozEngine::TextAnchor anchor)
{
    DerozEngine::UI::FontData& data = *text.m_FontData;
    // The text's font field takes a managed object, so the native font is passed through its
    // scripting wrapper.
    data.m_Font = static_cast<DerozEngine::Font*>(GetOrCreateScriptingWrapper(&font));
    data.m_FontSize = size;
    data.m_BestFit = true;
    // Keeps the minimum from exceeding the maximum: size 9 gives a range of 6 to 9, while size 4
    // gives 4 to 4.
    data.m_MinSize = size < kSmallestSize ? size : kSmallestSize;
    data.m_MaxSize = size;
    data.m_Alignment = anchor;
    data.m_HorizontalOverflow = DerozEngine::HorizontalWrapMode::Wrap;
    data.m_VerticalOverflow = DerozEngine::VerticalWrapMode::Truncate;
    if (caption != nullptr)
        text.m_Text = System::String::NewUtf8(caption);
}

void ScaleLikeReferenceScreen(DerozEngine::UI::CanvasScaler& scaler)
{
    using Scaler = DerozEngine::UI::CanvasScaler;
    scaler.m_UiScaleMode = Scaler::ScaleMode::ScaleWithScreenSize;
    scaler.m_ReferenceResolution = DerozEngine::Vector2{kReferenceWidth, kReferenceHeight};
    // Expand uses the smaller of the two scale factors. On a 2400 x 1080 screen these are 7.5 and
    // 6, so the scale is 6 and the canvas 400 x 180: wider than the reference, never smaller.
    scaler.m_ScreenMatchMode = Scaler::ScreenMatchMode::Expand;
}

const char* CaptionOf(const char* const controlName)
{
    for (const Caption& caption : kCaptions)
    {
        if (std::strcmp(caption.control, controlName) == 0)
            return caption.text;
    }
    return nullptr;
}

const char* FixedTextOf(const char* const textName)
{
    for (const Caption& text : kFixedTexts)
    {
        if (std::strcmp(text.control, textName) == 0)
            return text.text;
    }
    return nullptr;
}

// "ResultTitle" gives 20; a name not listed gives 12.
int32_t SizeOf(const char* const textName)
{
    return SizeIn(std::begin(kSizes), std::end(kSizes), textName, kDefaultSize);
}

// Uses a table apart from SizeOf's, so the same name can have one size as a caption and another as
// a text. "ShopTab1" gives 8, "ShopButton" the default 12.
int32_t CaptionSizeOf(const char* const controlName)
{
    return SizeIn(std::begin(kCaptionSizes), std::end(kCaptionSizes), controlName, kDefaultSize);
}

// Names are compared exactly, with white as the fallback, so a new coin text stays white until its
// name joins the list.
DerozEngine::Color ColourOf(const char* const textName)
{
    for (const char* const coins : {"CoinCounter", "CoinsA", "CoinsB", "ItemPrice", "ResultTotal"})
    {
        if (std::strcmp(coins, textName) == 0)
            return DerozEngine::Color{1.0f, 0.84f, 0.3f, 1.0f};
    }
    // The enemy intro's warning.
    if (std::strcmp(textName, "Line") == 0)
        return DerozEngine::Color{1.0f, 0.45f, 0.35f, 1.0f};
    return DerozEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
}
} // namespace GameText
