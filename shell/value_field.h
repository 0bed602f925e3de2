// A number typed in a text box with a scroll bar beside it; each follows the other. Typing takes
// digits only, up to the scroll bar's maximum; a text set from a file stays as it is, for the start
// check to name.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QScrollBar;

namespace cybrawl::shell {

class ValueField : public QObject {
    Q_OBJECT
public:
    struct Range {
        int minimum;
        int maximum;
        int small_step;
        int large_step;
    };
    ValueField(QLineEdit* box, QScrollBar* bar, Range range, const QString& initial, QObject* parent);

    // The maximum damage box: two characters at most, and "99" with a message for anything larger.
    void limit_to_two_characters(std::function<void(const QString&)> show_message);

    QLineEdit* box() const { return box_; }
    QScrollBar* bar() const { return bar_; }

signals:
    void text_changed(const QString& text);

private:
    void box_changed(const QString& text);
    void bar_changed(int value);

    QLineEdit* box_;
    QScrollBar* bar_;
    QString accepted_;  // the last text whose value the scroll bar could take
    std::function<void(const QString&)> show_message_;
    bool cap_at_99_ = false;
};

}  // namespace cybrawl::shell
