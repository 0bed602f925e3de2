// A replay as the battle page's script reads it: one JSON text, small enough that a ten-unit battle
// of thousands of passes stays well under a megabyte, and safe to place inside a <script> element.
//
// Layout (every text in UTF-8, read from the game's Latin-1 bytes):
//   columns, rows      the map's size in cells
//   background         the picture the field is filled with
//   pictures           picture names the draws refer to by index
//   units              [{slot, name, author, file}] in battle-list order
//   watched, seed (a decimal text: it may exceed what a script number holds exactly),
//   tournament, cancelled, settings [[label, text]], summary
//   passes             [[first pass number, count]]: runs of consecutive pass numbers
//   fields             names of the values in tracks, in order
//   tracks             per unit, per field: [gap, value, gap, value, ...], the value holding from
//                      the pass index reached by adding the gaps (the first gap counts from 0)
//   draws              per pass index, a text of draw tokens (see kDrawAlphabet below)
//   markers            [[pass index, kind (0 death, 1 missile hit), unit]]
//   lines, trace       [[pass index, text]] play-by-play and the watched unit's Debug Watch lines
#pragma once

#include <string>
#include <string_view>

#include "replay/replay.h"

namespace cybrawl::cli {

// Draw tokens: a sprite is one character naming its picture index, or '!' and two characters for
// an index of 63 or more, then a character each for column and row; '~' column row is the
// watched unit's square; '.' a scan flash's pause and '*' a blast's pause. Characters stand for
// their place in the alphabet; columns and rows are stored plus kCellOffset.
inline constexpr std::string_view kDrawAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
inline constexpr int kCellOffset = 8;

// The JSON text, with '<', '>' and '&' written as \u escapes so that no name or line can end the
// script element it sits in.
std::string replay_page_data(const Replay& replay);

}  // namespace cybrawl::cli
