// The sound bank: banks compiled with rcc, and crafted ones whose directory is hostile.
#include "media/sound_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "module_fixture.h"
#include "wave_fixture.h"
#include "win/win32.h"

namespace {

// Checks opening, listing and loading of sound banks, which are resource modules holding sounds
// under the type "WAVE". A bank comes either from a compiled script or from a CraftedBank, whose
// directory a case may spoil before File() adds the module headers. Write stores the bytes in a
// temporary folder, SndBankOpen takes the path, and Load returns a sound's bytes for comparing.
// One bank can be open at a time, so it must be closed before the next one opens.
std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string folder = testsupport::MakeTempFolder(name.c_str());
    modfix::WriteBytes(folder + "/bank.snd", bytes);
    return winlayer::WinPathFromHost(folder) + "\\bank.snd";
}

// An empty vector stands for a failed load, so callers can compare against {} for sounds that must
// not be found. The loaded block belongs to the caller and goes back through MemFree.
std::vector<uint8_t> Load(LPCSTR sound) {
    void* block = nullptr;
    uint32_t size = 0;
    if (!SndBankLoad(sound, &block, &size)) return {};
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    MemFree(block);
    return bytes;
}

class SoundBank : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well; a bank left open would make the next test's SndBankOpen
    // return null.
    void TearDown() override { SndBankClose(); }
};

// A module of one ".rsrc" section at file offset 0x200, virtual address 0x1000, whose
// directory the test lays out: root -> "WAVE" -> sound -> language -> data.
struct CraftedBank {
    std::vector<uint8_t> rsrc;
    // Stores v in little-endian order and grows the section as needed. resize fills with zeros, so
    // fields that are not written read as 0.
    void Put(uint32_t at, uint32_t v, int bytes = 4) {
        if (rsrc.size() < at + bytes) rsrc.resize(at + bytes);
        for (int i = 0; i < bytes; ++i) rsrc[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    // The counts sit at 12 and 14 of a 16-byte header and 8-byte entries follow, so the directory
    // at 24 has its entry at 40 and the next directory starts at 48.
    void Dir(uint32_t at, int named, int numbered) {
        Put(at + 12, named, 2);
        Put(at + 14, numbered, 2);
    }
    // The top bit of id marks the offset of a name rather than a number, that of target a further
    // directory rather than a data entry. Offsets count from the start of the section.
    void Entry(uint32_t at, uint32_t id, uint32_t target) {
        Put(at, id);
        Put(at + 4, target);
    }
    // A resource name is a 16-bit length followed by 16-bit characters, with no terminator.
    void Name(uint32_t at, const char* name) {
        Put(at, static_cast<uint32_t>(std::strlen(name)), 2);
        for (size_t i = 0; name[i]; ++i) Put(at + 2 + 2 * static_cast<uint32_t>(i), name[i], 2);
    }
    // The sane layout: one sound "BEEP" with the bytes "RIFF....".
    CraftedBank() {
        Dir(0, 1, 0);
        Entry(16, 0x80000000u | 200, 0x80000000u | 24); // "WAVE" -> 24
        Dir(24, 1, 0);
        Entry(40, 0x80000000u | 220, 0x80000000u | 48); // "BEEP" -> 48
        Dir(48, 0, 1);
        Entry(64, 0x409, 72); // language -> data entry 72
        // A data entry holds a virtual address, not a section offset: 0x1100 less the section's
        // 0x1000 gives 256, which is file offset 0x300.
        Put(72, 0x1000 + 256);
        Put(76, 8);
        Name(200, "WAVE");
        Name(220, "BEEP");
        for (int i = 0; i < 8; ++i) Put(256 + i, "RIFFdata"[i], 1);
    }
    // sectionOffset changes just the value written in the section header; the section's bytes go
    // to 0x200 whatever it says.
    std::vector<uint8_t> File(uint32_t sectionOffset = 0x200) const {
        std::vector<uint8_t> f(0x200, 0);
        auto put = [&f](uint32_t at, uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        // The field at 60 leads to the signature at 64. The 20-byte file header follows at 68 and,
        // with no optional header, the section table starts right after it at 88.
        put(60, 64, 4);
        std::memcpy(&f[64], "PE\0\0", 4);
        put(68 + 2, 1, 2);  // one section
        put(68 + 16, 0, 2); // no optional header
        std::memcpy(&f[88], ".rsrc\0\0\0", 8);
        put(88 + 12, 0x1000, 4);
        put(88 + 20, sectionOffset, 4);
        f.resize(0x200 + rsrc.size());
        std::copy(rsrc.begin(), rsrc.end(), f.begin() + 0x200);
        return f;
    }
};

} // namespace

TEST_F(SoundBank, NamedAndNumberedSoundsAreFoundWithoutRegardToCase) {
    std::string folder = testsupport::MakeTempFolder("bank");
    std::vector<uint8_t> a = wavefix::Wave(1, 11025, 8, {1, 2, 3}),
                         b = wavefix::Wave(1, 11025, 8, {4, 5}),
                         c = wavefix::Wave(1, 22050, 8, {6});
    modfix::WriteBytes(folder + "/a.wav", a);
    modfix::WriteBytes(folder + "/b.wav", b);
    modfix::WriteBytes(folder + "/c.wav", c);
    modfix::Compiled bank = modfix::Compile(folder, "ROOT_SND",
                                            "Icons WAVE \"a.wav\"\n"
                                            "WrongAnswer2 WAVE \"b.wav\"\n"
                                            "110 WAVE \"c.wav\"\n"
                                            "20008 WAVE \"a.wav\"\n"
                                            "ABCDEFGHIJKLMNOPQRST WAVE \"b.wav\"\n"
                                            "3 RCDATA { 1, 2 }\n"
                                            "LANGUAGE 9, 1\nTWICE WAVE \"a.wav\"\n"
                                            "LANGUAGE 7, 1\nTWICE WAVE \"b.wav\"\n");
    ASSERT_EQ(bank.status, 0) << bank.errors;
    std::string path = winlayer::WinPathFromHost(bank.module);
    ASSERT_NE(SndBankOpen(path.c_str()), nullptr);
    EXPECT_EQ(SndBankOpen(path.c_str()), nullptr) << "one bank at a time";

    // Icons, WrongAnswer2, the long name and TWICE in two languages make 5 named records. The
    // RCDATA entry appears in neither count.
    int named = 0, numbered = 0;
    const SndNamedSound* names = SndBankNamed(&named);
    SndBankNumbered(&numbered);
    EXPECT_EQ(named, 5) << "each language version of a sound is a record of its own";
    EXPECT_EQ(numbered, 2);
    // Equal neighbours are allowed since the two TWICE records share a name.
    for (int i = 1; i < named; ++i) EXPECT_LE(std::strcmp(names[i - 1].name, names[i].name), 0);

    struct Case {
        LPCSTR sound;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"icons", a},
        {"ICONS", a},
        {"wronganswer2", b},
        {MAKEINTRESOURCE(110), c},
        {MAKEINTRESOURCE(20008), a},
        {"abcdefghijklmnopqrst", b}, // a long name is kept to 17 characters, and so is the query
        {"ABCDEFGHIJKLMNOPQ", b},
        {"nope", {}},
        {MAKEINTRESOURCE(111), {}},
        {MAKEINTRESOURCE(3), {}}, // not a "WAVE" resource
    };
    for (const Case& k : cases)
        EXPECT_EQ(Load(k.sound), k.bytes)
            << (IS_INTRESOURCE(k.sound) ? std::to_string(LOWORD(k.sound)) : k.sound);
    // Which of the two languages wins is left open.
    EXPECT_FALSE(Load("twice").empty());
}

TEST_F(SoundBank, ACraftedBankOpensAndItsSoundLoads) {
    CraftedBank bank;
    // The unchanged layout has to work first, or the refusals of its altered copies below would
    // prove nothing.
    ASSERT_NE(SndBankOpen(Write("crafted", bank.File()).c_str()), nullptr);
    EXPECT_EQ(Load("beep"), modfix::Bytes("RIFFdata"));
}

TEST_F(SoundBank, HostileDirectoriesAreRefused) {
    struct Case {
        const char* what;
        void (*craft)(CraftedBank&);
        // True for the cases that leave the tree intact and spoil the data entry alone: the bank
        // opens, but the load has to fail. The address 0x10, for one, lies below the section's
        // 0x1000, where an unsigned subtraction would wrap round.
        bool opens;
    } cases[] = {
        {"a directory that leads back to the root",
         [](CraftedBank& b) { b.Entry(40, 0x80000000u | 220, 0x80000000u | 0); }, false},
        {"two entries sharing one directory",
         [](CraftedBank& b) {
             b.Dir(24, 2, 0);
             b.Entry(48, 0x80000000u | 220, 0x80000000u | 48);
             b.Entry(40, 0x80000000u | 220, 0x80000000u | 56);
             b.Dir(56, 0, 1);
             b.Entry(72, 0x409, 80);
         },
         false},
        {"a level below the language", [](CraftedBank& b) { b.Entry(64, 0x409, 0x80000000u | 48); },
         false},
        {"a directory past the end of the file",
         [](CraftedBank& b) { b.Entry(16, 0x80000000u | 200, 0x80000000u | 0x7FFFFF00u); }, false},
        {"an entry count beyond the file", [](CraftedBank& b) { b.Dir(48, 0, 0xFFFF); }, false},
        {"a name past the end of the file",
         [](CraftedBank& b) { b.Entry(40, 0x80000000u | 0x7FFFFFF0u, 0x80000000u | 48); }, false},
        {"a name whose length runs past the file", [](CraftedBank& b) { b.Put(220, 0xFFFF, 2); },
         false},
        {"sound bytes outside the file", [](CraftedBank& b) { b.Put(72, 0xFFFFFFF0u); }, true},
        {"sound bytes before the section", [](CraftedBank& b) { b.Put(72, 0x10); }, true},
        {"a sound size beyond the file", [](CraftedBank& b) { b.Put(76, 0x10000000u); }, true},
    };
    for (const Case& c : cases) {
        CraftedBank bank;
        c.craft(bank);
        HANDLE opened = SndBankOpen(Write("hostile", bank.File()).c_str());
        EXPECT_EQ(opened != nullptr, c.opens) << c.what;
        // Loading is tried after a refused open too, which must leave no half-read bank behind.
        EXPECT_TRUE(Load("beep").empty()) << c.what;
        SndBankClose();
    }
}

TEST_F(SoundBank, FilesThatAreNoBankAreRefused) {
    CraftedBank bank;
    std::vector<uint8_t> file = bank.File();
    std::vector<uint8_t> noSection = file;
    noSection[88] = 'x';
    // Keeps the root and the header of the directory at 24, whose count announces an entry at 40,
    // exactly where the file now ends.
    std::vector<uint8_t> truncated(file.begin(), file.begin() + 0x200 + 40);
    std::vector<uint8_t> badHeader = file;
    // With bytes 61 and 62 still 0 the header offset becomes 0x7F0000F0, far past the end yet
    // positive as a signed number.
    badHeader[60] = 0xF0;
    badHeader[63] = 0x7F;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no .rsrc section", noSection},
        {"section data at offset 0", bank.File(0)},
        {"a directory cut short", truncated},
        {"a header offset past the end", badHeader},
        {"an empty file", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SndBankOpen(Write("nobank", c.bytes).c_str()), nullptr) << c.what;
        SndBankClose();
    }
    EXPECT_EQ(SndBankOpen("C:\\no\\such\\ROOT_SND.SND"), nullptr);
}
