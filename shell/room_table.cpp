/*
 * Maps a room id to the dialog procedure that runs the room. AppRoomProcedure first checks the id
 * against kRoomFirst and kRoomLast, then searches kRooms row by row, and falls back to
 * RoomCommonDlgProc for an id in range that has no row. The table is constant and the lookup keeps
 * no state, so calls may come in any order.
 */
#include "shell/room_table.h"

#include "games/designers.h"
#include "games/dots.h"
#include "games/find_objects.h"
#include "games/hidden_letters.h"
#include "games/hidden_spots.h"
#include "games/in_out.h"
#include "games/mazes.h"
#include "games/rub.h"
#include "games/silly_scenes.h"
#include "games/where_am_i.h"
#include "games/word_puzzler.h"
#include "rooms/addon_books.h"
#include "rooms/addons.h"
#include "rooms/addons_room.h"
#include "rooms/book_chooser.h"
#include "rooms/coloring_book.h"
#include "rooms/gallery.h"
#include "rooms/main_room.h"
#include "rooms/opening_room.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/show_maker.h"
#include "rooms/show_player.h"
#include "rooms/side_hubs.h"
#include "rooms/sign_in_room.h"
#include "rooms/template_makers.h"
#include "rooms/tv_room.h"

namespace {

struct RoomRow {
    int id;
    DLGPROC proc;
};

// Several ids may share one procedure, as the fashion, monster and vehicle rooms share
// BookMixDlgProc, so the procedure alone does not tell which room is open. The first row with a
// matching id wins.
constexpr RoomRow kRooms[] = {
    {16002, RoomDaubelDlgProc},
    {16003, RoomBadgeDlgProc},
    {16011, GalleryDlgProc},
    {16012, GalleryDlgProc},
    {16005, RoomBookChooserDlgProc},
    {16006, RoomCertificateDlgProc},
    {16018, RoomNotePaperDlgProc},
    {16019, RoomPlaceMatDlgProc},
    {16028, ShowMakerDlgProc},
    {16029, ShowPlayerDlgProc},
    {16032, RoomJaunterlyDlgProc},
    {16033, RoomMainDlgProc},
    {kSignInRoom, ArtistSignInDlgProc},
    {kRoomOpening, RoomOpeningDlgProc},
    {kRoomTv, RoomTvDlgProc},
    {kRoomJungleBook, BookColoringDlgProc},
    {kRoomSafariBook, BookColoringDlgProc},
    {kAddonsRoom, AddonRoomDlgProc},
    {kAddonColoringRoom, AddonColoringBookDlgProc},
    {kAddonQuestionRoom, AddonQuestionBookDlgProc},
    {kRoomInOut, BookInOutDlgProc},
    {kRoomWhereAmI, BookWhereAmIDlgProc},
    {kRoomSillyScenes, BookSillyScenesDlgProc},
    {kRoomMailMaze, BookMazeDlgProc},
    {kRoomMazes, BookMazeDlgProc},
    {kRoomFashion, BookMixDlgProc},
    {kRoomMonster, BookMixDlgProc},
    {kRoomVehicle, BookMixDlgProc},
    {kRoomTimedSpots, BookSpotsDlgProc},
    {kRoomSpots, BookSpotsDlgProc},
    {kRoomHiddenLetters, BookLettersDlgProc},
    {kRoomWordPuzzler, BookWordPuzzlerDlgProc},
    {kRoomPuzzlerLevels, BookPuzzlerLevelDlgProc},
    {kRoomDots, BookDotsDlgProc},
    {kRoomFindBoard, BookFindDlgProc},
    {kRoomFindDragon, BookFindDlgProc},
    {kRoomRub, BookRubDlgProc},
};

} // namespace

DLGPROC AppRoomProcedure(int id) {
    // Tested before the search, so a row whose id lies outside these limits would never be
    // reached; a room added past kRoomLast needs that limit raised as well as a row.
    if (id < kRoomFirst || id > kRoomLast) return nullptr;
    for (const RoomRow& row : kRooms)
        if (row.id == id) return row.proc;
    return RoomCommonDlgProc;
}
