#include "platform/store/StoreMirror.h"

#include <system_error>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace blinker {

namespace fs = std::filesystem;

namespace {

/// Makes `to` hold exactly the files of `from` (a folder of plain files).
void copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to, ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
        if (entry.is_regular_file(ec)) fs::copy_file(entry.path(), to / entry.path().filename(), ec);
}

#ifdef __EMSCRIPTEN__

// The page's own script (web/pre.js) copies the folder with FS.syncfs, one at a
// time, a save asked for meanwhile following the one in flight.
class IndexedDbMirror : public StoreMirror {
public:
    void save() override {
        EM_ASM({ Module.blinkerSaveStore(); });
    }
};

#endif

}  // namespace

std::unique_ptr<StoreMirror> browserStoreMirror(const fs::path& folder) {
#ifdef __EMSCRIPTEN__
    const std::string path = folder.string();
    const int kept = EM_ASM_INT({ return Module.blinkerKeepsFolder(UTF8ToString($0)); }, path.c_str());
    if (kept) return std::make_unique<IndexedDbMirror>();
#else
    static_cast<void>(folder);
#endif
    return nullptr;
}

FolderCopyMirror::FolderCopyMirror(fs::path folder, fs::path copy)
    : folder_(std::move(folder)), copy_(std::move(copy)) {}

void FolderCopyMirror::save() {
    copyFolder(folder_, copy_);
    ++saves_;
}

void FolderCopyMirror::restore(const fs::path& copy, const fs::path& folder) { copyFolder(copy, folder); }

}  // namespace blinker
