// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the lift archive is: one SQLite file on this machine, or a company's PostgreSQL
// database named by a libpq connection URI. No GUI.

#include <optional>
#include <string>
#include <string_view>

namespace trelvo::archive {

struct Location {
    enum class Kind { sqlite, postgresql };
    Kind kind = Kind::sqlite;
    // The SQLite file as an absolute path, or the URI as given
    // ("postgresql://HOST/DB", "postgresql:///DB?host=SOCKETDIR&port=N&user=U").
    std::string target;

    bool operator==(const Location&) const = default;
};

// The archive that `text` names: a text that starts with "postgresql://" or "postgres://" is
// a PostgreSQL URI, anything else an SQLite file (relative to the working folder); an empty
// text is the default file, settings' archiveFilePath(). Refused, with `error` saying why:
// a URI that holds a password (libpq takes it from ~/.pgpass, PGPASSWORD or PGSERVICE, never
// from the command line or the settings), a file name with a double quote or a control
// character, and an empty text when there is no default file (neither XDG_DATA_HOME nor
// HOME set).
std::optional<Location> parseLocation(std::string_view text, std::string& error);

// `text` with the password of a PostgreSQL URI, if it holds one, replaced by "***": how a
// connection string may be shown in a message.
std::string withoutPassword(std::string_view text);

// How a message names the archive: the file, or the URI without its password.
std::string describe(const Location& location);

}  // namespace trelvo::archive
