// How the settings store names keys and files in its log lines; shared by its
// two files (SettingsStore.cpp, SettingsStoreOpen.cpp) and by nothing else.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace blinker::store {

/// A key as it appears in a log line: quoted, control bytes escaped, and long
/// keys cut (at a character boundary) so one odd key cannot swamp the log.
std::string quoteKey(std::string_view key);

/// "settings store <file>", the start of the store's log lines.
std::string describe(const std::filesystem::path& file);

}  // namespace blinker::store
