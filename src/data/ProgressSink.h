#pragma once

namespace vorla {

// What readers and writers drive while they work: start with n steps, then one step per
// entry. The window shows it as a bar and a percentage; the command line ignores it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Start(int steps) = 0;
    virtual void Step() = 0;
    // `steps` steps at once, for work that is not done entry by entry.
    virtual void Advance(int steps) {
        for (int step = 0; step < steps; ++step) Step();
    }
};

class NullProgress final : public ProgressSink {
public:
    void Start(int) override {}
    void Step() override {}
    void Advance(int) override {}
};

}  // namespace vorla
