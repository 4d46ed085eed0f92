#pragma once
// "Generate Text": a template expanded for the objects or columns an
// explorer shows, sent to the viewer or a file; example templates, the
// delimiter and repeat options, and ".gen" files holding both with the
// template. One window, reused; it reads its explorer at each generation.
//
// UI thread only.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

class QComboBox;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace vyx {

class bar_status;
class explorer_window;

// Kept while the program runs: the template left in the window, the last
// ".gen" file and the last output file.
inline std::string gen_template = "$1.$2";
inline std::string gen_last_spec_file, gen_last_output_file;

class generate_text_window : public QWidget {
    Q_OBJECT
  public:
    explicit generate_text_window(QWidget* parent = nullptr);
    ~generate_text_window() override;

    // The explorer whose grids give the items, and its connection.
    void setvars(explorer_window* f, int dbnum);

    // The expansion; delivered to the viewer (file empty) or the file.
    // Returns the text generated.
    std::string generate(const std::string& file);
    void choose_example(int index);
    void set_delimiter_option(int index);
    void set_repeat_option(int index);
    int delimiter_option() const;
    int repeat_option() const;
    void save_spec();      // "&Save"
    void retrieve_spec();  // "&Retrieve"
    void generate_to_file();
    // Font menu: the template box in the fixed-pitch or the normal font at
    // 10 points; bigger or smaller by points.
    void set_template_font(bool fixed_pitch);
    void change_font_size(int points);

    QPlainTextEdit* txtsource = nullptr;
    QComboBox* cmbname = nullptr;
    QRadioButton* optrepeat[2] = {};
    QRadioButton* optdelim[5] = {};
    QPushButton* comgen = nullptr;
    QPushButton* comabort = nullptr;
    QStatusBar* statmsg = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_font_help_menus(QMenuBar* bar);

    std::string delimiter_;
    QPointer<explorer_window> f_;
    int dbnum_ = 0;
    bool loaded_ = false;
    std::unique_ptr<bar_status> status_;
};

// Opens (or brings back) the Generate Text window for an explorer.
generate_text_window* show_generate_text(explorer_window* f, int dbnum);

}  // namespace vyx
