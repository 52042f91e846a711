// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The form «Карточка лифта»: a modal popup in which a person writes the lift card of a
// visit's folder that has none. Every key of the card is a field (card_fields.h), labelled
// in Russian with the key; the lift's fields come from the archive once the registration
// number typed is one it knows; the visit's date is today; the requirements file is chosen
// with «…». «Сохранить» checks every field, marks a refused one in red with the reason
// beside it, and otherwise writes FOLDER/lift.toml in place; «Отмена» writes nothing.
//
// The widgets' identities, for tests: the popup is the window «Карточка лифта»; the field of
// key K is itemId("Карточка лифта", {"##K"}) (cardFieldId), the buttons are «Сохранить»,
// «Отмена» and "…##requirements".

#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/lift_card.h"
#include "ui/visit_form/card_fields.h"

namespace trelvo::ui {

// The popup's title, which is also its window's name.
inline constexpr const char* cardFormTitle = "Карточка лифта";

// A refusal's words, and the frame of a refused field.
inline const ImVec4 refusalRed(1.0f, 0.35f, 0.35f, 1.0f);
inline const ImVec4 refusedFrame(0.55f, 0.12f, 0.12f, 1.0f);

// The identity string of the field of `key` within the popup: "##" + key.
std::string cardFieldId(std::string_view key);

struct CardFormCollaborators {
    std::function<std::string()> chooseRequirements;  // the open dialog; "" for none chosen
    std::function<std::optional<archive::LiftInfo>(const std::string& liftId)>
        knownLift;  // from the archive
};

class CardForm {
public:
    // Opens the form for the visit in `folder`, empty but for the date `today`.
    void open(const std::filesystem::path& folder, std::chrono::year_month_day today);
    bool isOpen() const;
    // Draws the modal popup «Карточка лифта» while open; returns true on the frame in which
    // «Сохранить» wrote FOLDER/lift.toml (in place), after which the form is closed.
    bool draw(const CardFormCollaborators& with);

    // The folder the form writes the card into.
    const std::filesystem::path& folder() const { return folder_; }
    // What the form holds, and why its fields were refused at the last «Сохранить» (one per
    // cardFields(), empty for a field that was not, or has been typed in since).
    const CardFields& fields() const { return fields_; }
    const std::vector<std::string>& reasons() const { return reasons_; }
    // Why the card could not be written at the last «Сохранить»; empty as a rule.
    const std::string& error() const { return error_; }

private:
    void drawField(std::size_t field, float labelWidth, const CardFormCollaborators& with);
    bool save();

    std::filesystem::path folder_;
    std::chrono::year_month_day today_{};
    CardFields fields_;
    std::vector<std::string> reasons_;
    std::string error_;
    bool open_ = false;
};

}  // namespace trelvo::ui
