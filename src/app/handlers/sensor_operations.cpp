/*
 * Runs parameter-frame operations over the link, each inside a LinkOperationScope, and reports the
 * link's status text afterwards. GetFrame and ShowGetFrameResult pass through ShowReceivedSet,
 * which copies fetched auto curves into sensor state and redraws the frame when the result asks
 * for it. SendFrame, TeachSetpoint and ResetOutputs discard the call's result and let the status
 * text report the outcome.
 */
#include "app/handlers/sensor_operations.h"

#include "app/app_context.h"
#include "app/handlers/parameter_pages.h"
#include "link/commands.h"

namespace korvo::app {
namespace {

// A curve flagged Received is set into autoCurve, autoDisplay and autoStored by one chained
// assignment; a curve not flagged leaves all three as they were.
void ShowReceivedSet(AppContext& context, const link::GetFrameResult& result,
                     const link::ReceivedCurves& curves) {
    AppState& s = context.state;
    // A curve fetched with the frame is displayed and becomes the stored copy as well.
    if (result.masterCurve == link::CurveFetch::Received) {
        s.sensors[params::Sensor::Master].autoCurve =
            s.sensors[params::Sensor::Master].autoDisplay =
                s.sensors[params::Sensor::Master].autoStored = curves.master;
    }
    if (result.slaveCurve == link::CurveFetch::Received) {
        s.sensors[params::Sensor::Slave].autoCurve = s.sensors[params::Sensor::Slave].autoDisplay =
            s.sensors[params::Sensor::Slave].autoStored = curves.slave;
    }
    if (result.showFrame) {
        ShowFrame(context);
    }
}

} // namespace

void ShowGetFrameResult(AppContext& context, const link::GetFrameResult& result,
                        const link::ReceivedCurves& curves, std::string_view status) {
    ShowReceivedSet(context, result, curves);
    context.status.ShowMain(status);
}

void GetFrame(AppContext& context, params::ParameterSource source) {
    LinkOperationScope operation(context.access);
    AppState& s = context.state;
    // Seeded with the current auto curves; only those GetFrame marks Received are copied back.
    link::ReceivedCurves curves{s.sensors[params::Sensor::Master].autoCurve,
                                s.sensors[params::Sensor::Slave].autoCurve};
    // Gives GetFrame the transfer state and whether a teach request is pending.
    const link::GetFrameContext loop{context.access.transferState(),
                                     context.access.requests().Pending(link::Request::Teach)};
    const link::GetFrameResult result =
        link::GetFrame(operation.Link(), source, s.frame, curves, loop);
    ShowReceivedSet(context, result, curves);
    context.status.ShowOperation(s.touchMode, operation.Link().Status().str());
}

void SendFrame(AppContext& context, params::ParameterSource target) {
    LinkOperationScope operation(context.access);
    AppState& s = context.state;
    static_cast<void>(link::SendFrame(operation.Link(), target, s.frame)); // the status tells
    context.status.ShowOperation(s.touchMode, operation.Link().Status().str());
}

void TeachSetpoint(AppContext& context) {
    LinkOperationScope operation(context.access);
    AppState& s = context.state;
    static_cast<void>(link::TeachSetpoint(operation.Link(), s.frame)); // a failure leaves the frame
    context.status.ShowMain(operation.Link().Status().str());
    context.status.ShowTouch(operation.Link().Status().str());
    // After a teach, the status goes to both layouts and the frame is redrawn whether or not it
    // changed.
    ShowFrame(context);
}

void ResetOutputs(AppContext& context) {
    LinkOperationScope operation(context.access);
    static_cast<void>(link::ResetOutputs(operation.Link())); // the status tells
    context.status.ShowMain(operation.Link().Status().str());
    context.status.ShowTouch(operation.Link().Status().str());
}

} // namespace korvo::app
