// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every small TOML document that a person writes for Trelvo (a requirements file, a
// lift card) is read with: the file's text under a size limit, the parse, and the refusal
// "FILE:LINE: reason" of its first fault in the order of its lines.

#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trelvo::acceptance {

// The first of the faults of a document in the order of its lines.
class Refusal {
public:
    // A fault at `line` (line 0 counts as 1); kept when it comes before the one kept so far.
    void add(std::uint32_t line, std::string reason);
    bool empty() const { return reason_.empty(); }
    // "FILE:LINE: reason".
    std::string text(const std::string& path) const;

private:
    std::uint32_t line_ = 0;
    std::string reason_;
};

// A key or name as a line of text shows it: control characters (a quoted key or a string
// may hold a line end) become blanks.
std::string oneLine(std::string_view text);

// The bytes of the document at `path`, or, in `error`, why it cannot be read as a document
// (a fault of line 1): "cannot read: …", or `tooLarge` for more than `largest` bytes.
struct DocumentText {
    std::string text;
    std::string error;
};
DocumentText readDocument(const std::string& path, std::uintmax_t largest,
                          std::string_view tooLarge);

// The value of a number: a float, or an integer, which is a number too; nothing for another
// kind of value.
std::optional<double> numberOf(const toml::node& node);

// The TOML document in `text`, or nothing with its syntax error added to `refusal`.
std::optional<toml::table> parseDocument(std::string_view text, const std::string& path,
                                         Refusal& refusal);

}  // namespace trelvo::acceptance
