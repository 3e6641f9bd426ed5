#include "Runtime/Objects/Transform/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{

RectTransformHooks gRectTransformHooks{};

constexpr int32_t kSpriteRendererClassID = 212;
constexpr float kApproximateRelativeTolerance = 1e-6f;
constexpr float kApproximateAbsoluteTolerance = 8e-5f;
constexpr uint32_t kRectFollowsAnchors = kTransformPlacedByEngine | kTransformPositionChanged;

bool CompareApproximatelyFloat(const float a, const float b)
{
    const float tolerance =
        std::max(kApproximateRelativeTolerance * std::max(std::fabs(a), std::fabs(b)), kApproximateAbsoluteTolerance);
    return std::fabs(b - a) < tolerance;
}

void OnRectTransformTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<UI::RectTransform*>(receiver)->OnTransformChanged(argument.value.intValue);
}

void SendDimensionsChange(Deroz::GameObject* gameObject)
{
    if (gameObject != nullptr)
        gameObject->SendNativeMessage(kOnRectTransformDimensionsChange, MessageArgument{});
}

} // namespace

void SetRectTransformHooks(const RectTransformHooks& hooks)
{
    gRectTransformHooks = hooks;
}

const RectTransformHooks& GetRectTransformHooks()
{
    return gRectTransformHooks;
}

bool CompareApproximatelyVector2f(const Vector2f& a, const Vector2f& b)
{
    return CompareApproximatelyFloat(a.x, b.x) && CompareApproximatelyFloat(a.y, b.y);
}

UI::RectTransform* CastToRectTransform(Transform* transform)
{
    if (transform == nullptr || !transform->IsDerivedFromClass(UI::RectTransform::kClassID))
        return nullptr;
    return static_cast<UI::RectTransform*>(transform);
}

namespace UI
{

RectTransform::RectTransform(const MemoryLabel label)
    : Transform(label), m_Rect(0.0f, 0.0f, 0.0f, 0.0f), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0.0f, 0.0f), m_SizeDelta(100.0f, 100.0f), m_Pivot(0.5f, 0.5f)
{
    m_SupportsTransformChanged = true;
    m_IsRectTransform = true;
}

Object* RectTransform::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<RectTransform>(label, mode);
}

void RectTransform::RegisterClassInfo()
{
    if (Object::FindClassInfo(Transform::kClassID) == nullptr)
        Transform::RegisterClassInfo();
    Object::RegisterClass(kClassID, Transform::kClassID, "RectTransform", sizeof(RectTransform),
                          &RectTransform::Produce, false);
}

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnRectTransformTransformChanged,
                                              kMessageArgumentInt);
}

void RectTransform::PostLoadSetup(const int mode)
{
    Transform::PostLoadSetup(mode);
    UpdateRectAndNotify();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Transform::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::ResetToDefaults()
{
    Deroz::GameObject* gameObject = GetGameObjectPtr();
    Deroz::Component* renderer =
        gameObject != nullptr ? gameObject->QueryComponentExactClass(kSpriteRendererClassID) : nullptr;
    if (renderer == nullptr)
        return;

    RectTransformSpriteSize sprite{};
    const RectTransformHooks& hooks = GetRectTransformHooks();
    if (hooks.getRendererSprite == nullptr || !hooks.getRendererSprite(*renderer, sprite))
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const float width = sprite.rectWidth / sprite.pixelsPerUnit;
    const float height = sprite.rectHeight / sprite.pixelsPerUnit;
    SetSizeDelta(Vector2f(width, height));
    if (width != 0.0f && height != 0.0f)
        SetPivot(Vector2f(-sprite.boundsMin.x / width, -sprite.boundsMin.y / height));
}

void RectTransform::SupportedMessagesDidChange(uint32_t)
{
    m_SupportsTransformChanged = true;
}

void RectTransform::Deactivate(const int reason)
{
    if (reason == Deroz::kDeactivateRemovingComponent)
        BroadcastNativeMessage(kOnRectTransformRemoved, MessageArgument{});
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    const RectTransformHooks& hooks = GetRectTransformHooks();
    if (hooks.sendReapplyDrivenProperties != nullptr)
        hooks.sendReapplyDrivenProperties(*this);
}

// Rectangle

Rectf RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRect();
    return m_Rect;
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    if (CompareApproximatelyVector2f(m_AnchorMin, value))
        return;
    NoteWrite();
    m_AnchorMin = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    if (CompareApproximatelyVector2f(m_AnchorMax, value))
        return;
    NoteWrite();
    m_AnchorMax = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    if (CompareApproximatelyVector2f(m_AnchoredPosition, value))
        return;
    NoteWrite();
    m_AnchoredPosition = value;
    UpdateRectAndNotify();
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    if (CompareApproximatelyVector2f(m_SizeDelta, value))
        return;
    NoteWrite();
    m_SizeDelta = value;
    UpdateRectAndNotify();
}

void RectTransform::SetPivot(const Vector2f& value)
{
    if (CompareApproximatelyVector2f(m_Pivot, value))
        return;
    NoteWrite();
    m_Pivot = value;
    UpdateRectAndNotify();
}

Rectf RectTransform::CalculateRectInParentSpace() const
{
    RectTransform* parent = CastToRectTransform(GetParent());
    const Rectf parentRect = parent != nullptr ? parent->GetRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float minX = parentRect.x + parentRect.width * m_AnchorMin.x;
    const float minY = parentRect.y + parentRect.height * m_AnchorMin.y;
    const float maxX = parentRect.x + parentRect.width * m_AnchorMax.x;
    const float maxY = parentRect.y + parentRect.height * m_AnchorMax.y;
    return Rectf(minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, maxX - minX + m_SizeDelta.x,
                 maxY - minY + m_SizeDelta.y);
}

Vector3f RectTransform::LocalPositionForRect(const Rectf& rectInParent) const
{
    return Vector3f(rectInParent.x + rectInParent.width * m_Pivot.x, rectInParent.y + rectInParent.height * m_Pivot.y,
                    m_LocalPosition.z);
}

Vector3f RectTransform::CalculateLocalPosition() const
{
    return LocalPositionForRect(CalculateRectInParentSpace());
}

int RectTransform::UpdateRect()
{
    const Rectf inParent = CalculateRectInParentSpace();
    const Vector3f localPosition = LocalPositionForRect(inParent);
    int result = 0;
    if (!(localPosition == m_LocalPosition))
    {
        NoteWrite();
        m_LocalPosition = localPosition;
        m_PendingChanges |= kTransformPositionChanged;
        SendTransformChanged(kRectFollowsAnchors);
        result |= kLocalPositionMoved;
    }
    // In its own space the pivot is the origin.
    const Rectf rect(inParent.x - localPosition.x, inParent.y - localPosition.y, inParent.width, inParent.height);
    if (!(rect == m_Rect))
    {
        NoteWrite();
        m_Rect = rect;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::UpdateRectAndNotify()
{
    if ((UpdateRect() & kRectChanged) == 0)
        return;
    UpdateChildRects();
    SendDimensionsChange(GetGameObjectPtr());
}

void RectTransform::UpdateChildRects()
{
    // Descendants are told before their ancestors; an unchanged child's subtree is skipped.
    for (size_t i = 0; i < GetChildrenCount(); ++i)
    {
        RectTransform* child = CastToRectTransform(GetChild(i));
        if (child == nullptr || (child->UpdateRect() & kRectChanged) == 0)
            continue;
        child->UpdateChildRects();
        SendDimensionsChange(child->GetGameObjectPtr());
    }
}

void RectTransform::OnTransformChanged(const int mask)
{
    if ((mask & kTransformParentChanged) != 0)
    {
        UpdateRectAndNotify();
        return;
    }
    // Only moves from outside: the rect transform's own (0x41, 0x141 below it) are ignored.
    if ((mask & kTransformPositionChanged) == 0 ||
        (mask & (kTransformPlacedByEngine | kTransformSiblingOrderChanged)) != 0)
        return;
    const Rectf inParent = CalculateRectInParentSpace();
    SetAnchoredPosition(
        Vector2f(m_LocalPosition.x + m_AnchoredPosition.x - (inParent.x + inParent.width * m_Pivot.x),
                 m_LocalPosition.y + m_AnchoredPosition.y - (inParent.y + inParent.height * m_Pivot.y)));
}

RectTransform::ParentChangeRecord RectTransform::BeforeParentChange()
{
    return ParentChangeRecord{GetRect(), GetPosition()};
}

void RectTransform::AfterParentChange(const ParentChangeRecord& record)
{
    UpdateRect();
    NoteWrite();
    m_SizeDelta.x += record.rect.width - m_Rect.width;
    m_SizeDelta.y += record.rect.height - m_Rect.height;
    UpdateRect();

    const Vector3f offset = record.position - GetPosition();
    const Transform* parent = GetParent();
    const Matrix4x4f worldToLocal = parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    m_AnchoredPosition.x +=
        worldToLocal.Get(0, 0) * offset.x + worldToLocal.Get(0, 1) * offset.y + worldToLocal.Get(0, 2) * offset.z;
    m_AnchoredPosition.y +=
        worldToLocal.Get(1, 0) * offset.x + worldToLocal.Get(1, 1) * offset.y + worldToLocal.Get(1, 2) * offset.z;
    UpdateRectAndNotify();
}

template <class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Transform::Transfer(transfer);
    NoteTransferWrite(transfer);
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
}

IMPLEMENT_OBJECT_TRANSFERS(RectTransform, "RectTransform", 1)

} // namespace UI
