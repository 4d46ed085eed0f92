#pragma once
// The column editor ("Extended edit for column"): one value of one column
// in a large Unicode text box, beside a list of the column's values fetched
// from its table. Modal. The opener hands the value over in the request
// and reads what Return handed back from returned() (nothing after Close).
//
// UI thread only.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QLabel;
class QAction;

namespace vyx {

class label_status;
class sm_toolbar;

// The editor's last size in pixels while the program runs (0: none yet).
inline int rowcol_height = 0, rowcol_width = 0;

struct rowcol_request {
    int dbnum = 0;
    std::string tabname;  // the table as SQL text; empty or "(...)": no value lists
    std::string colname, coltypef, coldesc;
    int coltype = 0;
    char coltypec = 'C';
    std::string type_name;  // the profile's type name, for the value query
    bool locked = false;
    std::int32_t collen = 0;   // 0: no limit for the warning
    bool show_quotes = false;  // a picked value goes in as a literal
    std::string value;         // the value to edit (Reload goes back to it)
};

class column_editor_dialog : public QDialog {
    Q_OBJECT
  public:
    column_editor_dialog(const rowcol_request& request, QWidget* parent);
    ~column_editor_dialog() override;

    void comvals();
    void comex();
    void comreturn();
    void menreload();
    // Find (ask for the text) or Find Next.
    void menfind(bool next);
    void pick(const std::string& entry);
    void font_step(int points);
    // The toolbar's buttons: cut, copy, paste, find, findnext, refresh,
    // fontbig and fontsmall.
    void toolbar_click(const std::string& key);

    QPlainTextEdit* text_box() const { return txtvalue_; }
    QListWidget* value_list() const { return lstvals_; }
    QAction* find_next_item() const { return menfindnext_; }
    sm_toolbar* toolbar() const { return sm_; }
    std::string message() const;
    // The text Return handed back; nothing before Return.
    const std::optional<std::string>& returned() const { return returned_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void text_changed();
    void set_find_next(bool on);

    rowcol_request r_;
    std::optional<std::string> returned_;
    std::string search_;
    bool loading_ = true;
    QPlainTextEdit* txtvalue_ = nullptr;
    QListWidget* lstvals_ = nullptr;
    QPushButton* comvals_ = nullptr;
    QPushButton* comex_ = nullptr;
    QPushButton* comabort_ = nullptr;
    QLabel* statcol_ = nullptr;
    QLabel* statmsg_ = nullptr;
    QAction* menfindnext_ = nullptr;
    QAction* cut_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* reload_ = nullptr;
    sm_toolbar* sm_ = nullptr;
    std::unique_ptr<label_status> status_;
};

// Shows the column editor modally over owner for the value; true when
// Return handed back a text that differs (value then holds it).
bool edit_column_value(QWidget* owner, const rowcol_request& request, std::string& value);

}  // namespace vyx
