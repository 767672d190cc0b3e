#include "platform/engine/core/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A run may go on for hours: the record kept in memory holds the newest
// events and stays bounded, while the trace file gets every one.
TEST(TraceTest, TheRecordInMemoryKeepsTheNewestEventsAndTheFileKeepsAll) {
    const auto file = std::filesystem::temp_directory_path() / ("bt-trace-" + std::to_string(::getpid()) + ".jsonl");
    const std::size_t many = 3 * engine::Trace::kKeptEvents + 7;
    {
        engine::Trace trace;
        ASSERT_TRUE(trace.openFile(file));
        for (std::size_t i = 0; i < many; ++i) trace.write("n", {{"i", i}});
        EXPECT_EQ(trace.eventCount(), many);
        EXPECT_GE(trace.events().size(), engine::Trace::kKeptEvents);
        EXPECT_LE(trace.events().size(), 2 * engine::Trace::kKeptEvents);
        EXPECT_EQ(trace.firstKept() + trace.events().size(), many);
        EXPECT_EQ(trace.events().front()["i"], trace.firstKept());
        EXPECT_EQ(trace.events().back()["i"], many - 1);
    }
    std::ifstream in(file);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, many);
    std::filesystem::remove(file);
}

}  // namespace
