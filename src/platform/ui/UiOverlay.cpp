#include "platform/ui/UiOverlay.h"

#include <fcntl.h>
#include <imgui/imgui.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace blinker {

namespace {

// Baked pixel sizes: text is drawn from the next size up, so it is never
// scaled down by more than about a third, nor blurred by scaling up below 96 px.
constexpr float kSizes[] = {20.0f, 30.0f, 44.0f, 64.0f, 96.0f};

// Latin with Western European accents, dashes, quotes, bullets, ellipsis, the
// euro sign, arrows, a star and a tick.
const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2190,
                           0x2193, 0x2605, 0x2606, 0x2713, 0x2714, 0};

constexpr std::uintmax_t kLargestFont = 64u << 20;  // a font file bigger than this is not one

/// A font file's bytes, mapped from the file (so that once the glyphs are
/// baked the kernel can drop them, and bring them back for another bake), or
/// read into memory where mapping fails.
class FontFile {
public:
    FontFile() = default;
    FontFile(FontFile&& other) noexcept
        : map_(std::exchange(other.map_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          bytes_(std::move(other.bytes_)) {}
    FontFile& operator=(FontFile&&) = delete;
    ~FontFile() {
        if (map_) munmap(map_, size_);
    }

    static FontFile open(const std::filesystem::path& path) {
        FontFile f;
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || size == 0 || size > kLargestFont) return f;
        if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            void* map = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
            ::close(fd);
            if (map != MAP_FAILED) {
                f.map_ = map;
                f.size_ = static_cast<std::size_t>(size);
                return f;
            }
        }
        std::ifstream in(path, std::ios::binary);
        f.bytes_.resize(static_cast<std::size_t>(size));
        if (!in.read(f.bytes_.data(), static_cast<std::streamsize>(f.bytes_.size()))) f.bytes_.clear();
        return f;
    }

    const char* data() const { return map_ ? static_cast<const char*>(map_) : bytes_.data(); }
    std::size_t size() const { return map_ ? size_ : bytes_.size(); }
    /// The glyphs are baked: the file's pages may leave memory until a bake reads them again.
    void letGo() const {
        if (map_) madvise(map_, size_, MADV_DONTNEED);
    }

private:
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::vector<char> bytes_;
};

FontFile readFont(const std::vector<std::string>& dirs, const std::string& name, std::string& lookedIn) {
    for (const std::string& dir : dirs) {
        if (!lookedIn.empty()) lookedIn += ", ";
        lookedIn += dir;
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        FontFile file = FontFile::open(path);
        // TrueType 1.0 or 'true': anything else would reach the rasteriser as garbage.
        static const char kTtf[4] = {0, 1, 0, 0};
        if (file.size() > 12 && (std::memcmp(file.data(), kTtf, 4) == 0 || std::memcmp(file.data(), "true", 4) == 0))
            return file;
        lookedIn += " (" + name + " there is not a TrueType font)";
    }
    return {};
}

}  // namespace

struct UiFontSet::Impl {
    std::vector<FontFile> files;  // the TTF bytes the atlas reads from: made first, gone last
    ImFontAtlas atlas;
    UiFonts fonts;

    void addSet(const FontFile* file, std::vector<ImFont*>& out) {
        for (float size : kSizes) {
            ImFontConfig config;
            config.OversampleH = size < 40.0f ? 2 : 1;
            config.OversampleV = 1;
            config.PixelSnapH = false;
            ImFont* font = nullptr;
            if (file) {
                config.FontDataOwnedByAtlas = false;
                // The rasteriser only reads the bytes (they are mapped read-only).
                void* bytes = const_cast<char*>(file->data());
                font = atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(file->size()), size, &config, kGlyphs);
                // The atlas takes its own copy of a font it does not own, one
                // for every size (750 KB each); it reads ours instead, which
                // lives as long as the atlas.
                ImFontConfig& added = atlas.ConfigData.back();
                if (font && added.FontData != bytes && added.FontDataOwnedByAtlas) {
                    ImGui::MemFree(added.FontData);
                    added.FontData = bytes;
                    added.FontDataOwnedByAtlas = false;
                }
            } else {
                config.SizePixels = size;
                font = atlas.AddFontDefault(&config);
            }
            out.push_back(font);
        }
    }
};

UiFontSet::UiFontSet(const std::vector<std::string>& directories) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    std::string lookedIn, lookedInBold;
    FontFile regular = readFont(directories, "DejaVuSans.ttf", lookedIn);
    FontFile bold = readFont(directories, "DejaVuSans-Bold.ttf", lookedInBold);
    m.atlas.TexDesiredWidth = 2048;
    // Only as tall as the glyphs need, not the next power of two.
    m.atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    m.fonts.sizes.assign(std::begin(kSizes), std::end(kSizes));
    if (regular.size() > 0) {
        m.files.reserve(2);
        m.files.push_back(std::move(regular));
        if (bold.size() > 0) m.files.push_back(std::move(bold));
        m.addSet(&m.files[0], m.fonts.regular);
        if (m.files.size() > 1)
            m.addSet(&m.files[1], m.fonts.bold);
        else
            Log::get().error("UI font DejaVuSans-Bold.ttf not found (looked in " + lookedInBold +
                             "): bold text uses the regular face; install fonts-dejavu-core");
        m.fonts.fromSystem = m.atlas.Build();
        for (const FontFile& f : m.files) f.letGo();
        if (!m.fonts.fromSystem) Log::get().error("the UI fonts could not be read: using the built-in font");
    } else {
        Log::get().error("UI font DejaVuSans.ttf not found (looked in " + lookedIn +
                         "): using the built-in font; install fonts-dejavu-core");
    }
    if (!m.fonts.fromSystem) {
        m.atlas.Clear();
        m.fonts.regular.clear();
        m.fonts.bold.clear();
        m.addSet(nullptr, m.fonts.regular);
        m.atlas.Build();
    }
}

UiFontSet::~UiFontSet() = default;

ImFontAtlas& UiFontSet::atlas() { return impl_->atlas; }
const UiFonts& UiFontSet::fonts() const { return impl_->fonts; }

std::vector<std::string> UiFontSet::systemDirectories() {
    std::vector<std::string> dirs;
    if (const char* own = std::getenv("BLINKER_FONT_DIR"); own && *own) dirs.emplace_back(own);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu",
                          "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF", "/usr/local/share/fonts"})
        dirs.emplace_back(d);
    return dirs;
}

namespace {

UiFontSet& systemFonts() {
    static UiFontSet fonts(UiFontSet::systemDirectories());
    return fonts;
}

/// Makes a context current for a scope, and puts the previous one back.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

}  // namespace

ImFontAtlas& UiOverlay::fontAtlas() { return systemFonts().atlas(); }
const UiFonts& UiOverlay::fonts() { return systemFonts().fonts(); }

UiOverlay::UiOverlay(Engine& engine) : engine_(engine) {
    ImFontAtlas& atlas = fontAtlas();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    io.LogFilename = nullptr;
    // Big screens of UI exceed 64K vertices; the GL adapter honours vertex offsets.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.DisplaySize = ImVec2(0.0f, 0.0f);
    ImGui::SetCurrentContext(previous);
}

UiOverlay::~UiOverlay() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

ImDrawData* UiOverlay::build(int width, int height) {
    ContextScope scope(context_);
    width = std::max(0, width);
    height = std::max(0, height);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const float dt = engine_.time().unscaledDeltaTime();
    io.DeltaTime = dt > 0.0f && dt < 10.0f ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();
    if (width > 0 && height > 0)
        if (Scene* scene = engine_.scene())
            if (UiSystem* ui = scene->findSystem<UiSystem>()) {
                UiPainter painter(*ImGui::GetBackgroundDrawList(), fonts());
                ui->paint(painter, width, height);
            }
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    counts_ = {data->TotalVtxCount, data->TotalIdxCount, 0};
    for (int i = 0; i < data->CmdListsCount; ++i) counts_.commands += data->CmdLists[i]->CmdBuffer.Size;
    return data;
}

}  // namespace blinker
