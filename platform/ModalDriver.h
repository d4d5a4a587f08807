#pragma once

#include "platform/NestedSeam.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Dialog;

// Test seam: while an instance lives, every modal dialog is handed to it instead of waiting for a user.
// Each expected dialog gets its step, which fills controls by id, clicks buttons and ends the dialog; the
// step runs inside the dialog's nested event loop. A dialog it does not expect, or one whose step leaves it
// open, is recorded as a failure and ended with IDCANCEL; expectations left over count as failures too.
class ModalDriver : public NestedSeam<ModalDriver> {
public:
    using Step = std::function<void(Dialog&)>;

    void Expect(unsigned templateId, Step step);
    // The template ids of the dialogs run so far, expected or not.
    const std::vector<unsigned>& Shown() const { return shown_; }
    std::vector<std::string> Failures() const;

    // Called by a modal dialog once it runs.
    void Work(Dialog& dialog);

private:
    struct Expectation {
        unsigned templateId;
        Step step;
    };
    std::deque<Expectation> expected_;
    std::vector<unsigned> shown_;
    std::vector<std::string> failures_;
};

} // namespace platform
