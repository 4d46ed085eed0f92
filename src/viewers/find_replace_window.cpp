/*
 * Runs a search form that stays open beside an editor. setvars attaches the editor and has to be
 * called before the search and goto buttons can work; the click handlers then fetch it through
 * editor(), read the boxes and call the search functions, and the texts used are recorded through
 * findlist and repllist. setup_window and set_buttons keep the controls in line with the mode, the
 * search text and the editor.
 */
#include "viewers/find_replace_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/startup.h"
#include "core/utf8.h"
#include "platform/qt_text.h"
#include "viewers/viewer_state.h"
#include "window_kit/forms.h"
#include "window_kit/text_editor.h"

namespace vyx {

find_replace_window::find_replace_window(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(tr("Find what:"), this)),
      cmbs(new QComboBox(this)),
      lblrepl(new QLabel(tr("Replace with:"), this)),
      cmbrepl(new QComboBox(this)),
      comok(new QPushButton(tr("Find"), this)),
      comrepl(new QPushButton(tr("Replace ..."), this)),
      comreplall(new QPushButton(tr("Replace All"), this)),
      comcan(new QPushButton(tr("Close"), this)),
      comgoto0(new QPushButton(tr("Goto Top"), this)),
      comgoto1(new QPushButton(tr("Goto Bottom"), this)),
      chkcase(new QCheckBox(tr("Match Case"), this)),
      chkwhole(new QCheckBox(tr("Whole word only"), this)),
      optdir0(new QRadioButton(tr("Up"), this)),
      optdir1(new QRadioButton(tr("Down"), this)) {
    form_init(this, "dbafind");
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    cmbs->setEditable(true);
    cmbrepl->setEditable(true);
    // Enter would otherwise add the typed text to the list, which build_cmbs fills from
    // find_history.
    cmbs->setInsertPolicy(QComboBox::NoInsert);
    cmbrepl->setInsertPolicy(QComboBox::NoInsert);
    // A new window starts without a last search.
    last_find_text.clear();
    last_find_down = true;
    last_find_case = false;
    last_find_whole = false;
    build_cmbs();
    build_cmbrepl();
    cmbs->setCurrentText("");
    cmbrepl->setCurrentText("");

    auto* options = new QGroupBox(tr("Options"), this);
    auto* ol = new QVBoxLayout(options);
    ol->addWidget(chkcase);
    ol->addWidget(chkwhole);
    auto* direction = new QGroupBox(tr("Direction"), this);
    auto* dl = new QVBoxLayout(direction);
    dl->addWidget(optdir0);
    dl->addWidget(optdir1);
    auto* gotos = new QVBoxLayout;
    gotos->addWidget(comgoto0);
    gotos->addWidget(comgoto1);
    auto* frmfind = new QHBoxLayout;
    frmfind->addLayout(gotos);
    frmfind->addWidget(options);
    frmfind->addWidget(direction);
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(cmbs, 0, 1);
    fields->addWidget(lblrepl, 1, 0);
    fields->addWidget(cmbrepl, 1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(comok);
    buttons->addWidget(comrepl);
    buttons->addWidget(comreplall);
    buttons->addStretch();
    buttons->addWidget(comcan);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(frmfind);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    comok->setDefault(true);
    connect(cmbs, &QComboBox::currentTextChanged, this, &find_replace_window::set_buttons);
    connect(comok, &QPushButton::clicked, this, &find_replace_window::find_click);
    connect(comrepl, &QPushButton::clicked, this, [this] { replace_click(false); });
    connect(comreplall, &QPushButton::clicked, this, [this] { replace_click(true); });
    connect(comcan, &QPushButton::clicked, this, &QDialog::close);
    connect(comgoto0, &QPushButton::clicked, this, [this] { goto_click(false); });
    connect(comgoto1, &QPushButton::clicked, this, [this] { goto_click(true); });
    // clicked reports user actions, not setChecked, so loading the boxes in setvars does not write
    // these options back.
    connect(chkcase, &QCheckBox::clicked, this, [](bool on) { find_case_opt = on; });
    connect(chkwhole, &QCheckBox::clicked, this, [](bool on) { find_whole_opt = on; });
    setup_window();
    set_buttons();
}

find_replace_window::~find_replace_window() {
    // The focus goes back to the editor when it is still there.
    if (editor_object_)
        if (auto* w = qobject_cast<QWidget*>(editor_object_.data())) w->setFocus();
}

// guarded_ tells an editor that is gone from one that is no QObject, as editor_object_ is null for
// both. The second kind cannot be watched, so it has to outlive its use here.
text_editor* find_replace_window::editor() const {
    if (guarded_ && !editor_object_) return nullptr;
    return editor_;
}

void find_replace_window::editor_gone() {
    // Cleared first, because set_buttons asks editor() and must get null.
    editor_ = nullptr;
    set_buttons();
}

void find_replace_window::setvars(text_editor& sview, const std::string& st) {
    // Without this, the end of the previous editor would call editor_gone and detach the new one.
    if (editor_object_) disconnect(editor_object_, nullptr, this, nullptr);
    editor_ = &sview;
    auto* obj = dynamic_cast<QObject*>(&sview);
    guarded_ = obj != nullptr;
    editor_object_ = obj;
    if (obj) connect(obj, &QObject::destroyed, this, &find_replace_window::editor_gone);
    cmbs->setCurrentText(to_q(st));
    setup_window();
    chkcase->setChecked(find_case_opt);
    chkwhole->setChecked(find_whole_opt);
    optdir1->setChecked(true);
    set_buttons();
    // Changing a window flag hides the window, so show has to come after it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
}

void find_replace_window::setup_window() {
    lblrepl->setVisible(find_replace_mode);
    cmbrepl->setVisible(find_replace_mode);
    comreplall->setVisible(find_replace_mode);
    comrepl->setText(find_replace_mode ? tr("Replace") : tr("Replace ..."));
    setWindowTitle(find_replace_mode ? tr("Replace") : tr("Find"));
}

void find_replace_window::set_buttons() {
    // Searching needs a text and an editor; moving to the top or bottom needs just the editor.
    const bool on = !cmbs->currentText().isEmpty() && editor() != nullptr;
    comok->setEnabled(on);
    comrepl->setEnabled(on);
    comreplall->setEnabled(on);
    comgoto0->setEnabled(editor() != nullptr);
    comgoto1->setEnabled(editor() != nullptr);
}

find_options find_replace_window::options() const {
    // The values follow the field order of find_options: match_case, down, whole_word. All three
    // are bool, so the compiler would not notice a swap.
    return {chkcase->isChecked(), optdir1->isChecked(), chkwhole->isChecked()};
}

void find_replace_window::build_cmbs() {
    const QString keep = cmbs->currentText();
    // clear and the first addItem change the text of the box, and each change would run
    // set_buttons on a passing state. The kept text is back before signals resume, so the buttons
    // still fit it.
    cmbs->blockSignals(true);
    cmbs->clear();
    for (const std::string& t : find_history)
        if (!t.empty()) cmbs->addItem(to_q(t));
    cmbs->setCurrentText(keep);
    cmbs->blockSignals(false);
}

void find_replace_window::build_cmbrepl() {
    // No signal of this box is connected to the window, so it needs no blocking.
    const QString keep = cmbrepl->currentText();
    cmbrepl->clear();
    for (const std::string& t : replace_history)
        if (!t.empty()) cmbrepl->addItem(to_q(t));
    cmbrepl->setCurrentText(keep);
}

void find_replace_window::findlist(const std::string& text) {
    recent_list_add(find_history, text);
    build_cmbs();
    cmbs->setCurrentText(to_q(text));
}

void find_replace_window::repllist(const std::string& text) {
    // An empty replacement, which deletes the match, is still shown in the box but not recorded,
    // since recent_list_add skips it.
    recent_list_add(replace_history, text);
    build_cmbrepl();
    cmbrepl->setCurrentText(to_q(text));
}

void find_replace_window::find_click() {
    text_editor* ed = editor();
    if (!ed) return;
    const std::string what = from_q(cmbs->currentText());
    const find_options o = options();
    // The search is remembered, and its text goes into the history, whether or not a match is
    // found.
    last_find_text = what;
    last_find_case = o.match_case;
    last_find_down = o.down;
    last_find_whole = o.whole_word;
    editor_find(*ed, what, o);
    findlist(what);
}

void find_replace_window::replace_click(bool all) {
    if (!find_replace_mode) {
        // The first press only shows the replace controls.
        find_replace_mode = true;
        setup_window();
        return;
    }
    text_editor* ed = editor();
    if (!ed) return;
    try {
        const std::string with = from_q(cmbrepl->currentText());
        const std::string what = from_q(cmbs->currentText());
        // Replacing all ignores the chosen direction. A single replace works on the selection:
        // searching down with the caret before "cat cat", the first press selects the first "cat",
        // and the next one replaces it and selects the second.
        if (all)
            editor_replace_all(*ed, what, with, options());
        else
            editor_replace(*ed, what, with, options());
        // A SQL window's caption follows the change through its editor's
        // modification signal.
        findlist(what);
        repllist(with);
    } catch (const std::exception& e) {
        report_error(all ? "comrepall" : "comrepl", e);
    }
}

void find_replace_window::goto_click(bool bottom) {
    text_editor* ed = editor();
    if (!ed) return;
    if (bottom) {
        const int last = ed->line_count() - 1;
        // Columns count characters, so char_count and not the byte length gives the end: "né" is 3
        // bytes in UTF-8 but ends at column 2.
        ed->set_caret(static_cast<int>(char_count(ed->line(last))), last);
    } else {
        ed->set_caret(0, 0);
    }
}

}  // namespace vyx

#include "moc_find_replace_window.cpp"
