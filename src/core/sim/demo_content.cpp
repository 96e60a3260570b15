// The demo watch: its identity and version, two rounds, swing records, G-sensor logs and swing parameters.
#include "core/sim/demo_content.h"

#include <utility>

#include "core/logs/swing_parameter_block.h"
#include "core/sim/demo_round.h"
#include "core/sim/demo_sensor_data.h"

namespace zomera::sim {
namespace {

// Settings that tell a swing from walking: a second and a half of stillness at the address, a trigger of
// three samples above 9 g² on the weighted axes, and thresholds that grow with the step rate.
logs::SwingParameterBlock DemoSwingParameters() {
    logs::SwingParameterBlock block;
    block.addressVibrae = 1500;
    block.swingWait = 3000;
    block.tbDuration = 200;
    block.tbInterval = 500;
    block.dgAddressAvg = 20;
    block.numAverage = 5;
    block.dgAddress = 15.0f;
    block.addressWidth = 0.2f;
    block.addressHoldTime = 500;
    for (std::size_t i = 0; i < block.degSel.size(); ++i) block.degSel[i] = static_cast<std::uint8_t>(5 * i);
    for (std::size_t i = 0; i < block.degTh.size(); ++i) block.degTh[i] = static_cast<std::uint8_t>(10 + 4 * i);
    block.degTable = 3;
    block.degSelMax = 19;
    block.defAddress = 0.9f;
    block.defGxPrm = 1.0f;
    block.gThreshold = 9;
    block.gxCoef = 1.0f;
    block.gyCoef = 1.0f;
    block.gzCoef = 0.5f;
    block.gTimes = 3;
    block.addressWidthXyz = 1200;
    block.thresholds = {12, 20, 28, 40, 6, 10, 14, 20};
    return block;
}

}  // namespace

WatchContent DemoContent() {
    WatchContent content;
    content.modelIndex = 2;
    content.reportLength = kDefaultReportLength;
    content.firmwareVersion = {1, 5, 7};
    DemoRound eighteen = EighteenHoleRound();
    content.plays.push_back(std::move(eighteen.play));
    content.plays.push_back(NineHoleRound().play);
    // The swings at the first tee and at the last hole, the second one harder and on the wider range.
    content.gSensorLogs.push_back(
        DemoGSensorLog(eighteen.gSensorEvents.front(), {4, 300, 1.0, 0x5A0E'ACC1}, "acc/0.bin"));
    content.gSensorLogs.push_back(
        DemoGSensorLog(eighteen.gSensorEvents.back(), {8, 260, 1.6, 0x5A0E'ACC2}, "acc/1.bin"));
    content.swing = DemoSwingRecords();
    content.params = DemoSwingParameters().ToBytes();
    return content;
}

}  // namespace zomera::sim
