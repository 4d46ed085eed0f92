/*
 * Shows the profile tables of one database group in a window: menu entries in three grids and one
 * query in a form beneath them. The query number box is the hub: choosing a grid row writes the
 * row's query number there, and the change of text loads the query from the tables. A row of the
 * first grid also fills the other two from its menu set. The SQL can be passed on to an SQL
 * window, and the group's profile can be written to a chosen file.
 */
#include "explorer/customise_profile_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "connect/profile_tables.h"
#include "connect/profile_writer.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "sqlwin/sql_window.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

constexpr int query_boxes = 12;

// A number of the profile; 0 shows as an empty cell.
std::string num_cell(int n) {
    return n == 0 ? "" : std::to_string(n);
}

platform::grid_widget* make_grid(QWidget* parent, const char* headings, const char* widths,
                                 int rows) {
    auto* g = new platform::grid_widget(parent);
    grid_init_styles(g->model(), true, true);
    grid_set_columns(g->model(), headings, widths, false);
    g->model().set_row_count(rows);
    return g;
}

}  // namespace

// dbgroup_in must be a valid group number, since it goes straight into the indexes of the profile
// tables. dbnum_in is the connection that copy_to_sql_window hands to the SQL window.
customise_profile_window::customise_profile_window(int dbnum_in, int dbgroup_in, QWidget* parent)
    : QWidget(parent, Qt::Window), dbnum(dbnum_in), dbgroup(dbgroup_in) {
    setObjectName("dbaconfig");
    // Closing deletes the window, and the QPointer in show_profile_editor then becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    form_init(this, "dbaconfig");
    setWindowTitle(tr("Customise Config File"));
    // Must come before the loading below, which writes into the widgets made here.
    build_controls();
    try {
        platform::grid_model& m1 = sgmenu1->model();
        // 25 is the row count build_controls gave this grid; the table's own limit is checked
        // beside it so that neither is overrun. Rows and columns of the grid count from 1, hence c
        // + 1.
        for (int i = 1; i <= 25 && i <= max_menu1_entries; ++i) {
            const prof_menu1_entry& e = prof_query_list[dbgroup][i];
            const std::string cells[] = {e.caption,  num_cell(e.query), num_cell(e.menu_set),
                                         e.obj_type, e.schema_flag,     e.showif};
            for (int c = 0; c < 6; ++c) m1.set_cell(i, c + 1, cells[c]);
        }
        cmbmenu3->clear();
        for (int s = 1; s <= max_menu3_blocks; ++s)
            if (!prof_menu3[dbgroup][s].title.empty())
                cmbmenu3->addItem(to_q(prof_menu3[dbgroup][s].title), s);
        sgmenu1->apply_appearance();
    } catch (const std::exception& e) {
        report_error("Form_Load", e);
    }
}

void customise_profile_window::build_controls() {
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    bar->addAction(tr("&Close"), this, &QWidget::close);
    close_on_escape(this);
    bar->addAction(tr("&Generate Config File"), this, [this] { generate_config_file(); });
    add_help_menu(bar, this, 55);

    auto* top = new QHBoxLayout;
    auto* f1 = new QGroupBox(tr("Menu1 entries"), this);
    auto* l1 = new QVBoxLayout(f1);
    sgmenu1 =
        make_grid(f1, "Caption,Query,Menu Set,Type,Schema,Showif", "1500,800,800,800,800,800", 25);
    l1->addWidget(sgmenu1);
    top->addWidget(f1, 3);

    frmmenu2 = new QGroupBox(tr("Menu2 entries"), this);
    auto* l2 = new QVBoxLayout(frmmenu2);
    auto* t2 = new QHBoxLayout;
    t2->addWidget(new QLabel(tr("Title"), frmmenu2));
    txt2title = new QLineEdit(frmmenu2);
    t2->addWidget(txt2title);
    l2->addLayout(t2);
    sgmenu2 = make_grid(frmmenu2, "Caption,Query,ObjType,Showif", "2000,800,1000,800", 30);
    l2->addWidget(sgmenu2);
    top->addWidget(frmmenu2, 3);

    frmmenu3 = new QGroupBox(tr("Menu3 entries"), this);
    auto* l3 = new QVBoxLayout(frmmenu3);
    auto* t3 = new QHBoxLayout;
    t3->addWidget(new QLabel(tr("Title"), frmmenu3));
    cmbmenu3 = new QComboBox(frmmenu3);
    t3->addWidget(cmbmenu3, 1);
    t3->addWidget(new QLabel(tr("Types"), frmmenu3));
    txt3type = new QLineEdit(frmmenu3);
    t3->addWidget(txt3type);
    t3->addWidget(new QLabel(tr("Flag"), frmmenu3));
    txt3flag = new QLineEdit(frmmenu3);
    txt3flag->setMaximumWidth(40);
    t3->addWidget(txt3flag);
    l3->addLayout(t3);
    sgmenu3 =
        make_grid(frmmenu3, "Caption,Query,PopMenu,ObjType,ShowIf", "1800,800,800,1000,800", 40);
    l3->addWidget(sgmenu3);
    top->addWidget(frmmenu3, 4);
    outer->addLayout(top, 3);

    auto* fq = new QGroupBox(tr("Query"), this);
    auto* lq = new QGridLayout(fq);
    // Stores the new line edit in the member passed by reference and also returns it, so one call
    // can set the member and place it in the layout. Width 0 sets no limit.
    const auto box = [fq](QLineEdit*& b, int width) {
        b = new QLineEdit(fq);
        if (width > 0) b->setMaximumWidth(width);
        return b;
    };
    lq->addWidget(new QLabel(tr("Query"), fq), 0, 0);
    lq->addWidget(box(txtqueryno, 60), 0, 1);
    lq->addWidget(new QLabel(tr("Type"), fq), 0, 2);
    lq->addWidget(box(txtqtype, 40), 0, 3);
    lq->addWidget(new QLabel(tr("Title"), fq), 0, 4);
    lq->addWidget(box(txttitle, 0), 0, 5);
    lq->addWidget(new QLabel(tr("Parm Type"), fq), 0, 6);
    lq->addWidget(box(txtptype, 40), 0, 7);
    txtsql = new QPlainTextEdit(fq);
    lq->addWidget(txtsql, 1, 0, 1, 8);
    auto* cols = new QGridLayout;
    cols->addWidget(new QLabel(tr("Column"), fq), 0, 0);
    cols->addWidget(new QLabel(tr("Width"), fq), 1, 0);
    for (int i = 0; i < query_boxes; ++i) {
        txtcoltitle[i] = new QLineEdit(fq);
        txtcollen[i] = new QLineEdit(fq);
        cols->addWidget(txtcoltitle[i], 0, i + 1);
        cols->addWidget(txtcollen[i], 1, i + 1);
    }
    lq->addLayout(cols, 2, 0, 1, 8);
    lq->addLayout(
        button_row(fq, {row_button{tr("Copy to SQL window"), [this] { copy_to_sql_window(); }},
                        row_button{tr("Next unused"), [this] { next_unused(); }},
                        row_button{tr("Copy from"), [this] { copy_from(); }}, row_stretch}),
        3, 0, 1, 8);
    outer->addWidget(fq, 2);

    // textChanged fires for setText as well as for typing, and the window relies on this: the
    // grids show a query just by writing its number into the box.
    connect(txtqueryno, &QLineEdit::textChanged, this, [this] { query_number_changed(); });
    connect(cmbmenu3, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { load_menu3(index + 1); });
    connect(sgmenu1, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) { show_menu1_row(sgmenu1->model().current_row()); });
    // Both grids hold the query number in column 2, so one handler serves them. g is captured by
    // value because each connection must keep its own grid after the loop has ended.
    for (platform::grid_widget* g : {sgmenu2, sgmenu3})
        connect(g, &platform::grid_widget::row_col_change, this,
                [this, g](std::int32_t, std::int32_t) {
                    const platform::grid_model& m = g->model();
                    if (m.current_row() >= 1)
                        txtqueryno->setText(to_q(std::string(m.cell(m.current_row(), 2))));
                });
    resize(1150, 760);
}

void customise_profile_window::show_menu1_row(int row) {
    if (row < 1 || row > max_menu1_entries) return;
    try {
        const prof_menu1_entry& e = prof_query_list[dbgroup][row];
        txtqueryno->setText(to_q(num_cell(e.query)));
        const int s = e.menu_set;
        // The set number is an index into prof_menu2, so it is checked first. An entry without a
        // menu set ends here, and the Menu2 and Menu3 parts keep what they showed before.
        if (s < 1 || s > max_menu2_blocks) return;
        load_menu3(s);
        frmmenu2->setTitle(tr("Menu2 entries for menu set ") + QString::number(s));
        const prof_menu2_block& b = prof_menu2[dbgroup][s];
        txt2title->setText(to_q(b.title));
        platform::grid_model& m2 = sgmenu2->model();
        // Empty items are written too, which clears what a longer set left in the grid.
        for (int k = 1; k <= 30 && k <= max_menu2_items; ++k) {
            const std::string cells[] = {b.captions[k], num_cell(b.queries[k]), b.obj_types[k],
                                         b.showifs[k]};
            for (int c = 0; c < 4; ++c) m2.set_cell(k, c + 1, cells[c]);
        }
        sgmenu2->apply_appearance();
        if (s <= 10 && s <= cmbmenu3->count()) cmbmenu3->setCurrentIndex(s - 1);
    } catch (const std::exception& ex) {
        report_error("sgmenu1_RowColChange", ex);
    }
}

void customise_profile_window::load_menu3(int set) {
    if (set < 1 || set > max_menu3_blocks) return;
    const prof_menu3_block& b = prof_menu3[dbgroup][set];
    std::string types;
    for (int i = 1; i <= 5 && !b.obj_types[i].empty(); ++i)
        types += (types.empty() ? "" : ",") + b.obj_types[i];
    txt3type->setText(to_q(types));
    txt3flag->setText(to_q(b.marker));
    platform::grid_model& m3 = sgmenu3->model();
    for (int k = 1; k <= 40 && k <= max_menu3_items; ++k) {
        // Queries are texts in this table, not numbers as in the other two. Zero shows as an empty
        // cell, and text that is no number is shown as it stands. is_numeric_text must come first
        // because std::stod throws on text it cannot convert.
        const std::string q =
            is_numeric_text(b.queries[k]) && std::stod(b.queries[k]) == 0 ? "" : b.queries[k];
        const std::string cells[] = {b.captions[k], q, num_cell(b.pop_menus[k]), b.item_types[k],
                                     b.showifs[k]};
        for (int c = 0; c < 5; ++c) m3.set_cell(k, c + 1, cells[c]);
    }
    m3.set_current(0, 0);
    sgmenu3->apply_appearance();
    frmmenu3->setTitle(tr("Menu3 entries for menu set ") + QString::number(set));
}

void customise_profile_window::query_number_changed() {
    const std::string text = trim(from_q(txtqueryno->text()));
    if (!is_numeric_text(text)) return;
    // Stays a double until the range is checked, since casting a number too large for int would be
    // undefined.
    const double n = std::stod(text);
    if (n < 1) {
        // The corrected text fires textChanged again, and that nested call shows the query, so
        // this one just returns. Typing 0 ends with "1" in the box and query 1 in the form.
        txtqueryno->setText("1");
        return;
    }
    if (n > max_prof_queries) {
        txtqueryno->setText(QString::number(max_prof_queries));
        return;
    }
    current_query = static_cast<int>(n);
    show_query(current_query);
}

// Fills the form only; the number box and current_query stay as they are, which copy_from depends
// on.
void customise_profile_window::show_query(int q) {
    const prof_query& p = prof_queries[dbgroup][q];
    txtqtype->setText(to_q(p.kind));
    txttitle->setText(to_q(p.title));
    txtsql->setPlainText(to_q(p.sql));
    txtptype->setText(to_q(trim(p.kind2)));
    for (int i = 0; i < query_boxes; ++i) {
        // Boxes count from 0 and columns from 1. For a query with 2 columns, boxes 0 and 1 are
        // filled and the rest emptied, so no heading of the previous query stays behind.
        const bool has = i < p.col_count && i + 1 <= max_query_cols;
        txtcoltitle[i]->setText(has ? to_q(p.cols[i + 1].heading) : QString());
        txtcollen[i]->setText(has ? to_q(num_cell(p.cols[i + 1].width)) : QString());
    }
}

// Takes the first query after the current one that has no SQL. Lower numbers are not tried, and
// when none is left the window does not change.
void customise_profile_window::next_unused() {
    for (int q = current_query + 1; q <= max_prof_queries; ++q) {
        if (!prof_queries[dbgroup][q].sql.empty()) continue;
        // The change of text loads the empty query into the form and moves current_query on, so
        // type and title must be set afterwards or they would be overwritten.
        txtqueryno->setText(QString::number(q));
        txtqtype->setText("M");
        txttitle->setText(tr("Title"));
        return;
    }
}

void customise_profile_window::copy_from() {
    const std::optional<std::string> answer =
        current_host().input_box("Enter the query to wish to copy from", "", "");
    if (!answer || !is_numeric_text(trim(*answer))) return;
    const double n = std::stod(trim(*answer));
    if (n < 1 || n > max_prof_queries) return;
    // Called directly instead of through the number box, so the other query's contents appear
    // under the number already chosen, for example by next_unused.
    show_query(static_cast<int>(n));
}

void customise_profile_window::copy_to_sql_window() {
    main_window* mdi = main_mdi();
    auto* w = mdi ? dynamic_cast<sql_window*>(mdi->getsqlform(false, true)) : nullptr;
    // Nothing happens when there is no main window, when the window returned is not a sql_window,
    // or when it reports that it keeps its text.
    if (!w || w->keeps_its_text()) return;
    // The SQL is taken from the text box, so changes typed there go along.
    w->setvars(from_q(txtsql->toPlainText()), dbnum, "", "", "", "", "", false, true);
    w->show();
    w->setFocus();
}

void customise_profile_window::generate_config_file() {
    int filter = 2;
    const std::string path = choose_save_file(
        prof_hdr[dbgroup].cfg_file, "All Files (*.*)|*.*|Config Files (*.cfg)|*.cfg", filter, "");
    if (path.empty()) return;
    if (fileexists(path) && ask("Overwrite contents of " + path + "?", msg_buttons::ok_cancel,
                                msg_answer::cancel) != msg_answer::ok)
        return;
    // An empty result means the file was written; otherwise it is the reason shown to the user.
    const std::string err = write_profile(dbgroup, path);
    if (!err.empty()) {
        msgbox("Error writing file " + path + "\r\n" + err);
        return;
    }
    msgbox("Config file save to file " + path);
}

void show_profile_editor(int dbnum, int dbgroup) {
    // A QPointer becomes null when its window is deleted, so a later call makes a new window
    // instead of using a dangling pointer.
    static QPointer<customise_profile_window> open;
    if (open && open->dbgroup != dbgroup) open->close();
    if (!open) {
        open = new customise_profile_window(dbnum, dbgroup, main_form());
    }
    // A window that is already open may have been made for another connection, so it takes over
    // the caller's number before copy_to_sql_window uses it again.
    open->dbnum = dbnum;
    open->showNormal();
    open->raise();
    open->activateWindow();
}

}  // namespace vyx

#include "moc_customise_profile_window.cpp"
