// Recording every exchange as a text line, and replaying such a log through the same port.
#include "core/device/recording_transport.h"

#include "core/common/file_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace zomera::device {
namespace {

// Load checks each line's length against this before copying or parsing it, so an over-long line
// is rejected without being split into fields.
constexpr std::size_t kMaxReplayLineBytes = 1 << 20;  // a report is at most 64 KiB, twice that in hex
// A recording of a whole course update (about 8 MB sent in hex, as many bytes of replies) fits several times.
constexpr std::uintmax_t kMaxReplayFileBytes = 128u << 20;

// Two lowercase digits per byte, high half first: {0x0A, 0xFF} gives "0aff", and an empty span
// gives an empty string.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The inverse of Hex, accepting either case: "0aFF" gives {0x0A, 0xFF}. An odd length, or any
// character that is not a hex digit, rejects the whole text. An empty text gives an empty vector.
std::optional<std::vector<std::uint8_t>> FromHex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// Keeps only the low 16 bits and pads to four digits: 0x1A gives "001a" and 0x1234F gives "234f".
// Eight chars hold the four digits and the terminator.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

// One table serves both directions, so each kind word written by a recording is the word a replay
// reads back. "ok" and "-" are not in it, so they cannot be mistaken for a kind.
const std::pair<const char*, ErrorKind> kKindNames[] = {
    {"timeout", ErrorKind::Timeout},     {"removed", ErrorKind::Removed},     {"permission", ErrorKind::Permission},
    {"bad-reply", ErrorKind::BadReply},  {"invalid", ErrorKind::InvalidFile}, {"io", ErrorKind::Io},
    {"cancelled", ErrorKind::Cancelled}, {"busy", ErrorKind::Busy},
};

// A kind missing from the table is written as "io", so it replays as Io.
std::string KindWord(ErrorKind kind) {
    for (const auto& [word, each] : kKindNames)
        if (each == kind) return word;
    return "io";
}

// Returns nullopt for an unknown word; the callers in ParseLine fall back to Io.
std::optional<ErrorKind> KindOf(const std::string& word) {
    for (const auto& [name, kind] : kKindNames)
        if (word == name) return kind;
    return std::nullopt;
}

// Passes each call on to the real device first, then logs its outcome. A logging failure replaces
// the device's own result.
class RecordingDevice : public HidDevice {
  public:
    RecordingDevice(RecordingTransport& log, std::unique_ptr<HidDevice> inner) : log_(log), inner_(std::move(inner)) {}

    // Only a successful query is logged; a failed one leaves no line.
    Result<ReportLengths> Lengths() override {
        auto lengths = inner_->Lengths();
        if (lengths) {
            // Written in decimal, the only form ParseLengths accepts.
            Status logged = log_.Log("lengths " + std::to_string(lengths->input) + " " +
                                     std::to_string(lengths->output) + " " + std::to_string(lengths->feature));
            if (!logged) return logged.error();
        }
        return lengths;
    }
    // The report reaches the device before the line is logged, so it is sent even when logging
    // then fails. The second word is "ok" or the failure's kind, which ReplayDevice::Write returns
    // as recorded.
    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds limit) override {
        Status written = inner_->Write(report, limit);
        Status logged =
            log_.Log("write " + Hex(report) + " " + (written ? std::string("ok") : KindWord(written.error().kind)));
        // A failed log wins over the write's own status.
        return logged ? written : logged;
    }
    // Only the bytes actually read are logged, not the whole buffer. A failure is written as "-"
    // in place of the hex, which ParseLine reads as no bytes.
    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) override {
        auto read = inner_->Read(report, limit);
        Status logged = log_.Log(read ? "read " + Hex(report.first(*read)) : "read - " + KindWord(read.error().kind));
        // Even a successful read is turned into the logging error here.
        if (!logged) return logged.error();
        return read;
    }
    // Not logged; ReplayDevice's version does nothing.
    void DiscardQueuedInput() override { inner_->DiscardQueuedInput(); }
    bool IsRemoved() const override { return inner_->IsRemoved(); }
    void Cancel() override { inner_->Cancel(); }

  private:
    // A reference, so a device must not outlive the RecordingTransport that opened it.
    RecordingTransport& log_;
    std::unique_ptr<HidDevice> inner_;
};

}  // namespace

// O_TRUNC discards an earlier recording at the same path. O_CLOEXEC keeps the descriptor out of
// child processes. On failure the result is Io, carrying the path and strerror.
Result<std::unique_ptr<RecordingTransport>> RecordingTransport::Create(std::unique_ptr<HidTransport> inner,
                                                                       const std::filesystem::path& log) {
    const int descriptor = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return Error{ErrorKind::Io, "cannot write the recording " + log.string() + ": " + std::strerror(errno)};
    // Uses new because the constructor is private, where make_unique cannot reach it.
    return std::unique_ptr<RecordingTransport>(new RecordingTransport(std::move(inner), descriptor, log));
}

RecordingTransport::RecordingTransport(std::unique_ptr<HidTransport> inner, int descriptor, std::filesystem::path path)
    : inner_(std::move(inner)), descriptor_(descriptor), path_(std::move(path)) {}

// Nothing to flush: Log writes through write(2) with no buffer.
RecordingTransport::~RecordingTransport() {
    ::close(descriptor_);
}

// The lock keeps lines from concurrent devices whole and in one order.
Status RecordingTransport::Log(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Once a failure is kept, nothing more is written, so the file never holds a gap followed by
    // later lines.
    if (failure_) return *failure_;
    const std::string text = line + '\n';
    std::string_view left = text;
    while (!left.empty()) {
        // Loops until the whole line is written, since write(2) may take only part of it.
        const ssize_t written = ::write(descriptor_, left.data(), left.size());
        if (written < 0 && errno == EINTR) continue;
        // A write that takes zero bytes has no errno, so it is reported as ENOSPC.
        if (written <= 0) {
            failure_ = Error{ErrorKind::Io, "cannot write the recording " + path_.string() + ": " +
                                                std::strerror(written < 0 ? errno : ENOSPC)};
            return *failure_;
        }
        left.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Lets a caller learn, after the run, whether the recording is whole, without writing a line.
std::optional<Error> RecordingTransport::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

// Interfaces without attributes are returned but not logged, so a replay never lists them.
std::vector<HidInterfaceInfo> RecordingTransport::Enumerate() {
    auto interfaces = inner_->Enumerate();
    for (const auto& info : interfaces) {
        if (!info.attributes) continue;
        const std::string line = "interface " + info.path + " " + Hex4(info.attributes->vendorId) + " " +
                                 Hex4(info.attributes->productId) + " " + Hex4(info.attributes->version) + " " +
                                 Hex4(info.usagePage) + " " + Hex4(info.usage);
        {
            // The lock covers only the seen list and is released before Log, which takes the same
            // non-recursive mutex. Repeated enumerations write each identical line once; a path
            // whose attributes change gets another line.
            std::lock_guard lock(mutex_);
            if (std::find(seenInterfaces_.begin(), seenInterfaces_.end(), line) != seenInterfaces_.end()) continue;
            seenInterfaces_.push_back(line);
        }
        (void)Log(line);  // a failure is kept and fails the open that follows
    }
    return interfaces;
}

// Failed opens are logged too, so a replay returns the same kind for that path.
Result<std::unique_ptr<HidDevice>> RecordingTransport::Open(const std::string& path) {
    auto opened = inner_->Open(path);
    Status logged = Log("open " + path + " " + (opened ? std::string("ok") : KindWord(opened.error().kind)));
    // The log's failure comes first. Since it is kept, every later open fails the same way.
    if (!logged) return logged.error();
    if (!opened) return opened.error();
    return std::unique_ptr<HidDevice>(std::make_unique<RecordingDevice>(*this, std::move(*opened)));
}

// Not recorded; ReplayTransport answers every descriptor request with Io.
Result<std::vector<std::uint8_t>> RecordingTransport::ReportDescriptor(const std::string& path) {
    return inner_->ReportDescriptor(path);
}

// Removals are not recorded; a replay hands back a watch that never calls its callback.
std::unique_ptr<RemovalWatch> RecordingTransport::WatchRemovals(RemovalCallback onRemoved) {
    return inner_->WatchRemovals(std::move(onRemoved));
}

// The parsed log plus the replay cursor, shared by the transport and every device it opens. All
// devices therefore consume one sequence of exchanges in one order.
struct ReplayTransport::Script {
    struct Exchange {
        bool isWrite = false;
        std::vector<std::uint8_t> bytes;
        std::optional<ErrorKind> failure;
        // The log line an exchange came from, quoted when a request differs.
        int line = 0;
    };
    std::vector<HidInterfaceInfo> interfaces;
    // Keyed by path; a later open line for the same path replaces the earlier outcome.
    std::map<std::string, std::optional<ErrorKind>> opens;
    // Set by the last lengths line, left default when the log has none.
    ReportLengths lengths;
    std::vector<Exchange> exchanges;

    std::mutex mutex;
    // Index of the next exchange in exchanges that a write or read will consume.
    std::size_t next = 0;
    std::size_t requests = 0;       // writes replayed so far
    std::optional<Error> diverged;  // set at the first request that differs; every later call fails with it
};

namespace {

class ReplayDevice : public HidDevice {
  public:
    explicit ReplayDevice(std::shared_ptr<ReplayTransport::Script> script) : script_(std::move(script)) {}

    // The same lengths for every opened path.
    Result<ReportLengths> Lengths() override { return script_->lengths; }

    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds) override {
        std::lock_guard lock(script_->mutex);
        if (script_->diverged) return *script_->diverged;
        // Counts from 1 and includes the request that diverges, so the message names it.
        const std::size_t number = ++script_->requests;
        // A read waiting at the cursor means the request came before the recorded reply was taken,
        // which is a divergence.
        if (script_->next >= script_->exchanges.size() || !script_->exchanges[script_->next].isWrite)
            return Diverge("request " + std::to_string(number) + " goes beyond the recording");
        const auto& expected = script_->exchanges[script_->next++];
        // The four-iterator form also requires equal lengths, so a prefix of the recorded report
        // does not match.
        if (!std::equal(report.begin(), report.end(), expected.bytes.begin(), expected.bytes.end()))
            return Diverge("request " + std::to_string(number) + " differs from line " + std::to_string(expected.line) +
                           " of the recording");
        // A recorded failure is not a divergence: the cursor has moved past it and the replay goes
        // on.
        if (expected.failure) return Error{*expected.failure, "as recorded"};
        return {};
    }

    // Running out, or finding a write next, gives Timeout without setting diverged. Extra polling
    // reads therefore do not spoil the rest of the replay.
    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds) override {
        std::lock_guard lock(script_->mutex);
        if (script_->diverged) return *script_->diverged;
        if (script_->next >= script_->exchanges.size() || script_->exchanges[script_->next].isWrite)
            return Error{ErrorKind::Timeout, "no reply in the recording"};
        const auto& recorded = script_->exchanges[script_->next++];
        if (recorded.failure) return Error{*recorded.failure, "as recorded"};
        // Copies at most the caller's buffer size.
        const std::size_t count = std::min(recorded.bytes.size(), report.size());
        std::copy_n(recorded.bytes.begin(), count, report.begin());
        return recorded.bytes.size();
    }

    // No queue exists in a replay, and no wait to cancel, since Write and Read never block.
    void DiscardQueuedInput() override {}
    void Cancel() override {}

  private:
    // Called with the script's mutex held. Sets the error that every later Write and Read on any
    // device returns.
    Error Diverge(const std::string& why) {
        script_->diverged = Error{ErrorKind::BadReply, "replay: " + why};
        return *script_->diverged;
    }

    std::shared_ptr<ReplayTransport::Script> script_;
};

}  // namespace

namespace {

// Only digits pass, and words over six digits are rejected before stoull runs. The largest value
// it sees is 999999, so stoull cannot throw. Words after the third are ignored.
Status ParseLengths(std::istringstream& fields, ReportLengths& lengths) {
    unsigned long long values[3] = {};
    for (auto& value : values) {
        std::string word;
        fields >> word;
        if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
            return Error{ErrorKind::InvalidFile, "report lengths must be three numbers"};
        if (word.size() > 6 || std::stoull(word) > kMaxReportLength)
            return Error{ErrorKind::InvalidFile, "report length " + word + " is beyond what a HID report can be (" +
                                                     std::to_string(kMaxReportLength) + " bytes)"};
        value = std::stoull(word);
    }
    lengths = ReportLengths{values[0], values[1], values[2]};
    return {};
}

// Declared ahead so Load can call it.
Status ParseLine(const std::string& line, int number, ReplayTransport::Script& script);

}  // namespace

// Splits on '\n', numbering lines from 1. A last line without a newline is still parsed, and a
// final newline adds no empty line: for "a\nb" the lines are "a" (start 0, end 1) and "b" (start
// 2, end 3), and then start is 4.
Result<std::unique_ptr<ReplayTransport>> ReplayTransport::Load(const std::filesystem::path& log) {
    auto text = ReadInputText(log, kMaxReplayFileBytes);
    // Any read failure is reported as InvalidFile, keeping its detail.
    if (!text) return Error{ErrorKind::InvalidFile, text.error().detail};
    auto script = std::make_shared<Script>();
    std::size_t start = 0;
    for (int number = 1; start < text->size(); ++number) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const auto prefix = log.string() + ": line " + std::to_string(number);
        if (end - start > kMaxReplayLineBytes) return Error{ErrorKind::InvalidFile, prefix + " is longer than 1 MiB"};
        if (Status parsed = ParseLine(text->substr(start, end - start), number, *script); !parsed)
            return parsed.error().WithContext(prefix);
        start = end + 1;
    }
    return std::unique_ptr<ReplayTransport>(new ReplayTransport(std::move(script)));
}

namespace {

Status ParseLine(const std::string& line, int number, ReplayTransport::Script& script) {
    using Script = ReplayTransport::Script;
    // One error value reused for every malformed line.
    const Error damaged{ErrorKind::InvalidFile, "damaged"};
    std::istringstream fields(line);
    std::string word;
    fields >> word;
    if (word == "interface") {
        HidInterfaceInfo info;
        unsigned vid, pid, version, page, usage;
        // std::hex stays in effect for the five numbers after the path.
        fields >> info.path >> std::hex >> vid >> pid >> version >> page >> usage;
        // A missing or non-hex field fails the stream, and so the line.
        if (!fields) return damaged;
        // Casts keep the low 16 bits, the same part Hex4 wrote.
        info.attributes = HidAttributes{static_cast<std::uint16_t>(vid), static_cast<std::uint16_t>(pid),
                                        static_cast<std::uint16_t>(version)};
        info.usagePage = static_cast<std::uint16_t>(page);
        info.usage = static_cast<std::uint16_t>(usage);
        // Kept in log order; identical lines are not merged here.
        script.interfaces.push_back(info);
    } else if (word == "open") {
        std::string path, outcome;
        fields >> path >> outcome;
        if (!fields) return damaged;
        // An unknown outcome word is taken as Io.
        script.opens[path] = outcome == "ok" ? std::optional<ErrorKind>() : KindOf(outcome).value_or(ErrorKind::Io);
    } else if (word == "lengths") {
        return ParseLengths(fields, script.lengths);
    } else if (word == "write" || word == "read") {
        std::string hex, outcome;
        // A missing outcome leaves it empty, which counts as success, so "read HEX" alone is a
        // successful read.
        fields >> hex >> outcome;
        Script::Exchange exchange;
        exchange.isWrite = word == "write";
        exchange.line = number;
        // "-" stands for no bytes, as written for a failed read.
        if (hex != "-") {
            auto bytes = FromHex(hex);
            if (!bytes) return damaged;
            if (bytes->size() > kMaxReportLength) return Error{ErrorKind::InvalidFile, "report longer than 64 KiB"};
            exchange.bytes = std::move(*bytes);
        }
        if (!outcome.empty() && outcome != "ok") exchange.failure = KindOf(outcome).value_or(ErrorKind::Io);
        script.exchanges.push_back(std::move(exchange));
    } else if (!word.empty()) {
        return damaged;
    }
    return {};
}

}  // namespace

// Every recorded interface, on every call.
std::vector<HidInterfaceInfo> ReplayTransport::Enumerate() {
    return script_->interfaces;
}

Result<std::unique_ptr<HidDevice>> ReplayTransport::Open(const std::string& path) {
    const auto found = script_->opens.find(path);
    // A path the log never opened is reported as Removed.
    if (found == script_->opens.end()) return Error{ErrorKind::Removed, "not opened in the recording: " + path};
    if (found->second) return Error{*found->second, "as recorded"};
    // Each device gets the shared script, not a copy, so the cursor is common to all of them.
    return std::unique_ptr<HidDevice>(std::make_unique<ReplayDevice>(script_));
}

// Descriptors are never in a log, so this always fails.
Result<std::vector<std::uint8_t>> ReplayTransport::ReportDescriptor(const std::string&) {
    return Error{ErrorKind::Io, "report descriptors are not recorded"};
}

// The callback is dropped here and never called.
std::unique_ptr<RemovalWatch> ReplayTransport::WatchRemovals(RemovalCallback) {
    return std::make_unique<RemovalWatch>();
}

}  // namespace zomera::device
