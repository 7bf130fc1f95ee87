// The program module's resources that start-up needs before anything else: its icon, its
// cursors and the texts of its first messages.
#include <iterator>
#include <set>

#include "data_needs.h"
#include "data_set.h"
#include "program_module.h"
#include "resource.h"
#include "win/headless.h"

namespace {

// The buffer starts empty, so an id without a string gives "" and the comparison then fails with
// the id beside it.
std::string ProgramString(HINSTANCE program, UINT id) {
    char text[512] = "";
    LoadString(program, id, text, sizeof text);
    return text;
}

TEST(ProgramModule, HoldsTheTextsOfStartUpAndItsWarnings) {
    HINSTANCE program = UseProgramModule();
    struct {
        UINT id;
        const char* text;
    } const cases[] = {
        {30000, "Brivora Art Daubel 2"},
        {30003, "Untitled"},
        {30181, "The Brivora Art Daubel 2 CD-ROM cannot be found.  Please insert the CD-ROM into "
                "the CD-ROM drive and press Retry to continue or press Cancel to exit."},
        {30182, "Brivora Art Daubel 2 has not been installed correctly. Please reinstall."},
        {32503, "Can't allocate enough memory to complete the operation."},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgramString(program, c.id), c.text) << c.id;
}

TEST(ProgramModule, HasItsIconAndEveryCursor) {
    HINSTANCE program = UseProgramModule();
    HICON icon = LoadIcon(program, MAKEINTRESOURCE(IDI_PROGRAM));
    ASSERT_NE(icon, nullptr);
    // The headless layer hands out the pixels behind a handle, which lets the test judge the
    // picture and not just that it loaded.
    const winlayer::CursorImage* iconImage = winlayer::HeadlessCursorImage(icon);
    ASSERT_NE(iconImage, nullptr);
    EXPECT_EQ(iconImage->width, 32);

    dataset::Missing missing("program cursors");
    // Sets of whole pixel arrays: two cursors with the same colours fall together and leave the
    // set too small.
    std::set<std::vector<uint32_t>> progressFrames, toolCursors;
    std::vector<int> ids;
    for (int id = IDCUR_BLANK; id <= IDCUR_WAIT; ++id) ids.push_back(id);
    // The blank cursor is already in the range above, so it is skipped here and checked once.
    for (int id : datasetneeds::kToolCursors)
        if (id != IDCUR_BLANK) ids.push_back(id);
    for (int id : ids) {
        HCURSOR cursor = LoadCursor(program, MAKEINTRESOURCE(id));
        const winlayer::CursorImage* image =
            cursor ? winlayer::HeadlessCursorImage(cursor) : nullptr;
        if (!image) {
            missing.add(std::to_string(id));
            continue;
        }
        // A pixel shows when the mask lets the colour through or the colour inverts the screen.
        std::vector<uint8_t> shown(image->andMask.size());
        // A pixel is hidden just when its mask is set and its colour is 0, which leaves the screen
        // as it was.
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] = image->andMask[i] == 0 || image->colour[i] != 0;
        size_t visible = 0;
        for (uint8_t s : shown) visible += s;
        if (id == IDCUR_BLANK) {
            EXPECT_EQ(visible, 0u) << "cursor 500 must show nothing";
        } else {
            EXPECT_GT(visible, 20u) << id;
            // The hot spot touches the drawing (the fingertip of a pointing hand).
            bool near = false;
            // Searches the 5 by 5 pixels around the hot spot, cut off at the picture's edges: for
            // a hot spot at (0, 0), 9 pixels remain.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    int x = image->hotspot.x + dx, y = image->hotspot.y + dy;
                    if (x >= 0 && y >= 0 && x < image->width && y < image->height)
                        near |= shown[size_t(y) * image->width + x] != 0;
                }
            EXPECT_TRUE(near) << "the hot spot of cursor " << id << " lies off its drawing";
        }
        if (id >= IDCUR_PROGRESS_1 && id <= IDCUR_PROGRESS_16) progressFrames.insert(image->colour);
        // The ids above IDCUR_WAIT come from the tool list; those of the range before it stay out
        // of this comparison.
        if (id > IDCUR_WAIT) toolCursors.insert(image->colour);
    }
    missing.Check();
    EXPECT_EQ(progressFrames.size(), 16u) << "the progress frames differ from one another";
    // One less than the list, for the blank cursor that was left out. A cursor that didn't load
    // makes the set smaller too.
    EXPECT_EQ(toolCursors.size(), std::size(datasetneeds::kToolCursors) - 1)
        << "each tool cursor has a look of its own";
}

} // namespace
