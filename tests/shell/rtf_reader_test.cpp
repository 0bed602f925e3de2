// Our RTF reader on our own help pages, on what word processors write, and on hostile input,
// which must show what could be read without crashing or hanging.
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTest>

#include "shell/rtf_reader.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

namespace {

// The format of the first character of the first block whose text is `text`.
QTextCharFormat format_of_line(const QTextDocument& doc, const QString& text, bool* found) {
    *found = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.text() != text) continue;
        *found = true;
        // The fragment at the start of the block carries the format of its first run, so a heading
        // that turned bold only halfway through would not count as bold.
        return block.begin().fragment().charFormat();
    }
    // An empty format looks like an ordinary answer, so callers check `found` before they read
    // anything from it.
    return {};
}

}  // namespace

// Qt Test runs each slot as a test, and a slot ending in _data fills the table for the slot of the
// same name, which then runs once per row. Adding a case therefore means adding a row, not a new
// slot.
class RtfReaderTest : public QObject {
    Q_OBJECT
private slots:
    void our_pages_show_their_headings_in_bold();
    void word_processor_features();
    void word_processor_features_data();
    void hostile_input_shows_what_could_be_read();
    void hostile_input_shows_what_could_be_read_data();
    void plain_text_and_huge_files();
};

void RtfReaderTest::our_pages_show_their_headings_in_bold() {
    struct Page { const char* file; QStringList headings; } pages[] = {
        {"help.rtf",
         {"AI Command Language:", "Unit Identification and Security", "Debugging", "Program Branching",
          "Unit Damage Status and Repairs", "Randomizing Units AI", "Scanning for objects and other units",
          "Movement and location", "Weapons Control", "Protection", "Notes"}},
        {"help2.rtf",
         {"How to Play Cybrawl", "Battle setup", "The battle", "The summary", "Debug Watch", "Develop mode",
          "Map editor", "Scenarios", "Tournaments", "The command line"}},
    };
    for (const Page& page : pages) {
        QTextDocument doc;
        const RtfReadResult result = read_rtf(read_file(asset_path(page.file)), &doc);
        QVERIFY2(result.complete, qPrintable(result.problem));
        int last_block = -1;
        for (const QString& heading : page.headings) {
            bool found = false;
            const QTextCharFormat format = format_of_line(doc, heading, &found);
            QVERIFY2(found, qPrintable(QString(page.file) + ": " + heading));
            QCOMPARE(format.fontWeight(), int(QFont::Bold));
            const int block = static_cast<int>(doc.toPlainText().split('\n').indexOf(heading));
            QVERIFY2(block > last_block, qPrintable(heading + " comes in its order"));
            last_block = block;
        }
        // A backslash in the shown text would mean that a control word or an escape came through
        // as text.
        QVERIFY(!doc.toPlainText().contains('\\'));
        QVERIFY(!doc.toPlainText().contains("Arial"));  // the font table is not text
    }
    QTextDocument language;
    read_rtf(read_file(asset_path("help.rtf")), &language);
    QVERIFY(language.toPlainText().contains("Example: if scan found enemy then fire weapon"));
}

void RtfReaderTest::word_processor_features_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // The blank after a control word only ends the word and is not text, so "\par two" gives "two"
    // without a leading space.
    QTest::addRow("paragraphs, line and tab") << QByteArray("{\\rtf1 one\\par two\\line three\\tab four}")
                                              << QString("one\ntwo\u2028three\tfour");
    // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control characters in Latin-1, so
    // this row fails if the reader decodes with the wrong table.
    QTest::addRow("8-bit characters") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'93q\\'94}") << QString("caf\u00e9 \u201cq\u201d");
    QTest::addRow("unicode with fallback") << QByteArray("{\\rtf1 a\\u8364?b\\uc2\\u-3913xyc}") << QString("a\u20acb\uf0b7c");
    QTest::addRow("escapes") << QByteArray("{\\rtf1 \\{x\\} \\\\ a\\~b}") << QString("{x} \\ a\u00a0b");
    // Of the field only the result group shows, not its instruction. Groups marked \* that the
    // reader does not know are hidden as a whole.
    QTest::addRow("skipped destinations")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
                      "{\\info{\\title T}{\\author A}}{\\*\\generator Word;}{\\*\\unknownthing hidden}"
                      "{\\pict\\wmetafile8 0102ff}{\\header head}text{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt shown}}}")
        << QString("textshown");
    // The four bytes after "\bin4 " are two kinds of brace and a backslash, "{}}\", and must be
    // jumped over unread. What is left is the plain letter b; parsed as RTF, the braces would
    // close the document and \b would switch to bold.
    QTest::addRow("binary data") << QByteArray("{\\rtf1 a{\\*\\blipuid x}\\bin4 {}}\\b}") << QString("ab");
}

void RtfReaderTest::word_processor_features() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    const RtfReadResult result = read_rtf(rtf, &doc);
    QVERIFY2(result.complete, qPrintable(result.problem));
    // toRawText is used because toPlainText would turn the no-break space into a blank and U+2028
    // into a line feed, hiding what these rows check.
    QCOMPARE(doc.toRawText().replace(QChar(QChar::ParagraphSeparator), '\n'), text);

    // Formatting: bold, italic, underline, size in half points, colour from the table.
    QTextDocument styled;
    // The colour table starts with an empty entry before the first semicolon, which takes index 0,
    // so \cf1 picks the red.
    read_rtf("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}\\b B\\b0 \\i I\\i0 \\ul U\\ulnone \\fs40 S\\fs24 \\cf1 C}", &styled);
    auto format_at = [&](int position) {
        QTextCursor cursor(&styled);
        // A cursor's charFormat describes the character before it, hence the step past the wanted
        // letter.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    const QString plain = styled.toPlainText();
    QCOMPARE(format_at(static_cast<int>(plain.indexOf('B'))).fontWeight(), int(QFont::Bold));
    QVERIFY(format_at(static_cast<int>(plain.indexOf('I'))).fontItalic());
    QVERIFY(format_at(static_cast<int>(plain.indexOf('U'))).fontUnderline());
    // \fs counts half points: 40 gives 20 points.
    QCOMPARE(format_at(static_cast<int>(plain.indexOf('S'))).fontPointSize(), 20.0);
    QCOMPARE(format_at(static_cast<int>(plain.indexOf('C'))).foreground().color(), QColor(200, 0, 0));
    QCOMPARE(format_at(static_cast<int>(plain.indexOf('C'))).fontWeight(), int(QFont::Normal));
}

void RtfReaderTest::hostile_input_shows_what_could_be_read_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<bool>("complete");
    QTest::addRow("unclosed groups") << QByteArray("{\\rtf1 {\\b kept {\\i text") << QString("kept text") << false;
    // The surplus braces are passed over and the text behind them still shows, but the result is
    // marked incomplete.
    QTest::addRow("stray closing braces") << QByteArray("{\\rtf1 a}}}} b}") << QString("a b") << false;
    QTest::addRow("huge font size") << QByteArray("{\\rtf1\\fs999999999999999999 big}") << QString("big") << true;
    // The fallback count has to be capped, since two x's survive a count of 99999999. A negative
    // \bin length skips nothing, so z shows.
    QTest::addRow("huge numbers everywhere")
        << QByteArray("{\\rtf1{\\uc99999999\\u99999999999 xxxxxxxxxxxx}\\cf-5\\f777777777777 y\\bin-7 z}")
        << QString("xxyz") << true;
    // A bad hex escape loses only its \' and keeps the two characters after it as text.
    QTest::addRow("broken hex escape") << QByteArray("{\\rtf1 a\\'zzb\\'") << QString("azzb") << false;
    QTest::addRow("backslash at the end") << QByteArray("{\\rtf1 end\\") << QString("end") << false;
    QTest::addRow("endless control word") << QByteArray("{\\rtf1 ") + QByteArray(100000, 'x').prepend('\\') + " after}"
                                          << QString("after") << true;
    // The length is cut to the bytes that are there, so the rest of the input, closing brace
    // included, counts as binary data.
    QTest::addRow("bin longer than the file") << QByteArray("{\\rtf1 a\\bin999999999 bcd}") << QString("a") << false;
    QByteArray deep = "{\\rtf1 top";
    // A reader that called itself for each group could run out of stack at this depth. The text
    // inside and after the nest must still show.
    deep += QByteArray(200000, '{') + "\\b deep" + QByteArray(200000, '}') + " tail}";
    QTest::addRow("200000 nested groups") << deep << QString("topdeep tail") << false;
}

void RtfReaderTest::hostile_input_shows_what_could_be_read() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shows);
    QFETCH(bool, complete);
    QTextDocument doc;
    const RtfReadResult result = read_rtf(rtf, &doc);
    QCOMPARE(doc.toPlainText(), shows);
    QCOMPARE(result.complete, complete);
    if (!complete) QVERIFY(!result.problem.isEmpty());
}

void RtfReaderTest::plain_text_and_huge_files() {
    // Bytes that are not RTF show as they are.
    QTextDocument notes;
    QVERIFY(read_rtf("my own notes\n{not rtf}", &notes).complete);
    QCOMPARE(notes.toPlainText(), QString("my own notes\n{not rtf}"));

    // Binary junk after an RTF start: no crash, and the reader stops at its limit.
    QByteArray junk = "{\\rtf1 ";
    // The fixed seed gives the same junk on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 1 << 20; ++i) junk += static_cast<char>(random.bounded(256));
    QTextDocument junk_doc;
    read_rtf(junk, &junk_doc);
    // characterCount also counts the document's closing paragraph separator, so the bound needs a
    // little room above the limit.
    QVERIFY(junk_doc.characterCount() <= kRtfMaxCharacters + 2);

    // 10 MB of paragraphs: cut at the limit and says so.
    QByteArray big = "{\\rtf1 ";
    // Each line takes 32 bytes and shows 28 characters, counting the break. Filling 10 MB takes
    // 327680 lines, or 9175040 characters, so the reader's limit must stay below that for this
    // test to hold.
    const QByteArray line = "a line of text that goes on\\par ";
    while (big.size() < 10 * 1024 * 1024) big += line;
    big += "}";
    QTextDocument big_doc;
    const RtfReadResult result = read_rtf(big, &big_doc);
    QVERIFY(!result.complete);
    QVERIFY(result.problem.contains("longer than"));
    QVERIFY(big_doc.characterCount() <= kRtfMaxCharacters + 2);
    QVERIFY(big_doc.toPlainText().startsWith("a line of text that goes on\na line"));
}

QTEST_MAIN(RtfReaderTest)
#include "rtf_reader_test.moc"
