// The "Debug Watch" overlay: the trace of the watched unit, kept after the battle.
#pragma once

#include <QGroupBox>

#include <string>

class QPlainTextEdit;
class QPushButton;

namespace cybrawl::shell {

class DebugWatchOverlay : public QGroupBox {
    Q_OBJECT
public:
    explicit DebugWatchOverlay(QWidget* parent = nullptr);

    void set_text_geometry(const QRect& rect);
    // An empty trace shows why it is empty: only a program with a "debug on" line is traced.
    void show_trace(const std::string& trace, const QString& watched_unit = {});

    QPlainTextEdit* text() const { return text_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* cancel_button() const { return cancel_; }

signals:
    void print_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_controls();

    QPlainTextEdit* text_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace cybrawl::shell
