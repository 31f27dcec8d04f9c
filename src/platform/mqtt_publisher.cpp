/*
 * Publishes to an MQTT broker through libmosquitto, with a network thread of its own. Start
 * prepares the client with a retained offline will, optional TLS and credentials, then runs
 * NetworkLoop, which connects, drives the library one pass at a time and retries with a growing
 * delay after each failure. Any thread hands messages to Offer, which queues them under lock_ and
 * passes whatever the queue releases to the library; OnConnect and OnPublish pump the queue again.
 * Failed turns each failure into a reason and, through watch_, into a notice delivered outside
 * lock_. Finish drains the queue, publishes the retained offline status, disconnects and joins the
 * thread.
 */
#include "mqtt_publisher.h"

#include "plant/reconnect_backoff.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mosquitto.h>
#include <netdb.h>
#include <thread>

namespace korvo::platform {

namespace {

// Passed to mosquitto_connect_async and also quoted in the keep-alive failure reason, so both
// change together.
constexpr int kKeepAliveSeconds = 10;
// How long one pass of the network thread may sit in the library: the longest an end waits
// for the thread once the broker has had its chance.
constexpr int kLoopPassMs = 100;
// How long a clean end waits for the broker to take the offline status and the queue.
constexpr auto kFinishWait = std::chrono::seconds(3);
// How long a clean end lets the network thread write the disconnect.
constexpr auto kDisconnectWait = std::chrono::milliseconds(500);
// Attempts after a failure: quick at first, then at most every 30 s, as for the sensor link.
const plant::BackoffSchedule kRetry{1000, 30000};

// The library is set up once and torn down when this static object is destroyed at program exit.
struct LibraryUse {
    LibraryUse() { mosquitto_lib_init(); }
    ~LibraryUse() { mosquitto_lib_cleanup(); }
};

// A function-local static is constructed once, on the first Start, even when several threads call
// it.
void UseLibrary() {
    static LibraryUse use;
}

// For example "MQTT last will: " followed by the library's text for rc.
std::string LibraryError(std::string_view what, int rc) {
    return std::string(what) + ": " + mosquitto_strerror(rc);
}

// A host containing ':' is taken as a bare IPv6 address and bracketed: "::1" with port 1883 gives
// "[::1]:1883", and "broker" gives "broker:1883". The result only labels watch_.
std::string AddressOf(const MqttSettings& settings) {
    const bool bare6 = settings.host.find(':') != std::string::npos;
    return (bare6 ? "[" + settings.host + "]" : settings.host) + ":" +
           std::to_string(settings.port);
}

} // namespace

// topics_ and queue_ read settings_ after it has been moved in, which works because settings_ is
// declared first and members are initialised in declaration order.
MqttPublisher::MqttPublisher(MqttSettings settings)
    : settings_(std::move(settings)), topics_(plant::TopicsFor(settings_.topicPrefix)),
      queue_(settings_.qos, settings_.queueBound), watch_(AddressOf(settings_)) {}

// The thread is joined before the client is destroyed, so no loop pass can touch a freed client.
// Without Finish no clean disconnect is sent.
MqttPublisher::~MqttPublisher() {
    StopNetworkThread();
    if (client_ != nullptr) {
        mosquitto_destroy(client_);
    }
}

bool MqttPublisher::Start(const plant::DeviceIdentity& identity, std::string& error,
                          NoticeSink notices) {
    UseLibrary();
    notices_ = std::move(notices);
    identity_ = identity;
    // The link state's start time is now, until SetLinkState reports a change.
    linkSinceMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    // Built before the thread starts, so OnConnect always finds a payload.
    onlinePayload_ = plant::OnlineStatusJson(identity_, linkState_, linkSinceMs_);
    // An empty client id becomes null, which together with clean session true lets the library
    // choose one.
    const char* id = settings_.clientId.empty() ? nullptr : settings_.clientId.c_str();
    // this is the userdata handed back to every static callback below.
    client_ = mosquitto_new(id, true, this);
    if (client_ == nullptr) {
        error = "MQTT client could not be created";
        return false;
    }
    // The network thread is ours: the library's own one gives up for good after a name that
    // does not resolve or a TLS failure, and sits in a blocking connect() that an end must wait
    // for.
    mosquitto_threaded_set(client_, true);
    // The callbacks are set before any connect, so the first CONNACK is not missed.
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_disconnect_callback_set(client_, OnDisconnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_log_callback_set(client_, OnLog);
    const std::string offline = plant::OfflineStatusJson();
    // The will is the retained offline status at QoS 1. It must be set before connecting, because
    // it travels in the CONNECT.
    int rc = mosquitto_will_set(client_, topics_.status.c_str(), static_cast<int>(offline.size()),
                                offline.data(), 1, true);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = LibraryError("MQTT last will", rc);
        return false;
    }
    if (!settings_.caFile.empty()) {
        rc = mosquitto_tls_set(client_, settings_.caFile.c_str(), nullptr, nullptr, nullptr,
                               nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            error = LibraryError("MQTT TLS with CA file " + settings_.caFile, rc);
            return false;
        }
    }
    if (!settings_.user.empty()) {
        // An empty password is passed as null, so the broker receives only the user name.
        rc = mosquitto_username_pw_set(client_, settings_.user.c_str(),
                                       settings_.password.empty() ? nullptr
                                                                  : settings_.password.c_str());
        if (rc != MOSQ_ERR_SUCCESS) {
            error = LibraryError("MQTT user name", rc);
            return false;
        }
    }
    // The name is resolved on the network thread, so a slow resolver never holds the caller.
    network_ = std::thread([this] { NetworkLoop(); });
    // Set only after every setup step has succeeded; an earlier return leaves it false, so Finish
    // does nothing and the destructor only destroys the client.
    loopRunning_ = true;
    return true;
}

void MqttPublisher::NetworkLoop() {
    // attempt picks the backoff delay and is reset only once the broker has accepted a connection.
    int attempt = 0;
    bool haveSocket = false;
    while (!stopping_) {
        if (!haveSocket) {
            // After Finish has asked for a disconnect, a closed socket is not reopened.
            if (disconnecting_) {
                return;
            }
            // Cleared so that a CONNACK code or log line from an earlier attempt is not blamed on
            // this one.
            refusal_ = 0;
            {
                const std::lock_guard guard(libErrorLock_);
                lastLibError_.clear();
            }
            // Resolves the name again each time: a broker that moved or whose name came late
            // is found.
            const int rc = mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port,
                                                   kKeepAliveSeconds);
            // errno is kept at once, because later calls may overwrite it before Failed reads it.
            const int savedErrno = errno;
            if (rc != MOSQ_ERR_SUCCESS) {
                Failed(rc, savedErrno);
                if (!SleepUnlessStopping(
                        std::chrono::milliseconds(plant::BackoffDelayMs(kRetry, attempt++)))) {
                    return;
                }
                continue;
            }
            haveSocket = true;
        }
        // One pass waits at most kLoopPassMs, so stopping_ is looked at about that often.
        const int rc = mosquitto_loop(client_, kLoopPassMs, 1);
        const int savedErrno = errno;
        if (rc == MOSQ_ERR_SUCCESS) {
            // A socket that opens but is then refused keeps the growing delay.
            if (Connected()) {
                attempt = 0;
            }
            continue;
        }
        // Any error from a pass means the socket is gone, so the next round connects again.
        haveSocket = false;
        if (disconnecting_) {
            return;
        }
        Failed(rc, savedErrno);
        if (!SleepUnlessStopping(
                std::chrono::milliseconds(plant::BackoffDelayMs(kRetry, attempt++)))) {
            return;
        }
    }
}

void MqttPublisher::Failed(int rc, int savedErrno) {
    // A broker refusal outranks rc. TLS failures count as refused, with the library's last error
    // line appended. Resolver, system and keep-alive errors get their own words, and anything else
    // uses the library text. All of these except refusals and TLS count as unreachable.
    plant::BrokerFailure kind = plant::BrokerFailure::Unreachable;
    std::string reason;
    if (refusal_ != 0) {
        kind = plant::BrokerFailure::Refused;
        reason = mosquitto_connack_string(refusal_);
    } else if (rc == MOSQ_ERR_TLS) {
        kind = plant::BrokerFailure::Refused;
        reason = "TLS failed";
        const std::lock_guard guard(libErrorLock_);
        if (!lastLibError_.empty()) {
            reason += " (" + lastLibError_ + ")";
        }
    } else if (rc == MOSQ_ERR_EAI) {
        // The library leaves the resolver's code in errno.
        reason = std::string("name not resolved: ") + gai_strerror(savedErrno);
    } else if (rc == MOSQ_ERR_ERRNO) {
        reason = std::strerror(savedErrno);
    } else if (rc == MOSQ_ERR_KEEPALIVE) {
        reason = "no answer within " + std::to_string(kKeepAliveSeconds) + " s";
    } else {
        reason = mosquitto_strerror(rc);
    }
    // The notice is computed under lock_ but delivered by Tell after the lock is released, so the
    // sink never runs while lock_ is held.
    std::optional<plant::BrokerNotice> notice;
    {
        const std::lock_guard guard(lock_);
        problem_ = reason;
        notice = watch_.Failed(kind, reason, queue_.Counts());
    }
    Tell(std::move(notice));
}

void MqttPublisher::Tell(std::optional<plant::BrokerNotice> notice) {
    // Nothing happens when watch_ saw no change of state or no sink was given.
    if (notice && notices_) {
        notices_(std::move(*notice));
    }
}

bool MqttPublisher::SleepUnlessStopping(std::chrono::milliseconds wait) {
    // stopping_ is set under this same lock, so a stop cannot slip in between the predicate check
    // and the wait. The predicate returns true on stop, and that is negated to false.
    std::unique_lock guard(sleepLock_);
    return !sleepWake_.wait_for(guard, wait, [this] { return stopping_.load(); });
}

// Used by Finish and by the destructor. A second call finds the thread no longer joinable and
// skips the join.
void MqttPublisher::StopNetworkThread() {
    {
        const std::lock_guard guard(sleepLock_);
        stopping_ = true;
    }
    sleepWake_.notify_all();
    if (network_.joinable()) {
        network_.join();
    }
    loopRunning_ = false;
}

void MqttPublisher::SetLinkState(plant::SensorLinkState state, std::int64_t sinceMs) {
    const std::lock_guard guard(lock_);
    // An unchanged state is ignored, so sinceMs only moves when the state really changes.
    if (state == linkState_) {
        return;
    }
    linkState_ = state;
    linkSinceMs_ = sinceMs;
    onlinePayload_ = plant::OnlineStatusJson(identity_, linkState_, linkSinceMs_);
    // While not connected, the new payload waits for OnConnect, which publishes onlinePayload_.
    if (queue_.Connected()) {
        PublishStatusLocked(onlinePayload_, nullptr);
    }
}

void MqttPublisher::PublishMeasurement(std::string json) {
    Offer(topics_.measurement, std::move(json));
}

void MqttPublisher::PublishEvent(std::string json) {
    Offer(topics_.event, std::move(json));
}

void MqttPublisher::Offer(std::string topic, std::string payload) {
    const std::lock_guard guard(lock_);
    // The queue decides what to keep within its bound; the pump then sends at once on the caller's
    // thread when connected.
    queue_.Offer(plant::OutgoingMessage{std::move(topic), std::move(payload)});
    PumpLocked();
}

void MqttPublisher::PumpLocked() {
    // Hands over messages until the queue holds back or the library refuses one. A refused message
    // goes back to the queue and is tried again on the next Offer, acknowledgement or connect.
    while (auto message = queue_.TakeNext()) {
        int id = 0;
        const int rc = mosquitto_publish(client_, &id, message->topic.c_str(),
                                         static_cast<int>(message->payload.size()),
                                         message->payload.data(), settings_.qos, false);
        if (rc != MOSQ_ERR_SUCCESS) {
            queue_.Refused(std::move(*message));
            return;
        }
        // The library's message id is recorded so that OnPublish can match the acknowledgement.
        queue_.Sent(id);
    }
}

bool MqttPublisher::PublishStatusLocked(const std::string& payload, int* messageId) {
    // Status is always QoS 1 and retained, whatever settings_.qos is. messageId lets Finish
    // recognise its offline publish.
    return mosquitto_publish(client_, messageId, topics_.status.c_str(),
                             static_cast<int>(payload.size()), payload.data(), 1,
                             true) == MOSQ_ERR_SUCCESS;
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
    auto& publisher = *static_cast<MqttPublisher*>(self);
    // A refusal is only stored here; Failed reports it once the loop pass ends the attempt.
    if (rc != 0) {
        // Said when the library ends the attempt, with this as the reason.
        publisher.refusal_ = rc;
        return;
    }
    std::optional<plant::BrokerNotice> notice;
    {
        const std::lock_guard guard(publisher.lock_);
        // The online status goes to the library before the queue is opened and pumped, so it
        // precedes queued messages.
        publisher.PublishStatusLocked(publisher.onlinePayload_, nullptr);
        publisher.queue_.SetConnected(true);
        publisher.PumpLocked();
        publisher.problem_.clear();
        notice = publisher.watch_.Connected(publisher.queue_.Counts());
    }
    publisher.Tell(std::move(notice));
}

void MqttPublisher::OnLog(mosquitto*, void* self, int level, const char* text) {
    // Only error lines are kept, and the latest one wins; Failed uses it for TLS reasons.
    if (level == MOSQ_LOG_ERR && text != nullptr) {
        auto& publisher = *static_cast<MqttPublisher*>(self);
        const std::lock_guard guard(publisher.libErrorLock_);
        publisher.lastLibError_ = text;
    }
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int) {
    auto& publisher = *static_cast<MqttPublisher*>(self);
    const std::lock_guard guard(publisher.lock_);
    // From now on the queue releases nothing, and the waits in Finish see the link as down.
    publisher.queue_.SetConnected(false);
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
    auto& publisher = *static_cast<MqttPublisher*>(self);
    const std::lock_guard guard(publisher.lock_);
    // offlineMessageId_ is -1 until Finish publishes the offline status.
    if (mid == publisher.offlineMessageId_) {
        publisher.offlineDelivered_ = true;
    }
    publisher.queue_.Delivered(mid);
    // An acknowledgement may free room in the queue, so the pump runs again.
    publisher.PumpLocked();
}

void MqttPublisher::Finish() {
    if (!loopRunning_) {
        return;
    }
    // One deadline covers both the drain and the offline acknowledgement. If draining takes 2.5 s,
    // the offline status gets the remaining 0.5 s.
    const auto deadline = std::chrono::steady_clock::now() + kFinishWait;
    // Polls every 10 ms and takes lock_ only for each check, so callbacks on the network thread
    // can proceed between checks.
    const auto waitFor = [this](auto done, std::chrono::steady_clock::time_point until) {
        while (std::chrono::steady_clock::now() < until) {
            {
                const std::lock_guard guard(lock_);
                if (done()) {
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    // Also while a connection is still being made: a short run may end before it stands.
    waitFor([this] { return queue_.Held() == 0; }, deadline);
    {
        const std::lock_guard guard(lock_);
        // When not connected, nothing is published, and the next wait ends at once because
        // !Connected() holds.
        if (queue_.Connected()) {
            PublishStatusLocked(plant::OfflineStatusJson(), &offlineMessageId_);
        }
    }
    waitFor([this] { return !queue_.Connected() || offlineDelivered_; }, deadline);
    // Set before the disconnect so that NetworkLoop, on finding the socket closed, returns instead
    // of reconnecting.
    disconnecting_ = true;
    if (mosquitto_disconnect(client_) == MOSQ_ERR_SUCCESS) {
        // The network thread writes it and ends when the library closes the socket.
        waitFor([this] { return !queue_.Connected(); },
                std::chrono::steady_clock::now() + kDisconnectWait);
    }
    // Joined even when the waits ran out; a loop pass returns within kLoopPassMs.
    StopNetworkThread();
}

plant::PublishCounts MqttPublisher::Counts() const {
    const std::lock_guard guard(lock_);
    return queue_.Counts();
}

bool MqttPublisher::Connected() const {
    const std::lock_guard guard(lock_);
    return queue_.Connected();
}

std::string MqttPublisher::Problem() const {
    const std::lock_guard guard(lock_);
    // Cleared by OnConnect, and set again by Failed.
    return problem_;
}

} // namespace korvo::platform
