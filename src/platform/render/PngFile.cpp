/*
 * Writes and reads 8-bit RGBA PNG files through libpng; browser builds get versions that only fail
 * with a message. writePng() checks an image and passes it to writePngRows(), which asks a
 * callback for one strip at a time and feeds it through the start, rows and finish helpers in that
 * order. A libpng error fills the PngFailure owned by writePngRows() and jumps back into the
 * running helper, which returns false. readPng() uses libpng's simplified reading calls instead,
 * which report by return value.
 */
#include "platform/render/PngFile.h"

#ifdef __EMSCRIPTEN__

// A browser page writes no files of pictures: the browser takes screenshots itself.
namespace blinker {

bool writePngRows(const std::string& path, int, int, const PngRowSource&, std::string& error) {
    error = "cannot write " + path + ": no PNG files in the browser";
    return false;
}
bool writePng(const std::string& path, const Image&, std::string& error) {
    error = "cannot write " + path + ": no PNG files in the browser";
    return false;
}
bool readPng(const std::string& path, Image&, std::string& error) {
    error = "cannot read " + path + ": no PNG files in the browser";
    return false;
}

}  // namespace blinker

#else

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace blinker {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Rows a strip: 32 rows of a 1280-wide screenshot are 160 KB.
constexpr int kStripRows = 32;

// libpng reports errors by longjmp: each call into it sits in a function of
// its own, holding nothing that needs destroying, with the jump landing there.
struct PngFailure {
    // A plain array, so the jump out of the error handler skips no destructor.
    char message[256] = "";
    int osError = 0;  // what the failed write left in errno
};

// libpng requires that this handler never returns to it, hence the jump at the end.
void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (failure) {
        // Copied first, because snprintf may change errno.
        failure->osError = errno;
        std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "libpng failed");
    }
    png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

bool pngStart(png_structp png, png_infop info, std::FILE* file, int width, int height) {
    // setjmp gives 0 when called directly and non-zero when onPngError jumps here. Each helper
    // sets it afresh, since a jump target dies with the function that set it.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool pngRows(png_structp png, png_bytepp rows, int count) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_rows(png, rows, static_cast<png_uint_32>(count));
    return true;
}

bool pngFinish(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writePngRows(const std::string& path, int width, int height, const PngRowSource& source, std::string& error) {
    // The shift binds before the comparison, so 65536 is the largest side accepted. Checking
    // before the file is opened leaves an existing file untouched when the arguments are refused.
    if (width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16 || !source) {
        error = "cannot write " + path + ": the image is empty or too big";
        return false;
    }
    // Opened here rather than by libpng so that a failure names the OS's reason.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png could not be made, so this one test covers both allocations.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "cannot write " + path + ": out of memory";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> strip(rowBytes * static_cast<std::size_t>(std::min(height, kStripRows)));
    std::vector<png_bytep> rows(static_cast<std::size_t>(std::min(height, kStripRows)));
    // The pointers lead into strip and serve every round of the loop, so strip must not be resized
    // after this. At width 1280, row 1 starts at byte 5120.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = strip.data() + i * rowBytes;
    bool ok = pngStart(png, info, file.get(), width, height);
    bool sourceFailed = false;
    // A height of 70 goes out as strips of 32, 32 and 6 rows; the last uses only the first six row
    // pointers.
    for (int first = 0; ok && first < height; first += kStripRows) {
        const int count = std::min(kStripRows, height - first);
        if (!source(first, count, strip.data())) {
            sourceFailed = true;
            break;
        }
        ok = pngRows(png, rows.data(), count);
    }
    ok = ok && !sourceFailed && pngFinish(png, info);
    png_destroy_write_struct(&png, &info);
    // stdio may hold the last bytes until now, so a full disk can first show here. errno is saved
    // at once, before building strings can change it.
    const bool flushed = std::fflush(file.get()) == 0;
    const int flushErrno = errno;
    if (sourceFailed) {
        error = "cannot write " + path + ": the picture could not be read";
        return false;
    }
    // With ok still true, only the flush failed, and flushErrno holds the reason. Otherwise libpng
    // stopped, and its own message is used unless the stream is in error and an errno was saved.
    if (!ok || !flushed) {
        // A write the disk refused says why better than libpng's "Write Error".
        const bool osFault = ok || (std::ferror(file.get()) && failure.osError != 0);
        error =
            "cannot write " + path + ": " +
            (osFault ? std::string(std::strerror(ok ? flushErrno : failure.osError)) : std::string(failure.message));
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
    // Negative sides count as 0, because casting them to size_t would give huge numbers.
    const std::size_t expected = static_cast<std::size_t>(image.width > 0 ? image.width : 0) *
                                 static_cast<std::size_t>(image.height > 0 ? image.height : 0) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        error = "cannot write " + path + ": the image is empty or its size does not match its pixels";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    // Capturing image by reference works because the callback is used only before this call
    // returns. The size check above keeps its copies inside the pixels.
    return writePngRows(
        path, image.width, image.height,
        [&image, rowBytes](int first, int count, std::uint8_t* rows) {
            const auto* from = image.rgba.data() + static_cast<std::size_t>(first) * rowBytes;
            std::copy(from, from + static_cast<std::size_t>(count) * rowBytes, rows);
            return true;
        },
        error);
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
    // Asks for conversion to 8-bit RGBA whatever the file stores. It must be set before
    // PNG_IMAGE_SIZE, which derives the byte count from the format.
    png.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, top to bottom. No background colour is needed,
    // since alpha is kept.
    if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // The caller's image is replaced only here, so a failed read leaves it as it was.
    image = std::move(out);
    return true;
}

}  // namespace blinker

#endif
