#pragma once

#include <deque>
#include <string>
#include <vector>

namespace platform {

// Test seam: while an instance lives, message boxes are answered from it. A box it does not expect, or
// one whose text or caption differs, is recorded as a failure; expectations left over count as failures.
class MessageBoxScript {
public:
    struct Box {
        std::string text; // Windows-1252, as the program passed it
        std::string caption;
        unsigned style = 0;
        int answer = 1; // IDOK
    };

    MessageBoxScript();
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;

    // Expects a box with this text and caption (style is checked too when not ~0u), answered with answer.
    void Expect(std::string text, std::string caption, int answer = 1, unsigned style = ~0u);
    // The boxes shown so far, expected or not.
    const std::vector<Box>& Shown() const { return shown_; }
    // Everything that went wrong: unexpected boxes, mismatches, expectations not met.
    std::vector<std::string> Failures() const;

    int Answer(const std::string& text, const std::string& caption, unsigned style);

private:
    std::deque<Box> expected_;
    std::vector<Box> shown_;
    std::vector<std::string> failures_;
    MessageBoxScript* previous_ = nullptr; // an outer script answers again once this one ends
};

} // namespace platform
