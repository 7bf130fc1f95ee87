// Warning and question boxes. Every text comes from the program's own string table (never from an
// add-on module, so a format is always the program's and a warning is never lost to a module that
// lacks it), formatted with the arguments into at most 511 characters, shown task-modal with the
// caption string 30000. Warnings can be switched off around batches; questions are always asked.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "core/fixed.h"
#include "core/rect.h"
#include "win/types.h"

// The caption is the application state's (start-up loads string 30000 into it); while it is
// empty, string 30000 itself. The image library's last error comes through the hook record.

// The box's result (1 for OK), or 2 when warnings are off or the string is missing.
int MsgWarning(UINT id, ...);
// The same with the arguments as a list, for callers that pass their own on.
int MsgWarningV(UINT id, va_list args);
// 1 for Yes, else 0 (also when the string is missing).
int MsgAskYesNo(UINT id, ...);
// Switches MsgWarning on or off; the previous state.
int MsgEnableWarnings(int on);
// Shows warning id with the text of the image library's last error as its argument, or with an
// empty text when no error is recorded (a negative code); a code beyond the table or a missing
// string shows nothing.
void MsgImageError(UINT id);
// The status line: the program has none, so nothing is shown.
void MsgStatus(UINT id, ...);
// Hands the size and position of a rectangle, in the current unit, to the status line (message
// 30166). With a non-zero 16.16 scale the rectangle is scaled and taken at 1000 dpi, else at the
// resolution of measurements.
void MsgStatusObjectSize(const InclusiveRect* rect, Fixed scale);

// Every box shown, with its string id and formatted text (the newest 64), for tests and logs.
struct MsgRecord {
    UINT id;
    std::string text;
    UINT flags;
    int result;
};
const std::vector<MsgRecord>& MsgShownBoxes();
void MsgClearShownBoxes();
