/*
 * Lets the user set up a comparison of two tables or queries, runs it and shows the paired rows in
 * two linked grids. opts_to_controls fills the boxes from the shared datacomp_opts, and
 * controls_to_opts checks them and copies them back before a compare, a save or a view of the
 * options. compare() passes the options to compare_data with the grids as receiver, then notes the
 * script written and its connection; a later change of a choice drops that note. The flags busy,
 * loading_options and syncing_grids hold back handlers while the program itself changes controls.
 */
#include "compare/data_compare_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "catalog/catalog_state.h"
#include "compare/compare_detail_window.h"
#include "compare/data_compare.h"
#include "compare/datacomp_grids.h"
#include "compare/datacomp_options.h"
#include "compare/datacomp_values.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/pick_values.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "loader/load_options.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/main_window.h"
#include "shell/qt_host.h"
#include "sqltext/ident_quote.h"
#include "sqltext/view_as.h"
#include "stmttools/run_window.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_kinds.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/grid_helpers.h"
#include "window_kit/run_scope.h"
#include "window_kit/shared_menus.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// The one open window, or null. show_data_compare_window sets it and the destructor clears it, so
// a caller must test it for null before use.
data_compare_window* the_data_compare_window = nullptr;

// The window's place is remembered under "datacomp" in this slot: inside
// the workspace (mode 2) for a child of the main window, else on the screen.
constexpr int data_compare_slot = 25;
// Judged by the present parent, so the answer changes once the main window has taken the window in
// as a child. Ask for it after add_child, not before.
int place_mode(const QWidget* w) {
    return qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? 2 : 3;
}

QLineEdit* line_edit(QWidget* parent) {
    return new QLineEdit(parent);
}

// A box with its "..." button on the right.
QWidget* with_button(QWidget* parent, QWidget* box, QPushButton*& button) {
    // The row takes over the box: adding it to the layout makes the row its parent. The new button
    // is handed back through the reference, for the caller to connect.
    auto* row = new QWidget(parent);
    // One line high: the form gives its spare height to the query box.
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(box, 1);
    button = new QPushButton(QStringLiteral("..."), row);
    // As wide as its three dots plus 16 pixels, measured in the button's own font, so that the box
    // keeps the rest of the line.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    h->addWidget(button);
    return row;
}

// A control with a note on its right.
QWidget* beside(QWidget* parent, QWidget* control, const QString& note) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(control);
    h->addWidget(new QLabel(note, row));
    h->addStretch(1);
    return row;
}

// A file box with its "..." and "View" buttons on the right.
QWidget* file_row(QWidget* parent, QLineEdit* box, QPushButton*& choose, QPushButton*& view) {
    QWidget* row = with_button(parent, box, choose);
    // Added after the "..." button, through the layout that with_button gave the row; the box
    // keeps its stretch, so the two buttons stay at the right edge.
    view = new QPushButton(QObject::tr("View"), row);
    row->layout()->addWidget(view);
    return row;
}

// A whole number of a box: the number, or the message for its caption.
bool box_number(const QLineEdit* box, long long max, long long& out) {
    // An empty box counts as 0, which the row and difference limits use for "no limit". Signs,
    // decimal points and inner blanks are refused: "-5" and "1 000" both fail, while " 250 " gives
    // 250.
    const std::string t = trim_blanks(from_q(box->text()));
    if (t.empty()) {
        out = 0;
        return true;
    }
    for (char c : t)
        if (c < '0' || c > '9') return false;
    // Ten digits at most, so that std::stoll cannot overflow and throw: the largest text let
    // through, 9999999999, fits a long long. The range is tested afterwards: with a max of
    // 2147483647, "2147483648" is parsed and then refused.
    if (t.size() > 10) return false;
    out = std::stoll(t);
    return out <= max;
}

}  // namespace

data_compare_window::data_compare_window(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbadatacomp");
    setWindowTitle(tr("Data Compare"));
    auto* top = new QVBoxLayout(this);
    ss = new QTabWidget(this);
    auto* tables = new QWidget(ss);
    auto* tgrid = new QGridLayout(tables);
    const char* captions[2] = {"Compare", "Compare to"};
    // Side 0 is "Compare" and side 1 is "Compare to" in every array of controls and in
    // datacomp_opts.side; the message texts call them table 1 and table 2.
    for (int s = 0; s < 2; ++s) {
        auto* box = new QGroupBox(tr(captions[s]), tables);
        auto* form = new QFormLayout(box);
        cmbdbs[s] = new QComboBox(box);
        txttab[s] = line_edit(box);
        chkquery[s] = new QCheckBox(tr("Query"), box);
        txtquery[s] = new QPlainTextEdit(box);
        txtquery[s]->setToolTip(tr("Your query MUST return rows in the Unique Key order"));
        // The filter reports when the query box loses the focus, since QPlainTextEdit has no
        // editingFinished signal as the line edits have.
        txtquery[s]->installEventFilter(this);
        txtpk[s] = line_edit(box);
        txtfilter[s] = line_edit(box);
        form->addRow(tr("Database"), cmbdbs[s]);
        form->addRow(tr("Table"), with_button(box, txttab[s], comsel[s]));
        form->addRow(chkquery[s], txtquery[s]);
        form->addRow(tr("Unique Key"), with_button(box, txtpk[s], compksel[s]));
        form->addRow(tr("Filter Rows"), txtfilter[s]);
        // ":" stands for a character key column in the ORDER BY the
        // compare builds, as in upper(:).
        txtorder[s] = line_edit(box);
        txtorder[s]->setToolTip(tr("Order By mask: \":\" stands for each character key column"));
        form->addRow(tr("Order By mask"), txtorder[s]);
        tgrid->addWidget(box, 0, s);
        // Runs on every change of the tick, also one made by opts_to_controls, so the enabled
        // boxes always agree with it. The handler of clicked further down runs for the user's
        // click alone.
        connect(chkquery[s], &QCheckBox::toggled, this, [this, s](bool on) {
            txtquery[s]->setEnabled(on);
            txttab[s]->setEnabled(!on);
            txtfilter[s]->setEnabled(!on);
        });
        // A new check box is unticked already, so setting it to false alone would emit nothing.
        // Ticking it first makes toggled run for both states and leaves the query box disabled and
        // the table boxes enabled.
        chkquery[s]->setChecked(true);
        chkquery[s]->setChecked(false);
        // The user switching between table and query changes the source, so its columns are read
        // again and the old key is dropped. It hangs on clicked, which setChecked does not emit;
        // with toggled, loading stored options would wipe their key.
        connect(chkquery[s], &QCheckBox::clicked, this, [this, s] {
            load_sgcols(s);
            txtpk[s]->clear();
            set_sgcols_style();
        });
        connect(comsel[s], &QPushButton::clicked, this, [this, s] { choose_table(s); });
        connect(compksel[s], &QPushButton::clicked, this, [this, s] { choose_key(s); });
        connect(cmbdbs[s], &QComboBox::currentIndexChanged, this,
                [this, s] { changed_database(s); });
        if (s == 0)
            // The title names the connection compared, as the windows of
            // one connection do.
            connect(cmbdbs[s], &QComboBox::currentTextChanged, this, [this](const QString& name) {
                setWindowTitle(name.isEmpty() ? tr("Data Compare") : tr("Data Compare - ") + name);
            });
        connect(txttab[s], &QLineEdit::editingFinished, this, [this, s] {
            // editingFinished also comes when the focus merely leaves the box. Without this test,
            // tabbing through would look the table up again; setText clears the modified mark, so
            // names put in by the program do not count as typed.
            if (!txttab[s]->isModified()) return;
            txttab[s]->setModified(false);
            changed_table(s, true);
            // The box shows the name as statements will use it.
            const int dbnum = find_dbs(from_q(cmbdbs[s]->currentText()));
            if (dbnum > 0)
                txttab[s]->setText(
                    to_q(quote_typed_table(user_naming_rules(), dbnum, from_q(txttab[s]->text()))));
        });
    }
    tgrid->setRowStretch(1, 1);
    ss->addTab(tables, tr("Tables"));
    // Called once the page has its controls, because it connects the children that exist at that
    // moment. A control added to the page later would not make the window forget its script.
    forget_script_on_change(tables);

    auto* options = new QWidget(ss);
    auto* oform = new QFormLayout(options);
    auto* gen = new QGroupBox(tr("Generate Script"), options);
    auto* genl = new QVBoxLayout(gen);
    optgen[0] = new QRadioButton(tr("None"), gen);
    optgen[1] = new QRadioButton(
        tr("To make the \"Compare\" table the same as the \"Compare to\" table"), gen);
    optgen[2] = new QRadioButton(
        tr("To make the \"Compare to\" table the same as the \"Compare\" table"), gen);
    // The three buttons share one parent, which makes them exclusive in Qt. Their index is the
    // genscript value: 0 for none, 1 to change the "Compare" table, 2 to change the "Compare to"
    // table.
    for (QRadioButton* b : optgen) genl->addWidget(b);
    optgen[0]->setChecked(true);
    oform->addRow(gen);
    txtgenfile = line_edit(options);
    oform->addRow(tr("Script file"), file_row(options, txtgenfile, comfsel[0], comviews));
    chksepfiles =
        new QCheckBox(tr("Generate Updates, Inserts, Deletes to separate files"), options);
    oform->addRow(chksepfiles);
    const char* sep_captions[3] = {"Updates", "Inserts", "Deletes"};
    // The file buttons share one array: 0 is the script, 1 the report, 2 to 4 the updates, inserts
    // and deletes, and 5 the difference file. Hence i + 2 here, while the "View" buttons of these
    // three count from 0.
    for (std::size_t i = 0; i < 3; ++i) {
        txtgensep[i] = line_edit(options);
        oform->addRow(tr(sep_captions[i]),
                      file_row(options, txtgensep[i], comfsel[i + 2], comsepview[i]));
    }
    chkrpt = new QCheckBox(tr("Generate batch report"), options);
    txtrptfile = line_edit(options);
    oform->addRow(chkrpt, file_row(options, txtrptfile, comfsel[1], combview));
    chkrptshow = new QCheckBox(tr("Show report when compare completes"), options);
    oform->addRow(chkrptshow);
    chkshowdiff = new QCheckBox(tr("Only show rows that are different"), options);
    chkblobs = new QCheckBox(tr("Compare full LOB values"), options);
    // Ticked: texts and keys compared without regard to case (the option
    // "case" off).
    chkcase = new QCheckBox(tr("Ignore case"), options);
    chknulls = new QCheckBox(tr("Treat zero-length strings as nulls"), options);
    chkappend = new QCheckBox(tr("Append to Script / Report files"), options);
    chktstamp = new QCheckBox(tr("Ignore diff in timestamp scale"), options);
    for (QCheckBox* c : {chkshowdiff, chkblobs, chkcase, chknulls, chkappend, chktstamp})
        oform->addRow(c == chkcase ? beside(options, chkcase,
                                            tr("(texts that differ only in case "
                                               "count as equal)"))
                                   : c);
    txtmaxrows = line_edit(options);
    txtmaxdiffs = line_edit(options);
    oform->addRow(tr("Max rows (0 for all)"), txtmaxrows);
    oform->addRow(tr("Stop after differences"), txtmaxdiffs);
    chktwopass = new QCheckBox(tr("Use two pass compare"), options);
    oform->addRow(chktwopass);
    txtdelay = line_edit(options);
    // Room for six digits plus 16 pixels of margin; the largest delay accepted, 32767, has five.
    txtdelay->setMaximumWidth(txtdelay->fontMetrics().horizontalAdvance(QStringLiteral("000000")) +
                              16);
    oform->addRow(tr("Delay between first and second passes"),
                  beside(options, txtdelay, tr("secs (0 for no delay)")));
    chkgendiff = new QCheckBox(tr("Generate difference file"), options);
    txtdifffile = line_edit(options);
    oform->addRow(chkgendiff, file_row(options, txtdifffile, comfsel[5], cpmdiffview));
    connect_option_events();
    forget_script_on_change(options);
    auto* scroll = new QScrollArea(ss);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(options);
    ss->addTab(scroll, tr("Options"));
    // Has to come before opts_to_controls at the end of the constructor, which fills the column
    // grids of this tab.
    QWidget* columns = build_columns_tab();
    ss->addTab(columns, tr("Columns"));
    forget_script_on_change(columns);

    auto* results = new QWidget(ss);
    auto* rl = new QHBoxLayout(results);
    auto* split = new QSplitter(results);
    for (int s = 0; s < 2; ++s) {
        sg[s] = new platform::grid_widget(split);
        split->addWidget(sg[s]);
        define_compare_styles(sg[s]->model());
        // A double click opens the pair of values in the detail window; the single click that
        // comes with it has already shown the other side's value in the status line.
        connect(sg[s], &platform::grid_widget::double_click, this, [this, s] {
            const platform::grid_model& m = sg[s]->model();
            show_detail(s, m.current_row(), m.current_col());
        });
        connect(sg[s], &platform::grid_widget::click, this, [this, s] { inspect_cell(s); });
        connect(sg[s], &platform::grid_widget::row_col_change, this,
                [this, s](std::int32_t, std::int32_t) {
                    // Moves made by the program are left out: syncing_grids marks the other grid
                    // being placed, and busy marks the compare filling the grids. Otherwise each
                    // grid would answer the other's move, and each added row could overwrite the
                    // progress text.
                    if (syncing_grids || busy) return;
                    follow_row(s);
                    // Passed as not clicked, so walking through the rows with the arrow keys does
                    // not open a message box for each pair of long values.
                    inspect_cell(s, false);
                });
        // The last grid that had the focus is the one that Copy, Select all, Print and the popup
        // menu work on.
        connect(sg[s], &platform::grid_widget::got_focus, this, [this, s] { cur_grid = s; });
        connect(sg[s], &platform::grid_widget::mouse_down, this,
                [this, s](int button, int, int, int) {
                    if (button == 2) grid_popup(s);
                });
        connect(sg[s], &platform::grid_widget::key_down, this, [this, s](int key, int) {
            if (key == Qt::Key_Menu) grid_popup(s);
        });
        // The grid's own handler has read the new place by the time this runs.
        for (QScrollBar* bar : sg[s]->findChildren<QScrollBar*>())
            connect(bar, &QScrollBar::valueChanged, this, [this, s] { sync_scroll(s); });
    }
    rl->addWidget(split);
    ss->addTab(results, tr("Results"));
    top->addWidget(ss, 1);
    // Connected after the tabs are added, as adding the first one already changes the current tab.
    // The constructor calls tab_switch itself once everything exists.
    connect(ss, &QTabWidget::currentChanged, this, [this] { tab_switch(); });

    comcompare = new QPushButton(tr("Compare"), this);
    comabort = new QPushButton(tr("Abort"), this);
    comview = new QPushButton(tr("View Script"), this);
    comrun = new QPushButton(tr("Run Script"), this);
    comexit = new QPushButton(tr("Close"), this);
    top->addLayout(button_row(this, {comcompare, comabort, comview, comrun, row_stretch, comexit}));
    comabort->setEnabled(false);
    comview->setEnabled(false);
    comrun->setEnabled(false);
    statmsg = new QLabel(this);
    statmsg->setWordWrap(true);
    top->addWidget(statmsg);
    status_ = std::make_unique<label_status>(statmsg);
    // A long status text is read whole in the viewer.
    view_text_on_click(
        statmsg, main_form(), [this] { return from_q(statmsg->text()); }, 30, false);
    build_menus();
    top->setMenuBar(findChild<QMenuBar*>());
    connect(comcompare, &QPushButton::clicked, this, [this] { compare(); });
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    connect(comview, &QPushButton::clicked, this, [this] { view_script(); });
    connect(comrun, &QPushButton::clicked, this, [this] { run_script(); });
    connect(comexit, &QPushButton::clicked, this, &QWidget::close);
    // The lists of connections are filled before the options are shown, because opts_to_controls
    // finds each side's connection by its name in the list.
    for (int s = 0; s < 2; ++s) load_dbs_combo(cmbdbs[s], 0);
    opts_to_controls();
    tab_switch();
    resize(1000, 700);
}

data_compare_window::~data_compare_window() {
    // The grids are child widgets and still exist while this body runs; Qt deletes them later, in
    // the base destructor. The file paths are in their cells, so this is the last moment to read
    // them.
    drop_lob_files();
    if (the_data_compare_window == this) the_data_compare_window = nullptr;
}

void data_compare_window::build_menus() {
    auto* bar = new QMenuBar(this);
    // In the workspace the main window's bar shows these menus.
    register_menus(this, bar);
    QAction* close = bar->addAction(tr("&Close"));
    QMenu* file = bar->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("Open Compare Options"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    menu_set_picture(open, "open");
    QAction* save = file->addAction(tr("Save Compare Options"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu_set_picture(save, "save");
    QAction* view = file->addAction(tr("View Compare Options"));
    file->addSeparator();
    QAction* print = file->addAction(tr("Print Grid"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(print, "print");
    QMenu* edit = bar->addMenu(tr("&Edit"));
    QAction* select_all = edit->addAction(tr("Select all"));
    select_all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mencopy = edit->addAction(tr("Copy"));
    mencopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    menu_set_picture(mencopy, "copy");
    mennonmatch = bar->addAction(tr("&Find non-matching row"));
    mennonmatch->setShortcut(QKeySequence(Qt::Key_F3));
    QAction* options = bar->addAction(tr("&Options"));
    add_help_menu(bar, this, 56);
    // The keys work wherever the focus is in the window.
    for (QAction* a : {open, save, print, select_all, mencopy, mennonmatch}) addAction(a);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(print, &QAction::triggered, this, [this] {
        // The side's source names the printed grid.
        const auto i = static_cast<std::size_t>(cur_grid);
        print_grid_data(this, sg[i]->model(), sgcols[i]->model().appearance().caption);
    });
    connect(select_all, &QAction::triggered, this, [this] {
        platform::grid_model& g = sg[static_cast<std::size_t>(cur_grid)]->model();
        // The range is first row, last row, first column, last column, counted from 1, so the
        // heading row is not part of the selection.
        g.set_selection({{1, g.row_count(), 1, g.col_count()}});
    });
    connect(mencopy, &QAction::triggered, this, [this] {
        grid_copy_cells(sg[static_cast<std::size_t>(cur_grid)]->model(), status_.get(), this, false,
                        false);
    });
    connect(mennonmatch, &QAction::triggered, this, [this] { find_non_matching(); });
    connect(options, &QAction::triggered, this, [this] {
        // The Options window opens for the connection of the first side; the other side's
        // connection plays no part in it.
        open_window("dbaoptions", window_request{"", find_dbs(from_q(cmbdbs[0]->currentText()))});
    });
    connect(open, &QAction::triggered, this, [this] {
        int filter = 1;
        const std::string path =
            choose_open_file(datacomp_spec_file, "Text (*.txt)|*.txt|All Files (*.*)|*.*", filter,
                             "Open Compare Options");
        if (path.empty()) return;
        const std::string msg = open_spec(path);
        if (!msg.empty()) msgbox(msg, msg_icon::warning);
    });
    connect(save, &QAction::triggered, this, [this] {
        int filter = 1;
        const std::string path =
            choose_save_file(datacomp_spec_file, "Text (*.txt)|*.txt|All Files (*.*)|*.*", filter,
                             "Save Compare Options");
        if (path.empty()) return;
        const std::string msg = save_spec(path);
        if (!msg.empty()) msgbox(msg, msg_icon::warning);
    });
    connect(view, &QAction::triggered, this, [this] {
        // The text comes from the boxes as they stand now, not from the last stored state. This
        // also stores them, and an incomplete setup gives the check's message in place of a
        // listing.
        const std::string msg = controls_to_opts();
        if (!msg.empty()) {
            msgbox(msg);
            return;
        }
        std::string spec = build_datacomp_spec(datacomp_opts);
        show_msgbox(spec, this, "Compare Options", true, false, false, false, nullptr, true,
                    find_dbs(from_q(cmbdbs[0]->currentText())));
    });

    mengrid = new QMenu(tr("Grid"), this);
    QAction* view_cell = mengrid->addAction(tr("View"));
    connect(view_cell, &QAction::triggered, this, [this] {
        const platform::grid_model& m = sg[static_cast<std::size_t>(cur_grid)]->model();
        show_detail(cur_grid, m.current_row(), m.current_col());
    });
    xx = mengrid->addSeparator();
    // Both the separator and the View As menu start hidden; grid_popup shows them when it first
    // meets a cell whose long value is in a file.
    xx->setVisible(false);
    menvas = mengrid->addMenu(tr("View As"));
    menvas->menuAction()->setVisible(false);
    // Entries count from 1 up to max_view_as and the array is indexed by the same number, so slot
    // 0 stays unused. The action passes its number to view_as.
    for (int i = 1; i <= max_view_as; ++i) {
        QAction* a = menvas->addAction(to_q("v" + std::to_string(i)));
        connect(a, &QAction::triggered, this, [this, i] { view_as(i); });
        s_view_as[static_cast<std::size_t>(i)] = a;
    }
    menvas->addSeparator();
    QAction* customize = menvas->addAction(tr("Customize"));
    connect(customize, &QAction::triggered, this, [this] {
        customize_view_as(main_form());
        // The entries may have been changed in the dialog, so the menu items are set from them
        // again.
        build_sendto();
    });
    build_sendto();
}

void data_compare_window::build_sendto() {
    for (int i = 1; i <= max_view_as; ++i)
        show_view_as_item(s_view_as[static_cast<std::size_t>(i)], i);
}

void data_compare_window::grid_popup(int side) {
    // Set first, because the menu's actions run later and find their cell through cur_grid. The
    // popup call returns at once, without waiting for a choice.
    cur_grid = side;
    const platform::grid_model& m = sg[static_cast<std::size_t>(side)]->model();
    const std::int32_t row = m.current_row(), col = m.current_col();
    // Once a long value has been offered, View As stays for every cell.
    if (row >= 1 && col >= 1 && m.cell_tag(row, col) == "file") {
        xx->setVisible(true);
        menvas->menuAction()->setVisible(true);
    }
    mengrid->popup(QCursor::pos());
}

void data_compare_window::view_as(int entry) {
    try {
        if (entry < 1 || entry > max_view_as) return;
        const platform::grid_model& m = sg[static_cast<std::size_t>(cur_grid)]->model();
        const std::int32_t row = m.current_row(), col = m.current_col();
        if (row < 1 || col < 1) return;
        const std::string cell(m.cell(row, col));
        if (m.cell_tag(row, col) != "file") {
            // An ordinary cell holds the value itself, so the text goes over and the file name
            // stays empty. For a "file" cell it is the other way round: the cell text is the path,
            // passed with an empty value.
            view_as_open(entry, "", cell);
            return;
        }
        // The path can outlive its file, for instance when the temporary folder has been emptied
        // while the window stayed open.
        if (!fileexists(cell)) {
            msgbox("Cannot find LOB file " + cell + ". You should rerun the compare",
                   msg_icon::warning);
            return;
        }
        view_as_open(entry, cell, "");
    } catch (const std::exception& e) {
        report_error("s_Click", e);
    }
}

// Puts datacomp_opts into every control, the counterpart of store_controls. It changes boxes that
// forget_script_on_change watches, so loading other options also drops the script of the last
// compare.
void data_compare_window::opts_to_controls() {
    const datacomp_options& o = datacomp_opts;
    // The combos are set from the options: no key lookups of their own.
    const QScopedValueRollback<bool> loading(loading_options, true);
    for (int s = 0; s < 2; ++s) {
        const datacomp_side& d = o.side[static_cast<std::size_t>(s)];
        const int i = cmbdbs[s]->findText(to_q(d.dbs));
        // A connection that is not in the list leaves the combo where it stands, and check_ok then
        // judges the connection shown there. open_data_compare relies on this for its second side.
        if (i >= 0) cmbdbs[s]->setCurrentIndex(i);
        chkquery[s]->setChecked(!d.is_table);
        txttab[s]->setText(to_q(d.tab));
        txtquery[s]->setPlainText(to_q(d.query));
        txtpk[s]->setText(to_q(d.pk));
        txtfilter[s]->setText(to_q(d.filter));
        txtorder[s]->setText(to_q(d.orderby));
        // The pairing as stored, or the source's columns when none was.
        if ((d.is_table ? d.tab : d.query).empty()) {
            // Without a source there are no columns to pair and no key to look up, so the side
            // ends here with an empty column grid.
            sgcols[s]->model().set_row_count(0);
            continue;
        }
        if (d.cols.empty())
            load_sgcols(s);
        else
            set_column_grid(s, d.cols);
        set_pks_in_column_grid(s, d.pk);
        // The primary key is looked up only for a table that has no stored key; a stored key
        // stands as it is, and a query has to name its own.
        if (d.pk.empty() && d.is_table) get_pk_for_table(s, true);
    }
    set_sgcols_style();
    // A stored value outside 0 to 2 selects "None", as it would index past the three buttons.
    optgen[static_cast<std::size_t>(o.genscript >= 0 && o.genscript <= 2 ? o.genscript : 0)]
        ->setChecked(true);
    txtgenfile->setText(to_q(o.genfile[script_all]));
    for (std::size_t i = 0; i < 3; ++i) txtgensep[i]->setText(to_q(o.genfile[i + 1]));
    chksepfiles->setChecked(o.sep_files);
    chkrpt->setChecked(o.rpt);
    txtrptfile->setText(to_q(o.rptfile));
    chkrptshow->setChecked(o.rptshow);
    chkshowdiff->setChecked(o.showdiff);
    chkblobs->setChecked(o.blobs);
    // The box says "Ignore case" while the option says case sensitive, so it is turned round here
    // and again in store_controls.
    chkcase->setChecked(!o.case_sensitive);
    chknulls->setChecked(o.nulls);
    chkappend->setChecked(o.append);
    chktstamp->setChecked(o.ignore_tstamp_scale);
    // A limit of 0 is shown as an empty box, and box_number reads an empty box as 0, so the value
    // survives the round trip. The delay is shown as a plain 0, which its note explains.
    txtmaxrows->setText(o.maxrows ? QString::number(o.maxrows) : QString());
    txtmaxdiffs->setText(o.maxdiffs ? QString::number(o.maxdiffs) : QString());
    chktwopass->setChecked(o.twopass);
    txtdelay->setText(QString::number(o.twopass_delay));
    chkgendiff->setChecked(o.gendiff);
    txtdifffile->setText(to_q(o.diff_file));
    enable_boxes();
}

// Returns the message for the first thing wrong, or "" when a compare can start. It changes
// nothing; the out parameter, which may be null, receives a control only when a query is wanting.
std::string data_compare_window::check_ok(QWidget** fix) const {
    for (int s = 0; s < 2; ++s) {
        const auto i = static_cast<std::size_t>(s);
        const std::string side = s == 0 ? "Compare" : "Compare-to";
        if (find_dbs(from_q(cmbdbs[i]->currentText())) < 1)
            return "You are not signed onto database " + from_q(cmbdbs[i]->currentText());
        if (!chkquery[i]->isChecked() && txttab[i]->text().isEmpty())
            return "Specify a " + side + " table";
        const QString query = txtquery[i]->toPlainText();
        // A text that starts with "Enter" counts as a query not yet typed. The test respects case.
        if (chkquery[i]->isChecked() && (query.isEmpty() || query.startsWith("Enter"))) {
            if (fix) *fix = txtquery[i];
            return "Specify a " + side + " query";
        }
        if (txtpk[i]->text().isEmpty()) return "Specify unique key for " + side + " table/query";
    }
    const bool script = !optgen[0]->isChecked();
    // The main script file is asked for even when updates, inserts and deletes go to separate
    // files, because the window's View Script and Run Script work from that one.
    if (script && txtgenfile->text().isEmpty()) return "Specify a file for Generate Script";
    if (chkrpt->isChecked() && txtrptfile->text().isEmpty()) return "Specify a Report file name";
    // Only the side to be changed must be a table. With button 1 the script changes side 0, so a
    // query on side 0 is refused, while a query on side 1 is accepted as the source of the rows.
    if ((optgen[1]->isChecked() && chkquery[0]->isChecked()) ||
        (optgen[2]->isChecked() && chkquery[1]->isChecked()))
        return "Cannot specify Generate Script when using a query";
    if (chktwopass->isChecked() && !chkgendiff->isChecked())
        return "When using Two Pass Compare, must also generate a Difference File";
    return number_boxes_ok();
}

// The check's result always goes to the status line, so callers that ignore the returned text,
// such as the table and key pickers, still tell the user what to enter next.
std::string data_compare_window::show_check() {
    QWidget* fix = nullptr;
    const std::string msg = check_ok(&fix);
    statmsg->setText(to_q(msg.empty() ? "Run Compare when ready" : msg));
    // An empty query box takes the focus, ready for the query.
    if (fix) fix->setFocus();
    return msg;
}

std::string data_compare_window::controls_to_opts() {
    // Checked first: nothing is copied from controls that cannot be used.
    const std::string msg = show_check();
    if (!msg.empty()) return msg;
    store_controls();
    return "";
}

// Kept apart from check_ok because closing the window needs this part alone. The limits are those
// of the fields: 2147483647 for the two 32-bit counts and 32767 for the 16-bit delay.
std::string data_compare_window::number_boxes_ok() const {
    long long n = 0;
    if (!box_number(txtmaxrows, 2147483647, n)) return "Max rows must be a whole number";
    if (!box_number(txtmaxdiffs, 2147483647, n)) return "Max differences must be a whole number";
    if (!box_number(txtdelay, 32767, n))
        return "The two pass delay must be a whole number of seconds (0 to 32767)";
    return "";
}

// Copies every control without checking, so number_boxes_ok must have passed first. The results of
// box_number are ignored here: with a text such as "12a", n would keep the number of the box
// before it.
void data_compare_window::store_controls() {
    datacomp_options& o = datacomp_opts;
    for (int s = 0; s < 2; ++s) {
        datacomp_side& d = o.side[static_cast<std::size_t>(s)];
        d.dbs = from_q(cmbdbs[s]->currentText());
        d.is_table = !chkquery[s]->isChecked();
        d.tab = trim_blanks(from_q(txttab[s]->text()));
        // Stored exactly as it stands, unlike the table, key and filter, which are trimmed.
        // left_query compares the box with this text, so a trimmed copy would look like a changed
        // query and cost the side its key and pairing.
        d.query = from_q(txtquery[s]->toPlainText());
        d.pk = trim_blanks(from_q(txtpk[s]->text()));
        d.filter = trim_blanks(from_q(txtfilter[s]->text()));
        d.orderby = from_q(txtorder[s]->text());
    }
    // Reads the pairing from the two column grids into both sides at once, since a column's
    // partner depends on its place in the other list.
    column_lists(o.side[0].cols, o.side[1].cols);
    o.genscript = static_cast<std::int16_t>(optgen[1]->isChecked()   ? 1
                                            : optgen[2]->isChecked() ? 2
                                                                     : 0);
    o.genfile[script_all] = from_q(txtgenfile->text());
    // Slots 1 to 3 are updates, inserts and deletes, in the order of the captions on the Options
    // tab.
    for (std::size_t i = 0; i < 3; ++i) o.genfile[i + 1] = from_q(txtgensep[i]->text());
    o.sep_files = chksepfiles->isChecked();
    o.rpt = chkrpt->isChecked();
    o.rptfile = from_q(txtrptfile->text());
    o.rptshow = chkrptshow->isChecked();
    o.showdiff = chkshowdiff->isChecked();
    o.blobs = chkblobs->isChecked();
    o.case_sensitive = !chkcase->isChecked();
    o.nulls = chknulls->isChecked();
    o.append = chkappend->isChecked();
    o.ignore_tstamp_scale = chktstamp->isChecked();
    long long n = 0;
    box_number(txtmaxrows, 2147483647, n);
    o.maxrows = static_cast<std::int32_t>(n);
    box_number(txtmaxdiffs, 2147483647, n);
    o.maxdiffs = static_cast<std::int32_t>(n);
    o.twopass = chktwopass->isChecked();
    box_number(txtdelay, 32767, n);
    o.twopass_delay = static_cast<std::int16_t>(n);
    o.gendiff = chkgendiff->isChecked();
    o.diff_file = from_q(txtdifffile->text());
    // The window never compares from an earlier difference file.
    o.diff_file_in.clear();
}

// Connects every control on the page through its change signal, whoever makes the change. The page
// must be complete when this is called, and a new kind of input needs a loop of its own here.
void data_compare_window::forget_script_on_change(QWidget* page) {
    const auto forget = [this] { forget_script(); };
    for (QLineEdit* c : page->findChildren<QLineEdit*>())
        connect(c, &QLineEdit::textChanged, this, forget);
    for (QPlainTextEdit* c : page->findChildren<QPlainTextEdit*>())
        connect(c, &QPlainTextEdit::textChanged, this, forget);
    for (QComboBox* c : page->findChildren<QComboBox*>())
        connect(c, &QComboBox::currentTextChanged, this, forget);
    // Check boxes and radio buttons pass the test; plain push buttons such as "..." do not, as
    // pressing them changes no choice by itself. What they put into a box is caught by that box's
    // own signal.
    for (QAbstractButton* c : page->findChildren<QAbstractButton*>())
        if (c->isCheckable()) connect(c, &QAbstractButton::toggled, this, forget);
    // The column grids: a tick, a pairing moved, a row put in or taken out,
    // the columns read again.
    for (platform::grid_widget* g : page->findChildren<platform::grid_widget*>()) {
        connect(g, &platform::grid_widget::after_edit, this, forget);
        connect(g, &platform::grid_widget::rows_moved, this, forget);
    }
    // These push buttons change the column grids without an edit or a moved row, so their clicks
    // are connected by hand, and only for the page that holds them.
    if (page->isAncestorOf(comref[0]))
        for (QPushButton* b : {comref[0], comref[1], cominsert[0], cominsert[1]})
            connect(b, &QPushButton::clicked, this, forget);
}

// Without this, a script made for one pair of tables could be run after the user has chosen
// another. The file itself stays on disk; only the window's hold on it goes.
void data_compare_window::forget_script() {
    // The compare's own run changes nothing the user chose; the window
    // being built has no script yet.
    if (busy || !comview) return;
    script_file.clear();
    script_dbnum = 0;
    comview->setEnabled(false);
    comrun->setEnabled(false);
}

void data_compare_window::drop_lob_files() {
    // Long values fetched for the grids live in the grid cells as paths of
    // the private temporary folder; the engine keeps them for the window.
    for (platform::grid_widget* g : sg) {
        if (!g) continue;
        platform::grid_model& m = g->model();
        // Rows and columns count from 1. The cells keep their paths after the files are gone, so
        // this must run before the grids are refilled, or the paths would be lost and the files
        // left behind.
        for (std::int32_t r = 1; r <= m.row_count(); ++r)
            for (std::int32_t c = 1; c <= m.col_count(); ++c)
                if (m.cell_tag(r, c) == "file") std::remove(std::string(m.cell(r, c)).c_str());
    }
}

void data_compare_window::compare() {
    // The message loop runs during a compare, so a second request can arrive here while the first
    // is still on the stack.
    if (busy) return;
    dc_run run;
    // The compare works by the options as they stand when it is asked for.
    run.user = user_compare_options();
    // Stores the boxes in datacomp_opts, which compare_data reads below; a refused check ends
    // here, before any grid or file of the last compare is touched.
    const std::string msg = controls_to_opts();
    if (!msg.empty()) {
        msgbox(msg);
        return;
    }
    // Sets busy until the function returns, by whatever way. While it is set, forget_script and
    // the grid handlers do nothing, and closing the window first asks the run to stop.
    const flag_while_running comparing(busy);
    // Comes before the new grid receiver is made, while the cells still hold the paths of the last
    // run's files.
    drop_lob_files();
    for (QPushButton* b : {comcompare, comview, comrun, comexit}) b->setEnabled(false);
    // Tab 3 is Results, after Tables, Options and Columns; the order in which the constructor adds
    // them fixes this number.
    ss->setCurrentIndex(3);
    datacomp_grids grids(sg[0]->model(), sg[1]->model(), datacomp_opts.showdiff);
    run.status = status_.get();
    // The run switches the Abort button through this call, so the button is live only while the
    // run can be stopped.
    run.abort = [this](bool on) { comabort->setEnabled(on); };
    run.grids = &grids;
    // The grids show paths to these files, and the detail window and View As read them later. The
    // window therefore owns them until drop_lob_files.
    run.keep_files = true;
    run.key_todate = load_opts.todate;
    const dc_outcome r = compare_data(datacomp_opts, run);
    // The keys the run found stay in the window's options, as shown.
    for (std::size_t i = 0; i < 2; ++i)
        if (!r.keys[i].empty()) datacomp_opts.side[i].pk = r.keys[i];
    status_->set_text(r.text);
    // The script belongs to the connection it was written for.
    const datacomp_options& o = datacomp_opts;
    if (r.rc == 0 && o.genscript != 0) {
        script_file = o.genfile[script_all];
        // The value less one is the side the script changes: 1 gives side 0, "Compare", and 2
        // gives side 1, "Compare to". The connection number is looked up now, so that a later
        // choice in the combos cannot redirect the script.
        script_dbnum = find_dbs(o.side[static_cast<std::size_t>(o.genscript - 1)].dbs);
    }
    // Only a script this compare wrote can be viewed or run.
    const bool script =
        o.genscript != 0 && !o.genfile[script_all].empty() && file_len(o.genfile[script_all]) > 0;
    if (!script) script_file.clear();
    comview->setEnabled(script);
    comrun->setEnabled(script);
    comabort->setEnabled(false);
    comcompare->setEnabled(true);
    comexit->setEnabled(true);
}

bool data_compare_window::find_next() {
    platform::grid_model& g1 = sg[0]->model();
    // Only grid 1 carries the status column, so the search runs there and the row found is used
    // for both grids; a pair of rows has the same row number in each. A result of 0 means no
    // difference follows, and the grids stay where they are.
    const std::int32_t row = next_difference_row(g1, std::max(0, g1.current_row()));
    if (row == 0) return false;
    for (platform::grid_widget* g : sg) {
        platform::grid_model& m = g->model();
        // The current column is kept, or set to 1 when the grid has none yet, so stepping from
        // difference to difference stays in the column the user is looking at.
        if (row <= m.row_count()) m.set_current(row, std::max<std::int32_t>(1, m.current_col()));
        g->ensure_visible(row, std::max<std::int32_t>(1, m.current_col()));
    }
    return true;
}

void data_compare_window::find_non_matching() {
    try {
        platform::grid_model& g1 = sg[0]->model();
        if (g1.row_count() == 0) {
            msgbox("No data in the Results grids");
            return;
        }
        // Taken before the search for the message below. With no current row it is 0, so the
        // search covers the grid from its first row.
        const std::int32_t after = std::max(0, g1.current_row());
        if (find_next()) {
            status_->set_text("Non-matching row found at row=" + std::to_string(g1.current_row()));
            return;
        }
        msgbox("No non-matching rows were found after row " + std::to_string(after));
    } catch (const std::exception& e) {
        report_error("men_no_match", e);
    }
}

// Shows in the status line what the other side has for the current cell. Compared columns are
// paired by their tag, not by their place, as the two sides may list them in different orders; a
// column without a tag has no partner.
void data_compare_window::inspect_cell(int side, bool clicked) {
    try {
        const auto i = static_cast<std::size_t>(side);
        platform::grid_model& here = sg[i]->model();
        platform::grid_model& other = sg[1 - i]->model();
        const std::int32_t row = here.current_row(), col = here.current_col();
        if (col < 1) return;
        status_->set_text("");
        // Grid 1 has the status column first: column c of grid 2 lines up
        // with column c + 1 of grid 1.
        if (row < 1 || row > here.row_count() || (side == 0 && col == 1)) return;
        const std::string tag = here.column(col).tag;
        std::int32_t match = 0;
        if (!tag.empty())
            for (std::int32_t c = 1; c <= other.col_count() && match == 0; ++c)
                if (other.column(c).tag == tag) match = c;
        if (match == 0) {
            status_->set_text("Column was not compared");
            return;
        }
        std::string v;
        if (row <= other.row_count()) {
            // The other grid moves to the matching cell as well, so both values can be seen. This
            // replaces the column that follow_row had kept.
            put_other_at(side, row, match);
            v = std::string(other.cell(row, match));
        }
        // The number of the other side, as the messages name it: a cell in grid 1 tells about
        // table2, one in grid 2 about table1.
        const std::string n = side == 1 ? "1" : "2";
        // Long values live in files: compared byte by byte.
        if (here.cell_tag(row, col) == "file" && row <= other.row_count() &&
            other.cell_tag(row, match) == "file") {
            // Reading two long values and opening a message box is done on a click only; moving by
            // the keyboard stops here with the status line empty.
            if (!clicked) return;
            // The files are passed in the order table 1, table 2, whichever grid was clicked, so
            // the message does not depend on the side.
            const std::string f1(side == 0 ? here.cell(row, col) : other.cell(row, match));
            const std::string f2(side == 0 ? other.cell(row, match) : here.cell(row, col));
            std::int64_t size = 0;
            const std::string msg = lob_compare(f1, f2, size);
            msgbox(msg.empty() ? std::to_string(size) +
                                     "  bytes in the files have been compared, and are the same"
                               : msg);
            return;
        }
        // The other side has no row here when the row exists on one side only.
        const std::string status = row_status(sg[0]->model(), row);
        // The status names the only side that has the row. In grid 1 a row marked "tab1" therefore
        // reads "not in table2", rather than "blank", which stands for an empty cell of a row that
        // exists.
        const bool missing = status == (side == 0 ? "tab1" : "tab2");
        std::string t;
        if (missing) {
            t = "not in table" + n;
        } else if (v.empty()) {
            t = "blank";
        } else {
            const std::string quoted = "\"" + v + "\"";
            // The limit counts the opening quote, so a long value shows its first 79 characters
            // followed by dots; a value of 78 characters still fits with both quotes.
            t = char_count(quoted) > 80 ? left_chars(quoted, 80) + "..." : quoted;
        }
        status_->set_text("Value in table" + n + " is " + t);
    } catch (const std::exception& e) {
        report_error("sg_click", e);
    }
}

// Scrolling one grid brings the other to the same rows and matching columns. Setting the other's
// place moves its scroll bars, which calls this again for that side; the flag makes that second
// call return at once.
void data_compare_window::sync_scroll(int side) {
    if (syncing_grids) return;
    syncing_grids = true;
    const platform::grid_model& here = sg[static_cast<std::size_t>(side)]->model();
    platform::grid_model& other = sg[static_cast<std::size_t>(1 - side)]->model();
    // Grid 1's first column is the status: one column more on its side.
    if (other.row_count() > 0 && other.col_count() > 0) {
        // The other grid can have fewer rows, so the top row is held within its range; with no
        // rows or columns there is no range, and the grid is left alone.
        const std::int32_t top = std::clamp(here.top_row(), 1, other.row_count());
        // Grid 1 with column 4 at its left puts grid 2 at 3, and grid 2 at 3 puts grid 1 back at
        // 4. Grid 2 at column 1 gives 1, not 2, so that the status column comes back into view.
        const std::int32_t left = std::clamp(
            side == 0 ? here.left_col() - 1 : (here.left_col() <= 1 ? 1 : here.left_col() + 1), 1,
            other.col_count());
        if (other.top_row() != top) other.set_top_row(top);
        if (other.left_col() != left) other.set_left_col(left);
    }
    syncing_grids = false;
}

void data_compare_window::follow_row(int side) {
    if (syncing_grids || busy) return;
    const platform::grid_model& here = sg[static_cast<std::size_t>(side)]->model();
    const platform::grid_model& other = sg[static_cast<std::size_t>(1 - side)]->model();
    const std::int32_t row = here.current_row();
    if (row < 1 || row > other.row_count() || other.col_count() < 1) return;
    // The other grid keeps its own column, held within its range, and only the row follows. A row
    // that the other grid does not have leaves it where it was.
    put_other_at(side, row, std::clamp<std::int32_t>(other.current_col(), 1, other.col_count()));
}

void data_compare_window::put_other_at(int side, std::int32_t row, std::int32_t col) {
    platform::grid_widget* there = sg[static_cast<std::size_t>(1 - side)];
    platform::grid_model& other = there->model();
    // The move must not echo back to the grid the user is in.
    const QScopedValueRollback<bool> syncing(syncing_grids, true);
    other.set_current(row, col);
    // The cell is selected too, so that the pair of rows shows in both grids.
    other.set_selection({platform::grid_range{row, row, col, col}});
    there->ensure_visible(row, col);
}

// Opens both values of a compared pair in the detail window, always table 1 first, whichever grid
// was double-clicked. A heading row, a cell outside the grid or a column without a partner on both
// sides opens nothing.
void data_compare_window::show_detail(int side, int row, int col) {
    // The pair of cells of one compared position: grid 1 has the status in
    // its first column.
    platform::grid_model& g1 = sg[0]->model();
    platform::grid_model& g2 = sg[1]->model();
    const platform::grid_model& here = side == 0 ? g1 : g2;
    if (row < 1 || col < 1 || col > here.col_count()) return;
    const std::string tag = here.column(col).tag;
    if (tag.empty()) {
        msgbox("Column was not compared");
        return;
    }
    std::int32_t c1 = 0, c2 = 0;
    for (std::int32_t c = 1; c <= g1.col_count(); ++c)
        if (g1.column(c).tag == tag) c1 = c;
    for (std::int32_t c = 1; c <= g2.col_count(); ++c)
        if (g2.column(c).tag == tag) c2 = c;
    if (c1 == 0 || c2 == 0) return;
    // A long value kept in a file is shown whole; x'00' cannot be shown.
    auto value = [row](const platform::grid_model& g, std::int32_t c) {
        if (row > g.row_count()) return std::string();
        std::string v(g.cell(row, c));
        if (g.cell_tag(row, c) == "file") v = read_file(v).text;
        return v;
    };
    std::string v1 = value(g1, c1), v2 = value(g2, c2);
    const bool haschar0 = v1.find('\0') != std::string::npos || v2.find('\0') != std::string::npos;
    // Replaced one for one on both sides, so lengths and positions stay the same and equal values
    // stay equal. The flag taken just before tells the detail window that the values held such
    // bytes, so it must be set before they are replaced.
    std::replace(v1.begin(), v1.end(), '\0', '\1');
    std::replace(v2.begin(), v2.end(), '\0', '\1');
    status_->set_text("");
    // The values compared as the last compare compared them.
    compare_detail_window detail(v1, v2, datacomp_opts.case_sensitive, haschar0, this);
    // Modal: the call returns when the user closes it, so the window can live on the stack.
    detail.exec();
}

void data_compare_window::view_script() {
    // The length is tested again at the time of asking, as the file may have been emptied or
    // deleted since the compare wrote it.
    if (script_file.empty() || file_len(script_file) == 0) {
        msgbox("No script has been written by the last compare", msg_icon::information);
        return;
    }
    read_outcome r = read_file(script_file, 0, true);
    if (!r.ok()) {
        msgbox(r.error, msg_icon::warning);
        return;
    }
    // The title names the connection the script would change.
    const std::string conn = conn_in_use(script_dbnum) ? conns[script_dbnum].conn_name : "";
    show_msgbox(r.text, this, "Synchronization script (note: this will run against " + conn + ")",
                false, true, false, false, nullptr, true, script_dbnum, true);
}

void data_compare_window::run_script() {
    if (script_file.empty() || file_len(script_file) == 0) {
        msgbox("No script has been written by the last compare", msg_icon::information);
        return;
    }
    // Unlike viewing, running needs the connection the script was written for, and it is refused
    // rather than sent to whichever connection the combos show now.
    if (!conn_in_use(script_dbnum)) {
        msgbox("The database the script was written for is no longer signed on", msg_icon::warning);
        return;
    }
    run_window_open open;
    open.from = run_window_open::source::file;
    open.script_file = script_file;
    open.dbnum = script_dbnum;
    open.strict_values = true;
    run_window* w = run_window::instance(true);
    // A Run window that cannot be had or does not take the script ends the matter here, without
    // being brought to the front.
    if (!w || !w->loadgrid(open)) return;
    // The Run window comes to the front with the script's statements; the
    // user runs them there and reads each one's outcome.
    form_frame(w)->show();
    w->show();
    // Inside the workspace the main window decides which child has the focus; a window of its own
    // is activated directly.
    if (main_window* m = main_mdi())
        m->set_form_focus(form_handle(w));
    else
        w->activateWindow();
}

// The file is read into datacomp_opts first and shown from there. The path is remembered only
// after success, as the next Open or Save dialog starts from it.
std::string data_compare_window::open_spec(const std::string& path) {
    const std::string msg = datacomp_read_spec_file(path);
    if (!msg.empty()) return msg;
    datacomp_spec_file = path;
    opts_to_controls();
    status_->set_text("Compare spec retrieved OK");
    return "";
}

std::string data_compare_window::save_spec(const std::string& path) {
    // Only a setup that could be compared is saved; an incomplete one gives the message of the
    // check, and no file is written.
    const std::string msg = controls_to_opts();
    if (!msg.empty()) return msg;
    const std::string err =
        write_file(path, build_datacomp_spec(datacomp_opts), new_file_for::user);
    if (err.empty()) datacomp_spec_file = path;
    return err;
}

bool data_compare_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        for (int s = 0; s < 2; ++s)
            if (watched == txtquery[static_cast<std::size_t>(s)]) left_query(s);
    // The event is only watched, not consumed: the query box still gets its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void data_compare_window::left_query(int index) {
    const auto i = static_cast<std::size_t>(index);
    const std::string text = from_q(txtquery[i]->toPlainText());
    std::string& stored = datacomp_opts.side[i].query;
    // The focus leaves the box often without a change, when a menu or another window is used. The
    // test keeps the key and the column pairing in that case.
    if (text == stored) return;
    stored = text;
    load_sgcols(index);
    // The key belonged to the old query's columns and may not exist in the new one, so the user
    // has to name it again before a compare.
    txtpk[i]->clear();
    set_sgcols_style();
}

void data_compare_window::closeEvent(QCloseEvent* event) {
    // The compare stops first; the window goes once it has returned.
    if (!stop_run_before_close(this, busy, event)) return;
    // What the user left in the window is the options' state for the next
    // opening and for the other windows that read them (the case option),
    // whether or not the sides are complete.
    if (number_boxes_ok().empty()) store_controls();
    win_savepos(this, place_mode(this), data_compare_slot, false);
    // Accepted here: the dialog's own close handler would call reject(),
    // which closes the window again from inside this close and so refuses
    // it.
    event->accept();
}

void data_compare_window::reject() {
    // Esc in a QDialog comes here, and the default would hide the window without a close event.
    // Going through close() stops a running compare and stores the options and the place as the
    // Close button does.
    close();
}

data_compare_window* show_data_compare_window(QWidget* owner) {
    if (!the_data_compare_window) {
        // In the workspace the window is one of the main window's windows,
        // with its tab on the window bar; it does not stay above the rest.
        main_window* m = main_mdi();
        auto* w = new data_compare_window(m ? nullptr : owner);
        // Set before the window is placed and shown, so that anything asking for the current
        // window meanwhile finds this one and does not build a second.
        the_data_compare_window = w;
        if (m) m->add_child(w);
        // Comes after add_child, as place_mode looks at the parent: the place is then taken as one
        // inside the workspace and not as one on the screen.
        window_setpos(w, place_mode(w), data_compare_slot, "datacomp", false, true);
    }
    data_compare_window* w = the_data_compare_window;
    form_frame(w)->show();
    w->show();
    // A frame other than the window itself means it sits in the workspace, where the main window
    // gives the focus. Else it is raised and activated as a window of its own.
    if (main_window* m = main_mdi(); m && form_frame(w) != w) {
        m->set_form_focus(form_handle(w));
    } else {
        w->raise();
        w->activateWindow();
    }
    return w;
}

data_compare_window* current_data_compare_window() {
    return the_data_compare_window;
}

void data_compare_window::choose_table(int side) {
    const auto i = static_cast<std::size_t>(side);
    pick_request r;
    r.dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    r.caller = "C";
    const std::string first = trim_blanks(from_q(txttab[0]->text()));
    r.title = "Select table";
    if (!first.empty())
        r.title += " to compare to " + first + " in " + from_q(cmbdbs[0]->currentText());
    // The picker is given the first side's table, also when it is opened for the second side,
    // where the title names it as the table to compare to.
    r.table_list = first;
    r.showdblist = r.allow_diffdb = true;
    const std::optional<pick_answer> picked = run_object_picker(r);
    if (!picked || picked->name.empty()) return;
    // The key is looked up once, for the picked table on its connection.
    if (conn_in_use(picked->dbnum)) {
        const QScopedValueRollback<bool> quiet(loading_options, true);
        // Changing the combo would start the key lookup for the table still in the box. The flag
        // holds that back, and changed_table below does the one lookup, for the new table.
        show_connection(cmbdbs[i], picked->dbnum);
    }
    txttab[i]->setText(to_q(picked->name2.empty() ? picked->name : picked->name2));
    // The picked name counts as settled; left marked as typed, it would be looked up a second time
    // when the focus leaves the box.
    txttab[i]->setModified(false);
    changed_table(side, true);
    show_check();
}

void data_compare_window::choose_key(int side) {
    const auto i = static_cast<std::size_t>(side);
    std::string source;
    if (chkquery[i]->isChecked()) {
        const std::string q = trim_blanks(from_q(txtquery[i]->toPlainText()));
        if (q.empty()) msgbox("Enter a query first", msg_icon::information);
        // A query is known by its text in parentheses. The comparison with held.table below uses
        // the same form, so a key chosen for a table or for another query is not taken for this
        // one.
        source = "(" + q + ")";
    } else {
        source = trim_blanks(from_q(txttab[i]->text()));
        if (source.empty()) {
            msgbox("Specify a table first", msg_icon::information);
            choose_table(side);
            return;
        }
    }
    query_pk_for_table(side);
    // The side holds this source's key unless nothing was chosen for it.
    const std::string d = from_q(cmbdbs[i]->currentText());
    const side_key& held = side_keys_[i];
    // Source and connection must both match, without regard to case. A key held from an earlier
    // choice would otherwise be written into the box after the user had cancelled the dialog.
    if (!held.key.cols.empty() && iequals(held.table, source) && iequals(held.conn, d))
        set_pk_list(side);
    show_check();
}

void data_compare_window::connection_closed(int dbnum) {
    bool compared = false;
    for (QComboBox* c : cmbdbs)
        if (c->currentIndex() >= 0 && c->currentData().toInt() == dbnum) compared = true;
    // Only a compare that uses this connection is asked to stop; one between two others runs on.
    // The combos are read for this before they are reloaded below, as the reload may change their
    // choice.
    if (busy && compared) request_abort(this);
    let_go_of_connection(script_dbnum, dbnum, this);
    for (QComboBox* c : cmbdbs) reload_dbs_combo(c);
}

int data_compare_window::form_dbnum() const {
    return find_dbs(from_q(cmbdbs[0]->currentText()));
}

void open_data_compare(int dbnum, const std::string& table, QWidget* owner) {
    const bool fresh = the_data_compare_window == nullptr;
    data_compare_window* w = show_data_compare_window(owner);
    // A window that is already open is only brought to the front: the connection and table passed
    // in are ignored, so the setup the user is working on stays.
    if (!fresh) return;
    const std::string name = conn_in_use(dbnum) ? conns[dbnum].conn_name : "";
    {
        // Both sides start on the explorer's connection; the keys are
        // looked up once the options are in the window.
        const QScopedValueRollback<bool> quiet(w->loading_options, true);
        for (QComboBox* c : w->cmbdbs) {
            const int i = c->findText(to_q(name));
            if (i >= 0) c->setCurrentIndex(i);
        }
    }
    if (!table.empty()) {
        // Another table to compare drops the pairing made for the last one.
        datacomp_side& s1 = datacomp_opts.side[0];
        datacomp_side& s2 = datacomp_opts.side[1];
        // The same table on the same connection keeps its key, pairing and second side. Any other
        // one starts afresh, since the stored columns and key describe a different table.
        if (s1.dbs != name || s1.tab != table) {
            s1.pk.clear();
            s1.cols.clear();
            s1.orderby.clear();
            s2.tab.clear();
            s2.query.clear();
            // With an empty name, opts_to_controls finds no such entry and leaves the second combo
            // on the connection set above, so both sides start on the same one.
            s2.dbs.clear();
            s2.pk.clear();
            s2.orderby.clear();
            s2.is_table = true;
        }
        s1.tab = table;
        s1.dbs = name;
        s1.query.clear();
        s1.is_table = true;
    }
    // Runs after the stored options have been adjusted, as it overwrites every box from them; for
    // a table without a stored key it also looks the primary key up.
    w->opts_to_controls();
    w->show_check();
}

}  // namespace vyx

#include "moc_data_compare_window.cpp"
