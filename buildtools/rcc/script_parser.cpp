// The statements of resource scripts: string tables, dialogs, menus, accelerator tables,
// bitmaps, cursors and icons from files, RCDATA and user-defined types.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "rcc.h"

namespace rcc {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000;
// WS_CAPTION already contains the WS_BORDER bit, so adding it to a style that has a border sets
// just one more bit, 0x00400000.
constexpr uint32_t WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;

// These are the class ordinals that Windows dialog templates use in place of a class name. The
// enum is unscoped so that the values convert to uint16_t in the tables below without a cast.
enum ClassAtom : uint16_t {
    Button = 0x80,
    Edit = 0x81,
    Static = 0x82,
    ListBox = 0x83,
    ScrollBar = 0x84,
    ComboBox = 0x85
};

// The control statements other than CONTROL: their class, default style and whether they
// start with a text.
struct ControlKind {
    const char* keyword;
    uint16_t atom;
    uint32_t style;
    bool hasText;
};
// The styles here leave out WS_CHILD and WS_VISIBLE, which control() adds: DEFPUSHBUTTON is
// 0x00010001 here and 0x50010001 in the dialog. Keywords must be in upper case, because they are
// compared with an upper-cased token.
constexpr ControlKind kControls[] = {
    {"LTEXT", Static, 0x0 | WS_GROUP, true},
    {"CTEXT", Static, 0x1 | WS_GROUP, true},
    {"RTEXT", Static, 0x2 | WS_GROUP, true},
    {"ICON", Static, 0x3, true},
    {"PUSHBUTTON", Button, 0x0 | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", Button, 0x1 | WS_TABSTOP, true},
    {"CHECKBOX", Button, 0x2 | WS_TABSTOP, true},
    {"AUTOCHECKBOX", Button, 0x3 | WS_TABSTOP, true},
    {"RADIOBUTTON", Button, 0x4, true},
    {"STATE3", Button, 0x5 | WS_TABSTOP, true},
    {"AUTO3STATE", Button, 0x6 | WS_TABSTOP, true},
    {"GROUPBOX", Button, 0x7, true},
    {"AUTORADIOBUTTON", Button, 0x9, true},
    {"PUSHBOX", Button, 0xA | WS_TABSTOP, true},
    {"EDITTEXT", Edit, 0x0 | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", ListBox, 0x1 | WS_BORDER, false},
    {"COMBOBOX", ComboBox, 0x1 | WS_TABSTOP, false},
    {"SCROLLBAR", ScrollBar, 0x0, false},
};

// Class names that CONTROL turns into atoms. The keys are in upper case because the lookup
// upper-cases the script's spelling first; a name not found here stays a class name.
const std::map<std::string, uint16_t> kClassAtoms = {
    {"BUTTON", Button},   {"EDIT", Edit},           {"STATIC", Static},
    {"LISTBOX", ListBox}, {"SCROLLBAR", ScrollBar}, {"COMBOBOX", ComboBox}};

const std::set<std::string> kMemoryOptions = {"PRELOAD",  "LOADONCALL",  "FIXED",
                                              "MOVEABLE", "DISCARDABLE", "PURE",
                                              "IMPURE",   "SHARED",      "NONSHARED"};

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string upperAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Converts byte by byte without decoding, so it is right for ASCII only. Its callers pass the text
// of identifier tokens, while quoted strings arrive already decoded in Token::value.
std::u16string widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// A recursive descent parser over one token list with one cursor, pos_. Each method starts at the
// current token and leaves pos_ behind what it read. Finished resources collect in out_, while
// string tables wait in strings_ until the end. The tokens, options and dependency list are held
// by reference and must outlive the object, and run() is meant to be called once, since it moves
// the result out.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, const std::string& scriptPath, const Options& options,
           std::vector<std::string>& dependencies)
        : t_(tokens), script_(scriptPath), options_(options), dependencies_(dependencies) {}

    // String resources are made only after the last statement, because several STRINGTABLE blocks
    // of one language may fill the same bundle of 16 strings.
    std::vector<Resource> run() {
        while (peek().kind != Token::End) statement();
        for (const auto& [language, strings] : strings_) {
            std::set<uint16_t> bundles;
            // A bundle holds 16 consecutive ids and its resource name is the bundle number plus
            // one. Id 17 gives 17 / 16 = 1, so it is stored in resource 2 together with ids 16 to
            // 31. The set keeps each bundle once, in rising order.
            for (const auto& entry : strings) bundles.insert(entry.first / 16);
            for (uint16_t bundle : bundles) {
                Resource r;
                r.type.id = 6;
                r.name.id = static_cast<uint16_t>(bundle + 1);
                r.language = language;
                r.data = EncodeStringBundle(strings, bundle);
                out_.push_back(std::move(r));
            }
        }
        // out_ is a member, so without the explicit move the return would copy every resource.
        return std::move(out_);
    }

private:
    // ---- tokens ----
    const Token& peek(size_t ahead = 0) const { return t_[std::min(pos_ + ahead, t_.size() - 1)]; }
    // Stays on the last token instead of running past it, so peek() keeps answering End once the
    // script is used up. The list must therefore hold at least one token. The reference returned
    // points into the list, not at the cursor, and remains valid after later calls.
    const Token& next() {
        const Token& k = peek();
        if (pos_ < t_.size() - 1) ++pos_;
        return k;
    }
    // The word passed in must be in upper case. Only identifiers match, so a quoted "BEGIN" is a
    // string and not a keyword.
    bool isKeyword(const char* kw, size_t ahead = 0) const {
        const Token& k = peek(ahead);
        return k.kind == Token::Ident && upperAscii(k.text) == kw;
    }
    bool isPunct(const char* p) const { return peek().kind == Token::Punct && peek().text == p; }
    bool isBegin() const { return isKeyword("BEGIN") || isPunct("{"); }
    bool isEnd() const { return isKeyword("END") || isPunct("}"); }
    // Reports the position of the current token. Code that has already read past the faulty token
    // keeps a reference to it and calls Fail with that instead.
    [[noreturn]] void fail(const std::string& message) const {
        Fail(peek().file, peek().line, message);
    }
    void expectComma() {
        if (!isPunct(",")) fail("',' expected");
        next();
    }
    void skipComma() {
        if (isPunct(",")) next();
    }
    void expectBegin() {
        if (!isBegin()) fail("BEGIN expected");
        next();
    }
    std::string describe(const Token& k) const {
        return k.kind == Token::End ? "the end of the script" : "'" + k.text + "'";
    }

    // Accepts a whole constant expression, not just one number token. Evaluate moves pos_ behind
    // the expression.
    uint32_t number() { return Evaluate(t_, pos_, false).value; }
    // Keeps the low 16 bits as a signed value: 0xFFFFFFFF becomes -1.
    int16_t coordinate() { return static_cast<int16_t>(number()); }
    std::u16string string() {
        // The end of the joined run depends on the first token's line and file, so a string on the
        // next line is left for the caller as a separate item.
        if (peek().kind != Token::String) fail("a string expected, not " + describe(peek()));
        const Token& first = next();
        std::u16string s = first.value;
        // Adjacent strings of one line join.
        while (peek().kind == Token::String && peek().line == first.line &&
               peek().file == first.file)
            s += next().value;
        return s;
    }

    // ---- statements ----
    void statement() {
        // A LANGUAGE statement at this level changes language_ for the statements that follow,
        // whereas a LANGUAGE line inside a resource changes that resource alone. This word and
        // STRINGTABLE are tested before a name is read, so neither can be an unquoted resource
        // name.
        if (isKeyword("LANGUAGE")) {
            next();
            language_ = languageId();
            return;
        }
        if (isKeyword("STRINGTABLE")) {
            stringTable();
            return;
        }
        // Kept so that errors found by add(), after the whole statement has been read, still point
        // at its first token.
        const Token& at = peek();
        ResKey name = resourceName();
        const Token& type = peek();
        // Stays empty unless the type is an identifier. A quoted "DIALOG" therefore matches none
        // of the built-in keywords and becomes a user-defined type.
        std::string kw = type.kind == Token::Ident ? upperAscii(type.text) : "";
        Resource r;
        r.name = name;
        r.language = language_;
        if (kw == "DIALOG" || kw == "DIALOGEX") {
            r.type.id = 5;
            // dialog() reads the keyword itself, unlike the branches below. The language goes in
            // by reference because a LANGUAGE line among the dialog's options may replace it.
            r.data = dialog(kw == "DIALOGEX", r.language);
        } else if (kw == "MENU") {
            next();
            resourceOptions(r.language);
            r.type.id = 4;
            r.data = EncodeMenu(menuItems(0));
        } else if (kw == "ACCELERATORS") {
            next();
            resourceOptions(r.language);
            r.type.id = 9;
            r.data = EncodeAccelerators(accelerators());
        } else if (kw == "BITMAP") {
            next();
            resourceOptions(r.language);
            r.type.id = 2;
            const Token& fileToken = peek();
            std::vector<uint8_t> file = readFile(fileName(), fileToken);
            // A bitmap file starts with a 14-byte file header, followed by an info header of 40
            // bytes in its usual form. The resource holds everything but the file header, hence
            // the copy from offset 14.
            if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M')
                Fail(fileToken.file, fileToken.line, "not a bitmap file");
            r.data.assign(file.begin() + 14, file.end());
        } else if (kw == "CURSOR" || kw == "ICON") {
            next();
            resourceOptions(r.language);
            const Token& fileToken = peek();
            std::vector<uint8_t> file = readFile(fileName(), fileToken);
            std::vector<Resource> made;
            // One file can yield several resources, which are collected in made. Failure comes
            // back as text, so that the message can be given the position of the file name.
            std::string error = AddIconFile(file, kw == "CURSOR", name, r.language,
                                            kw == "CURSOR" ? nextCursorId_ : nextIconId_, made);
            if (!error.empty()) Fail(fileToken.file, fileToken.line, error);
            // Each part passes the same duplicate check as other resources. The return is needed
            // because r itself was not filled in here and must not reach the add() at the end.
            for (Resource& m : made) add(std::move(m), at);
            return;
        } else if (kw == "MENUEX" || kw == "VERSIONINFO" || kw == "FONT" || kw == "MESSAGETABLE") {
            // These words must be caught before the branch below, which would accept them as names
            // of user-defined types.
            fail(kw + " resources are not supported");
        } else {
            // RCDATA or a user-defined type: data inline or from a file.
            if (kw == "RCDATA") {
                r.type.id = 10;
                next();
            } else if (type.kind == Token::Ident) {
                // Type names are kept in upper case, so spellings that differ only in case mean
                // the same type when add() compares them.
                r.type = {true, 0, Upper(widen(type.text))};
                next();
            } else if (type.kind == Token::String) {
                r.type = {true, 0, Upper(string())};
            } else if (type.kind == Token::Number || isPunct("(")) {
                // A numeric type takes its data as it stands, even if the number belongs to a
                // built-in type: type 10 is the same as RCDATA, and type 5 stores the given bytes
                // without any dialog encoding.
                uint32_t id = number();
                if (id > 0xFFFF) fail("type id above 65535");
                r.type.id = static_cast<uint16_t>(id);
            } else {
                fail("a resource type expected, not " + describe(type));
            }
            resourceOptions(r.language);
            if (isBegin()) {
                r.data = inlineData();
            } else {
                const Token& fileToken = peek();
                r.data = readFile(fileName(), fileToken);
            }
        }
        add(std::move(r), at);
    }

    // Takes ownership of the resource. Type, name and language together must be unique, so the
    // same name may occur once for each language. The length limits are checked here because names
    // reach this point from several branches.
    void add(Resource r, const Token& at) {
        if (r.name.text.size() > kMaxTextLength || r.type.text.size() > kMaxTextLength)
            Fail(at.file, at.line, "name longer than 65535 characters");
        for (const Resource& o : out_)
            if (o.type == r.type && o.name == r.name && o.language == r.language)
                Fail(at.file, at.line, "duplicate resource " + describeKey(r.name));
        out_.push_back(std::move(r));
    }

    std::string describeKey(const ResKey& k) const {
        return k.isString ? "\"" + Utf8(k.text) + "\"" : std::to_string(k.id);
    }

    // Names are upper-cased so that comparison ignores case. A quoted "101" gives a string name,
    // which differs from the number 101. Numbers may be expressions, and their value must fit in
    // 16 bits.
    ResKey resourceName() {
        const Token& k = peek();
        ResKey key;
        if (k.kind == Token::Ident) {
            key = {true, 0, Upper(widen(k.text))};
            next();
        } else if (k.kind == Token::String) {
            key = {true, 0, Upper(string())};
        } else if (k.kind == Token::Number || isPunct("(") || isPunct("-")) {
            uint32_t id = number();
            if (id > 0xFFFF) fail("resource id above 65535");
            key.id = static_cast<uint16_t>(id);
        } else {
            fail("a resource statement expected, not " + describe(k));
        }
        return key;
    }

    uint16_t languageId() {
        uint32_t primary = number();
        expectComma();
        uint32_t sub = number();
        // The sublanguage sits above the ten bits of the primary language: 9 and 1 give 0x400 |
        // 0x009 = 0x409, the value language_ starts with.
        return static_cast<uint16_t>((sub << 10) | (primary & 0x3FF));
    }

    // Memory flags (ignored, as on Win32) and the LANGUAGE, VERSION and CHARACTERISTICS lines.
    void resourceOptions(uint16_t& language) {
        // Options may come in any order and number; the loop ends at the first token that is none
        // of them. The caller's language changes only if a LANGUAGE line is present, and the last
        // one wins.
        for (;;) {
            if (peek().kind == Token::Ident && kMemoryOptions.count(upperAscii(peek().text))) {
                next();
            } else if (isKeyword("LANGUAGE")) {
                next();
                language = languageId();
            } else if (isKeyword("VERSION") || isKeyword("CHARACTERISTICS")) {
                next();
                // The value is dropped, but the expression has to be read to get past it.
                number();
            } else {
                return;
            }
        }
    }

    void stringTable() {
        next();
        uint16_t language = language_;
        resourceOptions(language);
        expectBegin();
        // The table is picked after the options, since a LANGUAGE line among them decides which
        // one is meant. An empty block leaves an empty table, from which run() makes no bundle.
        auto& table = strings_[language];
        while (!isEnd()) {
            if (peek().kind == Token::End) fail("END expected");
            const Token& at = peek();
            uint32_t id = number();
            if (id > 0xFFFF) Fail(at.file, at.line, "string id above 65535");
            skipComma();
            const Token& textAt = peek();
            std::u16string text = string();
            if (text.size() > kMaxTextLength)
                Fail(textAt.file, textAt.line, "string longer than 65535 characters");
            // emplace leaves an existing entry alone and reports it, so an id used twice is caught
            // even when the two strings stand in different STRINGTABLE blocks of one language.
            if (!table.emplace(static_cast<uint16_t>(id), text).second)
                Fail(at.file, at.line, "duplicate string id " + std::to_string(id));
        }
        next();
    }

    // ---- dialogs ----
    std::vector<uint8_t> dialog(bool extended, uint16_t& language) {
        next();
        resourceOptions(language);
        Dialog d;
        d.extended = extended;
        // The comma operator runs after the assignment, so each of these lines reads a value and
        // then demands the separator before the next one.
        d.x = coordinate(), expectComma();
        d.y = coordinate(), expectComma();
        d.cx = coordinate(), expectComma();
        d.cy = coordinate();
        if (extended && isPunct(",")) next(), d.helpId = number();
        bool styleGiven = false;
        // The style of a dialog without a STYLE line, 0x80880000. A STYLE line replaces it as a
        // whole instead of adding to it.
        d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        while (!isBegin()) {
            if (isKeyword("STYLE")) {
                next();
                d.style = number();
                styleGiven = true;
            } else if (isKeyword("EXSTYLE")) {
                next();
                d.exStyle = number();
            } else if (isKeyword("CAPTION")) {
                next();
                d.caption = string();
            } else if (isKeyword("FONT")) {
                next();
                d.hasFont = true;
                d.pointSize = static_cast<uint16_t>(number());
                expectComma();
                d.face = string();
                // The three extra font values belong to DIALOGEX and are positional: italic can be
                // given only after weight, and charset only after italic. In a plain DIALOG the
                // comma is left unread and the loop reports it.
                if (extended && isPunct(",")) next(), d.weight = static_cast<uint16_t>(number());
                if (extended && isPunct(",")) next(), d.italic = static_cast<uint8_t>(number());
                if (extended && isPunct(",")) next(), d.charset = static_cast<uint8_t>(number());
            } else if (isKeyword("CLASS")) {
                next();
                d.hasClass = true;
                d.windowClass = nameOrId();
            } else if (isKeyword("MENU")) {
                next();
                d.hasMenu = true;
                d.menu = nameOrId();
                // Menu resources are stored under upper-cased names, so the reference is
                // upper-cased to match. The window class above keeps its spelling.
                if (d.menu.isString) d.menu.text = Upper(d.menu.text);
            } else if (isKeyword("LANGUAGE")) {
                next();
                language = languageId();
            } else if (isKeyword("VERSION") || isKeyword("CHARACTERISTICS")) {
                next();
                number();
            } else {
                fail("BEGIN expected, not " + describe(peek()));
            }
        }
        // Decided after the loop because STYLE and CAPTION may come in either order. A caption
        // turns the default 0x80880000 into 0x80C80000; a style given by the script is left as it
        // is.
        if (!d.caption.empty() && !styleGiven) d.style |= WS_CAPTION;
        next();
        while (!isEnd()) {
            if (peek().kind == Token::End) fail("END expected");
            d.controls.push_back(control(extended));
        }
        next();
        if (d.controls.size() > 0xFFFF) fail("too many controls");
        return EncodeDialog(d);
    }

    // Leaves the case of names alone, so a caller that needs upper case must convert the result
    // itself.
    ResKey nameOrId() {
        if (peek().kind == Token::String) return {true, 0, string()};
        if (peek().kind == Token::Ident) return {true, 0, widen(next().text)};
        uint32_t id = number();
        if (id > 0xFFFF) fail("id above 65535");
        return {false, static_cast<uint16_t>(id), {}};
    }

    void controlText(DialogControl& c) {
        if (peek().kind == Token::String) {
            c.text = string();
        } else if (peek().kind == Token::Ident) {
            c.text = Upper(widen(next().text)); // a resource name, as ICON takes
        } else {
            c.textIsId = true;
            c.textId = static_cast<uint16_t>(number());
        }
    }

    // Both values are positional: a help id can follow only an extended style. A BEGIN here would
    // open a block of control data, and it is refused here so that it is not mistaken for the next
    // control.
    void controlTail(DialogControl& c, bool extended) {
        if (isPunct(",")) next(), c.exStyle = number();
        if (extended && isPunct(",")) next(), c.helpId = number();
        if (isBegin()) fail("control data is not supported");
    }

    DialogControl control(bool extended) {
        DialogControl c;
        const Token& k = peek();
        std::string kw = k.kind == Token::Ident ? upperAscii(k.text) : "";
        if (kw == "CONTROL") {
            next();
            controlText(c);
            expectComma();
            c.id = number();
            expectComma();
            if (peek().kind == Token::String || peek().kind == Token::Ident) {
                std::u16string name = peek().kind == Token::String ? string() : widen(next().text);
                // Predefined classes are recognised in any case, so "Button" becomes atom 0x80.
                // Other class names keep the script's spelling.
                auto atom = kClassAtoms.find(Ansi(Upper(name)));
                if (atom != kClassAtoms.end())
                    c.classAtom = atom->second;
                else
                    c.className = name;
            } else {
                c.classAtom = static_cast<uint16_t>(number());
            }
            expectComma();
            // CONTROL has its style before the position and size, while the keyword controls
            // further down have it after them.
            c.style = EvaluateStyle(t_, pos_, WS_CHILD | WS_VISIBLE);
            expectComma();
            c.x = coordinate(), expectComma();
            c.y = coordinate(), expectComma();
            c.cx = coordinate(), expectComma();
            c.cy = coordinate();
            controlTail(c, extended);
            return c;
        }
        const ControlKind* kind = nullptr;
        for (const ControlKind& ck : kControls)
            if (kw == ck.keyword) kind = &ck;
        if (!kind) fail("a control expected, not " + describe(k));
        // Moves on only once the keyword is known, so that the error above points at the word
        // itself.
        next();
        c.classAtom = kind->atom;
        if (kind->hasText) {
            controlText(c);
            expectComma();
        }
        c.id = number();
        expectComma();
        c.x = coordinate(), expectComma();
        c.y = coordinate();
        uint32_t defaults = WS_CHILD | WS_VISIBLE | kind->style;
        // A comma after an ICON's position starts its size, so a style cannot be given without
        // both cx and cy. Without the comma the size keeps its initial value.
        if (kw == "ICON") {
            // ICON's size is optional; its style follows the size.
            if (isPunct(",")) next(), c.cx = coordinate(), expectComma(), c.cy = coordinate();
        } else {
            expectComma();
            c.cx = coordinate(), expectComma();
            c.cy = coordinate();
        }
        c.style = defaults;
        if (isPunct(",")) next(), c.style = EvaluateStyle(t_, pos_, defaults);
        controlTail(c, extended);
        return c;
    }

    // ---- menus ----
    std::vector<MenuItem> menuItems(int depth) {
        // The depth is 0 for the menu itself and grows by one for each POPUP inside another. The
        // limit bounds the recursion, and so the stack, for deeply nested input.
        if (depth > kMaxNesting) fail("menus nest too deep");
        expectBegin();
        std::vector<MenuItem> items;
        while (!isEnd()) {
            if (peek().kind == Token::End) fail("END expected");
            MenuItem item;
            if (isKeyword("MENUITEM")) {
                next();
                // A separator is an item whose text, id and flags are left as they were created.
                if (isKeyword("SEPARATOR")) {
                    next();
                } else {
                    item.text = string();
                    expectComma();
                    item.id = number();
                    item.flags = menuOptions();
                }
            } else if (isKeyword("POPUP")) {
                next();
                item.popup = true;
                item.text = string();
                item.flags = menuOptions();
                item.children = menuItems(depth + 1);
            } else {
                fail("MENUITEM or POPUP expected, not " + describe(peek()));
            }
            items.push_back(std::move(item));
        }
        next();
        return items;
    }

    // Reads options separated by commas or just by spaces and ORs their bits: GRAYED, CHECKED
    // gives 0x1 | 0x8 = 0x9. A comma that no option follows is put back by restoring pos_, so the
    // caller sees it and reports it.
    uint16_t menuOptions() {
        static const std::map<std::string, uint16_t> options = {
            {"GRAYED", 0x1},        {"INACTIVE", 0x2},   {"CHECKED", 0x8},
            {"MENUBARBREAK", 0x20}, {"MENUBREAK", 0x40}, {"HELP", 0x4000}};
        uint16_t flags = 0;
        for (;;) {
            size_t save = pos_;
            skipComma();
            auto it =
                peek().kind == Token::Ident ? options.find(upperAscii(peek().text)) : options.end();
            if (it == options.end()) {
                pos_ = save;
                return flags;
            }
            flags |= it->second;
            next();
        }
    }

    // ---- accelerators ----
    std::vector<Accelerator> accelerators() {
        expectBegin();
        std::vector<Accelerator> table;
        while (!isEnd()) {
            if (peek().kind == Token::End) fail("END expected");
            // Kept for the checks below, which run after the options have been read and the cursor
            // has moved on.
            const Token& at = peek();
            Accelerator a;
            bool fromString = at.kind == Token::String;
            std::u16string text;
            uint32_t code = 0;
            if (fromString)
                text = string();
            else
                code = number();
            expectComma();
            a.id = static_cast<uint16_t>(number());
            bool virtKey = false, ascii = false;
            while (isPunct(",")) {
                next();
                std::string o = peek().kind == Token::Ident ? upperAscii(peek().text) : "";
                if (o == "VIRTKEY")
                    virtKey = true, a.flags |= 0x01;
                else if (o == "ASCII")
                    ascii = true;
                else if (o == "NOINVERT")
                    a.flags |= 0x02;
                else if (o == "SHIFT")
                    a.flags |= 0x04;
                else if (o == "CONTROL")
                    a.flags |= 0x08;
                else if (o == "ALT")
                    a.flags |= 0x10;
                else
                    fail("accelerator option expected, not " + describe(peek()));
                next();
            }
            // Checked after the loop because the options may come in any order.
            if (virtKey && ascii) Fail(at.file, at.line, "ASCII and VIRTKEY together");
            // The mask 0x0C covers SHIFT (0x04) and CONTROL (0x08). ALT (0x10) is accepted without
            // VIRTKEY.
            if (!virtKey && (a.flags & 0x0C))
                Fail(at.file, at.line, "SHIFT and CONTROL need VIRTKEY");
            if (fromString) {
                // A caret and a character from @ to _ mean a control code, with letters
                // upper-cased first: "^c" gives 0x43 - 0x40 = 3. The range check keeps the result
                // between 0 and 31.
                if (text.size() == 2 && text[0] == u'^') {
                    if (virtKey) Fail(at.file, at.line, "a control character with VIRTKEY");
                    char16_t c = Upper(text.substr(1))[0];
                    if (c < u'@' || c > u'_') Fail(at.file, at.line, "bad control character");
                    code = c - 0x40;
                } else if (text.size() == 1) {
                    // Virtual-key codes of letters equal their upper-case ASCII codes, so "a" with
                    // VIRTKEY is stored as 0x41. Without VIRTKEY the character keeps its case.
                    code = virtKey ? Upper(text)[0] : text[0];
                } else {
                    Fail(at.file, at.line, "an accelerator key is one character");
                }
            }
            a.key = static_cast<uint16_t>(code);
            table.push_back(a);
        }
        next();
        if (table.empty()) fail("an accelerator table needs entries");
        return table;
    }

    // ---- data ----
    std::vector<uint8_t> inlineData() {
        expectBegin();
        ByteWriter w;
        while (!isEnd()) {
            if (peek().kind == Token::End) fail("END expected");
            if (peek().kind == Token::String) {
                // Read before string() moves on. Strings joined on one line all take the width of
                // the first one, whatever prefix the others have.
                bool wide = peek().wide;
                std::u16string s = string();
                if (wide) {
                    for (char16_t c : s) w.u16(c);
                } else {
                    for (char c : Ansi(s)) w.u8(static_cast<uint8_t>(c));
                }
            } else {
                ExprResult v = Evaluate(t_, pos_, false);
                // Integers take two bytes, or four when the result counts as long: 1 adds two
                // bytes and 1L adds four. Strings above are written without a terminator, so a
                // script that needs one must spell it out.
                if (v.isLong)
                    w.u32(v.value);
                else
                    w.u16(v.value);
            }
            skipComma();
        }
        next();
        return w.bytes;
    }

    // Takes a single token, so adjacent strings do not join here. An unquoted name works as long
    // as it is one identifier: app.ico is, since identifiers may contain dots, but a path with a
    // slash has to be quoted.
    std::string fileName() {
        if (peek().kind == Token::String) return Utf8(next().value);
        if (peek().kind == Token::Ident) return next().text;
        fail("a file name expected, not " + describe(peek()));
    }

    std::vector<uint8_t> readFile(std::string name, const Token& at) {
        // Scripts often write paths with backslashes, which are not separators outside Windows;
        // the forward slash works on both.
        for (char& c : name)
            if (c == '\\') c = '/';
        std::vector<fs::path> candidates;
        if (fs::path(name).is_absolute()) {
            candidates.push_back(name);
        } else {
            // A relative name is looked up beside the file that contains the statement, then
            // beside the main script, then in the include folders in their given order. The first
            // regular file found wins, so changing this order can change which file is used.
            candidates.push_back(fs::path(at.file).parent_path() / name);
            candidates.push_back(fs::path(script_).parent_path() / name);
            for (const std::string& folder : options_.includeFolders)
                candidates.push_back(fs::path(folder) / name);
        }
        for (const fs::path& p : candidates) {
            if (!fs::is_regular_file(p)) continue;
            std::ifstream in(p, std::ios::binary);
            // Recorded at each use, so a file named by two statements is listed twice.
            dependencies_.push_back(p.string());
            return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        }
        Fail(at.file, at.line, "cannot find file '" + name + "'");
    }

    const std::vector<Token>& t_;
    size_t pos_ = 0;
    std::string script_;
    const Options& options_;
    std::vector<std::string>& dependencies_;
    std::vector<Resource> out_;
    // The outer key is the language and the inner key the string id. Both maps are ordered, so
    // run() gives the bundles in the same order whatever the order of the blocks.
    std::map<uint16_t, std::map<uint16_t, std::u16string>> strings_; // by language
    uint16_t language_ = 0x409;
    // Icons and cursors are numbered separately, each from 1.
    uint16_t nextIconId_ = 1;
    uint16_t nextCursorId_ = 1;
};

} // namespace

// The tokens must end with an End token, as those from Preprocess do. Files read for resources are
// appended to dependencies, and entries already there are kept.
std::vector<Resource> Parse(const std::vector<Token>& tokens, const std::string& scriptPath,
                            const Options& options, std::vector<std::string>& dependencies) {
    Parser p(tokens, scriptPath, options, dependencies);
    return p.run();
}

} // namespace rcc
