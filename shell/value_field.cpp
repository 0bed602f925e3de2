#include "shell/value_field.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QValidator>

#include "base/numbers.h"

namespace cybrawl::shell {

namespace {

// Typing keeps the box to digits up to the scroll bar's maximum, so the box shows the number the
// battle will use: no sign, letter or exponent the battle would read differently.
class WholeNumberValidator : public QValidator {
public:
    WholeNumberValidator(int most, QObject* parent) : QValidator(parent), most_(most) {}
    State validate(QString& input, int&) const override {
        if (input.isEmpty()) return Intermediate;
        qint64 value = 0;
        for (QChar c : input) {
            if (c < QChar('0') || c > QChar('9')) return Invalid;
            value = value * 10 + (c.unicode() - '0');
            if (value > most_) return Invalid;
        }
        return Acceptable;
    }

private:
    int most_;
};

}  // namespace

ValueField::ValueField(QLineEdit* box, QScrollBar* bar, Range range, const QString& initial, QObject* parent)
    : QObject(parent), box_(box), bar_(bar), accepted_(initial) {
    bar_->setRange(range.minimum, range.maximum);
    bar_->setSingleStep(range.small_step);
    bar_->setPageStep(range.large_step);
    box_->setValidator(new WholeNumberValidator(range.maximum, box_));
    box_->setText(initial);
    bar_->setValue(static_cast<int>(round_half_even(numeric_prefix(initial.toStdString()))));
    connect(box_, &QLineEdit::textChanged, this, &ValueField::box_changed);
    connect(bar_, &QScrollBar::valueChanged, this, &ValueField::bar_changed);
}

void ValueField::limit_to_two_characters(std::function<void(const QString&)> show_message) {
    box_->setMaxLength(2);  // also cuts texts the program sets
    show_message_ = std::move(show_message);
    cap_at_99_ = true;
}

void ValueField::bar_changed(int value) { box_->setText(QString::number(value)); }

void ValueField::box_changed(const QString& text) {
    const double value = round_half_even(numeric_prefix(text.toLatin1().toStdString()));
    if (cap_at_99_ && value > 99) {
        // Kept although the two-character limit leaves no text that reads above 99.
        box_->setText("99");
        if (show_message_) show_message_("99 is the Maximum allowed.");
        return;
    }
    if (value < bar_->minimum() || value > bar_->maximum()) {
        // Out of the scroll bar's range: refuse the text and put back the last good one.
        const QSignalBlocker block(box_);
        box_->setText(accepted_);
        return;
    }
    accepted_ = text;
    bar_->setValue(static_cast<int>(value));
    emit text_changed(box_->text());
}

}  // namespace cybrawl::shell
