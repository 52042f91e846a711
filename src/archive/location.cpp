// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lift archive is.
//
// Sections: the parts of a URI; locations.

#include "archive/location.h"

#include <algorithm>
#include <filesystem>

#include "settings/settings.h"

namespace trelvo::archive {

namespace {

// --- The parts of a URI ---

bool startsWith(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix gives a shorter substring, which compares unequal, so no
    // separate length check is needed.
    return text.substr(0, prefix.size()) == prefix;
}

// The scheme test is exact and case-sensitive, so any other spelling of the scheme is taken as an
// SQLite file name.
bool isPostgresUri(std::string_view text) {
    return startsWith(text, "postgresql://") || startsWith(text, "postgres://");
}

// Where a URI's password is: [begin, end) of its text, or begin == end for none. A password
// stands after the user's name in the authority ("user:secret@host") or as the query
// parameter "password=secret".
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::optional<Span> passwordIn(std::string_view uri) {
    const std::size_t authority = uri.find("://") + 3;
    const std::size_t authorityEnd = std::min(uri.find_first_of("/?", authority), uri.size());
    const std::string_view hosts = uri.substr(authority, authorityEnd - authority);
    // The last '@' ends the user part, and the first ':' before it splits the name from the
    // password, so a password may itself hold ':' or '@'.
    if (const std::size_t at = hosts.rfind('@'); at != std::string_view::npos) {
        if (const std::size_t colon = hosts.substr(0, at).find(':');
            colon != std::string_view::npos) {
            return Span{authority + colon + 1, authority + at};
        }
    }
    // The query is walked parameter by parameter, from '?' and then from each '&'. A match needs
    // "password=" (9 characters) at the very start of a parameter, so "xpassword=" is not one.
    const std::size_t query = uri.find('?', authority);
    // Stops when there is no '?', or when the last parameter has reached the end of the text.
    for (std::size_t start = query; start != std::string_view::npos && start < uri.size();) {
        ++start;  // past '?' or '&'
        const std::size_t end = std::min(uri.find('&', start), uri.size());
        const std::string_view parameter = uri.substr(start, end - start);
        if (startsWith(parameter, "password=")) {
            return Span{start + 9, end};
        }
        start = end;
    }
    return std::nullopt;
}

}  // namespace

// --- Locations ---

std::string withoutPassword(std::string_view text) {
    // Texts that are not PostgreSQL URIs are returned unchanged, so a file name that contains
    // "password=" is never altered.
    std::string shown(text);
    if (!isPostgresUri(text)) {
        return shown;
    }
    if (const std::optional<Span> password = passwordIn(text)) {
        shown.replace(password->begin, password->end - password->begin, "***");
    }
    return shown;
}

std::string describe(const Location& location) {
    return location.kind == Location::Kind::sqlite ? location.target
                                                   : withoutPassword(location.target);
}

std::optional<Location> parseLocation(std::string_view text, std::string& error) {
    if (isPostgresUri(text)) {
        // The refusal message itself goes through withoutPassword, so the secret that was refused
        // is not repeated in `error`.
        if (passwordIn(text)) {
            error = withoutPassword(text) +
                    ": a password is not taken here; put it in ~/.pgpass (or PGPASSWORD, "
                    "PGSERVICE), where libpq finds it";
            return std::nullopt;
        }
        // Beyond the password check, the URI is kept exactly as given.
        return Location{Location::Kind::postgresql, std::string(text)};
    }
    // An empty text falls back to the settings' default path. That path may itself be empty, which
    // is checked next.
    std::filesystem::path file = text.empty() ? archiveFilePath() : std::filesystem::path(text);
    if (file.empty()) {
        error = "no folder for the archive (neither XDG_DATA_HOME nor HOME is set)";
        return std::nullopt;
    }
    const std::string name = file.string();
    // The cast keeps bytes of 0x80 and above, such as UTF-8 letters, allowed; as signed chars they
    // would be negative and so below 0x20.
    if (std::any_of(name.begin(), name.end(), [](char c) {
            return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
        })) {
        error =
            name + ": an archive file's name may not hold a double quote or a control character";
        return std::nullopt;
    }
    // The path is made absolute against the working folder at parse time. lexically_normal drops
    // "." and resolves "..", without touching the file system, so "a/./b" and "a/b" give equal
    // Locations.
    return Location{Location::Kind::sqlite, std::filesystem::absolute(file).lexically_normal()};
}

}  // namespace trelvo::archive
