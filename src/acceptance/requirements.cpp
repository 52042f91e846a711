// SPDX-License-Identifier: GPL-3.0-or-later
// Requirements on rides and the verdicts against them.
//
// Sections: reading a file; the limits of the document; verdicts.

#include "acceptance/requirements.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <utility>

#include "acceptance/toml_document.h"

namespace trelvo::acceptance {

namespace {

// A requirements file is a few lines; anything much larger is not one.
constexpr std::uintmax_t largestFile = 1 << 20;

LoadedRequirements refused(const std::string& path, std::uint32_t line, const std::string& why) {
    Refusal refusal;
    refusal.add(line, why);
    return {std::nullopt, refusal.text(path)};
}

// The figures that a file may limit, for the reason that names an unknown one.
std::string limitableNames() {
    // Joins the names of the measured figures in the order of the table of figures, separated by
    // ", ". Both an unknown key and a known but non-measured one get this list in their reason.
    std::string names;
    for (const analysis::RideFigure& f : analysis::rideFigures()) {
        if (f.kind != analysis::FigureKind::measured) continue;
        if (!names.empty()) names += ", ";
        names += f.name;
    }
    return names;
}

// formatExact writes the shortest fixed-point text that reads back as the same double. A minimum
// 1.525 above a maximum 1.52 is therefore quoted as the file gave both.
std::string numberText(double value) { return analysis::formatExact(value); }

// --- The limits of the document ---

// Reads the limits of one of the two tables into `limits` (indexed as the table of figures).
void readLimits(const toml::table& table, std::string_view tableName, bool maximum,
                std::vector<Limit>& limits, std::vector<std::uint32_t>& lines, Refusal& refusal) {
    const std::span<const analysis::RideFigure> figures = analysis::rideFigures();
    for (const auto& [key, node] : table) {
        // This line is what the refusal reports. Refusal keeps only the earliest one, so of
        // several bad keys the one highest in the file is named.
        const std::uint32_t line = key.source().begin.line;
        const std::string where =
            "'" + oneLine(key.str()) + "' in [" + std::string(tableName) + "]";
        const analysis::RideFigure* figure = analysis::findRideFigure(key.str());
        if (figure == nullptr) {
            refusal.add(line,
                        "unknown figure " + where + " (the figures are " + limitableNames() + ")");
            continue;
        }
        // A name the table knows but that is not measured gets its own reason, e.g. "ride" or
        // "start_floor".
        if (figure->kind != analysis::FigureKind::measured) {
            refusal.add(line,
                        where + " cannot be limited (the figures are " + limitableNames() + ")");
            continue;
        }
        // numberOf also accepts TOML integers, so `v95 = 2` is read as 2.0.
        const std::optional<double> value = numberOf(node);
        if (!value) {
            refusal.add(line, where + " is not a number");
            continue;
        }
        // TOML floats may be inf or nan; neither can serve as a limit.
        if (!std::isfinite(*value)) {
            refusal.add(line, where + " is not a finite number");
            continue;
        }
        // Zero passes, and only values below zero are refused. Figures with canBeNegative set,
        // such as sound_max, may take any sign.
        if (*value < 0.0 && !figure->canBeNegative) {
            refusal.add(line, where + " is negative, which the figure never is");
            continue;
        }
        // findRideFigure returns a pointer into the same static table, so the difference is the
        // figure's row index. Both tables of one figure write into the same Limit.
        const auto index = static_cast<std::size_t>(figure - figures.data());
        Limit& limit = limits[index];
        limit.figure = figure;
        (maximum ? limit.maximum : limit.minimum) = *value;
        lines[index] = std::max(lines[index], line);
    }
}

LoadedRequirements requirementsOf(const toml::table& document, const std::string& path) {
    Refusal refusal;
    Requirements requirements;
    const std::size_t count = analysis::rideFigures().size();
    std::vector<Limit> limits(count);
    std::vector<std::uint32_t> lines(count, 0);  // where a figure's limits are, the later one
    for (const auto& [key, node] : document) {
        const std::uint32_t line = key.source().begin.line;
        const std::string_view name = key.str();
        if (name == "name") {
            // Any non-string name is refused. A string has its control characters turned into
            // blanks.
            if (const auto* text = node.as_string()) {
                requirements.name = oneLine(text->get());
            } else {
                refusal.add(line, "'name' is not a string");
            }
        } else if (name == "maximum" || name == "minimum") {
            if (const toml::table* table = node.as_table()) {
                // The table's name decides which bound readLimits fills.
                readLimits(*table, name, name == "maximum", limits, lines, refusal);
            } else {
                refusal.add(line, "'" + std::string(name) + "' is not a table");
            }
        } else if (node.is_table()) {
            refusal.add(line, "unknown table [" + oneLine(name) +
                                  "] (a requirements file has [maximum] and [minimum])");
        } else {
            refusal.add(line, "unknown key '" + oneLine(name) +
                                  "' (a requirements file has name, [maximum] and [minimum])");
        }
    }
    // Walking the indices rather than the file gives the limits in table order, whatever order the
    // file uses. Rows the file never named still have a null figure and are skipped.
    for (std::size_t i = 0; i < count; ++i) {
        const Limit& limit = limits[i];
        if (limit.figure == nullptr) continue;
        // Equal bounds are allowed: minimum 1.5 with maximum 1.5 accepts only 1.5.
        if (limit.minimum && limit.maximum && *limit.minimum > *limit.maximum) {
            refusal.add(lines[i], "the minimum of '" + std::string(limit.figure->name) + "', " +
                                      numberText(*limit.minimum) + ", is above its maximum, " +
                                      numberText(*limit.maximum));
        }
        requirements.limits.push_back(limit);
    }
    // This is checked only when nothing else was refused. A file whose every key was bad reports
    // those keys rather than the missing limit.
    if (refusal.empty() && requirements.limits.empty()) {
        refusal.add(1, "no limit: give at least one figure under [maximum] or [minimum]");
    }
    // Any fault discards the whole document; nothing is returned partly read.
    if (!refusal.empty()) return {std::nullopt, refusal.text(path)};
    // A name that is absent, or holds only blanks and tabs, gives way to the file's name. For
    // example, ".../lift.toml" becomes "lift.toml".
    if (requirements.name.find_first_not_of(" \t") == std::string::npos) {
        requirements.name = std::filesystem::path(path).filename().string();
    }
    return {std::move(requirements), {}};
}

}  // namespace

// --- Reading a file ---

LoadedRequirements parseRequirements(std::string_view text, const std::string& path) {
    Refusal refusal;
    // Syntax errors stop here. Only a parsed document reaches the checks of keys and limits.
    const std::optional<toml::table> document = parseDocument(text, path, refusal);
    if (!document) return {std::nullopt, refusal.text(path)};
    return requirementsOf(*document, path);
}

LoadedRequirements loadRequirements(const std::string& path) {
    const DocumentText read = readDocument(path, largestFile, "too large for a requirements file");
    if (!read.error.empty()) return refused(path, 1, read.error);
    return parseRequirements(read.text, path);
}

// The search matches by pointer identity. `figure` must be the table's own row, as rideFigures or
// findRideFigure give it; a copy never matches.
const Limit* findLimit(const Requirements& requirements, const analysis::RideFigure& figure) {
    const auto found = std::find_if(requirements.limits.begin(), requirements.limits.end(),
                                    [&](const Limit& limit) { return limit.figure == &figure; });
    return found == requirements.limits.end() ? nullptr : &*found;
}

// Bounds are inclusive. With maximum 15.0, a value of 15.0 is inside and 15.01 is outside; an
// absent bound is never broken.
bool outside(const Limit& limit, double value) {
    return (limit.maximum && value > *limit.maximum) || (limit.minimum && value < *limit.minimum);
}

// --- Verdicts ---

RideVerdict judgeRide(const Requirements& requirements, const analysis::Ride& ride) {
    RideVerdict result;
    bool missing = false;
    // Every limit is checked, so `failed` lists all broken figures in the order of the limits,
    // which is table order.
    for (const Limit& limit : requirements.limits) {
        const std::optional<double> value = limit.figure->value(ride);
        if (!value) {
            missing = true;
        } else if (outside(limit, *value)) {
            result.failed.push_back(limit.figure);
        }
    }
    // Failing outranks missing data. A ride with one figure outside and another unavailable is a
    // fail; requirements without limits would give pass.
    result.verdict = !result.failed.empty() ? Verdict::fail
                     : missing              ? Verdict::noData
                                            : Verdict::pass;
    return result;
}

// parseRideVerdict matches these words when reading a rides CSV back, so changing one leaves saved
// verdicts unreadable.
const char* verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::pass:
            return "pass";
        case Verdict::fail:
            return "fail";
        case Verdict::noData:
            return "no_data";
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}

const char* verdictWords(Verdict verdict) {
    switch (verdict) {
        case Verdict::pass:
            return "соответствует";
        case Verdict::fail:
            return "не соответствует";
        case Verdict::noData:
            return "нет данных";
    }
    return "";
}

std::string failedNames(const RideVerdict& verdict) {
    std::string names;
    for (const analysis::RideFigure* figure : verdict.failed) {
        // ';' is the separator that parseRideVerdict splits on.
        if (!names.empty()) names += ';';
        names += figure->name;
    }
    return names;
}

std::optional<RideVerdict> parseRideVerdict(std::string_view name, std::string_view failed) {
    RideVerdict verdict;
    // Each verdict's CSV word is tried in turn.
    const Verdict all[] = {Verdict::pass, Verdict::fail, Verdict::noData};
    const auto found = std::find_if(std::begin(all), std::end(all),
                                    [&](Verdict v) { return name == verdictName(v); });
    if (found == std::end(all)) return std::nullopt;
    verdict.verdict = *found;
    // Splits on ';'. "v95;x_pp_max" gives "v95" then "x_pp_max", and "v95;" ends once `from`
    // reaches the size. Empty pieces and unknown names find no figure and are dropped, and the
    // verdict is not checked against the list.
    for (std::size_t from = 0; from < failed.size();) {
        const std::size_t to = std::min(failed.find(';', from), failed.size());
        if (const analysis::RideFigure* figure =
                analysis::findRideFigure(failed.substr(from, to - from))) {
            verdict.failed.push_back(figure);
        }
        from = to + 1;
    }
    return verdict;
}

RecordingVerdict judgeRecording(const Requirements& requirements,
                                const analysis::RideAnalysis& analysis) {
    RecordingVerdict result;
    result.rides.reserve(analysis.rides.size());
    // Each ride is judged on its own and counted in order through addRide.
    for (const analysis::Ride& ride : analysis.rides) {
        addRide(result, judgeRide(requirements, ride), ride.direction);
    }
    return result;
}

void addRide(RecordingVerdict& verdict, RideVerdict ride, std::optional<int> direction) {
    // Only pass counts as passing. A noData ride adds to the rides without adding to `passing`, so
    // the recording no longer meets.
    if (ride.verdict == Verdict::pass) ++verdict.passing;
    // Any direction that is not above zero marks a ride down.
    if (direction) (*direction > 0 ? verdict.up : verdict.down) = true;
    verdict.rides.push_back(std::move(ride));
    // This is recomputed on every call. With rides up and down and 3 of 3 passing it is true; a
    // fourth ride that fails makes it false.
    verdict.meets = verdict.up && verdict.down && verdict.passing == verdict.rides.size();
}

std::string ridesPassingText(const RecordingVerdict& verdict) {
    return "соответствуют " + std::to_string(verdict.passing) + " из " +
           std::to_string(verdict.rides.size()) +
           "; вверх и вниз: " + (verdict.up && verdict.down ? "есть" : "нет");
}

int limitDecimals(double limit, int decimals) {
    const std::string exact = analysis::formatExact(limit);
    const std::size_t point = exact.find('.');
    // Counts the digits after the point of the shortest exact text. "1.525" gives 3 and "15" gives
    // 0.
    const int given = point == std::string::npos ? 0 : static_cast<int>(exact.size() - point - 1);
    // The result is at least the figure's decimals and at most 12. With decimals 1, a limit of 15
    // shows 1 decimal and 1.5255 shows 4. std::clamp needs `decimals` to be at most 12.
    return std::clamp(given, decimals, 12);
}

std::string brokenLimitText(const Limit& limit, double value, LimitNumber number) {
    const char* word = nullptr;
    double bound = 0.0;
    // The maximum is tested first, as in `outside`. A value breaking neither bound yields an empty
    // string.
    if (limit.maximum && value > *limit.maximum) {
        word = "макс. ";
        bound = *limit.maximum;
    } else if (limit.minimum && value < *limit.minimum) {
        word = "мин. ";
        bound = *limit.minimum;
    } else {
        return {};
    }
    const int decimals = limit.figure->decimals;
    std::string text = word + number(bound, limitDecimals(bound, decimals));
    // Figures without a unit get no trailing blank.
    if (*limit.figure->unit != '\0') {
        text += std::string(" ") + limit.figure->unit;
    }
    return text;
}

std::string notLoadedText(const std::string& error) { return "Требования не загружены: " + error; }

std::string verdictCountText(const Requirements& requirements, const RecordingVerdict& verdict) {
    return "Требования «" + requirements.name + "»: " + ridesPassingText(verdict);
}

}  // namespace trelvo::acceptance
