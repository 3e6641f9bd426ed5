#pragma once

#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Camera;
class Sprite;
namespace UI
{
class Image;
} // namespace UI
} // namespace DerozEngine

namespace game::gameplay
{
// Lets the Image of its GameObject take pointer hits only where the image's
// sprite is not fully transparent.
class AlphaRaycastFilter final : public DerozEngine::MonoBehaviour, public DerozEngine::ICanvasRaycastFilter
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr char kUnreadableText[] = "The alpha raycast filter can not read its sprite's texture: ";

    DerozEngine::UI::Image* image;
    DerozEngine::Sprite* sprite;

    void Start();
    bool IsRaycastLocationValid(DerozEngine::Vector2 screenPoint, DerozEngine::Camera* eventCamera) override;

    // The hit test for a point measured from the rectangle's lower-left
    // corner of a rectangle of the given size, for an image of that type.
    // An unreadable texture logs an error, removes this filter and answers
    // false.
    bool IsOpaqueAt(DerozEngine::Vector2 point, DerozEngine::Vector2 size, int32_t imageType);

    // The sprite texture's pixel column (or row) under a rectangle
    // coordinate; sliced images map their borders one to one.
    static float TextureCoordinate(float at, float size, float start, float extent, float lowBorder, float highBorder,
                                   bool sliced);
};
} // namespace game::gameplay
