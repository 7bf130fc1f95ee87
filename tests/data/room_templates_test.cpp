// The room templates of the program module against the data module: every room has its
// 640 x 480 template of the DAUBEL_ROOM class, and every toy that takes its picture's size finds
// a picture that fits its room (the painting rooms' tools: the tool column).
#include <cstdlib>

#include "data_needs.h"
#include "data_set.h"
#include "program_module.h"
#include "resource.h"

namespace {

using dataset::Le16;
using dataset::Le32;

using dataset::Control;
using dataset::ReadTemplate;
using dataset::Template;

TEST(RoomTemplates, EveryRoomHasItsTemplate) {
    HINSTANCE program = UseProgramModule();
    dataset::Missing missing("room templates");
    for (int room = datasetneeds::kFirstRoom; room <= datasetneeds::kLastBookRoom; ++room) {
        Template t =
            ReadTemplate(dataset::ResourceBytes(program, MAKEINTRESOURCE(room), RT_DIALOG));
        if (!t.ok) {
            missing.add(std::to_string(room));
            continue;
        }
        EXPECT_EQ(t.cx, 640) << room;
        EXPECT_EQ(t.cy, 480) << room;
        EXPECT_EQ(t.className, "DAUBEL_ROOM") << room;
        EXPECT_FALSE(t.controls.empty()) << room;
    }
    missing.Check();
}

TEST(RoomTemplates, TheDialogsBesideTheRoomsExist) {
    HINSTANCE program = UseProgramModule();
    dataset::Missing missing("dialog templates");
    for (int id : datasetneeds::kDialogs)
        if (!ReadTemplate(dataset::ResourceBytes(program, MAKEINTRESOURCE(id), RT_DIALOG)).ok)
            missing.add(std::to_string(id));
    missing.Check();
    // The About box and the show settings are pictures of 476 x 381 pixels.
    for (int id : {4102, 4104}) {
        Template t = ReadTemplate(dataset::ResourceBytes(program, MAKEINTRESOURCE(id), RT_DIALOG));
        EXPECT_EQ(t.cx, 476) << id;
        EXPECT_EQ(t.cy, 381) << id;
    }
}

// The size of a toy's 8-bit picture, and whether its centre (the code colour) differs from its
// top-left pixel (the transparent key).
struct ToyPicture {
    int width = 0, height = 0;
    bool centreIsCode = false;
};

ToyPicture Inspect(const std::vector<uint8_t>& dib) {
    ToyPicture p;
    if (dib.size() < 40 || Le16(dib, 14) != 8 || Le32(dib, 16) != 0) return p;
    const int width = int(Le32(dib, 4)), height = int(Le32(dib, 8));
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    const size_t bits = 40 + 4 * 256;
    if (width <= 0 || height <= 0 || bits + stride * height > dib.size()) return p;
    auto at = [&](int x, int y) { return dib[bits + stride * (height - 1 - y) + x]; };
    p.width = width, p.height = height;
    p.centreIsCode = at((width - 1) / 2, (height - 1) / 2) != at(0, 0);
    return p;
}

TEST(RoomTemplates, ToysThatTakeTheirPicturesSizeFindAPictureThatFits) {
    HINSTANCE program = UseProgramModule();
    dataset::Module root("CD/ROOT.EXE");
    ASSERT_NE(root.handle, nullptr);
    dataset::Missing missing("toy pictures");
    int sizedByPicture = 0;
    // Where each template's pictures must stay: the room, or the painting rooms' tool column.
    struct Area {
        int room, right, bottom, left;
    };
    std::vector<Area> areas = {{4200, 640, 380, 500}, {4220, 640, 380, 500}};
    for (int room = datasetneeds::kFirstRoom; room <= datasetneeds::kLastBookRoom; ++room)
        areas.push_back({room, 640, 480, 0});
    for (const Area& area : areas) {
        const int room = area.room;
        Template t =
            ReadTemplate(dataset::ResourceBytes(program, MAKEINTRESOURCE(room), RT_DIALOG));
        if (!t.ok) missing.add("template " + std::to_string(room));
        for (const Control& c : t.controls) {
            // Animated toys (a clip number as text) and sized toys need no picture.
            if (c.className != "toy" || c.cx != 1 || c.cy != 1 || std::atoi(c.text.c_str()) > 0)
                continue;
            ++sizedByPicture;
            const bool kept =
                c.id == IDB_ADDONS_DOOR || c.id == IDB_ADDONS_PREVIOUS || c.id == IDB_ADDONS_NEXT;
            HMODULE from = kept ? program : root.handle;
            ToyPicture p = Inspect(dataset::ResourceBytes(from, MAKEINTRESOURCE(c.id), RT_BITMAP));
            if (!p.width) {
                missing.add(std::to_string(room) + "/" + std::to_string(c.id));
                continue;
            }
            EXPECT_GE(c.x, area.left) << room << "/" << c.id << " leaves its area";
            EXPECT_LE(c.x + p.width + 1, area.right) << room << "/" << c.id << " leaves its area";
            EXPECT_LE(c.y + p.height + 1, area.bottom) << room << "/" << c.id << " leaves its area";
            EXPECT_TRUE(p.centreIsCode) << c.id << ": the centre holds the key colour";
        }
    }
    missing.Check();
    EXPECT_GT(sizedByPicture, 0) << "the templates' toys were read";
}

} // namespace
