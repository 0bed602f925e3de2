// A screen whose contents come later (develop mode, map editor, help, tournament): its caption
// and the button that leaves it.
#pragma once

#include <QGroupBox>

class QPushButton;

namespace cybrawl::shell {

class PlaceholderScreen : public QGroupBox {
    Q_OBJECT
public:
    PlaceholderScreen(const QString& caption, const QString& close_caption, QWidget* parent = nullptr);
    QPushButton* close_button() const { return close_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* close_ = nullptr;
};

}  // namespace cybrawl::shell
