// rcc [-I folder]... [-D name[=value]]... input.rc -o output [--depfile file]
//
// Compiles a resource script into a resource-only PE module. Errors go to stderr as
// "file:line: message" and the exit status is 1; nothing is written then.
#include <cstdio>
#include <fstream>

#include "rcc.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: rcc [-I folder]... [-D name[=value]]... input.rc -o output "
                         "[--depfile file]\n");
    return 2;
}

// A Makefile rule naming every file the module was made from, for the build's dependencies.
bool writeDepfile(const std::string& path, const std::string& output,
                  const std::vector<std::string>& dependencies) {
    std::ofstream out(path);
    auto escaped = [](const std::string& s) {
        std::string e;
        for (char c : s) {
            if (c == ' ' || c == '#' || c == '\\') e += '\\';
            if (c == '$') e += '$';
            e += c;
        }
        return e;
    };
    out << escaped(output) << ":";
    for (const std::string& d : dependencies) out << " \\\n  " << escaped(d);
    out << "\n";
    return static_cast<bool>(out);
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
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(module.data()),
              static_cast<std::streamsize>(module.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "rcc: cannot write '%s'\n", output.c_str());
        std::remove(output.c_str());
        return 1;
    }
    if (!depfile.empty() && !writeDepfile(depfile, output, dependencies)) {
        std::fprintf(stderr, "rcc: cannot write '%s'\n", depfile.c_str());
        return 1;
    }
    return 0;
}
