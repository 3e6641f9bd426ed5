// Lays out arbitrary text with markup under arbitrary settings on a font of
// fixed metrics: once through the UI text generation (best fit, anchors,
// overflow) and once straight through the layout generator over an output
// that may be shorter than the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Runtime/Text/FixedMetricFont.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;
using TextRenderingPrivate::TextMeshGeneratorSettings;

namespace
{
constexpr size_t kHeaderSize = 12;

// 0 to 255 as a float with a fraction, negative for the top bit of `sign`.
float FuzzedFloat(const uint8_t value, const uint8_t sign)
{
    const float magnitude = float(value) * 0.75f;
    return (sign & 0x80) != 0 ? -magnitude : magnitude;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    static Font* const font = []
    {
        Font* const created = new Font(MemoryLabel::Font);
        MakeFixedMetricFont(*created);
        return created;
    }();

    const uint8_t* header = input;
    // The text: one byte per character, cut at the first NUL.
    std::string text(reinterpret_cast<const char*>(input + kHeaderSize), size - kHeaderSize);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    for (char& c : text)
        c = char(uint8_t(c) & 0x7F);

    NativeTextGenerationSettings ui;
    ui.richText = (header[0] & 1) != 0;
    ui.bestFit = (header[0] & 2) != 0;
    ui.updateBounds = (header[0] & 4) != 0;
    ui.generateOutOfBounds = (header[0] & 8) != 0;
    ui.alignByGeometry = (header[0] & 16) != 0;
    ui.verticalOverflow = (header[0] >> 5) & 1;
    ui.horizontalOverflow = (header[0] >> 6) & 1;
    ui.anchor = header[1] % 10;
    ui.fontSize = header[2];
    ui.minSize = header[3];
    ui.maxSize = header[4];
    ui.extents = Vector2f(FuzzedFloat(header[5], header[11]), FuzzedFloat(header[6], 0));
    ui.fontStyle = header[7] & 3;
    ui.lineSpacing = float(header[7] >> 2) / 8.0f;
    ui.scaleFactor = float(header[8] % 4 + 1) * 0.5f;
    NativeTextGenerator generator;
    generator.Populate(text.c_str(), font, ui);

    std::u16string units(text.begin(), text.end());
    dynamic_array<UIVertex> output(MemoryLabel::TempAlloc);
    output.resize_initialized(size_t(header[9]) * 2, NativeTextGenerator::DefaultVertex());
    TextMeshGeneratorSettings settings;
    settings.richText = ui.richText;
    settings.size = ui.fontSize;
    settings.style = ui.fontStyle;
    settings.lineSpacing = ui.lineSpacing;
    settings.alignment = header[10] % 4;
    settings.tabSize = int8_t(header[10]) >> 2;
    settings.wrapWidth = FuzzedFloat(header[5], header[11]);
    settings.heightLimit = (header[11] & 1) != 0 ? FuzzedFloat(header[6], 0) : 1e30f;
    settings.pixelSnapping = (header[11] & 2) != 0;
    settings.generateOutOfBounds = ui.generateOutOfBounds;
    settings.alignByGeometry = ui.alignByGeometry;
    TextMeshGenerator layout(reinterpret_cast<const uint16_t*>(units.data()), int(units.size()), *font, output,
                             settings);
    if (layout.Prepare() || (header[11] & 4) != 0)
        layout.Generate();
    (void)layout.GetTextExtents();
    return 0;
}
