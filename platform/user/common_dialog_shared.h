// What the common dialogs share: their one extended error, and in-memory dialog templates.
#pragma once

#include <cstdint>
#include <vector>

#include "win/types.h"
#include "win/user.h"

namespace winlayer {

// The value CommDlgExtendedError gives until the next common dialog call.
void CommonDialogSetError(DWORD error);
DWORD& CommonDialogError();

// An in-memory dialog template: the words of one header and its items.
struct TemplateWriter {
    std::vector<WORD> words;
    void dword(DWORD v) { words.push_back(WORD(v & 0xFFFF)), words.push_back(WORD(v >> 16)); }
    void text(const char* s) {
        for (; *s; ++s) words.push_back(WORD(uint8_t(*s)));
        words.push_back(0);
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
              const char* title) {
        if (words.size() & 1) words.push_back(0); // items start on a DWORD
        dword(style | WS_CHILD | WS_VISIBLE), dword(0);
        for (short v : {x, y, cx, cy}) words.push_back(WORD(v));
        words.push_back(id), words.push_back(0xFFFF), words.push_back(atom);
        text(title);
        words.push_back(0);
    }
};

} // namespace winlayer
