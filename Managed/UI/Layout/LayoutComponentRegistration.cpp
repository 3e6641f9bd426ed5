#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/Layout/AspectRatioFitter.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Managed/UI/Layout/ContentSizeFitter.h"
#include "Managed/UI/Layout/GridLayoutGroup.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

constexpr char kUINamespace[] = "DerozEngine.UI";
constexpr uint16_t kNotSerializedField = kFieldAttributePrivate | kFieldAttributeNotSerialized;
constexpr uint16_t kProtectedNotSerializedField = kFieldAttributeFamily | kFieldAttributeNotSerialized;

constexpr char kFormerAlignmentName[] = "m_Alignment";
constexpr char kHorizontalGroupMenu[] = "Layout/Horizontal Layout Group";
constexpr char kVerticalGroupMenu[] = "Layout/Vertical Layout Group";
constexpr char kGridGroupMenu[] = "Layout/Grid Layout Group";
constexpr char kContentSizeFitterMenu[] = "Layout/Content Size Fitter";
constexpr char kAspectRatioFitterMenu[] = "Layout/Aspect Ratio Fitter";
constexpr char kCanvasScalerMenu[] = "Layout/Canvas Scaler";
constexpr int32_t kCanvasScalerMenuOrder = 101;

constexpr char kUiScaleModeTip[] = "Determines how UI elements in the Canvas are scaled.";
constexpr char kReferencePixelsPerUnitTip[] =
    "If a sprite has this 'Pixels Per Unit' setting, then one pixel in the sprite will cover one unit in the UI.";
constexpr char kScaleFactorTip[] = "Scales all UI elements in the Canvas by this factor.";
constexpr char kReferenceResolutionTip[] =
    "The resolution the UI layout is designed for. If the screen resolution is larger, the UI will be scaled up, "
    "and if it's smaller, the UI will be scaled down. This is done in accordance with the Screen Match Mode.";
constexpr char kScreenMatchModeTip[] =
    "A mode used to scale the canvas area if the aspect ratio of the current resolution doesn't fit the reference "
    "resolution.";
constexpr char kMatchWidthOrHeightTip[] =
    "Determines if the scaling is using the width or height as reference, or a mix in between.";
constexpr char kPhysicalUnitTip[] = "The physical unit to specify positions and sizes in.";
constexpr char kFallbackScreenDPITip[] = "The DPI to assume if the screen DPI is not known.";
constexpr char kDefaultSpriteDPITip[] =
    "The pixels per inch to use for sprites that have a 'Pixels Per Unit' setting that matches the 'Reference Pixels "
    "Per Unit' setting.";
constexpr char kDynamicPixelsPerUnitTip[] =
    "The amount of pixels per unit to use for dynamically created bitmaps in the UI, such as Text.";

System::Object* NewMatchRange()
{
    ValueRangeAttribute* const range = ManagedNew<ValueRangeAttribute>();
    range->Construct(0.0f, 1.0f);
    return range;
}

System::Object* NewRequiresCanvas()
{
    RequiresComponentsAttribute* const attribute = ManagedNew<RequiresComponentsAttribute>();
    attribute->Construct(SystemTypeOf<Canvas>());
    return attribute;
}

void RegisterLayoutGroupBase(ManagedImage* image)
{
    RegisterUIListInstance<RectTransform*>();
    RegisterManagedClass<LayoutGroup>(image, kUINamespace, "LayoutGroup")
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
        .Interface(ILayoutElement::s_Class)
        .Interface(ILayoutController::s_Class)
        .Interface(ILayoutGroup::s_Class)
        .Field(DEROZ_FIELD(LayoutGroup, m_Padding), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutGroup, m_ChildAlignment), kFieldAttributeFamily)
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerAlignmentName>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(LayoutGroup, m_Rect), kNotSerializedField)
        .Field(DEROZ_FIELD(LayoutGroup, m_Tracker), kProtectedNotSerializedField)
        .Field(DEROZ_FIELD(LayoutGroup, m_TotalMinSize), kNotSerializedField)
        .Field(DEROZ_FIELD(LayoutGroup, m_TotalPreferredSize), kNotSerializedField)
        .Field(DEROZ_FIELD(LayoutGroup, m_TotalFlexibleSize), kNotSerializedField)
        .Field(DEROZ_FIELD(LayoutGroup, m_RectChildren), kNotSerializedField)
        .Method<&LayoutGroup::Construct>(".ctor", kProtected)
        .Method<&LayoutGroup::get_padding>("get_padding")
        .Method<&LayoutGroup::set_padding>("set_padding")
        .Method<&LayoutGroup::get_childAlignment>("get_childAlignment")
        .Method<&LayoutGroup::set_childAlignment>("set_childAlignment")
        .Method<&LayoutGroup::get_rectTransform>("get_rectTransform", kProtected)
        .Method<&LayoutGroup::get_rectChildren>("get_rectChildren", kProtected)
        .Method<&LayoutGroup::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicVirtual)
        .Method<&LayoutGroup::get_minWidth>("get_minWidth", kPublicVirtual)
        .Method<&LayoutGroup::get_preferredWidth>("get_preferredWidth", kPublicVirtual)
        .Method<&LayoutGroup::get_flexibleWidth>("get_flexibleWidth", kPublicVirtual)
        .Method<&LayoutGroup::get_minHeight>("get_minHeight", kPublicVirtual)
        .Method<&LayoutGroup::get_preferredHeight>("get_preferredHeight", kPublicVirtual)
        .Method<&LayoutGroup::get_flexibleHeight>("get_flexibleHeight", kPublicVirtual)
        .Method<&LayoutGroup::get_layoutPriority>("get_layoutPriority", kPublicVirtual)
        .Method<&LayoutGroup::GetTotalMinSize>("GetTotalMinSize", kProtected)
        .Method<&LayoutGroup::GetTotalPreferredSize>("GetTotalPreferredSize", kProtected)
        .Method<&LayoutGroup::GetTotalFlexibleSize>("GetTotalFlexibleSize", kProtected)
        .Method<&LayoutGroup::GetStartOffset>("GetStartOffset", kProtected)
        .Method<&LayoutGroup::SetLayoutInputForAxis>("SetLayoutInputForAxis", kProtected)
        .Method<&LayoutGroup::SetChildAlongAxis>("SetChildAlongAxis", kProtected)
        .Method<&LayoutGroup::get_isRootLayoutGroup>("get_isRootLayoutGroup", kMethodAttributePrivate)
        .Method<&LayoutGroup::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&LayoutGroup::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&LayoutGroup::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&LayoutGroup::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtectedVirtual)
        .Method<&LayoutGroup::OnTransformChildrenChanged>("OnTransformChildrenChanged", kProtectedVirtual)
        .Method<&LayoutGroup::SetDirty>("SetDirty", kProtected);

    RegisterManagedClass<HorizontalOrVerticalLayoutGroup>(image, kUINamespace, "HorizontalOrVerticalLayoutGroup")
        .Parent(LayoutGroup::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
        .Field(DEROZ_FIELD(HorizontalOrVerticalLayoutGroup, m_Spacing), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(HorizontalOrVerticalLayoutGroup, m_ChildForceExpandWidth), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(HorizontalOrVerticalLayoutGroup, m_ChildForceExpandHeight), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Method<&HorizontalOrVerticalLayoutGroup::Construct>(".ctor", kProtected)
        .Method<&HorizontalOrVerticalLayoutGroup::get_spacing>("get_spacing")
        .Method<&HorizontalOrVerticalLayoutGroup::set_spacing>("set_spacing")
        .Method<&HorizontalOrVerticalLayoutGroup::get_childForceExpandWidth>("get_childForceExpandWidth")
        .Method<&HorizontalOrVerticalLayoutGroup::set_childForceExpandWidth>("set_childForceExpandWidth")
        .Method<&HorizontalOrVerticalLayoutGroup::get_childForceExpandHeight>("get_childForceExpandHeight")
        .Method<&HorizontalOrVerticalLayoutGroup::set_childForceExpandHeight>("set_childForceExpandHeight")
        .Method<&HorizontalOrVerticalLayoutGroup::CalcAlongAxis>("CalcAlongAxis", kProtected)
        .Method<&HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis>("SetChildrenAlongAxis", kProtected);
}

template <class Group, const char* MenuPath>
void RegisterRowOrColumnGroup(ManagedImage* image, const char* name)
{
    RegisterManagedClass<Group>(image, kUINamespace, name)
        .Parent(HorizontalOrVerticalLayoutGroup::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<MenuPath>)
        .template Method<&HorizontalOrVerticalLayoutGroup::Construct>(".ctor", kProtected)
        .template Method<&Group::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicVirtual)
        .template Method<&Group::CalculateLayoutInputVertical>("CalculateLayoutInputVertical", kPublicVirtual)
        .template Method<&Group::SetLayoutHorizontal>("SetLayoutHorizontal", kPublicVirtual)
        .template Method<&Group::SetLayoutVertical>("SetLayoutVertical", kPublicVirtual);
}

void RegisterGridLayoutGroup(ManagedImage* image)
{
    ManagedClass* const grid = RegisterManagedClass<GridLayoutGroup>(image, kUINamespace, "GridLayoutGroup")
                                   .Parent(LayoutGroup::s_Class)
                                   .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kGridGroupMenu>)
                                   .Get();
    RegisterManagedValueType<GridLayoutGroup::Corner>(image, kUINamespace, "GridLayoutGroup/Corner").Nested(grid);
    RegisterManagedValueType<GridLayoutGroup::Axis>(image, kUINamespace, "GridLayoutGroup/Axis").Nested(grid);
    RegisterManagedValueType<GridLayoutGroup::Constraint>(image, kUINamespace, "GridLayoutGroup/Constraint")
        .Nested(grid);
    ManagedClassBuilder(grid)
        .Field(DEROZ_FIELD(GridLayoutGroup, m_StartCorner), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(GridLayoutGroup, m_StartAxis), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(GridLayoutGroup, m_CellSize), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(GridLayoutGroup, m_Spacing), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(GridLayoutGroup, m_Constraint), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(GridLayoutGroup, m_ConstraintCount), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Method<&GridLayoutGroup::Construct>(".ctor", kProtected)
        .Method<&GridLayoutGroup::get_startCorner>("get_startCorner")
        .Method<&GridLayoutGroup::set_startCorner>("set_startCorner")
        .Method<&GridLayoutGroup::get_startAxis>("get_startAxis")
        .Method<&GridLayoutGroup::set_startAxis>("set_startAxis")
        .Method<&GridLayoutGroup::get_cellSize>("get_cellSize")
        .Method<&GridLayoutGroup::set_cellSize>("set_cellSize")
        .Method<&GridLayoutGroup::get_spacing>("get_spacing")
        .Method<&GridLayoutGroup::set_spacing>("set_spacing")
        .Method<&GridLayoutGroup::get_constraint>("get_constraint")
        .Method<&GridLayoutGroup::set_constraint>("set_constraint")
        .Method<&GridLayoutGroup::get_constraintCount>("get_constraintCount")
        .Method<&GridLayoutGroup::set_constraintCount>("set_constraintCount")
        .Method<&GridLayoutGroup::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal", kPublicVirtual)
        .Method<&GridLayoutGroup::CalculateLayoutInputVertical>("CalculateLayoutInputVertical", kPublicVirtual)
        .Method<&GridLayoutGroup::SetLayoutHorizontal>("SetLayoutHorizontal", kPublicVirtual)
        .Method<&GridLayoutGroup::SetLayoutVertical>("SetLayoutVertical", kPublicVirtual);
}

void RegisterFitters(ManagedImage* image)
{
    ManagedClass* const contentFitter =
        RegisterManagedClass<ContentSizeFitter>(image, kUINamespace, "ContentSizeFitter")
            .Parent(EventSystems::UIBehaviour::s_Class)
            .Interface(ILayoutController::s_Class)
            .Interface(ILayoutSelfController::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kContentSizeFitterMenu>)
            .Get();
    RegisterManagedValueType<ContentSizeFitter::FitMode>(image, kUINamespace, "ContentSizeFitter/FitMode")
        .Nested(contentFitter);
    ManagedClassBuilder(contentFitter)
        .Field(DEROZ_FIELD(ContentSizeFitter, m_HorizontalFit), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(ContentSizeFitter, m_VerticalFit), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(ContentSizeFitter, m_Rect), kNotSerializedField)
        .Field(DEROZ_FIELD(ContentSizeFitter, m_Tracker), kNotSerializedField)
        .Method<&ContentSizeFitter::Construct>(".ctor", kProtected)
        .Method<&ContentSizeFitter::get_horizontalFit>("get_horizontalFit")
        .Method<&ContentSizeFitter::set_horizontalFit>("set_horizontalFit")
        .Method<&ContentSizeFitter::get_verticalFit>("get_verticalFit")
        .Method<&ContentSizeFitter::set_verticalFit>("set_verticalFit")
        .Method<&ContentSizeFitter::get_rectTransform>("get_rectTransform", kMethodAttributePrivate)
        .Method<&ContentSizeFitter::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&ContentSizeFitter::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&ContentSizeFitter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange",
                                                                     kProtectedVirtual)
        .Method<&ContentSizeFitter::SetLayoutHorizontal>("SetLayoutHorizontal", kPublicVirtual)
        .Method<&ContentSizeFitter::SetLayoutVertical>("SetLayoutVertical", kPublicVirtual)
        .Method<&ContentSizeFitter::SetDirty>("SetDirty", kProtected);

    ManagedClass* const aspectFitter =
        RegisterManagedClass<AspectRatioFitter>(image, kUINamespace, "AspectRatioFitter")
            .Parent(EventSystems::UIBehaviour::s_Class)
            .Interface(ILayoutController::s_Class)
            .Interface(ILayoutSelfController::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kAspectRatioFitterMenu>)
            .Get();
    RegisterManagedValueType<AspectRatioFitter::AspectMode>(image, kUINamespace, "AspectRatioFitter/AspectMode")
        .Nested(aspectFitter);
    ManagedClassBuilder(aspectFitter)
        .Field(DEROZ_FIELD(AspectRatioFitter, m_AspectMode), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(AspectRatioFitter, m_AspectRatio), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(AspectRatioFitter, m_Rect), kNotSerializedField)
        .Field(DEROZ_FIELD(AspectRatioFitter, m_Tracker), kNotSerializedField)
        .Method<&AspectRatioFitter::Construct>(".ctor", kProtected)
        .Method<&AspectRatioFitter::get_aspectMode>("get_aspectMode")
        .Method<&AspectRatioFitter::set_aspectMode>("set_aspectMode")
        .Method<&AspectRatioFitter::get_aspectRatio>("get_aspectRatio")
        .Method<&AspectRatioFitter::set_aspectRatio>("set_aspectRatio")
        .Method<&AspectRatioFitter::get_rectTransform>("get_rectTransform", kMethodAttributePrivate)
        .Method<&AspectRatioFitter::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&AspectRatioFitter::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&AspectRatioFitter::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange",
                                                                     kProtectedVirtual)
        .Method<&AspectRatioFitter::SetLayoutHorizontal>("SetLayoutHorizontal", kPublicVirtual)
        .Method<&AspectRatioFitter::SetLayoutVertical>("SetLayoutVertical", kPublicVirtual)
        .Method<&AspectRatioFitter::SetDirty>("SetDirty", kProtected);
}

void RegisterCanvasScaler(ManagedImage* image)
{
    ManagedClass* const scaler =
        RegisterManagedClass<CanvasScaler>(image, kUINamespace, "CanvasScaler")
            .Parent(EventSystems::UIBehaviour::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kCanvasScalerMenu, kCanvasScalerMenuOrder>)
            .Attribute(RequiresComponentsAttribute::s_Class, &NewRequiresCanvas)
            .Get();
    RegisterManagedValueType<CanvasScaler::ScaleMode>(image, kUINamespace, "CanvasScaler/ScaleMode").Nested(scaler);
    RegisterManagedValueType<CanvasScaler::ScreenMatchMode>(image, kUINamespace, "CanvasScaler/ScreenMatchMode")
        .Nested(scaler);
    RegisterManagedValueType<CanvasScaler::Unit>(image, kUINamespace, "CanvasScaler/Unit").Nested(scaler);
    ManagedClassBuilder(scaler)
        .Field(DEROZ_FIELD(CanvasScaler, m_UiScaleMode), kFieldAttributePrivate)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kUiScaleModeTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_ReferencePixelsPerUnit), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kReferencePixelsPerUnitTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_ScaleFactor), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kScaleFactorTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_ReferenceResolution), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kReferenceResolutionTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_ScreenMatchMode), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kScreenMatchModeTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_MatchWidthOrHeight), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kMatchWidthOrHeightTip>)
        .Attribute(ValueRangeAttribute::s_Class, &NewMatchRange)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_PhysicalUnit), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kPhysicalUnitTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_FallbackScreenDPI), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kFallbackScreenDPITip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_DefaultSpriteDPI), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kDefaultSpriteDPITip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_DynamicPixelsPerUnit), kFieldAttributeFamily)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kDynamicPixelsPerUnitTip>)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(CanvasScaler, m_Canvas), kNotSerializedField)
        .Field(DEROZ_FIELD(CanvasScaler, m_PrevScaleFactor), kNotSerializedField)
        .Field(DEROZ_FIELD(CanvasScaler, m_PrevReferencePixelsPerUnit), kNotSerializedField)
        .Method<&CanvasScaler::Construct>(".ctor", kProtected)
        .Method<&CanvasScaler::get_uiScaleMode>("get_uiScaleMode")
        .Method<&CanvasScaler::set_uiScaleMode>("set_uiScaleMode")
        .Method<&CanvasScaler::get_referencePixelsPerUnit>("get_referencePixelsPerUnit")
        .Method<&CanvasScaler::set_referencePixelsPerUnit>("set_referencePixelsPerUnit")
        .Method<&CanvasScaler::get_scaleFactor>("get_scaleFactor")
        .Method<&CanvasScaler::set_scaleFactor>("set_scaleFactor")
        .Method<&CanvasScaler::get_referenceResolution>("get_referenceResolution")
        .Method<&CanvasScaler::set_referenceResolution>("set_referenceResolution")
        .Method<&CanvasScaler::get_screenMatchMode>("get_screenMatchMode")
        .Method<&CanvasScaler::set_screenMatchMode>("set_screenMatchMode")
        .Method<&CanvasScaler::get_matchWidthOrHeight>("get_matchWidthOrHeight")
        .Method<&CanvasScaler::set_matchWidthOrHeight>("set_matchWidthOrHeight")
        .Method<&CanvasScaler::get_physicalUnit>("get_physicalUnit")
        .Method<&CanvasScaler::set_physicalUnit>("set_physicalUnit")
        .Method<&CanvasScaler::get_fallbackScreenDPI>("get_fallbackScreenDPI")
        .Method<&CanvasScaler::set_fallbackScreenDPI>("set_fallbackScreenDPI")
        .Method<&CanvasScaler::get_defaultSpriteDPI>("get_defaultSpriteDPI")
        .Method<&CanvasScaler::set_defaultSpriteDPI>("set_defaultSpriteDPI")
        .Method<&CanvasScaler::get_dynamicPixelsPerUnit>("get_dynamicPixelsPerUnit")
        .Method<&CanvasScaler::set_dynamicPixelsPerUnit>("set_dynamicPixelsPerUnit")
        .Method<&CanvasScaler::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&CanvasScaler::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&CanvasScaler::Update>("Update", kProtectedVirtual)
        .Method<&CanvasScaler::Handle>("Handle", kProtectedVirtual)
        .Method<&CanvasScaler::HandleWorldCanvas>("HandleWorldCanvas", kProtectedVirtual)
        .Method<&CanvasScaler::HandleConstantPixelSize>("HandleConstantPixelSize", kProtectedVirtual)
        .Method<&CanvasScaler::HandleScaleWithScreenSize>("HandleScaleWithScreenSize", kProtectedVirtual)
        .Method<&CanvasScaler::HandleConstantPhysicalSize>("HandleConstantPhysicalSize", kProtectedVirtual)
        .Method<&CanvasScaler::SetScaleFactor>("SetScaleFactor", kProtected)
        .Method<&CanvasScaler::SetReferencePixelsPerUnit>("SetReferencePixelsPerUnit", kProtected);
}
} // namespace

void RegisterLayoutComponentClasses(ManagedImage* image)
{
    RegisterLayoutGroupBase(image);
    RegisterRowOrColumnGroup<HorizontalLayoutGroup, kHorizontalGroupMenu>(image, "HorizontalLayoutGroup");
    RegisterRowOrColumnGroup<VerticalLayoutGroup, kVerticalGroupMenu>(image, "VerticalLayoutGroup");
    RegisterGridLayoutGroup(image);
    RegisterFitters(image);
    RegisterCanvasScaler(image);
}
