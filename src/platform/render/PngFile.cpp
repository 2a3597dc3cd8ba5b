#include "platform/render/PngFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

namespace blinker {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool writePng(const std::string& path, const Image& image, std::string& error) {
    const std::size_t expected = static_cast<std::size_t>(image.width > 0 ? image.width : 0) *
                                 static_cast<std::size_t>(image.height > 0 ? image.height : 0) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        error = "cannot write " + path + ": the image is empty or its size does not match its pixels";
        return false;
    }
    // Opened here rather than by libpng so that a failure names the OS's reason.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The simplified API reports errors in `message` instead of longjmp-ing
    // through C++ frames.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_stdio(&png, file.get(), 0, image.rgba.data(), 0, nullptr);
    const bool flushed = std::fflush(file.get()) == 0;
    const int flushErrno = errno;
    if (!ok || !flushed) {
        error = "cannot write " + path + ": " + (ok ? std::string(std::strerror(flushErrno)) : std::string(png.message));
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, Image& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!png_image_begin_read_from_stdio(&png, file.get())) {
        error = "cannot read " + path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image = std::move(out);
    return true;
}

}  // namespace blinker
