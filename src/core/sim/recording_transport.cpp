// Recording every exchange as a text line, and replaying such a log through the same port.
#include "core/sim/recording_transport.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace zomera::device {
namespace {

constexpr std::size_t kMaxReplayLineBytes = 1 << 20;  // a report is at most 64 KiB, twice that in hex

// Lowercase, two digits per byte, high nibble first, with no separators. For example {0x0A, 0xF3}
// becomes "0af3", the form FromHex reads back. An empty span gives an empty string.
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

// The inverse of Hex, and it accepts either case. An odd length or any non-hex character gives
// nullopt, never a partial result. For example "0AF3" gives {0x0a, 0xf3} and "0ag3" gives nullopt.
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
        // high << 4 | low rebuilds the byte: "a7" gives 10 << 4 | 7 = 0xa7.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

// Always four lowercase zero-padded digits, because the value is masked to 16 bits first. For
// example 0x4D gives "004d" and 0x12345 gives "2345". The buffer holds the four digits plus the
// terminator.
std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

// One table serves both directions, so the words KindWord writes are exactly the words KindOf
// accepts on replay. Each word must stay a single token, because Load splits lines on whitespace.
const std::pair<const char*, ErrorKind> kKindNames[] = {
    {"timeout", ErrorKind::Timeout},     {"removed", ErrorKind::Removed},     {"permission", ErrorKind::Permission},
    {"bad-reply", ErrorKind::BadReply},  {"invalid", ErrorKind::InvalidFile}, {"io", ErrorKind::Io},
    {"cancelled", ErrorKind::Cancelled},
};

// A kind missing from the table is logged as "io", which replays as ErrorKind::Io.
std::string KindWord(ErrorKind kind) {
    for (const auto& [word, each] : kKindNames)
        if (each == kind) return word;
    return "io";
}

// Gives nullopt for an unknown word. Load then falls back to ErrorKind::Io.
std::optional<ErrorKind> KindOf(const std::string& word) {
    for (const auto& [name, kind] : kKindNames)
        if (word == name) return kind;
    return std::nullopt;
}

// Passes every call to the inner device first and logs the outcome afterwards, so the log order
// follows the order in which calls complete. It holds a reference to the transport, which must
// outlive it.
class RecordingDevice : public HidDevice {
  public:
    RecordingDevice(RecordingTransport& log, std::unique_ptr<HidDevice> inner) : log_(log), inner_(std::move(inner)) {}

    // Only successful lengths are logged. A failure leaves no line, and replay then serves the
    // last recorded "lengths" line or the Script's default ReportLengths.
    Result<ReportLengths> Lengths() override {
        auto lengths = inner_->Lengths();
        if (lengths)
            log_.Log("lengths " + std::to_string(lengths->input) + " " + std::to_string(lengths->output) + " " +
                     std::to_string(lengths->feature));
        return lengths;
    }
    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds limit) override {
        Status written = inner_->Write(report, limit);
        // A failed write still logs its bytes, so replay can match the request and then return the
        // recorded error kind.
        log_.Log("write " + Hex(report) + " " + (written ? std::string("ok") : KindWord(written.error().kind)));
        return written;
    }
    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) override {
        auto read = inner_->Read(report, limit);
        // Only the bytes actually read are logged. A failure becomes "read - KIND", and Load
        // treats the "-" as no bytes.
        log_.Log(read ? "read " + Hex(report.first(*read)) : "read - " + KindWord(read.error().kind));
        return read;
    }
    // Neither call is logged, so replay has nothing to match them against.
    void DiscardQueuedInput() override { inner_->DiscardQueuedInput(); }
    void Cancel() override { inner_->Cancel(); }

  private:
    RecordingTransport& log_;
    std::unique_ptr<HidDevice> inner_;
};

}  // namespace

// Truncates any existing file. Fails with Io if the file cannot be opened for writing, before the
// inner transport is used.
Result<std::unique_ptr<RecordingTransport>> RecordingTransport::Create(std::unique_ptr<HidTransport> inner,
                                                                       const std::filesystem::path& log) {
    std::ofstream out(log, std::ios::trunc);
    if (!out) return Error{ErrorKind::Io, "cannot write " + log.string()};
    return std::unique_ptr<RecordingTransport>(new RecordingTransport(std::move(inner), std::move(out)));
}

RecordingTransport::RecordingTransport(std::unique_ptr<HidTransport> inner, std::ofstream log)
    : inner_(std::move(inner)), log_(std::move(log)) {}

void RecordingTransport::Log(const std::string& line) {
    std::lock_guard lock(mutex_);
    // Flushing every line keeps the file current at the cost of one flush per exchange. The mutex
    // keeps lines from different threads whole.
    log_ << line << '\n' << std::flush;
}

// Each distinct interface line is logged once across all calls, so repeated polling does not fill
// the log. Interfaces without attributes are returned but never logged, so they never appear on
// replay.
std::vector<HidInterfaceInfo> RecordingTransport::Enumerate() {
    auto interfaces = inner_->Enumerate();
    for (const auto& info : interfaces) {
        if (!info.attributes) continue;
        const std::string line = "interface " + info.path + " " + Hex4(info.attributes->vendorId) + " " +
                                 Hex4(info.attributes->productId) + " " + Hex4(info.attributes->version) + " " +
                                 Hex4(info.usagePage) + " " + Hex4(info.usage);
        {
            // This scope releases mutex_ before Log is called, because Log locks the same
            // non-recursive mutex again.
            std::lock_guard lock(mutex_);
            if (std::find(seenInterfaces_.begin(), seenInterfaces_.end(), line) != seenInterfaces_.end()) continue;
            seenInterfaces_.push_back(line);
        }
        Log(line);
    }
    return interfaces;
}

// Every open is logged, failures included, so replay answers the same path the same way. The
// returned device is wrapped so that its traffic is logged too.
Result<std::unique_ptr<HidDevice>> RecordingTransport::Open(const std::string& path) {
    auto opened = inner_->Open(path);
    Log("open " + path + " " + (opened ? std::string("ok") : KindWord(opened.error().kind)));
    if (!opened) return opened.error();
    return std::unique_ptr<HidDevice>(std::make_unique<RecordingDevice>(*this, std::move(*opened)));
}

// Not logged. ReplayTransport answers every descriptor request with an Io error.
Result<std::vector<std::uint8_t>> RecordingTransport::ReportDescriptor(const std::string& path) {
    return inner_->ReportDescriptor(path);
}

std::unique_ptr<RemovalWatch> RecordingTransport::WatchRemovals(RemovalCallback onRemoved) {
    return inner_->WatchRemovals(std::move(onRemoved));
}

// Shared by the transport and every device it opens, so all replayed devices advance one cursor
// `next` over one ordered list of exchanges. The cursor fields are guarded by `mutex`.
struct ReplayTransport::Script {
    struct Exchange {
        bool isWrite = false;
        std::vector<std::uint8_t> bytes;
        // Set for a recorded failure. A failed write still carries its bytes, so it can be
        // matched.
        std::optional<ErrorKind> failure;
        // The 1-based line in the log, quoted in the divergence message.
        int line = 0;
    };
    std::vector<HidInterfaceInfo> interfaces;
    std::map<std::string, std::optional<ErrorKind>> opens;
    ReportLengths lengths;
    std::vector<Exchange> exchanges;

    std::mutex mutex;
    std::size_t next = 0;
    std::size_t requests = 0;       // writes replayed so far
    std::optional<Error> diverged;  // set at the first request that differs; every later call fails with it
};

namespace {

class ReplayDevice : public HidDevice {
  public:
    explicit ReplayDevice(std::shared_ptr<ReplayTransport::Script> script) : script_(std::move(script)) {}

    // Serves the last "lengths" line of the log, or the default lengths if none was recorded.
    Result<ReportLengths> Lengths() override { return script_->lengths; }

    // The next exchange must be a write with exactly the same bytes, length included, and then any
    // recorded failure kind is returned. The time limit is ignored, and any mismatch marks the
    // whole script diverged.
    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds) override {
        std::lock_guard lock(script_->mutex);
        if (script_->diverged) return *script_->diverged;
        const std::size_t number = ++script_->requests;
        // Running past the end and meeting a recorded read where a write was expected are both
        // reported as going beyond the recording.
        if (script_->next >= script_->exchanges.size() || !script_->exchanges[script_->next].isWrite)
            return Diverge("request " + std::to_string(number) + " goes beyond the recording");
        const auto& expected = script_->exchanges[script_->next++];
        if (!std::equal(report.begin(), report.end(), expected.bytes.begin(), expected.bytes.end()))
            return Diverge("request " + std::to_string(number) + " differs from line " + std::to_string(expected.line) +
                           " of the recording");
        if (expected.failure) return Error{*expected.failure, "as recorded"};
        return {};
    }

    // If a write is next, or the log has ended, the read times out instead of diverging, and the
    // cursor does not move. A reader polling for a reply that was never recorded therefore just
    // waits.
    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds) override {
        std::lock_guard lock(script_->mutex);
        if (script_->diverged) return *script_->diverged;
        if (script_->next >= script_->exchanges.size() || script_->exchanges[script_->next].isWrite)
            return Error{ErrorKind::Timeout, "no reply in the recording"};
        const auto& recorded = script_->exchanges[script_->next++];
        if (recorded.failure) return Error{*recorded.failure, "as recorded"};
        // Copies no more than the caller's buffer holds.
        const std::size_t count = std::min(recorded.bytes.size(), report.size());
        std::copy_n(recorded.bytes.begin(), count, report.begin());
        return recorded.bytes.size();
    }

    // Nothing is queued outside the script, so these do nothing.
    void DiscardQueuedInput() override {}
    void Cancel() override {}

  private:
    // The error is stored in the shared script, so every later Write and Read on any device of
    // this transport fails with the same message.
    Error Diverge(const std::string& why) {
        script_->diverged = Error{ErrorKind::BadReply, "replay: " + why};
        return *script_->diverged;
    }

    std::shared_ptr<ReplayTransport::Script> script_;
};

}  // namespace

// Parses the whole log up front, and the first bad line fails the load with InvalidFile naming its
// 1-based line number. Blank lines are skipped. Interface, open and lengths lines set state, and
// write and read lines become the ordered exchanges.
Result<std::unique_ptr<ReplayTransport>> ReplayTransport::Load(const std::filesystem::path& log) {
    std::ifstream in(log);
    if (!in) return Error{ErrorKind::InvalidFile, "cannot open " + log.string()};
    auto script = std::make_shared<Script>();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const Error damaged{ErrorKind::InvalidFile, log.string() + ": line " + std::to_string(number) + " is damaged"};
        if (line.size() > kMaxReplayLineBytes) return damaged;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word == "interface") {
            HidInterfaceInfo info;
            unsigned vid, pid, version, page, usage;
            // std::hex stays set after the path is read, so all five numbers are parsed as hex,
            // matching Hex4's output.
            fields >> info.path >> std::hex >> vid >> pid >> version >> page >> usage;
            if (!fields) return damaged;
            info.attributes = HidAttributes{static_cast<std::uint16_t>(vid), static_cast<std::uint16_t>(pid),
                                            static_cast<std::uint16_t>(version)};
            info.usagePage = static_cast<std::uint16_t>(page);
            info.usage = static_cast<std::uint16_t>(usage);
            script->interfaces.push_back(info);
        } else if (word == "open") {
            std::string path, outcome;
            fields >> path >> outcome;
            if (!fields) return damaged;
            // A later open line for the same path replaces the earlier one. An unknown kind word
            // replays as Io.
            script->opens[path] =
                outcome == "ok" ? std::optional<ErrorKind>() : KindOf(outcome).value_or(ErrorKind::Io);
        } else if (word == "lengths") {
            fields >> script->lengths.input >> script->lengths.output >> script->lengths.feature;
            if (!fields) return damaged;
        } else if (word == "write" || word == "read") {
            std::string hex, outcome;
            fields >> hex >> outcome;
            Script::Exchange exchange;
            exchange.isWrite = word == "write";
            exchange.line = number;
            if (hex != "-") {
                auto bytes = FromHex(hex);
                if (!bytes) return damaged;
                exchange.bytes = std::move(*bytes);
            }
            if (!outcome.empty() && outcome != "ok") exchange.failure = KindOf(outcome).value_or(ErrorKind::Io);
            script->exchanges.push_back(std::move(exchange));
        } else if (!word.empty()) {
            return damaged;
        }
    }
    return std::unique_ptr<ReplayTransport>(new ReplayTransport(std::move(script)));
}

// Returns the same list on every call, whatever has been opened or removed.
std::vector<HidInterfaceInfo> ReplayTransport::Enumerate() {
    return script_->interfaces;
}

Result<std::unique_ptr<HidDevice>> ReplayTransport::Open(const std::string& path) {
    const auto found = script_->opens.find(path);
    // A path that was never opened during recording looks removed.
    if (found == script_->opens.end()) return Error{ErrorKind::Removed, "not opened in the recording: " + path};
    if (found->second) return Error{*found->second, "as recorded"};
    // Every successful open shares the one script, so a second device continues where the first
    // stopped instead of starting over.
    return std::unique_ptr<HidDevice>(std::make_unique<ReplayDevice>(script_));
}

Result<std::vector<std::uint8_t>> ReplayTransport::ReportDescriptor(const std::string&) {
    return Error{ErrorKind::Io, "report descriptors are not recorded"};
}

// The callback is dropped, so replay never reports a removal.
std::unique_ptr<RemovalWatch> ReplayTransport::WatchRemovals(RemovalCallback) {
    return std::make_unique<RemovalWatch>();
}

}  // namespace zomera::device
