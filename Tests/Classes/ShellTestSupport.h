#pragma once

#include <string>
#include <vector>

#include "Platform/UIKit/AssertionHandler.h"

// Records the shell's assertion failures instead of aborting, while alive.
class AssertionRecorder
{
public:
    AssertionRecorder()
    {
        Failures().clear();
        SetAssertionFailureHandler(&Record);
    }
    ~AssertionRecorder() { SetAssertionFailureHandler(nullptr); }

    // "<method> <file>:<line> <description>" per failure.
    static std::vector<std::string>& Failures()
    {
        static std::vector<std::string> failures;
        return failures;
    }

private:
    static void Record(const AssertionFailure& failure)
    {
        Failures().push_back(std::string(failure.method) + " " + failure.file + ":" + std::to_string(failure.line) +
                             " " + failure.description);
    }
};
