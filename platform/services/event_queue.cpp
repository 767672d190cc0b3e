/*
 * Holds events in memory and, when given a path, journals each change to a file as one JSON line:
 * an event, an ack of sent ones, or a drop. Opening replays those lines to rebuild the queue.
 * append adds at the back, beginBatch marks a run of entries at the front as being sent, and
 * endBatch must release or remove them before another batch can start. The queue's public methods
 * share this state under mutex_; compact lets go of it while it writes a fresh file, and tail_
 * gathers the lines written meanwhile.
 */
#include "platform/services/event_queue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

#include "platform/services/atomic_file.h"

namespace services {
namespace {

using Json = nlohmann::json;

// A header with another number puts the whole file aside on load, so changing this gives up the
// events stored by earlier runs.
constexpr int kFormat = 1;
// Our lines nest four deep at most ({"event":{"properties":{"$set":{}}}}).
constexpr int kMaxNesting = 16;
// Leaves room around the largest event for the line's own fields.
constexpr std::size_t kMaxLineBytes = EventQueue::kMaxEventBytes + 64 * 1024;
// Problems listed one by one before the rest are only counted.
constexpr int kProblemsListed = 5;

// Writes without indentation, and newlines inside strings come out escaped, so one event always
// stays on one line of the file.
std::string dumpSafe(const Json& j) {
    // Game text may hold broken UTF-8; it must not stop the line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Non-negative numbers may be stored as signed or unsigned, and both pass; -1 and 3.0 do not.
bool isCount(const Json& j) {
    return j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0);
}

// A write may take only part of the data, so the loop goes on from there. On false, some bytes may
// already be in the file.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What one line of the file says.
struct Line {
    enum class Kind { Event, Ack, Drop } kind = Kind::Event;
    std::uint64_t seq = 0;
    bool report = false;
    // Tells a missing count from a count of 0, which must reset the one held so far.
    bool hasPending = false;
    std::uint64_t pending = 0;
    Json event;
    // The numbers an Ack or Drop line removes; empty for an Event.
    std::vector<std::uint64_t> seqs;
};

// Reads a list of sequence numbers; false with `why` naming the field.
bool readSeqs(const Json& j, const char* field, std::vector<std::uint64_t>& out, std::string& why) {
    // On failure out may already hold the numbers before the bad one, so the caller must discard
    // the line.
    if (!j.is_array()) {
        why = std::string("\"") + field + "\" is not a list";
        return false;
    }
    for (const auto& v : j) {
        if (!isCount(v)) {
            why = std::string("\"") + field + "\" holds something other than a sequence number";
            return false;
        }
        out.push_back(v.get<std::uint64_t>());
    }
    return true;
}

bool readPending(const Json& j, Line& line, std::string& why) {
    auto it = j.find("pendingDrops");
    // The field is optional: without it hasPending stays false and the count so far stands.
    if (it == j.end()) return true;
    if (!isCount(*it)) {
        why = "\"pendingDrops\" is not a count";
        return false;
    }
    line.hasPending = true;
    line.pending = it->get<std::uint64_t>();
    return true;
}

// append applies this same check before storing, so what it accepts also passes when the file is
// read back. Further fields are allowed.
bool readEvent(const Json& ev, std::string& why) {
    if (!ev.is_object()) {
        why = "\"event\" is not an object";
        return false;
    }
    for (const char* field : {"event", "uuid", "timestamp"}) {
        auto it = ev.find(field);
        if (it == ev.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            why = std::string("\"event\".\"") + field + "\" is missing or not a text";
            return false;
        }
    }
    auto props = ev.find("properties");
    if (props == ev.end() || !props->is_object()) {
        why = "\"event\".\"properties\" is missing or not an object";
        return false;
    }
    return true;
}

// Parses one line; false with `why` (naming the field) when it cannot be used.
bool parseLine(std::string_view text, Line& line, std::string& why) {
    // Length and nesting are tested on the raw text, before the parser builds anything from it.
    if (text.size() > kMaxLineBytes) {
        why = "longer than " + std::to_string(kMaxLineBytes) + " bytes";
        return false;
    }
    if (jsonNestingDepth(text, kMaxNesting) > kMaxNesting) {
        why = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return false;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // "seq" is looked for first, so a line holding it is read as an event even if "ack" or "drop"
    // is there too. Zero is refused, as numbering starts at 1.
    if (auto seq = j.find("seq"); seq != j.end()) {
        if (!isCount(*seq) || seq->get<std::uint64_t>() == 0) {
            why = "\"seq\" is not a sequence number";
            return false;
        }
        line.kind = Line::Kind::Event;
        line.seq = seq->get<std::uint64_t>();
        if (auto report = j.find("report"); report != j.end()) {
            if (!report->is_boolean()) {
                why = "\"report\" is not true or false";
                return false;
            }
            line.report = report->get<bool>();
        }
        if (!readPending(j, line, why)) return false;
        auto ev = j.find("event");
        if (ev == j.end()) {
            why = "\"event\" is missing";
            return false;
        }
        if (!readEvent(*ev, why)) return false;
        line.event = std::move(*ev);
        return true;
    }
    if (auto ack = j.find("ack"); ack != j.end()) {
        line.kind = Line::Kind::Ack;
        return readSeqs(*ack, "ack", line.seqs, why);
    }
    if (auto drop = j.find("drop"); drop != j.end()) {
        line.kind = Line::Kind::Drop;
        if (!readSeqs(*drop, "drop", line.seqs, why)) return false;
        return readPending(j, line, why);
    }
    why = "has none of \"seq\", \"ack\" or \"drop\"";
    return false;
}

// Checks the first line; false with `why` naming the field.
bool parseHeader(std::string_view text, std::uint64_t& pending, std::string& why) {
    if (text.size() > 1024 || jsonNestingDepth(text, kMaxNesting) > kMaxNesting) {
        why = "line 1 is not a queue header";
        return false;
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        why = "line 1 is not a JSON object";
        return false;
    }
    auto format = j.find("format");
    // Nothing after the header is read unless the format matches, as the meaning of the lines
    // depends on it.
    if (format == j.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat) {
        why = "line 1: \"format\" is not " + std::to_string(kFormat);
        return false;
    }
    auto p = j.find("pendingDrops");
    if (p == j.end() || !isCount(*p)) {
        why = "line 1: \"pendingDrops\" is missing or not a count";
        return false;
    }
    pending = p->get<std::uint64_t>();
    return true;
}

}  // namespace

// Counts open brackets outside strings without checking that the text is valid JSON:
// {"a":"[","b":[1]} gives 2. It stops at the first level above the limit, so a larger result means
// "too deep", not the full depth.
int jsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closing bracket must not take the depth below zero, or later levels
                // would be undercounted.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

EventQueue::EventQueue(std::filesystem::path file, EventQueueLimits limits)
    : file_(std::move(file)), limits_(limits) {}

EventQueue::~EventQueue() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<EventQueue> EventQueue::open(const std::filesystem::path& file,
                                             EventQueueLimits limits,
                                             std::vector<std::string>& problems) {
    std::unique_ptr<EventQueue> queue(new EventQueue(file, limits));
    // With an empty path nothing is read, and writeLocked reports success without writing.
    if (!file.empty()) queue->load(problems);
    return queue;
}

// Replays the file into held, puts the survivors into entries_, then opens the file for appending.
// It takes no lock, since open() has not yet handed the queue to anyone. Trouble goes into
// problems and does not stop the queue from working in memory.
void EventQueue::load(std::vector<std::string>& problems) {
    const std::string name = file_.string();
    std::error_code ec;
    if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        problems.push_back(file_.parent_path().string() +
                           ": cannot create the folder: " + ec.message() +
                           "; events are kept in memory only");
        fileBroken_ = true;
        return;
    }
    // A leftover of a rewrite that was cut short; the file itself is whole.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    std::filesystem::remove(temp, ec);

    std::string text;
    bool setAside = false;
    std::string whyAside;
    // Something that is not a file (a folder, a FIFO) holds no queue, and
    // opening a FIFO to append would wait for a reader for ever.
    const auto kind = std::filesystem::symlink_status(file_, ec).type();
    // symlink_status sees the link itself and status follows it, so a link to a regular file is
    // still accepted.
    const bool notAFile = !ec && kind != std::filesystem::file_type::not_found &&
                          kind != std::filesystem::file_type::regular &&
                          std::filesystem::status(file_, ec).type() != std::filesystem::file_type::regular;
    // For a missing file this sets ec, both branches on size are skipped, and the queue starts
    // with empty text.
    auto size = notAFile ? std::uintmax_t(0) : std::filesystem::file_size(file_, ec);
    if (notAFile) {
        setAside = true;
        whyAside = kind == std::filesystem::file_type::directory ? "is a folder, not a file"
                   : kind == std::filesystem::file_type::fifo    ? "is a FIFO, not a file"
                                                                 : "is not a file";
    } else if (!ec && size > kMaxFileBytes) {
        setAside = true;
        whyAside = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else if (!ec) {
        std::string error;
        auto read = readWholeFile(file_, error);
        if (!read) {
            problems.push_back(error + "; events are kept in memory only");
            fileBroken_ = true;
            return;
        }
        text = std::move(*read);
    }

    // A last line without its newline was being written when the run ended.
    std::size_t whole = text.rfind('\n');
    // For "abc\nde" the last newline is at 3, so whole is 4 and the two bytes after it are cut.
    whole = whole == std::string::npos ? 0 : whole + 1;
    bool torn = whole < text.size();
    text.resize(whole);

    // Keyed by sequence number, so acks and drops find their events and the rest come out in
    // order.
    std::map<std::uint64_t, Entry> held;
    std::uint64_t pending = 0;
    std::uint64_t lastSeq = 0;
    int skipped = 0;
    if (!setAside && !text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view first(text.data(), end);
        // Without a good header the lines below cannot be relied on, so the whole file goes aside;
        // a bad line further down costs only itself.
        if (!parseHeader(first, pending, whyAside)) {
            setAside = true;
        } else {
            std::size_t at = end + 1;
            int lineNo = 1;
            while (at < text.size()) {
                end = text.find('\n', at);
                std::string_view lineText(text.data() + at, end - at);
                at = end + 1;
                ++lineNo;
                if (lineText.empty()) continue;
                Line line;
                std::string why;
                if (!parseLine(lineText, line, why)) {
                    if (++skipped <= kProblemsListed)
                        problems.push_back(name + ": line " + std::to_string(lineNo) + ": " + why +
                                           "; the line is skipped");
                    continue;
                }
                switch (line.kind) {
                    case Line::Kind::Event: {
                        // lastSeq stays even after its event is acked, so a repeated line cannot
                        // bring back an event that was already sent.
                        if (line.seq <= lastSeq || held.count(line.seq)) {
                            if (++skipped <= kProblemsListed)
                                problems.push_back(name + ": line " + std::to_string(lineNo) +
                                                   ": \"seq\" " + std::to_string(line.seq) +
                                                   " is not above the one before; the line is skipped");
                            continue;
                        }
                        lastSeq = line.seq;
                        Entry e;
                        e.seq = line.seq;
                        e.report = line.report;
                        e.event = std::make_shared<const std::string>(dumpSafe(line.event));
                        // Counts the line as rewritten from the entry, plus its newline, so bytes_
                        // is compared with the limits on the same footing as in append.
                        e.bytes = eventLine(e, nullptr).size() + 1;
                        held.emplace(e.seq, std::move(e));
                        if (line.hasPending) pending = line.pending;
                        break;
                    }
                    case Line::Kind::Ack:
                        // Erasing a number that is not held does nothing, so an ack for a skipped
                        // event line is harmless.
                        for (auto s : line.seqs) held.erase(s);
                        break;
                    case Line::Kind::Drop:
                        for (auto s : line.seqs) held.erase(s);
                        // The count in a line is a total, not an increment, so the latest one
                        // simply replaces the earlier.
                        if (line.hasPending) pending = line.pending;
                        break;
                }
            }
        }
    }
    if (skipped > kProblemsListed)
        problems.push_back(name + ": " + std::to_string(skipped - kProblemsListed) +
                           " more lines skipped");

    if (setAside) {
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        // The result is not checked here: if the rename fails, the open below empties the file
        // instead.
        std::filesystem::rename(file_, aside, ec);
        problems.push_back(name + ": " + whyAside + "; the file is set aside as " +
                           aside.filename().string() + " and the queue starts empty");
        held.clear();
        pending = 0;
        text.clear();
    }

    // Reports go to the front, where beginBatch looks for one; within each group the order stays
    // by sequence number.
    for (auto& [seq, e] : held)
        if (e.report) entries_.push_back(e);
    for (auto& [seq, e] : held)
        if (!e.report) entries_.push_back(e);
    for (const auto& e : entries_) bytes_ += e.bytes;
    // Numbers of removed events are not used again: if 7 was the last seen and all are acked, the
    // next is 8.
    nextSeq_ = std::max(lastSeq, held.empty() ? 0 : held.rbegin()->first) + 1;
    pendingDrops_ = pending;

    if (torn && !setAside) {
        // Cut the torn line off, so that the next line does not join it.
        if (::truncate(file_.c_str(), static_cast<off_t>(whole)) != 0) fileBroken_ = true;
    }
    // A file set aside but still there (the rename failed) is started over.
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | (setAside ? O_TRUNC : 0);
    // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting. O_APPEND
    // puts each write at the end.
    fd_ = ::open(file_.c_str(), flags, 0644);
    if (fd_ < 0) {
        problems.push_back(name + ": cannot be opened for writing: " + std::strerror(errno) +
                           "; events are kept in memory only");
        fileBroken_ = true;
        return;
    }
    fileBytes_ = text.size();
    std::string error;
    // A new or emptied file needs its header before any event line, or the next load would put it
    // aside.
    if (text.empty() && !writeLocked(header(), error))
        problems.push_back(error + "; events are kept in memory only");
    // Skipped lines stay in the file until it is rewritten.
    if (skipped > 0) rewriteWanted_ = true;

    // Limits lowered since the last run: the oldest go, counted like any drop.
    std::vector<std::uint64_t> dropped;
    while (entries_.size() > limits_.maxEvents || bytes_ > limits_.maxBytes) {
        // Reports are not dropped, so the limits may stay exceeded when only they remain.
        if (!dropOldestLocked(dropped)) break;
    }
    if (!dropped.empty()) writeLocked(dropLine(dropped), error);
}

std::string EventQueue::header() const {
    return "{\"format\":" + std::to_string(kFormat) +
           ",\"pendingDrops\":" + std::to_string(pendingDrops_) + "}\n";
}

// The stored event is already JSON text and is pasted in as it is. The newline is left to the
// caller, and a null pendingDrops leaves that field out.
std::string EventQueue::eventLine(const Entry& entry, const std::uint64_t* pendingDrops) {
    std::string line = "{\"seq\":" + std::to_string(entry.seq);
    if (entry.report) line += ",\"report\":true";
    if (pendingDrops) line += ",\"pendingDrops\":" + std::to_string(*pendingDrops);
    line += ",\"event\":";
    line += *entry.event;
    line += '}';
    return line;
}

// Call it after the drops are counted, as it writes the new total: dropping 4 and 5 from a count
// of 0 gives {"drop":[4,5],"pendingDrops":2}.
std::string EventQueue::dropLine(const std::vector<std::uint64_t>& dropped) const {
    std::string line = "{\"drop\":[";
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (i) line += ',';
        line += std::to_string(dropped[i]);
    }
    line += "],\"pendingDrops\":" + std::to_string(pendingDrops_) + "}\n";
    return line;
}

// Expects mutex_ to be held, except in load. During a compaction the text is also kept in tail_
// for the new file, so a failure on the old file then still returns true.
bool EventQueue::writeLocked(const std::string& text, std::string& error) {
    if (file_.empty()) return true;
    if (compacting_) tail_ += text;
    if (fileBroken_ || fd_ < 0) {
        // A cut line in the file would swallow the next one: wait for the rewrite.
        error = file_.string() + ": the file needs rewriting before it takes more lines";
        return compacting_;
    }
    if (!writeAll(fd_, text.data(), text.size())) {
        error = file_.string() + ": write failed: " + std::strerror(errno);
        // The failed write may have left part of a line, so nothing more is appended until compact
        // replaces the file.
        fileBroken_ = true;
        return compacting_;
    }
    fileBytes_ += text.size();
    return true;
}

bool EventQueue::dropOldestLocked(std::vector<std::uint64_t>& dropped) {
    // The first inFlight_ entries are being sent and must stay in place, as endBatch removes them
    // by position. Reports are passed over because they carry the count of earlier drops.
    for (std::size_t i = inFlight_; i < entries_.size(); ++i) {
        if (entries_[i].report) continue;
        dropped.push_back(entries_[i].seq);
        bytes_ -= entries_[i].bytes;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        ++pendingDrops_;
        ++droppedTotal_;
        return true;
    }
    return false;
}

// Refused and Dropped mean the event is not held. NotWritten means it is queued in memory and can
// still be sent, but its line did not reach the file.
EventQueue::AppendResult EventQueue::append(const Json& event, std::string& error) {
    std::string why;
    if (!readEvent(event, why)) {
        error = "the event is refused: " + why;
        return AppendResult::Refused;
    }
    std::string text = dumpSafe(event);
    // The 64 bytes cover what eventLine adds: at most 38 with a 20-digit sequence number and the
    // newline.
    if (text.size() + 64 > kMaxEventBytes) {
        error = "the event is " + std::to_string(text.size()) + " bytes long, above the limit of " +
                std::to_string(kMaxEventBytes);
        return AppendResult::Refused;
    }
    Entry entry;
    entry.event = std::make_shared<const std::string>(std::move(text));
    std::lock_guard lock(mutex_);
    // The number is taken under the lock but used up only once the event is sure to enter, further
    // down.
    entry.seq = nextSeq_;
    std::string line = eventLine(entry, nullptr);
    line += '\n';
    entry.bytes = line.size();

    std::vector<std::uint64_t> dropped;
    while (entries_.size() + 1 > limits_.maxEvents || bytes_ + entry.bytes > limits_.maxBytes) {
        if (dropOldestLocked(dropped)) continue;
        // Everything older is being sent: the newcomer is the one that goes.
        ++pendingDrops_;
        ++droppedTotal_;
        std::string ignored;
        // Needed even when no older event was dropped: {"drop":[],"pendingDrops":3} still records
        // the raised count.
        writeLocked(dropLine(dropped), ignored);
        error = "the queue is full and every older event is being sent";
        return AppendResult::Dropped;
    }
    ++nextSeq_;
    // The drops and the new event go out in one text, drops first, so a replay makes room in the
    // same order.
    std::string out = dropped.empty() ? std::string() : dropLine(dropped);
    out += line;
    bytes_ += entry.bytes;
    entries_.push_back(std::move(entry));
    return writeLocked(out, error) ? AppendResult::Queued : AppendResult::NotWritten;
}

// Returns copies of the front entries and leaves the originals queued until endBatch. An empty
// result means there is nothing to send or a batch is still out.
std::vector<EventQueue::Entry> EventQueue::beginBatch(
    std::size_t maxEvents, std::size_t maxBytes,
    const std::function<Json(std::uint64_t)>& makeReport) {
    std::lock_guard lock(mutex_);
    if (inFlight_ > 0) return {};
    bool reportHeld = !entries_.empty() && entries_.front().report;
    // One report is held at a time; drops counted while it waits go into a later one.
    if (pendingDrops_ > 0 && !reportHeld && makeReport) {
        Entry report;
        report.seq = nextSeq_++;
        report.report = true;
        report.event = std::make_shared<const std::string>(dumpSafe(makeReport(pendingDrops_)));
        // Cleared before the line is built, so the line that stores the report also records a
        // count of 0. After 3 drops, makeReport gets 3, and a replay finds the report without
        // counting those drops again.
        pendingDrops_ = 0;
        std::string line = eventLine(report, &pendingDrops_);
        line += '\n';
        report.bytes = line.size();
        bytes_ += report.bytes;
        entries_.push_front(std::move(report));
        std::string ignored;
        writeLocked(line, ignored);
    }
    std::vector<Entry> out;
    std::size_t total = 0;
    for (const auto& e : entries_) {
        if (out.size() >= maxEvents) break;
        // The first entry is taken whatever its size, or one larger than maxBytes would block the
        // queue. With a limit of 100, entries of 80 and 30 give a batch of just the first.
        if (!out.empty() && total + e.bytes > maxBytes) break;
        out.push_back(e);
        total += e.bytes;
    }
    inFlight_ = out.size();
    return out;
}

// With remove false the entries stay at the front and the next batch offers them again.
bool EventQueue::endBatch(bool remove, std::string& error) {
    std::lock_guard lock(mutex_);
    if (inFlight_ == 0) return true;
    std::size_t n = inFlight_;
    inFlight_ = 0;
    if (!remove) return true;
    std::string line = "{\"ack\":[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) line += ',';
        // The batch is still the first n entries: drops begin after it, appends go to the back,
        // and a report is put in front only when no batch is out.
        line += std::to_string(entries_[i].seq);
        bytes_ -= entries_[i].bytes;
    }
    line += "]}\n";
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
    return writeLocked(line, error);
}

bool EventQueue::wantsCompaction() const {
    std::lock_guard lock(mutex_);
    if (file_.empty() || compacting_) return false;
    if (fileBroken_ || rewriteWanted_) return true;
    std::uintmax_t live = bytes_ + header().size();
    std::uintmax_t dead = fileBytes_ > live ? fileBytes_ - live : 0;
    // Rewriting waits until dead bytes exceed both 64 KiB and the live size. With 10,000 live
    // bytes, a 30-byte header and a file of 80,000, the dead part is 69,970, above 65,536, so it
    // is due.
    return dead > std::max<std::uintmax_t>(64 * 1024, bytes_);
}

// Copies the state under the lock, writes and flushes it without the lock so that append need not
// wait for the disk, then locks again to add tail_ and swap the files.
bool EventQueue::compact(std::string& error) {
    std::unique_lock lock(mutex_);
    if (file_.empty() || compacting_) return true;
    // Turns away a second compaction and makes writeLocked fill tail_ from here on.
    compacting_ = true;
    tail_.clear();
    std::vector<Entry> snapshot(entries_.begin(), entries_.end());
    // Taken under the same lock as the snapshot, so the drop count matches the entries.
    std::string text = header();
    lock.unlock();

    // In sequence order, as a reader expects; reports go first again on reading.
    std::sort(snapshot.begin(), snapshot.end(),
              [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
    for (const auto& e : snapshot) {
        text += eventLine(e, nullptr);
        text += '\n';
    }
    std::filesystem::path temp = file_;
    temp += ".tmp";
    // Returns false so that it can end each || below; once ok is false the later steps are
    // skipped.
    auto failed = [&](const char* step) {
        error = temp.string() + ": " + step + " failed: " + std::strerror(errno);
        return false;
    };
    // Made afresh: a leftover at the name is never written through.
    std::error_code gone;
    std::filesystem::remove(temp, gone);
    // Opened for appending because this descriptor takes over as fd_ after the rename.
    int fd = ::open(temp.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool ok = fd >= 0 || failed("open");
    ok = ok && (writeAll(fd, text.data(), text.size()) || failed("write"));
    ok = ok && (::fsync(fd) == 0 || failed("fsync"));

    lock.lock();
    // Lines written meanwhile go after the snapshot, in the order they came.
    ok = ok && (writeAll(fd, tail_.data(), tail_.size()) || failed("write"));
    if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
        error = file_.string() + ": rename failed: " + std::strerror(errno);
        ok = false;
    }
    if (ok) {
        // The old descriptor still refers to the replaced file, so lines written through it would
        // be lost to the next load.
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
        fileBytes_ = text.size() + tail_.size();
        fileBroken_ = false;
        rewriteWanted_ = false;
    } else {
        // The old file and fd_ stay in use, and fileBroken_ and rewriteWanted_ keep their values,
        // so a rewrite that was needed is asked for again.
        if (fd >= 0) ::close(fd);
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    compacting_ = false;
    tail_.clear();
    lock.unlock();
    // Flushes the folder entry so that the rename lasts through a crash; done after unlocking, as
    // it may be slow.
    if (ok) syncFolder(file_);
    return ok;
}

std::size_t EventQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t EventQueue::waiting() const {
    std::lock_guard lock(mutex_);
    // Leaves out the batch now being sent.
    return entries_.size() - inFlight_;
}

std::size_t EventQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::uint64_t EventQueue::pendingDrops() const {
    std::lock_guard lock(mutex_);
    return pendingDrops_;
}

std::uint64_t EventQueue::droppedTotal() const {
    std::lock_guard lock(mutex_);
    return droppedTotal_;
}

std::uintmax_t EventQueue::fileBytes() const {
    std::lock_guard lock(mutex_);
    return fileBytes_;
}

bool EventQueue::fileWritable() const {
    std::lock_guard lock(mutex_);
    // A queue without a path counts as writable, as it has no file that could fail.
    return file_.empty() || (!fileBroken_ && fd_ >= 0);
}

std::vector<EventQueue::Entry> EventQueue::entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

}  // namespace services
