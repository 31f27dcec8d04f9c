#pragma once
// Failure texts of the sensor orders come in two wordings, because the operator fixes a serial
// line and a serial server in different places.
#include "link/sensor_link.h"

#include <string_view>

namespace korvo::link {

struct LinkWording {
    std::string_view rs232;
    std::string_view tcp;

    std::string_view For(const SensorLink& link) const {
        return link.commType() == base::CommType::Tcp ? tcp : rs232;
    }
};

} // namespace korvo::link
