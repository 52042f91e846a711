// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/lift_card.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace trelvo::archive {
namespace {

using namespace std::chrono_literals;

// A fixed "today" keeps the year checks repeatable: the accepted year of manufacture runs from
// 1900 to the year after today's, so 2027 passes here and 2028 is refused.
constexpr std::chrono::year_month_day today = 2026y / 12 / 16;

// Parses text that must be valid. On a refusal it records a failure that shows the error and
// returns a default card, so the test goes on comparing instead of stopping. A success must carry
// an empty error string.
LiftCard parsed(const std::string& text) {
    const LoadedCard loaded = parseLiftCard(text, "lift.toml", today);
    EXPECT_TRUE(loaded.card) << loaded.error;
    EXPECT_EQ(loaded.error, "");
    return loaded.card.value_or(LiftCard{});
}

TEST(LiftCard, ReadsEveryKeyOfBothTables) {
    // Every key of both tables is set. Inline comments and an integer rated_load must be accepted
    // as well.
    const LiftCard card = parsed(R"(
[lift]
id = "12-3456"              # the registration number
address = "ул. Садовая, 5, подъезд 2"
maker = "Завод"
model = "ПП-0411"
year = 2009
rated_speed = 1.6
rated_load = 630            # an integer is a number too
stops = 12
lowest_floor = -1           # a basement
travel = 33.0
drive = "канатный, редукторный"
doors = "автоматические, центрального открывания"

[visit]
date = 2026-12-10
purpose = "периодическое"
engineer = "Иванов И. И."
instrument = "СОРК-1 № 0123"
calibration = "свидетельство № 45/2026, действительно до 2027-05-01"
requirements = "комфорт-1,6.toml"
notes = "после замены башмаков"
)");
    // The initializer follows the struct's member order, not the card's key order: travel (33.0)
    // comes before drive and doors, and lowest_floor (-1) comes last. The integer 630 is expected
    // as the number 630.0.
    LiftCard expected;
    expected.lift = {"12-3456",
                     "ул. Садовая, 5, подъезд 2",
                     "Завод",
                     "ПП-0411",
                     2009,
                     1.6,
                     630.0,
                     12,
                     33.0,
                     "канатный, редукторный",
                     "автоматические, центрального открывания",
                     -1};
    // The TOML local date 2026-12-10 is expected as the year_month_day 2026y/12/10. The string
    // fields follow in the struct's order.
    expected.visit = {2026y / 12 / 10,
                      "периодическое",
                      "Иванов И. И.",
                      "СОРК-1 № 0123",
                      "свидетельство № 45/2026, действительно до 2027-05-01",
                      "комфорт-1,6.toml",
                      "после замены башмаков"};
    // The whole card is compared at once, so a key stored in the wrong field fails here.
    EXPECT_EQ(card, expected);

    // Only the id and the date are required; the visit may come first, with dotted keys.
    LiftCard least;
    least.lift.id = "7";
    least.visit.date = 2027y / 1 / 1;
    // Every field besides the id and the date keeps its default, so an absent key leaves the
    // default in place.
    EXPECT_EQ(parsed("visit.date = 2027-01-01\nlift.id = \"7\"\n"), least);
    // The year after today's is a year of manufacture (a lift delivered early), 1900 too.
    EXPECT_EQ(parsed("[lift]\nid = \"7\"\nyear = 2027\n[visit]\ndate = 2026-12-10\n").lift.year,
              2027);
    // The lower bound of the year range is inclusive.
    EXPECT_EQ(parsed("[lift]\nid = \"7\"\nyear = 1900\n[visit]\ndate = 2026-12-10\n").lift.year,
              1900);
}

// Every refusal names the file and the line of the fault, the first fault when there are
// several, and line 1 when the fault is the card's as a whole.
TEST(LiftCard, IsRefusedWithTheFileAndTheLineOfTheFault) {
    // One card text that must be refused, with the start of the message expected for it.
    struct Case {
        const char* text;
        const char* error;  // after "bad.toml:"; a syntax error's reason is toml++'s
    };
    const std::string date = "[visit]\ndate = 2026-12-10\n";
    const Case cases[] = {
        {"[lift]\nid = \"1\"\nyear = = 2\n",
         "3: Error while parsing value: could not determine value type"},
        {"[visit]\ndate = 2026-02-30\n",
         "2: Error while parsing date: expected day between 1 and 28 (inclusive), saw 30"},
        {"[lift]\nid = \"1\"\n[lift]\n", "3: Error while parsing table header: cannot redefine"},
        // Unknown tables and keys: a typo in a signed card is refused, not skipped.
        {"[lift]\nid = \"1\"\n[visit]\ndate = 2026-12-10\n\n[visti]\n",
         "6: unknown table [visti] (a lift card has [lift] and [visit])"},
        {"lift_id = \"1\"\n", "1: unknown key 'lift_id' (a lift card has [lift] and [visit])"},
        {"[lift]\nid = \"1\"\nrated_sped = 1.6\n",
         "3: unknown key 'rated_sped' in [lift] ([lift] has id, address, maker, model, year, "
         "rated_speed, rated_load, stops, lowest_floor, travel, drive, doors)"},
        {"[visit]\ndate = 2026-12-10\nengineer = \"x\"\nnote = \"x\"\n",
         "4: unknown key 'note' in [visit] ([visit] has date, purpose, engineer, instrument, "
         "calibration, requirements, notes)"},
        {"[lift]\nid = \"1\"\n[lift.cabin]\n",
         "3: unknown table [lift.cabin] ([lift] has id, address, maker, model, year, "
         "rated_speed, rated_load, stops, lowest_floor, travel, drive, doors)"},
        {"[lift]\n\"i\\nd\" = \"1\"\n", "2: unknown key 'i d' in [lift] ([lift] has id,"},
        {"lift = \"12-3456\"\n", "1: 'lift' is not a table"},
        {"[[visit]]\ndate = 2026-12-10\n", "1: 'visit' is not a table"},
        // Values of the wrong kind.
        {"[lift]\nid = 123456\n", "2: 'id' in [lift] is not a string"},
        {"[lift]\nid = \"1\"\naddress = [\"a\", \"b\"]\n",
         "3: 'address' in [lift] is not a string"},
        {"[visit]\ndate = \"2026-12-10\"\n",
         "2: 'date' in [visit] is not a date (write it as 2026-12-10, without quotes or a time)"},
        {"[visit]\ndate = 2026-12-10T09:30:00\n", "2: 'date' in [visit] is not a date"},
        {"[visit]\ndate = 2026-12-10 09:30:00+03:00\n", "2: 'date' in [visit] is not a date"},
        {"[visit]\ndate = 09:30:00\n", "2: 'date' in [visit] is not a date"},
        // Numbers: finite and above 0; whole numbers where a count is meant.
        {"[lift]\nrated_speed = \"1.6\"\n", "2: 'rated_speed' in [lift] is not a number"},
        {"[lift]\nrated_load = true\n", "2: 'rated_load' in [lift] is not a number"},
        {"[lift]\ntravel = inf\n", "2: 'travel' in [lift] is not a finite number"},
        {"[lift]\nrated_speed = nan\n", "2: 'rated_speed' in [lift] is not a finite number"},
        {"[lift]\nrated_speed = 0.0\n", "2: 'rated_speed' in [lift] is not a positive number"},
        {"[lift]\ntravel = -0.0\n", "2: 'travel' in [lift] is not a positive number"},
        {"[lift]\nrated_load = -630\n", "2: 'rated_load' in [lift] is not a positive number"},
        {"[lift]\nstops = 12.0\n", "2: 'stops' in [lift] is not a whole number"},
        {"[lift]\nlowest_floor = 0.0\n", "2: 'lowest_floor' in [lift] is not a whole number"},
        {"[lift]\nlowest_floor = -1001\n",
         "2: 'lowest_floor' in [lift] is -1001, not a floor number from -1000 to 1000"},
        {"[lift]\nstops = 0\n",
         "2: 'stops' in [lift] is 0, not a whole number from 1 to 2147483647"},
        {"[lift]\nstops = 2147483648\n",
         "2: 'stops' in [lift] is 2147483648, not a whole number from 1 to 2147483647"},
        {"[lift]\nyear = 2009.0\n", "2: 'year' in [lift] is not a whole number"},
        {"[lift]\nyear = \"2009\"\n", "2: 'year' in [lift] is not a whole number"},
        {"[lift]\nyear = 1899\n", "2: 'year' in [lift] is 1899, not a year from 1900 to 2027"},
        {"[lift]\nyear = 2028\n", "2: 'year' in [lift] is 2028, not a year from 1900 to 2027"},
        // The id and the date: required, and the id not blank.
        {"[lift]\nid = \"\"\n", "2: 'id' in [lift] is empty"},
        {"[lift]\n\nid = \" \\t\"\n", "3: 'id' in [lift] is empty"},
        {"", "1: no 'id' in [lift]: the lift's registration number is required"},
        {"[visit]\ndate = 2026-12-10\n[lift]\naddress = \"x\"\n",
         "1: no 'id' in [lift]: the lift's registration number is required"},
        {"[lift]\nid = \"1\"\n", "1: no 'date' in [visit]: the day of the visit is required"},
        {"[lift]\nid = \"1\"\n[visit]\npurpose = \"x\"\n",
         "1: no 'date' in [visit]: the day of the visit is required"},
        // Two faults: the first in the card's order is named; a misspelt required key is
        // named as unknown rather than as missing.
        {"[visit]\ndate = \"x\"\n[lift]\nid = 1\n", "2: 'date' in [visit] is not a date"},
        {"[lift]\nid = 1\nyear = 1800\n[visit]\ndate = \"x\"\n",
         "2: 'id' in [lift] is not a string"},
        {"[lift]\nidd = \"1\"\n[visit]\ndate = 2026-12-10\n", "2: unknown key 'idd' in [lift]"},
    };
    for (const Case& c : cases) {
        const LoadedCard loaded = parseLiftCard(c.text, "bad.toml", today);
        EXPECT_FALSE(loaded.card) << c.text;
        // rfind with position 0 looks for the text only at the start, so this checks "starts with"
        // and lets the message go on after the expected part.
        EXPECT_EQ(loaded.error.rfind(std::string("bad.toml:") + c.error, 0), 0u)
            << c.text << "\n gives: " << loaded.error;
        // A refusal is always one line, even when the offending key or value contains a line end.
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos) << loaded.error;
    }
}

TEST(LiftCard, AFileIsReadOrTheReasonItCannotBeIsGiven) {
    test::TempDir dir;
    // The good card uses the library's standard file name. The other cases below use their own
    // names, since loadLiftCard takes any path.
    const std::filesystem::path good = dir.path() / liftCardFileName;
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(good) << "[lift]\nid = \"12-3456\"\n[visit]\ndate = 2026-12-10\n";
    const LoadedCard loaded = loadLiftCard(good.string(), today);
    ASSERT_TRUE(loaded.card) << loaded.error;
    EXPECT_EQ(loaded.card->lift.id, "12-3456");

    const std::string missing = (dir.path() / "missing.toml").string();
    EXPECT_EQ(loadLiftCard(missing, today).error,
              missing + ":1: cannot read: No such file or directory");
    const std::filesystem::path large = dir.path() / "large.toml";
    // The notes value alone is 1 << 20 = 1048576 characters. The card also lacks its date, but the
    // reported fault is the size.
    std::ofstream(large) << "[lift]\nid = \"1\"\nnotes = \"" << std::string(1 << 20, 'x') << "\"\n";
    EXPECT_EQ(loadLiftCard(large.string(), today).error,
              large.string() + ":1: too large for a lift card");
    const std::filesystem::path bad = dir.path() / "bad.toml";
    std::ofstream(bad) << "[lift]\nid = \"1\"\n\nstops = -2\n";
    EXPECT_EQ(
        loadLiftCard(bad.string(), today).error,
        bad.string() + ":4: 'stops' in [lift] is -2, not a whole number from 1 to 2147483647");
}

TEST(LiftCard, IsWrittenAsAPersonWouldWriteIt) {
    // Only some fields are set. stops is left unset and must not appear in the text, while
    // lowest_floor = 0 is set and must be written.
    LiftCard card;
    card.lift.id = "12-3456";
    card.lift.address = "ул. Садовая, 5";
    card.lift.year = 2009;
    card.lift.ratedSpeed = 1.6;
    card.lift.ratedLoad = 630.0;
    card.lift.lowestFloor = 0;
    // 1e20 is written as 1e+20, the shortest form that reads back to the same double.
    card.lift.travel = 1e20;
    card.visit.date = 2026y / 3 / 9;
    card.visit.notes = "две\nстроки";
    // The keys in the card's order, those without a value left out; a number as short as it
    // reads back, and a float even when whole; a line end escaped.
    EXPECT_EQ(liftCardText(card),
              "[lift]\n"
              "id = \"12-3456\"\n"
              "address = \"ул. Садовая, 5\"\n"
              "year = 2009\n"
              "rated_speed = 1.6\n"
              "rated_load = 630.0\n"
              "lowest_floor = 0\n"
              "travel = 1e+20\n"
              "\n"
              "[visit]\n"
              "date = 2026-03-09\n"
              "notes = \"две\\nстроки\"\n");
    // The written text parses back to an equal card.
    EXPECT_EQ(parsed(liftCardText(card)), card);
}

// Whatever a person may type, and a few things a person would not, is read back exactly.
TEST(LiftCard, HostileValuesSurviveTheWayOutAndBack) {
    // Quotes, backslashes, control bytes, long runs and TOML-looking text all have to be escaped
    // on the way out.
    const std::string hostile[] = {
        "12-'; drop table lift; --",
        "\"quoted\" and 'single' and \"\"\" and '''",
        "back\\slash \\n \\u0041 \\",
        "line\nend\r\nand\ttab",
        std::string("nul\0inside", 10),
        "\x01\x02\x1b[31m\x7f",
        "Ёлка, подъезд № 2 — «главный»; 😀 ︎",
        std::string(10000, 'x'),
        std::string(5000, '\n'),
        " leading and trailing ",
        "# not a comment",
        "[visit]",
        "id = \"1\"",
    };
    for (const std::string& text : hostile) {
        LiftCard card;
        // The numbers sit at the limits: 5e-324 is the smallest positive double and
        // 1.7976931348623157e308 the largest finite one. 2147483647, -1000 and 1900 are the top of
        // stops, the bottom of lowest_floor and the first accepted year. 0.1 has no exact binary
        // form, so it checks that the shortest form reads back.
        card.lift = {text,       text, text, text, 1900, 5e-324, 1.7976931348623157e308,
                     2147483647, 0.1,  text, text, -1000};
        // Year 0 is the earliest date the ISO form can hold, as "0000-01-01" shows below.
        card.visit = {0y / 1 / 1, text, text, text, text, text, text};
        // A blank id is refused, so for strings made only of blanks and line ends, such as the
        // 5000 newlines, a plain id is used instead.
        if (card.lift.id.find_first_not_of(" \t\r\n") == std::string::npos) card.lift.id = "1";
        const std::string written = liftCardText(card);
        const LoadedCard loaded = parseLiftCard(written, "lift.toml", today);
        ASSERT_TRUE(loaded.card) << loaded.error << "\n" << written;
        EXPECT_EQ(*loaded.card, card) << written;
    }
}

TEST(Dates, AreWrittenAndReadAsTheArchiveAndAPersonWriteThem) {
    EXPECT_EQ(isoDate(2026y / 12 / 10), "2026-12-10");
    // The year is zero-padded to four digits.
    EXPECT_EQ(isoDate(987y / 1 / 2), "0987-01-02");
    // The display form is day.month.year, each part zero-padded.
    EXPECT_EQ(displayDate(2026y / 3 / 9), "09.03.2026");
    EXPECT_EQ(parseIsoDate("2026-12-10"), 2026y / 12 / 10);
    EXPECT_EQ(parseIsoDate("2024-02-29"), 2024y / 2 / 29);
    EXPECT_EQ(parseIsoDate("0000-01-01"), 0y / 1 / 1);
    // Refused: 29 February outside a leap year (1900 is not one), months and days out of range,
    // fields shorter than 2-2-4 digits, other separators, a time, a leading space, a sign and the
    // empty string.
    for (const char* text :
         {"2026-02-30", "2026-02-29", "1900-02-29", "2026-13-01", "2026-00-10", "2026-12-00",
          "2026-12-32", "2026-4-01", "2026-04-1", "26-04-01", "2026/04/01", "2026-04-01T10:00",
          " 2026-04-01", "+026-04-01", "2026-0x-01", ""}) {
        EXPECT_EQ(parseIsoDate(text), std::nullopt) << text;
    }
    EXPECT_EQ(parseDisplayDate("09.03.2026"), 2026y / 3 / 9);
    EXPECT_EQ(parseDisplayDate("29.02.2024"), 2024y / 2 / 29);
    // The display form is refused on the same terms: fixed widths, dots only, a four-digit year
    // and a real calendar day.
    for (const char* text : {"29.02.2026", "31.04.2026", "10.13.2026", "9.03.2026", "09.3.2026",
                             "09-03-2026", "2026-03-09", "09.03.26", " 09.03.2026", ""}) {
        EXPECT_EQ(parseDisplayDate(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace trelvo::archive
