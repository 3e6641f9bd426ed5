/*
 * Maps a type tag to the size of its concrete class, which sizeof cannot give through a base
 * pointer. A new shape type needs its own case here.
 */
#include "Runtime/Physics2D/Solver/SolverShape.h"

#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"

int32_t SolverShape::GetSizeOfType(const Type type)
{
    switch (type)
    {
    case kCircle:
        return sizeof(SolverCircleShape);
    case kEdge:
        return sizeof(SolverEdgeShape);
    case kPolygon:
        return sizeof(SolverPolygonShape);
    case kChain:
        return sizeof(SolverChainShape);
    default:
        return 0;
    }
}
