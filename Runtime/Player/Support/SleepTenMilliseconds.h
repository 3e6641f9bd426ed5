#pragma once

// Sleeps the calling thread for 0.01 s; used between attempts of a polling wait.
void SleepTenMilliseconds();
