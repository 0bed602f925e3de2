// "Tournament Mode": the panel over the setup screen that sets up a knock-out of every AI file in
// the working folder, starts it, and shows the tournament summary. The window plays the battles.
#pragma once

#include <QGroupBox>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace cybrawl::shell {

class TournamentPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TournamentPanel(QWidget* parent = nullptr);

    void show_summary(const std::string& text);
    // The map the battles are played on: the setup screen's map box ("" is the built-in map).
    void show_map(const QString& map_box_text);
    // How the last tournament ended: its champions, or that it was cancelled ("" hides it).
    void show_result(const QString& result);
    int group_size() const;
    // The seed typed in the seed box; the program's fixed seed when the box is empty.
    uint64_t seed() const;

    QPushButton* cancel_button() const { return cancel_; }
    QCheckBox* save_box() const { return save_; }
    QLineEdit* file_box() const { return file_; }
    QPushButton* print_button() const { return print_; }
    QScrollBar* size_bar() const { return size_bar_; }
    QLabel* size_label() const { return size_label_; }
    QLineEdit* seed_box() const { return seed_; }
    QPushButton* start_button() const { return start_; }
    QLabel* map_label() const { return map_; }
    QLabel* result_label() const { return result_; }
    QPlainTextEdit* summary_text() const { return summary_; }

signals:
    void start_requested();
    void print_requested();
    // A click (not the initial check) on "save summaries", and every change of it.
    void save_clicked(bool checked);
    void save_toggled(bool on);
    void file_name_changed(const QString& name);

private:
    QLayout* create_summary_file_row();
    QLayout* create_group_size_row();
    QLayout* create_button_row();
    void create_summary_text();

    QPushButton* cancel_ = nullptr;
    QCheckBox* save_ = nullptr;
    QLineEdit* file_ = nullptr;
    QPushButton* print_ = nullptr;
    QScrollBar* size_bar_ = nullptr;
    QLabel* size_label_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QPushButton* start_ = nullptr;
    QLabel* summary_caption_ = nullptr;
    QLabel* map_ = nullptr;
    QLabel* result_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
};

}  // namespace cybrawl::shell
