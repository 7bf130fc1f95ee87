// The registry file: loading on first use, saving on every change, and its text.
//
// The text is line-based: a first line "daubel registry 1", then for each key a line
// "key<TAB><path>" followed by one line "value<TAB><type><TAB><data><TAB><name>" per value. The
// path is the tree's name and the key names joined by '\' (which no key name holds). Every field
// escapes the bytes below 0x20, 0x7F and above, and '%' as "%XX", so names and data may hold any
// byte and the file stays plain ASCII.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "platform/kernel/host_files.h"
#include "platform/registry/registry_store.h"
#include "win/errors.h"
#include "win/layer.h"

namespace winlayer {
namespace {

constexpr const char* kHeader = "daubel registry 1";
constexpr const char* kLocalMachine = "HKEY_LOCAL_MACHINE";
constexpr const char* kCurrentUser = "HKEY_CURRENT_USER";
constexpr size_t kMaxRegistryBytes = 64u << 20;

// The bytes a field writes as "%XX": a plain table, since values may be megabytes long.
struct EscapeTable {
    bool needed[256];
    constexpr EscapeTable() : needed() {
        for (int c = 0; c < 256; ++c) needed[c] = c < 0x20 || c >= 0x7F || c == '%';
    }
};
constexpr EscapeTable kEscape;

// Runs of plain bytes are copied whole, so that large values load and save quickly.
std::string escaped(const std::string& bytes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const char* p = bytes.data() + i;
        const char* end = bytes.data() + bytes.size();
        while (p < end && !kEscape.needed[static_cast<unsigned char>(*p)]) ++p;
        size_t run = static_cast<size_t>(p - bytes.data());
        out.append(bytes, i, run - i);
        if (run == bytes.size()) break;
        unsigned char c = static_cast<unsigned char>(bytes[run]);
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
        i = run + 1;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescaped(const std::string& field, std::string& out) {
    out.clear();
    out.reserve(field.size());
    size_t i = 0;
    while (i < field.size()) {
        const char* p = field.data() + i;
        const char* end = field.data() + field.size();
        while (p < end && *p != '%') {
            if (kEscape.needed[static_cast<unsigned char>(*p)]) return false;
            ++p;
        }
        size_t run = static_cast<size_t>(p - field.data());
        out.append(field, i, run - i);
        if (run == field.size()) break;
        int high = run + 1 < field.size() ? hexDigit(field[run + 1]) : -1;
        int low = run + 2 < field.size() ? hexDigit(field[run + 2]) : -1;
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i = run + 3;
    }
    return true;
}

// A name the calls can make: not empty, at most 255 bytes, no '\' and no NUL.
bool isKeyName(const std::string& name) {
    return !name.empty() && name.size() <= 255 &&
           name.find_first_of(std::string("\\\0", 2)) == std::string::npos;
}

std::vector<std::string> split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(separator, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// A tree's root gets a line only when it holds values of its own. path grows and shrinks back
// with the walk.
void writeKey(const RegNode& node, std::string& path, bool isRoot, std::string& out) {
    if (node.isVolatile) return;
    if (!isRoot || !node.values.empty()) {
        out += "key\t" + path + "\n";
        for (const RegValue& v : node.values)
            out += "value\t" + std::to_string(v.type) + "\t" + escaped(v.data) + "\t" +
                   escaped(v.name) + "\n";
    }
    for (const auto& child : node.subkeys) {
        size_t mark = path.size();
        path += '\\';
        path += escaped(child->name);
        writeKey(*child, path, false, out);
        path.resize(mark);
    }
}

bool parseType(const std::string& field, DWORD& type) {
    if (field.empty() || field.size() > 10) return false;
    uint64_t n = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > 0xFFFFFFFFu) return false;
    type = static_cast<DWORD>(n);
    return true;
}

std::string backupName(const std::string& path) {
    std::string candidate = path + ".bad";
    struct stat st;
    for (int i = 1; stat(candidate.c_str(), &st) == 0; ++i)
        candidate = path + ".bad" + std::to_string(i);
    return candidate;
}

} // namespace

RegStore& RegistryStore() {
    static RegStore* store = new RegStore;
    return *store;
}

std::string RegistryFilePath() {
    return SettingsFolder() + "/registry.txt";
}

std::string RegistryText(const RegStore& store) {
    std::string out = std::string(kHeader) + "\n";
    std::string machine = kLocalMachine, user = kCurrentUser;
    writeKey(*store.localMachine, machine, true, out);
    writeKey(*store.currentUser, user, true, out);
    return out;
}

bool RegistryParse(const std::string& text, RegNode& localMachine, RegNode& currentUser) {
    std::vector<std::string> lines = split(text, '\n');
    if (lines.empty() || lines[0] != kHeader) return false;
    if (lines.back().empty()) lines.pop_back(); // a last line without a line break is whole too
    RegNode* current = nullptr;
    // The subkeys and value names met so far in each key: keys are added unsorted and sorted once
    // at the end, so that loading stays near linear however many a key holds.
    using NameLess = bool (*)(const std::string&, const std::string&);
    std::map<const RegNode*, std::map<std::string, RegNode*, NameLess>> subkeysOf;
    std::map<const RegNode*, std::set<std::string, NameLess>> valueNames;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = split(lines[i], '\t');
        if (fields.size() == 2 && fields[0] == "key") {
            std::vector<std::string> names = split(fields[1], '\\');
            RegNode* node = names[0] == kLocalMachine  ? &localMachine
                            : names[0] == kCurrentUser ? &currentUser
                                                       : nullptr;
            if (!node || names.size() - 1 > kRegMaxDepth) return false;
            for (size_t k = 1; k < names.size(); ++k) {
                std::string name;
                if (!unescaped(names[k], name) || !isKeyName(name)) return false;
                auto& known = subkeysOf.try_emplace(node, RegNameLess).first->second;
                auto [at, added] = known.try_emplace(name, nullptr);
                if (added) {
                    node->subkeys.push_back(RegNewSubkey(*node, name));
                    at->second = node->subkeys.back().get();
                }
                node = at->second;
            }
            current = node;
        } else if (fields.size() == 4 && fields[0] == "value" && current) {
            RegValue v;
            if (!parseType(fields[1], v.type) || !unescaped(fields[2], v.data) ||
                !unescaped(fields[3], v.name))
                return false;
            if (v.name.find('\0') != std::string::npos) return false;
            auto names = valueNames.try_emplace(current, RegNameLess).first;
            if (!names->second.insert(v.name).second) return false; // a name twice
            current->values.push_back(std::move(v));
        } else {
            return false;
        }
    }
    RegSortSubkeys(localMachine);
    RegSortSubkeys(currentUser);
    return true;
}

namespace {

std::shared_ptr<RegNode> freshRoot() {
    auto node = std::make_shared<RegNode>();
    RegTouch(*node);
    return node;
}

// Makes live hold what fresh (read from the file) holds, keeping the records of keys both have.
// Volatile keys are not in the file and stay.
void mergeKey(RegNode& live, RegNode& fresh) {
    live.values = std::move(fresh.values);
    live.keyClass = fresh.keyClass;
    std::vector<std::shared_ptr<RegNode>> merged;
    auto l = live.subkeys.begin();
    for (auto& f : fresh.subkeys) {
        for (; l != live.subkeys.end() && RegNameLess((*l)->name, f->name); ++l) {
            if ((*l)->isVolatile)
                merged.push_back(*l);
            else
                RegMarkDeleted(**l);
        }
        if (l != live.subkeys.end() && RegNameEqual((*l)->name, f->name)) {
            (*l)->isVolatile = false; // saved by another process: a key of the file now
            mergeKey(**l, *f);
            merged.push_back(*l++);
        } else {
            merged.push_back(f);
        }
    }
    for (; l != live.subkeys.end(); ++l) {
        if ((*l)->isVolatile)
            merged.push_back(*l);
        else
            RegMarkDeleted(**l);
    }
    live.subkeys = std::move(merged);
}

void install(RegStore& store, const std::shared_ptr<RegNode>& machine,
             const std::shared_ptr<RegNode>& user) {
    if (!store.loaded) {
        store.localMachine = machine;
        store.currentUser = user;
        store.loaded = true;
        return;
    }
    mergeKey(*store.localMachine, *machine);
    mergeKey(*store.currentUser, *user);
}

// Keeps a file that is not a registry file for its owner to look at. Done under the file's lock,
// and only when the file there is still the one read, so that a good file another process has just
// saved is never the one moved.
void setAside(RegStore& store, const std::string& path, const FileStamp& read, bool fileLocked) {
    std::optional<HostFileLock> lock;
    if (!fileLocked) lock.emplace(path);
    if ((lock && !lock->held()) || !(StampOf(path) == read)) return;
    std::string aside = backupName(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        std::fprintf(stderr, "daubel: the registry file could not be read; kept as %s\n",
                     aside.c_str());
        store.canSave = true;
        store.stamp = FileStamp{};
    } else {
        std::fprintf(
            stderr,
            "daubel: the registry file could not be read nor moved aside; changes are not saved\n");
        store.canSave = false;
        store.stamp = read; // not read again until it changes
    }
}

} // namespace

LONG RegistryRefresh(RegStore& store, HostFileLock* fileLock) {
    std::string path = RegistryFilePath();
    bool fileLocked = fileLock != nullptr;
    // The count is read before the file, so that it is never newer than what was read.
    uint64_t saves = fileLock ? fileLock->SaveCount() : UINT64_MAX;
    if (store.loaded && StampOf(path) == store.stamp && (!fileLock || saves == store.saveCount))
        return ERROR_SUCCESS;
    // The first load takes the lock for a moment, which removes what killed saves left behind.
    if (!store.loaded && !fileLock) HostFileLock cleaning(path);
    store.saveCount = fileLock ? saves : SaveCountOf(path);
    std::string text;
    FileStamp stamp;
    if (!ReadWholeFile(path, kMaxRegistryBytes, text, &stamp)) {
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return static_cast<LONG>(error);
        install(store, freshRoot(), freshRoot()); // the first run: a fresh registry
        store.stamp = FileStamp{};
        store.canSave = true;
        return ERROR_SUCCESS;
    }
    auto machine = freshRoot(), user = freshRoot();
    if (RegistryParse(text, *machine, *user)) {
        install(store, machine, user);
        store.stamp = stamp;
        store.canSave = true;
        return ERROR_SUCCESS;
    }
    // What is in memory stays (empty on the first load) and is what the next save writes.
    if (!store.loaded) install(store, freshRoot(), freshRoot());
    setAside(store, path, stamp, fileLocked);
    return ERROR_SUCCESS;
}

LONG RegistrySave(RegStore& store, HostFileLock& fileLock) {
    if (!store.canSave) return ERROR_CANTWRITE;
    std::string text = RegistryText(store);
    if (text.size() > kMaxRegistryBytes) return ERROR_NOT_ENOUGH_QUOTA;
    std::string path = RegistryFilePath();
    if (!WriteFileAtomically(path, text)) return ERROR_CANTWRITE;
    fileLock.CountSave();
    store.stamp = StampOf(path);
    store.saveCount = fileLock.SaveCount();
    return ERROR_SUCCESS;
}

void RegistryReload() {
    RegStore& store = RegistryStore();
    std::lock_guard<std::mutex> g(store.lock);
    if (store.localMachine) RegMarkDeleted(*store.localMachine);
    if (store.currentUser) RegMarkDeleted(*store.currentUser);
    store.loaded = false;
    RegistryRefresh(store, nullptr);
}

} // namespace winlayer
