// Where a store's folder is kept when the file system it lives on forgets it:
// a browser page's files live in memory, so the page keeps the store's folder
// in IndexedDB (emscripten's IDBFS) and copies it there after every write.
#pragma once

#include <filesystem>
#include <memory>

namespace blinker {

class StoreMirror {
public:
    virtual ~StoreMirror() = default;
    /// Copies the folder as it is now to lasting storage. It may finish after
    /// it returns (IndexedDB answers later); a save asked for meanwhile follows it.
    virtual void save() = 0;
};

/// The mirror of a folder that a browser page keeps in IndexedDB (the page
/// mounts it before the game starts); null for any other folder, and off the web.
std::unique_ptr<StoreMirror> browserStoreMirror(const std::filesystem::path& folder);

/// A folder copied file by file into another: the same job on a desktop's file
/// system (what the store's tests stand in for IndexedDB with).
class FolderCopyMirror : public StoreMirror {
public:
    FolderCopyMirror(std::filesystem::path folder, std::filesystem::path copy);
    void save() override;
    int saves() const { return saves_; }
    /// What a page does when it opens: the folder made again from the copy.
    static void restore(const std::filesystem::path& copy, const std::filesystem::path& folder);

private:
    std::filesystem::path folder_;
    std::filesystem::path copy_;
    int saves_ = 0;
};

}  // namespace blinker
