// The analytics queue file left by an earlier run: opened, one batch taken
// and acknowledged, a new event added, and the file rewritten; the rewritten
// file must open again with nothing to complain of.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/services/event_queue.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fuzz::scratch() / "queue";
    std::error_code ec;
    // Files from the previous input would make the result depend on the order of inputs. The error
    // code form keeps a missing folder, as on the first input, from throwing.
    fs::remove_all(dir, ec);
    const fs::path file = dir / "analytics_queue.jsonl";
    fuzz::writeFile(file, fuzz::text(data, size));
    std::vector<std::string> problems;
    services::EventQueueLimits limits;
    limits.maxEvents = 50;
    limits.maxBytes = 64 * 1024;
    auto queue = services::EventQueue::open(file, limits, problems);
    // Refusing the input is an allowed outcome; only a file the queue wrote itself must open.
    if (!queue) return 0;
    std::string error;
    // Builds the event that reports how many events were dropped.
    auto batch = queue->beginBatch(8, 16 * 1024, [](std::uint64_t count) {
        return nlohmann::json{{"event", "analytics_events_dropped"},
                              {"properties", {{"count", count}}}};
    });
    if (!batch.empty()) queue->endBatch(true, error);
    queue->append(nlohmann::json{{"event", "fuzz"}, {"uuid", "u"}, {"timestamp", "t"},
                                 {"properties", nlohmann::json::object()}},
                  error);
    // Taken after the batch and the append, this is the count the reopened file must match.
    const std::size_t held = queue->size();
    if (!queue->compact(error)) return 0;
    // Lets go of the first queue before the same file is opened again.
    queue.reset();
    // Complaints about the fuzzed input are expected, so only those about the rewritten file may
    // count.
    problems.clear();
    auto again = services::EventQueue::open(file, limits, problems);
    if (!again || !problems.empty() || again->size() != held) {
        fprintf(stderr, "fuzz: the rewritten queue does not open as it was written\n");
        for (const auto& p : problems) fprintf(stderr, "  %s\n", p.c_str());
        // Aborting is what makes libFuzzer report the input as a failure.
        std::abort();
    }
    return 0;
}
