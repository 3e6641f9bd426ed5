#pragma once

#include "Managed/Engine/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game
{
// The procedural background along x and the camera follow; the quality level
// sets how many layers it builds.
class BackgroundScroller final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: scrolling, follow on, the layer and piece counts.
    void Construct();

    void Rebuild();
    // Speed factor -1: the follow stopped.
    void ReverseDirection() { set_SpeedFactor(-1.0f); }
    void set_ScrollEnabled(bool value) { scrollEnabled = value; }
    // 1 follows, 0 flattens the follow to zero, negative stops it.
    void set_SpeedFactor(float factor) { speedFactor = factor; }
    float get_SpeedFactor() const { return speedFactor; }

    bool scrollEnabled;
    float orthoSize;
    float followRate;
    float verticalRange;
    float horizontalRange;
    float speedFactor;
    float scrollSpeedKind1;
    float scrollSpeedKind0;
    float scrollSpeedKind3;
    float scrollSpeedKind2;
    int32_t layerCount;
    int32_t pieceCountMin;
    int32_t pieceCountMax;
    int32_t accentCountMin;
    int32_t accentCountMax;
    int32_t unusedCountMin;
    int32_t unusedCountMax;
    int32_t detailCountMin;
    int32_t detailCountMax;
    System::ArrayOf<DerozEngine::GameObject*>* layers;
    bool hidden;

    inline static BackgroundScroller* Instance = nullptr;
};
} // namespace game
