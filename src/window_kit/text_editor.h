#pragma once
// The SQL editor as the editor helpers see it. Lines and columns are 0-based
// and count characters (not UTF-8 bytes); an end column is exclusive. The
// window's editor control implements it; memory_editor is a plain one for
// code without a window (and for tests).
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

class text_editor {
  public:
    virtual ~text_editor() = default;

    virtual int caret_line() const = 0;
    virtual int caret_col() const = 0;
    virtual bool has_selection() const = 0;
    // The selection's ends in the order the user made them (the end may come
    // before the start); the caret for both ends when nothing is selected.
    virtual void get_selection(int& start_col, int& start_line, int& end_col,
                               int& end_line) const = 0;
    // Moves the caret and clears the selection.
    virtual void set_caret(int col, int line) = 0;
    // Selects from the start to the end; the caret goes to the end.
    virtual void set_selection(int start_col, int start_line, int end_col, int end_line) = 0;

    // The whole text, lines joined by LF; set_text accepts CR LF, LF or CR.
    virtual std::string text() const = 0;
    virtual void set_text(const std::string& text) = 0;

    virtual int line_count() const = 0;
    // Line n without its line end ("" past the end).
    virtual std::string line(int n) const = 0;
    virtual void insert_text(int col, int line, const std::string& text) = 0;
    // Deletes the characters from from_col up to to_col of a line.
    virtual void delete_text(int line, int from_col, int to_col) = 0;

    // 2: line numbers shown, 0: hidden; margin width in characters.
    virtual void set_line_numbers(int style, int margin_chars) = 0;
};

// An editor kept in memory.
class memory_editor : public text_editor {
  public:
    int caret_line() const override { return caret_line_; }
    int caret_col() const override { return caret_col_; }
    bool has_selection() const override;
    void get_selection(int& start_col, int& start_line, int& end_col, int& end_line) const override;
    void set_caret(int col, int line) override;
    void set_selection(int start_col, int start_line, int end_col, int end_line) override;
    std::string text() const override;
    void set_text(const std::string& text) override;
    int line_count() const override { return static_cast<int>(lines_.size()); }
    std::string line(int n) const override;
    void insert_text(int col, int line, const std::string& text) override;
    void delete_text(int line, int from_col, int to_col) override;
    void set_line_numbers(int style, int margin_chars) override;

    int line_number_style() const { return numbers_style_; }
    int margin_width() const { return margin_chars_; }

  private:
    std::vector<std::u32string> lines_{std::u32string()};
    int caret_line_ = 0, caret_col_ = 0, anchor_line_ = 0, anchor_col_ = 0;
    int numbers_style_ = 0, margin_chars_ = 0;
};

}  // namespace vyx
