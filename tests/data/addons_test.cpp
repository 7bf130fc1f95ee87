// The add-ons of the program folder: each module holds its button with a code colour, its hint
// and speech, the room it opens and that room's background, cover decorations whose clips lie
// in the add-on's folder, the page name format and the eight pages; the question book its strips
// and its four sounds.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "data_set.h"
#include "document/art_file.h"
#include "program_module.h"

namespace {

std::string Text(HMODULE module, int id) {
    char text[260] = "";
    LoadString(module, UINT(id), text, sizeof text);
    return text;
}

// Width and height of a bitmap resource, 0 when it is missing.
std::pair<int, int> BitmapSize(HMODULE module, int id) {
    const std::vector<uint8_t> dib = dataset::ResourceBytes(module, MAKEINTRESOURCE(id), RT_BITMAP);
    if (dib.size() < 40) return {0, 0};
    return {int(dataset::Le32(dib, 4)), int(dataset::Le32(dib, 8))};
}

TEST(Addons, EachAddonHasItsModuleRoomDecorationsAndPages) {
    UseProgramModule();
    struct Case {
        const char* name;
        int room, formatId;
    } const cases[] = {{"ZOO", 16035, 26026}, {"QUIZ", 16036, 26027}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = std::string("Program/Addons/") + c.name + "/";
        dataset::Module addon(folder + c.name + ".DLL");
        ASSERT_NE(addon.handle, nullptr);
        EXPECT_EQ(Text(addon.handle, 151), std::to_string(c.room));
        dataset::Missing missing("add-on resources");
        for (int id : {150, 5151}) {
            if (Text(addon.handle, id).empty()) missing.add("string " + std::to_string(id));
            if (!FindResource(addon.handle, MAKEINTRESOURCE(id), "WAVE"))
                missing.add("wave " + std::to_string(id));
        }
        EXPECT_GT(BitmapSize(addon.handle, 150).first, 0) << "the button";
        // The background: a 640 x 480 bitmap file in the add-on's folder.
        const std::vector<uint8_t> background = dataset::Read(folder + Text(addon.handle, c.room));
        ASSERT_GE(background.size(), size_t(54)) << Text(addon.handle, c.room);
        EXPECT_EQ(dataset::Le32(background, 18), 640u);
        EXPECT_EQ(dataset::Le32(background, 22), 480u);
        // Cover decorations "text,x,y,w,h" from string 10060 on, each clip in the folder.
        int decorations = 0;
        for (int id = 10060; !Text(addon.handle, id).empty(); ++id) {
            std::istringstream fields(Text(addon.handle, id));
            std::string part[5];
            for (std::string& p : part) std::getline(fields, p, ',');
            const int clip = std::atoi(part[0].c_str());
            EXPECT_GE(clip, 7000) << "an add-on's clips are numbered from 7000";
            EXPECT_GT(std::atoi(part[3].c_str()), 0);
            EXPECT_GT(std::atoi(part[4].c_str()), 0);
            if (dataset::Read(folder + "toy" + part[0] + ".toy").empty())
                missing.add("toy" + part[0] + ".toy");
            ++decorations;
        }
        EXPECT_GT(decorations, 0);
        const std::string format = Text(addon.handle, c.formatId);
        ASSERT_FALSE(format.empty());
        for (unsigned page = 1; page <= 8; ++page) {
            char name[64];
            std::snprintf(name, sizeof name, format.c_str(), page);
            ObjectList list{};
            const std::string path = dataset::WinPath(folder + name);
            if (!ArtRead(path.c_str(), -1, nullptr, &list)) {
                missing.add(name);
                continue;
            }
            int above = 0, toys = 0;
            for (PictureObject* o = list.first->next; o; o = o->next) {
                ++above;
                if (o->kind != kObjectToy) continue;
                ++toys;
                char toy[32];
                std::snprintf(toy, sizeof toy, "toy%04u.toy", o->toyNumber);
                EXPECT_GE(o->toyNumber, 7000u) << name;
                if (dataset::Read(folder + toy).empty()) missing.add(toy);
            }
            if (c.room == 16035) {
                EXPECT_GT(toys, 0) << name << ": a coloring page's moving toy";
            } else {
                EXPECT_GE(above, 2) << name << ": a first and a topmost object";
            }
            ArtFreeList(&list);
        }
        if (c.room == 16036) {
            EXPECT_EQ(BitmapSize(addon.handle, 9102), std::make_pair(604, 55));
            EXPECT_EQ(BitmapSize(addon.handle, 9103), std::make_pair(349, 48));
            for (int id = 9104; id <= 9107; ++id)
                if (!FindResource(addon.handle, MAKEINTRESOURCE(id), "WAVE"))
                    missing.add("wave " + std::to_string(id));
        }
        missing.Check();
    }
}

} // namespace
