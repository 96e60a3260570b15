/*
 * Drives the swing parameter page against a simulated watch. Page connects a recording view, a
 * recording host and a sim link to the presenter, and each test calls OnGetParam or OnSetParam.
 * The tests then check the text shown, the host's message boxes, the presenter's Outcome and the
 * raw requests sent. Get Param reads one 512-byte parameter block and shows it as text. Set Param
 * writes a 68-line file, chosen through the host's file dialog, as one block. The failure tables
 * inject faults at a given request, or shorten reports so the block cannot fit, and count requests
 * to show there is no retry.
 */
#include "pages/swing_parameter_page_presenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "core/common/byte_reader.h"
#include "support/sim_setup.h"
#include "support/temp_dir.h"
#include "support/test_page_host.h"

namespace zomera::pages {
namespace {

using pages::MessageKind;

// Keeps every text the presenter shows, so a test can tell no text from repeated text by the
// count.
class TestSwingView : public SwingParameterView {
  public:
    void SetParameterText(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// The swing parameter page on a connected simulated watch.
struct Page {
    // Members are built in declaration order: connected, host and view exist before sim, and sim
    // exists before op is built from its link. The link connects only after op is constructed.
    explicit Page(sim::WatchContent content = test::SimLink::DefaultContent(),
                  sim::SimOptions options = test::KeepRequests())
        : sim(std::move(content), std::move(options)), op({sim.link, connected, host}, view) {
        EXPECT_TRUE(sim.link.Connect().ok());
    }

    // The requests after the identity query at connect.
    std::vector<std::vector<std::uint8_t>> Requests() const {
        std::vector<std::vector<std::uint8_t>> requests;
        for (auto& request : sim.transport.Requests())
            if (request[3] != device::CodeOf(device::Command::Identity)) requests.push_back(request);
        return requests;
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : host.Messages()) texts.push_back(message.text);
        return texts;
    }

    // Handed to the presenter as the connected flag; no test here changes it, so the page always
    // sees a connected watch.
    std::atomic<bool> connected{true};
    test::TestPageHost host;
    TestSwingView view;
    test::SimLink sim;
    SwingParameterPagePresenter op;
};

// 77-byte reports give 64-byte payloads.
sim::WatchContent SixtyFourBytePayloads() {
    auto content = test::SimLink::DefaultContent();
    content.reportLength = 77;
    content.modelIndex = 0;  // no identity query, which a 64-byte payload could not carry
    return content;
}

// A parameter file whose given lines (1-based) hold the given texts and whose other lines hold 0.
std::string ParameterFile(const std::vector<std::pair<int, std::string>>& lines) {
    std::string file;
    // Always 68 lines. A line number given twice takes its last value, because the inner loop
    // keeps overwriting text. For example, {{1,"2"}} gives "2\n" followed by 67 lines of "0\n".
    for (int number = 1; number <= 68; ++number) {
        std::string text = "0";
        for (const auto& [line, value] : lines)
            if (line == number) text = value;
        file += text + "\n";
    }
    return file;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    test::WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(SwingParameterPagePresenter, GetParamShowsTheWatchsBlock) {
    auto content = test::SimLink::DefaultContent();
    // Zeroing the whole block first makes every field not set below print as 0.
    content.params.fill(0);
    StoreU32Le(content.params, 0, 1500);              // AddressVibrae, milliseconds
    StoreU32Le(content.params, 24, 0x3DCCCCCD);       // DgAddress: the float nearest 0.1
    std::fill_n(content.params.begin() + 36, 20, 1);  // degSel
    Page page(content);
    page.op.OnGetParam();
    ASSERT_EQ(page.view.texts.size(), 1u);
    // rfind with position 0 is a prefix test: only the start of the text, up to the first degTh
    // value, is compared.
    EXPECT_EQ(page.view.texts[0].rfind("AddressVibrae: 1.5    SwingWait: 0.0    TbDuration: 0.0    TbInterval: 0.0\n"
                                       "DgAddressAvg: 0    Num_Average: 0\n"
                                       "DgAddress: 0.100000    AddressWidth: 0.000000    AddressHoldTime: 0\n"
                                       "degSel: 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\ndegTh: 0,",
                                       0),
              0u);
    EXPECT_TRUE(page.op.Outcome().finished);
    EXPECT_TRUE(page.host.Messages().empty());
    const auto requests = page.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The read carries command code 15, a zero at byte 4 and a zero word at bytes 5 to 8.
    EXPECT_EQ(requests[0][3], 15);
    EXPECT_EQ(requests[0][4], 0);  // a single read, no opening request
    EXPECT_EQ(U32LeAt(requests[0], 5), 0u);
    // The 512 bytes after the 9-byte head are all zero in a read request.
    EXPECT_TRUE(std::all_of(requests[0].begin() + 9, requests[0].begin() + 9 + 512, [](auto b) { return b == 0; }));
}

TEST(SwingParameterPagePresenter, GetParamFailsSilentlyOnceAndKeepsTheText) {
    struct Row {
        const char* name;
        sim::WatchContent content;
        std::vector<sim::SimFault> faults;
        std::size_t requests;
    };
    // With the default content request 1 is the identity query and 2 the read.
    const Row rows[] = {
        {"the read fails, no second try", test::SimLink::DefaultContent(), {{sim::FaultKind::BadCrc, 2, 1}}, 1},
        {"a 64-byte payload cannot carry the block", SixtyFourBytePayloads(), {}, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The fault list goes into the sim options, so the row's BadCrc hits the request numbered
        // in it.
        Page page(row.content, test::KeepRequests(row.faults));
        page.op.OnGetParam();
        EXPECT_TRUE(page.view.texts.empty());
        EXPECT_TRUE(page.host.Messages().empty());
        EXPECT_FALSE(page.op.Outcome().finished);
        EXPECT_FALSE(page.op.Outcome().failure.empty());
        // One request means the failed read was not tried again. Zero means the presenter refused
        // before sending anything.
        EXPECT_EQ(page.Requests().size(), row.requests);
    }
}

TEST(SwingParameterPagePresenter, SetParamSendsTheFileAsOneBlock) {
    test::TempDir folder;
    // The inputs exercise conversions: "1.5" ends up as 1500 at offset 0, "70" as 50 at offset 16,
    // "0.1" as float bits at offset 24, and "300" as one byte at offset 36.
    WriteText(folder / "params.txt", ParameterFile({{1, "1.5"}, {5, "70"}, {7, "0.1"}, {10, "300"}, {52, "7"}}));
    Page page;
    // What the host's file dialog returns; nullopt stands for a cancelled dialog.
    page.host.openFileAnswer = (folder / "params.txt").string();
    page.op.OnSetParam();
    EXPECT_EQ(page.MessageTexts(), std::vector<std::string>{"Set parameter ok!"});
    EXPECT_EQ(page.host.Messages()[0].caption, "Info");
    EXPECT_EQ(page.host.Messages()[0].kind, MessageKind::Information);
    EXPECT_TRUE(page.op.Outcome().finished);
    EXPECT_EQ(page.host.DialogTitles(), std::vector<std::string>{"Select a File"});
    ASSERT_FALSE(page.host.LastFilters().empty());
    EXPECT_EQ(page.host.LastFilters()[0].label, "Param,text(*.txt)");

    const auto requests = page.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request[3], 14);
    EXPECT_EQ(request[4], 0);
    EXPECT_EQ(U32LeAt(request, 5), 0u);
    // The block follows the 9-byte head of code, flag byte and word.
    const std::span<const std::uint8_t> payload(request.data() + 9, 512);
    EXPECT_EQ(U32LeAt(payload, 0), 1500u);
    EXPECT_EQ(U32LeAt(payload, 16), 50u);          // DgAddressAvg cut to 50
    EXPECT_EQ(U32LeAt(payload, 24), 0x3DCCCCCDu);  // 0.1 as the nearest float
    // Only the low byte is kept, so 300 - 256 = 44.
    EXPECT_EQ(payload[36], 44);                    // 300 cut to a byte
    EXPECT_EQ(payload[78], 7);                     // degSelMax
    EXPECT_EQ(payload[79], 0);
    // From offset 114 on, the block stays zero whatever the file holds.
    EXPECT_TRUE(std::all_of(payload.begin() + 114, payload.end(), [](auto b) { return b == 0; }));

    // The watch keeps what it got: Get Param shows it back.
    page.op.OnGetParam();
    // The sim keeps the block it was sent, so this read returns the values just written.
    ASSERT_EQ(page.view.texts.size(), 1u);
    EXPECT_EQ(page.view.texts[0].rfind("AddressVibrae: 1.5 ", 0), 0u);
    EXPECT_NE(page.view.texts[0].find("DgAddressAvg: 50 "), std::string::npos);
    EXPECT_NE(page.view.texts[0].find("DgAddress: 0.100000 "), std::string::npos);
}

TEST(SwingParameterPagePresenter, SetParamReportsEachFailureOnce) {
    test::TempDir folder;
    WriteText(folder / "params.txt", ParameterFile({{1, "2"}}));
    const std::string good = (folder / "params.txt").string();
    struct Row {
        const char* name;
        sim::WatchContent content;
        std::vector<sim::SimFault> faults;
        std::optional<std::string> chosen;
        const char* message;
        std::size_t requests;
    };
    // Rows expecting zero requests fail before anything is sent. The faulted rows send exactly
    // their one write and do not retry it.
    const Row rows[] = {
        {"dialog cancelled", test::SimLink::DefaultContent(), {}, std::nullopt, "Failed to open parameter file!", 0},
        {"file missing",
         test::SimLink::DefaultContent(),
         {},
         (folder / "none.txt").string(),
         "Failed to open parameter file!",
         0},
        {"write fails, no second try",
         test::SimLink::DefaultContent(),
         {{sim::FaultKind::BadCrc, 2, 1}},
         good,
         "Failed to set parameter!",
         1},
        {"write answered with another index",
         test::SimLink::DefaultContent(),
         {{sim::FaultKind::BadIndex, 2, 1}},
         good,
         "Failed to set parameter!",
         1},
        {"a 64-byte payload cannot carry the block", SixtyFourBytePayloads(), {}, good, "Failed to set parameter!", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Page page(row.content, test::KeepRequests(row.faults));
        page.host.openFileAnswer = row.chosen;
        page.op.OnSetParam();
        // Exactly one message box per failure, with an Error caption and kind.
        EXPECT_EQ(page.MessageTexts(), std::vector<std::string>{row.message});
        EXPECT_EQ(page.host.Messages()[0].caption, "Error");
        EXPECT_EQ(page.host.Messages()[0].kind, MessageKind::Error);
        EXPECT_FALSE(page.op.Outcome().finished);
        EXPECT_FALSE(page.op.Outcome().failure.empty());
        EXPECT_EQ(page.Requests().size(), row.requests);
    }
}

}  // namespace
}  // namespace zomera::pages
