/*
 * Answers questions about a recorded battle by scanning its passes, settings and units. Nothing is
 * cached or changed, so each call walks the data again. The one-line description is built on the
 * setting and winner lookups.
 */
#include "replay/replay.h"

namespace cybrawl {

std::vector<ReplayMarker> replay_markers(const Replay& replay) {
    std::vector<ReplayMarker> markers;
    for (std::size_t i = 0; i < replay.pass_count(); ++i) {
        // The marker keeps both the pass's own number and its index i, because the two can differ.
        const ReplayPassView pass = replay.pass(i);
        for (const ReplayEffectEntry& effect : pass.effects) {
            if (effect.kind == ReplayEffectKind::Death)
                markers.push_back({ReplayMarkerKind::Death, pass.pass, static_cast<int>(i), effect.unit});
            else if (effect.kind == ReplayEffectKind::MissileHit)
                markers.push_back({ReplayMarkerKind::MissileHit, pass.pass, static_cast<int>(i), effect.unit});
        }
    }
    return markers;
}

std::string replay_setting(const Replay& replay, const std::string& label) {
    // The first matching label wins, and a setting with empty text looks the same as an absent
    // one.
    for (const auto& [name, text] : replay.settings)
        if (name == label) return text;
    return {};
}

std::vector<std::string> replay_winners(const Replay& replay) {
    std::vector<std::string> winners;
    // Units can share first place, so there may be several names.
    for (const ReplayUnit& unit : replay.units)
        if (unit.place == 1) winners.push_back(unit.name);
    return winners;
}

std::string replay_description(const Replay& replay) {
    std::string text = std::to_string(replay.units.size()) + (replay.units.size() == 1 ? " unit (" : " units (");
    for (std::size_t i = 0; i < replay.units.size(); ++i) {
        if (i > 0) text += ", ";
        text += replay.units[i].name;
    }
    const std::string map = replay_setting(replay, "Battle Map");
    text += ") on " + (map.empty() ? std::string("default.dat") : map);
    const long long passes = replay.last_pass();
    text += ", " + std::to_string(passes) + (passes == 1 ? " pass" : " passes");
    text += ", seed " + std::to_string(replay.seed);
    const std::vector<std::string> winners = replay_winners(replay);
    // A cancelled battle is described as such even if some unit holds first place.
    if (replay.cancelled) {
        text += ", cancelled";
    } else if (!winners.empty()) {
        text += ", won by ";
        // Two winners read "won by Alpha and Beta".
        for (std::size_t i = 0; i < winners.size(); ++i) text += (i > 0 ? " and " : "") + winners[i];
    }
    return text;
}

}  // namespace cybrawl
