#pragma once

struct Vector4f
{
    float x;
    float y;
    float z;
    float w;

    Vector4f() = default;
    constexpr Vector4f(const float inX, const float inY, const float inZ, const float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    bool operator==(const Vector4f& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
