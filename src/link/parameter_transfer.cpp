/*
 * Reads the parameter frame from the sensor's RAM or EEPROM and writes it back. GetFrame and
 * ReadFrame share ReceiveFrame, and GetFrame then fetches each sensor's auto-threshold curve
 * through RequestVideo, MASTER before SLAVE. Every path that talks to the link refuses first while
 * the link is busy. A FILE source never reaches the link.
 */
#include "link/parameter_transfer.h"

#include "link/orders.h"

namespace korvo::link {
namespace {

constexpr std::size_t kFrameSize = params::ParameterFrame::kSize;
constexpr std::uint32_t kVideoThresholdAuto = 1;

bool ReceiveFrame(SensorLink& link, params::ParameterSource source, params::ParameterFrame& frame) {
    const std::uint8_t order =
        source == params::ParameterSource::Eeprom ? kOrderReadFrameEeprom : kOrderReadFrameRam;
    // A short reply fails as well. On both links this one text replaces the link's own text, and
    // `frame` stays untouched.
    if (!Succeeded(link.Exchange(order, 0)) || !link.ReplyHolds(kFrameSize)) {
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
    if (!automatic || context.transferState != measure::TransferState::Stopped ||
        context.teachRequested) {
        return CurveFetch::NotAttempted;
    }
    const VideoKind kind =
        sensor == params::Sensor::Master ? VideoKind::MasterCurve : VideoKind::SlaveCurve;
    // For a curve kind, HandOver fills only `curves`, so this frame is discarded.
    measure::VideoFrame unusedVideo;
    // Whether the fetch succeeds or fails, its text replaces "Parameter-frame received!".
    return Succeeded(RequestVideo(link, kind, unusedVideo, curves)) ? CurveFetch::Received
                                                                    : CurveFetch::Failed;
}

} // namespace

GetFrameResult GetFrame(SensorLink& link, params::ParameterSource source,
                        params::ParameterFrame& frame, ReceivedCurves& curves,
                        const GetFrameContext& context) {
    GetFrameResult result;
    // Nothing is sent and `frame` stays as it is; the caller shows the current frame.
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
    // The SLAVE fetch runs even after a failed MASTER fetch, and its text is the one left. With
    // both sensors in AUTO and only MASTER failing, the status reads the video success text while
    // masterCurve is Failed.
    result.slaveCurve = FetchCurveIfAuto(link, params::Sensor::Slave, frame, curves, context);
    return result;
}

bool ReadFrame(SensorLink& link, params::ParameterSource source, params::ParameterFrame& frame) {
    return source != params::ParameterSource::File && !link.RefuseIfBusy() &&
           ReceiveFrame(link, source, frame);
}

LinkResult SendFrame(SensorLink& link, params::ParameterSource target,
                     const params::ParameterFrame& frame) {
    if (link.RefuseIfBusy()) {
        return LinkResult::Failed;
    }
    const std::uint8_t order =
        target == params::ParameterSource::Eeprom ? kOrderWriteFrameEeprom : kOrderWriteFrameRam;
    // Any failed exchange, an error reply included, gives the same text; the reply's data is not
    // checked.
    if (!Succeeded(link.Exchange(order, 0, frame.bytes()))) {
        link.Status().Set("Transmission error [SEND]!");
        return LinkResult::Failed;
    }
    link.Status().Set("Transmission successful - Line Ok!");
    return LinkResult::Ok;
}

} // namespace korvo::link
