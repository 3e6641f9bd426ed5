#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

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
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: scrolling, follow on, the layer and piece counts.
    void Construct();

    // Awake: the scene's one scroller; a second one destroys its own object.
    void RegisterInstance();
    // Late update, after the player moved: the camera and layer follows, then
    // the scroll of the pieces unless time stands still.
    void Tick();
    // The layers for the quality level: 1, 2 or 3 children at depths 0, 2, 4.
    void Build();
    // Scrolling off, the layers made anew, scrolling on 0.01 s later.
    void Rebuild();
    // The follow factor from the stored background-motion setting.
    void LoadSpeedFactor();
    // Hides the background (destroying the layers and every child), or
    // builds it again.
    void ToggleHidden();
    void FollowVertical();
    void FollowHorizontal();
    void ScrollLayers();
    void EnableScroll() { scrollEnabled = true; }
    bool get_ScrollEnabled() const { return scrollEnabled; }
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

private:
    DerozEngine::GameObject* LayerAt(int32_t index) const;
    void DestroyLayers();
    void ScheduleScrollOn();
};
} // namespace game
