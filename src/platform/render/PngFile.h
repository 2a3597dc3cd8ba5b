// PNG files of RGBA pixels, for screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/render/ProceduralTextures.h"

namespace blinker {

/// Writes an image (rows top to bottom). On failure returns false and says
/// which file and why in `error`.
bool writePng(const std::string& path, const Image& image, std::string& error);
/// Fills `rowCount` rows of RGBA pixels, top to bottom from `firstRow`, at
/// `rows`; false stops the writing.
using PngRowSource = std::function<bool(int firstRow, int rowCount, std::uint8_t* rows)>;
/// Writes a `width` x `height` RGBA image a strip of rows at a time, so the
/// whole picture is never held at once (a screenshot straight from the GL).
bool writePngRows(const std::string& path, int width, int height, const PngRowSource& source, std::string& error);
/// Reads a PNG as RGBA; false with the reason on failure.
bool readPng(const std::string& path, Image& image, std::string& error);

}  // namespace blinker
