#pragma once

// While General\FirstStart reads "1", the set-ups of the frame and the calendar window write the default
// label format Label01.
bool IsFirstStart();
void WriteFirstStartLabelFormat();
