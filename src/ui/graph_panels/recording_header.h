// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "datasets/dataset.h"

namespace trelvo {

// How long `seconds` last, to the hundredth: "59.99 с", "1 мин 0.00 с", "2 ч 5 мин 3.50 с".
std::string durationText(double seconds);

// The line that names a recording at the top of its panel: its file's name, its number of
// samples and its duration at 100 samples a second, e.g.
// "LIFT0001.DAT — отсчётов: 6000, длительность: 1 мин 0.00 с".
std::string recordingHeaderText(const DataSet& dataSet);

// Draws that line, followed by ", " and `note` unless it is empty (where the archive holds
// the recording: «Лифт 12-3456, визит 10.12.2026»), with the file's full path in its tooltip.
void drawRecordingHeader(const DataSet& dataSet, const std::string& note = {});

}  // namespace trelvo
