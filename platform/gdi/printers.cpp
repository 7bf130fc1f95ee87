// The printers offered: "Save as PDF" and what CUPS lists, or the headless test's set-up.
#include <cstdio>
#include <fstream>
#include <map>

#include "internal/backend.h"
#include "internal/printing.h"

namespace winlayer {
namespace {

// Answers which printers exist, which is the default and what paper and resolution they start
// with, from the system or, in a headless run, from a set-up given by the test. One process-wide
// PrinterState holds that set-up, the armed failures, the call hook and the paths of written PDFs.
// The document calls reach it through PrinterTakeFailure before they act and PrinterRecordFile
// after a PDF is written.
struct PrinterState {
    HeadlessPrinterSetup setup;
    std::map<PrintCall, DWORD> failures;
    std::function<void(PrintCall)> hook;
    std::vector<std::string> printed;
};

PrinterState& printers() {
    // Built on first use, so it does not depend on the start-up order of other statics.
    static PrinterState state;
    return state;
}

// The lines a fixed command writes, trimmed; nothing when it cannot run.
std::vector<std::string> commandLines(const char* command) {
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command, "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::string line = buffer;
            while (!line.empty() &&
                   (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        pclose(pipe);
    }
    return lines;
}

std::vector<std::string> cupsDestinations() {
    return commandLines("lpstat -e 2>/dev/null");
}

std::string cupsDefault() {
    // "system default destination: NAME"
    for (const std::string& line : commandLines("lpstat -d 2>/dev/null")) {
        // Takes the text after the first ": ", so "system default destination: Office" gives
        // "Office"; a line without it is passed over.
        size_t colon = line.find(": ");
        if (colon != std::string::npos) return line.substr(colon + 2);
    }
    return "";
}

} // namespace

std::vector<std::string> PrinterNames() {
    std::vector<std::string> names{kPdfPrinterName};
    std::vector<std::string> more =
        BackendIsHeadless() ? printers().setup.printers : cupsDestinations();
    // CCHDEVICENAME is 32 and counts the terminating zero, so names of 32 bytes or more are left
    // out, as they would not fit a DEVMODE.
    for (const std::string& n : more)
        if (n != kPdfPrinterName && n.size() < CCHDEVICENAME) names.push_back(n);
    return names;
}

std::string PrinterDefaultName() {
    std::string wanted;
    if (BackendIsHeadless())
        wanted = printers().setup.printers.empty() ? "" : printers().setup.printers.front();
    else
        wanted = cupsDefault();
    // A default that PrinterNames filtered out is not known either, so it too falls back to the
    // PDF printer.
    return !wanted.empty() && PrinterKnown(wanted) ? wanted : kPdfPrinterName;
}

bool PrinterKnown(const std::string& name) {
    // Answered first so that the PDF printer needs no command run; other names list the printers
    // afresh.
    if (name == kPdfPrinterName) return true;
    for (const std::string& n : PrinterNames())
        if (n == name) return true;
    return false;
}

bool PrinterPaperIsLetter() {
    // Read once per process. A missing file leaves the word empty, which means A4.
    static const bool letter = [] {
        std::ifstream in("/etc/papersize");
        std::string word;
        in >> word;
        return word == "letter";
    }();
    return letter;
}

int PrinterDefaultDpi() {
    return BackendIsHeadless() ? printers().setup.dpiX : 300;
}

const HeadlessPrinterSetup& PrinterSetup() {
    return printers().setup;
}

DWORD PrinterTakeFailure(PrintCall call) {
    // The hook runs before the lookup, so it can still arm a failure for this very call.
    if (printers().hook) printers().hook(call);
    auto& failures = printers().failures;
    auto it = failures.find(call);
    if (it == failures.end()) return 0;
    DWORD error = it->second;
    // A failure fires once; the next call of the same kind goes through unless armed again.
    failures.erase(it);
    return error;
}

void PrinterRecordFile(const std::string& hostPath) {
    printers().printed.push_back(hostPath);
}

void HeadlessSetPrinter(const HeadlessPrinterSetup& setup) {
    // Armed failures, the hook and the recorded files are kept.
    printers().setup = setup;
}

void HeadlessFailPrintCall(PrintCall call, DWORD error) {
    // Arming the same call twice keeps the later error.
    printers().failures[call] = error;
}

void HeadlessSetPrintCallHook(std::function<void(PrintCall)> hook) {
    printers().hook = std::move(hook);
}

const std::vector<std::string>& HeadlessPrintedFiles() {
    return printers().printed;
}

} // namespace winlayer
