#pragma once
// The unique key chooser "Specify Key for ...": the columns of one table
// with a check box each, the current key's ticked. OK makes the checked
// columns (at most 40) the chosen key and, when asked to, remembers them in
// the user key file.
//
// UI thread only.
#include <QDialog>
#include <string>

#include "catalog/catalog_state.h"

class QLabel;
class QListWidget;

namespace vyx {

class specify_key_dialog : public QDialog {
    Q_OBJECT
  public:
    specify_key_dialog(QWidget* parent, int dbnum, const std::string& tname, bool called_by_data,
                       bool ask_to_save_pk, bool auto_save_pk,
                       const primary_key& current = primary_key{});
    QListWidget* column_list() const { return chkcol_; }
    // OK: false (after saying why) when no column is checked.
    bool comok();
    bool pk_chosen = false;
    // The key OK chose.
    primary_key chosen;

  private:
    int dbnum_;
    std::string tname_;
    bool ask_to_save_, auto_save_;
    QLabel* label1_ = nullptr;
    QListWidget* chkcol_ = nullptr;
};

// The prompt above the list.
std::string specify_key_dialog_prompt(const std::string& tname, bool called_by_data);

}  // namespace vyx
