// The SQL window's lists: keywords and operators, the columns of the
// current table with their functions, values and constants, the list
// position, the keyword file, the hints, and the connection list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <exception>
#include <functional>
#include <utility>

#include "catalog/colinfo.h"
#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/type_text.h"
#include "exec/get_vals.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/view_as.h"
#include "sqlwin/col_insert.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_lists.h"
#include "sqlwin/sql_window.h"
#include "sqlwin/sqlwin_state.h"
#include "sqlwin/stmt_tables.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

void fill(QListWidget* list, const std::vector<std::string>& items) {
    list->clear();
    for (const std::string& s : items) list->addItem(to_q(s));
}

void fill(QComboBox* box, const std::vector<std::string>& items) {
    box->clear();
    for (const std::string& s : items) box->addItem(to_q(s));
    box->setCurrentIndex(-1);
}

// Passes the events of the controls it watches to a handler.
class event_watch : public QObject {
  public:
    event_watch(QObject* parent, std::function<void(QObject*, QEvent*)> fn)
        : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        fn_(watched, event);
        return false;
    }

  private:
    std::function<void(QObject*, QEvent*)> fn_;
};

}  // namespace

void sql_window::load_keywords() {
    build_list_extras();
    try {
        const sql_word_lists lists = load_sql_word_lists();
        fill(lstsql, lists.keywords);
        fill(lstop, lists.operators);
    } catch (const std::exception& e) {
        report_error("load_keywords", e);
    }
}

void sql_window::build_list_extras() {
    if (chktdate) return;
    sort_cols = sort_cols_default;
    chktdate = new QCheckBox(tr("Add TO_DATE"), pictvals);
    chktdate->setObjectName("chktdate");
    pictvals->layout()->addWidget(chktdate);
    chktdate->hide();
    lstcol->setToolTip(
        tr("Double-click to add column to your SQL. Select multiple columns to add "
           "a list of column names."));
    cmbfunc->setToolTip(tr("Functions. Click to add Column plus Function to your SQL."));

    menlstcol = new QMenu(this);
    menlstcol->addAction(tr("Add columns to SQL"), this, [this] { add_columns_command(); });
    menedkeyt = new QMenu(this);
    menedkeyt->addAction(tr("Edit Keywords"), this, [this] { edit_keywords_command(); });
    menedkeyt->addAction(tr("Reload Keywords"), this, [this] { reload_keywords_command(); });

    connect(lstsql, &QListWidget::itemClicked, this, [this] { word_clicked(lstsql); });
    connect(lstop, &QListWidget::itemClicked, this, [this] { word_clicked(lstop); });
    connect(lstval, &QListWidget::itemClicked, this, [this] { value_clicked(); });
    connect(comvals, &QPushButton::clicked, this, [this] { get_values_command(); });
    connect(comconsts, &QPushButton::clicked, this, [this] { get_constants_command(); });
    lstcol->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstcol, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { column_right_click(pos); });
    for (QListWidget* list : {lstsql, lstop}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
            menedkeyt->popup(list->viewport()->mapToGlobal(pos));
        });
    }

    // Hints as the pointer moves over the lists and buttons.
    auto* hints = new event_watch(this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::MouseMove) return;
        // Over the bottom panel itself the Get Values hint may show again.
        if (watched == Picture1) {
            vals_msg_hold = false;
            return;
        }
        for (QListWidget* list : {lstcol, lstsql, lstop, lstval})
            if (watched == list->viewport()) watched = list;
        show_list_hint(watched);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{lstcol->viewport(), lstsql->viewport(),
                                                      lstop->viewport(), lstval->viewport(),
                                                      comvals, comconsts, chktabid, Picture1}) {
        w->setMouseTracking(true);
        w->installEventFilter(hints);
    }
}

void sql_window::loadcollist(const table_columns& columns) {
    col_list.clear();
    lstcol->clear();
    for (int i = 1; i <= columns.count(); ++i) {
        const col_info& ci = columns.cols[static_cast<std::size_t>(i)];
        col_list.push_back(ci);
        lstcol->addItem(to_q(ci.col_name));
    }
    col_index = -1;
    sel_col_name.clear();
    col_type.clear();
    lstval->clear();
    for (QLabel* p : statcol) p->clear();
    set_caption();
    set_col_buttons();
}

void sql_window::set_col_buttons() {
    const bool on = col_index >= 0;
    for (QPushButton* b : {comvals, comconsts, comex}) b->setEnabled(on);
    for (const char* name : {"menanal", "mendup"})
        if (QAction* a = menu_item(name)) a->setEnabled(on);
    if (smcol)
        for (const char* key : {"distinct", "analcol", "dupcol"})
            if (sm_tool* t = smcol->tool(key)) t->set_enabled(on);
    const bool access = conn_in_use(sql_window_dbnum) && conns[sql_window_dbnum].dbms_type == "A";
    if (!access)
        if (QAction* a = menu_item("mendistinct")) a->setEnabled(on);
}

void sql_window::column_selected() {
    const int row = lstcol->currentRow();
    if (row == col_index) return;
    lstval->clear();
    col_index = row;
    if (row < 0) return;
    const auto r = static_cast<std::size_t>(row);
    sel_col_name = r < col_list.size() ? col_list[r].col_name : from_q(lstcol->item(row)->text());
    // Past the first 500 entries the type and the panels stay as they were.
    if (row < 500 && r < col_list.size()) {
        const col_info& c = col_list[r];
        col_type = c.col_type;
        statcol[0]->setText(to_q(c.col_name));
        statcol[1]->setText(to_q(get_type_text(c.col_type, c.col_len, c.col_scale)));
        statcol[2]->setText(to_q(replace_all(c.col_remarks, "\r\n", " ")));
    }
    set_col_buttons();
    const bool to_date = col_type.rfind("DATE", 0) == 0 && conn_in_use(sql_window_dbnum) &&
                         conns[sql_window_dbnum].dbms_type == "O";
    if (chktdate && chktdate->isHidden() == to_date) chktdate->setVisible(to_date);
    fill(cmbfunc, column_function_list(sql_window_dbnum, col_type));
}

void sql_window::addcolname_new(const std::string& cname) {
    try {
        ::vyx::addcolname_new(*sv, cname);
        last_list_insert = ",";
        set_undoredo();
        sv->setFocus();
    } catch (const std::exception& e) {
        report_error("add_colname", e);
    }
}

void sql_window::do_paste(const std::string& text, bool always_blank) {
    ::vyx::do_paste(*sv, text, always_blank);
    set_undoredo();
    sv->setFocus();
}

void sql_window::get_tlist(bool usetabid) {
    sel_col_list.clear();
    const std::string tabid = !trim(from_q(txttabid->text())).empty() && usetabid
                                  ? trim(from_q(txttabid->text())) + "."
                                  : "";
    for (int i = 0; i < lstcol->count(); ++i) {
        QListWidgetItem* item = lstcol->item(i);
        if (!item->isSelected()) continue;
        const std::string name =
            tabid + quote_name(user_naming_rules(), sql_window_dbnum, from_q(item->text()));
        sel_col_list = sel_col_list.empty() ? name : sel_col_list + ", " + name;
    }
    if (sel_col_list.empty() && lstcol->currentItem())
        sel_col_list = quote_name(user_naming_rules(), sql_window_dbnum,
                                  from_q(lstcol->currentItem()->text()));
}

std::string sql_window::current_col_name() const {
    const int row = lstcol->currentRow();
    if (row < 0) return "";
    const auto r = static_cast<std::size_t>(row);
    return r < col_list.size() ? col_list[r].col_name : from_q(lstcol->item(row)->text());
}

std::string sql_window::col_text(const std::string& name) const {
    const std::string quoted = quote_name(user_naming_rules(), sql_window_dbnum, name);
    const std::string tabid = trim(from_q(txttabid->text()));
    return chktabid->isChecked() && !tabid.empty() ? tabid + "." + quoted : quoted;
}

void sql_window::list_double_click(QListWidget* list) {
    // Keywords, operators and values go in on a single click.
    if (list != lstcol || !lstcol->currentItem()) return;
    addcolname_new(col_text(current_col_name()));
}

void sql_window::word_clicked(QListWidget* list) {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    const std::string text = from_q(item->text());
    do_paste(list == lstop ? operator_text(text) : text, true);
    listbox_message();
}

void sql_window::listbox_message() {
    if (statsql_label->text().isEmpty())
        statsql().set_text("Note: use File>Edit Keywords to edit the listbox entries");
}

void sql_window::value_clicked() {
    QListWidgetItem* item = lstval->currentItem();
    if (!item) return;
    try {
        const bool to_date = chktdate && !chktdate->isHidden() && chktdate->isChecked();
        do_paste(value_insert_text(sql_window_dbnum, from_q(item->text()), vals_kind, vals_sql_type,
                                   to_date),
                 true);
    } catch (const std::exception& e) {
        // A value that cannot be made a literal is not inserted.
        trace_error("lstval_click", e.what());
    }
}

void sql_window::get_values_command() {
    vals_kind = "V";
    vals_msg_hold = true;
    const list_target list{[this] { lstval->clear(); },
                           [this](const std::string& v) { lstval->addItem(to_q(v)); }};
    vals_sql_type = get_vals(
        sql_window_dbnum, current_col_name(), list, &statsql(),
        [this](bool on) { comabort->setEnabled(on); }, query_table, "", 500, col_type);
}

void sql_window::get_constants_command() {
    vals_kind = "C";
    fill(lstval, column_constant_list(sql_window_dbnum, col_type));
}

void sql_window::column_right_click(const QPoint& pos) {
    if (lstcol->selectedItems().size() >= 2) {
        menlstcol->popup(lstcol->viewport()->mapToGlobal(pos));
        return;
    }
    if (col_type.empty()) {
        statsql().set_text("You must click on a column to select it");
        return;
    }
    fill(cmbfunc, column_function_list(sql_window_dbnum, col_type));
    cmbfunc->show();
    cmbfunc->setFocus();
    cmbfunc->showPopup();
}

void sql_window::function_chosen(int index) {
    if (index < 0) return;
    const std::string tmpl = from_q(cmbfunc->itemText(index));
    addcolname_new(apply_func_template(tmpl, col_text(current_col_name())));
    cmbfunc->setCurrentIndex(-1);
}

void sql_window::add_columns_command() {
    get_tlist(chktabid->isChecked());
    addcolname_new(sel_col_list);
}

void sql_window::show_list_hint(QObject* control) {
    if (txn_label_on) return;
    std::string hint;
    if (control == lstcol) {
        hint = lstcol->selectedItems().size() >= 2
                   ? "Right-click to add the columns to your SQL."
                   : "Double-click to add the column to your SQL. Right-click for sample column "
                     "functions.";
    } else if (control == lstop) {
        hint =
            "Click to add the operator to your SQL. You can edit the Operators with "
            "File>Edit Keywords";
    } else if (control == lstsql) {
        hint = "Click to add to your SQL. You can edit the Keywords with File>Edit Keywords";
    } else if (control == lstval) {
        hint = "Click to add the value to your SQL";
    } else if (control == comconsts) {
        hint = "Get constants of type " + col_type;
    } else if (control == comvals) {
        if (vals_msg_hold) return;
        const std::string table =
            !query_table.empty() && query_table[0] == '(' ? "(expression)" : query_table;
        hint = "Get existing values of " + current_col_name() + " (in " + table + ")";
    } else if (control == chktabid) {
        hint = "Add table-id with column name";
    }
    if (!hint.empty()) Label2->setText(to_q(hint));
}

void sql_window::load_dbs_list() {
    try {
        sm_tool* t = sm ? sm->tool("dbslist") : nullptr;
        if (!t || !t->combo()) return;
        sql_window_cmbdbs_changed = false;
        QComboBox* box = t->combo();
        const QSignalBlocker block(box);
        box->clear();
        // A window on no connection shows none chosen, never another.
        load_dbs_combo(box, sql_window_dbnum);
    } catch (const std::exception& e) {
        report_error("ld_dbs", e);
    }
}

void sql_window::filter_table() {
    try {
        if (check_file_save()) return;
        getcols(query_table, "", "", false);
        if (table_cols.empty()) {
            statsql().set_text("Could not find table " + query_table);
            return;
        }
        // The SELECT of the table as it was looked up, whatever the search
        // window looks up meanwhile.
        std::string text = table_cols.selsql;
        if (!sqlwin_hooks().search_table) return;
        const std::string answer = sqlwin_hooks().search_table(sql_window_dbnum, query_table);
        if (answer.empty()) return;
        if (answer != "*") text += " where " + answer;
        set_text(text);
        set_query("", "");
        ed_goto_end();
        last_list_insert.clear();
    } catch (const std::exception& e) {
        report_error("data_filt", e);
    }
}

void sql_window::where_clause() {
    try {
        if (!sqlwin_hooks().where_dialog) return;
        // The statement's tables, numbered in FROM order.
        std::string list;
        for (std::size_t i = 1; i < query_tables.size(); ++i) {
            const stmt_table t = split_table_entry_text(query_tables[i]);
            if (t.table.empty()) continue;
            list += t.table + '\x01' + t.correl + '\x01' + std::to_string(i) + '\x01';
        }
        if (list.empty() && !query_table.empty())
            list = query_table + '\x01' + query_table_correl + "\x011\x01";
        sqlwin_hooks().where_dialog(sql_window_dbnum, list, *sv);
    } catch (const std::exception& e) {
        report_error("menwhere", e);
    }
}

void sql_window::set_list_pos(int pos) {
    try {
        list_pos = pos;
        if (sqlwin_list_pos != pos) sql_view_changed = true;
        sqlwin_list_pos = pos;
        setup_window();
        if (pos == 0 && cols_pending) {
            const stmt_table t =
                split_table_entry_text(query_tables.size() > 1 ? query_tables[1] : "");
            change_table(t.table, "", "", t.correl);
            std::string c, n;
            if (!get_cols_for_table(t.table, c, n, false)) loadcollist({});
            cols_pending = false;
        }
    } catch (const std::exception& e) {
        report_error("menlistbox_click", e);
    }
}

void sql_window::sort_columns_command() {
    try {
        sort_cols = !sort_cols;
        if (QAction* a = menu_item("mencolsort")) a->setChecked(sort_cols);
        if (sm_tool* t = smcol ? smcol->tool("sort") : nullptr) t->set_checked(sort_cols);
        sort_cols_default = sort_cols;
        std::string c = query_table_owner, n = query_table_name;
        get_cols_for_table(query_table, c, n, true);
    } catch (const std::exception& e) {
        // The order stays switched; the list keeps its entries.
        trace_error("mencolsort", e.what());
    }
}

void sql_window::edit_keywords_command() {
    edit_file(sql_keywords_path());
}

void sql_window::reload_keywords_command() {
    load_keywords();
}

void sql_window::change_font_command() {
    if (sqlwin_hooks().open_options_window)
        sqlwin_hooks().open_options_window(sql_window_dbnum, "synt");
}

void sql_window::column_list_command(bool display) {
    build_table_list(false, display, display || list_pos == 0, true);
    if (!display && list_pos == 1) ss->setCurrentIndex(1);
}

}  // namespace vyx
