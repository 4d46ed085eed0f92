// The sign-on window's recent-connections list and the sign-on itself.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <QButtonGroup>
#include "connect/dsn_lists.h"
#include "connect/recent_list.h"
#include "connect/sign_on.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/recent_conns.h"
#include "core/secret_wipe.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "platform/grid_qt_style.h"
#include "platform/qt_text.h"
#include "shell/sign_on_window.h"
#include "window_kit/image_store.h"
#include "window_kit/rename_dialog.h"
#include "window_kit/window_helpers.h"

namespace vyx {
namespace {

// Fills the list of recent connections, copies a chosen entry into the sign-on fields, edits
// entries in place and runs the sign-on. Each row keeps its entry's index in recent_conns under
// Qt::UserRole, and the handlers go from the current row back to the entry through entry_at. A
// chosen row passes through set_recent and show_saved_signon; signon later runs read_form,
// prepare_signon and do_conn in that order. Meanwhile signing_on_ keeps out a second sign-on and
// cancel_asked_ carries a cancel. The enumerators are column numbers and must keep the order of
// the texts load_recent gives a row.
enum recent_col { col_name, col_uid, col_db, col_priv, col_desc, col_conn, col_auto };

// Entries count from 1, so index 0, which toInt() also gives for a row without data, yields
// nullptr like any index past the end. The pointer goes into the vector itself: don't hold it
// across a resize of recent_conns.
recent_conn* entry_at(int index) {
    if (index < 1 || index >= static_cast<int>(recent_conns.size())) return nullptr;
    return &recent_conns[static_cast<size_t>(index)];
}

bool passwords_disabled() {
    return no_save_password || no_save_password_locked;
}

}  // namespace

void sign_on_window::load_recent() {
    try {
        lvrecent->clear();
        bool any_db = false, any_priv = false, any_conn = false, any_auto = false;
        for (int i = 1; i <= recent_count; ++i) {
            const recent_conn* e = entry_at(i);
            // purge_recent empties an entry's name but leaves its slot, so nameless slots have to
            // be skipped here.
            if (!e || e->name.empty()) continue;
            auto* item = new QTreeWidgetItem(
                lvrecent, {to_q(e->name), to_q(e->uid), to_q(e->database), to_q(e->connect_as),
                           to_q(e->description), to_q(e->conn_str), e->auto_connect ? "Y" : ""});
            // The row number can't replace this index: with slot 2 empty, entry 3 sits in the
            // second row.
            item->setData(0, Qt::UserRole, i);
            item->setIcon(0, program_icon());
            any_db |= !e->database.empty();
            any_priv |= !e->connect_as.empty();
            any_conn |= !e->conn_str.empty();
            any_auto |= e->auto_connect;
        }
        if (lvrecent->topLevelItemCount() > 0) lvrecent->setCurrentItem(lvrecent->topLevelItem(0));
        // These columns are hidden when no listed entry has a value for them; name, user id and
        // description are not in the table and are left alone.
        const std::pair<int, bool> optional_cols[] = {
            {col_db, any_db}, {col_priv, any_priv}, {col_conn, any_conn}, {col_auto, any_auto}};
        for (const auto& [col, used] : optional_cols)
            if (!used) lvrecent->setColumnHidden(col, true);
    } catch (const std::exception& e) {
        report_error("load_recent", e);
    }
}

// An index without an entry leaves the fields as they are. Otherwise fields_for_recent decides the
// values and this method only copies them into the widgets.
void sign_on_window::set_recent(int selected_item) {
    const recent_conn* e = entry_at(selected_item);
    if (selected_item <= 0 || !e) return;
    const recent_fields f = fields_for_recent(*e, passwords_disabled());
    txtsys->setText(to_q(f.txtsys));
    show_saved_signon(f);
    txtdbs->setText(to_q(f.txtdbs));
    chkdbs->setChecked(f.default_db);
    txtdbs->setEnabled(!f.default_db);
    chkconn->setChecked(f.auto_connect);
    cmboracleuser->setCurrentText(to_q(f.connect_as));
    chkprompt->setChecked(f.prompted);
    chkprompt2->setChecked(f.prompt_missing);
    txtname->setText(to_q(f.txtname));
    if (!f.txtconn.empty()) txtsys->clear();
    lbldirect->setText(to_q(f.lbldirect));
    txtconn->setText(to_q(f.txtconn));
    comconfig[2]->setEnabled(f.configure_enabled);
    // With fpmore hidden and nothing advanced in the entry, showform is not called at all;
    // otherwise the entry's need decides its argument.
    if (!fpmore->isHidden() || f.needs_advanced) showform(f.needs_advanced);
}

// Sets user id, password text, tag and owner together, so the hidden text never stands beside the
// tag of an earlier entry. The box is masked before the new text goes in.
void sign_on_window::show_saved_signon(const recent_fields& f) {
    chkshowpw->setChecked(false);
    chkshowpw->setEnabled(false);
    txtpass->setEchoMode(QLineEdit::Password);
    txtuid->setText(to_q(f.txtuid));
    // Blocked signals keep listeners of txtpass from running while pass_tag and pass_owner still
    // belong to the previous entry.
    txtpass->blockSignals(true);
    txtpass->setText(to_q(f.txtpass));
    txtpass->blockSignals(false);
    pass_tag = f.pass_tag;
    pass_owner = f.pass_owner;
    showing_saved_ = !f.pass_tag.empty();
    // Without a stored password the entry says nothing about "No Password", so the box keeps its
    // present state.
    if (f.set_no_password) chkpass->setChecked(f.no_password);
    if (!passwords_disabled()) chkrpass->setChecked(f.save_password);
    // Showing the password is offered only for an empty box, where the text to come is typed by
    // the user; over a saved password it stays disabled.
    if (txtpass->text().isEmpty()) chkshowpw->setEnabled(true);
}

// A source without an entry gives empty fields, which clears the user id and password left from
// the source shown before. The database and prompt fields are not touched.
void sign_on_window::show_source_signon(const std::string& dsn) {
    show_saved_signon(fields_for_source(dsn, passwords_disabled()));
}

void sign_on_window::lvrecent_itemclick() {
    QTreeWidgetItem* item = lvrecent->currentItem();
    if (!item) return;
    // set_recent overwrites this name: for an entry with connection text txtsys ends empty and the
    // name appears in txtname instead.
    txtsys->setText(item->text(0));
    set_recent(item->data(0, Qt::UserRole).toInt());
}

void sign_on_window::chkconn_click() {
    QTreeWidgetItem* item = lvrecent->currentItem();
    recent_conn* e = item ? entry_at(item->data(0, Qt::UserRole).toInt()) : nullptr;
    if (!e) return;
    e->auto_connect = chkconn->isChecked();
    item->setText(col_auto, e->auto_connect ? "Y" : "");
    // load_recent hides this column while no entry connects automatically, so the first "Y" has to
    // bring it back.
    if (lvrecent->isColumnHidden(col_auto) && e->auto_connect) {
        lvrecent->setColumnHidden(col_auto, false);
        lvrecent->setColumnWidth(col_auto, platform::twips_to_px(lvrecent, 800));
    }
}

void sign_on_window::comdesc_click() {
    QTreeWidgetItem* item = lvrecent->currentItem();
    recent_conn* e = item ? entry_at(item->data(0, Qt::UserRole).toInt()) : nullptr;
    if (!e) return;
    const std::string old = e->description;
    rename_dialog dlg(old, this);
    dlg.setWindowTitle(tr("Set description"));
    dlg.set_labels("Old description", "New description");
    dlg.exec();
    const std::string& description = dlg.name();
    // An empty or unchanged text leaves the entry alone, so a description can be replaced here but
    // not emptied.
    if (description.empty() || description == old) return;
    e->description = replace_all(description, "\"", "");
    item->setText(col_desc, to_q(description));
}

void sign_on_window::compurge_click() {
    if (ask("This function will purge from the Recent list entries from Databases that not "
            "longer exist. Do you want to proceed?",
            msg_buttons::yes_no, msg_answer::no) == msg_answer::no)
        return;
    purge();
}

void sign_on_window::purge() {
    try {
        const int n = purge_recent(get_dsn_driver);
        msgbox("Purged " + std::to_string(n) + " entries");
        // The entries are already emptied in memory; the list is saved only when that changed
        // something.
        if (n > 0) save_dbs_list(true);
        load_recent();
    } catch (const std::exception& e) {
        report_error("purge", e);
    }
}

void sign_on_window::comset_click() {
    try {
        const std::string text = trim(from_q(txtrecent->text()));
        // Text that is not a number becomes 0 and so ends in the range message below.
        const std::int32_t n = is_numeric_text(text) ? val_long(text) : 0;
        if (n == recent_count) {
            flash_done(comset);
            return;
        }
        if (n < 1 || n > 100) {
            msgbox("Invalid value - must be between 1 and 100", msg_icon::warning);
            txtrecent->setText(QString::number(recent_count));
            return;
        }
        // The range check makes the narrowing cast lossless. The new count must be in place before
        // load_recent, which loops up to recent_count.
        recent_count = static_cast<std::int16_t>(n);
        size_recent_conns();
        Save_Setting(app_name, "Options", "NumRecent", std::to_string(n));
        load_recent();
        flash_done(comset);
    } catch (const std::exception& e) {
        report_error("comset", e);
    }
}

// Marks the wait for the server for as long as the object lives. Clearing cancel_asked_ keeps a
// cancel from an earlier sign-on from stopping this one.
sign_on_window::awaiting_server::awaiting_server(sign_on_window& w) : w_(w) {
    w_.signing_on_ = true;
    w_.cancel_asked_ = false;
    w_.comsign->setEnabled(false);
    w_.comexit->setText(tr("Cancel"));
}

// Being a destructor, this restores the buttons even when do_conn throws.
sign_on_window::awaiting_server::~awaiting_server() {
    w_.signing_on_ = false;
    w_.comsign->setEnabled(true);
    w_.comexit->setText(tr("Close"));
}

// Takes a snapshot so that prepare_signon needs no widgets. txtpass may hold just the
// hidden-password text; pass_tag and pass_owner travel along to resolve it.
signon_form sign_on_window::read_form() const {
    signon_form f;
    f.txtsys = from_q(txtsys->text());
    f.txtconn = from_q(txtconn->text());
    f.txtname = from_q(txtname->text());
    f.txtuid = from_q(txtuid->text());
    f.txtpass = from_q(txtpass->text());
    f.pass_tag = pass_tag;
    f.pass_owner = pass_owner;
    f.txtdbs = from_q(txtdbs->text());
    f.connect_as = from_q(cmboracleuser->currentText());
    // The first row with exactly this name supplies the driver; without one it stays empty and the
    // Informix rule in prepare_signon doesn't apply.
    for (int i = 0; i < lvdbs->topLevelItemCount(); ++i)
        if (lvdbs->topLevelItem(i)->text(0) == txtsys->text()) {
            f.driver = from_q(lvdbs->topLevelItem(i)->text(1));
            break;
        }
    // isHidden reports the panel's own state, whether or not its parent window is on screen.
    f.direct_visible = !fpconn->isHidden();
    f.recent_visible = !fprec->isHidden();
    f.default_db = chkdbs->isChecked() || txtdbs->text().isEmpty();
    f.no_password = chkpass->isChecked();
    f.prompted = chkprompt->isChecked();
    f.prompt_missing = chkprompt2->isChecked();
    f.save_password = chkrpass->isChecked();
    f.pwd_expired = pwd_expired;
    return f;
}

// Only a successful connect saves settings and closes the window through accept(); a stop message,
// a cancel, an error or an exception leaves it open for another try.
void sign_on_window::signon() {
    // A double click while a sign-on waits for its server starts no second one.
    if (signing_on_) return;
    try {
        do_conn_args args;
        signon_form form = read_form();
        const std::string stop = prepare_signon(form, dbnum, args);
        // The password goes to the connect call alone and is cleared after it.
        wipe_secret(form.txtpass);
        if (!stop.empty()) {
            wipe_secret(args.pwd);
            current_host().restore_cursor();
            msgbox(stop);
            return;
        }
        // Pumping events lets clicks be handled while do_conn runs, which is why signing_on_ is
        // tested on entry and why do_conn gets a way to ask for cancel_asked_.
        args.status = [this](const std::string& text) {
            statmsg->showMessage(to_q(text));
            current_host().pump_events();
        };
        args.cancelled = [this] { return cancel_asked_; };
        sign_on_result result;
        {
            // Both guards end with this block, so the buttons and cursor are back before a message
            // box appears.
            const awaiting_server awaiting(*this);
            busy_cursor busy;
            result = do_conn(args);
        }
        wipe_secret(args.pwd);
        current_host().restore_cursor();
        if (result.not_completed) return;
        if (result.error.find("ORA-28001") != std::string::npos) {
            showform(true);
            chkprompt->setChecked(true);
            msgbox(
                "Your password has expired. \r\nYour Connect Options have been changed to do a "
                "Prompted Signon. Please sign on again.\r\nThe Oracle ODBC Driver should then "
                "show you a window in which you can change the password",
                msg_icon::information);
            // The next read_form passes this on, and prepare_signon turns it into prompt_forced.
            pwd_expired = true;
            return;
        }
        if (!result.error.empty()) {
            msg_request r;
            r.text = result.error + "\r\nSignon failed";
            r.title = "Signon Error";
            r.help_topic = 90;
            current_host().show_msgbox(r);
            statmsg->showMessage(tr("Signon failed"));
            return;
        }
        Save_Setting(app_name, "Signon", "Uid", form.txtuid);
        Save_Setting(app_name, "Signon", "Dbs", from_q(txtsys->text()));
        // The expired-password branch ticked this box, so it is unticked before signon_flags reads
        // it and doesn't end up in the saved Flags.
        if (pwd_expired) chkprompt->setChecked(false);
        Save_Setting(
            app_name, "Signon", "Flags",
            signon_flags(chkpass->isChecked(), chkprompt->isChecked(), chkprompt2->isChecked(),
                         optstype->checkedId() == 0, chkrpass->isChecked(), !fpmore->isHidden()));
        Save_Setting(
            app_name, "Signon", "sqldbs",
            chkdbs->isChecked() || txtdbs->text().isEmpty() ? "" : trim(from_q(txtdbs->text())));
        chkshowpw->setChecked(false);
        statmsg->showMessage(tr("Setting up window...."));
        accept();
    } catch (const std::exception& e) {
        report_error("signon", e);
        statmsg->showMessage(to_q(e.what()));
        current_host().restore_cursor();
    }
}

}  // namespace vyx
