// "Battle Map Load Sequence": shown while the map is drawn and the programs are compiled.
#pragma once

#include <QGroupBox>

class QLabel;
class QProgressBar;
class QPushButton;

namespace cybrawl::shell {

class LoadOverlay : public QGroupBox {
    Q_OBJECT
public:
    explicit LoadOverlay(QWidget* parent = nullptr);

    void set_progress(int value);
    void set_caption(const QString& caption);   // "Loading" / "Compiling"
    void show_frame(const QImage& frame);

    QProgressBar* progress() const { return progress_; }
    QLabel* caption() const { return caption_; }
    QPushButton* cancel_button() const { return cancel_; }

signals:
    void cancel_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* animation_ = nullptr;
    QLabel* caption_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    const QImage* frame_ = nullptr;  // the frame shown, so an unchanged one costs nothing
};

}  // namespace cybrawl::shell
