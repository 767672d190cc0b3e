#pragma once
// The bounded, persisted queue of events waiting for upload. Events are
// written to one JSON Lines file before anything else happens to them, so a
// kill or a crash loses at most the line being written; they leave it only
// when the sender says the server has taken them.
//
// The file is appended to, one write per line, and rewritten whole (atomically)
// only when enough of it is dead:
//   {"format":1,"pendingDrops":0}                       the header, always first
//   {"seq":7,"event":{…}}                               an event, in upload form
//   {"seq":9,"report":true,"pendingDrops":0,"event":{…}} a report of dropped events
//   {"ack":[7,8]}                                       taken by the server: gone
//   {"drop":[3],"pendingDrops":4}                       dropped because the queue was full
// "pendingDrops" is the number of dropped events not yet reported; the last
// value read wins. A report goes out before older events.
//
// When a new event does not fit the limits, the oldest events not being sent
// are dropped and counted; the count goes out as a report event at the head
// of the next batch. Thread-safe: the main thread appends, the sender takes
// batches and compacts.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace services {

struct EventQueueLimits {
    std::size_t maxEvents = 5000;
    std::size_t maxBytes = 2 << 20;  // of the events' lines
};

class EventQueue {
public:
    // The longest event line accepted, in bytes; a longer event is refused.
    static constexpr std::size_t kMaxEventBytes = 64 * 1024;
    // A file larger than this is not read at all (it is set aside).
    static constexpr std::uintmax_t kMaxFileBytes = 256ull << 20;

    struct Entry {
        std::uint64_t seq = 0;
        // The event object's JSON text.
        std::shared_ptr<const std::string> event;
        bool report = false;
        std::size_t bytes = 0;  // of its line, newline included
    };

    // Opens `file` (created when missing) and reads what earlier runs left in
    // it. Lines that cannot be used are skipped, a file that cannot be read as
    // a queue at all is moved to "<file>.corrupt" and the queue starts empty;
    // each problem is added to `problems` as a text naming the file, the line
    // and the field. An empty `file` gives a queue kept in memory only.
    static std::unique_ptr<EventQueue> open(const std::filesystem::path& file,
                                            EventQueueLimits limits,
                                            std::vector<std::string>& problems);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    enum class AppendResult {
        Queued,        // in memory and in the file
        NotWritten,    // in memory only: the file could not be written (see error)
        Refused,       // not an object, or its line is longer than kMaxEventBytes
        Dropped,       // refused: nothing older could make room (all being sent)
    };
    // Adds one event (a JSON object with "event", "uuid", "timestamp" and
    // "properties", as a reader of the file expects). `error` says what went wrong for the
    // results other than Queued.
    AppendResult append(const nlohmann::json& event, std::string& error);

    // Marks up to `maxEvents` events (and `maxBytes` of them, at least one) as
    // being sent and returns them, a pending drop report first. When events
    // were dropped since the last report, `makeReport(count)` builds the
    // report event, which is queued at the head first. Empty when nothing is
    // waiting or a batch is already out.
    std::vector<Entry> beginBatch(std::size_t maxEvents, std::size_t maxBytes,
                                  const std::function<nlohmann::json(std::uint64_t)>& makeReport);
    // Ends the batch out: `remove` true takes its events out of the queue for
    // good; false puts them back at the head. False (with `error`) when
    // the removal could not be written; it holds in memory and the next
    // compaction writes it.
    bool endBatch(bool remove, std::string& error);

    // Whether the file holds enough dead lines (or a failed write) to be
    // rewritten; compact() rewrites it atomically. Either may be called on
    // any thread; compact() does its file work outside the lock.
    bool wantsCompaction() const;
    bool compact(std::string& error);

    std::size_t size() const;          // events held, being sent included
    std::size_t waiting() const;       // events held and not being sent
    std::size_t bytes() const;         // their lines' bytes
    std::uint64_t pendingDrops() const;
    std::uint64_t droppedTotal() const;  // dropped since this queue opened
    std::uintmax_t fileBytes() const;
    // False for a queue with a file it cannot write to now (events are then
    // kept in memory until a rewrite of the file succeeds).
    bool fileWritable() const;
    // Every event held, in the order they will be sent.
    std::vector<Entry> entries() const;
    const std::filesystem::path& file() const { return file_; }

private:
    EventQueue(std::filesystem::path file, EventQueueLimits limits);
    void load(std::vector<std::string>& problems);
    bool writeLocked(const std::string& text, std::string& error);
    // Drops the oldest entry that is not being sent or a report; false when none.
    bool dropOldestLocked(std::vector<std::uint64_t>& dropped);
    std::string dropLine(const std::vector<std::uint64_t>& dropped) const;
    static std::string eventLine(const Entry& entry, const std::uint64_t* pendingDrops);
    std::string header() const;

    const std::filesystem::path file_;
    const EventQueueLimits limits_;
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;  // reports first, then by sequence number
    std::size_t inFlight_ = 0;   // entries at the head being sent
    std::size_t bytes_ = 0;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t pendingDrops_ = 0;
    std::uint64_t droppedTotal_ = 0;
    int fd_ = -1;
    std::uintmax_t fileBytes_ = 0;
    // A write failed or was cut short: only a rewrite makes the file whole.
    bool fileBroken_ = false;
    // Skipped lines are still in the file: a rewrite would tidy it.
    bool rewriteWanted_ = false;
    bool compacting_ = false;
    std::string tail_;  // written while a compaction runs, for the new file
};

// The deepest nesting of arrays and objects in `text`, strings skipped; stops
// counting once past `limit` (a reader's guard before it parses).
int jsonNestingDepth(std::string_view text, int limit);

}  // namespace services
