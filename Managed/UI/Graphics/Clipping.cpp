#include "Managed/UI/Graphics/Clipping.h"

#include "Managed/Engine/Math/Mathf.h"
#include "Managed/UI/Graphics/RectMask2D.h"

namespace DerozEngine::UI
{
Rect Clipping::FindCullAndClipWorldRect(System::Collections::Generic::List<RectMask2D*>* rectMaskParents,
                                        bool& validRect)
{
    if (NullCheck(rectMaskParents)->get_Count() == 0)
    {
        validRect = false;
        return Rect{};
    }

    Rect compound = rectMaskParents->get_Item(0)->get_canvasRect();
    for (int32_t index = 0; index < rectMaskParents->get_Count(); ++index)
        compound = RectIntersect(compound, rectMaskParents->get_Item(index)->get_canvasRect());

    if (compound.get_width() <= 0.0f || compound.get_height() <= 0.0f)
    {
        validRect = false;
        return Rect{};
    }
    validRect = true;
    return Rect::MinMaxRect(compound.get_x(), compound.get_y(), compound.get_x() + compound.get_width(),
                            compound.get_y() + compound.get_height());
}

Rect Clipping::RectIntersect(const Rect a, const Rect b)
{
    const float xMin = Mathf::Max(a.get_x(), b.get_x());
    const float xMax = Mathf::Min(a.get_x() + a.get_width(), b.get_x() + b.get_width());
    const float yMin = Mathf::Max(a.get_y(), b.get_y());
    const float yMax = Mathf::Min(a.get_y() + a.get_height(), b.get_y() + b.get_height());
    if (xMax >= xMin && yMax >= yMin)
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect{};
}
} // namespace DerozEngine::UI
