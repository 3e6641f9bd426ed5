#pragma once

#include "Runtime/Platform/HardwareInfoReporter.h"

struct GraphicsCaps;

// The graphics half of the hardware report: the device's texts and its
// capabilities as the report's bit sets.
HardwareSurveyGraphics DescribeGraphicsForSurvey(const GraphicsCaps& caps, int rendererType);

// Starts the process's reporter once graphics are ready and stops it first
// thing at shutdown; called once by the player's hook installation.
void RegisterHardwareSurvey();
void UnregisterHardwareSurvey();
