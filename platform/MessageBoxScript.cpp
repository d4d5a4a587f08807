/*
 * Answers message boxes from a queue of expectations and collects what differs. Constructing a
 * script makes it the active one and links it to the script before it, which its destructor puts
 * back. Answer logs each box, then takes the front expectation, so boxes must come in the order of
 * the Expect calls.
 */
#include "platform/MessageBoxScript.h"

#include "platform/Charset.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxScriptSeam.h"

namespace platform {

namespace {

MessageBoxScript*& ActiveScript() {
    static MessageBoxScript* script = nullptr;
    return script;
}

std::string Describe(const std::string& text, const std::string& caption) {
    return "\"" + Cp1252ToUtf8(text) + "\" (caption \"" + Cp1252ToUtf8(caption) + "\")";
}

// What a user who does not want anything to happen would press.
int CautiousAnswer(unsigned style) {
    // Has to agree with EscapeChoice over ButtonsOf in MessageBox.cpp. For example, style 0x24
    // masks to 4, MB_YESNO, and gives IDNO.
    switch (style & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

MessageBoxScript* ActiveMessageBoxScript() {
    return ActiveScript();
}

MessageBoxScript::MessageBoxScript() : previous_(ActiveScript()) {
    ActiveScript() = this;
}

MessageBoxScript::~MessageBoxScript() {
    if (ActiveScript() == this) {
        ActiveScript() = previous_;
    }
}

void MessageBoxScript::Expect(std::string text, std::string caption, int answer, unsigned style) {
    expected_.push_back({std::move(text), std::move(caption), style, answer});
}

std::vector<std::string> MessageBoxScript::Failures() const {
    std::vector<std::string> all = failures_;
    // Expectations stay queued here, so a call made midway also reports boxes still to come.
    for (const Box& box : expected_) {
        all.push_back("expected box not shown: " + Describe(box.text, box.caption));
    }
    return all;
}

int MessageBoxScript::Answer(const std::string& text, const std::string& caption, unsigned style) {
    shown_.push_back({text, caption, style, 0});
    if (expected_.empty()) {
        failures_.push_back("unexpected box: " + Describe(text, caption));
        shown_.back().answer = CautiousAnswer(style);
        return shown_.back().answer;
    }
    // Copied because pop_front destroys the element. A mismatched box still uses up its
    // expectation and gets its answer, so later boxes stay in step.
    const Box expected = expected_.front();
    expected_.pop_front();
    if (expected.text != text || expected.caption != caption) {
        // The style is compared as a whole, and only once text and caption match, so one box adds
        // at most one failure.
        failures_.push_back("expected box " + Describe(expected.text, expected.caption) + " but got " +
                            Describe(text, caption));
    } else if (expected.style != ~0u && expected.style != style) {
        failures_.push_back("box " + Describe(text, caption) + " has style " + std::to_string(style) +
                            ", expected " + std::to_string(expected.style));
    }
    shown_.back().answer = expected.answer;
    return expected.answer;
}

} // namespace platform
