#pragma once
// The SQL editor control: QScintilla behind the program's editor interface
// (window_kit/text_editor.h), with the program's SQL colouring (sql_lexer.h).
// Lines and columns of the interface count characters; the document is
// UTF-8 with LF line ends (texts given with CR LF or CR are converted).
//
// UI thread only.
#include <Qsci/qsciscintilla.h>

#include "window_kit/text_editor.h"

namespace vyx {

class sql_lexer;

class sql_editor : public QsciScintilla, public text_editor {
    Q_OBJECT
  public:
    explicit sql_editor(QWidget* parent = nullptr);

    // text_editor
    int caret_line() const override;
    int caret_col() const override;
    bool has_selection() const override;
    void get_selection(int& start_col, int& start_line, int& end_col, int& end_line) const override;
    void set_caret(int col, int line) override;
    void set_selection(int start_col, int start_line, int end_col, int end_line) override;
    std::string text() const override;
    void set_text(const std::string& text) override;
    int line_count() const override;
    std::string line(int n) const override;
    void insert_text(int col, int line, const std::string& text) override;
    void delete_text(int line, int from_col, int to_col) override;
    void set_line_numbers(int style, int margin_chars) override;

    sql_lexer* sql_colours() const { return lexer_; }

    // The editor set-up: keyword lists and colours of the keyword files and
    // the stored styles, the SQL font, tabs and indenting, and line numbers
    // (never with no_line_numbers).
    void sv_setup(bool no_line_numbers, bool line_numbers_on);
    // Lexical rules of connection dbnum (0: none).
    void set_connection(int dbnum);

    // Empties the undo history.
    void clear_undo();
    // The caret to the end of its line / of the text.
    void goto_end_of_line();
    void goto_end();

  private:
    long position_of(int col, int line) const;
    int column_of(long position) const;

    sql_lexer* lexer_;
};

// Line ends made LF.
std::string lf_text(const std::string& text);

}  // namespace vyx
