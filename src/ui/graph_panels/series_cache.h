// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "series/compared_rides.h"
#include "series/plot_series.h"
#include "series/vibration_series.h"
#include "ui/graph_panels/compare_window.h"
#include "ui/graph_panels/panel_state.h"
#include "ui/graph_panels/ride_jobs.h"
#include "ui/plot/plot.h"

namespace trelvo {

// Keeps each open recording's SeriesSet between frames, so that a frame only rebuilds the
// series of a recording whose samples or options changed, and the panel's own state. One
// record per position of the list, which holds all that is kept for the recording there and
// is erased together with it. It also keeps what
// the panels share: the time range, and the rides compared.
class SeriesCache {
public:
    explicit SeriesCache(RideAnalyser analyse = findRidesAndJoints);
    // Leaves the ride tables no worker has begun and waits for those being made.
    ~SeriesCache();
    SeriesCache(const SeriesCache&) = delete;
    SeriesCache& operator=(const SeriesCache&) = delete;

    // The series that buildSeries would give for the recording at `position` now.
    const SeriesSet& seriesFor(const DataSetList& list, std::size_t position);
    // A number that changes whenever the series at `position` were built anew, and is never
    // given to other series: what the plots need to reuse their work from the last frame.
    std::uint64_t buildOf(std::size_t position) const;
    // The recording at `position` was closed: later entries move down one position, and its
    // ride table, when it is still to be made, is left, and its rides leave the comparison.
    void erase(std::size_t position);

    // The lines of the tab «Вибрация» of the recording at `position`, as recorded or through
    // the ISO filter: built when first asked for, and again only when the recording, its axis
    // or `isoFilter` has changed since (zeroAxes leaves them as they are).
    const VibrationSeries& vibrationFor(const DataSetList& list, std::size_t position,
                                        bool isoFilter);
    // Like buildOf, for those lines; 0 before they are first built. Builds of the series and of
    // the vibration lines draw from one count, so no two are given the same number.
    std::uint64_t vibrationBuildOf(std::size_t position) const;

    // The panel state of the recording at `position`.
    PanelState& panelFor(std::size_t position);
    // The identity of the recording at `position`, which it keeps while it is open, however
    // the recordings before it close.
    RecordingId recordingAt(std::size_t position);
    // The ride table of the recording at `position`, or null while it is being made. The
    // first call for a recording starts making it on the ride workers (RideJobs), from a copy
    // of the samples, so that closing the recording meanwhile is safe; its table is then
    // dropped.
    const RideTable* ridesFor(const DataSetList& list, std::size_t position);
    // The requirements that the ride tables judge by from now on (null: none). A table made
    // under others is judged again once, when it is next asked for.
    void useRequirements(RequirementsChoice requirements) {
        requirements_ = std::move(requirements);
    }
    const RequirementsChoice& requirements() const { return requirements_; }
    // How many ride tables were started, and how many worker threads make them.
    int rideTablesStarted() const { return rideJobs_.started(); }
    std::size_t rideThreads() const { return rideJobs_.threadCount(); }
    // Waits until every ride table started is made.
    void waitForRides() { rideJobs_.wait(); }

    // The x range that the recordings shown by time share while the time axis is shared.
    plot::LinkedRange& sharedTimeRange() { return sharedTimeRange_; }

    // The rides ticked for comparison in the ride tables, and their window.
    Comparison& comparison() { return comparison_; }

private:
    struct Series;
    struct Vibration;
    struct Recording;
    // The record of the recording at `position`, made (with a new identity) for it and for
    // any position before it that has none yet.
    Recording& at(std::size_t position);
    const Recording* find(std::size_t position) const;

    std::vector<std::unique_ptr<Recording>> recordings_;  // one per position of the list
    plot::LinkedRange sharedTimeRange_;
    Comparison comparison_;
    RecordingId identitiesGiven_ = 0;  // the identities given so far
    RequirementsChoice requirements_;
    RideJobs rideJobs_;  // last: its workers end before the panels go
};

}  // namespace trelvo
