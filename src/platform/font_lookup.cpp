#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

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

}  // namespace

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
        if (FcCharSetIsSubset(required.get(), coverage)) {
            return reinterpret_cast<const char*>(file);
        }
    }
    return {};
}

}  // namespace trelvo::platform
