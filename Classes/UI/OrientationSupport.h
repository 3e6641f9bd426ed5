#pragma once

#include "Platform/UIKit/Geometry.h"

class UIView;
class UIViewController;

// Interface orientations above 4 become portrait (1); 0..4 stay.
int ClampOrientation(int orientation);
// The rotation that shows content upright in an orientation: 2 by pi, 3 by
// pi/2, 4 by -pi/2, others none.
CGAffineTransform TransformForOrientation(int orientation);
// The rotation from one orientation's content to another's.
CGAffineTransform TransformBetweenOrientations(int from, int to);
// The orientation reached by turning orientation o by a transform's angle,
// which must be a quarter turn (anything else is an assertion failure).
int OrientationAfterTransform(int orientation, const CGAffineTransform& transform);
// The controller's interface orientation, clamped.
int ViewControllerOrientation(const UIViewController* controller);
// Turns a view of the controller to show orientation o: its transform and
// bounds follow.
void OrientView(const UIViewController* controller, UIView* view, int orientation);
