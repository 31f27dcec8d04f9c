/*
 * Drives CheckDevice through a scripted sensor and logs every observer call with the number of
 * requests sent by then. This lets tests check both what the panels were told and where each call
 * fell in the link traffic. An accepted check sends echo (5), firmware info (7), hardware info
 * (10), both calibration records (24 with param 2) and the parameter frame (2), with a single 0.05
 * pause after the echo. Each failure stops at its own DeviceCheckStep with its own status text.
 * Separate tests cover designation classification, the accepted version window, BuildFirmwareText,
 * and how hardware info sets pixel scaling and family or model settings.
 */
#include "device/device_check.h"
#include "support/link_harness.h"
#include "support/sent_request.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvo::link {
namespace {

// The check runs on the link; its rules live one floor up.
using namespace korvo::device;

using testing::DecodeRequests;
using testing::LinkHarness;
using testing::Pattern;
using testing::SensorReply;

// The raw firmware reply and the text built from it: the name, a dot and the version, three
// spaces, then the third token, with T2 dropped.
constexpr const char* kAccepted = "KORVO-DX-8-HUB7-3Q.V405 T2 T3";
constexpr const char* kAcceptedText = "KORVO-DX-8-HUB7-3Q.V405   T3";

// Everything the panels were asked to do, each with the number of requests sent by then.
class RecordingObserver final : public DeviceCheckObserver {
  public:
    explicit RecordingObserver(const testing::ScriptedTransport& t) : transport_(t) {}

    void ShowStatus(std::string_view t) override { Log("status:" + std::string(t)); }
    void ShowMainStatus(std::string_view t) override { Log("main:" + std::string(t)); }
    void ShowConnectStatus(std::string_view t) override { Log("connect:" + std::string(t)); }
    void SetStatusToolTip(std::string_view t) override { Log("tooltip:" + std::string(t)); }
    void ShowPopup(std::string_view title, std::string_view text) override {
        Log("popup:" + std::string(title) + "|" + std::string(text));
    }
    // buttonsDimmed keeps only the last value set, and stays empty if the check never touched the
    // buttons.
    void SetLinkButtonsDimmed(bool dim) override {
        buttonsDimmed = dim;
        Log(dim ? "buttons:dimmed" : "buttons:usable");
    }
    void DimAcceptButton() override { Log("accept:dimmed"); }
    void RememberPreviousComPort() override { Log("remember-port"); }
    void ApplyHardwareSettings(const DeviceState&) override { Log("hardware-applied"); }
    void DimVideoModeSelectors() override { Log("video-selectors:dimmed"); }
    void ShowCalibrationRecords(const calib::CalibrationRecord&,
                                const calib::CalibrationRecord&) override {
        Log("records-shown");
    }
    void ShowReceivedFrame(const GetFrameResult& r, std::string_view status) override {
        Log(std::string(r.frameReceived ? "frame-shown:" : "frame-missing:") + std::string(status));
    }

    bool Saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Requests sent when the event happened; -1 if it never did.
    int SentBefore(const std::string& event) const {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i] == event) {
                return static_cast<int>(sentAt[i]);
            }
        }
        return -1;
    }
    // Popups and plain status lines only, which is how tests prove that no popup appeared.
    std::vector<std::string> PopupsAndStatus() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (e.starts_with("popup:") || e.starts_with("status:")) {
                out.push_back(e);
            }
        }
        return out;
    }

    // events and sentAt are parallel: entry i of sentAt is the request count when events[i] was
    // logged.
    std::vector<std::string> events;
    std::vector<std::size_t> sentAt;
    std::optional<bool> buttonsDimmed;

  private:
    void Log(std::string e) {
        events.push_back(std::move(e));
        sentAt.push_back(transport_.requests.size());
    }
    const testing::ScriptedTransport& transport_;
};

// The defaults describe an accepted device: version 405 lies inside the 400-409 window, and this
// family and model pair picks the master/slave row of the family table.
struct Hardware {
    std::int32_t family = 402058;
    std::int32_t model = 801726;
    std::int16_t version = 405;
    std::int16_t pixels = 4096;
    std::int16_t videoResolution = 1024;
};

// Builds a 32-byte hardware reply with the five fields at byte offsets 0, 4, 10, 14 and 20 and
// every other byte zero. The 12-byte reply test relies on 32 being what a read expects.
std::vector<std::uint8_t> HardwareBytes(const Hardware& hw) {
    std::vector<std::uint8_t> b(32, 0);
    WriteU32(&b[0], static_cast<std::uint32_t>(hw.family));
    WriteU32(&b[4], static_cast<std::uint32_t>(hw.model));
    WriteU16(&b[10], static_cast<std::uint16_t>(hw.version));
    WriteU16(&b[14], static_cast<std::uint16_t>(hw.pixels));
    WriteU16(&b[20], static_cast<std::uint16_t>(hw.videoResolution));
    return b;
}

// Zero-pads the text to 72 bytes, so the text ends at the first zero byte. A smaller size lets a
// test send a reply that is too short.
std::vector<std::uint8_t> FirmwareBytes(std::string_view text, std::size_t size = 72) {
    std::vector<std::uint8_t> b(size, 0);
    std::copy_n(text.begin(), std::min(text.size(), size), b.begin());
    return b;
}

class DeviceCheckTest : public ::testing::Test {
  protected:
    // Each call builds a new context over the fixture's state. The pause callback records every
    // pause length and overwrites pausedAfter, so pausedAfter holds the request count at the last
    // pause.
    DeviceCheckResult Run() {
        DeviceCheckContext context{
            h.link, device, master, slave, frame, curves, observer, [&](double s) {
                pauses.push_back(s);
                pausedAfter = h.transport.requests.size();
            }};
        return CheckDevice(context);
    }

    void ReplyEcho() { h.Reply(SensorReply(5)); }
    void ReplyFirmware(std::string_view text) { h.Reply(SensorReply(7, 0, FirmwareBytes(text))); }
    void ReplyHardware(const Hardware& hw, std::uint8_t order = 10) {
        h.Reply(SensorReply(order, 0, HardwareBytes(hw)));
    }
    // Param 2 asks for both calibration records in one read, 56 bytes split 28 and 28.
    void ReplyRecords() { h.Reply(SensorReply(24, 2, records)); }
    void ReplyFrame() { h.Reply(SensorReply(2, 0, frameBytes)); }
    // Queues the three replies every test past the designation step needs. A Hardware argument
    // varies only the hardware reply.
    void ReplyAllUpToHardware(const Hardware& hw = {}) {
        ReplyEcho();
        ReplyFirmware(kAccepted);
        ReplyHardware(hw);
    }

    // Reduces the recorded requests to their order bytes, so whole sequences can be compared.
    std::vector<std::uint8_t> Orders() const {
        std::vector<std::uint8_t> orders;
        for (const auto& r : DecodeRequests(h.transport.requests)) {
            orders.push_back(r.order);
        }
        return orders;
    }

    LinkHarness h;
    DeviceState device;
    calib::CalibrationRecord master = calib::CalibrationRecord::StartValues();
    calib::CalibrationRecord slave = calib::CalibrationRecord::StartValues();
    params::ParameterFrame frame = params::ParameterFrame::StartValues();
    ReceivedCurves curves;
    RecordingObserver observer{h.transport};
    std::vector<double> pauses;
    std::size_t pausedAfter = 0;
    // The first 28 bytes must land in the master record and the last 28 in the slave record.
    const std::vector<std::uint8_t> records = Pattern(56, 10);
    // No sensor in AUTO threshold mode, so the get asks for no curves.
    const std::vector<std::uint8_t> frameBytes = Pattern(80, 0x30);
};

// Besides the results, the check must copy the records and the frame exactly. It must also tell
// the panels each step right after the matching request: echo status after 1, the firmware tooltip
// after 2, hardware after 3, records after 4, frame after 5. The final status is the built
// firmware text.
TEST_F(DeviceCheckTest, AcceptedPairRunsEveryStepAndEndsWithTheFirmwareText) {
    ReplyAllUpToHardware();
    ReplyRecords();
    ReplyFrame();
    const auto result = Run();

    EXPECT_TRUE(result.Accepted());
    EXPECT_EQ(result.step, DeviceCheckStep::Complete);
    EXPECT_EQ(result.designation, Designation::MasterSlave);
    EXPECT_EQ(result.firmwareVersion, 405);
    EXPECT_EQ(Orders(), (std::vector<std::uint8_t>{5, 7, 10, 24, 2}));
    const auto sent = DecodeRequests(h.transport.requests);
    EXPECT_EQ(sent[3].param, 2) << "both records in one read";
    EXPECT_EQ(sent[4].param, 0);

    // pausedAfter of 1 means the one pause came after the echo request and before the firmware
    // request.
    EXPECT_EQ(pauses, std::vector<double>{0.05});
    EXPECT_EQ(pausedAfter, 1u) << "the pause lies between echo and firmware request";

    EXPECT_TRUE(device.deviceCompatible);
    EXPECT_EQ(device.firmwareText, kAcceptedText);
    EXPECT_EQ(h.link.Status().str(), kAcceptedText);
    EXPECT_EQ(result.reason, kAcceptedText);
    EXPECT_EQ(observer.events.back(), std::string("status:") + kAcceptedText);
    EXPECT_EQ(observer.buttonsDimmed, false);

    EXPECT_EQ(std::vector<std::uint8_t>(master.bytes().begin(), master.bytes().end()),
              std::vector<std::uint8_t>(records.begin(), records.begin() + 28));
    EXPECT_EQ(std::vector<std::uint8_t>(slave.bytes().begin(), slave.bytes().end()),
              std::vector<std::uint8_t>(records.begin() + 28, records.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(frame.bytes().begin(), frame.bytes().end()), frameBytes);

    EXPECT_EQ(observer.SentBefore("status:Echo Check - Line Ok!"), 1);
    EXPECT_EQ(observer.SentBefore("main:Waiting for firmware info ..."), 1);
    EXPECT_EQ(observer.SentBefore("connect:Waiting for firmware info ...\n"), 1);
    EXPECT_EQ(observer.SentBefore(std::string("tooltip:") + kAccepted), 2);
    EXPECT_EQ(observer.SentBefore("hardware-applied"), 3);
    EXPECT_EQ(observer.SentBefore("records-shown"), 4);
    EXPECT_EQ(observer.SentBefore("frame-shown:Parameter-frame received! - Line Ok!"), 5);
    EXPECT_TRUE(observer.PopupsAndStatus().size() == 2) << "echo and final status, no popup";
}

// With nothing queued, the echo times out. The check must dim accept and the link buttons,
// remember the port, end on "TIMEOUT!" and never pause or send another order.
TEST_F(DeviceCheckTest, EchoTimeOutDimsAcceptAndSendsNothingElse) {
    const auto result = Run();
    EXPECT_FALSE(result.Accepted());
    EXPECT_EQ(result.step, DeviceCheckStep::Echo);
    EXPECT_EQ(Orders(), std::vector<std::uint8_t>{5});
    EXPECT_EQ(h.link.Status().str(), "TIMEOUT!");
    EXPECT_TRUE(observer.Saw("accept:dimmed"));
    EXPECT_TRUE(observer.Saw("remember-port"));
    EXPECT_EQ(observer.buttonsDimmed, true);
    EXPECT_EQ(observer.events.back(), "status:TIMEOUT!");
    EXPECT_TRUE(pauses.empty());
}

// A 71-byte reply holds the whole accepted name, yet it still fails, so the length alone decides.
TEST_F(DeviceCheckTest, FirmwareReplyShorterThan72BytesEndsTheCheck) {
    ReplyEcho();
    h.Reply(SensorReply(7, 0, FirmwareBytes(kAccepted, 71)));
    const auto result = Run();
    EXPECT_FALSE(result.Accepted());
    EXPECT_EQ(result.step, DeviceCheckStep::FirmwareInfo);
    EXPECT_EQ(Orders(), (std::vector<std::uint8_t>{5, 7}));
    EXPECT_EQ(h.link.Status().str(), "Timeout/Error reading firmware-info!");
    EXPECT_EQ(observer.events.back(), "status:Timeout/Error reading firmware-info!");
}

TEST_F(DeviceCheckTest, MissingFirmwareReplyEndsTheCheckWithTheSameText) {
    ReplyEcho();
    const auto result = Run();
    EXPECT_FALSE(result.Accepted());
    EXPECT_EQ(h.link.Status().str(), "Timeout/Error reading firmware-info!");
}

// One designation row: the raw firmware string, its class, the popup text (nullptr for none), the
// final status and whether the link buttons end dimmed.
struct DesignationCase {
    const char* firmware;
    Designation designation;
    const char* popup; // nullptr: no popup
    const char* status;
    bool buttonsDimmed;
};

// Lets gtest name each case by its firmware string instead of dumping raw bytes.
void PrintTo(const DesignationCase& c, std::ostream* os) {
    *os << c.firmware;
}

class DesignationRefusal : public DeviceCheckTest,
                           public ::testing::WithParamInterface<DesignationCase> {};

// A hardware reply is queued but never asked for, so the order list 5, 7 proves the check stops
// right after classification.
TEST_P(DesignationRefusal, RefusesWithItsPopupAndStopsBeforeTheHardwareRead) {
    const auto& c = GetParam();
    ReplyEcho();
    ReplyFirmware(c.firmware);
    ReplyHardware({});
    const auto result = Run();

    EXPECT_FALSE(result.Accepted());
    EXPECT_EQ(result.step, DeviceCheckStep::Designation);
    EXPECT_EQ(result.designation, c.designation);
    EXPECT_FALSE(device.deviceCompatible);
    EXPECT_EQ(Orders(), (std::vector<std::uint8_t>{5, 7}));
    EXPECT_EQ(observer.buttonsDimmed, c.buttonsDimmed);
    EXPECT_EQ(h.link.Status().str(), c.status);
    // With a popup, the only popup and status lines are the echo status, the popup, then the
    // refusal status, which also goes to the connect panel.
    if (c.popup != nullptr) {
        const std::string status = c.status;
        EXPECT_EQ(observer.PopupsAndStatus(),
                  (std::vector<std::string>{"status:Echo Check - Line Ok!",
                                            std::string("popup:Attention !!!|") + c.popup,
                                            "status:" + status}));
        EXPECT_TRUE(observer.Saw("connect:" + status));
    } else {
        EXPECT_EQ(observer.PopupsAndStatus().size(), 2u) << "no popup";
    }
}

// Matching is exact and case-sensitive. The accepted name one character short falls back to the
// broader family, and the lower-case accepted name is Unknown. Unknown rows show the built
// firmware text with no popup. Only the fourth row leaves the link buttons usable.
INSTANTIATE_TEST_SUITE_P(
    EachRow, DesignationRefusal,
    ::testing::Values(
        DesignationCase{"KORVO-DX-12-SENSOR.V402 a b", Designation::KorvoDx,
                        "Incompatible hardware detected!\nPlease use KORVO-DX-Rivev software!",
                        "Please use KORVO-DX-Rivev software!\n", true},
        // One character short of an accepted model is still only a KORVO-DX.
        DesignationCase{"KORVO-DX-8-HUB7-3.V405 a b", Designation::KorvoDx,
                        "Incompatible hardware detected!\nPlease use KORVO-DX-Rivev software!",
                        "Please use KORVO-DX-Rivev software!\n", true},
        DesignationCase{"KORVO-QF-4.V101 a b", Designation::KorvoQf,
                        "Incompatible hardware detected!\nPlease use KORVO-QF-Rivev software!",
                        "Please use KORVO-QF-Rivev software!\n", true},
        DesignationCase{"RPN12-TOOL.V4 a b", Designation::Rpn12,
                        "Halvex RPN-TOOL firmware-version detected!\nPlease use "
                        "RPN-TOOL-V4.x software!",
                        "Please use RPN-TOOL-V4.x software!\n", false},
        DesignationCase{"VELTORA-X.V2 a b", Designation::Veltora,
                        "Incompatible hardware detected!\nPlease use VELTORA-Rivev software "
                        "version!",
                        "Please use VELTORA-Rivev software version!\n", true},
        DesignationCase{"korvo-dx-8-hub7-3q.V405 a b", Designation::Unknown, nullptr,
                        "korvo-dx-8-hub7-3q.V405   b", true},
        DesignationCase{"OTHER.V1 a b", Designation::Unknown, nullptr, "OTHER.V1   b", true}));

// The 6 and the 8 variant of the master/slave name both classify as MasterSlave.
TEST_F(DeviceCheckTest, BothMasterSlaveModelsAreAccepted) {
    for (const char* model : {"KORVO-DX-6-HUB7-3Q.V400 x y", "KORVO-DX-8-HUB7-3Q.V400 x y"}) {
        EXPECT_EQ(ClassifyDesignation(BuildFirmwareText(model)), Designation::MasterSlave);
    }
}

struct VersionCase {
    std::int16_t version;
    bool accepted;
    const char* popup;
    const char* status;
    bool selectorsDimmed;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << "version " << c.version;
}

class VersionWindow : public DeviceCheckTest, public ::testing::WithParamInterface<VersionCase> {};

// 399 and 410 are refused after the hardware read: the popup is logged once 3 requests were sent
// and the buttons dim. 400 and 401 are accepted but dim the video mode selectors. 402 and 409 are
// accepted and leave them usable.
TEST_P(VersionWindow, AcceptsFourHundredToFourHundredNine) {
    const auto& c = GetParam();
    Hardware hw;
    hw.version = c.version;
    ReplyAllUpToHardware(hw);
    ReplyRecords();
    ReplyFrame();
    const auto result = Run();

    EXPECT_EQ(result.Accepted(), c.accepted);
    EXPECT_EQ(result.firmwareVersion, c.version);
    EXPECT_EQ(observer.Saw("video-selectors:dimmed"), c.selectorsDimmed);
    EXPECT_EQ(device.videoModeSelectorsDimmed, c.selectorsDimmed);
    if (c.accepted) {
        EXPECT_EQ(Orders(), (std::vector<std::uint8_t>{5, 7, 10, 24, 2}));
        EXPECT_EQ(observer.buttonsDimmed, false);
        return;
    }
    EXPECT_EQ(result.step, DeviceCheckStep::FirmwareVersion);
    EXPECT_EQ(Orders(), (std::vector<std::uint8_t>{5, 7, 10}));
    EXPECT_EQ(observer.SentBefore(std::string("popup:Attention !!!|") + c.popup), 3);
    EXPECT_EQ(h.link.Status().str(), c.status);
    EXPECT_EQ(observer.events.back(), std::string("status:") + c.status);
    EXPECT_EQ(observer.buttonsDimmed, true);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionWindow,
    ::testing::Values(
        VersionCase{399, false,
                    "Incompatible firmware detected!\nPlease use KORVO-DX-MS-Rivev software Ver. "
                    "3.xx !",
                    "Please use KORVO-DX-MS-Rivev Ver. 3.xx !", false},
        VersionCase{410, false,
                    "Incompatible or newer firmware detected!\nPlease use KORVO-DX-MS-Rivev "
                    "software newer than V4.0 !",
                    "Please use KORVO-DX-MS-Rivev software newer than V4.0 !", false},
        VersionCase{400, true, "", "", true}, VersionCase{401, true, "", "", true},
        VersionCase{402, true, "", "", false}, VersionCase{409, true, "", "", false}));

// A reply with order 11 instead of 10 must not be applied. The family and pixel values are chosen
// so that applying them would change these fields (family 104 sets stepFactor 10 in the family
// table). The check still goes on to be accepted.
TEST_F(DeviceCheckTest, HardwareReplyOfAnotherOrderAppliesNothingAndTheCheckGoesOn) {
    device.sensorInfoLines = {"a", "b", "c", "d"};
    const auto before = device;
    ReplyEcho();
    ReplyFirmware(kAccepted);
    Hardware hw;
    hw.family = 104;
    hw.pixels = 1024;
    ReplyHardware(hw, 11);
    ReplyRecords();
    ReplyFrame();
    const auto result = Run();

    EXPECT_TRUE(result.Accepted());
    EXPECT_FALSE(observer.Saw("hardware-applied"));
    EXPECT_EQ(device.sensorInfoLines, before.sensorInfoLines);
    EXPECT_EQ(device.gainListLabels, before.gainListLabels);
    EXPECT_EQ(device.videoFullScale, before.videoFullScale);
    EXPECT_EQ(device.videoXPositions, before.videoXPositions);
    EXPECT_EQ(device.chartMaxMm, before.chartMaxMm);
    EXPECT_EQ(device.stepFactor, before.stepFactor);
}

// With no hardware reply queued, the check ends at HardwareInfo with its own text and dimmed
// buttons.
TEST_F(DeviceCheckTest, FailedHardwareReadEndsTheCheckWithDimmedButtons) {
    ReplyEcho();
    ReplyFirmware(kAccepted);
    const auto result = Run();
    EXPECT_FALSE(result.Accepted());
    EXPECT_EQ(result.step, DeviceCheckStep::HardwareInfo);
    EXPECT_EQ(h.link.Status().str(), "Error reading HARDWARE-info!");
    EXPECT_EQ(observer.buttonsDimmed, true);
}

// 12 bytes are fewer than the 32-byte layout, so the read counts as failed instead of taking the
// missing fields as zero.
TEST_F(DeviceCheckTest, ShortHardwareReplyIsAFailedReadNotFirmwareZero) {
    ReplyEcho();
    ReplyFirmware(kAccepted);
    h.Reply(SensorReply(10, 0, Pattern(12)));
    const auto result = Run();
    EXPECT_EQ(result.step, DeviceCheckStep::HardwareInfo);
    EXPECT_EQ(h.link.Status().str(), "Error reading HARDWARE-info!");
    EXPECT_FALSE(observer.Saw("hardware-applied"));
}

// The record read's LinkResult is passed out as recordsRead. Both records stay as they were,
// nothing is shown, and the check ends after order 24.
TEST_F(DeviceCheckTest, FailedRecordReadKeepsTheRecordsAndReturnsTheReadsResult) {
    const auto masterBefore = master;
    const auto slaveBefore = slave;
    ReplyAllUpToHardware();
    const auto result = Run();
    EXPECT_EQ(result.recordsRead, link::LinkResult::Failed);
    EXPECT_EQ(result.step, DeviceCheckStep::CalibrationRecords);
    EXPECT_EQ(result.reason, "Error reading Xflash-Data");
    EXPECT_EQ(Orders(), (std::vector<std::uint8_t>{5, 7, 10, 24}));
    EXPECT_EQ(h.link.Status().str(), "Error reading Xflash-Data");
    EXPECT_EQ(master, masterBefore);
    EXPECT_EQ(slave, slaveBefore);
    EXPECT_FALSE(observer.Saw("records-shown"));
    EXPECT_EQ(observer.buttonsDimmed, true);
    EXPECT_EQ(observer.events.back(), "status:Error reading Xflash-Data");
}

// No frame reply is queued. The failure shows only as a frame-missing event, and the check is
// still accepted with the firmware text as the status.
TEST_F(DeviceCheckTest, FailedFrameReadDoesNotDecideTheCheck) {
    ReplyAllUpToHardware();
    ReplyRecords();
    const auto result = Run();
    EXPECT_TRUE(result.Accepted());
    EXPECT_TRUE(observer.Saw("frame-missing:Timeout-RS-232..."));
    EXPECT_EQ(h.link.Status().str(), kAcceptedText);
}

// Firmware text: A "." B "   " D out of "A.B C D".
TEST(BuildFirmwareText, TakesDesignationVersionAndTheThirdToken) {
    struct Case {
        const char* raw;
        const char* text;
    };
    const Case cases[] = {
        {"KORVO-DX-8-HUB7-3Q.V405 T2 T3", "KORVO-DX-8-HUB7-3Q.V405   T3"},
        {"KORVO-DX-6-HUB7-3Q.V4.05 12.05.2014 rev", "KORVO-DX-6-HUB7-3Q.V4   12.05.2014"},
        {"NAME..V4  C   D  E", "NAME.V4   D"}, // runs of delimiters count as one
        {"NAME", "NAME.   "},                  // missing pieces are empty
        {"NAME.V4", "NAME.V4   "},
        {"", ".   "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildFirmwareText(c.raw), c.text) << c.raw;
    }
}

// Text after the first NUL is ignored, and an 80-character name is cut so that the whole text is
// 71 characters.
TEST(BuildFirmwareText, StopsAtTheFirstNulAndStaysWithin71Characters) {
    std::string raw("AB.CD x y");
    raw += '\0';
    raw += "ignored";
    EXPECT_EQ(BuildFirmwareText(raw), "AB.CD   y");
    const std::string longName(80, 'K');
    EXPECT_EQ(BuildFirmwareText(longName + ".V1 a b").size(), 71u);
}

// Hardware information: pixel range and family settings.
class HardwareRead : public ::testing::Test {
  protected:
    // Queues a hardware reply and calls ReadHardwareInfo directly, without the rest of the check.
    bool Read(const Hardware& hw) {
        h.Reply(SensorReply(10, 0, HardwareBytes(hw)));
        return ReadHardwareInfo(h.link, device);
    }
    LinkHarness h;
    DeviceState device;
};

// 5000 is not a known count. The axis spans 5000, but PixelCount stores 2048, and the positions
// step by 2048/128 = 16 up to 127*16 = 2032. chartMaxMm becomes 2048.
TEST_F(HardwareRead, UnknownPixelCountScalesTheAxesButStores2048) {
    Hardware hw;
    hw.pixels = 5000;
    ASSERT_TRUE(Read(hw));
    EXPECT_EQ(device.videoAxisMaxPixels, 5000.0);
    EXPECT_EQ(device.hardwareInfo.PixelCount(), 2048);
    EXPECT_EQ(device.videoXPositions[1], 16.0);
    EXPECT_EQ(device.videoXPositions[127], 127 * 16.0);
    EXPECT_EQ(device.chartMaxMm, 2048.0);
}

// Each of 128 samples sits at i*pixels/128. For 4096 the step is 32 and sample 127 is at 4064.
TEST_F(HardwareRead, KnownPixelCountsSpreadTheSamplesOverTheLine) {
    for (const std::int16_t pixels : {256, 1024, 4096, 16384}) {
        Hardware hw;
        hw.pixels = pixels;
        ASSERT_TRUE(Read(hw));
        EXPECT_EQ(device.hardwareInfo.PixelCount(), pixels);
        EXPECT_EQ(device.videoAxisMaxPixels, pixels);
        EXPECT_EQ(device.videoXPositions[127], 127.0 * pixels / 128);
    }
}

// 100 is raised to 256, so the axis spans 256 and the positions step by 256/128 = 2.
TEST_F(HardwareRead, PixelCountBelow256IsRaisedTo256) {
    Hardware hw;
    hw.pixels = 100;
    ASSERT_TRUE(Read(hw));
    EXPECT_EQ(device.hardwareInfo.PixelCount(), 256);
    EXPECT_EQ(device.videoAxisMaxPixels, 256.0);
    EXPECT_EQ(device.videoXPositions[1], 2.0);
}

// No reply: the link's "Timeout-RS-232..." text stays as the status, and the state is left as it
// was.
TEST_F(HardwareRead, FailedExchangeSetsItsTextAndAppliesNothing) {
    const auto before = device;
    EXPECT_FALSE(ReadHardwareInfo(h.link, device));
    EXPECT_EQ(h.link.Status().str(), "Timeout-RS-232...");
    EXPECT_EQ(device.sensorInfoLines, before.sensorInfoLines);
    EXPECT_EQ(device.videoFullScale, before.videoFullScale);
}

// lines holds the four expected info lines, where "old" means the line stays unchanged. labels is
// empty when the gain list labels are cleared.
struct FamilyCase {
    std::int32_t family;
    std::int32_t model;
    std::int16_t videoResolution;
    std::array<const char*, 4> lines; // "old" = unchanged
    std::optional<std::array<std::string, 2>> labels;
    int fullScale;
    double chartMin, chartMax;
    int decimals;
    double stepFactor;
    bool tenth, threeDecimals;
};

void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << "family " << c.family << " model " << c.model;
}

class FamilySettings : public ::testing::TestWithParam<FamilyCase> {};

// Each row starts from "old" lines, chartMinMm -7 and mmAxisDecimals 9, so a row can tell a field
// that was left alone from one that was set. touchStep must always be 0.001 times stepFactor.
TEST_P(FamilySettings, FollowTheFamilyAndModelTables) {
    const auto& c = GetParam();
    DeviceState device;
    device.sensorInfoLines = {"old", "old", "old", "old"};
    device.chartMinMm = -7.0; // sentinels for "unchanged"
    device.mmAxisDecimals = 9;
    // Version 405 and 1024 pixels stay fixed. The bytes go straight into hardwareInfo, and
    // ApplyHardwareInfo runs without a link.
    Hardware hw{c.family, c.model, 405, 1024, c.videoResolution};
    const auto bytes = HardwareBytes(hw);
    std::copy(bytes.begin(), bytes.end(), device.hardwareInfo.bytes().begin());
    ApplyHardwareInfo(device);

    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(device.sensorInfoLines[i], c.lines[i]) << "line " << i;
    }
    EXPECT_EQ(device.gainListLabels, c.labels);
    EXPECT_EQ(device.videoFullScale, c.fullScale);
    EXPECT_EQ(device.chartMinMm, c.chartMin);
    EXPECT_EQ(device.chartMaxMm, c.chartMax);
    EXPECT_EQ(device.mmAxisDecimals, c.decimals);
    EXPECT_EQ(device.stepFactor, c.stepFactor);
    EXPECT_DOUBLE_EQ(device.touchStep, 0.001 * c.stepFactor);
    EXPECT_EQ(device.toleranceStepTenth, c.tenth);
    EXPECT_EQ(device.threeDecimalResult, c.threeDecimals);
}

const std::array<std::string, 2> kGain{"LOW GAIN", "HIGH GAIN"};
// The unknown-family row blanks the three lower info lines with 31 spaces each.
const std::string kSpaces(31, ' ');

INSTANTIATE_TEST_SUITE_P(
    Rows, FamilySettings,
    ::testing::Values(
        FamilyCase{402058,
                   10080,
                   1024,
                   {"CCD-LINE-SENSOR", "8192-subpixel", "MASTER: DX-8", "old"},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   true,
                   false},
        FamilyCase{402058,
                   10081,
                   512,
                   {"-- KORVO-VYZ-1024-SL-PEV1X --", "8192-subpixel;  res = +/- 1.0µm",
                    "working range = 8.0 mm, ", "reference-distance = 90 mm"},
                   kGain,
                   256,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   true},
        FamilyCase{402058,
                   10082,
                   1024,
                   {"-- KORVO-VYZ-1024-SL-PEV2X --", "8192-subpixel;  res = +/- 0.5µm",
                    "working range = 4.0 mm, ", "reference-distance = 75 mm"},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   true},
        FamilyCase{402058,
                   10084,
                   1024,
                   {"-- KORVO-VYZ-1024-SL-PEV4X --", "8192-subpixel;  res = +/- 0.250µm",
                    "working range = 2.0 mm, ", "reference-distance = 75 mm"},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   true},
        FamilyCase{402058,
                   10086,
                   1024,
                   {"-- KORVO-VYZ-1024-SL-PEV6X --", "8192-subpixel;  res = +/- 0.188µm",
                    "working range = 1.5 mm, ", "reference-distance = 75 mm"},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   true},
        FamilyCase{402058,
                   10088,
                   1024,
                   {"-- KORVO-VYZ-1024-SL-PEV8X --", "8192-subpixel;  res = +/- 0.125µm",
                    "working range = 1.0 mm, ", "reference-distance = 75 mm"},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   true},
        FamilyCase{402058,
                   801726,
                   1024,
                   {"- - -  KORVO-DX-8-HUB7-3Q  - - -", "4096-subpixel; res = +/- 2.0 µm",
                    "working range MA = 8.0 mm ", "working range SL = 8.0 mm "},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   false},
        FamilyCase{402058,
                   5,
                   1024,
                   {"CCD-LINE-SENSOR", "8192-subpixel", "MASTER: No info avialable      ", "old"},
                   kGain,
                   1024,
                   0,
                   1024,
                   3,
                   1.0,
                   false,
                   false},
        FamilyCase{402059,
                   10080,
                   1024,
                   {"CCD-LINE-SENSOR", "2048-subpixel", "MASTER: No info avialable!",
                    "SLAVE: no info avialable!"},
                   std::array<std::string, 2>{"ADC-CONV", "DIG-COMP"},
                   1024,
                   0,
                   1024,
                   2,
                   1.0,
                   false,
                   false},
        FamilyCase{
            104,
            10081,
            1024,
            {"CCD-LINE-SENSOR", "old", "MASTER: No info avialable!", "SLAVE: No info avialable!"},
            std::array<std::string, 2>{"ADC CONV", "DIG COMP"},
            256,
            -7.0,
            4096,
            9,
            10.0,
            false,
            false},
        FamilyCase{
            7,
            10081,
            256,
            {"CCD-SENSOR: No Info Avialable!", kSpaces.c_str(), kSpaces.c_str(), kSpaces.c_str()},
            std::nullopt,
            1024,
            -7.0,
            4096,
            9,
            1.0,
            false,
            false}));

} // namespace
} // namespace korvo::link
