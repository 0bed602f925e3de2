// The maintainers' screenshot tool: one screen in a fixed state, drawn offscreen and saved.
#pragma once

#include <QString>
#include <QStringList>

namespace cybrawl::shell {

// Every screen name the tool knows, whether the game has that screen yet or not.
QStringList screenshot_screens();

enum class ScreenshotResult { Saved, UnknownScreen, ScreenMissing, Failed };

struct ScreenshotOutcome {
    ScreenshotResult result = ScreenshotResult::Failed;
    QString message;  // what went wrong, naming the screen or the file
};

// Opens the window on `folder` (a fresh copy of the samples when empty), brings up `screen` and
// saves the window's picture to `file`. The battle and the summary come from a fixed battle of
// the samples played from the program's fixed seed, stopped after a fixed number of passes.
ScreenshotOutcome take_screenshot(const QString& screen, const QString& file, const QString& folder);

}  // namespace cybrawl::shell
