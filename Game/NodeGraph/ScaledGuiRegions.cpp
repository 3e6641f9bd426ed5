#include "Game/NodeGraph/ScaledGuiRegions.h"

#include <string>
#include <vector>

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Managed/Engine/IMGUI/GUIUtility.h"
#include "Managed/Engine/Vector4.h"
#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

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

void ScaledGuiRegions::Suspend(const int32_t limit)
{
    std::vector<Rect> innermostFirst;
    for (Rect top = GUIClip::GetTopRect();
         !IsUnclipped(top) && (limit < 0 || static_cast<int32_t>(innermostFirst.size()) < limit);
         top = GUIClip::GetTopRect())
    {
        innermostFirst.push_back(top);
        DerozEngine::GUIUtility::CheckOnGUI();
        GUIClip::Pop();
    }
    RectList* const closed = NewEmptyList<Rect>();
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
        DerozEngine::GUIUtility::CheckOnGUI();
        GUIClip::Push(closed->get_Item(index), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
        suspendedClips->RemoveAt(suspendedClips->get_Count() - 1);
    }
    suspendedGroups->RemoveAt(suspendedGroups->get_Count() - 1);
}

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
    return position + OuterClipRect().get_position();
}

Rect ScaledGuiRegions::ToScreenSpace(Rect rect)
{
    rect.set_position(ToScreenSpace(rect.get_position()));
    return rect;
}
} // namespace DerozGame
