#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class GameObject;
class Sprite;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Selectable;
class Text;

// Builds each standard control as a ready-made hierarchy (rect transforms,
// graphics and the control, wired, sized and coloured) with the sprites the
// caller gives; each builder returns the unparented root object.
class DefaultControls final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The sprites the builders use; any may be null.
    struct Resources
    {
        Sprite* standard;
        Sprite* background;
        Sprite* inputField;
        Sprite* knob;
        Sprite* checkmark;
        Sprite* dropdown;
        Sprite* mask;
    };

    static GameObject* CreatePanel(Resources resources);
    static GameObject* CreateButton(Resources resources);
    static GameObject* CreateText(Resources resources);
    static GameObject* CreateImage(Resources resources);
    static GameObject* CreateRawImage(Resources resources);
    static GameObject* CreateSlider(Resources resources);
    static GameObject* CreateScrollbar(Resources resources);
    static GameObject* CreateToggle(Resources resources);
    static GameObject* CreateInputField(Resources resources);
    static GameObject* CreateDropdown(Resources resources);
    static GameObject* CreateScrollView(Resources resources);

    static GameObject* CreateUIElementRoot(System::String* name, Vector2 size);
    static GameObject* CreateUIObject(System::String* name, GameObject* parent);
    // Nothing without a parent; else re-parented (local values kept) and
    // given the parent's layer with all its descendants.
    static void SetParentAndAlign(GameObject* child, GameObject* parent);
    static void SetLayerRecursively(GameObject* gameObject, int32_t layer);
    static void SetDefaultTextValues(Text* lbl);
    // Reads the colour block and leaves it as constructed.
    static void SetDefaultColorTransitionValues(Selectable* slider);

    // The static values.
    static void StaticConstruct();

    static constexpr char kPanelName[] = "Panel";
    static constexpr char kButtonName[] = "Button";
    static constexpr char kTextName[] = "Text";
    static constexpr char kImageName[] = "Image";
    static constexpr char kRawImageName[] = "RawImage";
    static constexpr char kSliderName[] = "Slider";
    static constexpr char kBackgroundName[] = "Background";
    static constexpr char kFillAreaName[] = "Fill Area";
    static constexpr char kFillName[] = "Fill";
    static constexpr char kHandleSlideAreaName[] = "Handle Slide Area";
    static constexpr char kHandleName[] = "Handle";
    static constexpr char kScrollbarName[] = "Scrollbar";
    static constexpr char kSlidingAreaName[] = "Sliding Area";
    static constexpr char kToggleName[] = "Toggle";
    static constexpr char kCheckmarkName[] = "Checkmark";
    static constexpr char kLabelName[] = "Label";
    static constexpr char kInputFieldName[] = "InputField";
    static constexpr char kPlaceholderName[] = "Placeholder";
    static constexpr char kDropdownName[] = "Dropdown";
    static constexpr char kArrowName[] = "Arrow";
    static constexpr char kTemplateName[] = "Template";
    static constexpr char kViewportName[] = "Viewport";
    static constexpr char kContentName[] = "Content";
    static constexpr char kItemName[] = "Item";
    static constexpr char kItemBackgroundName[] = "Item Background";
    static constexpr char kItemCheckmarkName[] = "Item Checkmark";
    static constexpr char kItemLabelName[] = "Item Label";
    static constexpr char kScrollViewName[] = "Scroll View";
    static constexpr char kHorizontalScrollbarName[] = "Scrollbar Horizontal";
    static constexpr char kVerticalScrollbarName[] = "Scrollbar Vertical";
    static constexpr char kSampleText[] = "New Text";
    static constexpr char kHintText[] = "Enter text...";
    static constexpr char kOptionA[] = "Option A";
    static constexpr char kOptionB[] = "Option B";
    static constexpr char kOptionC[] = "Option C";

    inline static Vector2 s_ThickElementSize{};
    inline static Vector2 s_ThinElementSize{};
    inline static Vector2 s_ImageElementSize{};
    inline static Color s_DefaultSelectableColor{};
    inline static Color s_PanelColor{};
    inline static Color s_TextColor{};
};
} // namespace DerozEngine::UI
