#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine::UI
{
// A participant of the automatic layout with its size wishes; a size below
// zero is no wish. Calculate* run children first, before the sizes are read.
class ILayoutElement : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    // The highest priority with a wish wins.
    virtual int32_t get_layoutPriority() = 0;
};

// Sets rect transforms: widths first, then heights, parents first.
class ILayoutController : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that drives its children (layout groups).
class ILayoutGroup : public virtual ILayoutController
{
public:
    inline static ManagedClass* s_Class = nullptr;
};

// A controller that drives its own rect transform (fitters); it runs before
// the groups on the same object.
class ILayoutSelfController : public virtual ILayoutController
{
public:
    inline static ManagedClass* s_Class = nullptr;
};

// A child that a parent layout group may leave out.
class ILayoutIgnorer : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual bool get_ignoreLayout() = 0;
};
} // namespace DerozEngine::UI
