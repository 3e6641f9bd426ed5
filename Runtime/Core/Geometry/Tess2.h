#pragma once

// The libtess2 calls the engine uses, declared here because the runtime
// package ships no headers. Coordinates are floats and element indices ints
// (the library's default build); these declarations must match that ABI.
// Tests/Runtime/Core/Geometry pins them against the library.

extern "C"
{

    struct TESStesselator;
    struct TESSalloc;

    // Winding rules (tessTesselate's windingRule).
    enum TessWindingRule
    {
        TESS_WINDING_ODD = 0,
        TESS_WINDING_NONZERO = 1,
        TESS_WINDING_POSITIVE = 2,
        TESS_WINDING_NEGATIVE = 3,
        TESS_WINDING_ABS_GEQ_TWO = 4,
    };

    // Output kinds (tessTesselate's elementType).
    enum TessElementType
    {
        TESS_POLYGONS = 0,
        TESS_CONNECTED_POLYGONS = 1,
        TESS_BOUNDARY_CONTOURS = 2,
    };

    // Index of an unused polygon corner in the element output.
    constexpr int TESS_UNDEF = ~0;

    // A null allocator selects the library's own (malloc).
    TESStesselator* tessNewTess(TESSalloc* alloc);
    void tessDeleteTess(TESStesselator* tess);
    // size: coordinates per vertex (2 or 3); stride: bytes between vertices.
    void tessAddContour(TESStesselator* tess, int size, const void* pointer, int stride, int count);
    // Returns 1 on success, 0 on failure (out of memory, invalid input).
    int tessTesselate(TESStesselator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                      const float* normal);
    const float* tessGetVertices(TESStesselator* tess);
    const int* tessGetElements(TESStesselator* tess);
    int tessGetElementCount(TESStesselator* tess);
}
