#include "Managed/UI/Controls/DefaultControls.h"

#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Mask.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
namespace
{
using System::String;

ManagedClassConstructor s_DefaultControlsStatics(&DefaultControls::StaticConstruct);

String* Name(const char* text)
{
    return String::NewUtf8(text);
}

// A graphic with the canvas renderer it draws through.
template <class T>
T* AddGraphic(GameObject* gameObject)
{
    if (IsNone(gameObject->GetComponent<CanvasRenderer>()))
        gameObject->AddComponent<CanvasRenderer>();
    return gameObject->AddComponent<T>();
}

RectTransform* RectOf(GameObject* gameObject)
{
    return static_cast<RectTransform*>(gameObject->get_transform());
}

void Anchor(RectTransform* rect, const Vector2 anchorMin, const Vector2 anchorMax)
{
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

// A sliced image of the sprite, in the default selectable colour.
Image* SlicedImage(GameObject* gameObject, Sprite* sprite)
{
    Image* const image = AddGraphic<Image>(gameObject);
    image->set_sprite(sprite);
    image->set_type(Image::Type::Sliced);
    image->set_color(DefaultControls::s_DefaultSelectableColor);
    return image;
}

Text* LabelText(GameObject* gameObject, String* text)
{
    Text* const label = AddGraphic<Text>(gameObject);
    label->set_text(text);
    DefaultControls::SetDefaultTextValues(label);
    return label;
}
} // namespace

void DefaultControls::StaticConstruct()
{
    s_ThickElementSize = Vector2(160.0f, 30.0f);
    s_ThinElementSize = Vector2(160.0f, 20.0f);
    s_ImageElementSize = Vector2(100.0f, 100.0f);
    s_DefaultSelectableColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    s_PanelColor = Color{1.0f, 1.0f, 1.0f, 0.392f};
    s_TextColor = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
}

GameObject* DefaultControls::CreateUIElementRoot(String* name, const Vector2 size)
{
    GameObject* const root = GameObject::New(name);
    root->AddComponent<RectTransform>()->set_sizeDelta(size);
    return root;
}

GameObject* DefaultControls::CreateUIObject(String* name, GameObject* parent)
{
    GameObject* const gameObject = GameObject::New(name);
    gameObject->AddComponent<RectTransform>();
    SetParentAndAlign(gameObject, parent);
    return gameObject;
}

void DefaultControls::SetParentAndAlign(GameObject* child, GameObject* parent)
{
    if (IsNone(parent))
        return;
    child->get_transform()->SetParent(parent->get_transform(), false);
    SetLayerRecursively(child, parent->get_layer());
}

void DefaultControls::SetLayerRecursively(GameObject* gameObject, const int32_t layer)
{
    gameObject->set_layer(layer);
    Transform* const transform = gameObject->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void DefaultControls::SetDefaultTextValues(Text* lbl)
{
    s_DefaultControlsStatics.EnsureRun();
    lbl->set_color(s_TextColor);
}

void DefaultControls::SetDefaultColorTransitionValues(Selectable* slider)
{
    // The grey levels are worked out but not applied: created controls keep
    // the colour block they were constructed with.
    const ColorBlock colors = slider->get_colors();
    (void)colors;
}

GameObject* DefaultControls::CreatePanel(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const panelRoot = CreateUIElementRoot(Name(kPanelName), s_ThickElementSize);
    RectTransform* const rect = RectOf(panelRoot);
    Anchor(rect, Vector2::get_zero(), Vector2::get_one());
    rect->set_anchoredPosition(Vector2::get_zero());
    rect->set_sizeDelta(Vector2::get_zero());
    Image* const image = SlicedImage(panelRoot, resources.background);
    image->set_color(s_PanelColor);
    return panelRoot;
}

GameObject* DefaultControls::CreateButton(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    String* const name = Name(kButtonName);
    GameObject* const buttonRoot = CreateUIElementRoot(name, s_ThickElementSize);
    GameObject* const childText = CreateUIObject(Name(kTextName), buttonRoot);

    Image* const image = SlicedImage(buttonRoot, resources.standard);
    Button* const button = buttonRoot->AddComponent<Button>();
    SetDefaultColorTransitionValues(button);

    Text* const text = LabelText(childText, name);
    text->set_alignment(TextAnchor::MiddleCenter);
    RectTransform* const textRect = RectOf(childText);
    Anchor(textRect, Vector2::get_zero(), Vector2::get_one());
    textRect->set_sizeDelta(Vector2::get_zero());
    (void)image;
    return buttonRoot;
}

GameObject* DefaultControls::CreateText(const Resources resources)
{
    (void)resources;
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kTextName), s_ThickElementSize);
    LabelText(root, Name(kSampleText));
    return root;
}

GameObject* DefaultControls::CreateImage(const Resources resources)
{
    (void)resources;
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kImageName), s_ImageElementSize);
    AddGraphic<Image>(root);
    return root;
}

GameObject* DefaultControls::CreateRawImage(const Resources resources)
{
    (void)resources;
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kRawImageName), s_ImageElementSize);
    AddGraphic<RawImage>(root);
    return root;
}

GameObject* DefaultControls::CreateSlider(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kSliderName), s_ThinElementSize);
    GameObject* const background = CreateUIObject(Name(kBackgroundName), root);
    GameObject* const fillArea = CreateUIObject(Name(kFillAreaName), root);
    GameObject* const fill = CreateUIObject(Name(kFillName), fillArea);
    GameObject* const handleArea = CreateUIObject(Name(kHandleSlideAreaName), root);
    GameObject* const handle = CreateUIObject(Name(kHandleName), handleArea);

    SlicedImage(background, resources.background);
    RectTransform* const backgroundRect = RectOf(background);
    Anchor(backgroundRect, Vector2(0.0f, 0.25f), Vector2(1.0f, 0.75f));
    backgroundRect->set_sizeDelta(Vector2::get_zero());

    RectTransform* const fillAreaRect = RectOf(fillArea);
    Anchor(fillAreaRect, Vector2(0.0f, 0.25f), Vector2(1.0f, 0.75f));
    fillAreaRect->set_anchoredPosition(Vector2(-5.0f, 0.0f));
    fillAreaRect->set_sizeDelta(Vector2(-20.0f, 0.0f));

    SlicedImage(fill, resources.standard);
    RectOf(fill)->set_sizeDelta(Vector2(10.0f, 0.0f));

    RectTransform* const handleAreaRect = RectOf(handleArea);
    handleAreaRect->set_sizeDelta(Vector2(-20.0f, 0.0f));
    Anchor(handleAreaRect, Vector2::get_zero(), Vector2::get_one());

    Image* const handleImage = AddGraphic<Image>(handle);
    handleImage->set_sprite(resources.knob);
    handleImage->set_color(s_DefaultSelectableColor);
    RectOf(handle)->set_sizeDelta(Vector2(20.0f, 0.0f));

    Slider* const slider = root->AddComponent<Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_targetGraphic(handleImage);
    slider->set_direction(Slider::Direction::LeftToRight);
    SetDefaultColorTransitionValues(slider);
    return root;
}

GameObject* DefaultControls::CreateScrollbar(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const scrollbarRoot = CreateUIElementRoot(Name(kScrollbarName), s_ThinElementSize);
    GameObject* const slidingArea = CreateUIObject(Name(kSlidingAreaName), scrollbarRoot);
    GameObject* const handle = CreateUIObject(Name(kHandleName), slidingArea);

    SlicedImage(scrollbarRoot, resources.background);
    Image* const handleImage = SlicedImage(handle, resources.standard);

    RectTransform* const slidingAreaRect = RectOf(slidingArea);
    slidingAreaRect->set_sizeDelta(Vector2(-20.0f, -20.0f));
    Anchor(slidingAreaRect, Vector2::get_zero(), Vector2::get_one());
    RectOf(handle)->set_sizeDelta(Vector2(20.0f, 20.0f));

    Scrollbar* const scrollbar = scrollbarRoot->AddComponent<Scrollbar>();
    scrollbar->set_handleRect(RectOf(handle));
    scrollbar->set_targetGraphic(handleImage);
    SetDefaultColorTransitionValues(scrollbar);
    return scrollbarRoot;
}

GameObject* DefaultControls::CreateToggle(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    String* const name = Name(kToggleName);
    GameObject* const toggleRoot = CreateUIElementRoot(name, s_ThinElementSize);
    GameObject* const background = CreateUIObject(Name(kBackgroundName), toggleRoot);
    GameObject* const checkmark = CreateUIObject(Name(kCheckmarkName), background);
    GameObject* const childLabel = CreateUIObject(Name(kLabelName), toggleRoot);

    Toggle* const toggle = toggleRoot->AddComponent<Toggle>();
    toggle->set_isOn(true);

    Image* const backgroundImage = SlicedImage(background, resources.standard);
    Image* const checkmarkImage = AddGraphic<Image>(checkmark);
    checkmarkImage->set_sprite(resources.checkmark);
    Text* const label = LabelText(childLabel, name);

    toggle->graphic = checkmarkImage;
    toggle->set_targetGraphic(backgroundImage);
    SetDefaultColorTransitionValues(toggle);

    RectTransform* const backgroundRect = RectOf(background);
    Anchor(backgroundRect, Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f));
    backgroundRect->set_anchoredPosition(Vector2(10.0f, -10.0f));
    backgroundRect->set_sizeDelta(Vector2(20.0f, 20.0f));

    RectTransform* const checkmarkRect = RectOf(checkmark);
    Anchor(checkmarkRect, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
    checkmarkRect->set_anchoredPosition(Vector2::get_zero());
    checkmarkRect->set_sizeDelta(Vector2(20.0f, 20.0f));

    RectTransform* const labelRect = RectOf(childLabel);
    Anchor(labelRect, Vector2::get_zero(), Vector2::get_one());
    labelRect->set_offsetMin(Vector2(23.0f, 1.0f));
    labelRect->set_offsetMax(Vector2(-5.0f, -2.0f));
    (void)label;
    return toggleRoot;
}

GameObject* DefaultControls::CreateInputField(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kInputFieldName), s_ThickElementSize);
    GameObject* const childPlaceholder = CreateUIObject(Name(kPlaceholderName), root);
    GameObject* const childText = CreateUIObject(Name(kTextName), root);

    SlicedImage(root, resources.inputField);
    InputField* const inputField = root->AddComponent<InputField>();
    SetDefaultColorTransitionValues(inputField);

    Text* const text = LabelText(childText, String::Empty());
    text->set_supportRichText(false);

    Text* const placeholder = AddGraphic<Text>(childPlaceholder);
    placeholder->set_text(Name(kHintText));
    placeholder->set_fontStyle(FontStyle::Italic);
    Color placeholderColor = text->get_color();
    placeholderColor.a *= 0.5f;
    placeholder->set_color(placeholderColor);

    for (GameObject* const child : {childText, childPlaceholder})
    {
        RectTransform* const rect = RectOf(child);
        Anchor(rect, Vector2::get_zero(), Vector2::get_one());
        rect->set_sizeDelta(Vector2::get_zero());
        rect->set_offsetMin(Vector2(10.0f, 6.0f));
        rect->set_offsetMax(Vector2(-10.0f, -7.0f));
    }

    inputField->set_textComponent(text);
    inputField->set_placeholder(placeholder);
    return root;
}

GameObject* DefaultControls::CreateDropdown(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kDropdownName), s_ThickElementSize);
    GameObject* const label = CreateUIObject(Name(kLabelName), root);
    GameObject* const arrow = CreateUIObject(Name(kArrowName), root);
    GameObject* const templateObject = CreateUIObject(Name(kTemplateName), root);
    GameObject* const viewport = CreateUIObject(Name(kViewportName), templateObject);
    GameObject* const content = CreateUIObject(Name(kContentName), viewport);
    GameObject* const item = CreateUIObject(Name(kItemName), content);
    GameObject* const itemBackground = CreateUIObject(Name(kItemBackgroundName), item);
    GameObject* const itemCheckmark = CreateUIObject(Name(kItemCheckmarkName), item);
    GameObject* const itemLabel = CreateUIObject(Name(kItemLabelName), item);

    GameObject* const scrollbar = CreateScrollbar(resources);
    scrollbar->set_name(Name(kScrollbarName));
    SetParentAndAlign(scrollbar, templateObject);
    Scrollbar* const scrollbarScrollbar = scrollbar->GetComponent<Scrollbar>();
    scrollbarScrollbar->SetDirection(Scrollbar::Direction::BottomToTop, true);
    RectTransform* const scrollbarRect = RectOf(scrollbar);
    Anchor(scrollbarRect, Vector2(1.0f, 0.0f), Vector2::get_one());
    scrollbarRect->set_pivot(Vector2::get_one());
    scrollbarRect->set_sizeDelta(Vector2(scrollbarRect->get_sizeDelta().x, 0.0f));

    Text* const itemLabelText = LabelText(itemLabel, Name(kOptionA));
    itemLabelText->set_alignment(TextAnchor::MiddleLeft);
    Image* const itemBackgroundImage = AddGraphic<Image>(itemBackground);
    itemBackgroundImage->set_color(Color32{245, 245, 245, 255}.ToColor());
    Image* const itemCheckmarkImage = AddGraphic<Image>(itemCheckmark);
    itemCheckmarkImage->set_sprite(resources.checkmark);

    Toggle* const itemToggle = item->AddComponent<Toggle>();
    itemToggle->set_targetGraphic(itemBackgroundImage);
    itemToggle->graphic = itemCheckmarkImage;
    itemToggle->set_isOn(true);

    Image* const templateImage = SlicedImage(templateObject, resources.background);
    templateImage->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    ScrollRect* const templateScrollRect = templateObject->AddComponent<ScrollRect>();
    templateScrollRect->set_content(RectOf(content));
    templateScrollRect->set_viewport(RectOf(viewport));
    templateScrollRect->set_horizontal(false);
    templateScrollRect->set_movementType(ScrollRect::MovementType::Clamped);
    templateScrollRect->set_verticalScrollbar(scrollbarScrollbar);
    templateScrollRect->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    templateScrollRect->set_verticalScrollbarSpacing(-3.0f);

    Mask* const scrollRectMask = viewport->AddComponent<Mask>();
    scrollRectMask->set_showMaskGraphic(false);
    Image* const viewportImage = AddGraphic<Image>(viewport);
    viewportImage->set_sprite(resources.mask);
    viewportImage->set_type(Image::Type::Sliced);

    Text* const labelText = LabelText(label, String::Empty());
    labelText->set_alignment(TextAnchor::MiddleLeft);
    Image* const arrowImage = AddGraphic<Image>(arrow);
    arrowImage->set_sprite(resources.dropdown);

    Image* const backgroundImage = SlicedImage(root, resources.standard);
    Dropdown* const dropdown = root->AddComponent<Dropdown>();
    dropdown->set_targetGraphic(backgroundImage);
    SetDefaultColorTransitionValues(dropdown);
    dropdown->set_template(RectOf(templateObject));
    dropdown->set_captionText(labelText);
    dropdown->set_itemText(itemLabelText);
    itemLabelText->set_text(Name(kOptionA));
    Dropdown::OptionList* const options = dropdown->get_options();
    options->Add(Dropdown::OptionData::New(Name(kOptionA)));
    options->Add(Dropdown::OptionData::New(Name(kOptionB)));
    options->Add(Dropdown::OptionData::New(Name(kOptionC)));
    dropdown->RefreshShownValue();

    RectTransform* const labelRect = RectOf(label);
    Anchor(labelRect, Vector2::get_zero(), Vector2::get_one());
    labelRect->set_offsetMin(Vector2(10.0f, 6.0f));
    labelRect->set_offsetMax(Vector2(-25.0f, -7.0f));

    RectTransform* const arrowRect = RectOf(arrow);
    Anchor(arrowRect, Vector2(1.0f, 0.5f), Vector2(1.0f, 0.5f));
    arrowRect->set_sizeDelta(Vector2(20.0f, 20.0f));
    arrowRect->set_anchoredPosition(Vector2(-15.0f, 0.0f));

    RectTransform* const templateRect = RectOf(templateObject);
    Anchor(templateRect, Vector2::get_zero(), Vector2(1.0f, 0.0f));
    templateRect->set_pivot(Vector2(0.5f, 1.0f));
    templateRect->set_anchoredPosition(Vector2(0.0f, 2.0f));
    templateRect->set_sizeDelta(Vector2(0.0f, 150.0f));

    RectTransform* const viewportRect = RectOf(viewport);
    Anchor(viewportRect, Vector2::get_zero(), Vector2::get_one());
    viewportRect->set_sizeDelta(Vector2(-18.0f, 0.0f));
    viewportRect->set_pivot(Vector2(0.0f, 1.0f));

    RectTransform* const contentRect = RectOf(content);
    Anchor(contentRect, Vector2(0.0f, 1.0f), Vector2::get_one());
    contentRect->set_pivot(Vector2(0.5f, 1.0f));
    contentRect->set_anchoredPosition(Vector2::get_zero());
    contentRect->set_sizeDelta(Vector2(0.0f, 28.0f));

    RectTransform* const itemRect = RectOf(item);
    Anchor(itemRect, Vector2(0.0f, 0.5f), Vector2(1.0f, 0.5f));
    itemRect->set_sizeDelta(Vector2(0.0f, 20.0f));

    RectTransform* const itemBackgroundRect = RectOf(itemBackground);
    Anchor(itemBackgroundRect, Vector2::get_zero(), Vector2::get_one());
    itemBackgroundRect->set_sizeDelta(Vector2::get_zero());

    RectTransform* const itemCheckmarkRect = RectOf(itemCheckmark);
    Anchor(itemCheckmarkRect, Vector2(0.0f, 0.5f), Vector2(0.0f, 0.5f));
    itemCheckmarkRect->set_sizeDelta(Vector2(20.0f, 20.0f));
    itemCheckmarkRect->set_anchoredPosition(Vector2(10.0f, 0.0f));

    RectTransform* const itemLabelRect = RectOf(itemLabel);
    Anchor(itemLabelRect, Vector2::get_zero(), Vector2::get_one());
    itemLabelRect->set_offsetMin(Vector2(20.0f, 1.0f));
    itemLabelRect->set_offsetMax(Vector2(-10.0f, -2.0f));

    templateObject->SetActive(false);
    return root;
}

GameObject* DefaultControls::CreateScrollView(const Resources resources)
{
    s_DefaultControlsStatics.EnsureRun();
    GameObject* const root = CreateUIElementRoot(Name(kScrollViewName), Vector2(200.0f, 200.0f));
    GameObject* const viewport = CreateUIObject(Name(kViewportName), root);
    GameObject* const content = CreateUIObject(Name(kContentName), viewport);

    GameObject* const hScrollbar = CreateScrollbar(resources);
    hScrollbar->set_name(Name(kHorizontalScrollbarName));
    SetParentAndAlign(hScrollbar, root);
    RectTransform* const hScrollbarRect = RectOf(hScrollbar);
    Anchor(hScrollbarRect, Vector2::get_zero(), Vector2(1.0f, 0.0f));
    hScrollbarRect->set_pivot(Vector2::get_zero());
    hScrollbarRect->set_sizeDelta(Vector2(0.0f, hScrollbarRect->get_sizeDelta().y));

    GameObject* const vScrollbar = CreateScrollbar(resources);
    vScrollbar->set_name(Name(kVerticalScrollbarName));
    SetParentAndAlign(vScrollbar, root);
    vScrollbar->GetComponent<Scrollbar>()->SetDirection(Scrollbar::Direction::BottomToTop, true);
    RectTransform* const vScrollbarRect = RectOf(vScrollbar);
    Anchor(vScrollbarRect, Vector2(1.0f, 0.0f), Vector2::get_one());
    vScrollbarRect->set_pivot(Vector2::get_one());
    vScrollbarRect->set_sizeDelta(Vector2(vScrollbarRect->get_sizeDelta().x, 0.0f));

    RectTransform* const viewportRect = RectOf(viewport);
    Anchor(viewportRect, Vector2::get_zero(), Vector2::get_one());
    viewportRect->set_sizeDelta(Vector2::get_zero());
    viewportRect->set_pivot(Vector2(0.0f, 1.0f));
    viewport->AddComponent<Mask>()->set_showMaskGraphic(false);
    Image* const viewportImage = AddGraphic<Image>(viewport);
    viewportImage->set_sprite(resources.mask);
    viewportImage->set_type(Image::Type::Sliced);

    RectTransform* const contentRect = RectOf(content);
    Anchor(contentRect, Vector2(0.0f, 1.0f), Vector2::get_one());
    contentRect->set_sizeDelta(Vector2(0.0f, 300.0f));
    contentRect->set_pivot(Vector2(0.0f, 1.0f));

    ScrollRect* const scrollRect = root->AddComponent<ScrollRect>();
    scrollRect->set_content(contentRect);
    scrollRect->set_viewport(viewportRect);
    scrollRect->set_horizontalScrollbar(hScrollbar->GetComponent<Scrollbar>());
    scrollRect->set_verticalScrollbar(vScrollbar->GetComponent<Scrollbar>());
    scrollRect->set_horizontalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scrollRect->set_verticalScrollbarVisibility(ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport);
    scrollRect->set_horizontalScrollbarSpacing(-3.0f);
    scrollRect->set_verticalScrollbarSpacing(-3.0f);

    Image* const rootImage = AddGraphic<Image>(root);
    rootImage->set_sprite(resources.background);
    rootImage->set_type(Image::Type::Sliced);
    rootImage->set_color(s_PanelColor);
    return root;
}
} // namespace DerozEngine::UI
