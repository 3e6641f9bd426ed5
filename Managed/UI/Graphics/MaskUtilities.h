#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class Component;
class Transform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class IClippable;
class RectMask2D;

// Stencil depths and the notifications of masks and clippers; all static.
class MaskUtilities final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Every maskable below the mask's object (active objects only, its own
    // object left out) recomputes its stencil.
    static void NotifyStencilStateChanged(Component* mask);
    // Every clippable below the clipper's object (active objects only, its
    // own object left out) looks for its clipper again.
    static void Notify2DMaskStateChanged(Component* mask);
    // The nearest canvas upward that overrides sorting, else the outermost
    // canvas; null without a canvas.
    static Transform* FindRootSortOverrideCanvas(Transform* start);
    // The levels above the transform that hold an active mask with an active
    // graphic, counted up to and including stopAfter's level.
    static int32_t GetStencilDepth(Transform* transform, Transform* stopAfter);
    // The nearest enabled rectangular mask on the clippable's object or its
    // active ancestors.
    static RectMask2D* GetRectMaskForClippable(IClippable* transform);
    // The rectangular masks on the clipper's object and its active
    // ancestors, nearest first; the list is replaced.
    static void GetRectMasksForClip(RectMask2D* clipper, System::Collections::Generic::List<RectMask2D*>* masks);
};
} // namespace DerozEngine::UI
