/*
 * Keeps a Modbus TCP server in step with the operator's choice, and passes every device and
 * measurement notice to a feed that writes the board the server is built over. Configure rebuilds
 * the server only when the choice differs, or when an enabled choice has no running server after
 * an earlier failure. State, Listening and Clients all follow from the choice and from whether a
 * server object exists.
 */
#include "app/plant_modbus.h"

#include "plant/listen_address.h"
#include "platform/modbus_server.h"

namespace korvo::app {

PlantModbus::PlantModbus() = default;

PlantModbus::~PlantModbus() {
    Finish();
}

bool PlantModbus::Configure(const plant::ModbusChoice& choice) {
    // Unchanged and serving: a press of OK must not drop the PLCs' connections.
    if (choice == choice_ && (server_ || !choice_.enabled)) {
        return true;
    }
    // The old server is stopped and released before the new one is created and started.
    Finish();
    choice_ = choice;
    problem_.clear();
    if (!choice_.enabled) {
        return true;
    }
    const auto address = plant::ParseListenAddress(choice_.address);
    if (!address) {
        problem_ = plant::ModbusChoiceProblem(choice_);
        return false;
    }
    auto server = std::make_unique<platform::ModbusServer>(board_);
    // On failure Start leaves its reason in problem_, and server_ stays empty, so State reports
    // Failed.
    if (!server->Start(address->host, address->port, problem_)) {
        return false;
    }
    host_ = address->host;
    server_ = std::move(server);
    return true;
}

void PlantModbus::DeviceChecked(const plant::DeviceIdentity& identity, std::uint32_t evalMode) {
    feed_.DeviceChecked(identity, evalMode);
}

void PlantModbus::EvalModeChanged(std::uint32_t evalMode) {
    feed_.EvalModeChanged(evalMode);
}

void PlantModbus::Measurement(const plant::MeasurementRecord& record) {
    feed_.Measurement(record);
}

void PlantModbus::Event(std::int64_t timeMs, plant::LinkEvent event, std::string_view message) {
    feed_.Event(timeMs, event, message);
}

void PlantModbus::MeasuringStopped() {
    feed_.MeasuringStopped();
}

void PlantModbus::Finish() {
    if (server_) {
        server_->Stop();
        server_.reset();
    }
    host_.clear();
}

ModbusState PlantModbus::State() const {
    if (!choice_.enabled) {
        return ModbusState::Off;
    }
    return server_ ? ModbusState::Serving : ModbusState::Failed;
}

std::string PlantModbus::Listening() const {
    if (!server_) {
        return {};
    }
    const bool v6 = host_.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + host_ + "]" : host_;
    return host + ":" + std::to_string(server_->Port());
}

int PlantModbus::Clients() const {
    return server_ ? server_->Counts().clients : 0;
}

} // namespace korvo::app
