#pragma once

#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleFrame.h"

// The modules besides the initial one that render jobs read: they live as
// long as the main particle buffer they are shared with, in one allocation.
struct ParticleDrawModules
{
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;

    ParticleRenderModules GetRenderModules() const
    {
        return ParticleRenderModules{&color, &colorBySpeed, &size, &sizeBySpeed, &uv};
    }
};
