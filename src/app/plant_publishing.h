#pragma once
// The panel's publishing to the plant's broker. The cycles hand records over and never wait:
// the broker link has its own network thread, and a broker that is down or gone only costs
// dropped or queued messages, never a measurement.
#include "app/plant_modbus.h"
#include "plant/device_identity.h"
#include "plant/measurement_record.h"
#include "plant/plant_messages.h"
#include "plant/publish_choice.h"
#include "plant/record_sink.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace korvo::platform {
class MqttPublisher;
}

namespace korvo::app {

enum class BrokerState {
    Off,            // publishing switched off: nothing shown
    AwaitingDevice, // switched on; the online status needs the identity of a checked device
    NotConnected,   // the link tries and retries in the background
    Connected,
    Refused, // the library refused the settings; see Problem()
};

class PlantPublishing final : public plant::RecordSink {
  public:
    PlantPublishing();
    ~PlantPublishing() override;
    PlantPublishing(const PlantPublishing&) = delete;
    PlantPublishing& operator=(const PlantPublishing&) = delete;

    // A choice the operator confirmed: a change of broker, topic or QoS starts a new link, and
    // switching off says "offline" first.
    void Configure(const plant::PublishChoice& choice);
    // After every successful device check: the first one starts the link with the identity;
    // one after a lost link says "reconnected", another pair says so before its own "online".
    void DeviceChecked(const plant::DeviceIdentity& identity);
    // From the transfer cycles: the records korvo-ctl monitor sends for the same cycles. A
    // lost link makes the next passing device check a reconnect.
    void Measurement(const plant::MeasurementRecord& record) override;
    void Event(std::int64_t timeMs, plant::LinkEvent event, std::string_view message) override;
    // The retained "offline" and a clean disconnect; the program ends. Waits for links that
    // are still saying goodbye, each of which takes a few seconds at most.
    void Finish();

    BrokerState State() const;
    const plant::PublishChoice& Choice() const { return choice_; }
    // Settings the library refused, or why the broker is not connected.
    std::string Problem() const;
    // Links switched off, replaced or left for another device that still wait for their
    // broker in the background.
    int Finishing() const { return finishing_; }

    // The Modbus TCP server, fed the same records.
    PlantModbus& Modbus() { return modbus_; }
    const PlantModbus& Modbus() const { return modbus_; }

  private:
    void Start();
    void Stop();
    void Publish(std::int64_t timeMs, plant::LinkEvent event, std::string_view message);

    plant::PublishChoice choice_;
    std::optional<plant::DeviceIdentity> identity_;
    std::unique_ptr<platform::MqttPublisher> publisher_;
    std::string problem_;
    bool linkLost_ = false;
    // The wait for the broker to take what is queued runs here, never on the window's thread.
    std::list<std::thread> retiring_;
    std::atomic<int> finishing_{0};
    PlantModbus modbus_;
};

} // namespace korvo::app
