/*
 * Checks whole-file replacement and reading on a real folder: a successful write leaves only the
 * new text, and a failed one leaves the old. Obstacles are made by putting folders at the
 * temporary name or at the target itself. Failures are told apart by the error text, which stays
 * empty for a file that is merely missing.
 */
#include "platform/services/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using services::readWholeFile;
using services::writeFileAtomically;

namespace {

class AtomicFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs that share the temporary folder apart.
        dir = std::filesystem::temp_directory_path() /
              ("atomic_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder is removed but not created, so the first write in a test has to make the
        // missing parents itself.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    std::string error;
    auto file = dir / "sub" / "LevelSort.txt";
    ASSERT_TRUE(writeFileAtomically(file, "a longer first text", error)) << error;
    // The second text is shorter on purpose: overwriting in place without truncating would leave
    // the tail of the first.
    ASSERT_TRUE(writeFileAtomically(file, "short", error)) << error;
    EXPECT_EQ(readWholeFile(file, error), "short");
    EXPECT_EQ(readWholeFile(file.string() + ".tmp", error), std::nullopt);
    EXPECT_EQ(readWholeFile(dir / "missing", error), std::nullopt);
    EXPECT_EQ(error, "");
}

TEST_F(AtomicFileTest, AFailedWriteLeavesWhatWasThereAndNamesTheFile) {
    // A folder with something in it at the temporary name: it cannot be
    // cleared away, so nothing is written.
    auto file = dir / "remote_config.json";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(file, "old", error)) << error;
    std::filesystem::create_directories(file.string() + ".tmp/keep");
    EXPECT_FALSE(writeFileAtomically(file, "new", error));
    EXPECT_NE(error.find("remote_config.json"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(file.string() + ".tmp/keep"));
    // A separate string, since `error` still holds the message from the failed write.
    std::string readError;
    EXPECT_EQ(readWholeFile(file, readError), "old");
}

TEST_F(AtomicFileTest, AFolderInTheFilesPlaceIsMovedAsideWithWhatItHolds) {
    auto file = dir / "remote_config.json";
    std::filesystem::create_directories(file / "keep");
    std::string error;
    // Both a folder and a missing file read as nullopt; only the folder also sets an error.
    EXPECT_EQ(readWholeFile(file, error), std::nullopt);
    EXPECT_NE(error.find("remote_config.json: is a folder"), std::string::npos) << error;
    error.clear();
    ASSERT_TRUE(writeFileAtomically(file, "new", error)) << error;
    EXPECT_EQ(readWholeFile(file, error), "new");
    EXPECT_TRUE(std::filesystem::is_directory(file.string() + ".aside/keep"));
}

}  // namespace
