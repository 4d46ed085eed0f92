/*
 * Colours the text in whole lines when Scintilla asks for it. What is still open at the start of a
 * line, such as a literal or block comment, is packed by encode_state into that line's state, and
 * styleText unpacks it to start in the middle of a document. The numbers of token_class serve as
 * Scintilla's style numbers, so apply_style and apply_font set the look of what styleText marks.
 * Changing words or dialect does not recolour; the editor asks for that.
 */
#include "sqlwin/sql_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace vyx {

sql_lexer::sql_lexer(QObject* parent) : QsciLexerCustom(parent) {}

// An empty description is how a lexer tells QScintilla that a style number is not in use.
QString sql_lexer::description(int style) const {
    if (style < 0 || style >= token_class_count) return {};
    return QString::fromLatin1(token_class_name(static_cast<token_class>(style)));
}

void sql_lexer::set_keywords(int list, const std::vector<std::string>& words) {
    keywords_.set(list, words);
}

void sql_lexer::set_dialect(const sql_dialect& dialect) {
    dialect_ = dialect;
}

void sql_lexer::apply_style(token_class c, const token_style& style) {
    // Red stands in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    auto colour = [](std::uint32_t v) {
        return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                      static_cast<int>((v >> 16) & 0xFF));
    };
    const int n = static_cast<int>(c);
    setColor(colour(style.fore), n);
    setPaper(colour(style.back), n);
    // Starting from the class's present font keeps the family and size that apply_font gave it.
    QFont f = font(n);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    setFont(f, n);
}

void sql_lexer::apply_font(const QFont& base) {
    for (int n = 0; n < token_class_count; ++n) {
        QFont f = base;
        // A class that is already bold stays bold under a plain base font; apply_style is what
        // sets its weight outright.
        f.setBold(base.bold() || font(n).bold());
        f.setItalic(font(n).italic());
        setFont(f, n);
    }
    setDefaultFont(base);
}

// A line's state: what is open (low byte), the closing quote (next byte)
// and the index of a dollar-quote tag (above).
int sql_lexer::encode_state(const sql_lex_state& s) {
    int tag = 0;
    if (s.open == sql_token::dollar_literal) {
        // A tag is added once and not removed, so indexes held in the states of other lines stay
        // good.
        auto it = std::find(tags_.begin(), tags_.end(), s.tag);
        if (it == tags_.end()) it = tags_.insert(tags_.end(), s.tag);
        tag = static_cast<int>(it - tags_.begin());
    }
    // A closing quote of ' (39) adds 39 * 256 = 9984, and tag index 2 adds 2 * 65536 = 131072.
    return static_cast<int>(s.open) | (static_cast<unsigned char>(s.close) << 8) | (tag << 16);
}

sql_lex_state sql_lexer::decode_state(int code) const {
    sql_lex_state s;
    s.open = static_cast<sql_token>(code & 0xFF);
    s.close = static_cast<char>((code >> 8) & 0xFF);
    const auto tag = static_cast<std::size_t>(code >> 16);
    if (s.open == sql_token::dollar_literal && tag < tags_.size()) s.tag = tags_[tag];
    return s;
}

void sql_lexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    // The range may begin inside a line, but the scanner needs lines from their start, so styling
    // goes back to the start of the first one.
    const long first = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    // The end is exclusive; with end itself a range that stops at a line break would take in the
    // next line.
    const long last = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1);
    // Points into Scintilla's own text without a copy, so the text must not change while the loop
    // runs.
    const auto* doc = reinterpret_cast<const char*>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    if (!doc) return;
    sql_lex_state state = first > 0 ? decode_state(static_cast<int>(ed->SendScintilla(
                                          QsciScintillaBase::SCI_GETLINESTATE, first)))
                                    : sql_lex_state{};
    for (long line = first; line <= last; ++line) {
        // Stored before the line is scanned, so a line's state is what is open where the line
        // begins.
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, encode_state(state));
        const long begin = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        const long text_end = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
        const long next = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1);
        const std::string_view text(doc + begin, static_cast<std::size_t>(text_end - begin));
        startStyling(static_cast<int>(begin));
        for (const colour_span& s : colour_sql(text, dialect_, keywords_, state))
            setStyling(static_cast<int>(s.end - s.begin), static_cast<int>(s.colour));
        // The line end takes the colour of what runs on over it.
        const long eol = (next > text_end ? next : text_end) - text_end;
        if (eol > 0)
            setStyling(static_cast<int>(eol), state.open == sql_token::block_comment
                                                  ? static_cast<int>(token_class::comment)
                                              : state.inside()
                                                  ? static_cast<int>(token_class::string)
                                                  : static_cast<int>(token_class::normal));
    }
    // The line after the range gets its starting state as well, so that a later call beginning
    // there carries on correctly.
    if (last + 1 < ed->lines())
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, last + 1, encode_state(state));
}

}  // namespace vyx

#include "moc_sql_lexer.cpp"
