#pragma once

#include "platform/DialogItems.h"

// Decimal numbers in dialog fields. Typed text takes the comma, and the configured decimal separator,
// as the decimal point and drops dots as thousands separators (unless the separator is the dot);
// written numbers use the separator of [International] sMonDecimalSep, read once per run.

// Replaces every '.' of a formatted number by the decimal separator; returns the text.
char* FixDecimalSeparator(char* text);

// The number typed into the control; complete tells whether all of the text was a number.
double ReadNumberField(const platform::DialogItems& dialog, int id, bool& complete);

// With the given decimals between -999999999.9 and 999999999.9, else with 5 significant digits.
void WriteNumberField(platform::DialogItems& dialog, int id, double number, int decimals);

// Test seam: the separator is read again when next needed.
void ResetDecimalSeparatorForTests();
