#pragma once

#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"

namespace DerozEngine::UI
{
// Lays its children side by side from the left.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};
} // namespace DerozEngine::UI
