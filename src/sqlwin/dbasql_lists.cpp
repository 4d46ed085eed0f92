// The SQL window's lists: keywords and operators, the columns of the
// current table with their functions, values, and the connection list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <exception>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "platform/qt_text.h"
#include "shell/sm_toolbar.h"
#include "sqltext/ident_quote.h"
#include "sqlwin/col_insert.h"
#include "sqlwin/dbasql.h"
#include "sqlwin/sql_editor.h"
#include "sqlwin/sql_lists.h"
#include "sqlwin/sqlwin_state.h"

namespace vyx {
namespace {

// Fills the list boxes of the SQL window and turns a choice in them into text in the editor.
// loadcollist() copies one table slot into col_list and lstcol and clears what belonged to the
// previous column; column_selected() then records the current column, which function_chosen() and
// the column buttons depend on. Double clicks and chosen functions go through addcolname_new() or
// do_paste(), and last_list_insert notes what kind of text a list put in last. The connection
// number dbasql_dbnum decides how names are quoted and which functions are offered.
void fill(QListWidget* list, const std::vector<std::string>& items) {
    list->clear();
    for (const std::string& s : items) list->addItem(to_q(s));
}

// Functions offered around a column when the profile gives none; ":"
// stands for the column.
const std::vector<std::string> builtin_functions = {
    "COUNT(:)", "COUNT(DISTINCT :)", "MAX(:)",   "MIN(:)", "SUM(:)",
    "AVG(:)",   "UPPER(:)",          "LOWER(:)", "TRIM(:)"};

}  // namespace

// Both lists are refilled only after the load has succeeded, so an exception while loading is
// reported and leaves the words already shown.
void dbasql::load_keywords() {
    try {
        const sql_word_lists lists = load_sql_word_lists();
        fill(lstsql, lists.keywords);
        fill(lstop, lists.operators);
    } catch (const std::exception& e) {
        report_error("load_keywords", e);
    }
}

void dbasql::load_lists() {
    const sql_word_lists lists = builtin_sql_word_lists();
    fill(lstsql, lists.keywords);
    fill(lstop, lists.operators);
}

// Slots and the columns in them count from 1. A slot outside 1 to colinfo_slots, such as 0, leaves
// an empty column list but still resets everything else.
void dbasql::loadcollist(int sno) {
    col_list.clear();
    lstcol->clear();
    if (sno >= 1 && sno <= colinfo_slots) {
        const auto s = static_cast<std::size_t>(sno);
        for (int i = 1; i <= colinfo_count[s]; ++i) {
            const col_info& ci = colinfo[s][static_cast<std::size_t>(i)];
            col_list.push_back(ci);
            lstcol->addItem(to_q(ci.col_name));
        }
    }
    for (QPushButton* b : {comvals, comconsts, comex}) b->setEnabled(false);
    // No column is current after a reload. Without this reset function_chosen() would go on
    // wrapping a column of the previous table.
    sql_col_index = -1;
    sel_col_name.clear();
    lstval->clear();
    for (QLabel* p : statcol) p->clear();
    // The functions of the connection's profile, else a few common ones.
    cmbfunc->clear();
    std::vector<std::string> funcs;
    if (conn_in_use(dbasql_dbnum) && valid_group(conns[dbasql_dbnum].profile_group)) {
        const auto g = static_cast<std::size_t>(conns[dbasql_dbnum].profile_group);
        for (int i = 1; i <= prof_func_count[g]; ++i) {
            const prof_func& f = prof_funcs[g][static_cast<std::size_t>(i)];
            if (!f.expr.empty()) funcs.push_back(f.expr);
        }
    }
    // Blank profile entries were skipped above, so a profile holding nothing but blanks also gets
    // the common functions.
    if (funcs.empty()) funcs = builtin_functions;
    for (const std::string& f : funcs) cmbfunc->addItem(to_q(f));
    // A combo box selects its first entry when filled. Index -1 leaves none chosen, and
    // function_chosen() ignores that index.
    cmbfunc->setCurrentIndex(-1);
    set_caption();
    set_col_buttons();
}

void dbasql::set_col_buttons() {
    const bool on = sql_col_index >= 0;
    for (QPushButton* b : {comvals, comconsts, comex}) b->setEnabled(on);
    for (const char* name : {"menanal", "mendup"})
        if (QAction* a = menu_item(name)) a->setEnabled(on);
    // The column toolbar may not exist yet, and a user's toolbar need not hold each key, so both
    // are tested.
    if (smcol)
        for (const char* key : {"distinct", "analcol", "dupcol"})
            if (sm_tool* t = smcol->tool(key)) t->set_enabled(on);
    // For a connection of type "A" the state of the distinct item is left as it is here.
    const bool access = conn_in_use(dbasql_dbnum) && conns[dbasql_dbnum].dbms_type == "A";
    if (!access)
        if (QAction* a = menu_item("mendistinct")) a->setEnabled(on);
}

void dbasql::column_selected() {
    const int row = lstcol->currentRow();
    sql_col_index = row;
    // The row is checked against col_list as well as against -1, so a row without column data
    // gives an empty name.
    sel_col_name = row >= 0 && static_cast<std::size_t>(row) < col_list.size()
                       ? col_list[static_cast<std::size_t>(row)].col_name
                       : "";
    if (row >= 0 && static_cast<std::size_t>(row) < col_list.size()) {
        const col_info& c = col_list[static_cast<std::size_t>(row)];
        statcol[0]->setText(to_q(c.col_name));
        std::string type = c.col_type;
        // The length is shown only when positive: CHAR with length 10 reads "CHAR(10)", while a
        // type with length 0 stays bare.
        if (c.col_len > 0) type += "(" + std::to_string(c.col_len) + ")";
        statcol[1]->setText(to_q(type));
        statcol[2]->setText(to_q(c.col_remarks));
    }
    set_col_buttons();
}

// The free function of the same name does the insertion. Its `::vyx::` prefix is needed because
// the member name hides it here. last_list_insert becomes "," only if the insertion did not throw.
void dbasql::addcolname_new(const std::string& cname) {
    try {
        ::vyx::addcolname_new(*sv, cname);
        last_list_insert = ",";
        set_undoredo();
        sv->setFocus();
    } catch (const std::exception& e) {
        report_error("add_colname", e);
    }
}

void dbasql::do_paste(const std::string& text, bool always_blank) {
    ::vyx::do_paste(*sv, text, always_blank);
    set_undoredo();
    sv->setFocus();
}

// Builds sel_col_list from the selected rows in list order, not in the order they were clicked.
// With table id "t" and usetabid set, rows A and B give "t.A, t.B" where the names need no quotes.
void dbasql::get_tlist(bool usetabid) {
    sel_col_list.clear();
    const std::string tabid = !trim(from_q(txttabid->text())).empty() && usetabid
                                  ? trim(from_q(txttabid->text())) + "."
                                  : "";
    for (int i = 0; i < lstcol->count(); ++i) {
        QListWidgetItem* item = lstcol->item(i);
        if (!item->isSelected()) continue;
        const std::string name = tabid + quote_name(dbasql_dbnum, from_q(item->text()));
        sel_col_list = sel_col_list.empty() ? name : sel_col_list + ", " + name;
    }
    if (sel_col_list.empty() && lstcol->currentItem())
        sel_col_list = quote_name(dbasql_dbnum, from_q(lstcol->currentItem()->text()));
}

void dbasql::list_double_click(QListWidget* list) {
    QListWidgetItem* item = list->currentItem();
    if (!item) return;
    const std::string text = from_q(item->text());
    if (list == lstcol) {
        // Only the column name is quoted; the table id goes in front afterwards, just as the user
        // typed it.
        std::string name = quote_name(dbasql_dbnum, text);
        const std::string tabid = trim(from_q(txttabid->text()));
        if (chktabid->isChecked() && !tabid.empty()) name = tabid + "." + name;
        addcolname_new(name);
        return;
    }
    if (list == lstop) {
        do_paste(operator_text(text), false);
        last_list_insert.clear();
        return;
    }
    do_paste(text, false);
    // A word that ends in an opening bracket is remembered as "(", so that the next insertion can
    // be told it follows one; other words clear the note.
    last_list_insert = !text.empty() && text.back() == '(' ? "(" : "";
}

void dbasql::function_chosen(int index) {
    if (index < 0) return;
    std::string expr = from_q(cmbfunc->itemText(index));
    // With no current column the placeholder is replaced by nothing, so "MAX(:)" becomes "MAX()".
    // The table id is added only to a real column, or a lone "t." would be left. With column NAME
    // and id t the result is "MAX(t.NAME)".
    std::string column = sel_col_name.empty() ? "" : quote_name(dbasql_dbnum, sel_col_name);
    const std::string tabid = trim(from_q(txttabid->text()));
    if (!column.empty() && chktabid->isChecked() && !tabid.empty()) column = tabid + "." + column;
    addcolname_new(replace_all(expr, ":", column));
    // Deselecting lets the same function be picked again as a new choice.
    cmbfunc->setCurrentIndex(-1);
}

void dbasql::load_dbs_list() {
    try {
        sm_tool* t = sm ? sm->tool("dbslist") : nullptr;
        if (!t || !t->combo()) return;
        dbasql_cmbdbs_changed = false;
        QComboBox* box = t->combo();
        // Clearing and refilling would otherwise send selection signals as if the user had
        // switched connection. The blocker lasts to the end of the try block, so it covers
        // setCurrentText() too.
        const QSignalBlocker block(box);
        box->clear();
        for (int i = 1; i <= max_connections; ++i)
            if (conn_in_use(i)) box->addItem(to_q(conns[i].conn_name), i);
        if (conn_in_use(dbasql_dbnum)) box->setCurrentText(to_q(conns[dbasql_dbnum].conn_name));
    } catch (const std::exception& e) {
        report_error("ld_dbs", e);
    }
}

void dbasql::filter_table() {
    try {
        // A true result means the user's text must stay, so nothing is replaced.
        if (check_file_save()) return;
        getcols(query_table, "", "", false);
        if (table_slot == 0 || colinfo_count[static_cast<std::size_t>(table_slot)] == 0) {
            statsql().set_text("Could not find table " + query_table);
            return;
        }
        if (!sqlwin_hooks().search_table) {
            not_available("Search Table");
            return;
        }
        const std::string answer = sqlwin_hooks().search_table(dbasql_dbnum, query_table);
        if (answer.empty()) return;
        std::string text = colinfo_selsql[static_cast<std::size_t>(table_slot)];
        // An answer of "*" asks for all rows and adds no condition. Otherwise the answer is the
        // condition itself: "A = 1" appends " where A = 1". An empty answer has already returned
        // without touching the editor.
        if (answer != "*") text += " where " + answer;
        set_text(text);
        set_query("", "");
        ed_goto_end();
        last_list_insert.clear();
    } catch (const std::exception& e) {
        report_error("data_filt", e);
    }
}

void dbasql::set_list_pos(int pos) {
    list_pos = pos;
    // list_pos belongs to this window, sqlwin_list_pos is shared. The changed flag is raised only
    // on a real difference, so choosing the same position again does not mark the view settings.
    if (sqlwin_list_pos != pos) {
        sqlwin_list_pos = pos;
        sql_view_changed = true;
    }
    setup_window();
    // Column loading can be left pending; it is made up for when position 0 is chosen, using the
    // first table of the list.
    if (pos == 0 && cols_pending && lsttab->count() > 0) {
        lsttab->setCurrentIndex(0);
        table_chosen(0);
    }
}

void dbasql::sort_columns_command() {}
void dbasql::edit_keywords_command() {}
void dbasql::reload_keywords_command() {}
void dbasql::change_font_command() {}
void dbasql::column_list_command(bool) {}
void dbasql::listbox_message() {}

}  // namespace vyx
