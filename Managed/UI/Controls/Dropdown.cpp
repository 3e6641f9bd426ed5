#include "Managed/UI/Controls/Dropdown.h"

#include <algorithm>
#include <string>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
namespace
{
using System::String;

ManagedClassConstructor s_DropdownStatics(&Dropdown::StaticConstruct);

String* Utf8(const char* text)
{
    return String::NewUtf8(text);
}

Vector2 WithY(Vector2 value, const float y)
{
    value.y = y;
    return value;
}
} // namespace

void Dropdown::OptionData::Construct(String* text, Sprite* image)
{
    m_Text = text;
    m_Image = image;
}

Dropdown::OptionData* Dropdown::OptionData::New(String* text, Sprite* image)
{
    OptionData* const data = ManagedNew<OptionData>();
    data->Construct(text, image);
    return data;
}

void Dropdown::OptionDataList::Construct()
{
    m_Options = ManagedNew<OptionList>();
    m_Options->Construct();
}

void Dropdown::DropdownItem::OnPointerEnter(EventSystems::PointerEventData* eventData)
{
    (void)eventData;
    EventSystems::EventSystem* const eventSystem = EventSystems::EventSystem::get_current();
    if (!IsNone(eventSystem))
        eventSystem->SetSelectedGameObject(get_gameObject());
}

void Dropdown::DropdownItem::OnCancel(EventSystems::BaseEventData* eventData)
{
    (void)eventData;
    Dropdown* const dropdown = GetComponentInParent<Dropdown>();
    if (!IsNone(dropdown))
        dropdown->Hide();
}

void Dropdown::ItemSelection::OnToggle(const bool on)
{
    (void)on;
    m_Dropdown->OnSelectItem(m_Toggle);
}

void Dropdown::Construct()
{
    m_Options = ManagedNew<OptionDataList>();
    m_Options->Construct();
    m_OnValueChanged = ManagedNew<DropdownEvent>();
    m_OnValueChanged->Construct();
    m_Items = ManagedNew<ItemList>();
    m_Items->Construct();
    Selectable::Construct();
}

void Dropdown::StaticConstruct()
{
    s_NoOptionData = OptionData::New(nullptr, nullptr);
}

void Dropdown::set_template(RectTransform* value)
{
    m_Template = value;
    RefreshShownValue();
}

void Dropdown::set_captionText(Text* value)
{
    m_CaptionText = value;
    RefreshShownValue();
}

void Dropdown::set_captionImage(Image* value)
{
    m_CaptionImage = value;
    RefreshShownValue();
}

void Dropdown::set_itemText(Text* value)
{
    m_ItemText = value;
    RefreshShownValue();
}

void Dropdown::set_itemImage(Image* value)
{
    m_ItemImage = value;
    RefreshShownValue();
}

void Dropdown::set_options(OptionList* value)
{
    m_Options->set_options(value);
    RefreshShownValue();
}

void Dropdown::set_value(const int32_t value)
{
    const int32_t count = get_options()->get_Count();
    if (Application::get_isPlaying() && (value == m_Value || count == 0))
        return;
    m_Value = std::clamp(value, 0, std::max(count - 1, 0));
    RefreshShownValue();
    m_OnValueChanged->Invoke(m_Value);
}

void Dropdown::RefreshShownValue()
{
    s_DropdownStatics.EnsureRun();
    OptionList* const options = get_options();
    OptionData* data = s_NoOptionData;
    if (options->get_Count() > 0)
        data = options->get_Item(std::clamp(m_Value, 0, options->get_Count() - 1));
    if (!IsNone(m_CaptionText))
    {
        if (data != nullptr && data->get_text() != nullptr)
            m_CaptionText->set_text(data->get_text());
        else
            m_CaptionText->set_text(String::Empty());
    }
    if (!IsNone(m_CaptionImage))
    {
        Sprite* const sprite = data != nullptr ? data->get_image() : nullptr;
        m_CaptionImage->set_sprite(sprite);
        m_CaptionImage->set_enabled(!IsNone(sprite));
    }
}

void Dropdown::AddOptions(OptionList* options)
{
    for (int32_t i = 0; i < NullCheck(options)->get_Count(); ++i)
        get_options()->Add(options->get_Item(i));
    RefreshShownValue();
}

void Dropdown::AddOptions(System::Collections::Generic::List<String*>* options)
{
    for (int32_t i = 0; i < NullCheck(options)->get_Count(); ++i)
        get_options()->Add(OptionData::New(options->get_Item(i)));
    RefreshShownValue();
}

void Dropdown::AddOptions(System::Collections::Generic::List<Sprite*>* options)
{
    for (int32_t i = 0; i < NullCheck(options)->get_Count(); ++i)
        get_options()->Add(OptionData::New(nullptr, options->get_Item(i)));
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    get_options()->Clear();
    RefreshShownValue();
}

void Dropdown::Awake()
{
    m_AlphaTweenRunner = CoroutineTweenRunner<FloatTween>::New();
    m_AlphaTweenRunner->Init(this);
    if (!IsNone(m_CaptionImage))
        m_CaptionImage->set_enabled(!IsNone(m_CaptionImage->get_sprite()));
    if (!IsNone(m_Template))
        m_Template->get_gameObject()->SetActive(false);
}

void Dropdown::SetupTemplate()
{
    validTemplate = false;
    if (IsNone(m_Template))
    {
        Debug::LogError(Utf8(kNoTemplateText), this);
        return;
    }
    GameObject* const templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    Toggle* const itemToggle = m_Template->GetComponentInChildren<Toggle>();
    validTemplate = true;
    if (IsNone(itemToggle) || SameObject(itemToggle->get_transform(), m_Template))
    {
        validTemplate = false;
        Debug::LogError(Utf8(kNoItemText), m_Template);
    }
    else if (dynamic_cast<RectTransform*>(itemToggle->get_transform()->get_parent()) == nullptr)
    {
        validTemplate = false;
        Debug::LogError(Utf8(kItemParentText), m_Template);
    }
    else if (!IsNone(m_ItemText) && !m_ItemText->get_transform()->IsChildOf(itemToggle->get_transform()))
    {
        validTemplate = false;
        Debug::LogError(Utf8(kItemTextText), m_Template);
    }
    else if (!IsNone(m_ItemImage) && !m_ItemImage->get_transform()->IsChildOf(itemToggle->get_transform()))
    {
        validTemplate = false;
        Debug::LogError(Utf8(kItemImageText), m_Template);
    }
    if (!validTemplate)
    {
        templateObject->SetActive(false);
        return;
    }

    DropdownItem* const item = itemToggle->get_gameObject()->AddComponent<DropdownItem>();
    item->set_text(m_ItemText);
    item->set_image(m_ItemImage);
    item->set_toggle(itemToggle);
    item->set_rectTransform(static_cast<RectTransform*>(itemToggle->get_transform()));

    Canvas* popupCanvas = templateObject->GetComponent<Canvas>();
    if (IsNone(popupCanvas))
        popupCanvas = templateObject->AddComponent<Canvas>();
    popupCanvas->set_overrideSorting(true);
    popupCanvas->set_sortingOrder(kListSortingOrder);
    if (IsNone(templateObject->GetComponent<GraphicRaycaster>()))
        templateObject->AddComponent<GraphicRaycaster>();
    if (IsNone(templateObject->GetComponent<CanvasGroup>()))
        templateObject->AddComponent<CanvasGroup>();
    templateObject->SetActive(false);
    validTemplate = true;
}

void Dropdown::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    (void)eventData;
    Show();
}

void Dropdown::OnSubmit(EventSystems::BaseEventData* eventData)
{
    (void)eventData;
    Show();
}

void Dropdown::OnCancel(EventSystems::BaseEventData* eventData)
{
    (void)eventData;
    Hide();
}

void Dropdown::Show()
{
    if (!IsActive() || !IsInteractable() || !IsNone(m_Dropdown))
        return;
    if (!validTemplate)
    {
        SetupTemplate();
        if (!validTemplate)
            return;
    }

    ListPool<Canvas*>::ListType* const canvases = ListPool<Canvas*>::Get();
    get_gameObject()->GetComponentsInParent<Canvas>(false, canvases);
    if (canvases->get_Count() == 0)
    {
        ListPool<Canvas*>::Release(canvases);
        return;
    }
    Canvas* const rootCanvas = canvases->get_Item(0);
    ListPool<Canvas*>::Release(canvases);

    GameObject* const templateObject = m_Template->get_gameObject();
    templateObject->SetActive(true);
    m_Dropdown = CreateDropdownList(templateObject);
    m_Dropdown->set_name(Utf8(kListName));
    m_Dropdown->SetActive(true);
    RectTransform* const dropdownRect = static_cast<RectTransform*>(m_Dropdown->get_transform());
    dropdownRect->SetParent(m_Template->get_parent(), false);

    DropdownItem* const itemTemplate = m_Dropdown->GetComponentInChildren<DropdownItem>();
    GameObject* const content = itemTemplate->get_rectTransform()->get_parent()->get_gameObject();
    RectTransform* const contentRectTransform = static_cast<RectTransform*>(content->get_transform());
    itemTemplate->get_rectTransform()->get_gameObject()->SetActive(true);

    const Rect dropdownContentRect = contentRectTransform->get_rect();
    const Rect itemTemplateRect = itemTemplate->get_rectTransform()->get_rect();
    const Vector3 itemLocal = itemTemplate->get_rectTransform()->get_localPosition();
    const Vector2 itemLocal2(itemLocal.x, itemLocal.y);
    const Vector2 offsetMin = itemTemplateRect.get_min() - dropdownContentRect.get_min() + itemLocal2;
    const Vector2 offsetMax = itemTemplateRect.get_max() - dropdownContentRect.get_max() + itemLocal2;
    const Vector2 itemSize = itemTemplateRect.get_size();

    m_Items->Clear();
    OptionList* const options = get_options();
    Toggle* prev = nullptr;
    for (int32_t i = 0; i < options->get_Count(); ++i)
    {
        DropdownItem* const item = AddItem(options->get_Item(i), m_Value == i, itemTemplate, m_Items);
        if (IsNone(item))
            continue;
        Toggle* const toggle = item->get_toggle();
        toggle->set_isOn(m_Value == i);
        ItemSelection* const selection = ManagedNew<ItemSelection>();
        selection->m_Dropdown = this;
        selection->m_Toggle = toggle;
        toggle->onValueChanged->AddListener(static_cast<Events::EventAction<bool>*>(
            System::Delegate::Create(Events::EventAction<bool>::s_Class, selection,
                                     NullCheck(UIFindMethod(ItemSelection::s_Class, "OnToggle")))));
        if (toggle->get_isOn())
            toggle->Select();
        if (!IsNone(prev))
        {
            Navigation prevNav = prev->get_navigation();
            Navigation toggleNav = toggle->get_navigation();
            prevNav.set_mode(Navigation::Mode::Explicit);
            toggleNav.set_mode(Navigation::Mode::Explicit);
            prevNav.set_selectOnDown(toggle);
            prevNav.set_selectOnRight(toggle);
            toggleNav.set_selectOnLeft(prev);
            toggleNav.set_selectOnUp(prev);
            prev->set_navigation(prevNav);
            toggle->set_navigation(toggleNav);
        }
        prev = toggle;
    }

    Vector2 sizeDelta = contentRectTransform->get_sizeDelta();
    sizeDelta.y = itemSize.y * float(m_Items->get_Count()) + offsetMin.y - offsetMax.y;
    contentRectTransform->set_sizeDelta(sizeDelta);
    const float extraSpace = dropdownRect->get_rect().get_height() - contentRectTransform->get_rect().get_height();
    if (extraSpace > 0.0f)
    {
        Vector2 listSize = dropdownRect->get_sizeDelta();
        listSize.y -= extraSpace;
        dropdownRect->set_sizeDelta(listSize);
    }

    // Flip the list on each axis it would leave the root canvas on.
    System::ArrayOf<Vector3>* const corners =
        System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), 4));
    dropdownRect->GetWorldCorners(corners);
    RectTransform* const rootCanvasRect = static_cast<RectTransform*>(rootCanvas->get_transform());
    const Rect rootRect = rootCanvasRect->get_rect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        bool outside = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            const Vector3 corner = rootCanvasRect->InverseTransformPoint((*corners)[i]);
            const float along = axis == 0 ? corner.x : corner.y;
            const float low = axis == 0 ? rootRect.get_xMin() : rootRect.get_yMin();
            const float high = axis == 0 ? rootRect.get_xMax() : rootRect.get_yMax();
            if (along < low || along > high)
            {
                outside = true;
                break;
            }
        }
        if (outside)
            RectTransformUtility::FlipLayoutOnAxis(dropdownRect, axis, false, false);
    }

    const int32_t count = m_Items->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform* const itemRect = m_Items->get_Item(i)->get_rectTransform();
        itemRect->set_anchorMin(WithY(itemRect->get_anchorMin(), 0.0f));
        itemRect->set_anchorMax(WithY(itemRect->get_anchorMax(), 0.0f));
        itemRect->set_anchoredPosition(
            WithY(itemRect->get_anchoredPosition(),
                  offsetMin.y + itemSize.y * float(count - 1 - i) + itemSize.y * itemRect->get_pivot().y));
        itemRect->set_sizeDelta(WithY(itemRect->get_sizeDelta(), itemSize.y));
    }

    AlphaFadeList(kFadeSeconds, 0.0f, 1.0f);
    templateObject->SetActive(false);
    itemTemplate->get_gameObject()->SetActive(false);
    m_Blocker = CreateBlocker(rootCanvas);
}

GameObject* Dropdown::CreateBlocker(Canvas* rootCanvas)
{
    GameObject* const blocker = GameObject::New(Utf8(kBlockerName));
    RectTransform* const blockerRect = blocker->AddComponent<RectTransform>();
    blockerRect->SetParent(rootCanvas->get_transform(), false);
    blockerRect->set_anchorMin(Vector2::get_zero());
    blockerRect->set_anchorMax(Vector2::get_one());
    blockerRect->set_sizeDelta(Vector2::get_zero());

    Canvas* const blockerCanvas = blocker->AddComponent<Canvas>();
    blockerCanvas->set_overrideSorting(true);
    Canvas* const dropdownCanvas = m_Dropdown->GetComponent<Canvas>();
    blockerCanvas->set_sortingLayerID(dropdownCanvas->get_sortingLayerID());
    blockerCanvas->set_sortingOrder(dropdownCanvas->get_sortingOrder() - 1);
    blocker->AddComponent<GraphicRaycaster>();
    blocker->AddComponent<CanvasRenderer>();
    Image* const blockerImage = blocker->AddComponent<Image>();
    blockerImage->set_color(Color::get_clear());
    Button* const blockerButton = blocker->AddComponent<Button>();
    blockerButton->get_onClick()->AddListener(static_cast<Events::EventAction<>*>(
        System::Delegate::Create(Events::EventAction<>::s_Class, this, NullCheck(UIFindMethod(s_Class, "Hide")))));
    return blocker;
}

void Dropdown::DestroyBlocker(GameObject* blocker)
{
    Object::Destroy(blocker);
}

GameObject* Dropdown::CreateDropdownList(GameObject* templateObject)
{
    return Object::Instantiate<GameObject>(templateObject);
}

void Dropdown::DestroyDropdownList(GameObject* dropdownList)
{
    Object::Destroy(dropdownList);
}

Dropdown::DropdownItem* Dropdown::CreateItem(DropdownItem* itemTemplate)
{
    return Object::Instantiate<DropdownItem>(itemTemplate);
}

Dropdown::DropdownItem* Dropdown::AddItem(OptionData* data, const bool selected, DropdownItem* itemTemplate,
                                          ItemList* items)
{
    (void)selected;
    DropdownItem* const item = CreateItem(itemTemplate);
    if (IsNone(item))
        return item;
    item->get_rectTransform()->SetParent(itemTemplate->get_rectTransform()->get_parent(), false);
    item->get_gameObject()->SetActive(true);
    String* name = String::Concat(Utf8(kItemPrefix), Utf8(std::to_string(items->get_Count()).c_str()));
    if (data != nullptr && data->get_text() != nullptr)
        name = String::Concat(String::Concat(name, Utf8(kItemSeparator)), data->get_text());
    item->get_gameObject()->set_name(name);
    if (!IsNone(item->get_toggle()))
        item->get_toggle()->set_isOn(false);
    if (!IsNone(item->get_text()))
        item->get_text()->set_text(data != nullptr ? data->get_text() : nullptr);
    if (!IsNone(item->get_image()))
    {
        Sprite* const sprite = data != nullptr ? data->get_image() : nullptr;
        item->get_image()->set_sprite(sprite);
        item->get_image()->set_enabled(!IsNone(sprite));
    }
    items->Add(item);
    return item;
}

void Dropdown::AlphaFadeList(const float duration, const float alpha)
{
    CanvasGroup* const group = m_Dropdown->GetComponent<CanvasGroup>();
    AlphaFadeList(duration, group->get_alpha(), alpha);
}

void Dropdown::AlphaFadeList(const float duration, const float start, const float end)
{
    if (end == start)
        return;
    FloatTween tween{};
    tween.set_duration(duration);
    tween.set_startValue(start);
    tween.set_targetValue(end);
    tween.set_ignoreTimeScale(true);
    tween.AddOnChangedCallback(static_cast<Events::EventAction<float>*>(System::Delegate::Create(
        Events::EventAction<float>::s_Class, this, NullCheck(UIFindMethod(s_Class, "SetAlpha")))));
    m_AlphaTweenRunner->StartTween(tween);
}

void Dropdown::SetAlpha(const float alpha)
{
    if (IsNone(m_Dropdown))
        return;
    m_Dropdown->GetComponent<CanvasGroup>()->set_alpha(alpha);
}

void Dropdown::Hide()
{
    if (!IsNone(m_Dropdown))
    {
        AlphaFadeList(kFadeSeconds, 0.0f);
        if (IsActive())
            StartCoroutine(DelayedDestroyDropdownList(kFadeSeconds));
    }
    if (!IsNone(m_Blocker))
        DestroyBlocker(m_Blocker);
    m_Blocker = nullptr;
    Select();
}

ManagedIterator Dropdown::DelayedDestroyDropdownList(const float delay)
{
    const float end = Time::get_realtimeSinceStartup() + delay;
    while (Time::get_realtimeSinceStartup() < end)
        co_yield nullptr;
    for (int32_t i = 0; i < m_Items->get_Count(); ++i)
    {
        DropdownItem* const item = m_Items->get_Item(i);
        if (!IsNone(item))
            DestroyItem(item);
    }
    m_Items->Clear();
    if (!IsNone(m_Dropdown))
        DestroyDropdownList(m_Dropdown);
    m_Dropdown = nullptr;
}

void Dropdown::OnSelectItem(Toggle* toggle)
{
    if (!toggle->get_isOn())
        toggle->set_isOn(true);
    Transform* const parent = toggle->get_transform()->get_parent();
    int32_t selectedIndex = -1;
    Transform* const target = toggle->get_transform();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        if (SameObject(parent->GetChild(i), target))
        {
            selectedIndex = i;
            break;
        }
    }
    if (selectedIndex <= 0)
        return;
    // The first child is the deactivated item template.
    set_value(selectedIndex - 1);
    Hide();
}
} // namespace DerozEngine::UI
