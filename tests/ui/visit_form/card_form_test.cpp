// SPDX-License-Identifier: GPL-3.0-or-later
// The form «Карточка лифта» driven as a person uses it: fields typed, buttons pressed, in a
// GUI context without a window.
#include "ui/visit_form/card_form.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/temp_dir.h"

namespace trelvo::ui {
namespace {

using namespace std::chrono_literals;
using test::glyphsOf;
using test::itemId;

// The same fixed day as in the field tests; the form opens with it as the visit date.
constexpr std::chrono::year_month_day today = 2026y / 12 / 16;

// The fixture holds a windowless GUI context, a temporary card folder and the form opened there.
// Its collaborators' answers are set by each test, and their calls are counted.
struct CardFormTest : ::testing::Test {
    test::GuiHarness gui;
    bool uiFont = test::useUiFont();  // Cyrillic glyphs where the desktop has the font
    test::TempDir dir;
    // The form is opened here unless a test opens it elsewhere.
    std::filesystem::path folder = dir.path();
    CardForm form;
    std::vector<std::string> looked;  // the numbers knownLift was asked for
    // What knownLift returns for every number asked; empty unless a test sets it.
    std::optional<archive::LiftInfo> known;
    std::vector<std::string> chosen;  // what the open dialog answers, one per press
    int saves = 0;                    // frames in which draw() said the card was written

    // The first collaborator answers the open dialog, and the second looks a lift number up.
    CardFormCollaborators with{
        [this] {
            // Each press takes the next queued answer; with none queued, the answer is an empty
            // string.
            const std::string answer = chosen.empty() ? "" : chosen.front();
            if (!chosen.empty()) chosen.erase(chosen.begin());
            return answer;
        },
        [this](const std::string& id) {
            // Recorded so a test can check when, and how often, the lookup happens.
            looked.push_back(id);
            return known;
        },
    };

    // Every test starts with the form open on the temporary folder and today.
    void SetUp() override {
        form.open(folder, today);
        frames(2);  // the popup appears and takes its size
    }

    void frame() {
        gui.frame([this] {
            // draw returns true in the frame in which the card was written.
            if (form.draw(with)) ++saves;
        });
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // The field's widget ID inside the popup, built from cardFieldId as the form names its input.
    static ImGuiID field(const char* key) {
        return itemId(cardFormTitle, {cardFieldId(key).c_str()});
    }
    // Buttons are found by their label within the popup, so a label such as "…##requirements" also
    // picks out the button by its hidden "##" part.
    void press(const std::string& button) {
        gui.activate(itemId(cardFormTitle, {button}));
        frame();
    }
    // Puts the keyboard in the field and types `text` over what it holds.
    void type(const char* key, const std::string& text) {
        // The navigation input source is set to the keyboard so that activating the field counts
        // as a keyboard action.
        ImGui::GetCurrentContext()->NavInputSource = ImGuiInputSource_Keyboard;
        gui.activate(field(key));
        frame();
        // The field must be active before characters are queued, or they would reach no field.
        ASSERT_EQ(ImGui::GetActiveID(), field(key)) << key;
        // The characters are queued for the next frame, which delivers them to the active field.
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        frame();
    }
    // Leaves the field being typed in with a click on an empty spot of the popup.
    void leave() {
        // ImGui finds windows by name, and the popup's name is the form's title.
        ImGuiWindow* popup = ImGui::FindWindowByName(cardFormTitle);
        ASSERT_NE(popup, nullptr);
        // The point is 3 pixels in from the popup's lower right corner, the empty spot whose click
        // clears the active item.
        const ImVec2 corner(popup->Pos.x + popup->Size.x - 3.0f,
                            popup->Pos.y + popup->Size.y - 3.0f);
        // The click frame runs the same draw, so a save in that frame still counts.
        gui.click(corner, [this] {
            if (form.draw(with)) ++saves;
        });
        // No item may be active afterwards: the field has been left.
        EXPECT_EQ(ImGui::GetActiveID(), 0u);
    }
    std::u32string popupText() {
        ImGuiWindow* popup = ImGui::FindWindowByName(cardFormTitle);
        // Only an active popup's draw list is read; a closed or hidden popup gives an empty text.
        return popup != nullptr && popup->Active ? test::drawnGlyphs(*popup->DrawList).glyphs
                                                 : std::u32string();
    }
    // Whether the popup draws something in `colour`.
    bool popupDraws(const ImVec4& colour) {
        // Colours are compared packed into 32 bits, as draw lists store vertex colours.
        const ImU32 packed = ImGui::ColorConvertFloat4ToU32(colour);
        ImGuiWindow* popup = ImGui::FindWindowByName(cardFormTitle);
        if (popup == nullptr || !popup->Active) return false;
        // Any vertex of that colour counts, so this tells only that something is drawn in it, not
        // what.
        for (const ImDrawVert& v : popup->DrawList->VtxBuffer) {
            if (v.col == packed) return true;
        }
        return false;
    }
    // With AnyPopupId, ImGui ignores the name, and any popup open at the current level counts.
    bool popupOpen() { return ImGui::IsPopupOpen(cardFormTitle, ImGuiPopupFlags_AnyPopupId); }
    // The card is always lift.toml in the fixture's folder.
    std::filesystem::path card() const { return folder / "lift.toml"; }
};

// Every field label, today's date and both button labels must be drawn, and opening the form
// writes nothing.
TEST_F(CardFormTest, OpensWithEveryFieldLabelledAndTheDateToday) {
    EXPECT_TRUE(form.isOpen());
    EXPECT_TRUE(popupOpen());
    const std::u32string shown = popupText();
    for (const CardField& field : cardFields()) {
        // glyphsOf turns UTF-8 text into the glyphs that the draw list is compared with.
        EXPECT_NE(shown.find(glyphsOf(field.label)), std::u32string::npos) << field.label;
    }
    EXPECT_NE(shown.find(glyphsOf("16.12.2026")), std::u32string::npos);
    EXPECT_NE(shown.find(glyphsOf("Сохранить")), std::u32string::npos);
    EXPECT_NE(shown.find(glyphsOf("Отмена")), std::u32string::npos);
    EXPECT_FALSE(std::filesystem::exists(card()));
}

TEST_F(CardFormTest, ANonNumberInRatedSpeedIsRefusedAndMarkedUntilCorrected) {
    type("id", "12-3456");
    type("rated_speed", "abc");
    leave();
    // Leaving the field does not check it: no field is framed as refused before Save.
    EXPECT_FALSE(popupDraws(refusedFrame));
    press("Сохранить");
    frames(2);  // the popup widens to the reason
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(form.isOpen());
    EXPECT_TRUE(popupOpen());
    EXPECT_FALSE(std::filesystem::exists(card()));
    EXPECT_EQ(form.reasons()[at("rated_speed")], "не число");
    // The value and its reason are drawn one after the other, so their glyphs run on without a
    // gap.
    EXPECT_NE(popupText().find(glyphsOf("abcне число")), std::u32string::npos);
    EXPECT_TRUE(popupDraws(refusedFrame));
    EXPECT_TRUE(popupDraws(refusalRed));

    // Once the field is left, the corrected value's reason clears and its frame goes, before Save
    // is pressed again.
    type("rated_speed", "1,6");
    leave();
    EXPECT_EQ(form.fields().text(at("rated_speed")), "1,6");
    EXPECT_EQ(form.reasons()[at("rated_speed")], "");
    EXPECT_FALSE(popupDraws(refusedFrame));
    press("Сохранить");
    // The second Save writes the card in the same frame as the press.
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(form.isOpen());
    const archive::LoadedCard loaded = archive::loadLiftCard(card().string(), today);
    ASSERT_TRUE(loaded.card) << loaded.error;
    EXPECT_EQ(loaded.card->lift.id, "12-3456");
    // The decimal comma that was typed reaches the file as 1.6.
    EXPECT_EQ(loaded.card->lift.ratedSpeed, 1.6);
    EXPECT_EQ(loaded.card->visit.date, today);
}

TEST_F(CardFormTest, ATypedCardIsWrittenOnceAndTheFormCloses) {
    type("id", "12-3456");
    type("address", "ул. Садовая, 5, подъезд 2");
    type("year", "2009");
    type("stops", "12");
    type("engineer", "Петров П. П.");
    type("notes", "после ремонта");
    // One queued dialog answer: a file inside the card's folder.
    chosen = {(folder / "req" / "комфорт.toml").string()};
    press("…##requirements");
    leave();
    // The chosen path is kept relative to the card's folder, as requirementsEntry gives it.
    EXPECT_EQ(form.fields().text(at("requirements")), "req/комфорт.toml");
    press("Сохранить");
    frames(2);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(form.isOpen());
    EXPECT_FALSE(popupOpen());
    // Once the popup is gone, nothing of it is drawn.
    EXPECT_EQ(popupText(), U"");

    const archive::LoadedCard loaded = archive::loadLiftCard(card().string(), today);
    ASSERT_TRUE(loaded.card) << loaded.error;
    archive::LiftCard expected;
    expected.lift.id = "12-3456";
    expected.lift.address = "ул. Садовая, 5, подъезд 2";
    expected.lift.year = 2009;
    expected.lift.stops = 12;
    expected.visit.date = today;
    expected.visit.engineer = "Петров П. П.";
    expected.visit.requirements = "req/комфорт.toml";
    expected.visit.notes = "после ремонта";
    // Untyped fields stay unset, so the loaded card equals one with only the typed values.
    EXPECT_EQ(*loaded.card, expected);
    // Nothing but the card is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(CardFormTest, CancelClosesWithoutWriting) {
    type("id", "12-3456");
    leave();
    press("Отмена");
    frames(2);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(form.isOpen());
    EXPECT_FALSE(popupOpen());
    EXPECT_FALSE(std::filesystem::exists(card()));
    // Opened again, it starts afresh.
    form.open(folder, today);
    frames(2);
    EXPECT_EQ(form.fields().text(at("id")), "");
}

TEST_F(CardFormTest, AKnownNumberFillsTheLiftFromTheArchiveOnceTyped) {
    known = archive::LiftInfo{};
    known->id = "12-3456";
    known->address = "ул. Садовая, 5";
    known->ratedSpeed = 1.6;
    known->drive = "канатный";
    // The address is typed first, so the archive's address must not replace it.
    type("address", "ул. Новая, 1");
    type("id", "12-3456");
    // Typing alone, while the field is still active, must not trigger a lookup.
    EXPECT_TRUE(looked.empty()) << "looked up while still typing";
    leave();
    // Leaving the field makes exactly one lookup, with the whole number.
    EXPECT_EQ(looked, std::vector<std::string>{"12-3456"});
    EXPECT_EQ(form.fields().text(at("address")), "ул. Новая, 1");  // typed: kept
    EXPECT_EQ(form.fields().text(at("rated_speed")), "1.6");
    EXPECT_EQ(form.fields().text(at("drive")), "канатный");
    // The filled drive is also drawn in the popup, not only held in the fields.
    EXPECT_NE(popupText().find(glyphsOf("канатный")), std::u32string::npos);
    press("Сохранить");
    const archive::LoadedCard loaded = archive::loadLiftCard(card().string(), today);
    ASSERT_TRUE(loaded.card) << loaded.error;
    // Values filled from the archive are saved like typed ones.
    EXPECT_EQ(loaded.card->lift.drive, "канатный");
    EXPECT_EQ(loaded.card->lift.address, "ул. Новая, 1");
}

TEST_F(CardFormTest, AFolderThatCannotBeWrittenShowsWhyAndStaysOpen) {
    // Reopening on a missing folder replaces the fixture's folder for this test.
    form.open(folder / "нет такой папки", today);
    frames(2);
    type("id", "1");
    leave();
    press("Сохранить");
    frames(2);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(form.isOpen());
    // The shown error names the card file, as saveLiftCard's errors do.
    EXPECT_NE(form.error().find("lift.toml: "), std::string::npos) << form.error();
    EXPECT_TRUE(popupDraws(refusalRed));
}

}  // namespace
}  // namespace trelvo::ui
