/*
 * Checks that an install id is made once and then read back from the preferences, that a stored
 * value which is no UUID is replaced and reported, and that generated ids are well-formed and
 * unique even across fork(). ensureInstallId() returns the id and gives any trouble through its
 * second argument, which stays empty when all went well.
 */
#include "platform/services/install_id.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/engine/prefs/prefs.h"
#include "platform/services/event_ids.h"

namespace fs = std::filesystem;

namespace {

TEST(InstallId, IsMadeOnceSavedAtOnceAndKept) {
    fs::path dir = fs::path(testing::TempDir()) / "install_id_kept";
    fs::remove_all(dir);
    std::string id;
    {
        auto prefs = engine::Preferences::open(dir);
        std::string problem;
        id = services::ensureInstallId(*prefs, problem);
        EXPECT_TRUE(services::isUuid(id)) << id;
        EXPECT_EQ(problem, "");
        EXPECT_FALSE(prefs->dirty()) << "saved at once, not at the next flush";
    }
    auto prefs = engine::Preferences::open(dir);
    std::string problem;
    // These preferences were opened anew from the directory, so an equal id must have come from
    // disk.
    EXPECT_EQ(services::ensureInstallId(*prefs, problem), id);
    EXPECT_EQ(problem, "");
    fs::remove_all(dir);
}

TEST(InstallId, AStoredValueThatIsNoIdIsReplacedAndSaid) {
    engine::Preferences prefs;
    prefs.setString(services::kInstallIdKey, "player@example.com");
    std::string problem;
    std::string id = services::ensureInstallId(prefs, problem);
    EXPECT_TRUE(services::isUuid(id));
    EXPECT_EQ(prefs.getString(services::kInstallIdKey), id);
    // The report names the key whose value was replaced.
    EXPECT_NE(problem.find("\"analytics_install_id\""), std::string::npos) << problem;
}

TEST(EventIds, AreRandomVersionFourUuids) {
    std::string a = services::makeUuid(), b = services::makeUuid();
    EXPECT_NE(a, b);
    EXPECT_TRUE(services::isUuid(a));
    // In the 8-4-4-4-12 layout, index 14 is the version digit and index 19 the variant digit,
    // which is one of 8, 9, a or b.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
    EXPECT_FALSE(services::isUuid("not-a-uuid"));
    EXPECT_EQ(services::isoUtcTime(1767000000123), "2025-12-29T09:20:00.123Z");
}

// A forked child must not repeat its parent's ids (nor another child's).
TEST(EventIds, AForkedChildMakesIdsOfItsOwn) {
    services::makeUuid();  // the parent's generator is under way
    std::set<std::string> seen;
    for (int child = 0; child < 3; ++child) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string id = services::makeUuid();
            ssize_t n = ::write(fds[1], id.data(), id.size());
            // _exit skips the exit handlers and stream buffers inherited from the parent, so the
            // child cannot run the test program's shutdown or repeat its output. Success is judged
            // in the parent, by the bytes read.
            _exit(n == static_cast<ssize_t>(id.size()) ? 0 : 1);
        }
        ::close(fds[1]);
        // Larger than the 36 characters of an id, so that an overlong one would show in the count.
        char buffer[64] = {};
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Checked only after both the pipe end is closed and the child is reaped, since a failed
        // ASSERT leaves the test at once.
        ASSERT_EQ(n, 36);
        EXPECT_TRUE(seen.insert(std::string(buffer, 36)).second) << "child " << child;
    }
    EXPECT_TRUE(seen.insert(services::makeUuid()).second) << "the parent's next id";
}

}  // namespace
