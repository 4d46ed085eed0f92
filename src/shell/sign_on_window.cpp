// The sign-on window: its controls, lists, filters, settings and menus.
#include "shell/sign_on_window.h"

#include "window_kit/image_store.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "connect/conn_trace.h"
#include "connect/dsn_lists.h"
#include "connect/recent_list.h"
#include "connect/sign_on.h"
#include "core/components.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/splitters.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "platform/system.h"
#include "shell/about_window.h"
#include "shell/new_data_source_dialog.h"
#include "shell/odbc_admin.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/list_filter_dialog.h"
#include "window_kit/win_positions.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// load restores the window's position from this slot and done saves it there and then edits the
// slot's height, so all of them must use the same number.
constexpr int signon_slot = 30;
const std::string signon_key = "signon";

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    return b;
}

}  // namespace

sign_on_window::sign_on_window(QWidget* parent) : QDialog(parent) {
    // Only the controls are created here. The lists stay empty and the settings unread until load
    // runs.
    build();
}

void sign_on_window::build() {
    setWindowTitle(tr("Database Signon"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    build_menus(bar);

    optstype = new QButtonGroup(this);
    auto* choice = new QHBoxLayout;
    lbltsys = heading(tr("Select Database"), this);
    choice->addWidget(lbltsys);
    choice->addSpacing(16);
    const QString modes[] = {tr("Show all"), tr("Show recent"), tr("Direct Connect")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(modes[i], this);
        // The ids 0, 1 and 2 are the modes that optstype_click, load and showEvent test, so the
        // order of the captions cannot change alone.
        optstype->addButton(b, i);
        choice->addWidget(b);
    }
    choice->addStretch(1);
    // idClicked comes from the user's clicks only; load checks a button from code and therefore
    // calls optstype_click itself.
    connect(optstype, &QButtonGroup::idClicked, this, &sign_on_window::optstype_click);
    layout->addLayout(choice);

    // The three frames share this part of the layout with equal stretch, and optstype_click keeps
    // one of them visible at a time.
    layout->addWidget(build_all_frame(), 1);
    layout->addWidget(build_recent_frame(), 1);
    layout->addWidget(build_direct_frame(), 1);

    lblsign = heading(tr("Specify Userid and Password"), this);
    layout->addWidget(lblsign);
    layout->addWidget(build_signon_frame());
    lblmore = heading(tr("Advanced Options"), this);
    layout->addWidget(lblmore);
    layout->addWidget(build_more_frame());

    layout->addLayout(button_row(
        this,
        {row_stretch, row_button{tr("Sign On"), [this] { signon(); }, true, nullptr, &comsign},
         row_button{tr("Close"), [this] { reject(); }, false, nullptr, &comexit},
         row_button{tr("Help"), [] {
                        std::int32_t hwnd = 0;
                        show_help(4, hwnd);
                    }}}));

    // The status line keeps its place while empty: its notes come and go as
    // the focus moves between the fields, and the fields must not move under
    // the pointer while the user clicks into them.
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    layout->addWidget(statmsg);
    resize(660, 540);
}

void sign_on_window::build_menus(QWidget* bar_owner) {
    // The cast is unchecked, so the caller has to pass a QMenuBar, as build does.
    auto* bar = static_cast<QMenuBar*>(bar_owner);
    // reject ends in done, so this menu entry saves the settings and cancels a running sign-on
    // just as the Close button does.
    connect(bar->addAction(tr("&Close")), &QAction::triggered, this, &QDialog::reject);
    mendemo = bar->addMenu(tr("&Demo"));
    connect(mendemo->addAction(tr("&Create Demo Database")), &QAction::triggered, this,
            &sign_on_window::create_demo);
    connect(bar->addAction(tr("&Options")), &QAction::triggered, this,
            [] { current_host().show_window("dbaoptions"); });
    QMenu* help = bar->addMenu(tr("&Help"));
    // Returns the action so that the caller can add a shortcut or a picture to it.
    auto topic = [this](QMenu* m, const QString& text, int n) {
        QAction* a = m->addAction(text);
        connect(a, &QAction::triggered, this, [n] {
            std::int32_t hwnd = 0;
            show_help(n, hwnd);
        });
        return a;
    };
    topic(help, tr("Quick Start"), 1);
    topic(help, tr("What's New"), 23);
    QAction* h = topic(help, tr("H&elp"), 4);
    // This is the F1 that the note under the password field speaks of; it opens the same topic as
    // the Help button.
    h->setShortcut(QKeySequence(Qt::Key_F1));
    menu_set_picture(h, "help");
    help->addSeparator();
    auto web = [this](QMenu* m, const QString& text, const char* code) {
        QAction* a = m->addAction(text);
        // The handler keeps the pointer and not a copy of the text, so code must outlive the menu,
        // as a string literal does.
        connect(a, &QAction::triggered, this, [code] { go_home(0, code); });
        return a;
    };
    web(help, tr("&Go To Web Site"), "H");
    menu_set_picture(web(help, tr("Go To VYX &Forum"), "F"), "group");
    web(help, tr("&Send us an email"), "E");
    help->addSeparator();
    QAction* about = help->addAction(tr("&About"));
    menu_set_picture(about, "info");
    connect(about, &QAction::triggered, this, [this] {
        about_window dlg(this);
        dlg.exec();
    });
    web(help, tr("&Check for Updates"), "U");
    help->addSeparator();
    connect(help->addAction(tr("Register VYX Components to Windows")), &QAction::triggered, this,
            [] { show_regserv(); });
}

QWidget* sign_on_window::build_all_frame() {
    fpdb = new QGroupBox(tr("All Databases"), this);
    lvdbs = new QTreeWidget(fpdb);
    lvdbs->setHeaderLabels({tr("Database"), tr("Driver")});
    lvdbs->setRootIsDecorated(false);
    lvdbs->setColumnWidth(0, 220);
    lvdbs->header()->setSectionsClickable(true);
    on_node_chosen(lvdbs, this, [this](QTreeWidgetItem*) { lvdbs_itemclick(); });
    connect(lvdbs, &QTreeWidget::itemDoubleClicked, this, [this] {
        // The row is copied into the sign-on fields first, so that signon starts with the row that
        // was double-clicked.
        lvdbs_itemclick();
        signon();
    });
    connect(lvdbs->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { lv_sort_column(lvdbs, c); });

    txtfilter = new QLineEdit(fpdb);
    txtfilter->installEventFilter(this);
    connect(txtfilter, &QLineEdit::textChanged, this, [this] {
        // load sets this text itself and then filters once. Without the flag its setText would run
        // the filter a second time, before load has reached that step.
        if (!loading_) do_filter(from_q(txtfilter->text()), from_q(cmbtype->currentText()));
    });
    cmbtype = new QComboBox(fpdb);
    // activated is sent for the user's choice only, so load can set the driver without the loading
    // flag being tested here.
    connect(cmbtype, &QComboBox::activated, this,
            [this] { do_filter(from_q(txtfilter->text()), from_q(cmbtype->currentText())); });

    fpnew = new QWidget(fpdb);
    auto* buttons = new QVBoxLayout(fpnew);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* comnew = button(tr("New"), tr("Create new ODBC Datasource"), fpnew);
    comconfig[0] = button(tr("Configure"), tr("Configure ODBC Datasource"), fpnew);
    comconfig[1] = button(tr("Delete"), tr("Delete ODBC Datasource"), fpnew);
    auto* comref = button(tr("Refresh"), tr("Refresh list"), fpnew);
    comman[0] = button(tr("ODBC Admin"), tr("Invoke ODBC Administrator"), fpnew);
    for (QPushButton* b : {comnew, comconfig[0], comconfig[1], comref, comman[0]})
        buttons->addWidget(b);
    buttons->addStretch(1);
    connect(comnew, &QPushButton::clicked, this, [this] {
        new_data_source_dialog dlg(this);
        dlg.exec();
        // The list is read again whatever the dialog returned, so a source created before it was
        // closed shows up.
        menref();
    });
    connect(comconfig[0], &QPushButton::clicked, this, [this] { comconfig_click(0); });
    connect(comconfig[1], &QPushButton::clicked, this, [this] { comconfig_click(1); });
    connect(comref, &QPushButton::clicked, this, &sign_on_window::menref);
    connect(comman[0], &QPushButton::clicked, this, &sign_on_window::manage_data_sources);

    auto* grid = new QGridLayout(fpdb);
    grid->addWidget(lvdbs, 0, 0, 1, 4);
    grid->addWidget(fpnew, 0, 4);
    grid->addWidget(new QLabel(tr("Filter Database"), fpdb), 1, 0);
    grid->addWidget(txtfilter, 1, 1);
    grid->addWidget(new QLabel(tr("Filter Driver"), fpdb), 1, 2);
    grid->addWidget(cmbtype, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return fpdb;
}

QWidget* sign_on_window::build_recent_frame() {
    fprec = new QGroupBox(tr("Recent Databases"), this);
    lvrecent = new QTreeWidget(fprec);
    lvrecent->setHeaderLabels({tr("Database"), tr("Userid"), tr("DBName"), tr("Priv"),
                               tr("Description"), tr("Connect String"), tr("Auto")});
    lvrecent->setRootIsDecorated(false);
    lvrecent->setColumnWidth(0, 180);
    on_node_chosen(lvrecent, this, [this](QTreeWidgetItem*) { lvrecent_itemclick(); });
    connect(lvrecent, &QTreeWidget::itemDoubleClicked, this, [this] {
        lvrecent_itemclick();
        signon();
    });
    connect(lvrecent->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { lv_sort_column(lvrecent, c); });
    chkconn = new QCheckBox(tr("Auto-connect when VYX starts"), fprec);
    connect(chkconn, &QCheckBox::clicked, this, &sign_on_window::chkconn_click);

    fprec2 = new QWidget(fprec);
    auto* buttons = new QVBoxLayout(fprec2);
    buttons->setContentsMargins(0, 0, 0, 0);
    comconfig[2] = button(tr("Configure"), tr("Configure ODBC Datasource"), fprec2);
    comman[1] = button(tr("ODBC Admin"), tr("Invoke ODBC Administrator"), fprec2);
    comconfig[3] = button(tr("Remove"), tr("Remove entry from Recent list"), fprec2);
    comdesc = button(tr("Description"), tr("Set a Description for the entry"), fprec2);
    compurge = button(tr("Purge"), tr("Purge deleted Datasources from Recent list"), fprec2);
    for (QPushButton* b : {comconfig[2], comman[1], comconfig[3], comdesc, compurge})
        buttons->addWidget(b);
    buttons->addStretch(1);
    connect(comconfig[2], &QPushButton::clicked, this, [this] { comconfig_click(2); });
    connect(comconfig[3], &QPushButton::clicked, this, [this] { comconfig_click(3); });
    connect(comman[1], &QPushButton::clicked, this, &sign_on_window::manage_data_sources);
    connect(comdesc, &QPushButton::clicked, this, &sign_on_window::comdesc_click);
    connect(compurge, &QPushButton::clicked, this, &sign_on_window::compurge_click);

    auto* grid = new QGridLayout(fprec);
    grid->addWidget(lvrecent, 0, 0);
    grid->addWidget(fprec2, 0, 1);
    grid->addWidget(chkconn, 1, 0, 1, 2);
    return fprec;
}

QWidget* sign_on_window::build_direct_frame() {
    fpconn = new QGroupBox(tr("Direct Connect"), this);
    txtname = new QLineEdit(fpconn);
    lstdriver = new QListWidget(fpconn);
    on_node_chosen(lstdriver, this, [this](QListWidgetItem*) { lstdriver_click(); });
    connect(lstdriver, &QListWidget::itemDoubleClicked, this, [this] {
        lstdriver_click();
        signon();
    });
    txtconn = new QLineEdit(fpconn);
    txtfname = new QLineEdit(fpconn);
    comsel = new QPushButton(tr("..."), fpconn);
    comsel->setFixedWidth(32);
    connect(comsel, &QPushButton::clicked, this, [this] {
        // lstdriver_click sets the kind to "A" for a driver that opens .mdb files; for other
        // drivers there is no file to choose.
        if (file_kind != "A" || !lstdriver->currentItem()) return;
        file_dialog_request r;
        r.title = "Select Database";
        r.filter = "MS Access Database (*.mdb)|*.mdb";
        r.filter_index = 1;
        r.file_name = platform::program_dir() + "/";
        if (auto chosen = current_host().choose_file(r)) {
            txtfname->setText(to_q(chosen->path));
            // The string is built anew from the driver and the file, so changes typed into it
            // before are replaced. Cancelling the file dialog leaves both fields alone.
            txtconn->setText(to_q(set_connection_string(from_q(lstdriver->currentItem()->text()),
                                                        chosen->path, file_kind)));
        }
    });
    auto* grid = new QGridLayout(fpconn);
    grid->addWidget(new QLabel(tr("Connection name"), fpconn), 0, 0);
    grid->addWidget(txtname, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("(this identifies the database within VYX)"), fpconn), 0, 3);
    auto* note = new QLabel(
        tr("Use this to connect directly to a database without defining a Datasource"), fpconn);
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 4);
    grid->addWidget(heading(tr("Select Driver"), fpconn), 2, 0, 1, 4);
    grid->addWidget(lstdriver, 3, 0, 1, 4);
    grid->addWidget(new QLabel(tr("Connect String"), fpconn), 4, 0);
    grid->addWidget(txtconn, 4, 1, 1, 3);
    grid->addWidget(new QLabel(tr("File name"), fpconn), 5, 0);
    grid->addWidget(txtfname, 5, 1);
    grid->addWidget(comsel, 5, 2);
    grid->addWidget(new QLabel(tr("(for MS Access)"), fpconn), 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return fpconn;
}

QWidget* sign_on_window::build_signon_frame() {
    fpsign = new QGroupBox(tr("Database Signon"), this);
    txtsys = new QLineEdit(fpsign);
    lbldirect = new QLabel(fpsign);
    txtuid = new QLineEdit(fpsign);
    txtpass = new QLineEdit(fpsign);
    txtpass->setEchoMode(QLineEdit::Password);
    chkrpass = new QCheckBox(tr("Save Password"), fpsign);
    comoptions = new QPushButton(tr("Advanced >>"), fpsign);
    // The filter sees these fields gain and lose the focus, which shows and clears the note in the
    // status line.
    for (QLineEdit* box : {txtuid, txtpass}) box->installEventFilter(this);
    // textChanged also reports text set by the program, while textEdited reports the user's edits
    // only. pass_edited needs that difference to tell typing from the hidden text being put in.
    connect(txtpass, &QLineEdit::textChanged, this, &sign_on_window::pass_changed);
    connect(txtpass, &QLineEdit::textEdited, this, &sign_on_window::pass_edited);
    // isHidden reports the panel's own state and is right even while the window itself is not on
    // the screen, where isVisible would be false for an open panel.
    connect(comoptions, &QPushButton::clicked, this, [this] { showform(fpmore->isHidden()); });
    auto* grid = new QGridLayout(fpsign);
    grid->addWidget(new QLabel(tr("Database"), fpsign), 0, 0);
    grid->addWidget(txtsys, 0, 1);
    grid->addWidget(lbldirect, 0, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Userid"), fpsign), 1, 0);
    grid->addWidget(txtuid, 1, 1);
    grid->addWidget(new QLabel(tr("Password"), fpsign), 2, 0);
    grid->addWidget(txtpass, 2, 1);
    grid->addWidget(chkrpass, 2, 2);
    grid->addWidget(comoptions, 2, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return fpsign;
}

QWidget* sign_on_window::build_more_frame() {
    fpmore = new QGroupBox(tr("Advanced Options"), this);
    chkpass = new QCheckBox(tr("No Password"), fpmore);
    chkprompt = new QCheckBox(tr("Prompted Signon"), fpmore);
    chkprompt2 = new QCheckBox(tr("Prompt for Missing Info"), fpmore);
    chkshowpw = new QCheckBox(tr("Show Password"), fpmore);
    txtdbs = new QLineEdit(fpmore);
    chkdbs = new QCheckBox(tr("Default"), fpmore);
    cmboracleuser = new QComboBox(fpmore);
    // The user can type a privilege that is not among the entries load adds.
    cmboracleuser->setEditable(true);
    txtrecent = new QLineEdit(fpmore);
    txtrecent->setMaximumWidth(60);
    comset = new QPushButton(tr("Set"), fpmore);
    connect(chkshowpw, &QCheckBox::clicked, this, [this](bool on) {
        txtpass->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    // Unticking Default opens the name field and offers "master" when it is empty; ticking it
    // keeps the text but disables the field. Only clicks arrive here, so load sets the field's
    // state itself.
    connect(chkdbs, &QCheckBox::clicked, this, [this](bool on) {
        txtdbs->setEnabled(!on);
        if (!on && txtdbs->text().isEmpty()) txtdbs->setText("master");
    });
    connect(comset, &QPushButton::clicked, this, &sign_on_window::comset_click);
    auto* grid = new QGridLayout(fpmore);
    grid->addWidget(chkpass, 0, 0);
    grid->addWidget(chkprompt, 0, 1);
    grid->addWidget(chkprompt2, 0, 2);
    grid->addWidget(chkshowpw, 0, 3);
    grid->addWidget(new QLabel(tr("Database name"), fpmore), 1, 0);
    grid->addWidget(txtdbs, 1, 1);
    grid->addWidget(chkdbs, 1, 2);
    grid->addWidget(new QLabel(tr("(SQL Server, Sybase, Informix only)"), fpmore), 1, 3);
    grid->addWidget(new QLabel(tr("Oracle privileges"), fpmore), 2, 0);
    grid->addWidget(cmboracleuser, 2, 1);
    auto* recent = new QHBoxLayout;
    recent->addWidget(new QLabel(tr("Number of entries in recent list"), fpmore));
    recent->addWidget(txtrecent);
    recent->addWidget(comset);
    recent->addStretch(1);
    grid->addLayout(recent, 3, 0, 1, 4);
    return fpmore;
}

void sign_on_window::do_caption() {
    setWindowTitle(to_q("Database Signon - " + get_version_text()));
}

void sign_on_window::status(const std::string& text) {
    statmsg->showMessage(to_q(text));
}

void sign_on_window::set_pwd_msg() {
    status("Hit F1 for notes on what userid / password to use here");
}

bool sign_on_window::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtfilter) {
        const std::string now = from_q(txtfilter->text());
        const std::string chosen = specify_filter(this, "Connections", now);
        // Setting the text sends textChanged, which applies the new filter. An unchanged text is
        // not set again.
        if (chosen != now) txtfilter->setText(to_q(chosen));
        // The double-click stops here, so the field does not also select a word under the pointer.
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtfilter) {
            status("Double-click for a larger filter window");
        } else if (watched == txtuid || watched == txtpass) {
            set_pwd_msg();
            // The cast holds because watched has just been found equal to one of two line edits.
            select_all_on_focus(static_cast<QLineEdit*>(watched));
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txtuid || watched == txtpass)) {
        status("");
    }
    // Focus events go on to their field as usual; only the status note and the selection are added
    // on the way.
    return QDialog::eventFilter(watched, event);
}

void sign_on_window::pass_changed() {
    if (txtpass->text().isEmpty()) chkshowpw->setEnabled(true);
    // While the field shows exactly the hidden text, pass_tag and pass_owner are kept. Any other
    // text, an empty one included, drops both.
    if (from_q(txtpass->text()) != pwd_hidden_text) {
        pass_tag.clear();
        pass_owner.clear();
    }
}

void sign_on_window::pass_edited(const QString& text) {
    // Only the first edit after a saved password was shown is treated here; later typing is left
    // as it is.
    if (!showing_saved_) return;
    showing_saved_ = false;
    // What the edit put in: the text between the parts the hidden text
    // keeps at its start and its end.
    const QString hidden = to_q(pwd_hidden_text);
    // Suppose the hidden text is four stars and an x is typed in the middle, giving **x**: head
    // stops at 2, tail reaches 2, and the middle part x remains.
    qsizetype head = 0, tail = 0;
    while (head < text.size() && head < hidden.size() && text[head] == hidden[head]) ++head;
    // Counting head and tail together keeps the two parts from overlapping. With one of four stars
    // deleted, head takes all three that are left, tail stays 0, and the field becomes empty.
    while (head + tail < text.size() && head + tail < hidden.size() &&
           text[text.size() - 1 - tail] == hidden[hidden.size() - 1 - tail])
        ++tail;
    txtpass->setText(text.mid(head, text.size() - head - tail));
}

void sign_on_window::load() {
    // Keeps the filter field's handler quiet until the lists and settings below are in place.
    loading_ = true;
    try {
        form_init(this, "dbasign");
        window_setpos(this, 3, signon_slot, signon_key, false, false);
        show_odbc_buttons = true;
        advanced_shown = false;
        ds_names.clear();
        ds_drivers.clear();
        do_caption();
        const std::string dbstype = Get_Setting(app_name, "Signon", "Dbstype", "(all)");
        // Six characters, each "1" for on: No Password, Prompted Signon, Prompt for Missing Info,
        // start in the recent list, Save Password, and open the advanced panel. "000100" starts in
        // the recent list with everything else off.
        flags_text = Get_Setting(app_name, "Signon", "Flags", "000000");
        default_db = Get_Setting(app_name, "Signon", "sqldbs", "");
        const std::string filter = Get_Setting(app_name, "Signon", "Filter", "");
        const data_source_list list = list_data_sources();
        lvdbs->clear();
        for (const data_source_item& item : list.items) {
            auto* row = new QTreeWidgetItem(lvdbs, {to_q(item.name), to_q(item.driver)});
            row->setIcon(0, program_icon());
        }
        cmbtype->clear();
        for (const std::string& d : list.drivers) cmbtype->addItem(to_q(d));
        mendemo->menuAction()->setVisible(!list.demo_present);
        // Copies the full list out of the widget. It has to come before do_filter, which empties
        // the widget and refills it from these copies.
        save_datasources();
        cmbtype->setCurrentText(to_q(dbstype));
        txtfilter->setText(to_q(filter));
        // The driver is read back from the box because a stored driver that is no longer in the
        // list does not become its current entry.
        do_filter(filter, from_q(cmbtype->currentText()));
        load_recent();
        cmboracleuser->clear();
        cmboracleuser->addItems({"", "sysdba", "sysoper"});
        if (!default_db.empty()) {
            chkdbs->setChecked(false);
            txtdbs->setText(to_q(default_db));
            txtdbs->setEnabled(true);
        } else {
            chkdbs->setChecked(true);
            txtdbs->setEnabled(false);
        }
        chkpass->setChecked(char_at(flags_text, 1) == "1");
        chkprompt->setChecked(char_at(flags_text, 2) == "1");
        chkprompt2->setChecked(char_at(flags_text, 3) == "1");
        // The flag offers the full list or the recent one, so the window does not open in Direct
        // Connect.
        const int mode = char_at(flags_text, 4) == "1" ? 1 : 0;
        optstype->button(mode)->setChecked(true);
        optstype_click(mode);
        save_pw_flag = static_cast<std::int16_t>(char_at(flags_text, 5) == "1" ? 1 : 0);
        chkrpass->setChecked(save_pw_flag != 0);
        // The panel is first closed, then opened if one of the first three flags is set, a
        // database name is stored, or the sixth flag is 1. So "010000" opens it, since the option
        // in use sits there, and "000000" without a stored name leaves it closed.
        showform(false);
        if (!(flags_text.substr(0, 3) == "000" && default_db.empty() &&
              char_at(flags_text, 6) != "1"))
            showform(true);
        txtrecent->setText(QString::number(recent_count));
        if (lvrecent->topLevelItemCount() > 0) {
            set_recent(1);
            if (optstype->checkedId() == 0) {
                // Makes the current row of the full list agree with the database field. If the
                // filter has left that name out, the current row stays where it was.
                for (int i = 0; i < lvdbs->topLevelItemCount(); ++i)
                    if (lvdbs->topLevelItem(i)->text(0) == txtsys->text()) {
                        lvdbs->setCurrentItem(lvdbs->topLevelItem(i));
                        break;
                    }
            }
        }
        // The default is "True", so Direct Connect is offered only where the setting turns the ban
        // off.
        const std::string disable =
            Get_Setting(app_name, "Settings", "DisableDirectConnect", "True", true);
        optstype->button(2)->setVisible(!yn_to_bool(disable));
    } catch (const std::exception& e) {
        msgbox(std::string("Error in dbasign_load: ") + e.what());
    }
    // Outside the try block, so the filter field works again even when loading has failed.
    loading_ = false;
    // The panels shown above may have grown the window: it stays whole on
    // the screen.
    keep_on_screen(this);
}

void sign_on_window::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activate();
    // The user starts in the list of the chosen way of signing on.
    QWidget* focus = focusWidget();
    // A visible control that already has the focus keeps it; only otherwise does the focus go to
    // the list of the current mode.
    if (!focus || !focus->isVisible()) {
        const int mode = optstype->checkedId();
        QWidget* start = mode == 1   ? static_cast<QWidget*>(lvrecent)
                         : mode == 2 ? static_cast<QWidget*>(lstdriver)
                                     : static_cast<QWidget*>(lvdbs);
        if (start->isVisible()) start->setFocus(Qt::OtherFocusReason);
    }
}

bool sign_on_window::event(QEvent* e) {
    // The options can change while another window is in front, for example the options window
    // opened from the menu, so they are applied again each time this one becomes active.
    if (e->type() == QEvent::WindowActivate) activate();
    return QDialog::event(e);
}

void sign_on_window::activate() {
    // Either flag is enough to forbid saving. The tick is removed as well, because a disabled box
    // would keep it.
    if (no_save_password || no_save_password_locked) {
        chkrpass->setChecked(false);
        chkrpass->setEnabled(false);
    } else {
        chkrpass->setEnabled(true);
    }
    const bool showall = !(hide_odbc_admin || hide_odbc_admin_locked);
    // show_odbc_buttons remembers what was last applied, so the buttons are touched only on a
    // change. load sets it to true, which is how the buttons start out.
    if (showall != show_odbc_buttons) {
        fpnew->setVisible(showall);
        set_fprec2_buttons(showall);
        show_odbc_buttons = showall;
    }
}

void sign_on_window::done(int result) {
    // Close, Esc and the window's close box while the server is awaited
    // cancel that sign-on; the window stays for another try.
    if (signing_on_) {
        // The window is not closed here and nothing is saved; the wait in progress has to look at
        // this flag.
        cancel_asked_ = true;
        return;
    }
    // Guards the saving, so a second call does not write the settings and the position again.
    if (!unloaded_) {
        unloaded_ = true;
        auto step = [](const char* what, const std::function<void()>& fn) {
            run_step("dbasign_unload", what, fn);
        };
        step("recent", [] { save_dbs_list(false); });
        step("filters", [this] {
            Save_Setting(app_name, "Signon", "Filter", from_q(txtfilter->text()));
            Save_Setting(app_name, "Signon", "Dbstype", from_q(cmbtype->currentText()));
        });
        step("position", [this] {
            win_savepos(this, 3, signon_slot, false);
            // The height is stored as if the advanced panel were closed, because load starts
            // closed and showform adds the panel's height. Without this the window would grow at
            // each opening: 690 pixels with a panel of 150 are stored as 540, converted to the
            // slot's twips. A maximised window is left out.
            if (!fpmore->isHidden() && !isMaximized()) {
                win_pos& slot = win_positions[signon_slot];
                slot.height -= platform::px_to_twips(this, panel_delta());
            }
        });
        form_unloaded(this);
    }
    QDialog::done(result);
}

void sign_on_window::set_fprec2_buttons(bool showall) {
    // Only the two ODBC buttons go. Remove, Description and Purge work on the recent list and stay
    // usable.
    comconfig[2]->setVisible(showall);
    comman[1]->setVisible(showall);
}

int sign_on_window::panel_delta() const {
    // Uses size hints because a hidden panel has no useful height of its own. The two spacings
    // belong to the panel and its heading: 120 + 18 + 2 * 6 gives 150. showform and done share
    // this value, so what is added on opening is what is taken off on saving.
    return fpmore->sizeHint().height() + lblmore->sizeHint().height() + 2 * layout()->spacing();
}

void sign_on_window::showform(bool bigmode) {
    const bool was_max = isMaximized();
    // The height is changed in the normal state and the window is maximised again at the end.
    if (was_max) showNormal();
    const int delta = panel_delta();
    // Taken before the panel shows: showing it may grow the window at once.
    const int before = height();
    int wanted = before;
    if (bigmode) {
        comoptions->setText(tr("Advanced <<"));
        fpmore->show();
        lblmore->show();
        // Grows the window only when the panel was closed before, so a repeated call with true
        // adds nothing.
        if (!advanced_shown) {
            closed_height_ = before;
            wanted = before + delta;
        }
    } else {
        comoptions->setText(tr("Advanced >>"));
        fpmore->hide();
        lblmore->hide();
        // Closing returns to the height noted at opening: 540 opens to 690 with a delta of 150 and
        // goes back to 540, even if the user resized it in between. Without a noted height the
        // delta is subtracted.
        if (advanced_shown) wanted = closed_height_ > 0 ? closed_height_ : before - delta;
    }
    advanced_shown = bigmode;
    // The layout's minimum follows the panel now, not at the next event.
    layout()->invalidate();
    layout()->activate();
    fit_height(wanted);
    if (was_max) showMaximized();
}

void sign_on_window::fit_height(int wanted) {
    // The minimum is applied first and the screen limit further down, so on a small screen the
    // limit wins over the minimum.
    int h = std::max(wanted, minimumSizeHint().height());
    const QScreen* s = screen();
    if (!s) {
        resize(width(), h);
        return;
    }
    const QRect area = s->availableGeometry();
    // The frame's height can be measured only once the window is on the screen; before that it
    // counts as 0.
    const int frame = isVisible() ? frameGeometry().height() - height() : 0;
    h = std::min(h, area.height() - frame);
    resize(width(), h);
    if (!isVisible()) return;
    const QRect outer = frameGeometry();
    // QRect's bottom is the last row inside, hence the + 1. On an area of rows 0 to 999, a frame
    // 700 high that ends at 1099 moves up to 300. The lower bound keeps the title bar on the
    // screen when the frame is too tall.
    if (outer.bottom() > area.bottom())
        move(x(), std::max(area.top(), area.bottom() + 1 - outer.height()));
}

void sign_on_window::save_datasources() {
    // The two vectors run in parallel: index i is one data source in both, and do_filter uses one
    // index for the pair.
    ds_names.clear();
    ds_drivers.clear();
    for (int i = 0; i < lvdbs->topLevelItemCount(); ++i) {
        ds_names.push_back(from_q(lvdbs->topLevelItem(i)->text(0)));
        ds_drivers.push_back(from_q(lvdbs->topLevelItem(i)->text(1)));
    }
}

void sign_on_window::do_filter(std::string filtername, std::string filterdriver) {
    try {
        lvdbs->clear();
        for (size_t k : filter_data_sources(ds_names, ds_drivers, filtername, filterdriver)) {
            auto* row = new QTreeWidgetItem(lvdbs, {to_q(ds_names[k]), to_q(ds_drivers[k])});
            // Keeps the source's place in the unfiltered list, counted from 1: the entry at k = 4
            // stores 5 even when it is the first row shown.
            row->setData(0, Qt::UserRole, static_cast<int>(k) + 1);
            row->setIcon(0, program_icon());
        }
        // When the filter leaves nothing, the database field and its sign-on details keep their
        // earlier values.
        if (lvdbs->topLevelItemCount() > 0) {
            lvdbs->setCurrentItem(lvdbs->topLevelItem(0));
            txtsys->setText(lvdbs->topLevelItem(0)->text(0));
            show_source_signon(from_q(txtsys->text()));
        }
    } catch (const std::exception& e) {
        report_error("do_filter", e);
    }
}

void sign_on_window::menref() {
    try {
        // Read before the vectors are emptied, so a failure here leaves the old list in use.
        const data_source_list list = list_data_sources();
        ds_names.clear();
        ds_drivers.clear();
        for (const data_source_item& item : list.items) {
            ds_names.push_back(item.name);
            ds_drivers.push_back(item.driver);
        }
        // This only hides the menu. It comes back when load finds no demo database.
        if (list.demo_present) mendemo->menuAction()->setVisible(false);
        do_filter(from_q(txtfilter->text()), from_q(cmbtype->currentText()));
    } catch (const std::exception& e) {
        report_error("menref", e);
    }
}

void sign_on_window::optstype_click(int i) {
    try {
        fpdb->setVisible(i == 0);
        fpdb->setEnabled(i == 0);
        fprec->setVisible(i == 1);
        fprec->setEnabled(i == 1);
        fpconn->setVisible(i == 2);
        fpconn->setEnabled(i == 2);
        lblsign->setVisible(i != 2);
        fpsign->setVisible(i != 2);
        // Leaving Direct Connect empties its fields, so that a connect string typed there does not
        // stay behind a choice from a list.
        if (i != 2) {
            txtconn->clear();
            txtname->clear();
        }
        if (i == 0 && lvdbs->topLevelItemCount() > 0) {
            // A list without a current row gets its first one, because the lines below use the
            // current row without testing it.
            if (!lvdbs->currentItem()) lvdbs->setCurrentItem(lvdbs->topLevelItem(0));
            txtsys->setText(lvdbs->currentItem()->text(0));
            show_source_signon(from_q(txtsys->text()));
            lvdbs->scrollToItem(lvdbs->currentItem());
        } else if (i == 1 && lvrecent->topLevelItemCount() > 0) {
            if (!lvrecent->currentItem()) lvrecent->setCurrentItem(lvrecent->topLevelItem(0));
            // A recent row carries its entry's index, which stays right after the user has sorted
            // the columns; the row number would not.
            set_recent(lvrecent->currentItem()->data(0, Qt::UserRole).toInt());
            lvrecent->scrollToItem(lvrecent->currentItem());
        } else if (i == 2) {
            // Filled on the first switch to this mode only, so later switches keep the list and
            // its selection.
            if (lstdriver->count() == 0) {
                const std::string list =
                    Get_Setting(app_name, "Settings", "DriverList", "", true, true);
                if (!list.empty()) {
                    std::vector<std::string> parts;
                    const int n = split_simple(list, ";", 1000, parts);
                    // The parts count from 1 and index 0 is not used: "A;B" gives n = 2, with A in
                    // parts[1] and B in parts[2].
                    for (int k = 1; k <= n; ++k)
                        lstdriver->addItem(to_q(parts[static_cast<size_t>(k)]));
                } else {
                    for (const std::string& d : load_drivers()) lstdriver->addItem(to_q(d));
                }
            }
            // The advanced panel is closed along with the sign-on frame; leaving this mode does
            // not open it again.
            if (!fpmore->isHidden()) showform(false);
        }
    } catch (const std::exception& e) {
        report_error("optstype", e);
    }
}

void sign_on_window::lvdbs_itemclick() {
    if (!lvdbs->currentItem()) return;
    txtsys->setText(lvdbs->currentItem()->text(0));
    show_source_signon(from_q(txtsys->text()));
    // A source from the list replaces a direct connection, so the fields of the latter are
    // emptied.
    txtconn->clear();
    txtname->clear();
    lbldirect->clear();
}

void sign_on_window::lstdriver_click() {
    if (!lstdriver->currentItem()) return;
    const std::string driver = from_q(lstdriver->currentItem()->text());
    // Starts the string afresh for this driver without a file; comsel builds it again once a file
    // has been chosen.
    txtconn->setText(to_q(set_connection_string(driver, "", "")));
    // The kind controls the file field, its button and the test in comsel, so a driver that does
    // not open .mdb files offers no file choice.
    file_kind = driver_opens_file_kind(driver, ".mdb") ? "A" : "";
    txtfname->setEnabled(!file_kind.empty());
    comsel->setEnabled(!file_kind.empty());
}

void sign_on_window::comconfig_click(int index) {
    // Indexes 0 and 1 configure and delete the current row of the full list, 2 configures the
    // current row of the recent list, and 3 removes that row from the recent list without touching
    // the data source.
    if (index == 3) {
        QTreeWidgetItem* item = lvrecent->currentItem();
        const std::string name = item ? from_q(item->text(0)) : "";
        // Also covers a list without a current row, whose name was made empty above, so item is
        // not null further down.
        if (name.empty()) {
            msgbox("Select a Database");
            return;
        }
        const int entry = item->data(0, Qt::UserRole).toInt();
        if (entry < 0) return;
        if (ask("Remove " + name + " from the Recent list?", msg_buttons::yes_no, msg_answer::no) ==
            msg_answer::no)
            return;
        // Entries count from 1. Emptying the name instead of erasing the element keeps the indexes
        // of the others valid until the list has been saved and loaded again below.
        if (entry >= 1 && entry < static_cast<int>(recent_conns.size()))
            recent_conns[static_cast<size_t>(entry)].name.clear();
        save_dbs_list(true);
        load_recent();
        return;
    }
    QTreeWidgetItem* item = index == 2 ? lvrecent->currentItem() : lvdbs->currentItem();
    if (!item) return;
    const std::string name = from_q(item->text(0));
    // The second column of the recent list holds the userid and not the driver, so there the
    // driver is looked up by name below.
    std::string driver = index == 2 ? "" : from_q(item->text(1));
    if (name.empty()) {
        msgbox("Select a Database");
        return;
    }
    const std::string attributes = "DSN=" + name;
    if (driver.empty()) driver = get_dsn_driver(name);
    if (driver.empty()) {
        msgbox("Cannot find information on Datasource " + name);
        return;
    }
    // The installer has separate requests for user and system sources, so the kind decides which
    // one is sent and what the question says.
    const bool system = is_sys_dsn(name);
    if (index == 1) {
        // Anything but a clear Yes leaves the source in place.
        if (ask(std::string("Delete ") + (system ? "System" : "User") + "-Datasource " + name + "?",
                msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
            return;
        config_data_source(system ? dsn_request::remove_system : dsn_request::remove_user, driver,
                           attributes);
        // The list is read again whatever the installer reported, so it shows the sources that
        // really exist.
        menref();
        return;
    }
    config_data_source(system ? dsn_request::config_system : dsn_request::config_user, driver,
                       attributes);
}

void sign_on_window::manage_data_sources() {
    try {
        const std::string program = odbc_admin_program();
        if (!program.empty()) {
            status("Waiting for ODBC Administrator window to close");
            // Blocks until the administrator has closed, so the refresh below already sees the
            // changes made in it.
            QProcess::execute(to_q(program), {});
            status("");
        } else {
            msgbox(
                "Unable to locate the ODBC Administrator program on your system\r\n\r\n"
                "Data sources are kept in " +
                user_odbc_ini() + " (your own) and " + system_odbc_ini() + " (for every user).");
        }
        menref();
    } catch (const std::exception& e) {
        report_error("SQLManageDataSources", e);
    }
}

void sign_on_window::create_demo() {
    const bool ok = setup_demo_database(true);
    // Runs after a failed set-up as well, since the list should show whatever that attempt left
    // behind.
    menref();
    if (ok) mendemo->menuAction()->setVisible(false);
}

}  // namespace vyx

#include "moc_sign_on_window.cpp"
