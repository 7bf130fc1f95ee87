// A fake MCI device put in through the layer's command hook: it records every command, hands out
// device ids, fails the commands a test asks it to, and ends the last play on request as the
// real device does (MM_MCINOTIFY posted to the play's callback window).
#pragma once

#include <string>
#include <vector>

#include "win/win32.h"

namespace fakemci {

struct Call {
    UINT message;
    MCIDEVICEID device;
    DWORD_PTR flags;
    std::string element; // MCI_OPEN
    DWORD style = 0;     // MCI_OPEN
    HWND parent = nullptr;
    RECT rect{};             // MCI_PUT, in MCI's form
    HWND callback = nullptr; // MCI_PLAY
};

struct State {
    std::vector<Call> calls;
    // Element names (their ends) that fail to open with MCIERR_FILE_NOT_FOUND.
    std::vector<std::string> missing;
    MCIERROR putError = 0, playError = 0;
    MCIDEVICEID nextId = 41;
    std::vector<MCIDEVICEID> open;
    MCIDEVICEID played = 0; // the device of the last play
    HWND playCallback = nullptr;
};

inline State& Fake() {
    static State state;
    return state;
}

inline bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline MCIERROR Command(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    State& s = Fake();
    Call call{};
    call.message = message;
    call.device = device;
    call.flags = flags;
    switch (message) {
    case MCI_OPEN: {
        auto* p = reinterpret_cast<MCI_DGV_OPEN_PARMS*>(parameters);
        call.element = p->lpstrElementName ? p->lpstrElementName : "";
        call.style = p->dwStyle;
        call.parent = p->hWndParent;
        s.calls.push_back(call);
        for (const std::string& m : s.missing)
            if (EndsWith(call.element, m)) return MCIERR_FILE_NOT_FOUND;
        p->wDeviceID = s.nextId++;
        s.open.push_back(p->wDeviceID);
        return 0;
    }
    case MCI_PUT:
        call.rect = reinterpret_cast<MCI_DGV_RECT_PARMS*>(parameters)->rc;
        s.calls.push_back(call);
        return s.putError;
    case MCI_PLAY:
        call.callback =
            reinterpret_cast<HWND>(reinterpret_cast<MCI_PLAY_PARMS*>(parameters)->dwCallback);
        s.calls.push_back(call);
        if (s.playError) return s.playError;
        s.played = device;
        s.playCallback = call.callback;
        return 0;
    case MCI_CLOSE:
        s.calls.push_back(call);
        std::erase(s.open, device);
        return 0;
    default: s.calls.push_back(call); return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

// Puts the fake in place with a fresh state.
inline void Install() {
    Fake() = State{};
    winlayer::MciSetCommandHook(Command);
}

inline void Remove() {
    winlayer::MciSetCommandHook(nullptr);
}

// The last play runs to its end: its callback is told, as the real device tells it.
inline void EndPlay(WPARAM result = MCI_NOTIFY_SUCCESSFUL) {
    State& s = Fake();
    PostMessage(s.playCallback, MM_MCINOTIFY, result, static_cast<LPARAM>(s.played));
}

// The commands received, by message, in order.
inline std::vector<UINT> Messages() {
    std::vector<UINT> messages;
    for (const Call& c : Fake().calls) messages.push_back(c.message);
    return messages;
}

} // namespace fakemci
