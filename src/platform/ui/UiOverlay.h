// Turns the current scene's UI into Dear ImGui draw data, once a frame, for the
// renderer to draw over the 3D view. An engine service: `engine.service<UiOverlay>()`.
//
// Only draw lists are used (no ImGui windows or widgets), so this runs without
// a window or a GL context: tests build and inspect the draw data headless.
// The fonts are DejaVu Sans and DejaVu Sans Bold from the system, baked once per
// process at a few sizes into one atlas shared by every overlay. Without them
// the error is logged once and ImGui's built-in font stands in.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ImDrawData;
struct ImFontAtlas;
struct ImGuiContext;

namespace blinker {

class Engine;
struct UiFonts;

/// The UI's fonts baked into one atlas, ready to draw with (and to upload).
class UiFontSet {
public:
    /// Takes DejaVuSans.ttf and DejaVuSans-Bold.ttf from the first of these
    /// folders that has each. Without a usable regular face it logs why and
    /// bakes ImGui's built-in font at the same sizes instead.
    explicit UiFontSet(const std::vector<std::string>& directories);
    ~UiFontSet();
    UiFontSet(const UiFontSet&) = delete;
    UiFontSet& operator=(const UiFontSet&) = delete;

    ImFontAtlas& atlas();
    const UiFonts& fonts() const;

    /// $BLINKER_FONT_DIR when set, then where Linux distributions put DejaVu.
    static std::vector<std::string> systemDirectories();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class UiOverlay {
public:
    explicit UiOverlay(Engine& engine);
    ~UiOverlay();
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    /// Lays out and paints the current scene's canvases for a window of this many
    /// pixels. The data stays valid until the next build.
    ImDrawData* build(int width, int height);

    /// What the last build made (benchmarks, tests).
    struct Counts {
        int vertices = 0;
        int indices = 0;
        int commands = 0;  ///< draw calls
    };
    const Counts& counts() const { return counts_; }

    /// The process's one font set (from the system folders), made on first use.
    /// The GL renderer uploads its atlas once.
    static ImFontAtlas& fontAtlas();
    static const UiFonts& fonts();

private:
    Engine& engine_;
    ImGuiContext* context_ = nullptr;
    Counts counts_;
};

}  // namespace blinker
