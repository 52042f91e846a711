// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/display_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace trelvo::platform {

std::string repairUtf8(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // The length of the sequence that `lead` starts, and the range its second byte must
        // lie in (narrower after E0, ED, F0 and F4: no overlong forms, no surrogates, nothing
        // above U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        }
        std::size_t valid = 1;  // bytes of a well-formed prefix, the lead included
        while (length > 1 && valid < length && i + valid < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i + valid]);
            if (c < (valid == 1 ? low : 0x80) || c > (valid == 1 ? high : 0xBF)) {
                break;
            }
            ++valid;
        }
        if (length != 0 && valid == length) {
            out.append(bytes.substr(i, valid));
        } else {
            out.append(replacement);
        }
        i += valid;
    }
    return out;
}

#ifdef _WIN32

std::string recode(std::string_view text, unsigned fromCodePage, unsigned toCodePage) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int wideLength = MultiByteToWideChar(fromCodePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(fromCodePage, 0, text.data(), size, wide.data(), wideLength);
    const int length =
        WideCharToMultiByte(toCodePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(toCodePage, 0, wide.data(), wideLength, out.data(), length, nullptr,
                        nullptr);
    return out;
}

std::string displayText(std::string_view narrow) { return recode(narrow, CP_ACP, CP_UTF8); }

#else

// File names are bytes; the desktop writes them in UTF-8.
std::string displayText(std::string_view narrow) { return repairUtf8(narrow); }

#endif

}  // namespace trelvo::platform
