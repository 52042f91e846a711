// SPDX-License-Identifier: GPL-3.0-or-later
// The lift card.
//
// Sections: the values of a key; the two tables; reading a card; writing a card; dates.

#include "archive/lift_card.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "acceptance/toml_document.h"

namespace trelvo::archive {

namespace {

using acceptance::oneLine;
using acceptance::Refusal;

// A card is a few lines; anything much larger is not one.
constexpr std::uintmax_t largestCard = 1 << 20;

// The keys that readLift accepts, in the card's order; refuseUnknown appends this text to the
// reason for an unknown key so that a misspelt key can be spotted. It must change whenever a
// branch of readLift is added or renamed.
constexpr const char* liftKeys =
    "id, address, maker, model, year, rated_speed, rated_load, stops, lowest_floor, travel, "
    "drive, doors";
// A lowest floor beyond these is a slip of the pen (and floors counted from it could overflow).
constexpr const char* visitKeys =
    "date, purpose, engineer, instrument, calibration, requirements, notes";

// --- The values of a key ---

// One key of [lift] or [visit] and its value, as the reader meets it.
struct Entry {
    // The table's name and the key's name, which are quoted in every reason built from where().
    std::string_view table;
    std::string_view key;
    // The key's value as the document holds it. The Entry is made inside the loop over the table
    // and must not outlive the document.
    const toml::node& node;
    // The line on which the key starts in the card, which Refusal reports as FILE:LINE.
    std::uint32_t line;

    // "'key' in [table]", for the reasons.
    std::string where() const { return "'" + oneLine(key) + "' in [" + std::string(table) + "]"; }
};

// When the value is not a string, `into` is left unchanged and only the refusal records the line.
void readText(const Entry& entry, std::string& into, Refusal& refusal) {
    if (const auto* text = entry.node.as_string()) {
        into = text->get();
    } else {
        refusal.add(entry.line, entry.where() + " is not a string");
    }
}

// A measure: finite and above 0.
void readNumber(const Entry& entry, std::optional<double>& into, Refusal& refusal) {
    // The checks run in order and each case gets one reason. A non-number is refused first, then
    // an infinite or NaN value, then zero or a negative. `into` is set only when all three checks
    // pass, so 0 and -1.5 are both refused as "not a positive number".
    const std::optional<double> value = acceptance::numberOf(entry.node);
    if (!value) {
        refusal.add(entry.line, entry.where() + " is not a number");
    } else if (!std::isfinite(*value)) {
        refusal.add(entry.line, entry.where() + " is not a finite number");
    } else if (*value <= 0.0) {
        refusal.add(entry.line, entry.where() + " is not a positive number");
    } else {
        into = *value;
    }
}

// A whole number from `lowest` to `highest`; `range` says which, e.g. "a year from 1900 to
// 2027".
void readWhole(const Entry& entry, int lowest, int highest, const std::string& range,
               std::optional<int>& into, Refusal& refusal) {
    // A float such as 2009.0 is not an integer node, so it is refused here even though its value
    // is whole.
    const auto* integer = entry.node.as_integer();
    if (integer == nullptr) {
        refusal.add(entry.line, entry.where() + " is not a whole number");
        return;
    }
    // The 64-bit value is compared before it is narrowed. The cast below is therefore safe.
    // Example: year = 1899 with lastYear 2027 gives "'year' in [lift] is 1899, not a year from
    // 1900 to 2027".
    const std::int64_t value = integer->get();
    if (value < lowest || value > highest) {
        refusal.add(entry.line, entry.where() + " is " + std::to_string(value) + ", not " + range);
        return;
    }
    into = static_cast<int>(value);
}

void readDate(const Entry& entry, std::chrono::year_month_day& into, Refusal& refusal) {
    // A date-time or a time is not a date; the parser has checked the day of the month.
    if (const auto* date = entry.node.as_date()) {
        // A date-time node is not a date node, so as_date() returns null for it and the value
        // falls through to the refusal below.
        const toml::date d = date->get();
        into = std::chrono::year{d.year} / std::chrono::month{d.month} / std::chrono::day{d.day};
    } else {
        refusal.add(
            entry.line,
            entry.where() + " is not a date (write it as 2026-12-10, without quotes or a time)");
    }
}

// A subtable such as [lift.extra] arrives as the key "extra" whose node is a table, so it is
// reported as "unknown table [lift.extra]". A plain key is reported as "unknown key". Both reasons
// end with the list of accepted keys.
void refuseUnknown(const Entry& entry, const char* keys, Refusal& refusal) {
    const std::string known = " ([" + std::string(entry.table) + "] has " + keys + ")";
    if (entry.node.is_table()) {
        refusal.add(entry.line, "unknown table [" + std::string(entry.table) + "." +
                                    oneLine(entry.key) + "]" + known);
    } else {
        refusal.add(entry.line, "unknown key " + entry.where() + known);
    }
}

// --- The two tables ---

bool blank(std::string_view text) {
    // Only ASCII whitespace counts as blank. An empty text also counts, because find_first_not_of
    // returns npos for it.
    return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// Reads [lift]; true when it gives the id.
bool readLift(const toml::table& table, int lastYear, LiftInfo& lift, Refusal& refusal) {
    // The card's [lift] keys are handled one by one. Each fault adds its own reason, so several
    // faults can be collected from one table.
    bool hasId = false;
    for (const auto& [key, node] : table) {
        // The line recorded for the entry is where the key begins, not where its value begins.
        const Entry entry{"lift", key.str(), node, key.source().begin.line};
        const std::string_view name = key.str();
        if (name == "id") {
            readText(entry, lift.id, refusal);
            // hasId is set even when the id is not a string. In that case the type refusal already
            // explains the fault, and no second "no 'id'" reason is added.
            hasId = true;
            // The blank check is made only for a string. For a non-string, lift.id stays empty,
            // and checking it would refuse the same key twice.
            if (node.is_string() && blank(lift.id)) {
                refusal.add(entry.line, entry.where() + " is empty");
            }
        } else if (name == "address") {
            readText(entry, lift.address, refusal);
        } else if (name == "maker") {
            readText(entry, lift.maker, refusal);
        } else if (name == "model") {
            readText(entry, lift.model, refusal);
        } else if (name == "year") {
            // lastYear is the year after today's, so a lift recorded as made next year is still
            // accepted.
            readWhole(entry, 1900, lastYear, "a year from 1900 to " + std::to_string(lastYear),
                      lift.year, refusal);
        } else if (name == "rated_speed") {
            readNumber(entry, lift.ratedSpeed, refusal);
        } else if (name == "rated_load") {
            readNumber(entry, lift.ratedLoad, refusal);
        } else if (name == "stops") {
            // The number of stops has no upper limit beyond what fits in an int.
            readWhole(entry, 1, INT_MAX, "a whole number from 1 to " + std::to_string(INT_MAX),
                      lift.stops, refusal);
        } else if (name == "lowest_floor") {
            readWhole(entry, lowestFloorMin, lowestFloorMax,
                      "a floor number from " + std::to_string(lowestFloorMin) + " to " +
                          std::to_string(lowestFloorMax),
                      lift.lowestFloor, refusal);
        } else if (name == "travel") {
            readNumber(entry, lift.travel, refusal);
        } else if (name == "drive") {
            readText(entry, lift.drive, refusal);
        } else if (name == "doors") {
            readText(entry, lift.doors, refusal);
        } else {
            refuseUnknown(entry, liftKeys, refusal);
        }
    }
    return hasId;
}

// Reads [visit]; true when it gives the date.
bool readVisit(const toml::table& table, VisitInfo& visit, Refusal& refusal) {
    // Each [visit] key is read into its field. hasDate is set even for a date that is refused, for
    // the same reason as hasId in readLift.
    bool hasDate = false;
    for (const auto& [key, node] : table) {
        const Entry entry{"visit", key.str(), node, key.source().begin.line};
        const std::string_view name = key.str();
        if (name == "date") {
            readDate(entry, visit.date, refusal);
            hasDate = true;
        } else if (name == "purpose") {
            readText(entry, visit.purpose, refusal);
        } else if (name == "engineer") {
            readText(entry, visit.engineer, refusal);
        } else if (name == "instrument") {
            readText(entry, visit.instrument, refusal);
        } else if (name == "calibration") {
            readText(entry, visit.calibration, refusal);
        } else if (name == "requirements") {
            readText(entry, visit.requirements, refusal);
        } else if (name == "notes") {
            readText(entry, visit.notes, refusal);
        } else {
            refuseUnknown(entry, visitKeys, refusal);
        }
    }
    return hasDate;
}

LoadedCard cardOf(const toml::table& document, const std::string& path,
                  std::chrono::year_month_day today) {
    Refusal refusal;
    LiftCard card;
    // Example: with today 2026-12-10, lastYear is 2027.
    const int lastYear = static_cast<int>(today.year()) + 1;
    bool hasId = false;
    bool hasDate = false;
    for (const auto& [key, node] : document) {
        const std::uint32_t line = key.source().begin.line;
        const std::string_view name = key.str();
        // Both a [lift] header and dotted keys such as lift.id = "…" produce a table node. A bare
        // lift = 5 does not, and is refused below.
        if (name == "lift" || name == "visit") {
            const toml::table* table = node.as_table();
            if (table == nullptr) {
                refusal.add(line, "'" + std::string(name) + "' is not a table");
            } else if (name == "lift") {
                hasId = readLift(*table, lastYear, card.lift, refusal);
            } else {
                hasDate = readVisit(*table, card.visit, refusal);
            }
        } else if (node.is_table()) {
            refusal.add(
                line, "unknown table [" + oneLine(name) + "] (a lift card has [lift] and [visit])");
        } else {
            refusal.add(line,
                        "unknown key '" + oneLine(name) + "' (a lift card has [lift] and [visit])");
        }
    }
    // A missing key is named only when nothing else is wrong: a misspelt one explains it.
    if (refusal.empty() && !hasId) {
        refusal.add(1, "no 'id' in [lift]: the lift's registration number is required");
    }
    if (refusal.empty() && !hasDate) {
        refusal.add(1, "no 'date' in [visit]: the day of the visit is required");
    }
    // Any refusal makes the whole card fail; a partly filled card is never returned.
    if (!refusal.empty()) return {std::nullopt, refusal.text(path)};
    return {std::move(card), {}};
}

// --- Writing a card ---

// A string as TOML writes it: one line between double quotes, a control character escaped,
// every other character as it is.
std::string tomlString(const std::string& text) {
    std::ostringstream out;
    // allow_unicode_strings keeps Cyrillic text as it is instead of escaping it. The formatter
    // supplies the quotes and escapes any control characters.
    out << toml::toml_formatter{toml::value<std::string>{text},
                                toml::format_flags::allow_unicode_strings};
    return out.str();
}

// The shortest text that reads back as the same double, and as a TOML float, not an integer.
std::string tomlFloat(double value) {
    // to_chars without a format gives the shortest text that round-trips. For example, 630.0 is
    // written as "630", which would read back as an integer, so ".0" is appended. 1.6 and 1e+20
    // are left unchanged.
    std::array<char, 32> buffer{};  // the longest, -2.2250738585072014e-308, is 24
    std::string text(buffer.data(),
                     std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

// Builds the card's text line by line. A table after the first is preceded by a blank line. text,
// number and whole write nothing for an absent value, while line writes its value unconditionally.
class CardWriter {
public:
    void table(const char* name) {
        if (!text_.empty()) text_ += '\n';
        text_ += std::string("[") + name + "]\n";
    }
    void text(const char* key, const std::string& value) {
        if (!value.empty()) line(key, tomlString(value));
    }
    void number(const char* key, std::optional<double> value) {
        if (value) line(key, tomlFloat(*value));
    }
    void whole(const char* key, std::optional<int> value) {
        if (value) line(key, std::to_string(*value));
    }
    void line(const char* key, const std::string& value) {
        text_ += std::string(key) + " = " + value + "\n";
    }
    // Callable only on an rvalue, because it moves the text out and leaves the writer empty.
    std::string text() && { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

// --- Reading a card ---

LoadedCard parseLiftCard(std::string_view text, const std::string& path,
                         std::chrono::year_month_day today) {
    Refusal refusal;
    // When the text is not valid TOML, parseDocument has already recorded the syntax reason in the
    // refusal.
    const std::optional<toml::table> document = acceptance::parseDocument(text, path, refusal);
    if (!document) return {std::nullopt, refusal.text(path)};
    return cardOf(*document, path, today);
}

LoadedCard loadLiftCard(const std::string& path, std::chrono::year_month_day today) {
    const acceptance::DocumentText read =
        acceptance::readDocument(path, largestCard, "too large for a lift card");
    if (!read.error.empty()) {
        Refusal refusal;
        refusal.add(1, read.error);
        return {std::nullopt, refusal.text(path)};
    }
    return parseLiftCard(read.text, path, today);
}

// Example: lowest_floor = -1 gives -1; a card without that key gives 1.
int rideFloorsFrom(const LiftInfo& lift) { return lift.lowestFloor.value_or(1); }

// The keys are written in the order of liftKeys and visitKeys. The id and the date use line() so
// that they are always present. isoDate gives an unquoted TOML local date, which readDate accepts.
std::string liftCardText(const LiftCard& card) {
    CardWriter out;
    const LiftInfo& lift = card.lift;
    out.table("lift");
    out.line("id", tomlString(lift.id));
    out.text("address", lift.address);
    out.text("maker", lift.maker);
    out.text("model", lift.model);
    out.whole("year", lift.year);
    out.number("rated_speed", lift.ratedSpeed);
    out.number("rated_load", lift.ratedLoad);
    out.whole("stops", lift.stops);
    out.whole("lowest_floor", lift.lowestFloor);
    out.number("travel", lift.travel);
    out.text("drive", lift.drive);
    out.text("doors", lift.doors);
    const VisitInfo& visit = card.visit;
    out.table("visit");
    out.line("date", isoDate(visit.date));
    out.text("purpose", visit.purpose);
    out.text("engineer", visit.engineer);
    out.text("instrument", visit.instrument);
    out.text("calibration", visit.calibration);
    out.text("requirements", visit.requirements);
    out.text("notes", visit.notes);
    return std::move(out).text();
}

// --- For a person ---

namespace {

// The labels shown to a person, in the card's order. Their order is the order that cardKeys()
// exposes.
constexpr CardKey cardKeyTable[] = {
    {"lift", "id", "Регистрационный номер"},
    {"lift", "address", "Адрес"},
    {"lift", "maker", "Изготовитель"},
    {"lift", "model", "Модель"},
    {"lift", "year", "Год изготовления"},
    {"lift", "rated_speed", "Номинальная скорость, м/с"},
    {"lift", "rated_load", "Грузоподъёмность, кг"},
    {"lift", "stops", "Число остановок"},
    {"lift", "lowest_floor", "Номер нижнего этажа"},
    {"lift", "travel", "Высота подъёма, м"},
    {"lift", "drive", "Привод"},
    {"lift", "doors", "Двери"},
    {"visit", "date", "Дата измерений"},
    {"visit", "purpose", "Цель измерений"},
    {"visit", "engineer", "Измерения провёл"},
    {"visit", "instrument", "Средство измерений"},
    {"visit", "calibration", "Поверка (калибровка)"},
    {"visit", "requirements", "Файл требований"},
    {"visit", "notes", "Примечания"},
};

// key.data() is safe as a C string here only because every caller passes a string literal. The
// label comes from cardKeyTable, or is "" for a key the table lacks.
CardLine line(std::string_view key, std::string value) {
    return {key.data(), cardLabel(key), std::move(value)};
}

}  // namespace

std::span<const CardKey> cardKeys() { return cardKeyTable; }

const char* cardLabel(std::string_view key) {
    // A linear search over the table. The table name is ignored because no key appears in both
    // [lift] and [visit].
    for (const CardKey& k : cardKeyTable) {
        if (k.key == key) return k.label;
    }
    return "";
}

// Every lift field appears, with an empty value when the card does not give it. The exception is
// lowest_floor, which always shows rideFloorsFrom; a card without it shows "1".
std::vector<CardLine> liftCardLines(const LiftInfo& lift, MeasureText measure) {
    const auto number = [&](const std::optional<double>& value) {
        return value ? measure(*value) : std::string();
    };
    const auto whole = [](const std::optional<int>& value) {
        return value ? std::to_string(*value) : std::string();
    };
    return {
        line("id", lift.id),
        line("address", lift.address),
        line("maker", lift.maker),
        line("model", lift.model),
        line("year", whole(lift.year)),
        line("rated_speed", number(lift.ratedSpeed)),
        line("rated_load", number(lift.ratedLoad)),
        line("stops", whole(lift.stops)),
        line("lowest_floor", std::to_string(rideFloorsFrom(lift))),
        line("travel", number(lift.travel)),
        line("drive", lift.drive),
        line("doors", lift.doors),
    };
}

// The date and the requirements file are left out, so a caller shows them some other way.
std::vector<CardLine> visitCardLines(const VisitInfo& visit) {
    return {
        line("purpose", visit.purpose),       line("engineer", visit.engineer),
        line("instrument", visit.instrument), line("calibration", visit.calibration),
        line("notes", visit.notes),
    };
}

// --- Dates ---

std::string isoDate(std::chrono::year_month_day date) {
    // The year is zero-padded to four digits, so 2026-12-10 is written as "2026-12-10" and
    // parseIsoDate reads it back.
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text.data();
}

namespace {

// The date of a 10-character text whose year, month and day stand at those offsets, each
// of digits only; empty when it is not a valid date.
std::optional<std::chrono::year_month_day> dateAt(std::string_view text, std::size_t year,
                                                  std::size_t month, std::size_t day) {
    // Reads exactly `count` characters as decimal digits and fails on any other character. Callers
    // must first check that the text has 10 characters, since the indices are not bounds-checked.
    const auto number = [&](std::size_t from, std::size_t count) -> std::optional<unsigned> {
        unsigned value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    };
    const std::optional<unsigned> y = number(year, 4);
    const std::optional<unsigned> m = number(month, 2);
    const std::optional<unsigned> d = number(day, 2);
    if (!y || !m || !d) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(*y)},
                                           std::chrono::month{*m}, std::chrono::day{*d}};
    // ok() rejects a month of 13, a day of 00, and days past the month's end such as 2026-02-30.
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

std::optional<std::chrono::year_month_day> parseIsoDate(std::string_view text) {
    // Example: "2026-12-10" has the year at 0, the month at 5 and the day at 8. "2026-1-10" is
    // refused here for its length.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    return dateAt(text, 0, 5, 8);
}

std::string displayDate(std::chrono::year_month_day date) {
    std::array<char, 32> text{};
    // Writes the day first, so 10 December 2026 becomes "10.12.2026".
    std::snprintf(text.data(), text.size(), "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text.data();
}

std::optional<std::chrono::year_month_day> parseDisplayDate(std::string_view text) {
    // The same digits as isoDate, read in the reverse order: the day at 0, the month at 3 and the
    // year at 6.
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    return dateAt(text, 6, 3, 0);
}

}  // namespace trelvo::archive
