#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Graphics/ColorTween.h"
#include "Managed/UI/Graphics/CoroutineTweenRunner.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class Canvas;
class GameObject;
class RectTransform;
class Sprite;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Image;
class Text;
class Toggle;

// A choice among options (a text and an image each), shown in a caption. A
// click or submit opens a list copied from an inactive template (one toggle
// item per option) placed inside the root canvas, faded in and guarded by a
// full-canvas blocker that closes it; choosing an item sets the value and
// closes the list, which fades out and is destroyed a moment later.
class Dropdown : public Selectable,
                 public EventSystems::IPointerClickHandler,
                 public EventSystems::ISubmitHandler,
                 public EventSystems::ICancelHandler
{
    DEROZ_MANAGED_CLASS()

public:
    class OptionData final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        void Construct() {}
        void Construct(System::String* text) { m_Text = text; }
        void Construct(Sprite* image) { m_Image = image; }
        void Construct(System::String* text, Sprite* image);
        static OptionData* New(System::String* text, Sprite* image = nullptr);

        System::String* get_text() const { return m_Text; }
        void set_text(System::String* value) { m_Text = value; }
        Sprite* get_image() const { return m_Image; }
        void set_image(Sprite* value) { m_Image = value; }

        System::String* m_Text;
        Sprite* m_Image;
    };
    using OptionList = System::Collections::Generic::List<OptionData*>;

    class OptionDataList final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        void Construct();
        OptionList* get_options() const { return m_Options; }
        void set_options(OptionList* value) { m_Options = value; }

        OptionList* m_Options;
    };

    class DropdownEvent final : public Events::ScriptEvent<int32_t>
    {
        DEROZ_MANAGED_CLASS()
    };

    // One shown option of an open list.
    class DropdownItem final : public EventSystems::UIBehaviour,
                               public EventSystems::IPointerEnterHandler,
                               public EventSystems::ICancelHandler
    {
        DEROZ_MANAGED_CLASS()

    public:
        Text* get_text() const { return m_Text; }
        void set_text(Text* value) { m_Text = value; }
        Image* get_image() const { return m_Image; }
        void set_image(Image* value) { m_Image = value; }
        RectTransform* get_rectTransform() const { return m_RectTransform; }
        void set_rectTransform(RectTransform* value) { m_RectTransform = value; }
        Toggle* get_toggle() const { return m_Toggle; }
        void set_toggle(Toggle* value) { m_Toggle = value; }

        void OnPointerEnter(EventSystems::PointerEventData* eventData) override;
        void OnCancel(EventSystems::BaseEventData* eventData) override;

        Text* m_Text;
        Image* m_Image;
        RectTransform* m_RectTransform;
        Toggle* m_Toggle;
    };
    using ItemList = System::Collections::Generic::List<DropdownItem*>;

    // The listener an item's toggle calls: chooses that item.
    class ItemSelection final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        void OnToggle(bool on);

        Dropdown* m_Dropdown;
        Toggle* m_Toggle;
    };

    // The options object, the event and the item list; then the selectable's.
    void Construct();
    // The no-option record.
    static void StaticConstruct();

    RectTransform* get_template() const { return m_Template; }
    void set_template(RectTransform* value);
    Text* get_captionText() const { return m_CaptionText; }
    void set_captionText(Text* value);
    Image* get_captionImage() const { return m_CaptionImage; }
    void set_captionImage(Image* value);
    Text* get_itemText() const { return m_ItemText; }
    void set_itemText(Text* value);
    Image* get_itemImage() const { return m_ItemImage; }
    void set_itemImage(Image* value);
    OptionList* get_options() const { return m_Options->get_options(); }
    void set_options(OptionList* value);
    DropdownEvent* get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(DropdownEvent* value) { m_OnValueChanged = value; }
    int32_t get_value() const { return m_Value; }
    void set_value(int32_t value);

    void AddOptions(OptionList* options);
    void AddOptions(System::Collections::Generic::List<System::String*>* options);
    void AddOptions(System::Collections::Generic::List<Sprite*>* options);
    void ClearOptions();
    void RefreshShownValue();

    void Awake() override;
    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;
    void OnCancel(EventSystems::BaseEventData* eventData) override;
    void Show();
    void Hide();

    // The customisation points of building the list.
    virtual GameObject* CreateBlocker(Canvas* rootCanvas);
    virtual void DestroyBlocker(GameObject* blocker);
    virtual GameObject* CreateDropdownList(GameObject* templateObject);
    virtual void DestroyDropdownList(GameObject* dropdownList);
    virtual DropdownItem* CreateItem(DropdownItem* itemTemplate);
    virtual void DestroyItem(DropdownItem* item) { (void)item; }

    void OnSelectItem(Toggle* toggle);
    void AlphaFadeList(float duration, float alpha);
    void AlphaFadeList(float duration, float start, float end);
    void SetAlpha(float alpha);

    static constexpr char kListName[] = "Dropdown List";
    static constexpr char kBlockerName[] = "Blocker";
    static constexpr char kItemPrefix[] = "Item ";
    static constexpr char kItemSeparator[] = ": ";
    static constexpr char kNoTemplateText[] = "The dropdown template is not assigned. The template needs to be "
                                              "assigned and must have a child GameObject with a Toggle component "
                                              "serving as the item.";
    static constexpr char kNoItemText[] = "The dropdown template is not valid. The template must have a child "
                                          "GameObject with a Toggle component serving as the item.";
    static constexpr char kItemParentText[] = "The dropdown template is not valid. The child GameObject with a "
                                              "Toggle component (the item) must have a RectTransform on its parent.";
    static constexpr char kItemTextText[] = "The dropdown template is not valid. The Item Text must be on the item "
                                            "GameObject or children of it.";
    static constexpr char kItemImageText[] = "The dropdown template is not valid. The Item Image must be on the "
                                             "item GameObject or children of it.";
    static constexpr float kFadeSeconds = 0.15f;
    static constexpr int32_t kListSortingOrder = 30000;

    inline static OptionData* s_NoOptionData = nullptr;

    // Registered fields, in declaration order.
    RectTransform* m_Template;
    Text* m_CaptionText;
    Image* m_CaptionImage;
    Text* m_ItemText;
    Image* m_ItemImage;
    int32_t m_Value;
    OptionDataList* m_Options;
    DropdownEvent* m_OnValueChanged;
    GameObject* m_Dropdown;
    GameObject* m_Blocker;
    ItemList* m_Items;
    CoroutineTweenRunner<FloatTween>* m_AlphaTweenRunner;
    bool validTemplate;

private:
    void SetupTemplate();
    DropdownItem* AddItem(OptionData* data, bool selected, DropdownItem* itemTemplate, ItemList* items);
    ManagedIterator DelayedDestroyDropdownList(float delay);
};
} // namespace DerozEngine::UI
