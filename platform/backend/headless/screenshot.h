// Writing the screen as a 24-bit BMP file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace winlayer {
// pixels: width*height values 0x00RRGGBB, top row first. False when the file cannot be written.
bool ScreenshotWriteBmp(const std::string& hostPath, const std::vector<uint32_t>& pixels, int width,
                        int height);
} // namespace winlayer
