/*
 * Fills a texture slot in two steps: the shader's declaration sets the required dimension and the
 * default name, then later assignments store a texture and compare its dimension with that
 * requirement. A mismatch is reported but not rejected, so the slot holds the last texture given
 * either way.
 */
#include "Runtime/Graphics/Shaders/TexEnv.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"

namespace
{
const char* TexEnvDimensionName(const int32_t dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "unknown";
}
} // namespace

void TexEnv::SetTexture(const TextureID texture, const int32_t textureDimension, const int32_t propertyName)
{
    textureID = texture;
    dimension = textureDimension;
    // Texture 0 with dimension 0 empties the slot. Without this exit, clearing a 2D property would
    // log NONE against 2D.
    if (texture == 0 && textureDimension == 0)
        return;
    if (requiredDimension == kTexDimAny || requiredDimension == textureDimension)
        return;

    FastPropertyName name;
    name.index = propertyName;
    ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                             TexEnvDimensionName(textureDimension), TexEnvDimensionName(requiredDimension),
                             name.GetName()));
}

void TexEnv::InitDefault(const char* const defaultName, const int32_t declaredDimension)
{
    textureID = 0;
    requiredDimension = declaredDimension;
    defaultTextureName = FastPropertyName::InternName(defaultName);
}
