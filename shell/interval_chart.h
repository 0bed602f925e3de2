// The ladder's ratings drawn as a chart: one row per bot, best first, its 95 % interval a bar
// and its rating a mark on it, over an axis of the rating scale with the mean marked.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace cybrawl::shell {

struct ChartRow {
    QString name;
    double rating = 0;
    double margin = 0;
};

class IntervalChart : public QWidget {
    Q_OBJECT
public:
    explicit IntervalChart(QWidget* parent = nullptr);

    void set_rows(std::vector<ChartRow> rows);
    const std::vector<ChartRow>& rows() const { return rows_; }
    // The ratings at the axis' two ends.
    double low() const { return low_; }
    double high() const { return high_; }
    // Where `rating` lies across the plot, in pixels from the widget's left edge.
    int x_of(double rating) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect plot_area() const;
    void paint_axis(QPainter& painter, const QRect& plot) const;

    std::vector<ChartRow> rows_;
    double low_ = 1400;
    double high_ = 1600;
};

}  // namespace cybrawl::shell
