#pragma once

// Ends the process at once with an abnormal termination, after flushing
// every output stream so that what was logged last is kept.
[[noreturn]] void ForceCrash();
