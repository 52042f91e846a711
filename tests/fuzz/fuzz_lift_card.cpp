// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes as a lift card. It is read or refused with its file and a line,
// never more than one line; what is read has an id and a valid date, holds only numbers a
// lift can have, and is written as a card that reads back as the same card.

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "archive/lift_card.h"

namespace {

bool positive(const std::optional<double>& value) {
    return !value || (std::isfinite(*value) && *value > 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono_literals;
    namespace archive = trelvo::archive;
    constexpr std::chrono::year_month_day today = 2026y / 12 / 16;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const archive::LoadedCard loaded = archive::parseLiftCard(text, "fuzz.toml", today);
    if (!loaded.card) {
        if (!loaded.error.starts_with("fuzz.toml:") || loaded.error.starts_with("fuzz.toml:0:") ||
            loaded.error.find('\n') != std::string::npos) {
            std::abort();
        }
        return 0;
    }
    const archive::LiftCard& card = *loaded.card;
    const archive::LiftInfo& lift = card.lift;
    if (lift.id.empty() || !card.visit.date.ok()) std::abort();
    if (lift.year && (*lift.year < 1900 || *lift.year > 2027)) std::abort();
    if (lift.stops && *lift.stops < 1) std::abort();
    if (!positive(lift.ratedSpeed) || !positive(lift.ratedLoad) || !positive(lift.travel)) {
        std::abort();
    }
    const archive::LoadedCard again =
        archive::parseLiftCard(archive::liftCardText(card), "fuzz.toml", today);
    if (!again.card || *again.card != card) std::abort();
    return 0;
}
