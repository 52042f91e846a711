// SPDX-License-Identifier: GPL-3.0-or-later
// Each open recording's series, panel state and ride table: one record per recording, by
// list position.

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

// The samples that something was made from, told apart by their storage and count: a
// recording's samples never change once it is open.
struct SamplesSeen {
    const Sample* decoded = nullptr;
    const Sample* motion = nullptr;
    std::size_t decodedSize = 0;
    std::size_t motionSize = 0;

    SamplesSeen() = default;
    explicit SamplesSeen(const DataSet& d)
        : decoded(d.decodedSamples.data()),
          motion(d.motionSamples.data()),
          decodedSize(d.decodedSamples.size()),
          motionSize(d.motionSamples.size()) {}
    bool operator==(const SamplesSeen&) const = default;
};

// A recording's series, built for its samples and its two options as they were then.
struct SeriesCache::Series {
    SamplesSeen samples;
    bool byHeight = false;
    bool zeroAxes = false;
    std::uint64_t build = 0;
    SeriesSet set;

    bool matches(const DataSet& d) const {
        return samples == SamplesSeen(d) && byHeight == d.byHeight && zeroAxes == d.zeroAxes;
    }
};

// The vibration tab's lines of a recording, built for its samples, its axis and the ISO
// filter as they were then.
struct SeriesCache::Vibration {
    SamplesSeen samples;
    bool byHeight = false;
    bool isoFilter = false;
    std::uint64_t build = 0;  // 0: not built yet
    VibrationSeries lines;

    bool matches(const DataSet& d, bool iso) const {
        return build != 0 && samples == SamplesSeen(d) && byHeight == d.byHeight &&
               isoFilter == iso;
    }
};

// All that is kept for one open recording: its identity, series, panel state, vibration
// lines and ride table, the last made for the samples `ridesSamples`.
struct SeriesCache::Recording {
    RecordingId id = 0;
    std::unique_ptr<Series> series;  // null until first built
    PanelState state;
    Vibration vibration;
    std::shared_ptr<RideJob> rides;
    SamplesSeen ridesSamples;
};

SeriesCache::SeriesCache(RideAnalyser analyse) : rideJobs_(std::move(analyse)) {}

SeriesCache::~SeriesCache() {
    for (const std::unique_ptr<Recording>& recording : recordings_) {
        if (recording->rides) {
            RideJobs::abandon(*recording->rides);
        }
    }
}

SeriesCache::Recording& SeriesCache::at(std::size_t position) {
    while (recordings_.size() <= position) {
        recordings_.push_back(std::make_unique<Recording>());
        recordings_.back()->id = ++identitiesGiven_;
    }
    return *recordings_[position];
}

const SeriesCache::Recording* SeriesCache::find(std::size_t position) const {
    return position < recordings_.size() ? recordings_[position].get() : nullptr;
}

const SeriesSet& SeriesCache::seriesFor(const DataSetList& list, std::size_t position) {
    std::unique_ptr<Series>& series = at(position).series;
    const DataSet& dataSet = list[position];
    if (!series || !series->matches(dataSet)) {
        series = std::make_unique<Series>(Series{.samples = SamplesSeen(dataSet),
                                                 .byHeight = dataSet.byHeight,
                                                 .zeroAxes = dataSet.zeroAxes,
                                                 .build = nextBuild(),
                                                 .set = buildSeries(dataSet)});
    }
    return series->set;
}

std::uint64_t SeriesCache::buildOf(std::size_t position) const {
    const Recording* recording = find(position);
    return recording != nullptr && recording->series ? recording->series->build : 0;
}

void SeriesCache::erase(std::size_t position) {
    if (position >= recordings_.size()) {
        return;
    }
    const Recording& recording = *recordings_[position];
    comparison_.rides.removeRecording(recording.id);
    if (recording.rides) {
        RideJobs::abandon(*recording.rides);
    }
    recordings_.erase(recordings_.begin() + static_cast<std::ptrdiff_t>(position));
}

const VibrationSeries& SeriesCache::vibrationFor(const DataSetList& list, std::size_t position,
                                                 bool isoFilter) {
    Vibration& v = at(position).vibration;
    const DataSet& dataSet = list[position];
    if (!v.matches(dataSet, isoFilter)) {
        // The lines keep their room: a rebuild allocates nothing.
        buildVibrationSeries(dataSet, isoFilter, v.lines);
        v.samples = SamplesSeen(dataSet);
        v.byHeight = dataSet.byHeight;
        v.isoFilter = isoFilter;
        v.build = nextBuild();
    }
    return v.lines;
}

std::uint64_t SeriesCache::vibrationBuildOf(std::size_t position) const {
    const Recording* recording = find(position);
    return recording != nullptr ? recording->vibration.build : 0;
}

PanelState& SeriesCache::panelFor(std::size_t position) { return at(position).state; }

RecordingId SeriesCache::recordingAt(std::size_t position) { return at(position).id; }

const RideTable* SeriesCache::ridesFor(const DataSetList& list, std::size_t position) {
    Recording& recording = at(position);
    const DataSet& dataSet = list[position];
    if (!recording.rides || !(recording.ridesSamples == SamplesSeen(dataSet))) {
        if (recording.rides) {
            RideJobs::abandon(*recording.rides);
        }
        recording.rides = rideJobs_.start(dataSet.decodedSamples, requirements_);
        recording.ridesSamples = SamplesSeen(dataSet);
        recording.state.rides = {};
        forgetRange(recording.state.charts);
    }
    if (!recording.rides->done.load(std::memory_order_acquire)) {
        return nullptr;
    }
    RideTable& table = recording.rides->table;
    if (table.verdicts.judgedBy != requirements_) {  // chosen since the table was made
        table.verdicts = judgeRideTable(table.analysis, requirements_);
    }
    return &table;
}

}  // namespace trelvo
