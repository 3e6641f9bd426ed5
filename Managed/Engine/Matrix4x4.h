#pragma once

namespace DerozEngine
{
// Sixteen floats stored column by column: mRC (row R, column C) is float R + 4 x C.
struct Matrix4x4
{
    float m00;
    float m10;
    float m20;
    float m30;
    float m01;
    float m11;
    float m21;
    float m31;
    float m02;
    float m12;
    float m22;
    float m32;
    float m03;
    float m13;
    float m23;
    float m33;
};
} // namespace DerozEngine
