// Printer DCs and the document calls: pages are rasters of the printable area, written out as a
// PDF when the document ends, to a file or through the job program (`lp`).
#include "platform/gdi/printer_dc.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal/backend.h"
#include "internal/printing.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/host_files.h"
#include "win/errors.h"
#include "win/files.h"

// Carries a print job from DC creation to the finished output. PrinterCreate fixes the page
// geometry in device pixels; StartDoc opens a document, StartPage allocates a raster to draw on,
// EndPage compresses it into the job's page list, and EndDoc turns that list into one PDF and
// delivers it. The inDocument and inPage flags of the PrinterJob enforce this order, and a call
// out of turn fails with ERROR_INVALID_PARAMETER. Pages stay in memory until EndDoc, so an aborted
// document leaves no output behind.
extern char** environ;

namespace gdi {
namespace {

using winlayer::PrintCall;

// Caps the raster size as well as the resolution: Letter at 1200 dpi has a printable area of 9600
// x 12600 pixels, about 363 MB at three bytes a pixel.
constexpr int kLargestDpi = 1200;

// Rounds to the nearest pixel: 210 mm at 300 dpi is 2480.3, so 2480.
int fromMillimetres(double mm, int dpi) {
    return int(std::lround(mm * dpi / 25.4));
}

// The job of the printer DC, or null (ERROR_INVALID_HANDLE).
PrinterJob* jobOf(HDC handle) {
    // A DC that exists but has no printer job is refused in the same way as a bad handle.
    Dc* dc = DcOf(handle);
    if (!dc || !dc->printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc->printer;
}

// SP_ERROR is nonzero and would convert to true, so the bool functions below write "return
// fail(...), false".
int fail(DWORD error) {
    SetLastError(error);
    return SP_ERROR;
}

// A test's armed failure of the call: true (with the error set) when there is one.
bool armedFailure(PrintCall call) {
    DWORD error = winlayer::PrinterTakeFailure(call);
    if (!error) return false;
    SetLastError(error);
    return true;
}

// Assigning an empty Surface releases the raster. The geometry and the abort procedure stay, so
// the same DC can start another document.
void dropDocument(PrinterJob& job) {
    job.inDocument = job.inPage = false;
    job.page = Surface{};
    job.pages.clear();
}

// Host paths appear under drive C: with their slashes kept: /tmp becomes C:/tmp.
std::string hostToWindows(const std::string& host) {
    return "C:" + host;
}

// The folder "Save as PDF" writes to, as a Windows path ending in a separator.
std::string pdfFolder() {
    // An empty variable counts as unset. The order is this folder, then the Windows directory in a
    // headless run, then Documents under HOME if that is a directory, then HOME itself.
    if (const char* folder = std::getenv("DAUBEL_PRINT_FOLDER"); folder && *folder)
        return hostToWindows(folder) + "\\";
    char windows[MAX_PATH] = "";
    if (winlayer::BackendIsHeadless() && GetWindowsDirectory(windows, sizeof windows))
        return std::string(windows) + "\\";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
    std::string documents = home + "/Documents";
    DWORD a = GetFileAttributes(hostToWindows(documents).c_str());
    bool haveDocuments = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    return hostToWindows(haveDocuments ? documents : home) + "\\";
}

// "<title>.pdf" in the folder, or "<title> 2.pdf" and so on when the name is taken.
std::string pdfPath(const std::string& title) {
    std::string name;
    for (char c : title)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_')
            name += c;
    // Punctuation and separators were dropped above, so "Report: 1/2" gives "Report 12", and a
    // title with nothing left still gets a name.
    if (name.empty()) name = "Printed";
    std::string folder = pdfFolder();
    for (int n = 1;; ++n) {
        std::string path = folder + name;
        if (n > 1) path.append(" ").append(std::to_string(n));
        path += ".pdf";
        // Failing to get attributes is taken to mean the name is free. The number starts at 2:
        // "Report 12.pdf", then "Report 12 2.pdf".
        if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
    }
}

// Writes the file through the layer's own file calls; a full disk is no spool space.
bool writeFile(const std::string& winPath, const std::string& bytes) {
    // CREATE_ALWAYS replaces an existing file. That matters for an output path given to StartDoc,
    // since pdfPath picks names not in use.
    HANDLE file = CreateFile(winPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // Writes go out in pieces of at most 1 MiB, so 2.5 MiB takes three calls; a piece written
        // short ends the loop as a failure.
        DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1 << 20)), written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    // The error is read before CloseHandle and DeleteFile, either of which could replace it.
    DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (!ok) {
        // A partly written PDF is removed, so a failed job leaves no broken file under the final
        // name.
        DeleteFile(winPath.c_str());
        SetLastError(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                         ? ERROR_NO_SPOOL_SPACE
                         : error);
    }
    return ok;
}

// Hands the PDF to the job program as lp takes it: -d printer -t title -- file.
bool sendToPrinter(const PrinterJob& job, const std::string& bytes) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/daubel-print-XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a writable buffer with its
    // own terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) return fail(ERROR_NO_SPOOL_SPACE), false;
    // A single write has to take the whole document; a short count is treated like an error.
    bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    if (!written) {
        ::unlink(name.data());
        return fail(ERROR_NO_SPOOL_SPACE), false;
    }
    const winlayer::HeadlessPrinterSetup& setup = winlayer::PrinterSetup();
    std::string program =
        winlayer::BackendIsHeadless() && !setup.jobProgram.empty() ? setup.jobProgram : "lp";
    // The arguments reach the program without a shell, so spaces or quotes in the title need no
    // escaping. The "--" ends the options before the file name.
    std::vector<std::string> args{program, "-d", job.printer, "-t", job.title, "--", name.data()};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    // Blocks until the program exits, because the temporary file is unlinked right afterwards and
    // the program has to have read it by then.
    bool ran = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 &&
               waitpid(pid, &status, 0) == pid;
    ::unlink(name.data());
    // A failed start, death by a signal and a nonzero exit code are all reported as
    // ERROR_GEN_FAILURE.
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(ERROR_GEN_FAILURE), false;
    return true;
}

// Shared by EndPage and by EndDoc, which uses it for a page still open.
bool endPage(PrinterJob& job) {
    PdfPage page;
    const double toPoints = 72.0;
    // Pixels become points at 72 to the inch, with each axis using its own dpi. Letter at 300 dpi:
    // 2550 pixels of paper are 612 points, the offset of 75 is 18, and the 2400 printable pixels
    // are 576.
    page.paperWidth = job.paperWidth * toPoints / job.dpiX;
    page.paperHeight = job.paperHeight * toPoints / job.dpiY;
    page.imageX = job.offsetX * toPoints / job.dpiX;
    page.imageY = job.offsetY * toPoints / job.dpiY;
    page.imageWidth = job.printWidth * toPoints / job.dpiX;
    page.imageHeight = job.printHeight * toPoints / job.dpiY;
    PdfRasterStream* stream = PdfBeginRaster(job.page.width, job.page.height);
    bool ok = stream != nullptr;
    std::vector<uint32_t> row(size_t(job.page.width));
    for (int y = 0; ok && y < job.page.height; ++y) {
        SurfaceReadRow(job.page, 0, y, job.page.width, row.data());
        ok = PdfAddRow(stream, row.data());
    }
    ok = ok && PdfEndRaster(stream, page);
    if (!ok && stream) PdfDropRaster(stream);
    // The raster is released and the page closed on failure too; the document stays open with its
    // earlier pages.
    job.page = Surface{};
    job.inPage = false;
    if (!ok) return fail(ERROR_NOT_ENOUGH_MEMORY), false;
    job.pages.push_back(std::move(page));
    return true;
}

} // namespace

// The caller owns the job and releases it with PrinterDestroy.
PrinterJob* PrinterCreate(const char* device, const void* devMode) {
    if (!device || !winlayer::PrinterKnown(device)) return nullptr;
    auto* job = new PrinterJob;
    job->printer = device;
    const winlayer::HeadlessPrinterSetup& setup = winlayer::PrinterSetup();
    const bool headless = winlayer::BackendIsHeadless();
    // Only a headless set-up can give the two axes different defaults.
    int dpiX = winlayer::PrinterDefaultDpi(), dpiY = headless ? setup.dpiY : dpiX;
    bool letter = winlayer::PrinterPaperIsLetter(), landscape = false;
    if (const auto* dm = static_cast<const DEVMODE*>(devMode)) {
        // A positive dmPrintQuality is a dpi value for both axes; the negative DMRES_ codes are
        // ignored. The Y resolution is read afterwards so that it can override: quality 600 with Y
        // 300 gives 600 x 300.
        if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0)
            dpiX = dpiY = dm->dmPrintQuality;
        if ((dm->dmFields & DM_YRESOLUTION) && dm->dmYResolution > 0) dpiY = dm->dmYResolution;
        // Paper sizes other than Letter and A4 leave the system's default in place.
        if (dm->dmFields & DM_PAPERSIZE) {
            if (dm->dmPaperSize == DMPAPER_LETTER) letter = true;
            if (dm->dmPaperSize == DMPAPER_A4) letter = false;
        }
        landscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
    }
    // Clamping comes before the layout, since the pixel sizes and margins below derive from the
    // final dpi.
    job->dpiX = std::clamp(dpiX, 72, kLargestDpi);
    job->dpiY = std::clamp(dpiY, 72, kLargestDpi);
    // An explicit printable area decides the layout alone: paper size and orientation are ignored,
    // and the paper is the area plus a margin on both sides.
    if (headless && setup.printableWidth > 0 && setup.printableHeight > 0) {
        job->offsetX = setup.marginX;
        job->offsetY = setup.marginY;
        job->printWidth = setup.printableWidth;
        job->printHeight = setup.printableHeight;
        job->paperWidth = setup.printableWidth + 2 * setup.marginX;
        job->paperHeight = setup.printableHeight + 2 * setup.marginY;
        return job;
    }
    double wide = letter ? 215.9 : 210.0, high = letter ? 279.4 : 297.0;
    // Only the paper is turned; the raster is simply wider than it is high.
    if (landscape) std::swap(wide, high);
    job->paperWidth = fromMillimetres(wide, job->dpiX);
    job->paperHeight = fromMillimetres(high, job->dpiY);
    // The margin is a quarter inch on each side. Letter at 300 dpi is 2550 x 3300 pixels, the
    // offset 75, and the printable area 2400 x 3150.
    job->offsetX = job->dpiX / 4;
    job->offsetY = job->dpiY / 4;
    job->printWidth = job->paperWidth - 2 * job->offsetX;
    job->printHeight = job->paperHeight - 2 * job->offsetY;
    return job;
}

void PrinterDestroy(PrinterJob* job) {
    delete job;
}

Surface* PrinterSurface(PrinterJob& job) {
    return job.inPage ? &job.page : nullptr;
}

int PrinterDeviceCaps(const PrinterJob& job, int index) {
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASPRINTER;
    // The size in millimetres covers the printable area, not the paper: 2400 pixels at 300 dpi are
    // 203.2, reported as 203.
    case HORZSIZE: return int(std::lround(job.printWidth * 25.4 / job.dpiX));
    case VERTSIZE: return int(std::lround(job.printHeight * 25.4 / job.dpiY));
    case HORZRES: return job.printWidth;
    case VERTRES: return job.printHeight;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    // The aspects are crossed on purpose: more dots per inch across means narrower pixels. At 600
    // x 300 dpi ASPECTX is 300 and ASPECTY is 600.
    case ASPECTX: return job.dpiY;
    case ASPECTY: return job.dpiX;
    case ASPECTXY: return int(std::lround(std::hypot(job.dpiX, job.dpiY)));
    case LOGPIXELSX: return job.dpiX;
    case LOGPIXELSY: return job.dpiY;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return job.paperWidth;
    case PHYSICALHEIGHT: return job.paperHeight;
    case PHYSICALOFFSETX: return job.offsetX;
    case PHYSICALOFFSETY: return job.offsetY;
    default: return 0;
    }
}

} // namespace gdi

using namespace gdi;

// The procedure may be set before or during a document and stays for later ones; null removes it.
// EndPage is where it gets called.
int SetAbortProc(HDC dc, ABORTPROC proc) {
    PrinterJob* job = jobOf(dc);
    if (!job) return SP_ERROR;
    job->abortProc = proc;
    return 1;
}

int StartDoc(HDC dc, const DOCINFO* info) {
    PrinterJob* job = jobOf(dc);
    if (!job) return SP_ERROR;
    if (job->inDocument) return fail(ERROR_INVALID_PARAMETER);
    // Tested before the job is touched, so an armed failure leaves no document open.
    if (armedFailure(PrintCall::StartDoc)) return SP_ERROR;
    // The strings are copied into the job, so the DOCINFO need not outlive the call; missing ones
    // become empty.
    job->title = info && info->lpszDocName ? info->lpszDocName : "";
    job->output = info && info->lpszOutput ? info->lpszOutput : "";
    job->inDocument = true;
    // The counter is shared by all printer DCs, so job numbers start at 1 and go up across them.
    static int jobs = 0;
    return ++jobs;
}

int StartPage(HDC dc) {
    PrinterJob* job = jobOf(dc);
    if (!job) return SP_ERROR;
    if (!job->inDocument || job->inPage) return fail(ERROR_INVALID_PARAMETER);
    if (armedFailure(PrintCall::StartPage)) return SP_ERROR;
    // inPage is set only after this succeeds, so a failed allocation leaves the document open
    // without a page.
    if (!SurfaceAllocate(job->page, job->printWidth, job->printHeight, 24))
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    std::fill(job->page.storage.begin(), job->page.storage.end(), uint8_t(0xFF));
    job->inPage = true;
    return 1;
}

int EndPage(HDC dc) {
    PrinterJob* job = jobOf(dc);
    if (!job) return SP_ERROR;
    if (!job->inPage) return fail(ERROR_INVALID_PARAMETER);
    // An armed failure throws away the page's raster but keeps the document and its earlier pages.
    if (armedFailure(PrintCall::EndPage)) {
        job->page = Surface{};
        job->inPage = false;
        return SP_ERROR;
    }
    if (!endPage(*job)) return SP_ERROR;
    // The procedure runs once the page is stored. When it returns zero the whole document goes, so
    // a later EndDoc fails with ERROR_INVALID_PARAMETER.
    if (job->abortProc && !job->abortProc(dc, 0)) {
        dropDocument(*job);
        return SP_APPABORT;
    }
    return 1;
}

int EndDoc(HDC dc) {
    PrinterJob* job = jobOf(dc);
    if (!job) return SP_ERROR;
    if (!job->inDocument) return fail(ERROR_INVALID_PARAMETER);
    // A page left open is finished as if EndPage had been called, but without asking the abort
    // procedure.
    if (job->inPage && !endPage(*job)) {
        dropDocument(*job);
        return SP_ERROR;
    }
    if (armedFailure(PrintCall::EndDoc)) {
        dropDocument(*job);
        return SP_ERROR;
    }
    std::string bytes = PdfDocument(job->pages, job->title);
    bool ok;
    // The output path counts for the PDF printer only; other printers get the bytes through the
    // job program.
    if (job->printer == winlayer::kPdfPrinterName) {
        std::string path = job->output.empty() ? pdfPath(job->title) : job->output;
        ok = writeFile(path, bytes);
        std::string host;
        // Only a file written in full is recorded, by its host path.
        if (ok && winlayer::ResolvePath(path.c_str(), host)) winlayer::PrinterRecordFile(host);
    } else {
        ok = sendToPrinter(*job, bytes);
    }
    // The document is closed whether or not delivery worked, so a retry has to begin again with
    // StartDoc.
    dropDocument(*job);
    return ok ? 1 : SP_ERROR;
}

// Works with or without an open page.
int AbortDoc(HDC dc) {
    PrinterJob* job = jobOf(dc);
    if (!job) return SP_ERROR;
    if (!job->inDocument) return fail(ERROR_INVALID_PARAMETER);
    dropDocument(*job);
    return 1;
}
