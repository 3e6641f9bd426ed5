#pragma once

#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"

namespace DerozEngine::UI
{
// Lays its children stacked from the top.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};
} // namespace DerozEngine::UI
