#pragma once
// "User Defined Primary Keys": the lines of a connection's user key file in
// a grid (Table, Database, Cols), with Add New, Delete and Save. Save
// rewrites the whole file from the grid; Close drops unsaved changes.
//
// UI thread only.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vyx {

class user_keys_dialog : public QDialog {
    Q_OBJECT
  public:
    user_keys_dialog(QWidget* parent, int dbnum);
    QTableWidget* grid() const { return sgpk_; }
    QPushButton* save_button() const { return comok_; }
    void load_pks();
    void pk_write_from_grid();
    // Add New with the table given (the picker's answer) and the chooser's
    // columns; false when refused.
    bool add_key(const std::string& table, const std::string& cols);
    void delete_row();

  private:
    void add_new();
    void change_cols(int row);
    std::string get_pks(const std::string& tname, const std::string& cols);
    void append_row(const std::string& table, const std::string& db, const std::string& cols);

    int dbnum_;
    QLabel* lblmsg_ = nullptr;
    QTableWidget* sgpk_ = nullptr;
    QPushButton* comok_ = nullptr;
};

}  // namespace vyx
