// Loading modules as data: the file is read whole and its resource directory indexed once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "internal/resource.h"
#include "module_record.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/layer.h"
#include "win/module.h"
#include "win/system.h"

namespace winlayer {
namespace {

// Keeps a process-wide list of modules that are loaded as data, each with a handle, a reference
// count and an index of its resources. LoadLibraryEx turns a name into a host path, reuses the
// record already loaded from that path, or else reads and indexes the file before registering it.
// FreeLibrary takes the record apart when the last reference goes. The program module is made on
// first request and has no image until SetProgramModuleImage supplies one.
struct Modules {
    std::vector<ModuleRecord*> loaded; // the program module included
    ModuleRecord* program = nullptr;
    std::vector<void (*)(HMODULE)> releaseHooks;
};

Modules& modules() {
    static Modules* m = new Modules; // lives past static destructors
    return *m;
}

// Lets go of everything made from the module's resources: objects of other parts (through the
// hooks) and the resource handles.
void releaseContents(ModuleRecord* m) {
    // The hooks run first, while the module handle still resolves and the resource handles are
    // still live, so a hook can look up what it has to let go of.
    for (auto hook : modules().releaseHooks) hook(HandleFromValue<HMODULE>(m->handle));
    // The resource records point at leaves stored inside types, so both are emptied together, and
    // the handles are freed while the records that hold their values still exist.
    for (auto& entry : m->resources) HandleFree(entry.second->handle);
    m->resources.clear();
    m->types.clear();
}

std::string exeHostPath() {
    char buffer[4096];
    // readlink writes no terminating NUL; the returned count alone marks the end of the path.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("/daubel");
}

// Takes ownership of m. When no handle can be had the record is deleted, so callers must go on
// with the returned pointer and not the one they passed in.
ModuleRecord* registerModule(ModuleRecord* m) {
    m->handle = HandleNew(HandleKind::Module, m);
    if (!m->handle) {
        delete m;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    modules().loaded.push_back(m);
    return m;
}

ModuleRecord* programModule() {
    Modules& all = modules();
    if (!all.program) {
        auto* m = new ModuleRecord;
        m->isProgram = true;
        m->hostPath = exeHostPath();
        m->winPath = WinPathFromHost(m->hostPath);
        // A failed registration leaves program null, and the next call tries again.
        all.program = registerModule(m);
    }
    return all.program;
}

// The file name part of a Windows path.
const char* baseName(const std::string& path) {
    // The result points into path's own buffer and is valid only while that string lives
    // unchanged. For "C:\APP\A.DLL" the last separator is at index 6, so the name starts at 7.
    size_t cut = path.find_last_of("\\/:");
    return path.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

// A module name with Windows' default extension: ".DLL" when the file name has none.
std::string withDefaultExtension(const char* name) {
    std::string s = name;
    // Only the file name is searched for a dot: "C:\V1.2\FONTS" still gains ".DLL", while a name
    // ending in a dot stays as it is.
    if (std::strchr(baseName(s), '.') == nullptr) s += ".DLL";
    return s;
}

// Reads a host file whole; false with the last error set.
bool readFile(const std::string& hostPath, ModuleRecord* m) {
    int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_MOD_NOT_FOUND
                                                         : ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat st;
    // A directory can be opened for reading too, so the file type is checked before its size is
    // used.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        m->fileBytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        // read may deliver less than was asked for, so it repeats until the expected size, the end
        // of the file or an error.
        while (done < m->fileBytes.size()) {
            ssize_t n = read(fd, m->fileBytes.data() + done, m->fileBytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // A read that stopped early leaves a shorter buffer, not zero-filled space; the resource
        // reader then judges what is there.
        m->fileBytes.resize(done);
    }
    close(fd);
    if (!ok) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // bytes points into fileBytes, which therefore must not be resized while the record is in use.
    m->bytes = m->fileBytes.data();
    m->size = m->fileBytes.size();
    return true;
}

} // namespace

ModuleRecord* ModuleFromHandle(HMODULE module) {
    if (!module) return programModule();
    auto* m = static_cast<ModuleRecord*>(HandleGet(HandleValue(module), HandleKind::Module));
    if (!m) SetLastError(ERROR_INVALID_HANDLE);
    return m;
}

// Hooks stay registered for the life of the process and run in the order they were added, both
// when a module is unloaded and when the program's image is replaced.
void ModuleAddReleaseHook(void (*hook)(HMODULE module)) {
    modules().releaseHooks.push_back(hook);
}

bool SetProgramModuleImage(const void* data, size_t size) {
    ModuleRecord* m = programModule();
    if (!m) return false;
    std::vector<PeType> types;
    // The new index is built in a local list, so a malformed image leaves the current one and its
    // resources untouched.
    if (!PeReadResources(static_cast<const uint8_t*>(data), size, types)) {
        SetLastError(ERROR_BAD_FORMAT);
        return false;
    }
    releaseContents(m);
    // The image is not copied: the caller's buffer must outlive its use here, since the leaves
    // hold offsets into it.
    m->bytes = static_cast<const uint8_t*>(data);
    m->size = size;
    m->types = std::move(types);
    return true;
}

} // namespace winlayer

using namespace winlayer;

HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE, DWORD) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string hostPath;
    // Success here does not mean that the file exists, since a path with missing components is
    // still mapped; readFile reports a missing file.
    if (!HostPathFromWin(withDefaultExtension(fileName).c_str(), hostPath)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (ModuleRecord* m : modules().loaded) {
        // Host paths are compared after the case-insensitive lookup, so two spellings of one
        // existing file share a record. The program's record is passed over, because its image
        // does not come from readFile.
        if (!m->isProgram && m->hostPath == hostPath) {
            ++m->references;
            return HandleFromValue<HMODULE>(m->handle);
        }
    }
    auto* m = new ModuleRecord;
    if (!readFile(hostPath, m)) {
        delete m;
        return nullptr;
    }
    if (!PeReadResources(m->bytes, m->size, m->types)) {
        delete m;
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    m->hostPath = hostPath;
    m->winPath = WinPathFromHost(hostPath);
    m = registerModule(m);
    return m ? HandleFromValue<HMODULE>(m->handle) : nullptr;
}

HMODULE LoadLibrary(LPCSTR fileName) {
    return LoadLibraryEx(fileName, nullptr, 0);
}

BOOL FreeLibrary(HMODULE module) {
    // ModuleFromHandle would take null for the program module, so null is refused before the
    // lookup.
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ModuleRecord* m = ModuleFromHandle(module);
    if (!m) return FALSE;
    // A record starts with one reference: after two loads the first call leaves 1 and returns, and
    // the second reaches 0 and unloads. The program module is never counted down.
    if (m->isProgram || --m->references > 0) return TRUE;
    // The contents go while the handle still works, then the list entry and the handle, and the
    // record itself last because the steps before it read from it.
    releaseContents(m);
    auto& loaded = modules().loaded;
    loaded.erase(std::remove(loaded.begin(), loaded.end(), m), loaded.end());
    HandleFree(m->handle);
    delete m;
    return TRUE;
}

// Adds no reference, so the handle stays good only as long as some LoadLibrary call keeps the
// module loaded.
HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (!moduleName) {
        ModuleRecord* m = programModule();
        return m ? HandleFromValue<HMODULE>(m->handle) : nullptr;
    }
    std::string name = withDefaultExtension(moduleName);
    // A name with a separator or drive must match the whole path; a bare one matches the file name
    // in any folder, and the earliest loaded module wins. "fonts" becomes "fonts.DLL" and finds
    // "C:\DATA\FONTS.DLL".
    bool byPath = name.find_first_of("\\/:") != std::string::npos;
    std::string absolute;
    if (byPath && !WinPathAbsolute(name.c_str(), absolute)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (ModuleRecord* m : modules().loaded) {
        bool same = byPath ? PeNameEquals(m->winPath, absolute.c_str())
                           : PeNameEquals(baseName(m->winPath), name.c_str());
        if (same) return HandleFromValue<HMODULE>(m->handle);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// GetModuleFileName (kernel/system.cpp) asks here for the path of a loaded module; the program
// module (null) is the executable, which the kernel names itself.
static bool LoadedModuleFileName(HMODULE module, std::string& winPath) {
    ModuleRecord* m = ModuleFromHandle(module);
    if (!m) return false;
    winPath = m->winPath;
    return true;
}

// The flag exists so that its initializer registers the provider during static initialization,
// without an explicit setup call.
static const bool kModuleNamesRegistered =
    (winlayer::SetModuleFileNameProvider(LoadedModuleFileName), true);

// Modules are loaded as data and no exports are indexed, so each lookup reports that the procedure
// was not found.
void* GetProcAddress(HMODULE, LPCSTR) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}
