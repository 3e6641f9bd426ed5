/*
 * Draws a canvas zoomed by closing the open GUI clips, opening a scaled group from the root and
 * scaling the GUI matrix by the inverse. BeginZoom keeps the clips, the matrix and a layout flag
 * on static stacks, and EndZoom takes them back, so the region begun last must end first.
 * EnsureBound has to run before that: it looks up the clip stack calls and picks either the full
 * mode or a fallback that assumes a single root group. The root space conversions depend on the
 * clips suspended last.
 */
#include "Game/NodeGraph/ScaledGuiRegions.h"

#include <string>
#include <vector>

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
using DerozEngine::GUIClip;
using DerozEngine::Rect;
using DerozEngine::Vector2;

namespace
{
bool IsUnclipped(const Rect& rect)
{
    return Rect::op_Equality(rect, ScaledGuiRegions::kUnclippedRect);
}

// Whether the engine offers the clip stack's call of that name.
bool HasClipCall(const char* name)
{
    return ManagedResolveInternalCall(name) != nullptr;
}
} // namespace

void ScaledGuiRegions::EnsureBound()
{
    if (!bindingDone)
        Bind();
}

void ScaledGuiRegions::Bind()
{
    struct ClipCall
    {
        const char* name;
        const char* missingText;
    };
    static constexpr ClipCall kClipCalls[] = {
        {"DerozEngine.GUIClip::INTERNAL_CALL_GetTopRect", "the innermost clip rect query is missing; "},
        {"DerozEngine.GUIClip::INTERNAL_get_topmostRect", "the outermost clip rect query is missing; "},
        {"DerozEngine.GUIClip::INTERNAL_CALL_Push", "the clip operation is missing; "},
    };
    std::string missing;
    for (const ClipCall& call : kClipCalls)
    {
        if (!HasClipCall(call.name))
            missing += call.missingText;
    }
    // Set whichever way the lookup went, so EnsureBound searches once and the chosen mode stays.
    bindingDone = true;
    if (missing.empty())
    {
        suspendedGroups = NewEmptyList<RectList*>();
        savedMatrices = NewEmptyList<DerozEngine::Matrix4x4>();
        layoutOffsets = NewEmptyList<bool>();
        suspendedClips = NewEmptyList<Rect>();
        return;
    }
    LogNodeGraphWarning("Zoomed canvas regions cannot reach the GUI clip stack: zooming assumes a single root group");
    LogNodeGraphWarning(missing);
    fallbackMode = true;
}

// Worked for a root rect at (0, 20) of 400 by 300, pivot (200, 150) and zoom 2: the group lies at
// (-200, -130) with 800 by 600, and the returned point is (400, 300). The matrix is then scaled by
// 1/2, so a larger zoom shows more canvas at a smaller size. The caller's rect is overwritten with
// the group's size at position 0, and zoom must not be 0.
Vector2 ScaledGuiRegions::BeginZoom(Rect& rect, const Vector2 zoomPivot, const float zoom, const bool adjustLayout)
{
    Rect screenRect = rect;
    if (fallbackMode)
    {
        DerozEngine::GUI::EndGroup();
    }
    else
    {
        // The clips are closed first because ToRootSpace adds up the positions of the group that
        // SuspendClips has just stored.
        SuspendClips();
        screenRect = ToRootSpace(rect);
    }
    rect = ScaleRect(screenRect, screenRect.get_position() + zoomPivot, Vector2(zoom, zoom));
    DerozEngine::GUI::BeginGroup(rect);
    rect.set_position(Vector2(0.0f, 0.0f));
    const Vector2 zoomPosAdjust = rect.get_center() - screenRect.get_size() / 2.0f + zoomPivot;
    layoutOffsets->Add(adjustLayout);
    if (adjustLayout)
    {
        DerozEngine::GUILayout::BeginHorizontal();
        DerozEngine::GUILayout::Space(zoomPivot.x + rect.get_center().x - screenRect.get_width());
        DerozEngine::GUILayout::BeginVertical();
        DerozEngine::GUILayout::Space(zoomPivot.y + rect.get_center().y - screenRect.get_height());
    }
    savedMatrices->Add(DerozEngine::GUI::get_matrix());
    DerozEngine::GUIUtility::ScaleAroundPoint(Vector2(1.0f / zoom, 1.0f / zoom), zoomPosAdjust);
    return zoomPosAdjust;
}

void ScaledGuiRegions::EndZoom()
{
    if (savedMatrices == nullptr || savedMatrices->get_Count() == 0 || layoutOffsets->get_Count() == 0)
        RaiseUnbalanced();
    // From here BeginZoom is undone in reverse: matrix, layout groups, group, clips. The stored
    // flag tells whether layout groups were opened.
    RestoreMatrix();
    const int32_t lastLayout = layoutOffsets->get_Count() - 1;
    if (layoutOffsets->get_Item(lastLayout))
    {
        DerozEngine::GUILayout::EndVertical();
        DerozEngine::GUILayout::EndHorizontal();
    }
    layoutOffsets->RemoveAt(lastLayout);
    DerozEngine::GUI::EndGroup();
    if (!fallbackMode)
    {
        ResumeClips();
        return;
    }
    const bool playing = DerozEngine::Application::get_isPlaying();
    // The fallback reopens one root clip in place of the group that BeginZoom ended. Outside play
    // mode it starts below the toolbar and is shorter by the same amount, so its bottom edge stays
    // at the screen height.
    const float top = playing ? 0.0f : kEditorToolbarHeight;
    const float height = static_cast<float>(DerozEngine::Screen::get_height()) - top;
    DerozEngine::GUI::BeginClip(Rect(0.0f, top, static_cast<float>(DerozEngine::Screen::get_width()), height));
}

void ScaledGuiRegions::BeginLocalLayout()
{
    if (fallbackMode)
        return;
    const Rect top = GUIClip::GetTopRect();
    const Vector2 size = IsUnclipped(top) ? Vector2(static_cast<float>(DerozEngine::Screen::get_width()),
                                                    static_cast<float>(DerozEngine::Screen::get_height()))
                                          : top.get_size();
    // Positions inside a clip count from its corner, so the area starts at 0, 0 and only the size
    // is taken from the clip.
    DerozEngine::GUILayout::BeginArea(Rect(0.0f, 0.0f, size.x, size.y));
}

void ScaledGuiRegions::EndLocalLayout()
{
    if (!fallbackMode)
        DerozEngine::GUILayout::EndArea();
}

// Shares the matrix stack with BeginZoom, so an unscaled region begun inside a zoom must end
// before that zoom, or each would restore the other's matrix.
void ScaledGuiRegions::BeginUnscaled()
{
    savedMatrices->Add(DerozEngine::GUI::get_matrix());
    DerozEngine::GUI::set_matrix(DerozEngine::Matrix4x4::get_identity());
}

void ScaledGuiRegions::EndUnscaled()
{
    if (savedMatrices == nullptr || savedMatrices->get_Count() == 0)
        RaiseUnbalanced();
    RestoreMatrix();
}

void ScaledGuiRegions::RestoreMatrix()
{
    const int32_t last = savedMatrices->get_Count() - 1;
    DerozEngine::GUI::set_matrix(savedMatrices->get_Item(last));
    savedMatrices->RemoveAt(last);
}

// Callers rely on this not returning: RestoreMatrix on an empty stack would read index -1.
void ScaledGuiRegions::RaiseUnbalanced()
{
    ManagedRaise(
        DerozEngine::DerozException::New(ManagedText("More zoomed or unscaled canvas regions were ended than begun")));
}

Rect ScaledGuiRegions::InnerClipRect()
{
    return GUIClip::GetTopRect();
}

Rect ScaledGuiRegions::OuterClipRect()
{
    return GUIClip::get_topmostRect();
}

Vector2 ScaledGuiRegions::MatrixScale()
{
    // The length of a matrix column is the scale on that axis, so the inverse gives back the zoom:
    // a length of 0.5 yields 2.
    const DerozEngine::Matrix4x4 matrix = GUIClip::GetMatrix();
    return Vector2(1.0f / matrix.GetColumn(0).get_magnitude(), 1.0f / matrix.GetColumn(1).get_magnitude());
}

void ScaledGuiRegions::SuspendClips()
{
    Suspend(-1);
}

void ScaledGuiRegions::SuspendSomeClips(const int32_t count)
{
    Suspend(count);
}

// A negative limit closes clips until the root is reached. A group is stored even if nothing was
// closed, so each suspension has one for ResumeClips to take.
void ScaledGuiRegions::Suspend(const int32_t limit)
{
    std::vector<Rect> innermostFirst;
    for (Rect top = GUIClip::GetTopRect();
         !IsUnclipped(top) && (limit < 0 || static_cast<int32_t>(innermostFirst.size()) < limit);
         top = GUIClip::GetTopRect())
    {
        innermostFirst.push_back(top);
        DerozEngine::GUI::EndClip();
    }
    RectList* const closed = NewEmptyList<Rect>();
    // Clips close from the inside out but must reopen from the outside in: closing C, B, A stores
    // A, B, C.
    for (auto rect = innermostFirst.rbegin(); rect != innermostFirst.rend(); ++rect)
        closed->Add(*rect);
    suspendedGroups->Add(closed);
    for (int32_t index = 0; index < closed->get_Count(); ++index)
        suspendedClips->Add(closed->get_Item(index));
}

void ScaledGuiRegions::ResumeClips()
{
    if (suspendedGroups == nullptr || suspendedGroups->get_Count() == 0)
    {
        LogNodeGraphError("Canvas clips resumed without a suspension: nothing is reopened");
        return;
    }
    RectList* const closed = suspendedGroups->get_Item(suspendedGroups->get_Count() - 1);
    for (int32_t index = 0; index < closed->get_Count(); ++index)
    {
        DerozEngine::GUI::BeginClip(closed->get_Item(index));
        // suspendedClips is the flat list over all groups, so each reopened clip takes one entry
        // off its end.
        suspendedClips->RemoveAt(suspendedClips->get_Count() - 1);
    }
    suspendedGroups->RemoveAt(suspendedGroups->get_Count() - 1);
}

// The pivot stays fixed: a rect at (10, 10) of 20 by 20 with pivot (20, 20) and scale 2 moves to
// (0, 0) and becomes 40 by 40.
Rect ScaledGuiRegions::ScaleRect(Rect rect, const Vector2 pivot, const Vector2 scale)
{
    rect.set_position(Vector2::Scale(rect.get_position() - pivot, scale) + pivot);
    rect.set_size(Vector2::Scale(rect.get_size(), scale));
    return rect;
}

Vector2 ScaledGuiRegions::ScalePoint(const Vector2 position, const Vector2 pivot, const Vector2 scale)
{
    return Vector2::Scale(position - pivot, scale) + pivot;
}

// Sums the clip positions as offsets from one clip to the next: (10, 20) and (5, 5) give (15, 25).
// Only the latest group counts, and with none the offset is 0, so the conversions change nothing.
Vector2 ScaledGuiRegions::SuspendedOffset()
{
    Vector2 offset(0.0f, 0.0f);
    if (suspendedGroups == nullptr || suspendedGroups->get_Count() == 0)
        return offset;
    RectList* const closed = suspendedGroups->get_Item(suspendedGroups->get_Count() - 1);
    for (int32_t index = 0; index < closed->get_Count(); ++index)
        offset = offset + closed->get_Item(index).get_position();
    return offset;
}

Vector2 ScaledGuiRegions::ToRootSpace(const Vector2 position)
{
    return position + SuspendedOffset();
}

Rect ScaledGuiRegions::ToRootSpace(Rect rect)
{
    rect.set_position(ToRootSpace(rect.get_position()));
    return rect;
}

// Undoes ToRootSpace only while the same group is the latest; a suspension or resumption in
// between changes the offset.
Vector2 ScaledGuiRegions::FromRootSpace(const Vector2 position)
{
    return position - SuspendedOffset();
}

Rect ScaledGuiRegions::FromRootSpace(Rect rect)
{
    rect.set_position(FromRootSpace(rect.get_position()));
    return rect;
}

Vector2 ScaledGuiRegions::ToScreenSpace(const Vector2 position)
{
    // Outside every clip the stack answers its root rect, whose position is
    // no offset: the position is in screen space already.
    const Rect outer = OuterClipRect();
    return IsUnclipped(outer) ? position : position + outer.get_position();
}

Rect ScaledGuiRegions::ToScreenSpace(Rect rect)
{
    rect.set_position(ToScreenSpace(rect.get_position()));
    return rect;
}

void ScaledGuiRegions::RegisterMembers()
{
    using Regions = ScaledGuiRegions;
    // The fields are passed by address, so a name refers to the live static and not to its value
    // at registration.
    ManagedClassBuilder(Regions::s_Class)
        .StaticField("fallbackMode", &Regions::fallbackMode, TypeOf<bool>(), kPrivateStaticField)
        .StaticField("bindingDone", &Regions::bindingDone, TypeOf<bool>(), kPrivateStaticField)
        .StaticField("suspendedGroups", &Regions::suspendedGroups, TypeOf<decltype(Regions::suspendedGroups)>(),
                     kPrivateStaticField)
        .StaticField("savedMatrices", &Regions::savedMatrices, TypeOf<decltype(Regions::savedMatrices)>(),
                     kPrivateStaticField)
        .StaticField("layoutOffsets", &Regions::layoutOffsets, TypeOf<decltype(Regions::layoutOffsets)>(),
                     kPrivateStaticField)
        .StaticField("suspendedClips", &Regions::suspendedClips, TypeOf<Regions::RectList*>(), kPrivateStaticField)
        .Method<&Regions::EnsureBound>("EnsureBound", kPublicStatic);
}
} // namespace DerozGame
