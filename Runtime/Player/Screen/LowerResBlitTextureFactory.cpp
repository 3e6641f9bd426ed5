/*
 * Holds one process-wide copy of the create and destroy functions, both null until a factory is
 * set.
 */
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
LowerResBlitTextureFactory gBlitTextureFactory{};
} // namespace

void SetLowerResBlitTextureFactory(const LowerResBlitTextureFactory& factory)
{
    gBlitTextureFactory = factory;
}

const LowerResBlitTextureFactory& GetLowerResBlitTextureFactory()
{
    return gBlitTextureFactory;
}
