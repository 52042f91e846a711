// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/archive_tab/fleet_table.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "analysis/figures.h"
#include "archive/lift_card.h"

namespace trelvo {

namespace {

// The headings in FleetColumn's order. fleetColumns hands out a span over this array, so a column
// added to the enum needs its heading here too, at the same position.
constexpr FleetHeading kColumns[] = {
    {FleetColumn::id, "Рег. номер"},
    {FleetColumn::address, "Адрес"},
    {FleetColumn::ratedSpeed, "Скорость, м/с"},
    {FleetColumn::visits, "Визиты"},
    {FleetColumn::lastVisit, "Последний визит"},
    {FleetColumn::verdict, "Вердикт"},
    {FleetColumn::growing, "Растут"},
};

// The order of verdicts in a sort: passed, failed, not judged.
int verdictRank(const archive::VisitVerdict& verdict) {
    // Anything but "pass" or "fail" ranks 2, so an ascending sort puts passed lifts first, then
    // failed ones, then those not judged.
    if (verdict == "pass") return 0;
    if (verdict == "fail") return 1;
    return 2;
}

// Compares two optional values, those without one last; -1, 0 or 1 as a is before, with or
// after b in ascending order, and `missing` set when either has none.
template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b, bool& missing) {
    // `missing` makes sortFleet skip the reversal for a descending sort. So with a empty and b =
    // 1.2 the result is 1 either way, and the lift without a rated speed stays after the one with
    // it.
    missing = !a || !b;
    if (!a && !b) return 0;
    if (!a) return 1;
    if (!b) return -1;
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

template <typename T>
int compare(const T& a, const T& b) {
    // Uses only operator<, so it serves the strings, the visit counts and the growing-list sizes
    // alike.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::span<const FleetHeading> fleetColumns() { return kColumns; }

void sortFleet(std::vector<archive::LiftRow>& rows, FleetColumn column, bool ascending) {
    // The addresses are compared folded, each folded once rather than at every comparison.
    std::vector<std::string> addresses;
    if (column == FleetColumn::address) {
        addresses.reserve(rows.size());
        for (const archive::LiftRow& row : rows) addresses.push_back(foldCase(row.lift.address));
    }
    // The comparator works on positions into `rows` rather than on the rows themselves, so
    // addresses[i] always belongs to rows[i]. The rows are reordered only after the sort has
    // finished.
    const auto byColumn = [&rows, &addresses, column, ascending](std::size_t i, std::size_t j) {
        const archive::LiftRow& a = rows[i];
        const archive::LiftRow& b = rows[j];
        bool missing = false;
        int order = 0;
        switch (column) {
            case FleetColumn::id:
                order = compare(a.lift.id, b.lift.id);
                break;
            case FleetColumn::address:
                order = compare(addresses[i], addresses[j]);
                break;
            case FleetColumn::ratedSpeed:
                order = compareOptional(a.lift.ratedSpeed, b.lift.ratedSpeed, missing);
                break;
            case FleetColumn::visits:
                order = compare(a.visits, b.visits);
                break;
            case FleetColumn::lastVisit:
                order = compareOptional(a.lastVisit, b.lastVisit, missing);
                break;
            case FleetColumn::verdict:
                order = compare(verdictRank(a.lastVerdict), verdictRank(b.lastVerdict));
                break;
            case FleetColumn::growing:
                order = compare(a.growing.size(), b.growing.size());
                break;
        }
        // Two lifts that both lack a value get order 0 and fall through to the registration-number
        // tie-break below.
        if (!missing && !ascending) order = -order;
        if (order != 0) return order < 0;
        // The tie-break is ascending by registration number even in a descending sort, so tied
        // rows read the same way in both directions.
        return a.lift.id < b.lift.id;
    };
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), byColumn);
    std::vector<archive::LiftRow> sorted;
    sorted.reserve(rows.size());
    // Each row is moved out exactly once, following the sorted positions, and the result replaces
    // `rows` whole.
    for (const std::size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

std::string foldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        // Works byte by byte through an unsigned view of each char, so bytes of 0x80 and above
        // compare as the values in the comment below.
        auto& c = reinterpret_cast<unsigned char&>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        } else if (i + 1 < folded.size()) {
            // Cyrillic capitals: Ё is D0 81 (ё: D1 91), А..П D0 90..9F (а..п: D0 B0..BF),
            // Р..Я D0 A0..AF (р..я: D1 80..8F).
            auto& next = reinterpret_cast<unsigned char&>(folded[i + 1]);
            // The lead byte is checked only when a following byte exists, so a lone trailing byte
            // is left alone. For example, D0 96 becomes D0 B6, and D0 A0 becomes D1 80.
            if (c == 0xD0 && next == 0x81) {
                c = 0xD1;
                next = 0x91;
            } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {
                next = static_cast<unsigned char>(next + 0x20);
            } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {
                c = 0xD1;
                next = static_cast<unsigned char>(next - 0x20);
            }
            // Any lead byte from 0xC0 up skips its next byte, so a continuation byte such as 0x90
            // is never taken as the start of a character. Bytes after the second one of a longer
            // sequence are below 0xC0 and match no rule.
            if (c >= 0xC0) ++i;  // the rest of a two-byte character
        }
    }
    return folded;
}

std::vector<std::size_t> filterFleet(std::span<const archive::LiftRow> rows,
                                     std::string_view filter) {
    std::vector<std::size_t> shown;
    shown.reserve(rows.size());
    // The filter is folded once per call, but every row's id and address are folded again on each
    // call, then matched as substrings.
    const std::string wanted = foldCase(filter);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An empty folded filter matches every row, which gives positions 0..n-1.
        if (wanted.empty() || foldCase(rows[i].lift.id).find(wanted) != std::string::npos ||
            foldCase(rows[i].lift.address).find(wanted) != std::string::npos) {
            shown.push_back(i);
        }
    }
    return shown;
}

VerdictLook verdictLook(const archive::VisitVerdict& verdict) {
    // Passed and unjudged verdicts both use white text; only a failure takes kFailureColour.
    const ImVec4 text{1.0f, 1.0f, 1.0f, 1.0f};
    if (verdict == "pass") return {"соответствует", text};
    if (verdict == "fail") return {"не соответствует", kFailureColour};
    return {"без требований", text};
}

std::string growingText(const std::vector<std::string>& growing) {
    std::string text;
    for (const std::string& name : growing) {
        const analysis::RideFigure* figure = analysis::findRideFigure(name);
        if (!text.empty()) text += ", ";
        // A name missing from the table of figures is shown as its own CSV name rather than being
        // dropped.
        text += figure != nullptr ? figure->quantity : name;
    }
    return text;
}

std::string fleetCellText(const archive::LiftRow& row, FleetColumn column) {
    switch (column) {
        case FleetColumn::id:
            return row.lift.id;
        case FleetColumn::address:
            return row.lift.address;
        case FleetColumn::ratedSpeed:
            return row.lift.ratedSpeed ? analysis::formatExact(*row.lift.ratedSpeed)
                                       : std::string();
        case FleetColumn::visits:
            return std::to_string(row.visits);
        case FleetColumn::lastVisit:
            return row.lastVisit ? archive::displayDate(*row.lastVisit) : std::string();
        case FleetColumn::verdict:
            return verdictLook(row.lastVerdict).text;
        case FleetColumn::growing:
            return growingText(row.growing);
    }
    // Reached only for a value outside the enum's listed columns.
    return {};
}

}  // namespace trelvo
