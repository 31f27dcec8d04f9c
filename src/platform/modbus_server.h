#pragma once
// A Modbus TCP server for the line's PLCs, on a thread of its own: however many clients
// connect, stall, or send garbage or half a frame, the measuring never waits for one of them
// and none waits for another. libmodbus builds every answer; the sockets, the framing and the
// register block are ours.
#include "plant/modbus_feed.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace korvo::platform {

struct ModbusServerCounts {
    std::uint64_t requests = 0;   // answered, exceptions included
    std::uint64_t exceptions = 0; // answered with an exception
    std::uint64_t connections = 0;
    int clients = 0; // connected now
};

class ModbusServer {
  public:
    // Clients served at once; one more drops the one silent longest.
    static constexpr int kMaxClients = 32;
    // A frame begun must end within this time, or its connection is dropped.
    static constexpr std::chrono::seconds kFrameTimeout{5};

    explicit ModbusServer(const plant::ModbusBoard& board);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    // Listens on host:port (port 0: one the system picks) and starts serving; false with the
    // reason in `error` when it cannot listen.
    bool Start(const std::string& host, int port, std::string& error);
    // Closes every connection and the listener; Start may follow.
    void Stop();

    bool Running() const { return thread_.joinable(); }
    int Port() const { return port_; }
    ModbusServerCounts Counts() const;

  private:
    void Serve(int listener);

    const plant::ModbusBoard& board_;
    std::thread thread_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::atomic<std::uint64_t> requests_{0};
    std::atomic<std::uint64_t> exceptions_{0};
    std::atomic<std::uint64_t> connections_{0};
    std::atomic<int> clients_{0};
};

} // namespace korvo::platform
