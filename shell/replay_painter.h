// Draws a replay into a battle picture as the live battle drew it: the background, then every
// draw of the passes up to the one shown, then the name labels of the units alive in it.
// Moving forward draws only the passes in between; moving back starts again from the background.
#pragma once

#include <vector>

#include "replay/replay.h"

namespace cybrawl::shell {

class BattlePicture;
class PictureLibrary;

class ReplayPainter {
public:
    ReplayPainter(BattlePicture& picture, PictureLibrary& pictures) : picture_(picture), pictures_(pictures) {}

    // Pass `index` of `replay` (an index into its passes), drawn and shown.
    void show(const Replay& replay, int index);
    // The next show draws from the background (a new replay, a resized picture).
    void forget() { drawn_ = -1; }

private:
    void draw_pass(const Replay& replay, const ReplayPassView& pass);
    void place_labels(const Replay& replay, std::size_t pass_index);

    BattlePicture& picture_;
    PictureLibrary& pictures_;
    const Replay* replay_ = nullptr;
    int drawn_ = -1;  // the last pass drawn into the picture's canvas
    std::vector<ReplayDraw> one_by_one_;  // the pass's draws as the picture was asked for them
};

}  // namespace cybrawl::shell
