// The texts the game shows in its message boxes and writes into summaries, each defined once.
#pragma once

#include <string_view>

namespace cybrawl::messages {

inline constexpr std::string_view kChecksumFailure = "CheckSum Failure: This map was not created with the map editor.";
inline constexpr std::string_view kPasswordRequired = "Password Required! Security and file passwords do not match.";
// The debug display's refusal: the same words after "Debug on: ".
inline constexpr std::string_view kDebugPasswordRequired =
    "Debug on: Password Required! Security and file passwords do not match.";
// Appended to the play-by-play after the click label when the player cancels a battle.
inline constexpr std::string_view kBattleTerminated = " Battle Terminated by User!";

}  // namespace cybrawl::messages
