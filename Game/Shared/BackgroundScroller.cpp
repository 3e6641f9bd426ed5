/*
 * Gives a new scroller its starting switches, rates and count ranges; fields not assigned here,
 * such as the scroll speeds, are left alone.
 */
#include "Game/Shared/BackgroundScroller.h"

namespace game
{
void BackgroundScroller::Construct()
{
    scrollEnabled = true;
    followRate = 0.4f;
    speedFactor = 1.0f;
    layerCount = 3;
    pieceCountMin = 4;
    pieceCountMax = 6;
    accentCountMin = 3;
    accentCountMax = 5;
    detailCountMin = 4;
    detailCountMax = 6;
}
} // namespace game
