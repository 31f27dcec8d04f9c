#pragma once
// The link to the plant's MQTT broker, with a network thread of its own around libmosquitto.
// The measuring loop only ever hands messages over; a broker that is slow, down or gone costs
// it a lock and a queue entry, never a wait.
#include "plant/broker_state.h"
#include "plant/device_identity.h"
#include "plant/plant_messages.h"
#include "plant/publish_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct mosquitto;

namespace korvo::platform {

struct MqttSettings {
    std::string host;
    int port = 1883;
    std::string topicPrefix;
    int qos = 0;
    std::size_t queueBound = plant::kDefaultQueueBound;
    std::string clientId; // empty: the library makes one up
    std::string caFile;   // TLS with this CA when set
    std::string user;
    std::string password; // only from a file or the environment
};

class MqttPublisher {
  public:
    explicit MqttPublisher(MqttSettings settings);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Called on the network thread, once per change of the broker's state; it must not call
    // back into the publisher.
    using NoticeSink = std::function<void(plant::BrokerNotice)>;

    // Sets the last will and starts connecting in the background with the identity for the
    // retained "online" status. False with the reason only for settings the library refuses
    // (a CA file it cannot use, no memory); a broker that is not there yet, cannot be resolved
    // or refuses is no failure: every attempt resolves and connects anew.
    bool Start(const plant::DeviceIdentity& identity, std::string& error, NoticeSink notices = {});

    // The sensor link's state in the retained status, published again at once when it changed.
    void SetLinkState(plant::SensorLinkState state, std::int64_t sinceMs);

    void PublishMeasurement(std::string json);
    void PublishEvent(std::string json);

    // The retained "offline", then a short wait for what is queued, then a clean disconnect,
    // so the broker does not send the will. Bounded: a broker that does not answer, or an
    // address that swallows connection attempts, costs at most a few seconds.
    void Finish();

    plant::PublishCounts Counts() const;
    bool Connected() const;
    // Why the last attempt failed; empty while connected or before the first attempt.
    std::string Problem() const;

  private:
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnPublish(mosquitto*, void* self, int mid);
    static void OnLog(mosquitto*, void* self, int level, const char* text);

    void NetworkLoop();
    // One failed attempt or a lost connection: said when the state changed.
    void Failed(int rc, int savedErrno);
    void Tell(std::optional<plant::BrokerNotice> notice);
    // False when the wait was cut short by the end.
    bool SleepUnlessStopping(std::chrono::milliseconds wait);
    void StopNetworkThread();

    void Offer(std::string topic, std::string payload);
    // Hands what may go to the library; called with lock_ held.
    void PumpLocked();
    bool PublishStatusLocked(const std::string& payload, int* messageId);

    MqttSettings settings_;
    plant::PlantTopics topics_;
    plant::DeviceIdentity identity_;
    plant::SensorLinkState linkState_ = plant::SensorLinkState::Measuring;
    std::int64_t linkSinceMs_ = 0;
    std::string onlinePayload_; // under lock_
    mosquitto* client_ = nullptr;
    bool loopRunning_ = false;
    mutable std::mutex lock_;
    plant::PublishQueue queue_;
    int offlineMessageId_ = -1;
    bool offlineDelivered_ = false;

    NoticeSink notices_;
    plant::BrokerStateWatch watch_;
    std::string problem_; // under lock_
    int refusal_ = 0;     // the broker's CONNACK code of the last attempt; network thread
    // The library's last error log line: it may log on any thread that calls it.
    std::mutex libErrorLock_;
    std::string lastLibError_;
    std::thread network_;
    std::atomic<bool> disconnecting_{false};
    std::atomic<bool> stopping_{false};
    std::mutex sleepLock_;
    std::condition_variable sleepWake_;
};

} // namespace korvo::platform
