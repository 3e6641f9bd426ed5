#pragma once

#include "Platform/UIKit/Geometry.h"

// UIScreen objects: the main screen and the external screens attached at
// launch (both from the device profile), and external screens a run connects
// and disconnects. Connecting posts
// UIScreenDidConnectNotification, disconnecting posts
// UIScreenDidDisconnectNotification, each with the screen as object; a
// disconnected screen is freed after its notification. Main thread only.

extern const char* const UIScreenDidConnectNotification;
extern const char* const UIScreenDidDisconnectNotification;

// overscanCompensation values.
enum UIScreenOverscanCompensation : int
{
    UIScreenOverscanCompensationScale = 0,
    UIScreenOverscanCompensationInsetBounds = 1,
    UIScreenOverscanCompensationNone = 2,
};

class PlatformScreen
{
public:
    // Bounds in points at the given points-to-pixels scale.
    PlatformScreen(double width, double height, double scale);

    CGRect bounds() const { return CGRect{{0.0, 0.0}, m_Size}; }
    double scale() const { return m_Scale; }
    // nativeScale: answered from system 8.0 on; NaN on a screen that
    // reports none.
    bool respondsToNativeScale() const { return m_HasNativeScale; }
    double nativeScale() const { return m_NativeScale; }
    void setNativeScale(bool answers, double value)
    {
        m_HasNativeScale = answers;
        m_NativeScale = value;
    }

    // The screen's modes in pixels.
    CGSize currentModeSize() const { return m_CurrentMode; }
    CGSize preferredModeSize() const { return m_PreferredMode; }
    void setCurrentModeToPreferred() { m_CurrentMode = m_PreferredMode; }
    int overscanCompensation() const { return m_Overscan; }
    void setOverscanCompensation(int value) { m_Overscan = value; }

private:
    CGSize m_Size;
    double m_Scale;
    double m_NativeScale;
    bool m_HasNativeScale;
    CGSize m_CurrentMode;
    CGSize m_PreferredMode;
    int m_Overscan;
};

namespace PlatformScreens
{
// [UIScreen screens]: the main screen first, then external ones in the order
// they connected.
int count();
PlatformScreen* screenAt(int index);
// [UIScreen mainScreen], made with the profile's external screens on first
// use.
PlatformScreen* mainScreen();
// Index of the screen in the list, or -1.
int indexOf(const PlatformScreen* screen);

// An external screen of width x height pixels (scale 1) connects; null for
// sizes below 1 or when the list is full.
PlatformScreen* connect(int width, int height);
// The screen at index (1 and above; the main screen stays) disconnects.
// False when there is none.
bool disconnect(int index);
constexpr int kMaxScreens = 8;

// Frees every screen (tests, shutdown); the next use makes the main screen
// again from the device profile.
void Reset();
} // namespace PlatformScreens
