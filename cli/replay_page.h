// The battle page of `cybrawl-cli replay FILE --html OUT.html`: one HTML file that plays a
// recorded battle in any browser, from any folder or stick, without a network. The script, the
// sprites and the replay are inside it; its content security policy lets it load nothing else.
#pragma once

#include <string>

#include "replay/replay.h"

namespace cybrawl::cli {

// The policy the page declares: nothing may be fetched or connected to; pictures only from data:
// URIs, styles inline, and the one script whose hash it names.
std::string replay_page_policy();

std::string replay_page_html(const Replay& replay);

// Writes the page through the safe save; returns "" or the message naming the file and why.
std::string write_replay_page(const std::string& path, const Replay& replay);

}  // namespace cybrawl::cli
