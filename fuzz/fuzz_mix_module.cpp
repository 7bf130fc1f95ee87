// The designer module reader over any bytes as a ".mix": the module is opened as a data file,
// the places of the three kinds read into their tables, the first parts of each kind made and
// keyed, and the parts stacked onto a page in the module's order. Never a read outside the
// module or a place stored beyond its table; every kind is stacked exactly once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "document/doc_objects.h"
#include "games/mix_module.h"
#include "isolated_home.h"
#include "win/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    (void)home;
    const std::string host = folder + "/in.mix";
    std::ofstream(host, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!MixOpenModule(winlayer::WinPathFromHost(host).c_str())) return 0;
    MixPositionTable tables[kMixKinds] = {};
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind)
        if (MixReadOffsets(&tables[kind - 1], kind) > kMixPositions) std::abort();

    PictureDoc doc{};
    DocAddPageObject(&doc, FrameCreate(kPixRgb, 48, 36, 75), nullptr, nullptr);
    const InclusiveRect visible{0, 0, 47, 35};
    PictureObject* parts[kMixKinds + 1] = {};
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind)
        for (int number = 1; number <= 2; ++number) {
            PictureObject* part = MixMakePart(kind, number, &visible);
            if (!part) continue;
            ObjFree(parts[kind]);
            parts[kind] = part;
        }
    int order[kMixKinds] = {};
    MixStackOrder(order);
    bool seen[kMixKinds + 1] = {};
    for (int kind : order) {
        if (kind < kMixKindA || kind > kMixKindC || seen[kind]) std::abort();
        seen[kind] = true;
        if (parts[kind]) DocAddObjectSelected(&doc, parts[kind]);
    }
    DocDeleteObjects(&doc, nullptr, 0);
    MixCloseModule();
    return 0;
}
