/*
 * Shows details of the object in the explorer's current row, either in a grid or in a text editor
 * that share the same area. The opener sets the explorer and the menu fields, then calls
 * detail_spn() for the Prev and Next buttons and detail_dpn() for the contents. Stepping moves the
 * current row of the explorer's own grid and runs both again, so that grid is the only record of
 * the position. Without an explorer the window is a plain viewer that its opener fills.
 */
#include "explorer/dbadetail.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStackedLayout>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "explorer/dbatab.h"
#include "explorer/editor_viewer.h"
#include "platform/grid_model.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "shell/edit_helpers.h"
#include "shell/form_setup.h"
#include "shell/forms.h"
#include "shell/shared_menus.h"
#include "shell/window_utils.h"
#include "sqlwin/editor_stmt.h"
#include "sqlwin/sql_editor.h"

namespace vyx {
namespace {

constexpr int detail_slot = 10;  // window kind of the position table
// Double-clicking a cell longer than this opens the value viewer.
constexpr std::size_t long_cell = 20;

}  // namespace

// Builds the widgets before the calls at its end: show_text() needs both panes and the Edit menu's
// action, and detail_spn() needs Prev and Next. f is still empty here, so both start disabled and
// the opener must call detail_spn() again.
dbadetail::dbadetail(QWidget* owner) : QDialog(owner) {
    setObjectName("dbadetail");
    form_init(this, "dbadetail");
    setWindowTitle(tr("More Information"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    bar->addAction(tr("&Close"), this, &QDialog::reject);
    edit_menu_ = bar->addMenu(tr("Edit"));
    edit_menu_action_ = edit_menu_->menuAction();
    QMenu* print = bar->addMenu(tr("&Print"));
    QAction* data = print->addAction(tr("Print &Data"), this, [this] { print_data(); });
    data->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    menu_set_picture(data, "print");
    prev_ = bar->addAction(tr("&Prev"), this, [this] { prev(); });
    next_ = bar->addAction(tr("&Next"), this, [this] { next(); });

    auto* stack = new QStackedLayout;
    // StackAll leaves the visibility of the panes to show_text(); the default mode would show just
    // the stack's current widget.
    stack->setStackingMode(QStackedLayout::StackAll);
    sgdetail = new platform::grid_widget(this);
    svvalue = new sql_editor(this);
    svvalue->sv_setup(true, false);
    stack->addWidget(sgdetail);
    stack->addWidget(svvalue);
    layout->addLayout(stack, 1);
    statmsg = new QStatusBar(this);
    statmsg->setSizeGripEnabled(false);
    layout->addWidget(statmsg);
    status_ = std::make_unique<bar_status>(statmsg);

    // The text's menu, on the menu bar and as the text's pop-up.
    QAction* all = edit_menu_->addAction(tr("Select all"), this, [this] { svvalue->selectAll(); });
    (void)all;
    QAction* copy = edit_menu_->addAction(
        tr("Copy"), this, [this] { clipboard_copy_msg(sv_get_seltext(*svvalue), status_.get()); });
    menu_set_picture(copy, "copy");
    QAction* p = edit_menu_->addAction(tr("Print"), this, [this] { print_data(); });
    menu_set_picture(p, "print");
    QAction* wrap = edit_menu_->addAction(tr("Word wrap"));
    wrap->setCheckable(true);
    wrap->setChecked(true);
    menu_set_picture(wrap, "wrap");
    svvalue->setWrapMode(QsciScintilla::WrapWord);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        svvalue->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    edit_menu_->addAction(tr("Copy to file"), this, [this] { sv_save_to_file(*svvalue); });
    svvalue->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(svvalue, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { edit_menu_->popup(svvalue->mapToGlobal(at)); });

    connect(sgdetail, &platform::grid_widget::click, this, [this] {
        const platform::grid_model& g = sgdetail->model();
        const std::int32_t c = g.current_col();
        // A column's tag, where it has one, is shown in the status line on a click; the first
        // column is left out.
        if (c > 1 && c <= g.col_count() && !g.column(c).tag.empty()) set_status(g.column(c).tag);
    });
    connect(sgdetail, &platform::grid_widget::double_click, this, [this] {
        platform::grid_model& g = sgdetail->model();
        std::string text(g.cell(g.current_row(), g.current_col()));
        // A text of 20 bytes does not open the viewer, one of 21 does.
        if (text.size() > long_cell) show_msgbox(text, this, "", true, true);
    });
    connect(sgdetail, &platform::grid_widget::key_down, this, [this](int key, int shift) {
        if (key == Qt::Key_C && shift == 2)
            grid_copy_cells(sgdetail->model(), status_.get(), this, false, false);
    });
    statmsg->installEventFilter(this);

    show_text(false);
    resize(660, 560);
    window_setpos(this, 3, detail_slot, "detail", false, true);
    detail_spn();
}

// Defined here because the header only declares bar_status, and unique_ptr needs the complete type
// to delete it.
dbadetail::~dbadetail() = default;

// A click on the status bar shows its whole text in a message box, which helps when the bar is too
// narrow for it. The event is still passed on to the base class.
bool dbadetail::eventFilter(QObject* watched, QEvent* e) {
    if (watched == statmsg && e->type() == QEvent::MouseButtonRelease) {
        std::string text = status();
        if (!text.empty()) show_msgbox(text, main_form());
    }
    return QDialog::eventFilter(watched, e);
}

// The explorer's current row may have changed while another window was active, so the buttons are
// brought up to date on activation.
bool dbadetail::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        detail_spn();
        edit_menu_action_->setVisible(text_shown());
    }
    return QDialog::event(e);
}

void dbadetail::closeEvent(QCloseEvent* e) {
    win_savepos(this, 3, detail_slot, false);
    QDialog::closeEvent(e);
}

// Shows one pane and hides the other. The Edit menu acts on the text, so it is visible only
// together with it.
void dbadetail::show_text(bool text) {
    svvalue->setVisible(text);
    sgdetail->setVisible(!text);
    if (text) svvalue->raise();
    edit_menu_action_->setVisible(text);
}

bool dbadetail::text_shown() const {
    // isVisible() would be false for as long as the window itself is not shown, and detail_dpn()
    // runs before exec(). isHidden() reports what show_text() has set, in either case.
    return !svvalue->isHidden();
}

std::string dbadetail::status() const {
    return status_->text();
}

void dbadetail::set_status(const std::string& text) {
    status_->set_text(text);
}

bool dbadetail::prev_enabled() const {
    return prev_->isEnabled();
}

bool dbadetail::next_enabled() const {
    return next_->isEnabled();
}

// On row 1 of 5 only Next is enabled, on row 5 only Prev, and in a grid with a single row neither.
// f is a QPointer and turns null when the explorer is destroyed, which disables both.
void dbadetail::detail_spn() {
    try {
        if (!f) {
            prev_->setEnabled(false);
            next_->setEnabled(false);
            return;
        }
        const platform::grid_model& g = f->sgdata->model();
        prev_->setEnabled(g.current_row() > 1);
        next_->setEnabled(g.current_row() < g.row_count());
    } catch (const std::exception& e) {
        report_error("detail_spn", e);
    }
}

// Reads the object from the explorer's current row, so that row must be set before the call. The
// session fills the grid or, through viewer, the text pane, and its outcome gives the caption, the
// status and the pane to show.
void dbadetail::detail_dpn() {
    if (!f) return;
    try {
        set_status("");
        const platform::grid_model& g = f->sgdata->model();
        const explorer_session::detail_object obj =
            explorer_session::detail_object_of(g, g.current_row(), menu4_flag);
        editor_viewer viewer(svvalue);
        status_text* stat = status_.get();
        sysq_ui ui;
        ui.stat = stat;
        const explorer_session::detail_outcome out = f->session().fill_detail_window(
            sgdetail->model(), viewer, menu4_show, menu4_sel, objtype, obj, ui);
        setWindowTitle(to_q(out.caption));
        sgdetail->apply_appearance();
        // With contents set, the status stays empty and the pane is not switched.
        if (out.contents) {
            set_status("");
            return;
        }
        set_status(out.status);
        show_text(out.text);
    } catch (const std::exception& e) {
        report_error("detail_dpn", e);
    }
}

// Moves the explorer's current row by one and then shows its object. A step beyond the first or
// last row does nothing. The column is kept but raised to at least 1.
void dbadetail::step(int by) {
    if (!f) return;
    platform::grid_model& g = f->sgdata->model();
    const std::int32_t row = g.current_row() + by;
    if (row < 1 || row > g.row_count()) return;
    g.set_current(row, std::max<std::int32_t>(1, g.current_col()));
    detail_spn();
    detail_dpn();
}

void dbadetail::next() {
    step(1);
}

void dbadetail::prev() {
    step(-1);
}

// Prints the pane that is showing, with the window title as the heading passed on; only an empty
// grid brings up a message.
void dbadetail::print_data() {
    try {
        if (text_shown()) {
            print_editor_text(this, svvalue, from_q(windowTitle()));
            return;
        }
        if (sgdetail->model().row_count() == 0) {
            msgbox("No data to print");
            return;
        }
        print_grid_data(this, sgdetail->model(), from_q(windowTitle()));
    } catch (const std::exception&) {
        // Printing failures leave the window as it was.
    }
}

// The fields must be set before detail_spn() and detail_dpn(), which read them, and both run
// before exec() so that the window opens already filled.
void show_more_information(dbatab& explorer, int set, int entry, const std::string& flag,
                           const std::string& otype, const std::string& objtype) {
    QWidget* owner = main_form() ? main_form() : &explorer;
    dbadetail w(owner);
    w.f = &explorer;
    w.dbnum = explorer.dbnum();
    w.dbgroup = explorer.session().dbgroup;
    w.menu4_show = set;
    w.menu4_sel = entry;
    w.menu4_flag = flag;
    w.menu4_otype = otype;
    w.objtype = objtype;
    w.detail_spn();
    w.detail_dpn();
    w.exec();
}

// f stays empty, so detail_spn() disables Prev and Next and detail_dpn() would do nothing. fill
// writes to the model directly, hence the apply_appearance() after it.
void show_detail_viewer(QWidget* owner, const std::function<void(platform::grid_model&)>& fill,
                        const std::string& caption, const std::string& status) {
    dbadetail w(owner);
    if (fill) fill(w.sgdetail->model());
    w.sgdetail->apply_appearance();
    w.setWindowTitle(to_q(caption));
    w.set_status(status);
    w.detail_spn();
    w.exec();
}

}  // namespace vyx
