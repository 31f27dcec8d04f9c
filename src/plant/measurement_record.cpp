/*
 * Copies one evaluated frame and the lamp's limits into a flat record, then writes that record as
 * a one-line JSON object. The tolerance side is computed here from the frame's value against the
 * same EvalContext whose limits are stored. This keeps the record's tolerance word consistent with
 * its limit fields. Every micrometre field is printed through MillimetreText, so the JSON carries
 * exact three-decimal millimetres.
 */
#include "plant/measurement_record.h"

#include "plant/json_text.h"
#include "plant/utc_time_text.h"

namespace korvo::plant {

MeasurementRecord MakeMeasurementRecord(std::int64_t timeMs, const measure::MeasurementFrame& meas,
                                        const measure::EvalContext& lampLimits) {
    MeasurementRecord record;
    record.timeMs = timeMs;
    record.valueUm = meas.MeasValueUm();
    record.tolerance = measure::ToleranceSideOf(meas.MeasValueUm(), lampLimits);
    record.upperLimitUm = lampLimits.UpperLimitUm;
    record.lowerLimitUm = lampLimits.LowerLimitUm;
    // Held as signed 32 bits, so MillimetreText prints a negative reading with its minus sign.
    record.masterUm = static_cast<std::int32_t>(meas.Value28Um());
    record.slaveUm = static_cast<std::int32_t>(meas.Value32Um());
    record.masterPos = meas.MasterPos();
    record.slavePos = meas.SlavePos();
    record.combinedPos = meas.CombinedPos();
    record.masterState = meas.MasterStatus();
    record.slaveState = meas.SlaveStatus();
    return record;
}

// Inside, and any value outside the three named sides, give "in".
std::string_view ToleranceWord(measure::ToleranceSide side) {
    switch (side) {
    case measure::ToleranceSide::Above:
        return "above";
    case measure::ToleranceSide::Below:
        return "below";
    case measure::ToleranceSide::Inside:
        break;
    }
    return "in";
}

std::string MeasurementJson(const MeasurementRecord& r) {
    const auto number = [](std::int64_t v) { return std::to_string(v); };
    // Members come in a fixed order. Only time and tolerance are quoted; every other member is a
    // bare number from integers, so no escaping is needed for them.
    std::string json = "{\"time\":\"" + UtcTimeText(r.timeMs) + "\"";
    json += ",\"value_mm\":" + MillimetreText(r.valueUm);
    json += ",\"tolerance\":\"" + std::string(ToleranceWord(r.tolerance)) + "\"";
    json += ",\"upper_limit_mm\":" + MillimetreText(r.upperLimitUm);
    json += ",\"lower_limit_mm\":" + MillimetreText(r.lowerLimitUm);
    json += ",\"master_mm\":" + MillimetreText(r.masterUm);
    json += ",\"slave_mm\":" + MillimetreText(r.slaveUm);
    json += ",\"master_pos\":" + number(r.masterPos);
    json += ",\"slave_pos\":" + number(r.slavePos);
    json += ",\"combined_pos\":" + number(r.combinedPos);
    json += ",\"master_state\":" + number(r.masterState);
    json += ",\"slave_state\":" + number(r.slaveState);
    return json + "}";
}

} // namespace korvo::plant
