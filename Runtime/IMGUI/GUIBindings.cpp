/*
 * Carries out the native side of the managed GUI classes: RegisterGUIBindings ties function
 * addresses to managed method names, and the functions check their arguments and pass the work to
 * the current display's GUI state, its clip stack or a style record. Styles arrive as managed
 * objects whose pointer slot holds a native GUIStyle, and contents are read straight out of the
 * managed GUIContent. The shared state is the default skin and its remembered wrapper, the copy
 * buffer, the default font and the list of slots that own style records.
 * ReleaseManagedStyleRecords writes through those slots, so it must run while the managed objects
 * that hold them are still in memory.
 */
#include "Runtime/IMGUI/GUIBindings.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/IMGUI/OnGUIDispatcher.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

namespace
{
// The class IDs go with the names below in GetResource: 115 with the skin's script, 114 with the
// skin itself.
constexpr int32_t kDefaultSkinClassID = 114;
constexpr int32_t kDefaultSkinScriptClassID = 115;
constexpr const char* kDefaultSkinName = "GameSkin/GameSkin.guiskin";
constexpr const char* kDefaultSkinScriptName = "GUISkin";

// One string behind both the managed systemCopyBuffer property and the native GetGUICopyBuffer and
// SetGUICopyBuffer, so a write through either side is seen by the other.
std::string gCopyBuffer;
// An instance ID, 0 while no font is set.
int32_t gDefaultFont = 0;
// The skin's instance ID, 0 until FindGUIDefaultSkin has loaded it. It stays set when the skin is
// destroyed; only the remembered object and wrapper are cleared then.
int32_t gDefaultSkin = 0;
// The skin's look-up failed once (and logged why): it is not tried again.
bool gDefaultSkinMissing = false;
// The skin object and the wrapper found for it last: handed back while the
// skin lives and that is still its wrapper (the skin's destruction clears
// both). Static storage, where the collector looks.
Object* gDefaultSkinObject = nullptr;
ScriptingObject gDefaultSkinWrapper = nullptr;

// Runs as an event callback of the skin object. DefaultSkin dereferences gDefaultSkinObject on its
// fast path, so the pointer has to be gone before the object is.
void ForgetDefaultSkinWrapper(void*, Object*, const int eventType)
{
    // Other events of the object leave the remembered pair in place.
    if (eventType != kObjectWillBeDestroyedEvent)
        return;
    gDefaultSkinObject = nullptr;
    gDefaultSkinWrapper = nullptr;
}

// Remembers the pair only when wrapper and object point at each other. In the other cases nothing
// is stored, and the next DefaultSkin call takes the slow path again.
void RememberDefaultSkinWrapper(const ScriptingObject wrapper)
{
    Object* const skin = GetCachedPtrFromScriptingWrapper(wrapper);
    if (skin == nullptr || skin->GetCachedScriptingObject() != wrapper)
        return;
    // The same skin can come through here again, for instance after its wrapper was replaced; the
    // check keeps the callback from being added twice.
    if (!skin->HasEvent(&ForgetDefaultSkinWrapper, nullptr))
        skin->AddEvent(&ForgetDefaultSkinWrapper, nullptr);
    gDefaultSkinObject = skin;
    gDefaultSkinWrapper = wrapper;
}

// Declared ahead because DefaultSkin calls it; the body stands in the second unnamed namespace
// below, which within one source file is the same namespace.
ScriptingObject FindGUIDefaultSkin(BuiltinResourceManager* resources);

// GetGUIDefaultSkin, inline in the calls that answer it.
[[gnu::always_inline]] inline ScriptingObject DefaultSkin()
{
    const Object* const skin = gDefaultSkinObject;
    // The skin can live on while its wrapper changes, so a live object is not enough: the wrapper
    // it holds now must still be the remembered one.
    if (skin != nullptr && skin->GetCachedScriptingObject() == gDefaultSkinWrapper) [[likely]]
        return gDefaultSkinWrapper;
    BuiltinResourceManager* resources = nullptr;
    // Once the ID is known the manager is not needed, and FindGUIDefaultSkin gets a null it does
    // not read.
    if (gDefaultSkin == 0)
    {
        resources = GetBuiltinResourceManagerPtr();
        // A manager that does not exist yet gives null without setting gDefaultSkinMissing, so a
        // later call tries again. A skin that was looked for and not found gives null from then
        // on.
        if (resources == nullptr || gDefaultSkinMissing)
            return nullptr;
    }
    return FindGUIDefaultSkin(resources);
}

// Every call below runs inside a GUI pass, which has made the states; outside
// one they answer neutral values rather than touching a missing state.
DisplayGUIState* State()
{
    // Null means no GUI state is current; the callers test for it and fall back to their neutral
    // value.
    return GetCurrentGUIState();
}

// ---- GUI ----

void GUI_INTERNAL_get_color(ColorRGBAf* const value)
{
    // Outside a GUI pass the colour is opaque white, which leaves colours unchanged when
    // multiplied in.
    DisplayGUIState* const state = State();
    *ScriptingArgumentCheckNotNull(value) = state != nullptr ? state->color : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

// The flag is kept as a number in the state: nonzero reads as true, and without a state the answer
// is false.
bool GUI_get_changed()
{
    const DisplayGUIState* const state = State();
    return state != nullptr && state->changed != 0;
}

// Without a state the value is dropped, so get_changed still answers false afterwards.
void GUI_set_changed(const bool value)
{
    if (DisplayGUIState* const state = State())
        state->changed = value ? 1 : 0;
}

// A fixed answer that depends on no state.
bool GUI_get_usePageScrollbars()
{
    return true;
}

// Does nothing, but is registered so that the managed method has a native function to call.
void GUI_InternalRepaintEditorWindow()
{
}

// ---- GUILayoutUtility: no immediate-mode windows here ----

void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(const int32_t, Rectf* const value)
{
    *ScriptingArgumentCheckNotNull(value) = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Ignores the window ID and the rectangle, in keeping with GetWindowRect above, which answers an
// empty rectangle for every window.
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(const int32_t, const Rectf*)
{
}

// ---- GUISettings ----

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// ---- GUIUtility ----

float GUIUtility_Internal_GetPixelsPerPoint()
{
    const DisplayGUIState* const state = State();
    // The neutral value 1 makes one point equal one pixel.
    return state != nullptr ? state->pixelsPerPoint : 1.0f;
}

// Answers 0 without a state; within a pass the ID comes from the current display's state, given
// the hint and the focus type.
int32_t GUIUtility_GetControlID(const int32_t hint, const int32_t focusType)
{
    DisplayGUIState* const state = State();
    return state != nullptr ? state->GetControlID(hint, focusType) : 0;
}

// The rectangle must not be null but has no influence on the ID: the call goes on to
// GUIUtility_GetControlID, so both forms draw their IDs from the same place.
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(const int32_t hint, const int32_t focusType,
                                                            const Rectf* const rect)
{
    ScriptingArgumentCheckNotNull(rect);
    return GUIUtility_GetControlID(hint, focusType);
}

// The hot control lives in the shared control ID state, unlike the keyboard control below, which
// belongs to the current display's state. Setting one does not touch the other.
int32_t GUIUtility_Internal_GetHotControl()
{
    const SharedControlIDState* const shared = GetSharedControlIDState();
    return shared != nullptr ? shared->hotControl : 0;
}

void GUIUtility_Internal_SetHotControl(const int32_t value)
{
    if (SharedControlIDState* const shared = GetSharedControlIDState())
        shared->hotControl = value;
}

int32_t GUIUtility_get_keyboardControl()
{
    const DisplayGUIState* const state = State();
    return state != nullptr ? state->keyboardControl : 0;
}

// Only the current display's state is changed; with none the value is dropped.
void GUIUtility_set_keyboardControl(const int32_t value)
{
    if (DisplayGUIState* const state = State())
        state->keyboardControl = value;
}

// Made from a C string, so the managed text ends at the first null character.
ScriptingString GUIUtility_get_systemCopyBuffer()
{
    return ScriptingStringNew(gCopyBuffer.c_str());
}

// A null string empties the buffer. The text is copied through a C string, so it is cut at an
// embedded null character: "ab", a null and "cd" would keep only "ab".
void GUIUtility_set_systemCopyBuffer(const ScriptingStringArg value)
{
    gCopyBuffer = value.IsNull() ? std::string() : std::string(value.ToCpp().c_str());
}

// The integer argument is ignored: the same skin is answered for whatever value the managed side
// passes.
ScriptingObject GUIUtility_Internal_GetDefaultSkin(const int32_t)
{
    return DefaultSkin();
}

// Kept out of line and marked cold so that the check in the caller costs a compare and a branch,
// with the raising code away from the usual path. It does not return, so the caller needs no
// return statement after it.
[[noreturn, gnu::noinline, gnu::cold]] void RaiseNotInOnGUI()
{
    RaiseArgumentException("%s", "You can only call GUI functions from inside OnGUI.");
}

// The skin step of BeginGUI in one call: outside an OnGUI call it raises what
// the managed OnGUI check raises, within one it answers the default skin.
ScriptingObject GUIUtility_Internal_GetDefaultSkinInOnGUI(const int32_t)
{
    const DisplayGUIState* const state = State();
    // A state alone is not enough: the depth must be at least 1. At depth 0 the state exists but
    // no OnGUI call is running, and the call raises.
    if (state == nullptr || state->guiDepth <= 0) [[unlikely]]
        RaiseNotInOnGUI();
    return DefaultSkin();
}

// Nothing is unwound here; the entry exists for the managed call.
void GUIUtility_Internal_ExitGUI()
{
}

// Reads the same depth that Internal_GetDefaultSkinInOnGUI tests, with 0 standing for both no
// state and not inside an OnGUI call.
int32_t GUIUtility_Internal_GetGUIDepth()
{
    const DisplayGUIState* const state = State();
    return state != nullptr ? state->guiDepth : 0;
}

void GUIUtility_set_mouseUsed(const bool value)
{
    if (DisplayGUIState* const state = State())
        state->mouseUsed = value ? 1 : 0;
}

// This flag goes to the input manager, not to the GUI state, so it can be set outside a GUI pass
// too; without a manager it is dropped.
void GUIUtility_set_textFieldInput(const bool value)
{
    if (InputManager* const input = GetInputManagerPtr())
        input->SetTextFieldInput(value);
}

// ---- GUIClip: the current state's clip stack ----

ClipStack* Clip()
{
    // Points into the state itself, so it is for use within the current call and not to be kept.
    DisplayGUIState* const state = State();
    return state != nullptr ? &state->clip : nullptr;
}

// Null exactly when Clip() is null, since both ask for the same state. The clip calls below rely
// on this: once Clip() has given a stack they dereference the event without a test of their own.
InputEvent* CurrentEvent()
{
    DisplayGUIState* const state = State();
    return state != nullptr ? &state->GetCurrentEvent() : nullptr;
}

void GUIClip_INTERNAL_CALL_Push(const Rectf* const screenRect, const Vector2f* const scrollOffset,
                                const Vector2f* const renderOffset, const bool resetOffset)
{
    // The three pointers are checked before the state is asked for, so a null argument raises even
    // outside a GUI pass, where the push itself would do nothing.
    ScriptingArgumentCheckNotNull(screenRect);
    ScriptingArgumentCheckNotNull(scrollOffset);
    ScriptingArgumentCheckNotNull(renderOffset);
    if (ClipStack* const clip = Clip())
        clip->Push(*CurrentEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset);
}

// Takes the current event along like Push and Reapply, as the stack's changes are made together
// with the event.
void GUIClip_Pop()
{
    if (ClipStack* const clip = Clip())
        clip->Pop(*CurrentEvent());
}

void GUIClip_Reapply()
{
    if (ClipStack* const clip = Clip())
        clip->Reapply(*CurrentEvent());
}

// Answers an empty rectangle without a state, as the topmost and visible rectangle calls below do.
void GUIClip_INTERNAL_CALL_GetTopRect(Rectf* const value)
{
    const ClipStack* const clip = Clip();
    *ScriptingArgumentCheckNotNull(value) = clip != nullptr ? clip->GetTopRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Answers whether the mouse is inside the clip, not whether clipping is switched on. Without a
// state it is false.
bool GUIClip_get_enabled()
{
    const ClipStack* const clip = Clip();
    return clip != nullptr && clip->IsMouseInside();
}

// The point is both input and output. Without a state it is left as it came, so the caller gets
// its own coordinates back; the other Clip and Unclip calls for points and rectangles work the
// same way.
void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* const point)
{
    Vector2f& value = *ScriptingArgumentCheckNotNull(point);
    if (const ClipStack* const clip = Clip())
        value = clip->Unclip(value);
}

void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* const point)
{
    // Bound before the stack is looked at, so a null pointer raises whether or not a pass is
    // running.
    Vector2f& value = *ScriptingArgumentCheckNotNull(point);
    if (const ClipStack* const clip = Clip())
        value = clip->Clip(value);
}

void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* const rect)
{
    Rectf& value = *ScriptingArgumentCheckNotNull(rect);
    if (const ClipStack* const clip = Clip())
        value = clip->Unclip(value);
}

void GUIClip_INTERNAL_CALL_Internal_Clip_Rect(Rectf* const rect)
{
    Rectf& value = *ScriptingArgumentCheckNotNull(rect);
    if (const ClipStack* const clip = Clip())
        value = clip->Clip(value);
}

void GUIClip_INTERNAL_get_topmostRect(Rectf* const value)
{
    const ClipStack* const clip = Clip();
    *ScriptingArgumentCheckNotNull(value) = clip != nullptr ? clip->GetTopmostRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

void GUIClip_INTERNAL_get_visibleRect(Rectf* const value)
{
    const ClipStack* const clip = Clip();
    *ScriptingArgumentCheckNotNull(value) = clip != nullptr ? clip->GetVisibleRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

// Without a state the result is the identity, which leaves points where they are, so the caller
// does not end up with an unset matrix.
void GUIClip_INTERNAL_CALL_GetMatrix(Matrix4x4f* const value)
{
    const ClipStack* const clip = Clip();
    Matrix4x4f& out = *ScriptingArgumentCheckNotNull(value);
    if (clip != nullptr)
        out = clip->GetMatrix();
    else
        out.SetIdentity();
}

// Hands over the current event as the other changes to the stack do; outside a pass the matrix is
// checked for null and otherwise ignored.
void GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* const value)
{
    ScriptingArgumentCheckNotNull(value);
    if (ClipStack* const clip = Clip())
        clip->SetMatrix(*CurrentEvent(), *value);
}

// Without a state the position is (0, 0), which a caller cannot tell from a mouse that is really
// there.
void GUIClip_Internal_GetAbsoluteMousePosition(Vector2f* const value)
{
    const ClipStack* const clip = Clip();
    *ScriptingArgumentCheckNotNull(value) = clip != nullptr ? clip->GetAbsoluteMousePosition() : Vector2f(0.0f, 0.0f);
}

// ---- GUIStyleState ----

GUIStyleState& StateOf(const ScriptingPtrArg self)
{
    // The record is either one made by Init or a member of a GUIStyle handed out by
    // GetStyleStatePtr; the code that reads and writes it does not need to know which.
    return *self.GetRef<GUIStyleState>();
}

// Stores a new record in the managed object's slot. The memory label must stay the one that
// Cleanup deletes with.
void GUIStyleState_Init(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr)
        RaiseNullException("%s", "GetRef");
    *slot = NewWithLabel<GUIStyleState>(MemoryLabel::EditorGui);
}

// Frees a record that Init made. A missing slot or an empty one is passed over quietly, and the
// slot is emptied afterwards, so a second call finds nothing to delete.
void GUIStyleState_Cleanup(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<GUIStyleState*>(*slot), MemoryLabel::EditorGui);
    *slot = nullptr;
}

// The identifier of a live engine object, 0 for null or a destroyed one.
int32_t LiveInstanceID(const ScriptingObjectArg object)
{
    return object.GetCachedPtr() != nullptr ? object.GetInstanceID() : 0;
}

// The texture is kept as an instance ID and not as a pointer. A null or destroyed texture is
// stored as 0, so the style does not carry the ID of a dead object.
void GUIStyleState_SetBackgroundInternal(const ScriptingPtrArg self, const ScriptingObjectArg texture)
{
    StateOf(self).m_Background.m_InstanceID = LiveInstanceID(texture);
}

// Looks the wrapper up by ID; GetBackgroundInternalFromDeserialization below is the variant that
// accepts only what is already loaded.
ScriptingObject GUIStyleState_GetBackgroundInternal(const ScriptingPtrArg self)
{
    return GetScriptingWrapperForInstanceID(StateOf(self).m_Background.m_InstanceID, nullptr, 0);
}

// Only an object already in memory: the loading thread may ask.
ScriptingObject WrapperIfLoaded(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // An object that is not in memory gives null here and is not loaded for the caller.
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

ScriptingObject GUIStyleState_GetBackgroundInternalFromDeserialization(const ScriptingPtrArg self)
{
    return WrapperIfLoaded(StateOf(self).m_Background.m_InstanceID);
}

void GUIStyleState_INTERNAL_set_textColor(const ScriptingPtrArg self, const ColorRGBAf* const value)
{
    StateOf(self).m_TextColor = *ScriptingArgumentCheckNotNull(value);
}

void GUIStyleState_INTERNAL_get_textColor(const ScriptingPtrArg self, ColorRGBAf* const value)
{
    *ScriptingArgumentCheckNotNull(value) = StateOf(self).m_TextColor;
}

// ---- GUIStyle: the record ----

GUIStyle& StyleOf(const ScriptingPtrArg self)
{
    // The reference holds until the record behind it is replaced by Init or InitCopy or freed by
    // Cleanup or ReleaseManagedStyleRecords, so it is for use within one call only.
    return *self.GetRef<GUIStyle>();
}

// The m_Ptr slots of the managed styles that own a record. A style owns its
// record from Init to its finalizer, but styles held for the whole run (the
// error style, the skins' styles) are never finalized: the records still
// owned when the GUI shuts down are released then. Styles are made on the
// loading thread too.
std::mutex gOwnedStyleSlotsMutex;
// Holds the slots' addresses, not the records, so that shutdown can free a record and also empty
// the managed field that points to it. A tracked slot must therefore stay at its address. Every
// access takes the mutex above.
std::vector<void**> gOwnedStyleSlots;

// Removes one entry by moving the last one into its place, which spares shifting the rest but does
// not keep the order: taking B out of A, B, C, D leaves A, D, C. A slot that is not in the list is
// ignored.
void UntrackStyleSlot(void** const slot)
{
    const std::lock_guard<std::mutex> lock(gOwnedStyleSlotsMutex);
    const auto found = std::find(gOwnedStyleSlots.begin(), gOwnedStyleSlots.end(), slot);
    if (found == gOwnedStyleSlots.end())
        return;
    *found = gOwnedStyleSlots.back();
    gOwnedStyleSlots.pop_back();
}

// Readies a slot for a new record: it comes back empty and off the list. SetStyleRecord needs
// that, because it appends without looking for duplicates; a slot listed twice would still be
// there after Cleanup removed one entry.
void** StyleSlot(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr)
        RaiseNullException("%s", "GetRef");
    // A style can be initialised again while it owns a record. The old one is freed here, since
    // overwriting the pointer would leak it.
    if (*slot != nullptr)
    {
        DeleteWithLabel(static_cast<GUIStyle*>(*slot), MemoryLabel::EditorGui);
        UntrackStyleSlot(slot);
    }
    *slot = nullptr;
    return slot;
}

// Expects a slot fresh from StyleSlot. Storing the record and listing the slot belong together: a
// record whose slot is not listed would not be freed at shutdown.
void SetStyleRecord(void** const slot, GUIStyle* const record)
{
    *slot = record;
    const std::lock_guard<std::mutex> lock(gOwnedStyleSlotsMutex);
    gOwnedStyleSlots.push_back(slot);
}

void GUIStyle_Init(const ScriptingPtrArg self)
{
    // The slot is fetched first, so a null self raises before a record is allocated that nobody
    // would own.
    void** const slot = StyleSlot(self);
    SetStyleRecord(slot, NewWithLabel<GUIStyle>(MemoryLabel::EditorGui));
}

// The new record is constructed from the other style's, and self then owns a record of its own:
// later changes to one style do not show in the other.
void GUIStyle_InitCopy(const ScriptingPtrArg self, const ScriptingPtrArg other)
{
    const GUIStyle& source = StyleOf(other);
    void** const slot = StyleSlot(self);
    SetStyleRecord(slot, NewWithLabel<GUIStyle>(MemoryLabel::EditorGui, source));
}

// Called for a style's finalizer, which Mono runs on its own thread; this is another reason why
// the slot list is locked. After ReleaseManagedStyleRecords the slot is empty, so a late finalizer
// returns at the test below.
void GUIStyle_Cleanup(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<GUIStyle*>(*slot), MemoryLabel::EditorGui);
    *slot = nullptr;
    UntrackStyleSlot(slot);
}

ScriptingString GUIStyle_get_name(const ScriptingPtrArg self)
{
    return ScriptingStringNew(StyleOf(self).m_Name.c_str());
}

void GUIStyle_set_name(const ScriptingPtrArg self, const ScriptingStringArg value)
{
    GUIStyle& style = StyleOf(self);
    // A null name is stored as an empty one, so get_name gives back an empty string and not null.
    if (value.IsNull())
        style.m_Name.clear();
    else
        style.m_Name = value.ToCpp().c_str();
}

// The table's order is the managed side's numbering and must not be changed: 0 to 3 are the plain
// states, 4 to 7 the same four in their On form. Index 5, for example, gives m_OnHover, which is
// hover (1) plus 4.
GUIStyleState* StateAt(GUIStyle& style, const int32_t index)
{
    GUIStyleState* const states[] = {&style.m_Normal,   &style.m_Hover,   &style.m_Active,   &style.m_Focused,
                                     &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused};
    // Must come before the look-up, as the index arrives unchecked from managed code and would
    // otherwise read past the table.
    if (index < 0 || index > 7)
        RaiseArgumentException("GUIStyle state index %d is outside 0 to 7", index);
    return states[index];
}

// Indexes follow the managed numbering: 0 border, 1 margin, 2 padding, 3 overflow. Other values
// raise before the table is read.
RectOffset* OffsetAt(GUIStyle& style, const int32_t index)
{
    RectOffset* const offsets[] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    if (index < 0 || index > 3)
        RaiseArgumentException("GUIStyle offset index %d is outside 0 to 3", index);
    return offsets[index];
}

// The address is that of a member inside the style's record. It dies with the record, and a
// managed object built on it must not pass it to GUIStyleState_Cleanup, which would delete memory
// that was not allocated by itself.
intptr_t GUIStyle_GetStyleStatePtr(const ScriptingPtrArg self, const int32_t index)
{
    return reinterpret_cast<intptr_t>(StateAt(StyleOf(self), index));
}

// Copies the whole state into the style, so the source can be changed or freed afterwards without
// affecting it. The target is found first: a wrong index raises before the source is looked at.
void GUIStyle_AssignStyleState(const ScriptingPtrArg self, const int32_t index, const intptr_t source)
{
    GUIStyleState* const target = StateAt(StyleOf(self), index);
    *target = *reinterpret_cast<const GUIStyleState*>(ScriptingArgumentCheckNotNull(source));
}

// As with the style states, the address points into the record and is valid only as long as that
// record.
intptr_t GUIStyle_GetRectOffsetPtr(const ScriptingPtrArg self, const int32_t index)
{
    return reinterpret_cast<intptr_t>(OffsetAt(StyleOf(self), index));
}

// Copies the offsets by value, so the style keeps no tie to the source.
void GUIStyle_AssignRectOffset(const ScriptingPtrArg self, const int32_t index, const intptr_t source)
{
    RectOffset* const target = OffsetAt(StyleOf(self), index);
    *target = *reinterpret_cast<const RectOffset*>(ScriptingArgumentCheckNotNull(source));
}

// What automatic layout reads of a style, in the managed side's layout of
// the struct: the fixed sizes, the stretch flags, the margin, the word wrap
// and the image position.
struct GUIStyleLayoutSettings
{
    // Written directly into managed memory, so the order and size of the fields are a contract:
    // the two floats and two integers fill the first 16 bytes and the margin starts at byte 16.
    // Flags are 32-bit integers here, not one-byte bools.
    float fixedWidth;
    float fixedHeight;
    int32_t stretchWidth;
    int32_t stretchHeight;
    RectOffset margin;
    int32_t wordWrap;
    int32_t imagePosition;
};

// Gathers in one call what the managed layout code would otherwise fetch through a separate call
// per property. It is a snapshot: later changes to the style do not reach it.
void GUIStyle_Internal_GetLayoutSettings(const ScriptingPtrArg self, GUIStyleLayoutSettings* const settings)
{
    const GUIStyle& style = StyleOf(self);
    settings->fixedWidth = style.m_FixedWidth;
    settings->fixedHeight = style.m_FixedHeight;
    settings->stretchWidth = style.m_StretchWidth ? 1 : 0;
    settings->stretchHeight = style.m_StretchHeight ? 1 : 0;
    settings->margin = style.m_Margin;
    settings->wordWrap = style.m_WordWrap ? 1 : 0;
    settings->imagePosition = style.m_ImagePosition;
}

// clang-format off
int32_t GUIStyle_get_imagePosition(const ScriptingPtrArg self) { return StyleOf(self).m_ImagePosition; }
// Image position, alignment, clipping and font style cross as plain integers and are stored as
// given; the setters do not test the range.
void GUIStyle_set_imagePosition(const ScriptingPtrArg self, const int32_t value) { StyleOf(self).m_ImagePosition = value; }
int32_t GUIStyle_get_alignment(const ScriptingPtrArg self) { return StyleOf(self).m_Alignment; }
void GUIStyle_set_alignment(const ScriptingPtrArg self, const int32_t value) { StyleOf(self).m_Alignment = value; }
bool GUIStyle_get_wordWrap(const ScriptingPtrArg self) { return StyleOf(self).m_WordWrap; }
void GUIStyle_set_wordWrap(const ScriptingPtrArg self, const bool value) { StyleOf(self).m_WordWrap = value; }
int32_t GUIStyle_get_clipping(const ScriptingPtrArg self) { return StyleOf(self).m_TextClipping; }
void GUIStyle_set_clipping(const ScriptingPtrArg self, const int32_t value) { StyleOf(self).m_TextClipping = value; }
float GUIStyle_get_fixedWidth(const ScriptingPtrArg self) { return StyleOf(self).m_FixedWidth; }
void GUIStyle_set_fixedWidth(const ScriptingPtrArg self, const float value) { StyleOf(self).m_FixedWidth = value; }
float GUIStyle_get_fixedHeight(const ScriptingPtrArg self) { return StyleOf(self).m_FixedHeight; }
void GUIStyle_set_fixedHeight(const ScriptingPtrArg self, const float value) { StyleOf(self).m_FixedHeight = value; }
bool GUIStyle_get_stretchWidth(const ScriptingPtrArg self) { return StyleOf(self).m_StretchWidth; }
void GUIStyle_set_stretchWidth(const ScriptingPtrArg self, const bool value) { StyleOf(self).m_StretchWidth = value; }
bool GUIStyle_get_stretchHeight(const ScriptingPtrArg self) { return StyleOf(self).m_StretchHeight; }
void GUIStyle_set_stretchHeight(const ScriptingPtrArg self, const bool value) { StyleOf(self).m_StretchHeight = value; }
int32_t GUIStyle_get_fontSize(const ScriptingPtrArg self) { return StyleOf(self).m_FontSize; }
void GUIStyle_set_fontSize(const ScriptingPtrArg self, const int32_t value) { StyleOf(self).m_FontSize = value; }
int32_t GUIStyle_get_fontStyle(const ScriptingPtrArg self) { return StyleOf(self).m_FontStyle; }
void GUIStyle_set_fontStyle(const ScriptingPtrArg self, const int32_t value) { StyleOf(self).m_FontStyle = value; }
bool GUIStyle_get_richText(const ScriptingPtrArg self) { return StyleOf(self).m_RichText; }
void GUIStyle_set_richText(const ScriptingPtrArg self, const bool value) { StyleOf(self).m_RichText = value; }
// clang-format on

void GUIStyle_INTERNAL_get_contentOffset(const ScriptingPtrArg self, Vector2f* const value)
{
    *ScriptingArgumentCheckNotNull(value) = StyleOf(self).m_ContentOffset;
}

// The offset is copied into the record, so the caller's vector need not outlive the call.
void GUIStyle_INTERNAL_set_contentOffset(const ScriptingPtrArg self, const Vector2f* const value)
{
    StyleOf(self).m_ContentOffset = *ScriptingArgumentCheckNotNull(value);
}

void GUIStyle_INTERNAL_get_Internal_clipOffset(const ScriptingPtrArg self, Vector2f* const value)
{
    *ScriptingArgumentCheckNotNull(value) = StyleOf(self).m_ClipOffset;
}

void GUIStyle_INTERNAL_set_Internal_clipOffset(const ScriptingPtrArg self, const Vector2f* const value)
{
    StyleOf(self).m_ClipOffset = *ScriptingArgumentCheckNotNull(value);
}

// Stored as an instance ID like the background texture; clearing the font, or giving a destroyed
// one, stores 0.
void GUIStyle_SetFontInternal(const ScriptingPtrArg self, const ScriptingObjectArg font)
{
    StyleOf(self).m_Font.m_InstanceID = LiveInstanceID(font);
}

ScriptingObject GUIStyle_GetFontInternal(const ScriptingPtrArg self)
{
    return GetScriptingWrapperForInstanceID(StyleOf(self).m_Font.m_InstanceID, nullptr, 0);
}

// Gives null for a font that is not yet in memory, where GetFontInternal looks the wrapper up by
// ID.
ScriptingObject GUIStyle_GetFontInternalDuringLoadingThread(const ScriptingPtrArg self)
{
    return WrapperIfLoaded(StyleOf(self).m_Font.m_InstanceID);
}

// One font for all styles, kept as an ID and read by native code through GetGUIStyleDefaultFont.
// Passing null puts it back to 0.
void GUIStyle_SetDefaultFont(const ScriptingObjectArg font)
{
    gDefaultFont = LiveInstanceID(font);
}

// The offset is the time of the last input on the current display, so it moves with each new
// input. Without a dispatcher it is 0.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    const OnGUIDispatcher* const dispatcher = GetOnGUIDispatcher();
    return dispatcher != nullptr ? dispatcher->GetLastInputTime(GetCurrentGUIDisplay()) : 0.0f;
}
// ---- GUIStyle: contents and measuring ----

// Field offsets of DerozEngine.GUIContent, found once by name.
struct ContentLayout
{
    // -1 marks a field that was not found; ReadReference turns it into a null reference, so that
    // part of the content counts as empty.
    int text = -1;
    int image = -1;
    int tooltip = -1;
    bool resolved = false;
};

// The search by name runs until the class is found and its result is then kept for the run. If the
// class cannot be found yet, the layout goes back unresolved with its offsets at -1, and the next
// call searches again.
const ContentLayout& GetContentLayout()
{
    static ContentLayout layout;
    if (layout.resolved)
        return layout;
    const ScriptingClass klass = OptionalScriptingClass("DerozEngine.dll", "DerozEngine", "GUIContent");
    if (klass == nullptr)
        return layout;
    const int count = ScriptingClassGetFieldCount(klass);
    for (int index = 0; index < count; ++index)
    {
        const ScriptingField field = ScriptingClassGetField(klass, index);
        // The names must match the managed class's private fields. A field renamed there is not
        // reported here: its offset stays -1 and its text or image reads as missing.
        const std::string name = ScriptingFieldGetName(field);
        if (name == "m_Text")
            layout.text = ScriptingFieldGetOffset(field);
        else if (name == "m_Image")
            layout.image = ScriptingFieldGetOffset(field);
        else if (name == "m_Tooltip")
            layout.tooltip = ScriptingFieldGetOffset(field);
    }
    // Set even when a field was not found, because a loaded class does not change its fields and
    // another search would give the same result.
    layout.resolved = true;
    return layout;
}

// Reads a reference field straight from the object's memory, with the offset counted from the
// object's start. The object must not be null: only the offset is tested, and ConvertContent turns
// a null content away before calling.
ScriptingObject ReadReference(const ScriptingObject object, const int offset)
{
    if (offset < 0)
        return nullptr;
    ScriptingObject value;
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof(value));
    return value;
}

// False, after the warning, for a null content.
bool IsContentGiven(const ScriptingObject content)
{
    // The macro logs the warning and returns false from this function, so the line below is
    // reached only for a content that is there.
    WarningAndReturnValueIf(content == nullptr, "GUIContent is null. Use GUIContent.none.", false);
    return true;
}

// The content of one call; the strings borrow the managed characters.
void ConvertContent(const ScriptingObject content, GUIContentData& data)
{
    if (!IsContentGiven(content))
    {
        // The caller's data is a static that is used again and again, so it has to be emptied;
        // otherwise a null content would show the text and image of the call before.
        data.text.SetFromManagedString(nullptr);
        data.tooltip.SetFromManagedString(nullptr);
        data.image = 0;
        return;
    }
    const ContentLayout& layout = GetContentLayout();
    // Because the characters are borrowed, the data is good only while the managed strings are
    // alive and in place, that is, within the running call.
    data.text.SetFromManagedString(ReadReference(content, layout.text));
    data.tooltip.SetFromManagedString(ReadReference(content, layout.tooltip));
    // A destroyed texture still has a managed wrapper, but one without a native object. It is
    // treated as no image, ID 0, like a null reference.
    const ScriptingObject image = ReadReference(content, layout.image);
    data.image = image != nullptr && GetCachedPtrFromScriptingWrapper(image) != nullptr
                     ? GetInstanceIDFromScriptingWrapper(image)
                     : 0;
}

// All callers share this one buffer, so a result is valid only until the next call, and two
// contents cannot be held at once. Code that needs a second one keeps its own, as the prefix label
// does.
GUIContentData& Content(const ScriptingObject content)
{
    static GUIContentData data;
    ConvertContent(content, data);
    return data;
}

// The content of a label, button or toggle, which only a repaint reads (to
// draw it): any other event leaves it unconverted and reports a null one.
GUIContentData& ControlContent(const ScriptingObject content)
{
    const DisplayGUIState* const state = GetCurrentGUIState();
    // Layout, mouse and key events skip the field look-ups and string set-up, which saves that
    // work for each control on each such event.
    if (state != nullptr && state->GetCurrentEvent().type == InputEvent::kRepaint)
        return Content(content);
    // Not filled in here, so the label, button and toggle code must not rely on the text or image
    // outside a repaint. The null check is still made, so the warning does not depend on the
    // event.
    static GUIContentData unread;
    IsContentGiven(content);
    return unread;
}

float GUIStyle_Internal_GetLineHeight(const ScriptingPtrArg self)
{
    return GetGUIStyleLineHeight(StyleOf(self));
}

void GUIStyle_Internal_CalcSize(const ScriptingPtrArg self, const ScriptingObject content, Vector2f* const value)
{
    // Measures with limits of (0, 0), where the call below passes the caller's own limits to the
    // same function.
    const GUIStyle& style = StyleOf(self);
    *ScriptingArgumentCheckNotNull(value) = CalcGUIStyleSize(style, Content(content), Vector2f(0.0f, 0.0f));
}

void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(const ScriptingPtrArg self, const ScriptingObject content,
                                                             const Vector2f* const constraints, Vector2f* const value)
{
    const GUIStyle& style = StyleOf(self);
    const Vector2f limits = *ScriptingArgumentCheckNotNull(constraints);
    *ScriptingArgumentCheckNotNull(value) = CalcGUIStyleSize(style, Content(content), limits);
}

// The height depends on the width given, as text can wrap; the width is passed on as it came.
float GUIStyle_Internal_CalcHeight(const ScriptingPtrArg self, const ScriptingObject content, const float width)
{
    const GUIStyle& style = StyleOf(self);
    return CalcGUIStyleHeight(style, Content(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(const ScriptingPtrArg self, const ScriptingObject content, float* const minWidth,
                                       float* const maxWidth)
{
    const GUIStyle& style = StyleOf(self);
    // Both results are written through references, so both pointers are checked before the
    // measuring starts.
    float& low = *ScriptingArgumentCheckNotNull(minWidth);
    float& high = *ScriptingArgumentCheckNotNull(maxWidth);
    CalcGUIStyleMinMaxWidth(style, Content(content), low, high);
}

int32_t GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(const ScriptingPtrArg self, const ScriptingStringArg text,
                                                             const float width)
{
    const GUIStyle& style = StyleOf(self);
    // A local string and not the shared content buffer, since the argument is a bare string and no
    // GUIContent. It too borrows the managed characters, so it must not outlive the call.
    UTF16String characters;
    characters.SetFromManagedString(text.string);
    return GetGUIStyleCharactersFittingWidth(style, characters, width);
}

// Goes from a character index to a position within the rectangle; Internal_GetCursorStringIndex
// below is the way back, from a position to an index. Both need the same style, rectangle and
// content to agree.
void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(const ScriptingPtrArg self, const Rectf* const rect,
                                                            const ScriptingObject content, const int32_t index,
                                                            Vector2f* const value)
{
    const GUIStyle& style = StyleOf(self);
    const Rectf& position = *ScriptingArgumentCheckNotNull(rect);
    *ScriptingArgumentCheckNotNull(value) = GetGUIStyleCursorPixelPosition(style, position, Content(content), index);
}

int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(const ScriptingPtrArg self, const Rectf* const rect,
                                                             const ScriptingObject content,
                                                             const Vector2f* const cursorPixelPosition)
{
    const GUIStyle& style = StyleOf(self);
    const Rectf& position = *ScriptingArgumentCheckNotNull(rect);
    const Vector2f& point = *ScriptingArgumentCheckNotNull(cursorPixelPosition);
    return GetGUIStyleCursorStringIndex(style, position, Content(content), point);
}
// ---- GUIStyle: drawing, and the native label, button and toggle ----

// DerozEngine.Internal_DrawArguments as the managed side passes it.
struct DrawArguments
{
    // The style's native record as a bare pointer, first in the struct. The fields are read in
    // place from the managed struct, so their order and sizes must match it.
    void* target;
    Rectf position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

void GUIStyle_Internal_Draw(const ScriptingObject content, const DrawArguments* const arguments)
{
    const DrawArguments& args = *ScriptingArgumentCheckNotNull(arguments);
    // The style comes inside the struct and not as a managed object, so StyleOf cannot be used and
    // the test for a missing record is made here, with the same message as elsewhere.
    if (args.target == nullptr)
        RaiseNullException("%s", "GetRef");
    const GUIStyle& style = *static_cast<const GUIStyle*>(args.target);
    DrawGUIStyle(style, args.position, Content(content), args.isHover != 0, args.isActive != 0, args.on != 0,
                 args.hasKeyboardFocus != 0);
}

// Passes a control ID in place of the ready-made hover, active and focus flags that Internal_Draw
// takes; only the on flag comes from the caller.
void GUIStyle_INTERNAL_CALL_Internal_Draw2(const ScriptingPtrArg self, const Rectf* const position,
                                           const ScriptingObject content, const int32_t controlID, const bool on)
{
    const GUIStyle& style = StyleOf(self);
    const Rectf& rect = *ScriptingArgumentCheckNotNull(position);
    DrawGUIStyleWithControlID(style, rect, Content(content), controlID, on);
}

void GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(const ScriptingPtrArg self, const Rectf* const position,
                                                     const ScriptingObject content, const int32_t controlID,
                                                     const bool on)
{
    // A buffer of its own, so that converting the prefix does not overwrite the content held in
    // the buffer of Content(), nor the other way round.
    static GUIContentData prefix;
    const GUIStyle& style = StyleOf(self);
    const Rectf& rect = *ScriptingArgumentCheckNotNull(position);
    ConvertContent(content, prefix);
    DrawGUIStyleWithControlID(style, rect, prefix, controlID, on);
}

// The index is a position in the content's text, which the drawing turns into a place; rectangle
// and colour are checked before the content is converted.
void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(const ScriptingPtrArg self, const Rectf* const position,
                                                const ScriptingObject content, const int32_t index,
                                                const ColorRGBAf* const cursorColor)
{
    const GUIStyle& style = StyleOf(self);
    const Rectf& rect = *ScriptingArgumentCheckNotNull(position);
    const ColorRGBAf& color = *ScriptingArgumentCheckNotNull(cursorColor);
    DrawGUIStyleCursor(style, rect, Content(content), index, color);
}

// DerozEngine.Internal_DrawWithTextSelectionArguments.
struct DrawWithTextSelectionArguments
{
    // Laid out like DrawArguments at the start, but the selection's range and the colours stand
    // between the rectangle and the flags, so the two structs cannot be read through each other.
    void* target;
    Rectf position;
    int32_t firstPos;
    int32_t lastPos;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

void GUIStyle_Internal_DrawWithTextSelection(const ScriptingObject content,
                                             const DrawWithTextSelectionArguments* const arguments)
{
    const DrawWithTextSelectionArguments& args = *ScriptingArgumentCheckNotNull(arguments);
    if (args.target == nullptr)
        RaiseNullException("%s", "GetRef");
    // The arguments do not follow the struct's order: the flags go first, then the range, then the
    // colours. With neighbours of the same type, such as firstPos and lastPos, a swap would still
    // compile.
    DrawGUIStyleWithTextSelection(*static_cast<const GUIStyle*>(args.target), args.position, Content(content),
                                  args.isHover != 0, args.isActive != 0, args.on != 0, args.hasKeyboardFocus != 0,
                                  args.drawSelectionAsComposition != 0, args.firstPos, args.lastPos, args.cursorColor,
                                  args.selectionColor);
}

// Rectangle and style are resolved first, so a bad argument raises on every event, while the
// content is converted only for a repaint.
void GUI_INTERNAL_CALL_DoLabel(const Rectf* const position, const ScriptingObject content, const ScriptingPtrArg style)
{
    const Rectf& rect = *ScriptingArgumentCheckNotNull(position);
    const GUIStyle& record = StyleOf(style);
    DoGUILabel(rect, ControlContent(content), record);
}

// The result is whatever DoGUIButton reports for the current event; the content given to it
// outside a repaint is the unread one.
bool GUI_INTERNAL_CALL_DoButton(const Rectf* const position, const ScriptingObject content, const ScriptingPtrArg style)
{
    const Rectf& rect = *ScriptingArgumentCheckNotNull(position);
    const GUIStyle& record = StyleOf(style);
    return DoGUIButton(rect, ControlContent(content), record);
}

// Unlike the button, the toggle gets its control ID from the managed side. The current value goes
// in and the value to use from now on comes back; nothing is stored here.
bool GUI_INTERNAL_CALL_DoToggle(const Rectf* const position, const int32_t controlID, const bool value,
                                const ScriptingObject content, const ScriptingPtrArg style)
{
    const Rectf& rect = *ScriptingArgumentCheckNotNull(position);
    const GUIStyle& record = StyleOf(style);
    return DoGUIToggle(rect, controlID, value, ControlContent(content), record);
}
} // namespace

namespace
{
// The skin's wrapper, the skin loaded first when it was not yet (resources
// given then), and the wrapper remembered.
[[gnu::noinline]] ScriptingObject FindGUIDefaultSkin(BuiltinResourceManager* const resources)
{
    // The manager is used only in this branch, so it must not be null while the ID is 0;
    // DefaultSkin sees to that. With the ID known, only the wrapper is looked up again.
    if (gDefaultSkin == 0)
    {
        // The skin's script first: a script component cannot load its script
        // while it is being read itself.
        resources->GetResource(kDefaultSkinScriptClassID, kDefaultSkinScriptName);
        Object* const skin = resources->GetResource(kDefaultSkinClassID, kDefaultSkinName);
        if (skin == nullptr)
        {
            // Stops the search for the rest of the run; without it each GUI call that needs the
            // skin would search and log again.
            gDefaultSkinMissing = true;
            return nullptr;
        }
        gDefaultSkin = skin->GetInstanceID();
    }
    const ScriptingObject wrapper = GetScriptingWrapperForInstanceID(gDefaultSkin, nullptr, 0);
    // A null wrapper is not remembered, but the ID stays, so the next call looks again without
    // loading the skin anew.
    if (wrapper != nullptr)
        RememberDefaultSkinWrapper(wrapper);
    return wrapper;
}
} // namespace

// The entry for other native code; the managed calls use the inlined DefaultSkin directly and get
// the same answer.
ScriptingObject GetGUIDefaultSkin()
{
    return DefaultSkin();
}

// Frees each record still owned and empties its slot, so a finalizer that runs later finds null
// and does not free it again.
void ReleaseManagedStyleRecords()
{
    const std::lock_guard<std::mutex> lock(gOwnedStyleSlotsMutex);
    // The entries are not taken out one by one: UntrackStyleSlot would lock the mutex already held
    // here, and would change the list while it is being walked.
    for (void** const slot : gOwnedStyleSlots)
    {
        DeleteWithLabel(static_cast<GUIStyle*>(*slot), MemoryLabel::EditorGui);
        *slot = nullptr;
    }
    // Clearing alone keeps the vector's memory; the second call asks for that to be given back
    // too.
    gOwnedStyleSlots.clear();
    gOwnedStyleSlots.shrink_to_fit();
}

// The pointer belongs to the buffer and is valid only until the next write to it, from native or
// managed code. Callers that keep the text must copy it.
const char* GetGUICopyBuffer()
{
    return gCopyBuffer.c_str();
}

// A null text empties the buffer, since a std::string cannot be assigned from a null pointer.
void SetGUICopyBuffer(const char* const text)
{
    gCopyBuffer = text != nullptr ? text : "";
}

// An instance ID, not a pointer; 0 means that no default font has been set.
int32_t GetGUIStyleDefaultFont()
{
    return gDefaultFont;
}

// Builds both names from the same two words: GUIClip and Pop give "DerozEngine.GUIClip::Pop" and
// &GUIClip_Pop. A missing C++ function stops the build, but the compiler cannot compare the
// parameters with the managed declaration, so these have to be kept in step by hand.
#define DEROZ_GUI_CALL(klass, name) RegisterInternalCall("DerozEngine." #klass "::" #name, &klass##_##name)

// Must run before managed code makes the first of these calls. A new binding needs a function
// named class, underscore, method, and a line here.
void RegisterGUIBindings()
{
    DEROZ_GUI_CALL(GUI, INTERNAL_get_color);
    DEROZ_GUI_CALL(GUI, get_changed);
    DEROZ_GUI_CALL(GUI, set_changed);
    DEROZ_GUI_CALL(GUI, get_usePageScrollbars);
    DEROZ_GUI_CALL(GUI, InternalRepaintEditorWindow);

    DEROZ_GUI_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_GetWindowRect);
    DEROZ_GUI_CALL(GUILayoutUtility, INTERNAL_CALL_Internal_MoveWindow);

    DEROZ_GUI_CALL(GUISettings, Internal_GetCursorFlashSpeed);

    DEROZ_GUI_CALL(GUIUtility, Internal_GetPixelsPerPoint);
    DEROZ_GUI_CALL(GUIUtility, GetControlID);
    DEROZ_GUI_CALL(GUIUtility, INTERNAL_CALL_Internal_GetNextControlID2);
    DEROZ_GUI_CALL(GUIUtility, Internal_GetHotControl);
    DEROZ_GUI_CALL(GUIUtility, Internal_SetHotControl);
    DEROZ_GUI_CALL(GUIUtility, get_keyboardControl);
    DEROZ_GUI_CALL(GUIUtility, set_keyboardControl);
    DEROZ_GUI_CALL(GUIUtility, get_systemCopyBuffer);
    DEROZ_GUI_CALL(GUIUtility, set_systemCopyBuffer);
    DEROZ_GUI_CALL(GUIUtility, Internal_GetDefaultSkin);
    DEROZ_GUI_CALL(GUIUtility, Internal_GetDefaultSkinInOnGUI);
    DEROZ_GUI_CALL(GUIUtility, Internal_ExitGUI);
    DEROZ_GUI_CALL(GUIUtility, Internal_GetGUIDepth);
    DEROZ_GUI_CALL(GUIUtility, set_mouseUsed);
    DEROZ_GUI_CALL(GUIUtility, set_textFieldInput);

    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_Push);
    DEROZ_GUI_CALL(GUIClip, Pop);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_GetTopRect);
    DEROZ_GUI_CALL(GUIClip, get_enabled);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_Unclip_Vector2);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_get_topmostRect);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_Unclip_Rect);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_Clip_Vector2);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_Internal_Clip_Rect);
    DEROZ_GUI_CALL(GUIClip, Reapply);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_GetMatrix);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_CALL_SetMatrix);
    DEROZ_GUI_CALL(GUIClip, INTERNAL_get_visibleRect);
    DEROZ_GUI_CALL(GUIClip, Internal_GetAbsoluteMousePosition);

    DEROZ_GUI_CALL(GUIStyleState, Init);
    DEROZ_GUI_CALL(GUIStyleState, Cleanup);
    DEROZ_GUI_CALL(GUIStyleState, SetBackgroundInternal);
    DEROZ_GUI_CALL(GUIStyleState, GetBackgroundInternal);
    DEROZ_GUI_CALL(GUIStyleState, GetBackgroundInternalFromDeserialization);
    DEROZ_GUI_CALL(GUIStyleState, INTERNAL_set_textColor);
    DEROZ_GUI_CALL(GUIStyleState, INTERNAL_get_textColor);

    DEROZ_GUI_CALL(GUIStyle, Init);
    DEROZ_GUI_CALL(GUIStyle, InitCopy);
    DEROZ_GUI_CALL(GUIStyle, Cleanup);
    DEROZ_GUI_CALL(GUIStyle, get_name);
    DEROZ_GUI_CALL(GUIStyle, set_name);
    DEROZ_GUI_CALL(GUIStyle, GetStyleStatePtr);
    DEROZ_GUI_CALL(GUIStyle, AssignStyleState);
    DEROZ_GUI_CALL(GUIStyle, GetRectOffsetPtr);
    DEROZ_GUI_CALL(GUIStyle, AssignRectOffset);
    DEROZ_GUI_CALL(GUIStyle, get_imagePosition);
    DEROZ_GUI_CALL(GUIStyle, set_imagePosition);
    DEROZ_GUI_CALL(GUIStyle, get_alignment);
    DEROZ_GUI_CALL(GUIStyle, set_alignment);
    DEROZ_GUI_CALL(GUIStyle, get_wordWrap);
    DEROZ_GUI_CALL(GUIStyle, set_wordWrap);
    DEROZ_GUI_CALL(GUIStyle, get_clipping);
    DEROZ_GUI_CALL(GUIStyle, set_clipping);
    DEROZ_GUI_CALL(GUIStyle, Internal_GetLayoutSettings);
    DEROZ_GUI_CALL(GUIStyle, get_fixedWidth);
    DEROZ_GUI_CALL(GUIStyle, set_fixedWidth);
    DEROZ_GUI_CALL(GUIStyle, get_fixedHeight);
    DEROZ_GUI_CALL(GUIStyle, set_fixedHeight);
    DEROZ_GUI_CALL(GUIStyle, get_stretchWidth);
    DEROZ_GUI_CALL(GUIStyle, set_stretchWidth);
    DEROZ_GUI_CALL(GUIStyle, get_stretchHeight);
    DEROZ_GUI_CALL(GUIStyle, set_stretchHeight);
    DEROZ_GUI_CALL(GUIStyle, get_fontSize);
    DEROZ_GUI_CALL(GUIStyle, set_fontSize);
    DEROZ_GUI_CALL(GUIStyle, get_fontStyle);
    DEROZ_GUI_CALL(GUIStyle, set_fontStyle);
    DEROZ_GUI_CALL(GUIStyle, get_richText);
    DEROZ_GUI_CALL(GUIStyle, set_richText);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_get_contentOffset);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_set_contentOffset);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_get_Internal_clipOffset);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_set_Internal_clipOffset);
    DEROZ_GUI_CALL(GUIStyle, SetFontInternal);
    DEROZ_GUI_CALL(GUIStyle, GetFontInternal);
    DEROZ_GUI_CALL(GUIStyle, GetFontInternalDuringLoadingThread);
    DEROZ_GUI_CALL(GUIStyle, SetDefaultFont);
    DEROZ_GUI_CALL(GUIStyle, Internal_GetCursorFlashOffset);
    DEROZ_GUI_CALL(GUIStyle, Internal_GetLineHeight);
    DEROZ_GUI_CALL(GUIStyle, Internal_Draw);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_CALL_Internal_Draw2);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_CALL_Internal_DrawPrefixLabel);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_CALL_Internal_DrawCursor);
    DEROZ_GUI_CALL(GUIStyle, Internal_DrawWithTextSelection);
    // These three are methods of the managed GUI class, not of GUIStyle, though they take a style
    // as their last argument.
    DEROZ_GUI_CALL(GUI, INTERNAL_CALL_DoLabel);
    DEROZ_GUI_CALL(GUI, INTERNAL_CALL_DoButton);
    DEROZ_GUI_CALL(GUI, INTERNAL_CALL_DoToggle);
    DEROZ_GUI_CALL(GUIStyle, Internal_CalcSize);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_CALL_Internal_CalcSizeWithConstraints);
    DEROZ_GUI_CALL(GUIStyle, Internal_CalcHeight);
    DEROZ_GUI_CALL(GUIStyle, Internal_CalcMinMaxWidth);
    DEROZ_GUI_CALL(GUIStyle, Internal_GetNumCharactersThatFitWithinWidth);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorPixelPosition);
    DEROZ_GUI_CALL(GUIStyle, INTERNAL_CALL_Internal_GetCursorStringIndex);
}
