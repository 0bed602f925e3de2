/*
 * Draws ratings as horizontal bars with their margins over a shared axis. set_rows() fixes the
 * range low_ to high_, x_of() maps a rating from that range into plot_area(), and paintEvent()
 * draws the axis first so the bars cover the grid lines. With no rows, painting stops at a hint
 * text before x_of() is used. x_of() divides by the range, which set_rows() keeps at least 220
 * wide.
 */
#include "shell/interval_chart.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "contest/rating_fit.h"

namespace cybrawl::shell {

namespace {

constexpr int kRowHeight = 22;
constexpr int kNameWidth = 150;
constexpr int kMargin = 8;
constexpr int kAxisHeight = 28;

// A round step between axis labels that gives about five of them.
double tick_step(double span) {
    // The span must be positive for the logarithm. A span of 220 gives rough 44 and power 10; 10
    // and 20 are too small, so the step is 50. A span of 400 gives rough 80, passes 50 and falls
    // through to 100.
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough) return factor * power;
    return 10 * power;
}

}  // namespace

IntervalChart::IntervalChart(QWidget* parent) : QWidget(parent) {
    setObjectName("interval_chart");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void IntervalChart::set_rows(std::vector<ChartRow> rows) {
    rows_ = std::move(rows);
    // Starting at 100 either side of the mean keeps the mean in view; rows can only widen the
    // range. The 5 percent added at each end turns a span of 200 into 220.
    low_ = kRatingMean - 100;
    high_ = kRatingMean + 100;
    for (const ChartRow& row : rows_) {
        low_ = std::min(low_, row.rating - row.margin);
        high_ = std::max(high_, row.rating + row.margin);
    }
    const double room = (high_ - low_) * 0.05;
    low_ -= room;
    high_ += room;
    // The size hint depends on the number of rows, so the layout must be told as well as the
    // painter.
    updateGeometry();
    update();
}

QRect IntervalChart::plot_area() const {
    // The height follows the rows, not the widget. The lower limit of 1 keeps the rectangle valid
    // in a narrow widget or without rows.
    return QRect(kNameWidth + 2 * kMargin, kMargin, std::max(1, width() - kNameWidth - 3 * kMargin),
                 std::max(1, static_cast<int>(rows_.size()) * kRowHeight));
}

int IntervalChart::x_of(double rating) const {
    const QRect plot = plot_area();
    return plot.left() + static_cast<int>(std::lround((rating - low_) / (high_ - low_) * plot.width()));
}

QSize IntervalChart::sizeHint() const {
    return {kNameWidth + 400, 2 * kMargin + static_cast<int>(std::max<size_t>(rows_.size(), 2)) * kRowHeight + kAxisHeight};
}

QSize IntervalChart::minimumSizeHint() const { return {kNameWidth + 150, 2 * kMargin + 2 * kRowHeight + kAxisHeight}; }

void IntervalChart::paint_axis(QPainter& painter, const QRect& plot) const {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(QColor(90, 90, 90));
    painter.drawLine(plot.left(), plot.bottom() + 4, plot.right(), plot.bottom() + 4);
    const double step = tick_step(high_ - low_);
    // Starts at the first multiple of the step inside the range: a low end of 1390 with step 50
    // gives 1400.
    for (double tick = std::ceil(low_ / step) * step; tick <= high_; tick += step) {
        const int x = x_of(tick);
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(x, plot.top(), x, plot.bottom());
        painter.setPen(QColor(90, 90, 90));
        painter.drawLine(x, plot.bottom() + 4, x, plot.bottom() + 8);
        const QString label = QString::number(tick, 'f', 0);
        painter.drawText(x - metrics.horizontalAdvance(label) / 2, plot.bottom() + 10 + metrics.ascent(), label);
    }
    // The mean every rating is measured from.
    painter.setPen(QPen(QColor(170, 60, 60), 1, Qt::DashLine));
    painter.drawLine(x_of(kRatingMean), plot.top(), x_of(kRatingMean), plot.bottom() + 4);
}

void IntervalChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (rows_.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, "The ratings appear here when a ladder has been played.");
        return;
    }
    const QRect plot = plot_area();
    paint_axis(painter, plot);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t k = 0; k < rows_.size(); ++k) {
        const ChartRow& row = rows_[k];
        // The centre line of the row: with the plot top at 8, row 2 has its middle at 8 + 44 + 11
        // = 63.
        const int middle = plot.top() + static_cast<int>(k) * kRowHeight + kRowHeight / 2;
        painter.setPen(palette().color(QPalette::Text));
        const QString name = metrics.elidedText(row.name, Qt::ElideRight, kNameWidth);
        painter.drawText(kMargin, middle - metrics.height() / 2, kNameWidth, metrics.height(), Qt::AlignRight | Qt::AlignVCenter, name);
        const int from = x_of(row.rating - row.margin), to = x_of(row.rating + row.margin);
        // The corners are inclusive, so from + 1 keeps the bar at least two pixels wide when the
        // margin rounds to nothing.
        painter.fillRect(QRect(QPoint(from, middle - 4), QPoint(std::max(from + 1, to), middle + 4)), QColor(107, 143, 199));
        painter.setPen(QPen(QColor(27, 47, 87), 3));
        painter.drawLine(x_of(row.rating), middle - 8, x_of(row.rating), middle + 8);
    }
}

}  // namespace cybrawl::shell
