// The two book rooms an add-on can open, driven by the current add-on's module: the coloring book
// 16035 and the question book 16036. Backgrounds, pages, decoration toys, strips and sounds come
// from the add-on; the Daubel painting room stays open, hidden, while they are up.
#pragma once

#include "win/types.h"

inline constexpr int kAddonDecorationFirst = 10060;
inline constexpr int kAddonBackToy = 5151;
inline constexpr int kAddonCoverStrip = 9102, kAddonPageStrip = 9103;
inline constexpr int kAddonPageSound = 9104, kAddonAboveSound = 9105, kAddonElsewhereSound = 9106,
                     kAddonTopSound = 9107;

INT_PTR CALLBACK AddonColoringBookDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AddonQuestionBookDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam);
// The book rooms' hint hook: the back toy speaks from the current add-on, the rest from the
// current strings.
int AddonBookHint(UINT id, char* moduleName, int size, UINT* textId);
