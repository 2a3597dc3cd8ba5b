// The store's folder kept elsewhere after every write, as a browser page keeps
// it in IndexedDB: the copy a page would open again after its tab was closed
// holds every write that returned.
#include "platform/store/StoreMirror.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace blinker {
namespace {

namespace fs = std::filesystem;

class StoreMirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "blinker-mirror-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "page" / "blinker";
        kept_ = root_ / "indexeddb";
        echo_ = Log::get().echo();
        Log::get().setEcho(false);
    }
    void TearDown() override {
        Log::get().setEcho(echo_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    /// The store as a page opens it: on its folder, mirrored to the kept copy.
    std::unique_ptr<SettingsStore> openMirrored(FolderCopyMirror*& mirror) {
        auto opened = SettingsStore::open(folder_ / "settings.db");
        EXPECT_EQ(opened.status, SettingsStore::OpenStatus::Ok) << opened.message;
        auto own = std::make_unique<FolderCopyMirror>(folder_, kept_);
        mirror = own.get();
        if (opened.store) opened.store->setMirror(std::move(own));
        return std::move(opened.store);
    }
    /// The tab closed without a word to the store (its folder lost with the
    /// page's memory), then the page opened again from the kept copy.
    std::unique_ptr<SettingsStore> reopenFromCopy(std::unique_ptr<SettingsStore> store) {
        std::error_code ec;
        fs::remove_all(folder_, ec);  // what the store writes on its way out is lost with it
        store.reset();
        fs::remove_all(folder_, ec);
        FolderCopyMirror::restore(kept_, folder_);
        auto opened = SettingsStore::open(folder_ / "settings.db");
        EXPECT_EQ(opened.status, SettingsStore::OpenStatus::Ok) << opened.message;
        return std::move(opened.store);
    }

    fs::path root_, folder_, kept_;
    bool echo_ = false;
};

TEST_F(StoreMirrorTest, EveryWriteIsInTheCopyWhenItReturns) {
    struct Case {
        const char* intent;
        std::function<void(SettingsStore&)> writes;
        std::function<void(const SettingsStore&)> expect;
    };
    // intent, what the page writes, what the page opened again reads
    const Case cases[] = {
        {"an integer", [](SettingsStore& s) { s.setInt("Coins", 700); },
         [](const SettingsStore& s) { EXPECT_EQ(s.getInt("Coins", -1), 700); }},
        {"a float", [](SettingsStore& s) { s.setFloat("MusicVolume", 0.25f); },
         [](const SettingsStore& s) { EXPECT_EQ(s.getFloat("MusicVolume", -1.0f), 0.25f); }},
        {"the last of several values",
         [](SettingsStore& s) {
             s.setInt("UnlockParking", 1);
             s.setInt("UnlockParking", 2);
             s.setInt("UnlockParking", 3);
         },
         [](const SettingsStore& s) { EXPECT_EQ(s.getInt("UnlockParking", -1), 3); }},
        {"both kinds under one key",
         [](SettingsStore& s) {
             s.setInt("Both", 5);
             s.setFloat("Both", 1.5f);
         },
         [](const SettingsStore& s) {
             EXPECT_EQ(s.getInt("Both", -1), 5);
             EXPECT_EQ(s.getFloat("Both", -1.0f), 1.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        std::error_code ec;
        fs::remove_all(root_ / "page", ec);
        fs::remove_all(kept_, ec);
        FolderCopyMirror* mirror = nullptr;
        auto store = openMirrored(mirror);
        ASSERT_NE(store, nullptr);
        c.writes(*store);
        auto reopened = reopenFromCopy(std::move(store));
        ASSERT_NE(reopened, nullptr);
        c.expect(*reopened);
    }
}

TEST_F(StoreMirrorTest, OnlyWritesThatChangeSomethingAreCopied) {
    FolderCopyMirror* mirror = nullptr;
    auto store = openMirrored(mirror);
    ASSERT_NE(store, nullptr);
    const int atOpen = mirror->saves();
    EXPECT_GE(atOpen, 1) << "a fresh store is copied once it has its tables";
    store->setInt("Coins", 10);
    EXPECT_EQ(mirror->saves(), atOpen + 1);
    // A slider sets its value every frame: the same value is no write, and no copy.
    for (int frame = 0; frame < 5; ++frame) store->setFloat("SoundVolume", 0.5f);
    EXPECT_EQ(mirror->saves(), atOpen + 2);
    store->setInt("Coins", 10);
    EXPECT_EQ(mirror->saves(), atOpen + 2);
    store->setFloat("SoundVolume", std::numeric_limits<float>::quiet_NaN());  // refused: nothing written
    EXPECT_EQ(mirror->saves(), atOpen + 2);
}

TEST_F(StoreMirrorTest, ADesktopFolderHasNoBrowserMirror) {
    EXPECT_EQ(browserStoreMirror(root_), nullptr);
    auto opened = SettingsStore::open(folder_ / "settings.db");
    ASSERT_NE(opened.store, nullptr);
    opened.store->setInt("Coins", 1);  // no mirror: the file alone keeps it
    EXPECT_EQ(opened.store->getInt("Coins", 0), 1);
}

}  // namespace
}  // namespace blinker
