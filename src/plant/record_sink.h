#pragma once
// Where the records of a run go: the panel's publishing, korvo-ctl monitor's stdout and broker.
// The measurement cycle hands them over and goes on; a sink never holds up the measuring.
#include "plant/measurement_record.h"
#include "plant/plant_messages.h"

#include <cstdint>
#include <string_view>

namespace korvo::plant {

class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // One evaluated measurement.
    virtual void Measurement(const MeasurementRecord& record) = 0;
    // A link event: the message is what the plant reads about it.
    virtual void Event(std::int64_t timeMs, LinkEvent event, std::string_view message) = 0;
};

} // namespace korvo::plant
