// SPDX-License-Identifier: GPL-3.0-or-later
// The lift card's fields as the form edits them.
//
// Sections: the table of fields; texts of a card; the form's texts; checking; writing.

#include "ui/visit_form/card_fields.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "analysis/figures.h"
#include "system/atomic_file.h"

namespace trelvo::ui {

namespace {

using archive::LiftInfo;
using archive::VisitInfo;

// --- The table of fields ---

// The card's label of a key, with the key, so that a person who edits lift.toml by hand finds
// the same words.
std::string labelled(std::string_view key) {
    // Gives the label that `archive::cardLabel` returns for the key, a space, then the key in
    // parentheses.
    return std::string(archive::cardLabel(key)) + " (" + std::string(key) + ")";
}

// The order of this table is the order of the form's texts and of `CheckedCard::reasons`, and
// `at()` returns positions in it. The variant type of `member` picks the branch `textOf` and
// `readField` run, and `kind` only refines checks within a branch.
const CardField fields[] = {
    {"lift", "id", labelled("id"), CardFieldKind::required, &LiftInfo::id},
    {"lift", "address", labelled("address"), CardFieldKind::text, &LiftInfo::address},
    {"lift", "maker", labelled("maker"), CardFieldKind::text, &LiftInfo::maker},
    {"lift", "model", labelled("model"), CardFieldKind::text, &LiftInfo::model},
    {"lift", "year", labelled("year"), CardFieldKind::year, &LiftInfo::year},
    {"lift", "rated_speed", labelled("rated_speed"), CardFieldKind::measure, &LiftInfo::ratedSpeed},
    {"lift", "rated_load", labelled("rated_load"), CardFieldKind::measure, &LiftInfo::ratedLoad},
    {"lift", "stops", labelled("stops"), CardFieldKind::count, &LiftInfo::stops},
    {"lift", "lowest_floor", labelled("lowest_floor"), CardFieldKind::floor,
     &LiftInfo::lowestFloor},
    {"lift", "travel", labelled("travel"), CardFieldKind::measure, &LiftInfo::travel},
    {"lift", "drive", labelled("drive"), CardFieldKind::text, &LiftInfo::drive},
    {"lift", "doors", labelled("doors"), CardFieldKind::text, &LiftInfo::doors},
    {"visit", "date", labelled("date"), CardFieldKind::date, &VisitInfo::date},
    {"visit", "purpose", labelled("purpose"), CardFieldKind::text, &VisitInfo::purpose},
    {"visit", "engineer", labelled("engineer"), CardFieldKind::text, &VisitInfo::engineer},
    {"visit", "instrument", labelled("instrument"), CardFieldKind::text, &VisitInfo::instrument},
    {"visit", "calibration", labelled("calibration"), CardFieldKind::text, &VisitInfo::calibration},
    {"visit", "requirements", labelled("requirements"), CardFieldKind::file,
     &VisitInfo::requirements},
    {"visit", "notes", labelled("notes"), CardFieldKind::longText, &VisitInfo::notes},
};

// Sizes the form's vectors and bounds every loop over the table.
constexpr std::size_t fieldCount = std::size(fields);

// Joins the lambdas below into one visitor, so `std::visit` picks the one whose parameter matches
// the member pointer held in the variant.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// --- Texts of a card ---

std::string textOf(const CardField& field, const archive::LiftCard& card) {
    return std::visit(Overloaded{
                          [&](std::string LiftInfo::*m) { return card.lift.*m; },
                          [&](std::optional<int> LiftInfo::*m) {
                              const std::optional<int>& v = card.lift.*m;
                              // An absent number shows as an empty text, and `readField` reads an
                              // empty text back as absent.
                              return v ? std::to_string(*v) : std::string();
                          },
                          [&](std::optional<double> LiftInfo::*m) {
                              const std::optional<double>& v = card.lift.*m;
                              return v ? analysis::formatExact(*v) : std::string();
                          },
                          [&](std::string VisitInfo::*m) { return card.visit.*m; },
                          [&](std::chrono::year_month_day VisitInfo::*m) {
                              return archive::displayDate(card.visit.*m);
                          },
                      },
                      field.member);
}

// --- Checking ---

std::string_view trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed. `"  12\t"` gives `"12"`, and an all-blank text gives an
    // empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // `find_last_not_of` cannot return npos here, because `first` already found a non-blank
    // character.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole of `text` as a T, or nothing.
template <class T>
std::optional<T> parsed(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so `"12a"` gives nothing. An out-of-range value or a
    // leading `'+'`, which `from_chars` does not accept, also gives nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One field's text read into `card`; empty, or why it cannot be.
std::string readField(const CardField& field, std::string_view typed, int lastYear,
                      archive::LiftCard& card) {
    const std::string_view text = trimmed(typed);
    return std::visit(Overloaded{
                          [&](std::string LiftInfo::*m) -> std::string {
                              // The required check looks at the trimmed text, but the text is
                              // stored as typed, surrounding blanks included.
                              if (field.kind == CardFieldKind::required && text.empty()) {
                                  return "обязательное поле";
                              }
                              card.lift.*m = std::string(typed);
                              return {};
                          },
                          [&](std::optional<int> LiftInfo::*m) -> std::string {
                              if (text.empty()) return {};
                              // These defaults are the count range, 1 to `INT_MAX`. Parsing as
                              // long long lets a value such as 3000000000 fail the range check
                              // with the range message instead of an overflow.
                              long long lowest = 1;
                              long long highest = INT_MAX;
                              std::string range = "целое число от 1";
                              if (field.kind == CardFieldKind::year) {
                                  lowest = 1900;
                                  // `lastYear` is the year of `today` plus one, so a visit in year
                                  // Y allows years from 1900 to Y+1.
                                  highest = lastYear;
                                  range = "год от 1900 до " + std::to_string(lastYear);
                              } else if (field.kind == CardFieldKind::floor) {
                                  lowest = archive::lowestFloorMin;
                                  highest = archive::lowestFloorMax;
                                  range = "целое число от " + std::to_string(lowest) + " до " +
                                          std::to_string(highest);
                              }
                              const std::optional<long long> value = parsed<long long>(text);
                              if (!value || *value < lowest || *value > highest) return range;
                              card.lift.*m = static_cast<int>(*value);
                              return {};
                          },
                          [&](std::optional<double> LiftInfo::*m) -> std::string {
                              if (text.empty()) return {};
                              std::string point(text);
                              for (char& c : point) {
                                  // A decimal comma becomes a point, so `"1,6"` reads as 1.6,
                                  // because `from_chars` only takes a point.
                                  if (c == ',') c = '.';
                              }
                              const std::optional<double> value = parsed<double>(point);
                              // `from_chars` accepts "inf" and "nan", and this check refuses them.
                              if (!value || !std::isfinite(*value)) return "не число";
                              // Zero and negative values are refused.
                              if (*value <= 0.0) return "должно быть больше 0";
                              card.lift.*m = *value;
                              return {};
                          },
                          [&](std::string VisitInfo::*m) -> std::string {
                              card.visit.*m = std::string(typed);
                              return {};
                          },
                          [&](std::chrono::year_month_day VisitInfo::*m) -> std::string {
                              std::optional<std::chrono::year_month_day> date =
                                  archive::parseDisplayDate(text);
                              // The display form is tried first, then the ISO form. An empty text
                              // fails both, so a date is never left absent.
                              if (!date) date = archive::parseIsoDate(text);
                              if (!date) return "дата как 10.12.2026";
                              card.visit.*m = *date;
                              return {};
                          },
                      },
                      field.member);
}

}  // namespace

std::span<const CardField> cardFields() { return fields; }

std::size_t at(std::string_view key) {
    // A linear search over the table. An unknown key throws `logic_error` rather than returning a
    // position past the end.
    for (std::size_t i = 0; i < fieldCount; ++i) {
        if (fields[i].key == key) return i;
    }
    throw std::logic_error("the lift card has no key " + std::string(key));
}

// --- The form's texts ---

CardFields::CardFields() : texts_(fieldCount), fromArchive_(fieldCount, false) {}

void CardFields::set(std::size_t field, std::string text) {
    texts_[field] = std::move(text);
    // Text set this way counts as typed, so `fillKnownLift` will not replace it unless it is
    // empty.
    edited(field);
}

CardFields blankCardFields(std::chrono::year_month_day today) {
    CardFields form;
    // Only the date is filled; every other text starts empty.
    form.set(at("date"), archive::displayDate(today));
    return form;
}

CardFields cardFieldsOf(const archive::LiftCard& card) {
    CardFields form;
    // Every text goes through `set`, so none counts as coming from the archive, and
    // `fillKnownLift` keeps each one that is not empty.
    for (std::size_t i = 0; i < fieldCount; ++i) form.set(i, textOf(fields[i], card));
    return form;
}

void fillKnownLift(CardFields& form, const std::optional<archive::LiftInfo>& lift) {
    archive::LiftCard known;
    if (lift) known.lift = *lift;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        // Visit fields and the registration number are never filled from the archive.
        if (fields[i].table != "lift" || fields[i].key == "id") continue;
        if (!form.texts_[i].empty() && !form.fromArchive_[i]) continue;  // typed in
        // With no record, `known.lift` is a default `LiftInfo`, so fields the archive filled
        // before are replaced by that default's texts and lose their archive mark.
        form.texts_[i] = textOf(fields[i], known);
        // The archive mark is set only when a record exists.
        form.fromArchive_[i] = lift.has_value();
    }
}

CheckedCard checkCardFields(const CardFields& form, std::chrono::year_month_day today) {
    CheckedCard checked;
    checked.reasons.resize(fieldCount);
    archive::LiftCard card;
    const int lastYear = static_cast<int>(today.year()) + 1;
    bool allRead = true;
    // Every field is read even after one fails, so `reasons` lists all refusals at once. `card`
    // may be partly filled, and it is used only when all fields were read.
    for (std::size_t i = 0; i < fieldCount; ++i) {
        checked.reasons[i] = readField(fields[i], form.text(i), lastYear, card);
        allRead = allRead && checked.reasons[i].empty();
    }
    // A refused field gives no card and leaves `error` empty.
    if (!allRead) return checked;
    // The card reader has the last word: what it would refuse or read otherwise is not given.
    const archive::LoadedCard back =
        archive::parseLiftCard(archive::liftCardText(card), archive::liftCardFileName, today);
    if (!back.card) {
        checked.error = back.error;
    } else if (!(*back.card == card)) {
        checked.error = std::string(archive::liftCardFileName) + ": reads back as another card";
    } else {
        checked.card = std::move(card);
    }
    return checked;
}

std::string requirementsEntry(const std::filesystem::path& chosen,
                              const std::filesystem::path& folder) {
    // Both paths are compared lexically only; nothing is looked up on disk, and symlinks are not
    // resolved.
    const std::filesystem::path inside =
        chosen.lexically_normal().lexically_relative(folder.lexically_normal());
    // The whole path is used when no relative path exists (the result is empty), when the file
    // lies outside the folder (the result starts with ".."), or when the file is the folder
    // itself. With folder /v, /v/req/a.pdf gives `"req/a.pdf"` and /x/a.pdf gives `"/x/a.pdf"`.
    if (inside.empty() || *inside.begin() == ".." || inside == ".") {
        return chosen.lexically_normal().string();
    }
    return inside.string();
}

// --- Writing ---

std::string saveLiftCard(const archive::LiftCard& card, const std::filesystem::path& folder) {
    const std::string path = (folder / archive::liftCardFileName).string();
    const std::string text = archive::liftCardText(card);
    std::string error;
    // Returns the stream's state after the write, so a failed write reports false to
    // `writeFileAtomically`.
    const auto write = [&](std::ostream& out) { return static_cast<bool>(out << text); };
    // The path is put before the error so the message says which file could not be written.
    if (!platform::writeFileAtomically(path, write, error)) return path + ": " + error;
    return {};
}

}  // namespace trelvo::ui
