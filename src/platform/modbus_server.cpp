/*
 * Serves the newest register block to Modbus TCP clients from a thread of its own. Start binds the
 * listener and creates a wake pipe in the caller's thread; the thread then builds a ServeLoop that
 * polls the pipe, the listener and every client socket. Each client's bytes go through a
 * ModbusStream, and each whole frame is judged and answered with libmodbus against a mapping
 * refreshed from the board. A client is closed when it hangs up, sends bytes that are not Modbus,
 * cannot take a reply, or leaves a frame unfinished too long. Stop writes to the pipe and joins
 * the thread; the counters are atomics that the caller reads through Counts.
 */
#include "platform/modbus_server.h"

#include "plant/modbus_request.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <modbus.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korvo::platform {

namespace {

using Clock = std::chrono::steady_clock;

// One accepted connection: lastHeard picks the client to evict when the table is full, and
// frameBegun is what the frame timeout is measured from.
struct Client {
    int fd = -1;
    plant::ModbusStream stream;
    Clock::time_point lastHeard;
    Clock::time_point frameBegun; // while a part of a frame waits
};

std::string ErrorText(int code) {
    return std::strerror(code);
}

// The listener, bound before the thread starts so that the caller hears why it could not.
int Listen(const std::string& host, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV: the service is the port number as text, so no service-name lookup runs.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        error = "Modbus: cannot listen on " + host + ":" + service + ": " + gai_strerror(rc);
        return -1;
    }
    int lastError = 0;
    int fd = -1;
    // Tries each address that getaddrinfo found until one binds and listens; the error kept is the
    // one from the last attempt.
    for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        const int on = 1;
        // SO_REUSEADDR lets a restarted server bind the port while old connections still linger in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 16) != 0) {
            lastError = errno;
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        error = "Modbus: cannot listen on " + host + ":" + service + ": " + ErrorText(lastError);
    }
    return fd;
}

// Reads back the port actually bound, which differs from the requested one when port 0 let the
// system choose; returns 0 when it cannot be read.
int BoundPort(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

// Everything the serving thread owns: the library's context and register mapping, and the
// clients with their bytes between arrivals.
class ServeLoop {
  public:
    // The mapping has no coils or discrete inputs, and kModbusRegisterCount each of holding and
    // input registers.
    ServeLoop(const plant::ModbusBoard& board, std::atomic<std::uint64_t>& requests,
              std::atomic<std::uint64_t>& exceptions, std::atomic<std::uint64_t>& connections,
              std::atomic<int>& clients)
        : board_(board), requests_(requests), exceptions_(exceptions), connections_(connections),
          clientCount_(clients),
          // The address is never used: the context only frames answers on our sockets.
          ctx_(modbus_new_tcp("127.0.0.1", MODBUS_TCP_DEFAULT_PORT)),
          mapping_(modbus_mapping_new(0, 0, static_cast<int>(plant::kModbusRegisterCount),
                                      static_cast<int>(plant::kModbusRegisterCount))),
          started_(Clock::now()) {}

    // Closes every client still open and sets the shared count to 0, so Counts after Stop shows no
    // clients.
    ~ServeLoop() {
        for (const Client& c : clients_) {
            close(c.fd);
        }
        clientCount_ = 0;
        modbus_mapping_free(mapping_);
        modbus_set_socket(ctx_, -1);
        modbus_free(ctx_);
    }
    ServeLoop(const ServeLoop&) = delete;
    ServeLoop& operator=(const ServeLoop&) = delete;

    // False when libmodbus could not build the context or the mapping; Serve then closes the
    // listener without serving.
    bool Ready() const { return ctx_ != nullptr && mapping_ != nullptr; }

    void Run(int listener, int wake) {
        std::vector<pollfd> fds;
        for (;;) {
            fds.clear();
            // Slot 0 is the wake pipe and slot 1 the listener, so client i sits at slot i + 2; the
            // set is rebuilt every round because clients come and go.
            fds.push_back({wake, POLLIN, 0});
            fds.push_back({listener, POLLIN, 0});
            for (const Client& c : clients_) {
                fds.push_back({c.fd, POLLIN, 0});
            }
            // On EINTR the revents keep the 0 set above, so such a round only checks timeouts.
            if (poll(fds.data(), fds.size(), PollTimeoutMs()) < 0 && errno != EINTR) {
                return;
            }
            // Any byte in the wake pipe is Stop's signal to end the loop.
            if ((fds[0].revents & POLLIN) != 0) {
                return;
            }
            // Newest last: a client accepted below is not in this round's set.
            std::vector<int> gone;
            for (std::size_t i = 2; i < fds.size(); ++i) {
                // revents other than POLLIN (hang-up, error) also lead to Receive, whose recv then
                // reports the end or the error.
                if (fds[i].revents != 0 && !Receive(clients_[i - 2])) {
                    gone.push_back(fds[i].fd);
                }
            }
            // Timeouts are checked every round, including rounds that poll ended by its own
            // timeout.
            DropTimedOut(gone);
            Forget(gone);
            // Accepting after Forget lets closed clients free their places before the client limit
            // is checked.
            if ((fds[1].revents & POLLIN) != 0) {
                Accept(listener);
            }
        }
    }

  private:
    // The wait is at most a second, shortened to the nearest frame deadline plus 1 ms so that the
    // next round finds the deadline passed. Example: 300 ms left gives a wait of 301.
    int PollTimeoutMs() const {
        const auto now = Clock::now();
        auto wait = std::chrono::milliseconds(1000);
        for (const Client& c : clients_) {
            if (c.stream.Pending() > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    c.frameBegun + ModbusServer::kFrameTimeout - now);
                wait = std::min(wait, std::max(left, std::chrono::milliseconds(0)) +
                                          std::chrono::milliseconds(1));
            }
        }
        return static_cast<int>(wait.count());
    }

    void Accept(int listener) {
        // Takes every pending connection until accept4 fails, since the listener is non-blocking.
        for (;;) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return; // EAGAIN, or a connection that went before it was taken
            }
            if (static_cast<int>(clients_.size()) >= ModbusServer::kMaxClients) {
                // A PLC that reconnects must get in, even past clients that hold a place
                // and say nothing.
                const auto silent = std::min_element(
                    clients_.begin(), clients_.end(),
                    [](const Client& a, const Client& b) { return a.lastHeard < b.lastHeard; });
                Forget({silent->fd});
            }
            Client c;
            c.fd = fd;
            c.lastHeard = Clock::now();
            clients_.push_back(std::move(c));
            ++connections_;
            clientCount_ = static_cast<int>(clients_.size());
        }
    }

    // False when the client is to be forgotten: closed, broken, or not speaking Modbus.
    bool Receive(Client& c) {
        // One recv per readiness; bytes left in the socket keep it readable for the next poll
        // round.
        std::uint8_t buffer[1024];
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            return false;
        }
        if (n < 0) {
            // A wakeup with nothing to read keeps the client.
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        const auto now = Clock::now();
        // The frame clock starts only when the buffer was empty, so a frame that arrives in pieces
        // is timed from its first byte.
        if (c.stream.Pending() == 0) {
            c.frameBegun = now;
        }
        c.lastHeard = now;
        c.stream.Append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
        // Answers every whole frame in the buffer, so requests pipelined into one read each get a
        // reply.
        for (;;) {
            const plant::FrameScan scan = c.stream.Next();
            if (scan.cut == plant::FrameCut::Garbage) {
                return false;
            }
            if (scan.cut == plant::FrameCut::NeedMore) {
                return true;
            }
            if (!Answer(c.fd, c.stream.Front(scan.size))) {
                return false;
            }
            c.stream.Pop(scan.size);
            // Any bytes that remain now begin a new frame, timed from this arrival.
            c.frameBegun = now;
        }
    }

    bool Answer(int fd, std::span<const std::uint8_t> frame) {
        // All clients share the one context, so it is pointed at this client's socket for the
        // reply and detached afterwards.
        modbus_set_socket(ctx_, fd);
        const plant::RequestAnswer answer = plant::JudgeModbusRequest(frame);
        int rc = 0;
        if (answer == plant::RequestAnswer::Read) {
            TakeNewestBlock();
            rc = modbus_reply(ctx_, frame.data(), static_cast<int>(frame.size()), mapping_);
            // The library answers a read outside the block or of a bad count itself.
            if (rc >= 0 && static_cast<std::size_t>(rc) == plant::kMbapHeaderSize + 2) {
                ++exceptions_;
            }
        } else {
            rc = modbus_reply_exception(ctx_, frame.data(),
                                        answer == plant::RequestAnswer::IllegalFunction
                                            ? MODBUS_EXCEPTION_ILLEGAL_FUNCTION
                                            : MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
            ++exceptions_;
        }
        modbus_set_socket(ctx_, -1);
        // Every judged frame counts as a request, whether or not its reply went out.
        ++requests_;
        // A reply the socket did not take whole: the client does not read; it goes.
        return rc > 0;
    }

    // Both register tables from the one newest block, and the heartbeat of this moment.
    void TakeNewestBlock() {
        const std::shared_ptr<const plant::ModbusRegisters> block = board_.Current();
        // The tables are copied only when the board's pointer changes, so the same block is copied
        // once.
        if (block != shown_) {
            std::copy(block->begin(), block->end(), mapping_->tab_registers);
            std::copy(block->begin(), block->end(), mapping_->tab_input_registers);
            shown_ = block;
        }
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count();
        // The heartbeat is whole seconds since the loop began and wraps at 65536: 70000 s shows as
        // 4464. It is rewritten on every read, even when the block is unchanged.
        const auto beat = static_cast<std::uint16_t>(seconds & 0xFFFF);
        mapping_->tab_registers[plant::modbus_address::kHeartbeat] = beat;
        mapping_->tab_input_registers[plant::modbus_address::kHeartbeat] = beat;
    }

    // Adds every client whose unfinished frame has waited at least kFrameTimeout, without
    // repeating one already listed.
    void DropTimedOut(std::vector<int>& gone) const {
        const auto now = Clock::now();
        for (const Client& c : clients_) {
            if (c.stream.Pending() > 0 && now - c.frameBegun >= ModbusServer::kFrameTimeout &&
                std::find(gone.begin(), gone.end(), c.fd) == gone.end()) {
                gone.push_back(c.fd);
            }
        }
    }

    void Forget(const std::vector<int>& gone) {
        for (const int fd : gone) {
            close(fd);
        }
        // Clients are matched by fd, which is unique among the open sockets.
        std::erase_if(clients_, [&gone](const Client& c) {
            return std::find(gone.begin(), gone.end(), c.fd) != gone.end();
        });
        clientCount_ = static_cast<int>(clients_.size());
    }

    const plant::ModbusBoard& board_;
    std::atomic<std::uint64_t>& requests_;
    std::atomic<std::uint64_t>& exceptions_;
    std::atomic<std::uint64_t>& connections_;
    std::atomic<int>& clientCount_;
    modbus_t* ctx_;
    modbus_mapping_t* mapping_;
    Clock::time_point started_;
    std::shared_ptr<const plant::ModbusRegisters> shown_;
    std::vector<Client> clients_;
};

} // namespace

ModbusServer::ModbusServer(const plant::ModbusBoard& board) : board_(board) {}

ModbusServer::~ModbusServer() {
    Stop();
}

// Calls Stop first, so a second Start replaces a running server; the listener and the pipe are
// made here so their failures reach the caller through error, and after that the thread owns the
// listener.
bool ModbusServer::Start(const std::string& host, int port, std::string& error) {
    Stop();
    const int listener = Listen(host, port, error);
    if (listener < 0) {
        return false;
    }
    int wake[2];
    // The loop polls the read end; Stop writes one byte into the write end.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "Modbus: " + ErrorText(errno);
        close(listener);
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    port_ = BoundPort(listener);
    thread_ = std::thread([this, listener] { Serve(listener); });
    return true;
}

void ModbusServer::Serve(int listener) {
    {
        // The loop lives in this block, so its destructor closes the clients and frees the
        // libmodbus objects before the listener is closed.
        ServeLoop loop(board_, requests_, exceptions_, connections_, clients_);
        if (loop.Ready()) {
            loop.Run(listener, wakeRead_);
        }
    }
    close(listener);
}

void ModbusServer::Stop() {
    // There is nothing to do when the server was never started or is already stopped, which lets
    // the destructor call this after an earlier Stop.
    if (!thread_.joinable()) {
        return;
    }
    const char byte = 0;
    // One byte is enough: the loop returns on the first POLLIN of the pipe.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
    thread_.join();
    // The pipe is closed only after the join, when the thread no longer polls its read end.
    close(wakeRead_);
    close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

ModbusServerCounts ModbusServer::Counts() const {
    // Each counter is loaded on its own, so the four values may come from slightly different
    // moments.
    return {requests_.load(), exceptions_.load(), connections_.load(), clients_.load()};
}

} // namespace korvo::platform
