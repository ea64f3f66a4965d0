/*
 * Turns the progress calls of the code under test into lines of text in the order they came, so
 * that a test compares `calls` with the list Expected builds.
 */
#pragma once

#include <string>
#include <vector>

#include "data/ProgressSink.h"

namespace vorla::test {

// Keeps the calls as text: "start 3", "step", ...
class RecordingProgress : public ProgressSink {
public:
    std::vector<std::string> calls;
    void Start(int steps) override { calls.push_back("start " + std::to_string(steps)); }
    void Step() override { calls.push_back("step"); }

    // The announced number and the steps made are separate: Expected(3, 2) is "start 3", "step",
    // "step".
    static std::vector<std::string> Expected(int start, int steps) {
        std::vector<std::string> expected{"start " + std::to_string(start)};
        expected.insert(expected.end(), static_cast<std::size_t>(steps), "step");
        return expected;
    }
};

}  // namespace vorla::test
