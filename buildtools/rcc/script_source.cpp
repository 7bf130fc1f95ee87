// Reading scripts: comments, directives, conditional parts and macro expansion, giving the
// tokens of the statements.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "rcc.h"

namespace rcc {
namespace {

namespace fs = std::filesystem;

// The script itself counts as the first level, so 31 includes can nest inside it. The limit also
// stops a header that keeps including itself.
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxExpansionDepth = 64;

// Windows headers that scripts include for constants this tool knows already.
const std::set<std::string> kSystemHeaders = {
    "windows.h", "winres.h", "winresrc.h", "winuser.h", "winuser.rh", "commctrl.h",
    "afxres.h",  "winnt.h",  "windef.h",   "dlgs.h",    "winver.h",   "richedit.h"};

bool identStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
// The dot is included so that an unquoted file name such as app.ico stays one token. Macro names
// exclude it, which #define checks for itself.
bool identPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// An empty result can mean an empty file or one that did not open; ok tells them apart. Binary
// mode keeps carriage returns, which processText removes.
std::string readWhole(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Blanks out comments, keeping line breaks so that line numbers stay right. A comment left open
// is an error at the line where it starts.
std::string stripComments(const std::string& s, const std::string& file) {
    // Comments are overwritten with spaces and the length stays the same, so a comment between two
    // words still separates them.
    std::string out = s;
    enum { Code, String, Line, Block } state = Code;
    int line = 1, blockLine = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // The cases below that skip a character with ++i do so only over a star, a slash or an
        // escaped character that is not a line break, so no line is missed in this count.
        if (out[i] == '\n') ++line;
        char c = out[i], next = i + 1 < out.size() ? out[i + 1] : 0;
        switch (state) {
        case Code:
            if (c == '"')
                state = String;
            else if (c == '/' && next == '/')
                state = Line, out[i] = ' ';
            else if (c == '/' && next == '*')
                state = Block, blockLine = line, out[i] = out[i + 1] = ' ', ++i;
            break;
        case String:
            // An escaped character is skipped so that \" does not end the string. A line break
            // does end it, which keeps an unclosed quote from hiding comments on later lines;
            // tokenize() then reports the quote.
            if (c == '\\' && next != '\n' && next != 0)
                ++i;
            else if (c == '"' || c == '\n')
                state = Code;
            break;
        // A backslash at the end of a // comment is blanked as well. Since comments are removed
        // before lines are joined, such a comment does not run on into the next line.
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/')
                state = Code, out[i] = out[i + 1] = ' ', ++i;
            else if (c != '\n')
                out[i] = ' ';
            break;
        }
    }
    if (state == Block) Fail(file, blockLine, "comment not closed");
    return out;
}

// On entry i is at the character after the backslash, which must exist. On return it is at the
// last character used, and the caller steps past it.
void decodeEscape(const std::string& s, size_t& i, std::string& bytes) {
    char c = s[i];
    switch (c) {
    case 'n': bytes += '\n'; break;
    case 't': bytes += '\t'; break;
    case 'r': bytes += '\r'; break;
    case 'a': bytes += '\a'; break;
    case 'b': bytes += '\b'; break;
    case 'f': bytes += '\f'; break;
    case 'v': bytes += '\v'; break;
    case '\\': bytes += '\\'; break;
    case '"': bytes += '"'; break;
    case '\'': bytes += '\''; break;
    case 'x': {
        unsigned v = 0;
        int digits = 0;
        // Takes at most two digits, so \x414 is the byte 0x41 followed by the character 4. With no
        // digit at all the result is a zero byte.
        while (digits < 2 && i + 1 < s.size() &&
               std::isxdigit(static_cast<unsigned char>(s[i + 1])))
            v = v * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16), ++digits;
        bytes += static_cast<char>(v);
        break;
    }
    default:
        if (c >= '0' && c <= '7') {
            // Up to three octal digits: \101 is 65, the letter A. Three digits can reach 511,
            // hence the mask to one byte.
            unsigned v = c - '0';
            for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++k)
                v = v * 8 + (s[++i] - '0');
            bytes += static_cast<char>(v & 0xFF);
        } else {
            // An unknown escape keeps its backslash (paths such as "res\icon.ico").
            bytes += '\\';
            bytes += c;
        }
    }
}

// Splits one logical line into tokens. All of them carry lineNo, even those that came from a
// continued line. No End token is added; callers that need one append it.
std::vector<Token> tokenize(const std::string& line, const std::string& file, int lineNo) {
    std::vector<Token> out;
    size_t i = 0;
    auto fail = [&](const std::string& m) { Fail(file, lineNo, m); };
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.file = file;
        t.line = lineNo;
        // The L counts as a prefix only directly before the quote. This must be tested before
        // identifiers, which would otherwise take the L as a name.
        bool wide = (c == 'L' || c == 'l') && i + 1 < line.size() && line[i + 1] == '"';
        if (c == '"' || wide) {
            if (wide) ++i;
            // The start is at the opening quote, so text holds the string as written, quotes
            // included but without the L, while value holds the decoded characters.
            size_t start = i++;
            std::string bytes;
            for (;;) {
                if (i >= line.size()) fail("string not closed");
                char d = line[i];
                if (d == '"') {
                    // A doubled quote stands for one quote character: "a""b" is a single string
                    // with the value a"b. Two strings meant to be joined therefore need a space
                    // between them.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        bytes += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < line.size()) {
                    ++i;
                    decodeEscape(line, i, bytes);
                    ++i;
                    continue;
                }
                bytes += d;
                ++i;
            }
            t.kind = Token::String;
            t.wide = wide;
            t.text = line.substr(start, i - start);
            // Bytes are gathered first and converted together, because one character may take
            // several bytes in the source.
            t.value = Utf16FromSource(bytes);
        } else if (identStart(c)) {
            size_t start = i;
            while (i < line.size() && identPart(line[i])) ++i;
            t.kind = Token::Ident;
            t.text = line.substr(start, i - start);
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = i;
            uint64_t v = 0;
            // Only the 0x prefix changes the base. A leading zero alone does not mean octal, so
            // 010 is ten.
            if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
                i += 2;
                if (i >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i])))
                    fail("bad hexadecimal number");
                while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
                    v = v * 16 + std::stoi(std::string(1, line[i++]), nullptr, 16);
                    // Tested after each digit, so v is at most 0xFFFFFFFF before the next
                    // multiplication and the 64-bit value cannot overflow, however many digits
                    // follow.
                    if (v > 0xFFFFFFFF) fail("number does not fit in 32 bits");
                }
            } else {
                while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
                    v = v * 10 + static_cast<uint64_t>(line[i++] - '0');
                    if (v > 0xFFFFFFFF) fail("number does not fit in 32 bits");
                }
            }
            // Suffixes may be mixed and repeated. Only L has an effect: it marks the number as
            // long, which decides its size in inline data.
            while (i < line.size() && std::strchr("uUlL", line[i])) {
                if (line[i] == 'l' || line[i] == 'L') t.isLong = true;
                ++i;
            }
            // Rejects forms such as 12ab or 1.5, which would otherwise fall apart into several
            // tokens.
            if (i < line.size() && identPart(line[i])) fail("bad number");
            t.kind = Token::Number;
            t.number = static_cast<uint32_t>(v);
            t.text = line.substr(start, i - start);
        } else {
            static const char* twoChar[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
            t.kind = Token::Punct;
            t.text = std::string(1, c);
            // A two-character operator replaces the single character set above, so << is not read
            // as two < tokens. Any other character becomes a token of its own and is left for the
            // parser to judge.
            for (const char* op : twoChar)
                if (line.compare(i, 2, op) == 0) t.text = op;
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Turns one script into one token list. processText() removes comments, joins continued lines and
// sends # lines to directive(), which may come back to processFile() for an include; the remaining
// lines go through expand() into out_. Macros and the stack of conditions are shared by all files
// of the script. Call run() or runText() once and then take(), which moves the list out.
class Preprocessor {
public:
    Preprocessor(const Options& options, std::vector<std::string>& dependencies)
        : options_(options), dependencies_(dependencies) {
        // Headers shared with C code test this to leave their declarations out.
        macros_["RC_INVOKED"] = Macro{tokenize("1", "<built-in>", 0), false};
        // These come after RC_INVOKED, so a definition passed in the options can replace it.
        for (const auto& [name, value] : options.defines)
            macros_[name] = Macro{tokenize(value, "<command line>", 0), false};
    }

    void run(const std::string& path) {
        processFile(path, false, "<command line>", 0);
        finish(path);
    }

    // The path is not opened here. It names the text in messages and dependencies, and its folder
    // serves the search for includes.
    void runText(const std::string& path, const std::string& text) {
        processText(path, text, false, "<command line>", 0);
        finish(path);
    }

    // Adds the token that the parser stops at; this relies on a newly made Token being of kind
    // End. lastLine_ belongs to the main script here, because its text is the last to be finished.
    void finish(const std::string& path) {
        Token end;
        end.file = path;
        end.line = lastLine_;
        out_.push_back(end);
    }

    std::vector<Token> take() { return std::move(out_); }

private:
    // The body is stored unexpanded and expanded at each use, so it follows later changes to the
    // macros it names. A macro with parameters is remembered for #ifdef and defined, but using it
    // is an error.
    struct Macro {
        std::vector<Token> body;
        bool functionLike;
    };
    // One entry for each open #if. taken records that some branch has been chosen, which keeps
    // later #elif and #else branches off. parentActive keeps all branches off when the surrounding
    // part is skipped.
    struct Conditional {
        bool parentActive;
        bool active;
        bool taken;
        bool seenElse;
    };

    // Looking at the innermost entry is enough, because its active flag is set only when the
    // enclosing part was active too.
    bool active() const { return conditionals_.empty() || conditionals_.back().active; }

    void processFile(const std::string& path, bool directivesOnly, const std::string& fromFile,
                     int fromLine) {
        bool ok = false;
        // If the options forbid reading files, ok stays false and the failure is reported at the
        // place that asked for the file.
        std::string text = options_.readsFiles ? readWhole(path, ok) : std::string();
        if (!ok) Fail(fromFile, fromLine, "cannot open '" + path + "'");
        processText(path, text, directivesOnly, fromFile, fromLine);
    }

    void processText(const std::string& path, std::string text, bool directivesOnly,
                     const std::string& fromFile, int fromLine) {
        if (++depth_ > kMaxIncludeDepth) Fail(fromFile, fromLine, "includes nest too deep");
        dependencies_.push_back(path);
        text = stripComments(text, path);
        // Each file must close the conditions it opens, so the stack has to be back at this height
        // at the end of the text.
        size_t conditionalsAtStart = conditionals_.size();
        int lineNo = 0;
        size_t i = 0;
        while (i < text.size()) {
            // One logical line: a backslash at the end joins the next.
            std::string line;
            // Tokens and errors of a joined line carry the number of its first physical line.
            int firstLine = lineNo + 1;
            for (;;) {
                size_t end = text.find('\n', i);
                if (end == std::string::npos) end = text.size();
                std::string part = text.substr(i, end - i);
                i = end + 1;
                ++lineNo;
                // The carriage return has to go first; otherwise the backslash test below would
                // miss continued lines in files with Windows line endings.
                if (!part.empty() && part.back() == '\r') part.pop_back();
                // On the last line there is nothing to join, so the backslash stays part of the
                // text.
                if (!part.empty() && part.back() == '\\' && i < text.size()) {
                    part.pop_back();
                    line += part;
                    continue;
                }
                line += part;
                break;
            }
            size_t first = line.find_first_not_of(" \t");
            // Directives are handled even in skipped parts, because nested #if and #endif lines
            // must still be matched. directive() itself ignores the others there.
            if (first != std::string::npos && line[first] == '#') {
                directive(line.substr(first + 1), path, firstLine);
            } else if (active() && !directivesOnly) {
                for (Token& t : tokenize(line, path, firstLine)) expand(t, out_, 0);
            }
        }
        lastLine_ = lineNo;
        if (conditionals_.size() != conditionalsAtStart) Fail(path, lineNo, "#endif missing");
        --depth_;
    }

    // Appends a token, replacing a macro name by its expansion: at most kMaxExpansionTokens
    // tokens for one name, kMaxScriptExpansionTokens for all the names of a script.
    void expand(const Token& t, std::vector<Token>& out, int level) {
        // Level 0 is a token from the script itself, where the allowance for a single name starts
        // afresh. The allowance for the whole script is not reset.
        if (level == 0) nameTokensLeft_ = kMaxExpansionTokens;
        auto it = t.kind == Token::Ident ? macros_.find(t.text) : macros_.end();
        // A name met again within its own expansion is left as it is, as in C, so #define A A ends
        // instead of recursing.
        if (it == macros_.end() || expanding_.count(t.text)) {
            // Only tokens that come from macro bodies are counted; plain script text has no limit
            // here. The count bounds definitions that double at each step and would grow enormous
            // within a modest depth.
            if (level > 0 && (nameTokensLeft_-- == 0 || scriptTokensLeft_-- == 0))
                Fail(t.file, t.line, "macro expansion too large");
            out.push_back(t);
            // Built-in constants are looked up after macros, so a script's own #define of the same
            // name wins. The token becomes a number but keeps its text, so messages still show the
            // name.
            auto builtin =
                t.kind == Token::Ident ? BuiltinConstants().find(t.text) : BuiltinConstants().end();
            if (builtin != BuiltinConstants().end()) {
                out.back().kind = Token::Number;
                out.back().number = builtin->second;
            }
            return;
        }
        if (it->second.functionLike)
            Fail(t.file, t.line, "macros with arguments are not supported");
        if (level > kMaxExpansionDepth) Fail(t.file, t.line, "macro expansion too deep");
        expanding_.insert(t.text);
        // Works on a copy, since the token takes the position of the use. Errors then point there,
        // and strings from a macro join with others on that line, because the parser compares line
        // and file.
        for (Token body : it->second.body) {
            body.file = t.file;
            body.line = t.line;
            expand(body, out, level + 1);
        }
        // Removed again so that the same name can be expanded later, for example twice on one
        // line.
        expanding_.erase(t.text);
    }

    // A quoted name is searched first in the folder of the including file, a name in angle
    // brackets there last. An empty result means that nothing was found.
    std::string findInclude(const std::string& name, bool quoted, const std::string& from) {
        if (!options_.readsFiles) return {};
        std::vector<fs::path> folders;
        if (quoted) folders.push_back(fs::path(from).parent_path());
        for (const std::string& f : options_.includeFolders) folders.push_back(f);
        if (!quoted) folders.push_back(fs::path(from).parent_path());
        std::string relative = name;
        for (char& c : relative)
            if (c == '\\') c = '/';
        for (const fs::path& folder : folders) {
            fs::path p = folder / relative;
            if (fs::is_regular_file(p)) return p.string();
        }
        return {};
    }

    void directive(const std::string& rest, const std::string& file, int line) {
        size_t nameEnd = 0;
        while (nameEnd < rest.size() && std::isspace(static_cast<unsigned char>(rest[nameEnd])))
            ++nameEnd;
        size_t nameStart = nameEnd;
        while (nameEnd < rest.size() && std::isalpha(static_cast<unsigned char>(rest[nameEnd])))
            ++nameEnd;
        std::string name = rest.substr(nameStart, nameEnd - nameStart);
        std::string args = rest.substr(nameEnd);
        auto fail = [&](const std::string& m) { Fail(file, line, m); };

        // Handled before the test for skipped parts below. In a skipped part the condition is not
        // evaluated, so errors in it go unnoticed, but an entry is still pushed for the matching
        // #endif.
        if (name == "ifdef" || name == "ifndef" || name == "if") {
            bool parent = active();
            bool value = false;
            if (parent)
                value = name == "if" ? evaluateIf(args, file, line)
                                     : (macros_.count(macroName(args, file, line)) != 0) ==
                                           (name == "ifdef");
            conditionals_.push_back({parent, parent && value, value, false});
            return;
        }
        if (name == "elif" || name == "else" || name == "endif") {
            if (conditionals_.empty()) fail("#" + name + " without #if");
            Conditional& c = conditionals_.back();
            if (name == "endif") {
                conditionals_.pop_back();
                return;
            }
            if (c.seenElse) fail("#" + name + " after #else");
            if (name == "else") {
                c.seenElse = true;
                c.active = c.parentActive && !c.taken;
                c.taken = true;
                return;
            }
            // The expression is evaluated only if this branch could still be chosen. For #if 0,
            // #elif 1, #else: the #elif becomes active and sets taken, so the #else stays off.
            bool value = c.parentActive && !c.taken && evaluateIf(args, file, line);
            c.active = value;
            c.taken = c.taken || value;
            return;
        }
        // From here on, directives in a skipped part have no effect, including #error and unknown
        // ones.
        if (!active()) return;
        if (name == "define") {
            size_t i = 0;
            while (i < args.size() && std::isspace(static_cast<unsigned char>(args[i]))) ++i;
            size_t start = i;
            while (i < args.size() && identPart(args[i]) && args[i] != '.') ++i;
            if (i == start || !identStart(args[start])) fail("#define needs a name");
            // The parenthesis must follow the name directly. #define A (1) has a space and is a
            // plain macro with the body (1). The body of a macro with parameters is dropped, since
            // any use of it fails.
            bool functionLike = i < args.size() && args[i] == '(';
            std::string body = args.substr(i);
            if (functionLike) body.clear();
            macros_[args.substr(start, i - start)] =
                Macro{tokenize(body, file, line), functionLike};
        } else if (name == "undef") {
            macros_.erase(macroName(args, file, line));
        } else if (name == "include") {
            size_t open = args.find_first_of("\"<");
            if (open == std::string::npos) fail("#include needs a file name");
            char close = args[open] == '"' ? '"' : '>';
            size_t end = args.find(close, open + 1);
            if (end == std::string::npos) fail("#include file name not closed");
            std::string included = args.substr(open + 1, end - open - 1);
            std::string path = findInclude(included, close == '"', file);
            // The list of system headers is consulted only if the search found nothing, so a file
            // of that name in an include folder is read. The comparison uses the lower-cased file
            // name without its folder.
            if (path.empty()) {
                std::string lower = fs::path(included).filename().string();
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (kSystemHeaders.count(lower)) return;
                fail("cannot find include file '" + included + "'");
            }
            std::string ext = fs::path(path).extension().string();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // From C headers and sources only the directives count, as their declarations are not
            // resource statements. This goes by each file's own extension and is not inherited: a
            // resource script included from a header still contributes its statements.
            bool headerOnly = ext == ".h" || ext == ".hpp" || ext == ".c" || ext == ".cpp";
            processFile(path, headerOnly, file, line);
        } else if (name == "error") {
            fail("#error" + args);
        } else if (name != "pragma" && name != "line" && !name.empty()) {
            fail("unknown directive #" + name);
        }
    }

    // Takes the first token and ignores whatever follows it on the line.
    std::string macroName(const std::string& args, const std::string& file, int line) {
        std::vector<Token> t = tokenize(args, file, line);
        if (t.empty() || t[0].kind != Token::Ident) Fail(file, line, "a macro name is needed");
        return t[0].text;
    }

    bool evaluateIf(const std::string& args, const std::string& file, int line) {
        std::vector<Token> raw = tokenize(args, file, line), expanded;
        for (size_t i = 0; i < raw.size(); ++i) {
            // defined has to be dealt with before expansion, which would replace the name it asks
            // about. The parentheses are optional, and i ends on the last token used.
            if (raw[i].kind == Token::Ident && raw[i].text == "defined") {
                bool paren = i + 1 < raw.size() && raw[i + 1].text == "(";
                size_t at = i + (paren ? 2 : 1);
                if (at >= raw.size() || raw[at].kind != Token::Ident)
                    Fail(file, line, "defined needs a macro name");
                Token v = raw[i];
                v.kind = Token::Number;
                v.number = macros_.count(raw[at].text) ? 1 : 0;
                expanded.push_back(v);
                i = at + (paren ? 1 : 0);
                continue;
            }
            expand(raw[i], expanded, 0);
        }
        // Names still left after expansion count as 0, as in C, so #if on an undefined name is
        // false.
        for (Token& t : expanded) {
            if (t.kind == Token::Ident) t.kind = Token::Number, t.number = 0;
        }
        Token end;
        end.file = file;
        end.line = line;
        // The End token marks where the expression stops. Anything left before it after evaluation
        // is reported as an error.
        expanded.push_back(end);
        size_t pos = 0;
        uint32_t v = Evaluate(expanded, pos, true).value;
        if (expanded[pos].kind != Token::End) Fail(file, line, "bad #if expression");
        return v != 0;
    }

    const Options& options_;
    std::vector<std::string>& dependencies_;
    std::map<std::string, Macro> macros_;
    // The names whose bodies are being expanded at the moment; empty between tokens of the script.
    std::set<std::string> expanding_;
    std::vector<Conditional> conditionals_;
    std::vector<Token> out_;
    int depth_ = 0;
    int lastLine_ = 0;
    size_t nameTokensLeft_ = 0, scriptTokensLeft_ = kMaxScriptExpansionTokens;
};

} // namespace

// Every file opened is appended to dependencies, the script first, and a header included twice
// appears twice.
std::vector<Token> Preprocess(const std::string& path, const Options& options,
                              std::vector<std::string>& dependencies) {
    Preprocessor p(options, dependencies);
    p.run(path);
    return p.take();
}

// Only the main text comes from memory. Its includes are still read from disk if the options allow
// reading files.
std::vector<Token> PreprocessText(const std::string& path, const std::string& text,
                                  const Options& options, std::vector<std::string>& dependencies) {
    Preprocessor p(options, dependencies);
    p.runText(path, text);
    return p.take();
}

} // namespace rcc
