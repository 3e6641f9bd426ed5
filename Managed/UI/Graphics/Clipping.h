#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::UI
{
class RectMask2D;

// The rectangle arithmetic of rectangular clipping; all static.
class Clipping final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The intersection of the masks' canvas rectangles, first mask included;
    // the zero rectangle and not valid for an empty list or an empty
    // intersection (a width or height of 0 or less).
    static Rect FindCullAndClipWorldRect(System::Collections::Generic::List<RectMask2D*>* rectMaskParents,
                                         bool& validRect);
    // The zero rectangle when they do not meet; rectangles that touch along
    // an edge give a width or height of 0.
    static Rect RectIntersect(Rect a, Rect b);
};
} // namespace DerozEngine::UI
