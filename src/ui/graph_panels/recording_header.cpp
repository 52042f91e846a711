// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/recording_header.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

#include "analysis/filters.h"
#include "system/display_text.h"

namespace trelvo {

std::string durationText(double seconds) {
    // Rounding to whole hundredths comes first, so 59.999 s becomes 6000 hundredths and prints as
    // "1 мин 0.00 с" rather than "60.00 с". Likewise 7503.5 s gives 750350 hundredths, which is
    // 125 minutes and 3.50 s, printed as "2 ч 5 мин 3.50 с".
    const long long hundredths = std::llround(seconds * 100.0);
    const long long minutes = hundredths / 6000;
    const double rest = static_cast<double>(hundredths % 6000) / 100.0;
    // The Cyrillic units take two bytes each in UTF-8; if the text ever outgrew the buffer,
    // snprintf would cut it short rather than overrun it.
    char text[64];
    if (minutes >= 60) {
        std::snprintf(text, sizeof text, "%lld ч %lld мин %.2f с", minutes / 60, minutes % 60,
                      rest);
    } else if (minutes > 0) {
        std::snprintf(text, sizeof text, "%lld мин %.2f с", minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%.2f с", rest);
    }
    return text;
}

std::string recordingHeaderText(const DataSet& dataSet) {
    const std::size_t samples = dataSet.decodedSamples.size();
    // The duration comes from the sample count alone: at the header's 100 samples a second, 6000
    // samples give 60 s.
    return platform::displayText(dataSet.fileName) + " — отсчётов: " + std::to_string(samples) +
           ", длительность: " + durationText(static_cast<double>(samples) * analysis::samplePeriod);
}

void drawRecordingHeader(const DataSet& dataSet, const std::string& note) {
    const std::string text = recordingHeaderText(dataSet);
    // The joined string is a temporary that lives until the end of this statement, so its c_str()
    // stays valid for the call.
    ImGui::TextUnformatted(note.empty() ? text.c_str() : (text + ", " + note).c_str());
    // The hover test refers to the text item just drawn.
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", platform::displayText(dataSet.filePath).c_str());
    }
}

}  // namespace trelvo
