// SPDX-License-Identifier: GPL-3.0-or-later
// The visit protocol gathered.
//
// Sections: words; measuring the files; gathering.

#include "protocol/protocol.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <new>
#include <thread>

#include "device/recording_files.h"

namespace trelvo::protocol {

// --- Words ---

const char* sourceWords(Source source) {
    // The switch covers every enumerator, so the empty string after it is reached only for a value
    // outside them.
    switch (source) {
        case Source::file:
            return "файл записи";
        case Source::missing:
            return "архив: файла нет";
        case Source::changed:
            return "архив: файл изменён";
        case Source::unreadable:
            return "архив: файл не читается";
    }
    return "";
}

std::vector<const analysis::RideFigure*> Protocol::failedFigures() const {
    std::vector<const analysis::RideFigure*> failed;
    // Without requirements there is no verdict, and so no failed figures.
    if (!verdict) return failed;
    for (const acceptance::RideVerdict& ride : verdict->rides) {
        for (const analysis::RideFigure* figure : ride.failed) {
            // Each figure is kept once, however many rides failed it.
            if (std::find(failed.begin(), failed.end(), figure) == failed.end()) {
                failed.push_back(figure);
            }
        }
    }
    // The table of figures is one array: its order is that of the addresses.
    std::sort(failed.begin(), failed.end());
    return failed;
}

// For "12-3456" on 2026-12-16, isoDate gives "2026-12-16", the dashes are removed, and the number
// is "12-3456-20261216".
std::string protocolNumber(const std::string& liftId, std::chrono::year_month_day date) {
    std::string day = archive::isoDate(date);
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    return liftId + "-" + day;
}

// --- Measuring the files ---

namespace {

// Measures the recording's file when it is the one that was added (its rides are judged
// later, by the visit's requirements); otherwise says why the archive's figures stand in. The
// floors of its rides count from `lowestFloor`, as they did when it was added.
void measure(ProtocolRecording& recording, int lowestFloor) {
    const std::string& path = recording.stored.path;
    std::error_code ec;
    // With the error_code overload, a path that cannot be inspected counts as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        recording.source = Source::missing;
        return;
    }
    // A non-empty reason marks the file unreadable before any measuring.
    if (!whyUnreadable(path).empty()) {
        recording.source = Source::unreadable;
        return;
    }
    // It is shared so the recording can keep the filtered signals, which the measuring fills
    // through a raw pointer.
    auto filtered = std::make_shared<analysis::FilteredRecording>();
    archive::MeasuredRecording measured;
    try {
        // Running out of memory while measuring marks the file unreadable, and whatever was
        // measured is dropped.
        measured = archive::measureRecording(path, nullptr, lowestFloor, filtered.get());
    } catch (const std::bad_alloc&) {
        recording.source = Source::unreadable;
        return;
    }
    // An empty digest is taken to mean the file could not be read through.
    if (measured.sha256.empty()) {
        recording.source = Source::unreadable;
    } else if (measured.sha256 != recording.stored.sha256) {
        recording.source = Source::changed;
    } else {
        // Only a matching digest keeps the fresh rides, joints and filtered signals.
        recording.source = Source::file;
        recording.rides = std::move(measured.rides);
        recording.joints = std::move(measured.joints);
        recording.filtered = std::move(filtered);
    }
}

// Each recording on the next free worker.
void measureAll(std::vector<ProtocolRecording>& recordings, int lowestFloor, int jobs) {
    // Each fetch-and-increment hands out the next unclaimed index, so each recording is measured
    // once, and each worker writes only its own elements.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < recordings.size(); i = next++) {
            measure(recordings[i], lowestFloor);
        }
    };
    std::vector<std::jthread> workers;
    // There is at least one worker even when jobs is 0 or less, and at most one per recording: 3
    // recordings with jobs 8 give 3 workers.
    const std::size_t count = std::min<std::size_t>(recordings.size(), std::max(jobs, 1));
    // The calling thread is one worker, so only count − 1 threads start.
    for (std::size_t i = 1; i < count; ++i) workers.emplace_back(work);
    // workers is declared after work and next, so its jthreads are joined before those are
    // destroyed, and every recording is measured by the return.
    work();
}

}  // namespace

// --- Gathering ---

Protocol gatherProtocol(archive::Archive& archive, const std::string& liftId,
                        std::optional<std::chrono::year_month_day> date, int jobs) {
    const std::vector<archive::VisitRow> visits = archive.visits(liftId);
    // Without a date, the last visit row is the one chosen.
    auto chosen = visits.end() - 1;
    if (date) {
        chosen = std::find_if(visits.begin(), visits.end(),
                              [&](const archive::VisitRow& v) { return v.visit.date == *date; });
        // A date with no visit throws an error naming the archive's location, the lift and the
        // date.
        if (chosen == visits.end()) {
            throw archive::ArchiveError(archive::describe(archive.location()) +
                                        ": there is no visit of lift " + liftId + " on " +
                                        archive::isoDate(*date));
        }
    }
    const std::chrono::year_month_day day = chosen->visit.date;

    Protocol p;
    p.number = protocolNumber(liftId, day);
    // A lift with no card in the archive keeps a default LiftInfo.
    if (std::optional<archive::LiftInfo> lift = archive.lift(liftId)) p.lift = std::move(*lift);
    p.visit = chosen->visit;
    p.requirements = archive.requirements(liftId, day);
    // Null when the visit has no requirements; below, this decides whether rides are judged.
    const acceptance::Requirements* requirements = p.requirements ? &*p.requirements : nullptr;

    for (archive::StoredRecording& stored : archive.recordings(liftId, day)) {
        // The source starts as file, and measure sets it.
        p.recordings.push_back({std::move(stored), Source::file, {}, {}, {}});
    }
    // The rides' floors count from the lift card's lowest floor, as they did when the recordings
    // were added.
    measureAll(p.recordings, archive::rideFloorsFrom(p.lift), jobs);

    // The archive's figures of the recordings it stands in for.
    const bool anyStored = std::any_of(p.recordings.begin(), p.recordings.end(),
                                       [](const auto& r) { return r.source != Source::file; });
    const std::vector<archive::StoredRide> storedRides =
        anyStored ? archive.rides(liftId, day) : std::vector<archive::StoredRide>{};
    const std::vector<archive::StoredJoint> storedJoints =
        anyStored ? archive.joints(liftId, day) : std::vector<archive::StoredJoint>{};

    // A verdict exists only with requirements, and add() feeds it one ride verdict per ride.
    if (requirements != nullptr) p.verdict.emplace();
    // The direction figure's index in the table, and so its column in each ride's values.
    const std::size_t directionColumn = static_cast<std::size_t>(
        analysis::findRideFigure("direction") - analysis::rideFigures().data());
    const auto add = [&](ProtocolRide ride, std::optional<acceptance::RideVerdict> verdict) {
        if (p.verdict) {
            // A positive direction counts as 1, zero or a negative one as −1, and no value as no
            // direction.
            const std::optional<double>& direction = ride.values[directionColumn];
            // A verdict the archive does not hold in its words counts as one without data.
            acceptance::addRide(
                *p.verdict,
                verdict.value_or(acceptance::RideVerdict{acceptance::Verdict::noData, {}}),
                direction ? std::optional<int>(*direction > 0 ? 1 : -1) : std::nullopt);
        }
        p.rides.push_back(std::move(ride));
    };
    for (std::size_t r = 0; r < p.recordings.size(); ++r) {
        ProtocolRecording& recording = p.recordings[r];
        if (recording.source == Source::file) {
            const std::vector<analysis::Ride>& rides = recording.rides->rides;
            for (std::size_t k = 0; k < rides.size(); ++k) {
                ProtocolRide ride{r, {}, rides[k].cut, k};
                for (const analysis::RideFigure& figure : analysis::rideFigures()) {
                    // One value per figure, in the table's order, so each row matches
                    // directionColumn.
                    ride.values.push_back(figure.value(rides[k]));
                }
                // Without requirements, nullopt is passed, and add() has no verdict to feed.
                add(std::move(ride), requirements != nullptr ? std::optional(acceptance::judgeRide(
                                                                   *requirements, rides[k]))
                                                             : std::nullopt);
            }
            continue;
        }
        for (const archive::StoredRide& stored : storedRides) {
            // Stored rides belong to the recording with the same path; stored joints, below, are
            // matched by file name.
            if (stored.file != recording.stored.path) continue;
            add(ProtocolRide{r, stored.values, stored.cut, std::nullopt},
                acceptance::parseRideVerdict(stored.verdict, stored.failed));
        }
        for (const archive::StoredJoint& joint : storedJoints) {
            if (joint.fileName == recording.stored.fileName) {
                recording.joints.push_back(joint.joint);
            }
        }
    }

    // Only the first rides get sheets: the other recordings' signals go.
    for (std::size_t r = 0; r < p.recordings.size(); ++r) {
        const auto first =
            std::find_if(p.rides.begin(), p.rides.end(),
                         [&](const ProtocolRide& ride) { return ride.recording == r; });
        if (first == p.rides.end() ||
            static_cast<std::size_t>(first - p.rides.begin()) >= sheetRides) {
            p.recordings[r].filtered.reset();
        }
    }

    // A comparison is made only when a visit row comes before the chosen one.
    if (chosen != visits.begin()) {
        const std::chrono::year_month_day before = (chosen - 1)->visit.date;
        Comparison c{before, archive.summaries(liftId, before), archive.summaries(liftId, day), {}};
        // Without requirements this stays empty, so growingFigures gets null; with them, it lists
        // only figures that have a maximum.
        std::optional<std::vector<std::string>> limited;
        if (p.requirements) {
            limited.emplace();
            for (const acceptance::Limit& limit : p.requirements->limits) {
                if (limit.maximum) limited->emplace_back(limit.figure->name);
            }
        }
        c.growing = archive::growingFigures(c.current, c.previous, limited ? &*limited : nullptr);
        p.comparison = std::move(c);
    }
    return p;
}

}  // namespace trelvo::protocol
