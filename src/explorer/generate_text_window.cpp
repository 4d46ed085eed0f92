/*
 * Expands a text template against the grids of an explorer window and shows the result or writes
 * it to a file. show_generate_text creates or reuses the single window and binds it to an explorer
 * through setvars, which must come before generate. generate then packs the explorer's schema,
 * grids and the chosen options for a text_generator. The radio buttons and the generator both
 * write delimiter_, so it holds whichever came last. The template has LF line ends in the box and
 * CR LF everywhere else.
 */
#include "explorer/generate_text_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/qt_status.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "explorer/explorer_window.h"
#include "explorer/gen_text.h"
#include "platform/grid_widget.h"
#include "platform/qt_text.h"
#include "window_kit/form_setup.h"
#include "window_kit/forms.h"
#include "window_kit/run_scope.h"
#include "window_kit/window_helpers.h"
#include "window_kit/window_utils.h"

namespace vyx {
namespace {

const std::string gen_filter = "All Files (*.*)|*.*|Gen Files (*.gen)|*.gen";
// Turns null by itself when the closed window is deleted, which is how show_generate_text knows to
// build a new one.
QPointer<generate_text_window> the_generate_text_window;

// Asks before replacing an existing file: false when the answer is No.
bool may_replace(const std::string& path) {
    // A path with no file there passes without a question; for an existing file anything but Yes
    // counts as a refusal.
    return !fileexists(path) || ask("Overwrite contents of " + path + "?", msg_buttons::yes_no,
                                    msg_answer::no) == msg_answer::yes;
}

// Existing CR LF pairs are reduced to LF first; without that step the second replacement would
// turn them into CR CR LF. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
std::string with_crlf(const QString& text) {
    return replace_all(replace_all(from_q(text), "\r\n", "\n"), "\n", "\r\n");
}

}  // namespace

generate_text_window::generate_text_window(QWidget* parent) : QWidget(parent) {
    // Closing destroys the window, so whatever must outlast it is kept in the header's inline
    // variables, such as gen_template.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Generate Text"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    connect(bar->addAction(tr("&Close")), &QAction::triggered, this, &QWidget::close);
    connect(bar->addAction(tr("&Save")), &QAction::triggered, this, [this] { save_spec(); });
    connect(bar->addAction(tr("&Retrieve")), &QAction::triggered, this,
            [this] { retrieve_spec(); });
    connect(bar->addAction(tr("&Generate to file")), &QAction::triggered, this,
            [this] { generate_to_file(); });
    build_font_help_menus(bar);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Examples"), this));
    cmbname = new QComboBox(this);
    top->addWidget(cmbname, 1);
    outer->addLayout(top);
    auto* hints = new QHBoxLayout;
    hints->addWidget(
        new QLabel(tr("Use $1 for Schema, $2 for Table, $3 for Column, $4 for Type etc"), this));
    hints->addStretch(1);
    hints->addWidget(new QLabel(tr("Use Help for information on how to use this feature"), this));
    outer->addLayout(hints);
    txtsource = new QPlainTextEdit(this);
    outer->addWidget(txtsource, 1);

    auto* options = new QHBoxLayout;
    // Radio buttons exclude each other within one parent, so each set needs its own group box; in
    // a shared one, picking a delimiter would clear the repeat option.
    auto* repeat_box = new QGroupBox(this);
    auto* repeat_layout = new QVBoxLayout(repeat_box);
    const char* repeats[] = {"Line only", "Entire Text"};
    for (int i = 0; i < 2; ++i) {
        optrepeat[i] = new QRadioButton(tr(repeats[i]), repeat_box);
        repeat_layout->addWidget(optrepeat[i]);
    }
    auto* delim_box = new QGroupBox(this);
    auto* delim_layout = new QVBoxLayout(delim_box);
    for (int i = 0; i < 5; ++i) {
        optdelim[i] = new QRadioButton(tr(gen_delimiter_words[i]), delim_box);
        delim_layout->addWidget(optdelim[i]);
        // toggled also fires for the button being switched off; only the one switched on may write
        // delimiter_.
        connect(optdelim[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) delimiter_ = gen_delimiter_text(gen_delimiter_words[i]);
        });
    }
    options->addWidget(repeat_box);
    options->addWidget(delim_box);
    auto* buttons = new QVBoxLayout;
    comgen = new QPushButton(tr("Generate"), this);
    comabort = new QPushButton(tr("Abort"), this);
    // Abort is enabled only for the length of a run, by generate.
    comabort->setEnabled(false);
    auto* menclose = new QPushButton(tr("Close"), this);
    buttons->addWidget(comgen);
    buttons->addWidget(comabort);
    buttons->addWidget(menclose);
    buttons->addStretch(1);
    options->addLayout(buttons);
    outer->addLayout(options);
    statmsg = new QStatusBar(this);
    outer->addWidget(statmsg);
    hide_status_while_empty(statmsg);
    // The adapter through which the generator writes its progress to the status bar.
    status_ = std::make_unique<bar_status>(statmsg);

    connect(comgen, &QPushButton::clicked, this, [this] { generate(""); });
    connect(comabort, &QPushButton::clicked, this, [this] { request_abort(this); });
    connect(menclose, &QPushButton::clicked, this, &QWidget::close);
    // Esc does what Close does; while text is generated Esc, the close box
    // and Close click Abort, and the window, which the run still fills,
    // stays.
    close_stops_run(this, comabort);
    // activated is sent for a user's choice only, so the setCurrentIndex call in choose_example
    // does not call back into it.
    connect(cmbname, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { choose_example(i); });
    resize(640, 480);
}

// Defined here because the header only declares bar_status, and destroying the unique_ptr needs
// the complete type.
generate_text_window::~generate_text_window() = default;

void generate_text_window::build_font_help_menus(QMenuBar* bar) {
    // Adds one menu item, giving it an object name by which it can be found; an empty picture name
    // means no icon.
    const auto add = [this](QMenu* menu, const char* name, const QString& text,
                            const std::string& picture, auto fn) {
        QAction* a = menu->addAction(text, this, fn);
        a->setObjectName(QString::fromLatin1(name));
        if (!picture.empty()) menu_set_picture(a, picture);
        return a;
    };
    QMenu* font = bar->addMenu(tr("&Font"));
    add(font, "menfontp", tr("Non &Proportional Font"), "", [this] { set_template_font(true); });
    add(font, "menfontd", tr("&Normal Font"), "", [this] { set_template_font(false); });
    font->addSeparator();
    add(font, "menfontbig", tr("&Increase Font Size"), "fontbig", [this] { change_font_size(2); });
    add(font, "menfontdec", tr("&Decrease Font Size"), "fontsmall",
        [this] { change_font_size(-2); });
    add_help_menu(bar, this, 95)->actions().front()->setObjectName("menhelp");
}

void generate_text_window::set_template_font(bool fixed_pitch) {
    // "Courier New" stands for the desktop's fixed-pitch font where it is
    // missing; the normal font is the interface font (Linux has no "MS Sans
    // Serif").
    QFont f =
        fixed_pitch ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    if (fixed_pitch) {
        if (QFontDatabase::families().contains(QStringLiteral("Courier New")))
            f.setFamily(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    }
    // Both fonts start again at 10 points, so earlier size changes are dropped.
    f.setPointSize(10);
    txtsource->setFont(f);
}

// Works from the current size: from 10 points, four steps of -2 reach 2 and a fifth leaves it
// there.
void generate_text_window::change_font_size(int points) {
    QFont f = txtsource->font();
    // The text keeps a readable size however often it is made smaller.
    f.setPointSize(std::max(2, f.pointSize() + points));
    txtsource->setFont(f);
}

// Runs each time the window is asked for. The explorer, connection, example list and title are
// renewed every time, while the part after the loaded_ test runs once per window, so a template
// being edited survives a switch to another explorer.
void generate_text_window::setvars(explorer_window* f, int dbnum) {
    f_ = f;
    dbnum_ = dbnum;
    // Refilling the list puts it back on its first entry without touching the template box, since
    // no activated signal is sent.
    cmbname->clear();
    for (const gen_example& e : gen_examples(dbnum)) cmbname->addItem(to_q(e.caption));
    if (gen_last_spec_file.empty()) gen_last_spec_file = query_dir + "/output.gen";
    if (gen_last_output_file.empty()) gen_last_output_file = query_dir + "/output.txt";
    // conn_in_use is tested before conns is indexed, here and for the title below.
    const bool schemas = conn_in_use(dbnum) && !conns[dbnum].schema_term.empty();
    setWindowTitle(tr("Generate Text") + " - " +
                   to_q(conn_in_use(dbnum) ? conns[dbnum].conn_name : ""));
    if (loaded_) return;
    loaded_ = true;
    form_init(this, "dbasource");
    // The first example supplies the delimiter and repeat options; its text is replaced at once by
    // the kept template. A reopened window therefore has the old template but the first example's
    // options.
    choose_example(0);
    // Only the untouched default is adapted: without a schema term "$1.$2" becomes "$2", while any
    // other kept template is shown as it is.
    txtsource->setPlainText(to_q(!schemas && gen_template == "$1.$2" ? "$2" : gen_template));
}

// Both options go back to 0 before the index is checked, so an index outside the list resets the
// options but leaves the template alone.
void generate_text_window::choose_example(int index) {
    set_repeat_option(0);
    set_delimiter_option(0);
    // The list is built again rather than stored; its order matches the combo box because setvars
    // filled that from the same function and connection.
    const std::vector<gen_example> examples = gen_examples(dbnum_);
    if (index < 0 || index >= static_cast<int>(examples.size())) return;
    cmbname->setCurrentIndex(index);
    const gen_example& e = examples[static_cast<std::size_t>(index)];
    txtsource->setPlainText(to_q(replace_all(e.text, "\r\n", "\n")));
    set_delimiter_option(e.delimiter);
    set_repeat_option(e.repeat);
}

// delimiter_ is set directly as well as through the button: checking a button that is already
// checked sends no toggled signal, and a "<delim>" line of an earlier run may have left another
// delimiter in place. An index outside 0 to 4 changes nothing.
void generate_text_window::set_delimiter_option(int index) {
    if (index < 0 || index > 4) return;
    optdelim[index]->setChecked(true);
    delimiter_ = gen_delimiter_text(gen_delimiter_words[index]);
}

void generate_text_window::set_repeat_option(int index) {
    if (index == 0 || index == 1) optrepeat[index]->setChecked(true);
}

// Reports the checked button, not delimiter_, so a delimiter taken from a "<delim>" line does not
// show here or in a saved ".gen" file.
int generate_text_window::delimiter_option() const {
    for (int i = 0; i < 5; ++i)
        if (optdelim[i]->isChecked()) return i;
    return 0;
}

int generate_text_window::repeat_option() const {
    return optrepeat[1]->isChecked() ? 1 : 0;
}

// Exceptions derived from std::exception are reported here and not passed on; the caller then gets
// whatever text was complete, which is empty if the expansion itself failed.
std::string generate_text_window::generate(const std::string& file) {
    std::string out;
    comabort->setEnabled(true);
    try {
        // f_ is a QPointer, so it is null once the explorer is gone, even though this window stays
        // open.
        if (!f_) throw std::runtime_error("The Database Explorer of this window has closed");
        gen_source src;
        src.schema = f_->session().creator;
        src.object = f_->session().Tname;
        // Pointers to the explorer's live models, not copies: the run reads what the grids hold at
        // that time.
        src.objects = &f_->sgtab->model();
        src.details = &f_->sgdata->model();
        src.dbnum = dbnum_;
        src.stat = status_.get();
        // Generation occupies the UI thread, so without this call a click on Abort would not be
        // handled until the run had ended.
        src.pump = [] { QApplication::processEvents(); };
        text_generator g;
        g.delimiter = delimiter_;
        g.line_only = repeat_option() == 0;
        out = g.generate(with_crlf(txtsource->toPlainText()), src);
        // A delimiter changed by a "<delim>" line carries over to the next run, until a delimiter
        // option is set again.
        delimiter_ = g.delimiter;
        if (file.empty()) {
            // The viewer gets a copy, so the text returned is exactly what was generated.
            std::string shown = out;
            show_msgbox(shown, this, "Text generation", true, true, false, false, nullptr, true,
                        dbnum_);
        } else {
            // An empty string from write_file means success; after a failure the generated text is
            // still returned.
            const std::string err = write_file(file, out, new_file_for::user);
            msgbox(err.empty() ? "Text saved to " + file
                               : "Failed to save text to " + file + "\r\n" + err);
        }
    } catch (const std::exception& e) {
        report_error("comgen_click", e);
    }
    // Also reached after a reported error, so Abort does not stay enabled with nothing running.
    comabort->setEnabled(false);
    return out;
}

void generate_text_window::generate_to_file() {
    int filter = 2;
    const std::string path = choose_save_file(gen_last_output_file, gen_filter, filter, "");
    if (path.empty()) return;
    // Remembered before the overwrite question, so after a No the next dialog still proposes this
    // path.
    gen_last_output_file = path;
    if (!may_replace(path)) return;
    generate(path);
}

// Stores the two option numbers with the template, in the form retrieve_spec reads back. As with
// the output file, the path is remembered even if overwriting is declined.
void generate_text_window::save_spec() {
    int filter = 2;
    const std::string path = choose_save_file(gen_last_spec_file, gen_filter, filter, "");
    if (path.empty()) return;
    gen_last_spec_file = path;
    if (!may_replace(path)) return;
    const std::string err = write_file(
        path,
        gen_file_text(delimiter_option(), repeat_option(), with_crlf(txtsource->toPlainText())),
        new_file_for::user);
    msgbox(err.empty() ? "Source generation spec saved to file " + path
                       : "Error writing to file " + path + "\r\n" + err);
}

void generate_text_window::retrieve_spec() {
    int filter = 2;
    const std::string path = choose_open_file(gen_last_spec_file, gen_filter, filter, "");
    if (path.empty()) return;
    gen_last_spec_file = path;
    const read_outcome r = read_file(path, 0, true);
    // The file is parsed into locals, so one that cannot be read or has another form leaves the
    // window's options and template as they were.
    int delimiter = 0, repeat = 0;
    std::string tmpl;
    if (!r.ok() || !parse_gen_file(r.text, delimiter, repeat, tmpl)) {
        msgbox("Note: file in invalid format. Will not be loaded.");
        return;
    }
    set_delimiter_option(delimiter);
    set_repeat_option(repeat);
    txtsource->setPlainText(to_q(replace_all(tmpl, "\r\n", "\n")));
}

void generate_text_window::closeEvent(QCloseEvent* event) {
    // The last chance to keep the template, as the accepted close deletes the window. The next
    // window's setvars puts it back.
    gen_template = with_crlf(txtsource->toPlainText());
    event->accept();
}

generate_text_window* show_generate_text(explorer_window* f, int dbnum) {
    if (!the_generate_text_window) {
        // A tool window of the main window: it stays above it.
        the_generate_text_window = new generate_text_window(main_form());
        // Without a window flag, a widget that has a parent is drawn inside it instead of as a
        // window of its own.
        the_generate_text_window->setWindowFlag(Qt::Tool);
    }
    // Done for a reused window too, so it follows the explorer that asked last.
    the_generate_text_window->setvars(f, dbnum);
    show_form_in_front(the_generate_text_window);
    return the_generate_text_window;
}

}  // namespace vyx

#include "moc_generate_text_window.cpp"
