// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace trelvo::protocol {

// The rides (in Protocol::rides) that get a sheet: of the first sheetRides, those measured
// from their file.
std::vector<std::size_t> ridesWithSheets(const Protocol& protocol);

// Draws `protocol` as a PDF document onto `out`, with the report generator's text, tables
// and ride sheets: the title with its number and the visit's date; the lift (every field of
// its card) and the visit; the method; the requirements; the recordings with where their
// figures come from, and the table of every ride; the conclusion; the guide-rail joints; the
// change since the visit before; the signatures; then a sheet for each of the first
// sheetRides rides whose recording was measured from its file. The ride table lies on pages
// turned on their side; every page's footer gives the number and the page count. Numbers
// with a decimal comma, dates as dd.mm.yyyy. False with `error` set when drawing or writing
// fails.
bool writeProtocolPdf(const Protocol& protocol, std::ostream& out, std::string& error);

}  // namespace trelvo::protocol
