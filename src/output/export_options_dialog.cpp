/*
 * Lets the user edit the record export_opts in a tabbed window whose widgets write into it as they
 * change. build() makes and connects the widgets, set_options() fills them from the record, and
 * nodeclick() adapts the window to the format picked in the tree. Two flags tell filling from
 * editing: loading_ is set in set_options() and load_style_info(), switching_ in nodeclick().
 * run() checks the options before it accepts the window; open_export_options() copies the record
 * beforehand and puts the copy back unless the window was accepted.
 */
#include "output/export_options_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/encodings.h"
#include "core/errors.h"
#include "core/file_names.h"
#include "core/host.h"
#include "core/startup.h"
#include "core/text_files.h"
#include "output/export_files.h"
#include "output/export_options.h"
#include "output/export_spec.h"
#include "output/export_window.h"
#include "output/fast_export_script.h"
#include "output/insert_columns_dialog.h"
#include "platform/qt_text.h"
#include "sqltext/ident_quote.h"
#include "window_kit/forms.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {

namespace {

const char* const spec_filter =
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|csv Files (*.csv)|*.csv";

// The whole number nearest to the numeric value the text begins with.
std::int32_t leading_number(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Text without a leading number, and values beyond two thousand million either way, give 0,
    // which also keeps the result inside 32 bits. "12.6 rows" gives 13, as lround() rounds to the
    // nearest whole number.
    if (end == text.c_str() || !std::isfinite(v) || std::fabs(v) > 2e9) return 0;
    return static_cast<std::int32_t>(std::lround(v));
}

QColor to_colour(std::int32_t c) {
    // Takes the bytes apart from the lowest up: 16745090 becomes red 130, green 130, blue 255.
    // choose_colour() packs them the same way.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::string file_filter(const std::string& key, int& index) {
    index = 2;
    if (key == "html") return "All Files (*.*)|*.*|HTML Files (*.html)|*.html";
    if (key == "xml") return "All Files (*.*)|*.*|XML Files (*.xml)|*.xml";
    if (key == "insert") return "All Files (*.*)|*.*|SQL Files (*.sql)|*.sql";
    if (key == "excel") return "Excel 2007 Files (*.xlsx)|*.xlsx|All Files (*.*)|*.*";
    return spec_filter;
}

}  // namespace

export_options_dialog::export_options_dialog(QWidget* parent, int dbnum, const std::string& sql,
                                             const std::string& tname, const std::string& queryname,
                                             std::vector<std::string> col_names)
    : QDialog(parent),
      dbnum_(dbnum),
      sql_(sql),
      tname_(tname),
      queryname_(queryname),
      cols_(std::move(col_names)) {
    // The order matters: build() has to make the widgets before set_options() can fill them, and
    // the names proposed for this result have to be in place before they are shown. col_names has
    // been moved into cols_ by now, so the code below uses cols_.
    form_init(this, "dbaoutput");
    setWindowTitle(queryname.empty() ? tr("Export Options")
                                     : tr("Export Options") + " - " + to_q(queryname));
    build();
    remembered_ = export_window_open(dbnum, sql, tname, queryname, cols_);
    set_options();
    fit_to_contents(this);
}

// Makes the widgets, lays them out, and connects the signals last, so that the items and texts put
// in while building do not reach export_opts. Widgets created with the dialog as parent move to
// the page whose layout takes them, and Qt deletes them with the window.
void export_options_dialog::build() {
    auto edit = [this] { return new QLineEdit(this); };
    auto check = [this](const char* t) { return new QCheckBox(tr(t), this); };
    txtfile = edit();
    txtlimit = edit();
    // Eight characters allow at most 99999999, well within the 32-bit row limit.
    txtlimit->setMaxLength(8);
    txtdelim = edit();
    txtdelim->setMaxLength(1);
    txtstring = edit();
    txtstring->setMaxLength(1);
    txtctl = edit();
    txtmaxlen = edit();
    txtsheet = edit();
    txtstartrow = edit();
    txtstartcol = edit();
    txtxlpwd = edit();
    txtxlpwd->setEchoMode(QLineEdit::Password);
    txtxdtd = edit();
    txtblob = edit();
    txtlobdir = edit();
    txtlobprefix = edit();
    txtbefore = edit();
    txtafter = edit();
    chkheader = check("Include header line with column names");
    chkfilemode = check("Append data to file");
    chkreplace = check("Replace file if exists");
    chknew = check("Always create a new file");
    chktunicode = check("Export data in Unicode format");
    chklobs = check("Write LOBs to files");
    chkdelim = check("Delimit strings with");
    chkrem[0] = check("Remove delimiter character from strings");
    chkrem[1] = check("Remove newline characters from strings");
    chkfdelim = check("Include blank between columns?");
    chkcontrol = check("Generate Control file");
    chkcol = check("Include Column List?");
    chktdate = check("Include TO_DATE on date cols?");
    chkxstart = check("Start from Cell");
    chkfastmode = check("Use bulk exporting of data (this runs a lot faster)");
    chkxgendtd = check("Generate DTD?");
    chkdate = check("Use date format as specified in Options > Display Format");
    txttname = new QComboBox(this);
    txttname->setEditable(true);
    cmbinsertdelim = new QComboBox(this);
    cmbinsertdelim->setEditable(true);
    cmbxmlf = new QComboBox(this);
    cmbxmlf->addItems({"FlatXMLDataset", "XMLDataset"});
    comhcol = new QPushButton(tr("Customize"), this);
    comcol = new QPushButton(tr("Customize"), this);
    comrun = new QPushButton(tr("Run"), this);
    comcancel = new QPushButton(tr("Cancel"), this);
    auto* comfile = new QPushButton("...", this);
    auto* comctl = new QPushButton("...", this);

    // The general frame.
    auto* general = new QWidget(this);
    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel(tr("File"), this), 0, 0);
    g->addWidget(txtfile, 0, 1, 1, 2);
    g->addWidget(comfile, 0, 3);
    g->addWidget(new QLabel(tr("Max Rows"), this), 1, 0);
    g->addWidget(txtlimit, 1, 1);
    g->addWidget(new QLabel(tr("(0 for no limit)"), this), 1, 2);
    g->addWidget(chkheader, 2, 0, 1, 3);
    g->addWidget(comhcol, 2, 3);
    g->addWidget(chkfilemode, 3, 0, 1, 2);
    g->addWidget(chkreplace, 3, 2, 1, 2);
    g->addWidget(chknew, 4, 0, 1, 2);
    g->addWidget(chktunicode, 4, 2, 1, 2);
    auto* nulls = new QGroupBox(tr("Show Nulls as"), this);
    auto* nl = new QHBoxLayout(nulls);
    const char* null_names[3] = {"NULL", "blank", "(null)"};
    // The order NULL, blank, (null) is relied on elsewhere: null_texts below and the index choices
    // in set_options() and nodeclick() use the same positions. Sharing the group box as parent
    // makes the three buttons exclude one another.
    for (int i = 0; i < 3; ++i) nl->addWidget(optnull[i] = new QRadioButton(null_names[i], nulls));
    g->addWidget(nulls, 5, 0, 1, 2);
    auto* lobs = new QGroupBox(tr("LOB options"), this);
    auto* ll = new QFormLayout(lobs);
    ll->addRow(chklobs);
    ll->addRow(tr("File Extension"), txtblob);
    ll->addRow(tr("Sub Directory"), txtlobdir);
    ll->addRow(tr("File Prefix"), txtlobprefix);
    g->addWidget(lobs, 5, 2, 1, 2);

    // One page per format.
    auto page = [this](const std::string& key, const char* title) {
        // The key ties a page to its format: nodeclick() shows the page whose key equals the
        // format's, so a new page needs the key its format has in export_formats().
        auto* p = new QGroupBox(tr(title), this);
        pages[key] = p;
        return p;
    };
    auto* del = page("del", "Delimited File options");
    auto* dl = new QGridLayout(del);
    const char* del_names[3] = {"CSV (comma delimited)", "Tab delimited", "Other delimiter"};
    // Position 0 is the comma, 1 the tab and 2 the free delimiter; set_options() and fast_script()
    // rely on these positions.
    for (int i = 0; i < 3; ++i)
        dl->addWidget(optdel[i] = new QRadioButton(tr(del_names[i]), del), i, 0);
    dl->addWidget(txtdelim, 2, 1);
    dl->addWidget(chkdelim, 3, 0);
    dl->addWidget(txtstring, 3, 1);
    dl->addWidget(chkrem[0], 4, 0, 1, 2);
    dl->addWidget(chkrem[1], 5, 0, 1, 2);
    auto* fixed = page("fixed", "Fixed Format options");
    auto* fl = new QGridLayout(fixed);
    fl->addWidget(chkfdelim, 0, 0, 1, 3);
    fl->addWidget(chkcontrol, 1, 0);
    fl->addWidget(txtctl, 1, 1);
    fl->addWidget(comctl, 1, 2);
    auto* ins = page("insert", "Export as Inserts options");
    auto* il = new QFormLayout(ins);
    il->addRow(tr("Table name for Insert Statements"), txttname);
    auto* colrow = new QHBoxLayout;
    colrow->addWidget(chkcol);
    colrow->addWidget(comcol);
    il->addRow(colrow);
    il->addRow(chktdate);
    il->addRow(tr("Maximum Line Length of Output File"), txtmaxlen);
    il->addRow(tr("Statement Delimiter"), cmbinsertdelim);
    auto* xl = page("excel", "Excel Options");
    auto* xll = new QFormLayout(xl);
    xll->addRow(tr("Worksheet"), txtsheet);
    auto* start = new QHBoxLayout;
    start->addWidget(chkxstart);
    start->addWidget(txtstartrow);
    start->addWidget(txtstartcol);
    start->addWidget(new QLabel(tr(" (row, col)"), this));
    xll->addRow(start);
    xll->addRow(chkfastmode);
    xll->addRow(tr("Worksheet password"), txtxlpwd);
    auto* xml = page("xml", "XML Options");
    auto* xmll = new QFormLayout(xml);
    xmll->addRow(tr("XML Format"), cmbxmlf);
    xmll->addRow(chkxgendtd);
    xmll->addRow(tr("DTD Name"), txtxdtd);

    auto* basic = new QWidget(this);
    auto* bl = new QVBoxLayout(basic);
    bl->addWidget(general);
    for (const char* k : {"del", "fixed", "insert", "excel", "xml"}) bl->addWidget(pages[k]);
    bl->addStretch();
    auto* advanced = new QWidget(this);
    auto* al = new QVBoxLayout(advanced);
    al->addWidget(chkdate);
    auto* write = new QGroupBox(tr("Write Text"), this);
    // Kept in the same map, but nodeclick() skips it when it hides pages and just enables or
    // disables it.
    pages["text"] = write;
    auto* wl = new QFormLayout(write);
    wl->addRow(tr("Before data"), txtbefore);
    wl->addRow(tr("After data"), txtafter);
    wl->addRow(new QLabel(tr("Note: to create multi-line text, code a <cr> (carriage-return) "
                             "in your text."),
                          this));
    al->addWidget(write);
    al->addStretch();
    tabs = new QTabWidget(this);
    tabs->addTab(basic, tr("Basic"));
    tabs->addTab(advanced, tr("Advanced"));
    // The third tab, so index 2, which nodeclick() uses to show it for HTML alone. A tab inserted
    // before it would need that number changed.
    tabs->addTab(build_html_page(), tr("HTML Options"));

    tv = new QTreeWidget(this);
    tv->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tv, {tr("Export format")});
    root->setData(0, Qt::UserRole, "opt");
    // Each item carries its format's key as data, so the handler can go by the key while the tree
    // shows the text.
    for (const export_format& f : export_formats())
        (new QTreeWidgetItem(root, {to_q(f.text)}))->setData(0, Qt::UserRole, to_q(f.key));
    tv->expandAll();
    tv->setMaximumWidth(170);

    auto* menus = new QMenuBar(this);
    menus->addAction(tr("&Close"), this, &QDialog::reject);
    QMenu* file = menus->addMenu(tr("&File"));
    file->addAction(tr("Open Export options"), this, &export_options_dialog::open_spec);
    file->addAction(tr("Save Export options"), this, &export_options_dialog::save_spec);
    QAction* view =
        file->addAction(tr("View Export options"), this, &export_options_dialog::view_spec);
    view->setShortcut(QKeySequence("Ctrl+G"));
    // Adding the action to the dialog as well ties its shortcut to the window, not just to the
    // menu.
    addAction(view);
    QAction* fast = file->addAction(tr("Generate Fast Export script"), this,
                                    &export_options_dialog::fast_script);
    // The script is built from the columns of a table, so it needs a table name.
    fast->setEnabled(!tname_.empty());

    auto* body = new QHBoxLayout;
    body->addWidget(tv);
    body->addWidget(tabs, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addLayout(body);
    layout->addLayout(button_row(this, {row_stretch, comrun, comcancel}));
    comrun->setDefault(true);

    // A reference to the global record, not to a local copy. The handlers below keep references to
    // its fields after build() returns, and these stay valid when a whole new record is assigned
    // to export_opts, since that changes the fields in place.
    export_options& o = export_opts;
    // Ties a check box to a field. Writes are held back while loading_ is set, because
    // set_options() flips each box in its list both ways to run the rules that enable other
    // widgets.
    auto flag = [this](QCheckBox* box, bool& field) {
        connect(box, &QCheckBox::toggled, this, [this, &field](bool on) {
            if (!loading_) field = on;
        });
    };
    // Has no loading_ test, so text set by code reaches the record too. set_blob_enabled() and
    // file_changed() count on it: they fill in the box, and this handler stores the value.
    auto text = [this](QLineEdit* box, std::string& field) {
        connect(box, &QLineEdit::textChanged, this,
                [&field](const QString& t) { field = from_q(t); });
    };
    // Like text(), but stores the number read; an emptied box stores 0.
    auto number = [this](QLineEdit* box, std::int32_t& field) {
        connect(box, &QLineEdit::textChanged, this,
                [&field](const QString& t) { field = leading_number(from_q(t)); });
    };
    connect(txtfile, &QLineEdit::textChanged, this, &export_options_dialog::file_changed);
    // Stored and tidied when the user leaves the box, not at each key: "500 rows" becomes 500 in
    // both the record and the box, and text without a number becomes 0, no limit.
    connect(txtlimit, &QLineEdit::editingFinished, this, [this] {
        export_opts.maxrows = leading_number(from_q(txtlimit->text()));
        txtlimit->setText(QString::number(export_opts.maxrows));
    });
    flag(chkheader, o.header);
    connect(chkheader, &QCheckBox::toggled, comhcol, &QWidget::setEnabled);
    connect(comhcol, &QPushButton::clicked, this, [this] { customize(true); });
    QCheckBox* modes[3] = {chkfilemode, chkreplace, chknew};
    bool* mode_fields[3] = {&o.filemode_append, &o.filemode_replace, &o.filemode_new};
    // At most one of the three modes stays ticked, and none may be. Unticking the others runs
    // their own handlers, which clear their fields and return at the test of on, so the chain ends
    // there. The handler does not look at loading_, which is why set_options() restores the three
    // fields afterwards.
    for (int i = 0; i < 3; ++i)
        connect(modes[i], &QCheckBox::toggled, this, [modes, mode_fields, i](bool on) {
            *mode_fields[i] = on;
            if (!on) return;
            for (int j = 0; j < 3; ++j)
                if (j != i) modes[j]->setChecked(false);
        });
    flag(chktunicode, o.uniwrite);
    const char* null_texts[3] = {"NULL", "", "(null)"};
    // clicked comes from the user and not from setChecked(), so set_options() and nodeclick() can
    // show a choice without changing the stored text.
    for (int i = 0; i < 3; ++i)
        connect(optnull[i], &QRadioButton::clicked, this,
                [t = std::string(null_texts[i])] { export_opts.nulls = t; });
    flag(chklobs, o.showlobs);
    connect(chklobs, &QCheckBox::toggled, this, &export_options_dialog::set_blob_enabled);
    text(txtblob, o.lobtype);
    text(txtlobdir, o.lobdir);
    text(txtlobprefix, o.lobpref);
    connect(optdel[0], &QRadioButton::clicked, this, [] { export_opts.delim = ","; });
    connect(optdel[1], &QRadioButton::clicked, this, [] { export_opts.delim = "\t"; });
    // toggled, unlike clicked, also follows changes made by code, so the delimiter box is greyed
    // out when nodeclick() goes back to the comma.
    connect(optdel[2], &QRadioButton::toggled, txtdelim, &QWidget::setEnabled);
    connect(optdel[2], &QRadioButton::clicked, this, [this] {
        if (!loading_) txtdelim->setFocus();
    });
    // textEdited reports typing alone, so the setText() calls here and in set_options() do not
    // write the delimiter; code that changes it has to set the field itself.
    connect(txtdelim, &QLineEdit::textEdited, this,
            [](const QString& t) { export_opts.delim = from_q(t); });
    connect(txtdelim, &QLineEdit::editingFinished, this, [this] {
        // A lone blank counts as empty and becomes a comma. Left in the record, " " would be read
        // by export_type_of() as the fixed width type.
        if (!txtdelim->text().trimmed().isEmpty()) return;
        txtdelim->setText(",");
        export_opts.delim = ",";
    });
    flag(chkdelim, o.quote_strings);
    // Without quoting there is no delimiter to choose or to remove from strings, so both widgets
    // follow the box. Ticking it with an empty box supplies a double quote; during loading that is
    // skipped, as set_options() fills in the stored character next.
    connect(chkdelim, &QCheckBox::toggled, this, [this](bool on) {
        txtstring->setEnabled(on);
        chkrem[0]->setEnabled(on);
        if (on && !loading_ && txtstring->text().trimmed().isEmpty()) txtstring->setText("\"");
    });
    text(txtstring, o.sdelim);
    connect(txtstring, &QLineEdit::editingFinished, this, [this] {
        if (txtstring->text().trimmed().isEmpty()) txtstring->setText("\"");
    });
    flag(chkrem[0], o.remdel);
    flag(chkrem[1], o.remlf);
    flag(chkfdelim, o.incblank);
    flag(chkcontrol, o.genctl);
    connect(chkcontrol, &QCheckBox::toggled, txtctl, &QWidget::setEnabled);
    text(txtctl, o.ctlfile);
    connect(comctl, &QPushButton::clicked, this, [this] {
        file_dialog_request r{true, "", "All Files (*.*)|*.*|Text Files (*.txt)|*.txt", 2,
                              from_q(txtctl->text())};
        if (auto a = current_host().choose_file(r)) txtctl->setText(to_q(a->path));
    });
    connect(txttname, &QComboBox::currentTextChanged, this,
            [](const QString& t) { export_opts.insert_tab = from_q(t); });
    flag(chkcol, o.isrtcols);
    // Ticking the list for the first time fills it with the result's columns, each quoted by the
    // user's naming rules; a list already there is kept. The record is written even during
    // loading, so set_options() puts colnames back afterwards.
    connect(chkcol, &QCheckBox::toggled, this, [this](bool on) {
        comcol->setEnabled(on);
        if (!on || !export_opts.colnames.empty()) return;
        std::vector<std::string> quoted;
        for (const std::string& n : cols_)
            quoted.push_back(quote_name(user_naming_rules(), dbnum_, n));
        export_opts.colnames = join_column_list(quoted);
    });
    connect(comcol, &QPushButton::clicked, this, [this] { customize(false); });
    flag(chktdate, o.todate);
    // The box is rewritten with the number read, which drops stray characters at once. setText()
    // does not send textEdited, so the handler does not call itself.
    connect(txtmaxlen, &QLineEdit::textEdited, this, [this](const QString& t) {
        const std::int32_t n = leading_number(from_q(t));
        txtmaxlen->setText(QString::number(n));
        // The record holds at least 10 while the box shows what was typed: on the way to 80 the
        // first key shows 8 and stores 10, the second shows and stores 80.
        export_opts.maxlen = std::max(n, 10);
    });
    connect(cmbinsertdelim, &QComboBox::currentTextChanged, this,
            [](const QString& t) { export_opts.insert_delim = from_q(t); });
    connect(txtsheet, &QLineEdit::textChanged, this, [this](const QString& t) {
        export_opts.sheet = from_q(t);
        // Append and replace depend on a sheet name, so they are enabled again as it changes.
        // During loading the nodeclick() at the end of set_options() does it with the right
        // extension.
        if (!loading_) set_filemode_enabled("xlsx");
    });
    flag(chkxstart, o.start_given);
    connect(chkxstart, &QCheckBox::toggled, txtstartrow, &QWidget::setEnabled);
    connect(chkxstart, &QCheckBox::toggled, txtstartcol, &QWidget::setEnabled);
    number(txtstartrow, o.startrow);
    number(txtstartcol, o.startcol);
    flag(chkfastmode, o.bulkmode);
    text(txtxlpwd, o.xlpwd);
    // Sent for the user's choice alone, so the setCurrentText() in set_options() writes nothing.
    connect(cmbxmlf, &QComboBox::textActivated, this,
            [](const QString& t) { export_opts.xmlformat = from_q(t); });
    flag(chkxgendtd, o.gendtd);
    connect(chkxgendtd, &QCheckBox::toggled, txtxdtd, &QWidget::setEnabled);
    text(txtxdtd, o.dtdname);
    flag(chkdate, o.userdate);
    text(txtbefore, o.stext);
    text(txtafter, o.etext);
    connect(comfile, &QPushButton::clicked, this, [this] {
        file_dialog_request r;
        r.save = true;
        // file_filter() returns the filters and also sets the index of the one selected at first,
        // through its reference parameter.
        r.filter = file_filter(current_key_, r.filter_index);
        r.file_name = from_q(txtfile->text());
        auto a = current_host().choose_file(r);
        if (!a) return;
        txtfile->setText(to_q(a->path));
        // The stylesheet follows the export file: its name is kept and its folder becomes that of
        // the chosen file. get_file_dir() is joined to the name as it is, so its result must end
        // with the separator.
        if (!export_opts.stylefile.empty()) {
            export_opts.stylefile = get_file_dir(a->path) + get_file_name(export_opts.stylefile);
            txthstyle->setText(to_q(export_opts.stylefile));
        }
    });
    on_node_chosen(tv, this, [this](QTreeWidgetItem* item) {
        // An exception must not leave a handler that Qt calls, so it is reported here and the
        // window stays open.
        try {
            nodeclick(from_q(item->data(0, Qt::UserRole).toString()));
        } catch (const std::exception& e) {
            report_error("nodeclick", e.what());
        }
    });
    connect(comrun, &QPushButton::clicked, this, &export_options_dialog::run);
    connect(comcancel, &QPushButton::clicked, this, [this] {
        export_opts.batchonly = false;
        reject();
    });
}

// Builds the HTML tab and connects its widgets, again after they have been filled with their fixed
// items. The tab widget takes ownership of the returned page.
QWidget* export_options_dialog::build_html_page() {
    auto* w = new QWidget(this);
    auto edit = [w] { return new QLineEdit(w); };
    txthborder = edit();
    txthpadding = edit();
    txthspacing = edit();
    txttitle = edit();
    txthstyle = edit();
    txthfont = edit();
    txthfont->setReadOnly(true);
    txthsize = edit();
    txthsize->setReadOnly(true);
    for (auto*& c : txthcolor) {
        c = edit();
        c->setReadOnly(true);
    }
    txthexample = edit();
    txthexample->setText(tr("Sample text"));
    txthexample->setReadOnly(true);
    auto* gen = new QGroupBox(tr("General Options"), w);
    auto* gl = new QFormLayout(gen);
    gl->addRow(tr("Border"), txthborder);
    gl->addRow(tr("Padding"), txthpadding);
    gl->addRow(tr("Spacing"), txthspacing);
    gl->addRow(tr("Title"), txttitle);
    auto* sheet = new QGroupBox(tr("Stylesheet information"), w);
    auto* sl = new QGridLayout(sheet);
    const char* names[3] = {"Inline", "Write to css file", "Use existing css file"};
    for (int i = 0; i < 3; ++i) {
        sl->addWidget(optstyle[i] = new QRadioButton(tr(names[i]), sheet), i, 0, 1, 2);
        // The button's position is the stored style type: 0 inline, 1 written to a file, 2 an
        // existing file.
        connect(optstyle[i], &QRadioButton::clicked, this, [this, i] { set_styletype(i); });
    }
    auto* comhstyle = new QPushButton("...", sheet);
    // set_styletype() finds the button by this name and uses the result without a test, so the two
    // names have to change together.
    comhstyle->setObjectName("comhstyle");
    sl->addWidget(txthstyle, 3, 0);
    sl->addWidget(comhstyle, 3, 1);
    frmstyles = new QGroupBox(tr("Styles"), w);
    auto* st = new QGridLayout(frmstyles);
    lsthstyle = new QComboBox(frmstyles);
    // The items stand in the order of html_style_row, since the chosen index is used directly as
    // the index into export_opts.styles.
    lsthstyle->addItems({tr("Background"), tr("Heading"), tr("Odd rows"), tr("Even rows")});
    cmbhalign = new QComboBox(frmstyles);
    cmbhalign->setEditable(true);
    cmbhalign->addItems({"Left", "Right", "Center"});
    chkhbold = new QCheckBox(tr("Bold"), frmstyles);
    chkhital = new QCheckBox(tr("Italics"), frmstyles);
    auto* comsyntf = new QPushButton("...", frmstyles);
    comsyntf->setObjectName("comsyntf");
    auto* comdef = new QPushButton(tr("Revert to defaults"), frmstyles);
    st->addWidget(lsthstyle, 0, 0, 1, 3);
    st->addWidget(new QLabel(tr("Font"), frmstyles), 1, 0);
    st->addWidget(txthfont, 1, 1);
    st->addWidget(txthsize, 1, 2);
    st->addWidget(comsyntf, 1, 3);
    st->addWidget(chkhbold, 2, 1);
    st->addWidget(chkhital, 2, 2);
    const char* colour_names[2] = {"Text color", "Background"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton("...", frmstyles);
        b->setObjectName(QString("comhcolor%1").arg(i));
        st->addWidget(new QLabel(tr(colour_names[i]), frmstyles), 3 + i, 0);
        st->addWidget(txthcolor[i], 3 + i, 1);
        st->addWidget(b, 3 + i, 3);
        connect(b, &QPushButton::clicked, this, [this, i] { choose_colour(i); });
    }
    st->addWidget(new QLabel(tr("Alignment"), frmstyles), 5, 0);
    st->addWidget(cmbhalign, 5, 1);
    st->addWidget(txthexample, 6, 0, 1, 3);
    st->addWidget(comdef, 7, 0, 1, 2);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(gen);
    layout->addWidget(sheet);
    layout->addWidget(frmstyles);
    layout->addStretch();

    export_options& o = export_opts;
    // These fields are texts, but hold the number read: "2px" is stored as "2" and an empty box as
    // "0".
    auto numeric = [this](QLineEdit* box, std::string& field) {
        connect(box, &QLineEdit::textChanged, this,
                [&field](const QString& t) { field = std::to_string(leading_number(from_q(t))); });
    };
    numeric(txthborder, o.border);
    numeric(txthpadding, o.padding);
    numeric(txthspacing, o.spacing);
    connect(txttitle, &QLineEdit::textChanged, this,
            [](const QString& t) { export_opts.title = from_q(t); });
    connect(comhstyle, &QPushButton::clicked, this, [this] {
        // The first value asks for a save dialog when the stylesheet is to be written, and for an
        // open dialog when an existing one is linked.
        file_dialog_request r{export_opts.styletype == 1, "", "Style Files (*.css)|*.css", 1,
                              from_q(txthstyle->text())};
        auto a = current_host().choose_file(r);
        if (!a) return;
        txthstyle->setText(to_q(a->path));
        export_opts.stylefile = a->path;
    });
    connect(lsthstyle, &QComboBox::activated, this, &export_options_dialog::load_style_info);
    // setChecked() does not send clicked, so load_style_info() can show another style without
    // writing to it.
    connect(chkhbold, &QCheckBox::clicked, this, [this](bool on) {
        export_opts.styles[static_cast<size_t>(style_)].bold = on;
        show_html_example();
    });
    connect(chkhital, &QCheckBox::clicked, this, [this](bool on) {
        export_opts.styles[static_cast<size_t>(style_)].italic = on;
        show_html_example();
    });
    connect(cmbhalign, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // Unlike clicked, this signal is also sent for the setCurrentText() in load_style_info(),
        // so loading has to be ruled out here.
        if (loading_) return;
        export_opts.styles[static_cast<size_t>(style_)].align = from_q(t);
        show_html_example();
    });
    connect(comsyntf, &QPushButton::clicked, this, &export_options_dialog::choose_font);
    connect(comdef, &QPushButton::clicked, this, [this] {
        // Clears the title along with the other HTML fields, so the query's name has to be put
        // back after it, not before.
        html_style_defaults();
        export_opts.title = queryname_;
        load_style_info(lsthstyle->currentIndex());
    });
    return w;
}

// Shows the record in the widgets. Many of the handlers still write to export_opts meanwhile, so
// the values are read from a copy, and fields a handler may have changed on the way are set again
// from it. Called when the window opens, after a spec is read and before one is saved.
void export_options_dialog::set_options() {
    loading_ = true;
    const export_options o = export_opts;
    std::pair<QCheckBox*, bool> flags[] = {{chkheader, o.header},
                                           {chkdelim, o.quote_strings},
                                           {chkfastmode, o.bulkmode},
                                           {chkfilemode, o.filemode_append},
                                           {chkreplace, o.filemode_replace},
                                           {chknew, o.filemode_new},
                                           {chkcontrol, o.genctl},
                                           {chkfdelim, o.incblank},
                                           {chkrem[0], o.remdel},
                                           {chkrem[1], o.remlf},
                                           {chkxstart, o.start_given},
                                           {chkdate, o.userdate},
                                           {chkxgendtd, o.gendtd},
                                           {chklobs, o.showlobs},
                                           {chkcol, o.isrtcols},
                                           {chktdate, o.todate}};
    for (auto& [box, on] : flags) {
        box->setChecked(!on);  // a change either way runs the enabling rules
        box->setChecked(on);
    }
    // The loop above ran the handlers of the three modes and of the column list, which write to
    // the record even while loading_ is set. Their fields get the values from the copy back.
    export_opts.filemode_append = o.filemode_append;
    export_opts.filemode_replace = o.filemode_replace;
    export_opts.filemode_new = o.filemode_new;
    export_opts.colnames = o.colnames;
    txtstring->setText(to_q(o.sdelim));
    txtsheet->setText(to_q(o.sheet));
    txtfile->setText(to_q(o.file));
    txtlimit->setText(QString::number(o.maxrows));
    txtbefore->setText(to_q(o.stext));
    txtafter->setText(to_q(o.etext));
    txtmaxlen->setText(QString::number(o.maxlen));
    cmbxmlf->setCurrentText(to_q(o.xmlformat));
    txtblob->setText(to_q(o.lobtype));
    txtlobdir->setText(to_q(o.lobdir));
    txtlobprefix->setText(to_q(o.lobpref));
    txtxlpwd->setText(to_q(o.xlpwd));
    // Positions count from 1, so a smaller number is shown as an empty box.
    txtstartrow->setText(o.startrow >= 1 ? QString::number(o.startrow) : "");
    txtstartcol->setText(o.startcol >= 1 ? QString::number(o.startcol) : "");
    // clear() and addItems() each send currentTextChanged, so insert_delim passes through "" and
    // ";" before the last line sets it from the copy. Reading it from export_opts here would lose
    // the stored delimiter.
    cmbinsertdelim->clear();
    cmbinsertdelim->addItems({";", "go", "/"});
    cmbinsertdelim->setCurrentText(to_q(o.insert_delim));
    // A text other than "(null)" or "" shows as NULL. Checking the button by code leaves the
    // stored text alone.
    optnull[o.nulls == "(null)" ? 2 : o.nulls.empty() ? 1 : 0]->setChecked(true);
    const std::string key = export_format_key(o.delim);
    if (key == "insert") export_opts.nulls = "NULL";
    if (key == "del") {
        const int which = o.delim == "," ? 0 : o.delim == "\t" ? 1 : 2;
        optdel[which]->setChecked(true);
        // Set directly because toggled is sent on a change alone: a button that was already in the
        // right state would leave the box as it was.
        txtdelim->setEnabled(which == 2);
        if (which == 2) txtdelim->setText(to_q(o.delim));
    }
    txttname->clear();
    txttname->addItem(to_q(tname_));
    // The window's table stands first, the names used earlier follow, and empty entries are
    // skipped.
    for (const std::string& t : recent_insert_tabs)
        if (!t.empty()) txttname->addItem(to_q(t));
    txttname->setCurrentText(to_q(tname_));
    chktdate->setVisible(false);
    chktunicode->setChecked(o.uniwrite);
    // HTML Options.
    txthborder->setText(to_q(o.border));
    txthpadding->setText(to_q(o.padding));
    txthspacing->setText(to_q(o.spacing));
    txttitle->setText(to_q(o.title));
    // Used as an index into three buttons just below, so a number outside 0 to 2 has to be
    // replaced first.
    if (export_opts.styletype < 0 || export_opts.styletype > 2) export_opts.styletype = 0;
    optstyle[export_opts.styletype]->setChecked(true);
    // setChecked() sends no clicked, so the enabling rules are run by hand.
    set_styletype(export_opts.styletype);
    txthstyle->setText(to_q(o.stylefile));
    lsthstyle->setCurrentIndex(0);
    // Called directly because setCurrentIndex() does not send activated.
    load_style_info(0);
    // Run again now that the boxes hold the stored texts: with LOB files on and an empty
    // extension, as export_defaults() leaves it, this fills in "jpg".
    set_blob_enabled(o.showlobs);
    // Runs while loading_ is still set, so showing the stored format is not taken for the user
    // switching to it.
    nodeclick(key);
    loading_ = false;
}

// Makes key the current format: shows its page, enables what it supports and puts in its file
// name. Reached from the tree and, with loading_ set, from set_options(). A key that names no
// format changes nothing.
void export_options_dialog::nodeclick(const std::string& key) {
    const export_format* f = find_export_format(key);
    if (!f) return;
    // Keeps file_changed() from taking the file name set below for one the user typed.
    switching_ = true;
    current_key_ = key;
    // HTML has no page here, so choosing it hides each of the format pages and its options appear
    // in the third tab.
    for (auto& [k, p] : pages)
        if (k != "text") p->setVisible(k == key);
    if (!loading_ && key == "del") optdel[0]->setChecked(true);
    // XML and INSERT output has no heading line and takes no text before or after the data.
    const bool text_ok = key != "xml" && key != "insert";
    pages["text"]->setEnabled(text_ok);
    chkheader->setEnabled(text_ok);
    comhcol->setEnabled(text_ok && chkheader->isChecked());
    tabs->setTabVisible(2, key == "html");
    chktunicode->setEnabled(f->unicode);
    chklobs->setVisible(!f->lobs.empty());
    if (!f->lobs.empty()) chklobs->setText(tr(f->lobs.c_str()));
    // Comes before the null buttons are set, because they have to show the record as it stands
    // after the format was applied.
    const std::string file = export_apply_format(*f, remembered_, loading_);
    // Unticking runs the mode handler, which clears filemode_append in the record too.
    if (!loading_ && key == "html") chkfilemode->setChecked(false);
    if (!loading_)
        optnull[export_opts.nulls == "(null)" ? 2
                : export_opts.nulls.empty()   ? 1
                                              : 0]
            ->setChecked(true);
    set_filemode_enabled(f->ext);
    txtfile->setText(to_q(file));
    // Moves the tree's selection to the format, which matters when the call came from
    // set_options() and not from a click.
    for (QTreeWidgetItem* item : tv->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
        if (item->data(0, Qt::UserRole).toString() == to_q(key)) {
            tv->setCurrentItem(item);
            tv->scrollToItem(item);
        }
    switching_ = false;
}

// Runs on each change of the file box, typed or set by code. The record takes the name and the
// control file and DTD names are derived from it; their boxes then store them through their own
// handlers.
void export_options_dialog::file_changed(const QString& text) {
    const std::string file = from_q(text);
    export_opts.file = file;
    const std::string ctl = derived_ctl_file(file);
    if (!ctl.empty()) txtctl->setText(to_q(ctl));
    txtxdtd->setText(to_q(derived_dtd_name(file)));
    // A name put in by nodeclick() stops here; other changes are remembered for later format
    // switches. Workbook names go to xls_file and the rest to remembered_, so the two do not
    // overwrite each other.
    if (switching_) return;
    if (export_opts.delim == "X")
        export_opts.xls_file = get_file_name(file);
    else
        remembered_ = get_file_name(file);
}

void export_options_dialog::set_filemode_enabled(const std::string& ext) {
    const bool sheet = ext == "xlsx";
    const QString word = sheet ? tr("worksheet") : tr("file");
    chkfilemode->setText(tr("Append data to ") + word);
    chkreplace->setText(tr("Replace ") + word + tr(" if exists"));
    chknew->setText(tr("Always create a new ") + word);
    // Files can always be appended to or replaced, a worksheet just when it has a name. "Always
    // create a new" needs none and stays available.
    const bool on = !sheet || !export_opts.sheet.empty();
    chkfilemode->setEnabled(on);
    chkreplace->setEnabled(on);
}

// Enables the LOB boxes and, when turned on, fills an empty extension and folder with "jpg" and
// "files". Texts already there are kept, and an empty prefix stays empty.
void export_options_dialog::set_blob_enabled(bool on) {
    for (QLineEdit* box : {txtblob, txtlobdir, txtlobprefix}) box->setEnabled(on);
    if (!on) return;
    if (txtblob->text().isEmpty()) txtblob->setText("jpg");
    if (txtlobdir->text().isEmpty()) txtlobdir->setText("files");
}

void export_options_dialog::set_styletype(int n) {
    export_opts.styletype = static_cast<std::int16_t>(n);
    // Inline styles need no stylesheet name, so 0 disables the box and its button. With 2 the
    // styles come from the existing file, so the style editor is disabled instead; 1 uses both.
    txthstyle->setEnabled(n != 0);
    findChild<QPushButton*>("comhstyle")->setEnabled(n != 0);
    frmstyles->setEnabled(n != 2);
}

void export_options_dialog::load_style_info(int index) {
    // styles has four rows, and a combo box without a selection reports -1.
    if (index < 0 || index > 3) return;
    style_ = index;
    const html_style& s = export_opts.styles[static_cast<size_t>(index)];
    // set_options() calls in with loading_ already set and goes on afterwards, so the former value
    // is restored instead of false.
    const bool was = loading_;
    loading_ = true;
    txthfont->setText(to_q(s.font));
    txthsize->setText(QString::number(s.size));
    chkhbold->setChecked(s.bold);
    chkhital->setChecked(s.italic);
    txthcolor[0]->setText(to_q(colour_to_html(static_cast<std::uint32_t>(s.color))));
    txthcolor[1]->setText(to_q(colour_to_html(static_cast<std::uint32_t>(s.backcolor))));
    cmbhalign->setCurrentText(to_q(s.align));
    loading_ = was;
    show_html_example();
}

void export_options_dialog::show_html_example() {
    const html_style& s = export_opts.styles[static_cast<size_t>(style_)];
    QPalette p = txthexample->palette();
    p.setColor(QPalette::Text, to_colour(s.color));
    p.setColor(QPalette::Base, to_colour(s.backcolor));
    txthexample->setPalette(p);
    if (!s.font.empty()) {
        // A size of -1 makes Qt use its default size, which covers styles stored without one.
        QFont f(to_q(s.font), s.size > 0 ? s.size : -1);
        f.setBold(s.bold);
        f.setItalic(s.italic);
        txthexample->setFont(f);
    }
    // The alignment box can be edited; a text other than exactly "Right" or "Center" is shown to
    // the left.
    txthexample->setAlignment(s.align == "Right"    ? Qt::AlignRight
                              : s.align == "Center" ? Qt::AlignHCenter
                                                    : Qt::AlignLeft);
}

void export_options_dialog::choose_font() {
    html_style& s = export_opts.styles[static_cast<size_t>(style_)];
    QFont start(to_q(s.font), s.size > 0 ? s.size : -1);
    start.setBold(s.bold);
    start.setItalic(s.italic);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, this);
    // Cancelling leaves the style as it was.
    if (!ok) return;
    s.font = from_q(f.family());
    // Rounded to whole points, so 10.5 becomes 11. Qt reports -1 for a font sized in pixels; such
    // a size is treated as no size when the font is built again.
    s.size = static_cast<std::int16_t>(std::lround(f.pointSizeF()));
    s.bold = f.bold();
    s.italic = f.italic();
    // Choosing the odd rows' font sets the even rows' too, so the table keeps one font. Colours
    // and alignment stay separate, and a font chosen for the even rows afterwards applies to them
    // alone.
    if (style_ == style_odd) {
        html_style& even = export_opts.styles[style_even];
        even.font = s.font;
        even.size = s.size;
        even.bold = s.bold;
        even.italic = s.italic;
    }
    load_style_info(style_);
}

void export_options_dialog::choose_colour(int i) {
    html_style& s = export_opts.styles[static_cast<size_t>(style_)];
    const QColor c = QColorDialog::getColor(to_colour(i == 0 ? s.color : s.backcolor), this);
    // A cancelled colour dialog returns an invalid colour.
    if (!c.isValid()) return;
    // Packs the colour with red lowest: red 255, green 128, blue 0 gives 255 + 32768 + 0 = 33023.
    // to_colour() reverses it.
    const std::int32_t v = c.red() + 256 * c.green() + 65536 * c.blue();
    (i == 0 ? s.color : s.backcolor) = v;
    load_style_info(style_);
}

// Edits one of two lists in place: the heading names, or the columns of the INSERT statements. An
// empty heading list starts from the result's column names; the other list gets its first content
// when its box is ticked.
void export_options_dialog::customize(bool header) {
    std::string& field = header ? export_opts.colheader : export_opts.colnames;
    if (header && field.empty()) field = join_column_list(cols_);
    if (auto edited = edit_column_list(this, dbnum_, field)) field = *edited;
}

std::string export_options_dialog::check_info() {
    const std::string msg = export_check_info(current_key_ == "del");
    // Compared with the exact wording that export_check_info() returns, so changing the message
    // there would stop the focus from moving here.
    if (msg == "Enter a Delimiter") txtdelim->setFocus();
    return msg;
}

// Runs the checks in order and stops at the first that fails, leaving the window open for a
// correction. accept() comes last because open_export_options() keeps the edited record when the
// window was accepted.
void export_options_dialog::run() {
    const std::string msg = check_info();
    if (!msg.empty()) {
        msgbox(msg);
        return;
    }
    // Asked with prompt on, so the message or the overwrite question has already been shown and a
    // refusal needs no second box.
    if (!check_export_file(true).empty()) return;
    if (export_opts.delim == "I") recent_insert_add(from_q(txttname->currentText()));
    export_run_confirmed();
    accept();
}

// The spec file to open or save; it becomes the one the next dialog offers.
std::optional<std::string> export_options_dialog::choose_spec_file(bool save) {
    file_dialog_request r{save, "", spec_filter, 2, export_spec_file};
    auto a = current_host().choose_file(r);
    if (!a) return std::nullopt;
    // Set as soon as a file is chosen, before the caller reads or writes it.
    export_spec_file = a->path;
    return a->path;
}

void export_options_dialog::open_spec() {
    const auto path = choose_spec_file(false);
    if (!path) return;
    const text_file_read t = read_text_file(*path);
    // Tested before the record is touched, so an unreadable file needs no undoing.
    if (t.failed) {
        msgbox(t.message);
        return;
    }
    // A file that is not a spec leaves the options as they were.
    const export_options before = export_opts;
    const std::string err = export_set_options(t.text);
    if (!err.empty()) {
        export_opts = before;
        msgbox(*path + ": " + err);
        return;
    }
    // A password is not taken over from a spec; the user enters it again in the window.
    export_opts.xlpwd.clear();
    set_options();
}

void export_options_dialog::save_spec() {
    const auto path = choose_spec_file(true);
    if (!path) return;
    // Fills the window from the record first, so the boxes agree with what is saved: a line length
    // typed as 5 now shows the 10 that was stored.
    set_options();
    save_text_file(*path, build_export_spec(dbnum_, false), true, true, false);
}

void export_options_dialog::view_spec() {
    // An unset table name is filled in from the window's table, and it stays in the record.
    if (export_opts.insert_tab.empty()) export_opts.insert_tab = tname_;
    std::string text = build_export_spec(dbnum_, false);
    show_msgbox(text, this, "Export Options", true, false);
}

// The script exports the window's table through the fast path; it is only
// shown, for the user to run from a SQL window.
void export_options_dialog::fast_script() {
    // Read from the delimiter buttons and not from export_opts.delim, which holds a letter code
    // when another format is selected. The comma also serves when the free delimiter is chosen but
    // its box is empty.
    std::string col_delim = ",";
    if (optdel[1]->isChecked())
        col_delim = "\t";
    else if (optdel[2]->isChecked() && !txtdelim->text().isEmpty())
        col_delim = from_q(txtdelim->text());
    std::vector<fast_column> cols;
    std::string select;
    const naming_rules names = user_naming_rules();
    const std::string err = describe_table(names, dbnum_, tname_, cols);
    if (err.empty())
        select =
            fast_export_select(names, dbnum_, tname_, cols, col_delim, from_q(txtstring->text()));
    else
        report_error("fast_export", err);
    std::string text = fast_export_script(from_q(txtfile->text()), select);
    show_msgbox(text, this, "Fast Export script", true, false);
}

// Shows the window and waits until it closes; true means the options were confirmed by Run and now
// stand in export_opts.
bool open_export_options(QWidget* owner, int dbnum, const std::string& sql,
                         const std::string& tname, const std::string& queryname,
                         const std::vector<std::string>& col_names) {
    // The window edits the export options in place; closed without Run it
    // leaves them as they were, the names it proposed for this result and
    // the user's edits alike.
    const export_options kept = export_opts;
    // The copy has to be taken before this line, because the constructor already changes the
    // record while it fills the window.
    export_options_dialog w(owner, dbnum, sql, tname, queryname, col_names);
    // Run accepts the window once its checks pass; Cancel and closing reject it.
    const bool confirmed = w.exec() == QDialog::Accepted;
    // Just the record goes back: a spec file chosen in the window stays in export_spec_file for
    // the next time.
    if (!confirmed) export_opts = kept;
    return confirmed;
}

}  // namespace vyx

#include "moc_export_options_dialog.cpp"
