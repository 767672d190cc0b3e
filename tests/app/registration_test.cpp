#include "app/registration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/doc_examples.h"
#include "app/level_files.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/assets/object_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/media/sdl_media_source.h"
#include "progress/config_level.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DocBlock;

const fs::path kDocs = fs::path(BT_SOURCE_DIR) / "docs";

// Every example in docs/ that is a level, scene or prefab file (its JSON holds
// "objects") is read by the game's loader with the game's registration, from
// a copy of the shipped assets, at the path its first line names.
TEST(RegistrationTest, LevelSceneAndPrefabExamplesInTheDocsLoad) {
    engine::setConsoleLogging(false);
    const fs::path root = fs::temp_directory_path() / ("doc_examples_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(fs::path(BT_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);

    struct Example {
        DocBlock block;
        std::string path;
    };
    std::vector<Example> examples;
    for (const DocBlock& b : testing_support::allDocBlocks(kDocs)) {
        if (b.text.find("\"objects\"") == std::string::npos) continue;
        std::string path = testing_support::namedAssetPath(b);
        if (path.empty()) path = "examples/" + fs::path(b.doc).stem().string() + "-" + std::to_string(b.line) + ".json";
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << b.text;
        examples.push_back({b, path});
    }
    EXPECT_GE(examples.size(), 3u) << "the Level7 and popup examples of asset-format.md and the recipe's level";

    engine::Engine engine;
    auto media = std::make_shared<media::SdlMediaSource>();
    engine.setService<engine::MediaSource>(media);
    engine::ComponentRegistry registry;
    app::registerGameComponents(registry, media);
    auto opened = engine::Assets::open(engine, root, {}, registry);
    ASSERT_TRUE(opened.value) << opened.error;
    for (const Example& e : examples) {
        SCOPED_TRACE("docs/" + e.block.doc + " line " + std::to_string(e.block.line) + ": " + e.path);
        const bool scene = e.path.rfind("scenes/", 0) == 0;
        engine::AssetHandle load = opened.value->loadPathAsync(
            e.path, scene ? engine::ObjectTemplate::kSceneKind : engine::ObjectTemplate::kKind);
        for (int i = 0; i < 100 && !load.isDone(); ++i) engine.tick();
        auto file = load.as<engine::ObjectTemplate>();
        EXPECT_TRUE(file) << load.error();
        if (file) {
            EXPECT_GT(file->objectCount(), 0u);
        }
    }
    opened.value.reset();
    fs::remove_all(root);
}

// docs/first-level.md writes the default stage order out in full.
TEST(RegistrationTest, TheDocsGiveTheWholeDefaultStageOrder) {
    std::string written;
    for (const DocBlock& b : testing_support::docBlocks(kDocs / "first-level.md"))
        if (b.info.empty() && b.text.rfind("2, 3, 9,", 0) == 0) written = b.text;
    ASSERT_FALSE(written.empty()) << "no stage order block in docs/first-level.md";
    std::replace(written.begin(), written.end(), '\n', ' ');
    EXPECT_EQ(ParseStageOrder(written), ParseStageOrder(kDefaultStageOrder));
}

// Every content file the game ships reads with the game's component types:
// the scenes, the levels and every resource prefab (also the dialogs and
// notices that no test run opens).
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
            // A level's solution and mistake scripts sit beside it: they are scripts, not objects.
            if (app::classifyKeyFolderFile(entry.path().filename().string()).kind ==
                app::KeyFolderFile::Kind::Script)
                continue;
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
