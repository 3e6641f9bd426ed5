/*
 * Translates engine lights into the GI kit's light records and passes them to the update manager.
 * SendLightToGI filters out lights that the kit cannot use, takes direction and colour from the
 * two helpers, and fills the record according to light type. Point and spot lights also carry a
 * range and the run-time manager's shared falloff table.
 */
#include "Runtime/GI/GILightUpdates.h"

#include <cmath>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
constexpr float kPi = 3.1415927f;

// kitType is written only when the result is true.
bool KitLightType(const int32_t engineType, int32_t& kitType)
{
    switch (engineType)
    {
    case kLightSpot:
        kitType = GIKit::kLightTypeSpot;
        return true;
    case kLightDirectional:
        kitType = GIKit::kLightTypeDirectional;
        return true;
    case kLightPoint:
        kitType = GIKit::kLightTypePoint;
        return true;
    default:
        return false;
    }
}

void Store(float (&destination)[4], const Vector4f& value)
{
    destination[0] = value.x;
    destination[1] = value.y;
    destination[2] = value.z;
    destination[3] = value.w;
}

// Null without a run-time manager; the record then carries a null table.
const float* SharedFalloffTable()
{
    EnlightenRuntimeManager* const manager = GetEnlightenRuntimeManager();
    return manager != nullptr ? manager->GetFalloffTable() : nullptr;
}
} // namespace

float SRGBToLinear(const float value)
{
    return GammaToLinearSpace(value);
}

// Computes the third column of the rotation matrix, which is the rotated +Z axis. No rotation
// gives (0, 0, 1), a quarter turn about Y gives (1, 0, 0), and a missing transform counts as no
// rotation.
Vector4f GetLightDirectionForGI(LightComponent& light)
{
    if (light.m_Type == kLightPoint)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const Deroz::GameObject* const gameObject = light.GetGameObjectPtr();
    const Transform* const transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    const Quaternionf q = transform != nullptr ? transform->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Vector4f(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                    1.0f - 2.0f * (q.x * q.x + q.y * q.y), 0.0f);
}

Vector4f GetLightColorForGI(LightComponent& light)
{
    const SharedLightData& data = light.GetRenderData();
    // Scaling happens before the gamma conversion, so brightness does not follow it linearly:
    // white at a scale of 0.5 comes out near 0.214.
    const float scale = data.intensity * light.m_IndirectMultiplier;
    return Vector4f(SRGBToLinear(scale * data.color.r), SRGBToLinear(scale * data.color.g),
                    SRGBToLinear(scale * data.color.b), scale * data.color.a);
}

bool SendLightToGI(const Hash128& key, LightComponent& light, HLRTManager* const manager)
{
    if (manager == nullptr)
        return false;
    int32_t kitType = 0;
    const bool known = KitLightType(light.m_Type, kitType);
    // A skipped light causes no manager call, so anything already sent under the key is not
    // changed here.
    if (light.m_IndirectMultiplier == 0.0f || !known)
        return false;

    const SharedLightData& data = light.GetRenderData();
    GIKit::LightRecord record;
    record.type = kitType;
    record.flag = false;
    record.word = 0;
    const Vector4f position(data.worldPosition.x, data.worldPosition.y, data.worldPosition.z, 1.0f);
    const Vector4f color = GetLightColorForGI(light);
    // The slots differ by type: direction and colour for directional lights, position and colour
    // for point lights, and position, direction and colour for spots. The default branch can only
    // be a spot, because KitLightType yields no other type.
    switch (kitType)
    {
    case GIKit::kLightTypeDirectional:
        Store(record.first, GetLightDirectionForGI(light));
        Store(record.second, color);
        record.next = -1;
        break;
    case GIKit::kLightTypePoint:
        Store(record.first, position);
        Store(record.second, color);
        record.next = 0;
        record.range = data.range;
        record.falloffTable = SharedFalloffTable();
        break;
    default:
    {
        Store(record.first, position);
        Store(record.second, GetLightDirectionForGI(light));
        Store(record.third, color);
        record.next = 0;
        record.range = data.range;
        const float angle = data.spotAngle;
        // The full cone angle, from degrees to radians: 60 becomes about 1.047.
        record.outerAngle = angle / 360.0f * 2.0f * kPi;
        const double halfAngle = double(angle * 0.5f / 360.0f * 2.0f * kPi);
        // The inner cone comes from scaling the tangent of the half angle, not the angle. For 60
        // degrees, tan 30 is 0.577, scaled 0.415, which gives a full inner angle of about 0.787
        // radians, or 45 degrees.
        record.innerAngle = float(2.0 * std::atan(0.71875 * std::tan(halfAngle)));
        record.falloffTable = SharedFalloffTable();
        break;
    }
    }
    const bool directional = kitType == GIKit::kLightTypeDirectional;
    manager->UpdateLight(key, record, directional, true, 0, 1);
    return true;
}
