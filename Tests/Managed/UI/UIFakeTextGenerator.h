#pragma once

#include <cstdint>

#include "Managed/Engine/Text/TextGenerationSettings.h"

namespace DerozEngine
{
class TextGenerator;
}

// A text generator for UI tests and benchmarks, standing in for the engine's
// under its internal-call names: each UTF-16 unit a quad of kAdvance x
// kLineHeight pixels from the origin rightwards and downwards (corners top
// left, top right, bottom right, bottom left), then the end-of-text quad; a
// line feed (no width) starts the next line kLineHeight lower, and
// kWideCharacter is kWideAdvance wide. Character records hold each quad's
// top-left corner and width, line records each line's first character,
// height and top. The extents are the asked ones, or the text's size where
// none are asked or the bounds grow with the text. Settings and string are
// taken as they come: the scale factor and the anchor are not applied.
namespace UIFakeTextGenerator
{
inline constexpr float kAdvance = 10.0f;
inline constexpr float kLineHeight = 20.0f;
inline constexpr char16_t kWideCharacter = u'\u2014';
inline constexpr float kWideAdvance = 150.0f;

// Registers the stand-ins once per process, before the first managed call
// of a generator: an extern binds once.
void Install();

// Layouts run by all fake generators since the last reset, and the settings
// of the latest.
int32_t PopulateCount();
const DerozEngine::TextGenerationSettings& LastSettings();
void Reset();
} // namespace UIFakeTextGenerator
