/*
 * Feeds each value to ProcessStats and keeps it for binning. CurrentHistogram catches the
 * histogram up with the values added since the last look. Values kept up to maxKept_ let a changed
 * layout re-bin everything; later values go to pastCap_, are counted once and then dropped.
 */
#include "measure/live_statistics.h"

namespace korvo::measure {

LiveStatistics::LiveStatistics(std::size_t maxKeptValues) : maxKept_(maxKeptValues) {}

void LiveStatistics::Add(std::int32_t valueUm, const EvalContext& lamp) {
    stats_.Add(valueUm, lamp);
    Keep(valueUm);
}

void LiveStatistics::Add(std::int32_t valueUm) {
    stats_.Add(valueUm);
    Keep(valueUm);
}

void LiveStatistics::Keep(std::int32_t valueUm) {
    if (kept_.size() < maxKept_) {
        kept_.push_back(valueUm);
        return;
    }
    capped_ = true;
    pastCap_.push_back(valueUm);
}

void LiveStatistics::Reset() {
    stats_.Reset();
    kept_.clear();
    pastCap_.clear();
    capped_ = false;
    histogram_.reset();
    binned_ = 0;
}

const std::optional<Histogram>& LiveStatistics::CurrentHistogram() {
    const ProcessStatsSnapshot snapshot = stats_.Snapshot();
    const std::optional<HistogramLayout> layout = ChooseHistogramLayout(snapshot);
    if (!layout) {
        histogram_.reset();
        binned_ = 0;
        return histogram_;
    }
    // Once past the cap the layout stays: the values it would need to re-bin are not kept.
    const bool relayout = !histogram_ || (!capped_ && !(histogram_->layout() == *layout));
    if (relayout) {
        histogram_.emplace(*layout, snapshot.limits);
        binned_ = 0;
    }
    histogram_->Add(std::span<const std::int32_t>(kept_).subspan(binned_));
    binned_ = kept_.size();
    histogram_->Add(pastCap_);
    pastCap_.clear();
    return histogram_;
}

} // namespace korvo::measure
