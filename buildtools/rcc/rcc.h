// rcc: compiles resource scripts (.rc) into resource-only PE modules.
//
// The pieces: the script source (preprocessing into tokens), the statement parser (tokens into
// resources), the resource encoders (dialogs, menus, accelerators, string bundles, icons and
// cursors) and the PE writer. Errors are collected as "file:line: message" texts; the first
// error stops the compilation.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rcc {

// A failure with its place, thrown inside rcc only and reported by main().
struct Failure {
    std::string message; // "file:line: message"
};

struct Token {
    enum Kind { Ident, Number, String, Punct, End } kind = End;
    std::string text;     // identifier or punctuation; for strings the source text
    std::u16string value; // string contents, escapes decoded
    uint32_t number = 0;
    bool isLong = false; // a number with an L suffix
    bool wide = false;   // an L"..." string
    std::string file;
    int line = 0;
};

struct Options {
    std::vector<std::string> includeFolders;
    std::map<std::string, std::string> defines;
    bool readsFiles = true; // false: includes and resource files are never found
};

// Limits that keep a hostile script from exhausting the stack or the memory: each is a
// "file:line:" error.
constexpr int kMaxNesting = 256;                       // parentheses and unary operators, menus
constexpr size_t kMaxExpansionTokens = 1u << 16;       // tokens one macro name may expand to
constexpr size_t kMaxScriptExpansionTokens = 1u << 20; // tokens all of a script's macros make
constexpr size_t kMaxTextLength = 0xFFFF;              // a string table entry or a resource name

// Preprocesses the script (directives, comments, macro expansion) into the tokens of its
// statements. Included .h and .c files contribute only their directives. The files read are
// added to dependencies.
std::vector<Token> Preprocess(const std::string& path, const Options& options,
                              std::vector<std::string>& dependencies);
// The same over a script given as text, named path in errors.
std::vector<Token> PreprocessText(const std::string& path, const std::string& text,
                                  const Options& options, std::vector<std::string>& dependencies);

// Evaluates the integer expression at tokens[pos] and moves pos past it. Script expressions
// know | & + - * / ~ unary minus, parentheses and "a | NOT b" (a without the bits of b); the
// preprocessor's also know C's comparisons, shifts, ^, %, ! and the logical operators. The
// result is long when a number of it has an L suffix.
struct ExprResult {
    uint32_t value = 0;
    bool isLong = false;
};
ExprResult Evaluate(const std::vector<Token>& tokens, size_t& pos, bool preprocessor);
// A style: "NOT x | y" starts from the defaults without x; other expressions add to them.
uint32_t EvaluateStyle(const std::vector<Token>& tokens, size_t& pos, uint32_t defaults);

// A type or name: an id, or an upper-case string.
struct ResKey {
    bool isString = false;
    uint16_t id = 0;
    std::u16string text;
    bool operator<(const ResKey& o) const;
    bool operator==(const ResKey& o) const {
        return isString == o.isString && id == o.id && text == o.text;
    }
};

struct Resource {
    ResKey type;
    ResKey name;
    uint16_t language = 0x409;
    std::vector<uint8_t> data;
};

// Parses the statements; file paths are looked up beside the file that names them, beside the
// script and in the include folders. Files read are added to dependencies.
std::vector<Resource> Parse(const std::vector<Token>& tokens, const std::string& scriptPath,
                            const Options& options, std::vector<std::string>& dependencies);

// Little-endian output of resource data.
struct ByteWriter {
    std::vector<uint8_t> bytes;
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) { u16(v), u16(v >> 16); }
    void text(const std::u16string& s) { // NUL-terminated UTF-16
        for (char16_t c : s) u16(c);
        u16(0);
    }
    void align(size_t to) {
        while (bytes.size() % to) bytes.push_back(0);
    }
};

struct DialogControl {
    uint16_t classAtom = 0; // 0x80 button ... 0x85 combo box; 0: named by className
    std::u16string className;
    bool textIsId = false;
    uint16_t textId = 0;
    std::u16string text;
    uint32_t id = 0;
    uint32_t style = 0, exStyle = 0, helpId = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    bool extended = false;
    uint32_t style = 0, exStyle = 0, helpId = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    bool hasMenu = false, hasClass = false, hasFont = false;
    ResKey menu, windowClass;
    std::u16string caption;
    uint16_t pointSize = 0, weight = 0;
    uint8_t italic = 0, charset = 1;
    std::u16string face;
    std::vector<DialogControl> controls;
};

struct MenuItem {
    std::u16string text;
    uint32_t id = 0;
    uint16_t flags = 0; // MF_GRAYED, MF_CHECKED... (MF_POPUP and MF_END are added when written)
    bool popup = false;
    std::vector<MenuItem> children;
};

struct Accelerator {
    uint16_t flags = 0; // FVIRTKEY 1, FNOINVERT 2, FSHIFT 4, FCONTROL 8, FALT 0x10
    uint16_t key = 0;
    uint16_t id = 0;
};

std::vector<uint8_t> EncodeDialog(const Dialog& dialog);
std::vector<uint8_t> EncodeMenu(const std::vector<MenuItem>& items);
std::vector<uint8_t> EncodeAccelerators(const std::vector<Accelerator>& table);
// One RT_STRING bundle: the 16 strings of bundle number (id / 16), missing ones empty.
std::vector<uint8_t> EncodeStringBundle(const std::map<uint16_t, std::u16string>& strings,
                                        uint16_t bundle);

// Adds the images of an .ico or .cur file (RT_ICON / RT_CURSOR, numbered from nextId on) and
// their group directory named name. Returns an empty text on success, else what is wrong.
std::string AddIconFile(const std::vector<uint8_t>& file, bool cursor, const ResKey& name,
                        uint16_t language, uint16_t& nextId, std::vector<Resource>& out);

// The bytes of a PE32 resource-only module holding the resources.
std::vector<uint8_t> WriteModule(const std::vector<Resource>& resources);

// The style and key constants scripts may use without a Windows header.
const std::map<std::string, uint32_t>& BuiltinConstants();

// Text helpers.
std::u16string Utf16FromSource(const std::string& bytes); // UTF-8, else Windows-1252
std::string Ansi(const std::u16string& text);             // to Windows-1252 bytes
std::string Utf8(const std::u16string& text);
std::u16string Upper(const std::u16string& text);

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message);

} // namespace rcc
