// Every content file the game ships reads with the game's component types:
// the scenes, the levels and every resource prefab (also the dialogs and
// notices that no test run opens).

#include "app/registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/media/sdl_media_source.h"

namespace {

namespace fs = std::filesystem;

TEST(RegistrationTest, EveryShippedSceneLevelAndPrefabReads) {
    engine::setConsoleLogging(false);
    auto media = std::make_shared<media::SdlMediaSource>();
    engine::ComponentRegistry registry;
    app::registerGameComponents(registry, media);
    engine::Engine eng;
    const fs::path root = fs::path(BT_SOURCE_DIR) / "assets";
    auto opened = engine::Assets::open(eng, root, {}, registry);
    ASSERT_TRUE(opened.value) << opened.error;
    int files = 0;
    for (const char* folder : {"scenes", "levels", "resources"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const bool scene = std::string(folder) == "scenes";
            engine::LoadResult read = opened.value->loadFile(
                relative, scene ? engine::ObjectTemplate::kSceneKind : engine::ObjectTemplate::kKind);
            EXPECT_TRUE(read.error.empty()) << read.error;
            ++files;
        }
    EXPECT_GE(files, 20);
    eng.setService<engine::Assets>(nullptr);
    engine::setConsoleLogging(true);
}

}  // namespace
