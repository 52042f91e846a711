// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lift card as the form «Карточка лифта» edits it: one text per key of the card, what
// the archive filled in, and the checks that turn the texts into a card. No drawing: the
// form (card_form.h) draws these fields.
//
//     CardFields fields = blankCardFields(today);        // the visit's date today
//     fields.set(at("address"), "ул. Садовая, 5");      // as typed
//     fillKnownLift(fields, archive.lift(id));           // the archive's record of the lift
//     CheckedCard checked = checkCardFields(fields, today);
//     if (checked.card) saveLiftCard(*checked.card, folder);

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/lift_card.h"

namespace trelvo::ui {

// What a field takes, and so how it is checked.
enum class CardFieldKind {
    text,      // any text
    longText,  // any text, on several lines
    required,  // a text that is not blank (the registration number)
    measure,   // a number above 0 (a decimal comma or point), or nothing
    year,      // a whole number from 1900 to next year, or nothing
    count,     // a whole number from 1 up, or nothing
    floor,     // a whole number from lowestFloorMin to lowestFloorMax, or nothing
    date,      // a date, DD.MM.YYYY (or YYYY-MM-DD)
    file,      // a file's path, chosen with the open dialog or typed
};

// The member of the card that a field edits.
using CardMember =
    std::variant<std::string archive::LiftInfo::*, std::optional<int> archive::LiftInfo::*,
                 std::optional<double> archive::LiftInfo::*, std::string archive::VisitInfo::*,
                 std::chrono::year_month_day archive::VisitInfo::*>;

// One field of the form: a key of the card.
struct CardField {
    std::string_view table;  // "lift" or "visit"
    std::string_view key;    // the card's key, e.g. "rated_speed"
    std::string label;       // what the form shows beside it: the card's label, with the key
    CardFieldKind kind;
    CardMember member;
};

// Every key of the card, in the card's order ([lift], then [visit]).
std::span<const CardField> cardFields();

// The position of `key` in cardFields(); the key must be one of them.
std::size_t at(std::string_view key);

// The texts of the form, one per cardFields().
class CardFields {
public:
    CardFields();

    const std::string& text(std::size_t field) const { return texts_[field]; }
    // As a person types it: the field is theirs from now on.
    void set(std::size_t field, std::string text);
    // The string the form edits in place; call edited() after a change.
    std::string& editable(std::size_t field) { return texts_[field]; }
    void edited(std::size_t field) { fromArchive_[field] = false; }
    // Whether the text came from the archive's record of the lift and is unchanged since.
    bool fromArchive(std::size_t field) const { return fromArchive_[field]; }

private:
    friend void fillKnownLift(CardFields& fields, const std::optional<archive::LiftInfo>& lift);
    std::vector<std::string> texts_;
    std::vector<bool> fromArchive_;
};

// An empty form with the visit's date `today`.
CardFields blankCardFields(std::chrono::year_month_day today);

// The texts of a card, as the form shows them (checkCardFields gives the card back).
CardFields cardFieldsOf(const archive::LiftCard& card);

// The lift fields (all but the registration number) from the archive's record of the lift,
// `lift`, or from none when the archive does not know it: a field a person typed in keeps
// their text; one empty or filled from the archive before takes the record's.
void fillKnownLift(CardFields& fields, const std::optional<archive::LiftInfo>& lift);

// The card the form gives, or why it gives none.
struct CheckedCard {
    std::optional<archive::LiftCard> card;
    // One per cardFields(): empty, or in a few words why the field is refused.
    std::vector<std::string> reasons;
    // Why a card that every field allows cannot be written as one (the card reader's
    // "FILE:LINE: reason"); empty as a rule.
    std::string error;
};

// Checks every field as the card reader would (loadLiftCard, with the year's limit of
// `today`), so that a card the form gives reads back as the same card.
CheckedCard checkCardFields(const CardFields& fields, std::chrono::year_month_day today);

// How the card names the requirements file at `chosen` (absolute) from the visit's `folder`:
// relative to it when the file is inside it, else the whole path.
std::string requirementsEntry(const std::filesystem::path& chosen,
                              const std::filesystem::path& folder);

// Writes `card` as FOLDER/lift.toml in place (no half-written card is ever left); empty, or
// why it could not be written.
std::string saveLiftCard(const archive::LiftCard& card, const std::filesystem::path& folder);

}  // namespace trelvo::ui
