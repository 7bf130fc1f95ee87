// The sound bank, read field by field as the sound layer reads it (a PE file whose ".rsrc"
// section holds a "WAVE" directory), and the waves in it.
#include <algorithm>
#include <map>

#include "data_needs.h"
#include "data_set.h"
#include "module_fixture.h"

namespace {

using dataset::Le16;
using dataset::Le32;

struct BankSound {
    std::string name; // empty for a numbered sound
    uint16_t number = 0;
    uint32_t offset = 0, size = 0;
};

// The sounds of the bank in directory order, or false when a field points outside the file.
bool ReadBank(const std::vector<uint8_t>& f, std::vector<BankSound>& sounds) {
    uint32_t pe = Le32(f, 60);
    if (f.size() < 64 || size_t(pe) + 24 > f.size()) return false;
    uint16_t sections = Le16(f, pe + 4 + 2), optional = Le16(f, pe + 4 + 16);
    size_t table = size_t(pe) + 4 + 20 + optional;
    uint32_t base = 0, virtualBase = 0;
    for (uint16_t s = 0; s < sections; ++s) {
        size_t h = table + 40 * size_t(s);
        if (h + 40 > f.size()) return false;
        if (std::string(f.begin() + h, f.begin() + h + 6) == std::string(".rsrc\0", 6))
            virtualBase = Le32(f, h + 12), base = Le32(f, h + 20);
    }
    if (base == 0 || base >= f.size()) return false;
    auto directory = [&](uint32_t at, auto&& each) {
        size_t d = size_t(base) + at;
        if (d + 16 > f.size()) return false;
        unsigned count = Le16(f, d + 12) + Le16(f, d + 14);
        for (unsigned e = 0; e < count; ++e) {
            size_t entry = d + 16 + 8 * size_t(e);
            if (entry + 8 > f.size()) return false;
            if (!each(Le32(f, entry), Le32(f, entry + 4))) return false;
        }
        return true;
    };
    auto name = [&](uint32_t key, std::string& out) {
        out.clear();
        if (!(key & 0x80000000u)) return true;
        size_t at = size_t(base) + (key & 0x7FFFFFFFu);
        unsigned length = Le16(f, at);
        if (at + 2 + 2 * size_t(length) > f.size()) return false;
        for (unsigned i = 0; i < length; ++i) out += char(Le16(f, at + 2 + 2 * i));
        return true;
    };
    return directory(0, [&](uint32_t typeKey, uint32_t typeAt) {
        std::string type;
        if (!name(typeKey, type)) return false;
        if (type != "WAVE" || !(typeAt & 0x80000000u)) return true;
        return directory(typeAt & 0x7FFFFFFFu, [&](uint32_t soundKey, uint32_t soundAt) {
            BankSound sound;
            if (!name(soundKey, sound.name)) return false;
            sound.number = sound.name.empty() ? uint16_t(soundKey) : 0;
            if (!(soundAt & 0x80000000u)) return false;
            return directory(soundAt & 0x7FFFFFFFu, [&](uint32_t, uint32_t dataAt) {
                size_t d = size_t(base) + dataAt;
                if (dataAt & 0x80000000u || d + 16 > f.size()) return false;
                sound.offset = base + (Le32(f, d) - virtualBase);
                sound.size = Le32(f, d + 4);
                sounds.push_back(sound);
                return true;
            });
        });
    });
}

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

TEST(SoundBank, NamesAreUpperCaseAndBothTablesAscendForTheBinarySearch) {
    std::vector<BankSound> sounds;
    ASSERT_TRUE(ReadBank(BankFile(), sounds));
    std::vector<std::string> names;
    std::vector<int> numbers;
    for (const BankSound& s : sounds) {
        if (s.name.empty()) {
            numbers.push_back(s.number);
            continue;
        }
        names.push_back(s.name);
        EXPECT_LT(s.name.size(), 18u) << s.name << " does not fit the 18-byte name field";
        EXPECT_EQ(s.name, dataset::Upper(s.name));
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

TEST(SoundBank, HoldsEverySoundThePartsPlayInTheMixersFormat) {
    std::vector<uint8_t> file = BankFile();
    std::vector<BankSound> sounds;
    ASSERT_TRUE(ReadBank(file, sounds));
    std::map<std::string, const BankSound*> byName;
    std::map<int, const BankSound*> byNumber;
    for (const BankSound& s : sounds) {
        if (s.name.empty())
            byNumber[s.number] = &s;
        else
            byName[s.name] = &s;
        EXPECT_TRUE(IsMixerWave(file, s.offset, s.size))
            << "sound " << (s.name.empty() ? std::to_string(s.number) : s.name)
            << " is not an 8-bit mono 11025 Hz wave";
    }
    dataset::Missing names("named sounds"), numbers("numbered sounds");
    for (const char* n : datasetneeds::kSoundNames)
        if (!byName.count(dataset::Upper(n))) names.add(n);
    for (int n : datasetneeds::SoundNumbers())
        if (!byNumber.count(n)) numbers.add(std::to_string(n));
    names.Check();
    numbers.Check();
}

TEST(SoundBank, TheCdFoldersWaveFilesAreInTheMixersFormat) {
    for (const char* name : datasetneeds::kCdWaves) {
        std::vector<uint8_t> file = dataset::Read(std::string("CD/") + name);
        EXPECT_TRUE(IsMixerWave(file, 0, file.size())) << name;
    }
}

TEST(SoundBank, ADamagedCopyIsRefusedOrServesOnlyWholeSounds) {
    std::vector<uint8_t> file = BankFile();
    ASSERT_GT(file.size(), 4096u);
    std::vector<uint8_t> menus;
    {
        dataset::Module bank("CD/ROOT_SND.SND");
        ASSERT_NE(bank.handle, nullptr);
        menus = dataset::ResourceBytes(bank.handle, "menus", "WAVE");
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
        std::vector<BankSound> sounds;
        ReadBank(copies[i], sounds); // must stay inside the copy (the sanitizers watch)
        HMODULE module = LoadLibraryEx(winlayer::WinPathFromHost(path).c_str(), nullptr,
                                       LOAD_LIBRARY_AS_DATAFILE);
        if (!module) continue;
        std::vector<uint8_t> served = dataset::ResourceBytes(module, "MENUS", "WAVE");
        EXPECT_TRUE(served.empty() || served == menus) << "copy " << i;
        FreeLibrary(module);
    }
}

} // namespace
