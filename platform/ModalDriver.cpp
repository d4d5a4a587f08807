/*
 * Runs the queued steps against modal dialogs in the order they were expected. Work compares each
 * dialog's template id with the front expectation, and Failures adds whatever is still queued to
 * the recorded problems.
 */
#include "platform/ModalDriver.h"

#include "platform/Dialog.h"
#include "platform/MessageBox.h"

namespace platform {

void ModalDriver::Expect(unsigned templateId, Step step) {
    expected_.push_back({templateId, std::move(step)});
}

std::vector<std::string> ModalDriver::Failures() const {
    std::vector<std::string> failures = failures_;
    for (const auto& left : expected_) {
        failures.push_back("dialog " + std::to_string(left.templateId) + " was expected but never ran");
    }
    return failures;
}

void ModalDriver::Work(Dialog& dialog) {
    const unsigned id = dialog.TemplateId();
    shown_.push_back(id);
    // An unexpected dialog leaves the queue untouched, so the expectation at the front can still
    // match a later one.
    if (expected_.empty() || expected_.front().templateId != id) {
        failures_.push_back("dialog " + std::to_string(id) + " ran unexpectedly" +
                            (expected_.empty()
                                 ? std::string()
                                 : ", expected " + std::to_string(expected_.front().templateId)));
        dialog.EndDialog(IDCANCEL);
        return;
    }
    // Taken off the queue before it runs: a step that opens another dialog re-enters Work, which
    // must find the next expectation in front.
    const Step step = std::move(expected_.front().step);
    expected_.pop_front();
    step(dialog);
    if (dialog.IsRunning()) {
        failures_.push_back("dialog " + std::to_string(id) + " was left open by its step");
        dialog.EndDialog(IDCANCEL);
    }
}

} // namespace platform
