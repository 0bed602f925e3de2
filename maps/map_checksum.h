// The map checksum shared by the map editor's writer and the battle map load: a starting value
// plus a weight per cell that depends only on the cell's object code. Every code has a weight of
// its own, so changing any cell's code changes the sum.
#pragma once

namespace cybrawl {

constexpr long long kChecksumStart = 7919;

// Weight of an object code; the start code "Z" and characters outside the code table weigh 0.
constexpr int checksum_weight(char code) {
    switch (code) {
        case '0': return 1;
        case 'F': return 2;
        case '9': return 3;
        case 'H': return 4;
        case 'V': return 5;
        case '1': return 6;
        case '2': return 7;
        case '3': return 8;
        case '4': return 9;
        case '5': return 10;
        case '6': return 11;
        case '7': return 12;
        case '8': return 13;
        default: return 0;
    }
}

}  // namespace cybrawl
