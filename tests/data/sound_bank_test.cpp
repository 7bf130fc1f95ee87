// The sound bank, read with the sound layer's own reader, and the waves in it.
#include <algorithm>
#include <map>

#include "core/memory.h"
#include "data_needs.h"
#include "data_set.h"
#include "media/sound_bank.h"
#include "module_fixture.h"

namespace {

using dataset::Le16;
using dataset::Le32;

// A PCM wave in the mixer's own format: 8-bit unsigned mono at 11025 Hz, with samples.
bool IsMixerWave(const std::vector<uint8_t>& f, size_t at, size_t size) {
    if (at + size > f.size() || size < 44) return false;
    std::vector<uint8_t> w(f.begin() + long(at), f.begin() + long(at + size));
    return std::string(w.begin(), w.begin() + 4) == "RIFF" &&
           std::string(w.begin() + 8, w.begin() + 16) == "WAVEfmt " && Le16(w, 20) == 1 &&
           Le16(w, 22) == 1 && Le32(w, 24) == 11025 && Le16(w, 34) == 8 &&
           std::string(w.begin() + 36, w.begin() + 40) == "data" && Le32(w, 40) > 0 &&
           Le32(w, 40) <= size - 44;
}

std::vector<uint8_t> BankFile() {
    return dataset::Read("CD/ROOT_SND.SND");
}

// The bank opened with the sound layer's own reader, closed at the end of the scope.
struct OpenBank {
    HANDLE file;
    explicit OpenBank(const std::string& path)
        : file(SndBankOpen(winlayer::WinPathFromHost(path).c_str())) {}
    ~OpenBank() {
        if (file) SndBankClose();
    }
};

std::vector<uint8_t> Load(LPCSTR nameOrNumber) {
    void* block = nullptr;
    uint32_t size = 0;
    if (!SndBankLoad(nameOrNumber, &block, &size)) return {};
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    MemFree(block);
    return bytes;
}

TEST(SoundBank, TheTablesAreInTheOrderOfTheBinarySearch) {
    OpenBank bank(dataset::Path("CD/ROOT_SND.SND"));
    ASSERT_NE(bank.file, nullptr);
    int named = 0, numbered = 0;
    const SndNamedSound* names = SndBankNamed(&named);
    const SndNumberedSound* numbers = SndBankNumbered(&numbered);
    ASSERT_GT(named, 0);
    ASSERT_GT(numbered, 0);
    for (int i = 1; i < named; ++i)
        EXPECT_LT(std::string(names[i - 1].name), std::string(names[i].name)) << i;
    for (int i = 1; i < numbered; ++i) EXPECT_LT(numbers[i - 1].number, numbers[i].number) << i;
}

TEST(SoundBank, HoldsEverySoundThePartsPlayInTheMixersFormat) {
    OpenBank bank(dataset::Path("CD/ROOT_SND.SND"));
    ASSERT_NE(bank.file, nullptr);
    dataset::Missing names("named sounds"), numbers("numbered sounds");
    std::vector<std::string> wanted(std::begin(datasetneeds::kSoundNames),
                                    std::end(datasetneeds::kSoundNames));
    for (const std::string& n : datasetneeds::ToolSoundNames()) wanted.push_back(n);
    for (const std::string& n : wanted) {
        // The query in any case finds the upper-case name.
        std::vector<uint8_t> wave = Load(n.c_str());
        if (wave.empty())
            names.add(n);
        else
            EXPECT_TRUE(IsMixerWave(wave, 0, wave.size())) << n;
    }
    for (int n : datasetneeds::SoundNumbers()) {
        std::vector<uint8_t> wave = Load(MAKEINTRESOURCE(n));
        if (wave.empty())
            numbers.add(std::to_string(n));
        else
            EXPECT_TRUE(IsMixerWave(wave, 0, wave.size())) << n;
    }
    names.Check();
    numbers.Check();
}

// Each typed letter and digit speaks itself: no two of the characters sound alike.
TEST(SoundBank, EveryTypedCharacterHasASoundOfItsOwn) {
    OpenBank bank(dataset::Path("CD/ROOT_SND.SND"));
    ASSERT_NE(bank.file, nullptr);
    // The waves' bytes as strings: GCC 12 warns falsely on ordering vectors of bytes.
    std::map<std::string, char> heard;
    for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
        const std::string name = std::string("_") + c;
        std::vector<uint8_t> wave = Load(name.c_str());
        ASSERT_FALSE(wave.empty()) << name;
        const auto [at, fresh] = heard.emplace(std::string(wave.begin(), wave.end()), c);
        EXPECT_TRUE(fresh) << name << " sounds like _" << at->second;
    }
}

TEST(SoundBank, TheCdFoldersWaveFilesAreInTheMixersFormat) {
    for (const char* name : datasetneeds::kCdWaves) {
        std::vector<uint8_t> file = dataset::Read(std::string("CD/") + name);
        EXPECT_TRUE(IsMixerWave(file, 0, file.size())) << name;
    }
}

// A damaged bank leaves sound off: the reader refuses it, or serves only whole sounds.
TEST(SoundBank, ADamagedCopyIsRefusedOrServesOnlyWholeSounds) {
    std::vector<uint8_t> file = BankFile();
    ASSERT_GT(file.size(), 4096u);
    std::vector<uint8_t> menus;
    {
        OpenBank bank(dataset::Path("CD/ROOT_SND.SND"));
        ASSERT_NE(bank.file, nullptr);
        menus = Load("menus");
        ASSERT_FALSE(menus.empty());
    }
    std::string folder = testsupport::MakeTempFolder("damaged_bank");
    // Cuts inside the headers, the directory and the waves, and a PE offset far outside.
    std::vector<std::vector<uint8_t>> copies;
    for (size_t cut :
         {size_t(0), size_t(63), size_t(300), size_t(1030), file.size() / 2, file.size() - 1})
        copies.emplace_back(file.begin(), file.begin() + long(cut));
    copies.push_back(file);
    copies.back()[60] = 0xF0, copies.back()[61] = 0xFF;
    for (size_t i = 0; i < copies.size(); ++i) {
        std::string path = folder + "/copy" + std::to_string(i) + ".snd";
        modfix::WriteBytes(path, copies[i]);
        OpenBank bank(path);
        if (!bank.file) continue;
        std::vector<uint8_t> served = Load("MENUS");
        EXPECT_TRUE(served.empty() || served == menus) << "copy " << i;
        Load(MAKEINTRESOURCE(14124)); // the last sound lies at the end of the file
    }
    OpenBank missing(folder + "/none.snd");
    EXPECT_EQ(missing.file, nullptr);
}

} // namespace
