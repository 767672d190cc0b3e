#include "platform/engine/core/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::Trace;

struct MemoryCase {
    const char* name;
    Trace::Memory memory;
    std::size_t keptAfterTen;      // of 10 events written
    std::size_t keptAfterForget;   // after forgetBefore(7)
};

// The file and the listeners get every event whatever is kept in memory.
TEST(TraceTest, MemoryKeepsWhatItIsAskedToAndTheFileEverything) {
    const MemoryCase cases[] = {
        {"all", Trace::Memory::All, 10, 10},
        {"window", Trace::Memory::Window, 10, 3},
        {"none", Trace::Memory::None, 0, 0},
    };
    for (const MemoryCase& c : cases) {
        const auto file = std::filesystem::path(testing::TempDir()) /
                          ("trace_" + std::to_string(::getpid()) + "_" + c.name + ".jsonl");
        int told = 0;
        {
            Trace trace;
            trace.setMemory(c.memory);
            ASSERT_TRUE(trace.openFile(file));
            trace.written.subscribe([&](const nlohmann::ordered_json& e) { told += e["kind"] == "e"; });
            for (int i = 0; i < 10; ++i) trace.write("e", {{"i", i}});
            EXPECT_EQ(trace.count(), 10u) << c.name;
            EXPECT_EQ(trace.events().size(), c.keptAfterTen) << c.name;
            trace.forgetBefore(7);
            EXPECT_EQ(trace.events().size(), c.keptAfterForget) << c.name;
            if (c.keptAfterForget) {
                EXPECT_EQ(trace.at(trace.firstKept())["i"], static_cast<int>(10 - c.keptAfterForget)) << c.name;
                EXPECT_EQ(trace.at(9)["i"], 9) << c.name;
            }
        }
        EXPECT_EQ(told, 10) << c.name;
        std::ifstream in(file);
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        EXPECT_EQ(lines, 10) << c.name;
        std::filesystem::remove(file);
    }
}

// A window nobody moves on stays bounded.
TEST(TraceTest, AWindowHoldsAtMostItsBound) {
    Trace trace;
    trace.setMemory(Trace::Memory::Window);
    for (std::size_t i = 0; i < Trace::kMaxWindow + 100; ++i) trace.write("e", {{"i", i}});
    EXPECT_EQ(trace.events().size(), Trace::kMaxWindow);
    EXPECT_EQ(trace.firstKept(), 100u);
    EXPECT_EQ(trace.events().front()["i"], 100);
}

}  // namespace
