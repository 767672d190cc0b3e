// The consent dialog in the game's own window, over the first level, on an X
// server of the test's own: it is drawn above the level, with its panel and
// its buttons where the player taps, and the game's clock stands still under
// it. With BT_DOCS_SCREENS set to a folder, the screenshot is also kept there
// as consent.png (tools/dialog-screenshots does this for docs/screens/).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "app/game_run_support.h"
#include "platform/engine/core/engine.h"
#include "platform/media/sdl_media_source.h"
#include "support/xvfb.h"
#include "ui/consent_dialog.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool near(Rgb o, int tolerance = 24) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

constexpr double kShotAt = 3.5;

class ConsentScreenTest : public testing_support::GameRunTest {};

TEST_F(ConsentScreenTest, TheConsentDialogIsDrawnAboveTheLevelInTheWindow) {
    auto binary = testing_support::findOnPath("Xvfb");
    if (!binary) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testing_support::Xvfb xvfb;
    std::string error;
    ASSERT_TRUE(xvfb.start(*binary, error)) << error;
    // Online whatever this machine is, so that no other notice covers the dialog.
    write("settings.json", R"({"network": "online", "minLoadingTime": 0})");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("DISPLAY", xvfb.name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        app::Options options;
        options.dataDir = path("data");
        options.settingsFile = path("settings.json");
        options.traceFile = path("t.jsonl");
        options.screenshots = {{path("consent.png"), kShotAt}};
        options.maxSeconds = kShotAt + 0.5;
        app::RunHooks hooks;
        bool opened = false;
        double pausedAt = -1;
        std::string verdict = "the dialog never opened";
        // A player's first start: the ads wait for the answer, and the
        // mediation provider puts the question up once the main scene is in.
        hooks.finished = [&](double seconds, const engine::ScriptRunner*) {
            engine::Engine* e = engine::Engine::current();
            if (!e) return false;
            ConsentDialog* dialog = e->findObjectOfType<ConsentDialog>();
            const bool up = dialog && dialog->gameObject().activeInHierarchy();
            if (!opened && up) {
                opened = true;
                pausedAt = e->time().timeAsDouble();
                verdict = "";
            } else if (opened && e->time().timeAsDouble() != pausedAt) {
                verdict = "the game's clock moved under the dialog";
            }
            (void)seconds;
            return false;
        };
        int status = app::runGame(options, hooks);
        std::ofstream(path("verdict.txt")) << verdict;
        _exit(status);
    }
    int raw = 0;
    ASSERT_EQ(waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << readText("t.jsonl").substr(0, 4000);
    EXPECT_EQ(readText("verdict.txt"), "");
    ASSERT_TRUE(fs::exists(dir / "consent.png"));

    media::SdlMediaSource media;
    auto shot = media.loadPng(dir / "consent.png");
    ASSERT_TRUE(shot) << shot.error;
    auto at = [&](int x, int y) {
        const engine::Rgba8 p = shot.image->pixels()[static_cast<std::size_t>(y) * shot.image->width() + x];
        return Rgb{p.r, p.g, p.b};
    };
    ASSERT_EQ(shot.image->width(), 1080);
    ASSERT_EQ(shot.image->height(), 1920);
    // The white panel in the middle, the purple YES and the pale NO near its foot.
    EXPECT_TRUE(at(130, 960).near({0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(at(230, 1170).near({0x6A, 0x4F, 0xC7}));
    EXPECT_TRUE(at(850, 1170).near({0xE6, 0xDD, 0xF7}));

    if (const char* keep = std::getenv("BT_DOCS_SCREENS"))
        fs::copy_file(dir / "consent.png", fs::path(keep) / "consent.png", fs::copy_options::overwrite_existing);
}

}  // namespace
