/*
 * Loads sound tables through Assets and checks what comes back. The shipped table's clips are
 * measured for length, loudness, difference from one another and a quiet loop seam. Small tables
 * written to a temporary folder show which contents are refused, with an error, and which only
 * leave a clip null. An Assets object needs registerAudioAssetKinds before it can load a table;
 * the fixture does this for the shared one, and tests with their own do it themselves.
 */
#include "audio/sound_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "audio/audio_fixture.h"
#include "audio/sound_asset.h"
#include "audio/temp_dir.h"

namespace {

using testing_support::AudioFixture;

class SoundTableTest : public AudioFixture {
protected:
    std::shared_ptr<const SoundTable> load(std::string* error = nullptr) {
        return assets->loadAs<SoundTable>(SoundTable::kResourcePath, error);
    }
};

// The largest distance from zero on either side: samples of -0.6 and 0.4 give 0.6. A clip with no
// samples gives 0.
float peak(const engine::AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples()) p = std::max(p, std::abs(s));
    return p;
}

// Every clip some part of the game plays, and the longest it may last.
struct Named {
    const char* name;
    double maxSeconds;
};
// Each name is used twice: to find the table's field and as the name the loaded clip must carry.
const Named kPlayed[] = {
    {"click", 0.2}, {"bg", 30},     {"levelComplete", 2}, {"clap", 1},           {"right", 1},
    {"wrong", 1},   {"correct", 1}, {"move", 1},          {"Girl_Chuckle", 1.5},
};

TEST_F(SoundTableTest, EveryClipTheGamePlaysIsInTheTableAndSounds) {
    std::string error;
    auto table = load(&error);
    ASSERT_TRUE(table) << error;
    for (const Named& n : kPlayed) {
        // Points at the table's field, not at the clip, so a name with no field and a field with
        // no clip fail with different messages.
        const SoundTable::Clip* clip = nullptr;
        for (auto& [name, member] : SoundTable::clipFields())
            if (std::string(name) == n.name) clip = &((*table).*member);
        ASSERT_TRUE(clip) << n.name << " is not a field of the table";
        ASSERT_TRUE(*clip) << n.name << " is missing from the shipped table";
        const engine::AudioClip& c = **clip;
        EXPECT_EQ(c.name(), n.name) << "the trace names clips after their files";
        EXPECT_GT(c.length(), 0.02) << n.name;
        EXPECT_LE(c.length(), n.maxSeconds) << n.name;
        EXPECT_GT(peak(c), 0.1f) << n.name << " is nearly silent";
        EXPECT_LE(peak(c), 1.0f) << n.name;
    }
}

TEST_F(SoundTableTest, TheShippedTableFillsEveryFieldWithADistinctSound) {
    auto table = load();
    ASSERT_TRUE(table);
    // Keyed by the whole run of samples, so a repeated sound makes insert() report false. Only
    // exact copies count: one differing sample makes two clips distinct.
    std::set<std::vector<float>> seen;
    for (auto& [name, member] : SoundTable::clipFields()) {
        const SoundTable::Clip& clip = (*table).*member;
        ASSERT_TRUE(clip) << name;
        EXPECT_TRUE(seen.insert(clip->samples()).second)
            << name << " sounds the same as another clip";
    }
}

TEST_F(SoundTableTest, TheMusicLoopsWithoutAClickAtTheSeam) {
    auto table = load();
    ASSERT_TRUE(table && table->bg);
    const auto& s = table->bg->samples();
    // Every note has faded out by the end and none has begun at the start.
    EXPECT_LT(std::abs(s.front()), 0.01f);
    // In a loop the last sample is followed by the first. With both within 0.01 of zero, the jump
    // between them stays under 0.02.
    EXPECT_LT(std::abs(s.back()), 0.01f);
}

// Bad tables, each in a folder of its own; the error names the file and the clip.
struct BadTable {
    const char* name;
    const char* table;
    // A piece of text the error must contain, not the whole message.
    const char* expected;
    friend void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }
};

class BadSoundTableTest : public AudioFixture, public testing::WithParamInterface<BadTable> {};

TEST_P(BadSoundTableTest, IsRefusedWithTheFileAndTheClip) {
    const BadTable& c = GetParam();
    testing_support::TempDir dir;
    dir.write("sounds/ok.json",
              R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})");
    // Differs from ok.json only in its negative frequency, so a table naming it fails because of
    // that note and not because of its own form.
    dir.write("sounds/bad.json",
              R"({"notes": [{"wave": "sine", "frequency": -1, "duration": 0.1}]})");
    dir.write("table.json", c.table);
    engine::Catalogue catalogue;
    catalogue.addResource(SoundTable::kResourcePath, {"table.json", SoundTable::kKind});
    // A second Assets over the temporary folder, on the same engine; the fixture's own still reads
    // the shipped files.
    engine::Assets local(*eng, dir.path(), catalogue);
    registerAudioAssetKinds(local);
    std::string error;
    EXPECT_FALSE(local.loadAs<SoundTable>(SoundTable::kResourcePath, &error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Holds also when the fault lies deeper: for BadSound the error must name both
    // notes[0].frequency and the table that led there.
    EXPECT_NE(error.find("table.json"), std::string::npos) << error;
}

// OutsideTheFolder is refused for the form of its path, before it matters whether such a file
// exists. InvalidJson breaks off after the colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSoundTableTest,
    testing::Values(BadTable{"NotAnObject", R"(["sounds/ok.json"])", "expected an object"},
                    BadTable{"UnknownClip", R"({"klick": "sounds/ok.json"})", "klick: not a clip"},
                    BadTable{"NotAPath", R"({"click": 3})", "click: expected the path"},
                    BadTable{"MissingFile", R"({"wrong": "sounds/none.json"})", "sounds/none.json"},
                    BadTable{"OutsideTheFolder", R"({"wrong": "../secret.json"})",
                             "not a relative path"},
                    BadTable{"BadSound", R"({"correct": "sounds/bad.json"})", "notes[0].frequency"},
                    BadTable{"InvalidJson", R"({"correct": )", "invalid JSON"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SoundTableTest, ALeftOutOrNullClipIsMissingNotAnError) {
    testing_support::TempDir dir;
    dir.write("sounds/ok.json",
              R"({"notes": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})");
    // Covers three states at once: "click" has a path, "bg" is null and "wrong" is not mentioned.
    // The last two must load alike, as null clips.
    dir.write("table.json", R"({"click": "sounds/ok.json", "bg": null})");
    engine::Catalogue catalogue;
    catalogue.addResource(SoundTable::kResourcePath, {"table.json", SoundTable::kKind});
    engine::Assets local(*eng, dir.path(), catalogue);
    registerAudioAssetKinds(local);
    std::string error;
    auto table = local.loadAs<SoundTable>(SoundTable::kResourcePath, &error);
    ASSERT_TRUE(table) << error;
    EXPECT_TRUE(table->click);
    EXPECT_FALSE(table->bg);
    EXPECT_FALSE(table->wrong);
}

}  // namespace
