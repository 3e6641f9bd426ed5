#pragma once

// Stops the program when the evaluated trees and the plain curve loop disagree.
void CheckAnimationEvaluationAgreement();
