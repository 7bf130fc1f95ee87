// Loading modules as data: lookups, reference counts, the program module, and hostile files.
#include <gtest/gtest.h>

#include <set>

#include "module_fixture.h"

using namespace modfix;

namespace {

// LIST exists in US English and in German, so lookups have to choose between them. The other
// resources have one language each, and TIFF and WAVE are types known by name instead of number.
const char* kScript = R"(
STRINGTABLE BEGIN 1, "one" END
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
LIST RCDATA { "us" }
LANGUAGE 0x07, 0x01
LIST RCDATA { "de" }
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
TIF_1 TIFF { "tiff" }
5 WAVE { "wave" }
)";

// Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, since
// shifting it as an int could run into the sign bit. The caller keeps at + 3 inside the vector.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
// The reverse of get32: 0x12345678 is stored as 78 56 34 12.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// rcc's modules keep the resource directory at file offset 0x200.
constexpr size_t kRsrc = 0x200;

// The file offset of the first data entry, down the first entry of every level.
size_t firstDataEntry(const std::vector<uint8_t>& b) {
    // A directory has a 16-byte header followed by 8-byte entries, so the first entry's offset
    // field is at dir + 20. On the type and name levels its top bit marks a subdirectory and is
    // masked off. The third read, on the language level, leads to the data entry. All offsets
    // count from the start of the section.
    size_t dir = kRsrc;
    for (int level = 0; level < 2; ++level) dir = kRsrc + (get32(b, dir + 20) & 0x7FFFFFFF);
    return kRsrc + get32(b, dir + 20);
}

// Compiles the script afresh for each test and keeps the module's bytes in good_. Tests damage or
// shorten copies of it, then load them through a real file.
class ModuleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::MakeTempFolder("modules");
        Compiled c = Compile(folder_, "good", kScript);
        ASSERT_EQ(c.status, 0) << c.errors;
        good_ = ReadBytes(c.module);
    }
    // Writes bytes as a module file and loads it.
    HMODULE load(const std::vector<uint8_t>& bytes, const char* name = "case.dll") {
        WriteBytes(folder_ + "/" + name, bytes);
        return LoadLibraryEx(winlayer::WinPathFromHost(folder_ + "/" + name).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    }
    // Clears the last error first, so that an ERROR_BAD_FORMAT left from an earlier call can't
    // pass for this one.
    void expectRefused(const std::vector<uint8_t>& bytes, const char* what) {
        SetLastError(0);
        HMODULE m = load(bytes);
        EXPECT_EQ(m, nullptr) << what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << what;
        // If the load succeeded after all, the module is released so that it doesn't stay loaded
        // under the file name the next check uses.
        if (m) FreeLibrary(m);
    }
    std::string folder_;
    std::vector<uint8_t> good_;
};

} // namespace

TEST_F(ModuleFiles, LookupsLanguagesAndEnumeration) {
    HMODULE m = load(good_);
    ASSERT_NE(m, nullptr);
    // Old callers take a value below 32 from LoadLibrary for an error code, so a real handle must
    // not look like one.
    EXPECT_GE(reinterpret_cast<uintptr_t>(m), 32u);
    // The name is given in lower case and without a language: case doesn't matter, and US English
    // is preferred to German.
    EXPECT_EQ(ResourceData(m, "list", RT_RCDATA), Bytes("us"));
    HRSRC de = FindResourceEx(m, RT_RCDATA, "LIST", MAKELANGID(0x07, 0x01));
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(SizeofResource(m, de), 2u);
    EXPECT_EQ(std::memcmp(LockResource(LoadResource(m, de)), "de", 2), 0);
    // An unknown language falls back to FindResource's choice.
    HRSRC fr = FindResourceEx(m, RT_RCDATA, "LIST", MAKELANGID(0x0C, 0x01));
    EXPECT_EQ(fr, FindResource(m, "LIST", RT_RCDATA));
    EXPECT_EQ(FreeResource(LoadResource(m, de)), FALSE);

    std::set<std::string> types;
    // A type arrives either as a string or as a number packed into the pointer. The number must be
    // recognised first, since reading it as a string would follow a bad address.
    auto typeProc = [](HMODULE, LPSTR type, LONG_PTR p) -> BOOL {
        auto* out = reinterpret_cast<std::set<std::string>*>(p);
        out->insert(IS_INTRESOURCE(type) ? "#" + std::to_string(LOWORD(type)) : type);
        return TRUE;
    };
    EXPECT_TRUE(EnumResourceTypes(m, typeProc, reinterpret_cast<LONG_PTR>(&types)));
    // Type 6 is the string table and 10 is RCDATA. A set makes the result independent of the order
    // of the calls.
    EXPECT_EQ(types, (std::set<std::string>{"#6", "#10", "TIFF", "WAVE"}));
    std::vector<std::string> names;
    auto nameProc = [](HMODULE, LPCSTR, LPSTR name, LONG_PTR p) -> BOOL {
        auto* out = reinterpret_cast<std::vector<std::string>*>(p);
        out->push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(LOWORD(name)) : name);
        // After the first name the size is 1, so 1 < 1 gives FALSE. That ends the enumeration and
        // makes EnumResourceNames return FALSE as well.
        return out->size() < 1; // stops after the first
    };
    EXPECT_FALSE(EnumResourceNames(m, "tiff", nameProc, reinterpret_cast<LONG_PTR>(&names)));
    EXPECT_EQ(names, (std::vector<std::string>{"TIF_1"}));
    FreeLibrary(m);
}

TEST_F(ModuleFiles, ReferenceCountsAndModuleNames) {
    HMODULE a = load(good_, "Sounds.SND");
    ASSERT_NE(a, nullptr);
    std::string win = winlayer::WinPathFromHost(folder_ + "/Sounds.SND");
    // Loading the same file again returns the same handle and raises its count to two. The
    // GetModuleHandle calls below don't raise it, so exactly two FreeLibrary calls unload the
    // module.
    EXPECT_EQ(LoadLibrary(win.c_str()), a);
    EXPECT_EQ(GetModuleHandle("sounds.snd"), a);
    EXPECT_EQ(GetModuleHandle(win.c_str()), a);
    char name[MAX_PATH];
    // The result is the length without the terminating null.
    EXPECT_EQ(GetModuleFileName(a, name, MAX_PATH), win.size());
    EXPECT_EQ(std::string(name), win);
    HRSRC r = FindResource(a, "TIF_1", "TIFF");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(FindResource(a, "tif_1", "tiff"), r); // one handle per resource
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandle("SOUNDS.SND"), a); // still loaded once
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandle("SOUNDS.SND"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // Handles of a freed module are refused, not followed.
    EXPECT_EQ(FindResource(a, "TIF_1", "TIFF"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LockResource(r), nullptr);
    EXPECT_EQ(SizeofResource(a, r), 0u);
    EXPECT_FALSE(FreeLibrary(a));
}

TEST_F(ModuleFiles, ProgramModuleServesNullAndItsOwnHandle) {
    HMODULE program = GetModuleHandle(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(winlayer::SetProgramModuleImage(good_.data(), good_.size()));
    char b[16];
    // A null module means the program's own, so both calls read string 1 from the image just set.
    // The result 3 is the length of "one".
    EXPECT_EQ(LoadString(nullptr, 1, b, 16), 3);
    EXPECT_EQ(LoadString(program, 1, b, 16), 3);
    EXPECT_STREQ(b, "one");
    EXPECT_TRUE(FreeLibrary(program)); // never released
    EXPECT_EQ(ResourceData(program, "TIF_1", "TIFF"), Bytes("tiff"));
    // A hundred zero bytes form no module. The refused image must not displace the one already
    // set.
    std::vector<uint8_t> junk(100, 0);
    EXPECT_FALSE(winlayer::SetProgramModuleImage(junk.data(), junk.size()));
    EXPECT_EQ(ResourceData(nullptr, "TIF_1", "TIFF"), Bytes("tiff")); // kept
}

TEST_F(ModuleFiles, MissingAndForeignFilesAreRefused) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryEx((winlayer::WinPathFromHost(folder_) + "\\none.dll").c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    expectRefused(Bytes("just some text, not a module at all....................................."),
                  "text");
    expectRefused({}, "empty");
    // A directory can carry a module's name, and opening it must fail like a missing file.
    std::filesystem::create_directories(folder_ + "/adir.dll");
    EXPECT_EQ(LoadLibrary(winlayer::WinPathFromHost(folder_ + "/adir.dll").c_str()), nullptr);
}

TEST_F(ModuleFiles, EveryTruncationShortOfTheDataIsRefused) {
    // The word at 0x3C gives the offset of the PE header. The section table comes after the 4-byte
    // signature, the 20-byte file header and the optional header, whose 16-bit size is stored at
    // pe + 20.
    uint32_t pe = get32(good_, 0x3C);
    uint32_t sectionTable = pe + 24 + (good_[pe + 20] | (good_[pe + 21] << 8));
    size_t dataEnd = kRsrc + get32(good_, sectionTable + 8); // the section's virtual size
    // Tries every length from 0 up. Only the padding behind the section's data may be missing, so
    // a cut below dataEnd must be refused and a cut at or above it must load.
    for (size_t n = 0; n < good_.size(); ++n) {
        std::vector<uint8_t> cut(good_.begin(), good_.begin() + n);
        HMODULE m = load(cut);
        if (n < dataEnd)
            EXPECT_EQ(m, nullptr) << n;
        else
            EXPECT_NE(m, nullptr) << n;
        // The next round writes to the same file name, so this copy has to be unloaded first.
        if (m) FreeLibrary(m);
    }
}

TEST_F(ModuleFiles, HostileNumbersAreRefused) {
    // Each patch breaks one number in an otherwise good module, and each must end in
    // ERROR_BAD_FORMAT. The patches look up their positions in the bytes themselves, so they don't
    // depend on where the compiler put the tables.
    struct Patch {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
    } patches[] = {
        {"PE header past the end", [](std::vector<uint8_t>& b) { put32(b, 0x3C, 0xFFFFFFF0); }},
        {"no PE signature", [](std::vector<uint8_t>& b) { b[get32(b, 0x3C)] = 'X'; }},
        {"huge section count",
         [](std::vector<uint8_t>& b) {
             // The section count is the 16-bit field 6 bytes into the PE header; this makes it
             // 65535.
             b[get32(b, 0x3C) + 6] = 0xFF, b[get32(b, 0x3C) + 7] = 0xFF;
         }},
        {"optional header past the end",
         [](std::vector<uint8_t>& b) {
             b[get32(b, 0x3C) + 20] = 0xFF, b[get32(b, 0x3C) + 21] = 0xFF;
         }},
        {"unknown optional header", [](std::vector<uint8_t>& b) { b[get32(b, 0x3C) + 24] = 0x07; }},
        {"directory loop", [](std::vector<uint8_t>& b) { put32(b, kRsrc + 20, 0x80000000); }},
        {"shared subdirectory",
         [](std::vector<uint8_t>& b) { put32(b, kRsrc + 28, get32(b, kRsrc + 20)); }},
        {"subdirectory past the end",
         [](std::vector<uint8_t>& b) { put32(b, kRsrc + 20, 0x8FFFFFF0); }},
        {"entry count past the end",
         [](std::vector<uint8_t>& b) { b[kRsrc + 14] = 0xFF, b[kRsrc + 15] = 0xFF; }},
        {"data past the end",
         [](std::vector<uint8_t>& b) { put32(b, firstDataEntry(b), 0x7FFFFFF0); }},
        {"data size past the end",
         [](std::vector<uint8_t>& b) { put32(b, firstDataEntry(b) + 4, 0xFFFFFFF0); }},
        {"data below the section",
         [](std::vector<uint8_t>& b) { put32(b, firstDataEntry(b), 0x10); }},
        {"name string past the end",
         [](std::vector<uint8_t>& b) {
             // The TIFF type is named; its root entry is the first (named entries lead).
             put32(b, kRsrc + 16, 0x80000000u | 0x7FFFFFF0u);
         }},
        {"language level holds a directory",
         [](std::vector<uint8_t>& b) {
             // Searches the directory for the word that points to the first data entry and sets
             // its top bit. The loader is then told that a further directory lies where the data
             // entry is, one level too deep.
             size_t entry = firstDataEntry(b);
             for (size_t at = kRsrc; at + 8 <= b.size(); at += 4)
                 if (get32(b, at) == entry - kRsrc && at >= kRsrc + 4) {
                     put32(b, at, 0x80000000u | (entry - kRsrc));
                     break;
                 }
         }},
    };
    for (const Patch& p : patches) {
        // Starts from the good bytes each time, so the faults don't add up.
        std::vector<uint8_t> b = good_;
        p.apply(b);
        expectRefused(b, p.what);
    }
}

TEST_F(ModuleFiles, Pe32PlusImagesAreRead) {
    // Rebuild the headers in the PE32+ layout: 240-byte optional header, directories at 112.
    std::vector<uint8_t> b = good_;
    uint32_t pe = get32(b, 0x3C);
    uint32_t optional = pe + 24;
    // Saves the section header and the directories before the area is cleared. The PE32 optional
    // header is 224 bytes: 96 bytes of fields and 16 directories of 8 bytes each. The single
    // section header of 40 bytes follows it.
    std::vector<uint8_t> section(b.begin() + optional + 224, b.begin() + optional + 224 + 40);
    std::vector<uint8_t> directories(b.begin() + optional + 96, b.begin() + optional + 224);
    std::fill(b.begin() + optional, b.begin() + kRsrc, 0);
    // 112 + 16 * 8 = 240. The high byte of this field is already zero, because the old size of 224
    // fits in one byte too.
    b[pe + 20] = 240;
    // The magic number 0x020B marks the PE32+ layout, where the number of directories stands at
    // offset 108.
    b[optional] = 0x0B, b[optional + 1] = 0x02;
    put32(b, optional + 108, 16);
    std::copy(directories.begin(), directories.end(), b.begin() + optional + 112);
    // The section header moves 16 bytes up with the longer optional header, still below the
    // resource section at kRsrc.
    std::copy(section.begin(), section.end(), b.begin() + optional + 240);
    HMODULE m = load(b);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ResourceData(m, "TIF_1", "TIFF"), Bytes("tiff"));
    EXPECT_EQ(ResourceData(m, MAKEINTRESOURCE(5), "WAVE"), Bytes("wave"));
    FreeLibrary(m);
}
