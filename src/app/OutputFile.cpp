/*
 * Judges a path by the type the file system reports for it, without opening it, and puts anything
 * but a regular file or a free path into words.
 */
#include "app/OutputFile.h"

#include <system_error>

namespace blinker {

std::string outputFileFault(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // The type is tested before `ec`, because a missing file may set `ec` too and is still a valid
    // answer.
    switch (status.type()) {
        case fs::file_type::not_found:
            return {};
        case fs::file_type::regular:
            return {};
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::socket:
            return "a socket";
        default:
            break;
    }
    if (ec) return "not readable as a file (" + ec.message() + ")";
    return "not a regular file";
}

}  // namespace blinker
