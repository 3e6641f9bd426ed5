/*
 * Converts between interface orientations 1 to 4 and the rotations that show content upright in
 * them. One function builds a rotation from an orientation, another combines two of these into a
 * relative turn, and a third reads a turn's angle back into the orientation it leads to.
 * OrientView uses them to turn a view and to swap its sides to match.
 */
#include "Classes/UI/OrientationSupport.h"

#include <cmath>
#include <cstdio>

#include "Classes/ShellState.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Views.h"

int ClampOrientation(const int orientation)
{
    return orientation > UIInterfaceOrientationLandscapeLeft ? UIInterfaceOrientationPortrait : orientation;
}

CGAffineTransform TransformForOrientation(const int orientation)
{
    switch (orientation)
    {
    case UIInterfaceOrientationPortraitUpsideDown:
        return CGAffineTransformMakeRotation(M_PI);
    case UIInterfaceOrientationLandscapeRight:
        return CGAffineTransformMakeRotation(M_PI_2);
    case UIInterfaceOrientationLandscapeLeft:
        return CGAffineTransformMakeRotation(-M_PI_2);
    default:
        return CGAffineTransformIdentity;
    }
}

CGAffineTransform TransformBetweenOrientations(const int from, const int to)
{
    // Undoes the first rotation, then applies the second. From 3 to 1 this is -pi/2 followed by
    // nothing, and OrientationAfterTransform(3, that) gives 1 again.
    return CGAffineTransformConcat(CGAffineTransformInvert(TransformForOrientation(from)), TransformForOrientation(to));
}

int OrientationAfterTransform(const int orientation, const CGAffineTransform& transform)
{
    // For a pure rotation a is the cosine and b the sine, so atan2 recovers the angle. Rounding to
    // whole degrees absorbs floating-point error and lets the comparisons below be exact.
    const int rotDeg = static_cast<int>(
        std::lround(static_cast<double>(atan2f(static_cast<float>(transform.b), static_cast<float>(transform.a))) *
                    57.29577951308232));
    if (rotDeg == 0)
        return orientation;
    // The tables have four entries indexed by orientation - 1, so 0, which ClampOrientation lets
    // through, must stop here.
    if (orientation < UIInterfaceOrientationPortrait || orientation > UIInterfaceOrientationLandscapeLeft)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    // Columns: orientation 1, 2, 3, 4.
    static constexpr int kHalfTurn[4] = {2, 1, 4, 3};
    // Follows the angles of TransformForOrientation: 1 (0 degrees) plus 90 is 3, 3 plus 90 is 2, 2
    // plus 90 is 4, and 4 plus 90 is 1.
    static constexpr int kQuarterTurn[4] = {3, 4, 2, 1};
    static constexpr int kQuarterTurnBack[4] = {4, 3, 1, 2};
    const int column = orientation - 1;
    // A half turn can come out of atan2 with either sign.
    if (rotDeg == 180 || rotDeg == -180)
        return kHalfTurn[column];
    if (rotDeg == 90)
        return kQuarterTurn[column];
    if (rotDeg == -90)
        return kQuarterTurnBack[column];
    // Interface rotations are quarter turns.
    HandleAssertionFailure("OrientationAfterTransform", "Classes/UI/OrientationSupport", 78,
                           "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
    return orientation;
}

int ViewControllerOrientation(const UIViewController* controller)
{
    return ClampOrientation(controller->interfaceOrientation());
}

void OrientView(const UIViewController* controller, UIView* view, const int orientation)
{
    // From 8.0 the turn is relative to the controller's current orientation, so a view already
    // matching it gets no rotation; before that it is absolute.
    const CGAffineTransform transform =
        GetShellState().systemAtLeast8_0
            ? TransformBetweenOrientations(ViewControllerOrientation(controller), orientation)
            : TransformForOrientation(orientation);
    // The turn from the present transform to the new one, so it must be computed before
    // setTransform. Repeating a call with the same result makes it the identity and keeps the
    // size.
    const CGAffineTransform change = CGAffineTransformConcat(CGAffineTransformInvert(view->transform()), transform);
    const double width = view->bounds().size.width;
    const double height = view->bounds().size.height;
    view->setTransform(transform);
    // A quarter turn has a and d near 0 and b and c near 1 or -1, so 320 x 480 becomes 480 x 320.
    // The absolute values remove the signs of the rotation.
    view->setBounds(
        CGRect{{0.0, 0.0},
               {std::fabs(width * change.a + height * change.c), std::fabs(width * change.b + height * change.d)}});
}
