// The replay viewer's seek bar: a slider over the passes with a tick at every death and every
// missile hit, so a player finds the moments worth a look.
#pragma once

#include <QSlider>

#include <vector>

namespace cybrawl::shell {

enum class SeekMark { Death, MissileHit };

struct SeekMarker {
    int pass_index = 0;  // the slider value it stands at
    SeekMark mark = SeekMark::Death;
};

class ReplaySeekBar : public QSlider {
    Q_OBJECT
public:
    explicit ReplaySeekBar(QWidget* parent = nullptr);

    void set_markers(std::vector<SeekMarker> markers);
    const std::vector<SeekMarker>& markers() const { return markers_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int x_of(int value) const;

    std::vector<SeekMarker> markers_;
};

}  // namespace cybrawl::shell
