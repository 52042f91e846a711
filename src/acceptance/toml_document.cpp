// SPDX-License-Identifier: GPL-3.0-or-later
#include "acceptance/toml_document.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace trelvo::acceptance {

void Refusal::add(std::uint32_t line, std::string reason) {
    if (!reason_.empty() && line >= line_) return;
    line_ = std::max<std::uint32_t>(line, 1);
    reason_ = std::move(reason);
}

std::string Refusal::text(const std::string& path) const {
    return path + ":" + std::to_string(line_) + ": " + reason_;
}

std::string oneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
    return line;
}

DocumentText readDocument(const std::string& path, std::uintmax_t largest,
                          std::string_view tooLarge) {
    namespace fs = std::filesystem;
    const auto cannot = [](const std::string& why) {
        return DocumentText{{}, "cannot read: " + why};
    };
    std::error_code ec;
    // These error_code overloads report failures instead of throwing. A folder is tested before
    // the general not-a-regular-file case so it gets its own reason.
    const fs::file_status status = fs::status(path, ec);
    if (ec) return cannot(ec.message());
    if (fs::is_directory(status)) return cannot("it is a folder");
    if (!fs::is_regular_file(status)) return cannot("it is not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return cannot(ec.message());
    // The size is checked before any byte is read. An oversized file gets `tooLarge` without the
    // "cannot read: " prefix.
    if (size > largest) return {{}, std::string(tooLarge)};
    std::ifstream in(path, std::ios::binary);
    if (!in) return cannot(std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return cannot(std::strerror(errno));
    return {text.str(), {}};
}

std::optional<double> numberOf(const toml::node& node) {
    // Integers are widened, so `15` and `15.0` mean the same limit.
    if (const auto* integer = node.as_integer()) return static_cast<double>(integer->get());
    if (const auto* floating = node.as_floating_point()) return floating->get();
    return std::nullopt;
}

std::optional<toml::table> parseDocument(std::string_view text, const std::string& path,
                                         Refusal& refusal) {
    try {
        // A syntax error arrives as toml::parse_error. Its starting line and flattened description
        // become the refusal.
        return toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        refusal.add(error.source().begin.line, oneLine(error.description()));
        return std::nullopt;
    }
}

}  // namespace trelvo::acceptance
