// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/visit_form/card_fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace trelvo::ui {
namespace {

using namespace std::chrono_literals;
using archive::LiftCard;

// A fixed day: blankCardFields fills the date field from it, and the tests expect its text to be
// 16.12.2026.
constexpr std::chrono::year_month_day today = 2026y / 12 / 16;

// Every field typed, as a person might: a decimal comma, spaces round a number, Cyrillic and
// characters that TOML escapes in the texts.
CardFields typedCard() {
    // Starting from the blank form of that day means the date field keeps today's text, because
    // only the listed keys are typed over.
    CardFields form = blankCardFields(today);
    // Pairs of field key and typed text. The date is not among them, so a card checked from this
    // form carries today as its visit date.
    const std::pair<const char*, const char*> typed[] = {
        {"id", "12-3456"},
        {"address", "ул. Садовая, 5, \"подъезд\" 2"},
        {"maker", "Завод \\ подъёмников"},
        {"model", "ПП-0411"},
        {"year", "2009"},
        {"rated_speed", "1,6"},
        {"rated_load", " 630 "},
        {"stops", "12"},
        {"lowest_floor", "-1"},
        {"travel", "33.25"},
        {"drive", "канатный, редукторный"},
        {"doors", "автоматические"},
        {"purpose", "периодическое"},
        {"engineer", "Петров П. П."},
        {"instrument", "СОРК-1 № 0123"},
        {"calibration", "свидетельство № 45/2026"},
        {"requirements", "комфорт-1,6.toml"},
        {"notes", "первая строка\nвторая строка\tс табуляцией"},
    };
    // Each set replaces the text of the field whose index at() gives for the key.
    for (const auto& [key, text] : typed) form.set(at(key), text);
    return form;
}

// Each field's label must contain its key, and at() must map the key back to the field's own
// position in cardFields().
TEST(CardFields, EveryKeyOfTheCardIsAFieldInTheCardsOrder) {
    // Where the previous key was found in the written card. Each next key is searched for from
    // here, so the keys must appear in the fields' order.
    std::size_t position = 0;
    for (const CardField& field : cardFields()) {
        EXPECT_NE(std::string(field.label).find(field.key), std::string::npos) << field.label;
        // Subtracting the table's data() from the field's address gives the element's index.
        EXPECT_EQ(at(field.key), static_cast<std::size_t>(&field - cardFields().data()));
    }
    // The card written with every value shows every key once, in the fields' order.
    const CheckedCard full = checkCardFields(typedCard(), today);
    ASSERT_TRUE(full.card) << full.error;
    const std::string text = archive::liftCardText(*full.card);
    for (const CardField& field : cardFields()) {
        // Searching for a newline, the key and " = " anchors the key at a line start, so one key
        // cannot match inside another key or inside a value.
        const std::size_t found = text.find("\n" + std::string(field.key) + " = ", position);
        ASSERT_NE(found, std::string::npos) << field.key << "\n" << text;
        // The next search can start at this match rather than after it, because a different key
        // cannot match at the same position.
        position = found;
    }
}

// A round trip: typed text to card, card to file and back, and card to form and back.
TEST(CardFields, ATypedCardIsSavedAndLoadsBackAsTheSameCard) {
    const CheckedCard checked = checkCardFields(typedCard(), today);
    ASSERT_TRUE(checked.card) << checked.error;
    // When the card is accepted, every field's reason is empty.
    for (const std::string& reason : checked.reasons) EXPECT_EQ(reason, "");
    const LiftCard& card = *checked.card;
    // "1,6" with a decimal comma gives 1.6, and " 630 " with spaces round it gives 630.
    EXPECT_EQ(card.lift.ratedSpeed, 1.6);
    EXPECT_EQ(card.lift.ratedLoad, 630.0);
    EXPECT_EQ(card.lift.year, 2009);
    EXPECT_EQ(card.lift.stops, 12);
    // The date field was never typed, so the visit date is the blank form's today.
    EXPECT_EQ(card.visit.date, today);
    // The address keeps its quotes as typed; the card written below must give them back unchanged
    // on load.
    EXPECT_EQ(card.lift.address, "ул. Садовая, 5, \"подъезд\" 2");

    test::TempDir dir;
    // saveLiftCard returns an empty string on success and writes lift.toml into the given folder.
    ASSERT_EQ(saveLiftCard(card, dir.path()), "");
    const archive::LoadedCard loaded =
        archive::loadLiftCard((dir.path() / "lift.toml").string(), today);
    ASSERT_TRUE(loaded.card) << loaded.error;
    // Whole-card equality also covers the backslash in maker and the newline and tab in notes.
    EXPECT_EQ(*loaded.card, card);

    // And the form made of that card gives it again.
    const CheckedCard again = checkCardFields(cardFieldsOf(card), today);
    ASSERT_TRUE(again.card) << again.error;
    EXPECT_EQ(*again.card, card);
    // The form shows the date as day.month.year, with the day and month two digits each.
    EXPECT_EQ(cardFieldsOf(card).text(at("date")), "16.12.2026");
}

// With only the required id typed, the card holds only the id and the visit date, and the other
// blank fields write no keys.
TEST(CardFields, EmptyOptionalFieldsAreLeftOutOfTheCard) {
    CardFields form = blankCardFields(today);
    form.set(at("id"), "7");
    const CheckedCard checked = checkCardFields(form, today);
    ASSERT_TRUE(checked.card) << checked.error;
    // The date is written as a bare TOML date, not a quoted string, and the two sections are
    // separated by a blank line.
    EXPECT_EQ(archive::liftCardText(*checked.card),
              "[lift]\nid = \"7\"\n\n[visit]\ndate = 2026-12-16\n");
}

TEST(CardFields, AValueTheCardReaderWouldRefuseIsRefusedInItsOwnField) {
    // Each case names a key, the text typed into it, and the exact reason expected for that field
    // alone.
    const struct {
        const char* key;
        const char* text;
        const char* reason;
    } cases[] = {
        {"rated_speed", "abc", "не число"},
        {"rated_speed", "1.6 м/с", "не число"},
        {"rated_speed", "inf", "не число"},
        {"rated_speed", "nan", "не число"},
        {"rated_speed", "1e999", "не число"},
        {"rated_speed", "0", "должно быть больше 0"},
        {"rated_speed", "-1,6", "должно быть больше 0"},
        {"rated_load", "6З0", "не число"},  // a Cyrillic З for a 3
        {"travel", "1.2.3", "не число"},
        {"year", "2009.0", "год от 1900 до 2027"},
        {"year", "1899", "год от 1900 до 2027"},
        {"year", "2028", "год от 1900 до 2027"},
        {"year", "двухтысячный", "год от 1900 до 2027"},
        {"stops", "0", "целое число от 1"},
        {"stops", "12.5", "целое число от 1"},
        {"stops", "99999999999", "целое число от 1"},
        {"lowest_floor", "1001", "целое число от -1000 до 1000"},
        {"lowest_floor", "первый", "целое число от -1000 до 1000"},
        {"id", "", "обязательное поле"},
        {"id", "   ", "обязательное поле"},
        {"date", "", "дата как 10.12.2026"},
        {"date", "30.02.2026", "дата как 10.12.2026"},
        {"date", "16.12.26", "дата как 10.12.2026"},
    };
    // Each case starts from a fresh typedCard, so one case's bad value never carries into the
    // next.
    for (const auto& c : cases) {
        CardFields form = typedCard();
        form.set(at(c.key), c.text);
        const CheckedCard checked = checkCardFields(form, today);
        // The streamed key and text name the failing case in the test output.
        EXPECT_FALSE(checked.card) << c.key << " = " << c.text;
        for (std::size_t i = 0; i < cardFields().size(); ++i) {
            // Every other field's reason must stay empty, so a bad value is reported only in the
            // field where it was typed.
            EXPECT_EQ(checked.reasons[i], i == at(c.key) ? c.reason : "")
                << c.key << " = " << c.text << ": field " << cardFields()[i].key;
        }
    }
}

// Values at the edges of the accepted ranges, plus the ISO date form and a date with spaces round
// it.
TEST(CardFields, TheWidestValuesTheCardReaderTakesAreTaken) {
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"year", "1900"},          {"year", "2027"},
        {"stops", "2147483647"},   {"lowest_floor", "-1000"},
        {"rated_speed", "1e-300"}, {"date", "2026-12-10"},
        {"date", " 10.12.2026 "},  {"travel", "1.7976931348623157e308"},
    };
    // As in the refusals, each case replaces one value in an otherwise valid typed card.
    for (const auto& c : cases) {
        CardFields form = typedCard();
        form.set(at(c.key), c.text);
        const CheckedCard checked = checkCardFields(form, today);
        // On failure, the message shows both the card's error and that field's reason.
        EXPECT_TRUE(checked.card) << c.key << " = " << c.text << ": " << checked.error
                                  << checked.reasons[at(c.key)];
    }
}

// fillKnownLift copies a record into the fields nobody typed and marks them as coming from the
// archive. Later fills replace or clear only fields still marked that way.
TEST(CardFields, TheArchivesRecordFillsWhatNobodyTypedIn) {
    CardFields form = blankCardFields(today);
    form.set(at("id"), "12-3456");
    // This is typed before the fill, so the record's own address must not replace it.
    form.set(at("address"), "ул. Новая, 1");  // typed before the number was looked up
    archive::LiftInfo first;
    first.id = "12-3456";
    first.address = "ул. Садовая, 5";
    first.maker = "Завод";
    first.ratedSpeed = 1.6;
    first.stops = 12;
    // After the fill, maker, rated speed and stops hold the record's values, while the typed
    // address and id stay as they were.
    fillKnownLift(form, first);
    EXPECT_EQ(form.text(at("address")), "ул. Новая, 1");
    EXPECT_FALSE(form.fromArchive(at("address")));
    EXPECT_EQ(form.text(at("maker")), "Завод");
    // 1.6 shows as "1.6" and, later, 1.0 shows as "1".
    EXPECT_EQ(form.text(at("rated_speed")), "1.6");
    EXPECT_EQ(form.text(at("stops")), "12");
    EXPECT_TRUE(form.fromArchive(at("maker")));
    EXPECT_EQ(form.text(at("id")), "12-3456");

    // Another number: what came from the first record gives way to the second's, unless it
    // was typed over since.
    form.set(at("stops"), "9");
    archive::LiftInfo second;
    second.id = "77-0001";
    second.model = "ПП-0411";
    second.ratedSpeed = 1.0;
    fillKnownLift(form, second);
    // Maker came from the first record and the second has none, so it is emptied rather than kept.
    EXPECT_EQ(form.text(at("maker")), "");
    EXPECT_EQ(form.text(at("model")), "ПП-0411");
    EXPECT_EQ(form.text(at("rated_speed")), "1");
    EXPECT_EQ(form.text(at("stops")), "9");
    EXPECT_EQ(form.text(at("address")), "ул. Новая, 1");

    // A number the archive does not know: the record's values go, the typed ones stay.
    fillKnownLift(form, std::nullopt);
    EXPECT_EQ(form.text(at("model")), "");
    EXPECT_EQ(form.text(at("rated_speed")), "");
    EXPECT_EQ(form.text(at("stops")), "9");
    EXPECT_EQ(form.text(at("address")), "ул. Новая, 1");
    // The date never came from the archive and is left as it was.
    EXPECT_EQ(form.text(at("date")), "16.12.2026");
}

// Inside the card's folder, the entry is the path relative to it. Outside it, the entry is the
// absolute path.
TEST(CardFields, TheRequirementsFileIsNamedFromTheCardsFolder) {
    EXPECT_EQ(requirementsEntry("/data/visit/комфорт.toml", "/data/visit"), "комфорт.toml");
    // A trailing slash on the folder makes no difference.
    EXPECT_EQ(requirementsEntry("/data/visit/req/a.toml", "/data/visit/"), "req/a.toml");
    // The ".." is resolved first, so this file lies outside the folder and is given as the
    // normalised absolute path.
    EXPECT_EQ(requirementsEntry("/data/visit/../req/a.toml", "/data/visit"), "/data/req/a.toml");
    EXPECT_EQ(requirementsEntry("/data/req/a.toml", "/data/visit"), "/data/req/a.toml");
    // A folder counts only by whole path components, so "/data/visit2" is not inside
    // "/data/visit".
    EXPECT_EQ(requirementsEntry("/data/visit2/a.toml", "/data/visit"), "/data/visit2/a.toml");
}

// Saving into a folder that does not exist fails with a message that begins with the card's path
// and ": ", and no folder is created.
TEST(CardFields, ACardThatCannotBeWrittenSaysWhereAndLeavesNothing) {
    test::TempDir dir;
    const std::filesystem::path missing = dir.path() / "нет такой папки";
    LiftCard card;
    card.lift.id = "1";
    card.visit.date = today;
    const std::string error = saveLiftCard(card, missing);
    // rfind at position 0 checks that the error starts with the path.
    EXPECT_EQ(error.rfind((missing / "lift.toml").string() + ": ", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace trelvo::ui
