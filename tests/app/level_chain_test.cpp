// Every shipped level played in a row, as a player plays them: one headless
// run on a fresh store goes through the whole play order by the levels'
// solution scripts, each level's Next leading into the next. Autoplay starts
// every level in a run of its own; this run carries whatever one level leaves
// behind into the next, and meets what only comes between levels (the rate
// popup over the levels of levelRate).
//
// Every shipped level chains: none is left out. A level whose solution could
// not be played after the others would be named here with the reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_run_support.h"

namespace {

using json = nlohmann::json;
using testing_support::eventsWith;
using testing_support::Trace;

class LevelChainTest : public testing_support::GameRunTest {};

// Where in `trace` the first event with `fields` at or after `from` is; the
// trace's size when there is none.
std::size_t find(const Trace& trace, const json& fields, std::size_t from) {
    for (std::size_t i = from; i < trace.size(); ++i)
        if (!eventsWith({trace[i]}, fields).empty()) return i;
    return trace.size();
}

TEST_F(LevelChainTest, EveryShippedLevelIsSolvedInStageOrderInOneRun) {
    const std::vector<std::string> levels = testing_support::shippedLevels();
    ASSERT_GE(levels.size(), 2u);
    const std::vector<int> rateAt = testing_support::rateLevels();
    ASSERT_FALSE(rateAt.empty()) << "the main scene's level manager names no rate level";

    json steps = testing_support::chainedLevels(levels, 0, levels.size());
    steps.push_back({{"quit", true}});
    write("chain.json", steps.dump());
    write("settings.json", R"({"minLoadingTime": 0})");
    const auto r = testing_support::runGame("--headless --max-seconds 600 --script '" + path("chain.json") +
                                            "' --trace '" + path("chain.jsonl") + "' --settings '" +
                                            path("settings.json") + "' " + dataArg());
    const Trace trace = readTrace("chain.jsonl");
    std::string stopped;
    for (const json& e : eventsWith(trace, {{"kind", "script"}}))
        if (e.contains("error")) stopped = "script step " + e["step"].dump() + ": " + e["error"].get<std::string>();
    EXPECT_EQ(r.status, 0) << stopped << "\n" << r.output;

    // Each level starts at its position and completes before the next starts;
    // the rate popup stands over the levels of levelRate (never the first, which
    // is not reached by a Next) and is gone before their moves.
    std::size_t at = 0;
    for (std::size_t i = 0; i <= levels.size(); ++i) {
        const std::size_t before = at;
        json started = {{"kind", "level"}, {"action", "started"}, {"index", i}};
        if (i < levels.size()) started["key"] = levels[i];
        at = find(trace, started, at);
        ASSERT_LT(at, trace.size()) << "position " << i << (i < levels.size() ? " (" + levels[i] + ")" : "")
                                    << " did not start after the level before it; " << stopped;
        const bool rateDue = i > 0 && std::find(rateAt.begin(), rateAt.end(), static_cast<int>(i) + 1) != rateAt.end();
        const std::size_t rateShown = find(trace, {{"kind", "popup"}, {"name", "RatePopup"}, {"action", "show"}}, before);
        EXPECT_EQ(rateShown < at, rateDue) << "the rate popup on the way into position " << i;
        if (i == levels.size()) break;
        const std::size_t completed =
            find(trace, {{"kind", "level"}, {"action", "completed"}, {"index", i}, {"key", levels[i]}}, at);
        ASSERT_LT(completed, trace.size()) << levels[i] << " (position " << i << ") was not solved by its solution "
                                           << "after the levels before it; " << stopped;
        if (rateDue) {
            const std::size_t hidden =
                find(trace, {{"kind", "popup"}, {"name", "RatePopup"}, {"action", "hide"}}, rateShown);
            EXPECT_LT(hidden, completed) << "the rate popup over " << levels[i] << " was still up when it was solved";
        }
        at = completed;
    }
    for (const json& e : eventsWith(trace, {{"kind", "log"}, {"level", "error"}}))
        ADD_FAILURE() << "logged an error: " << e["text"].get<std::string>();
}

}  // namespace
