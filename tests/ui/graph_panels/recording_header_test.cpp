// SPDX-License-Identifier: GPL-3.0-or-later
// The line that names a recording at the top of its panel.
#include "ui/graph_panels/recording_header.h"

#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

TEST(RecordingHeader, NamesTheFileItsSamplesAndItsDuration) {
    struct Case {
        std::size_t samples;
        const char* text;
    };
    // The duration comes from the sample count at 100 per second, whatever the samples' times
    // hold: 751234 gives 7512.34 s, which is 2 h (7200 s), 5 min (300 s) and 12.34 s; hours and
    // minutes appear only once they are nonzero.
    const Case cases[] = {
        {0, "LIFT0001.DAT — отсчётов: 0, длительность: 0.00 с"},
        {5999, "LIFT0001.DAT — отсчётов: 5999, длительность: 59.99 с"},
        {6000, "LIFT0001.DAT — отсчётов: 6000, длительность: 1 мин 0.00 с"},
        {50000, "LIFT0001.DAT — отсчётов: 50000, длительность: 8 мин 20.00 с"},
        {751234, "LIFT0001.DAT — отсчётов: 751234, длительность: 2 ч 5 мин 12.34 с"},
    };
    for (const Case& c : cases) {
        DataSet d;
        d.decodedSamples.resize(c.samples);
        d.fileName = "LIFT0001.DAT";
        EXPECT_EQ(recordingHeaderText(d), c.text);
    }
    // 59.999 s becomes 60.00 s first and only then splits into minutes, so it never reads as
    // 59.100 or 60.00 s.
    EXPECT_EQ(durationText(59.999), "1 мин 0.00 с") << "rounded before it is split";

    DataSet odd;
    odd.fileName = "A\xFF##B.DAT";  // not UTF-8, and "##" is no label end here
    // The byte that is not UTF-8 becomes U+FFFD, and "##" stays in the drawn text.
    EXPECT_EQ(recordingHeaderText(odd), "A\uFFFD##B.DAT — отсчётов: 0, длительность: 0.00 с");
}

TEST_F(GraphPanel, EachPanelStartsWithItsRecordingsLineAndShowsThePathOnHover) {
    list.push_back(makeRecording(6000));
    list.push_back(makeRecording(40));
    // The file names tell the two panels apart; the paths are drawn only in the tooltip.
    list[0].fileName = "LIFT0001.DAT";
    list[0].filePath = "/home/u/rec/LIFT0001.DAT";
    list[1].fileName = "LIFT0002.DAT";
    list[1].filePath = "/home/u/rec/LIFT0002.DAT";
    frame();
    frame();
    EXPECT_EQ(count("LIFT0001.DAT — отсчётов: 6000, длительность: 1 мин 0.00 с"), 1u);
    EXPECT_EQ(count("LIFT0002.DAT — отсчётов: 40, длительность: 0.40 с"), 1u);
    // shown() gives the drawn glyphs in drawing order, so positions in it give the order of the
    // lines on screen.
    const std::u32string text = shown();
    const std::size_t second = text.find(glyphsOf("LIFT0002.DAT"));
    const std::size_t options = text.find(glyphsOf("Привести все Оси к нулю"), second);
    ASSERT_NE(second, std::u32string::npos);
    EXPECT_NE(options, std::u32string::npos) << "the panel's rows follow its line";
    // The first match of the option row lies before the second panel's line, so it belongs to the
    // first panel.
    EXPECT_LT(text.find(glyphsOf("Привести все Оси к нулю")), second)
        << "the first panel's rows stand between the two lines";
    EXPECT_EQ(count("/home/u/rec/"), 0u);

    gui->mouseMove(centreOf("LIFT0002.DAT"));
    // The tooltip is checked after two frames of hovering.
    frame();
    frame();
    EXPECT_EQ(count("/home/u/rec/LIFT0002.DAT"), 1u) << "the full path in the tooltip";
}

}  // namespace
}  // namespace trelvo::test
