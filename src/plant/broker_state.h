#pragma once
// What an unattended run says about its broker: one line per change of the broker's state,
// never one per attempt, so a broker that stays down or keeps refusing is said once and the
// journal still tells when it came back and what the time without it cost.
#include "plant/journal_line.h"
#include "plant/publish_queue.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvo::plant {

struct BrokerNotice {
    JournalPriority priority = JournalPriority::Info;
    std::string text;
};

enum class BrokerFailure {
    Unreachable, // no answer, refused connection, name not resolved: the broker may come
    Refused,     // the broker or its TLS said no to this client: a setting to mend
};

class BrokerStateWatch {
  public:
    // `address` as the operator gave it, "HOST:PORT".
    explicit BrokerStateWatch(std::string address);

    // A notice only when the state changes: the first connection, or one after a failure
    // (then with what was dropped meanwhile and what is still queued).
    std::optional<BrokerNotice> Connected(const PublishCounts& counts);
    // A notice for the first failure and for one of another kind than the last; a broker that
    // is down answers "refused" and "no answer" by turns, which is no news.
    std::optional<BrokerNotice> Failed(BrokerFailure kind, std::string_view reason,
                                       const PublishCounts& counts);

  private:
    enum class State { Starting, Up, Down };

    std::string address_;
    State state_ = State::Starting;
    BrokerFailure lastKind_ = BrokerFailure::Unreachable;
    std::uint64_t droppedBefore_ = 0;
};

} // namespace korvo::plant
