// What the rooms, hints and sounds read of the data set, by name and id: the tests below check
// the built set against these lists and name whatever is missing.
#pragma once

#include <string>
#include <vector>

namespace datasetneeds {

// Named sounds of the bank (matched without regard to case).
inline const char* const kSoundNames[] = {
    "icons", "menus", "print", "magic01", "projector", "Happy01", "GOODANSWER1", "GOODANSWER2",
    "GOODANSWER3", "WRONGANSWER1", "WRONGANSWER2", "WRONGANSWER3",
    // The show sounds of the transitions.
    "eraser12", "Alarm2", "Bees", "eraser2", "Bubbles1", "CarPass", "Chicken", "GoodAnswer2",
    "eraser10", "DrumRoll", "Dude", "Erie02", "Fall01", "eraser5", "Guitar", "Huh", "eraser7",
    "Kiss", "eraser15", "Magic02", "Phone", "Rocket01", "Scary01", "Scary04", "eraser14", "Sing01",
    "Sneeze01", "Spin02", "Splash02", "Splat01", "Sproing1", "Stream", "eraser8", "eraser6",
    "Waves01", "Yes", "Transition1", "Wind01", "Zip01"};

inline void AddRange(std::vector<int>& ids, int first, int last) {
    for (int id = first; id <= last; ++id) ids.push_back(id);
}

// Named sounds of the painting tools: the eraser's explosions, the typed letters and digits of
// the text tool ("_a" for the panel's keys, "_a_A" and "_a_S" on either side's page), and the
// answers the tools play.
inline std::vector<std::string> ToolSoundNames() {
    std::vector<std::string> names = {"icons", "GOODANSWER1", "WRONGANSWER3", "WrongAnswer2"};
    for (int n = 1; n <= 19; ++n) names.push_back("eraser" + std::to_string(n));
    for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789"))
        for (const char* side : {"", "_A", "_S"}) names.push_back(std::string("_") + c + side);
    return names;
}

// The canvas cursors of the tools in the program module (500 shows nothing).
inline const int kToolCursors[] = {500, 530, 531, 533, 534, 536, 537, 538, 540, 541, 542, 543};

// The tools' extension lists: how many libraries each names, and what each library holds
// besides its caption (string 0) and set button (bitmap 9999): icons (bitmaps 1..icons) and
// pictures ("TIFF" 1..pictures).
struct LibraryList {
    const char* name;
    int libraries;
    int icons, pictures;
};
inline const LibraryList kLibraryLists[] = {
    {"EXTNAME_Custom", 4, 10, 10},   {"EXTNAME_Texture", 4, 10, 10},
    {"EXTNAME_Stamp_A", 20, 16, 16}, {"EXTNAME_Stamp_S", 20, 16, 16},
    {"EXTNAME_Effects", 2, 16, 0},   {"EXTNAME_Toy", 14, 10, 0},
};

// The jokes the phone never picks (they may be empty).
inline bool IsExcludedJoke(int id) {
    for (int j : {13501, 13502, 13504, 13505, 13506, 13535, 13565, 13621})
        if (id == j) return true;
    return false;
}

// Strings that are spoken: each needs its text and the sound of its number.
inline std::vector<int> SpokenStrings() {
    std::vector<int> ids = {
        5001,  5002,  5003,  5004,  5005,  5014,  5015,  5016,  5021,  5022, 5023, 5024,
        5025,  5034,  5036,  5040,  5041,  5042,  5043,  5044,  5050,  5056, 5058, 5059,
        5062,  5066,  5078,  5079,  5110,  5111,  5200,  5202,  5203,  5209, 5300, 5301,
        5303,  5304,  5305,  5306,  5310,  5311,  5313,  5314,  5315,  5316, 6100, 6113,
        6139,  6140,  6145,  6146,  6149,  6150,  6151,  6152,  6153,  6155, 6500, 6501,
        6502,  6510,  6514,  6515,  10006, 10007, 10012, 10013, 10131, 4102, 4200, 4220,
        10796, 26068, 26069, 26074, 26075, 26076, 26077, 26082, 26083};
    AddRange(ids, 5006, 5013);
    AddRange(ids, 5026, 5033);
    AddRange(ids, 5071, 5077);
    AddRange(ids, 6000, 6006);
    AddRange(ids, 6101, 6108);
    AddRange(ids, 6115, 6138);
    AddRange(ids, 6200, 6211);
    AddRange(ids, 6300, 6307);
    AddRange(ids, 6400, 6409);
    AddRange(ids, 6600, 6607);
    AddRange(ids, 6701, 6703);
    AddRange(ids, 6801, 6803);
    AddRange(ids, 8000, 8001);
    AddRange(ids, 8003, 8003);
    AddRange(ids, 8007, 8010);
    AddRange(ids, 8012, 8015);
    AddRange(ids, 8100, 8107);
    AddRange(ids, 8601, 8603);
    AddRange(ids, 10100, 10111);
    AddRange(ids, 10120, 10132);
    AddRange(ids, 10152, 10155);
    AddRange(ids, 7202, 7205);
    AddRange(ids, 7206, 7219);   // the continents' questions and the spoken fun facts
    AddRange(ids, 10290, 10313); // the swatches' colour names
    AddRange(ids, 10320, 10343);
    // The spoken instructions of the games.
    for (int id : {6901, 7001, 7201, 7301, 7401, 8201, 8301, 8501, 8701, 8801, 8901, 9001})
        ids.push_back(id);
    for (int joke = 13501; joke <= 13624; ++joke)
        if (!IsExcludedJoke(joke)) ids.push_back(joke), ids.push_back(joke + 500);
    return ids;
}

// Numbered sounds: effects, and the speech of every spoken string.
inline std::vector<int> SoundNumbers() {
    std::vector<int> numbers = {110, 13500, 20008, 20112};
    AddRange(numbers, 10200, 10211); // the tools' press sounds: command id + 100
    AddRange(numbers, 10220, 10232);
    for (int id : SpokenStrings()) numbers.push_back(id);
    return numbers;
}

// Bitmaps of the data module with their least size (width, height).
struct BitmapNeed {
    int id;
    int minWidth, minHeight;
};
inline std::vector<BitmapNeed> ModuleBitmaps() {
    std::vector<BitmapNeed> needs = {
        // The hint balloon (mask, colour) and the wide balloon of fun facts.
        {13300, 360, 240},
        {13301, 360, 240},
        {13302, 480, 320},
        {13303, 480, 320},
        // The About box's background and the picture show settings' picture.
        {10771, 476, 381},
        {6147, 476, 381},
        // The slide after the last, the Daubel hub's pair at one place, and the galleries'
        // toys buttons (on and off).
        {6154, 1, 1},
        {10006, 1, 1},
        {10007, 1, 1},
        {5301, 1, 1},
        {5302, 1, 1},
        {5311, 1, 1},
        {5312, 1, 1},
    };
    for (int id = 10772; id <= 10793; ++id) needs.push_back({id, 368, 173}); // About pictures
    for (int id = 5080; id <= 5085; ++id) needs.push_back({id, 235, 170});   // TV channels
    for (int id = 5101; id <= 5104; ++id) needs.push_back({id, 1, 1});       // opening corner
    // The painting tools' pictures: the tool pictures (by command id), the panels' buttons,
    // switches and captions, and the colour grids.
    std::vector<int> tools = {17113, 17321, 17480, 17482, 17611, 17612, 17811, 17813, 17913};
    AddRange(tools, 10100, 10111);
    AddRange(tools, 10120, 10132);
    AddRange(tools, 10270, 10276);
    AddRange(tools, 10280, 10286);
    AddRange(tools, 17001, 17011);
    AddRange(tools, 17101, 17111);
    AddRange(tools, 17201, 17212);
    AddRange(tools, 17300, 17316);
    AddRange(tools, 17400, 17419);
    AddRange(tools, 17450, 17469);
    AddRange(tools, 17500, 17510);
    AddRange(tools, 17801, 17810);
    AddRange(tools, 17815, 17844);
    AddRange(tools, 17850, 17860);
    AddRange(tools, 17900, 17911);
    AddRange(tools, 18001, 18013);
    AddRange(tools, 18100, 18107);
    for (int id : tools) needs.push_back({id, 1, 1});
    return needs;
}

// The dialogs of the program module beside the rooms.
inline const int kDialogs[] = {4101, 4102, 4104};

// Wave files of the CD folder.
inline const char* const kCdWaves[] = {"preopen.wav", "opening.wav"};

// The rooms whose background is the file named by the string of the room's id, and the
// opening pictures loaded the same way.
constexpr int kFirstRoom = 16000, kLastRoom = 16034;
constexpr int kLastBookRoom = 16036; // the add-on books' templates are the program's too
constexpr int kAddonsRoom = 16031;   // its background lies in the program folder
constexpr int kTvRoom = 16034;       // painted in its own colours (24 bits)
inline const int kOpeningPictures[] = {16100, 16101, 16102};

// The books' and games' page files: the program string of the name format and the page count.
struct PageBook {
    int formatId;
    int pages;
};
inline const PageBook kPageBooks[] = {{26000, 12}, {26001, 8}, {26003, 8},  {26004, 8}, {26005, 8},
                                      {26006, 8},  {26007, 8}, {26008, 8},  {26009, 8}, {26010, 8},
                                      {26011, 8},  {26012, 8}, {26013, 10}, {26014, 8}, {26015, 3},
                                      {26016, 8},  {26017, 8}, {26018, 8},  {26019, 8}, {26020, 8},
                                      {26021, 8},  {26022, 8}};
// The designer modules, named by program strings.
inline const int kDesignerModules[] = {26023, 26024, 26025};
// The screen saver's clip modules: the format string and the count.
constexpr int kSaverClipFormat = 26066, kSaverClips = 10;
// The videos of the Media folder.
inline const char* const kVideos[] = {"OPENING.AVI",  "BRIVORA1.AVI", "BRIVORA2.AVI",
                                      "BRIVORA3.AVI", "BRIVORA4.AVI", "BRIVORA5.AVI",
                                      "BRIVORA6.AVI", "BRIVORA7.AVI"};
// The add-ons of the program folder and the files of their folders besides their pages.
inline const char* const kAddonFiles[] = {"Addons/ZOO/ZOO.DLL", "Addons/ZOO/toy7001.toy",
                                          "Addons/QUIZ/QUIZ.DLL", "Addons/QUIZ/toy7001.toy"};
// The sample gallery pictures for tests.
inline const char* const kSamplePictures[] = {"Samples/PIC1.ART", "Samples/PIC2.ART",
                                              "Samples/PIC3.ART"};

} // namespace datasetneeds
