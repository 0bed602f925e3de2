// The working folder: where AI files, maps, option files and summaries live, and where a player
// may put pictures and sounds of the same names to reskin the game.
#pragma once

#include <QString>

namespace cybrawl::shell {

// ~/Cybrawl, used when the program is started without a folder.
QString default_working_folder();

// Creates `folder` when it does not exist yet and fills it with the built-in sample AI files,
// maps, scenarios, default.dat, the two help pages and the three option files in the setup screen's design state. An existing folder is left as it is. Returns "" or a message.
QString prepare_working_folder(const QString& folder);

// The file `name` of `folder`, found without regard to letter case; "" when there is none.
QString find_in_folder(const QString& folder, const QString& name);

// The folder `name` inside `folder`, found without regard to letter case; "" when there is none.
QString find_subfolder(const QString& folder, const QString& name);

// Where a picture, wave or help file comes from: the working folder's copy when there is one,
// else the built-in resource (":/assets/..."); "" when neither exists.
QString asset_source(const QString& folder, const QString& name);

}  // namespace cybrawl::shell
