/*
 * Four consecutive floats, compared exactly and serialized under the names x, y, z, w in that
 * order.
 */
#pragma once

struct Vector4f
{
    float x;
    float y;
    float z;
    float w;

    // Defaulted, so a plain local declaration leaves the components unset, while Vector4f{} zeroes
    // them.
    Vector4f() = default;
    constexpr Vector4f(const float inX, const float inY, const float inZ, const float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    float& operator[](const int i) { return (&x)[i]; }
    const float& operator[](const int i) const { return (&x)[i]; }

    // -0.0f equals 0.0f, and a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector4f& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    // Serialized as "Vector4f".
    static const char* GetTypeString() { return "Vector4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000); // value-type node
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
