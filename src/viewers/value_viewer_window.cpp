/*
 * Shows one data value as wrapped text, unwrapped text or a hex table, with tools to search, copy,
 * save and pass it on. The text box txtmsg is the working copy: searching, saving and the hex
 * table read from it, even while it is hidden. With a source grid, setgtext loads the current cell
 * into the box and then refreshes the movement tools, the status line and a visible hex table.
 * Menu and toolbar share tool and set_view, which keep their check marks in step. The size the
 * user gives the window goes into shared variables that the next viewer starts from.
 */
#include "viewers/value_viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/hooks.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/qt_status.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/unicode_fonts.h"
#include "core/utf8.h"
#include "exec/exec_hooks.h"
#include "platform/grid_qt_style.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "viewers/hex_view.h"
#include "viewers/value_cell.h"
#include "viewers/viewer_state.h"
#include "viewers/viewers_ui.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/image_store.h"
#include "window_kit/window_fit.h"
#include "window_kit/window_helpers.h"

namespace vyx {

namespace {

const std::string mono_font = "Courier New";
// The grid style that viewhex colours and highlight_partner puts on a cell.
const std::string hex_mark = "hexmark";
// The viewer's size (twips) before the user gives it one.
constexpr int default_width = 7575, default_height = 4845;

// The family a font name stands for here: names Linux lacks (the stored
// default "MS Sans Serif") show the desktop's interface font.
QString family_for(const std::string& name) {
    const QString q = to_q(name);
    if (QFontDatabase::families().contains(q, Qt::CaseInsensitive)) return q;
    // Without this case a missing fixed-pitch font would fall through to the interface font, and
    // columns in the text would no longer line up.
    if (name == mono_font) return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return QApplication::font().family();
}

}  // namespace

value_viewer_window::value_viewer_window(const viewer_request& request, QWidget* parent)
    : QDialog(parent),
      txtmsg(new QPlainTextEdit(this)),
      lblmsg(new QLabel(this)),
      sghex(new platform::grid_widget(this)),
      statmsg(new QStatusBar(this)),
      sm(new QToolBar(this)),
      comok(new QPushButton(tr("OK"), this)),
      req_(request),
      status_(std::make_unique<bar_status>(statmsg)) {
    form_init(this, "dbamsgbox");
    window_setpos(this, 3, 19, "dbamsg", false, true);
    setWindowTitle(req_.caption.empty() ? tr("Detail of a Data Value") : to_q(req_.caption));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    set_unitext_font(txtmsg, false);
    // While this is set, resizeEvent returns before it stores a size in msgbox_width and
    // msgbox_height.
    setting_up_ = true;
    // Runs before the menus and the toolbar exist, which is why do_fonts tests the menu actions
    // for null and looks the tool up instead of indexing it.
    set_default_font();
    // The stored size is in twips; a width of 0 means that no size has been stored yet.
    if (msgbox_width > 0)
        resize(platform::twips_to_px(this, msgbox_width),
               platform::twips_to_px(this, msgbox_height));
    else
        resize(platform::twips_to_px(this, default_width),
               platform::twips_to_px(this, default_height));
    // A requested width can widen the window but not narrow it: with 7575 twips in use, 9000 takes
    // effect and 5000 is ignored.
    if (req_.width > 0 && platform::twips_to_px(this, req_.width) > width())
        resize(platform::twips_to_px(this, req_.width), height());
    setting_up_ = false;

    // Both must be built before set_view, setgrows and build_sendto below, which use their actions
    // without a check.
    build_menus();
    build_toolbar();
    lblmsg->setWordWrap(true);
    lblmsg->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblmsg->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    sghex->hide();
    comok->setDefault(true);
    connect(comok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sghex, &platform::grid_widget::row_col_change, this,
            [this](std::int32_t, std::int32_t) { highlight_partner(); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(mn);
    layout->addWidget(sm);
    layout->addWidget(txtmsg, 1);
    layout->addWidget(lblmsg, 1);
    layout->addWidget(sghex, 1);
    layout->addLayout(button_row(this, {row_stretch, comok, row_stretch}));
    layout->addWidget(statmsg);

    txtmsg->setPlainText(to_q(req_.text));
    // The viewer hands nothing back: typing would be lost on Close without a
    // word, so the text is read-only (selecting and copying still work).
    txtmsg->setReadOnly(true);
    // setReadOnly sets interaction flags of its own, so these have to come after it to keep
    // selection by keyboard.
    txtmsg->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Both controls get the text in either mode, because copying, searching, saving and the hex
    // table read the text box even when the label is the one shown.
    lblmsg->setText(to_q(req_.text));
    // Label mode shows the text as a label, without the text box.
    txtmsg->setVisible(!req_.label_mode);
    lblmsg->setVisible(req_.label_mode);
    mensave->setVisible(req_.can_save);
    mencopysql->setVisible(req_.can_copy_sql);
    if (req_.fixed_pitch) set_mono();
    set_view(req_.wrap ? 0 : 1);
    // Label mode is left out because the measuring is done on the text box.
    if (!req_.wrap && !req_.label_mode) grow_to_text();
    build_sendto();
    setgrows();
    // With a source grid the current cell's value replaces the text of the request.
    if (req_.source_grid) setgtext();
    // Needed for a viewer without a grid, since setgtext, which also sets the status line, was not
    // called then.
    setlength();
}

void value_viewer_window::grow_to_text() {
    // Lines that do not wrap: the window takes their width and their number
    // of lines, within the screen; what is left over scrolls. It is sized
    // from the viewer's default size: the size a long text once needed is
    // neither kept for a short one nor remembered.
    const bool was = setting_up_;
    setting_up_ = true;
    resize(platform::twips_to_px(this, default_width), platform::twips_to_px(this, default_height));
    // The layout has to be applied now, or the viewport measured below would still have the size
    // from before the resize.
    if (layout()) layout()->activate();
    const QFontMetrics fm(txtmsg->font());
    int widest = 0, lines = 0;
    for (const QString& line : txtmsg->toPlainText().split('\n')) {
        widest = std::max(widest, fm.horizontalAdvance(line));
        ++lines;
    }
    // What the window needs around the visible text area. With a window of 500 pixels and a
    // viewport of 470 this is 30; a widest line of 600 and an average character of 7 then ask for
    // 600 + 30 + 28 = 658.
    const int chrome_w = width() - txtmsg->viewport()->width();
    const int chrome_h = height() - txtmsg->viewport()->height();
    const QRect area = work_area(this);
    const int w = std::min(area.width() - 40, widest + chrome_w + 4 * fm.averageCharWidth());
    // One line more than the text has, as slack, and at least 80 pixels less than the height of
    // the work area.
    const int h =
        std::min(area.height() - 80, lines * fm.lineSpacing() + chrome_h + fm.lineSpacing());
    // The window grows from the default size and does not shrink below it for a short text.
    resize(std::max(width(), w), std::max(height(), h));
    keep_on_screen(this);
    setting_up_ = was;
}

value_viewer_window::~value_viewer_window() {
    // Takes the same 3 and 19 as window_setpos in the constructor; change them together.
    win_savepos(this, 3, 19, false);
}

void value_viewer_window::build_menus() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("mn");
    bar->addAction(tr("&Close"), this, &QDialog::accept);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    QAction* copy = edit->addAction(tr("&Copy"), this, [this] { tool("copy"); });
    copy->setShortcut(QKeySequence::Copy);
    menu_set_picture(copy, "copy");
    edit->addAction(tr("Copy &All"), this,
                    [this] { clipboard_copy_msg(from_q(txtmsg->toPlainText()), status_.get()); });
    mencopysql =
        edit->addAction(tr("Copy to Run SQL window"), this, &value_viewer_window::copy_to_sql);
    // Ctrl+S belongs to this action; Save on the menu bar is given no shortcut.
    mencopysql->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    edit->addAction(tr("&Select All"), QKeySequence::SelectAll, this, [this] {
        txtmsg->selectAll();
        status_->set_text(plural_text("byte", static_cast<std::int64_t>(
                                                  char_count(from_q(txtmsg->toPlainText())))) +
                          " selected");
    });
    edit->addSeparator();
    menfind0 = edit->addAction(tr("Find"), QKeySequence::Find, this, [this] { find(false); });
    menfind1 =
        edit->addAction(tr("Find Next"), QKeySequence(Qt::Key_F3), this, [this] { find(true); });
    // There is nothing to repeat yet; find enables this once it has a search text.
    menfind1->setEnabled(false);
    mensave = bar->addAction(tr("&Save"), this, &value_viewer_window::save);
    QMenu* view = bar->addMenu(tr("&View"));
    // The position in these two arrays is the number set_view takes: 0 wrapped, 1 not wrapped, 2
    // hex.
    const char* modes[] = {"Text Wrapped", "Text not Wrapped", "Hex Viewer"};
    const char* pics[] = {"wrap", "nowrap", "hex"};
    for (int i = 0; i < 3; ++i) {
        menwrap[static_cast<std::size_t>(i)] =
            view->addAction(tr(modes[i]), this, [this, i] { set_view(i); });
        menwrap[static_cast<std::size_t>(i)]->setCheckable(true);
        menu_set_picture(menwrap[static_cast<std::size_t>(i)], pics[i]);
    }
    view->addAction(tr("Replace LF with CRLF"), this, [this] {
        // Every line feed, also one after a carriage return, gets a carriage
        // return before it.
        std::string text = from_q(txtmsg->toPlainText()), out;
        // Going byte by byte is sound here, because in UTF-8 no byte of a longer character equals
        // a line feed.
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
        txtmsg->setPlainText(to_q(out));
    });
    mensend = bar->addMenu(tr("&View as"));
    // A fixed set of actions is created without text, numbered from 1 like view_as_list.
    // build_sendto names them and hides the unused ones, so after Customize it is enough to call
    // it again.
    for (int i = 1; i <= max_view_as; ++i)
        s[static_cast<std::size_t>(i)] = mensend->addAction("", this, [this, i] { send_to(i); });
    mensend->addSeparator();
    mensend->addAction(tr("Customize"), this, [this] {
        customize_view_as(main_form());
        build_sendto();
    });
    QMenu* font = bar->addMenu(tr("&Font"));
    font->addAction(tr("Set Font"), this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(
            &ok, QFont(family_for(msg_font_name), msg_font_size), this, tr("Set Font"));
        if (!ok) return;
        msg_font_name = from_q(chosen.family());
        // The size in memory is rounded while the setting keeps the fraction: 9.75 becomes 10 here
        // and "9.750000" in the setting.
        msg_font_size = static_cast<int>(std::lround(chosen.pointSizeF()));
        Save_Setting(app_name, "Fonts", "msgname", msg_font_name);
        Save_Setting(app_name, "Fonts", "msgsize", std::to_string(chosen.pointSizeF()));
        set_default_font();
    });
    mennonprop =
        font->addAction(tr("Non &Proportional Font"), this, &value_viewer_window::set_mono);
    mennonprop->setCheckable(true);
    mendefault = font->addAction(tr("&Default Font"), this, &value_viewer_window::set_default_font);
    mendefault->setCheckable(true);
    font->addSeparator();
    menu_set_picture(font->addAction(tr("&Bigger Font"), this, [this] { tool("fontbig"); }),
                     "fontbig");
    menu_set_picture(font->addAction(tr("&Smaller Font"), this, [this] { tool("fontsmall"); }),
                     "fontsmall");
    mn = bar;
}

void value_viewer_window::build_toolbar() {
    // save, copy, find, findnext, nonprop, fontbig, fontsmall, wrap, nowrap,
    // hex, down, up, left, right; "" is a separator.
    struct tool_def {
        const char *key, *tip;
    };
    // The order here is the order on the toolbar. A key serves as icon name, as index into tools
    // and as the command given to tool, so a new entry also needs a branch there.
    static const tool_def defs[] = {{"save", "Save"},
                                    {"", ""},
                                    {"copy", "Copy"},
                                    {"", ""},
                                    {"find", "Find"},
                                    {"findnext", "Find Next"},
                                    {"nonprop", "Non Proportional Font"},
                                    {"", ""},
                                    {"fontbig", "Bigger Font"},
                                    {"fontsmall", "Smaller Font"},
                                    {"", ""},
                                    {"wrap", "Text Wrapped"},
                                    {"nowrap", "Text not Wrapped"},
                                    {"hex", "Hex Viewer"},
                                    {"", ""},
                                    {"down", "Down"},
                                    {"up", "Up"},
                                    {"left", "Left"},
                                    {"right", "Right"}};
    sm->setObjectName("sm");
    for (const tool_def& d : defs) {
        // The handler below captures this string by value, so each button carries its own key.
        const std::string key = d.key;
        if (key.empty()) {
            sm->addSeparator();
            continue;
        }
        QAction* a = sm->addAction(su().icon(key), tr(d.tip), this, [this, key] { tool(key); });
        // A button without a picture would be blank, so it shows its tip as text instead.
        if (a->icon().isNull()) a->setText(tr(d.tip));
        a->setObjectName(to_q(key));
        tools[key] = a;
    }
    for (const char* k : {"nonprop", "wrap", "nowrap", "hex"}) tools[k]->setCheckable(true);
    tools["wrap"]->setChecked(true);
    tools["findnext"]->setEnabled(false);
}

// Carries out one command for the toolbar and for several menu entries. Errors are reported here
// so that no exception leaves a Qt signal handler. An unknown key does nothing.
void value_viewer_window::tool(const std::string& key) {
    try {
        if (key == "save") {
            save();
        } else if (key == "copy") {
            // Qt separates the lines of a selection with U+2029 instead of a line feed; without
            // the replacement that character would end up on the clipboard.
            clipboard_copy_msg(from_q(txtmsg->textCursor().selectedText().replace(
                                   QChar::ParagraphSeparator, '\n')),
                               status_.get());
        } else if (key == "find" || key == "findnext") {
            find(key == "findnext");
        } else if (key == "nonprop") {
            // Goes by the flag that do_fonts computes. After the default font has been made bigger
            // the flag is false, so the tool first returns to the default font and switches to the
            // fixed one on the next press.
            if (default_font_)
                set_mono();
            else
                set_default_font();
        } else if (key == "fontbig" || key == "fontsmall") {
            QFont f = txtmsg->font();
            // The text keeps a usable size however often it is made smaller.
            f.setPointSizeF(std::max(2.0, f.pointSizeF() + (key == "fontbig" ? 2 : -2)));
            txtmsg->setFont(f);
            // Nothing else notices a new size, so the flag and the check marks are worked out
            // again here.
            do_fonts();
        } else if (key == "wrap" || key == "nowrap" || key == "hex") {
            set_view(key == "wrap" ? 0 : key == "nowrap" ? 1 : 2);
        } else if (key == "down" || key == "up" || key == "left" || key == "right") {
            if (!req_.source_grid) return;
            // This moves the current cell of the opener's own grid, not of a copy. The viewer
            // keeps a plain pointer to it, so the grid must live as long as the viewer is in use.
            grid_move(*req_.source_grid, key);
            setgtext();
        }
    } catch (const std::exception& e) {
        report_error("sm_Click", e);
    }
}

void value_viewer_window::set_font(const std::string& name, double size) {
    QFont f(family_for(name));
    // A size of 0 or less falls back to 8 points, since Qt does not accept such a point size.
    f.setPointSizeF(size > 0 ? size : 8);
    txtmsg->setFont(f);
    lblmsg->setFont(f);
    // The name asked for is kept beside the font, because family_for may have put another family
    // in its place and do_fonts must compare the name the settings know.
    txtmsg->setProperty("vyx_font_name", to_q(name));
}

void value_viewer_window::set_mono() {
    set_font(mono_font, 8);
    default_font_ = false;
    do_fonts();
}

void value_viewer_window::set_default_font() {
    set_font(msg_font_name.empty() ? "MS Sans Serif" : msg_font_name,
             msg_font_size > 0 ? msg_font_size : 8);
    default_font_ = true;
    do_fonts();
}

void value_viewer_window::do_fonts() {
    // The name the settings use (a stored name Linux lacks is kept as it is).
    const std::string name = from_q(txtmsg->property("vyx_font_name").toString());
    const int size = static_cast<int>(txtmsg->font().pointSizeF());
    // This replaces what set_mono or set_default_font has just assigned: the flag holds when both
    // name and size match the stored ones. With the stored font at 10 points, Bigger gives 12 and
    // clears it, and Smaller sets it again.
    default_font_ = size == msg_font_size && name == msg_font_name;
    if (mendefault) mendefault->setChecked(default_font_);
    const bool mono = name == mono_font;
    if (mennonprop) mennonprop->setChecked(mono);
    // Uses find because indexing the map before build_toolbar has run would add an empty entry.
    if (auto it = tools.find("nonprop"); it != tools.end()) it->second->setChecked(mono);
}

// Switches between the three views; label_mode decides whether the text views use the label or the
// box. Index 2 leaves the wrap mode of the text box as it was.
void value_viewer_window::set_view(int index) {
    txtmsg->setVisible(index != 2 && !req_.label_mode);
    lblmsg->setVisible(index != 2 && req_.label_mode);
    sghex->setVisible(index == 2);
    if (index == 0) txtmsg->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (index == 1) txtmsg->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblmsg->setWordWrap(index == 0);
    // A click on the view already shown would clear its check mark, so the marks are set again
    // each time. setChecked does not emit triggered, to which these actions are connected, so this
    // does not call set_view again.
    for (int i = 0; i < 3; ++i) menwrap[static_cast<std::size_t>(i)]->setChecked(i == index);
    const char* keys[] = {"wrap", "nowrap", "hex"};
    for (int i = 0; i < 3; ++i)
        if (auto it = tools.find(keys[i]); it != tools.end()) it->second->setChecked(i == index);
    // The table is built at the moment of switching, from the text the box holds then.
    if (index == 2) viewhex();
}

void value_viewer_window::setlength() {
    try {
        std::string line =
            msg_status_line(req_.source_grid, req_.show_length && cell_status_.empty(),
                            char_count(from_q(txtmsg->toPlainText())));
        // A message about the value's file takes the place of the whole line, row and heading
        // included.
        if (!cell_status_.empty()) line = cell_status_;
        status_->set_text(line);
    } catch (const std::exception& e) {
        trace_error("setlength", e.what());
    }
}

void value_viewer_window::setgrows() {
    platform::grid_model* g = req_.source_grid;
    // Without a source grid there is nothing to move through, so the four tools and the View as
    // menu are hidden.
    for (const char* k : {"down", "up", "left", "right"}) tools[k]->setVisible(g != nullptr);
    mensend->menuAction()->setVisible(g != nullptr);
    if (!g) return;
    const grid_moves m = grid_move_state(*g);
    tools["down"]->setEnabled(m.down);
    tools["up"]->setEnabled(m.up);
    tools["left"]->setEnabled(m.left);
    tools["right"]->setEnabled(m.right);
}

void value_viewer_window::setgtext() {
    platform::grid_model* g = req_.source_grid;
    if (!g) return;
    try {
        // Loads the cell in a fixed order: the file name and its message are stored before
        // setlength, which reads the message, and the text goes into the box before the length and
        // the hex table are taken from it.
        cell_view v = load_cell(cell_value_text(*g, g->current_row(), g->current_col()));
        value_file = v.value_file;
        cell_status_ = v.status;
        txtmsg->setPlainText(to_q(v.text));
        setgrows();
        setlength();
        // The hex table is a copy of the text and would still show the previous cell if it were
        // not rebuilt.
        if (sghex->isVisible()) viewhex();
    } catch (const std::exception& e) {
        report_error("setgtext", e);
    }
}

void value_viewer_window::viewhex() {
    platform::grid_model& g = sghex->model();
    g.set_redraw(false);
    try {
        // Columns and rows are removed first, because this runs again for each new cell and each
        // switch to hex.
        g.remove_all_columns();
        g.set_row_count(0);
        // Column 1 holds the range, columns 2 to 21 the codes and 22 to 41 the characters. The
        // third unit of a row has its code in column 4 and its character in column 24.
        g.add_column("byte", "Byte");
        for (int k = 1; k <= hex_row_width; ++k)
            g.add_column("c" + std::to_string(k), std::to_string(k));
        for (int k = 1; k <= hex_row_width; ++k) g.add_column("t" + std::to_string(k), "");
        for (int c = 1; c <= g.col_count(); ++c) {
            platform::grid_column& col = g.edit_column(c);
            col.width = c == 1 ? 1000 : c <= hex_row_width + 1 ? 400 : 200;
            col.read_only = true;
        }
        g.edit_style(hex_mark).back = platform::grid_colour::rgb(255, 255, 0);
        // The marked cell belonged to the rows just removed, so it is forgotten before new ones
        // are added.
        hl_row_ = hl_col_ = 0;
        for (const hex_row& r : hex_rows(from_q(txtmsg->toPlainText()))) {
            const auto row = g.add_row();
            g.set_cell(row, 1, r.range);
            for (int k = 0; k < hex_row_width; ++k) {
                g.set_cell(row, 2 + k, r.codes[static_cast<std::size_t>(k)]);
                g.set_cell(row, 2 + hex_row_width + k, r.chars[static_cast<std::size_t>(k)]);
            }
        }
    } catch (const std::exception& e) {
        report_error("viewhex", e);
    }
    // These steps stand behind the try block so that they also run after an error; otherwise the
    // grid would stay with repainting switched off. Sorting is off because the rows follow the
    // order of the text.
    g.edit_appearance().heading_sort = false;
    g.set_redraw(true);
    sghex->apply_appearance();
    txtmsg->hide();
    lblmsg->hide();
    sghex->show();
}

// Marks the character that belongs to the current code, or the code that belongs to the current
// character. The two blocks lie hex_row_width columns apart, so column 4 marks column 24 and
// column 24 marks column 4. In the range column nothing is marked.
void value_viewer_window::highlight_partner() {
    platform::grid_model& g = sghex->model();
    // The earlier mark is taken off first; the bounds are checked because the table may have fewer
    // rows than when the mark was set.
    if (hl_row_ >= 1 && hl_row_ <= g.row_count() && hl_col_ > 0)
        g.set_cell_style(hl_row_, hl_col_, "");
    hl_row_ = g.current_row();
    const auto col = g.current_col();
    if (col >= 2 && col <= hex_row_width + 1)
        hl_col_ = col + hex_row_width;
    else if (col > hex_row_width + 1)
        hl_col_ = col - hex_row_width;
    else
        return;
    if (hl_row_ >= 1 && hl_row_ <= g.row_count()) g.set_cell_style(hl_row_, hl_col_, hex_mark);
}

void value_viewer_window::build_sendto() {
    for (int i = 1; i <= max_view_as; ++i) {
        const view_as_entry& e = view_as_list[static_cast<std::size_t>(i)];
        QAction* a = s[static_cast<std::size_t>(i)];
        // An entry without a description is unused and hidden, but it keeps its number, so send_to
        // still gets the right index.
        a->setVisible(!e.desc.empty());
        a->setText(to_q(e.desc));
    }
}

void value_viewer_window::send_to(int entry) {
    try {
        // The file name goes along with the text because for a long value the box holds just a
        // sample of that file.
        view_as_open(entry, value_file, from_q(txtmsg->toPlainText()));
    } catch (const std::exception& e) {
        report_error("s_Click", e);
    }
}

// Searches forward from the end of the selection, ignoring case. In "abcabc" the first search for
// "abc" selects the characters at 0 to 2, and the next one starts at 3 and reports byte 4. Without
// next it first asks for a new search text.
void value_viewer_window::find(bool next) {
    QTextCursor cur = txtmsg->textCursor();
    const int start = cur.selectionEnd();  // 0-based: the character after the selection
    if (!next) {
        std::optional<std::string> t = current_host().input_box(
            "Enter search text (scaning forward from byte " + std::to_string(start + 1) + ")",
            "Find", "");
        // Cancelling the question also drops the earlier search text, so Find Next stays disabled
        // until a new one is entered.
        search_text_ = t ? *t : "";
        menfind1->setEnabled(false);
        tools["findnext"]->setEnabled(false);
    }
    if (search_text_.empty()) return;
    menfind1->setEnabled(true);
    tools["findnext"]->setEnabled(true);
    // A new Find searches from the character after the selection too.
    const QString text = txtmsg->toPlainText();
    const QString what = to_q(search_text_);
    const int at = text.indexOf(what, start, Qt::CaseInsensitive);
    if (at >= 0) {
        cur.setPosition(at);
        // Keeping the anchor selects the match, and the end of that selection is where the next
        // search begins.
        cur.setPosition(at + static_cast<int>(what.size()), QTextCursor::KeepAnchor);
        txtmsg->setTextCursor(cur);
        status_->set_text("Search text found at byte " + std::to_string(at + 1));
    } else {
        msgbox("Search text is not found", msg_icon::information);
        status_->set_text("Search text is not found");
        // The caret goes back to the start, so the following search covers the text from the top.
        cur.setPosition(0);
        txtmsg->setTextCursor(cur);
    }
    txtmsg->setFocus();
}

// Writes what the box holds and returns the error text, which is empty on success.
std::string value_viewer_window::save_to_file(const std::string& path) {
    write_options o;
    o.detect_unicode = true;
    o.whole_text = true;
    return write_file(path, from_q(txtmsg->toPlainText()), new_file_for::user, o);
}

void value_viewer_window::save() {
    if (last_text_save_file.empty()) last_text_save_file = query_dir + "/output";
    int filter = 2;
    const std::string path = choose_save_file(
        last_text_save_file,
        "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|SQL Files (*.sql)|*.sql|DDL Files "
        "(*.ddl)|*.ddl|HTML Files (*.html)|*.html",
        filter, "");
    if (path.empty()) return;
    // Remembered before the overwrite question, so even after a No the next save proposes this
    // path.
    last_text_save_file = path;
    if (fileexists(path) && ask("Overwrite contents of " + path + "?", msg_buttons::yes_no,
                                msg_answer::no) != msg_answer::yes)
        return;
    // The error text lives just for this branch; a failure ends the save before the success
    // messages below.
    if (const std::string err = save_to_file(path); !err.empty()) {
        msgbox(std::string("Saved failed. The file could be in use by another program.") + crlf +
               err);
        return;
    }
    const std::size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    // Tests the start of the extension, so "htm" and "html" both match, in lower case.
    if (ext.rfind("htm", 0) == 0) {
        if (ask("Text saved to file " + path + "." + crlf +
                    "Do you wish to view the file in your web browser?",
                msg_buttons::yes_no, msg_answer::no) == msg_answer::yes &&
            hooks().open_document)
            hooks().open_document(path);
    } else {
        msgbox("Text saved to file " + path);
    }
}

void value_viewer_window::copy_to_sql() {
    // A new SQL window takes the text, so no open window's query is at risk.
    if (!exec_hooks().open_sql_window) return;
    const std::string text = from_q(txtmsg->toPlainText());
    int dbnum = req_.dbnum;
    // A request without a connection takes the lowest one in use: with 2 and 5 in use the loop
    // stops at 2. If none is in use, the number is passed on as it was.
    for (int i = 1; dbnum <= 0 && i <= max_connections; ++i)
        if (conn_in_use(i)) dbnum = i;
    // The viewer closes before the new window opens. Text and connection number are local copies
    // by then, so the call below needs nothing from the dialog.
    accept();
    exec_hooks().open_sql_window(dbnum, text);
}

void value_viewer_window::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The grid may have moved or changed while another window was active, so the cell is loaded
    // again when the viewer becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        setlength();
        if (req_.source_grid) setgtext();
    }
}

void value_viewer_window::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (setting_up_) return;
    // Stored in twips, the unit in which the constructor reads them back, so the size does not
    // depend on the resolution of one screen.
    msgbox_width = platform::px_to_twips(this, width());
    msgbox_height = platform::px_to_twips(this, height());
}

}  // namespace vyx

#include "moc_value_viewer_window.cpp"
