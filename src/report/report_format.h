// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names in the report file, PDFexport.json, which Trelvo's report button writes
// (report/report_export.h) and the report generator reads (tools/report_generator):
//
//   {
//       "data": [                       one array per plot series, in series order; null
//           [                           for an empty series before a non-empty one
//               { "x": value, "y": position }, ...
//           ], ...
//       ],
//       "xSwither": false               true when the positions are heights, else times
//   }
//
// A point's value is the plotted quantity and its position the time or the height, whatever
// the names suggest. Both sides spell the names from here and nowhere else.

#include <string_view>

namespace trelvo::report_format {

inline constexpr std::string_view dataKey = "data";
inline constexpr std::string_view valueKey = "x";
inline constexpr std::string_view positionKey = "y";
inline constexpr std::string_view byHeightKey = "xSwither";

}  // namespace trelvo::report_format
