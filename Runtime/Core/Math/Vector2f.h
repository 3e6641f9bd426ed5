/*
 * Holds a pair of floats with component-wise arithmetic, exact comparison and named serialization.
 */
#pragma once

struct Vector2f
{
    float x;
    float y;

    // Leaves x and y uninitialised.
    Vector2f() = default;
    constexpr Vector2f(const float inX, const float inY) : x(inX), y(inY) {}

    Vector2f operator+(const Vector2f& o) const { return Vector2f(x + o.x, y + o.y); }
    Vector2f operator-(const Vector2f& o) const { return Vector2f(x - o.x, y - o.y); }
    Vector2f operator*(const float s) const { return Vector2f(x * s, y * s); }
    // No tolerance: results that differ by rounding compare unequal, and NaN never equals itself.
    bool operator==(const Vector2f& o) const { return x == o.x && y == o.y; }

    // Serialized as "Vector2f".
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000); // value-type node
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};
