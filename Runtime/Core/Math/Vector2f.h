#pragma once

struct Vector2f
{
    float x;
    float y;

    Vector2f() = default;
    constexpr Vector2f(const float inX, const float inY) : x(inX), y(inY) {}

    Vector2f operator+(const Vector2f& o) const { return Vector2f(x + o.x, y + o.y); }
    Vector2f operator-(const Vector2f& o) const { return Vector2f(x - o.x, y - o.y); }
    Vector2f operator*(const float s) const { return Vector2f(x * s, y * s); }
    bool operator==(const Vector2f& o) const { return x == o.x && y == o.y; }
};
