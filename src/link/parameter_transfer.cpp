#include "link/parameter_transfer.h"

#include "link/orders.h"

namespace korvo::link {
namespace {

constexpr std::size_t kFrameSize = params::ParameterFrame::kSize;
constexpr std::uint32_t kVideoThresholdAuto = 1;

bool ReceiveFrame(SensorLink& link, params::ParameterSource source, params::ParameterFrame& frame) {
    const std::uint8_t order =
        source == params::ParameterSource::Eeprom ? kOrderReadFrameEeprom : kOrderReadFrameRam;
    if (link.Exchange(order, 0) != 1 || link.ReplyData().size() < kFrameSize) {
        link.Status().Set("Timeout-RS-232...");
        return false;
    }
    frame = params::ParameterFrame::FromBytes(link.ReplyData().first<kFrameSize>());
    link.Status().Set("Parameter-frame received! - Line Ok!");
    return true;
}

CurveFetch FetchCurveIfAuto(SensorLink& link, params::Sensor sensor,
                            const params::ParameterFrame& frame, ReceivedCurves& curves,
                            const GetFrameContext& context) {
    const bool automatic =
        frame.Get(sensor, params::SensorField::VideoThdMode) == kVideoThresholdAuto;
    if (!automatic || context.transferState != 1 || context.teachRequested != 0) {
        return CurveFetch::NotAttempted;
    }
    const VideoKind kind =
        sensor == params::Sensor::Master ? VideoKind::MasterCurve : VideoKind::SlaveCurve;
    // No transfer runs here, so the stop a failed request asks for changes nothing.
    int transferState = context.transferState;
    measure::VideoFrame unusedVideo;
    const int r = RequestVideo(link, kind, unusedVideo, curves, transferState);
    return r == 1 ? CurveFetch::Received : CurveFetch::Failed;
}

} // namespace

GetFrameResult GetFrame(SensorLink& link, params::ParameterSource source,
                        params::ParameterFrame& frame, ReceivedCurves& curves,
                        const GetFrameContext& context) {
    GetFrameResult result;
    if (source == params::ParameterSource::File) {
        result.showFrame = true;
        return result;
    }
    if (link.RefuseIfBusy() || !ReceiveFrame(link, source, frame)) {
        return result;
    }
    result.frameReceived = true;
    result.showFrame = true;
    result.masterCurve = FetchCurveIfAuto(link, params::Sensor::Master, frame, curves, context);
    result.slaveCurve = FetchCurveIfAuto(link, params::Sensor::Slave, frame, curves, context);
    return result;
}

int SendFrame(SensorLink& link, params::ParameterSource target,
              const params::ParameterFrame& frame) {
    if (link.RefuseIfBusy()) {
        return -1;
    }
    const std::uint8_t order =
        target == params::ParameterSource::Eeprom ? kOrderWriteFrameEeprom : kOrderWriteFrameRam;
    if (link.Exchange(order, 0, frame.bytes()) != 1) {
        link.Status().Set("Transmission error [SEND]!");
        return -1;
    }
    link.Status().Set("Transmission successful - Line Ok!");
    return 1;
}

} // namespace korvo::link
