#pragma once

#include <cstdint>

// The GL feature level a GL device runs at: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1,
// 4 ES 3.1 extended, 6 to 13 desktop core GL 3.2, 3.3, 4.0, 4.1, 4.2, 4.3,
// 4.4, 4.5. 0 while no GL device exists; 5 is never used.
enum GLESLevel : uint32_t
{
    kGLESLevelNone = 0,
    kGLESLevelES2 = 1,
    kGLESLevelES3 = 2,
    kGLESLevelES31 = 3,
    kGLESLevelES31AEP = 4,
    kGLESLevelGLCore32 = 6,
    kGLESLevelGLCore45 = 13,
};

// The GL backend's section at the end of GraphicsCaps, zeroed whole whenever
// the record is reset. The GL capability set-up adds its fields after level.
struct GraphicsCapsGLES
{
    GLESLevel level = kGLESLevelNone;
};

inline void ClearGraphicsCapsGLES(GraphicsCapsGLES& section)
{
    section = GraphicsCapsGLES();
}
