/*
 * Puts line and column calls that count characters on top of Scintilla, which addresses its
 * document by byte position. Calls that place something turn a column into a position through
 * position_of, and calls that report a place turn it back through column_of. Whole texts and
 * insertions pass through lf_text on their way in, and text() passes through it on the way out.
 * The lexer made by the constructor gets its words, font and styles from sv_setup and its dialect
 * from set_connection. Both end with recolor, so that text already in the editor takes on the
 * change.
 */
#include "sqlwin/sql_editor.h"

#include <QFont>
#include <QFontDatabase>

#include "core/startup.h"
#include "platform/qt_text.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sql_lexer.h"
#include "window_kit/edit_helpers.h"

namespace vyx {
namespace {

using sci = QsciScintillaBase;

}  // namespace

// Turns both CR LF and a lone CR into one LF: "a\r\nb\rc" becomes "a\nb\nc". The result is never
// longer than the input, so the reserved size is enough.
std::string lf_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The LF of a CR LF pair is skipped here; without that the pair would come out as two line
        // ends.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The lexer gets the editor as its Qt parent and is deleted along with it.
sql_editor::sql_editor(QWidget* parent) : QsciScintilla(parent), lexer_(new sql_lexer(this)) {
    setUtf8(true);
    // Line ends typed by the user become LF too, matching what lf_text makes of given texts.
    SendScintilla(sci::SCI_SETEOLMODE, static_cast<unsigned long>(sci::SC_EOL_LF));
    setLexer(lexer_);
    // Margin 1 is closed; margin 0 is the one set_line_numbers uses.
    setMarginWidth(1, 0);
    setBraceMatching(QsciScintilla::SloppyBraceMatch);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xf4, 0xf7, 0xfb));
    setMarginsBackgroundColor(QColor(0xee, 0xf0, 0xf3));
    setMarginsForegroundColor(QColor(0x80, 0x88, 0x90));
}

// Turns a column and line into a byte position inside that line. A line out of range is moved to
// the first or last one, and a column past the end gives the line's end, so callers that must
// refuse a bad line test it themselves.
long sql_editor::position_of(int col, int line) const {
    const long count = const_cast<sql_editor*>(this)->SendScintilla(sci::SCI_GETLINECOUNT);
    line = std::clamp(line, 0, static_cast<int>(count) - 1);
    auto* self = const_cast<sql_editor*>(this);
    const long begin =
        self->SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end =
        self->SendScintilla(sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // A negative column would otherwise step back into the line before.
    if (col <= 0) return begin;
    // Steps by characters, not bytes: in "añb" the "ñ" takes two bytes in UTF-8, so column 2 is
    // begin + 3. A result beyond the line's end means the column ran on into a later line.
    const long pos =
        self->SendScintilla(sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(begin), col);
    // Past the end of the text the relative position is 0.
    return pos <= begin || pos > end ? end : pos;
}

// The reverse of position_of: counts the characters between the line's start and the position. In
// "añb" the position 3 bytes into the line is column 2.
int sql_editor::column_of(long position) const {
    auto* self = const_cast<sql_editor*>(this);
    const long line =
        self->SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long begin =
        self->SendScintilla(sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return static_cast<int>(
        self->SendScintilla(sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(begin), position));
}

int sql_editor::caret_line() const {
    auto* self = const_cast<sql_editor*>(this);
    const long pos = self->SendScintilla(sci::SCI_GETCURRENTPOS);
    return static_cast<int>(
        self->SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
}

int sql_editor::caret_col() const {
    return column_of(const_cast<sql_editor*>(this)->SendScintilla(sci::SCI_GETCURRENTPOS));
}

bool sql_editor::has_selection() const {
    return hasSelectedText();
}

// The start is the anchor and the end is the caret, not the lower and higher place: after
// selecting upwards, start lies behind end. Without a selection both are the caret.
void sql_editor::get_selection(int& start_col, int& start_line, int& end_col, int& end_line) const {
    auto* self = const_cast<sql_editor*>(this);
    const long anchor = self->SendScintilla(sci::SCI_GETANCHOR);
    const long caret = self->SendScintilla(sci::SCI_GETCURRENTPOS);
    start_line = static_cast<int>(
        self->SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(anchor)));
    start_col = column_of(anchor);
    end_line = static_cast<int>(
        self->SendScintilla(sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)));
    end_col = column_of(caret);
}

// SCI_GOTOPOS also drops a selection and scrolls the caret into view.
void sql_editor::set_caret(int col, int line) {
    const long pos = position_of(col, line);
    SendScintilla(sci::SCI_GOTOPOS, static_cast<unsigned long>(pos));
}

// The start becomes the anchor and the end the caret, the same order get_selection reports, so a
// saved selection comes back with its direction.
void sql_editor::set_selection(int start_col, int start_line, int end_col, int end_line) {
    SendScintilla(sci::SCI_SETSEL, static_cast<unsigned long>(position_of(start_col, start_line)),
                  position_of(end_col, end_line));
}

std::string sql_editor::text() const {
    return lf_text(from_q(QsciScintilla::text()));
}

void sql_editor::set_text(const std::string& t) {
    setText(to_q(lf_text(t)));
    SendScintilla(sci::SCI_GOTOPOS, 0ul);
}

int sql_editor::line_count() const {
    return static_cast<int>(const_cast<sql_editor*>(this)->SendScintilla(sci::SCI_GETLINECOUNT));
}

// A line number out of range gives an empty text, just as an empty line does. QScintilla returns
// the line with its line end, which is cut off here.
std::string sql_editor::line(int n) const {
    if (n < 0 || n >= line_count()) return "";
    std::string t = from_q(QsciScintilla::text(n));
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

// A line out of range is refused here, because position_of would move it to the first or last line
// and the text would land there. A column past the end inserts at the line's end.
void sql_editor::insert_text(int col, int line, const std::string& t) {
    if (line < 0 || line >= line_count()) return;
    // The bytes are handed over as a C string, so a zero byte inside the text would end the
    // insertion.
    const std::string bytes = lf_text(t);
    SendScintilla(sci::SCI_INSERTTEXT, static_cast<unsigned long>(position_of(col, line)),
                  bytes.c_str());
}

// Removes the columns from from_col up to, but not including, to_col. Both are held to the line's
// end, so the line break stays: columns 2 to 99 of "abcd" remove "cd".
void sql_editor::delete_text(int line, int from_col, int to_col) {
    if (line < 0 || line >= line_count() || to_col <= from_col) return;
    const long from = position_of(from_col, line);
    const long to = position_of(to_col, line);
    if (to > from) SendScintilla(sci::SCI_DELETERANGE, static_cast<unsigned long>(from), to - from);
}

void sql_editor::set_line_numbers(int style, int margin_chars) {
    setMarginLineNumbers(0, style != 0);
    // The width is measured on a row of nines one longer than asked for: margin_chars 4 gives the
    // width of "99999".
    setMarginWidth(0, style != 0 ? QString(margin_chars + 1, QLatin1Char('9')) : QString());
    if (style == 0) setMarginWidth(0, 0);
}

// Can run again at any time, as the window does after option and font changes. The order matters:
// the font goes to the lexer first, because apply_style keeps a class's font and changes just its
// bold and italic.
void sql_editor::sv_setup(bool no_line_numbers, bool line_numbers_on) {
    // Without its file a list is set to no words, which also clears the words of an earlier
    // set-up.
    lexer_->set_keywords(
        1, keywords_file_ok ? read_keyword_words(keywords_file) : std::vector<std::string>{});
    lexer_->set_keywords(
        2, keywords2_file_ok ? read_keyword_words(keywords2_file) : std::vector<std::string>{});
    lexer_->set_keywords(
        3, keywords3_file_ok ? read_keyword_words(keywords3_file) : std::vector<std::string>{});
    QFont font(to_q(sql_font_name), sql_font_size > 0 ? sql_font_size : 9);
    font.setStyleHint(QFont::Monospace);
    // QFontInfo tells of the font really found, so a font name missing on the system is caught
    // here too. Just the family is replaced; the size stays.
    if (!QFontInfo(font).fixedPitch()) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setFamily(fixed.family());
    }
    font.setBold(sql_font_bold);
    lexer_->apply_font(font);
    lexer_->setDefaultPaper(Qt::white);
    lexer_->setDefaultColor(Qt::black);
    lexer_->apply_style(token_class::normal, token_style{});
    const token_class applied[] = {token_class::comment, token_class::string, token_class::number,
                                   token_class::keyword};
    for (token_class c : applied) lexer_->apply_style(c, sv_get_style(c));
    // The second and third keyword styles are applied when their files are there; otherwise those
    // classes keep the colours they have.
    if (keywords2_file_ok)
        lexer_->apply_style(token_class::keyword2, sv_get_style(token_class::keyword2));
    if (keywords3_file_ok)
        lexer_->apply_style(token_class::keyword3, sv_get_style(token_class::keyword3));
    setMarginsFont(font);
    setTabWidth(editor_tab_size > 0 ? editor_tab_size : 4);
    setAutoIndent(editor_auto_indent != 0);
    setIndentationsUseTabs(editor_tabs_to_spaces != 1);
    editor_show_linenums(*this, line_numbers_on && !no_line_numbers);
    recolor();
}

void sql_editor::set_connection(int dbnum) {
    lexer_->set_dialect(dialect_of(dbnum));
    recolor();
}

void sql_editor::clear_undo() {
    SendScintilla(sci::SCI_EMPTYUNDOBUFFER);
}

void sql_editor::goto_end_of_line() {
    SendScintilla(sci::SCI_LINEEND);
}

void sql_editor::goto_end() {
    SendScintilla(sci::SCI_DOCUMENTEND);
}

}  // namespace vyx

#include "moc_sql_editor.cpp"
