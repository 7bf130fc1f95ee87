// The world of the gallery and picture show tests: the program module with its room templates,
// a fresh artists store with the signed-in artist "Ann" (folder "ANN"), a CD folder holding a
// plain background under every room's file name, a stand-in painting room hosting the picture
// windows, and helpers that save ".art" pictures of one colour (optionally with a moving toy)
// into the artist's folder and list them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "artists_fixture.h"
#include "bmp_fixture.h"
#include "core/app_hooks.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "image/display.h"
#include "image/frame.h"
#include "media/transition.h"
#include "painting_room_stand_in.h"
#include "room_fixture.h"
#include "rooms/artists_store.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/show_slot_store.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

namespace galleryfix {

inline std::map<int, DLGPROC>& Procedures() {
    static std::map<int, DLGPROC> procs;
    return procs;
}

inline std::vector<std::string>& PaintRequests() {
    static std::vector<std::string> requests;
    return requests;
}

inline int& KeptWork() {
    static int kept = 0;
    return kept;
}

// The colour of the n-th test picture.
inline COLORREF PictureColour(int n) {
    return RGB(8 * (n % 30) + 10, 100 + n % 7, 50);
}

// A stand-in for the transition engine that runs a nested message loop as TransRun does: it
// records each code, calls During with the run's number, and dispatches what arrives until it is
// stopped (after the message being handled) or nothing has come for a while.
struct FakeTransitions {
    static std::vector<uint32_t>& Runs() {
        static std::vector<uint32_t> runs;
        return runs;
    }
    static int& Stops() {
        static int stops = 0;
        return stops;
    }
    static bool& Stopped() {
        static bool stopped = false;
        return stopped;
    }
    static std::function<void(int)>& During() {
        static std::function<void(int)> during;
        return during;
    }
    static BOOL Run(TransitionCode code, HDC, HDC, HINSTANCE, TransitionState*) {
        Runs().push_back(code);
        Stopped() = false;
        if (During()) During()(static_cast<int>(Runs().size()));
        for (int idle = 0; !Stopped() && idle < 20;) {
            MSG m;
            if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                ++idle;
                continue;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        return 1;
    }
    static void Stop() {
        ++Stops();
        Stopped() = true;
    }
    static void Reset() {
        Runs().clear();
        Stops() = 0;
        Stopped() = false;
        During() = nullptr;
    }
};

class GalleryWorld : public ::testing::Test {
protected:
    void SetUp() override {
        HINSTANCE instance = UseProgramModule();
        artistsfix::WipeStore();
        CfgUseProfileFile(0);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        workHost = testsupport::MakeTempFolder(("gallery_" + name).c_str());
        std::filesystem::create_directories(workHost + "/ANN");
        std::string work = winlayer::WinPathFromHost(workHost) + "\\";
        std::string cdHost = workHost + "/cd";
        std::filesystem::create_directories(cdHost);
        for (int id = kRoomFirst; id <= kRoomLast; ++id) {
            const char* file = nullptr;
            if (ResLoadString(id, &file) && file && *file)
                bmpfix::Write(cdHost + "/" + file,
                              bmpfix::Indexed8(640, 480, [](int, int) { return uint8_t(7); }));
        }
        CtlUnregisterClasses(roomfix::Use().module);
        ResSetStringModule(instance);
        ResUseProgramStrings();
        ASSERT_EQ(CtlRegisterClasses(instance), 1);
        ASSERT_TRUE(RoomMakeBackgroundHeader());
        PicWndRegisterClass(instance); // the control classes' unregistering takes it too
        room_.onCommand = [](WPARAM command) {
            if (LOWORD(command) == 20007) PicWndCloseDocuments(0, nullptr);
        };
        ASSERT_TRUE(room_.Open(instance));
        ShowWindow(room_.client(), SW_HIDE); // the picture windows stay out of the room's way
        AppState& app = App();
        HDC screen = GetDC(nullptr);
        app.display = DispCreate(screen, nullptr, 1, 1);
        ReleaseDC(nullptr, screen);
        lstrcpyn(app.workFolder, work.c_str(), sizeof app.workFolder);
        std::string cd = winlayer::WinPathFromHost(cdHost) + "\\";
        lstrcpyn(app.cdFolder, cd.c_str(), sizeof app.cdFolder);
        lstrcpyn(app.artistName, "Ann", sizeof app.artistName);
        lstrcpyn(app.artistFolder, "ANN", sizeof app.artistFolder);
        ASSERT_EQ(ArtistAdd("Ann", "ANN"), 1);
        app.paintingMode = 2;
        AppGetHooks().currentPicture = PicWndCurrentPicture;
        AppGetHooks().roomProcedure = [](int id) -> DLGPROC {
            auto found = Procedures().find(id);
            return found == Procedures().end() ? RoomCommonDlgProc : found->second;
        };
        AppGetHooks().openFiles = [](HWND, const char* request, int) {
            PaintRequests().push_back(request ? request : "(new)");
        };
        // Closing through the shell keeps changed pictures as new gallery pictures: counted.
        AppGetHooks().closeDocuments = [](int all, const void* doc) {
            for (int i = 0; i < AppImageWndCount(); ++i)
                if (PictureDoc* d = PicWndDocOf(AppImageWndAt(i)); d && d->modified) ++KeptWork();
            PicWndCloseDocuments(all, const_cast<PictureDoc*>(static_cast<const PictureDoc*>(doc)));
            return 1;
        };
        PaintRequests().clear();
        KeptWork() = 0;
        winlayer::HeadlessClearRecords();
    }
    void TearDown() override {
        DlgDestroyAll();
        Pump();
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        room_.Close();
        AppGetHooks() = AppHooks{};
        Procedures().clear();
        RoomFreeBackgroundObject();
        CtlUnregisterClasses(App().instance);
        DispDestroy(App().display);
        App() = AppState{};
        artistsfix::WipeStore();
    }
    void Pump() { winlayer::HeadlessDispatchAll(); }
    // The Windows path of a file of the artist's folder.
    std::string ArtistFile(const std::string& name) const {
        return std::string(App().workFolder) + "ANN\\" + name;
    }
    std::string HostFile(const std::string& name) const { return workHost + "/ANN/" + name; }
    // Saves "PIC<n>.ART" in colour n, with a moving toy when asked, and lists it.
    std::string SavePicture(int n, bool toy = false, const char* title = "Untitled") {
        ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
        COLORREF c = PictureColour(n);
        for (int y = 0; y < 360; ++y) {
            uint8_t* row = FrameGetPixelPtr(page, 0, y, 1);
            for (int x = 0; x < 480; ++x)
                row[3 * x] = GetRValue(c), row[3 * x + 1] = GetGValue(c),
                        row[3 * x + 2] = GetBValue(c);
        }
        EXPECT_EQ(PicWndOpen(nullptr, nullptr, page, kPicTypeArt, 10719, 1), 1);
        PictureDoc* doc = PicWndCurrentDoc();
        if (toy && doc) {
            InclusiveRect at{10, 10, 41, 41};
            PictureObject* o = ObjCreate(1, FrameCreate(kPixRgb, 32, 32, 75), nullptr, &at, 0);
            o->kind = kObjectToy;
            ObjListAppend(&doc->objects, o);
        }
        std::string path = ArtistFile("PIC" + std::to_string(n) + ".ART");
        EXPECT_EQ(PicSave(kPicTypeArt, 10719, path.c_str()), 1) << path << " " << [] {
            std::string t;
            for (const auto& b : winlayer::HeadlessMessageBoxes()) t += b.text + "|";
            return t;
        }();
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        char listed[MAX_PATH];
        lstrcpyn(listed, path.c_str(), sizeof listed);
        EXPECT_EQ(ArtistAddPicture(listed, title), 1);
        return listed;
    }
    // Writes a thumbnail "PIC<slot>.TIF" of 220 x 165 in colour n and lists it with "PIC<n>.ART"
    // (which need not exist) in the slot; the path.
    std::string SaveThumb(int slot, int n) {
        ImageFrame* frame = FrameCreate(kPixRgb, 220, 165, 75);
        COLORREF c = PictureColour(n);
        for (int y = 0; y < 165; ++y) {
            uint8_t* row = FrameGetPixelPtr(frame, 0, y, 1);
            for (int x = 0; x < 220; ++x)
                row[3 * x] = GetRValue(c), row[3 * x + 1] = GetGValue(c),
                        row[3 * x + 2] = GetBValue(c);
        }
        std::string path = ArtistFile("PIC" + std::to_string(slot) + ".TIF");
        EXPECT_EQ(PicWriteImageFile(path.c_str(), frame, nullptr, 10719, kPicTypeTiff, 0), 1);
        FrameFree(frame);
        std::string picture = ArtistFile("PIC" + std::to_string(n) + ".ART");
        EXPECT_EQ(ShowSetThumb(picture.c_str(), path.c_str(), slot), 1);
        return path;
    }
    void Enter(int id) {
        RoomGoTo(App().instance, id, kRoomFolderCd);
        Pump();
    }
    void Command(WPARAM id) {
        HWND room = RoomGetWindow();
        ASSERT_NE(room, nullptr);
        SendMessage(room, WM_COMMAND, id, 0);
        Pump();
    }
    HWND Item(int id) { return GetDlgItem(RoomGetWindow(), id); }
    bool Visible(int id) { return Item(id) && IsWindowVisible(Item(id)); }
    // The title of the open picture document, or "".
    std::string OpenPicture() {
        PictureDoc* doc = PicWndCurrentDoc();
        return doc ? PathFileName(doc->title) : "";
    }
    // The screen point of a room point (the room is centred in the 640 x 480 main window).
    POINT RoomPoint(int x, int y) {
        POINT p{x, y};
        ClientToScreen(RoomGetWindow(), &p);
        return p;
    }
    std::string workHost;
    PaintingRoomStandIn room_;
};

} // namespace galleryfix
