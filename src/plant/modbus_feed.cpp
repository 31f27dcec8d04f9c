/*
 * ModbusFeed keeps a ModbusSource and, on each change that matters, rebuilds the whole register
 * block. It hands that block to ModbusBoard, which swaps in a shared pointer to an unchangeable
 * block. The constructor publishes once, so the server has a block before the first cycle.
 */
#include "plant/modbus_feed.h"

namespace korvo::plant {

ModbusBoard::ModbusBoard() : current_(std::make_shared<const ModbusRegisters>()) {}

void ModbusBoard::Put(const ModbusRegisters& registers) {
    // Built outside the lock, so a reader waits only for the pointer swap.
    auto next = std::make_shared<const ModbusRegisters>(registers);
    const std::lock_guard lock(mutex_);
    // next now holds the old block and is destroyed after the lock is released; readers still
    // holding the old block keep it alive.
    current_.swap(next);
}

std::shared_ptr<const ModbusRegisters> ModbusBoard::Current() const {
    const std::lock_guard lock(mutex_);
    return current_;
}

ModbusFeed::ModbusFeed(ModbusBoard& board) : board_(board) {
    Publish();
}

void ModbusFeed::DeviceChecked(const DeviceIdentity& identity, std::uint32_t evalMode) {
    source_.identity = identity;
    source_.evalMode = evalMode;
    Publish();
}

void ModbusFeed::EvalModeChanged(std::uint32_t evalMode) {
    // An unchanged mode publishes nothing.
    if (source_.evalMode == evalMode) {
        return;
    }
    source_.evalMode = evalMode;
    Publish();
}

void ModbusFeed::Measurement(const MeasurementRecord& record) {
    source_.last = record;
    ++source_.counter;
    source_.measuring = true;
    Publish();
}

// Every other event stops the measuring; a reconnect leaves it to the next Measurement.
void ModbusFeed::Event(std::int64_t /*timeMs*/, LinkEvent event, std::string_view /*message*/) {
    if (event == LinkEvent::Reconnected) {
        return;
    }
    MeasuringStopped();
}

void ModbusFeed::MeasuringStopped() {
    // Repeated stops publish only once.
    if (!source_.measuring) {
        return;
    }
    source_.measuring = false;
    Publish();
}

void ModbusFeed::Publish() {
    board_.Put(BuildModbusRegisters(source_));
}

} // namespace korvo::plant
