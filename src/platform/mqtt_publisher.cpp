#include "mqtt_publisher.h"

#include <chrono>
#include <mosquitto.h>
#include <thread>

namespace korvo::platform {

namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr unsigned kReconnectFirstSeconds = 1;
constexpr unsigned kReconnectMaxSeconds = 30;
// How long a clean end waits for the broker to take the offline status and the queue.
constexpr auto kFinishWait = std::chrono::seconds(3);

struct LibraryUse {
    LibraryUse() { mosquitto_lib_init(); }
    ~LibraryUse() { mosquitto_lib_cleanup(); }
};

void UseLibrary() {
    static LibraryUse use;
}

std::string LibraryError(std::string_view what, int rc) {
    return std::string(what) + ": " + mosquitto_strerror(rc);
}

} // namespace

MqttPublisher::MqttPublisher(MqttSettings settings)
    : settings_(std::move(settings)), topics_(plant::TopicsFor(settings_.topicPrefix)),
      queue_(settings_.qos, settings_.queueBound) {}

MqttPublisher::~MqttPublisher() {
    if (client_ == nullptr) {
        return;
    }
    if (loopRunning_) {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, true);
    }
    mosquitto_destroy(client_);
}

bool MqttPublisher::Start(const plant::DeviceIdentity& identity, std::string& error) {
    UseLibrary();
    onlinePayload_ = plant::OnlineStatusJson(identity);
    const char* id = settings_.clientId.empty() ? nullptr : settings_.clientId.c_str();
    client_ = mosquitto_new(id, true, this);
    if (client_ == nullptr) {
        error = "MQTT client could not be created";
        return false;
    }
    mosquitto_connect_callback_set(client_, OnConnect);
    mosquitto_disconnect_callback_set(client_, OnDisconnect);
    mosquitto_publish_callback_set(client_, OnPublish);
    mosquitto_reconnect_delay_set(client_, kReconnectFirstSeconds, kReconnectMaxSeconds, true);
    const std::string offline = plant::OfflineStatusJson();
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
        rc = mosquitto_username_pw_set(client_, settings_.user.c_str(),
                                       settings_.password.empty() ? nullptr
                                                                  : settings_.password.c_str());
        if (rc != MOSQ_ERR_SUCCESS) {
            error = LibraryError("MQTT user name", rc);
            return false;
        }
    }
    // A broker that refuses now is tried again by the network thread, which reconnects after
    // every loss; the counters show what the time without it cost.
    rc =
        mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO) {
        error = LibraryError("MQTT connection to " + settings_.host, rc);
        return false;
    }
    rc = mosquitto_loop_start(client_);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = LibraryError("MQTT network thread", rc);
        return false;
    }
    loopRunning_ = true;
    return true;
}

void MqttPublisher::PublishMeasurement(std::string json) {
    Offer(topics_.measurement, std::move(json));
}

void MqttPublisher::PublishEvent(std::string json) {
    Offer(topics_.event, std::move(json));
}

void MqttPublisher::Offer(std::string topic, std::string payload) {
    const std::lock_guard guard(lock_);
    queue_.Offer(plant::OutgoingMessage{std::move(topic), std::move(payload)});
    PumpLocked();
}

void MqttPublisher::PumpLocked() {
    while (auto message = queue_.TakeNext()) {
        int id = 0;
        const int rc = mosquitto_publish(client_, &id, message->topic.c_str(),
                                         static_cast<int>(message->payload.size()),
                                         message->payload.data(), settings_.qos, false);
        if (rc != MOSQ_ERR_SUCCESS) {
            queue_.Refused(std::move(*message));
            return;
        }
        queue_.Sent(id);
    }
}

bool MqttPublisher::PublishStatusLocked(const std::string& payload, int* messageId) {
    return mosquitto_publish(client_, messageId, topics_.status.c_str(),
                             static_cast<int>(payload.size()), payload.data(), 1,
                             true) == MOSQ_ERR_SUCCESS;
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
    auto& publisher = *static_cast<MqttPublisher*>(self);
    if (rc != 0) {
        return;
    }
    const std::lock_guard guard(publisher.lock_);
    publisher.PublishStatusLocked(publisher.onlinePayload_, nullptr);
    publisher.queue_.SetConnected(true);
    publisher.PumpLocked();
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int) {
    auto& publisher = *static_cast<MqttPublisher*>(self);
    const std::lock_guard guard(publisher.lock_);
    publisher.queue_.SetConnected(false);
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
    auto& publisher = *static_cast<MqttPublisher*>(self);
    const std::lock_guard guard(publisher.lock_);
    if (mid == publisher.offlineMessageId_) {
        publisher.offlineDelivered_ = true;
    }
    publisher.queue_.Delivered(mid);
    publisher.PumpLocked();
}

void MqttPublisher::Finish() {
    if (!loopRunning_) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kFinishWait;
    const auto waitFor = [&](auto done) {
        while (std::chrono::steady_clock::now() < deadline) {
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
    waitFor([this] { return queue_.Held() == 0; });
    {
        const std::lock_guard guard(lock_);
        if (queue_.Connected()) {
            PublishStatusLocked(plant::OfflineStatusJson(), &offlineMessageId_);
        }
    }
    waitFor([this] { return !queue_.Connected() || offlineDelivered_; });
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    loopRunning_ = false;
}

plant::PublishCounts MqttPublisher::Counts() const {
    const std::lock_guard guard(lock_);
    return queue_.Counts();
}

bool MqttPublisher::Connected() const {
    const std::lock_guard guard(lock_);
    return queue_.Connected();
}

} // namespace korvo::platform
