#pragma once
// The Where Clause dialog ("New Where Clause" / "Modify Where Clause"):
// edits one condition of a query (table and column, column function,
// operator by the column's type class, NOT, one or two values typed or
// picked from the column's values or the profile's constants, Quotes,
// TO_DATE, HAVING), or a free condition text, and hands it back.
//
// Two openers: the Build Query window, whose where list (query_model) the
// dialog adds to and changes, stepping through its conditions with Prev and
// Next; and the SQL window, whose editor gets "AND " and the condition at
// the caret. OK stays disabled while the condition is incomplete.
//
// UI thread only.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_state.h"
#include "qbuilder/qb_hooks.h"
#include "qbuilder/qb_model.h"
#include "sqltext/view_as.h"
#include "where/where_values.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vyx {

class text_editor;

class where_clause_dialog : public QDialog {
    Q_OBJECT
  public:
    explicit where_clause_dialog(QWidget* parent = nullptr);
    ~where_clause_dialog() override;

    // Set by the opener before Form_Load.
    int dbnum = 0;
    query_model* fgui = nullptr;  // the builder's model
    text_editor* fsql = nullptr;  // the SQL window's editor (fgui none)
    int where_clause_dialog_num = 0;
    int sql_where_count = 0;
    bool groupquery = false;
    bool having_default = false;  // the builder stands on "Having"
    bool optsql_sortcols = false;
    std::function<void()> changed;  // the builder redraws after a change
    // Modifies a condition (else adds new ones); saved_clause: the
    // condition as last saved, which Refresh goes back to.
    bool modify = false;
    where_rec saved_clause;

    // The query's tables: table, chr(1), correlation name, chr(1), number,
    // chr(1) per table.
    void set_table_list(const std::string& text);
    // Fills the controls; called once after the properties are set.
    void Form_Load();

    void load_where();
    void set_clause();
    void save_changes();
    void get_where();
    void load_cols(int table_index, int table_number);
    void set_col_info();
    void build_ops(char type_class);
    void set_prev_next();

    // The buttons and menu items.
    void ok_clicked();
    void another_clicked();
    void next_clause();
    void prev_clause();
    void fill_values(int which);  // 0 Get Values, 1 Ext Values, 2 Get Consts

    // Controls, for the openers' tests.
    QComboBox* tables_box() const { return cmbtabs_; }
    QListWidget* columns_list() const { return lstcols_; }
    QComboBox* operator_box() const { return cmbop_; }
    QComboBox* function_box() const { return cmbfunc_; }
    QLineEdit* value_box() const { return txtvalue_; }
    QLineEdit* value2_box() const { return txtvalue2_; }
    QListWidget* value_list() const { return cmbvalue_; }
    QCheckBox* not_box() const { return chknot_; }
    QCheckBox* quotes_box() const { return chkquotes_; }
    QPlainTextEdit* clause_box() const { return txtclause_; }
    QRadioButton* free_text_option() const { return optqtype_no_; }
    QPushButton* ok_button() const { return comok_; }
    QPushButton* another_button() const { return comanother_; }
    QPushButton* ext_values_button() const { return comvals_[1]; }
    QAction* prev_item() const { return menprev_; }
    QAction* next_item() const { return mennext_; }
    std::string message() const;

  private:
    void build_controls();
    bool column_based() const;
    char column_class() const;
    where_value_rules value_rules() const;
    const dialog_table* table_of(int table_number) const;
    std::string column_name() const;
    void op_changed();
    // The first value's box (second: BETWEEN's upper bound) changed.
    void value_changed(bool second);
    void step_clause(int delta);
    void list_clicked();
    void column_clicked();
    void table_clicked();
    void func_changed();
    void qtype_changed();
    void set_modified() {
        if (!loading_) modified_ = true;
    }

    std::vector<dialog_table> tables_;
    int tab_count_ = 0;
    int tab_index_ = 0, tab_num_ = 0;
    int col_num_ = 0;
    table_columns table_cols_;  // the current table's columns, as the lookup gave them
    std::string col_type_;
    std::string value_class_;
    bool loading_ = false, modified_ = false;
    where_rec rec_;

    QComboBox* cmbtabs_ = nullptr;
    QListWidget* lstcols_ = nullptr;
    QRadioButton* optinc_all_ = nullptr;
    QRadioButton* optinc_query_ = nullptr;
    QComboBox* cmbfunc_ = nullptr;
    QComboBox* cmbop_ = nullptr;
    QCheckBox* chknot_ = nullptr;
    QLineEdit* txtvalue_ = nullptr;
    QFrame* fpbetween_ = nullptr;
    QLineEdit* txtvalue2_ = nullptr;
    QFrame* fpb_ = nullptr;
    QRadioButton* optb_second_ = nullptr;
    QListWidget* cmbvalue_ = nullptr;
    QPushButton* comvals_[3] = {nullptr, nullptr, nullptr};
    QCheckBox* chkquotes_ = nullptr;
    QCheckBox* chktdate_ = nullptr;
    QFrame* frame3_ = nullptr;
    QRadioButton* opthaving_yes_ = nullptr;
    QRadioButton* opthaving_no_ = nullptr;
    QRadioButton* optqtype_yes_ = nullptr;
    QRadioButton* optqtype_no_ = nullptr;
    QPlainTextEdit* txtclause_ = nullptr;
    QLabel* lblmsg_ = nullptr;
    QLabel* lblvalue_ = nullptr;
    QPushButton* comok_ = nullptr;
    QPushButton* comanother_ = nullptr;
    QPushButton* comref_ = nullptr;
    QPushButton* comabort_ = nullptr;
    QLabel* stattab_[3] = {nullptr, nullptr, nullptr};
    QLabel* statmsg_ = nullptr;
    QAction* menprev_ = nullptr;
    QAction* mennext_ = nullptr;
};

// The dialog on a builder's where list (qb_hooks().where_dialog): true when
// the user closed it with OK.
bool where_dialog_for_builder(const where_dialog_request& request);
// The dialog for a SQL window's statement: each saved condition goes into
// the editor at the caret.
void where_dialog_for_editor(int dbnum, const std::string& table_list, text_editor& editor);
// Installs where_dialog_for_builder into qb_hooks().
void install_where_dialog();

}  // namespace vyx
