// The round library: each round kept once by content, ids from the start time, whole rounds only, the migration
// of old import archives, and ids that are no folder names refused.
#include "core/rounds/round_library.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/play_data_builder.h"
#include "support/temp_dir.h"

namespace zomera::rounds {
namespace {

using playdata::PlayArchive;
using playdata::ReceivedData;
using test::TempDir;

// A play that started at the given minute of 2024-05-01 (its first track point), `putts` putt marks after a shot.
std::vector<std::uint8_t> PlayBytes(int hour, int minute, std::uint32_t startWord = 0) {
    test::PlayEntryFields point;
    point.time = startWord ? startWord : test::PackTime(2024, 5, 1, hour, minute, 0);
    point.fixMode = 3;
    point.hole = 1;
    test::PlayEntryFields shot = point;
    shot.flags = test::kShotMark;
    test::PlayBuilder play;
    play.LongitudeBase(83880000).LatitudeBase(21360000).Names({"Zomera GC"});
    play.Entry(256, 0, point).Entry(256, 1, shot);
    return play.Bytes();
}

ReceivedData Received(std::vector<std::uint8_t> bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    return ReceivedData{count, std::move(bytes)};
}

// Two plays of the same morning and the swing records, as one import receives them.
PlayArchive TwoRounds() {
    PlayArchive archive;
    archive.modelIndex = 1;
    archive.payloadSize = 256;
    archive.plays.push_back({0, Received(PlayBytes(8, 32))});
    archive.plays.push_back({1, Received(PlayBytes(13, 5))});
    archive.swing = Received(test::SwingRecords({{"BLE ", 0, 30, 40, 180, 1, 4}}));
    return archive;
}

std::vector<std::string> Ids(const RoundLibrary& library) {
    const auto rounds = library.List();
    EXPECT_TRUE(rounds.ok());
    std::vector<std::string> ids;
    if (rounds)
        for (const auto& round : *rounds) ids.push_back(round.id);
    return ids;
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(RoundLibrary, KeepsEachRoundOnceByContent) {
    TempDir dir;
    RoundLibrary library(dir / "rounds");
    const auto first = library.Add(TwoRounds());
    ASSERT_TRUE(first.ok()) << first.error().detail;
    EXPECT_EQ(first->added, (std::vector<std::string>{"2024-05-01-0832", "2024-05-01-1305"}));
    EXPECT_EQ(first->alreadyKept, 0u);
    EXPECT_TRUE(first->swingRecordsAdded);

    const auto second = library.Add(TwoRounds());
    ASSERT_TRUE(second.ok()) << second.error().detail;
    EXPECT_TRUE(second->added.empty());
    EXPECT_EQ(second->alreadyKept, 2u);
    EXPECT_FALSE(second->swingRecordsAdded);
    EXPECT_EQ(Ids(library), (std::vector<std::string>{"2024-05-01-0832", "2024-05-01-1305"}));
    EXPECT_EQ(EntriesIn(dir / "rounds" / "swing-records"), 1u);

    // A round folder is an import archive of its one play, with the play's number on the watch.
    const auto loaded = playdata::LoadPlayArchive(dir / "rounds" / "2024-05-01-1305");
    ASSERT_TRUE(loaded.ok()) << loaded.error().detail;
    ASSERT_EQ(loaded->plays.size(), 1u);
    EXPECT_EQ(loaded->plays[0].index, 1u);
    EXPECT_EQ(loaded->plays[0].data.bytes, TwoRounds().plays[1].data.bytes);
    EXPECT_FALSE(loaded->swing.has_value());
    // The swing records folder is an archive with no plays, for clubs --from.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "rounds" / "swing-records")) {
        const auto swing = playdata::LoadPlayArchive(entry.path());
        ASSERT_TRUE(swing.ok()) << swing.error().detail;
        EXPECT_TRUE(swing->plays.empty());
        ASSERT_TRUE(swing->swing.has_value());
        EXPECT_EQ(swing->swing->bytes, TwoRounds().swing->bytes);
    }
}

TEST(RoundLibrary, NamesRoundsByStartAndSuffixesTakenNames) {
    TempDir dir;
    RoundLibrary library(dir.path());
    ASSERT_TRUE(library.Add(TwoRounds()).ok());
    PlayArchive changed = TwoRounds();
    changed.swing.reset();
    changed.plays.resize(1);
    // One byte of the golf course name changed: another round, started the same minute.
    changed.plays[0].data.bytes[31] ^= 0x01;
    const auto added = library.Add(changed);
    ASSERT_TRUE(added.ok()) << added.error().detail;
    EXPECT_EQ(added->added, (std::vector<std::string>{"2024-05-01-0832-2"}));

    // No calendar start (month 16): named after its hash.
    PlayArchive undated = TwoRounds();
    undated.swing.reset();
    undated.plays = {{0, Received(PlayBytes(0, 0, 0xFFFFFFFFu))}};
    const auto named = library.Add(undated);
    ASSERT_TRUE(named.ok()) << named.error().detail;
    ASSERT_EQ(named->added.size(), 1u);
    const auto round = library.Load(named->added[0]);
    ASSERT_TRUE(round.ok()) << round.error().detail;
    EXPECT_EQ(named->added[0], "undated-" + round->contentHash.substr(0, 8));
    EXPECT_EQ(round->contentHash.size(), 64u);
    EXPECT_EQ(Ids(library).size(), 4u);
}

TEST(RoundLibrary, HashIsSha256OfTheAnnouncedBytes) {
    TempDir dir;
    RoundLibrary library(dir.path());
    PlayArchive archive;
    archive.payloadSize = 4;
    // "abc" announced, padded to a block: the padding is not part of the content.
    archive.plays = {{0, ReceivedData{3, {'a', 'b', 'c', 0x55}}}};
    const auto added = library.Add(archive);
    ASSERT_TRUE(added.ok()) << added.error().detail;
    ASSERT_EQ(added->added.size(), 1u);
    const auto round = library.Load(added->added[0]);
    ASSERT_TRUE(round.ok()) << round.error().detail;
    // The FIPS 180-2 example for "abc".
    EXPECT_EQ(round->contentHash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(RoundLibrary, NothingNewWritesNothing) {
    TempDir dir;
    RoundLibrary library(dir / "rounds");
    ASSERT_TRUE(library.Add(PlayArchive{}).ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "rounds"));
}

TEST(RoundLibrary, AFailedWriteLeavesNoPartialRound) {
    TempDir dir;
    RoundLibrary library(dir.path());
    PlayArchive first = TwoRounds();
    first.plays.resize(1);
    first.swing.reset();
    ASSERT_TRUE(library.Add(first).ok());
    // Files may not grow past 100 bytes in the child: the second round's play file cannot be written.
    const auto outcome = test::RunInChild(
        [&] {
            const auto added = library.Add(TwoRounds());
            return !added ? 2 : added->failure && added->added.empty() ? 1 : 0;
        },
        test::ChildLimits{100, std::nullopt});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(Ids(library), (std::vector<std::string>{"2024-05-01-0832"}));
    // A folder a crashed run left behind is not listed, and the next Add clears it.
    std::filesystem::create_directory(dir / ".incoming-abcdef");
    ASSERT_TRUE(library.Add(TwoRounds()).ok());
    EXPECT_FALSE(std::filesystem::exists(dir / ".incoming-abcdef"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().rfind(".incoming-", 0), 0u) << entry.path();
    EXPECT_EQ(Ids(library).size(), 2u);
}

// The rounds written before a failure are in the library, so the report names them: whoever syncs them on
// must not take them for rounds kept earlier.
TEST(RoundLibrary, AFailureAfterSomeRoundsNamesTheRoundsKept) {
    TempDir dir;
    RoundLibrary library(dir.path());
    test::WriteFileBytes(dir / "swing-records", std::vector<std::uint8_t>{'x'});  // where the folder goes
    const auto added = library.Add(TwoRounds());
    ASSERT_TRUE(added.ok()) << added.error().detail;
    ASSERT_TRUE(added->failure.has_value());
    EXPECT_NE(added->failure->detail.find("swing records"), std::string::npos) << added->failure->detail;
    EXPECT_EQ(added->added, Ids(library));
    EXPECT_EQ(added->added.size(), 2u);
}

// A library that cannot be looked at is a failure, not an empty library.
TEST(RoundLibrary, AnUnreadableLibraryIsNoEmptyOne) {
    TempDir dir;
    // A link to itself: looking at anything below it fails (ELOOP), as it does in a folder one may not enter.
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    const auto listed = RoundLibrary(dir / "loop" / "rounds").List();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().kind, zomera::ErrorKind::Io);
}

// Without a home folder there is no library: nothing is read from or written to the folder the program runs in.
TEST(RoundLibrary, WithoutAFolderNothingIsReadOrWrittenWhereTheProgramRuns) {
    TempDir dir;
    RoundLibrary here(dir.path());
    ASSERT_TRUE(here.Add(TwoRounds()).ok());
    const std::string id = here.List()->front().id;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    RoundLibrary none{std::filesystem::path()};
    const auto failure = [](const auto& result) { return result.ok() ? Status{} : Status{result.error()}; };
    const std::vector<std::pair<const char*, Status>> calls{
        {"list", failure(none.List())},
        {"load", failure(none.Load(id))},
        {"add", failure(none.Add(TwoRounds()))},
        {"remove", none.Remove(id)},
        {"migrate", failure(none.MigrateOnce(dir / "imports"))},
    };
    std::filesystem::current_path(previous);
    for (const auto& [name, status] : calls) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().kind, zomera::ErrorKind::Io);
    }
    EXPECT_EQ(here.List()->size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir / ".migrated"));
}

TEST(RoundLibrary, ListSkipsDamagedFolders) {
    TempDir dir;
    RoundLibrary library(dir.path());
    ASSERT_TRUE(library.Add(TwoRounds()).ok());
    std::filesystem::remove(dir / "2024-05-01-0832" / "play1.bin");
    std::filesystem::create_directory(dir / "2023-01-01-0000");
    // The same size, another byte: no longer the play its hash names.
    auto bytes = test::ReadFileBytes(dir / "2024-05-01-1305" / "play2.bin");
    bytes[40] ^= 0x01;
    test::WriteFileBytes(dir / "2024-05-01-1305" / "play2.bin", bytes);
    EXPECT_TRUE(Ids(library).empty());
    // The next import keeps the rounds again, beside the damaged folders, which stay as they are.
    const auto again = library.Add(TwoRounds());
    ASSERT_TRUE(again.ok()) << again.error().detail;
    EXPECT_EQ(again->added, (std::vector<std::string>{"2024-05-01-0832-2", "2024-05-01-1305-2"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "2024-05-01-1305" / "play2.bin"));
}

TEST(RoundLibrary, LoadAndRemoveRefuseIdsThatAreNoFolderNames) {
    TempDir dir;
    RoundLibrary library(dir / "rounds");
    ASSERT_TRUE(library.Add(TwoRounds()).ok());
    // A whole round outside the library, where "../x" would lead.
    std::filesystem::copy(dir / "rounds" / "2024-05-01-0832", dir / "x");
    for (const char* id : {"../x", "..", ".", "", "swing-records", ".lock", "2024-05-01-0832/"}) {
        SCOPED_TRACE(id);
        const auto round = library.Load(id);
        ASSERT_FALSE(round.ok());
        EXPECT_EQ(round.error().kind, ErrorKind::InvalidFile);
        EXPECT_FALSE(library.Remove(id).ok());
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "x" / "import.json"));
    const auto missing = library.Load("2030-01-01-0000");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().detail, "no round 2030-01-01-0000");
}

TEST(RoundLibrary, RemoveTakesTheRoundOutWhole) {
    TempDir dir;
    RoundLibrary library(dir.path());
    ASSERT_TRUE(library.Add(TwoRounds()).ok());
    ASSERT_TRUE(library.Remove("2024-05-01-0832").ok());
    EXPECT_EQ(Ids(library), (std::vector<std::string>{"2024-05-01-1305"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "2024-05-01-0832"));
    EXPECT_FALSE(std::filesystem::exists(dir / ".removing-2024-05-01-0832"));
}

TEST(RoundLibrary, MigratesOldImportArchivesOnce) {
    TempDir dir;
    const auto legacy = dir / "imports";
    const LocalTime when{2024, 5, 1, 14, 0, 0};
    // Two imports of the same watch content and a folder cut short before its import.json.
    ASSERT_TRUE(playdata::WritePlayArchive(legacy, when, TwoRounds()).ok());
    ASSERT_TRUE(playdata::WritePlayArchive(legacy, when, TwoRounds()).ok());
    std::filesystem::create_directories(legacy / "20240502_100000");
    std::ofstream(legacy / "20240502_100000" / "play1.bin") << "partial";

    RoundLibrary library(dir / "rounds");
    const auto first = library.MigrateOnce(legacy);
    ASSERT_TRUE(first.ok()) << first.error().detail;
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ((*first)->archives, 2u);
    EXPECT_EQ((*first)->roundsAdded, 2u);
    EXPECT_EQ((*first)->unreadable, 1u);
    EXPECT_EQ(Ids(library), (std::vector<std::string>{"2024-05-01-0832", "2024-05-01-1305"}));
    EXPECT_EQ(EntriesIn(dir / "rounds" / "swing-records"), 1u);
    EXPECT_EQ(EntriesIn(legacy), 3u);

    ASSERT_TRUE(playdata::WritePlayArchive(legacy, when, TwoRounds()).ok());
    const auto again = library.MigrateOnce(legacy);
    ASSERT_TRUE(again.ok()) << again.error().detail;
    EXPECT_FALSE(again->has_value());
}

}  // namespace
}  // namespace zomera::rounds
