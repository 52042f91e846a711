// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figures.h"
#include "analysis/rides.h"

namespace trelvo::acceptance {

// Requirements on rides, as a lift's contract or its maker gives them, and the verdicts on
// rides and recordings measured against them. A requirements file is TOML:
//
//   name = "Лифт 1,6 м/с, договор 12"   # optional: the file's name stands in
//   [maximum]
//   x_pp_max = 15.0                      # the figure's column in the rides CSV, in its unit
//   [minimum]
//   v95 = 1.52
//
// Its keys are the measured figures of the table of figures (v_max to sound_eq).

// The limits of one figure: at least one of the two is there.
struct Limit {
    const analysis::RideFigure* figure = nullptr;
    std::optional<double> minimum;
    std::optional<double> maximum;
};

struct Requirements {
    std::string name;
    std::vector<Limit> limits;  // one per limited figure, in the order of the table of figures
};

// A requirements file read, or the reason it was refused, as "FILE:LINE: reason".
struct LoadedRequirements {
    std::optional<Requirements> requirements;
    std::string error;
};

// Reads the requirements file at `path`. Refused: a file that cannot be read, a TOML syntax
// error, a table or key other than those above, a limit that is not a finite number, a
// negative limit on a figure that is never negative, a minimum above its maximum, and a file
// without any limit (line 1 for the last and for a file that cannot be read).
LoadedRequirements loadRequirements(const std::string& path);

// The same for the text of a file; `path` names it in the reasons and gives the fallback name.
LoadedRequirements parseRequirements(std::string_view text, const std::string& path);

// The limits on `figure`, or null when it has none.
const Limit* findLimit(const Requirements& requirements, const analysis::RideFigure& figure);

// A value above the maximum or below the minimum; one exactly at a limit is inside.
bool outside(const Limit& limit, double value);

// The digits after the decimal separator that a limit is shown with: the figure's own
// `decimals`, or as many as the file gives when it gives more (1.525 is not rounded to 1.53).
int limitDecimals(double limit, int decimals);

// The limit that `value` breaks, for a person: «макс. 15.0 mg» or «мин. 1.52 м/с», with
// `number` writing the value (the panel's decimal point or the PDF's comma); "" when the
// value is inside its limits.
using LimitNumber = std::string (*)(double value, int decimals);
std::string brokenLimitText(const Limit& limit, double value, LimitNumber number);

// What a ride section says in place of the verdicts when the requirements file chosen for it
// no longer loads: «Требования не загружены: FILE:LINE: reason».
std::string notLoadedText(const std::string& error);

// --- Verdicts ---

enum class Verdict {
    pass,    // every limited figure is there and within its limits
    fail,    // some figure is outside its limits
    noData,  // none is outside, but some limited figure is not available
};

struct RideVerdict {
    Verdict verdict = Verdict::pass;
    std::vector<const analysis::RideFigure*> failed;  // outside their limits, in column order
};

RideVerdict judgeRide(const Requirements& requirements, const analysis::Ride& ride);

// "pass", "fail", "no_data": the rides CSV's words.
const char* verdictName(Verdict verdict);

// «соответствует», «не соответствует», «нет данных»: the ride tables' words.
const char* verdictWords(Verdict verdict);

// The names of the failed figures joined by ';', as the rides CSV's `failed` column.
std::string failedNames(const RideVerdict& verdict);

// A ride's verdict as the rides CSV and the archive write it, read back: `name` one of
// verdictName's words and `failed` as failedNames writes it (a name this program no longer
// knows is left out); empty when `name` is none of those words.
std::optional<RideVerdict> parseRideVerdict(std::string_view name, std::string_view failed);

// A recording meets the requirements when it has a ride up and a ride down and every ride
// passes.
struct RecordingVerdict {
    std::vector<RideVerdict> rides;  // one per ride, in order
    std::size_t passing = 0;         // the rides that pass
    bool up = false;                 // a ride went up
    bool down = false;               // a ride went down
    bool meets = false;
};

RecordingVerdict judgeRecording(const Requirements& requirements,
                                const analysis::RideAnalysis& analysis);

// Counts one judged ride (of direction +1 up, -1 down, or none) into a recording's verdict,
// or a visit's over all its recordings, and sets `meets` again.
void addRide(RecordingVerdict& verdict, RideVerdict ride, std::optional<int> direction);

// How many rides pass and whether both directions are there, for a person: «соответствуют
// K из M; вверх и вниз: есть» (or «нет»).
std::string ridesPassingText(const RecordingVerdict& verdict);

// The line that sums the verdict up under the requirements' name: «Требования «NAME»:
// соответствуют K из M; вверх и вниз: есть».
std::string verdictCountText(const Requirements& requirements, const RecordingVerdict& verdict);

}  // namespace trelvo::acceptance
