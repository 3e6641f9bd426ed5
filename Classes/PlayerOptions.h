#pragma once

// Warns about arguments the player does not know and option values it cannot
// use; the player then carries on with its defaults.
void ReportUnrecognizedPlayerOptions(int argc, char** argv);
