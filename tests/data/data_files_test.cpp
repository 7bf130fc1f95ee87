// Every file of the needs list beside the program's modules exists in the built set: the pages
// of every book and game, the designer modules, the screen saver's clips, the videos, the
// add-ons and the sample pictures; the list of what is missing names each file.
#include <cstdio>

#include "data_needs.h"
#include "data_set.h"
#include "document/art_file.h"
#include "program_module.h"

namespace {

TEST(DataFiles, EveryPageModuleVideoAddonAndSampleFileExists) {
    HINSTANCE program = UseProgramModule();
    dataset::Missing missing("files");
    auto need = [&](const std::string& relative) {
        if (dataset::Read(relative).empty()) missing.add(relative);
    };
    auto format = [&](int id) {
        char text[64] = "";
        if (LoadString(program, UINT(id), text, sizeof text) <= 0)
            missing.add("string " + std::to_string(id));
        return std::string(text);
    };
    for (const datasetneeds::PageBook& book : datasetneeds::kPageBooks) {
        const std::string f = format(book.formatId);
        for (unsigned page = 1; page <= unsigned(book.pages); ++page) {
            char name[64];
            std::snprintf(name, sizeof name, f.c_str(), page);
            need(std::string("CD/") + name);
        }
    }
    for (int id : datasetneeds::kDesignerModules) need("CD/" + format(id));
    const std::string saver = format(datasetneeds::kSaverClipFormat);
    for (unsigned n = 1; n <= unsigned(datasetneeds::kSaverClips); ++n) {
        char name[64];
        std::snprintf(name, sizeof name, saver.c_str(), n);
        need(std::string("CD/") + name);
    }
    for (const char* video : datasetneeds::kVideos) need(std::string("Media/") + video);
    for (const char* file : datasetneeds::kAddonFiles) need(std::string("Program/") + file);
    for (const char* file : datasetneeds::kSamplePictures) need(file);
    missing.Check();
}

TEST(DataFiles, TheSamplePicturesReadAndOneHasAMovingToyWithItsClip) {
    UseProgramModule();
    int toys = 0;
    for (const char* file : datasetneeds::kSamplePictures) {
        ObjectList list{};
        ASSERT_EQ(ArtRead(dataset::WinPath(file).c_str(), -1, nullptr, &list), 1) << file;
        EXPECT_EQ(ObjImage(list.first)->width, 480) << file;
        for (PictureObject* o = list.first->next; o; o = o->next) {
            if (o->kind != kObjectToy) continue;
            ++toys;
            char toy[32];
            std::snprintf(toy, sizeof toy, "CD/toy%04u.toy", o->toyNumber);
            EXPECT_FALSE(dataset::Read(toy).empty()) << toy;
        }
        ArtFreeList(&list);
    }
    EXPECT_GT(toys, 0);
}

} // namespace
