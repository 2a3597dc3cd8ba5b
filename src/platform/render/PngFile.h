// PNG files of RGBA pixels, for screenshots.
#pragma once

#include <string>

#include "platform/render/ProceduralTextures.h"

namespace blinker {

/// Writes an image (rows top to bottom). On failure returns false and says
/// which file and why in `error`.
bool writePng(const std::string& path, const Image& image, std::string& error);
/// Reads a PNG as RGBA; false with the reason on failure.
bool readPng(const std::string& path, Image& image, std::string& error);

}  // namespace blinker
