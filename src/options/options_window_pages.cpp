// The options window's pages: their controls and the actions that act at
// once. The values go to and from the options_form in open_options_window.cpp.
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "connect/dsn_lists.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/files.h"
#include "core/grid_columns.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/options.h"
#include "core/result_grids.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/warn_pending.h"
#include "options/options_actions.h"
#include "options/options_page_kit.h"
#include "options/options_window.h"
#include "platform/qt_text.h"
#include "sqlwin/editor_keywords.h"
#include "window_kit/window_helpers.h"

namespace vyx {

// Builds the page from three kinds of control: those bound to the option table by check(), text()
// and bind(), those that write a global at once, and the debug file buttons, which act on disk.
// Only the first kind waits for OK.
void options_window::build_general() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("gen", l);
    l->addWidget(check(p, "For Oracle, identify database by Server name", "chkservername"));
    QBoxLayout* cap = nullptr;
    QGroupBox* fcap = frame(p, "Window-list bar", cap);
    auto* len = text(fcap, "caption_len");
    number_box(len, 50);
    cap->addLayout(labelled(fcap, "Maximum characters in caption", len));
    cap->addWidget(new QLabel(tr("Caption is formed from"), fcap));
    optbuttcap_ =
        radios(fcap, cap, {"Schema name plus table name", "Table name only"}, "optbuttcap");
    // Stored as the button number: 0 for schema plus table name, 1 for the table name only.
    // Changing the order of the captions would change what saved settings mean.
    bind(optbuttcap_, "optbuttcap");
    cap->addWidget(new QLabel(tr("Right-click the window-list bar for other options"), fcap));
    l->addWidget(fcap);
    l->addWidget(check(p, "Show user name as part of database name", "chkdbname"));
    QBoxLayout* gc = nullptr;
    QGroupBox* fgc = frame(p, "Grid colours", gc);
    gc->addWidget(check(fgc, "Alternate Selection Color", "chkgridsel"));
    auto* gcol = new QHBoxLayout;
    // Only the 256-colour box is bound to an option; the radio button shows its opposite and is
    // never read. The link from the box uses toggled and not clicked, because toggled also fires
    // when fill() sets the box, which keeps the radio button right after loading.
    auto* std_col = new QRadioButton(tr("Standard"), fgc);
    std_col->setObjectName("optgcol0");
    auto* col256 = check(fgc, "Compatible with 256 color display", "optgcol1");
    std_col->setChecked(true);
    connect(col256, &QCheckBox::toggled, std_col, [std_col](bool on) { std_col->setChecked(!on); });
    connect(std_col, &QRadioButton::clicked, col256, [col256] { col256->setChecked(false); });
    gcol->addWidget(std_col);
    gcol->addWidget(col256);
    gcol->addStretch(1);
    gc->addLayout(gcol);
    l->addWidget(fgc);
    QBoxLayout* bk = nullptr;
    QGroupBox* fbk = frame(p, "Background colour", bk, false);
    opt_back_ = radios(fbk, bk, {"VYX pleasant blue", "Boring grey", "Other"}, "opt_back");
    bk->addStretch(1);
    l->addWidget(fbk);
    // The background colour acts at once; Cancel keeps it.
    connect(opt_back_, &QButtonGroup::idClicked, this, [this](int id) {
        // idClicked comes from user clicks only, and loading_ is a second guard against storing a
        // colour while the controls are being filled.
        if (loading_) return;
        if (id == 0) back_colour = 16777152;
        if (id == 1) back_colour = -2147483633;
        // Closing the colour dialog without a choice returns an invalid colour, and back_colour
        // then keeps its value. The cast to unsigned keeps the bits of a negative colour as they
        // are.
        if (id == 2) {
            const QColor c =
                QColorDialog::getColor(to_qcolor(static_cast<std::uint32_t>(back_colour)), this);
            if (c.isValid()) back_colour = static_cast<std::int32_t>(from_qcolor(c));
        }
    });
    l->addWidget(check(p, "Prompt before closing VYX", "chkprompt"));
    l->addWidget(check(p, "Close VYX when all windows are closed", "chkclose"));
    QBoxLayout* dbg = nullptr;
    QGroupBox* fdbg = frame(p, "Debug", dbg, false);
    // Made by hand and bound directly, so it takes part in fill() and collect() but
    // control("chkdebug") does not find it.
    chkdebug_ = new QCheckBox(tr("Debug Mode"), fdbg);
    chkdebug_->setObjectName("chkdebug");
    bind(chkdebug_, "chkdebug");
    auto* comtrace = new QPushButton(tr("View Debug File"), fdbg);
    auto* comdbugc = new QPushButton(tr("Clear Debug File"), fdbg);
    dbg->addWidget(chkdebug_);
    dbg->addWidget(comtrace);
    dbg->addWidget(comdbugc);
    dbg->addStretch(1);
    l->addWidget(fdbg);
    connect(chkdebug_, &QCheckBox::clicked, this, [this](bool on) {
        // Only switching on leads to the question. The option itself still travels through the
        // form and is saved with OK, whereas clearing the files happens as soon as the user
        // answers Yes.
        if (loading_ || !on) return;
        // Called before debug_file is used, since both the question and the removal below rely on
        // that name. The question's default answer is No, so pressing Enter keeps what was logged
        // so far.
        set_debug_files();
        if (ask("Setting this option on will write debugging information to a file (" + debug_file +
                    ")\nThis is useful for the developers to diagnose a problem you may be "
                    "experiencing. \n\nDo you want to clear the contents of the debug file now?",
                msg_buttons::yes_no, msg_answer::no) == msg_answer::yes) {
            std::remove(debug_file.c_str());
            std::remove(debug_adm_file.c_str());
        }
    });
    connect(comtrace, &QPushButton::clicked, this, [] {
        set_debug_files();
        // Tested first so that a missing file gives a plain message and not an empty viewer. The
        // text goes to the show_text hook when one is installed; otherwise edit_file() opens the
        // file itself.
        if (!fileexists(debug_file)) {
            msgbox("Debug file does not exist");
            return;
        }
        read_outcome in = read_file(debug_file);
        if (hooks().show_text)
            hooks().show_text(in.text, "Debug File", true);
        else
            edit_file(debug_file);
    });
    connect(comdbugc, &QPushButton::clicked, this, [comdbugc] {
        set_debug_files();
        std::remove(debug_file.c_str());
        std::remove(debug_adm_file.c_str());
        flash_done(comdbugc);
        // Tests the running debug state, not the check box, which may hold a choice not yet saved.
        // With debugging on, the emptied log starts again with a heading of twenty dashes, "Trace
        // On" and twenty dashes, followed by the version, so that a log sent to the developers
        // still identifies the program.
        if (debug_on) {
            write_debug(std::string(20, '-') + "Trace On" + std::string(20, '-'));
            write_debug("VYX Version", get_version_text());
        }
    });
    l->addStretch(1);
}

// This page needs no handlers: check() binds the boxes by name, and fill() and collect() do the
// rest. A new option here needs an option-table entry under the same control name, or building the
// window throws.
void options_window::build_window_behaviour() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("win", l);
    l->addWidget(check(p, "Always open a new Data window", "chkwin0"));
    l->addWidget(check(p, "Always open a new SQL window", "chkwin1"));
    l->addWidget(check(p, "Always open a new Query Builder window", "chkwin2"));
    l->addWidget(check(p, "When new SQL window is opened, set to blank", "chksqlclear"));
    l->addWidget(check(p, "Link SQL window to Data window", "chklink"));
    l->addStretch(1);
}

// Four directory rows are built from parallel arrays that share the index r, so a new row needs an
// entry in each of them and a higher loop limit. The boxes are named dirs0 to dirs3, and those
// names are also their option-table controls.
void options_window::build_locations() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("loc", l);
    auto* grid = new QGridLayout;
    const char* labels[] = {"Default Directory for files created by VYX",
                            "Location of Config files", "Location of Saved Queries ",
                            "Location of History Files"};
    const char* titles[] = {"Default directory", "Directory for config files",
                            "Directory for Saved Queries", "Directory for History Queries"};
    const char* kinds[] = {"d", "c", "q", ""};
    for (int r = 0; r < 4; ++r) {
        auto* box = new QLineEdit(p);
        const std::string name = "dirs" + std::to_string(r);
        box->setObjectName(to_q(name));
        controls_[name] = box;
        bind(box, name);
        auto* change = new QPushButton(tr("Change"), p);
        auto* def = new QPushButton(tr("Default"), p);
        // Each directory takes two grid rows, the label above and the box with its buttons below.
        // For r = 2 the label is in row 4 and the box in row 5.
        grid->addWidget(new QLabel(tr(labels[r]), p), r * 2, 0, 1, 3);
        grid->addWidget(box, r * 2 + 1, 0);
        grid->addWidget(change, r * 2 + 1, 1);
        grid->addWidget(def, r * 2 + 1, 2);
        // titles and kinds are local arrays, but capturing them by value copies their elements, so
        // the handler can still use them after this method has returned. Capturing them by
        // reference would leave it pointing at a dead stack frame.
        connect(change, &QPushButton::clicked, this, [this, box, r, titles, kinds] {
            std::string start = from_q(box->text());
            if (start.empty())
                start = r == 0 || r == 2 ? get_default_dir(kinds[r]) : get_default_dir("");
            const std::string chosen = browse_folder(titles[r], this, start);
            // An empty result means that no folder was chosen, and the box keeps its text. A
            // chosen folder that does not exist is replaced by the default directory on the next
            // line.
            if (chosen.empty()) return;
            box->setText(to_q(direxists(chosen) ? chosen : get_default_dir("")));
        });
        // Whichever row's button is pressed, the first three boxes get their default folders and
        // the fourth is cleared, a blank meaning the Default Directory. Only the boxes change, so
        // the new paths are stored with OK. The application data directory is created straight
        // away, however, and stays after Cancel.
        connect(def, &QPushButton::clicked, this, [this] {
            make_directory(get_appdata_dir());
            const char* k[] = {"d", "c", "q"};
            for (int i = 0; i < 3; ++i)
                qobject_cast<QLineEdit*>(control("dirs" + std::to_string(i)))
                    ->setText(to_q(get_default_dir(k[i])));
            qobject_cast<QLineEdit*>(control("dirs3"))->clear();
        });
    }
    grid->setColumnStretch(0, 1);
    l->addLayout(grid);
    l->addWidget(new QLabel(tr("A blank value means the Default Directory"), p));
    l->addStretch(1);
}

// Lays out frames in two columns of equal width. Nearly everything here is bound by name; the
// statement delimiter is the exception, and fill() and collect() treat it separately.
void options_window::build_run_sql() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("sql", l);
    auto* cols = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);
    l->addLayout(cols);

    QBoxLayout* sq = nullptr;
    QGroupBox* fsq = frame(p, "Saving Queries", sq);
    sq->addWidget(check(fsq, "Show Saved message", "chkshowsaved"));
    sq->addWidget(check(fsq, "Autosave", "chkautosave"));
    sq->addWidget(check(fsq, "Use standard open/save dialog", "chkdialog"));
    sq->addWidget(check(fsq, "Prompt to Save Query", "chkquery"));
    left->addWidget(fsq);

    QBoxLayout* sf = nullptr;
    QGroupBox* fpsafe = frame(p, "Safe Update Mode", sf);
    fpsafe->setObjectName("fpsafe");
    // Registered so that control() can find the whole frame, but not bound: the frame is not
    // checkable, and the mode itself is held by the chksafe box inside it.
    controls_["fpsafe"] = fpsafe;
    sf->addWidget(check(fpsafe, "Safe Update Mode", "chksafe"));
    auto* txtsafe = text(fpsafe, "safe_rows");
    number_box(txtsafe);
    sf->addLayout(labelled(fpsafe, "When more than", txtsafe, "rows changed"));
    // Button 0 asks what to do and button 1 rolls the change back; that number is the stored text.
    optsafeo_ = radios(fpsafe, sf, {"Prompt for action", "Rollback change"}, "optsafeo");
    bind(optsafeo_, "optsafeo");
    left->addWidget(fpsafe);
    // Its parent is the page and not the frame, so disabling fpsafe would leave this box usable.
    left->addWidget(check(p, "Remember between sessions", "chksafer"));

    QBoxLayout* dl = nullptr;
    QGroupBox* fdl = frame(p, "Statement Delimiter", dl);
    // Not passed to bind(), which would store the position in the list. The delimiter is free text
    // that need not be in the list, so collect() takes the current text, whether picked or typed.
    cmbdelim_ = new QComboBox(fdl);
    cmbdelim_->setObjectName("delimiter");
    controls_["delimiter"] = cmbdelim_;
    cmbdelim_->setEditable(true);
    for (const auto& e : delimiter_entries()) cmbdelim_->addItem(to_q(e));
    lbldelim_ = note(fdl, "");
    lbldelim_->setObjectName("lbldelim");
    dl->addWidget(note(fdl, "Select a Statement Delimiter from this list, or enter a value."));
    dl->addWidget(cmbdelim_);
    dl->addWidget(lbldelim_);
    connect(cmbdelim_, &QComboBox::activated, this, [this](int i) {
        lbldelim_->setText(to_q(delimiter_hint(delimiter_entries()[static_cast<size_t>(i)])));
    });
    // This signal also covers typed text and the setEditText() call in fill(), neither of which
    // raises activated, so the hint describes whatever the box holds.
    connect(cmbdelim_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { lbldelim_->setText(to_q(delimiter_hint(from_q(t)))); });
    left->addWidget(fdl);
    left->addStretch(1);

    QBoxLayout* misc = nullptr;
    QGroupBox* fmisc = frame(p, "Misc", misc);
    misc->addWidget(check(fmisc, "Remove comments from SQL", "chkcomm"));
    auto* more0 = check(fmisc, "Enable \"Get more rows\" feature", "chkmorerows0");
    auto* more1 = check(fmisc, "Append more-rows to grid", "chkmorerows1");
    misc->addWidget(more0);
    misc->addWidget(more1);
    misc->addWidget(check(fmisc, "Prompt when in transaction mode", "chktran"));
    misc->addWidget(check(fmisc, "Display results while fetching", "chkdispfetch"));
    right->addWidget(fmisc);
    // The dependent controls are updated first, for switching on and off alike. The warning about
    // open queries follows only when the user switches the feature on.
    connect(more0, &QCheckBox::clicked, this, [this](bool on) {
        set_enabled_states();
        if (loading_ || !on) return;
        msgbox(
            "This option will leave your queries open if there are still rows to be fetched.\n"
            "This can increase resource usage on your database. Use this option with caution "
            "and ensure you close your queries once you have finished viewing your data.",
            msg_icon::information);
    });

    QBoxLayout* mr = nullptr;
    QGroupBox* fmr = frame(p, "Multiple Result Sets", mr);
    auto* m0 = check(fmr, "Display multiple result-sets in same window", "chkmult0");
    auto* m1 = check(fmr, "Display multiple queries in same window", "chkmult1");
    mr->addWidget(m0);
    mr->addWidget(m1);
    mr->addWidget(check(fmr, "Include a blank line between query results", "chkmultb"));
    // Both boxes influence which other controls are enabled, so a click on either has them worked
    // out again.
    for (QCheckBox* b : {m0, m1})
        connect(b, &QCheckBox::clicked, this, [this] { set_enabled_states(); });
    right->addWidget(fmr);
    right->addStretch(1);
}

// Mixes three kinds of setting: options that wait for OK, two data access switches that write
// globals at once, and the ODBC trace, which belongs to the driver manager. Cancel discards only
// the first kind.
void options_window::build_technical() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("stmt", l);
    QBoxLayout* dbms = nullptr;
    QGroupBox* fdbms = frame(p, "Row limits sent to the database", dbms);
    dbms->addWidget(check(fdbms, "For Oracle, replace CRLF with LF", "chkoracrlf"));
    dbms->addWidget(check(fdbms, "For PostgreSQL and MySQL, add LIMIT x clause", "chkpostlimit"));
    dbms->addWidget(check(fdbms, "For DB2, add FETCH FIRST x ROWS clause", "chkfetch"));
    dbms->addWidget(check(fdbms, "For Sybase and SQL Server, use SET ROWCOUNT", "chkrowcount"));
    dbms->addWidget(note(
        fdbms, "Note: these three options will be ignored if Run SQL > Get More Rows is selected"));
    l->addWidget(fdbms);

    QBoxLayout* tech = nullptr;
    QGroupBox* ftech = frame(p, "Technical  data access options", tech);
    tech->addWidget(check(ftech, "Use SQLExecDirect", "chkexecdirect"));
    // These two boxes are made by hand because check() would bind them to the option table. They
    // mirror the globals getdata_all and bind_all_strings: fill() shows those, and the click
    // handlers below write them.
    chkgetall_ = new QCheckBox(tr("Use GetData all"), ftech);
    chknative_ = new QCheckBox(tr("Bind all cols to strings"), ftech);
    chkgetall_->setObjectName("chkgetall");
    chknative_->setObjectName("chknative");
    tech->addWidget(chkgetall_);
    tech->addWidget(chknative_);
    // These two act at once (Cancel keeps them for the run).
    connect(chkgetall_, &QCheckBox::clicked, this, [](bool on) { getdata_all = on; });
    connect(chknative_, &QCheckBox::clicked, this, [](bool on) { bind_all_strings = on; });
    tech->addWidget(
        note(ftech,
             "Only use these options on advice from Brenlow technical support. They can "
             "be useful if you are having trouble displaying some data."));
    tech->addWidget(check(ftech, "Continue on fetch error", "chkferr"));
    tech->addWidget(check(ftech, "Use Deferred Prepare", "chkdefprep"));
    l->addWidget(ftech);

    auto* grid = new QGridLayout;
    auto* txtdisc = text(p, "disc_int");
    number_box(txtdisc);
    // Left with a value outside 0 to 1440 minutes, the box holds the nearest.
    connect(txtdisc, &QLineEdit::editingFinished, this, [txtdisc] {
        // Rounds to whole minutes before limiting the range, so 12.6 becomes 13 and 1500 becomes
        // 1440. editingFinished comes on Enter or when the focus leaves, so the user can type
        // freely in between.
        const double minutes = std::round(numeric_value(from_q(txtdisc->text())));
        txtdisc->setText(QString::number(std::clamp(minutes, 0.0, 1440.0), 'f', 0));
    });
    grid->addLayout(
        labelled(p, "Disconnect if idle for more than", txtdisc, "minutes (0 for no disconnect)"),
        0, 0, 1, 2);
    grid->addWidget(check(p, "Auto Commit", "chkautocommit"), 1, 0);
    auto* mult = check(p, "Allow multiple result-sets for Sybase and SQL Server", "chkmultresult");
    grid->addWidget(mult, 1, 1);
    // The warning is for switching on only; switching off passes silently. The box keeps its new
    // state in either case, since the message offers no choice.
    connect(mult, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading_ && on)
            msgbox(
                "Warning: this option can cause severe performance problems. See Help for more "
                "details",
                msg_icon::warning);
    });
    auto* lock = check(p, "Uncommitted Read", "chklock");
    grid->addWidget(lock, 2, 0);
    connect(lock, &QCheckBox::clicked, this, [this](bool on) {
        // The connection has to be in use before its number may index conns. A window opened
        // without a live connection skips both notes.
        if (loading_ || !conn_in_use(form_.dbnum)) return;
        const conn_info& c = conns[form_.dbnum];
        // The lowest bit of txn_isolation_opts says whether the database supports Uncommitted
        // Read. A value of 2 brings up the note, a value of 3 does not. The box stays ticked, as
        // the setting may still suit another connection.
        if (on && (c.txn_isolation_opts & 1) == 0)
            msgbox(
                "Note: your database does not support Uncommitted Read. This setting will be "
                "ignored");
        // Shown for switching on and off alike, because transaction mode blocks a change in either
        // direction.
        if (c.txn_mode)
            msgbox("Note: you cannot change the Isolation Level while in Transaction Mode");
    });
    auto* maxcol = text(p, "max_cols");
    number_box(maxcol);
    // textEdited comes from typing and not from setText(), so fill() does not raise the change
    // flag. The same holds for the other boxes that set a chg_ flag this way.
    connect(maxcol, &QLineEdit::textEdited, this, [this] { form_.chg_maxcols = true; });
    on_focus_in(maxcol, [] {
        if (!warn_pending[warn_max_columns]) return;
        // Cleared before the message opens. The message box takes the focus, and when it closes
        // the focus returns to this box, which would bring the same warning up again if the flag
        // were still set.
        warn_pending[warn_max_columns] = false;
        msgbox(
            "Note: this option can have a significant effect on the memory used by VYX. Do not "
            "change without good reason.",
            msg_icon::information);
    });
    grid->addLayout(labelled(p, "Maximum Query Columns", maxcol), 3, 0);
    auto* maxtabs = text(p, "max_tabs");
    number_box(maxtabs);
    connect(maxtabs, &QLineEdit::textEdited, this, [this] { form_.chg_maxtabs = true; });
    // Needs both an edit and a different value. Typing another number and then restoring the
    // loaded one sets chg_maxtabs, yet the comparison with loaded_ keeps the message away. The box
    // is looked up by name when the signal arrives.
    connect(maxtabs, &QLineEdit::editingFinished, this, [this] {
        if (form_.chg_maxtabs &&
            from_q(qobject_cast<QLineEdit*>(control("max_tabs"))->text()) != loaded_.max_tabs)
            msgbox("After changing this option you must close all Query Builder windows");
    });
    grid->addLayout(labelled(p, "Max Tables in Query Builder", maxtabs), 3, 1);
    l->addLayout(grid);

    QBoxLayout* tr_l = nullptr;
    fptrace_ = frame(p, "ODBC Trace", tr_l, false);
    // The frame's own tick switches the trace on and off. It is not bound to the option table;
    // setup_trace() sets it from the driver manager whenever the page is opened.
    fptrace_->setCheckable(true);
    fptrace_->setObjectName("fptrace");
    txtotrc_ = new QLineEdit(fptrace_);
    txtotrc_->setObjectName("txtotrc");
    txtotrc_->setReadOnly(true);
    auto* comotrcf = new QPushButton("...", fptrace_);
    auto* comov = new QPushButton(tr("View"), fptrace_);
    tr_l->addWidget(new QLabel(tr("Trace File"), fptrace_));
    tr_l->addWidget(txtotrc_, 1);
    tr_l->addWidget(comotrcf);
    tr_l->addWidget(comov);
    l->addWidget(fptrace_);
    // The driver manager writes what it is given; the program cannot mask it.
    auto* trace_note = new QLabel(tr("The trace holds every connection string with its password, "
                                     "in clear. The file is readable by you only; delete it "
                                     "when you no longer need it."),
                                  p);
    trace_note->setObjectName("lblotrcnote");
    trace_note->setWordWrap(true);
    l->addWidget(trace_note);
    // The trace belongs to the driver manager: it changes at once.
    connect(fptrace_, &QGroupBox::clicked, this, [this](bool on) {
        if (loading_) return;
        // Asked only when switching on, and the old file is removed before tracing starts, so that
        // a cleared trace begins with the new session. The default answer is No, which keeps the
        // earlier contents.
        if (on &&
            ask("This switches on a detailed ODBC trace.\nOnly switch this on if requested by the "
                "developers to diagnose a problem. \n\nDo you want to clear the contents of the "
                "trace file now?",
                msg_buttons::yes_no, msg_answer::no, msg_icon::information) == msg_answer::yes)
            std::remove(from_q(txtotrc_->text()).c_str());
        const std::string err = set_odbc_trace(on);
        if (!err.empty()) msgbox(err, msg_icon::error);
        // Reads the state back instead of trusting the click. If the switch failed, the tick
        // returns to what the driver manager reports.
        setup_trace();
    });
    connect(comotrcf, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Trace File"), txtotrc_->text(),
                                                          tr("Log Files (*.log)"));
        // An empty path means the dialog was cancelled, and the trace file stays as it is.
        // Otherwise the new name goes to the driver manager at once, and setup_trace() shows the
        // name it reports back.
        if (path.isEmpty()) return;
        const std::string err = set_odbc_trace_file(from_q(path));
        if (!err.empty()) msgbox(err, msg_icon::error);
        setup_trace();
    });
    connect(comov, &QPushButton::clicked, this, [this] {
        const std::string path = from_q(txtotrc_->text());
        if (!fileexists(path)) {
            msgbox("Trace file does not exist");
            return;
        }
        read_outcome in = read_file(path);
        if (hooks().show_text)
            hooks().show_text(in.text, "ODBC Trace", true);
        else
            edit_file(path);
    });
    l->addStretch(1);
}

// Shows the driver manager's present trace file and state. An error is reported, but the controls
// are still set from whatever the query returned.
void options_window::setup_trace() {
    // The earlier value is restored at the end instead of plain false, so a call made while the
    // window is already loading does not end that loading early.
    const bool was = loading_;
    loading_ = true;
    const odbc_trace_state s = get_odbc_tracing();
    if (!s.error.empty()) msgbox(s.error, msg_icon::error);
    txtotrc_->setText(to_q(s.file));
    fptrace_->setChecked(s.on);
    loading_ = was;
}

// Combines the data grid's font settings, table options and the source of catalogue information.
// The font values wait for OK, whereas "Use Parameters" and the catalogue source write their
// globals as soon as they are clicked.
void options_window::build_table_info() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("tabinfo", l);
    QBoxLayout* g = nullptr;
    QGroupBox* fg = frame(p, "Grid Options", g);
    auto* font = text(fg, "db_font_name");
    auto* size = text(fg, "db_font_size");
    number_box(size, 50);
    auto* pick = new QPushButton("...", fg);
    auto* row = labelled(fg, "Font Name", font);
    // Inserting at count() - 1 places a widget just before the row's last item. As the row grows
    // with each call, the order written here is the order shown: with three items to begin with,
    // the positions are 2, 3 and 4.
    row->insertWidget(row->count() - 1, new QLabel(tr("Size"), fg));
    row->insertWidget(row->count() - 1, size);
    row->insertWidget(row->count() - 1, pick);
    g->addLayout(row);
    auto* height = text(fg, "db_row_height");
    number_box(height);
    auto* def = new QPushButton(tr("Revert to defaults"), fg);
    auto* row2 = labelled(fg, "Row Height", height);
    row2->insertWidget(row2->count() - 1, def);
    g->addLayout(row2);
    l->addWidget(fg);
    connect(height, &QLineEdit::textEdited, this, [this] { form_.chg_dbfont = true; });
    connect(pick, &QPushButton::clicked, this, [this, font, size] {
        // The flag is raised only when pick_font() reports a choice, so leaving the font dialog
        // without one does not count as a change.
        if (pick_font(this, font, size)) form_.chg_dbfont = true;
    });
    // setText() does not raise textEdited, so the handler on the height box stays silent here and
    // the change flag has to be set by hand.
    connect(def, &QPushButton::clicked, this, [this, font, size, height, def] {
        font->setText("MS Sans Serif");
        size->setText("8");
        height->setText("260");
        flash_done(def);
        form_.chg_dbfont = true;
    });

    QBoxLayout* o = nullptr;
    QGroupBox* fo = frame(p, "Other Options", o);
    o->addWidget(
        check(fo, "Get Related Table information from User Defined Relationships only", "chkrel"));
    o->addWidget(check(fo, "Attempt to qualify unqualified table names", "chkqual"));
    o->addWidget(check(fo, "For DB2 for iSeries, support *SYS naming convention", "chkas400sys"));
    auto* cache = text(fo, "hist_cache");
    number_box(cache, 50);
    o->addLayout(labelled(fo, "Number of items in History cache", cache, "(0 for no cache)"));
    o->addWidget(check(fo, "Show Favorites on startup", "chkfav"));
    o->addWidget(check(fo, "Always Quote table and column names", "chkquote"));
    // Kept out of the option table: the global use_parms holds "Y" or "N", the handler below
    // writes it, and fill() ticks the box only for "Y".
    chkparm_ = new QCheckBox(tr("Use Parameters"), fo);
    chkparm_->setObjectName("chkparm");
    o->addWidget(chkparm_);
    connect(chkparm_, &QCheckBox::clicked, this, [](bool on) { use_parms = on ? "Y" : "N"; });
    l->addWidget(fo);

    QBoxLayout* c = nullptr;
    QGroupBox* fc = frame(p, "Get Table Information from", c, false);
    optcat_ = radios(fc, c, {"System Tables", "ODBC functions"}, "optcat");
    c->addStretch(1);
    l->addWidget(fc);
    connect(optcat_, &QButtonGroup::idClicked, this, [this](int id) {
        // Button 1, the ODBC functions, stores "Y", and button 0, the system tables, stores "N".
        // fill() turns the text back into the same button numbers. The value is stored at once,
        // but as the message says, it takes effect at the next sign-on.
        catalog_via_odbc = id == 1 ? "Y" : "N";
        if (!loading_)
            msgbox(
                "Note: this option only comes into effect the next time you sign onto a database");
    });
    l->addWidget(note(p,
                      "These options govern how VYX obtains information on your tables (and other "
                      "system objects). If you are not seeing your tables, or getting errors when "
                      "trying to display them, you may try changing some of these values"));
    l->addStretch(1);
}

// The chosen mode is bound by button number: 0 for none, 1 for asynchronous calls, 2 for the
// separate cancel task. Editing the delay or choosing a mode also raises chg_cancel in the form.
void options_window::build_cancel() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("can", l);
    QBoxLayout* c = nullptr;
    QGroupBox* fc = frame(p, "Cancel Mode", c);
    optcan_ = radios(
        fc, c,
        {"None", "Use the Asynchronous capabilities of the ODBC Driver", "Run the VYX Cancel task"},
        "optcan");
    bind(optcan_, "optcan");
    txtcansecs_ = text(fc, "cancel_delay");
    number_box(txtcansecs_, 50);
    c->addLayout(labelled(fc, "delay period", txtcansecs_, "seconds"));
    chkcanm_ = check(fc, "Start Minimised", "chkcanm");
    c->addWidget(chkcanm_);
    l->addWidget(fc);
    l->addWidget(note(p, async_cancel_hint));
    connect(txtcansecs_, &QLineEdit::textEdited, this, [this] { form_.chg_cancel = true; });
    connect(optcan_, &QButtonGroup::idClicked, this, [this](int id) {
        // Comes before the loading test because the enabled controls depend on the chosen mode,
        // whoever chose it.
        set_enabled_states();
        if (loading_) return;
        form_.chg_cancel = true;
        // Takes effect at once and only mode 1 gives "Y"; the cancel task and "None" both give
        // "N". The mode number itself waits in its button group until collect() reads it.
        async_cancel = id == 1 ? "Y" : "N";
        // conn_in_use() is tested before conns is indexed, so a window without a connection never
        // reads an entry that is not in use. The choice stays selected even where the driver
        // cannot honour it.
        if (id == 1 && conn_in_use(form_.dbnum) && !conns[form_.dbnum].async_ok)
            msgbox(
                "Note: your current database does not support async processing. This setting will "
                "be ignored");
    });
    l->addStretch(1);
}

// The table names are ordinary bound text boxes. The Create buttons work on the database directly
// and do not wait for OK.
void options_window::build_explain() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("explain", l);
    QBoxLayout* d = nullptr;
    QGroupBox* fd = frame(p, "DB2 for z/OS", d);
    d->addLayout(labelled(fd, "Plan table Schema", text(fd, "explain_schema")));
    l->addWidget(fd);
    QBoxLayout* i = nullptr;
    QGroupBox* fi = frame(p, "IDMS Explain", i);
    const char* captions[] = {"ACCESS_PLAN table name", "ACCESS_CODE table name"};
    const char* names[] = {"idms_plan", "idms_code"};
    for (int k = 0; k < 2; ++k) {
        QLineEdit* box = text(fi, names[k]);
        box->setMinimumWidth(260);
        auto* create = new QPushButton(tr("Create"), fi);
        auto* row = labelled(fi, captions[k], box);
        row->insertWidget(row->count() - 1, create);
        i->addLayout(row);
        // k is captured by value and tells idms_create_table() which table to make: 0 for the plan
        // table, 1 for the code table. The name is taken from the box at the moment of the click,
        // so a name just typed is used even though it has not been saved.
        connect(create, &QPushButton::clicked, this,
                [this, k, box] { idms_create_table(form_.dbnum, k, from_q(box->text())); });
    }
    i->addWidget(note(fi, "You must enter QUALIFIED table names (eg. DELV.ACCESS_PLAN)"));
    i->addWidget(
        note(fi,
             "These tables must exist, and ACCESS_CODE populated with data, in order for the "
             "Explain feature to operate correctly."));
    l->addWidget(fi);
    l->addStretch(1);
}

// The check boxes and size boxes wait for OK. The colour button and the two schemes also change
// settings that take effect at once, and that part survives Cancel.
void options_window::build_display() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("disp", l);
    auto* cols = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    cols->addLayout(left, 1);
    cols->addLayout(right, 1);
    l->addLayout(cols);
    left->addWidget(
        check(p, "For Oracle, use TO_CHAR with Timestamp and Interval columns", "chkoratstamp"));
    left->addWidget(check(p, "For DB2/400 use Column Headers", "chknames4"));
    left->addWidget(check(p, "Cursor wraps at end of row", "chkcursorwrap"));
    auto* sort = check(p, "Sort Numeric and Date columns correctly", "chkcustomsort");
    left->addWidget(sort);
    connect(sort, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading_ && on)
            msgbox(
                "This option will accurately sort columns containing NULL values, however the sort "
                "will be a lot slower.\nThe option only comes into effect the next time you run a "
                "query",
                msg_icon::information);
    });
    left->addWidget(check(p, "Use Grid formatting for Numeric columns ", "chkgridformat"));
    left->addWidget(check(p, "Show Lengths of Varchar Cols?", "chklen"));
    auto* rowid =
        check(p, "Show ROWID (Oracle,Informix,SQLBase), SYSKEY (SAP DB,MAX DB), OID (PostgreSQL)",
              "chkshowrowid");
    // Worked out while the page is built, which is why the constructor loads form_ first. Without
    // a connection, or with a database that has no row id column, the box is greyed, but it still
    // shows the stored value and collect() still reads it.
    rowid->setEnabled(conn_in_use(form_.dbnum) && !conns[form_.dbnum].rowid_name.empty());
    left->addWidget(rowid);
    left->addWidget(check(p, "Remove trailing spaces from string values", "chkrtrim"));
    auto* sizes = new QFormLayout;
    // The second name of each pair is both the option-table control and the key for control(). The
    // scheme buttons below rely on this when they look up min_row_height.
    for (auto [caption, name] : {std::pair{"Maximum column width", "max_col_width"},
                                 std::pair{"Maximum row height", "max_row_height"},
                                 std::pair{"Minimum row height", "min_row_height"}}) {
        QLineEdit* box = text(p, name);
        number_box(box);
        connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
            const QString n = to_q(leading_number_text(from_q(t)));
            // The text is replaced only if it differs, since setText() moves the cursor to the end
            // and would disturb typing in the middle of a number. It does not raise textEdited, so
            // the handler does not call itself.
            if (n != t) box->setText(n);
        });
        sizes->addRow(tr(caption), box);
    }
    left->addLayout(sizes);
    left->addStretch(1);

    QBoxLayout* sc = nullptr;
    QGroupBox* fsc = frame(p, "Schemes", sc, false);
    auto* dev = new QPushButton(tr("Developer's choice"), fsc);
    auto* deflt = new QPushButton(tr("Default"), fsc);
    sc->addWidget(dev);
    sc->addWidget(deflt);
    right->addWidget(fsc);
    right->addWidget(check(p, "Show Row Numbers", "chkrowid"));
    right->addWidget(check(p, "Show Group-by box", "chkgrp"));
    auto* two = check(p, "Two-color display", "chkshow2");
    right->addWidget(two);
    right->addWidget(check(p, "Variable Row Height", "chkshowv"));
    auto* colrow = new QHBoxLayout;
    auto* comrcol = new QPushButton(tr("Select Color"), p);
    txtcolor_ = new QLineEdit(tr("Sample"), p);
    txtcolor_->setReadOnly(true);
    txtcolor_->setMaximumWidth(90);
    colrow->addWidget(comrcol);
    colrow->addWidget(txtcolor_);
    colrow->addStretch(1);
    right->addLayout(colrow);
    right->addStretch(1);
    // Small enough to be copied into the handlers below: it holds only the window pointer and
    // reads the colour each time it is called.
    auto refresh_colour = [this] {
        show_colour(txtcolor_, static_cast<std::uint32_t>(two_tone_colour));
    };
    // A cancelled dialog gives an invalid colour and leaves two_tone_colour alone. The casts carry
    // the bits between signed and unsigned unchanged: -2147483633 becomes 2147483663 and can be
    // turned back without loss.
    connect(comrcol, &QPushButton::clicked, this, [this, refresh_colour] {
        const QColor c =
            QColorDialog::getColor(to_qcolor(static_cast<std::uint32_t>(two_tone_colour)), this);
        if (c.isValid()) two_tone_colour = static_cast<std::int32_t>(from_qcolor(c));
        refresh_colour();
    });
    // The schemes act at once on the colour and the data font.
    connect(dev, &QPushButton::clicked, this, [this, two, refresh_colour] {
        two_tone_colour = 13893373;
        // The tick and the row height change only in their controls and reach the form through
        // collect(), so Cancel drops them. The colour above and the font below have already been
        // applied by then.
        two->setChecked(true);
        qobject_cast<QLineEdit*>(control("min_row_height"))->setText("320");
        save_data_font("Comic Sans MS", 9);
        refresh_colour();
    });
    connect(deflt, &QPushButton::clicked, this, [this, two, refresh_colour] {
        // The same value that the grey background button uses. This scheme undoes the other one
        // point by point: colour, two-colour tick, minimum row height and data font.
        two_tone_colour = -2147483633;
        two->setChecked(false);
        qobject_cast<QLineEdit*>(control("min_row_height"))->setText("280");
        save_data_font(default_font_name, static_cast<std::int16_t>(default_font_size));
        refresh_colour();
    });
}

// Both lists are kept out of bind() because the form holds the limit itself and not its position
// in the list. fill() and collect() translate through row_limit_index() and row_limit_value(), and
// through the matching col_size functions.
void options_window::build_limits() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("lim", l);
    auto* row = new QHBoxLayout;
    QBoxLayout* r = nullptr;
    QGroupBox* fprows = frame(p, "Max Rows Displayed", r);
    fprows->setObjectName("fprows");
    // The frame is registered without a binding so that control("fprows") can reach the list and
    // its note together.
    controls_["fprows"] = fprows;
    lstrows_ = new QComboBox(fprows);
    lstrows_->setObjectName("max_rows");
    controls_["max_rows"] = lstrows_;
    for (const auto& e : row_limit_entries()) lstrows_->addItem(to_q(e));
    r->addWidget(lstrows_);
    lblrows_ = note(fprows, "");
    lblrows_->setObjectName("lblrows");
    r->addWidget(lblrows_);
    connect(lstrows_, &QComboBox::activated, this, [this](int i) {
        // The note was written by fill() for the limit then loaded, so it no longer applies once
        // the user picks another entry.
        lblrows_->clear();
        // Position 6 is the entry without a limit. The number depends on the order of
        // row_limit_entries(), so an entry added before it means changing this test too.
        if (!loading_ && i == 6) msgbox(no_limit_warning);
    });
    QBoxLayout* c = nullptr;
    QGroupBox* fpcols = frame(p, "Max Column Size", c);
    lstcol_ = new QComboBox(fpcols);
    lstcol_->setObjectName("fetch_rows");
    controls_["fetch_rows"] = lstcol_;
    for (const auto& e : col_size_entries()) lstcol_->addItem(to_q(e));
    c->addWidget(lstcol_);
    c->addWidget(
        note(fpcols, "For columns larger than this, use LOB Options to display the full values"));
    row->addWidget(fprows, 1);
    row->addWidget(fpcols, 1);
    l->addLayout(row);
    l->addStretch(1);
}

// Combines layout switches, the display of binary and numeric values, date and time formats and
// the text shown for nulls. These options all go through the option table; the only checks made on
// the page itself are those on the formats.
void options_window::build_format() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("data", l);
    l->addWidget(check(p, "Automatically apply Layout to Queries", "chklay0"));
    l->addWidget(check(p, "Automatically apply Layout to Tables", "chklay1"));
    auto* row = new QHBoxLayout;
    QBoxLayout* b = nullptr;
    QGroupBox* fb = frame(p, "How to display binary columns", b);
    b->addWidget(check(fb, "Convert Ecbdic to Ascii", "chkebcdic"));
    // The button number is the stored value: 0 for Ascii, 1 for Hex, 2 for Smart.
    opt_bin_ = radios(fb, b, {"Ascii", "Hex", "Smart"}, "opt_bin");
    bind(opt_bin_, "opt_bin");
    QBoxLayout* n = nullptr;
    QGroupBox* fn = frame(p, "Numeric Values", n);
    opt_num_ = radios(fn, n, {"Left Justify", "Right Justify"}, "opt_num");
    bind(opt_num_, "opt_num");
    n->addStretch(1);
    row->addWidget(fb);
    row->addWidget(fn);
    l->addLayout(row);
    // Builds one frame with a date box and a time box, and is called twice below with different
    // control names. The handlers inside capture only their own box, so nothing in them refers to
    // this lambda's parameters after it returns.
    auto formats = [this, p, l](const char* caption, const char* dname, const char* tname) {
        QBoxLayout* f = nullptr;
        QGroupBox* ff = frame(p, caption, f, false);
        QLineEdit* d = text(ff, dname);
        QLineEdit* t = text(ff, tname);
        f->addWidget(new QLabel(tr("Date"), ff));
        f->addWidget(d);
        f->addWidget(new QLabel(tr("Time"), ff));
        f->addWidget(t);
        l->addWidget(ff);
        connect(d, &QLineEdit::editingFinished, this, [d] {
            // A valid format is left exactly as typed. For an invalid one, the text is replaced
            // before the message opens: the message box takes the focus, which can raise
            // editingFinished a second time, and by then the box no longer holds the rejected
            // text.
            if (valid_date_format(from_q(d->text()))) return;
            d->setText(to_q(date_format));
            msgbox(date_format_message);
        });
        connect(t, &QLineEdit::editingFinished, this, [t] {
            if (valid_time_format(from_q(t->text()))) return;
            t->setText(to_q(time_format));
            msgbox(time_format_message);
        });
    };
    formats("Format of Date / Time Columns", "date_format", "time_format");
    formats("Format of Informix date/time literals", "date_format_informix",
            "time_format_informix");
    QBoxLayout* nl = nullptr;
    QGroupBox* fnl = frame(p, "Show Nulls as", nl, false);
    lstnull_ = new QComboBox(fnl);
    lstnull_->setObjectName("lstnull");
    // The position in this list is what gets stored: 0 for "(null)", 1 for "blank", 2 for "NULL".
    // A new entry belongs at the end, or saved settings would point to another text.
    for (const char* e : {"(null)", "blank", "NULL"}) lstnull_->addItem(e);
    bind(lstnull_, "lstnull");
    nl->addWidget(lstnull_);
    nl->addStretch(1);
    l->addWidget(fnl);
    l->addWidget(check(p, "Display x'00' characters as spaces", "chkhex0"));
    l->addStretch(1);
}

// The tick of the LOB frame is itself an option, and Qt greys the contents of an unticked frame,
// so the three column types can be chosen only while writing to files is on.
void options_window::build_lob() {
    QVBoxLayout* l = nullptr;
    QWidget* p = add_page("lob", l);
    l->addWidget(check(p, "Exclude LOBs when displaying tables", "chkexblob"));
    QBoxLayout* f = nullptr;
    fplobs_ = frame(p, "Write LOBs to Files", f);
    // Needed for the binding: a frame that is not checkable ignores setChecked() and reads as
    // unticked, so the option would be saved as "0" each time.
    fplobs_->setCheckable(true);
    fplobs_->setObjectName("fplobs");
    controls_["fplobs"] = fplobs_;
    bind(fplobs_, "fplobs");
    f->addWidget(new QLabel(tr("Do this for the following column types"), fplobs_));
    for (const char* c : {"Blobs", "Clobs", "Long Varchar"}) {
        auto* b = new QCheckBox(tr(c), fplobs_);
        // The number comes from the vector's size before the box is added, giving chkblobs0,
        // chkblobs1 and chkblobs2. The binding reads the name back from the widget, so the name
        // has to be set first and push_back() has to follow.
        b->setObjectName(QString("chkblobs%1").arg(chkblobs_.size()));
        bind(b, from_q(b->objectName()));
        chkblobs_.push_back(b);
        f->addWidget(b);
    }
    l->addWidget(fplobs_);
    // clicked comes from the user only, so loading a form in which the option is already on does
    // not bring up this notice.
    connect(fplobs_, &QGroupBox::clicked, this, [this](bool on) {
        if (!loading_ && on)
            msgbox(
                "Please note:\n1. This can generate a large number of files on your system. Use "
                "with "
                "caution\n2. Please check the Help system for information on this feature",
                msg_icon::information);
    });
    // Created for every window and shown or hidden by nodeclick() when the page is opened,
    // according to the Unicode box at that moment. Its wording assumes Unicode is on, so it must
    // stay hidden otherwise.
    lblunilob_ =
        note(p,
             "Note: as Unicode is enabled, Clobs and Long Varchars will be written as unicode "
             "files. To prevent this, switch off Unicode (see Unicode Options) ");
    l->addWidget(lblunilob_);
    l->addStretch(1);
}

}  // namespace vyx
