/*
 * Works out a canvas's scale factor and reference pixels per unit from the screen and the chosen
 * mode. OnEnable and each Update call Handle, which picks one handler by render mode and scale
 * mode; every handler ends in the two Set methods that write to the canvas. The property setters
 * only store their value, so a change takes effect at the next Handle.
 */
#include "Managed/UI/Layout/CanvasScaler.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
namespace
{
constexpr float kMinimumResolution = 0.00001f;
constexpr float kDefaultPixelsPerUnit = 100.0f;

// Keeps the reference resolution usable as a divisor, since the screen size is divided by both of
// its components.
float AwayFromZero(const float value)
{
    if (value < kMinimumResolution && value > -kMinimumResolution)
        return value >= 0.0f ? kMinimumResolution : -kMinimumResolution;
    return value;
}

// Units of the physical unit per inch; 1 for a value outside the enum.
float UnitsPerInch(const CanvasScaler::Unit unit)
{
    switch (unit)
    {
    case CanvasScaler::Unit::Centimeters:
        return 2.54f;
    case CanvasScaler::Unit::Millimeters:
        return 25.4f;
    case CanvasScaler::Unit::Inches:
        return 1.0f;
    case CanvasScaler::Unit::Points:
        return 72.0f;
    case CanvasScaler::Unit::Picas:
        return 6.0f;
    }
    return 1.0f;
}
} // namespace

void CanvasScaler::Construct()
{
    m_ReferencePixelsPerUnit = kDefaultPixelsPerUnit;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2(800.0f, 600.0f);
    m_PhysicalUnit = Unit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    // The m_Prev values stand for what the canvas holds before the first write: a first result of
    // 1 or 100 is taken as already in place and not written.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = kDefaultPixelsPerUnit;
}

void CanvasScaler::set_scaleFactor(const float value)
{
    m_ScaleFactor = Mathf::Max(kMinimumScaleFactor, value);
}

void CanvasScaler::set_referenceResolution(const Vector2 value)
{
    m_ReferenceResolution = Vector2(AwayFromZero(value.x), AwayFromZero(value.y));
}

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    // Must come before Handle, which does nothing without a canvas.
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

// If Handle never had a canvas to write to, the remembered values are still 1 and 100, so both
// calls return before they touch m_Canvas.
void CanvasScaler::OnDisable()
{
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(kDefaultPixelsPerUnit);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Update()
{
    Handle();
}

void CanvasScaler::Handle()
{
    if (IsNone(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    // Tested before the scale mode, which has no effect on a world-space canvas.
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize:
        HandleConstantPixelSize();
        break;
    case ScaleMode::ScaleWithScreenSize:
        HandleScaleWithScreenSize();
        break;
    case ScaleMode::ConstantPhysicalSize:
        HandleConstantPhysicalSize();
        break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    // A screen that reports no size counts as one pixel: no logarithm of 0.
    const Vector2 screenSize(static_cast<float>(Mathf::Max(1, Screen::get_width())),
                             static_cast<float>(Mathf::Max(1, Screen::get_height())));
    float scaleFactor = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Averaging logarithms makes doubling and halving cancel out. A 1600 by 300 screen against
        // 800 by 600 gives logs 1 and -1; at match 0.5 the average is 0 and the factor 1, where a
        // plain average of 2 and 0.5 would give 1.25. Match 0 follows the width alone, 1 the
        // height alone.
        const float logWidth = Mathf::Log(screenSize.x / m_ReferenceResolution.x, kLogBase);
        const float logHeight = Mathf::Log(screenSize.y / m_ReferenceResolution.y, kLogBase);
        const float logWeightedAverage = Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight);
        scaleFactor = Mathf::Pow(kLogBase, logWeightedAverage);
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio leaves room for at least the reference resolution on both axes. A 1600
        // by 600 screen against 800 by 600 gives factor 1, so the canvas spans 1600 by 600 units.
        scaleFactor = Mathf::Min(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio keeps the canvas within the reference on both axes: the same screen
        // gives factor 2 and 800 by 300 units.
        scaleFactor = Mathf::Max(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    }
    SetScaleFactor(scaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    const float screenDpi = Screen::get_dpi();
    // A reported 0 is taken as an unknown density.
    const float dpi = screenDpi == 0.0f ? m_FallbackScreenDPI : screenDpi;
    const float unitsPerInch = UnitsPerInch(m_PhysicalUnit);
    // At 96 dots per inch with points, the factor is 96 / 72, about 1.33 pixels per point. With
    // the default 100 and 96, the reference pixels per unit become 100 * 72 / 96 = 75.
    SetScaleFactor(dpi / unitsPerInch);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * unitsPerInch / m_DefaultSpriteDPI);
}

void CanvasScaler::SetScaleFactor(const float scaleFactor)
{
    // An unknown match mode, a zero reference or a world canvas set to 0 would
    // write a factor that collapses the canvas.
    const float clamped = Mathf::Max(scaleFactor, kMinimumScaleFactor);
    // Compares the clamped value, so a request that stays below the minimum is written once and
    // not every frame. The comparison is with the scaler's own last write, not with the canvas's
    // current factor.
    if (clamped == m_PrevScaleFactor)
        return;
    m_Canvas->set_scaleFactor(clamped);
    m_PrevScaleFactor = clamped;
}

// Unlike the scale factor, this value has no lower limit and reaches the canvas as given.
void CanvasScaler::SetReferencePixelsPerUnit(const float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
} // namespace DerozEngine::UI
