/*
 * Sets up and closes an OnGUI call and supplies the helpers that controls use inside it: shared
 * contents, control identifiers, per-control state objects, and clip and matrix access. BeginGUI
 * records the skin mode and owner, applies the default skin, starts layout if asked and clears the
 * changed flag. EndGUI runs any pending layout, reselects the recorded owner's layout list, resets
 * the shared contents and leaves the pass. EndGUIFromException leaves the pass too, but only for
 * an abort error. Skin mode and owner are single static values, so EndGUI acts for the owner that
 * the latest BeginGUI named.
 */
#include "Managed/IMGUI/GUIUtility.h"

#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUILayoutUtilityInline.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
// ---- GUIContent ----

void GUIContent::Construct()
{
    m_Text = System::String::Empty();
    m_Image = nullptr;
    m_Tooltip = System::String::Empty();
}

void GUIContent::Construct(System::String* const text)
{
    // The defaults go in first so that image and tooltip are set too; a null text is then stored
    // as null, not turned into the empty string.
    Construct();
    m_Text = text;
}

void GUIContent::Construct(System::String* const text, System::String* const tooltip)
{
    Construct();
    m_Text = text;
    m_Tooltip = tooltip;
}

void GUIContent::Construct(GUIContent* const source)
{
    Construct();
    if (source == nullptr)
        ThrowNullReferenceException();
    // The copy is shallow: both contents point at the same strings and image, but giving one a new
    // text later leaves the other alone.
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

GUIContent* GUIContent::New()
{
    GUIContent* const content = ManagedNew<GUIContent>();
    content->Construct();
    return content;
}

GUIContent* GUIContent::New(System::String* const text)
{
    GUIContent* const content = ManagedNew<GUIContent>();
    content->Construct(text);
    return content;
}

void GUIContent::CreateShared()
{
    s_TempText = New();
    s_TempImage = New();
    s_TempTextImage = New();
    // Assigned last because StaticConstruct tests only this field: once it is non-null, the three
    // temporaries exist as well. New does not call StaticConstruct, so there is no recursion.
    none = New(System::String::Empty());
}

// Hands out the same object on each call: after Temp(a) and then Temp(b), both results show b. A
// caller that needs the content for longer must copy it.
GUIContent* GUIContent::Temp(System::String* const text)
{
    StaticConstruct();
    s_TempText->m_Text = text;
    // The object is shared, so a tooltip set by an earlier user would otherwise show up with this
    // text.
    s_TempText->m_Tooltip = System::String::Empty();
    return s_TempText;
}

GUIContent* GUIContent::Temp(Texture* const image)
{
    StaticConstruct();
    s_TempImage->m_Image = image;
    s_TempImage->m_Tooltip = System::String::Empty();
    return s_TempImage;
}

// The result is shared and writable, so callers must treat it as read-only; a changed field would
// be seen by everyone who asks for it.
GUIContent* GUIContent::get_none()
{
    StaticConstruct();
    return none;
}

GUIAbortError* GUIAbortError::New()
{
    GUIAbortError* const error = ManagedNew<GUIAbortError>();
    error->Construct();
    return error;
}

// ---- GUITargetAttribute ----

int32_t GUITargetAttribute::GetGUITargetAttrValue(System::Type* const type, System::String* const methodName)
{
    // A missing type or name gives the same -1 as a method without the attribute, so callers
    // cannot tell these cases apart.
    if (type == nullptr || methodName == nullptr)
        return -1;
    char name[256];
    ManagedStringToUtf8(methodName, name, sizeof(name));
    const ManagedMethod* method = nullptr;
    for (const ManagedClass* klass = type->GetClass(); klass != nullptr && method == nullptr; klass = klass->parent)
    {
        // The search goes from the class itself up through its parents and stops at the first
        // match. An override without the attribute therefore hides a marked base method and gives
        // -1.
        for (const ManagedMethod* const candidate : klass->methods)
        {
            // Only the name is compared, not the parameters, so among overloads in one class the
            // first listed is taken.
            if (!candidate->IsStatic() && candidate->name == name)
            {
                method = candidate;
                break;
            }
        }
    }
    if (method == nullptr)
        return -1;
    for (const ManagedAttribute& attribute : method->attributes)
    {
        // The exact class match is what makes the static_cast below valid. A mask of 5, for
        // example, has bits 0 and 2 set and so names displays 0 and 2.
        if (attribute.klass != s_Class)
            continue;
        System::Object* const instance = attribute.create();
        return instance != nullptr ? static_cast<GUITargetAttribute*>(instance)->targetDisplayMask : -1;
    }
    return -1;
}

// ---- GUIControlStateCache ----

System::Object* GUIControlStateCache::GetOrCreate(System::Type* const type, const int32_t controlID)
{
    if (type == nullptr)
        ThrowArgumentNullException("t");
    // A linear search that also covers the first call: with a count of 0 the body is skipped, so
    // the arrays may still be null. Nothing in this class removes entries, so the search grows
    // with the number of identifiers seen.
    for (int32_t index = 0; index < s_Count; ++index)
    {
        if (s_IDs->Data()[index] != controlID)
            continue;
        System::Object* const existing = s_Objects->Data()[index];
        // The class must match exactly; an object of a derived class is replaced, not returned.
        if (existing != nullptr && existing->GetManagedClass() == type->GetClass())
            return existing;
        // Created before the slot is written, so if the constructor throws, the old object stays
        // in place.
        System::Object* const created = System::Activator::CreateInstance(type);
        s_Objects->Data()[index] = created;
        return created;
    }
    // Created before the capacity and count are read, so a constructor that itself adds entries
    // cannot leave those values stale.
    System::Object* const created = System::Activator::CreateInstance(type);
    const int32_t capacity = s_IDs != nullptr ? s_IDs->Length() : 0;
    if (s_Count == capacity)
    {
        // Capacity runs 0, 16, 32, 64: the 17th identifier finds count and capacity both 16 and
        // moves to arrays of 32.
        const int32_t grown = capacity == 0 ? 16 : capacity * 2;
        auto* const ids = System::ArrayOf<int32_t>::From(System::Array::New(ManagedClassOf<int32_t>(), grown));
        auto* const objects =
            System::ArrayOf<System::Object*>::From(System::Array::New(ManagedClassOf<System::Object*>(), grown));
        if (ids == nullptr || objects == nullptr)
            ThrowOutOfMemoryException();
        for (int32_t index = 0; index < s_Count; ++index)
        {
            ids->Data()[index] = s_IDs->Data()[index];
            objects->Data()[index] = s_Objects->Data()[index];
        }
        // The two statics change only after both allocations and the copy are done, so running out
        // of memory leaves the old pair usable and of equal length.
        s_IDs = ids;
        s_Objects = objects;
    }
    s_IDs->Data()[s_Count] = controlID;
    s_Objects->Data()[s_Count] = created;
    // Raised last, so the search never reaches a slot whose identifier or object is not yet
    // written.
    ++s_Count;
    return created;
}

// ---- GUIClip ----

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, const bool resetOffset)
{
    // The function type must agree with the signature text: parameters marked with & go as
    // pointers, here to this method's own by-value copies, and the flag goes by value.
    DEROZ_EXTERN(void (*)(Rect*, Vector2*, Vector2*, bool),
                 "DerozEngine.GUIClip::INTERNAL_CALL_Push(DerozEngine.Rect&,DerozEngine.Vector2&,DerozEngine."
                 "Vector2&,System.Boolean)")
    (&screenRect, &scrollOffset, &renderOffset, resetOffset);
}

void GUIClip::Pop()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.GUIClip::Pop()")();
}

Rect GUIClip::GetTopRect()
{
    Rect value;
    DEROZ_EXTERN(void (*)(Rect*), "DerozEngine.GUIClip::INTERNAL_CALL_GetTopRect(DerozEngine.Rect&)")(&value);
    return value;
}

bool GUIClip::get_enabled()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.GUIClip::get_enabled()")();
}

Vector2 GUIClip::Unclip(Vector2 position)
{
    // The by-value parameter serves as both input and output, so the caller's variable is
    // untouched. The other Unclip and Clip overloads work the same way.
    DEROZ_EXTERN(void (*)(Vector2*), "DerozEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2(DerozEngine.Vector2&)")
    (&position);
    return position;
}

Rect GUIClip::Unclip(Rect rect)
{
    DEROZ_EXTERN(void (*)(Rect*), "DerozEngine.GUIClip::INTERNAL_CALL_Unclip_Rect(DerozEngine.Rect&)")(&rect);
    return rect;
}

Vector2 GUIClip::Clip(Vector2 absolutePosition)
{
    DEROZ_EXTERN(void (*)(Vector2*), "DerozEngine.GUIClip::INTERNAL_CALL_Clip_Vector2(DerozEngine.Vector2&)")
    (&absolutePosition);
    return absolutePosition;
}

Rect GUIClip::Clip(Rect absoluteRect)
{
    DEROZ_EXTERN(void (*)(Rect*), "DerozEngine.GUIClip::INTERNAL_CALL_Internal_Clip_Rect(DerozEngine.Rect&)")
    (&absoluteRect);
    return absoluteRect;
}

Rect GUIClip::get_topmostRect()
{
    Rect value;
    DEROZ_EXTERN(void (*)(Rect*), "DerozEngine.GUIClip::INTERNAL_get_topmostRect(DerozEngine.Rect&)")(&value);
    return value;
}

void GUIClip::Reapply()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.GUIClip::Reapply()")();
}

Matrix4x4 GUIClip::GetMatrix()
{
    Matrix4x4 value;
    DEROZ_EXTERN(void (*)(Matrix4x4*), "DerozEngine.GUIClip::INTERNAL_CALL_GetMatrix(DerozEngine.Matrix4x4&)")(&value);
    return value;
}

void GUIClip::SetMatrix(Matrix4x4 matrix)
{
    DEROZ_EXTERN(void (*)(Matrix4x4*), "DerozEngine.GUIClip::INTERNAL_CALL_SetMatrix(DerozEngine.Matrix4x4&)")(&matrix);
}

Rect GUIClip::get_visibleRect()
{
    Rect value;
    DEROZ_EXTERN(void (*)(Rect*), "DerozEngine.GUIClip::INTERNAL_get_visibleRect(DerozEngine.Rect&)")(&value);
    return value;
}

Vector2 GUIClip::GetAbsoluteMousePosition()
{
    Vector2 value;
    DEROZ_EXTERN(void (*)(Vector2*), "DerozEngine.GUIClip::Internal_GetAbsoluteMousePosition(DerozEngine.Vector2&)")
    (&value);
    return value;
}

// ---- GUIUtility ----

int32_t GUIUtility::GetControlID(const int32_t hint, const int32_t focusType)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t, int32_t),
                        "DerozEngine.GUIUtility::GetControlID(System.Int32,DerozEngine.FocusType)")(hint, focusType);
}

int32_t GUIUtility::GetControlID(const int32_t focusType)
{
    // Passes 0 as the hint; the overload that takes only a focus type and a rectangle does the
    // same.
    return GetControlID(0, focusType);
}

int32_t GUIUtility::GetControlID(const int32_t focusType, const Rect position)
{
    return Internal_GetNextControlID2(0, focusType, position);
}

int32_t GUIUtility::GetControlID(const int32_t hint, const int32_t focusType, const Rect position)
{
    return Internal_GetNextControlID2(hint, focusType, position);
}

int32_t GUIUtility::Internal_GetNextControlID2(const int32_t hint, const int32_t focusType, Rect rect)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t, int32_t, Rect*),
                        "DerozEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,DerozEngine."
                        "FocusType,DerozEngine.Rect&)")(hint, focusType, &rect);
}

int32_t GUIUtility::get_hotControl()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.GUIUtility::Internal_GetHotControl()")();
}

void GUIUtility::set_hotControl(const int32_t value)
{
    DEROZ_EXTERN(void (*)(int32_t), "DerozEngine.GUIUtility::Internal_SetHotControl(System.Int32)")(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.GUIUtility::get_keyboardControl()")();
}

void GUIUtility::set_keyboardControl(const int32_t value)
{
    DEROZ_EXTERN(void (*)(int32_t), "DerozEngine.GUIUtility::set_keyboardControl(System.Int32)")(value);
}

void GUIUtility::set_mouseUsed(const bool value)
{
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.GUIUtility::set_mouseUsed(System.Boolean)")(value);
}

void GUIUtility::set_textFieldInput(const bool value)
{
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.GUIUtility::set_textFieldInput(System.Boolean)")(value);
}

System::String* GUIUtility::get_systemCopyBuffer()
{
    return DEROZ_EXTERN(System::String * (*)(), "DerozEngine.GUIUtility::get_systemCopyBuffer()")();
}

void GUIUtility::set_systemCopyBuffer(System::String* const value)
{
    DEROZ_EXTERN(void (*)(System::String*), "DerozEngine.GUIUtility::set_systemCopyBuffer(System.String)")(value);
}

System::Object* GUIUtility::GetStateObject(System::Type* const type, const int32_t controlID)
{
    return GUIControlStateCache::GetOrCreate(type, controlID);
}

void GUIUtility::Internal_ExitGUI()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.GUIUtility::Internal_ExitGUI()")();
}

namespace
{
// BeginGUI's two paths, each in a frame of its own: the registers the layout
// begin needs are saved only for it.
[[gnu::noinline]] void BeginGUIWithoutLayout(const int32_t skinMode, const int32_t instanceID)
{
    // Stored before the skin is applied, because the default-skin lookups in GUIUtility pass
    // s_SkinMode to the engine.
    GUIUtility::s_SkinMode = skinMode;
    // EndGUI reads this to select the same owner's layout list.
    GUIUtility::s_OwningInstanceID = instanceID;
    GUI::ApplyDefaultSkinInOnGUI();
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.GUI::set_changed(System.Boolean)")(false);
}

[[gnu::noinline]] void BeginGUIWithLayout(const int32_t skinMode, const int32_t instanceID)
{
    GUIUtility::s_SkinMode = skinMode;
    GUIUtility::s_OwningInstanceID = instanceID;
    GUI::ApplyDefaultSkinInOnGUI();
    // Begin selects the owner's layout cache first itself: a selection
    // before it would be the same one.
    GUILayoutInline::Begin(instanceID);
    // Cleared last, after the skin and layout setup, so the controls start with the flag false.
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.GUI::set_changed(System.Boolean)")(false);
}
} // namespace

void GUIUtility::BeginGUI(const int32_t skinMode, const int32_t instanceID, const int32_t useGUILayout)
{
    // Any non-zero value takes the layout path, not just 1.
    if (useGUILayout == 0)
        BeginGUIWithoutLayout(skinMode, instanceID);
    else
        BeginGUIWithLayout(skinMode, instanceID);
}

namespace
{
// EndGUI's steps without a layout run (layout type 0), in a frame of their
// own: the registers the layout run needs are saved only for it.
[[gnu::noinline]] void EndGUIWithoutLayout()
{
    try
    {
        // Checked inside the try so that a missing current event still leaves the pass before the
        // exception goes on.
        if (Event::get_current() == nullptr)
            ThrowNullReferenceException();
        GUILayoutUtility::SelectIDList(GUIUtility::s_OwningInstanceID, false);
        GUIContent::ResetTemporaries();
    }
    catch (...)
    {
        GUIUtility::Internal_ExitGUI();
        throw;
    }
    // Kept outside the try: were it inside, an exception from this call would reach the handler
    // and run the exit a second time.
    GUIUtility::Internal_ExitGUI();
}
} // namespace

// Type 1 runs Layout, type 2 runs LayoutToScreen, and any other value skips layout. Even for 1 and
// 2 the run happens only when the current event is a layout event; the cleanup follows either way.
void GUIUtility::EndGUI(const int32_t layoutType)
{
    if (layoutType != 1 && layoutType != 2)
    {
        EndGUIWithoutLayout();
        return;
    }
    try
    {
        // The type is read only where it decides something: reading it has
        // no effect of its own.
        if (GUILayoutInline::IsLayoutEvent(Event::get_current()))
        {
            if (layoutType == 1)
            {
                // With nothing laid out, the Layout call is skipped; type 2 has no such test.
                if (!GUILayoutInline::LayoutEmpty())
                    GUILayoutUtility::Layout();
            }
            else
                GUILayoutUtility::LayoutToScreen();
        }
        GUILayoutUtility::SelectIDList(s_OwningInstanceID, false);
        GUIContent::ResetTemporaries();
    }
    catch (...)
    {
        // Leaves the pass, then rethrows the same exception, so a failed layout does not skip the
        // exit.
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

// Returns true when the exception was an abort and the pass has been left. On false, including for
// null, nothing was done and the caller still has to deal with the exception.
bool GUIUtility::EndGUIFromException(System::Exception* const exception)
{
    if (exception == nullptr)
        return false;
    const auto isAbort = [](const System::Exception* const error)
    { return error != nullptr && error->GetManagedClass() == GUIAbortError::s_Class; };
    // Looks at the exception and one level of inner exception, which covers an abort wrapped once;
    // one wrapped twice is not recognised.
    if (!isAbort(exception) && !isAbort(exception->get_InnerException()))
        return false;
    Internal_ExitGUI();
    return true;
}

// Kept out of line so that the inlined CheckOnGUI is only a depth test and a rarely taken call.
void GUIUtility::ThrowNotInOnGUI()
{
    ThrowArgumentException("You can only call GUI functions from inside OnGUI.");
}

void GUIUtility::ScaleAroundPoint(const Vector2 scale, const Vector2 pivotPoint)
{
    const Matrix4x4 matrix = GUIClip::GetMatrix();
    // The pivot arrives in local coordinates, while the new matrix is applied after the current
    // one, so it is converted to screen coordinates first.
    const Vector2 screen = GUIClip::Unclip(pivotPoint);
    const Vector3 pivot(screen.x, screen.y, 0.0f);
    // Scales and then moves back to the pivot; z keeps a scale of 1.
    const Matrix4x4 toPivot = Matrix4x4::TRS(pivot, Quaternion::get_identity(), Vector3(scale.x, scale.y, 1.0f));
    const Matrix4x4 fromPivot =
        Matrix4x4::TRS(Vector3(-pivot.x, -pivot.y, -pivot.z), Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f));
    // Applied from right to left: the current matrix, the move of the pivot to the origin, then
    // scaling and moving back. With an identity matrix, scale 2 and screen pivot (100, 50), the
    // point (110, 50) becomes (10, 0), then (20, 0), then (120, 50), while the pivot stays put.
    // The old matrix is not kept, so a caller that wants it back must save it beforehand.
    GUIClip::SetMatrix(toPivot * fromPivot * matrix);
}
} // namespace DerozEngine
