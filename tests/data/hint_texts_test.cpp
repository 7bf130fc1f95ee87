// The texts of the program module that the rooms show and speak: the hints under their
// controls' ids, the toggles' texts, the jokes and their answers.
#include <set>

#include "data_needs.h"
#include "data_set.h"
#include "program_module.h"

namespace {

std::string Text(HINSTANCE program, int id) {
    char text[512] = "";
    LoadString(program, UINT(id), text, sizeof text);
    return text;
}

TEST(HintTexts, EverySpokenStringExists) {
    HINSTANCE program = UseProgramModule();
    dataset::Missing missing("strings");
    for (int id : datasetneeds::SpokenStrings())
        if (Text(program, id).empty()) missing.add(std::to_string(id));
    missing.Check();
}

TEST(HintTexts, QuotedTextsStandAsTheyAre) {
    HINSTANCE program = UseProgramModule();
    struct {
        int id;
        const char* text;
    } const cases[] = {
        {5200, "Let's go play."},
        {5202, "Let's see another name."},
        {5203, "Let's see another name. "}, // the trailing blank tells the two apart
        {5209, "Type in your name."},
        {5050, "Go to Art Daubel."},
        {5056, "Quit the Program."},
        {5058, "Let someone else play."},
        {5059, "Go to Art Jaunterly."},
        {5066, "Go to the add-ons room."},
        {5022, "Paint a new picture."},
        {5036, "Go back to the Main Room."},
        {5042, "Pick another coloring book."},
        {5044, "Go back to Art Jaunterly."},
        {10105, "Erase or explode a picture."},
        {10131, "Transform a sticker or\ncut and paste."},
        {10154, "Go back."},
        {5078, "Turn the TV off."},
        {10012, "Click here to change picture title."},
        {5304, "Click to add this picture to the Picture Show."},
        {6152, "Click to choose a sound to be played with the transition."},
        {5013, "Show page 8."},
        {6803, "Change the bottom of the body."},
        {6502, "Go to Mind Bender Word Puzzler."},
        {7205, "Possible answer 4."},
        {26068, "The Tour Guide is ON."},
        {26077, "The Tour Dude is OFF."},
        {26083, "Sound is OFF."},
        {30004, "A file is missing or corrupt or there is not enough memory to proceed."},
        {26050, "PIC"},
        {26051, ".ART"},
        {26000, "badge_%02u.tif"},
        {26003, "certif%02u.tif"},
        {26013, "paper_%02u.tif"},
        {26014, "plcmat%02u.tif"},
        {26066, "tbweed%02u.toy"},
        {26024, "fashion.mix"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(program, c.id), c.text) << c.id;
}

// A joke's balloon holds the joke and "(Click Here)" within 256 characters; every joke the
// phone can pick has its answer, and no two jokes are the same.
TEST(HintTexts, JokesFitTheirBalloonAndHaveAnswers) {
    HINSTANCE program = UseProgramModule();
    const size_t clickHere = Text(program, 30006).size();
    ASSERT_GT(clickHere, 0u);
    std::set<std::string> seen;
    dataset::Missing missing("jokes and answers");
    for (int joke = 13501; joke <= 13624; ++joke) {
        if (datasetneeds::IsExcludedJoke(joke)) continue;
        std::string text = Text(program, joke), answer = Text(program, joke + 500);
        if (text.empty()) missing.add(std::to_string(joke));
        if (answer.empty()) missing.add(std::to_string(joke + 500));
        EXPECT_LE(text.size() + clickHere, 255u) << joke;
        EXPECT_LE(answer.size() + clickHere, 255u) << joke + 500;
        EXPECT_TRUE(seen.insert(text).second) << joke << " repeats another joke";
    }
    missing.Check();
}

// The fun facts fit their balloon: 85-138 characters for the spoken ones, 43-138 for the others.
TEST(HintTexts, FunFactsHaveTheirLengths) {
    HINSTANCE program = UseProgramModule();
    for (int id = 7213; id <= 7226; ++id) {
        size_t length = Text(program, id).size();
        EXPECT_GE(length, id <= 7219 ? 85u : 43u) << id;
        EXPECT_LE(length, 138u) << id;
    }
}

} // namespace
