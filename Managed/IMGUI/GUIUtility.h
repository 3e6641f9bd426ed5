#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class GUISkin;
class Texture;

// What a control shows: a text, an image and a tooltip. Three shared
// temporaries serve one-off contents until the end of the OnGUI call.
class GUIContent : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors: (), (text), (text, tooltip) and a copy of src
    // (null raises NullReferenceException).
    void Construct();
    void Construct(System::String* text);
    void Construct(System::String* text, System::String* tooltip);
    void Construct(GUIContent* source);
    static GUIContent* New();
    static GUIContent* New(System::String* text);

    System::String* get_text() { return m_Text; }
    void set_text(System::String* value) { m_Text = value; }
    Texture* get_image() { return m_Image; }
    void set_image(Texture* value) { m_Image = value; }
    System::String* get_tooltip() { return m_Tooltip; }
    void set_tooltip(System::String* value) { m_Tooltip = value; }

    static GUIContent* Temp(System::String* text);
    static GUIContent* Temp(Texture* image);
    // Inline: every EndGUI makes it.
    static void ResetTemporaries()
    {
        StaticConstruct();
        System::String* const empty = System::String::Empty();
        s_TempText->m_Text = nullptr;
        s_TempText->m_Tooltip = empty;
        s_TempImage->m_Image = nullptr;
        s_TempImage->m_Tooltip = empty;
        s_TempTextImage->m_Text = nullptr;
        s_TempTextImage->m_Image = nullptr;
    }
    static GUIContent* get_none();

    // Creates the shared contents; the class initialiser.
    static void StaticConstruct()
    {
        if (none == nullptr) [[unlikely]]
            CreateShared();
    }

    System::String* m_Text;
    Texture* m_Image;
    System::String* m_Tooltip;

    inline static GUIContent* s_TempText = nullptr;
    inline static GUIContent* s_TempImage = nullptr;
    inline static GUIContent* s_TempTextImage = nullptr;
    inline static GUIContent* none = nullptr;

private:
    [[gnu::noinline]] static void CreateShared();
};

// Ends the current GUI pass early; nothing here raises it.
class GUIAbortError final : public System::Exception
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}
    static GUIAbortError* New();
};

// Marks an OnGUI method with the displays it runs on (bit d: display d).
class GUITargetAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(int32_t displayMask) { targetDisplayMask = displayMask; }

    // The mask on the named instance method of type, -1 without the method
    // or without the attribute.
    static int32_t GetGUITargetAttrValue(System::Type* type, System::String* methodName);

    int32_t targetDisplayMask;
};

// One state object per control identifier, for the whole run; a request
// with another type replaces it.
class GUIControlStateCache final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static System::Object* GetOrCreate(System::Type* type, int32_t controlID);

    // Parallel managed arrays (identifiers, objects), grown by doubling.
    inline static System::ArrayOf<int32_t>* s_IDs = nullptr;
    inline static System::ArrayOf<System::Object*>* s_Objects = nullptr;
    inline static int32_t s_Count = 0;
};

// The managed face of the clip stack of the current display.
class GUIClip final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void Pop();
    static Rect GetTopRect();
    static bool get_enabled();
    static Vector2 Unclip(Vector2 position);
    static Rect Unclip(Rect rect);
    static Vector2 Clip(Vector2 absolutePosition);
    static Rect Clip(Rect absoluteRect);
    static Rect get_topmostRect();
    static void Reapply();
    static Matrix4x4 GetMatrix();
    static void SetMatrix(Matrix4x4 matrix);
    static Rect get_visibleRect();
    static Vector2 GetAbsoluteMousePosition();
};

// Control identifiers, hot and keyboard control, the managed begin and end of
// every OnGUI call, per-control state objects and the default skin.
class GUIUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int32_t GetControlID(int32_t hint, int32_t focusType);
    static int32_t GetControlID(int32_t focusType);
    static int32_t GetControlID(int32_t focusType, Rect position);
    static int32_t GetControlID(int32_t hint, int32_t focusType, Rect position);
    static int32_t Internal_GetNextControlID2(int32_t hint, int32_t focusType, Rect rect);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static float get_pixelsPerPoint()
    {
        return DEROZ_EXTERN(float (*)(), "DerozEngine.GUIUtility::Internal_GetPixelsPerPoint()")();
    }
    static void set_mouseUsed(bool value);
    static void set_textFieldInput(bool value);
    static System::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);
    static System::Object* GetStateObject(System::Type* type, int32_t controlID);
    // The built-in skin of the skin mode; null when it cannot be loaded.
    static GUISkin* GetDefaultSkin()
    {
        return DEROZ_EXTERN(GUISkin * (*)(int32_t),
                            "DerozEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")(s_SkinMode);
    }
    // CheckOnGUI and GetDefaultSkin in one call: raises ArgumentException
    // outside OnGUI.
    static GUISkin* Internal_GetDefaultSkinInOnGUI()
    {
        return DEROZ_EXTERN(GUISkin * (*)(int32_t),
                            "DerozEngine.GUIUtility::Internal_GetDefaultSkinInOnGUI(System.Int32)")(s_SkinMode);
    }
    static void Internal_ExitGUI();
    static int32_t Internal_GetGUIDepth()
    {
        return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.GUIUtility::Internal_GetGUIDepth()")();
    }

    // The native OnGUI pass brackets every OnGUI call with these.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(System::Exception* exception);

    // Raises ArgumentException outside OnGUI.
    static void CheckOnGUI()
    {
        if (Internal_GetGUIDepth() <= 0) [[unlikely]]
            ThrowNotInOnGUI();
    }
    // Scales the GUI matrix by scale around the pivot (local coordinates).
    static void ScaleAroundPoint(Vector2 scale, Vector2 pivotPoint);

    [[noreturn, gnu::noinline, gnu::cold]] static void ThrowNotInOnGUI();

    inline static int32_t s_SkinMode = 0;
    inline static int32_t s_OwningInstanceID = 0;
};
} // namespace DerozEngine
