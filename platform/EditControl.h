#pragma once

#include "platform/Window.h"

#include <string>
#include <string_view>

namespace platform {

// A single-line edit control inside its parent window, scrolling its text sideways. Texts are Windows-1252.
class EditControl : public Window {
public:
    // Frame in the parent's client coordinates. Without a parent widget the control works unseen.
    EditControl(Window* parent, unsigned id, std::string_view text, const Rect& frame);

    unsigned Id() const { return id_; }
    void LimitText(int characters);
    std::string Text() const;
    // True once the user (or ReplaceSelection) has changed the text.
    bool IsModified() const;
    // Character positions; an end of -1 stands for the end of the text.
    void SetSelection(int start, int end);
    // Puts the text in place of the selection as typing does, so the text counts as changed.
    void ReplaceSelection(std::string_view ansi);

    // A typed character before the control sees it; true keeps it from the control.
    virtual bool EvChar(unsigned character);

protected:
    QWidget* MakeWidget() override;

private:
    unsigned id_;
    std::string initialText_;
    Rect frame_;
};

} // namespace platform
