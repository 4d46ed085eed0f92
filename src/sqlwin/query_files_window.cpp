/*
 * Lets the user choose a query file to save to or to retrieve, and manage files and folders on the
 * way; the caller does the saving, reading or running. show_query_file_window fills in the request
 * fields, calls Form_Load, runs the dialog and takes choice(). User actions meet in two methods:
 * filename_change keeps file_name_, sel_path_ and the sample in step, and getFiles moves to a
 * folder and lists it. file_dir_ is the folder both build paths from. The mask and the sort live
 * outside the window and carry over to its next use.
 */
#include "sqlwin/query_files_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>
#include <optional>

#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/external_editor.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/host.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "exec/query_files.h"
#include "favorites/fav_windows.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/rename_dialog.h"
#include "window_kit/sm_toolbar.h"
#include "window_kit/toolbar_lists.h"
#include "window_kit/toolbar_setup.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

// Columns of the list: three shown, three hidden sort keys.
enum { col_file, col_modified, col_size, col_file_key, col_date_key, col_size_key };

// An empty folder stays empty; adding the slash would turn it into the root.
std::string with_slash(const std::string& dir) {
    return dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

}  // namespace

// Builds the widgets and connections without looking at the request fields, which the caller sets
// only afterwards. Form_Load applies them.
query_files_window::query_files_window(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Save / Retrieve Query"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lbltit = new QLabel(tr("Look in:"), this);
    txtdirname = new QComboBox(this);
    txtdirname->setEditable(true);
    txtdirname->setMinimumWidth(320);
    sm = new sm_toolbar(tr("Files"), this);
    top->addWidget(lbltit);
    top->addWidget(txtdirname, 1);
    top->addWidget(sm);
    main->addLayout(top);

    lstfiles = new QTreeWidget(this);
    lstfiles->setColumnCount(6);
    lstfiles->setHeaderLabels({tr("File Name"), tr("Modified"), tr("Size"), "", "", ""});
    lstfiles->setRootIsDecorated(false);
    // Qt's own sorting stays off because it would compare the texts on view, such as "9" and
    // "1,234". The order comes from sort_entries and the key columns.
    lstfiles->setSortingEnabled(false);
    lstfiles->setUniformRowHeights(true);
    // The keys travel with the items in hidden columns, which lets apply_sort reorder the list
    // without reading the folder again.
    for (int c : {col_file_key, col_date_key, col_size_key}) lstfiles->setColumnHidden(c, true);
    lstfiles->headerItem()->setTextAlignment(col_size, Qt::AlignRight | Qt::AlignVCenter);
    lstfiles->setColumnWidth(col_file, platform::twips_to_px(this, 4410));
    lstfiles->setColumnWidth(col_modified, platform::twips_to_px(this, 2646));
    lstfiles->setColumnWidth(col_size, platform::twips_to_px(this, 1764));
    lstfiles->header()->setSectionsClickable(true);
    main->addWidget(lstfiles, 3);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("File Name"), this), 0, 0);
    txtfname = new QLineEdit(this);
    grid->addWidget(txtfname, 0, 1);
    grid->addWidget(new QLabel(tr("File Mask"), this), 1, 0);
    cmbpatt = new QComboBox(this);
    cmbpatt->setEditable(true);
    grid->addWidget(cmbpatt, 1, 1);
    chkro = new QCheckBox(tr("File is Read Only (click to change the file attributes)"), this);
    grid->addWidget(chkro, 2, 1);
    main->addLayout(grid);

    Label1 = new QLabel(this);
    main->addWidget(Label1);
    txtview = new QPlainTextEdit(this);
    txtview->setReadOnly(true);
    main->addWidget(txtview, 2);
    lbltsave = new QLabel(tr("Sample of text being saved"), this);
    main->addWidget(lbltsave);
    lblsave = new QPlainTextEdit(this);
    lblsave->setReadOnly(true);
    main->addWidget(lblsave, 1);
    lblmsg = new QLabel(this);
    main->addWidget(lblmsg);

    comok = new QPushButton(tr("OK"), this);
    comok->setDefault(true);
    comcancel = new QPushButton(tr("Cancel"), this);
    comhelp = new QPushButton(tr("Help"), this);
    comdirect = new QPushButton(tr("Run from File"), this);
    main->addLayout(button_row(this, {row_stretch, comdirect, comok, comcancel, comhelp}));
    resize(720, 600);

    connect(comok, &QPushButton::clicked, this, &query_files_window::ok_click);
    connect(comcancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(comdirect, &QPushButton::clicked, this, &query_files_window::run_from_file_click);
    connect(comhelp, &QPushButton::clicked, this, [] {
        std::int32_t hwnd = 0;
        show_help(8, hwnd);
    });
    on_node_chosen(lstfiles, this, [this](QTreeWidgetItem* item) { item_click(item); });
    connect(lstfiles, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { item_double_click(); });
    // Header sections count from 0 and sort keys from 3: name 0 becomes 3, modified 1 becomes 4,
    // size 2 becomes 5. The hidden columns have no header to click.
    connect(lstfiles->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { do_sort(section + 3); });
    connect(chkro, &QCheckBox::clicked, this, &query_files_window::readonly_click);
    // textEdited reports typing only, so the setText calls elsewhere in this class do not come
    // back through fname_typed.
    connect(txtfname, &QLineEdit::textEdited, this, &query_files_window::fname_typed);
    connect(cmbpatt, &QComboBox::activated, this,
            [this](int i) { mask_chosen(from_q(cmbpatt->itemText(i)), false); });
    connect(cmbpatt->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { mask_chosen(from_q(t), true); });
    connect(txtdirname, &QComboBox::activated, this, [this](int i) {
        const std::string d = from_q(txtdirname->itemText(i));
        // Choosing a blank entry puts the current folder back into the box instead of listing
        // nothing.
        if (d.empty())
            txtdirname->setEditText(to_q(file_dir_));
        else
            dir_chosen(d, false);
    });
    connect(txtdirname->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        const std::string d = from_q(t);
        // While the user types, a folder is listed only when the text ends in "/" and exists:
        // "/home/u" does nothing yet, "/home/u/" is listed. This avoids a listing for every
        // half-typed name.
        if (!d.empty() && d.back() == '/' && direxists(d)) dir_chosen(d, true);
    });
    txtdirname->lineEdit()->installEventFilter(this);
    // Leaving the box also goes to the folder in it. When that folder is already listed, getFiles
    // returns early, so merely passing through the box costs nothing.
    connect(txtdirname->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { dir_chosen(from_q(txtdirname->currentText()), true); });
    connect(sm, &sm_toolbar::tool_clicked, this, [this](sm_tool* t) { toolbar_action(t->key()); });
}

// Return in the folder box goes to the folder typed there; it is not the
// default button's Return, which would save or open in the folder listed
// before.
bool query_files_window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtdirname->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dir_chosen(from_q(txtdirname->currentText()), true);
            // Returning true ends the key press here, so neither the line edit nor the dialog's
            // default button sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Needs the request fields to be set already. It fills every box first and lists the folder once,
// at the end, because getFiles takes the mask from cmbpatt.
void query_files_window::Form_Load() {
    try {
        form_init(this, "dbasave");
        split_path(start_path, file_name_, file_dir_);
        // While this is set getFiles returns at once, so nothing is listed from half-filled boxes.
        listing_blocked_ = true;
        show_toolbar();
        // A start path without a folder falls back to the home query folder.
        if (file_dir_.empty()) file_dir_ = query_dir;
        txtfname->setText(to_q(file_name_));
        // Clearing the last folder and extension keeps the first getFiles from taking the listing
        // for a repeat and skipping it.
        last_dir_.clear();
        last_ext_.clear();
        choice_ = query_file_choice{};
        // A favorite is stored for a connection, so the button needs a connection number above 0.
        if (sm_tool* t = sm->tool("fav")) t->set_enabled(val_int(dbnum) > 0);
        lstfiles->setSelectionMode(allow_multiselect ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
        if (allow_multiselect)
            lblmsg->setText(tr("Note: you can select multiple files (use Ctrl or Shift)"));
        // The recent folders count from 1, with the one to start in at 1; an empty first place is
        // filled with the home query folder.
        if (recent_dirs[1].empty()) recent_dirs[1] = with_slash(query_dir);
        txtdirname->clear();
        for (int i = 1; i <= 10; ++i)
            if (!recent_dirs[static_cast<std::size_t>(i)].empty())
                txtdirname->addItem(to_q(recent_dirs[static_cast<std::size_t>(i)]));
        cmbpatt->clear();
        for (const char* m : {"*.sql", "*.txt", "*.ddl", "*.*"}) cmbpatt->addItem(m);
        cmbpatt->setEditText(to_q(file_mask.empty() ? "*.sql" : file_mask));
        txtfname->setText(to_q(shown_file_name(file_name_, from_q(cmbpatt->currentText()))));
        // Gets the full name, not the text in the box, which may have lost its extension one line
        // earlier. The path must keep it.
        filename_change(file_name_);
        txtdirname->setEditText(to_q(recent_dirs[1]));
        set_title();
        const bool save = smode == "S";
        lbltit->setText(save ? tr("Save in:") : tr("Look in:"));
        comdirect->setVisible(!save);
        lblsave->setVisible(save);
        lbltsave->setVisible(save);
        // When retrieving, the name can only come from the list, so the box is for display.
        txtfname->setEnabled(save);
        if (save) lblsave->setPlainText(to_q(sql_text));
        listing_blocked_ = false;
        getFiles(recent_dirs[1], false, true);
    } catch (const std::exception& e) {
        report_error("dbasave_load", e);
        // Without this, an error during loading would leave every later listing blocked.
        listing_blocked_ = false;
    }
}

void query_files_window::show_toolbar() {
    setup_toolbar_sm(*sm, "save",
                     "dirup,refresh,dirnew,home,homeset,fav,editfile,,rename,cancel,listview,"
                     "iconview",
                     caption_images_only);
    if (sm_tool* t = sm->tool("listview")) t->set_checked(true);
}

void query_files_window::set_title() {
    setWindowTitle(to_q((smode == "S" ? "Save Query in " : "Retrieve Query from ") + file_dir_));
}

// Every change of folder or mask ends here. The listing is skipped when folder and extension are
// the same as last time, unless force is set; callers that have just changed the folder's contents
// must therefore force it. Comparing the extension is enough because list_query_dir uses no other
// part of the mask.
void query_files_window::getFiles(const std::string& directory, bool force, bool settext) {
    if (listing_blocked_ || directory.empty()) return;
    const std::string dir = with_slash(directory);
    const std::string ext = mask_extension(from_q(cmbpatt->currentText()));
    if (dir == last_dir_ && ext == last_ext_ && !force) return;
    // The chosen name follows into the new folder: "a.sql" chosen in "/q/" becomes "/tmp/a.sql"
    // when "/tmp/" is listed. A name that starts with "/" keeps its own path.
    sel_path_ = typed_file_path(dir, file_name_);
    file_dir_ = dir;
    last_dir_ = dir;
    last_ext_ = ext;
    set_title();
    int errors = 0;
    std::vector<dir_entry> entries =
        list_query_dir(dir, from_q(cmbpatt->currentText()), now(), errors);
    if (errors > 10) msgbox("Error processing directory; display aborted");
    // Until a header has been clicked in this process, the entries stay in the order the folder
    // gives them.
    if (file_sorted) sort_entries(entries, file_sort_key, file_sort_order);
    fill_list(entries);
    if (settext) txtdirname->setEditText(to_q(dir));
    if (debug_on) write_debug("getfiles", dir, std::to_string(entries.size()));
}

// Replaces the whole list. file_dir_ must already name the folder the entries belong to, as the
// icons are looked up by full path.
void query_files_window::fill_list(const std::vector<dir_entry>& entries) {
    lstfiles->clear();
    QFileIconProvider icons;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const dir_entry& e = entries[i];
        auto* item = new QTreeWidgetItem(lstfiles);
        item->setText(col_file, to_q(e.name));
        item->setText(col_modified, to_q(e.modified));
        item->setText(col_size, to_q(e.size_text));
        item->setTextAlignment(col_size, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(col_file_key, to_q(e.name_key));
        item->setText(col_date_key, to_q(e.date_key));
        item->setText(col_size_key, to_q(e.size_key));
        // This flag is how the click, double-click and multiple-choice code tells a folder from a
        // file; the text of the row does not say.
        item->setData(col_file, Qt::UserRole, e.is_dir);
        item->setIcon(col_file, e.is_dir ? icons.icon(QFileIconProvider::Folder)
                                         : icons.icon(QFileInfo(to_q(file_dir_ + e.name))));
    }
}

// Updates the shared sort state, then reorders the rows. The leading "::vyx::" picks the free
// function; without it the method would call itself forever.
void query_files_window::do_sort(int sortcol) {
    ::vyx::do_sort(sortcol);
    apply_sort();
}

// Rebuilds the entries from the rows, hidden keys included, then sorts and refills. The extension
// is not restored, since neither sorting nor filling reads it. The rows are created anew, so a
// selection does not survive.
void query_files_window::apply_sort() {
    std::vector<dir_entry> entries;
    for (int i = 0; i < lstfiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lstfiles->topLevelItem(i);
        dir_entry e;
        e.name = from_q(it->text(col_file));
        e.modified = from_q(it->text(col_modified));
        e.size_text = from_q(it->text(col_size));
        e.name_key = from_q(it->text(col_file_key));
        e.date_key = from_q(it->text(col_date_key));
        e.size_key = from_q(it->text(col_size_key));
        e.is_dir = it->data(col_file, Qt::UserRole).toBool();
        entries.push_back(e);
    }
    sort_entries(entries, file_sort_key, file_sort_order);
    fill_list(entries);
}

// Names in the order on screen, folders included.
std::vector<std::string> query_files_window::listed_names() const {
    std::vector<std::string> out;
    for (int i = 0; i < lstfiles->topLevelItemCount(); ++i)
        out.push_back(from_q(lstfiles->topLevelItem(i)->text(col_file)));
    return out;
}

// Does nothing when saving: the typed name is kept while the user looks for a folder, and getFiles
// then joins it to the new one. When retrieving, a name from the old folder would mean nothing in
// the next, so it is dropped.
void query_files_window::clearfile() {
    if (smode != "R") return;
    sel_path_.clear();
    file_name_.clear();
    txtfname->clear();
}

// Expects the name with its extension. It sets the path first, because both the sample and the
// read-only box are read from sel_path_. A blank name empties the box and the sample, and the
// commands recognise "nothing chosen" by the empty file_name_.
void query_files_window::filename_change(const std::string& fn) {
    file_name_ = fn;
    if (trim(fn).empty()) {
        file_name_.clear();
        txtfname->clear();
        Label1->clear();
        txtview->clear();
        return;
    }
    sel_path_ = typed_file_path(file_dir_, fn);
    show_sample();
    // readonly_click ignores changes while this is set, so showing a file's state cannot alter the
    // file.
    ro_updating_ = true;
    // A file that does not exist yet, as is usual when saving, shows as not read-only.
    chkro->setChecked(fileexists(sel_path_) && is_readonly(sel_path_));
    chkro->setEnabled(true);
    ro_updating_ = false;
}

void query_files_window::show_sample() {
    Label1->setText(to_q("Sample of file " + file_name_));
    try {
        if (!fileexists(sel_path_)) {
            txtview->clear();
            Label1->setText(Label1->text() + tr(" (does not exist)"));
            return;
        }
        // The limit keeps a click on a huge file from loading all of it just for a sample.
        read_outcome r = read_file(sel_path_, 20000);
        // A failed read is thrown so that it ends in the same place as other errors: as text in
        // the sample box, without a message box at each click.
        if (!r.ok()) throw std::runtime_error(r.error);
        txtview->setPlainText(to_q(r.text));
    } catch (const std::exception& e) {
        txtview->setPlainText(to_q("Unable to access file " + sel_path_ + crlf + e.what()));
    }
}

void query_files_window::item_click(QTreeWidgetItem* item) {
    if (!item) return;
    // A single click on a folder chooses nothing: the name and path stay as they were, and the
    // read-only box is switched off because it applies to files.
    if (item->data(col_file, Qt::UserRole).toBool()) {
        ro_updating_ = true;
        chkro->setChecked(false);
        chkro->setEnabled(false);
        ro_updating_ = false;
        return;
    }
    const std::string name = from_q(item->text(col_file));
    // The box may show "abc" for "abc.sql", so filename_change is given the name from the list,
    // not the one from the box.
    txtfname->setText(to_q(shown_file_name(name, from_q(cmbpatt->currentText()))));
    filename_change(name);
}

void query_files_window::item_double_click() {
    QTreeWidgetItem* item = lstfiles->currentItem();
    if (!item) return;
    if (item->data(col_file, Qt::UserRole).toBool()) {
        // From "/q/", a double click on "old" gives "/q/old/". The name is cleared before listing
        // because getFiles would otherwise join the old name to the new folder.
        file_dir_ = with_slash(file_dir_) + from_q(item->text(col_file)) + "/";
        clearfile();
        getFiles(file_dir_, false, true);
        return;
    }
    ok_click();
}

// Flips the state found on disk, not the one in the box, and then shows what the disk says. If the
// change did not take effect, the box returns to the real state.
void query_files_window::readonly_click() {
    if (ro_updating_ || sel_path_.empty()) return;
    set_file_readonly(sel_path_, !is_readonly(sel_path_));
    ro_updating_ = true;
    chkro->setChecked(is_readonly(sel_path_));
    ro_updating_ = false;
}

// Completes the name from the mask at each keystroke: "abc" with "*.sql" already shows the sample
// and state of "abc.sql". The box itself is not rewritten.
void query_files_window::fname_typed() {
    filename_change(typed_file_name(from_q(txtfname->text()), from_q(cmbpatt->currentText())));
}

// The mask is stored at once, so it carries over even if the window is cancelled. A typed mask
// also drops the chosen file when retrieving; one picked from the list does not.
void query_files_window::mask_chosen(const std::string& mask, bool typed) {
    file_mask = mask;
    if (typed) clearfile();
    if (!listing_blocked_) getFiles(file_dir_, false, true);
}

// file_dir_ is left to getFiles, which sets it with a trailing slash. settext is false when the
// box already holds the text picked.
void query_files_window::dir_chosen(const std::string& dir, bool settext) {
    if (dir.empty()) return;
    getFiles(dir, false, settext);
}

// Runs the toolbar command named by key; an unknown key does nothing. Commands on the chosen file
// stop when file_name_ is blank. Those that change the folder's contents without leaving it must
// force the new listing.
void query_files_window::toolbar_action(const std::string& key) {
    try {
        if (key == "dirup") {
            file_dir_ = dir_up(with_slash(file_dir_));
            clearfile();
            getFiles(file_dir_, false, true);
        } else if (key == "refresh") {
            // Folder and extension are unchanged, so without force the listing would be skipped.
            getFiles(file_dir_, true, true);
        } else if (key == "dirnew") {
            std::optional<std::string> name = current_host().input_box(
                "Enter directory name", "Create new directory within " + file_dir_, "");
            if (!name || trim(*name).empty()) return;
            const std::string path = with_slash(file_dir_) + trim(*name);
            std::error_code ec;
            // create_directory also returns false, without an error, when the folder is already
            // there. Only a real error stops here; an existing folder is simply opened.
            if (!std::filesystem::create_directory(path, ec) && ec) {
                msgbox("Error creating directory " + path + crlf + ec.message(), msg_icon::error);
                return;
            }
            getFiles(path, false, true);
        } else if (key == "home") {
            file_dir_ = with_slash(query_dir);
            clearfile();
            getFiles(file_dir_, false, true);
        } else if (key == "homeset") {
            // query_dir is kept without its trailing slash; with_slash adds it again where the
            // folder is used.
            query_dir = strip_suffix(with_slash(file_dir_), "/");
            Save_Setting(app_name, "Options", "QueryDir", query_dir);
            msgbox("Home Directory now set to " + query_dir);
        } else if (key == "fav") {
            if (trim(file_name_).empty())
                msgbox("Select a file first");
            else
                add_to_favourites();
        } else if (key == "editfile") {
            if (trim(file_name_).empty()) return;
            const std::vector<std::string> command = editor_command();
            if (command.empty()) {
                msgbox(editor_missing_text());
                return;
            }
            QStringList args;
            // The first part of the command is the program and the rest are its own arguments; the
            // file goes last.
            for (std::size_t i = 1; i < command.size(); ++i) args << to_q(command[i]);
            args << to_q(sel_path_);
            // Waits until the editor has ended, so the sample read next shows the edited text. The
            // window does not respond meanwhile.
            QProcess::execute(to_q(command[0]), args);
            show_sample();
        } else if (key == "rename") {
            if (trim(file_name_).empty()) return;
            rename_dialog dlg(file_name_, this);
            dlg.exec();
            const std::string& new_name = dlg.name();
            // An unchanged or blank name means there is nothing to rename.
            if (new_name == file_name_ || trim(new_name).empty()) return;
            const std::string target = with_slash(file_dir_) + new_name;
            std::error_code ec;
            std::filesystem::rename(sel_path_, target, ec);
            if (ec) {
                msgbox("Error renaming file " + file_name_ + " to " + new_name + " " + ec.message(),
                       msg_icon::error);
                return;
            }
            // The old path no longer exists, so the choice is cleared before the folder is listed
            // again.
            filename_change("");
            getFiles(file_dir_, true, true);
        } else if (key == "cancel") {
            if (trim(file_name_).empty()) return;
            // Any answer other than yes keeps the file.
            if (ask("Delete file " + file_name_ + "?", msg_buttons::yes_no, msg_answer::no) !=
                msg_answer::yes)
                return;
            std::error_code ec;
            std::filesystem::remove(sel_path_, ec);
            if (ec) trace_error("dbasave_delete", ec.message());
            // Comes before clearfile, which empties sel_path_ when retrieving. After a successful
            // delete the sample then says that the file does not exist.
            show_sample();
            clearfile();
            getFiles(file_dir_, true, true);
        } else if (key == "listview" || key == "iconview") {
            // Both views use the same list; the icon view just hides the date, the size and the
            // headers. The two buttons are set together so that exactly one is pressed.
            const bool details = key == "listview";
            lstfiles->setColumnHidden(col_modified, !details);
            lstfiles->setColumnHidden(col_size, !details);
            lstfiles->setHeaderHidden(!details);
            if (sm_tool* t = sm->tool("listview")) t->set_checked(details);
            if (sm_tool* t = sm->tool("iconview")) t->set_checked(!details);
        }
    } catch (const std::exception& e) {
        msgbox("Error during processing " + crlf + e.what(), msg_icon::error);
    }
}

void query_files_window::ok_click() {
    // Reads the name box once more so that the path matches what is on screen, with the mask's
    // extension added: "abc" is saved as "abc.sql".
    if (smode == "S") fname_typed();
    if (trim(file_name_).empty()) {
        msgbox("Enter a file name");
        return;
    }
    // Filled in before the window closes, because the caller reads choice() after exec returns.
    choice_.ok = true;
    choice_.path = sel_path_;
    if (smode == "S")
        accept_save();
    else
        accept_retrieve();
}

void query_files_window::accept_save() {
    try {
        if (trim(file_name_).empty()) {
            msgbox("Enter a file name ");
            choice_.ok = false;
            return;
        }
        // A path typed in the file name box names its own folder.
        std::string name;
        std::string dir;
        // With "/q/" listed and "/tmp/x.sql" typed, this gives "/tmp/", and that folder is the one
        // remembered as recent.
        split_path(sel_path_, name, dir);
        file_dir_ = with_slash(dir);
        recent_dir_add(file_dir_, sel_path_);
        accept();
    } catch (const std::exception& e) {
        msgbox("Error writing file " + sel_path_ + " " + e.what(), msg_icon::error);
    }
}

// Collects the selected files in list order, leaving out selected folders. It starts from an empty
// list, so a second attempt does not add the same files twice.
void query_files_window::set_mult_files() {
    choice_.files.clear();
    for (int i = 0; i < lstfiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lstfiles->topLevelItem(i);
        if (!it->isSelected() || it->data(col_file, Qt::UserRole).toBool()) continue;
        choice_.files.push_back(with_slash(file_dir_) + from_q(it->text(col_file)));
    }
}

void query_files_window::accept_retrieve() {
    try {
        // Without multiple choice, files is not filled and the caller has only path, the file
        // clicked last.
        if (allow_multiselect) set_mult_files();
        recent_dir_add(file_dir_, sel_path_);
        accept();
    } catch (const std::exception& e) {
        msgbox("Error reading file " + file_name_ + "\r" + e.what(), msg_icon::error);
    }
}

// Like accept_retrieve, but marks the choice as direct. The button is hidden when saving, so no
// name is read from the box here.
void query_files_window::run_from_file_click() {
    try {
        if (trim(file_name_).empty()) {
            msgbox("Enter a file name");
            return;
        }
        if (allow_multiselect) set_mult_files();
        choice_.ok = true;
        recent_dir_add(file_dir_, sel_path_);
        choice_.direct = true;
        // The caller runs the chosen file from disk.
        choice_.path = sel_path_;
        accept();
    } catch (const std::exception& e) {
        report_error("comdirect_Click", e);
    }
}

// The fields must be set before Form_Load, which reads them all. Form_Load also resets the choice,
// so after a cancel the caller gets an unfilled one.
query_file_choice show_query_file_window(const query_file_request& request, QWidget* owner) {
    query_files_window dlg(owner);
    dlg.smode = request.mode;
    dlg.allow_multiselect = request.multi;
    dlg.dbnum = std::to_string(request.dbnum);
    dlg.start_path = request.start_path;
    dlg.sql_text = request.sql_text;
    dlg.Form_Load();
    dlg.exec();
    // Called while the dialog still exists, as it is given its address.
    form_unloaded(&dlg);
    return dlg.choice();
}

void query_files_window::add_to_favourites() {
    const int n = static_cast<int>(val_int(dbnum));
    fav_add_request r;
    r.dbnum = n;
    // A connection that is not in use gives an empty database name instead of reading an unused
    // entry of the table.
    r.dbname = conn_in_use(n) ? conns[n].database : "";
    r.objname = with_slash(file_dir_) + trim(file_name_);
    // The extension decides the type, in exact case: "/q/a.grd" is stored as "grd", and anything
    // else as "query".
    r.objtype = std::filesystem::path(r.objname).extension() == ".grd" ? "grd" : "query";
    r.cannot_change_query = true;
    show_add_favorite(this, r);
}

}  // namespace vyx

#include "moc_query_files_window.cpp"
