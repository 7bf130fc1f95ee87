// The merge row functions: every mode on 480-pixel rows of 1, 3 and 4 bytes per pixel, over a
// coverage row of a brush (a third untouched, a third full, a third soft), beside memcpy of the
// same rows in the same run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "document/merge_modes.h"

namespace {

constexpr int kWidth = 480;
constexpr int kRows = 360;

std::vector<uint8_t> Picture(int bytes, int seed) {
    std::vector<uint8_t> p(size_t(kWidth) * kRows * bytes);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 + seed * 13 + (i >> 9));
    return p;
}

std::vector<uint8_t> Coverage() {
    std::vector<uint8_t> c(kWidth);
    for (int x = 0; x < kWidth; ++x) c[x] = x % 3 == 0 ? 0 : x % 3 == 1 ? 255 : uint8_t(x);
    return c;
}

// Every mode at every depth, beside memcpy of the same rows.
void AddMerges() {
    for (int32_t mode = 0; mode < kMergeModeCount; ++mode)
        for (int bytes : {1, 3, 4}) {
            std::string name =
                "MergeRows/mode:" + std::to_string(mode) + "/bytes:" + std::to_string(bytes);
            bench::AddCase(name, [mode, bytes] {
                auto source = std::make_shared<std::vector<uint8_t>>(Picture(bytes, 1));
                auto dest = std::make_shared<std::vector<uint8_t>>(Picture(bytes, 2));
                auto coverage = std::make_shared<std::vector<uint8_t>>(Coverage());
                const MergeRowFn merge = MergeSelect(mode, bytes);
                const size_t rowBytes = size_t(kWidth) * bytes;
                bench::Comparison c;
                c.keep = {source, dest, coverage};
                c.work = [=] {
                    for (int y = 0; y < kRows; ++y)
                        merge(&(*dest)[y * rowBytes], &(*source)[y * rowBytes], coverage->data(),
                              kWidth);
                    benchmark::ClobberMemory();
                };
                c.references.push_back(
                    {"memcpy", bench::MemcpyRows(source->data(), ptrdiff_t(rowBytes), dest->data(),
                                                 ptrdiff_t(rowBytes), rowBytes, kRows)});
                c.pixels = int64_t(kWidth) * kRows;
                return c;
            });
        }
}

} // namespace

int main(int argc, char** argv) {
    AddMerges();
    return bench::Main(argc, argv);
}
