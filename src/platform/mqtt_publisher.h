#pragma once
// The link to the plant's MQTT broker, around libmosquitto's own network thread. The
// measuring loop only ever hands messages over; a broker that is slow, down or gone costs it
// a lock and a queue entry, never a wait.
#include "plant/device_identity.h"
#include "plant/plant_messages.h"
#include "plant/publish_queue.h"

#include <memory>
#include <mutex>
#include <string>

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

    // Sets the last will and starts connecting in the background with the identity for the
    // retained "online" status. False with the reason only for settings the library refuses
    // (a CA file it cannot use, no memory); a broker that is not there yet is no failure.
    bool Start(const plant::DeviceIdentity& identity, std::string& error);

    void PublishMeasurement(std::string json);
    void PublishEvent(std::string json);

    // The retained "offline", then a short wait for what is queued, then a clean disconnect,
    // so the broker does not send the will.
    void Finish();

    plant::PublishCounts Counts() const;
    bool Connected() const;

  private:
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnPublish(mosquitto*, void* self, int mid);

    void Offer(std::string topic, std::string payload);
    // Hands what may go to the library; called with lock_ held.
    void PumpLocked();
    bool PublishStatusLocked(const std::string& payload, int* messageId);

    MqttSettings settings_;
    plant::PlantTopics topics_;
    std::string onlinePayload_;
    mosquitto* client_ = nullptr;
    bool loopRunning_ = false;
    mutable std::mutex lock_;
    plant::PublishQueue queue_;
    int offlineMessageId_ = -1;
    bool offlineDelivered_ = false;
};

} // namespace korvo::platform
