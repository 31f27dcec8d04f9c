#pragma once
// The panel's Modbus TCP server for the line's PLCs: the same register map and server as
// korvo-ctl monitor's, fed from the panel's cycles. The cycles only swap a register block under
// a short lock; the sockets live on the server's own thread, so no client ever holds up a
// measurement or the window.
#include "plant/device_identity.h"
#include "plant/modbus_choice.h"
#include "plant/modbus_feed.h"
#include "plant/record_sink.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korvo::platform {
class ModbusServer;
}

namespace korvo::app {

enum class ModbusState {
    Off,     // switched off: nothing shown
    Serving, // listening; see Listening() and Clients()
    Failed,  // switched on, but the address cannot be served; see Problem()
};

class PlantModbus final : public plant::RecordSink {
  public:
    PlantModbus();
    ~PlantModbus() override;
    PlantModbus(const PlantModbus&) = delete;
    PlantModbus& operator=(const PlantModbus&) = delete;

    // A choice the operator confirmed: the server starts, stops or moves to the new address.
    // A change that keeps the server as it is leaves its clients connected. False when the
    // server should serve but cannot; Problem() says why.
    bool Configure(const plant::ModbusChoice& choice);
    // After every successful device check: whose values these are and how they are evaluated.
    void DeviceChecked(const plant::DeviceIdentity& identity, std::uint32_t evalMode);
    // The evaluation mode changed without a new check (a frame sent, read or loaded).
    void EvalModeChanged(std::uint32_t evalMode);
    void Measurement(const plant::MeasurementRecord& record) override;
    void Event(std::int64_t timeMs, plant::LinkEvent event, std::string_view message) override;
    // The transfer ended: the values stay, the link register says not measuring.
    void MeasuringStopped();
    // Closes every connection and the port; the program ends.
    void Finish();

    ModbusState State() const;
    const plant::ModbusChoice& Choice() const { return choice_; }
    const std::string& Problem() const { return problem_; }
    // "HOST:PORT" as served (with the port the system picked for port 0); "" when not serving.
    std::string Listening() const;
    int Clients() const;

  private:
    plant::ModbusChoice choice_;
    plant::ModbusBoard board_;
    plant::ModbusFeed feed_{board_};
    std::unique_ptr<platform::ModbusServer> server_;
    std::string host_;
    std::string problem_;
};

} // namespace korvo::app
