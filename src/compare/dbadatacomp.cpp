/*
 * Runs the Data Compare window: it collects what to compare and how, runs the compare, and lets
 * the user browse the differences and the synchronisation script. The shared datacomp_opts sits
 * between the window and the engine. controls_to_opts checks the boxes and fills it, compare_data
 * is then called, and opts_to_controls shows it again after a file of options is read. The two
 * result grids are kept row against row, and cells tagged "file" hold paths of temporary files
 * that must be deleted before the grids are refilled or destroyed. One window exists at a time,
 * and its busy flag keeps a second compare from starting and holds back closing.
 */
#include "compare/dbadatacomp.h"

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
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "compare/data_compare.h"
#include "compare/datacomp_grids.h"
#include "compare/datacomp_options.h"
#include "compare/dbadatacompval.h"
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
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/form_kinds.h"
#include "shell/forms.h"
#include "shell/window_helpers.h"
#include "shell/window_utils.h"
#include "sqltext/view_as.h"
#include "stmttools/dbalog.h"
#include "viewers/viewers_ui.h"

namespace vyx {
namespace {

// The one Data Compare window, or nullptr when there is none. show_dbadatacomp sets it and the
// destructor clears it, so it does not dangle after the window is deleted.
dbadatacomp* instance = nullptr;

QLineEdit* line_edit(QWidget* parent) {
    return new QLineEdit(parent);
}

// A box with its "..." button on the right.
QWidget* with_button(QWidget* parent, QWidget* box, QPushButton*& button) {
    // Adding box to the row's layout makes the row its parent, whatever parent it was created
    // with. The caller places the returned row in its form and gets the button back through the
    // reference, to connect it.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(box, 1);
    button = new QPushButton(QStringLiteral("..."), row);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    h->addWidget(button);
    return row;
}

// A whole number of a box: the number, or the message for its caption.
bool box_number(const QLineEdit* box, long long max, long long& out) {
    const std::string t = trim_blanks(from_q(box->text()));
    if (t.empty()) {
        out = 0;
        return true;
    }
    for (char c : t)
        if (c < '0' || c > '9') return false;
    // Ten digits hold the largest limit used here, 2147483647, and keep stoll within long long.
    // "9999999999" is still converted and then refused by max; "00000000005" is refused for its
    // eleven characters although its value is 5.
    if (t.size() > 10) return false;
    out = std::stoll(t);
    return out <= max;
}

}  // namespace

// Builds the three pages, the buttons and the menus, then fills the boxes from datacomp_opts. The
// order matters near the end: the menu bar has to exist before the layout looks for it, and the
// database lists have to be loaded before the options can select a name in them.
dbadatacomp::dbadatacomp(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbadatacomp");
    setWindowTitle(tr("Data Compare"));
    auto* top = new QVBoxLayout(this);
    ss = new QTabWidget(this);
    auto* tables = new QWidget(ss);
    auto* tgrid = new QGridLayout(tables);
    const char* captions[2] = {"Compare", "Compare to"};
    for (int s = 0; s < 2; ++s) {
        auto* box = new QGroupBox(tr(captions[s]), tables);
        auto* form = new QFormLayout(box);
        cmbdbs[s] = new QComboBox(box);
        txttab[s] = line_edit(box);
        chkquery[s] = new QCheckBox(tr("Query"), box);
        txtquery[s] = new QPlainTextEdit(box);
        txtpk[s] = line_edit(box);
        txtcols[s] = line_edit(box);
        txtfilter[s] = line_edit(box);
        form->addRow(tr("Database"), cmbdbs[s]);
        form->addRow(tr("Table"), with_button(box, txttab[s], comsel[s]));
        form->addRow(chkquery[s], txtquery[s]);
        form->addRow(tr("Key columns"), with_button(box, txtpk[s], compksel[s]));
        form->addRow(tr("Columns"), txtcols[s]);
        form->addRow(tr("Filter"), txtfilter[s]);
        tgrid->addWidget(box, 0, s);
        // A side is either a query or a table with a filter, so ticking one disables the boxes of
        // the other. Their contents stay, and unticking brings them back into use. s is captured
        // by value because the loop variable is gone when the signal comes.
        connect(chkquery[s], &QCheckBox::toggled, this, [this, s](bool on) {
            txtquery[s]->setEnabled(on);
            txttab[s]->setEnabled(!on);
            txtfilter[s]->setEnabled(!on);
        });
        // A new check box is already unticked, and setChecked(false) alone would send no toggled
        // signal. Going through true makes the handler run for both states and leaves the query
        // box disabled and the table and filter boxes enabled.
        chkquery[s]->setChecked(true);
        chkquery[s]->setChecked(false);
        connect(comsel[s], &QPushButton::clicked, this, [this, s] { choose_table(s); });
        connect(compksel[s], &QPushButton::clicked, this, [this, s] { choose_key(s); });
    }
    ss->addTab(tables, tr("Tables"));

    auto* options = new QWidget(ss);
    auto* oform = new QFormLayout(options);
    auto* gen = new QGroupBox(tr("Synchronisation script"), options);
    auto* genl = new QVBoxLayout(gen);
    // The index of each button is the genscript value it stands for: 0 writes no script, 1 changes
    // the Compare side, 2 changes the Compare to side. Sharing one parent makes the buttons
    // exclusive.
    optgen[0] = new QRadioButton(tr("None"), gen);
    optgen[1] = new QRadioButton(tr("Make Compare the same as Compare to"), gen);
    optgen[2] = new QRadioButton(tr("Make Compare to the same as Compare"), gen);
    for (QRadioButton* b : optgen) genl->addWidget(b);
    optgen[0]->setChecked(true);
    oform->addRow(gen);
    txtgenfile = line_edit(options);
    chksepfiles = new QCheckBox(tr("Separate files for updates, inserts and deletes"), options);
    oform->addRow(tr("Script file"), txtgenfile);
    oform->addRow(chksepfiles);
    chkrpt = new QCheckBox(tr("Write report"), options);
    txtrptfile = line_edit(options);
    chkrptshow = new QCheckBox(tr("Show report when complete"), options);
    oform->addRow(chkrpt, txtrptfile);
    oform->addRow(chkrptshow);
    chkshowdiff = new QCheckBox(tr("Show only differences"), options);
    chkblobs = new QCheckBox(tr("Compare long values"), options);
    chkcase = new QCheckBox(tr("Case sensitive"), options);
    chknulls = new QCheckBox(tr("Treat empty strings as nulls"), options);
    chkappend = new QCheckBox(tr("Append to script and report"), options);
    chktstamp = new QCheckBox(tr("Ignore timestamp scale"), options);
    for (QCheckBox* c : {chkshowdiff, chkblobs, chkcase, chknulls, chkappend, chktstamp})
        oform->addRow(c);
    txtmaxrows = line_edit(options);
    txtmaxdiffs = line_edit(options);
    oform->addRow(tr("Max rows"), txtmaxrows);
    oform->addRow(tr("Max differences"), txtmaxdiffs);
    chktwopass = new QCheckBox(tr("Use two pass compare"), options);
    txtdelay = line_edit(options);
    oform->addRow(chktwopass, txtdelay);
    chkgendiff = new QCheckBox(tr("Generate difference file"), options);
    txtdifffile = line_edit(options);
    oform->addRow(chkgendiff, txtdifffile);
    // Two-pass needs the difference file.
    connect(chktwopass, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkgendiff->setChecked(true);
    });
    ss->addTab(options, tr("Options"));

    auto* results = new QWidget(ss);
    auto* rl = new QHBoxLayout(results);
    auto* split = new QSplitter(results);
    for (int s = 0; s < 2; ++s) {
        sg[s] = new platform::grid_widget(split);
        split->addWidget(sg[s]);
        define_compare_styles(sg[s]->model());
        connect(sg[s], &platform::grid_widget::double_click, this, [this, s] {
            const platform::grid_model& m = sg[s]->model();
            show_detail(s, m.current_row(), m.current_col());
        });
        // Remembers the grid last used, since the menu actions are shared by both grids and carry
        // no side of their own.
        connect(sg[s], &platform::grid_widget::got_focus, this, [this, s] { cur_grid = s; });
        connect(sg[s], &platform::grid_widget::mouse_down, this,
                [this, s](int button, int, int, int) {
                    if (button == 2) grid_popup(s);
                });
        connect(sg[s], &platform::grid_widget::key_down, this, [this, s](int key, int) {
            // The Menu key opens the same menu as the right mouse button, so it can be reached
            // from the keyboard.
            if (key == Qt::Key_Menu) grid_popup(s);
        });
    }
    rl->addWidget(split);
    ss->addTab(results, tr("Results"));
    top->addWidget(ss, 1);

    auto* buttons = new QHBoxLayout;
    comcompare = new QPushButton(tr("Compare"), this);
    comabort = new QPushButton(tr("Abort"), this);
    comnext = new QPushButton(tr("Find Next Difference"), this);
    comview = new QPushButton(tr("View Script"), this);
    comrun = new QPushButton(tr("Run Script"), this);
    for (QPushButton* b : {comcompare, comabort, comnext, comview, comrun}) buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons);
    comabort->setEnabled(false);
    statmsg = new QLabel(this);
    statmsg->setWordWrap(true);
    top->addWidget(statmsg);
    // Progress and result texts written to status_ appear in statmsg. compare hands this same
    // object to the engine.
    status_ = std::make_unique<label_status>(statmsg);
    build_menus();
    // build_menus makes the bar as a child of the window, which is how findChild gets at it here.
    top->setMenuBar(findChild<QMenuBar*>());
    connect(comcompare, &QPushButton::clicked, this, [this] { compare(); });
    // Raises the program-wide flag and does nothing else: the button does not end the run itself.
    // compare enables it through run.abort and disables it again once the run has returned.
    connect(comabort, &QPushButton::clicked, this, [] { abort_flag = true; });
    connect(comnext, &QPushButton::clicked, this, [this] {
        if (!find_next()) status_->set_text("No more differences");
    });
    connect(comview, &QPushButton::clicked, this, [this] { view_script(); });
    connect(comrun, &QPushButton::clicked, this, [this] { run_script(); });
    // The lists come before opts_to_controls because it picks a saved database by looking its name
    // up in them.
    for (int s = 0; s < 2; ++s) load_dbs_combo(cmbdbs[s], 0);
    opts_to_controls();
    resize(1000, 700);
}

// The child grids are still alive in this body, as Qt deletes children later, in the base
// destructor. That is why the temporary files can still be found through the grid cells here.
dbadatacomp::~dbadatacomp() {
    drop_lob_files();
    if (instance == this) instance = nullptr;
}

// Creates the File menu and the grids' popup menu. View As and the separator above it start hidden
// and are shown by grid_popup when a long value is first met.
void dbadatacomp::build_menus() {
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open Compare Options..."));
    QAction* save = file->addAction(tr("&Save Compare Options..."));
    QAction* view = file->addAction(tr("&View Compare Options"));
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"));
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
        // Viewing first copies the controls to datacomp_opts, so the text shown is that of the
        // window as it stands, saved or not. If a box is wrong, its message is shown in place of
        // the options.
        const std::string msg = controls_to_opts();
        msgbox(msg.empty() ? build_datacomp_spec() : msg);
    });
    connect(close, &QAction::triggered, this, &QWidget::close);

    mengrid = new QMenu(tr("Grid"), this);
    QAction* view_cell = mengrid->addAction(tr("View"));
    connect(view_cell, &QAction::triggered, this, [this] {
        const platform::grid_model& m = sg[static_cast<std::size_t>(cur_grid)]->model();
        show_detail(cur_grid, m.current_row(), m.current_col());
    });
    xx = mengrid->addSeparator();
    xx->setVisible(false);
    menvas = mengrid->addMenu(tr("View As"));
    menvas->menuAction()->setVisible(false);
    // Entries are numbered from 1, both in s_view_as and in the number passed to view_as.
    for (int i = 1; i <= max_view_as; ++i) {
        QAction* a = menvas->addAction(to_q("v" + std::to_string(i)));
        connect(a, &QAction::triggered, this, [this, i] { view_as(i); });
        s_view_as[static_cast<std::size_t>(i)] = a;
    }
    menvas->addSeparator();
    QAction* customize = menvas->addAction(tr("Customize"));
    connect(customize, &QAction::triggered, this, [this] {
        customize_view_as(main_form());
        // The items are set again after customising, so that the menu follows the changed entries
        // without reopening the window.
        build_sendto();
    });
    build_sendto();
}

void dbadatacomp::build_sendto() {
    for (int i = 1; i <= max_view_as; ++i)
        show_view_as_item(s_view_as[static_cast<std::size_t>(i)], i);
}

void dbadatacomp::grid_popup(int side) {
    // The menu's actions act on cur_grid, so it must be the clicked side before the menu opens;
    // the focus signal alone is not relied on.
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

// Opens the current cell of cur_grid with the chosen View As entry. A long value is passed as its
// file, any other value as text. Exceptions are reported here because they must not pass through
// Qt's event loop, which called the handler.
void dbadatacomp::view_as(int entry) {
    try {
        if (entry < 1 || entry > max_view_as) return;
        const platform::grid_model& m = sg[static_cast<std::size_t>(cur_grid)]->model();
        const std::int32_t row = m.current_row(), col = m.current_col();
        if (row < 1 || col < 1) return;
        const std::string cell(m.cell(row, col));
        if (m.cell_tag(row, col) != "file") {
            view_as_open(entry, "", cell);
            return;
        }
        // The cell holds just the path, and the file can have been removed since the compare. The
        // value cannot be had from the grid then, so the user is asked to run the compare again.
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

// The reverse of controls_to_opts: shows datacomp_opts in the window, without checking that the
// options can be used together.
void dbadatacomp::opts_to_controls() {
    const datacomp_options& o = datacomp_opts;
    for (int s = 0; s < 2; ++s) {
        const datacomp_side& d = o.side[static_cast<std::size_t>(s)];
        const int i = cmbdbs[s]->findText(to_q(d.dbs));
        // A saved database that is not in the list leaves the present choice standing.
        if (i >= 0) cmbdbs[s]->setCurrentIndex(i);
        chkquery[s]->setChecked(!d.is_table);
        txttab[s]->setText(to_q(d.tab));
        txtquery[s]->setPlainText(to_q(d.query));
        txtpk[s]->setText(to_q(d.pk));
        txtcols[s]->setText(to_q(d.cols));
        txtfilter[s]->setText(to_q(d.filter));
    }
    // A genscript outside 0 to 2, such as 5 from a file, would index past the three buttons; it
    // selects "None" instead.
    optgen[static_cast<std::size_t>(o.genscript >= 0 && o.genscript <= 2 ? o.genscript : 0)]
        ->setChecked(true);
    txtgenfile->setText(to_q(o.genfile[script_all]));
    chksepfiles->setChecked(o.sep_files);
    chkrpt->setChecked(o.rpt);
    txtrptfile->setText(to_q(o.rptfile));
    chkrptshow->setChecked(o.rptshow);
    chkshowdiff->setChecked(o.showdiff);
    chkblobs->setChecked(o.blobs);
    chkcase->setChecked(o.case_sensitive);
    chknulls->setChecked(o.nulls);
    chkappend->setChecked(o.append);
    chktstamp->setChecked(o.ignore_tstamp_scale);
    // A limit of 0 is shown as an empty box, and box_number reads an empty box back as 0, so the
    // value survives the round trip.
    txtmaxrows->setText(o.maxrows ? QString::number(o.maxrows) : QString());
    txtmaxdiffs->setText(o.maxdiffs ? QString::number(o.maxdiffs) : QString());
    chktwopass->setChecked(o.twopass);
    txtdelay->setText(QString::number(o.twopass_delay));
    // Set after chktwopass, whose handler may just have ticked this box, so the stored option has
    // the last word. With twopass on and gendiff off, the box ends unticked and check_ok reports
    // it.
    chkgendiff->setChecked(o.gendiff);
    txtdifffile->setText(to_q(o.diff_file));
}

// Returns the message for the first problem found, or "" when the controls can be used. It changes
// nothing, so the choosers also call it to show in the status line what is still needed.
std::string dbadatacomp::check_ok() const {
    long long n = 0;
    if (!box_number(txtmaxrows, 2147483647, n)) return "Max rows must be a whole number";
    if (!box_number(txtmaxdiffs, 2147483647, n)) return "Max differences must be a whole number";
    if (!box_number(txtdelay, 32767, n))
        return "The two pass delay must be a whole number of seconds (0 to 32767)";
    if (chktwopass->isChecked() && !chkgendiff->isChecked())
        return "Two pass compare needs the difference file: tick Generate difference file";
    for (int s = 0; s < 2; ++s) {
        if (cmbdbs[s]->currentText().isEmpty()) return "Choose the database of each side";
        // Looks at the input in use: the query when its box is ticked, else the table. Text left
        // in the disabled one is not considered.
        if (chkquery[s]->isChecked() ? txtquery[s]->toPlainText().trimmed().isEmpty()
                                     : txttab[s]->text().trimmed().isEmpty())
            return std::string("Give the table or query to ") + (s == 0 ? "compare" : "compare to");
    }
    return "";
}

// Copies the window into datacomp_opts and returns "", or returns the message of check_ok and
// leaves the options untouched. Names, keys, columns and filters lose their outer blanks; the
// query and the file names are taken as typed.
std::string dbadatacomp::controls_to_opts() {
    // Checked first: nothing is copied from controls that cannot be used.
    const std::string msg = check_ok();
    if (!msg.empty()) return msg;
    datacomp_options& o = datacomp_opts;
    for (int s = 0; s < 2; ++s) {
        datacomp_side& d = o.side[static_cast<std::size_t>(s)];
        d.dbs = from_q(cmbdbs[s]->currentText());
        d.is_table = !chkquery[s]->isChecked();
        d.tab = trim_blanks(from_q(txttab[s]->text()));
        d.query = from_q(txtquery[s]->toPlainText());
        d.pk = trim_blanks(from_q(txtpk[s]->text()));
        d.cols = trim_blanks(from_q(txtcols[s]->text()));
        d.filter = trim_blanks(from_q(txtfilter[s]->text()));
    }
    o.genscript = static_cast<std::int16_t>(optgen[1]->isChecked()   ? 1
                                            : optgen[2]->isChecked() ? 2
                                                                     : 0);
    o.genfile[script_all] = from_q(txtgenfile->text());
    o.sep_files = chksepfiles->isChecked();
    o.rpt = chkrpt->isChecked();
    o.rptfile = from_q(txtrptfile->text());
    o.rptshow = chkrptshow->isChecked();
    o.showdiff = chkshowdiff->isChecked();
    o.blobs = chkblobs->isChecked();
    o.case_sensitive = chkcase->isChecked();
    o.nulls = chknulls->isChecked();
    o.append = chkappend->isChecked();
    o.ignore_tstamp_scale = chktstamp->isChecked();
    long long n = 0;
    // The results are not tested because check_ok has just accepted the same boxes with the same
    // limits. Those limits also make the narrowing casts exact: 32767 is the most an int16 holds.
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
    return "";
}

// Deletes the files behind cells tagged "file" but leaves the cells as they are. A cell's path is
// therefore stale from here until the grids are filled again.
void dbadatacomp::drop_lob_files() {
    // Long values fetched for the grids live in the grid cells as paths of
    // the private temporary folder; the engine keeps them for the window.
    for (platform::grid_widget* g : sg) {
        if (!g) continue;
        platform::grid_model& m = g->model();
        for (std::int32_t r = 1; r <= m.row_count(); ++r)
            for (std::int32_t c = 1; c <= m.col_count(); ++c)
                if (m.cell_tag(r, c) == "file") std::remove(std::string(m.cell(r, c)).c_str());
    }
}

// Runs one compare from start to end on the calling thread. Wrong controls stop it before anything
// is deleted or disabled, so the earlier results stay usable.
void dbadatacomp::compare() {
    if (busy) return;
    const std::string msg = controls_to_opts();
    if (!msg.empty()) {
        msgbox(msg, msg_icon::warning);
        return;
    }
    // Set before the long work starts: a click or a close handled during the run finds it set, and
    // a second call of compare returns at once.
    busy = true;
    // Has to come before the new results replace the cells, which are the one record here of the
    // earlier files' paths.
    drop_lob_files();
    comcompare->setEnabled(false);
    // Page 2 is Results, the third page added by the constructor.
    ss->setCurrentIndex(2);
    // Writes into the models of the two visible grids. It is a local that run points to, so it
    // must stay in scope until compare_data returns.
    datacomp_grids grids(sg[0]->model(), sg[1]->model(), datacomp_opts.showdiff);
    dc_run run;
    run.status = status_.get();
    run.abort = [this](bool on) { comabort->setEnabled(on); };
    run.grids = &grids;
    // The file paths stay in the grid cells for show_detail and View As, so the files must outlast
    // the run; drop_lob_files deletes them later.
    run.keep_files = true;
    const dc_outcome r = compare_data(run);
    status_->set_text(r.text);
    // The script belongs to the connection it was written for.
    const datacomp_options& o = datacomp_opts;
    if (r.rc == 0 && o.genscript != 0) {
        script_file = o.genfile[script_all];
        // genscript names the side to be changed, counted from 1, while side counts from 0. With
        // genscript 2 the script changes "Compare to", so its connection is that of side[1]. It is
        // kept here because the user may choose other databases before running the script.
        script_dbnum = find_dbs(o.side[static_cast<std::size_t>(o.genscript - 1)].dbs);
    }
    comabort->setEnabled(false);
    comcompare->setEnabled(true);
    busy = false;
}

// Moves both grids to the next differing row after asking for it from the current one, and returns
// false without moving when there is none. Row 0 means that no row was found.
bool dbadatacomp::find_next() {
    platform::grid_model& g1 = sg[0]->model();
    const std::int32_t row = next_difference_row(g1, std::max(0, g1.current_row()));
    if (row == 0) return false;
    for (platform::grid_widget* g : sg) {
        platform::grid_model& m = g->model();
        // A pair has the same row number in both grids, so one row serves both. Each grid keeps
        // its own column, raised to 1 if none is current.
        m.set_current(row, std::max<std::int32_t>(1, m.current_col()));
    }
    return true;
}

void dbadatacomp::show_detail(int side, int row, int col) {
    // The pair of cells of one compared position: grid 1 has the status in
    // its first column.
    platform::grid_model& g1 = sg[0]->model();
    platform::grid_model& g2 = sg[1]->model();
    const platform::grid_model& here = side == 0 ? g1 : g2;
    if (row < 1 || col < 1 || col > here.col_count()) return;
    const std::string tag = here.column(col).tag;
    // Compared columns carry a tag shared by both grids; a column without one has no partner to
    // show.
    if (tag.empty()) return;
    std::int32_t c1 = 0, c2 = 0;
    // The partner is found by tag since column numbers differ between the grids: with the status
    // column first in grid 1, a value in its column 2 may belong to column 1 of grid 2. A tag
    // missing from either grid shows nothing.
    for (std::int32_t c = 1; c <= g1.col_count(); ++c)
        if (g1.column(c).tag == tag) c1 = c;
    for (std::int32_t c = 1; c <= g2.col_count(); ++c)
        if (g2.column(c).tag == tag) c2 = c;
    if (c1 == 0 || c2 == 0) return;
    // Case sensitivity is read from the box as it is now, which can differ from the setting the
    // compare ran with.
    dbadatacompval detail(g1.column(c1).caption + " / " + g2.column(c2).caption,
                          std::string(g1.cell(row, c1)), std::string(g2.cell(row, c2)),
                          chkcase->isChecked(), this);
    detail.exec();
}

void dbadatacomp::view_script() {
    if (script_file.empty() || file_len(script_file) == 0) {
        msgbox("No script has been written by the last compare", msg_icon::information);
        return;
    }
    show_file(script_file, this, true);
}

void dbadatacomp::run_script() {
    if (script_file.empty() || file_len(script_file) == 0) {
        msgbox("No script has been written by the last compare", msg_icon::information);
        return;
    }
    // The script's connection can have been signed off since the compare, so its number is checked
    // before it is used.
    if (!conn_in_use(script_dbnum)) {
        msgbox("The database the script was written for is no longer signed on", msg_icon::warning);
        return;
    }
    // The run window gets the file and the connection number; no statement is sent from here.
    run_window_open open;
    open.from = run_window_open::source::file;
    open.script_file = script_file;
    open.dbnum = script_dbnum;
    if (dbalog* w = dbalog::instance(true)) w->loadgrid(open);
}

std::string dbadatacomp::open_spec(const std::string& path) {
    const std::string msg = datacomp_read_spec_file(path);
    if (!msg.empty()) return msg;
    datacomp_spec_file = path;
    // The controls are refreshed and the path remembered after a successful read; on a failure the
    // window keeps what it shows.
    opts_to_controls();
    return "";
}

// Saves the window as it stands. Controls that fail the check write no file, and the path becomes
// the current options file only once the write has succeeded.
std::string dbadatacomp::save_spec(const std::string& path) {
    const std::string msg = controls_to_opts();
    if (!msg.empty()) return msg;
    const std::string err = write_file(path, build_datacomp_spec());
    if (err.empty()) datacomp_spec_file = path;
    return err;
}

void dbadatacomp::closeEvent(QCloseEvent* event) {
    // The compare stops first; the window goes once it has returned.
    if (!stop_run_before_close(busy, event)) return;
    QDialog::closeEvent(event);
}

// Brings the existing window forward or makes the first one. owner counts only when the window is
// made; later calls leave the parent as it was.
dbadatacomp* show_dbadatacomp(QWidget* owner) {
    if (!instance) instance = new dbadatacomp(owner);
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}

dbadatacomp* current_dbadatacomp() {
    return instance;
}

// Lets the user pick the table of one side. The picker answers through the shared pick_ variables,
// which are read straight after it returns. A cancelled picker or an empty name changes nothing.
void dbadatacomp::choose_table(int side) {
    const auto i = static_cast<std::size_t>(side);
    picker_request r;
    r.dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    r.caller = "C";
    const std::string first = trim_blanks(from_q(txttab[0]->text()));
    r.title = "Select table";
    // With "orders" in the first table box and "sales" as its database, the title reads "Select
    // table to compare to orders in sales".
    if (!first.empty())
        r.title += " to compare to " + first + " in " + from_q(cmbdbs[0]->currentText());
    r.table_list = first;
    r.showdblist = r.allow_diffdb = true;
    if (!run_object_picker(r) || pick_name.empty()) return;
    // The picker may return a table of another database, so the side's database follows the pick.
    if (conn_in_use(pick_dbnum)) cmbdbs[i]->setCurrentText(to_q(conns[pick_dbnum].conn_name));
    txttab[i]->setText(to_q(pick_name2.empty() ? pick_name : pick_name2));
    // The key columns belonged to the table named before and need not exist in the new one.
    txtpk[i]->clear();
    statmsg->setText(to_q(check_ok()));
}

// Fills the key columns of one side from the key chooser. It needs a query or table first, and
// replaces the whole list rather than adding to it.
void dbadatacomp::choose_key(int side) {
    const auto i = static_cast<std::size_t>(side);
    std::string table;
    if (chkquery[i]->isChecked()) {
        const std::string q = trim_blanks(from_q(txtquery[i]->toPlainText()));
        if (q.empty()) {
            msgbox("Enter a query first", msg_icon::information);
            return;
        }
        // In parentheses the query can stand where a table name is expected: "select a from t"
        // becomes "(select a from t)".
        table = "(" + q + ")";
    } else {
        table = trim_blanks(from_q(txttab[i]->text()));
        if (table.empty()) {
            msgbox("Specify a table first", msg_icon::information);
            // The user is taken on to the table picker, but the key chooser does not follow by
            // itself; the button has to be pressed again.
            choose_table(side);
            return;
        }
    }
    const int dbnum = find_dbs(from_q(cmbdbs[i]->currentText()));
    // The program installs the chooser at start-up.
    if (dbnum < 1 || !catalog_hooks().choose_key ||
        !catalog_hooks().choose_key(dbnum, table, false, true, false))
        return;
    std::string list;
    // The chosen columns are read from slot 3 of the shared key arrays, counted from 1. Columns ID
    // and LINE give "ID,LINE".
    for (int k = 1; k <= key_count[3]; ++k)
        list = append_sep(list, key_cols[3][static_cast<std::size_t>(k)], ",");
    txtpk[i]->setText(to_q(list));
    statmsg->setText(to_q(check_ok()));
}

// Opens the window with the given table on the Compare side. A window that already exists is just
// brought forward, so choices the user has made there are not overwritten.
void open_data_compare(int dbnum, const std::string& table, QWidget* owner) {
    const bool fresh = instance == nullptr;
    dbadatacomp* w = show_dbadatacomp(owner);
    if (!fresh) return;
    const int i = w->cmbdbs[0]->findText(to_q(conn_in_use(dbnum) ? conns[dbnum].conn_name : ""));
    if (i >= 0) w->cmbdbs[0]->setCurrentIndex(i);
    w->txttab[0]->setText(to_q(table));
}

}  // namespace vyx
