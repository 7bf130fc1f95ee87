// The start-up rebuild of the "Addons" section over 100 add-on folders, each with its module,
// beside loading each module as a data file, reading its string 151 and freeing it, 100 times
// in the same run (what the rebuild can't do without), and memcpy of the modules' bytes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "shell/addons_list.h"
#include "win/layer.h"
#include "win/win32.h"

namespace {

// Install compiles one small resource module, copies it into numbered folders under a temporary
// home and stores their parent in App().addonsFolder. AppRebuildAddons takes no arguments, so that
// shared state and the files on disk have to be in place before the timed work runs. The Addons
// value carries what the two references need: the module paths to load and one module's bytes to
// copy.
constexpr int kAddons = 100;

struct Addons {
    std::vector<std::string> modules; // Windows paths
    std::vector<char> bytes, scratch;
};

Addons Install() {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X's in place, so the name has to be a writable array.
    char name[] = "/tmp/daubel-bench-addons-XXXXXX";
    std::string root = mkdtemp(name);
    setenv("DAUBEL_HOME", root.c_str(), 1);
    std::string rc = root + "/addon.rc", dll = root + "/addon.dll";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // script before the compiler reads it.
    std::ofstream(rc) << "STRINGTABLE\nBEGIN\n    150 \"An add-on.\"\n    151 \"16035\"\nEND\n";
    std::string command = std::string("'") + DAUBEL_RCC + "' '" + rc + "' -o '" + dll + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    Addons a;
    std::ifstream in(dll, std::ios::binary);
    a.bytes.assign(std::istreambuf_iterator<char>(in), {});
    a.scratch.resize(a.bytes.size());
    for (int i = 0; i < kAddons; ++i) {
        // Counting from 100 gives ADD100 to ADD199, so the numbers need no padding and the names
        // are all six characters long.
        std::string n = "ADD" + std::to_string(100 + i);
        fs::create_directories(root + "/Addons/" + n);
        fs::copy_file(dll, root + "/Addons/" + n + "/" + n + ".DLL");
        a.modules.push_back(winlayer::WinPathFromHost(root + "/Addons/" + n + "/" + n + ".DLL"));
    }
    std::string folder = winlayer::WinPathFromHost(root + "/Addons") + "\\";
    lstrcpyn(App().addonsFolder, folder.c_str(), sizeof App().addonsFolder);
    return a;
}

} // namespace

int main(int argc, char** argv) {
    bench::AddCase("Rebuild/100addons", [] {
        auto a = std::make_shared<Addons>(Install());
        bench::Comparison c;
        c.keep = {a};
        c.work = [] { AppRebuildAddons(); };
        // The modules are identical copies, so copying one buffer kAddons times moves as many
        // bytes as all of them hold.
        c.references.push_back({"memcpy", [a] {
                                    for (int i = 0; i < kAddons; ++i)
                                        std::memcpy(a->scratch.data(), a->bytes.data(),
                                                    a->bytes.size());
                                }});
        c.references.push_back({"load_string_free", [a] {
                                    char text[81];
                                    for (const std::string& path : a->modules) {
                                        HMODULE m = LoadLibraryEx(path.c_str(), nullptr,
                                                                  LOAD_LIBRARY_AS_DATAFILE);
                                        LoadString(m, 151, text, sizeof text);
                                        // Freed within the loop, so the reference holds one module
                                        // at a time.
                                        FreeLibrary(m);
                                    }
                                }});
        c.goals.push_back({"of_load_string_free", 1.5});
        return c;
    });
    return bench::Main(argc, argv);
}
