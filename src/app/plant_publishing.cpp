/*
 * Runs an MQTT publisher whose life follows device checks and operator choices, and hands every
 * record and event to the Modbus member first. A link starts only when publishing is enabled, a
 * device identity is known and no problem is recorded. Stop moves the publisher onto a background
 * thread that runs its Finish, counted in finishing_. Those threads are joined by a later Stop
 * once the count reaches zero, or by Finish.
 */
#include "app/plant_publishing.h"

#include "platform/mqtt_publisher.h"

#include <QDateTime>

namespace korvo::app {
namespace {

std::int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

PlantPublishing::PlantPublishing() = default;

PlantPublishing::~PlantPublishing() {
    Finish();
}

void PlantPublishing::Configure(const plant::PublishChoice& choice) {
    // An identical choice also keeps an earlier problem, so a refused setting stays refused until
    // the choice changes.
    if (choice == choice_) {
        return;
    }
    Stop();
    choice_ = choice;
    problem_.clear();
    // Without an identity the start waits for the first DeviceChecked.
    if (choice_.enabled && identity_) {
        Start();
    }
}

void PlantPublishing::DeviceChecked(const plant::DeviceIdentity& identity) {
    const bool another = identity_ && !(*identity_ == identity);
    if (publisher_ && another) {
        // The old link reports the other device before it is stopped; the new link starts further
        // down with the new identity.
        Publish(NowMs(), plant::LinkEvent::AnotherDevice,
                plant::IdentityDifference(*identity_, identity));
        Stop();
    } else if (publisher_ && linkLost_) {
        Publish(NowMs(), plant::LinkEvent::Reconnected, "device check passed");
        publisher_->SetLinkState(plant::SensorLinkState::Measuring, NowMs());
    }
    identity_ = identity;
    linkLost_ = false;
    // A recorded problem blocks any restart here; only a changed choice in Configure clears it.
    if (choice_.enabled && !publisher_ && problem_.empty()) {
        Start();
    }
}

void PlantPublishing::Measurement(const plant::MeasurementRecord& record) {
    // Modbus receives each record whether or not a publisher exists.
    modbus_.Measurement(record);
    if (publisher_) {
        publisher_->PublishMeasurement(plant::MeasurementJson(record));
    }
}

void PlantPublishing::Event(std::int64_t timeMs, plant::LinkEvent event, std::string_view message) {
    modbus_.Event(timeMs, event, message);
    // Marks the link lost, so the next passing check for the same device reports a reconnect.
    if (event == plant::LinkEvent::LinkLost) {
        linkLost_ = true;
        if (publisher_) {
            publisher_->SetLinkState(plant::SensorLinkState::Lost, timeMs);
        }
    }
    Publish(timeMs, event, message);
}

void PlantPublishing::Finish() {
    Stop();
    modbus_.Finish();
    // Waits for every publisher still finishing, including ones that have not ended yet.
    for (std::thread& finishing : retiring_) {
        finishing.join();
    }
    retiring_.clear();
}

std::string PlantPublishing::Problem() const {
    // A refused setting takes precedence over the running link's own report.
    if (problem_.empty() && publisher_) {
        return publisher_->Problem();
    }
    return problem_;
}

BrokerState PlantPublishing::State() const {
    if (!choice_.enabled) {
        return BrokerState::Off;
    }
    if (!problem_.empty()) {
        return BrokerState::Refused;
    }
    if (!publisher_) {
        return BrokerState::AwaitingDevice;
    }
    return publisher_->Connected() ? BrokerState::Connected : BrokerState::NotConnected;
}

void PlantPublishing::Start() {
    const auto target = plant::ParseHostPort(choice_.broker);
    if (const std::string problem = plant::PublishChoiceProblem(choice_); !problem.empty()) {
        problem_ = problem;
        return;
    }
    platform::MqttSettings settings;
    settings.host = target->host;
    settings.port = target->port;
    settings.topicPrefix = choice_.topic;
    settings.qos = choice_.qos;
    auto publisher = std::make_unique<platform::MqttPublisher>(std::move(settings));
    std::string error;
    if (!publisher->Start(*identity_, error)) {
        problem_ = error;
        return;
    }
    publisher_ = std::move(publisher);
}

void PlantPublishing::Stop() {
    if (!publisher_) {
        return;
    }
    // With no thread still finishing, the joins return at once, and clearing the list stops it
    // from growing over many replacements.
    if (finishing_ == 0) {
        // All said goodbye: their threads end at once.
        for (std::thread& finished : retiring_) {
            finished.join();
        }
        retiring_.clear();
    }
    ++finishing_;
    // The lambda takes ownership of the publisher, so publisher_ is empty right after and State no
    // longer reports Connected.
    retiring_.emplace_back([this, publisher = std::move(publisher_)] {
        publisher->Finish();
        --finishing_;
    });
}

void PlantPublishing::Publish(std::int64_t timeMs, plant::LinkEvent event,
                              std::string_view message) {
    // Without a publisher the event is dropped.
    if (publisher_) {
        publisher_->PublishEvent(plant::LinkEventJson(timeMs, event, message));
    }
}

} // namespace korvo::app
