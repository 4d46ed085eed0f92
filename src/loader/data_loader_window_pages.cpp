// The pages, menus and buttons of the Data Loader window, as laid out;
// what they do is in data_loader_window.cpp.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/files.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/startup.h"
#include "loader/data_loader_window.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// An editable combo box for table, file and sheet names. NoInsert keeps text that is typed and
// ended with Enter from being added to the list, so the list holds only what the program puts
// there. The minimum contents length asks for room for about 30 characters even while the list is
// empty.
QComboBox* edit_combo(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(30);
    return c;
}

// Limits only the width of the box, not what can be typed: no validator or maximum length is set,
// so code that reads a number from such a box has to check the text itself.
QLineEdit* small_box(QWidget* parent, int width = 70) {
    auto* b = new QLineEdit(parent);
    b->setMaximumWidth(width);
    return b;
}

}  // namespace

// Builds every control first and connects them last, since the connect functions and the menu need
// pointers that the page builders fill. A control added later has to be created before
// connect_controls or connect_mapping runs if either is to use it.
data_loader_window::data_loader_window(QWidget* parent) : QDialog(parent) {
    form_init(this, "dbaload");
    setWindowTitle(tr("Data Loader"));
    auto* top = new QVBoxLayout(this);

    auto* target = new QGridLayout;
    // Slot 0 of these arrays belongs to the target table. The slots for the source stay null until
    // build_source_page fills them further down.
    cmbtable[0] = edit_combo(this);
    cmbdbs[0] = new QComboBox(this);
    comsel[0] = new QPushButton(tr("..."), this);
    comsel[0]->setMaximumWidth(30);
    comrefresh = new QPushButton(tr("Refresh"), this);
    chkcreate = new QCheckBox(tr("Create new table"), this);
    target->addWidget(new QLabel(tr("Load data into table"), this), 0, 0);
    target->addWidget(cmbtable[0], 0, 1);
    target->addWidget(new QLabel(tr("in database"), this), 0, 2);
    target->addWidget(cmbdbs[0], 0, 3);
    target->addWidget(comsel[0], 0, 4);
    target->addWidget(comrefresh, 0, 5);
    target->addWidget(chkcreate, 0, 6);
    target->setColumnStretch(1, 2);
    target->setColumnStretch(3, 1);
    top->addLayout(target);
    auto* notes = new QHBoxLayout;
    lblwarning = new QLabel(this);
    lblwarning->setStyleSheet("color: #b00000");
    lblmode = new QLabel(tr("Update mode"), this);
    lblmode->setStyleSheet("font-weight: bold");
    // The stretch gives the warning all the spare width, which holds the mode label at the right
    // edge whatever the length of the warning.
    notes->addWidget(lblwarning, 1);
    notes->addWidget(lblmode);
    top->addLayout(notes);

    // ss has to be set before the four build functions run, as each makes its page a child of it.
    // The order of the addTab calls fixes the tab indexes: Source 0, Mapping 1, Options 2, Error
    // Handling 3.
    ss = new QTabWidget(this);
    ss->addTab(build_source_page(), tr("Source"));
    ss->addTab(build_mapping_page(), tr("Mapping"));
    ss->addTab(build_options_page(), tr("Options"));
    ss->addTab(build_errors_page(), tr("Error Handling"));
    top->addWidget(ss, 1);

    comload[0] = new QPushButton(tr("Load Data"), this);
    comload[1] = new QPushButton(tr("Preview"), this);
    comexit = new QPushButton(tr("Close"), this);
    comabort = new QPushButton(tr("Abort"), this);
    // Esc stops a running load or preview, as the Abort button does, and
    // otherwise closes the window as the Close button does.
    close_on_escape(this, comabort);
    comscript = new QPushButton(tr("Show Script"), this);
    top->addLayout(
        button_row(this, {comload[0], comload[1], comexit, comabort, comscript, row_stretch}));
    // At the start there is no run to abort and no script to show, so Abort is disabled and Show
    // Script is hidden.
    comabort->setEnabled(false);
    comscript->hide();
    statmsg = new QLabel(this);
    statmsg->setFrameShape(QFrame::StyledPanel);
    // A QLabel has no clicked signal, so the label's events are routed through the window's own
    // eventFilter, which sees them before the label does.
    statmsg->installEventFilter(this);
    top->addWidget(statmsg);
    // status_ refers to the label and so is made after it. As a member it is destroyed before the
    // window's child widgets, so the label outlives it.
    status_ = std::make_unique<label_status>(statmsg);
    build_menus();
    // A QDialog has no menu bar of its own, so the layout places the one that build_menus made as
    // a child of the window. It is found by type: build_menus has to come first, and a second
    // QMenuBar anywhere in the window could be picked instead.
    top->setMenuBar(findChild<QMenuBar*>());
    // cmbmode comes from build_options_page, so this follows the tabs. Adding the first item to an
    // empty combo box selects it and emits a change signal; filling it before connect_controls
    // keeps that signal from the handlers connected there.
    cmbmode->addItems({"load", "load-update", "update"});
    connect_controls();
    connect_mapping();
    // The default size is set before window_setpos, so that a remembered size replaces it and not
    // the other way round.
    resize(980, 660);
    // Its place, size and maximised state from when it was last closed.
    window_setpos(this, 3, data_loader_slot, "dbaload", false, false);
}

// Makes the tree of source kinds beside a stack with one frame for each kind. Nodes and frames are
// both made in the order of load_source_kinds, so a kind's position there is also its page: "T" is
// at index 2, the third node and page 2 of frames. A new kind has to go into the same place in all
// of them.
QWidget* data_loader_window::build_source_page() {
    auto* page = new QWidget(ss);
    auto* row = new QHBoxLayout(page);
    tvsource = new QTreeWidget(page);
    tvsource->setHeaderHidden(true);
    tvsource->setMaximumWidth(170);
    auto* root = new QTreeWidgetItem(tvsource, {tr("Load data from")});
    // The heading holds a word that is no source kind, in the same role as the nodes below it, so
    // that a click on it can be told from the choice of a source.
    root->setData(0, Qt::UserRole, "opt");
    const char* texts[] = {"File", "Excel Worksheet", "Table", "Query"};
    // texts runs parallel to load_source_kinds: i = 1 gives the node "Excel Worksheet" the kind
    // "X". The bound is written out, so it has to grow with both arrays.
    for (int i = 0; i < 4; ++i) {
        auto* node = new QTreeWidgetItem(root, {tr(texts[i])});
        node->setData(0, Qt::UserRole, load_source_kinds[i]);
    }
    tvsource->expandAll();
    row->addWidget(tvsource);
    frames = new QStackedWidget(page);
    row->addWidget(frames, 1);

    auto* f = new QGroupBox(tr("Load data from File"), frames);
    auto* ff = new QGridLayout(f);
    // In the arrays the file and worksheet frames share (cmbfile, comselfile, chkrflag, comview),
    // slot 0 is the delimited file and slot 1 the workbook.
    cmbfile[0] = edit_combo(f);
    comselfile[0] = new QPushButton(tr("..."), f);
    comselfile[0]->setMaximumWidth(30);
    txtdelim = small_box(f);
    txtsdelim = small_box(f);
    chkrflag[0] = new QCheckBox(tr("First line has Column Names"), f);
    comview[0] = new QPushButton(tr("View"), f);
    comviewf = new QPushButton(tr("Edit"), f);
    ff->addWidget(new QLabel(tr("File"), f), 0, 0);
    ff->addWidget(cmbfile[0], 0, 1, 1, 3);
    ff->addWidget(comselfile[0], 0, 4);
    ff->addWidget(new QLabel(tr("Column Delimiter"), f), 1, 0);
    ff->addWidget(txtdelim, 1, 1);
    ff->addWidget(new QLabel(tr("String Delimiter"), f), 2, 0);
    ff->addWidget(txtsdelim, 2, 1);
    ff->addWidget(chkrflag[0], 3, 0, 1, 3);
    ff->addLayout(button_row(f, {comview[0], comviewf, row_stretch}), 4, 0, 1, 4);
    // Row 5 is empty and takes all the spare height, which keeps the controls together at the top.
    // The worksheet, table and options grids do the same with the row after their last.
    ff->setRowStretch(5, 1);
    // Column 3 holds no control of its own and is only spanned, by the file box among others, so
    // spare width lengthens the file name and leaves the delimiter boxes small.
    ff->setColumnStretch(3, 1);
    // Being a child of frames does not make the box a page; addWidget does, and the order of these
    // calls sets the page indexes.
    frames->addWidget(f);

    auto* x = new QGroupBox(tr("Load data from Excel Worksheet"), frames);
    auto* xf = new QGridLayout(x);
    cmbfile[1] = edit_combo(x);
    comselfile[1] = new QPushButton(tr("..."), x);
    comselfile[1]->setMaximumWidth(30);
    cmbsheet = edit_combo(x);
    txtscellr = small_box(x);
    txtscellc = small_box(x);
    txtecellr = small_box(x);
    txtecellc = small_box(x);
    chkrflag[1] = new QCheckBox(tr("First Row has Column Names"), x);
    comview[1] = new QPushButton(tr("View"), x);
    comact = new QPushButton(tr("Activate Excel"), x);
    xf->addWidget(new QLabel(tr("Excel File"), x), 0, 0);
    xf->addWidget(cmbfile[1], 0, 1, 1, 4);
    xf->addWidget(comselfile[1], 0, 5);
    xf->addWidget(new QLabel(tr("Worksheet"), x), 1, 0);
    xf->addWidget(cmbsheet, 1, 1, 1, 4);
    // The active area has a grid of its own, so its labels and number boxes do not have to line up
    // with the wider columns of the frame around it.
    auto* area = new QGroupBox(tr("Worksheet Active Area"), x);
    auto* af = new QGridLayout(area);
    af->addWidget(new QLabel(tr("Start row"), area), 0, 0);
    af->addWidget(txtscellr, 0, 1);
    af->addWidget(new QLabel(tr("column"), area), 0, 2);
    af->addWidget(txtscellc, 0, 3);
    af->addWidget(new QLabel(tr("End row"), area), 1, 0);
    af->addWidget(txtecellr, 1, 1);
    af->addWidget(new QLabel(tr("column"), area), 1, 2);
    af->addWidget(txtecellc, 1, 3);
    xf->addWidget(area, 2, 0, 1, 4);
    xf->addWidget(chkrflag[1], 3, 0, 1, 3);
    xf->addLayout(button_row(x, {comview[1], comact, row_stretch}), 4, 0, 1, 5);
    xf->setRowStretch(5, 1);
    // The file and sheet boxes reach into column 4 but the active area ends at column 3, so spare
    // width goes to the names and not to the cell numbers.
    xf->setColumnStretch(4, 1);
    frames->addWidget(x);

    auto* t = new QGroupBox(tr("Load data from Table"), frames);
    auto* tf = new QGridLayout(t);
    cmbdbs[1] = new QComboBox(t);
    cmbtable[1] = edit_combo(t);
    comsel[1] = new QPushButton(tr("..."), t);
    comsel[1]->setMaximumWidth(30);
    // Two plain check boxes, with nothing here that makes them exclude each other: the first takes
    // schema and name from the target, the second only the name.
    chksametab1 = new QCheckBox(tr("Use same schema and table name as target table"), t);
    chksametab2 = new QCheckBox(tr("Use same table name as target table"), t);
    tf->addWidget(new QLabel(tr("Database"), t), 0, 0);
    tf->addWidget(cmbdbs[1], 0, 1);
    tf->addWidget(new QLabel(tr("Table"), t), 1, 0);
    tf->addWidget(cmbtable[1], 1, 1);
    tf->addWidget(comsel[1], 1, 2);
    tf->addWidget(chksametab1, 2, 0, 1, 3);
    tf->addWidget(chksametab2, 3, 0, 1, 3);
    tf->setRowStretch(4, 1);
    tf->setColumnStretch(1, 1);
    frames->addWidget(t);

    auto* q = new QGroupBox(tr("Load data from Query"), frames);
    auto* qf = new QGridLayout(q);
    cmbdbs[2] = new QComboBox(q);
    txtquery = new QPlainTextEdit(q);
    qf->addWidget(new QLabel(tr("Database"), q), 0, 0);
    qf->addWidget(cmbdbs[2], 0, 1);
    // Without AlignTop the label would be centred beside the tall query box. This grid has no
    // stretch row, so the spare height goes to the query text.
    qf->addWidget(new QLabel(tr("Query"), q), 1, 0, Qt::AlignTop);
    qf->addWidget(txtquery, 1, 1);
    qf->setColumnStretch(1, 1);
    frames->addWidget(q);
    return page;
}

// Puts the target's columns on the left and the source mapping on the right, with the buttons that
// work on them below.
QWidget* data_loader_window::build_mapping_page() {
    auto* page = new QWidget(ss);
    auto* col = new QVBoxLayout(page);
    auto* grids = new QHBoxLayout;
    sgtab = new platform::grid_widget(page);
    sgsource = new platform::grid_widget(page);
    // The grids are set up here, before the constructor calls connect_mapping, so changes made by
    // the setup do not reach the handlers connected there.
    init_target_grid(sgtab->model());
    init_mapping_grid(sgsource->model());
    // The stretches 2 and 3 share the width between the grids: of 900 pixels the target gets about
    // 360 and the source mapping about 540.
    grids->addWidget(sgtab, 2);
    grids->addWidget(sgsource, 3);
    col->addLayout(grids, 1);
    col->addWidget(new QLabel(
        tr("Note: every selected column in the Target Table must have a corresponding column in "
           "the Source"),
        page));
    auto* row = new QHBoxLayout;
    auto* frmmap = new QGroupBox(page);
    comssel[0] = new QPushButton(tr("Select All"), frmmap);
    comssel[1] = new QPushButton(tr("DeSelect All"), frmmap);
    frmmap->setLayout(button_row(frmmap, {comssel[0], comssel[1]}));
    auto* frmmap2 = new QGroupBox(page);
    comreset = new QPushButton(tr("Reset"), frmmap2);
    comabove[0] = new QPushButton(tr("Insert Row"), frmmap2);
    comabove[1] = new QPushButton(tr("Delete Row"), frmmap2);
    comdef = new QPushButton(tr("Default Extra"), frmmap2);
    frmmap2->setLayout(button_row(frmmap2, {comreset, comabove[0], comabove[1], comdef}));
    row->addWidget(frmmap);
    row->addWidget(frmmap2);
    row->addStretch(1);
    col->addLayout(row);
    return page;
}

// Lays out four boxes two by two: general options above commit frequency on the left, table
// creation above load method on the right.
QWidget* data_loader_window::build_options_page() {
    auto* page = new QWidget(ss);
    auto* grid = new QGridLayout(page);
    auto* gen = new QGroupBox(tr("General Options"), page);
    auto* gf = new QGridLayout(gen);
    chkdel = new QCheckBox(tr("Delete table contents before loading"), gen);
    txtsrow = small_box(gen);
    txtmaxrows = small_box(gen);
    chknull = new QCheckBox(
        tr("When loading from Files and Excel Files, treat zero-length values as NULL"), gen);
    chktodate = new QCheckBox(tr("Use TO_DATE function with Dates"), gen);
    chkfblank =
        new QCheckBox(tr("Ignore blank lines when loading from Files and Excel Files"), gen);
    gf->addWidget(chkdel, 0, 0, 1, 3);
    gf->addWidget(new QLabel(tr("Start From Row"), gen), 1, 0);
    gf->addWidget(txtsrow, 1, 1);
    gf->addWidget(new QLabel(tr("Maximum rows to process"), gen), 2, 0);
    gf->addWidget(txtmaxrows, 2, 1);
    gf->addWidget(new QLabel(tr("0 for no limit"), gen), 2, 2);
    gf->addWidget(chknull, 3, 0, 1, 3);
    gf->addWidget(chktodate, 4, 0, 1, 3);
    gf->addWidget(chkfblank, 5, 0, 1, 3);
    grid->addWidget(gen, 0, 0);

    auto* com = new QGroupBox(tr("Commit Frequency"), page);
    auto* cf = new QHBoxLayout(com);
    // The group does not own its buttons, which are children of com. The ids given below equal the
    // indexes in optcommit, so checkedId() can be used as an index, and is -1 while no button is
    // checked.
    commit_group_ = std::make_unique<QButtonGroup>();
    const char* commit_words[] = {"Every Row", "Once finished", "Every"};
    // The last choice reads on into the box and label after it: "Every", a number, "rows". No
    // button is checked here.
    for (int i = 0; i < 3; ++i) {
        optcommit[i] = new QRadioButton(tr(commit_words[i]), com);
        commit_group_->addButton(optcommit[i], i);
        cf->addWidget(optcommit[i]);
    }
    txtcomm = small_box(com);
    cf->addWidget(txtcomm);
    cf->addWidget(new QLabel(tr("rows"), com));
    cf->addStretch(1);
    // The load method box makes this row tall; AlignTop keeps the smaller commit box at its own
    // height instead of stretching it.
    grid->addWidget(com, 1, 0, Qt::AlignTop);

    // Unlike the other boxes of this page this one is kept in a member, so the window can reach it
    // as a whole: disabling a QGroupBox disables all the controls in it.
    frmtab = new QGroupBox(tr("Create Table Options"), page);
    auto* tf = new QGridLayout(frmtab);
    chkreview = new QCheckBox(tr("Review SQL before creating"), frmtab);
    txttspace = new QLineEdit(frmtab);
    chkdrop = new QCheckBox(tr("Drop table before creating"), frmtab);
    tf->addWidget(chkreview, 0, 0, 1, 2);
    tf->addWidget(new QLabel(tr("Tablespace"), frmtab), 1, 0);
    tf->addWidget(txttspace, 1, 1);
    tf->addWidget(chkdrop, 2, 0, 1, 2);
    grid->addWidget(frmtab, 0, 1);

    auto* method = new QGroupBox(tr("Load Method"), page);
    auto* mf = new QGridLayout(method);
    cmbmode = new QComboBox(method);
    chkmode[0] = new QCheckBox(tr("Load using Insert statements"), method);
    chkmode[1] = new QCheckBox(tr("Update using Update statements"), method);
    chkscript = new QCheckBox(tr("Generate script"), method);
    txtkey = new QLineEdit(method);
    comkey = new QPushButton(tr("..."), method);
    comkey->setMaximumWidth(30);
    chkidentity = new QCheckBox(tr("For Sybase/SQLServer, use IDENTITY_INSERT"), method);
    mf->addWidget(new QLabel(tr("Mode"), method), 0, 0);
    mf->addWidget(cmbmode, 0, 1);
    mf->addWidget(chkmode[0], 1, 0, 1, 3);
    mf->addWidget(chkmode[1], 2, 0, 1, 3);
    mf->addWidget(chkscript, 3, 0, 1, 3);
    mf->addWidget(new QLabel(tr("Key (for updating)"), method), 4, 0);
    mf->addWidget(txtkey, 4, 1);
    mf->addWidget(comkey, 4, 2);
    mf->addWidget(chkidentity, 5, 0, 1, 3);
    grid->addWidget(method, 1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* data_loader_window::build_errors_page() {
    auto* page = new QWidget(ss);
    auto* col = new QVBoxLayout(page);
    auto* files = new QGroupBox(tr("Error Handling"), page);
    auto* ff = new QGridLayout(files);
    // The position in captions is the index in the three arrays filled below: 0 duplicate rows, 1
    // error rows, 2 the report. Reordering the captions alone would attach them to the wrong
    // files.
    const char* captions[] = {"Write Duplicate rows to", "Write Error rows to",
                              "Write Error report to"};
    for (int i = 0; i < 3; ++i) {
        txtoutfile[i] = new QLineEdit(files);
        comseloutfile[i] = new QPushButton(tr("..."), files);
        comseloutfile[i]->setMaximumWidth(30);
        comviewoutfile[i] = new QPushButton(tr("View"), files);
        ff->addWidget(new QLabel(tr(captions[i]), files), i, 0);
        ff->addWidget(txtoutfile[i], i, 1);
        ff->addWidget(comseloutfile[i], i, 2);
        ff->addWidget(comviewoutfile[i], i, 3);
    }
    ff->setColumnStretch(1, 1);
    col->addWidget(files);
    // Builds one line of stop rules and returns its box. The members to fill come in by reference,
    // so the same code serves duplicate rows and other errors, and the two sets cannot drift apart
    // in layout or ids.
    auto rules = [page](const QString& caption, std::array<QRadioButton*, 2>& stop,
                        QLineEdit*& count, std::array<QRadioButton*, 2>& end,
                        std::unique_ptr<QButtonGroup>& stop_group,
                        std::unique_ptr<QButtonGroup>& end_group) {
        auto* g = new QGroupBox(caption, page);
        auto* l = new QHBoxLayout(g);
        // These words are looked up for translation in the QObject context, while the caption was
        // already translated by the caller in the window's own.
        stop[0] = new QRadioButton(QObject::tr("Continue"), g);
        stop[1] = new QRadioButton(QObject::tr("Stop after"), g);
        count = small_box(g);
        end[0] = new QRadioButton(QObject::tr("Commit"), g);
        end[1] = new QRadioButton(QObject::tr("Rollback"), g);
        // All four radio buttons have the same parent, and Qt would let only one of them be
        // checked. Two groups make two separate choices, so that "Stop after" and "Rollback" can
        // both be on.
        stop_group = std::make_unique<QButtonGroup>();
        end_group = std::make_unique<QButtonGroup>();
        for (int i = 0; i < 2; ++i) {
            // Id 0 is Continue or Commit, id 1 is Stop after or Rollback, the same as the indexes
            // in the arrays.
            stop_group->addButton(stop[i], i);
            end_group->addButton(end[i], i);
        }
        l->addWidget(stop[0]);
        l->addWidget(stop[1]);
        l->addWidget(count);
        l->addWidget(new QLabel(QObject::tr("errors and"), g));
        l->addWidget(end[0]);
        l->addWidget(end[1]);
        l->addStretch(1);
        return g;
    };
    col->addWidget(
        rules(tr("Duplicate Row Errors"), optdupstop, txtdup, optdup, dupstop_group_, dup_group_));
    col->addWidget(
        rules(tr("Other Errors"), optotherstop, txterr, optother, otherstop_group_, other_group_));
    col->addStretch(1);
    return page;
}

// Only makes the bar a child of the window and connects its actions; the constructor puts it into
// the layout afterwards.
void data_loader_window::build_menus() {
    auto* bar = new QMenuBar(this);
    QAction* close = bar->addAction(tr("&Close"));
    QMenu* file = bar->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("Open Load Options"));
    open->setShortcut(QKeySequence(tr("Ctrl+O")));
    QAction* save = file->addAction(tr("Save Load Options"));
    save->setShortcut(QKeySequence(tr("Ctrl+S")));
    QAction* view = file->addAction(tr("View Load Options"));
    add_help_menu(bar, this, 505);
    // Added to the window as well as to the menus, so that Ctrl+O and Ctrl+S belong to the window
    // itself and do not depend on the menu bar.
    for (QAction* a : {close, open, save, view}) addAction(a);
    const std::string filter =
        "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|csv Files (*.csv)|*.csv";
    connect(close, &QAction::triggered, this, &QWidget::close);
    // filter is captured by copy, because the local it comes from is gone by the time the action
    // is triggered. index is local to the handler, so each opening starts from the same filter.
    connect(open, &QAction::triggered, this, [this, filter] {
        int index = 2;
        const std::string path =
            choose_open_file(load_spec_file, filter, index, "Open Load Options");
        // An empty path means no file was chosen, and the options stay as they are.
        if (path.empty()) return;
        // open_spec and save_spec report through their result: an empty string is success, any
        // other text is the message to show.
        const std::string msg = open_spec(path);
        if (!msg.empty()) msgbox(msg, msg_icon::warning);
    });
    connect(save, &QAction::triggered, this, [this, filter] {
        // The controls are gathered before a file name is asked for. set_options has already shown
        // the problem when it returns false, so nothing more is said here, and with true a column
        // without a load spec stops the save.
        if (!set_options(true)) return;
        int index = 2;
        const std::string path =
            choose_save_file(load_spec_file, filter, index, "Save Load Options");
        if (path.empty()) return;
        const std::string msg = save_spec(path);
        msgbox(msg.empty() ? "Saved to " + path : "Saved to " + path + " failed\r\n" + msg,
               msg.empty() ? msg_icon::information : msg_icon::warning);
    });
    connect(view, &QAction::triggered, this, [this] { view_spec(); });
}

}  // namespace vyx
