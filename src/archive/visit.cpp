// SPDX-License-Identifier: GPL-3.0-or-later
// A visit as it goes into the archive.
//
// Sections: measuring a recording; reading a visit's folder; summaries; growth.

#include "archive/visit.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <mutex>
#include <new>
#include <thread>

#include "analysis/ride_signals.h"
#include "device/decode.h"
#include "device/recording_files.h"

namespace trelvo::archive {

// --- Measuring a recording ---

std::string fileSha256(const std::string& path) {
    // Any failure (opening, the digest context, a read error, finishing) yields an empty string,
    // which readVisit treats as an unreadable recording.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return {};
    // The 1 MiB buffer is read repeatedly until the stream fails. The final partial block is still
    // hashed, because gcount reports its length.
    std::vector<char> block(1 << 20);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        if (in.gcount() > 0) {
            EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    // The read loop ends on end of file as well, so only bad() separates a real read error from a
    // complete read.
    if (in.bad()) return {};
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return {};
    // Each digest byte becomes two lowercase digits, high nibble first: 0xA3 gives "a3". SHA-256's
    // 32 bytes give 64 characters.
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}

namespace {

// What a worker keeps from one recording to the next, so that it touches no fresh memory for
// a recording no longer than one before.
struct WorkerArrays {
    RecordStore store;
    std::vector<Sample> samples;
    analysis::RideInput input;
    analysis::FilteredRecording filtered;
};

// Each step fills buffers the next one reads, in this order: decode into store and samples, ride
// input, filtering, rides, joints, verdict. The file is then read a second time for its hash.
MeasuredRecording measureFile(const std::string& path, WorkerArrays& arrays,
                              const acceptance::Requirements* requirements, int lowestFloor) {
    decodeFileWith(path, arrays.store, arrays.samples);
    MeasuredRecording recording;
    recording.path = std::filesystem::absolute(path).lexically_normal().string();
    recording.fileName = std::filesystem::path(path).filename().string();
    std::error_code ec;
    // On an error, file_size returns uintmax_t(-1), so `size` ends up as -1 rather than the call
    // throwing.
    recording.size = static_cast<std::int64_t>(std::filesystem::file_size(path, ec));
    recording.samples = static_cast<std::int64_t>(arrays.samples.size());
    // Samples are 0.01 s apart: 3000 samples give 30.0 s.
    recording.durationS = static_cast<double>(arrays.samples.size()) * 0.01;
    analysis::rideInputOf(arrays.samples, arrays.input);
    analysis::filterRecording(arrays.input, arrays.filtered);
    recording.rides = analysis::analyseRidesWith(arrays.input, arrays.filtered, lowestFloor);
    recording.joints = analysis::findJoints(arrays.filtered, recording.rides.rides);
    if (requirements != nullptr) {
        recording.verdict = acceptance::judgeRecording(*requirements, recording.rides);
    }
    recording.sha256 = fileSha256(path);
    return recording;
}

}  // namespace

MeasuredRecording measureRecording(const std::string& path,
                                   const acceptance::Requirements* requirements, int lowestFloor,
                                   analysis::FilteredRecording* filtered) {
    // Fresh arrays are made for each call. Only the filtered signals are handed out, by move, when
    // the caller asks for them.
    WorkerArrays arrays;
    MeasuredRecording recording = measureFile(path, arrays, requirements, lowestFloor);
    if (filtered != nullptr) *filtered = std::move(arrays.filtered);
    return recording;
}

// --- Reading a visit's folder ---

ReadVisit readVisit(const std::filesystem::path& folder, int jobs,
                    const std::function<void(std::size_t, std::size_t)>& progress) {
    const std::string cardPath = (folder / liftCardFileName).string();
    if (!std::filesystem::exists(cardPath)) {
        return {std::nullopt, cardPath + ": no lift card (" + liftCardFileName + ") in the folder"};
    }
    LoadedCard loaded = loadLiftCard(cardPath);
    if (!loaded.card) return {std::nullopt, loaded.error};

    PreparedVisit visit;
    visit.card = std::move(*loaded.card);
    visit.folder = std::filesystem::absolute(folder).lexically_normal();
    // The requirements file is resolved against the absolute visit folder. Its refusal ends the
    // read before any recording is measured.
    if (!visit.card.visit.requirements.empty()) {
        const std::filesystem::path file = visit.folder / visit.card.visit.requirements;
        acceptance::LoadedRequirements requirements = acceptance::loadRequirements(file.string());
        if (!requirements.requirements) return {std::nullopt, requirements.error};
        visit.requirements = std::move(requirements.requirements);
    }

    std::error_code ec;
    const std::vector<std::string> files = recordingsInFolder(folder.string(), ec);
    if (ec) return {std::nullopt, folder.string() + ": cannot list the folder: " + ec.message()};
    if (files.empty()) {
        return {std::nullopt, folder.string() + ": no .DAT recordings in the folder"};
    }

    // Each file on the next free worker, each worker with a record store of its own.
    std::vector<MeasuredRecording> measured(files.size());
    // One slot per file in `errors` and `measured`, so workers write disjoint elements and need no
    // lock for them.
    std::vector<std::string> errors(files.size());
    // Each post-increment hands out a unique file index; a worker stops once the index it gets is
    // past the last file.
    std::atomic<std::size_t> next{0};
    std::mutex progressMutex;
    std::size_t done = 0;
    const acceptance::Requirements* requirements =
        visit.requirements ? &*visit.requirements : nullptr;
    const int lowestFloor = rideFloorsFrom(visit.card.lift);
    // Every worker, the calling thread included, runs this loop and keeps its own WorkerArrays,
    // reused from file to file.
    const auto work = [&] {
        WorkerArrays arrays;
        for (std::size_t i = next++; i < files.size(); i = next++) {
            if (std::string why = whyUnreadable(files[i]); !why.empty()) {
                errors[i] = files[i] + ": " + why;
            } else {
                try {
                    measured[i] = measureFile(files[i], arrays, requirements, lowestFloor);
                    // An empty hash marks the file unreadable even though its rides were measured.
                    if (measured[i].sha256.empty()) errors[i] = files[i] + ": cannot read it";
                } catch (const std::bad_alloc&) {
                    errors[i] = files[i] + ": not enough memory to load it";
                }
            }
            // The mutex serialises the callbacks and the increment of `done`, so totals reach the
            // callback in order 1, 2, … n.
            if (progress) {
                const std::lock_guard lock(progressMutex);
                progress(++done, files.size());
            }
        }
    };
    {
        // The jthreads join when this block ends, so all slots are filled before the errors are
        // scanned. With jobs 4 and 10 files, 3 threads start and the caller is the fourth; with
        // jobs 0, only the caller works.
        std::vector<std::jthread> workers;
        const std::size_t count = std::min<std::size_t>(files.size(), std::max(jobs, 1));
        for (std::size_t i = 1; i < count; ++i) workers.emplace_back(work);
        work();
    }
    // Every file is measured first; then the error of the earliest file in list order is the one
    // reported.
    for (const std::string& error : errors) {
        if (!error.empty()) return {std::nullopt, error};
    }
    visit.recordings = std::move(measured);
    return {std::move(visit), {}};
}

// --- Summaries ---

std::vector<const analysis::RideFigure*> measuredFigures() {
    std::vector<const analysis::RideFigure*> figures;
    for (const analysis::RideFigure& figure : analysis::rideFigures()) {
        if (figure.kind == analysis::FigureKind::measured) figures.push_back(&figure);
    }
    return figures;
}

std::vector<FigureSummary> summariseVisit(const PreparedVisit& visit) {
    const std::vector<const analysis::RideFigure*> figures = measuredFigures();
    // Figures without any value keep the default summary: 0 rides and empty min, median and max.
    std::vector<FigureSummary> summaries(figures.size());
    std::vector<double> values;
    for (std::size_t f = 0; f < figures.size(); ++f) {
        values.clear();
        for (const MeasuredRecording& recording : visit.recordings) {
            for (const analysis::Ride& ride : recording.rides.rides) {
                if (const std::optional<double> value = figures[f]->value(ride)) {
                    values.push_back(*value);
                }
            }
        }
        // The buffer is reused across figures; sorting gives min and max at the ends and the
        // median from the middle.
        if (values.empty()) continue;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        FigureSummary& summary = summaries[f];
        summary.rides = static_cast<int>(n);
        summary.min = values.front();
        summary.max = values.back();
        // Three values [1, 2, 3] give 2; four values [1, 2, 3, 4] give (2 + 3) / 2 = 2.5.
        summary.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }
    return summaries;
}

VisitJudgement judgeVisit(const PreparedVisit& visit) {
    VisitJudgement judgement;
    int passing = 0;
    bool up = false;
    bool down = false;
    for (const MeasuredRecording& recording : visit.recordings) {
        judgement.rides += static_cast<int>(recording.rides.rides.size());
        // A recording without a verdict still adds its rides to the total but no passing rides.
        if (recording.verdict) {
            passing += static_cast<int>(recording.verdict->passing);
            up = up || recording.verdict->up;
            down = down || recording.verdict->down;
        }
    }
    if (visit.requirements) {
        judgement.passing = passing;
        // "pass" needs up rides in some recording, down rides in some recording, and every ride
        // counted passing. With 10 rides and 9 passing, the result is "fail". Without
        // requirements, `passing` and `verdict` stay empty.
        judgement.verdict = up && down && passing == judgement.rides ? "pass" : "fail";
    }
    return judgement;
}

// --- Growth ---

std::string joinedNames(const std::vector<std::string>& names) {
    // {"a", "b"} gives "a;b"; an empty list gives "".
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ';';
        text += name;
    }
    return text;
}

const std::vector<std::string>& defaultGrowthFigures() {
    static const std::vector<std::string> figures{"x_pp_max", "y_pp_max", "z_pp_max", "x_a95",
                                                  "y_a95",    "z_a95",    "jerk_max"};
    return figures;
}

std::vector<std::string> growingFigures(const std::vector<FigureSummary>& last,
                                        const std::vector<FigureSummary>& previous,
                                        const std::vector<std::string>* maximumLimited) {
    const std::vector<std::string>& watched =
        maximumLimited != nullptr ? *maximumLimited : defaultGrowthFigures();
    const std::vector<const analysis::RideFigure*> figures = measuredFigures();
    std::vector<std::string> growing;
    // The loop runs to the shortest of the three lists, so summaries beyond the table of figures
    // are ignored.
    for (std::size_t f = 0; f < figures.size() && f < last.size() && f < previous.size(); ++f) {
        if (std::find(watched.begin(), watched.end(), figures[f]->name) == watched.end()) continue;
        const FigureSummary& now = last[f];
        const FigureSummary& before = previous[f];
        // A figure needs a median in both visits and a previous maximum; a visit without its rides
        // is skipped.
        if (!now.median || !before.median || !before.max) continue;
        // Example: a previous median of 0.20 and maximum of 0.30. A median now of 0.32 meets both
        // tests (0.32 ≥ 0.25 and 0.32 > 0.30). A median of 0.28 passes the first but not the
        // second.
        if (*now.median >= 1.25 * *before.median && *now.median > *before.max) {
            growing.emplace_back(figures[f]->name);
        }
    }
    return growing;
}

}  // namespace trelvo::archive
