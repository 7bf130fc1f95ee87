// The add-on books: the coloring book's cover toys and pages from the add-on's folder, the way
// back, and the question book's answer clicks, sounds and what goes to the painting room.
#include "rooms/addon_books.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book_fixture.h"
#include "rooms/addons.h"
#include "rooms/addons_room.h"
#include "rooms/book_pages.h"
#include "rooms/room_manager.h"
#include "ui/image.h"

namespace {

// Toy strings start at 10060 and hold a name, then x, y, width and height. 10062 has only three
// fields, so no toy comes from it. The pattern in 26026 names the page files: page 3 becomes
// zoo03.art.
const char kZoo[] = R"(STRINGTABLE
BEGIN
    150 "Zoo"
    151 "16035"
    16035 "zooback.bmp"
    10060 "7001,10,20,30,40"
    10061 "7002,50,60,30,40"
    10062 "bad,1,2"
    26026 "zoo%02u.art"
    5151 "Back to the add-ons."
END
)";

// The background is only a file name held in a string, but the two strips are BITMAP resources, so
// their files have to exist when this script is compiled.
const char kQuiz[] = R"(STRINGTABLE
BEGIN
    151 "16036"
    16036 "quizback.bmp"
    26027 "quiz%02u.art"
END
9102 BITMAP "strip1.bmp"
9103 BITMAP "strip2.bmp"
)";

// The question page: the page, the first object above it, one more, and the topmost.
const std::vector<bookfix::PageObject> kQuestion = {
    {{100, 100, 199, 199}, 10, 0},
    {{0, 300, 49, 349}, 20, 0},
    {{300, 200, 349, 249}, 30, 0},
};

// Gives each test a fresh world with two add-ons, ZOO for the coloring book and QUIZ for the
// question book. A test enters a room by add-on name, then sends toy commands or calls the click
// hook of the page image.
struct AddonBooks : bookfix::BookWorld {
    std::string zoo, quiz;
    void SetUp() override {
        BookWorld::SetUp();
        // Both books and the add-ons room need an entry, since the back toy leads from a book to
        // that room. Other ids get a null procedure.
        AppGetHooks().roomProcedure = [](int id) -> DLGPROC {
            if (id == kAddonsRoom) return AddonRoomDlgProc;
            if (id == kAddonColoringRoom) return AddonColoringBookDlgProc;
            if (id == kAddonQuestionRoom) return AddonQuestionBookDlgProc;
            return nullptr;
        };
        zoo = AddAddon("ZOO", kZoo);
        bookfix::WriteBackground(zoo + "/zooback.bmp", 60);
        quiz = addons + "/QUIZ";
        std::filesystem::create_directories(quiz);
        // The strips are written before AddAddon takes in kQuiz, while quizback.bmp can follow it.
        bmpfix::Write(quiz + "/strip1.bmp",
                      bmpfix::Rgb24(604, 55, [](int, int) { return 0x112233u; }));
        bmpfix::Write(quiz + "/strip2.bmp",
                      bmpfix::Rgb24(349, 48, [](int, int) { return 0x445566u; }));
        AddAddon("QUIZ", kQuiz);
        bookfix::WriteBackground(quiz + "/quizback.bmp", 70);
    }
    // The add-on is made current before RoomGoTo, because the call itself says only that the room
    // belongs to an add-on, not to which one. Pump lets waiting messages run before the room
    // window is read.
    HWND Enter(const char* name, int room) {
        AddonSetCurrentName(name);
        RoomGoTo(program, room, kRoomFolderAddon);
        Pump();
        return RoomGetWindow();
    }
    HWND Image(HWND room) { return GetDlgItem(room, kBookPageImage); }
    // Calls the hook directly with x and y packed as in a mouse message, so the click has been
    // handled when Press returns. A failed ASSERT here ends only Press, not the calling test.
    void Press(HWND room, int x, int y) {
        HWND image = Image(room);
        CtlImageHook hook = CtlImageGetHook(image);
        ASSERT_TRUE(hook);
        hook(image, MAKELPARAM(x, y), WM_LBUTTONDOWN);
    }
    // Files are made by host path but the program works with Windows paths, so expected paths are
    // converted before comparing.
    std::string Win(const std::string& host) { return winlayer::WinPathFromHost(host); }
};

} // namespace

TEST_F(AddonBooks, TheColoringBookShowsTheAddonsToysAndPagesAndGoesBack) {
    // Page 3 is the only page file made, which leaves page 5 to serve as the missing one.
    ASSERT_TRUE(bookfix::WritePage(zoo + "/zoo03.art", 150, {{{5, 5, 20, 20}, 1, 7001}}));
    HWND room = Enter("ZOO", kAddonColoringRoom);
    ASSERT_TRUE(room);
    EXPECT_EQ(RoomGetBackground().loadedId, kAddonColoringRoom);
    EXPECT_EQ(App().paintingMode, 2);
    HWND painting = DlgFind(4220);
    ASSERT_TRUE(painting);
    EXPECT_FALSE(IsWindowVisible(painting));
    EXPECT_TRUE(Visible(room, 10060));
    EXPECT_TRUE(Visible(room, 10061));
    EXPECT_FALSE(GetDlgItem(room, 10062));
    EXPECT_FALSE(Visible(room, 5023));
    EXPECT_FALSE(Visible(room, kBookPageImage));

    // Page toys count up from 5026, which opens page 1 in the question tests, so 5028 is page 3
    // and 5030 is page 5.
    Command(room, 5028); // page 3
    EXPECT_EQ(std::string(RoomPagePath()), Win(zoo + "/zoo03.art"));
    EXPECT_TRUE(Visible(room, kBookPageImage));
    EXPECT_TRUE(Visible(room, 5023));
    EXPECT_FALSE(Visible(room, 10060));
    EXPECT_EQ(CtlImageGetHook(Image(room)), BookToyClickHook);
    Command(room, 5008); // the other side's page 3 too
    EXPECT_TRUE(Visible(room, kBookPageImage));

    Command(room, 5030); // page 5 is missing: the view stays
    EXPECT_EQ(std::string(RoomPagePath()), Win(zoo + "/zoo03.art"));
    EXPECT_TRUE(Visible(room, 5023));

    // 5024 returns to the cover: the cover toys come back, and the page image and the paint toy
    // 5023 go away together.
    Command(room, 5024);
    EXPECT_TRUE(Visible(room, 10060));
    EXPECT_FALSE(Visible(room, 5023));
    EXPECT_FALSE(Visible(room, kBookPageImage));

    // The hints: the back toy speaks from the add-on.
    char buffer[40] = {};
    UINT text = 0;
    // The result is the number of characters put in the buffer: 3 for the add-on's name here, and
    // 1 below, where a single marker byte stands in place of a name.
    EXPECT_EQ(AddonBookHint(5151, buffer, 39, &text), 3);
    EXPECT_STREQ(buffer, "ZOO");
    EXPECT_EQ(text, 5151u);
    EXPECT_EQ(AddonBookHint(5024, buffer, 39, &text), 1);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), kHintFromStrings);
    EXPECT_EQ(text, 5024u);

    Command(room, 5028);
    // 5023 is shown only while a page is open, so page 3 is opened again first. Painting then
    // makes exactly one request, which carries the page's path.
    Command(room, 5023);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], Win(zoo + "/zoo03.art"));
}

// Leaving has to undo what entering set up: the painting mode goes from 2 back to 0, the hidden
// painting dialog is gone, and the background folder and the hint hook are those of the add-ons
// room.
TEST_F(AddonBooks, BackLeadsToTheAddonsRoomOverTheProgramsBackground) {
    HWND room = Enter("ZOO", kAddonColoringRoom);
    ASSERT_TRUE(room);
    Command(room, kAddonBackToy);
    Pump();
    EXPECT_EQ(App().currentRoom, kAddonsRoom);
    EXPECT_EQ(App().paintingMode, 0);
    EXPECT_FALSE(DlgFind(4220));
    EXPECT_EQ(RoomGetBackground().folderKind, kRoomFolderProgram);
    EXPECT_EQ(HintGetState().roomHook, AddonRoomHint);
}

TEST_F(AddonBooks, QuestionClicksSoundTheirAnswersAndTheAnswerEndsThem) {
    ASSERT_TRUE(bookfix::WritePage(quiz + "/quiz01.art", 200, kQuestion));
    HWND room = Enter("QUIZ", kAddonQuestionRoom);
    ASSERT_TRUE(room);
    EXPECT_TRUE(Visible(room, 9102));
    EXPECT_FALSE(Visible(room, 9103));
    EXPECT_FALSE(Visible(room, 5025));
    // Cleared before the page opens, so the five sounds checked below cover the opening as well as
    // the four presses.
    SndClearRequests();
    Command(room, 5026);
    EXPECT_FALSE(Visible(room, 9102));
    EXPECT_TRUE(Visible(room, 9103));
    EXPECT_TRUE(Visible(room, 5025));
    EXPECT_TRUE(Visible(room, 5023));
    Press(room, 150, 150); // the first object above the page
    Press(room, 10, 10);   // the page
    Press(room, 20, 320);  // another object
    Press(room, 320, 220); // the topmost
    EXPECT_EQ(bookfix::Played(), (std::vector<int>{9104, 9105, 9106, 9106, 9107}));
    // Each sound must name a module as its source, and one other than the program, because the
    // answer sounds belong to the add-on.
    for (const SndRequest& r : SndRequests()) EXPECT_TRUE(r.source && r.source != program);
    EXPECT_FALSE(Visible(room, 5025));
    EXPECT_FALSE(Visible(room, 9102));
    EXPECT_FALSE(Visible(room, 9103));
    PictureDoc* doc = BookCurrentPage();
    ASSERT_TRUE(doc);
    // Starts at the second object, since the first in the list is the page itself, which need not
    // be marked.
    for (PictureObject* o = doc->objects.first->next; o; o = o->next) EXPECT_TRUE(o->marked);
    SndClearRequests();
    Press(room, 320, 220); // the answer is out: nothing more
    EXPECT_TRUE(bookfix::Played().empty());

    // Back on the cover the toys stand as they did on entry, even though the answer had hidden
    // both strips.
    Command(room, 5024);
    EXPECT_TRUE(Visible(room, 9102));
    EXPECT_FALSE(Visible(room, 9103));
    EXPECT_FALSE(Visible(room, 5025));
}

// The point 150,150 lies in the object of value 10 over a page of value 200. Painting before the
// answer merges it, so the page reads 10 there; after the answer the page still reads 200. The
// point 10,10 is outside the objects and reads 200 both times.
TEST_F(AddonBooks, PaintMergesTheObjectsBeforeTheAnswerAndLeavesThePageBareAfter) {
    ASSERT_TRUE(bookfix::WritePage(quiz + "/quiz01.art", 200, kQuestion));
    struct Row {
        bool answered;
        uint8_t at150;
    } rows[] = {{false, 10}, {true, 200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.answered);
        HWND room = Enter("QUIZ", kAddonQuestionRoom);
        ASSERT_TRUE(room);
        Command(room, 5026);
        if (r.answered) Command(room, 5025);
        PictureDoc* doc = BookCurrentPage();
        ASSERT_TRUE(doc);
        Command(room, 5023);
        // Either way only the page is left in the list, whether the objects were merged into it or
        // dropped.
        EXPECT_EQ(doc->objects.first->next, nullptr);
        ImageFrame* page = DocPageImage(doc);
        ASSERT_TRUE(page);
        EXPECT_EQ(FrameGetPixelPtr(page, 150, 150, 0)[0], r.at150);
        EXPECT_EQ(FrameGetPixelPtr(page, 10, 10, 0)[0], 200);
        // Requests pile up over both rows, so the newest one is checked rather than the count.
        ASSERT_FALSE(Requests().empty());
        EXPECT_EQ(Requests().back(), Win(quiz + "/quiz01.art"));
        // The dialogs and image windows of this row are destroyed so that the next one enters the
        // room afresh.
        DlgDestroyAll();
        Pump();
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
    }
}
