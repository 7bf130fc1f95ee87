// rcc round trips through the module reader: string tables, RCDATA and user types, names.
#include <gtest/gtest.h>

#include <set>

#include "module_fixture.h"

using namespace modfix;

namespace {

// Compiles small resource scripts with rcc and reads the results back through the Win32 resource
// calls, or checks how rcc refuses them. Scripts that should work are loaded as modules and their
// strings and data compared exactly. Scripts that should fail must give exit status 1, an error
// naming file and line, and no module. The remaining tests look at the module with objdump and at
// include folders, the dependency file and what a failed run leaves on disk.
std::string loadString(HMODULE m, UINT id, int size = 256) {
    // The buffer is filled with 'x' so that an id without a string reads as empty only if
    // LoadString itself writes the terminator.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 'x');
    int n = LoadString(m, id, buffer.data(), size);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer.data()))) << id;
    return buffer.data();
}

} // namespace

TEST(RccStrings, IdsAcrossBundlesAndTextConversion) {
    // String tables are stored in bundles of 16 ids, so 15 and 16 are neighbours in different
    // bundles. 0 and 65535 are the two ends of the id range.
    HMODULE m = CompileAndLoad("strings", R"(
#define IDS_CAPTION 30000
STRINGTABLE
BEGIN
    0, "zero"
    1 "one"
    15, "fifteen"
    16, "sixteen"
END
STRINGTABLE DISCARDABLE
BEGIN
    IDS_CAPTION "Brivora Art Daubel 2"
    65535, "last"
    40 "Zo\xEB says ""hi""\tand \x41 "  "joined"
    41 "Euro € and é"
END
)");
    ASSERT_NE(m, nullptr);
    // String 40 covers escapes, a doubled quote that stands for one, and neighbouring literals
    // being joined. In 41 the script's Unicode text comes back in the ANSI code page, the euro
    // sign as 0x80. Ids 2 and 17 are empty slots in bundles that exist, while 1000 and 29999 have
    // no bundle at all: 29999 / 16 is 1874 but 30000 / 16 is 1875.
    struct Case {
        UINT id;
        const char* text;
    } cases[] = {
        {0, "zero"},
        {1, "one"},
        {15, "fifteen"},
        {16, "sixteen"},
        {30000, "Brivora Art Daubel 2"},
        {65535, "last"},
        {40, "Zo\xEB says \"hi\"\tand A joined"},
        {41, "Euro \x80 and \xE9"},
        {2, ""},
        {17, ""},
        {29999, ""},
        {1000, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loadString(m, c.id), c.text) << c.id;
    EXPECT_TRUE(FreeLibrary(m));
}

TEST(RccStrings, LoadStringHonoursTheBufferSize) {
    HMODULE m = CompileAndLoad("truncate", "STRINGTABLE BEGIN 7 \"abcdef\" END\n");
    ASSERT_NE(m, nullptr);
    char b[8] = "zzzzzzz";
    // The size includes the terminator: 4 leaves room for "abc", and 1 for the terminator alone.
    EXPECT_EQ(LoadString(m, 7, b, 4), 3);
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(LoadString(m, 7, b, 1), 0);
    EXPECT_STREQ(b, "");
    EXPECT_EQ(LoadString(m, 7, b, 0), 0);
    // Seven is the exact fit for six characters and the terminator.
    EXPECT_EQ(LoadString(m, 7, b, 7), 6);
    EXPECT_STREQ(b, "abcdef");
    // The buffer gets known text first, so the check below proves that a missing id empties it. Id
    // 8 is an unused slot in the same bundle as 7.
    std::strcpy(b, "keep");
    EXPECT_EQ(LoadString(m, 8, b, 8), 0);
    EXPECT_STREQ(b, "");
    FreeLibrary(m);
}

TEST(RccData, RcdataListsNumbersAndUserTypesFromFiles) {
    std::string folder = testsupport::MakeTempFolder("rcdata");
    // The bytes include zeros and 0xFF, so data handled as text anywhere on the way would not come
    // back equal.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0xFF, 0x00, 0x7F};
    WriteBytes(folder + "/frame.tif", tiff);
    std::filesystem::create_directories(folder + "/sounds");
    WriteBytes(folder + "/sounds/click.wav", Bytes("RIFF....WAVE"));
    // The script mixes the accepted spellings: BEGIN/END and braces, quoted and bare names, a
    // quoted and a bare file name. The folder separator in the WAVE path is an escaped backslash.
    Compiled c = Compile(folder, "data", R"(
EXTNAME_Effects RCDATA
BEGIN
    "1=fx1.dll\0", "2=fx2.dll\0", "\0"
END
300 RCDATA { 1, 2L, -1, 0x10 | 0x01, L"ab" }
TIF_1A TIFF "frame.tif"
"Offsets" OFFSETS BEGIN 5, 6 END
CLICK WAVE "sounds\\click.wav"
77 TIFF frame.tif
)");
    ASSERT_EQ(c.status, 0) << c.errors;
    HMODULE m = LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m, nullptr);
    // The explicit length is needed because a string built from a plain literal would stop at the
    // first zero. It is 10 + 10 + 1 = 21, which also leaves out the terminator C++ adds; rcc adds
    // none to RCDATA strings either.
    std::string list("1=fx1.dll\0"
                     "2=fx2.dll\0"
                     "\0",
                     21);
    EXPECT_EQ(ResourceData(m, "EXTNAME_Effects", RT_RCDATA), Bytes(list));
    // A plain number takes two bytes and one with L takes four, low byte first. So 1 is 1, 0; 2L
    // is 2, 0, 0, 0; -1 is FF, FF; and 0x10 | 0x01 is 0x11, 0. L"ab" is two UTF-16 units without a
    // terminator.
    EXPECT_EQ(ResourceData(m, MAKEINTRESOURCE(300), RT_RCDATA),
              (std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0x11, 0, 'a', 0, 'b', 0}));
    // Names and string types match without regard to case; "#n" names id n.
    EXPECT_EQ(ResourceData(m, "tif_1a", "tiff"), tiff);
    EXPECT_EQ(ResourceData(m, "TIF_1A", "TIFF"), tiff);
    EXPECT_EQ(ResourceData(m, "#77", "Tiff"), tiff);
    EXPECT_EQ(ResourceData(m, MAKEINTRESOURCE(77), "TIFF"), tiff);
    EXPECT_EQ(ResourceData(m, "OFFSETS", "offsets"), (std::vector<uint8_t>{5, 0, 6, 0}));
    EXPECT_EQ(ResourceData(m, "Click", "WAVE"), Bytes("RIFF....WAVE"));
    // The error tells which part of the lookup failed: TIFF exists without this name, while JPEG
    // is not a type in the module. GetLastError is read straight after its call, before another
    // call can replace it.
    EXPECT_EQ(FindResource(m, "TIF_1B", "TIFF"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(m, "TIF_1A", "JPEG"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResource(m, "#78", "TIFF"), nullptr);
    FreeLibrary(m);
}

TEST(RccScripts, PreprocessorChoosesAndExpands) {
    // A conditional that goes the wrong way either meets an #error or gives string 101 the text
    // "wrong". The two macros given on the command line cover -D joined to its name and -D as a
    // separate argument.
    HMODULE m = CompileAndLoad("preprocess", R"(
#define BASE 100
#define NEXT (BASE + 1)
#define GONE 5
#undef GONE
#ifdef GONE
#error GONE should be undefined
#endif
#ifndef FROM_COMMAND_LINE
#error -D did not arrive
#elif FROM_COMMAND_LINE == 42 && defined(BASE)
STRINGTABLE BEGIN NEXT, "next" END
#else
STRINGTABLE BEGIN NEXT, "wrong" END
#endif
#if 0
  this is skipped /* even with */ "odd" text
#endif
STRINGTABLE BEGIN /* a comment */ BASE * 2 - 1, "199" // and another
 (BASE | 0x400) + 1, "1125" END
#ifdef WITHOUT_VALUE
STRINGTABLE BEGIN 7 "bare" END
#endif
#ifndef RC_INVOKED
#error RC_INVOKED is always defined
#endif
)",
                               "-DFROM_COMMAND_LINE=42 -D WITHOUT_VALUE");
    ASSERT_NE(m, nullptr);
    char b[32];
    // NEXT expands to (100 + 1), which gives id 101.
    EXPECT_EQ(LoadString(m, 101, b, 32), 4);
    EXPECT_STREQ(b, "next");
    // The ids are evaluated after expansion: 100 * 2 - 1 is 199. In (100 | 0x400) + 1 the operands
    // share no bits, so it is 1124 + 1 = 1125.
    EXPECT_GT(LoadString(m, 199, b, 32), 0);
    EXPECT_STREQ(b, "199");
    EXPECT_GT(LoadString(m, 1125, b, 32), 0);
    EXPECT_GT(LoadString(m, 7, b, 32), 0);
    FreeLibrary(m);
}

TEST(RccScripts, BadScriptsFailWithFileAndLine) {
    // Each message begins with the line number because the check below puts the script's file name
    // in front of it. A duplicate is reported at its second appearance, and an #ifdef without an
    // end at the line that opened it.
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"STRINGTABLE BEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", ":3: duplicate string id 1"},
        {"STRINGTABLE BEGIN\n 1 \"never closed\nEND\n", ":2: string not closed"},
        {"X DIALOG 0, 0, 10, 10\nBEGIN\n LTEXT \"a\" 1, 2\nEND\n", ":3: ',' expected"},
        {"\n\nB BITMAP \"missing.bmp\"\n", ":3: cannot find file 'missing.bmp'"},
        {"#include \"nothere.h\"\n", ":1: cannot find include file 'nothere.h'"},
        {"#ifdef X\n", ":1: #endif missing"},
        {"#endif\n", ":1: #endif without #if"},
        {"STRINGTABLE BEGIN UNDEFINED_ID, \"a\" END\n", ":1: 'UNDEFINED_ID' is not defined"},
        {"A RCDATA BEGIN 1 / 0 END\n", ":1: division by zero"},
        {"A ACCELERATORS BEGIN \"ab\", 1 END\n", ":1: an accelerator key is one character"},
        {"A ACCELERATORS BEGIN \"a\", 1, SHIFT END\n", ":1: SHIFT and CONTROL need VIRTKEY"},
        {"A RCDATA BEGIN 1 END\nA RCDATA BEGIN 2 END\n", ":2: duplicate resource \"A\""},
        {"#define F(x) x\nSTRINGTABLE BEGIN F(1) \"a\" END\n",
         ":2: macros with arguments are not supported"},
        {"A MENU BEGIN MENUITEM \"x\" END\n", ":1: ',' expected"},
    };
    std::string folder = testsupport::MakeTempFolder("bad");
    int n = 0;
    for (const Case& c : cases) {
        // A numbered name gives each case its own script and module path, so the test for a
        // missing module can't be upset by another case.
        std::string name = "bad" + std::to_string(n++);
        Compiled r = Compile(folder, name, c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        // The text is searched for rather than compared whole, so a folder in front of the file
        // name does no harm.
        EXPECT_NE(r.errors.find(name + ".rc" + c.message), std::string::npos)
            << c.script << " gave: " << r.errors;
        EXPECT_FALSE(std::filesystem::exists(r.module)) << c.script;
    }
}

TEST(RccModules, StandardToolsReadTheModule) {
    std::string folder = testsupport::MakeTempFolder("objdump");
    Compiled c = Compile(folder, "tool", "STRINGTABLE BEGIN 1 \"a\" END\nX RCDATA { 1 }\n");
    ASSERT_EQ(c.status, 0) << c.errors;
    // The skip comes after the compile check, so rcc is still tested on a machine without objdump.
    if (std::system("objdump --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no objdump";
    std::string out = folder + "/objdump.txt";
    ASSERT_EQ(std::system(("objdump -x '" + c.module + "' > '" + out + "' 2>&1").c_str()), 0);
    std::vector<uint8_t> text = ReadBytes(out);
    std::string s(text.begin(), text.end());
    // This is objdump's name for a 32-bit x86 PE image.
    EXPECT_NE(s.find("pei-i386"), std::string::npos) << s;
    EXPECT_NE(s.find(".rsrc"), std::string::npos) << s;
    EXPECT_NE(s.find("name: [val:"), std::string::npos) << s; // the named RCDATA entry
}

TEST(RccScripts, IncludeFoldersAndTheDependencyFile) {
    std::string folder = testsupport::MakeTempFolder("includes");
    std::filesystem::create_directories(folder + "/inc");
    std::filesystem::create_directories(folder + "/art");
    // The C prototype in the header must not upset the compile; the script needs just the #define.
    WriteText(folder + "/inc/ids.h", "#define IDS_HELLO 12\nint not_for_rc(void);\n");
    WriteBytes(folder + "/art/blob.bin", Bytes("blob"));
    std::string script = folder + "/main.rc";
    WriteText(script, "#include \"ids.h\"\nSTRINGTABLE BEGIN IDS_HELLO \"hello\" END\n"
                      "B BLOB \"blob.bin\"\n");
    std::string module = folder + "/main.dll", dep = folder + "/main.d";
    // One folder is given with a space after -I and the other without, so both forms are covered.
    // The header is found through the first and the data file through the second.
    std::string command = std::string("'") + DAUBEL_RCC + "' -I '" + folder + "/inc' -I'" + folder +
                          "/art' '" + script + "' -o '" + module + "' --depfile '" + dep + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    HMODULE m = LoadLibrary(winlayer::WinPathFromHost(module).c_str());
    ASSERT_NE(m, nullptr);
    char b[16];
    EXPECT_EQ(LoadString(m, 12, b, sizeof b), 5);
    EXPECT_EQ(ResourceData(m, "B", "BLOB"), Bytes("blob"));
    FreeLibrary(m);
    std::vector<uint8_t> d = ReadBytes(dep);
    std::string rule(d.begin(), d.end());
    // rfind with position 0 is a starts-with test: the rule's target must be the module's path
    // exactly as given to -o.
    EXPECT_EQ(rule.rfind(module + ":", 0), 0u) << rule;
    EXPECT_NE(rule.find("inc/ids.h"), std::string::npos) << rule;
    EXPECT_NE(rule.find("art/blob.bin"), std::string::npos) << rule;
    // Without the folders neither file is found.
    std::string bare =
        std::string("'") + DAUBEL_RCC + "' '" + script + "' -o '" + module + "' 2> /dev/null";
    EXPECT_NE(std::system(bare.c_str()), 0);
    // With no arguments at all, rcc must also report failure.
    EXPECT_NE(std::system((std::string("'") + DAUBEL_RCC + "' 2> /dev/null").c_str()), 0);
}

TEST(RccScripts, HostileScriptsFailWithFileAndLineInsteadOfCrashing) {
    std::string macros = "#define A0 x x\n";
    for (int i = 1; i <= 25; ++i)
        macros += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" +
                  std::to_string(i - 1) + "\n";
    struct Case {
        const char* what;
        std::string script;
        const char* message;
    } cases[] = {
        {"9,000 parentheses",
         "A RCDATA BEGIN " + std::string(9000, '(') + "1" + std::string(9000, ')') + " END\n",
         ":1: expression nests too deep"},
        {"8,000 parentheses in an #if",
         "\n#if " + std::string(8000, '(') + "1" + std::string(8000, ')') + "\n#endif\n",
         ":2: expression nests too deep"},
        {"60,000 minus signs", "A RCDATA BEGIN " + std::string(60000, '-') + "1 END\n",
         ":1: expression nests too deep"},
        {"40,000 nested popups",
         [] {
             std::string s = "M MENU\nBEGIN\n";
             for (int i = 0; i < 40000; ++i) s += "POPUP \"p\" BEGIN ";
             return s;
         }(),
         ":3: menus nest too deep"},
        {"a macro of 2^26 tokens", macros + "STRINGTABLE BEGIN 1 \"a\" END\nA25\n",
         ":28: macro expansion too large"},
        {"a string of 65,536 characters",
         "STRINGTABLE BEGIN\n 1 \"" + std::string(65536, 's') + "\"\nEND\n",
         ":2: string longer than 65535 characters"},
        {"a name of 65,536 characters", "\"" + std::string(65536, 'N') + "\" RCDATA BEGIN 1 END\n",
         ":1: name longer than 65535 characters"},
        {"an id past 32 bits", "4294967297 RCDATA BEGIN 1 END\n",
         ":1: number does not fit in 32 bits"},
        {"a comment never closed", "A RCDATA BEGIN 1 END\n\n/* the rest\nB RCDATA BEGIN 2 END\n",
         ":3: comment not closed"},
    };
    std::string folder = testsupport::MakeTempFolder("hostile");
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "hostile" + std::to_string(n++);
        Compiled r = Compile(folder, name, c.script);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.errors.find(name + ".rc" + c.message), std::string::npos)
            << c.what << " gave: " << r.errors.substr(0, 200);
        EXPECT_FALSE(std::filesystem::exists(r.module)) << c.what;
    }
    // The longest string and name that fit are kept whole.
    Compiled fits = Compile(folder, "fits",
                            "STRINGTABLE BEGIN 1 \"" + std::string(65535, 's') + "\" END\n\"" +
                                std::string(65535, 'N') + "\" RCDATA BEGIN 1 END\n");
    EXPECT_EQ(fits.status, 0) << fits.errors;
}

TEST(RccScripts, TheModuleAndTheDependencyFileAreWrittenWholeOrNotAtAll) {
    std::string folder = testsupport::MakeTempFolder("outputs");
    std::string script = folder + "/big.rc";
    // The data must be larger than the 64 KB limit used below, or the second run would not fail.
    WriteText(script, "X RCDATA BEGIN \"" + std::string(200000, 'x') + "\" END\n");
    std::string module = folder + "/big.dll";
    WriteText(module, "the module of the last build");
    auto run = [&](const std::string& prefix, const std::string& depfile) {
        std::string command = prefix + "'" + DAUBEL_RCC + "' '" + script + "' -o '" + module +
                              "' --depfile '" + depfile + "' 2> /dev/null";
        // The command runs in a shell of its own, so the trap and ulimit in the prefix end with
        // it. A shell killed by a signal gives -1, which equals none of the expected statuses.
        int raw = std::system(("sh -c \"" + command + "\"").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    auto text = [](const std::string& path) {
        std::vector<uint8_t> b = ReadBytes(path);
        return std::string(b.begin(), b.end());
    };
    // A dependency file that cannot be made: no module either.
    EXPECT_EQ(run("", folder + "/no/such/folder/big.d"), 1);
    EXPECT_EQ(text(module), "the module of the last build");
    // Files may not grow past 64 KB: the write fails, and the old module stays whole.
    EXPECT_EQ(run("trap '' XFSZ; ulimit -f 128; ", folder + "/big.d"), 1);
    EXPECT_EQ(text(module), "the module of the last build");
    EXPECT_FALSE(std::filesystem::exists(folder + "/big.d"));
    // The whole folder is listed because a temporary file could have any name.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"big.rc", "big.dll"})); // no temporaries
    // The same script without the limit must succeed and replace the old module, which shows that
    // the failures above came from the conditions set and not from the script.
    EXPECT_EQ(run("", folder + "/big.d"), 0);
    EXPECT_GT(text(module).size(), 200000u);
    EXPECT_EQ(text(folder + "/big.d").rfind(module + ":", 0), 0u);
}
