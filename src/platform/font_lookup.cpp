// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <stb_truetype.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace trelvo::platform {

namespace {

template <auto Destroy>
struct FcDeleter {
    template <typename T>
    void operator()(T* p) const {
        Destroy(p);
    }
};

using Pattern = std::unique_ptr<FcPattern, FcDeleter<FcPatternDestroy>>;
using CharSet = std::unique_ptr<FcCharSet, FcDeleter<FcCharSetDestroy>>;
using FontSet = std::unique_ptr<FcFontSet, FcDeleter<FcFontSetDestroy>>;

std::uint32_t bigEndianAt(const std::vector<unsigned char>& data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int k = 0; k < bytes; ++k) {
        value = (value << 8) | data[at + static_cast<std::size_t>(k)];
    }
    return value;
}

// The face's table directory (sfnt version, table count, then 16 bytes per table: tag,
// checksum, offset, length) and every table it names lie within the file.
bool tablesWithinFile(const std::vector<unsigned char>& data, std::size_t face) {
    const std::size_t size = data.size();
    if (face > size || size - face < 12) {
        return false;
    }
    const std::size_t tables = bigEndianAt(data, face + 4, 2);
    if ((size - face - 12) / 16 < tables) {
        return false;
    }
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t entry = face + 12 + 16 * t;
        const std::uint64_t offset = bigEndianAt(data, entry + 8, 4);
        const std::uint64_t length = bigEndianAt(data, entry + 12, 4);
        if (offset + length > size) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isReadableFont(const std::string& path, int faceIndex) {
    std::ifstream in(path, std::ios::binary);
    if (!in || faceIndex < 0) {
        return false;
    }
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // A collection's header is read before the face's offset: 12 bytes and one offset per
    // face.
    if (data.size() < 12 || (bigEndianAt(data, 0, 4) == 0x74746366 /* "ttcf" */ &&
                             (data.size() - 12) / 4 < bigEndianAt(data, 8, 4))) {
        return false;
    }
    const int face = stbtt_GetFontOffsetForIndex(data.data(), faceIndex);
    if (face < 0 || !tablesWithinFile(data, static_cast<std::size_t>(face))) {
        return false;
    }
    stbtt_fontinfo info{};
    return stbtt_InitFont(&info, data.data(), face) != 0;
}

std::string findFontFile(const std::string& family,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges) {
    if (!FcInit()) {
        return {};
    }
    CharSet required(FcCharSetCreate());
    for (const auto& [from, to] : ranges) {
        for (std::uint32_t c = from; c <= to; ++c) {
            const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);  // no font draws these
            if (!control) {
                FcCharSetAddChar(required.get(), c);
            }
        }
    }
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, required.get());
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    FontSet sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted) {
        return {};
    }
    // The best match by family first; take the first candidate that covers every glyph.
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* coverage = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) != FcResultMatch ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
            continue;
        }
        int face = 0;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &face) != FcResultMatch) {
            face = 0;
        }
        // The GUI loads the first face of a file; a named instance of a variable font
        // (index n << 16) is drawn as its default one.
        if ((face & 0xFFFF) == 0 && FcCharSetIsSubset(required.get(), coverage) &&
            isReadableFont(reinterpret_cast<const char*>(file))) {
            return reinterpret_cast<const char*>(file);
        }
    }
    return {};
}

}  // namespace trelvo::platform
