// Ids of the program module's resources, shared by the resource script and the code.
#pragma once

// Strings: captions and names.
#define IDS_PICTURE_SUFFIX 30002
#define IDS_UNTITLED 30003
#define IDS_CLICK_HERE 30006
#define IDS_CAPTION 30000
#define IDS_OPEN_FILTER 30146
#define IDS_UNIT_INCHES 30600
#define IDS_OBJECT_SIZE 30166

// Strings: warnings.
#define IDS_PRINT_ERROR 30021
#define IDS_PRINT_NO_DISK_SPACE 30022
#define IDS_PRINT_NO_PAPER 30029
#define IDS_BAD_FILE_NAME 30032
#define IDS_FILE_NOT_FOUND 30034
#define IDS_CANNOT_CREATE_FILE 30035
#define IDS_TIFF_VERSION 30036
#define IDS_TIFF_COMPRESSION 30037
#define IDS_TIFF_PHOTOMETRIC 30038
#define IDS_TIFF_FILL_ORDER 30039
#define IDS_TIFF_ORIENTATION 30040
#define IDS_TIFF_INVALID 30041
#define IDS_MASK_READ_ERROR 30057
#define IDS_BAD_CLIPBOARD_FORMAT 30060
#define IDS_BMP_INVALID_TYPE 30065
#define IDS_BMP_COMPRESSED 30066
#define IDS_BMP_COMPRESSED_OTHER 30067
#define IDS_DECODE_ERROR 30072
#define IDS_PRINTER_PROBLEM 30081
#define IDS_NO_DISK_SPACE_K 30107
#define IDS_NO_DISK_SPACE 30108
#define IDS_NO_UNDO_MEMORY 30112
#define IDS_BAD_PALETTE_FILE 30116
#define IDS_BAD_PRIVATE_CLIPBOARD 30136
#define IDS_WRITE_PROTECTED 30144
#define IDS_CANNOT_OPEN_IMAGE 30170
#define IDS_CANNOT_COMPLETE 30171
#define IDS_CANNOT_ACCESS_IMAGE 30172
#define IDS_BRUSH_FILE 30717
#define IDS_TOO_WIDE 32500
#define IDS_TOO_LONG 32501
#define IDS_TOO_MANY_LINES 32502
#define IDS_NO_MEMORY_OPERATION 32503
#define IDS_NO_MEMORY_IMAGE 32504
#define IDS_CACHE_NO_DISK_SPACE 32505
#define IDS_CACHE_CREATE 32506
#define IDS_CACHE_WRITE 32507
#define IDS_WRITE_ERROR 32508
#define IDS_READ_ERROR 32509
#define IDS_NO_MEMORY 32510
#define IDS_CACHE_READ 32511
#define IDS_OLD_FILE_KEPT 32512
#define IDS_CD_MISSING 30181
#define IDS_NOT_INSTALLED 30182

// Strings: font faces of the rooms' captions.
#define IDS_FACE_BOLD_ITALIC 26052
#define IDS_FACE_BOLD 26053
#define IDS_SAVER_MODULE 26066

// The program's icon and cursors: 500 shows nothing (the brush draws its own outline), 501-516
// are the progress frames, then the hands and the wait cursor.
#define IDI_PROGRAM 100
#define IDCUR_BLANK 500
#define IDCUR_PROGRESS_1 501
#define IDCUR_PROGRESS_2 502
#define IDCUR_PROGRESS_3 503
#define IDCUR_PROGRESS_4 504
#define IDCUR_PROGRESS_5 505
#define IDCUR_PROGRESS_6 506
#define IDCUR_PROGRESS_7 507
#define IDCUR_PROGRESS_8 508
#define IDCUR_PROGRESS_9 509
#define IDCUR_PROGRESS_10 510
#define IDCUR_PROGRESS_11 511
#define IDCUR_PROGRESS_12 512
#define IDCUR_PROGRESS_13 513
#define IDCUR_PROGRESS_14 514
#define IDCUR_PROGRESS_15 515
#define IDCUR_PROGRESS_16 516
#define IDCUR_OPEN_HAND 517
#define IDCUR_POINTING_HAND 518
#define IDCUR_TEXT_HAND 519
#define IDCUR_WAIT 520
// The tools' canvas cursors are 530-543 (each tool's block names its own); 538 is the fill
// tool's and 541 that of every tool without one of its own.
#define IDCUR_FILL 538
#define IDCUR_TOOL 541

// The bitmaps the program keeps itself: the add-ons door of the main room and the add-ons
// room's page arrows.
#define IDB_ADDONS_DOOR 5066
#define IDB_ADDONS_PREVIOUS 5110
#define IDB_ADDONS_NEXT 5111

// The program menu and the accelerator tables.
#define IDM_PROGRAM 104
#define IDA_ALWAYS 101
#define IDA_PAINTING 102
#define IDA_PAINTING_MODE2 103

// Commands.
#define IDM_NEW 20001
#define IDM_OPEN 20002
#define IDM_SAVE_AS 20004
#define IDM_PRINT 20006
#define IDM_CLOSE_DOCUMENT 20007
#define IDM_EXIT 20008
#define IDM_SAVE_TO_GALLERY 20011
#define IDM_WALLPAPER 20010
#define IDM_PRINT_SETUP 20012
#define IDM_UNDO 20101
#define IDM_CUT 20103
#define IDM_COPY 20104
#define IDM_PASTE 20106
#define IDM_PREFERENCES 20110
#define IDM_TOUR_GUIDE 20111
#define IDM_ABOUT 20112
#define IDM_SOUND 10150
#define IDM_PROGRAM_MENU 10156
#define IDM_FIT_VIEW 10262
#define IDM_PREVIOUS_VIEW 10263
#define IDM_DELETE_ARTIST 5250
#define IDM_BRUSH_BIGGER 25000
#define IDM_BRUSH_SMALLER 25001

// Preferences (dialog 4101) and the About box (dialog 4102).
#define IDD_PREFERENCES 4101
#define IDD_ABOUT 4102
#define IDC_PREF_BRUSH_SMALL 10501
#define IDC_PREF_BRUSH_MEDIUM 10502
#define IDC_PREF_BRUSH_LARGE 10503
#define IDC_PREF_NO_UNDO 10504
#define IDC_PREF_SAVER_MINUTES 10505
#define IDC_PREF_NO_THEME 10507
#define IDS_SAVER_TIME_RANGE 30005
#define IDS_VERSION 30015
#define IDC_ABOUT_TITLE 10770
#define IDC_ABOUT_BACKGROUND 10771
#define IDC_ABOUT_PICTURE 10772
#define IDB_ABOUT_FIRST 10772
#define IDB_ABOUT_LAST 10793
#define IDC_ABOUT_CLOSE 10796

// The special-effects tool: its option panels by painting mode, their controls and hints, and
// the canvas cursors (the tool's own, over a moving toy, over another object).
#define IDD_EFFECTS_PANEL_1 4210
#define IDD_EFFECTS_PANEL_2 4230
#define IDC_EFFECTS_LIBRARY 17700
#define IDC_EFFECTS_FIRST 17701
#define IDC_EFFECTS_LAST 17716
#define IDC_EFFECTS_TWIST 17717
#define IDC_EFFECTS_AMOUNT_PICTURE 17719
#define IDC_EFFECTS_AMOUNT 17720
#define IDS_EFFECTS_TWIST_HINT 17717
#define IDS_EFFECTS_AMOUNT_HINT 17720
#define IDCUR_EFFECTS 533
#define IDCUR_OVER_TOY 540
#define IDCUR_EFFECTS_OVER_OBJECT 541

// The shapes tool: its option panels by painting mode, the shape buttons, the two switches and
// the canvas cursor.
#define IDD_SHAPES_PANEL_1 4205
#define IDD_SHAPES_PANEL_2 4225
#define IDC_SHAPES_FIRST 17801
#define IDC_SHAPES_LAST 17810
#define IDC_SHAPES_HOLLOW 17811
#define IDC_SHAPES_SOLID 17813
#define IDC_SHAPES_GRID_1 10276
#define IDC_SHAPES_GRID_2 10286
#define IDCUR_SHAPES 531

// The watercolor tool: its option panels by painting mode, the style icons, the pictures above
// the size and water sliders, the water slider and the colour grids.
#define IDD_WATERCOLOR_PANEL_1 4201
#define IDD_WATERCOLOR_PANEL_2 4221
#define IDC_WATERCOLOR_FIRST 17201
#define IDC_WATERCOLOR_LAST 17210
#define IDC_WATERCOLOR_SIZE_PICTURE 17211
#define IDC_WATERCOLOR_WATER_PICTURE 17212
#define IDC_WATERCOLOR_WATER 11524
#define IDC_WATERCOLOR_GRID_1 10272
#define IDC_WATERCOLOR_GRID_2 10282

// The marker tool: its option panels by painting mode, the style icons, the mix-colours toggle,
// the picture above the size slider and the colour grids.
#define IDD_MARKER_PANEL_1 4203
#define IDD_MARKER_PANEL_2 4223
#define IDC_MARKER_FIRST 17101
#define IDC_MARKER_LAST 17110
#define IDC_MARKER_MIX 17111
#define IDC_MARKER_SIZE_PICTURE 17113
#define IDC_MARKER_GRID_1 10271
#define IDC_MARKER_GRID_2 10281

// The Crazy Lines tool: its option panels by painting mode, the library button, the brush icons,
// the colour grids and the canvas cursor.
#define IDD_CRAZY_PANEL_1 4204
#define IDD_CRAZY_PANEL_2 4224
#define IDC_CRAZY_LIBRARY 17500
#define IDC_CRAZY_FIRST 17501
#define IDC_CRAZY_LAST 17510
#define IDC_CRAZY_GRID_1 10274
#define IDC_CRAZY_GRID_2 10284
#define IDCUR_CRAZY 530

// The text tool: its option panels by painting mode, the font buttons, the text colour grids,
// the size and direction sliders with their pictures and hints, and the canvas cursors (the
// tool's own, over an object that a press moves).
#define IDD_TEXT_PANEL_1 4211
#define IDD_TEXT_PANEL_2 4231
#define IDC_TEXT_FONT_FIRST 17601
#define IDC_TEXT_FONT_LAST 17610
#define IDC_TEXT_COLORS_1 10273
#define IDC_TEXT_COLORS_2 10283
#define IDC_TEXT_ACTIVE_COLOR_1 10350
#define IDC_TEXT_ACTIVE_COLOR_2 10351
#define IDC_TEXT_SIZE_PICTURE 17611
#define IDC_TEXT_SIZE 13200
#define IDC_TEXT_ANGLE_PICTURE 17612
#define IDC_TEXT_ANGLE 13201
#define IDS_TEXT_SIZE_HINT 13200
#define IDS_TEXT_ANGLE_HINT 13201
#define IDCUR_TEXT 537
#define IDCUR_MOVE_OBJECT 543

// The sticker transform tool: its option panel, the ten kinds, Tack Down, Copy and Paste with
// their hints, and the canvas cursors (the tool's own and Copy's).
#define IDD_XFORM_PANEL 4233
#define IDC_XFORM_FIRST 18001
#define IDC_XFORM_LAST 18010
#define IDC_XFORM_TACK 18011
#define IDC_XFORM_COPY 18012
#define IDC_XFORM_PASTE 18013
#define IDS_XFORM_TACK_HINT 18011
#define IDS_XFORM_COPY_HINT 18012
#define IDS_XFORM_PASTE_HINT 18013
#define IDCUR_XFORM 534
#define IDCUR_XFORM_COPY 542

// The fill tool: its option panels by painting mode, the library button and the kind icons.
#define IDD_FILL_PANEL_1 4208
#define IDD_FILL_PANEL_2 4228
#define IDC_FILL_LIBRARY 17850
#define IDC_FILL_FIRST 17851
#define IDC_FILL_LAST 17860

// The eraser: its option panels by painting mode, the runs of the plain eraser and the nineteen
// explosions, the SOME/ALL toggle, the size slider's picture and the canvas cursors (the plain
// eraser's and the explosions').
#define IDD_ERASER_PANEL_1 4206
#define IDD_ERASER_PANEL_2 4226
#define IDC_ERASER_FIRST_1 17400
#define IDC_ERASER_LAST_1 17419
#define IDC_ERASER_FIRST_2 17450
#define IDC_ERASER_LAST_2 17469
#define IDC_ERASER_ALL 17480
#define IDC_ERASER_SIZE_PICTURE 17482
#define IDCUR_ERASER 500
#define IDCUR_EXPLOSION 536

// The stickers tool: its option panels by painting mode, the set button, the sixteen sticker
// icons and the black-and-white toggle of the Daubel side.
#define IDD_STICKERS_PANEL_1 4207
#define IDD_STICKERS_PANEL_2 4227
#define IDC_STICKERS_LIBRARY 17300
#define IDC_STICKERS_FIRST 17301
#define IDC_STICKERS_LAST 17316
#define IDC_STICKERS_BLACK_WHITE 17321

// The picture tool: its option panels by painting mode with their four buttons (save in the
// gallery, print, to floppy, from floppy; the hints have the buttons' ids), the floppy dialogs
// with their items, and the floppy texts.
#define IDD_PICTURE_PANEL_1 4212
#define IDD_PICTURE_PANEL_2 4232
#define IDC_PICTURE_SAVE_1 18100
#define IDC_PICTURE_SAVE_2 18104
#define IDD_FLOPPY_SAVE 4105
#define IDD_FLOPPY_LOAD 4106
#define IDC_FLOPPY_PROMPT 18108
#define IDC_FLOPPY_DRIVE_1 18109
#define IDC_FLOPPY_DRIVE_2 18110
#define IDC_FLOPPY_LIST 18111
#define IDS_ART_PATTERN 1980
#define IDS_FLOPPY_NAME_PREFIX 26050
#define IDS_FLOPPY_NAME_SUFFIX 26051
#define IDS_FLOPPY_SAVE_CAPTION 26070
#define IDS_FLOPPY_LOAD_CAPTION 26071
#define IDS_FLOPPY_FULL 26072
#define IDS_FLOPPY_EMPTY 26073
