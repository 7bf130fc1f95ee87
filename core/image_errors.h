// The image library's error codes (0..8, negative for none) and the messages they show.
#pragma once

#include "resources/resource.h"

inline constexpr int kImageErrorCount = 9;

// The string id of the message of an error code, 0 for none or an unknown code.
inline int MsgImageErrorMessageId(int code) {
    constexpr int kMessages[kImageErrorCount] = {
        IDS_TOO_LONG,     IDS_TOO_WIDE,        IDS_TOO_MANY_LINES,
        IDS_NO_MEMORY,    IDS_NO_MEMORY_IMAGE, IDS_CACHE_NO_DISK_SPACE,
        IDS_CACHE_CREATE, IDS_CACHE_WRITE,     IDS_CACHE_READ};
    return code >= 0 && code < kImageErrorCount ? kMessages[code] : 0;
}
