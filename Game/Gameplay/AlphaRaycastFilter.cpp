/*
 * Decides whether a pointer position hits an Image by reading the alpha of the sprite pixel under
 * it. Start fetches the image; each test then turns the screen point into rectangle coordinates,
 * these into texture coordinates, and reads one pixel. The sprite field carries the current sprite
 * from IsRaycastLocationValid to IsOpaqueAt, so it must be set before IsOpaqueAt is called.
 */
#include "Game/Gameplay/AlphaRaycastFilter.h"

#include <cmath>
#include <string>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector2;

namespace
{
// Treats a destroyed engine object like a null one, which a plain pointer test would miss.
template <class T>
T* NonNull(T* const object)
{
    if (!DerozEngine::Object::op_Implicit(object))
        ThrowNullReferenceException();
    return object;
}

// The one image type whose borders are mapped apart from its middle; every other type is stretched
// as a whole.
constexpr int32_t kSlicedImage = 1;
} // namespace

void AlphaRaycastFilter::Start()
{
    // A missing Image goes unnoticed here and raises at the first hit test.
    image = GetComponent<DerozEngine::UI::Image>();
}

bool AlphaRaycastFilter::IsRaycastLocationValid(const Vector2 screenPoint, DerozEngine::Camera* const eventCamera)
{
    // Read again at each test, so a sprite swapped at run time is followed.
    sprite = NonNull(image)->get_sprite();
    DerozEngine::RectTransform* const rect =
        NonNull(ManagedCastChecked<DerozEngine::RectTransform*>(static_cast<System::Object*>(get_transform())));
    Vector2 local{};
    DerozEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screenPoint, eventCamera, &local);
    const Vector2 pivot = rect->get_pivot();
    const DerozEngine::Rect area = rect->get_rect();
    const Vector2 size{area.get_width(), area.get_height()};
    // The local point is measured from the pivot; adding pivot times size moves the origin to the
    // lower-left corner. With a width of 100 and a pivot of 0.5, a local x of -50 becomes 0 and 50
    // becomes 100.
    return IsOpaqueAt(Vector2{local.x + pivot.x * size.x, local.y + pivot.y * size.y}, size,
                      static_cast<int32_t>(image->get_type()));
}

bool AlphaRaycastFilter::IsOpaqueAt(const Vector2 point, const Vector2 size, const int32_t imageType)
{
    DerozEngine::Sprite* const active = NonNull(sprite);
    const DerozEngine::Rect texels = active->get_textureRect();
    const bool sliced = imageType == kSlicedImage;
    const DerozEngine::Vector4 border = sliced ? active->get_border() : DerozEngine::Vector4{};
    // The border holds left, bottom, right and top in x, y, z and w, so columns use x and z, and
    // rows use y and w.
    const float tx = TextureCoordinate(point.x, size.x, texels.get_x(), texels.get_width(), border.x, border.z, sliced);
    const float ty =
        TextureCoordinate(point.y, size.y, texels.get_y(), texels.get_height(), border.y, border.w, sliced);
    DerozEngine::Texture2D* const texture = NonNull(active->get_texture());
    try
    {
        return texture->GetPixel(static_cast<int32_t>(std::floor(tx)), static_cast<int32_t>(std::floor(ty))).a > 0.0f;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        System::Exception* const exception = wrapper.GetException();
        // Just the engine's own exception type counts as an unreadable texture; anything else
        // travels on to the caller.
        if (dynamic_cast<DerozEngine::DerozException*>(exception) == nullptr)
            throw;
        std::string text = kUnreadableText;
        AppendManagedText(text, exception->get_Message());
        DerozEngine::Debug::LogError(System::String::NewUtf8(text.c_str()));
        // With the filter gone, the error is not logged again at every later pointer test.
        DerozEngine::Object::Destroy(this);
        return false;
    }
}

float AlphaRaycastFilter::TextureCoordinate(const float at, const float size, const float start, const float extent,
                                            const float lowBorder, const float highBorder, const bool sliced)
{
    if (!sliced)
        return size != 0.0f ? start + extent * at / size : start;
    // Low border, unscaled: 5 units into the rectangle is 5 pixels into the sprite.
    if (at < lowBorder)
        return start + at;
    // High border, counted back from the far edge: with start 0, extent 64 and size 200, 195 maps
    // to 64 - 5 = 59.
    if (at > size - highBorder)
        return start + extent - (size - at);
    // A centre without width maps onto the start of the sprite's middle.
    const float middle = size - lowBorder - highBorder;
    if (middle <= 0.0f)
        return start + lowBorder;
    // The middle is scaled between the borders: with start 0, extent 64, size 200 and borders of
    // 10, 100 maps to 10 + 90 / 180 * 44 = 32.
    return start + lowBorder + (at - lowBorder) / middle * (extent - lowBorder - highBorder);
}

void AlphaRaycastFilter::RegisterMembers()
{
    ManagedClassBuilder members(AlphaRaycastFilter::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(DerozEngine::ICanvasRaycastFilter::s_Class);
    DEROZ_FIELDS_FLAGGED(members, AlphaRaycastFilter, kFieldAttributePrivate, image, sprite);
    members.Method<&AlphaRaycastFilter::Start>("Start", kMethodAttributePrivate);
    members.Method<&AlphaRaycastFilter::IsRaycastLocationValid>("IsRaycastLocationValid", kGameOverride);
}
} // namespace game::gameplay
