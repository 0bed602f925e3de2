// "How to Play Cybrawl": one read-only viewer for the two help pages. "How to Play" loads
// help2.rtf again, "AI Language" help.rtf; showing and hiding the panel reloads nothing.
#pragma once

#include <QGroupBox>
#include <QString>

class QPushButton;
class QTextBrowser;

namespace cybrawl::shell {

class HelpOverlay : public QGroupBox {
    Q_OBJECT
public:
    explicit HelpOverlay(QWidget* parent = nullptr);

    void set_folder(const QString& folder) { folder_ = folder; }
    // Loads a help page into the viewer: kPlayingHelpFile or kLanguageHelpFile.
    void show_page(const QString& name);
    const QString& page() const { return page_; }
    void set_text_geometry(const QRect& rect);

    QTextBrowser* viewer() const { return viewer_; }
    QPushButton* how_to_play_button() const { return how_to_play_; }
    QPushButton* language_button() const { return language_; }
    QPushButton* print_button() const { return print_; }
    QPushButton* close_button() const { return close_; }

signals:
    void print_requested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_controls();

    QString folder_;
    QString page_;
    QTextBrowser* viewer_ = nullptr;
    QPushButton* how_to_play_ = nullptr;
    QPushButton* language_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace cybrawl::shell
