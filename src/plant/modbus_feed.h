#pragma once
// The registers a Modbus server answers from, kept up to date by the run's records. A request
// never sees half of one cycle and half of the next: each change builds a whole new block,
// and the server takes whole blocks only.
#include "plant/modbus_register_map.h"
#include "plant/record_sink.h"

#include <memory>
#include <mutex>

namespace korvo::plant {

// The newest block, swapped whole under a lock; a reader keeps the block it took for as long
// as it answers from it.
class ModbusBoard {
  public:
    ModbusBoard();
    void Put(const ModbusRegisters& registers);
    std::shared_ptr<const ModbusRegisters> Current() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const ModbusRegisters> current_;
};

class ModbusFeed final : public RecordSink {
  public:
    explicit ModbusFeed(ModbusBoard& board);

    // After a device check that passed: whose values these are and how they are evaluated.
    void DeviceChecked(const DeviceIdentity& identity, std::uint32_t evalMode);
    // The evaluation mode changed without a new check (a parameter set sent).
    void EvalModeChanged(std::uint32_t evalMode);
    // One cycle more: its record, the counter up, the link measuring.
    void Measurement(const MeasurementRecord& record) override;
    // A lost link (or another device) stops the measuring; a reconnect waits for its first
    // record to say measuring again.
    void Event(std::int64_t timeMs, LinkEvent event, std::string_view message) override;
    // The transfer ended or the link closed without a failure.
    void MeasuringStopped();

    const ModbusSource& Source() const { return source_; }

  private:
    void Publish();

    ModbusBoard& board_;
    ModbusSource source_;
};

} // namespace korvo::plant
