/*
 * Shows a table's columns as a list of check boxes and turns the ticked ones into a key. The
 * constructor reads the columns through get_colinfo and ticks those of the key passed in; OK runs
 * comok, which fills chosen and pk_chosen and may also write the key file. The caller reads those
 * two members once exec has returned; after Cancel they still hold their defaults.
 */
#include "keys/specify_key_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "keys/key_store.h"
#include "platform/qt_text.h"
#include "sqltext/naming_rules.h"
#include "window_kit/window_fit.h"

namespace vyx {

std::string specify_key_dialog_prompt(const std::string& tname, bool called_by_data) {
    if (called_by_data) return "In order to edit " + tname + " you must specify the unique columns";
    std::string t = tname;
    // A name that begins with a parenthesis is shown as query text cut to 80 bytes: one of 100
    // bytes ends in ...) after its first 80, one of exactly 80 is shown whole.
    if (!t.empty() && t[0] == '(')
        t = "query " + tname.substr(0, 80) + (tname.size() > 80 ? "...)" : "");
    return "Specify the unique columns for " + t;
}

specify_key_dialog::specify_key_dialog(QWidget* parent, int dbnum, const std::string& tname,
                                       bool called_by_data, bool ask_to_save_pk, bool auto_save_pk,
                                       const primary_key& current)
    : QDialog(parent),
      dbnum_(dbnum),
      tname_(tname),
      ask_to_save_(ask_to_save_pk),
      auto_save_(auto_save_pk) {
    setObjectName("dbapk");
    setWindowTitle(to_q("Specify Key for " + tname.substr(0, 50)));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    label1_ = new QLabel(to_q(specify_key_dialog_prompt(tname, called_by_data)), this);
    label1_->setWordWrap(true);
    chkcol_ = new QListWidget(this);
    chkcol_->setObjectName("chkcol");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(label1_);
    layout->addWidget(chkcol_);
    layout->addWidget(buttons);
    // accept runs only when comok returns true, so OK with nothing ticked keeps the list open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (comok()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    try {
        std::string catalog;
        const table_columns columns =
            get_colinfo(dbnum, tname, "", "", catalog, "", "", {}, false, false, false, "");
        // The columns are read from index 1 up to and including count(), not from 0.
        for (int i = 1; i <= columns.count(); ++i) {
            auto* item = new QListWidgetItem(
                to_q(columns.cols[static_cast<std::size_t>(i)].col_name), chkcol_);
            item->setCheckState(Qt::Unchecked);
        }
        // The key already chosen for this table shows checked.
        for (const std::string& col : current.cols)
            for (int i = 0; i < chkcol_->count(); ++i)
                if (from_q(chkcol_->item(i)->text()) == col) {
                    chkcol_->item(i)->setCheckState(Qt::Checked);
                    // Names are compared exactly, and the first matching row ends the search for
                    // this key column.
                    break;
                }
    } catch (const std::exception& e) {
        report_error("Form_Load", e);
    }
    fit_to_contents(this, QSize(360, 0));
}

bool specify_key_dialog::comok() {
    try {
        std::string cols;
        int n = 0;
        // The loop ends once max_key_cols columns are taken; ticks further down the list are not
        // part of the key.
        for (int i = 0; i < chkcol_->count() && n < max_key_cols; ++i)
            if (chkcol_->item(i)->checkState() == Qt::Checked) {
                // n++ is tested with its old value, so the first column gets no comma before it. A
                // name that holds a comma is quoted, otherwise key_from_cols would see two columns
                // in it.
                cols += (n++ ? "," : "") + quote_if_contains(from_q(chkcol_->item(i)->text()), ",");
            }
        if (n == 0) {
            msgbox("You have not selected any columns");
            return false;
        }
        // Set before the question and the file write, so the key reaches the caller whatever
        // becomes of the file.
        chosen = key_from_cols(cols);
        pk_chosen = true;
        // auto_save_ skips the question. With neither flag set, the key serves the caller and the
        // key file is not touched.
        if (auto_save_ ||
            (ask_to_save_ &&
             ask("Do you want VYX to remember these columns as the Unique Key of this table?",
                 msg_buttons::yes_no, msg_answer::no) == msg_answer::yes))
            pk_replace(dbnum_, user_key_name(user_naming_rules(), dbnum_, tname_),
                       conns[static_cast<std::size_t>(dbnum_)].database, chosen);
    } catch (const std::exception& e) {
        report_error("comok_Click", e);
    }
    return true;
}

}  // namespace vyx

#include "moc_specify_key_dialog.cpp"
