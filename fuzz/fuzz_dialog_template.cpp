// Fuzz target of the dialog template reader: any bytes as a DLGTEMPLATE or DLGTEMPLATEEX.
#include <cstdint>
#include <vector>

#include "platform/user/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size); // exactly the input's bytes, nothing past them
    winlayer::DialogTemplate t;
    if (winlayer::DialogReadTemplate(copy.data(), copy.size(), t)) {
        volatile size_t sum = t.caption.size() + t.face.size();
        for (const winlayer::DialogItem& item : t.items)
            sum = sum + item.className.size() + item.title.text.size() + item.creationData.size();
    }
    return 0;
}
