// SPDX-License-Identifier: GPL-3.0-or-later
// Each open recording's series, panel state and ride table, by list position.

#include "ui/graph_panels/series_cache.h"

#include <utility>

namespace trelvo {

namespace {

// A number for series built anew, never given before.
std::uint64_t nextBuild() {
    static std::uint64_t builds = 0;
    return ++builds;
}

}  // namespace

struct SeriesCache::Entry {
    const Sample* decoded = nullptr;
    const Sample* motion = nullptr;
    std::size_t decodedSize = 0;
    std::size_t motionSize = 0;
    bool byHeight = false;
    bool zeroAxes = false;
    std::uint64_t build = 0;
    SeriesSet set;

    bool matches(const DataSet& d) const {
        return decoded == d.decodedSamples.data() && motion == d.motionSamples.data() &&
               decodedSize == d.decodedSamples.size() && motionSize == d.motionSamples.size() &&
               byHeight == d.byHeight && zeroAxes == d.zeroAxes;
    }
};

// The vibration tab's lines of a recording, built for its samples (their storage and count),
// its axis and the ISO filter as they were then.
struct SeriesCache::Vibration {
    const Sample* decoded = nullptr;
    const Sample* motion = nullptr;
    std::size_t decodedSize = 0;
    std::size_t motionSize = 0;
    bool byHeight = false;
    bool isoFilter = false;
    std::uint64_t build = 0;  // 0: not built yet
    VibrationSeries lines;

    bool matches(const DataSet& d, bool iso) const {
        return build != 0 && decoded == d.decodedSamples.data() &&
               motion == d.motionSamples.data() && decodedSize == d.decodedSamples.size() &&
               motionSize == d.motionSamples.size() && byHeight == d.byHeight && isoFilter == iso;
    }
};

// A panel's state, its vibration lines and its ride table, made for the samples at
// `ridesSamples` (their storage and count).
struct SeriesCache::Panel {
    RecordingId id = 0;
    PanelState state;
    Vibration vibration;
    std::shared_ptr<RideJob> rides;
    const Sample* ridesSamples = nullptr;
    std::size_t ridesSize = 0;
};

SeriesCache::SeriesCache(RideAnalyser analyse) : rideJobs_(std::move(analyse)) {}

SeriesCache::~SeriesCache() {
    for (const std::unique_ptr<Panel>& panel : panels_) {
        if (panel && panel->rides) {
            RideJobs::abandon(*panel->rides);
        }
    }
}

const SeriesSet& SeriesCache::seriesFor(const DataSetList& list, std::size_t position) {
    if (entries_.size() < list.size()) {
        entries_.resize(list.size());
    }
    std::unique_ptr<Entry>& entry = entries_[position];
    const DataSet& dataSet = list[position];
    if (!entry || !entry->matches(dataSet)) {
        // A recording's samples never change once it is open, so its storage and its two
        // options tell whether the series built last are still those of this frame.
        entry = std::make_unique<Entry>(Entry{.build = nextBuild(), .set = buildSeries(dataSet)});
        entry->decoded = dataSet.decodedSamples.data();
        entry->motion = dataSet.motionSamples.data();
        entry->decodedSize = dataSet.decodedSamples.size();
        entry->motionSize = dataSet.motionSamples.size();
        entry->byHeight = dataSet.byHeight;
        entry->zeroAxes = dataSet.zeroAxes;
    }
    return entry->set;
}

std::uint64_t SeriesCache::buildOf(std::size_t position) const {
    return position < entries_.size() && entries_[position] ? entries_[position]->build : 0;
}

void SeriesCache::erase(std::size_t position) {
    if (position < entries_.size()) {
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    }
    if (position < panels_.size()) {
        if (panels_[position]) {
            comparison_.rides.removeRecording(panels_[position]->id);
            if (panels_[position]->rides) {
                RideJobs::abandon(*panels_[position]->rides);
            }
        }
        panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

const VibrationSeries& SeriesCache::vibrationFor(const DataSetList& list, std::size_t position,
                                                 bool isoFilter) {
    panelFor(position);
    Vibration& v = panels_[position]->vibration;
    const DataSet& dataSet = list[position];
    if (!v.matches(dataSet, isoFilter)) {
        // The lines keep their room: a rebuild allocates nothing.
        buildVibrationSeries(dataSet, isoFilter, v.lines);
        v.decoded = dataSet.decodedSamples.data();
        v.motion = dataSet.motionSamples.data();
        v.decodedSize = dataSet.decodedSamples.size();
        v.motionSize = dataSet.motionSamples.size();
        v.byHeight = dataSet.byHeight;
        v.isoFilter = isoFilter;
        v.build = nextBuild();
    }
    return v.lines;
}

std::uint64_t SeriesCache::vibrationBuildOf(std::size_t position) const {
    return position < panels_.size() && panels_[position] ? panels_[position]->vibration.build : 0;
}

PanelState& SeriesCache::panelFor(std::size_t position) {
    if (panels_.size() <= position) {
        panels_.resize(position + 1);
    }
    if (!panels_[position]) {
        panels_[position] = std::make_unique<Panel>();
        panels_[position]->id = ++recordings_;
    }
    return panels_[position]->state;
}

RecordingId SeriesCache::recordingAt(std::size_t position) {
    panelFor(position);
    return panels_[position]->id;
}

const RideTable* SeriesCache::ridesFor(const DataSetList& list, std::size_t position) {
    panelFor(position);
    Panel& panel = *panels_[position];
    const std::vector<Sample>& samples = list[position].decodedSamples;
    if (!panel.rides || panel.ridesSamples != samples.data() || panel.ridesSize != samples.size()) {
        if (panel.rides) {
            RideJobs::abandon(*panel.rides);
        }
        panel.rides = rideJobs_.start(samples, requirements_);
        panel.ridesSamples = samples.data();
        panel.ridesSize = samples.size();
        panel.state.rides = {};
        forgetRange(panel.state.charts);
    }
    if (!panel.rides->done.load(std::memory_order_acquire)) {
        return nullptr;
    }
    RideTable& table = panel.rides->table;
    if (table.verdicts.judgedBy != requirements_) {  // chosen since the table was made
        table.verdicts = judgeRideTable(table.analysis, requirements_);
    }
    return &table;
}

}  // namespace trelvo
