// rcc [-I folder]... [-D name[=value]]... input.rc -o output [--depfile file]
//
// Compiles a resource script into a resource-only PE module. Errors go to stderr as
// "file:line: message" and the exit status is 1; nothing is written then. The module and the
// dependency file are each written to a temporary file and renamed into place.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rcc.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: rcc [-I folder]... [-D name[=value]]... input.rc -o output "
                         "[--depfile file]\n");
    return 2;
}

// A Makefile rule naming every file the module was made from, for the build's dependencies.
std::string depfileText(const std::string& output, const std::vector<std::string>& dependencies) {
    auto escaped = [](const std::string& s) {
        std::string e;
        for (char c : s) {
            if (c == ' ' || c == '#' || c == '\\') e += '\\';
            if (c == '$') e += '$';
            e += c;
        }
        return e;
    };
    std::string out = escaped(output) + ":";
    for (const std::string& d : dependencies) out += " \\\n  " + escaped(d);
    return out + "\n";
}

// Writes bytes to a new temporary file beside path, synced to the disk; its name, or an empty
// text when any step fails (nothing is left behind then).
std::string writeTemporary(const std::string& path, const std::string& bytes) {
    std::string temporary = path + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return {};
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

// Puts the module and its dependency file in place, each whole, or neither: a failure removes
// what was made, so a build never sees a module without its rule or a part of either.
bool writeOutputs(const std::string& output, const std::string& module, const std::string& depfile,
                  const std::string& rule) {
    std::string moduleTemporary = writeTemporary(output, module);
    if (moduleTemporary.empty()) {
        std::fprintf(stderr, "rcc: cannot write '%s'\n", output.c_str());
        return false;
    }
    std::string ruleTemporary;
    if (!depfile.empty() && (ruleTemporary = writeTemporary(depfile, rule)).empty()) {
        std::fprintf(stderr, "rcc: cannot write '%s'\n", depfile.c_str());
        unlink(moduleTemporary.c_str());
        return false;
    }
    if (std::rename(moduleTemporary.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "rcc: cannot write '%s'\n", output.c_str());
        unlink(moduleTemporary.c_str());
        if (!ruleTemporary.empty()) unlink(ruleTemporary.c_str());
        return false;
    }
    if (!ruleTemporary.empty() && std::rename(ruleTemporary.c_str(), depfile.c_str()) != 0) {
        std::fprintf(stderr, "rcc: cannot write '%s'\n", depfile.c_str());
        unlink(ruleTemporary.c_str());
        std::remove(output.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    rcc::Options options;
    std::string input, output, depfile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option's value: joined to it ("-Ifolder") or the next argument.
        auto value = [&](size_t prefix) -> std::string {
            if (a.size() > prefix) return std::string(argv[i] + prefix);
            if (i + 1 < argc) return std::string(argv[++i]);
            return {};
        };
        if (a.rfind("-I", 0) == 0) {
            std::string folder = value(2);
            if (folder.empty()) return usage();
            options.includeFolders.push_back(folder);
        } else if (a.rfind("-D", 0) == 0) {
            std::string define = value(2);
            if (define.empty()) return usage();
            size_t eq = define.find('=');
            std::string name = define.substr(0, eq);
            std::string text =
                eq == std::string::npos ? std::string(1, '1') : define.substr(eq + 1);
            options.defines[name] = std::move(text);
        } else if (a == "-o") {
            output = value(2);
        } else if (a == "--depfile") {
            depfile = value(a.size());
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (input.empty()) {
            input = a;
        } else {
            return usage();
        }
    }
    if (input.empty() || output.empty()) return usage();

    std::vector<uint8_t> module;
    std::vector<std::string> dependencies;
    try {
        std::vector<rcc::Token> tokens = rcc::Preprocess(input, options, dependencies);
        module = rcc::WriteModule(rcc::Parse(tokens, input, options, dependencies));
    } catch (const rcc::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.message.c_str());
        return 1;
    }
    std::string bytes(module.begin(), module.end());
    if (!writeOutputs(output, bytes, depfile, depfileText(output, dependencies))) return 1;
    return 0;
}
