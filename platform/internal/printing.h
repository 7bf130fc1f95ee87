// What the print dialog and the printer DCs share: the printers offered, the headless set-up and
// the calls a test made fail.
#pragma once

#include <string>
#include <vector>

#include "win/print.h"

namespace winlayer {

inline constexpr const char* kPdfPrinterName = "Save as PDF";

// "Save as PDF" first, then CUPS' destinations (headless: the test's printers).
std::vector<std::string> PrinterNames();
// CUPS' default destination when it is offered, else "Save as PDF" (headless: the test's first).
std::string PrinterDefaultName();
bool PrinterKnown(const std::string& name);
const HeadlessPrinterSetup& PrinterSetup();
// The paper of /etc/papersize: Letter when it says so, else A4.
bool PrinterPaperIsLetter();
// 300 dots per inch (headless: the test's horizontal resolution).
int PrinterDefaultDpi();
// Runs the test's hook for the call; then the error a test armed for it (consumed), or 0.
DWORD PrinterTakeFailure(PrintCall call);
// Records a PDF written for "Save as PDF".
void PrinterRecordFile(const std::string& hostPath);

} // namespace winlayer
