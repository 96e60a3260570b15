/*
 * Checks that MakeTransport turns a TransportChoice into a transport whose LockKey decides which
 * links may share a device. A demo choice gives every transport its own watch, so it reports no
 * lock key and two links connect side by side. A simulated-folder choice reports the folder's
 * canonical path as its key, so every spelling of one folder meets on one lock. DemoChoice and
 * SimulatedChoice set just the one field each case needs.
 */
#include "options/transport_factory.h"

#include <gtest/gtest.h>

#include "core/device/device_link.h"
#include "core/sim/demo_content.h"
#include "core/sim/watch_content.h"
#include "support/temp_dir.h"

namespace zomera::options {
namespace {

namespace fs = std::filesystem;

TransportChoice DemoChoice() {
    TransportChoice choice;
    choice.demo = true;
    return choice;
}

TransportChoice SimulatedChoice(const fs::path& folder) {
    TransportChoice choice;
    choice.simulateFolder = folder;
    return choice;
}

// Every process has its own demo watch: nothing to share, so nothing to lock, and two links both connect.
TEST(TransportFactory, TheDemoWatchTakesNoDeviceLock) {
    auto first = MakeTransport(DemoChoice());
    auto second = MakeTransport(DemoChoice());
    ASSERT_TRUE(first.ok() && second.ok());
    // The node path passed in is never opened here; for the demo watch the answer is nullopt
    // whatever path is given.
    EXPECT_EQ((*first)->LockKey("/dev/hidraw-sim0"), std::nullopt);
    device::DeviceLink firstLink(**first), secondLink(**second);
    EXPECT_TRUE(firstLink.Connect().ok());
    EXPECT_TRUE(secondLink.Connect().ok());
}

// One folder, one lock, whichever way a command names it.
TEST(TransportFactory, ASimulatedFolderIsLockedUnderItsResolvedPath) {
    test::TempDir dir;
    ASSERT_TRUE(sim::SaveWatchContent(sim::DemoContent(), dir / "watch").ok());
    fs::create_directory_symlink(dir / "watch", dir / "link");
    // fs::canonical follows the symbolic link and removes the "..", so this is the one key all
    // four rows must produce.
    const std::string resolved = fs::canonical(dir / "watch").string();
    struct Row {
        const char* name;
        fs::path folder;
    };
    const Row rows[] = {{"absolute", dir / "watch"},
                        {"through a symbolic link", dir / "link"},
                        {"with a dot-dot", dir / "link" / ".." / "watch"},
                        {"relative", fs::relative(dir / "watch", fs::current_path())}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto transport = MakeTransport(SimulatedChoice(row.folder));
        ASSERT_TRUE(transport.ok());
        // Each row builds its own transport; equal keys here are what would make two such links
        // exclude each other.
        EXPECT_EQ((*transport)->LockKey("/dev/hidraw-sim0"), resolved);
    }
}

}  // namespace
}  // namespace zomera::options
