// A world of book rooms for the book and add-on tests: the program module with its room
// templates, a stand-in painting room whose canvas host takes the pages, a CD folder with the
// coloring books' backgrounds and ".art" pages written by the program's own writer, and an
// add-ons folder of add-on modules compiled from scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "codecs/tiff_header.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "media/sound.h"
#include "module_fixture.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "rooms/room_background.h"
#include "test_support.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

namespace bookfix {

// One object over a page: its rectangle, its pixels' byte, and a toy number (0 for a sticker).
struct PageObject {
    InclusiveRect rect;
    uint8_t value;
    uint32_t toy;
};

inline ImageFrame* Filled(int w, int h, uint8_t value) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) std::memset(FrameGetPixelPtr(f, 0, y, 1), value, size_t(w) * 3);
    return f;
}

// Writes a 480 x 360 ".art" page of byte pageValue with the objects above it, in order.
inline bool WritePage(const std::string& hostPath, uint8_t pageValue,
                      const std::vector<PageObject>& objects) {
    PictureDoc doc{};
    DocAddPageObject(&doc, Filled(480, 360, pageValue), nullptr, nullptr);
    doc.width = 480;
    doc.height = 360;
    for (const PageObject& o : objects) {
        InclusiveRect r = o.rect;
        PictureObject* object = ObjCreate(
            1, Filled(r.right - r.left + 1, r.bottom - r.top + 1, o.value), nullptr, &r, 0);
        if (o.toy) {
            object->kind = 1;
            object->toyNumber = o.toy;
        }
        ObjListAppend(&doc.objects, object);
    }
    int ok = ArtWrite(&doc, winlayer::WinPathFromHost(hostPath).c_str(), kPicTypeArt, kSaveRgb, 1);
    DocDeleteObjects(&doc, nullptr, 0);
    return ok == 0;
}

inline void WriteBackground(const std::string& hostPath, uint8_t index) {
    bmpfix::Write(hostPath, bmpfix::Indexed8(640, 480, [index](int, int) { return index; }));
}

// The numbers of the sounds asked for since the last clear.
inline std::vector<int> Played() {
    std::vector<int> numbers;
    for (const SndRequest& r : SndRequests())
        if (r.number) numbers.push_back(r.number);
    return numbers;
}

class BookWorld : public ::testing::Test {
protected:
    HINSTANCE program = nullptr;
    PaintingRoomStandIn painting;
    std::string cd, programFolder, addons;

    static std::vector<std::string>& Requests() {
        static std::vector<std::string> requests;
        return requests;
    }

    void SetUp() override {
        program = UseProgramModule();
        // The control classes of other tests go first; the picture windows' class is ours.
        CtlUnregisterClasses(program);
        ASSERT_EQ(CtlRegisterClasses(program), 1);
        UnregisterClass(kPicWndClass, program);
        ASSERT_TRUE(PicWndRegisterClass(program));
        ASSERT_TRUE(painting.Open(program));
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        std::string root = testsupport::MakeTempFolder("books");
        cd = root + "/CD";
        programFolder = root + "/Program";
        addons = programFolder + "/Addons";
        std::filesystem::create_directories(cd);
        std::filesystem::create_directories(addons);
        AppState& app = App();
        std::strcpy(app.cdFolder, (winlayer::WinPathFromHost(cd) + "\\").c_str());
        std::strcpy(app.programFolder, (winlayer::WinPathFromHost(programFolder) + "\\").c_str());
        std::strcpy(app.addonsFolder, (winlayer::WinPathFromHost(addons) + "\\").c_str());
        WriteBackground(cd + "/jungle.bmp", 30);
        WriteBackground(cd + "/safari.bmp", 40);
        WriteBackground(programFolder + "/addon.bmp", 50);
        AppGetHooks().openFiles = [](HWND, const char* request, int) {
            Requests().push_back(request ? request : "(new)");
        };
        Requests().clear();
        MsgClearShownBoxes();
        SndClearRequests();
        CfgDeleteSection("Addons");
    }
    void TearDown() override {
        HintClearRoomHook();
        DlgDestroyAll();
        Pump();
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        AppGetHooks() = AppHooks{};
        painting.Close();
        RoomFreeBackgroundObject();
        CfgDeleteSection("Addons");
        App() = AppState{};
    }
    void Pump() {
        winlayer::HeadlessDispatchAll();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.hwnd && m.hwnd == App().mainWindow && m.message == WM_CLOSE) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Opens room id with the procedure as the room manager would.
    HWND OpenRoom(int id, DLGPROC proc) {
        App().currentRoom = id;
        return reinterpret_cast<HWND>(DlgOpen(3, program, App().mainWindow, id, proc));
    }
    static bool Visible(HWND room, int id) {
        HWND item = GetDlgItem(room, id);
        return item && IsWindowVisible(item);
    }
    static void Command(HWND room, int id) {
        SendMessage(room, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    // An add-on folder with its module compiled from the script (files beside it as given).
    std::string AddAddon(const std::string& name, const std::string& script) {
        std::string folder = addons + "/" + name;
        std::filesystem::create_directories(folder);
        modfix::Compiled c = modfix::Compile(folder, name, script);
        EXPECT_EQ(c.status, 0) << c.errors;
        std::filesystem::rename(c.module, folder + "/" + name + ".DLL");
        return folder;
    }
};

} // namespace bookfix
