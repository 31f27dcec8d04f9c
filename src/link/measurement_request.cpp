/*
 * Sends the measurement or video order over SensorLink and copies the length-checked reply into
 * the caller's frame or curves. Request sets the comm-type wording on any failure. For each
 * VideoKind, ReplyBytesFor and HandOver must agree on how many bytes the reply holds and where
 * they go.
 */
#include "link/measurement_request.h"

#include "link/link_wording.h"
#include "link/orders.h"

#include <algorithm>
#include <string_view>

namespace korvo::link {
namespace {

constexpr LinkWording kRequestFailure{"Timeout RS232-Line!", "TCP-Server-error!"};
// One curve is two bytes per video sample; in a BothCurves reply the SLAVE curve starts at this
// offset.
constexpr std::size_t kCurveBytes = 2 * measure::kVideoSamples;

std::size_t ReplyBytesFor(VideoKind kind) {
    switch (kind) {
    case VideoKind::MasterCurve:
    case VideoKind::SlaveCurve:
        return kCurveBytes;
    case VideoKind::Signals:
    case VideoKind::BothCurves:
        break;
    }
    // Signals, BothCurves and any value outside the listed kinds need a full VideoFrame of bytes.
    return measure::VideoFrame::kSize;
}

// The exchange with its reply length check; on failure the request's wording.
bool Request(SensorLink& link, std::uint8_t order, std::uint16_t param, std::size_t replyBytes) {
    // ReplyHolds runs only after a good exchange, and it records a ShortReply itself. On either
    // failure the link's own text, such as "TIMEOUT!", gives way to the wording below.
    if (Succeeded(link.Exchange(order, param)) && link.ReplyHolds(replyBytes)) {
        return true;
    }
    link.Status().Set(kRequestFailure.For(link));
    return false;
}

void HandOver(VideoKind kind, const std::uint8_t* data, measure::VideoFrame& video,
              ReceivedCurves& curves) {
    switch (kind) {
    case VideoKind::Signals:
        std::copy_n(data, video.bytes().size(), video.bytes().begin());
        return;
    case VideoKind::BothCurves:
        curves.master = measure::CurveFromBytes(data);
        curves.slave = measure::CurveFromBytes(data + kCurveBytes);
        return;
    case VideoKind::MasterCurve:
        curves.master = measure::CurveFromBytes(data);
        return;
    case VideoKind::SlaveCurve:
        curves.slave = measure::CurveFromBytes(data);
        return;
    }
}

} // namespace

LinkResult RequestMeasurement(SensorLink& link, measure::MeasurementFrame& frame) {
    // Checked first so that a refusal keeps the busy text instead of having Request overwrite it
    // with the failure wording.
    if (link.RefuseIfBusy() ||
        !Request(link, kOrderMeasurement, 0, measure::MeasurementFrame::kSize)) {
        return LinkResult::Failed;
    }
    link.Status().Set("Transmission successful - Line Ok!");
    std::copy_n(link.ReplyData().begin(), frame.bytes().size(), frame.bytes().begin());
    return LinkResult::Ok;
}

LinkResult RequestVideo(SensorLink& link, VideoKind kind, measure::VideoFrame& video,
                        ReceivedCurves& curves) {
    // The param is the kind's enum value; for example, MasterCurve sends 4.
    const auto param = static_cast<std::uint16_t>(kind);
    if (link.RefuseIfBusy() || !Request(link, kOrderVideo, param, ReplyBytesFor(kind))) {
        return LinkResult::Failed;
    }
    // Two spaces before the dash: the video request's own text since the first firmware.
    link.Status().Set("Transmission successful  - Line Ok!");
    HandOver(kind, link.ReplyData().data(), video, curves);
    return LinkResult::Ok;
}

} // namespace korvo::link
