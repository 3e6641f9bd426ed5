#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class GUILayoutOption;
class GUIContent;
class GUIStyle;
class Material;
class Texture;
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// The canvas editor's run-time GUI toolkit. Drawing: anti-aliased lines,
// Bezier curves and polylines as triangle strips clipped to the innermost
// GUI clip rect (repaint only; curves and polylines also on key down), and
// small generated textures. Main thread, inside GUI events.
class RuntimeEditorGui final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Vector2 = DerozEngine::Vector2;

    // Makes the line material (on first use), puts the texture (the default
    // line profile when null) and the colour on it and sets pass 0.
    static void PrepareLineMaterial(DerozEngine::Texture2D* texture, DerozEngine::Color color);
    static void DrawStraightLine(Vector2 start, Vector2 end, DerozEngine::Color color, DerozEngine::Texture2D* texture,
                                 float width);
    // With CurveSegmentCount segments, on repaint only.
    static void DrawCurve(Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent,
                          DerozEngine::Color color, DerozEngine::Texture2D* texture, float width);
    static void DrawCurve(Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent,
                          DerozEngine::Color color, DerozEngine::Texture2D* texture, float width, int32_t segments);
    // At least 6; more for long and bent curves.
    static int32_t CurveSegmentCount(Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent);
    static Vector2 CurvePoint(float t, Vector2 start, Vector2 end, Vector2 startTangent, Vector2 endTangent);
    // One strip per visible run of segments: a line leaving the clip rect and
    // coming back starts a new strip.
    static void DrawPolyline(System::ArrayOf<Vector2>* points, DerozEngine::Color color,
                             DerozEngine::Texture2D* texture, float width);

    // Liang-Barsky clipping of p0-p1 to bounds. False when nothing is inside
    // (both flags set, points untouched); otherwise the points are moved onto
    // the bounds and the flags tell which end was cut.
    static bool ClipSegment(DerozEngine::Rect bounds, Vector2& p0, Vector2& p1, bool& clippedStart, bool& clippedEnd);
    static bool ClipSegment(DerozEngine::Rect bounds, Vector2& p0, Vector2& p1);
    static Vector2 SegmentNormal(Vector2 start, Vector2 end);
    // The normal of the chord previous -> next, placed at point.
    static Vector2 ChordNormal(Vector2 previous, Vector2 point, Vector2 next);
    // point - offset with texture coordinate (0, 0), point + offset with (0, 1).
    static void EmitVertexPair(Vector2 point, Vector2 offset);

    // A new size x size texture of one colour, applied.
    static DerozEngine::Texture2D* MakeSwatch(int32_t size, DerozEngine::Color color);
    // A clone of the texture with every pixel multiplied channel by channel
    // by the colour, applied; a missing texture raises the clone's argument
    // error.
    static DerozEngine::Texture2D* TintCopy(DerozEngine::Texture2D* texture, DerozEngine::Color color);
    // The texture turned counter-clockwise by quarter steps, as a new
    // texture; null for null. A non-square texture turned an odd number of
    // times comes back with width and height swapped.
    static DerozEngine::Texture2D* RotateQuarterTurns(DerozEngine::Texture2D* texture, int32_t quarterSteps);

    // --- Field controls: a label column of fixed width beside the value.

    static float get_labelColumnWidth() { return labelColumnWidth == 0.0f ? 150.0f : labelColumnWidth; }
    static float get_numberWidth() { return numberWidth == 0.0f ? 50.0f : numberWidth; }

    // Draws the label at the left of rect (nothing for the empty content) and
    // answers the rest of the rect; the second form splits by fraction.
    static DerozEngine::Rect LabelColumn(DerozEngine::Rect rect, DerozEngine::GUIContent* label,
                                         DerozEngine::GUIStyle* style);
    static DerozEngine::Rect LabelColumn(DerozEngine::Rect rect, float fraction, DerozEngine::GUIContent* label,
                                         DerozEngine::GUIStyle* style);
    static DerozEngine::Rect Indent(DerozEngine::Rect rect);
    // The slider and number parts of a slider row.
    static DerozEngine::Rect SliderRect(DerozEngine::Rect rect);
    static DerozEngine::Rect NumberPart(DerozEngine::Rect rect);

    using LayoutOptions = System::ArrayOf<DerozEngine::GUILayoutOption*>;

    // The skin's text field height for one line.
    static float FieldHeight();
    // A layout rect one text field high for a label and a number.
    static DerozEngine::Rect FieldRect(DerozEngine::GUIContent* label, DerozEngine::GUIStyle* style,
                                       LayoutOptions* options);
    // The same, up to 100 wider, for a slider row.
    static DerozEngine::Rect SliderRect(DerozEngine::GUIContent* label, DerozEngine::GUIStyle* style,
                                        LayoutOptions* options);
    static void Gap() { Gap(6.0f); }
    static void Gap(float pixels);

    // Labelled rows; GUIContent::none (or null) leaves the label out.
    static System::String* TextRow(DerozEngine::GUIContent* label, System::String* text, DerozEngine::GUIStyle* style,
                                   LayoutOptions* options);
    static float NumberField(DerozEngine::GUIContent* label, float value, LayoutOptions* options);
    // The float field truncated toward zero.
    static int32_t IntegerField(DerozEngine::GUIContent* label, int32_t value, LayoutOptions* options);
    // A slider with an editable number beside it, kept within min..max.
    static float SliderField(DerozEngine::GUIContent* label, float value, float min, float max, LayoutOptions* options);
    // The slider on floats, truncated toward zero.
    static int32_t IntegerSlider(DerozEngine::GUIContent* label, int32_t value, int32_t min, int32_t max,
                                 LayoutOptions* options);
    // An index slider with the chosen text beside it; with no texts it draws
    // nothing and answers selected.
    static int32_t ChoiceSlider(DerozEngine::GUIContent* label, int32_t selected,
                                System::ArrayOf<System::String*>* options, DerozEngine::GUIStyle* style,
                                LayoutOptions* layout);
    // A slider over whole powers of base with base^power beside it.
    static int32_t ExponentSlider(DerozEngine::GUIContent* label, float base, int32_t power, int32_t minPower,
                                  int32_t maxPower, LayoutOptions* options);
    // The same over a value: base raised to the chosen power, truncated; a
    // value at or below 0 starts at the minimum power.
    static int32_t PowerValueSlider(DerozEngine::GUIContent* label, float base, int32_t value, int32_t minPower,
                                    int32_t maxPower, LayoutOptions* options);

    // An automatic-layout separator, 1 high.
    static void Rule();
    // A toggle in the given style or the skin's toggle style.
    static bool ToggleField(bool state, DerozEngine::GUIContent* label, DerozEngine::GUIStyle* style,
                            LayoutOptions* options);
    static bool SectionToggle(bool state, DerozEngine::GUIContent* label, DerozEngine::GUIStyle* style,
                              LayoutOptions* options)
    {
        return ToggleField(state, label, style, options);
    }
    // A label "text: value" answering value; without a label only ": value".
    // The label's content is not changed; the integer form sits in a
    // horizontal group.
    static System::Object* ValueLabel(DerozEngine::GUIContent* label, System::Object* value);
    static System::Object* ValueLabel(System::Object* value) { return ValueLabel(nullptr, value); }
    static int32_t ValueLabel(DerozEngine::GUIContent* label, int32_t value);
    // A 64 x 64 texture button beside the label for a texture, else a button
    // with the label; the object comes back unchanged.
    static DerozEngine::Object* ObjectButton(DerozEngine::GUIContent* label, DerozEngine::Object* object,
                                             bool allowSceneObjects, LayoutOptions* options);
    template <class T>
    static T* ObjectButton(DerozEngine::GUIContent* label, T* object, bool allowSceneObjects, LayoutOptions* options)
    {
        return static_cast<T*>(
            ObjectButton(label, static_cast<DerozEngine::Object*>(object), allowSceneObjects, options));
    }
    // The texture in a size x size layout rect through the channel material,
    // each output channel taken from the selected source channel (1 to 4).
    static void ShowTexture(DerozEngine::Texture* texture, float size, DerozEngine::GUIStyle* style, int32_t red,
                            int32_t green, int32_t blue, int32_t alpha, LayoutOptions* options);
    static void ShowTexture(DerozEngine::Texture* texture, float size, DerozEngine::GUIStyle* style,
                            LayoutOptions* options)
    {
        ShowTexture(texture, size, style, 1, 2, 3, 4, options);
    }

    // The string-label forms wrap the text in a new content.
    static System::String* TextRow(System::String* label, System::String* text, DerozEngine::GUIStyle* style,
                                   LayoutOptions* options);
    static float NumberField(System::String* label, float value, LayoutOptions* options);
    static int32_t IntegerField(System::String* label, int32_t value, LayoutOptions* options);
    static float SliderField(System::String* label, float value, float min, float max, LayoutOptions* options);
    static int32_t IntegerSlider(System::String* label, int32_t value, int32_t min, int32_t max,
                                 LayoutOptions* options);
    static int32_t ChoiceSlider(System::String* label, int32_t selected, System::ArrayOf<System::String*>* options,
                                DerozEngine::GUIStyle* style, LayoutOptions* layout);
    static int32_t ExponentSlider(System::String* label, float base, int32_t power, int32_t minPower, int32_t maxPower,
                                  LayoutOptions* options);
    static int32_t PowerValueSlider(System::String* label, float base, int32_t value, int32_t minPower,
                                    int32_t maxPower, LayoutOptions* options);
    static bool ToggleField(bool state, System::String* label, DerozEngine::GUIStyle* style, LayoutOptions* options);

    static constexpr const char* kFieldHeightSample = "0.5";
    static constexpr const char* kValueSeparator = ": ";
    static constexpr const char* kChannelShaderName = "Hidden/NodeGraph/TextureChannels";
    static constexpr const char* kChannelProperties[4] = {"_RedChannel", "_GreenChannel", "_BlueChannel",
                                                          "_AlphaChannel"};

    // A 1 high separator in the rule style.
    static void Rule(DerozEngine::Rect rect);
    static void PrepareRuleStyle();

    // Change checks that nest: an inner change is seen by the outer check.
    static void PushChangeScope();
    static bool PopChangeScope();

    // A float field that keeps the text being typed while it has keyboard
    // focus: an unparsable text keeps the last value until focus leaves,
    // when it is parsed leniently; an empty text is 0 at once.
    static float NumberField(DerozEngine::Rect rect, float value);
    // The number, else the longest prefix of digits with at most one point;
    // 0 when there is none or it does not parse (logged).
    static float LenientParse(System::String* text);

    static constexpr const char* kNumberFieldHint = "NodeGraphNumberField";

    static inline float labelColumnWidth = 150.0f;
    static inline float numberWidth = 50.0f;
    static inline float labelIndent = 0.0f;
    static inline DerozEngine::GUIStyle* ruleStyle = nullptr;
    static inline System::Collections::Generic::List<bool>* changeScopes = nullptr;
    static inline int32_t focusedNumberId = -1;
    static inline float focusedNumberValue = 0.0f;
    static inline System::String* focusedNumberText = nullptr;

    // The shader of every line: textured, tinted by _Color, vertex coloured.
    static constexpr const char* kLineShaderName = "Sprites/Default";
    static constexpr const char* kLineProfilePath = "Textures/LineProfile.png";

    static inline DerozEngine::Material* channelMaterial = nullptr;
    static inline DerozEngine::Material* lineMaterial = nullptr;
    static inline DerozEngine::Texture2D* lineProfile = nullptr;
};
} // namespace DerozGame
