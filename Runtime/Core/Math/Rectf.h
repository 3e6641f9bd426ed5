/*
 * Stores a rectangle as a position and a size in floats, with exact comparison and named
 * serialization. Nothing forces width or height to be positive.
 */
#pragma once

struct Rectf
{
    float x;
    float y;
    float width;
    float height;

    // Leaves the four fields uninitialised.
    Rectf() = default;
    constexpr Rectf(const float inX, const float inY, const float inWidth, const float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    bool operator==(const Rectf& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }

    // Serialized as "Rectf".
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is given before the first field is transferred.
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
