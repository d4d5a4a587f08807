#pragma once

#include "platform/Printer.h"

#include <string>

class ClsMainWindow;

// The printout of the calendar: one page, on which the page printer of the chosen kind draws; the
// appointment list begins its further sheets itself.
class ClsPrintout : public platform::Printout {
public:
    ClsPrintout(std::string title, ClsMainWindow* window);

    bool HasPage(int page) override;
    void PrintPage(platform::DeviceContext& dc, int page) override;

private:
    ClsMainWindow* window_;
};

// Lengths of the page printers are real numbers that become coordinates by cutting toward zero.
inline int Truncated(double value) {
    return static_cast<int>(value);
}

// The calendar window's printer, made when first needed.
platform::Printer& CalendarPrinter(ClsMainWindow& window);

// The title of the printout of the window's print settings; empty for a kind that prints nothing.
std::string PrintTitle(const ClsMainWindow& window);
