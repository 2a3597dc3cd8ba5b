#include "app/GameView.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <future>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/StartUpWork.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/input/Vibration.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/ui/ImGuiGlRenderer.h"
#include "platform/ui/UiOverlay.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/PageStatus.h"
#include "platform/window/Window.h"

namespace blinker {

GameView::GameView(Engine& engine) : engine_(engine) {}

std::string GameView::displayFault() {
    // A video driver named in SDL_VIDEODRIVER is what the user asked for, off-screen included.
    if (const char* asked = SDL_getenv("SDL_VIDEODRIVER"); asked && *asked) return {};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};  // Window::open says why
    // With no display to reach, SDL falls back to a driver that draws where no one sees it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // A display that is there keeps this connection until the process ends: closing
    // the only client of a fresh X server makes it reset, and a window opened during
    // the reset would find no display and draw off-screen.
    if (!unseen) return {};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return "cannot open a window: there is no display to show it on (check DISPLAY or WAYLAND_DISPLAY)";
}

std::unique_ptr<GameView> GameView::open(Engine& engine, const WindowOptions& options, std::string& error, bool drive) {
    auto view = std::make_unique<GameView>(engine);
    // The interface's fonts and the surface textures are made on other cores
    // while the window opens and the GL driver loads.
    std::future<ImFontAtlas*> fonts =
        std::async(startUpLaunch(std::launch::async | std::launch::deferred), [] { return &UiOverlay::fontAtlas(); });
    std::future<SurfaceTextures> textures = makeSurfaceTextures();
    WindowOptions window = options;
    if (window.title.empty()) window.title = "Blinker";
    view->window_ = Window::open(window, error);
    if (!view->window_) return nullptr;
    view->renderer_ = GlRenderer::create(error, std::move(textures));
    if (!view->renderer_) return nullptr;
    if (options.hidden) view->renderer_->setOffscreen(true);
    Log::get().write("graphics: " + view->renderer_->describeContext());

    view->ui_ = std::make_unique<ImGuiGlRenderer>();
    if (!view->ui_->init(*fonts.get())) view->ui_.reset();  // logged; the game runs without its interface
    GameView* self = view.get();
    view->renderer_->overlay = [self](int width, int height) {
        if (self->ui_) self->ui_->render(self->engine_.service<UiOverlay>().build(width, height), width, height);
    };

    if (!drive) return view;
    view->drives_ = true;
    Input& input = engine.service<Input>();
    view->input_ = std::make_unique<SdlInput>(input, view->window_->sdlWindow());
    engine.service<Vibration>().rumble = [self](float seconds) { self->input_->rumble(seconds); };
    engine.onInput = [self, &input] {
        input.beginFrame();
        self->window_->pollEvents([self](const SDL_Event& event) {
            if (self->playerInput_ || SdlInput::isWindowEvent(event)) self->input_->handleEvent(event);
        });
        // Before Update, so the driving code knows which touches the interface took this frame.
        runUiInput(self->engine_);
    };
    engine.onRender = [self] { self->draw(); };
    // A browser page around the game follows the scene it shows.
    engine.scenes().onLoaded = [next = std::move(engine.scenes().onLoaded)](Scene& scene) {
        if (next) next(scene);
        showOnPage("scene", scene.number());
    };
    if (const Scene* scene = engine.scene()) showOnPage("scene", scene->number());
    return view;
}

GameView::~GameView() {
    // Only a driving view has set these, so one that does not drive must leave them alone.
    if (drives_) {
        engine_.onInput = nullptr;
        engine_.onRender = nullptr;
        engine_.service<Vibration>().rumble = nullptr;
    }
    // The interface's GL objects go while the context is still current.
    if (ui_) ui_->shutdown();
}

bool GameView::closeRequested() const { return window_->closeRequested(); }

void GameView::draw() {
    GraphicsSettings& graphics = engine_.service<GraphicsSettings>();
    // Applied before the size is read, so a change of size made here already counts for this
    // frame.
    window_->apply(graphics);
    const WindowSize size = window_->drawableSize();
    renderer_->render(engine_.scene(), graphics, size.width, size.height);
}

void GameView::present() {
    using Clock = std::chrono::steady_clock;
    if (!renderer_->timesItsOwnFrames()) {
        // The frame's own time, from its start to the GL having drawn it: the
        // render scale follows it (the swap and the pacing's sleep left out).
        renderer_->waitForFrame();
        if (frameStarted_)
            renderer_->addFrameTime(std::chrono::duration<double, std::milli>(Clock::now() - frameStart_).count());
    }
    window_->swap();
    frameStart_ = Clock::now();
    if (!frameStarted_) showOnPage("drawn", 1);
    frameStarted_ = true;
}

bool GameView::capture(const std::string& path, std::string& error) {
    draw();
    return renderer_->saveScreenshot(path, error);
}

bool GameView::saveLastFrame(const std::string& path, std::string& error) {
    return renderer_->saveScreenshot(path, error);
}

}  // namespace blinker
