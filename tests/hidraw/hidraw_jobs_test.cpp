// Whole jobs through the emulated node, byte for byte as on the demo watch, and a recorded session as a replay
// fixture.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/device/device_link.h"
#include "core/device/hidapi_transport.h"
#include "core/firmware/firmware_image.h"
#include "core/jobs/play_import_job.h"
#include "core/jobs/update_jobs.h"
#include "core/jobs/version_job.h"
#include "core/sim/demo_content.h"
#include "core/sim/sim_transport.h"
#include "hidraw/plugged_watch.h"
#include "options/transport_factory.h"
#include "support/capture_sink.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;

// Each exchange's time limit, the same for the link on the simulated transport and on the emulated
// node.
constexpr auto kLimit = 2000ms;
constexpr const char* kFixture = ZOMERA_TEST_DATA_DIR "/hidraw-demo-session.log";

// The body is deterministic, so every call builds the same image: for i = 251 the byte is the low
// byte of 251 * 31 + 1 = 7782, which is 102. The i / 251 term shifts the pattern so it does not
// simply repeat every 256 bytes.
std::vector<std::uint8_t> FirmwareImage() {
    std::vector<std::uint8_t> body(40000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 31 + i / 251);
    return firmware::MakeModelNameFirmwareImage(body, "QZV_TD_WATCH_A");
}

// What the watch saw in one run: every request frame in order, the firmware it received (none for
// an import) and the CSV text the job wrote.
struct JobRun {
    std::vector<std::vector<std::uint8_t>> requests;
    std::optional<std::vector<std::uint8_t>> firmware;
    std::string csv;
};

// Connects to `transport` and runs `job` on the link.
template <class Job>
Status Connected(HidTransport& transport, Job job) {
    // A new link per call, so each run connects from scratch; a failed connect is returned before
    // the job runs.
    DeviceLink link(transport, kLimit);
    if (Status connected = link.Connect(); !connected) return connected;
    return job(link);
}

Status UpdateFirmware(DeviceLink& link) {
    return jobs::UpdateFirmware(link, FirmwareImage(), {});
}

Status ImportInto(DeviceLink& link, test::CaptureSink& csv) {
    // The counts from the watch become the import request, so both runs ask for exactly what their
    // own watch reports.
    const auto counts = jobs::QueryPlayDataCounts(link);
    if (!counts) return counts.error();
    jobs::PlayImportRequest request;
    request.counts = *counts;
    request.outputName = "plays.csv";
    const auto report = jobs::ImportPlays(link, request, csv, {});
    if (!report) return report.error();
    // A dropped entry fails the run with the first drop's reason, so both runs must import
    // everything.
    if (!report->dropped.empty()) return report->dropped.front().reason;
    return {};
}

// The reference run: the same demo content answered by the simulated transport with no hidraw node
// in between.
JobRun OnDemoWatch(Status (*job)(DeviceLink&, test::CaptureSink&)) {
    sim::SimTransport demo(sim::DemoContent(), test::KeepRequests());
    test::CaptureSink csv;
    const Status done = Connected(demo, [&](DeviceLink& link) { return job(link, csv); });
    EXPECT_TRUE(done.ok()) << done.error().detail;
    return {demo.Requests(), demo.Received(sim::kReceivedFirmware), csv.Text()};
}

JobRun OnEmulatedNode(Status (*job)(DeviceLink&, test::CaptureSink&)) {
    test::PluggedWatch plugged(sim::DemoContent(), test::KeepRequests());
    HidapiTransport transport;
    test::CaptureSink csv;
    const Status done = Connected(transport, [&](DeviceLink& link) { return job(link, csv); });
    EXPECT_TRUE(done.ok()) << done.error().detail;
    // The watch's record is read after Connected returns, once the link is gone and no exchange is
    // running.
    return plugged.watch->With([&](sim::WatchPeer& peer) {
        return JobRun{peer.Requests(), peer.Received(sim::kReceivedFirmware), csv.Text()};
    });
}

TEST(HidrawJobs, WholeFirmwareUpdateAndImportEqualTheDemoRun) {
    struct Row {
        const char* name;
        Status (*job)(DeviceLink&, test::CaptureSink&);
    };
    const Row rows[] = {
        {"firmware update", [](DeviceLink& link, test::CaptureSink&) { return UpdateFirmware(link); }},
        {"play data import", ImportInto},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const JobRun demo = OnDemoWatch(row.job);
        const JobRun node = OnEmulatedNode(row.job);
        // More than 20 requests, so the equality below compares whole jobs rather than a short
        // exchange.
        EXPECT_GT(node.requests.size(), 20u);
        EXPECT_TRUE(node.requests == demo.requests) << "the node carried other requests than the demo watch got";
        EXPECT_EQ(node.firmware, demo.firmware);
        EXPECT_EQ(node.csv, demo.csv);
    }
    // Checked against the image itself, because equal firmware in both runs would also pass if
    // both had lost it.
    EXPECT_EQ(OnEmulatedNode(rows[0].job).firmware, FirmwareImage());
}

// Connects through `transport` and reads the version: the session of `zomera-cli info`.
std::string InfoSession(HidTransport& transport) {
    DeviceLink link(transport, kLimit);
    // A failed connect gives fixed text, so a missing watch fails the comparison plainly.
    if (!link.Connect().ok()) return "no watch";
    const auto version = jobs::ReadFirmwareVersion(link);
    return link.Identity().ModelNameText() + " " +
           (version ? firmware::FirmwareVersionNumber(*version) : version.error().detail);
}

std::string TextOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HidrawJobs, ASessionRecordedThroughTheNodeIsTheReplayFixture) {
    test::TempDir dir;
    const auto log = dir / "session.log";
    {
        // The block ends the plugged watch and the recording transport before the log is read
        // below.
        test::PluggedWatch plugged(sim::DemoContent());
        options::TransportChoice record;
        record.recordTo = log;
        auto recording = options::MakeTransport(record);  // as --record makes it
        ASSERT_TRUE(recording.ok());
        EXPECT_EQ(InfoSession(**recording), "QZV_TD_WATCH_A 1.05.007");
    }
    // ZOMERA_WRITE_FIXTURES=1 rewrites the fixture after a deliberate change of the transport or the log.
    if (std::getenv("ZOMERA_WRITE_FIXTURES") != nullptr)
        std::filesystem::copy_file(log, kFixture, std::filesystem::copy_options::overwrite_existing);
    // On a mismatch the recorded session differs from the committed fixture.
    EXPECT_EQ(TextOf(log), TextOf(kFixture)) << "the transport now records another session";

    options::TransportChoice replayChoice;
    // No watch is plugged at this point, so the replay's answers can only come from the fixture.
    replayChoice.replayFrom = kFixture;
    auto replay = options::MakeTransport(replayChoice);  // as --replay makes it
    ASSERT_TRUE(replay.ok()) << replay.error().detail;
    EXPECT_EQ(InfoSession(**replay), "QZV_TD_WATCH_A 1.05.007");
}

}  // namespace
}  // namespace zomera::device
