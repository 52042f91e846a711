// SPDX-License-Identifier: GPL-3.0-or-later
// The form «Карточка лифта»: the drawing of the fields of card_fields.h.
//
// Sections: text inputs; a field; the popup.

#include "ui/visit_form/card_form.h"

#include <imgui.h>

#include <algorithm>

namespace trelvo::ui {

namespace {

// Width of every input in pixels. A file field's input is narrowed by the width of its «…» button,
// so the input and the button together still take this width.
constexpr float kInputWidth = 380.0f;
// Number of text lines a long-text input shows. Its height is these lines times the line height,
// plus the frame padding above and below.
constexpr float kNotesLines = 3.0f;

// --- Text inputs ---

// An input that edits `text` in place, growing it as the person types.
int growText(ImGuiInputTextCallbackData* data) {
    // ImGui sends the resize event when the typed text outgrows the buffer size it was given.
    // Resizing the string to BufTextLen and handing back its storage lets ImGui go on writing
    // straight into the string.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// Returns true on a frame in which the text was changed. The buffer size passed is capacity() + 1
// because a std::string keeps room for its terminating byte past its capacity. The resize callback
// keeps the string's size equal to the text's length.
bool inputText(const char* id, std::string& text, bool multiline, float width) {
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    if (multiline) {
        const ImVec2 size(width, ImGui::GetTextLineHeight() * kNotesLines +
                                     ImGui::GetStyle().FramePadding.y * 2.0f);
        // A multiline input takes its width through `size`, so the SetNextItemWidth below is used
        // only for single-line inputs.
        return ImGui::InputTextMultiline(id, text.data(), text.capacity() + 1, size, flags,
                                         growText, &text);
    }
    ImGui::SetNextItemWidth(width);
    return ImGui::InputText(id, text.data(), text.capacity() + 1, flags, growText, &text);
}

}  // namespace

// For the key "id" this gives "##id". ImGui shows nothing after "##", so the input draws no label
// of its own, and the key alone makes the widget's identity unique within the popup.
std::string cardFieldId(std::string_view key) { return "##" + std::string(key); }

// --- A field ---

void CardForm::drawField(std::size_t i, float labelWidth, const CardFormCollaborators& with) {
    // The label is drawn first, and SameLine(labelWidth) starts the input at the same x in every
    // row, so all the inputs line up in one column.
    const CardField& field = cardFields()[i];
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(field.label.c_str());
    ImGui::SameLine(labelWidth);
    // `refused` is read before the input is drawn, so the PopStyleColor below still matches the
    // push even when typing clears the reason on this frame.
    const bool refused = !reasons_[i].empty();
    if (refused) ImGui::PushStyleColor(ImGuiCol_FrameBg, refusedFrame);
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* const choose = "…##requirements";
    float width = kInputWidth;
    // CalcTextSize with true ignores everything from "##", so only "…" is measured. The button's
    // two frame paddings and the gap before it are then taken off the input's width.
    if (field.kind == CardFieldKind::file) {
        width -= ImGui::CalcTextSize(choose, nullptr, true).x + style.FramePadding.x * 2.0f +
                 style.ItemSpacing.x;
    }
    const std::string id = cardFieldId(field.key);
    // The input edits the field's text in place. On an edit, the field's reason is cleared, so its
    // red frame and its words disappear as soon as the person types.
    if (inputText(id.c_str(), fields_.editable(i), field.kind == CardFieldKind::longText, width)) {
        fields_.edited(i);
        reasons_[i].clear();
    }
    if (refused) ImGui::PopStyleColor();
    // The lift's record is looked up once the number is typed, not at every key.
    if (field.key == "id" && ImGui::IsItemDeactivatedAfterEdit() && with.knownLift) {
        fillKnownLift(fields_, with.knownLift(fields_.text(i)));
    }
    if (field.kind == CardFieldKind::file) {
        ImGui::SameLine();
        // An empty chooseRequirements function makes the button do nothing.
        if (ImGui::Button(choose) && with.chooseRequirements) {
            const std::string chosen = with.chooseRequirements();
            // An empty string means no file was chosen, so the field keeps its text.
            if (!chosen.empty()) {
                fields_.set(i, requirementsEntry(chosen, folder_));
                reasons_[i].clear();
            }
        }
    }
    // The reasons are read again here, not `refused`, so a reason cleared earlier in this frame is
    // no longer shown.
    if (!reasons_[i].empty()) {
        ImGui::SameLine();
        ImGui::TextColored(refusalRed, "%s", reasons_[i].c_str());
    }
}

// --- The popup ---

void CardForm::open(const std::filesystem::path& folder, std::chrono::year_month_day today) {
    // open() resets every piece of state, so nothing from an earlier card carries over. reasons_
    // gets one empty entry per field, which lets drawField index it by the field's position.
    folder_ = folder;
    today_ = today;
    fields_ = blankCardFields(today);
    reasons_.assign(cardFields().size(), std::string());
    error_.clear();
    open_ = true;
}

bool CardForm::isOpen() const { return open_; }

// Each attempt replaces reasons_ and error_, so refusals from an earlier attempt vanish once the
// fields pass. The card is written only when the check yields one, and saving counts as success
// when saveLiftCard returns an empty error.
bool CardForm::save() {
    CheckedCard checked = checkCardFields(fields_, today_);
    reasons_ = std::move(checked.reasons);
    error_ = std::move(checked.error);
    if (!checked.card) return false;
    error_ = saveLiftCard(*checked.card, folder_);
    return error_.empty();
}

bool CardForm::draw(const CardFormCollaborators& with) {
    if (!open_) return false;
    // The popup is opened again whenever open_ is set but ImGui has no popup by that title open,
    // for example on the first frame after open().
    if (!ImGui::IsPopupOpen(cardFormTitle)) ImGui::OpenPopup(cardFormTitle);
    // The window is centred only when it appears: the pivot (0.5, 0.5) puts its middle on the
    // viewport's centre. The person may move it afterwards.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // EndPopup may be called only after BeginPopupModal returns true, so this returns before
    // drawing anything else.
    if (!ImGui::BeginPopupModal(cardFormTitle, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        return false;
    }
    ImGui::TextUnformatted(("Папка: " + folder_.string()).c_str());
    ImGui::Separator();
    // The label column is as wide as the widest label. SameLine measures from the window's left
    // edge, so the window padding and the item spacing are added to it.
    float labelWidth = 0.0f;
    for (const CardField& field : cardFields()) {
        labelWidth = std::max(labelWidth, ImGui::CalcTextSize(field.label.c_str()).x);
    }
    labelWidth += ImGui::GetStyle().WindowPadding.x + ImGui::GetStyle().ItemSpacing.x;
    // front() needs at least one field. A separator is drawn wherever the `table` of consecutive
    // fields changes, so fields of one table stay together.
    std::string_view table = cardFields().front().table;
    for (std::size_t i = 0; i < cardFields().size(); ++i) {
        if (cardFields()[i].table != table) {
            ImGui::Separator();
            table = cardFields()[i].table;
        }
        drawField(i, labelWidth, with);
    }
    ImGui::Separator();
    if (!error_.empty()) ImGui::TextColored(refusalRed, "%s", error_.c_str());
    bool saved = false;
    // Because of short-circuiting, save() runs only on the frame the button is clicked. A failed
    // save leaves the popup open, showing the reasons and the error.
    if (ImGui::Button("Сохранить") && save()) {
        saved = true;
        open_ = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Отмена")) {
        open_ = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    // True only on the frame in which the card was written; every other frame returns false,
    // including the frame on which «Отмена» is pressed.
    return saved;
}

}  // namespace trelvo::ui
