#pragma once

namespace vorla {

// What readers and writers drive while they work: start with n steps, then one step per
// entry. The window shows it as a bar and a percentage; the command line ignores it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Start(int steps) = 0;
    virtual void Step() = 0;
};

class NullProgress final : public ProgressSink {
public:
    void Start(int) override {}
    void Step() override {}
};

}  // namespace vorla
