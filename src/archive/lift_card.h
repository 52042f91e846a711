// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lift card: `lift.toml` in the folder of a visit's recordings, which says which lift was
// measured, when, by whom and against which requirements. No GUI: the tools link it.
//
//   [lift]
//   id = "12-3456"              # required: the registration number
//   address = "ул. Садовая, 5, подъезд 2"
//   maker = "…"
//   model = "…"
//   year = 2009                 # year of manufacture, 1900 … next year
//   rated_speed = 1.6           # m/s
//   rated_load = 630            # kg
//   stops = 12
//   lowest_floor = -1           # the number of the lowest floor served (default 1)
//   travel = 33.0               # m
//   drive = "канатный, редукторный"
//   doors = "автоматические, центрального открывания"
//
//   [visit]
//   date = 2026-12-10           # required: a TOML local date
//   purpose = "периодическое"
//   engineer = "…"
//   instrument = "СОРК-1 № 0123"
//   calibration = "свидетельство № 45/2026, действительно до 2027-05-01"
//   requirements = "комфорт-1,6.toml"   # a requirements file, relative to the card
//   notes = "…"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::archive {

// The numbers a card may give the lowest floor (lowest_floor).
inline constexpr int lowestFloorMin = -1000;
inline constexpr int lowestFloorMax = 1000;

// The card's file name in a visit's folder.
inline constexpr const char* liftCardFileName = "lift.toml";

// The lift's part. A text that the card does not give is empty.
struct LiftInfo {
    std::string id;  // the registration number: the lift's key in the archive
    std::string address;
    std::string maker;
    std::string model;
    std::optional<int> year;           // of manufacture
    std::optional<double> ratedSpeed;  // m/s
    std::optional<double> ratedLoad;   // kg
    std::optional<int> stops;
    std::optional<double> travel;  // m
    std::string drive;
    std::string doors;
    // The number of the lowest floor served, from which the rides' floors count up; empty for
    // 1 (rideFloorsFrom).
    std::optional<int> lowestFloor;

    bool operator==(const LiftInfo&) const = default;
};

// The visit's part. A text that the card does not give is empty.
struct VisitInfo {
    std::chrono::year_month_day date;
    std::string purpose;
    std::string engineer;
    std::string instrument;
    std::string calibration;
    std::string requirements;  // a requirements file, as the card names it (relative to it)
    std::string notes;

    bool operator==(const VisitInfo&) const = default;
};

struct LiftCard {
    LiftInfo lift;
    VisitInfo visit;

    bool operator==(const LiftCard&) const = default;
};

// Each key of the card with its label for people, in the card's order ([lift], then [visit]):
// the one list of labels that the card form and the protocol show.
struct CardKey {
    std::string_view table;  // "lift" or "visit"
    std::string_view key;
    const char* label;
};
std::span<const CardKey> cardKeys();

// The label of a key of the card; "" for a key the card does not have.
const char* cardLabel(std::string_view key);

// One field of a card as a person reads it: its key, its label (with the unit of a measure)
// and its value as text, empty when the card does not give it.
struct CardLine {
    const char* key;
    const char* label;
    std::string value;
};

// How a measure is written for a person, e.g. with a decimal comma.
using MeasureText = std::string (*)(double value);

// Every field of the lift's part, in the card's order.
std::vector<CardLine> liftCardLines(const LiftInfo& lift, MeasureText measure);

// The visit's purpose, engineer, instrument, calibration and notes, in that order.
std::vector<CardLine> visitCardLines(const VisitInfo& visit);

// A card read, or the reason it was refused, as "FILE:LINE: reason".
struct LoadedCard {
    std::optional<LiftCard> card;
    std::string error;
};

// Reads the card at `path`. Refused, each as "FILE:LINE: reason" for the first fault in the
// order of the lines: a file that cannot be read (line 1), a TOML syntax error, a table or
// key other than those above, a value of the wrong kind, a number that is not finite and
// positive, a year that is not a whole number from 1900 to the year after `today`'s, a
// number of stops that is not a whole number from 1 up, a lowest floor that is not a whole
// number from -1000 to 1000, a missing `lift.id` or `visit.date`
// (line 1, named only when nothing else is wrong), an empty or blank `lift.id`.
LoadedCard loadLiftCard(
    const std::string& path,
    std::chrono::year_month_day today = std::chrono::year_month_day{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())});

// The same for the text of a card; `path` names it in the reasons.
LoadedCard parseLiftCard(std::string_view text, const std::string& path,
                         std::chrono::year_month_day today);

// The number the floors of the lift's rides count from: the card's lowest floor, else 1.
int rideFloorsFrom(const LiftInfo& lift);

// The TOML text of a card, which parseLiftCard reads back as the same card: the two tables,
// the keys in the order above, those without a value left out.
std::string liftCardText(const LiftCard& card);

// A date as "YYYY-MM-DD" (the archive's and the CSV's form), and back; empty for a text
// that is not such a valid date.
std::string isoDate(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> parseIsoDate(std::string_view text);

// A date as "DD.MM.YYYY", as a person reads it in the window and the protocol, and back;
// empty for a text that is not such a valid date.
std::string displayDate(std::chrono::year_month_day date);
std::optional<std::chrono::year_month_day> parseDisplayDate(std::string_view text);

}  // namespace trelvo::archive
