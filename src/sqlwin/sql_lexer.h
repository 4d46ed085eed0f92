#pragma once
// The SQL editor's colouring: a QScintilla lexer that reads the text
// through the program's SQL scanner (sql_colour.h) line by line, carrying
// what is open at each line end (a literal, a block comment) in the line's
// state, with the token colours, keyword lists and font the set-up gives it.
//
// UI thread only. Owned by its editor.
#include <Qsci/qscilexercustom.h>

#include <string>
#include <vector>

#include "sqltext/sql_scanner.h"
#include "sqlwin/editor_keywords.h"
#include "sqlwin/sql_colour.h"

namespace vyx {

class sql_lexer : public QsciLexerCustom {
    Q_OBJECT
  public:
    explicit sql_lexer(QObject* parent = nullptr);

    const char* language() const override { return "SQL"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // The keyword lists (1 to 3) and the lexical rules of the connection.
    void set_keywords(int list, const std::vector<std::string>& words);
    void set_dialect(const sql_dialect& dialect);
    // A class's colours and font style; the font of every class.
    void apply_style(token_class c, const token_style& style);
    void apply_font(const QFont& font);

  private:
    int encode_state(const sql_lex_state& s);
    sql_lex_state decode_state(int code) const;

    keyword_lists keywords_;
    sql_dialect dialect_;
    std::vector<std::string> tags_;  // dollar-quote tags met, by index
};

}  // namespace vyx
