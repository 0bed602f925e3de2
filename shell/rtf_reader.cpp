/*
 * Turns RTF bytes into a formatted QTextDocument in one forward pass. The run loop sends braces to
 * open_group and close_group, backslashes to control, and text bytes to text_char. Control words
 * mostly change state_, which an opening brace saves on a stack and its closing brace restores.
 * The destination in that state decides whether a character becomes page text, part of a table
 * entry, or nothing. Page text gathers in pending_ while its format stays the same, and flush
 * writes it to the document before the format or paragraph changes. Problems are recorded through
 * cut_short, and only the character limit ends reading early.
 */
#include "shell/rtf_reader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace cybrawl::shell {

namespace {

// Sizes are kept in half points, the unit of \fs, so 24 is 12 points.
constexpr int kDefaultHalfPoints = 24;
constexpr int kSmallestHalfPoints = 2;
constexpr int kLargestHalfPoints = 144;  // 72 points
// The longest word the reader compares against has 18 letters, so a word cut at 32 can never turn
// into a known one.
constexpr int kLongestWord = 32;
constexpr int kLongestNumber = 10;
constexpr int kLargestSpaceBefore = 1440;  // one inch
constexpr double kTwipsPerPixel = 15;      // at 96 dots per inch

// Destinations whose text is not part of the page.
const char* const kSkippedDestinations[] = {
    "stylesheet", "info",       "pict",         "header",     "footer",       "headerl",  "headerr",
    "headerf",    "footerl",    "footerr",      "footerf",    "object",       "fldinst",  "themedata",
    "colorschememapping",       "latentstyles", "datastore",  "listtable",    "listoverridetable",
    "rsidtbl",    "generator",  "filetbl",      "revtbl",     "xmlnstbl",     "mmathpr",  "pgdsctbl",
    "nonshppict", "shppict",    "footnote",     "annotation", "bkmkstart",    "bkmkend",  "template",
};

// Windows code page 1252 for 0x80..0x9F, where it differs from Latin-1 (0 = unassigned).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Outside 0x80..0x9F the byte value is already the code point, so 0xE9 gives é. Inside it the
// table decides: 0x80 gives 0x20AC, the euro sign, and the unassigned 0x81 gives '?'. The
// parameter is unsigned so that high bytes index the table correctly.
QChar from_cp1252(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F) return QChar(kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : u'?');
    return QChar(c);
}

// Where characters go. A nested group inherits the value, so the inside of a skipped group stays
// skipped unless a word there names another destination.
enum class Destination { Text, FontTable, ColourTable, Skip };

// Everything a closing brace undoes. The whole struct is copied at each opening brace, so a new
// property added here is scoped to its group without further code.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int half_points = kDefaultHalfPoints;
    // Matches no font table entry, since entries are stored only under numbers from 0 up; the
    // family is then left unset.
    int font = -1;
    int colour = 0;
    int unicode_skip = 1;  // \uc: characters of fallback after each \u
    Qt::Alignment alignment = Qt::AlignLeft;
    int space_before = 0;  // twips above the paragraph (\sb)
    bool ignorable = false;  // after \*: the next destination word is skipped if unknown
};

// What a character's format is made of; comparing it is far cheaper than building the format.
struct CharLook {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int half_points = 0;
    int font = 0;
    int colour = 0;
    // Differs from the reader's starting version 0, so the first character always builds its
    // format.
    int tables_version = -1;  // the font and colour tables change a format too
    bool operator==(const CharLook&) const = default;
};

class Reader {
public:
    // Only raw pointers into the bytes are kept, so rtf must outlive the reader. p_ must stay
    // declared before end_, which is computed from it.
    Reader(const QByteArray& rtf, QTextDocument* document) : p_(rtf.constData()), end_(p_ + rtf.size()), cursor_(document) {}
    RtfReadResult run();

private:
    void control();
    void control_word(const QByteArray& word, bool has_number, long number);
    bool text_word(const QByteArray& word);
    bool character_word(const QByteArray& word, bool has_number, long number);
    bool paragraph_word(const QByteArray& word, long number);
    bool data_word(const QByteArray& word, long number);
    void text_char(QChar c);
    void open_group();
    void close_group();
    void flush();
    void paragraph();
    void cut_short(const QString& why);
    QTextCharFormat format() const;

    const char* p_;
    const char* end_;
    QTextCursor cursor_;
    std::vector<GroupState> stack_;
    GroupState state_;
    int overflow_depth_ = 0;  // groups opened beyond kRtfMaxDepth
    QString pending_;
    QTextCharFormat pending_format_;
    CharLook pending_look_;
    int tables_version_ = 0;
    int shown_ = 0;
    int fallback_left_ = 0;
    bool stopped_ = false;
    RtfReadResult result_;
    QHash<int, QString> fonts_;
    int font_entry_ = -1;
    QString font_name_;
    std::vector<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colour_given_ = false;
};

void Reader::cut_short(const QString& why) {
    // Only the first problem is kept; later ones do not overwrite it.
    if (result_.complete) {
        result_.complete = false;
        result_.problem = why;
    }
}

QTextCharFormat Reader::format() const {
    QTextCharFormat f;
    f.setFontWeight(state_.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(state_.italic);
    f.setFontUnderline(state_.underline);
    f.setFontPointSize(state_.half_points / 2.0);
    if (fonts_.contains(state_.font)) f.setFontFamilies({fonts_.value(state_.font)});
    // Colour 0, a number beyond the table, or an entry without components leaves the text colour
    // unset.
    if (state_.colour > 0 && state_.colour < static_cast<int>(colours_.size()) && colours_[state_.colour].isValid())
        f.setForeground(colours_[state_.colour]);
    return f;
}

// Writes the gathered run with the format it was gathered under, so it has to run before
// pending_format_ is replaced or a block is inserted. With nothing pending, the block's format is
// left alone too.
void Reader::flush() {
    if (pending_.isEmpty()) return;
    QTextBlockFormat block = cursor_.blockFormat();
    const double margin = state_.space_before / kTwipsPerPixel;
    // Alignment and margin belong to the whole block, so the last run flushed into a paragraph
    // decides them. They are set only when they differ. For example, \sb240 gives 240 / 15 = 16
    // pixels above.
    if (block.alignment() != state_.alignment || block.topMargin() != margin) {
        block.setAlignment(state_.alignment);
        block.setTopMargin(margin);
        cursor_.setBlockFormat(block);
    }
    cursor_.insertText(pending_, pending_format_);
    pending_.clear();
}

void Reader::text_char(QChar c) {
    if (fallback_left_ > 0) {
        --fallback_left_;
        return;
    }
    switch (state_.destination) {
        case Destination::Skip: return;
        case Destination::FontTable:
            if (c == ';') {
                // A semicolon ends a font entry. The name is cleared afterwards so that
                // close_group does not store the same entry again.
                if (font_entry_ >= 0) fonts_.insert(font_entry_, font_name_.trimmed());
                font_name_.clear();
                ++tables_version_;
            } else if (font_name_.size() < 64) {
                font_name_ += c;
            }
            return;
        case Destination::ColourTable:
            if (c == ';') {
                // Each semicolon adds one entry, even an empty one, which keeps the numbering
                // right: "{\colortbl;\red255\green0\blue0;}" makes entry 0 an invalid colour and
                // entry 1 red, so \cf1 shows red.
                colours_.push_back(colour_given_ ? QColor(red_, green_, blue_) : QColor());
                ++tables_version_;
                red_ = green_ = blue_ = 0;
                colour_given_ = false;
            }
            return;
        case Destination::Text: break;
    }
    if (stopped_) return;
    // Tested before the character is added, so exactly kRtfMaxCharacters can be shown and the next
    // one triggers the cut.
    if (shown_ >= kRtfMaxCharacters) {
        stopped_ = true;
        return cut_short(QString("the page is longer than %1 characters; the rest is not shown").arg(kRtfMaxCharacters));
    }
    const CharLook look{state_.bold, state_.italic, state_.underline, state_.half_points,
                        state_.font, state_.colour, tables_version_};
    // Two steps keep runs long and cheap: a format is built only when the look changes, and the
    // run is flushed only when the built formats really differ. Two font numbers missing from the
    // table, for instance, differ in look but not in format.
    if (look != pending_look_) {
        const QTextCharFormat now = format();
        if (!pending_.isEmpty() && now != pending_format_) flush();
        pending_format_ = now;
        pending_look_ = look;
    }
    pending_ += c;
    ++shown_;
}

void Reader::paragraph() {
    if (state_.destination != Destination::Text || stopped_) return;
    if (shown_ >= kRtfMaxCharacters) return text_char(' ');  // reports the cut
    // The pending text belongs to the paragraph that ends here, so it must be written before the
    // new block. The new block gets its top margin from the flush of its first text.
    flush();
    QTextBlockFormat block;
    block.setAlignment(state_.alignment);
    cursor_.insertBlock(block, format());
    ++shown_;
}

void Reader::open_group() {
    // Groups beyond the limit are only counted, so that their closing braces pair up with them and
    // not with kept groups. With 203 nested groups, 200 are pushed and 3 counted; the first 3
    // closing braces lower the count and the next one restores a state.
    if (static_cast<int>(stack_.size()) >= kRtfMaxDepth) {
        if (overflow_depth_ == 0) cut_short("groups nest too deeply; the deepest share their outer formatting");
        ++overflow_depth_;
        return;
    }
    stack_.push_back(state_);
    state_.ignorable = false;
}

void Reader::close_group() {
    if (overflow_depth_ > 0) {
        --overflow_depth_;
        return;
    }
    if (stack_.empty()) return cut_short("a closing brace has no group to close");
    // Stores a font entry that its group ends without a semicolon, as in "{\f0 Arial}". It must
    // run before the state is restored, because the destination belongs to the group being closed.
    if (state_.destination == Destination::FontTable && font_entry_ >= 0 && !font_name_.trimmed().isEmpty()) {
        fonts_.insert(font_entry_, font_name_.trimmed());
        font_name_.clear();
        ++tables_version_;
    }
    state_ = stack_.back();
    stack_.pop_back();
    fallback_left_ = 0;  // a \u's fallback never reaches past its group
}

// Words that stand for a character or a break in the text.
bool Reader::text_word(const QByteArray& word) {
    static constexpr struct {
        const char* word;
        char16_t character;
    } kSymbols[] = {
        {"line", QChar::LineSeparator}, {"tab", '\t'},          {"cell", '\t'},
        {"lquote", 0x2018},             {"rquote", 0x2019},     {"ldblquote", 0x201C},
        {"rdblquote", 0x201D},          {"bullet", 0x2022},     {"endash", 0x2013},
        {"emdash", 0x2014},
    };
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
        paragraph();
        return true;
    }
    for (const auto& symbol : kSymbols) {
        if (word == symbol.word) {
            text_char(QChar(symbol.character));
            return true;
        }
    }
    return false;
}

// Words that change how the following characters look.
bool Reader::character_word(const QByteArray& word, bool has_number, long number) {
    // A bare word switches the property on and a zero switches it off: \b starts bold, \b0 ends
    // it.
    const bool on = !has_number || number != 0;
    if (word == "b") state_.bold = on;
    else if (word == "i") state_.italic = on;
    else if (word == "ul") state_.underline = on;
    else if (word == "ulnone") state_.underline = false;
    else if (word == "fs")
        state_.half_points = has_number ? static_cast<int>(std::clamp<long>(number, kSmallestHalfPoints, kLargestHalfPoints))
                                        : kDefaultHalfPoints;
    else if (word == "cf") state_.colour = static_cast<int>(std::clamp<long>(number, 0, 1000));
    else if (word == "f" && state_.destination == Destination::FontTable) {
        // Inside the font table \f names the entry being defined; elsewhere it picks the font for
        // the text. This test therefore has to stand before the general one.
        font_entry_ = static_cast<int>(number);
        font_name_.clear();
    } else if (word == "f") state_.font = static_cast<int>(number);
    else if (word == "plain") {
        state_.bold = state_.italic = state_.underline = false;
        state_.half_points = kDefaultHalfPoints;
        state_.font = -1;
        state_.colour = 0;
    } else return false;
    return true;
}

// Words that shape the paragraph.
bool Reader::paragraph_word(const QByteArray& word, long number) {
    if (word == "pard") {
        state_.alignment = Qt::AlignLeft;
        state_.space_before = 0;
    } else if (word == "sb") state_.space_before = static_cast<int>(std::clamp<long>(number, 0, kLargestSpaceBefore));
    else if (word == "ql") state_.alignment = Qt::AlignLeft;
    else if (word == "qc") state_.alignment = Qt::AlignHCenter;
    else if (word == "qr") state_.alignment = Qt::AlignRight;
    else if (word == "qj") state_.alignment = Qt::AlignJustify;
    else return false;
    return true;
}

// Colour table entries, Unicode characters and binary runs: words that carry data.
bool Reader::data_word(const QByteArray& word, long number) {
    if (word == "red" || word == "green" || word == "blue") {
        const int value = static_cast<int>(std::clamp<long>(number, 0, 255));
        (word == "red" ? red_ : word == "green" ? green_ : blue_) = value;
        colour_given_ = true;
    } else if (word == "uc") {
        state_.unicode_skip = static_cast<int>(std::clamp<long>(number, 0, 10));
    } else if (word == "u") {
        // RTF writes the number as a signed 16-bit value, so codes above 32767 arrive negative:
        // -4064 + 65536 = 61472.
        long code = number < 0 ? number + 65536 : number;
        if (code > 0 && code < 65536 && !QChar::isSurrogate(static_cast<char32_t>(code)))
            text_char(QChar(static_cast<char16_t>(code)));
        // Set after the character is sent, or text_char would swallow that character as its own
        // fallback. It is set even when the code could not be shown, so the fallback is dropped
        // then too.
        fallback_left_ = state_.unicode_skip;
    } else if (word == "bin") {
        // Raw bytes follow; skip them without reading them as RTF.
        const long count = std::clamp<long>(number, 0, static_cast<long>(end_ - p_));
        p_ += count;
    } else {
        return false;
    }
    return true;
}

void Reader::control_word(const QByteArray& word, bool has_number, long number) {
    // Each helper returns true when the word was its own, which ends the search. Only words that
    // none of them knows can name a destination.
    if (text_word(word) || character_word(word, has_number, number) || paragraph_word(word, number) ||
        data_word(word, number))
        return;
    if (word == "fonttbl") {
        state_.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        state_.destination = Destination::ColourTable;
        return;
    }
    // Known destinations we do not show, and an unknown one marked with \*, are skipped; other
    // unknown words are ignored.
    bool skipped = state_.ignorable;
    for (const char* name : kSkippedDestinations) skipped = skipped || word == name;
    // Nothing has to switch this back: the closing brace restores the outer group's destination.
    if (skipped) state_.destination = Destination::Skip;
}

void Reader::control() {
    ++p_;  // the backslash
    if (p_ >= end_) return;
    const unsigned char c = static_cast<unsigned char>(*p_);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        QByteArray word;
        while (p_ < end_ && ((*p_ >= 'a' && *p_ <= 'z') || (*p_ >= 'A' && *p_ <= 'Z'))) {
            // Letters beyond the limit are passed over but not kept, so they do not spill into the
            // page as text.
            if (word.size() < kLongestWord) word += *p_;
            ++p_;
        }
        bool has_number = false;
        bool negative = false;
        long number = 0;
        if (p_ < end_ && *p_ == '-') {
            negative = true;
            ++p_;
        }
        int digits = 0;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            if (digits++ < kLongestNumber) number = number * 10 + (*p_ - '0');
            has_number = true;
            ++p_;
        }
        if (negative) number = -number;
        // One space after a word is its delimiter and not text; a second space would be shown.
        if (p_ < end_ && *p_ == ' ') ++p_;
        control_word(word, has_number, number);
        // The mark made by \* covers just the next word, so it is dropped whether or not that word
        // was known.
        state_.ignorable = false;
        return;
    }
    ++p_;
    switch (c) {
        case '\\': case '{': case '}': return text_char(QChar(c));
        case '~': return text_char(QChar(0x00A0));
        case '_': return text_char(QChar('-'));
        case '-': return;  // optional hyphen
        case '*': state_.ignorable = true; return;
        // With CR LF line ends the backslash takes the CR as the break, and the run loop ignores
        // the LF, so one paragraph results.
        case '\r': case '\n': return paragraph();
        case '\'': {
            auto hex = [](char h) {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            // The length is tested first so that neither digit is read past the end. When the test
            // fails, p_ stays behind the quote and the next characters are read normally.
            if (end_ - p_ < 2 || hex(p_[0]) < 0 || hex(p_[1]) < 0) return;  // a broken escape shows nothing
            // For \'e9 this is 14 * 16 + 9 = 233, which is é.
            const int value = hex(p_[0]) * 16 + hex(p_[1]);
            p_ += 2;
            return text_char(from_cp1252(static_cast<unsigned char>(value)));
        }
        default: return;
    }
}

RtfReadResult Reader::run() {
    cursor_.document()->clear();
    cursor_.document()->setUndoRedoEnabled(false);
    // Every turn moves p_ forward by at least one byte, so the loop ends on any input.
    while (p_ < end_ && !stopped_) {
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '\\') {
            control();
            continue;
        }
        ++p_;
        if (c == '{') open_group();
        else if (c == '}') close_group();
        else if (c == '\r' || c == '\n' || c == 0) continue;
        else if (c < 0x20 && c != '\t') continue;
        else text_char(from_cp1252(c));
    }
    // The last run has no following change of format to push it out, so it is written here, also
    // after a cut.
    flush();
    // After a stop at the character limit open groups are expected, so they are not counted as a
    // problem.
    if (!stopped_ && (!stack_.empty() || overflow_depth_ > 0)) cut_short("the file ends inside an open group");
    return result_;
}

}  // namespace

RtfReadResult read_rtf(const QByteArray& rtf, QTextDocument* document) {
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        // Not RTF: the bytes as plain text, so a player's own notes still show.
        document->setUndoRedoEnabled(false);
        // Latin-1 turns each byte into one character, so cutting bytes here applies the same limit
        // as the reader's.
        const QByteArray shown = rtf.left(kRtfMaxCharacters);
        document->setPlainText(QString::fromLatin1(shown));
        RtfReadResult result;
        if (shown.size() < rtf.size()) {
            result.complete = false;
            result.problem = QString("the page is longer than %1 characters; the rest is not shown").arg(kRtfMaxCharacters);
        }
        return result;
    }
    return Reader(rtf, document).run();
}

}  // namespace cybrawl::shell
