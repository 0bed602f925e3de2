// The setup screen's scenarios: the list of titles under "Scenarios", loading a setup by a click
// on a title, and "Create Scenario". The file format and the list's rules live in the core
// (battle/scenario_file.h); this class moves texts between it and the setup screen's controls.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "base/battle.h"
#include "battle/scenario_file.h"

namespace cybrawl::shell {

class SetupScreen;

class ScenarioControls : public QObject {
    Q_OBJECT
public:
    ScenarioControls(Battle& battle, SetupScreen& setup, QObject* parent);

    void set_folder(const QString& folder) { folder_ = folder; }

    // Lists the titles of the working folder's *.scn files.
    void refresh();
    // A click on entry `entry`: the battle list, the map box and the three values from the file.
    // A file that cannot be read shows a message and leaves the setup as it was.
    void load(int entry);
    // "Create Scenario": asks for a title and a file name and saves the setup.
    void create();

    const ScenarioList& list() const { return list_; }

    // An input box (prompt -> answer; "" when cancelled), the message box, and what follows a
    // saved scenario (the window shows the setup screen again, which refreshes the list).
    std::function<QString(const QString&)> ask_text;
    std::function<void(const QString&)> show_message;
    std::function<void()> on_saved;

private:
    void apply(const Scenario& scenario);
    ScenarioSetup current_setup(const QString& title) const;

    Battle& b_;
    SetupScreen& setup_;
    QString folder_;
    ScenarioList list_;
};

}  // namespace cybrawl::shell
